// Edge-to-edge expansion arithmetic on the worked page of 1000 x 1500 pixels
// with oversprays 10 left and right, 12 top and bottom: 30 extra rows, 20
// extra columns, expanded width 1020, kept height 1524.
#include "engine/image/elements/RasterExpansion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These are the worked page's values: 30 extra rows, 20 extra columns, 1000 x 1500 in, expanded
// width 1020, kept height 1524, and oversprays of 12 and 10.
RasterExpansion WorkedPage() {
  RasterExpansion e;
  e.Initialize(30, 20, 1000, 1500, 1020, 1524, 12, 10, 10, 12);
  return e;
}

TEST(RasterExpansion, InitializeStoresFields) {
  const RasterExpansion e = WorkedPage();
  EXPECT_EQ(12, e.m_b2Top);
  EXPECT_EQ(10, e.m_b2Left);
  EXPECT_EQ(10, e.m_b2Right);
  EXPECT_EQ(12, e.m_b2Bottom);
  EXPECT_EQ(30, e.m_b2ExtraRows);
  EXPECT_EQ(20, e.m_b2ExtraColumns);
  EXPECT_EQ(1000u, e.m_b4Width);
  EXPECT_EQ(1500u, e.m_b4Height);
  EXPECT_EQ(1020u, e.m_b4ExpandedWidth);
  EXPECT_EQ(1524u, e.m_b4KeptHeight);
}

TEST(RasterExpansion, VerticalRowsOfTheWorkedPage) {
  const RasterExpansion e = WorkedPage();
  struct Case {
    uint32_t y, expanded;
    int twice;
  } cases[] = {
      {0, 0, 0},    {48, 48, 0},   {49, 49, 1},  // floor(30 * 50 / 1500) = 1
      {50, 51, 0},  {99, 100, 1},  {100, 102, 0}, {1499, 1528, 1},
  };
  for (const Case& c : cases) {
    // 77 is a marker, so the test sees that the row index is written.
    uint32_t row = 77;
    // The cases fit expanded = y + floor(30 y / 1500), with the row doubled when floor(30 (y + 1)
    // / 1500) steps up. For example, y 1499 gives 1499 + 29 = 1528, and 30 x 1500 / 1500 = 30
    // marks it doubled.
    EXPECT_EQ(c.twice, e.VerticalExpansionAlgorithm(c.y, &row)) << c.y;
    EXPECT_EQ(c.expanded, row) << c.y;
  }
  // 1500 rows make 1530 expanded rows, the doubled ones counted twice.
  uint32_t total = 0;
  for (uint32_t y = 0; y < 1500; ++y) {
    uint32_t row;
    total += 1 + e.VerticalExpansionAlgorithm(y, &row);
  }
  // 1500 rows plus the 30 doubled ones.
  EXPECT_EQ(1530u, total);
}

TEST(RasterExpansion, HorizontalRowOfTheWorkedPage) {
  const RasterExpansion e = WorkedPage();
  std::vector<uint8_t> src(4 * 1000);
  for (uint32_t p = 0; p < 4; ++p)
    for (uint32_t x = 0; x < 1000; ++x) src[p * 1000 + x] = uint8_t(1 + (x + 37 * p) % 250);
  std::vector<uint8_t> dst(4 * 1020, 0);
  // 9 is a marker, so the test sees both span ends overwritten.
  uint32_t xs = 9, xe = 9;
  e.HorizontalExpansionAlgorithm(src.data(), 0, 1000, dst.data(), &xs, &xe, 4, 1000);
  EXPECT_EQ(0u, xs);
  EXPECT_EQ(1020u, xe);
  for (uint32_t p = 0; p < 4; ++p) {
    const uint8_t* s = &src[p * 1000];
    const uint8_t* d = &dst[p * 1020];
    EXPECT_EQ(s[48], d[48]);
    EXPECT_EQ(s[49], d[49]);  // pixel 49 is written twice
    EXPECT_EQ(s[49], d[50]);
    EXPECT_EQ(s[50], d[51]);  // so pixel 50 lands at 51
    EXPECT_EQ(s[998], d[1017]);
    EXPECT_EQ(s[999], d[1018]);  // the last pixel fills the last two bytes
    EXPECT_EQ(s[999], d[1019]);
    // Source pixel x lands at x + floor(20 x / 1000), for example 999 at 1018.
    for (uint32_t x = 0; x < 1000; ++x) ASSERT_EQ(s[x], d[x + x * 20 / 1000]) << p << " " << x;
  }
}

TEST(RasterExpansion, PartialSpanLeavesTheRestAlone) {
  const RasterExpansion e = WorkedPage();
  std::vector<uint8_t> src(1000, 9);
  std::vector<uint8_t> dst(1020, 0);
  uint32_t xs = 0, xe = 0;
  e.HorizontalExpansionAlgorithm(src.data(), 100, 200, dst.data(), &xs, &xe, 1, 1000);
  EXPECT_EQ(102u, xs);  // 100 + floor(100 * 20 / 1000)
  EXPECT_EQ(204u, xe);  // 200 + floor(20 * 200 / 1000)
  for (uint32_t i = 0; i < 1020; ++i) EXPECT_EQ(i >= 102 && i < 204 ? 9 : 0, dst[i]) << i;
}

TEST(RasterExpansion, SpanOnlyWithoutPlanes) {
  const RasterExpansion e = WorkedPage();
  struct Case {
    uint32_t xs, xe, wantStart, wantEnd;
  } cases[] = {{0, 1000, 0, 1020}, {49, 50, 49, 51}, {50, 51, 51, 52}, {500, 400, 510, 408}};
  for (const Case& c : cases) {
    uint32_t s = 0, t = 0;
    // With no planes and a plane count of 0, only the span ends are computed.
    e.HorizontalExpansionAlgorithm(nullptr, c.xs, c.xe, nullptr, &s, &t, 0, 1000);
    EXPECT_EQ(c.wantStart, s);
    EXPECT_EQ(c.wantEnd, t);
  }
}

}  // namespace
