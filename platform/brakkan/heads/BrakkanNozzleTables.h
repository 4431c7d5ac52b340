// Nozzle tables of the Brakkan heads: which nozzle fires at each bit of a
// swath (nozzle maps, 1-based nozzle numbers), how far each nozzle sits from
// its column (horizontal offsets, in 600-dpi columns), and the mono head's
// skew correction.
//
// The colour cartridge has 160 nozzles per bank, the black one 640 in two
// columns. The tables are built at compile time from the layout of the
// heads' fire groups; the black head's skew correction uses the same
// builders at run time for its own copies.
#pragma once

#include <array>
#include <cstdint>

#include "framework/base/Types.h"

namespace brakkan {

constexpr int kColorNozzles = 160;
constexpr int kMonoNozzles = 640;

using ColorTable = std::array<VCOM::Byte2Type, kColorNozzles>;
using MonoTable = std::array<VCOM::Byte2Type, kMonoNozzles>;

// --- colour head ------------------------------------------------------------

// Left to right: each byte of a bank fires eight nozzles four apart, counting
// down from its first nozzle.
constexpr ColorTable BuildColorLtorMap() {
  constexpr VCOM::Byte2Type kFirst[20] = {64, 96,  128, 160, 94,  126, 158, 32, 127, 159,
                                          30, 62, 157, 31,  63, 95,  29,  61, 93, 125};
  ColorTable map{};
  for (int g = 0; g < 20; ++g) {
    for (int j = 0; j < 8; ++j) map[8 * g + j] = static_cast<VCOM::Byte2Type>(kFirst[g] - 4 * j);
  }
  return map;
}

// Right to left: four blocks of 40 bits, one per nozzle phase (nozzle mod 4),
// each block five runs of eight that step 32 nozzles apart.
constexpr ColorTable BuildColorRtolMap() {
  constexpr VCOM::Byte2Type kStart[4] = {2, 4, 1, 3};
  constexpr VCOM::Byte2Type kA[8] = {24, 28, 16, 20, 8, 12, 0, 4};
  constexpr VCOM::Byte2Type kB[8] = {24, 28, 16, 20, 0, 4, 8, 12};
  const VCOM::Byte2Type* const kPattern[4] = {kA, kB, kA, kB};
  ColorTable map{};
  for (int b = 0; b < 4; ++b) {
    for (int k = 0; k < 5; ++k) {
      for (int j = 0; j < 8; ++j) {
        map[40 * b + 8 * k + j] = static_cast<VCOM::Byte2Type>(kStart[b] + 32 * k + kPattern[b][j]);
      }
    }
  }
  return map;
}

// Both directions after SetNozzleMap(): the first half as listed, the second
// half the same nozzles with each odd/even pair swapped.
constexpr ColorTable BuildColorDvtMap() {
  constexpr VCOM::Byte2Type kFirstHalf[80] = {
      124, 98,  91,  65,  60,  34,  27,  1,   81,  71,  50,  40,  17,  7,   155, 129, 56,  46,  23,  13,
      145, 135, 114, 104, 29,  3,   151, 141, 120, 110, 87,  77,  157, 131, 126, 100, 93,  67,  62,  36,
      116, 106, 83,  73,  52,  42,  19,  9,   89,  79,  58,  48,  25,  15,  147, 137, 64,  38,  31,  5,
      153, 143, 122, 112, 21,  11,  159, 133, 128, 102, 95,  69,  149, 139, 118, 108, 85,  75,  54,  44};
  ColorTable map{};
  for (int i = 0; i < 80; ++i) {
    const VCOM::Byte2Type v = kFirstHalf[i];
    map[i] = v;
    map[80 + i] = static_cast<VCOM::Byte2Type>(v % 2 == 0 ? v - 1 : v + 1);
  }
  return map;
}

// Even nozzles sit `even` columns over; odd nozzles alternate between `oddLow`
// and `oddHigh` every 32 nozzles.
constexpr ColorTable BuildColorOffsets(VCOM::Byte2Type even, VCOM::Byte2Type oddLow, VCOM::Byte2Type oddHigh) {
  ColorTable offsets{};
  for (int i = 0; i < kColorNozzles; ++i) {
    offsets[i] = i % 2 == 0 ? even : ((i / 32) % 2 == 0 ? oddLow : oddHigh);
  }
  return offsets;
}

// --- mono head ----------------------------------------------------------------

// Four quarters of 160 bits, ten groups of sixteen each.
constexpr MonoTable BuildMonoBitMap() {
  constexpr int kM[16] = {448, 128, 408, 88, 368, 48, 328, 8, 608, 288, 568, 248, 528, 208, 488, 168};
  constexpr int kD[4] = {0, 1, 6, 7};
  constexpr int kGFirstHalf[10] = {0, 28, 16, 4, 32, 20, 8, -4, 24, 12};
  constexpr int kGSecondHalf[10] = {0, 28, 16, 4, 32, 20, 8, 36, 24, 12};
  MonoTable map{};
  for (int q = 0; q < 4; ++q) {
    const int* g = q < 2 ? kGFirstHalf : kGSecondHalf;
    for (int group = 0; group < 10; ++group) {
      for (int j = 0; j < 16; ++j) {
        map[160 * q + 16 * group + j] = static_cast<VCOM::Byte2Type>(kM[j] + g[group] - kD[q]);
      }
    }
  }
  return map;
}

constexpr MonoTable BuildMonoOffsets() {
  constexpr VCOM::Byte2Type kFirstColumn[4] = {20, 19, 21, 20};
  constexpr VCOM::Byte2Type kSecondColumn[4] = {1, 0, 2, 1};
  MonoTable offsets{};
  for (int i = 0; i < kMonoNozzles; ++i) offsets[i] = i < 320 ? kFirstColumn[i % 4] : kSecondColumn[i % 4];
  return offsets;
}

// Which nozzle of a pair takes the half-column part of a skew correction:
// -1 the even, +1 the odd ones.
constexpr std::array<std::int8_t, kMonoNozzles> BuildMonoSkewAdjustments() {
  std::array<std::int8_t, kMonoNozzles> adjust{};
  for (int i = 0; i < kMonoNozzles; ++i) adjust[i] = static_cast<std::int8_t>(i % 2 == 0 ? -1 : 1);
  return adjust;
}

inline constexpr ColorTable CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT = BuildColorDvtMap();
inline constexpr ColorTable CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_LTOR = BuildColorLtorMap();
inline constexpr ColorTable CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_RTOL = BuildColorRtolMap();
inline constexpr ColorTable CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET = BuildColorOffsets(2, 0, 1);
inline constexpr ColorTable CORRABEL_MAGENTA_NOZZLE_HORIZONTAL_OFFSET = BuildColorOffsets(2, 0, 1);
inline constexpr ColorTable CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET = BuildColorOffsets(0, 1, 2);
inline constexpr MonoTable CORRABEL_MONO_NOZZLE_BIT_MAP = BuildMonoBitMap();
inline constexpr MonoTable CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET = BuildMonoOffsets();
inline constexpr std::array<std::int8_t, kMonoNozzles> CORRABEL_MONO_SKEW_ADJUSTMENTS_1200 =
    BuildMonoSkewAdjustments();

// --- mono skew correction -------------------------------------------------------

// A skew value's class: the half columns added to each band of 80 nozzles
// (bands 0..3, again 0..3 for the second column) and the pattern byte that
// names the fire-group runs exchanged between the head's halves.
struct MonoSkewClass {
  VCOM::Byte2Type firstSkew;
  VCOM::Byte2Type lastSkew;
  VCOM::ByteType bandHalfColumns[4];
  VCOM::ByteType pattern;
};

inline constexpr MonoSkewClass kMonoSkewClasses[] = {
    {0, 2, {2, 1, 1, 0}, 0x3C},   {3, 5, {1, 1, 0, 0}, 0x0F},   {6, 10, {0, 0, 0, 0}, 0x00},
    {11, 13, {0, 0, 1, 1}, 0xF0}, {14, 16, {0, 1, 1, 2}, 0x3C},
};
// Every skew above the listed ones needs no correction.
inline constexpr MonoSkewClass kMonoSkewNone = {17, 0xFFFF, {0, 0, 0, 0}, 0x00};

constexpr const MonoSkewClass& FindMonoSkewClass(VCOM::Byte2Type skew) {
  for (const MonoSkewClass& c : kMonoSkewClasses) {
    if (skew >= c.firstSkew && skew <= c.lastSkew) return c;
  }
  return kMonoSkewNone;
}

// The static offsets, each nozzle moved by half its band's value, the odd
// half column going to the nozzles whose skew adjustment is -1.
constexpr MonoTable BuildMonoSkewedOffsets(const VCOM::ByteType (&bandHalfColumns)[4]) {
  MonoTable offsets = CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET;
  for (int i = 0; i < kMonoNozzles; ++i) {
    const int band = (i / 80) % 4;
    const int value = bandHalfColumns[band];
    int add = value / 2;
    if (value % 2 == 1 && CORRABEL_MONO_SKEW_ADJUSTMENTS_1200[i] == -1) ++add;
    offsets[i] = static_cast<VCOM::Byte2Type>(offsets[i] + add);
  }
  return offsets;
}

// The static bit map with, for every run of four bits that a non-zero 2-bit
// field of the pattern selects, the run of each 16-bit group exchanged
// between the first and second quarter and between the third and fourth.
constexpr MonoTable BuildMonoSkewedBitMap(VCOM::ByteType pattern) {
  // Field k (bits 2k, 2k + 1) selects the run that starts at kRunStart[k].
  constexpr int kRunStart[4] = {4, 0, 12, 8};
  MonoTable map = CORRABEL_MONO_NOZZLE_BIT_MAP;
  for (int field = 0; field < 4; ++field) {
    if (((pattern >> (2 * field)) & 3) == 0) continue;
    for (int group = 0; group < 10; ++group) {
      for (int r = 0; r < 4; ++r) {
        const int k = 16 * group + kRunStart[field] + r;
        map[k] = CORRABEL_MONO_NOZZLE_BIT_MAP[k + 160];
        map[k + 160] = CORRABEL_MONO_NOZZLE_BIT_MAP[k];
        map[k + 320] = CORRABEL_MONO_NOZZLE_BIT_MAP[k + 480];
        map[k + 480] = CORRABEL_MONO_NOZZLE_BIT_MAP[k + 320];
      }
    }
  }
  return map;
}

// Family m's black head picks one of these precomputed corrections.
inline constexpr VCOM::ByteType kSkewLeftBands[4] = {2, 2, 1, 1};
inline constexpr VCOM::ByteType kSkewRightBands[4] = {0, 0, 1, 1};
inline constexpr MonoTable CORRABEL_MONO_NOZZLE_BIT_MAP_SKEWED = BuildMonoSkewedBitMap(0xF0);
inline constexpr MonoTable CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_LEFT = BuildMonoSkewedOffsets(kSkewLeftBands);
inline constexpr MonoTable CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_RIGHT =
    BuildMonoSkewedOffsets(kSkewRightBands);

// The heads keep non-const pointers to their tables (the engine core's
// layout); nothing writes through them, and the tables live in read-only
// memory, so a stray write would fault instead of changing every head.
inline VCOM::Byte2Type* TablePointer(const VCOM::Byte2Type* table) { return const_cast<VCOM::Byte2Type*>(table); }

}  // namespace brakkan
