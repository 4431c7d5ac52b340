// Rows of a two-row-phase lattice routine halftoned in pairs. The page's
// rows come doubled: output rows 2k and 2k + 1 read the same contone row.
// When row 2k comes, the routine sweeps both together (RowPairLanes.h),
// hands row 2k over as usual and holds row 2k + 1 finished: its bits, and
// its phase's error rows, running errors, dot counts and noise index as
// they would stand after it, written beside the live ones. When row 2k + 1
// comes with the same bytes over the same span, the held row is handed
// over and its state takes the live state's place; any other row throws it
// away and runs as it always does. So what the routine gives for each row,
// and when, stays that of rows run one by one.
//
// A routine holds pairs only when asked (Halftone::HoldRowPairs, at page
// start: it allocates); the held state is invisible until its row comes,
// so a caller that changes a routine's state between rows must not ask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/hollund/halftone/RowPairLanes.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

class RowPairHold {
 public:
  RowPairHold() = default;
  RowPairHold(const RowPairHold&) = delete;
  RowPairHold& operator=(const RowPairHold&) = delete;
  ~RowPairHold() { Free(); }

  // Buffers for the held row of routine r (its error rows allocated): a
  // row beside each error row of row phase 1, an output row, a copy of
  // the contone bytes read. False (and nothing ever held) when they cannot
  // be had. Each row is allocated as the base allocates its own, as the
  // two trade places row by row and each frees the rows it has.
  template <class Base>
  bool Allocate(const Base& r, std::size_t inputBytes) {
    static_assert(Base::kRows <= kMaxRows, "the held rows cover the base's");
    Free();
    bool ok = true;
    for (unsigned k = 0; k < Base::kRows && ok; ++k)
      if ((k % Base::kPhases) % 2 == 1) {
        mShadow[k] = new (std::nothrow) std::uint16_t[r.RowEntries(k / Base::kPhases)]();
        ok = mShadow[k] != nullptr;
      }
    mOutputBytes = r.mOutputRowBytes;
    mOutput.reset(ok ? new (std::nothrow) std::uint8_t[mOutputBytes]() : nullptr);
    mInput.reset(ok && mOutput ? new (std::nothrow) std::uint8_t[inputBytes]() : nullptr);
    if (!mInput) {
      Free();
      return false;
    }
    return true;
  }
  bool Ready() const { return mOutput != nullptr; }

  // Row y of recipe S on r: the held row if it is the one asked for, else
  // a pair where y opens one, else the row alone.
  template <const SweepRecipe& S, class Base>
  void Run(Base& r, const std::uint8_t* line, std::uint8_t* out, std::uint32_t y, std::uint32_t first,
           std::uint32_t end);

 private:
  static constexpr unsigned kMaxRows = 48;

  void Free() {
    mHeld = false;
    mOutput.reset();
    mInput.reset();
    for (std::uint16_t*& row : mShadow) {
      delete[] row;
      row = nullptr;
    }
  }

  template <const SweepRecipe& S>
  bool SameRow(const std::uint8_t* line, std::uint32_t width, std::uint32_t y, std::uint32_t first,
               std::uint32_t end) const {
    if (!mHeld || y != mRow || first != mFirst || end != mEnd) return false;
    for (std::size_t i = 0; i < S.inkCount && first < end; ++i) {
      const std::size_t at = std::size_t(S.inks[i].contone) * width + first;
      if (std::memcmp(line + at, mInput.get() + std::size_t(i) * width + first, end - first) != 0) return false;
    }
    return true;
  }

  template <const SweepRecipe& S, class Base>
  void RunPair(Base& r, const std::uint8_t* line, std::uint8_t* out, std::uint32_t y, std::uint32_t first,
               std::uint32_t end);

  std::size_t mOutputBytes = 0;
  std::unique_ptr<std::uint8_t[]> mOutput;  // the held row's bits
  std::unique_ptr<std::uint8_t[]> mInput;   // the contone bytes it read, ink by ink
  // The held row's error rows, by error row of the base (owned, traded
  // with the base's own as a held row is handed over).
  std::uint16_t* mShadow[kMaxRows] = {};
  bool mHeld = false;
  std::uint32_t mRow = 0, mFirst = 0, mEnd = 0;
  std::int16_t mRunning[kMaxRows] = {};
  std::uint32_t mDots[kCounterCount] = {};
  std::uint32_t mNoiseIndex = 0;
};

template <const SweepRecipe& S, class Base>
void RowPairHold::Run(Base& r, const std::uint8_t* line, std::uint8_t* out, std::uint32_t y, std::uint32_t first,
                      std::uint32_t end) {
  const std::uint32_t width = r.mInputWidth;
  if (SameRow<S>(line, width, y, first, end)) {
    mHeld = false;
    std::memcpy(out, mOutput.get(), r.mOutputRowBytes);
    constexpr std::uint32_t R = S.rowPhases;
    for (std::size_t i = 0; i < S.inkCount; ++i) {
      const InkRecipe& ink = S.inks[i];
      for (std::uint32_t c = 0; c < S.columnPhases; ++c) {
        const std::size_t k = std::size_t(ink.ink) * Base::kPhases + 1 + R * c;
        std::swap(r.mErrorRows[k], mShadow[k]);
        r.mRunning[k] = mRunning[k];
      }
      r.mDotCounts[ink.counter] += mDots[ink.counter];
    }
    r.mNoiseIndex = mNoiseIndex;
    return;
  }
  mHeld = false;
  // The lanes serve the pair where they serve its rows one by one.
  const std::uint32_t m = r.mPixelRepeat;
  const std::uint32_t per = S.columns == Columns::kRepeat ? m : 2;
  const bool lanesTakeIt = per == S.columnPhases && (S.columns != Columns::kFineThenCoarse || m == 1);
  if constexpr (lanes::kHaveLanes) {
    if (Ready() && r.HasErrorRows() && y % 2 == 0 && lanesTakeIt && r.mOutputRowBytes <= mOutputBytes) {
      RunPair<S>(r, line, out, y, first, end);
      return;
    }
  }
  RunRow<S>(r, line, out, y, first, end);
}

template <const SweepRecipe& S, class Base>
void RowPairHold::RunPair(Base& r, const std::uint8_t* line, std::uint8_t* out, std::uint32_t y,
                          std::uint32_t first, std::uint32_t end) {
  constexpr std::size_t N = S.inkCount;
  constexpr std::uint32_t K = S.columnPhases;
  constexpr std::uint32_t R = S.rowPhases;
  static_assert(K == 2 && R == 2 && S.clearing == Clearing::kBothSides && S.turn == Turn::kRowPhaseRuns,
                "two column phases on two row phases, both rows of a pair in one direction");
  const std::uint32_t width = r.mInputWidth;
  std::uint8_t* outs[2] = {out, mOutput.get()};
  std::memset(out, 0, r.mOutputRowBytes);
  std::memset(mOutput.get(), 0, r.mOutputRowBytes);
  const bool forward = ((y / R) & 1u) == 0;
  const std::uint32_t p1 = r.mPlaneBytes[0];
  const std::uint32_t p2 = r.mPlaneBytes[Base::kGroups - 1];
  // Each column of the span belongs to its pixel: phase c's slots are the
  // span's pixels.
  const sweep_detail::PhaseSpan span = sweep_detail::SpanOf(2 * first, 2 * end, 0, K);

  lanes::RowPairHalf half[2] = {};
  for (std::uint32_t h = 0; h < 2; ++h) {
    lanes::RowPairHalf& q = half[h];
    q.noiseIndex = static_cast<std::uint32_t>(rand_nos[(y + h) & (kNoiseRowLength - 1)]) % kNoiseRowLength;
    q.split = r.mPhaseSplit.data() + h;
    for (std::size_t i = 0; i < N; ++i) {
      const InkRecipe& ink = S.inks[i];
      const std::size_t entries = r.RowEntries(ink.ink);
      for (std::uint32_t c = 0; c < K; ++c) {
        const std::size_t k = std::size_t(ink.ink) * Base::kPhases + h + R * c;
        q.below[i][c] = r.mErrorRows[k];
        q.behind[i][c] = h == 0 ? r.mErrorRows[k] : mShadow[k];
        q.run[i][c] = r.mRunning[k];
        // Every entry outside the span cleared; the second row's rows
        // outside the span are those of the clear alone.
        const std::size_t low = std::size_t(span.low);
        const std::size_t above = std::size_t(span.high + 2);
        std::memset(q.behind[i][c], 0, (low + 1) * sizeof(std::uint16_t));
        if (above < entries) std::memset(q.behind[i][c] + above, 0, (entries - above) * sizeof(std::uint16_t));
        // A coarse ink steps on phase 0's row only: its other row keeps
        // what the span held.
        const bool swept = !(S.columns == Columns::kFineThenCoarse && ink.coarse) || c == 0;
        if (h == 1 && !swept && above > low + 1)
          std::memcpy(q.behind[i][c] + low + 1, q.below[i][c] + low + 1, (above - low - 1) * sizeof(std::uint16_t));
      }
      q.dots[i] = h == 0 ? r.mDotCounts[ink.counter] : 0;
      q.plane[i] = outs[h] + std::size_t(ink.planeP1) * p1 + std::size_t(ink.planeP2) * p2;
    }
  }
  if (first < end) {
    const lanes::RowPairSweep sweep =
        forward ? lanes::ChosenRowPairSweep<S, true>() : lanes::ChosenRowPairSweep<S, false>();
    sweep(half, line, width, Base::kPhases, R, first, end);
  }
  for (std::uint32_t h = 0; h < 2; ++h) {
    lanes::RowPairHalf& q = half[h];
    for (std::size_t i = 0; i < N; ++i) {
      const InkRecipe& ink = S.inks[i];
      for (std::uint32_t c = 0; c < K; ++c) {
        // The first pixel's behind share goes back to its own entry.
        std::uint16_t* row = q.behind[i][c];
        if (forward) {
          const std::size_t s = std::size_t(span.low) + 1;
          row[s] = static_cast<std::uint16_t>(row[s] + row[s - 1]);
          row[s - 1] = 0;
        } else {
          const std::size_t s = std::size_t(span.high + 1);
          row[s] = static_cast<std::uint16_t>(row[s] + row[s + 1]);
          row[s + 1] = 0;
        }
        const std::size_t k = std::size_t(ink.ink) * Base::kPhases + h + R * c;
        (h == 0 ? r.mRunning[k] : mRunning[k]) = static_cast<std::int16_t>(q.run[i][c]);
      }
      if (h == 0)
        r.mDotCounts[ink.counter] = q.dots[i];
      else
        mDots[ink.counter] = q.dots[i];
    }
  }
  r.mNoiseIndex = half[0].noiseIndex;
  mNoiseIndex = half[1].noiseIndex;
  for (std::size_t i = 0; i < N && first < end; ++i) {
    const std::size_t at = std::size_t(S.inks[i].contone) * width + first;
    std::memcpy(mInput.get() + i * width + first, line + at, end - first);
  }
  mHeld = true;
  mRow = y + 1;
  mFirst = first;
  mEnd = end;
}

}  // namespace hollund_halftone
