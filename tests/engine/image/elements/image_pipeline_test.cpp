// End to end through the engine interface: an RGB page of an edge-to-edge
// job goes through EImageSharpen, EColorInline and ERasterExpansionAlgorithm
// (built by the stand-in settings object from the engine core's factory)
// into the stand-in printer, with a colour table made by the table writer.
// The CMYK contone rows that reach the printer are checked against this
// test's own reference: the sharpening reference, the curve lookup of the
// table and the expansion rule.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ExpandedPageReference.h"
#include "SharpenReference.h"
#include "tests/engine/core/interface/EngineFixture.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using namespace sharpen_ref;

constexpr uint32_t kWidth = 20, kHeight = 30;
constexpr uint32_t kTop = 2, kLeft = 1, kBottom = 2, kRight = 1;

// Ink set "H" (printer family 5, descriptor 126): four planes; the photo
// natural bin holds plane p, entry i = (3 i + 17 p) mod 256.
std::vector<uint8_t> Table() {
  vsd::colortable::Lut3Writer w({{'D', "H"}, {'F', "N"}, {'C', "M"}});
  std::vector<uint8_t> bin(4 * 256);
  for (unsigned p = 0; p < 4; ++p)
    for (unsigned i = 0; i < 256; ++i) bin[p * 256 + i] = uint8_t(3 * i + 17 * p);
  const int id = w.AddBin(bin, 'D');
  EXPECT_TRUE(w.Set("HNM", id)) << w.error();
  return w.Build();
}

using expanded_ref::Row;

class ImagePipelineTest : public enginetest::EngineFixture {};

TEST_F(ImagePipelineTest, RgbPageBecomesSharpenedExpandedCmykContone) {
  WriteConfig("",
              "Elements=EImageSharpen,EColorInline,ERasterExpansionAlgorithm,EStandinPrinter\n"
              "PrinterFamily=5\nExpandRasters=1\nOverSprays=2,1,2,1\n"
              "[StandinDescriptor]\nCMYKBinaryDescriptor=126\n");
  configWritten_ = true;
  const std::vector<uint8_t> table = Table();
  const std::string tablePath = dir_ + "/table.lut";
  {
    std::FILE* f = std::fopen(tablePath.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(table.data(), 1, table.size(), f);
    std::fclose(f);
  }
  Init();
  ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&enginetest::CollectCommand), tablePath.c_str(), nullptr, 0,
                        1, &output_),
            HPE_SUCCESS);
  Settings(RF_RGBCONTONE_RGBRGB, kWidth);
  ASSERT_EQ(SetPrintableHeight(engine_, kHeight), HPE_SUCCESS);
  ASSERT_EQ(SetInputResolution(engine_, IR_VERTICAL, 600), HPE_SUCCESS);
  ASSERT_EQ(SetImageSharpeningLevel(engine_, tagHPEImageSharpeningLevel(5)), HPE_SUCCESS);
  ASSERT_EQ(SetColorPreference(engine_, CP_NATURAL), HPE_SUCCESS);
  ASSERT_EQ(SetPageIntent(engine_, PI_PHOTO), HPE_SUCCESS);
  ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);

  // The page: random colours, white margins of varying width, no blank line.
  std::mt19937 rng(99);
  Image img = Uniform(1, kWidth, kHeight, 255);
  for (uint32_t y = 0; y < kHeight; ++y) {
    const uint32_t s0 = rng() % 4, e0 = kWidth - rng() % 4;
    for (uint32_t x = s0; x < e0; ++x) SetPixel(img, y, x, uint8_t(rng() % 255), uint8_t(rng()), uint8_t(rng()));
    img.spans[y] = {s0, e0};
  }
  std::vector<uint8_t> band;
  for (const auto& r : img.rows) band.insert(band.end(), r.begin(), r.end());
  ASSERT_EQ(HPESendBand(engine_, 0, 0, kHeight, kWidth, kWidth * 3, band.data()), HPE_SUCCESS);
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);

  // Reference: sharpen, look up, expand. 30 x 20 with oversprays 2, 1, 2, 1:
  // scale 1500, expanded width 22, 33 expanded rows, kept 34: no trim;
  // 3 extra rows (rows 9, 19, 29 doubled), 2 extra columns (pixels 9, 19).
  const std::vector<Row> want =
      expanded_ref::ExpectedRows(img, 5, {kWidth, kHeight, kLeft, kRight, 2, 3},
                                 [](unsigned p, unsigned i) { return uint8_t(3 * i + 17 * p); });
  ASSERT_EQ(33u, want.size());

  // What the printer received.
  const std::string& s = output_.bytes;
  const std::string head = "DOC\nPAGE 20 1\n";
  ASSERT_EQ(head, s.substr(0, head.size()));
  std::vector<Row> got;
  size_t pos = head.size();
  while (s.compare(pos, 4, "ROW ") == 0) {
    const size_t nl = s.find('\n', pos);
    ASSERT_NE(std::string::npos, nl);
    Row r{};
    unsigned bytes = 0;
    ASSERT_EQ(4, std::sscanf(s.substr(pos, nl - pos).c_str(), "ROW %u %u %u %u", &r.y, &r.first, &r.end, &bytes));
    r.bytes.assign(s.begin() + long(nl + 1), s.begin() + long(nl + 1 + bytes));
    got.push_back(r);
    pos = nl + 1 + bytes;
  }
  EXPECT_EQ("ENDPAGE 0\nENDDOC 0\n", s.substr(pos));
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], got[i]) << i;
}

}  // namespace
