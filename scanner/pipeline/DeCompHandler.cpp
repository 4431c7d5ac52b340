// The decompression stage (see DeCompHandler.h).
#include "scanner/pipeline/DeCompHandler.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "scanner/codec/CDecompWicket.h"
#include "scanner/config/ConfigReader.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/ImageData.h"

int DeCompHandler::Initialize(ConfigReader* config) {
  log_debug("DeCompHandler Initialize called");
  if (config == nullptr) return 1;
  m_Method = config->GetIntOption("COMPRESSIONTECH");
  if (config->GetIntOption("COMPRESSION") == 1) {
    log_debug("Compression is on");
    if (m_Method == kWicketMethod) {
      m_pDecomp = std::make_unique<CDecompWicket>(1);
      log_debug("Type is Wicket4");
    }
  }
  if (!m_pDecomp) return 1;
  m_Width = config->GetIntOption("PIXELS_PER_LINE");
  m_Height = config->GetIntOption("LINES");
  m_Channels = config->GetIntOption("COLORDEPTH");
  m_Quality = config->GetIntOption("COMPRESSIONLEVEL");
  m_BytesPerLine = config->GetIntOption("BYTES_PER_LINE");
  log_debug("width = %d", m_Width);
  log_debug("height = %d", m_Height);
  log_debug("channels = %d", m_Channels);
  m_pDecomp->SetQualityFactor(m_Quality);
  m_pDecomp->StartDecomp(m_Width, m_Height, m_Channels, 8 * m_Channels);
  SizeBand();
  return 1;
}

void DeCompHandler::SizeBand() {
  // Both sizes follow from the scan's own geometry, never from a chunk
  // header: the codec refuses (before writing) any band that does not fit a
  // padded band of the scan's width, and no band of that width codes to
  // more than its blocks can hold.
  const int lines = m_pDecomp->GetMaxLinesPerBand();
  const long long paddedLine =
      std::max(0LL, static_cast<long long>(m_BytesPerLine) + m_pDecomp->GetNumPadBytesPerLine());
  const long long band = paddedLine * lines;
  m_BandBytes = static_cast<int>(std::min<long long>(band, INT_MAX));
  // Blocks of 8x8 samples: colour codes three per position, one each of Y,
  // Cb and Cr, on the same padded line of width x 3 bytes.
  const long long blocks = paddedLine / 8 * ((lines + 7) / 8);
  m_MaxChunk = CDecompWicket::kHeaderSize + blocks * kMaxCodedBlockBytes;
  m_Output.clear();
  m_Output.shrink_to_fit();
}

int DeCompHandler::Decompress(DataBuffer* raw, ImageData* image) {
  if (raw == nullptr || image == nullptr) return 0;
  if (!m_pDecomp) {
    log_debug("Decompression is not needed.");
    raw->SetProcessedDataSize(raw->GetRawDataSize());
    return 1;
  }
  if (image->GetInterleave()) {
    log_debug("Data needs interleaving so no decompression needed.");
    raw->SetProcessedDataSize(raw->GetRawDataSize());
    return 1;
  }
  const int rawSize = raw->GetRawDataSize();
  unsigned char* first = raw->GetRawDataPtr();
  if (rawSize <= 0 || first == nullptr) {
    log_debug("There's nothing to decompress.");
    return 0;
  }
  int chunkSize = rawSize;
  if (m_Method == kWicketMethod) {
    if (rawSize < 4) {
      log_debug("cannot decompress ... not enough data");
      return 0;
    }
    chunkSize = CDecompWicket::GetChunkSize(first);
  }
  if (chunkSize < 0) {
    log_debug("CHUNKSIZE = %d", chunkSize);
    // A size with its top bit set is no band either; waiting behind it
    // would buffer the rest of the scan as surely as a huge one.
    return m_Method == kWicketMethod ? kChunkTooLarge : 0;
  }
  if (m_Method == kWicketMethod && chunkSize > m_MaxChunk) {
    // Waiting for such a chunk would buffer the rest of the scan, and its
    // size tells nothing of the bands behind it.
    log_debug("CHUNKSIZE = %d is more than a band of this scan can take (%lld)", chunkSize, m_MaxChunk);
    return kChunkTooLarge;
  }
  if (m_Method == kWicketMethod && chunkSize == 0) {
    // A size of 0 frames nothing but its own header: an empty band. The
    // chunks behind it are found after that header.
    if (rawSize < CDecompWicket::kHeaderSize) {
      log_debug("cannot decompress ... not enough data");
      return 0;
    }
    log_debug("CHUNKSIZE = 0: empty band skipped");
    raw->DropRaw(CDecompWicket::kHeaderSize);
    return 1;
  }
  if (chunkSize > rawSize) {
    log_debug("cannot decompress ... not enough data");
    return 0;
  }

  const int pad = m_pDecomp->GetNumPadBytesPerLine();
  const int linesPerBand = m_pDecomp->GetMaxLinesPerBand();
  const int outSize = m_BandBytes;
  log_debug("GetNumPadBytesPerLine = %d", pad);
  log_debug("GetMaxLinesPerBand = %d", linesPerBand);
  log_debug("OutBufferSize = %d", outSize);
  try {
    m_Output.assign(outSize, 0);
  } catch (const std::bad_alloc&) {
    log_debug("malloc failed");
    return 0;
  }
  log_debug("After malloc");

  int consumed = 0, produced = 0;
  const int result = m_pDecomp->Decomp(first, chunkSize, &consumed, m_Output.data(), outSize, &produced);
  log_debug("After Decomp");
  log_debug("BytesGen = %d", produced);
  log_debug("BytesConverted = %d", consumed);
  // A chunk the codec could not even frame still leaves the buffer (its
  // size is at least 1 here): the next call would otherwise find the same
  // bytes again for ever.
  if (consumed <= 0 || consumed > rawSize) consumed = chunkSize;
  // A band that did not decode whole gives no lines: what the codec left in
  // the buffer is zeros or blocks of a broken band, not the scan.
  const bool decoded = result == CDecomp::DECOMP_LINE_COMPLETED;
  if (!decoded) {
    log_debug("Decomp failed with %d; the band is dropped", result);
    produced = 0;
  }
  if (outSize >= 10) {
    const unsigned char* o = m_Output.data();
    log_debug("%2X %2X %2X %2X %2X %2X %2X %2X %2X %2X", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
              o[8], o[9]);
  }

  // Rebuild: processed bytes before, decoded lines (processed), raw rest.
  const int before = raw->GetProcessedDataSize();
  std::vector<unsigned char>& rebuilt = m_Rebuilt;
  rebuilt.clear();
  const int total = raw->GetAllDataSize();
  rebuilt.resize(static_cast<std::size_t>(total));
  raw->GetAllData(rebuilt.data(), total);
  const int lineStride = m_BytesPerLine + pad;
  int lines = (m_BytesPerLine > 0 && produced > 0) ? produced / m_BytesPerLine : 0;
  raw->Reset();
  raw->SetRawData(rebuilt.data(), before);
  raw->SetProcessedDataSize(before);
  int appended = 0;
  for (int k = 0; k < lines; ++k) {
    log_debug("LinesPerBand = %d", lines - k);
    const long long at = static_cast<long long>(k) * lineStride;
    if (at + m_BytesPerLine > outSize) break;  // never read past the band buffer
    raw->SetRawData(m_Output.data() + at, m_BytesPerLine);
    appended += m_BytesPerLine;
  }
  raw->SetProcessedDataSize(appended);
  const int restAt = before + consumed;
  if (restAt < total) raw->SetRawData(rebuilt.data() + restAt, total - restAt);
  if (!decoded) return kBandFailed;
  log_debug("Decompression successful!");
  return 1;
}
