// The arithmetic of one pixel of one ink in the error diffusion, as every
// routine of both platforms does it: the error sum in 16 bits, the strict
// threshold test, the dot value taken off, the decay of a white pixel's
// error, the split into the error row, and the one dot decision of a
// coupled pair of inks. The engines around it decide which inks, tables,
// columns and directions; the bits they compute come from here.
#pragma once

#include <cstdint>

#include "platform/common/halftone/WeightClasses.h"

namespace halftone_core {

// What a dot takes off the error: a full-tone level at gain 16.
inline constexpr std::int32_t kDotValue = 4080;

// A pair of inks is decided together while both levels are at most this.
inline constexpr int kCoupledMaxLevel = 47;

enum class Decay : std::uint8_t {
  kThirtyOneThirtySeconds,  // e x 31 / 32, truncated toward zero
  kHalve,                   // e / 2, truncated toward zero
};

// The two's-complement 16-bit value of v.
inline std::int16_t Wrap(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

constexpr int Decayed(int e, Decay d) { return d == Decay::kHalve ? e / 2 : e * 31 / 32; }

// Splits e by class c into the error row (behind entry added to, below
// entry replaced) and returns the running error that remains.
inline std::int16_t Spread(int e, const WeightClass& c, std::uint16_t* row, std::uint32_t behind, std::uint32_t below) {
  const Split sp = SplitError(e, c);
  row[behind] = static_cast<std::uint16_t>(row[behind] + sp.behind);
  row[below] = static_cast<std::uint16_t>(sp.below);
  return Wrap(sp.keep);
}

// One pixel of a two-level ink after its error sum e: at a level other than
// 0 the dot test (strictly above the threshold prints, and the dot value is
// taken off e), at level 0 the decay and no test. 1 for a dot. Branch-free:
// whether a pixel gets its dot is as good as random, and a mispredicted
// branch costs more than the arithmetic.
inline int PlainPixel(int& e, int level, std::int32_t threshold, Decay decay) {
  const int dot = (level != 0) & (e > threshold);
  const int tested = Wrap(e - (kDotValue & -dot));
  e = level == 0 ? Decayed(e, decay) : tested;
  return dot;
}

// Which ink of a coupled pair prints, given the sum of their errors (not
// wrapped) already passed the pair's threshold: the first when its error is
// the larger and its level not 0, else the second when its level is not 0.
enum class PairDot : std::uint8_t { kNone, kFirst, kSecond };
inline PairDot CoupledWinner(int ea, int eb, int levelA, int levelB) {
  if (ea > eb && levelA != 0) return PairDot::kFirst;
  if (levelB != 0) return PairDot::kSecond;
  return PairDot::kNone;
}

}  // namespace halftone_core
