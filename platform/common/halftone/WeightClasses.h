// Weight classes of the error diffusion, and the maps from a level to its
// class, as both print-head platforms use them.
//
// After a pixel's threshold test its running error e (signed 16-bit) is
// split: a behind share is added to the error entry of the pixel visited
// just before, a below share replaces the pixel's own entry (read by the
// next line), and the running error keeps the rest. Each share is the sum
// of at most two arithmetic right shifts of e, every term truncated on its
// own ("behind 2+4" is (e >> 2) + (e >> 4)). A few classes keep a running
// error of their own, e - keepMul x (e >> keepShift), instead of the rest.
//
// A map gives each level 0..255 its class. The maps are built at compile
// time from the level ranges they are documented by; a level left without
// a class, or given two, stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halftone_core {

struct WeightClass {
  std::uint8_t behind1, behind2;  // shifts of the behind share's terms; 0 = no term
  std::uint8_t below1, below2;    // shifts of the below share's terms; 0 = no term
  std::uint8_t keepMul;           // 0: the running error keeps e - behind - below
  std::uint8_t keepShift;         // else it keeps e - keepMul x (e >> keepShift)
};

constexpr WeightClass Cls(std::uint8_t b1, std::uint8_t b2, std::uint8_t d1, std::uint8_t d2) {
  return WeightClass{b1, b2, d1, d2, 0, 0};
}
constexpr WeightClass OddKeep(std::uint8_t b1, std::uint8_t b2, std::uint8_t d1, std::uint8_t d2, std::uint8_t keepMul,
                              std::uint8_t keepShift) {
  return WeightClass{b1, b2, d1, d2, keepMul, keepShift};
}

using WeightMap = std::array<WeightClass, 256>;

struct LevelSpan {
  int lo, hi;
  WeightClass cls;
};

namespace detail {
// Not constexpr on purpose: reaching it in a constant evaluation is the
// compile error that reports a malformed map.
inline void MapCoverageError() {}
}  // namespace detail

template <std::size_t N>
constexpr WeightMap MakeMap(const LevelSpan (&spans)[N]) {
  WeightMap m{};
  std::array<bool, 256> set{};
  for (const LevelSpan& s : spans) {
    for (int l = s.lo; l <= s.hi; ++l) {
      if (l < 0 || l > 255 || set[l]) detail::MapCoverageError();
      set[l] = true;
      m[l] = s.cls;
    }
  }
  for (bool b : set)
    if (!b) detail::MapCoverageError();
  return m;
}

// The behind and below shares of e in class c, and what the running error
// keeps. e is a signed 16-bit value; the results are taken modulo 2^16 by
// the caller.
struct Split {
  int behind, below, keep;
};

constexpr int ShiftTerm(int e, std::uint8_t shift) { return shift != 0 ? (e >> shift) : 0; }

constexpr Split SplitError(int e, const WeightClass& c) {
  const int behind = ShiftTerm(e, c.behind1) + ShiftTerm(e, c.behind2);
  const int below = ShiftTerm(e, c.below1) + ShiftTerm(e, c.below2);
  const int keep = c.keepMul != 0 ? e - c.keepMul * (e >> c.keepShift) : e - behind - below;
  return Split{behind, below, keep};
}

// The twelve plain classes, by the shares they hand on (behind / below).
inline constexpr WeightClass kW1 = Cls(4, 4, 4, 0);   // 2 x q4 / q4
inline constexpr WeightClass kW2 = Cls(3, 0, 3, 0);   // q3 / q3
inline constexpr WeightClass kW3 = Cls(3, 4, 3, 0);   // q3 + q4 / q3
inline constexpr WeightClass kW4 = Cls(2, 0, 3, 0);   // q2 / q3
inline constexpr WeightClass kW5 = Cls(2, 4, 3, 0);   // q2 + q4 / q3
inline constexpr WeightClass kW6 = Cls(2, 0, 2, 0);   // q2 / q2
inline constexpr WeightClass kW7 = Cls(2, 4, 2, 0);   // q2 + q4 / q2
inline constexpr WeightClass kW8 = Cls(2, 4, 2, 4);   // q2 + q4 / q2 + q4
inline constexpr WeightClass kW9 = Cls(2, 3, 3, 4);   // q2 + q3 / q3 + q4
inline constexpr WeightClass kW10 = Cls(2, 3, 3, 0);  // q2 + q3 / q3
inline constexpr WeightClass kW11 = Cls(2, 4, 3, 4);  // q2 + q4 / q3 + q4
inline constexpr WeightClass kW12 = Cls(2, 3, 2, 0);  // q2 + q3 / q2

namespace spans {
// Full coverage; symmetric, level v and 255 - v share a class.
inline constexpr LevelSpan k100[] = {
    {0, 1, kW2},     {254, 255, kW2},  {2, 2, kW3},      {253, 253, kW3},  {3, 5, kW4},      {250, 252, kW4},
    {6, 14, kW5},    {82, 83, kW5},    {172, 173, kW5},  {241, 249, kW5},  {15, 32, kW6},    {63, 66, kW6},
    {72, 78, kW6},   {84, 117, kW6},   {138, 171, kW6},  {177, 183, kW6},  {189, 192, kW6},  {223, 240, kW6},
    {33, 33, kW7},   {222, 222, kW7},  {34, 40, kW8},    {50, 62, kW8},    {67, 69, kW8},    {118, 124, kW8},
    {131, 137, kW8}, {186, 188, kW8},  {193, 205, kW8},  {215, 221, kW8},  {41, 49, kW9},    {206, 214, kW9},
    {70, 71, kW10},  {184, 185, kW10}, {79, 81, kW11},   {174, 176, kW11}, {125, 130, kW12},
};
// Half coverage.
inline constexpr LevelSpan k50[] = {
    {0, 1, kW1},     {2, 2, kW2},      {3, 4, kW3},      {5, 10, kW4},    {11, 28, kW5},   {164, 167, kW5},
    {29, 64, kW6},   {126, 133, kW6},  {144, 157, kW6},  {168, 235, kW6}, {65, 66, kW7},   {67, 81, kW8},
    {100, 125, kW8}, {134, 139, kW8},  {236, 248, kW8},  {82, 99, kW9},   {140, 143, kW10}, {158, 163, kW11},
    {249, 255, kW12},
};
// Quarter coverage.
inline constexpr LevelSpan k25[] = {
    {0, 2, kW1},       {3, 4, kW2},     {5, 9, kW3},       {10, 20, kW4},     {21, 57, kW5},   {58, 127, kW6},
    {251, 255, kW6},   {128, 132, kW7}, {133, 162, kW8},   {200, 250, kW8},   {163, 199, kW9},
};
// Eighth coverage.
inline constexpr LevelSpan k12_5[] = {
    {0, 4, kW1},     {5, 11, kW2},    {12, 20, kW3},   {21, 42, kW4},
    {43, 114, kW5},  {115, 208, kW6}, {218, 255, kW6}, {209, 217, kW9},
};
// Three bands, for inks that diffuse on a sparse lattice.
inline constexpr LevelSpan kTB4[] = {
    {0, 4, kW4},
    {5, 25, kW6},
    {26, 255, kW8},
};
}  // namespace spans

// The maps both platforms use, built here in constant evaluation so that a
// malformed one stops the build. Each library keeps its own copy: the
// platforms' recipe tables point at them many times over, and a shared copy
// would cost a symbol look-up for every such pointer when a platform loads.
#define VSD_LIBRARY_LOCAL __attribute__((visibility("hidden")))
VSD_LIBRARY_LOCAL inline constexpr WeightMap kMap100 = MakeMap(spans::k100);
VSD_LIBRARY_LOCAL inline constexpr WeightMap kMap50 = MakeMap(spans::k50);
VSD_LIBRARY_LOCAL inline constexpr WeightMap kMap25 = MakeMap(spans::k25);
VSD_LIBRARY_LOCAL inline constexpr WeightMap kMap12_5 = MakeMap(spans::k12_5);
VSD_LIBRARY_LOCAL inline constexpr WeightMap kMapTB4 = MakeMap(spans::kTB4);
#undef VSD_LIBRARY_LOCAL

}  // namespace halftone_core
