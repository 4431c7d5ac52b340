// The exported mask-set tables: sizes, C linkage, set 0 of each ink as
// published, every 12To48 row a permutation of the eight single-bit masks,
// 12To48 set s = set 0 rotated by 10 s rows, and the 24To48 magenta table =
// the cyan table with its two sets exchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/shingling/MaskSetTables.h"

// Declared with C linkage so the call binds to the plain name of the C helper. The helper compares
// the string against each of the six table names and returns that table's address, or a null
// pointer when no name matches.
extern "C" const unsigned char* MaskSetTableByName(const char* name);

namespace {

// Set 0 of the 12To48 tables, cyan, magenta, yellow, swath row 0 to 15.
const char* const kSet0_12To48[16][3] = {
    {"10 02 20 40 04 80 08 01", "01 08 80 04 40 02 20 10", "40 20 02 01 10 08 80 04"},
    {"08 40 04 02 20 01 10 80", "80 10 01 20 02 40 04 08", "02 04 40 80 08 10 01 20"},
    {"80 10 01 02 20 04 40 08", "08 40 04 20 02 10 01 80", "02 01 10 08 80 40 04 20"},
    {"40 02 20 10 01 08 80 04", "04 80 08 01 10 02 20 40", "10 20 02 04 40 80 08 01"},
    {"04 80 08 10 01 20 02 40", "40 02 20 01 10 80 08 04", "10 08 80 40 04 02 20 01"},
    {"02 10 01 80 08 40 04 20", "20 04 40 08 80 10 01 02", "80 01 10 20 02 04 40 08"},
    {"20 04 40 80 08 01 10 02", "02 10 01 08 80 04 40 20", "80 40 04 02 20 10 01 08"},
    {"10 80 08 04 40 02 20 01", "01 20 02 40 04 80 08 10", "04 08 80 01 10 20 02 40"},
    {"01 20 02 04 40 08 80 10", "10 80 08 40 04 20 02 01", "04 02 20 10 01 80 08 40"},
    {"80 04 40 20 02 10 01 08", "08 01 10 02 20 04 40 80", "20 40 04 08 80 01 10 02"},
    {"08 01 10 20 02 40 04 80", "80 04 40 02 20 01 10 08", "20 10 01 80 08 04 40 02"},
    {"04 20 02 01 10 80 08 40", "40 08 80 10 01 20 02 04", "01 02 20 40 04 08 80 10"},
    {"40 08 80 01 10 02 20 04", "04 20 02 10 01 08 80 40", "01 80 08 04 40 20 02 10"},
    {"20 01 10 08 80 04 40 02", "02 40 04 80 08 01 10 20", "08 10 01 02 20 40 04 80"},
    {"02 40 04 08 80 10 01 20", "20 01 10 80 08 40 04 02", "08 04 40 20 02 01 10 80"},
    {"01 08 80 40 04 20 02 10", "10 02 20 04 40 08 80 01", "40 80 08 10 01 02 20 04"},
};

// The 24To48 tables: cyan set 0, cyan set 1, yellow set 0, yellow set 1.
const char* const k24To48[16][4] = {
    {"22 11 88 44", "88 44 22 11", "44 88 11 22", "11 22 44 88"},
    {"44 88 11 22", "11 22 44 88", "22 11 88 44", "88 44 22 11"},
    {"44 44 11 11", "11 22 44 88", "88 11 22 44", "22 88 88 22"},
    {"11 11 44 44", "88 44 22 11", "44 22 11 88", "22 88 88 22"},
    {"11 22 44 88", "44 44 11 11", "22 88 88 22", "88 11 22 44"},
    {"88 44 22 11", "11 11 44 44", "22 88 88 22", "44 22 11 88"},
    {"88 88 22 22", "11 11 88 88", "22 22 44 44", "11 44 11 11"},
    {"22 22 88 88", "88 88 11 11", "44 44 22 44", "11 11 44 22"},
    {"11 22 44 88", "44 88 11 22", "22 44 88 11", "88 11 22 44"},
    {"88 44 22 11", "22 11 88 44", "11 88 44 22", "44 22 11 88"},
    {"88 88 22 22", "22 11 88 44", "11 22 44 88", "44 44 44 11"},
    {"22 22 88 88", "44 88 11 22", "88 44 22 11", "11 11 44 44"},
    {"22 11 88 44", "88 88 22 22", "11 44 11 11", "44 22 44 88"},
    {"44 88 11 22", "22 22 88 88", "11 11 44 11", "88 44 22 44"},
    {"44 44 11 11", "22 22 44 44", "88 11 22 88", "11 88 88 22"},
    {"11 11 44 44", "44 44 22 22", "88 22 11 88", "22 88 88 11"},
};

// Reads each whitespace-separated token of a text row as a base-16 integer, so "10 02 20" becomes
// {16, 2, 32}. The row's length is whatever the text holds, so callers that need a fixed width
// must check it.
std::vector<int> Row(const char* text) {
  std::istringstream in(text);
  std::vector<int> v;
  std::string hex;
  while (in >> hex) v.push_back(std::stoi(hex, nullptr, 16));
  return v;
}

// Indexed by ink in the same column order as kSet0_12To48: 0 cyan, 1 magenta, 2 yellow. Each table
// is four sets of 16 rows of 8 bytes, so set s, row r, byte p sits at s * 128 + r * 8 + p.
const VCOM::ByteType* const k12To48[3] = {CyanMaskSets_12To48, MagentaMaskSets_12To48, YellowMaskSets_12To48};

// Equal addresses show that the C helper's declarations and the header's declarations name the
// same six objects.
TEST(MaskSetTables, ExportedUnderTheirCNames) {
  EXPECT_EQ(MaskSetTableByName("CyanMaskSets_12To48"), CyanMaskSets_12To48);
  EXPECT_EQ(MaskSetTableByName("MagentaMaskSets_12To48"), MagentaMaskSets_12To48);
  EXPECT_EQ(MaskSetTableByName("YellowMaskSets_12To48"), YellowMaskSets_12To48);
  EXPECT_EQ(MaskSetTableByName("CyanMaskSets_24To48"), CyanMaskSets_24To48);
  EXPECT_EQ(MaskSetTableByName("MagentaMaskSets_24To48"), MagentaMaskSets_24To48);
  EXPECT_EQ(MaskSetTableByName("YellowMaskSets_24To48"), YellowMaskSets_24To48);
  // sizeof compiles only because the declarations carry their bounds: 512 is 4 sets x 16 rows x 8
  // bytes, and 128 is 2 sets x 16 rows x 4 bytes.
  EXPECT_EQ(sizeof(CyanMaskSets_12To48), 512u);
  EXPECT_EQ(sizeof(YellowMaskSets_24To48), 128u);
}

// Only the first 128 bytes of each table are compared with the text. The later sets are tied to
// these by the rotation test.
TEST(MaskSetTables, Set0Of12To48IsThePublishedTable) {
  for (int ink = 0; ink < 3; ++ink)
    for (int r = 0; r < 16; ++r) {
      const std::vector<int> want = Row(kSet0_12To48[r][ink]);
      // Asserting the width first stops a short text row from being indexed past its end.
      ASSERT_EQ(want.size(), 8u);
      for (int p = 0; p < 8; ++p) EXPECT_EQ(k12To48[ink][r * 8 + p], want[p]) << "ink " << ink << " row " << r;
    }
}

// A byte has exactly one bit set when it is non-zero and m & (m - 1) is zero. For example, 0x10 &
// 0x0F is 0, but 0x30 & 0x2F is 0x20. Rows 0 to 63 cover all four sets.
TEST(MaskSetTables, Every12To48RowHoldsEachSingleBitOnce) {
  for (int ink = 0; ink < 3; ++ink)
    for (int row = 0; row < 64; ++row) {
      // seen gathers the bits already met in the row. A repeated mask shows up as a shared bit,
      // and eight distinct single bits fill exactly 0xFF.
      int seen = 0;
      for (int p = 0; p < 8; ++p) {
        const int m = k12To48[ink][row * 8 + p];
        EXPECT_TRUE(m != 0 && (m & (m - 1)) == 0) << "ink " << ink << " row " << row << " mask " << m;
        EXPECT_EQ(seen & m, 0) << "ink " << ink << " row " << row << " repeats " << m;
        seen |= m;
      }
      EXPECT_EQ(seen, 0xFF) << "ink " << ink << " row " << row;
    }
}

// Whole rows move while the bytes inside a row stay in place. For set 3, row 15 reads set 0 row
// (15 + 30) mod 16 = 13.
TEST(MaskSetTables, LaterSetsOf12To48AreSet0Rotated) {
  for (int ink = 0; ink < 3; ++ink)
    for (int s = 1; s < 4; ++s)
      for (int r = 0; r < 16; ++r)
        for (int p = 0; p < 8; ++p)
          EXPECT_EQ(k12To48[ink][s * 128 + r * 8 + p], k12To48[ink][((r + 10 * s) % 16) * 8 + p])
              << "ink " << ink << " set " << s << " row " << r;
}

TEST(MaskSetTables, The24To48TablesAreThePublishedOnesWithMagentaSwapped) {
  // Magenta set 0 is cyan set 1 and magenta set 1 cyan set 0.
  struct Expect {
    const VCOM::ByteType* table;
    int set0Column, set1Column;
  } expects[] = {{CyanMaskSets_24To48, 0, 1}, {MagentaMaskSets_24To48, 1, 0}, {YellowMaskSets_24To48, 2, 3}};
  for (const Expect& e : expects)
    for (int r = 0; r < 16; ++r) {
      const std::vector<int> s0 = Row(k24To48[r][e.set0Column]);
      const std::vector<int> s1 = Row(k24To48[r][e.set1Column]);
      for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(e.table[r * 4 + p], s0[p]) << "row " << r;
        EXPECT_EQ(e.table[64 + r * 4 + p], s1[p]) << "row " << r;
      }
    }
}

}  // namespace
