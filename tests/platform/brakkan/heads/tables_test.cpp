// The Brakkan nozzle tables, compared whole with a second derivation written
// here from the heads' layout rules, plus spot values worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/brakkan/heads/BrakkanNozzleTables.h"

namespace {

using VCOM::Byte2Type;

// Widens to int so that tables compare against the int reference vectors and print as numbers on
// failure.
template <std::size_t N>
std::vector<int> Values(const std::array<Byte2Type, N>& table) {
  return std::vector<int>(table.begin(), table.end());
}

// Every value 1..n exactly once.
template <std::size_t N>
void ExpectPermutation(const std::array<Byte2Type, N>& table) {
  // Sorting and comparing with 1..N catches a duplicated nozzle and a missing one in the same
  // check, e.g. two 5s and no 6.
  std::vector<int> sorted(table.begin(), table.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> expected(N);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(sorted, expected);
}

// --- colour head ------------------------------------------------------------------

// Left to right: the nozzles of each fire-group byte, from its first nozzle
// down in steps of four.
std::vector<int> RefLtor() {
  // Twenty fire-group bytes of eight nozzles each make 160 entries. Start 64 gives 64, 60, ...,
  // 36, and the last start, 125, ends at 97.
  const int first[20] = {64, 96, 128, 160, 94, 126, 158, 32, 127, 159, 30, 62, 157, 31, 63, 95, 29, 61, 93, 125};
  std::vector<int> out;
  for (int start : first) {
    for (int nozzle = start; nozzle > start - 32; nozzle -= 4) out.push_back(nozzle);
  }
  return out;
}

// Right to left: a 40-bit block per nozzle phase; inside a block five runs of
// eight, each run the block's pattern 32 nozzles further on.
std::vector<int> RefRtol() {
  // Four blocks of five runs of eight make 160 entries. The blocks starting at 2 and 1 use pattern
  // a, those at 4 and 3 pattern b. Entry 0 is 2 + 24 = 26, and entry 40 is 4 + 24 = 28.
  const std::vector<int> a = {24, 28, 16, 20, 8, 12, 0, 4};
  const std::vector<int> b = {24, 28, 16, 20, 0, 4, 8, 12};
  const std::vector<std::pair<int, std::vector<int>>> blocks = {{2, a}, {4, b}, {1, a}, {3, b}};
  std::vector<int> out;
  for (const auto& [start, pattern] : blocks) {
    for (int run = 0; run < 5; ++run) {
      for (int step : pattern) out.push_back(start + 32 * run + step);
    }
  }
  return out;
}

// The first 80 entries are listed, and each second-half entry is the partner of its first-half
// counterpart. So 124 at index 0 gives 123 at 80, 1 at index 7 gives 2 at 87, and 44 at 79 gives
// 43 at 159.
std::vector<int> RefDvt() {
  std::vector<int> out = {124, 98,  91,  65,  60,  34,  27,  1,   81,  71,  50,  40,  17,  7,   155, 129,
                          56,  46,  23,  13,  145, 135, 114, 104, 29,  3,   151, 141, 120, 110, 87,  77,
                          157, 131, 126, 100, 93,  67,  62,  36,  116, 106, 83,  73,  52,  42,  19,  9,
                          89,  79,  58,  48,  25,  15,  147, 137, 64,  38,  31,  5,   153, 143, 122, 112,
                          21,  11,  159, 133, 128, 102, 95,  69,  149, 139, 118, 108, 85,  75,  54,  44};
  // The second half fires each nozzle's pair partner (1 and 2, 3 and 4, ...).
  for (int i = 0; i < 80; ++i) out.push_back(((out[i] - 1) ^ 1) + 1);
  return out;
}

// Five blocks of 32 nozzles: even indices take even, and odd ones depend on their block's parity.
// Cyan index 33 is odd in block 1 and reads 1; yellow index 127 is odd in block 3 and reads 2.
std::vector<int> RefColourOffsets(int even, int oddInEvenBlocks, int oddInOddBlocks) {
  std::vector<int> out;
  for (int block = 0; block < 5; ++block) {
    for (int i = 0; i < 32; ++i) out.push_back(i % 2 == 0 ? even : (block % 2 == 0 ? oddInEvenBlocks : oddInOddBlocks));
  }
  return out;
}

TEST(ColourTables, MapsFromTheirRules) {
  EXPECT_EQ(Values(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_LTOR), RefLtor());
  EXPECT_EQ(Values(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_RTOL), RefRtol());
  EXPECT_EQ(Values(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT), RefDvt());
  // The permutation checks do not rely on the references, so a wrong reference cannot hide a
  // repeated or missing nozzle.
  ExpectPermutation(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_LTOR);
  ExpectPermutation(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_RTOL);
  ExpectPermutation(brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT);
}

TEST(ColourTables, SpotValues) {
  const auto& ltor = brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_LTOR;
  const auto& rtol = brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_RTOL;
  const auto& dvt = brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT;
  EXPECT_EQ(std::vector<int>(ltor.begin(), ltor.begin() + 8), (std::vector<int>{64, 60, 56, 52, 48, 44, 40, 36}));
  EXPECT_EQ(std::vector<int>(rtol.begin(), rtol.begin() + 8), (std::vector<int>{26, 30, 18, 22, 10, 14, 2, 6}));
  EXPECT_EQ(ltor[159], 97);   // 125 - 28
  EXPECT_EQ(rtol[40], 28);    // 4 + 24
  EXPECT_EQ(rtol[159], 143);  // 3 + 128 + 12
  EXPECT_EQ(dvt[80], 123);
  EXPECT_EQ(dvt[87], 2);
  EXPECT_EQ(dvt[159], 43);
}

TEST(ColourTables, Offsets) {
  EXPECT_EQ(Values(brakkan::CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET), RefColourOffsets(2, 0, 1));
  EXPECT_EQ(Values(brakkan::CORRABEL_MAGENTA_NOZZLE_HORIZONTAL_OFFSET), RefColourOffsets(2, 0, 1));
  EXPECT_EQ(Values(brakkan::CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET), RefColourOffsets(0, 1, 2));
  EXPECT_EQ(brakkan::CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET[31], 0);
  EXPECT_EQ(brakkan::CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET[33], 1);
  EXPECT_EQ(brakkan::CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET[127], 2);  // 127 div 32 = 3
  EXPECT_EQ(brakkan::CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET[159], 1);  // 159 div 32 = 4
}

// --- mono head --------------------------------------------------------------------------

// Quarter q, group g, bit j: the group's first nozzles step by 40 from 8,
// each group moves them by a multiple of 4 and each quarter picks one
// phase of the four.
std::vector<int> RefMonoMap() {
  // Four quarters of ten groups of sixteen make 640 entries. base holds quarter 0's group 0, shift
  // moves whole groups, and phase moves whole quarters.
  const int base[16] = {448, 128, 408, 88, 368, 48, 328, 8, 608, 288, 568, 248, 528, 208, 488, 168};
  const int phase[4] = {0, 1, 6, 7};
  std::vector<int> out;
  for (int q = 0; q < 4; ++q) {
    for (int g = 0; g < 10; ++g) {
      int shift = std::vector<int>{0, 28, 16, 4, 32, 20, 8, -4, 24, 12}[g];
      // Group 7 shifts by -4 in quarters 0 and 1 but by 36 in quarters 2 and 3. Entry 112 is 448 -
      // 4 = 444; entry 432 is 448 + 36 - 6 = 478.
      if (g == 7 && q >= 2) shift = 36;
      for (int j = 0; j < 16; ++j) out.push_back(base[j] + shift - phase[q]);
    }
  }
  return out;
}

std::vector<int> RefMonoOffsets() {
  std::vector<int> out;
  for (int i = 0; i < 640; ++i) {
    // The first 320 nozzles sit around column 20 and the rest around column 1, each repeating
    // every four nozzles. Nozzle 1 reads 19 and nozzle 322 reads 2.
    const int column[2][4] = {{20, 19, 21, 20}, {1, 0, 2, 1}};
    out.push_back(column[i / 320][i % 4]);
  }
  return out;
}

TEST(MonoTables, FromTheirRules) {
  EXPECT_EQ(Values(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP), RefMonoMap());
  ExpectPermutation(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP);
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP[0], 448);
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP[639], 173);  // 168 + 12 - 7
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP[112], 444);  // group 7: 448 - 4
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP[432], 478);  // quarter 2, group 7: 448 + 36 - 6
  EXPECT_EQ(Values(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET), RefMonoOffsets());
  // Even nozzles must read -1 and odd ones +1.
  for (int i = 0; i < 640; ++i) EXPECT_EQ(brakkan::CORRABEL_MONO_SKEW_ADJUSTMENTS_1200[i], i % 2 ? 1 : -1);
}

// The skew classes: band values in half columns and the pattern.
struct RefSkew {
  int bands[4];
  int pattern;
};

RefSkew RefSkewClass(int skew) {
  // Classes by skew are 0-2, 3-5, 6-10, 11-13, 14-16, and everything above 16, which changes
  // nothing like 6-10. Classes 0-2 and 14-16 share pattern 0x3C with mirrored bands.
  if (skew <= 2) return {{2, 1, 1, 0}, 0x3C};
  if (skew <= 5) return {{1, 1, 0, 0}, 0x0F};
  if (skew <= 10) return {{0, 0, 0, 0}, 0x00};
  if (skew <= 13) return {{0, 0, 1, 1}, 0xF0};
  if (skew <= 16) return {{0, 1, 1, 2}, 0x3C};
  return {{0, 0, 0, 0}, 0x00};
}

std::vector<int> RefSkewedOffsets(const int (&bands)[4]) {
  std::vector<int> out = RefMonoOffsets();
  for (int i = 0; i < 640; ++i) {
    // Both halves of the head use the same four 80-nozzle bands. A band value v adds v / 2 columns
    // to every nozzle, plus one more on even nozzles when v is odd: v = 1 gives odd 0 and even 1,
    // v = 2 gives 1 to both.
    const int v = bands[(i % 320) / 80];
    out[i] += v / 2 + ((v & 1) && i % 2 == 0 ? 1 : 0);
  }
  return out;
}

// Exchanges the selected runs in a copy of the plain map.
std::vector<int> RefSkewedMap(int pattern) {
  std::vector<int> map = RefMonoMap();
  const int runs[4] = {4, 0, 12, 8};
  // Field f is pattern bits 2f and 2f+1, and any nonzero value selects run 4, 0, 12 or 8 for f =
  // 0..3. 0x3C sets fields 1 and 2, so runs 0-3 and 12-15 of each group swap between quarters 0
  // and 1 and between quarters 2 and 3.
  for (int field = 0; field < 4; ++field) {
    if ((pattern >> (2 * field) & 3) == 0) continue;
    for (int g = 0; g < 10; ++g) {
      for (int r = 0; r < 4; ++r) {
        const int k = 16 * g + runs[field] + r;
        std::swap(map[k], map[k + 160]);
        std::swap(map[k + 320], map[k + 480]);
      }
    }
  }
  return map;
}

TEST(MonoSkew, ClassesOfEverySkew) {
  // Skews 0 to 40 cross every class boundary, and 65535 checks the far end of the last class.
  for (int skew = 0; skew <= 40; ++skew) {
    SCOPED_TRACE(skew);
    const brakkan::MonoSkewClass& c = brakkan::FindMonoSkewClass(static_cast<Byte2Type>(skew));
    const RefSkew r = RefSkewClass(skew);
    EXPECT_EQ(c.pattern, r.pattern);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(c.bandHalfColumns[b], r.bands[b]);
    EXPECT_EQ(Values(brakkan::BuildMonoSkewedOffsets(c.bandHalfColumns)), RefSkewedOffsets(r.bands));
    EXPECT_EQ(Values(brakkan::BuildMonoSkewedBitMap(c.pattern)), RefSkewedMap(r.pattern));
  }
  EXPECT_EQ(brakkan::FindMonoSkewClass(65535).pattern, 0);
}

TEST(MonoSkew, EveryPatternKeepsAPermutation) {
  // Covers all 256 bytes, including fields reading 1 or 2. Swapping runs only exchanges entries,
  // so every result must remain a permutation.
  for (int pattern = 0; pattern < 256; ++pattern) {
    const brakkan::MonoTable map = brakkan::BuildMonoSkewedBitMap(static_cast<VCOM::ByteType>(pattern));
    EXPECT_EQ(Values(map), RefSkewedMap(pattern)) << pattern;
    ExpectPermutation(map);
  }
}

TEST(MonoSkew, FamilyMTablesArePrecomputedCorrections) {
  // Half-column bands of the two family m offset tables; their shared map is the one for pattern
  // 0xF0.
  const int left[4] = {2, 2, 1, 1};
  const int right[4] = {0, 0, 1, 1};
  EXPECT_EQ(Values(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP_SKEWED), RefSkewedMap(0xF0));
  EXPECT_EQ(Values(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_LEFT), RefSkewedOffsets(left));
  EXPECT_EQ(Values(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_RIGHT), RefSkewedOffsets(right));
  // Left: bands 0 and 1 one column more, bands 2 and 3 one more on even nozzles.
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_LEFT[0], 21);
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_LEFT[160], 21);
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_LEFT[161], 19);
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_RIGHT[0], 20);
  // Index 560 is in band 3 of the second half and even: plain 1 plus 1 = 2.
  EXPECT_EQ(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_RIGHT[560], 2);
}

}  // namespace
