// Printer command object: the raster path, for pages printed from raster
// lines rather than swaths (see AmbrillPrinterCommand.h).
//
// Lines go out at once, each row-coded against the line before (direct
// mode, no band), or gathered into bands of N consecutive lines, missing
// lines filled with zero lines, and sent as one command of whole lines or
// one command per colour plane with the plane's rows delta-row coded.
// Every buffer is sized at the page start for rows of R bytes; a line
// longer than R, or of another length than the band it joins, is refused.
#include <algorithm>
#include <cstring>
#include <new>

#include "CommandSettings.h"
#include "engine/core/interfaces/BinaryInputPlanes.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/CommandBytes.h"
#include "printmode/command/RowScans.h"

namespace settings = vsd::family::command;
using command_bytes::PutBE16;
using command_bytes::PutBE32;

namespace {

// The biggest size any raster buffer may take: the band compressor's
// capacity is an int.
constexpr std::uint64_t kMaxBufferBytes = 0x7FFFFFFFu;

std::uint32_t ResolutionFactor(std::uint32_t inputRes) { return inputRes < 600 ? 1 : inputRes / 600; }

// Pre-separated binary lines are already on the mode's grid (the settings
// object prints such a page only when its input resolutions are the
// mode's): they reach the printer as they come, PrintableWidth pixels each
// and one row a line, and the start page describes just those (rows at
// 300 dpi aside, below). The resolution factors are the widening of contone
// lines, which the halftoning puts onto the grid; applied to binary lines
// they announced two or four times the pixels or rows that were sent.
bool LinesOnModeGrid(const AmbrillPrinterCommand::PageInfo& page) {
  return vsd::IsBinaryRasterFormat(page.HPERasterFormat);
}

// Rows of a mode whose vertical input resolution is 300 dpi (quick print
// at 300 x 300) are the rows a contone page of that mode sends as well, one
// a line: binary rows there are counted as those are, twice at quick print.
bool RowsOfContonePages(const tagBinaryDescriptorInfo& d) {
  return d.Slot1VerticalInputRes < 600;
}

std::uint16_t ResolutionCode(std::uint32_t res) {
  switch (res) {
    case 300: return 0;
    case 1200: return 2;
    case 2400: return 3;
    default: return 1;
  }
}

// The first non-zero byte of data (`bytes` when there is none), eight
// bytes at a time.
std::uint32_t FirstNonZero(const std::uint8_t* data, std::uint32_t bytes) {
  std::uint32_t i = 0;
  for (std::uint64_t w; i + 8 <= bytes; i += 8) {
    std::memcpy(&w, data + i, 8);
    if (w != 0) break;
  }
  while (i < bytes && data[i] == 0) ++i;
  return i;
}

// The last non-zero byte of data, which has one.
std::uint32_t LastNonZero(const std::uint8_t* data, std::uint32_t bytes) {
  std::uint32_t end = bytes;
  for (std::uint64_t w; end >= 8; end -= 8) {
    std::memcpy(&w, data + end - 8, 8);
    if (w != 0) break;
  }
  while (data[end - 1] == 0) --end;
  return end - 1;
}

template <typename T>
std::unique_ptr<T[]> Make(std::uint64_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count == 0 ? 1 : count]());
}

}  // namespace

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::CountRasterDots(Byte4 bytes, const Byte* data) {
  return data == nullptr ? 0 : row_scans::CountSetBits(data, bytes);
}

bool AmbrillPrinterCommand::RasterWidthOf(const PageInfo& page, Byte4* width) {
  const bool quickGlossy = page.PrintQuality == PQ_QUICK_PRINT && page.MediaType == MT_GLOSSY;
  const std::uint64_t m =
      (quickGlossy || At300AboveQuickPrint(page.HorizontalInputResolution, page.PrintQuality)) ? 2 : 1;
  const std::uint64_t across =
      LinesOnModeGrid(page) ? 1 : ResolutionFactor(page.DescriptorInfo.Slot1HorizontalInputRes) * m;
  const std::uint64_t w = static_cast<std::uint64_t>(page.PrintableWidth) * across;
  if (w > 0xFFFFFFFFu) return false;
  *width = static_cast<Byte4>(w);
  return true;
}

bool AmbrillPrinterCommand::PrepareRasterPage(const PageInfo& page) {
  m_PendingRaster = RasterPage();
  Byte4 width = 0;
  if (!RasterWidthOf(page, &width)) return false;
  const std::uint64_t planes = page.DescriptorInfo.Slot1NumberOfPlanes + page.DescriptorInfo.Slot2NumberOfPlanes;
  const std::uint64_t r = (static_cast<std::uint64_t>(width) + 7) / 8 * planes;
  // The band count goes out in 16 bits; every size must fit its buffer.
  const std::uint64_t n = m_b4NumberRastersToBuffer;
  if (n > 0xFFFF || r > kMaxBufferBytes) return false;
  const std::uint64_t codeRow = r + 16 + r / 255 + 2 + 2;  // a row code with its length
  if (r * n > kMaxBufferBytes || codeRow * n > kMaxBufferBytes) return false;

  RasterPage next;
  next.compressor.reset(new (std::nothrow) CRDRECompress);
  if (!next.compressor || !next.compressor->Initialize(static_cast<Byte4>(r))) return false;
  next.previousRow = Make<Byte>(r);
  next.store = Make<Byte>(r * n);
  next.rowDotCount = Make<Byte4>(n);
  next.dotCountBytes = Make<Byte>(4 * n);
  next.planeBuffer = Make<Byte>(r * n);
  next.output = Make<Byte>(codeRow * n);
  if (!next.previousRow || !next.store || !next.rowDotCount || !next.dotCountBytes || !next.planeBuffer ||
      !next.output)
    return false;
  next.rowBytes = static_cast<Byte4>(r);
  next.rows = static_cast<Byte4>(n);
  next.outputBytes = static_cast<Byte4>(codeRow * n);
  next.layout = page.DescriptorInfo;
  next.subFamily = page.PrinterSubFamily;
  m_PendingRaster = std::move(next);
  return true;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::StartRasterPage(const PageInfo& page) {
  if (m_fRasterPageOpen) RasterEndPageCmd(0, 1);
  m_fRasterPageOpen = 0;
  m_Raster = std::move(m_PendingRaster);
  m_PendingRaster = RasterPage();
  m_b4BufferedRasters = 0;
  m_b4NextRasterRow = 0;
  RasterStartPageCmd(&page);
  return m_fSendOk;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::EndRasterPage(Byte4 abortFlag) {
  if (abortFlag != 0) {
    RasterEndPageCmd(abortFlag, 0);
    m_fRasterPageOpen = 0;
  } else if (m_fRasterDuplex) {
    RasterEndPageCmd(0, 1);
    m_fRasterPageOpen = 0;
  } else {
    m_fRasterPageOpen = 1;  // ended by the next page start or the document end
  }
  return m_fSendOk;
}

void AmbrillPrinterCommand::EndRasterDocument(Byte4 abortFlag) {
  if (m_fRasterPageOpen) RasterEndPageCmd(abortFlag, 0);
  m_fRasterPageOpen = 0;
}

void AmbrillPrinterCommand::RasterStartPageCmd(const PageInfo* page) {
  const PageInfo& p = *page;
  const tagBinaryDescriptorInfo& d = p.DescriptorInfo;
  const Byte4 vf = ResolutionFactor(d.Slot1VerticalInputRes);
  const Byte4 hf = ResolutionFactor(d.Slot1HorizontalInputRes);
  m_b4VerticalFactor = vf;
  m_b4HorizontalFactor = hf;
  Byte4 m = 1;
  if (p.PrintQuality == PQ_QUICK_PRINT && m_eMediaType == MT_GLOSSY) {
    m = 2;
    m_b2ResolutionFactor = 2;
  }
  // The start page's factors (the mode's input resolution over 600) take a
  // page above quick print to come at 600 dpi. Glossy paper also takes
  // normal-quality pages at 300 dpi, whose lines the halftoning widens (and
  // whose rows reach the printer) by the mode's input resolution over 300:
  // twice what the factors say. Such a page is doubled across where it comes
  // at 300 across and down where it comes at 300 down, as the quick glossy
  // page is.
  const bool lowAcross = At300AboveQuickPrint(p.HorizontalInputResolution, p.PrintQuality);
  const bool lowDown = At300AboveQuickPrint(p.VerticalInputResolution, p.PrintQuality);
  if (lowAcross) m = 2;
  const Byte4 f = m_b2ResolutionFactor * (lowDown ? 2 : 1);
  Byte4 lengthFactor = f;
  if (m_ePrinterSubFamily == settings::kRasterUnscaledLengthSubFamily &&
      d.CMYKBinaryDescriptor != settings::kRasterScaledLengthDescriptors[0] &&
      d.CMYKBinaryDescriptor != settings::kRasterScaledLengthDescriptors[1])
    lengthFactor = 1;
  // Pixels across and rows down per unit of the page's sizes and margins
  // (`downLength` the rows of items 19 and 20).
  Byte4 across = hf * m, down = vf * f, downLength = vf * lengthFactor;
  if (LinesOnModeGrid(p)) {
    across = 1;
    if (!RowsOfContonePages(d)) down = downLength = 1;
  }
  m_b4RasterWidth = p.PrintableWidth * across;
  // The physical width and printable height (items 9 and 11) count 300-dpi
  // pixels: half the 600-dpi pixels the page's own measure (InputScaleOf),
  // rounded down.
  const InputScale own = InputScaleOf(p, p.PrintQuality);
  constexpr vsd::command::PixelScale k300Dpi{2, 1};
  const Byte4 physicalWidth = static_cast<Byte4>(vsd::command::Convert(p.PhysicalWidth, own.across, k300Dpi));
  const Byte4 printableHeight = static_cast<Byte4>(vsd::command::Convert(p.PrintableHeight, own.down, k300Dpi));

  auto item = [&](unsigned number) -> Byte4 {
    switch (number) {
      case 1:
        if (d.FileType == 12 && d.Slot1HorizontalInputRes != d.Slot2HorizontalInputRes) return 47;
        return (d.FileType >= 10 && d.FileType <= 25) ? static_cast<Byte4>(d.FileType) : 17;
      case 2: return m_ePaperCharacteristics == 3 ? 1 : m_ePaperCharacteristics == 4 ? 3 : 0;
      case 3: return (p.PaperCharacteristics == 2 ? 1 : 0) + (p.EdgeToEdge != 0 ? 2 : 0);
      case 4:
        switch (m_eMediaType) {
          case 2: return 1;
          case 3:
            if (!settings::kRasterGlossyByRawMedia) return 2;
            return m_eRawMediaType == 7 ? 4 : m_eRawMediaType == 8 ? 5 : m_eRawMediaType == 9 ? 8 : 2;
          case 4: return 3;
          case 5: return 7;
          case 6: return 6;
          default: return 0;
        }
      case 5: return p.PaperTrayLocation == 1 ? 1 : p.PaperTrayLocation == 3 ? 2 : p.PaperTrayLocation == 4 ? 3 : 0;
      case 6: return ResolutionCode(d.Slot1VerticalInputRes);
      case 7: return ResolutionCode(d.Slot1HorizontalInputRes);
      case 8: return p.PageIntent == 1 ? 1 : 2;
      case 9: return physicalWidth;
      case 11: return printableHeight;
      case 18: return static_cast<Byte4>(p.LeftMargin) * across;
      case 19: return static_cast<Byte4>(p.TopMargin) * downLength;
      case 20: return p.PrintableHeight * downLength;
      case 21: return m_b4RasterWidth;
      case 22: return p.PrintableHeight * down;
      case 23: return m_b4RasterWidth;
      case 26:
        switch (p.PrintQuality) {
          case 2: return 1;
          case 3: return 2;
          case 4: return 4;
          default: return 0;
        }
      case 30: return 3;
      case 34: return p.DuplexType == 2 ? 1 : p.DuplexType == 3 ? 2 : 0;
      case 36: return m_b4NumberRastersToBuffer;
      case 38: {
        const std::uint32_t delay = m_eDuplexDryTimeDelay;
        return delay < 4 ? settings::kDryTime[delay] : 0;
      }
      default: return 0;  // 10, 12 to 17, 24, 25
    }
  };

  constexpr int kItems = settings::kRasterStartPageItemCount;
  Byte cmd[10 + 5 * kItems] = {0x1B, 0x23, 0x01, 0x00};
  PutBE32(cmd + 4, sizeof cmd);
  PutBE16(cmd + 8, 28);  // the count the printer expects, whatever follows
  for (int i = 0; i < kItems; ++i) {
    Byte* at = cmd + 10 + 5 * i;
    const unsigned number = settings::kRasterStartPageItems[i];
    PutBE16(at, number);
    at[2] = 2;
    PutBE16(at + 3, item(number));
  }
  m_fRasterDuplex = p.DuplexType == 2 ? 1 : 0;
  Send(cmd, sizeof cmd);
}

void AmbrillPrinterCommand::RasterEndPageCmd(Byte4 abortFlag, Byte4 more) {
  Byte cmd[5] = {0x1B, 0x23, 0x01, 0x02, 0x01};
  if (abortFlag != 0) {
    m_b4BufferedRasters = 0;  // the held lines are dropped
  } else {
    if (m_b4BufferedRasters != 0) FlushBand();
    cmd[4] = more != 0 ? 0x02 : 0x00;
  }
  Send(cmd, sizeof cmd);
}

void AmbrillPrinterCommand::FlushBand() {
  if (m_fSendDataByRasters != 0)
    SendBuffer(m_b4BandXStart, m_b4BandYStart, m_b4BandXStartOffset, m_b4BandXEndOffset, m_b4BandPixels,
               m_b4BandBytesPerRaster);
  else
    SendBufferByPlane(m_b4BandXStart, m_b4BandYStart, m_b4BandXStartOffset, m_b4BandXEndOffset, m_b4BandPixels,
                      m_b4BandBytesPerRaster);
  m_b4BufferedRasters = 0;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::SendRasterToPrinter(Byte4 xStart, Byte4 row, Byte4 firstPixel,
                                                                        Byte4 endPixel, Byte4 pixels, Byte4 bytes,
                                                                        Byte* data) {
  m_fSendOk = 1;
  RasterPage& rp = m_Raster;
  // Lines go only into a raster page's buffers, and only as long as them.
  if (!rp.compressor || bytes > rp.rowBytes || (data == nullptr && bytes != 0)) return 0;
  const Byte4 n = rp.rows;
  if (n == 0) {
    std::uint32_t codeBytes = 0;
    std::uint8_t* code = nullptr;
    const std::uint32_t coded = rp.compressor->DoCRDREncoding(rp.previousRow.get(), data, bytes, 1, codeBytes, code);
    const bool rowCoded = coded == 1;
    if (bytes != 0) std::memcpy(rp.previousRow.get(), data, bytes);
    Byte header[23] = {0x1B, 0x23, 0x01, 0x01};
    PutBE32(header + 4, (rowCoded ? codeBytes : bytes) + 23);
    PutBE16(header + 10, row);
    PutBE16(header + 12, xStart);
    PutBE16(header + 14, 1);
    PutBE16(header + 16, pixels);
    PutBE16(header + 18, firstPixel);
    PutBE16(header + 20, endPixel);
    header[22] = rowCoded ? 3 : 0;
    Send(header, sizeof header);
    if (rowCoded)
      Send(code, codeBytes);
    else
      Send(data, bytes);
    SendRasterDotCount(bytes, data);
    return m_fSendOk;
  }

  // Every line of a band has the band's length.
  if (m_b4BufferedRasters != 0 && bytes != m_b4BandBytesPerRaster) return 0;
  auto beginBand = [&] {
    m_b4BandXStart = xStart;
    m_b4BandYStart = row;
    m_b4BandXStartOffset = firstPixel;
    m_b4BandXEndOffset = endPixel;
    m_b4BandPixels = m_b4RasterWidth;
    m_b4BandBytesPerRaster = bytes;
  };
  if (m_b4BufferedRasters == 0) {
    beginBand();
  } else {
    m_b4BandXStartOffset = std::min(m_b4BandXStartOffset, firstPixel);
    m_b4BandXEndOffset = std::max(m_b4BandXEndOffset, endPixel);
  }
  if (m_b4BufferedRasters != 0 && m_b4NextRasterRow < row) {
    Byte4 missing = row - m_b4NextRasterRow;
    while (m_b4BufferedRasters < n && missing > 0) {
      std::memset(rp.store.get() + static_cast<std::size_t>(m_b4BufferedRasters) * bytes, 0, bytes);
      ++m_b4BufferedRasters;
      ++m_b4NextRasterRow;
      --missing;
    }
    if (m_b4BufferedRasters == n) {
      FlushBand();
      beginBand();
    }
  }
  // The lines' dot counts are taken when a band goes out whole (the plane
  // commands count their own).
  std::memcpy(rp.store.get() + static_cast<std::size_t>(m_b4BufferedRasters) * bytes, data, bytes);
  ++m_b4BufferedRasters;
  m_b4NextRasterRow = row + 1;
  if (m_b4BufferedRasters == n) FlushBand();
  return m_fSendOk;
}

void AmbrillPrinterCommand::SendRasterDotCount(Byte4 bytes, const Byte* data) {
  Byte header[10] = {0x1B, 0x23, 0x01, 0x03};
  if (bytes != 0 && data != nullptr) {
    PutBE32(header + 4, 14);
    PutBE16(header + 8, 1);
    Byte count[4];
    PutBE32(count, CountRasterDots(bytes, data));
    Send(header, sizeof header);
    Send(count, sizeof count);
    return;
  }
  const Byte4 n = m_b4BufferedRasters;
  PutBE32(header + 4, 4 * n + 10);
  PutBE16(header + 8, n);
  Byte* counts = m_Raster.dotCountBytes.get();
  for (Byte4 k = 0; k < n; ++k) PutBE32(counts + 4 * k, m_Raster.rowDotCount[k]);
  Send(header, sizeof header);
  Send(counts, 4 * n);
}

void AmbrillPrinterCommand::SendBuffer(Byte4 xStart, Byte4 yStart, Byte4 xStartOffset, Byte4 xEndOffset, Byte4 pixels,
                                       Byte4 bytesPerRaster) {
  const Byte4 n = m_b4BufferedRasters;
  Byte header[23] = {0x1B, 0x23, 0x01, 0x01};
  PutBE32(header + 4, n * bytesPerRaster + 23);
  PutBE32(header + 8, yStart);
  PutBE16(header + 12, xStart);
  PutBE16(header + 14, n);
  PutBE16(header + 16, pixels);
  PutBE16(header + 18, xStartOffset);
  PutBE16(header + 20, xEndOffset);
  Send(header, sizeof header);
  Send(m_Raster.store.get(), n * bytesPerRaster);
  for (Byte4 k = 0; k < n; ++k)
    m_Raster.rowDotCount[k] = CountRasterDots(bytesPerRaster, m_Raster.store.get() + static_cast<std::size_t>(k) * bytesPerRaster);
  SendRasterDotCount(0, nullptr);
}

void AmbrillPrinterCommand::PlaneGeometry(Byte4 b, Byte4 planes, Byte4* length, Byte4* lastLength) const {
  const tagBinaryDescriptorInfo& d = m_Raster.layout;
  const Byte4 in1 = d.Slot1HorizontalInputRes, in2 = d.Slot2HorizontalInputRes;
  const Byte4 q = in2 != 0 ? in1 / in2 : 1;
  if (settings::kRasterPlanesInSevenths && in1 != in2) {
    *length = b * 2 / 7;
    *lastLength = b - 3 * *length;
  } else if (q == 1 || q == 0) {
    // A ratio below 1 has no narrow black plane either: equal planes.
    *length = planes != 0 ? b / planes : 0;
    *lastLength = *length;
  } else {
    *length = static_cast<Byte4>(static_cast<std::uint64_t>(b) * q / (3ull * q + 1));
    *lastLength = b - 3 * *length;
  }
}

void AmbrillPrinterCommand::SendBufferByPlane(Byte4 xStart, Byte4 yStart, Byte4, Byte4, Byte4 pixels,
                                              Byte4 bytesPerRaster) {
  const Byte4 n = m_b4BufferedRasters;
  const Byte4 planes = m_Raster.layout.Slot1NumberOfPlanes + m_Raster.layout.Slot2NumberOfPlanes;
  const Byte4 b = bytesPerRaster;
  RasterPage& rp = m_Raster;
  if (!rp.planeBuffer || !rp.dotCountBytes || planes == 0) return;
  Byte4 length = 0, lastLength = 0;
  PlaneGeometry(b, planes, &length, &lastLength);
  const std::uint32_t allowRunLength = m_Raster.subFamily == 34 ? 0 : 1;

  for (Byte4 p = 0; p < planes; ++p) {
    // A plane past the end of the line (more planes than its geometry
    // holds) is sent empty rather than read from the next line.
    const std::uint64_t start = static_cast<std::uint64_t>(p) * length;
    Byte4 lp = p == 3 ? lastLength : length;
    if (start >= b) lp = 0;
    else lp = static_cast<Byte4>(std::min<std::uint64_t>(lp, b - start));

    // The plane's rows are read where they lie in the band's lines; they
    // are gathered only when they go out uncoded.
    const Byte* planeRows = rp.store.get() + (lp != 0 ? start : 0);
    Byte4 s = lp, e = 0;
    std::uint64_t dots = 0;
    for (Byte4 k = 0; k < n; ++k) {
      const Byte* row = planeRows + static_cast<std::size_t>(k) * b;
      // The first and the last non-zero byte, found from either end.
      Byte4 first = FirstNonZero(row, lp), end = 0;
      if (first < lp) {
        const Byte4 last = LastNonZero(row, lp);
        end = last + 1 == lp ? lp - 1 : last + 1;
      }
      const Byte4 d = CountRasterDots(lp, row);
      PutBE32(rp.dotCountBytes.get() + 4 * k, d);
      s = std::min(s, first);
      e = std::max(e, end);
      dots += d;
    }
    Byte number = static_cast<Byte>(p);
    if (planes == 1) number = 3;
    else if (planes == 6 && p >= 3) number = static_cast<Byte>(p + 1);

    Byte header[24] = {0x1B, 0x23, 0x01, 0x05};
    PutBE32(header + 8, yStart);
    PutBE16(header + 12, xStart);
    PutBE16(header + 14, n);
    PutBE16(header + 16, pixels);
    header[23] = number;
    if (dots == 0) {
      PutBE32(header + 4, 24);
      header[22] = m_fCompressRasters != 0 ? 2 : 0;
      Send(header, sizeof header);
      continue;
    }
    PutBE16(header + 18, s * 8);
    PutBE16(header + 20, e == s ? s * 8 + 8 : e * 8);
    const Byte* payload = nullptr;
    Byte4 payloadBytes = lp * n;
    header[22] = 0;
    if (m_fCompressRasters == 1) {
      rp.compressor->SetSeedRowPointer(rp.previousRow.get() + start, lp);
      int codeBytes = 0;
      if (rp.compressor->CompressRasterRows(planeRows, b, static_cast<int>(lp), static_cast<int>(n), rp.output.get(),
                                            static_cast<int>(rp.outputBytes), &codeBytes, allowRunLength) == 1) {
        payload = rp.output.get();
        payloadBytes = static_cast<Byte4>(codeBytes);
        header[22] = 2;
      }
    }
    if (payload == nullptr) {
      Byte* gathered = rp.planeBuffer.get();
      for (Byte4 k = 0; k < n; ++k) std::memcpy(gathered + std::size_t{k} * lp, planeRows + std::size_t{k} * b, lp);
      payload = gathered;
    }
    PutBE32(header + 4, 24 + 4 * n + payloadBytes);
    Send(header, sizeof header);
    Send(rp.dotCountBytes.get(), 4 * n);
    Send(const_cast<Byte*>(payload), payloadBytes);
  }
}
