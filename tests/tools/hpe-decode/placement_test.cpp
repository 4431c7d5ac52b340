// Placing swath bits on the page, on hand-made one-swath pages: each dot's
// pixel and row worked out by hand from the job information, the swath
// header and the heads' tables; pages the decoder cannot place are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwathPlacement.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Le16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Be16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

// 600 dpi, 208 x 96, slot-1 start 5480 left to right and 5520 right to
// left, colour offsets 97, 55, 0, nominal vertical alignment (14 steps, as
// the job information carries it: already divided).
hpedecode::Page OnePage() {
  hpedecode::Page p;
  p.jobInformation.assign(86, 0);
  Bytes& j = p.jobInformation;
  Le16(j, 10, 600);
  Le16(j, 14, 208);
  Le16(j, 16, 96);
  Le16(j, 28, 14);
  Le16(j, 30, 40);
  Le16(j, 40, 600);
  Le16(j, 44, 5480);
  Le16(j, 46, 5520);
  Le16(j, 48, 97);
  Le16(j, 50, 55);
  Le16(j, 62, 600);
  Le16(j, 68, 0);
  return p;
}

hpedecode::Swath ColourSwath(uint32_t left, uint8_t direction, uint32_t move) {
  hpedecode::Swath s;
  s.header.assign(90, 0);
  s.header[8] = 2;
  s.header[9] = direction;
  s.header[11] = 0x23;
  Be16(s.header, 20, left);
  Be16(s.header, 22, 100);  // cyan: 3 fire groups past its offset
  Be16(s.header, 24, 55);
  s.vertMoveBefore = move;
  return s;
}

TEST(SwathPlacement, AColourDotAtItsPixelAndRow) {
  hpedecode::Page page = OnePage();
  // Left to right, byte column 5: 5480 - 256 + 5 x 64.
  hpedecode::Swath s = ColourSwath(5544, 1, 3200);
  hpedecode::Segment cyan;
  cyan.colour = 1;
  cyan.coding = 0;  // raw: the plain nozzle map
  cyan.bytes.assign(40, 0);
  cyan.bytes[0] = 0x80;   // fire group 0, bit 0: nozzle 124 (0-based 123, odd, offset 1)
  cyan.bytes[21] = 0x40;  // fire group 1, bit 9: nozzle 71 (0-based 70, even, offset 2)
  s.segments.push_back(cyan);
  page.swaths.push_back(s);
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(page, 'u', placed, error)) << error;
  const hpedecode::PlacedPlane* plane = placed.Find(0x23, 1);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->Dots(), 2u);
  // Fire group 8 x 5 + (100 - 97) = 43, less the 32 margin columns, less
  // the offset; the paper stands at row -1 + 3200 / 16 = 199, under the
  // last nozzle 159.
  EXPECT_TRUE(plane->Dot(43 - 32 - 1, 199 + 123 - 159));
  EXPECT_TRUE(plane->Dot(44 - 32 - 2, 199 + 70 - 159));
  EXPECT_EQ(placed.outside, 0u);
}

TEST(SwathPlacement, RightToLeftSwathsStartFromTheirOwnOffset) {
  hpedecode::Page page = OnePage();
  hpedecode::Swath s = ColourSwath(5520 - 256 + 5 * 64, 2, 3200);
  hpedecode::Segment cyan;
  cyan.colour = 1;
  cyan.coding = 0;
  cyan.bytes.assign(20, 0);
  cyan.bytes[0] = 0x80;
  s.segments.push_back(cyan);
  page.swaths.push_back(s);
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(page, 'u', placed, error)) << error;
  EXPECT_TRUE(placed.Find(0x23, 1)->Dot(10, 163));
}

TEST(SwathPlacement, DotsOffThePageAreCounted) {
  hpedecode::Page page = OnePage();
  hpedecode::Swath s = ColourSwath(5544, 1, 16);  // the paper at row 0: most nozzles above the page
  hpedecode::Segment cyan;
  cyan.colour = 1;
  cyan.bytes.assign(20, 0);
  cyan.bytes[0] = 0x80;
  s.segments.push_back(cyan);
  page.swaths.push_back(s);
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(page, 'u', placed, error)) << error;
  EXPECT_EQ(placed.outside, 1u);
}

TEST(SwathPlacement, RefusesWhatItCannotPlace) {
  std::string error;
  hpedecode::PlacedPage placed;
  hpedecode::Page noJob;
  EXPECT_FALSE(hpedecode::PlaceSwathDots(noJob, 'u', placed, error));
  hpedecode::Page raster = OnePage();
  raster.raster = true;
  EXPECT_FALSE(hpedecode::PlaceSwathDots(raster, 'u', placed, error));
  const struct {
    uint8_t head, colour;
  } kBad[] = {{0x24, 1}, {0x20, 1}, {0x23, 0}, {0x23, 4}, {0x21, 3}};
  for (const auto& b : kBad) {
    hpedecode::Page page = OnePage();
    hpedecode::Swath s = ColourSwath(5544, 1, 3200);
    s.header[11] = b.head;
    hpedecode::Segment g;
    g.colour = b.colour;
    g.bytes.assign(80, 0xFF);
    s.segments.push_back(g);
    page.swaths.push_back(s);
    EXPECT_FALSE(hpedecode::PlaceSwathDots(page, 'u', placed, error)) << int(b.head) << " " << int(b.colour);
  }
  hpedecode::Page badResolution = OnePage();
  Le16(badResolution.jobInformation, 40, 700);
  badResolution.swaths.push_back(ColourSwath(5544, 1, 3200));
  EXPECT_FALSE(hpedecode::PlaceSwathDots(badResolution, 'u', placed, error));
}

// Family r: 1200-dpi lines, slot-1 start 5814 left to right, the colour
// head alone (file type 11) or with the black head (file type 12, nominal
// alignment: 14 steps, which the black head's presence makes 10, so the
// colour head's rows move 4 steps, 8 rows, up).
hpedecode::Page HollundPage(uint32_t fileType) {
  hpedecode::Page p;
  p.jobInformation.assign(86, 0);
  Bytes& j = p.jobInformation;
  Le16(j, 8, fileType);
  Le16(j, 10, 1200);
  Le16(j, 14, 416);
  Le16(j, 16, 240);
  Le16(j, 28, 14);
  Le16(j, 30, 80);
  Le16(j, 40, 1200);
  Le16(j, 44, 5814);
  Le16(j, 46, 5854);
  Le16(j, 62, 1200);
  return p;
}

hpedecode::Swath HollundSwath(uint8_t head, uint32_t left, uint32_t move) {
  hpedecode::Swath s;
  s.header.assign(90, 0);
  s.header[8] = 3;
  s.header[9] = 1;  // left to right
  s.header[11] = head;
  s.header[35] = 1;  // coated paper
  Be16(s.header, 20, left);
  s.vertMoveBefore = move;
  return s;
}

TEST(SwathPlacement, HollundColourDotsAtTheirPixelsAndRows) {
  hpedecode::Page page = HollundPage(11);
  // Byte column 10 at 4 position units a column: 5814 - 256 + 10 x 32.
  hpedecode::Swath s = HollundSwath(0x33, 5814 - 256 + 320, 3200);
  hpedecode::Segment cyan;
  cyan.colour = 1;
  cyan.bytes.assign(80, 0);
  cyan.bytes[0] = 0x80;   // fire group 0, bit 0: nozzle 141 (0-based 140)
  cyan.bytes[1] = 0x80;   // bit 8: nozzle 301 (0-based 300, from 156 on: one column further)
  cyan.bytes[49] = 0x80;  // fire group 1, bit 72: nozzle 313, which the 312-nozzle bank does not have
  s.segments.push_back(cyan);
  page.swaths.push_back(s);
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(page, 'r', placed, error)) << error;
  const hpedecode::PlacedPlane* plane = placed.Find(0x33, 1);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->Dots(), 2u);
  // Fire group 8 x 10 less the 64 margin columns (256 units); the paper
  // at row -1 + 3200 / 8 = 399 under the last nozzle 311, 2 rows a nozzle.
  EXPECT_TRUE(plane->Dot(16, 399 + 2 * (140 - 311)));
  EXPECT_TRUE(plane->Dot(16 - 1, 399 + 2 * (300 - 311)));
  EXPECT_EQ(placed.outside, 1u);
}

TEST(SwathPlacement, HollundBlackColumnsOnOnePlane) {
  hpedecode::Page page = HollundPage(12);
  // The black head fires at 600 columns (8 units a column), its start
  // position 0: byte column 8.
  hpedecode::Swath s = HollundSwath(0x31, -256 + 8 * 64 + 65536, 3200);
  hpedecode::Segment first, second;
  first.colour = 0;
  first.bytes.assign(40, 0);
  first.bytes[0] = 0x80;  // nozzle 140
  first.bytes[1] = 0x80;  // nozzle 300
  second.colour = 1;
  second.bytes.assign(40, 0);
  second.bytes[0] = 0x80;  // nozzle 140
  s.segments.push_back(first);
  s.segments.push_back(second);
  page.swaths.push_back(s);
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(page, 'r', placed, error)) << error;
  ASSERT_EQ(placed.planes.size(), 1u);
  const hpedecode::PlacedPlane* plane = placed.Find(0x31, 0);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->Dots(), 3u);
  // Column 64 - 32 margin columns = 32; the first column 27 / 2 = 13 columns
  // off (one more from nozzle 160 on) and one row higher; two pixels a
  // column, the first column's even pixel and the second's odd one, from
  // nozzle 160 on (off plain paper) the other way round.
  EXPECT_TRUE(plane->Dot(2 * (32 - 13), 399 + 2 * (140 - 319) - 1));
  EXPECT_TRUE(plane->Dot(2 * (32 - 14) + 1, 399 + 2 * (300 - 319) - 1));
  EXPECT_TRUE(plane->Dot(2 * 32 + 1, 399 + 2 * (140 - 319)));
  EXPECT_EQ(placed.outside, 0u);
  // The colour head's rows, 8 rows up.
  hpedecode::Swath c = HollundSwath(0x33, 5814 - 256 + 320, 0);
  hpedecode::Segment cyan;
  cyan.colour = 1;
  cyan.bytes.assign(40, 0);
  cyan.bytes[0] = 0x80;
  c.segments.push_back(cyan);
  page.swaths.push_back(c);
  ASSERT_TRUE(hpedecode::PlaceSwathDots(page, 'r', placed, error)) << error;
  EXPECT_TRUE(placed.Find(0x33, 1)->Dot(16, 399 - 8 + 2 * (140 - 311)));
}

TEST(SwathPlacement, HollundBlackHeadHasTwoColumnsOnly) {
  hpedecode::Page page = HollundPage(12);
  hpedecode::Swath s = HollundSwath(0x31, 256, 3200);
  hpedecode::Segment g;
  g.colour = 2;
  g.bytes.assign(40, 0x01);
  s.segments.push_back(g);
  page.swaths.push_back(s);
  hpedecode::PlacedPage placed;
  std::string error;
  EXPECT_FALSE(hpedecode::PlaceSwathDots(page, 'r', placed, error));
}

}  // namespace
