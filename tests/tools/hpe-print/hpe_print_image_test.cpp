// The sample print filter program printing an RGB page (a PPM file) of an
// edge-to-edge job through EImageSharpen, EColorInline and
// ERasterExpansionAlgorithm (built by the stand-in settings object) into the
// stand-in printer, with a colour table made by the table writer. The CMYK
// contone rows in the program's output file are checked against this
// test's own reference: the sharpening reference of the image tests, the
// curve lookup of the table and the expansion rule.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "HpePrintRunner.h"
#include "engine/core/status/HPETypes.h"
#include "tests/engine/image/elements/ExpandedPageReference.h"
#include "tests/engine/image/elements/SharpenReference.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace hpeprinttest {
namespace {

using namespace sharpen_ref;

constexpr uint32_t kWidth = 20, kHeight = 30;
// Any sharpening level from 1 to 11 turns the filter on at its one strength.
constexpr uint32_t kSharpeningLevel = 3, kStrength = 5;
constexpr uint32_t kLeft = 1, kRight = 1;  // oversprays 2, 1, 2, 1 (top, left, bottom, right)

// Ink set "H" (printer family 5, descriptor 126): four planes; the photo
// natural bin holds plane p, entry i = (5 i + 29 p + 7) mod 256.
uint8_t Curve(unsigned plane, unsigned index) { return uint8_t(5 * index + 29 * plane + 7); }

std::string Table() {
  vsd::colortable::Lut3Writer w({{'D', "H"}, {'F', "N"}, {'C', "M"}});
  std::vector<uint8_t> bin(4 * 256);
  for (unsigned p = 0; p < 4; ++p)
    for (unsigned i = 0; i < 256; ++i) bin[p * 256 + i] = Curve(p, i);
  const int id = w.AddBin(bin, 'D');
  EXPECT_TRUE(w.Set("HNM", id)) << w.error();
  const std::vector<uint8_t> file = w.Build();
  return std::string(file.begin(), file.end());
}

using expanded_ref::Row;

// Sharpen, look up, expand. 30 x 20 with oversprays 2, 1, 2, 1: expanded
// width 22 and 33 rows with nothing trimmed; rows 9, 19 and 29 are doubled
// (3 extra rows), pixels 9 and 19 are doubled (2 extra columns).
std::vector<Row> Expected(const Image& img) {
  return expanded_ref::ExpectedRows(img, kStrength, {kWidth, kHeight, kLeft, kRight, 2, 3}, Curve);
}

class HpePrintImageTest : public HpePrintRunner {};

TEST_F(HpePrintImageTest, RgbPageBecomesSharpenedExpandedCmykContoneInTheOutputFile) {
  Write("mcfg.ini",
        "[Configuration]\n[StandinPSS]\n"
        "Elements=EImageSharpen,EColorInline,ERasterExpansionAlgorithm,EStandinPrinter\n"
        "PrinterFamily=5\nExpandRasters=1\nOverSprays=2,1,2,1\n"
        "[StandinDescriptor]\nCMYKBinaryDescriptor=126\n");
  Write("table.lut", Table());

  // The page: random colours (never white), white margins of varying width,
  // so every line has its own span and none is blank.
  std::mt19937 rng(2024);
  Image img = Uniform(1, kWidth, kHeight, 255);
  for (uint32_t y = 0; y < kHeight; ++y) {
    const uint32_t s0 = rng() % 4, e0 = kWidth - rng() % 4;
    for (uint32_t x = s0; x < e0; ++x) SetPixel(img, y, x, uint8_t(rng() % 255), uint8_t(rng()), uint8_t(rng()));
    img.spans[y] = {s0, e0};
  }
  std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  for (const auto& r : img.rows) ppm.append(r.begin(), r.end());
  Write("page.ppm", ppm);

  // Bands of 7 lines: the last one holds 2.
  ASSERT_EQ(Run({"--color-table", Path("table.lut"), "--printer-id", "1", "--input", Path("page.ppm"),
                 "--resolution", "600", "--band-lines", "7", "--sharpening", std::to_string(kSharpeningLevel),
                 "--color-preference", std::to_string(CP_NATURAL), "--page-intent", std::to_string(PI_PHOTO),
                 "--edge-to-edge", "1"}),
            0)
      << Read("stderr");

  const std::vector<Row> want = Expected(img);
  ASSERT_EQ(33u, want.size());
  const std::string s = Read("out.prn");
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
    ASSERT_LE(nl + 1 + bytes, s.size());
    r.bytes.assign(s.begin() + long(nl + 1), s.begin() + long(nl + 1 + bytes));
    got.push_back(r);
    pos = nl + 1 + bytes;
  }
  EXPECT_EQ("ENDPAGE 0\nENDDOC 0\n", s.substr(pos));
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], got[i]) << i;
  EXPECT_EQ(Summary().rfind("pages 1 bands 5 bytes " + std::to_string(s.size()) + " seconds ", 0), 0u) << Summary();
}

}  // namespace
}  // namespace hpeprinttest
