// Blank margins of raster lines, format by format: the first non-white
// pixel and one past the last. White is 255 for RGB and gray, 0 for CMYK;
// selector and filler bytes are never looked at; binary lines are never
// blank. Expected offsets are worked out by hand from each line's bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/messages/QRaster.h"

namespace {

enum class Kind { kRgb, kCmyk, kBinary, kBase };

struct Case {
  const char* what;
  Kind kind;
  VCOM::Byte4Type format;
  VCOM::Byte4Type pixels;
  std::vector<VCOM::ByteType> bytes;
  int result;
  VCOM::Byte4Type start;
  VCOM::Byte4Type end;
};

using Bytes = std::vector<VCOM::ByteType>;
constexpr VCOM::ByteType W = 255;

std::unique_ptr<QRaster> Make(Kind kind) {
  switch (kind) {
    case Kind::kRgb: return std::make_unique<QRGBContoneRaster>();
    case Kind::kCmyk: return std::make_unique<QCMYKContoneRaster>();
    case Kind::kBinary: return std::make_unique<QCMYKBinaryRaster>();
    case Kind::kBase: return std::make_unique<QRaster>();
  }
  return nullptr;
}

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      // Interleaved RGB, 3 bytes a pixel.
      {"RGBRGB all white", Kind::kRgb, 1, 4, Bytes(12, W), 1, 4, 4},
      {"RGBRGB pixel 2 not white", Kind::kRgb, 1, 4, {W, W, W, W, W, W, W, 254, W, W, W, W}, 1, 2, 3},
      {"RGBRGB first and last", Kind::kRgb, 1, 3, {0, W, W, W, W, W, W, W, 0}, 1, 0, 3},
      {"BGRBGR blue of pixel 0", Kind::kRgb, 2, 2, {0, W, W, W, W, W}, 1, 0, 1},
      // Four bytes a pixel: filler X first, selector M or filler X last.
      {"XRGB filler 0, colour white", Kind::kRgb, 3, 3, {0, W, W, W, 0, W, W, W, 0, W, W, W}, 1, 3, 3},
      {"XRGB red of pixel 1", Kind::kRgb, 3, 3, {0, W, W, W, 0, 7, W, W, 0, W, W, W}, 1, 1, 2},
      {"RGBM selectors vary, colour white", Kind::kRgb, 4, 3, {W, W, W, 1, W, W, W, 2, W, W, W, 3}, 1, 3, 3},
      {"RGBM blue of pixel 2", Kind::kRgb, 4, 3, {W, W, W, 1, W, W, W, 2, W, W, 0, 3}, 1, 2, 3},
      {"RGBX filler 0, colour white", Kind::kRgb, 5, 2, {W, W, W, 0, W, W, W, 0}, 1, 2, 2},
      // Planar RGB: R, G, B and a fourth plane of n bytes each.
      {"RRGGBBMM only the selector plane set", Kind::kRgb, 6, 3, {W, W, W, W, W, W, W, W, W, 1, 2, 3}, 1, 3, 3},
      {"RRGGBBMM green of pixel 2", Kind::kRgb, 6, 3, {W, W, W, W, W, 0, W, W, W, 0, 0, 0}, 1, 2, 3},
      {"RRGGBBXX red of pixel 0 and blue of 1", Kind::kRgb, 7, 3, {0, W, W, W, W, W, W, 0, W, 9, 9, 9}, 1, 0, 2},
      // Gray: one byte a pixel.
      {"gray all white", Kind::kRgb, 8, 5, Bytes(5, W), 1, 5, 5},
      {"gray first and last pixels", Kind::kRgb, 8, 5, {0, W, W, W, 1}, 1, 0, 5},
      {"gray pixel 3", Kind::kRgb, 8, 5, {W, W, W, 128, W}, 1, 3, 4},
      // CMYK: white is 0 and black counts.
      {"CCCMMMYYYKKK blank", Kind::kCmyk, 9, 4, Bytes(16, 0), 1, 4, 4},
      {"CCCMMMYYYKKK only black at pixel 1", Kind::kCmyk, 9, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0}, 1, 1, 2},
      {"CCCMMMYYYKKK cyan 0 and magenta 3", Kind::kCmyk, 9, 4, {5, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 4},
      {"CMYKCMYK black of pixel 2", Kind::kCmyk, 10, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 1, 2, 3},
      {"CMYKCMYK blank", Kind::kCmyk, 10, 3, Bytes(12, 0), 1, 3, 3},
      // Formats a class does not know: the whole line, result 0.
      {"RGB class, format 0", Kind::kRgb, 0, 4, Bytes(12, W), 0, 0, 3},
      {"RGB class, CMYK format", Kind::kRgb, 9, 4, Bytes(16, W), 0, 0, 3},
      {"RGB class, format past the names", Kind::kRgb, 23, 4, Bytes(16, W), 0, 0, 3},
      {"CMYK class, RGB format", Kind::kCmyk, 1, 4, Bytes(16, 0), 0, 0, 3},
      // Zero pixels.
      {"contone, no pixels", Kind::kRgb, 1, 0, Bytes(1, 0), 1, 0, 0},
      {"base class, no pixels", Kind::kBase, 1, 0, Bytes(1, 0), 1, 0, 4294967295u},
      {"base class keeps the whole line", Kind::kBase, 1, 3, Bytes(9, W), 1, 0, 2},
      // A line whose bytes cannot hold its pixels is not scanned.
      {"RGBRGB 4 pixels in 11 bytes", Kind::kRgb, 1, 4, Bytes(11, W), 0, 0, 3},
      {"XRGB 2 pixels in 7 bytes", Kind::kRgb, 3, 2, Bytes(7, W), 0, 0, 1},
      {"planar CMYK 4 pixels in 15 bytes", Kind::kCmyk, 9, 4, Bytes(15, 0), 0, 0, 3},
      {"XRGB 2 pixels in exactly 8 bytes", Kind::kRgb, 3, 2, Bytes(8, W), 1, 2, 2},
  };
  // Binary lines: never blank, whatever the bytes and the format.
  for (VCOM::Byte4Type format = 11; format <= 22; ++format) {
    cases.push_back({"binary", Kind::kBinary, format, 16, Bytes(12, 0), 1, 0, 16});
  }
  return cases;
}

TEST(RasterOffsets, FollowTheFormatTable) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(c.format));
    std::unique_ptr<QRaster> raster = Make(c.kind);
    Bytes bytes = c.bytes;
    raster->m_eHPERasterFormatType = static_cast<tagHPERasterFormatType>(c.format);
    raster->m_b4PixelsPerRaster = c.pixels;
    raster->m_b4BytesPerRaster = static_cast<VCOM::Byte4Type>(bytes.size());
    raster->m_pbRasterData = bytes.data();
    raster->m_b4XStartOffsetPixel = 77;
    raster->m_b4XEndOffsetPixel = 88;
    EXPECT_EQ(raster->CalculateRasterOffsets(), c.result);
    EXPECT_EQ(raster->m_b4XStartOffsetPixel, c.start);
    EXPECT_EQ(raster->m_b4XEndOffsetPixel, c.end);
  }
}

TEST(RasterOffsets, WithoutDataNothingChanges) {
  for (Kind kind : {Kind::kRgb, Kind::kCmyk, Kind::kBinary, Kind::kBase}) {
    std::unique_ptr<QRaster> raster = Make(kind);
    raster->m_eHPERasterFormatType = RF_RGBCONTONE_RGBRGB;
    raster->m_b4PixelsPerRaster = 4;
    raster->m_b4XStartOffsetPixel = 7;
    raster->m_b4XEndOffsetPixel = 8;
    EXPECT_EQ(raster->CalculateRasterOffsets(), 0);
    EXPECT_EQ(raster->m_b4XStartOffsetPixel, 7u);
    EXPECT_EQ(raster->m_b4XEndOffsetPixel, 8u);
  }
}

// The scan itself: other pixel sizes leave the offsets as they were set.
TEST(RasterOffsets, OtherPixelSizesAreNotScanned) {
  Bytes bytes(8, 0);
  QRGBContoneRaster raster;
  raster.m_b4PixelsPerRaster = 4;
  raster.m_b4BytesPerRaster = 8;
  raster.m_pbRasterData = bytes.data();
  raster.m_b4XStartOffsetPixel = 5;
  raster.m_b4XEndOffsetPixel = 6;
  EXPECT_EQ(raster.CalculateOffsets(2, 0, 255), 1);
  EXPECT_EQ(raster.m_b4XStartOffsetPixel, 5u);
  EXPECT_EQ(raster.m_b4XEndOffsetPixel, 6u);
}

}  // namespace
