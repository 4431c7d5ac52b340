// Raster messages: text form and blank-margin scan. The scan runs once per
// raster line, so it allocates nothing and reads only inside the line.
#include "engine/core/messages/QRaster.h"

#include <new>

#include "engine/core/messages/MessageText.h"
#include "framework/base/FwWrappers.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"

// The raster starts with format RF_NOT_SET, no data, and no buffer of its own.
QRaster::QRaster()
    : m_fOwnsRasterData(0),
      m_eHPERasterFormatType(RF_NOT_SET),
      m_b4XStart(0),
      m_b4YStart(0),
      m_b4XStartOffsetPixel(0),
      m_b4XEndOffsetPixel(0),
      m_b4PixelsPerRaster(0),
      m_b4BytesPerRaster(0),
      m_pbRasterData(nullptr)
{
  m_Properties.SetProperty("QObjectType", "QRaster");
}

QRaster::~QRaster()
{
  // A sender's buffer that m_pbRasterData points at is never freed here; only a buffer read back
  // by Deserialize is freed.
  if (m_fOwnsRasterData) VCOM::fwfree(m_pbRasterData);
}

int QRaster::Serialize(VCOM::SWrite* writer)
{
  if (!VCOM::QObject::Serialize(writer)) return 0;
  vsd::messages::WriteMemberVariablesLine(writer);
  writer->Serialize("m_eHPERasterFormatType", static_cast<unsigned int>(m_eHPERasterFormatType));
  writer->Serialize("m_b4XStart", static_cast<unsigned int>(m_b4XStart));
  writer->Serialize("m_b4YStart", static_cast<unsigned int>(m_b4YStart));
  writer->Serialize("m_b4XStartOffsetPixel", static_cast<unsigned int>(m_b4XStartOffsetPixel));
  writer->Serialize("m_b4XEndOffsetPixel", static_cast<unsigned int>(m_b4XEndOffsetPixel));
  writer->Serialize("m_b4PixelsPerRaster", static_cast<unsigned int>(m_b4PixelsPerRaster));
  writer->Serialize("m_b4BytesPerRaster", static_cast<unsigned int>(m_b4BytesPerRaster));
  // Without data the block is empty, but m_b4BytesPerRaster is still written above it.
  writer->SerializeBlock("m_pbRasterData", m_pbRasterData,
                         m_pbRasterData != nullptr ? static_cast<int>(m_b4BytesPerRaster) : 0);
  return 1;
}

int QRaster::Deserialize(VCOM::SRead* reader)
{
  if (!vsd::messages::ReadBasePart(&m_Properties, reader)) return 0;
  if (!vsd::messages::SkipMemberVariablesLine(reader)) return 0;
  // All seven numbers are read before any member changes, in Serialize's order: format, XStart,
  // YStart, start offset, end offset, pixels, bytes. A text that breaks off among them leaves the
  // raster as it was.
  unsigned int values[7];
  for (unsigned int& value : values) {
    if (!reader->Deserialize(&value)) return 0;
  }
  // The old owned buffer is released before the new block is read.
  if (m_fOwnsRasterData) VCOM::fwfree(m_pbRasterData);
  m_fOwnsRasterData = 0;
  m_pbRasterData = nullptr;
  m_eHPERasterFormatType = static_cast<tagHPERasterFormatType>(values[0]);
  m_b4XStart = values[1];
  m_b4YStart = values[2];
  m_b4XStartOffsetPixel = values[3];
  m_b4XEndOffsetPixel = values[4];
  VCOM::ByteType* data = nullptr;
  // The block's length is the seventh number, the byte count.
  if (!vsd::messages::ReadNewBlock(reader, values[6], &data)) {
    // No line to describe: nothing downstream may read pixels.
    m_b4PixelsPerRaster = 0;
    m_b4BytesPerRaster = 0;
    return 0;
  }
  // The pixel and byte counts are set only after the block is read, so the byte count always
  // matches the new buffer. CalculateOffsets still checks the pixel count against it.
  m_b4PixelsPerRaster = values[5];
  m_b4BytesPerRaster = values[6];
  m_pbRasterData = data;
  m_fOwnsRasterData = 1;
  return 1;
}

int QRaster::Write(VCOM::SWrite* writer) { return 1; }

int QRaster::ResetOffsets()
{
  // Without data the offsets are left untouched.
  if (m_pbRasterData == nullptr) return 0;
  m_b4XStartOffsetPixel = 0;
  // The end offset here is the last pixel: 100 pixels give 0 and 99.
  m_b4XEndOffsetPixel = m_b4PixelsPerRaster - 1;
  return 1;
}

// The base class does no scan; it only resets the offsets.
int QRaster::CalculateRasterOffsets() { return ResetOffsets(); }

QContoneRaster::QContoneRaster()
{
  m_Properties.SetProperty("QObjectType", "QContoneRaster");
  // The type id is left to the concrete subclasses, which set their own kTypeId.
  m_pbRasterData = nullptr;
}

namespace {

// Where channel c of pixel i lies: base + i * pixelStride + c * channelStride.
struct PixelLayout {
  // The offset of the first compared byte of pixel 0.
  VCOM::Byte4Type base;
  // The distance between the same channel of neighbouring pixels.
  VCOM::Byte4Type pixelStride;
  // The distance between the channels of one pixel: 1 when interleaved, the pixel count when
  // planar.
  VCOM::Byte4Type channelStride;
  int channels;  // channels compared with the white value
};

// A pixel is white only if every compared channel equals white; the first mismatch stops the loop.
inline bool IsWhite(const VCOM::ByteType* data, const PixelLayout& layout, VCOM::Byte4Type pixel,
                    VCOM::ByteType white)
{
  // The multiplication is done in size_t, so a large pixel index cannot wrap the 32-bit offset.
  const VCOM::ByteType* p = data + layout.base + static_cast<std::size_t>(pixel) * layout.pixelStride;
  for (int c = 0; c < layout.channels; ++c) {
    if (p[static_cast<std::size_t>(c) * layout.channelStride] != white) return false;
  }
  return true;
}

}  // namespace

// needed is the last compared byte plus one. Example: 10 XRGB pixels with bytesPerPixel 4,
// firstByte 1 and 3 channels give 1 + 9*4 + 3 = 40. Ten CMYK pixels with firstByte 0 and 4
// channels also give 40. A planar line of 100 CMYK pixels needs 400.
int QContoneRaster::CalculateOffsets(unsigned short bytesPerPixel, unsigned short firstByte, unsigned char white)
{
  const VCOM::Byte4Type n = m_b4PixelsPerRaster;
  // A CMYK contone pixel is white only when its black is white too; the
  // fourth byte of the RGB formats (selector or filler) never counts.
  const int channels = m_b2TypeId == QCMYKContoneRaster::kTypeId ? 4 : 3;
  PixelLayout layout{};
  std::uint64_t needed = 0;  // bytes the scan reads, by the layout
  if (bytesPerPixel == 3 || bytesPerPixel == 4) {
    layout = PixelLayout{firstByte, bytesPerPixel, 1, channels};
    // The sum is taken in 64 bits, so a huge claimed pixel count cannot wrap past the check below.
    needed = n == 0 ? 0 : firstByte + std::uint64_t(n - 1) * bytesPerPixel + channels;
  } else if (bytesPerPixel == 1 && m_eHPERasterFormatType == RF_RGBCONTONE_GRAY) {
    layout = PixelLayout{0, 1, 0, 1};
    needed = n;
  } else if (bytesPerPixel == 1) {
    layout = PixelLayout{0, 1, n, channels};
    needed = std::uint64_t(n) * channels;
  } else {
    // Any other bytesPerPixel returns without scanning, so the offsets keep the values
    // ResetOffsets gave them.
    return 1;
  }
  // A raster read from a file can claim more pixels than its bytes hold.
  if (needed > m_b4BytesPerRaster) return 0;

  m_b4XStartOffsetPixel = 0;
  if (n == 0) {
    m_b4XEndOffsetPixel = 0;
    return 1;
  }
  VCOM::Byte4Type start = 0;
  while (start < n && IsWhite(m_pbRasterData, layout, start, white)) ++start;
  m_b4XStartOffsetPixel = start;
  m_b4XEndOffsetPixel = n;
  // An all-white line stops here with both offsets equal to n.
  if (start == n) return 1;
  VCOM::Byte4Type end = n;
  while (end > start && IsWhite(m_pbRasterData, layout, end - 1, white)) --end;
  m_b4XEndOffsetPixel = end;
  return 1;
}

QBinaryRaster::QBinaryRaster()
{
  m_Properties.SetProperty("QObjectType", "QBinaryRaster");
  m_pbRasterData = nullptr;
}

int QBinaryRaster::CalculateOffsets(unsigned short bytesPerPixel, unsigned short firstByte, unsigned char white)
{
  // The arguments are ignored: the whole line counts as printed, end-exclusive.
  m_b4XStartOffsetPixel = 0;
  m_b4XEndOffsetPixel = m_b4PixelsPerRaster;
  return 1;
}

QRGBContoneRaster::QRGBContoneRaster()
{
  m_Properties.SetProperty("QObjectType", "QRGBContoneRaster");
  m_b2TypeId = kTypeId;
  m_pbRasterData = nullptr;
}

VCOM::QObject* QRGBContoneRaster::Duplicate()
{
  QRGBContoneRaster* copy = new (std::nothrow) QRGBContoneRaster;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}

int QRGBContoneRaster::CalculateRasterOffsets()
{
  if (!ResetOffsets()) return 0;
  switch (m_eHPERasterFormatType) {
    // Both orders use three bytes per pixel and compare all three channels against 255, so the
    // channel order does not matter.
    case RF_RGBCONTONE_RGBRGB:
    case RF_RGBCONTONE_BGRBGR:
      return CalculateOffsets(3, 0, 255);
    case RF_RGBCONTONE_XRGBXRGB:
      // firstByte 1 skips the leading X byte of each pixel.
      return CalculateOffsets(4, 1, 255);
    case RF_RGBCONTONE_RGBMRGBM:
    case RF_RGBCONTONE_RGBXRGBX:
      // Only three channels are compared, so the trailing M or X byte is never looked at.
      return CalculateOffsets(4, 0, 255);
    case RF_RGBCONTONE_RRGGBBMM:
    case RF_RGBCONTONE_RRGGBBXX:
    case RF_RGBCONTONE_GRAY:
      return CalculateOffsets(1, 0, 255);
    default:
      // An unknown format returns 0, with the offsets still as ResetOffsets left them.
      return 0;
  }
}

QCMYKContoneRaster::QCMYKContoneRaster()
{
  m_Properties.SetProperty("QObjectType", "QCMYKContoneRaster");
  m_b2TypeId = kTypeId;
  m_pbRasterData = nullptr;
}

VCOM::QObject* QCMYKContoneRaster::Duplicate()
{
  QCMYKContoneRaster* copy = new (std::nothrow) QCMYKContoneRaster;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}

int QCMYKContoneRaster::CalculateRasterOffsets()
{
  if (!ResetOffsets()) return 0;
  switch (m_eHPERasterFormatType) {
    case RF_CMYKCONTONE_CCCMMMYYYKKK:
      // CMYK white is 0. Four channels are compared because m_b2TypeId is QCMYKContoneRaster's
      // kTypeId.
      return CalculateOffsets(1, 0, 0);
    case RF_CMYKCONTONE_CMYKCMYKCMYK:
      return CalculateOffsets(4, 0, 0);
    default:
      return 0;
  }
}

QCMYKBinaryRaster::QCMYKBinaryRaster()
{
  m_Properties.SetProperty("QObjectType", "QCMYKBinaryRaster");
  m_b2TypeId = kTypeId;
  m_pbRasterData = nullptr;
}

VCOM::QObject* QCMYKBinaryRaster::Duplicate()
{
  QCMYKBinaryRaster* copy = new (std::nothrow) QCMYKBinaryRaster;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}

int QCMYKBinaryRaster::CalculateRasterOffsets()
{
  if (!ResetOffsets()) return 0;
  // The scan's result is not used: once data exists, this returns 1.
  CalculateOffsets(0, 0, 0);
  return 1;
}
