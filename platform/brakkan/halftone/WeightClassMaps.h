// Weight classes and the weight-class maps of the Brakkan error diffusion.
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

namespace brakkan_halftone {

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

// The maps, named after the routine that introduced them.
extern const WeightMap kMapK2QDSD_100;
extern const WeightMap kMapK2QDSD_50_Fast;
extern const WeightMap kMapK2QDSD_25;
extern const WeightMap kMapK2QDSD_6_25;
extern const WeightMap kMapK2QDSD_25_4x1;
extern const WeightMap kMapCcMmYy22QDSD_50_50_1x2;
extern const WeightMap kMapCcMmYy22QDSD_12_5_25_CoupledDark;
extern const WeightMap kMapCcMmYyK22QDSD_50_50_50_2x1;
extern const WeightMap kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup;
// Level L takes the class that the K2QDSD_100 map gives level 2 x (L mod 128).
extern const WeightMap kMapThreeLevel;

}  // namespace brakkan_halftone
