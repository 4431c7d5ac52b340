// The glossy pattern tables, compared whole with a second derivation written
// here plane by plane from the placement rules (and, for the two-by-two
// tables, from the placement lists as they are written down), plus the
// worked examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/brakkan/filters/GlossyPatternTables.h"

namespace {

using glossy::Byte;

constexpr int L = 2;  // pair 10
constexpr int R = 1;  // pair 01

int Flip(int side) { return side == L ? R : L; }

// One plane's pair under the three-plane rules. centre/free: per plane, dot
// and "neighbourhood empty"; x: the yielding plane.
int RefPair(int p, const int (&sides)[3], int x, const bool (&centre)[3], const bool (&free)[3], bool lone,
            bool flag) {
  if (!centre[p]) return 0;
  if (lone) return flag ? Flip(sides[p]) : sides[p];
  const int freePlane = 1 - x;
  if (p == x && free[x] && !centre[freePlane] && centre[2] && !free[2]) return Flip(sides[p]);
  if (p == 2 && free[2] && !centre[freePlane] && centre[x]) return Flip(sides[p]);
  return sides[p];
}

struct ThreeRule {
  int sides[3];
  int x;
};

// Windows of three pixels (left, centre, right) per plane, nine bits.
std::vector<int> RefBest(ThreeRule rule) {
  std::vector<int> out;
  for (int flag = 0; flag < 2; ++flag) {
    for (int w = 0; w < 512; ++w) {
      bool centre[3];
      bool free[3];
      int dots = 0;
      int neighbours = 0;
      for (int p = 0; p < 3; ++p) {
        const int window = w >> (3 * (2 - p)) & 7;
        centre[p] = window == 2 || window == 3 || window == 6 || window == 7;
        free[p] = window == 0 || window == 2;
        dots += centre[p];
        neighbours += !free[p];
      }
      const bool lone = dots == 1 && neighbours == 0;
      int entry = (lone ? !flag : flag) ? 0x80 : 0;
      for (int p = 0; p < 3; ++p) entry |= RefPair(p, rule.sides, rule.x, centre, free, lone, flag) << (4 - 2 * p);
      out.push_back(entry);
    }
  }
  return out;
}

// Two-bit fields (centre, neighbour) per plane; a dot is lone when it is
// the only one and its own neighbour is empty.
std::vector<int> RefBetter(ThreeRule rule) {
  std::vector<int> out;
  for (int flag = 0; flag < 2; ++flag) {
    for (int f = 0; f < 64; ++f) {
      bool centre[3];
      bool free[3];
      std::vector<int> dots;
      for (int p = 0; p < 3; ++p) {
        const int field = f >> (2 * (2 - p)) & 3;
        centre[p] = field >= 2;
        free[p] = field % 2 == 0;
        if (centre[p]) dots.push_back(p);
      }
      const bool lone = dots.size() == 1 && free[dots[0]];
      int entry = (lone ? !flag : flag) ? 0x80 : 0;
      for (int p = 0; p < 3; ++p) entry |= RefPair(p, rule.sides, rule.x, centre, free, lone, flag) << (4 - 2 * p);
      out.push_back(entry);
    }
  }
  return out;
}

std::vector<int> RefCm(int first, int second) {
  std::vector<int> out;
  for (int flag = 0; flag < 2; ++flag) {
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        const bool lone = (a == 2 && b == 0) || (a == 0 && b == 2);
        const int sa = a >= 2 ? (lone && flag ? Flip(first) : first) : 0;
        const int sb = b >= 2 ? (lone && flag ? Flip(second) : second) : 0;
        out.push_back(((lone ? !flag : flag) ? 0x80 : 0) | sa << 2 | sb);
      }
    }
  }
  return out;
}

template <typename Table>
std::vector<int> Values(const Table& t) {
  return std::vector<int>(t.begin(), t.end());
}

TEST(GlossyTables, BestFromTheRule) {
  EXPECT_EQ(Values(glossy::BestBitMap0), RefBest({{L, R, L}, 0}));
  EXPECT_EQ(Values(glossy::BestBitMap1), RefBest({{L, R, R}, 1}));
  EXPECT_EQ(Values(glossy::BestBitMap2), RefBest({{R, L, R}, 0}));
  EXPECT_EQ(Values(glossy::BestBitMap3), RefBest({{R, L, L}, 1}));
}

TEST(GlossyTables, BestExamples) {
  // A lone first-plane dot: left and flag 1; with flag 1 right and flag 0.
  EXPECT_EQ(glossy::BestBitMap0[0x080], 0x80 | 0x20);
  EXPECT_EQ(glossy::BestBitMap0[0x280], 0x10);
  // Windows 011, 010, 010: 10, 01, 10, flag kept.
  EXPECT_EQ(glossy::BestBitMap0[0x0D2], 0x26);
  // The same with flag 1 keeps it.
  EXPECT_EQ(glossy::BestBitMap0[0x2D2], 0xA6);
  // First plane 010 yields when the third has a dot and a neighbour and the
  // second plane is empty: 01 and third 10.
  EXPECT_EQ(glossy::BestBitMap0[0x083], 0x10 | 0x02);
  // Third plane 010 yields to a first-plane dot with a neighbour: 10, 01.
  EXPECT_EQ(glossy::BestBitMap0[0x0C2], 0x20 | 0x01);
  // Centre bits 0 and empty pairs, whatever the neighbours.
  EXPECT_EQ(glossy::BestBitMap3[0x1FF & 0x16D], 0);
}

TEST(GlossyTables, BetterFromTheRule) {
  EXPECT_EQ(Values(glossy::BetterBitMap0), RefBetter({{L, R, L}, 0}));
  EXPECT_EQ(Values(glossy::BetterBitMap1), RefBetter({{R, L, R}, 0}));
  EXPECT_EQ(Values(glossy::BetterBitMap4), RefBetter({{R, L, L}, 1}));
  EXPECT_EQ(Values(glossy::BetterBitMap5), RefBetter({{L, R, R}, 1}));
  // Second field 10, flag 0: the second plane 01 and flag 1.
  EXPECT_EQ(glossy::BetterBitMap0[0x08], 0x84);
  // First and second fields 10: 10 and 01, flag kept.
  EXPECT_EQ(glossy::BetterBitMap0[0x28], 0x24);
  // A lone dot ignores the other planes' neighbour bits.
  EXPECT_EQ(glossy::BetterBitMap0[0x09], 0x84);
}

TEST(GlossyTables, SecondExpansionFromTheRule) {
  EXPECT_EQ(Values(glossy::cm24to48_maphex0), RefCm(R, L));
  EXPECT_EQ(Values(glossy::cm24to48_maphex2), RefCm(L, R));
  EXPECT_EQ(glossy::cm24to48_maphex0[0x08], 0x80 | 0x04);  // lone first dot: right, flag 1
  EXPECT_EQ(glossy::cm24to48_maphex0[0x18], 0x08);         // the same with flag 1: left, flag 0
  EXPECT_EQ(glossy::cm24to48_maphex0[0x1A], 0x80 | 0x06);  // two dots: defaults, flag kept
  EXPECT_EQ(glossy::cm24to48_maphex2[0x0C], 0x08);         // 11 and 00 is no lone dot
}

// --- two-by-two tables -----------------------------------------------------------------

// The placement lists as written: per table the first, second and third
// ink's placements at levels A and B, then the third ink's placements by the
// first and second inks' levels when its neighbour bit is 0.
struct BlockSpec {
  const char* placements;   // "fA fB sA sB tA tB"
  const char* thirdAtA;     // "BA:10" ...
  const char* thirdAtB;
};

const BlockSpec kBlockSpecs[8] = {
    {"20 21 02 12 01 21", "BA:10", "A0:11 AA:11 B0:12"},
    {"02 12 20 21 10 12", "BA:01", "0A:21 A0:11 AA:11 B0:21"},
    {"01 21 10 12 20 21", "BA:02", "A0:22 AA:22 B0:12"},
    {"10 12 01 21 02 12", "BA:20", "0A:21 A0:22 AA:22 B0:21"},
    {"10 12 01 21 20 21", "AB:02", "0A:22 0B:12 AA:22"},
    {"01 21 10 12 02 12", "AB:20", "0A:22 0B:21 A0:21 AA:22"},
    {"02 12 20 21 01 21", "AB:10", "0A:11 0B:12 AA:11"},
    {"20 21 02 12 10 12", "AB:01", "0A:11 0B:21 A0:21 AA:11"},
};

int LevelOf(char c) { return c == 'A' ? 1 : c == 'B' ? 2 : 0; }
int Pair(char digit) { return digit == '3' ? 3 : digit == '2' ? 2 : digit == '1' ? 1 : 0; }

std::vector<int> RefBlock(const BlockSpec& spec) {
  std::istringstream in(spec.placements);
  std::string base[3][2];
  for (auto& ink : base) in >> ink[0] >> ink[1];
  auto overrideOf = [](const char* list, int first, int second, std::string* out) {
    std::istringstream items(list);
    std::string item;
    while (items >> item) {
      if (LevelOf(item[0]) == first && LevelOf(item[1]) == second) *out = item.substr(3, 2);
    }
  };
  std::vector<int> out;
  for (int index = 0; index < 1024; ++index) {
    const int flag = index >> 9;
    int level[3];
    bool neighbour[3];
    for (int i = 0; i < 3; ++i) {
      const int field = index >> (3 * (2 - i)) & 7;
      const bool even = field & 4;
      const bool odd = field & 2;
      level[i] = odd ? 2 : even ? 1 : 0;
      neighbour[i] = field & 1;
    }
    int high = flag << 7;
    int low = 0;
    for (int i = 0; i < 3; ++i) {
      if (level[i] == 0) continue;
      std::string place = base[i][level[i] - 1];
      if (i == 2 && !neighbour[2]) overrideOf(level[2] == 1 ? spec.thirdAtA : spec.thirdAtB, level[0], level[1], &place);
      high |= Pair(place[0]) << (4 - 2 * i);
      low |= Pair(place[1]) << (4 - 2 * i);
    }
    out.push_back(high << 8 | low);
  }
  return out;
}

TEST(GlossyTables, TwoByTwoFromThePlacementLists) {
  const glossy::BlockTable* tables[8] = {
      &glossy::Better_6x6_to_24x12_BitMap0, &glossy::Better_6x6_to_24x12_BitMap1,
      &glossy::Better_6x6_to_24x12_BitMap2, &glossy::Better_6x6_to_24x12_BitMap3,
      &glossy::Better_6x6_to_24x12_BitMap4, &glossy::Better_6x6_to_24x12_BitMap5,
      &glossy::Better_6x6_to_24x12_BitMap6, &glossy::Better_6x6_to_24x12_BitMap7};
  for (int t = 0; t < 8; ++t) EXPECT_EQ(Values(*tables[t]), RefBlock(kBlockSpecs[t])) << "T" << t;
}

TEST(GlossyTables, TwoByTwoSpotValues) {
  const auto& t0 = glossy::Better_6x6_to_24x12_BitMap0;
  // Flag 1, first ink at level B (odd bit): left in line 1, right in line 2.
  EXPECT_EQ(t0[512 | 2 << 6], (0x80 | 0x20) << 8 | 0x10);
  // Both bits set read as level B.
  EXPECT_EQ(t0[512 | 6 << 6], t0[512 | 2 << 6]);
  // Third ink at level B without a neighbour, first ink at A: placement 11,
  // the right pixel in both lines.
  EXPECT_EQ(t0[512 | 4 << 6 | 2], (0x80 | 0x20 | 0x01) << 8 | 0x01);
  // ... and with a neighbour its own placement 21.
  EXPECT_EQ(t0[512 | 4 << 6 | 3], (0x80 | 0x20 | 0x02) << 8 | 0x01);
  // Black lookups: flag 0, first ink level A: T0 places it left in line 1.
  EXPECT_EQ(t0[4 << 6], 0x20 << 8);
}

}  // namespace
