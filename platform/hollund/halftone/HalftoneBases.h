// The sixteen bases of the family-r halftoning routines: one class template
// by ink set and lattice count, named by the aliases at the end. A base holds
// a routine's error rows (ink-major: every lattice of C, then of M, Y, K,
// light cyan, light magenta, as far as the set has them), one running error
// per error row, the plane-byte count of each ink group, and for the lattice
// routines the phase-split table the element fills (256 levels x P lattices,
// entry v x P + k the level lattice k diffuses for input level v).
//
// Group 1 is C, M, Y; group 2 is K, or K with the light inks. A routine's
// Initialize asks AllocateErrorBuffers for rows of its lengths: all or
// nothing, so that a routine either has every row or none.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/hollund/halftone/Halftone.h"

namespace hollund_halftone {

enum class InkSet : std::uint8_t { kK, kCMY, kCMYK, kCMYKcm };

constexpr unsigned InkCount(InkSet s) {
  return s == InkSet::kK ? 1 : s == InkSet::kCMY ? 3 : s == InkSet::kCMYK ? 4 : 6;
}
constexpr unsigned GroupCount(InkSet s) { return s == InkSet::kCMYK || s == InkSet::kCMYKcm ? 2 : 1; }
// The ink-set index of the first ink of group 2 (past the last ink when
// the set has one group).
constexpr unsigned FirstOfGroup2(InkSet s) { return GroupCount(s) == 2 ? 3 : InkCount(s); }

// Entries of an error row asked for n: n + 2 (a guard at each end), or, for
// the four-column lattice of the black routine, ((n - 1) >> 2) + 3.
enum class RowLength : std::uint8_t { kPlusGuards, kQuarterPlusGuards };

template <InkSet S, unsigned P, RowLength R = RowLength::kPlusGuards>
class HalftoneBase : public Halftone {
 public:
  static constexpr InkSet kInkSet = S;
  static constexpr unsigned kInks = InkCount(S);
  static constexpr unsigned kPhases = P;
  static constexpr unsigned kRows = kInks * P;
  static constexpr unsigned kGroups = GroupCount(S);

  ~HalftoneBase() override { FreeErrorRows(); }

  // Allocates and zeroes every error row, lattice by lattice and within a
  // lattice in ink order; group-1 rows for L1, group-2 rows for L2. 1 when
  // all exist; 0 when one could not be had, every row then freed.
  int AllocateErrorBuffers(std::uint32_t L1, std::uint32_t L2) {
    FreeErrorRows();
    mEntries[0] = Entries(L1);
    if (kGroups == 2) mEntries[kGroups - 1] = Entries(L2);
    for (unsigned k = 0; k < P; ++k) {
      for (unsigned ink = 0; ink < kInks; ++ink) {
        std::uint16_t*& row = mErrorRows[ink * P + k];
        row = new (std::nothrow) std::uint16_t[RowEntries(ink)]();
        if (row == nullptr) {
          FreeErrorRows();
          return 0;
        }
      }
    }
    return 1;
  }
  int AllocateErrorBuffers(std::uint32_t n) { return AllocateErrorBuffers(n, n); }

  bool HasErrorRows() const { return mErrorRows[0] != nullptr; }
  // Entries of the error rows of `ink` (an index into the set's inks).
  std::size_t RowEntries(unsigned ink) const { return mEntries[ink < FirstOfGroup2(S) ? 0 : kGroups - 1]; }

  std::uint16_t* mErrorRows[kRows] = {};  // owned; row of ink i, lattice k at i x P + k
  std::int16_t mRunning[kRows] = {};      // the running error of each error row
  std::uint32_t mPlaneBytes[kGroups] = {};
  std::array<std::uint8_t, (P > 1 ? 256 * P : 0)> mPhaseSplit{};

 private:
  static std::size_t Entries(std::uint32_t n) {
    if (R == RowLength::kQuarterPlusGuards) return std::size_t(((n - 1u) >> 2) + 3u);
    return std::size_t(n) + 2;
  }
  void FreeErrorRows() {
    for (std::uint16_t*& row : mErrorRows) {
      delete[] row;
      row = nullptr;
    }
  }
  std::size_t mEntries[kGroups] = {};
};

using HalftoneK = HalftoneBase<InkSet::kK, 1>;
using HalftoneCMY = HalftoneBase<InkSet::kCMY, 1>;
using HalftoneCMYK = HalftoneBase<InkSet::kCMYK, 1>;
using HalftoneCMYKcm = HalftoneBase<InkSet::kCMYKcm, 1>;
using HalftoneK_DovoVovo_2 = HalftoneBase<InkSet::kK, 4>;
using HalftoneK_DovoVovo_4 = HalftoneBase<InkSet::kK, 8, RowLength::kQuarterPlusGuards>;
using HalftoneCMY_DovoVovo_2 = HalftoneBase<InkSet::kCMY, 2>;
using HalftoneCMY_DovoVovo_4 = HalftoneBase<InkSet::kCMY, 4>;
using HalftoneCMY_DovoVovo_8 = HalftoneBase<InkSet::kCMY, 8>;
using HalftoneCMY_DovoVovo_16 = HalftoneBase<InkSet::kCMY, 16>;
using HalftoneCMYK_DovoVovo_2 = HalftoneBase<InkSet::kCMYK, 2>;
using HalftoneCMYK_DovoVovo_4 = HalftoneBase<InkSet::kCMYK, 4>;
using HalftoneCMYK_DovoVovo_8 = HalftoneBase<InkSet::kCMYK, 8>;
using HalftoneCMYKcm_DovoVovo_2 = HalftoneBase<InkSet::kCMYKcm, 2>;
using HalftoneCMYKcm_DovoVovo_4 = HalftoneBase<InkSet::kCMYKcm, 4>;
using HalftoneCMYKcm_DovoVovo_8 = HalftoneBase<InkSet::kCMYKcm, 8>;

}  // namespace hollund_halftone
