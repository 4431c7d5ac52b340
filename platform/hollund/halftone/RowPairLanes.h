// The two output rows of one input row on a two-row-phase lattice, swept
// together. Rows 2k and 2k + 1 of such a lattice read the same contone row
// in the same direction but on different row phases, so they share no
// error row, running error or dot: their lanes sit side by side (lanes
// 0 - 7 row 2k, lanes 8 - 15 row 2k + 1, each laid out as
// SweepLatticeLanes.h lays out one row) and one chain of steps carries
// both. Each row keeps its own noise index and phase-split entries; the
// arithmetic per lane is that of SweepLatticeLanes.h.
//
// Two builds of one sweep (RowPairSweepBody.h): a wide one in the 256-bit
// vectors of AVX2, run where the processor has them, and a portable one
// that steps the two rows as two interleaved SSE2 chains. Both give the
// bits, entries, errors and counts of two rows swept one after the other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hollund/halftone/SweepRecipe.h"

namespace hollund_halftone::lanes {

// One row of a pair. Below entries are read from `below`, behind entries
// (and the last pixel's below share) written to `behind`: the same rows for
// a row swept in place, other rows for one whose result may yet be thrown
// away. `split` points at the row phase's entry of level 0 in the
// phase-split table.
struct RowPairHalf {
  std::uint16_t* below[kMaxInks][2];
  std::uint16_t* behind[kMaxInks][2];
  int run[kMaxInks][2];
  std::uint32_t dots[kMaxInks];
  std::uint8_t* plane[kMaxInks];
  const std::uint8_t* split;
  std::uint32_t noiseIndex;
};

// Pixels first <= x < end (first < end) of both rows, in one direction;
// stride and phaseStep as for LatticeSweep. The clears and guard folds are
// the caller's, done on the `behind` rows.
using RowPairSweep = void (*)(RowPairHalf* rows, const std::uint8_t* line, std::uint32_t width, std::uint32_t stride,
                              std::uint32_t phaseStep, std::uint32_t first, std::uint32_t end);

// The recipes swept in pairs: those of the lattice lanes on two row phases
// whose inks all decay by 31/32, each ink on a dot counter of its own.
constexpr bool RowPairRecipe(const SweepRecipe& s) {
  if (s.rowPhases != 2) return false;
  for (std::size_t i = 0; i < s.inkCount; ++i) {
    if (s.inks[i].decay != halftone_core::Decay::kThirtyOneThirtySeconds) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (s.inks[j].counter == s.inks[i].counter) return false;
  }
  return true;
}

// The sweep of recipe S in one direction, by build; null where the build
// has no such sweep (the wide one on a processor without AVX2).
template <const SweepRecipe& S, bool kForward>
RowPairSweep PortableRowPairSweep();
template <const SweepRecipe& S, bool kForward>
RowPairSweep WideRowPairSweep();

// Whether the rows of a pair take the wide build: where the processor has
// it, unless tests hold every pair to the portable one.
bool WideRowPairs();
void HoldToPortableRowPairs(bool hold);

template <const SweepRecipe& S, bool kForward>
RowPairSweep ChosenRowPairSweep() {
  if (WideRowPairs())
    if (RowPairSweep wide = WideRowPairSweep<S, kForward>()) return wide;
  return PortableRowPairSweep<S, kForward>();
}

}  // namespace hollund_halftone::lanes
