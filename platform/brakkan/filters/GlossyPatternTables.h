// Pattern tables of the glossy-paper raster filters: for a dot's
// neighbourhood in its plane and the other planes of its group, which half
// of its doubled pixel each dot takes (a pair: 10 left, 01 right, 00 none,
// 11 both) and the new placement flag.
//
// Every table gives each plane of a group a default half so that dots of
// different inks in one pixel land apart; a lone dot alternates its half
// along a chain (the flag), and a few neighbourhoods move one dot to the
// other half. The tables are built at compile time from those rules.
#pragma once

#include <array>
#include <cstdint>

namespace glossy {

using Byte = std::uint8_t;
using Word = std::uint16_t;

constexpr Byte kLeft = 2;   // pair 10
constexpr Byte kRight = 1;  // pair 01
constexpr Byte kFlag = 0x80;

constexpr Byte Opposite(Byte side) { return side == kLeft ? kRight : kLeft; }

// Default halves of a three-plane table and its yielding plane (0 or 1): the
// one of the first two planes whose default is the third plane's; the other
// of the two is the free plane.
struct ThreePlaneRule {
  Byte side[3];
  int yielding;
};

// The placement of three planes. centre: the plane has a dot; neighbourFree:
// the plane's neighbourhood that counts for the exceptions is empty; lone:
// the lone-dot rule applies.
constexpr Byte PlaceThree(const ThreePlaneRule& rule, const bool (&centre)[3], const bool (&neighbourFree)[3],
                          bool lone, bool flag) {
  Byte pairs[3] = {0, 0, 0};
  bool newFlag = flag;
  if (lone) {
    for (int p = 0; p < 3; ++p) {
      if (centre[p]) pairs[p] = flag ? Opposite(rule.side[p]) : rule.side[p];
    }
    newFlag = !flag;
  } else {
    const int x = rule.yielding;
    const int free = 1 - x;
    for (int p = 0; p < 3; ++p) {
      if (centre[p]) pairs[p] = rule.side[p];
    }
    if (centre[x] && neighbourFree[x] && !centre[free] && centre[2] && !neighbourFree[2]) {
      pairs[x] = Opposite(rule.side[x]);
    }
    if (centre[2] && neighbourFree[2] && !centre[free] && centre[x]) pairs[2] = Opposite(rule.side[2]);
  }
  return static_cast<Byte>((newFlag ? kFlag : 0) | pairs[0] << 4 | pairs[1] << 2 | pairs[2]);
}

// --- best glossy: windows of three pixels two apart -------------------------------
// Index: bit 9 the flag, bits 8-6, 5-3, 2-0 the windows (left, centre,
// right) of the three planes. A dot is lone when it is the only centre and
// all six neighbours are empty.
using BestTable = std::array<Byte, 1024>;

constexpr BestTable BuildBestTable(ThreePlaneRule rule) {
  BestTable table{};
  for (int index = 0; index < 1024; ++index) {
    bool centre[3] = {};
    bool neighbourFree[3] = {};
    int centres = 0;
    bool allFree = true;
    for (int p = 0; p < 3; ++p) {
      const int window = (index >> (6 - 3 * p)) & 7;
      centre[p] = (window & 2) != 0;
      neighbourFree[p] = (window & 5) == 0;
      centres += centre[p];
      allFree = allFree && neighbourFree[p];
    }
    table[index] = PlaceThree(rule, centre, neighbourFree, centres == 1 && allFree, (index & 512) != 0);
  }
  return table;
}

inline constexpr BestTable BestBitMap0 = BuildBestTable({{kLeft, kRight, kLeft}, 0});
inline constexpr BestTable BestBitMap1 = BuildBestTable({{kLeft, kRight, kRight}, 1});
inline constexpr BestTable BestBitMap2 = BuildBestTable({{kRight, kLeft, kRight}, 0});
inline constexpr BestTable BestBitMap3 = BuildBestTable({{kRight, kLeft, kLeft}, 1});

// --- second expansion of the c and m planes -----------------------------------------
// Index: bit 4 the flag, bits 3-2 and 1-0 the fields (centre, either
// neighbour four pixels away) of the two planes. Entry: bit 7 the flag, bits
// 3-2 and 1-0 the pairs.
using CmTable = std::array<Byte, 32>;

constexpr CmTable BuildCmTable(Byte firstSide, Byte secondSide) {
  CmTable table{};
  for (int index = 0; index < 32; ++index) {
    const bool flag = (index & 16) != 0;
    const int fields[2] = {(index >> 2) & 3, index & 3};
    const Byte sides[2] = {firstSide, secondSide};
    const bool lone = (fields[0] == 2 && fields[1] == 0) || (fields[0] == 0 && fields[1] == 2);
    Byte pairs[2] = {0, 0};
    for (int p = 0; p < 2; ++p) {
      if (fields[p] & 2) pairs[p] = lone && flag ? Opposite(sides[p]) : sides[p];
    }
    const bool newFlag = lone ? !flag : flag;
    table[index] = static_cast<Byte>((newFlag ? kFlag : 0) | pairs[0] << 2 | pairs[1]);
  }
  return table;
}

inline constexpr CmTable cm24to48_maphex0 = BuildCmTable(kRight, kLeft);
inline constexpr CmTable cm24to48_maphex2 = BuildCmTable(kLeft, kRight);

// --- better glossy: fields of the pixel and its immediate neighbours --------------
// Index: bit 6 the flag, bits 5-4, 3-2, 1-0 the fields (centre, either
// neighbour) of the three planes. A dot is lone when it is the only centre
// and its own neighbours are empty.
using BetterTable = std::array<Byte, 128>;

constexpr BetterTable BuildBetterTable(ThreePlaneRule rule) {
  BetterTable table{};
  for (int index = 0; index < 128; ++index) {
    bool centre[3] = {};
    bool neighbourFree[3] = {};
    int centres = 0;
    int only = 0;
    for (int p = 0; p < 3; ++p) {
      const int field = (index >> (4 - 2 * p)) & 3;
      centre[p] = (field & 2) != 0;
      neighbourFree[p] = (field & 1) == 0;
      if (centre[p]) {
        ++centres;
        only = p;
      }
    }
    const bool lone = centres == 1 && neighbourFree[only];
    table[index] = PlaceThree(rule, centre, neighbourFree, lone, (index & 64) != 0);
  }
  return table;
}

inline constexpr BetterTable BetterBitMap0 = BuildBetterTable({{kLeft, kRight, kLeft}, 0});
inline constexpr BetterTable BetterBitMap1 = BuildBetterTable({{kRight, kLeft, kRight}, 0});
inline constexpr BetterTable BetterBitMap4 = BuildBetterTable({{kRight, kLeft, kLeft}, 1});
inline constexpr BetterTable BetterBitMap5 = BuildBetterTable({{kLeft, kRight, kRight}, 1});

// --- better glossy, two bits per pixel into two-by-two blocks ---------------------
// Index: bit 9 the flag, bits 8-6, 5-3, 2-0 the fields of the three inks
// (bit 2 the even bit plane's dot, bit 1 the odd bit plane's, bit 0 any
// neighbour in either). An ink's level is 0, A (even bit only) or B (odd
// bit set). Entry: high byte the first line's pairs with the flag in bit 7,
// low byte the second line's pairs.
//
// A placement is written as two digits, first line then second line, each
// 0 none, 1 right, 2 left, 3 both.
enum Level { kNone = 0, kA = 1, kB = 2 };

struct ThirdInkOverride {
  int first;   // level of the first ink
  int second;  // level of the second ink
  int third;   // level of the third ink
  int digits;
};

struct BlockRule {
  int digits[3][2];  // [ink][level A, level B]
  ThirdInkOverride overrides[5];
  int overrideCount;
};

constexpr Byte DigitPair(int digit) { return static_cast<Byte>(digit == 3 ? 3 : digit == 2 ? kLeft : digit == 1 ? kRight : 0); }

using BlockTable = std::array<Word, 1024>;

constexpr BlockTable BuildBlockTable(const BlockRule& rule) {
  BlockTable table{};
  for (int index = 0; index < 1024; ++index) {
    const bool flag = (index & 512) != 0;
    int level[3] = {};
    bool neighbour[3] = {};
    for (int i = 0; i < 3; ++i) {
      const int field = (index >> (6 - 3 * i)) & 7;
      level[i] = (field & 2) ? kB : (field & 4) ? kA : kNone;
      neighbour[i] = (field & 1) != 0;
    }
    int digits[3] = {};
    for (int i = 0; i < 3; ++i) {
      if (level[i] != kNone) digits[i] = rule.digits[i][level[i] - 1];
    }
    if (level[2] != kNone && !neighbour[2]) {
      for (int o = 0; o < rule.overrideCount; ++o) {
        const ThirdInkOverride& v = rule.overrides[o];
        if (v.first == level[0] && v.second == level[1] && v.third == level[2]) digits[2] = v.digits;
      }
    }
    Byte high = flag ? kFlag : 0;
    Byte low = 0;
    for (int i = 0; i < 3; ++i) {
      high = static_cast<Byte>(high | DigitPair(digits[i] / 10) << (4 - 2 * i));
      low = static_cast<Byte>(low | DigitPair(digits[i] % 10) << (4 - 2 * i));
    }
    table[index] = static_cast<Word>(high << 8 | low);
  }
  return table;
}

inline constexpr BlockTable Better_6x6_to_24x12_BitMap0 = BuildBlockTable(
    {{{20, 21}, {2, 12}, {1, 21}}, {{kB, kA, kA, 10}, {kA, kNone, kB, 11}, {kA, kA, kB, 11}, {kB, kNone, kB, 12}}, 4});
inline constexpr BlockTable Better_6x6_to_24x12_BitMap1 = BuildBlockTable(
    {{{2, 12}, {20, 21}, {10, 12}},
     {{kB, kA, kA, 1}, {kNone, kA, kB, 21}, {kA, kNone, kB, 11}, {kA, kA, kB, 11}, {kB, kNone, kB, 21}},
     5});
inline constexpr BlockTable Better_6x6_to_24x12_BitMap2 = BuildBlockTable(
    {{{1, 21}, {10, 12}, {20, 21}}, {{kB, kA, kA, 2}, {kA, kNone, kB, 22}, {kA, kA, kB, 22}, {kB, kNone, kB, 12}}, 4});
inline constexpr BlockTable Better_6x6_to_24x12_BitMap3 = BuildBlockTable(
    {{{10, 12}, {1, 21}, {2, 12}},
     {{kB, kA, kA, 20}, {kNone, kA, kB, 21}, {kA, kNone, kB, 22}, {kA, kA, kB, 22}, {kB, kNone, kB, 21}},
     5});
inline constexpr BlockTable Better_6x6_to_24x12_BitMap4 = BuildBlockTable(
    {{{10, 12}, {1, 21}, {20, 21}}, {{kA, kB, kA, 2}, {kNone, kA, kB, 22}, {kNone, kB, kB, 12}, {kA, kA, kB, 22}}, 4});
inline constexpr BlockTable Better_6x6_to_24x12_BitMap5 = BuildBlockTable(
    {{{1, 21}, {10, 12}, {2, 12}},
     {{kA, kB, kA, 20}, {kNone, kA, kB, 22}, {kNone, kB, kB, 21}, {kA, kNone, kB, 21}, {kA, kA, kB, 22}},
     5});
inline constexpr BlockTable Better_6x6_to_24x12_BitMap6 = BuildBlockTable(
    {{{2, 12}, {20, 21}, {1, 21}}, {{kA, kB, kA, 10}, {kNone, kA, kB, 11}, {kNone, kB, kB, 12}, {kA, kA, kB, 11}}, 4});
inline constexpr BlockTable Better_6x6_to_24x12_BitMap7 = BuildBlockTable(
    {{{20, 21}, {2, 12}, {10, 12}},
     {{kA, kB, kA, 1}, {kNone, kA, kB, 11}, {kNone, kB, kB, 21}, {kA, kNone, kB, 21}, {kA, kA, kB, 11}},
     5});

}  // namespace glossy
