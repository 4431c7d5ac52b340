// The decoder's head tables: every nozzle map fires each nozzle exactly
// once, and values worked out by hand from the heads' rules.
#include <gtest/gtest.h>

#include <vector>

#include "HeadGeometry.h"

namespace {

using hpedecode::ColourMap;
using hpedecode::HeadGeometry;
using hpedecode::HeadKind;

bool IsPermutation(const uint16_t* map, int n) {
  std::vector<int> seen(n + 1, 0);
  for (int i = 0; i < n; ++i) {
    if (map[i] < 1 || map[i] > n || seen[map[i]]++ != 0) return false;
  }
  return true;
}

TEST(HeadGeometry, EveryMapFiresEachNozzleOnce) {
  for (ColourMap m : {ColourMap::kLeftToRight, ColourMap::kRightToLeft, ColourMap::kPlain}) {
    HeadGeometry h;
    hpedecode::BuildColourHead(HeadKind::kColour, m, h);
    EXPECT_TRUE(IsPermutation(h.map, 160)) << static_cast<int>(m);
  }
  for (char family : {'q', 'u', 'm'}) {
    for (uint32_t skew : {0u, 4u, 8u, 12u, 15u, 20u}) {
      HeadGeometry h;
      hpedecode::BuildMonoHead(family, skew, h);
      EXPECT_TRUE(IsPermutation(h.map, 640)) << family << " skew " << skew;
    }
  }
}

TEST(HeadGeometry, HandWorkedEntries) {
  HeadGeometry h;
  hpedecode::BuildColourHead(HeadKind::kColour, ColourMap::kLeftToRight, h);
  EXPECT_EQ(h.map[0], 64);   // S[0]
  EXPECT_EQ(h.map[7], 36);   // 64 - 4 x 7
  EXPECT_EQ(h.map[159], 97); // 125 - 28
  hpedecode::BuildColourHead(HeadKind::kColour, ColourMap::kRightToLeft, h);
  EXPECT_EQ(h.map[0], 26);   // block 0: r 2 + A[0] 24
  EXPECT_EQ(h.map[44], 4);   // block 1: r 4, B[4] 0
  EXPECT_EQ(h.map[159], 143);  // block 3: r 3 + 32 x 4 + B[7] 12
  hpedecode::BuildColourHead(HeadKind::kColour, ColourMap::kPlain, h);
  EXPECT_EQ(h.map[0], 124);
  EXPECT_EQ(h.map[80], 123);  // 124 with its pair partner
  EXPECT_EQ(h.map[87], 2);    // 1 with its pair partner
  // Offsets: cyan and magenta 2 at even nozzles, yellow 0; odd nozzles by
  // their run of 32. The photo head's second bank is yellow.
  EXPECT_EQ(h.offset[0][0], 2);
  EXPECT_EQ(h.offset[1][33], 1);
  EXPECT_EQ(h.offset[2][1], 1);
  EXPECT_EQ(h.offset[2][33], 2);
  hpedecode::BuildColourHead(HeadKind::kPhoto, ColourMap::kPlain, h);
  EXPECT_EQ(h.offset[1][0], 0);
  EXPECT_EQ(h.offset[2][0], 2);
}

TEST(HeadGeometry, BlackHeadSkews) {
  HeadGeometry plain, skewed;
  hpedecode::BuildMonoHead('u', 8, plain);
  EXPECT_EQ(plain.map[0], 448);   // M[0] + G[0] - D[0]
  EXPECT_EQ(plain.map[160], 447); // the second quarter: D 1
  EXPECT_EQ(plain.offset[0][0], 20);
  EXPECT_EQ(plain.offset[0][321], 0);
  // Skew 0: band values 2, 1, 1, 0 and pattern 0x3C (runs 0-3 and 12-15
  // trade places between the first two and the last two quarters).
  hpedecode::BuildMonoHead('u', 0, skewed);
  EXPECT_EQ(skewed.offset[0][0], 21);
  EXPECT_EQ(skewed.offset[0][80], 21);   // band value 1, even nozzle: the half column
  EXPECT_EQ(skewed.offset[0][81], 19);   // odd nozzle: nothing
  EXPECT_EQ(skewed.offset[0][240], 20);  // band value 0
  EXPECT_EQ(skewed.map[0], plain.map[160]);
  EXPECT_EQ(skewed.map[160], plain.map[0]);
  EXPECT_EQ(skewed.map[4], plain.map[4]);  // run 4-7 stays
  EXPECT_EQ(skewed.map[332], plain.map[492]);
  // Family m: side 0 for skew 0..4 (bands 2, 2, 1, 1), plain from 5 to 11.
  hpedecode::BuildMonoHead('m', 3, skewed);
  EXPECT_EQ(skewed.offset[0][80], 21);
  hpedecode::BuildMonoHead('m', 8, skewed);
  EXPECT_EQ(skewed.offset[0][80], 20);
  EXPECT_EQ(skewed.map[0], plain.map[0]);
}

// The Hollund heads: one 320-place map for every bank and both black
// columns, entry 16 g + j = ((3 g) mod 20) + 1 + 20 K[j]; only the black
// head's first column sits off its column, 27 columns at 1200 dpi.
TEST(HeadGeometry, HollundHeads) {
  for (HeadKind kind : {HeadKind::kColour, HeadKind::kPhoto, HeadKind::kMono}) {
    HeadGeometry h;
    hpedecode::BuildHollundHead(kind, h);
    EXPECT_TRUE(IsPermutation(h.map, 320)) << static_cast<int>(kind);
    EXPECT_EQ(h.map[0], 141);    // g 0, K[0] 7
    EXPECT_EQ(h.map[7], 1);      // K[7] 0
    EXPECT_EQ(h.map[8], 301);    // K[8] 15
    EXPECT_EQ(h.map[16], 144);   // g 1: 4 + 140
    EXPECT_EQ(h.map[319], 178);  // g 19: 18 + 160
    EXPECT_EQ(h.firegroupBytes, 40);
    EXPECT_EQ(h.offsetResolution, 1200);
    EXPECT_EQ(h.headSize, kind == HeadKind::kMono ? 320 : 312);
    EXPECT_EQ(h.offset[0][5], kind == HeadKind::kMono ? 27 : 0);
    EXPECT_EQ(h.offset[1][5], 0);
    EXPECT_EQ(h.offset[2][319], 0);
  }
}

}  // namespace
