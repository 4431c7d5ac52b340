// The element's selection and construction rows, each checked against the
// tables as the print modes document them, and the phase-split tables
// against their examples and the dealing rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/hollund/halftone/HalftoneSelection.h"

namespace {

namespace ht = hollund_halftone;

// descriptors | N | condition | routine | format | plane rows (d: C, M, Y at double width)
const char* const kSelection[] = {
    "2,122|300|-|K2_100|11|1",
    "123|600|D1|K2_100_DovoVovo_2|11|1",
    "123|600|-|K2_100|11|1",
    "48,124|1200|D1|K2_050_DovoVovo_4|11|1",
    "48,124|1200|-|K2_050|11|1",
    "79|1200|-|K2_050|11|1",
    "3,6|300|-|CMY2_100|12|3",
    "93|1200|-|CMY2_100|12|3",
    "149|600|D2|CMY2_100|12|3",
    "149|600|-|CMY2_100_DovoVovo_2|12|3",
    "49|1200|D2|CMY2_100|12|3",
    "49|1200|-|CMY2_100_DovoVovo_4|12|3",
    "80|1200|D2|CMY2_100Coupled|12|3",
    "80|1200|-|CMY2_100_DovoVovo_4|12|3",
    "130|1200|D2|CMY2_050|12|3",
    "130|1200|A|CMY2_50_DovoVovo_2|12|3",
    "130|1200|-|CMY2_50_DovoVovo_4|12|3",
    "81,119|2400|D2|CMY2_25Coupled|12|3",
    "81,119|2400|D16|CMY2_25_DovoVovo_16|12|3",
    "81,119|2400|-|CMY2_25_DovoVovo_4|12|3",
    "65|2400|-|CMY2_50_DovoVovo_8|12|3",
    "4,126|300|-|CMYK22_100100|12|4",
    "150|600|-|CMYK22_100100_Mixed_DovoVovo_2|12|4",
    "127|600|D2|CMYK22_050100_Mixed|12|4d",
    "127|600|A|CMYK22_050100_Mixed_DovoVovo_2|12|4d",
    "127|600|-|CMYK22_050100_Mixed_DovoVovo_4|12|4d",
    "125|1200|-|CMYK22_100050|13|4",
    "50|1200|D2|CMYK22_100050|13|4",
    "50|1200|-|CMYK22_100050_DovoVovo_4|13|4",
    "128|1200|D2|CMYK22_100075|13|4",
    "128|1200|-|CMYK22_100075_Mixed_DovoVovo_4|13|4",
    "66|2400|-|CMYK22_050025_DovoVovo_8|13|4",
    "100|1200|-|CMYKcm22_100050|16|6",
    "104|300|-|CMYKcm22_100050|16|6",
    "55|1200|D2|CMYKcm22_100050|16|6",
    "55|1200|-|CMYKcm22_100050_DovoVovo_4|16|6",
    "129|1200|D2|CMYKcm22_050050|16|6",
    "129|1200|A|CMYKcm22_050050_DovoVovo_2|16|6",
    "129|1200|-|CMYKcm22_050050_DovoVovo_4|16|6",
    "85|1200|-|CMYKcm22_100050Coupled|16|6",
    "116|2400|-|CMYKcm22_025012Coupled|16|5",
    "69|2400|-|CMYKcm22_050025_DovoVovo_8_4x2|16|6",
    "121|1200|-|CMYKcm22_050025_DovoVovo_8_2x4|16|6",
    "118,120|1200|-|CMYcm22_050025_DovoVovo_8_2x4|16|6",
};

// routine | base inks | algorithm id | P | T
const char* const kConstruction[] = {
    "K2_100|1|1000|1|0",
    "K2_050|1|1001|1|0",
    "K2_100_DovoVovo_2|1|1003|4|48",
    "K2_050_DovoVovo_4|1|1004|8|128",
    "CMY2_050|3|3001|1|0",
    "CMY2_100|3|3002|1|0",
    "CMY2_25_DovoVovo_4|3|3003|4|32",
    "CMY2_100_DovoVovo_4|3|3004|4|16",
    "CMY2_50_DovoVovo_8|3|3005|8|32",
    "CMY2_25Coupled|3|3006|1|0",
    "CMY2_100Coupled|3|3007|1|0",
    "CMY2_25_DovoVovo_16|3|3008|16|64",
    "CMY2_100_DovoVovo_2|3|3009|2|24",
    "CMY2_50_DovoVovo_2|3|3009|2|24",
    "CMY2_50_DovoVovo_4|3|3010|4|16",
    "CMYK22_100100|4|4000|1|0",
    "CMYK22_050100_Mixed|4|4001|1|0",
    "CMYK22_050100_Mixed_DovoVovo_2|4|4002|2|24",
    "CMYK22_100100_Mixed_DovoVovo_2|4|4002|2|24",
    "CMYK22_100075_Mixed_DovoVovo_4|4|4003|4|16",
    "CMYK22_100050|4|4004|1|0",
    "CMYK22_100075|4|4005|1|0",
    "CMYK22_100050_DovoVovo_4|4|4006|4|16",
    "CMYK22_050025_DovoVovo_8|4|4007|8|32",
    "CMYK22_050100_Mixed_DovoVovo_4|4|4008|4|16",
    "CMYcm22_050025_DovoVovo_8_2x4|6|5000|8|32",
    "CMYKcm22_100050|6|6000|1|0",
    "CMYKcm22_050050|6|6001|1|0",
    "CMYKcm22_100050Coupled|6|6002|1|0",
    "CMYKcm22_025012Coupled|6|6003|1|0",
    "CMYKcm22_100050_DovoVovo_4|6|6005|4|16",
    "CMYKcm22_050025_DovoVovo_8_4x2|6|6006|8|32",
    "CMYKcm22_050025_DovoVovo_8_2x4|6|6006|8|32",
    "CMYKcm22_050050_DovoVovo_2|6|6007|2|24",
    "CMYKcm22_050050_DovoVovo_4|6|6008|4|16",
};

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

// Properties under which a row's condition holds and the rows before it
// for the same descriptor do not.
void PropertiesFor(const std::string& cond, unsigned& dovoVovo, unsigned& alternate) {
  dovoVovo = cond == "D1" ? 1 : cond == "D2" ? 2 : cond == "D16" ? 16 : 0;
  alternate = cond == "A" ? 1 : 0;
}

TEST(HollundHalftoneSelection, EveryRowAsDocumented) {
  ASSERT_EQ(std::size(kSelection), ht::kSelectionRowCount);
  for (std::size_t i = 0; i < std::size(kSelection); ++i) {
    const auto f = Split(kSelection[i], '|');
    const ht::SelectionRow& row = ht::kSelectionRows[i];
    unsigned dovo = 0, alt = 0;
    PropertiesFor(f[2], dovo, alt);
    for (const std::string& d : Split(f[0], ',')) {
      const ht::SelectionRow* found = ht::FindSelectionRow(std::stoi(d), dovo, alt);
      ASSERT_EQ(found, &row) << kSelection[i] << " for " << d;
    }
    EXPECT_EQ(row.numerator, std::stoul(f[1])) << kSelection[i];
    EXPECT_STREQ(ht::ConstructionOf(row.routine).name, f[3].c_str()) << kSelection[i];
    EXPECT_EQ(row.format, std::stoul(f[4])) << kSelection[i];
    EXPECT_EQ(row.planes, std::stoul(f[5])) << kSelection[i];
    EXPECT_EQ(row.doubleWidthCMY, f[5].back() == 'd') << kSelection[i];
  }
  // Descriptors without a row, values above 150 and a missing one among them.
  for (int d : {0, 1, 5, 7, 47, 51, 101, 117, 131, 148, 151, 200, -2}) EXPECT_EQ(ht::FindSelectionRow(d, 0, 0), nullptr);
  for (int d : {5, 151}) EXPECT_EQ(ht::FindSelectionRow(d, 2, 1), nullptr);
}

TEST(HollundHalftoneSelection, EveryConstructionRowAsDocumented) {
  ASSERT_EQ(std::size(kConstruction), ht::kConstructionRowCount);
  for (std::size_t i = 0; i < std::size(kConstruction); ++i) {
    const auto f = Split(kConstruction[i], '|');
    const ht::ConstructionRow& row = ht::kConstructionRows[i];
    EXPECT_EQ(&ht::ConstructionOf(row.routine), &row) << kConstruction[i];
    EXPECT_STREQ(row.name, f[0].c_str());
    EXPECT_EQ(ht::InkCount(row.inks), std::stoul(f[1])) << kConstruction[i];
    EXPECT_EQ(row.algorithmId, std::stoi(f[2])) << kConstruction[i];
    EXPECT_EQ(row.phaseSplit.phases, std::stoul(f[3])) << kConstruction[i];
    EXPECT_EQ(row.phaseSplit.threshold, std::stoul(f[4])) << kConstruction[i];
    // Every routine of the table is built: no page is refused for want of one.
    EXPECT_NE(row.build, nullptr) << kConstruction[i];
  }
}

// The repeats each routine takes: a lattice of K column phases that steps
// its rows one entry per phase column needs a multiple of K; the two-phase
// routines that write two columns per input pixel need at least 2; the
// black lattices index by column and the mixed four-phase routine works at
// repeat 1 on rows sized by the page's: they take any repeat, like the
// plain ones.
TEST(HollundHalftoneSelection, RepeatsEachRoutineTakes) {
  const std::string multipleOf2[] = {"CMY2_25_DovoVovo_4", "CMY2_100_DovoVovo_4", "CMY2_50_DovoVovo_4",
                                     "CMYK22_100075_Mixed_DovoVovo_4", "CMYK22_100050_DovoVovo_4",
                                     "CMYcm22_050025_DovoVovo_8_2x4",
                                     "CMYKcm22_100050_DovoVovo_4", "CMYKcm22_050025_DovoVovo_8_2x4",
                                     "CMYKcm22_050050_DovoVovo_4"};
  const std::string multipleOf4[] = {"CMY2_50_DovoVovo_8", "CMY2_25_DovoVovo_16", "CMYK22_050025_DovoVovo_8",
                                     "CMYKcm22_050025_DovoVovo_8_4x2"};
  const std::string atLeast2[] = {"CMY2_50_DovoVovo_2", "CMYKcm22_050050_DovoVovo_2"};
  for (const ht::ConstructionRow& row : ht::kConstructionRows) {
    const std::string name = row.name;
    unsigned step = 1, least = 1;
    for (const std::string& n : multipleOf2) step = n == name ? 2 : step;
    for (const std::string& n : multipleOf4) step = n == name ? 4 : step;
    for (const std::string& n : atLeast2) least = n == name ? 2 : least;
    for (std::uint32_t m = 1; m <= 9; ++m)
      EXPECT_EQ(row.repeats.Takes(m), m % step == 0 && m >= least) << name << " repeat " << m;
  }
}

// The worked examples, then every table against the dealing rule written
// out: level 0 all 0, at or above T all v, below T the groups in deal order
// filled to T one after another with P x v in all.
TEST(HollundHalftoneSelection, PhaseSplitTables) {
  struct Example {
    ht::PhaseSplitRule rule;
    int level;
    std::vector<int> entries;
  } examples[] = {
      {{4, 16, ht::DealOrder::kFour}, 5, {16, 0, 4, 0}},
      {{4, 16, ht::DealOrder::kFour}, 13, {16, 16, 16, 4}},
      {{4, 16, ht::DealOrder::kFour}, 16, {16, 16, 16, 16}},
      {{2, 24, ht::DealOrder::kTwo}, 12, {24, 0}},
      {{2, 24, ht::DealOrder::kTwo}, 13, {24, 2}},
      {{2, 24, ht::DealOrder::kTwo}, 23, {24, 22}},
      {{8, 128, ht::DealOrder::kEight}, 17, {128, 0, 0, 0, 8, 0, 0, 0}},
      {{8, 128, ht::DealOrder::kEight}, 65, {128, 4, 128, 0, 128, 4, 128, 0}},
      {{16, 64, ht::DealOrder::kSixteen}, 9, {64, 0, 0, 0, 8, 0, 0, 0, 64, 0, 0, 0, 8, 0, 0, 0}},
      {{4, 32, ht::DealOrder::kFourPaired}, 20, {32, 8, 32, 8}},
      {{4, 48, ht::DealOrder::kFour}, 47, {48, 48, 48, 44}},
  };
  for (const Example& e : examples) {
    std::vector<std::uint8_t> t(256 * e.rule.phases, 0xEE);
    ht::FillPhaseSplit(t.data(), e.rule);
    for (std::size_t k = 0; k < e.entries.size(); ++k)
      EXPECT_EQ(t[e.level * e.rule.phases + k], e.entries[k]) << int(e.rule.phases) << " " << e.level << " " << k;
  }
  const std::vector<std::vector<int>> orders[] = {
      {}, {{0}, {1}}, {{0}, {2}, {1}, {3}}, {{0}, {2}, {1, 3}}, {{0}, {4}, {2}, {6}, {1, 5}, {3, 7}},
      {{0, 8}, {4, 12}, {2, 10}, {6, 14}, {1, 9}, {5, 13}, {3, 11}, {7, 15}}};
  for (const ht::ConstructionRow& row : ht::kConstructionRows) {
    const ht::PhaseSplitRule& r = row.phaseSplit;
    if (r.phases == 1) continue;
    std::vector<std::uint8_t> t(256 * r.phases, 0xEE);
    ht::FillPhaseSplit(t.data(), r);
    const auto& order = orders[static_cast<int>(r.order)];
    for (int v = 0; v < 256; ++v) {
      std::vector<int> want(r.phases, 0);
      if (v >= r.threshold) {
        want.assign(r.phases, v);
      } else if (v > 0) {
        int left = r.phases * v;
        for (const auto& group : order) {
          const int n = int(group.size());
          const int give = std::min(left, n * int(r.threshold));
          for (int e : group) want[e] = give / n;
          left -= give;
        }
      }
      for (int k = 0; k < r.phases; ++k) ASSERT_EQ(t[v * r.phases + k], want[k]) << row.name << " " << v << " " << k;
    }
  }
}

}  // namespace
