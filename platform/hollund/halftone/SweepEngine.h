// The one sweep engine of the family-r halftoning routines: RunRow<recipe>
// halftones one contone row by the recipe (SweepRecipe.h) on the routine's
// base (HalftoneBases.h). The ink loop is unrolled at compile time, so each
// routine runs as straight code with its tables as constants.
//
// One row: the output row is cleared and the noise index seeded from the
// row number (rand_nos[row mod 1024] mod 1024); then one pass (in the
// direction the turn rule gives the row) or both, by the pass rule. A pass
// clears each error row it uses on its starting side (a lattice: on both
// sides of the row's span in each of its phases), visits input pixels
// first .. end - 1 in its direction, each giving its output columns (also
// in the direction of travel), and at its end folds the guard entry the
// first column of each phase handed its behind share to back into that
// column's entry.
// Per output column every ink takes the shared pixel kernel
// (platform/common/halftone/PixelKernel.h): error sum in 16 bits, the
// threshold test (Startup[v] + rand_nos[Random[v] x 1024 + noise index],
// strictly greater prints and takes 4080 off) or at level 0 the decay, then
// the split by its level's class into the behind entry (X in a left-to-right
// pass, X + 2 right to left) and its own entry X + 1 (on a lattice of K
// column phases X div K in place of X, in the row of the column's phase,
// with the level that phase is dealt). The noise index steps
// once per output column and is shared by all inks. Running errors and error
// rows carry from row to row.
//
// A pass runs on a vector form where the recipe allows it (SweepLanes.h:
// every ink of a plain recipe in a 16-bit lane; SweepLatticeLanes.h: every
// ink and column phase of a two-phase lattice, a whole input pixel per step,
// where each pixel gives one column in each column phase;
// SweepPhaseLanes.h: the other lattices of several inks, one set of lanes
// per column phase), else on the scalar form below; all give the same bits,
// entries, errors and counts. A routine may also run the two rows of a
// doubled contone row together (RowPairs.h), to the same result.
//
// Nothing here allocates; the caller keeps first <= end <= input width and a
// contone row holding the planes the recipe reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/common/halftone/PixelKernel.h"
#include "platform/hollund/halftone/SweepLanes.h"
#include "platform/hollund/halftone/SweepLatticeLanes.h"
#include "platform/hollund/halftone/SweepPhaseLanes.h"
#include "platform/hollund/halftone/SweepRecipe.h"

namespace hollund_halftone {

namespace sweep_detail {

using halftone_core::CoupledWinner;
using halftone_core::Decayed;
using halftone_core::kCoupledMaxLevel;
using halftone_core::kDotValue;
using halftone_core::PairDot;
using halftone_core::PlainPixel;
using halftone_core::Spread;
using halftone_core::WeightClass;
using halftone_core::Wrap;

template <typename F, std::size_t... I>
inline void ForEach(std::index_sequence<I...>, F&& f) {
  (f(std::integral_constant<std::size_t, I>{}), ...);
}

constexpr bool IsPaired(const SweepRecipe& s, std::size_t ink) {
  for (std::size_t p = 0; p < s.pairCount; ++p)
    if (s.pairs[p].first == ink || s.pairs[p].second == ink) return true;
  return false;
}

// What one input pixel fixes for an ink (or a coupled pair), for all its
// output columns.
struct InkPixel {
  int level;
  std::uint16_t added;       // level x gain, as 16 bits
  std::int32_t base;         // Startup[level]
  const std::int32_t* noise; // the rand_nos row of the level
  const WeightClass* cls;
};

inline const std::int32_t* NoiseRowOf(const InkRecipe& ink, int level) {
  const std::int32_t row = ink.random != nullptr ? (*ink.random)[level] : 0;
  return rand_nos.data() + std::size_t(row) * kNoiseRowLength;
}

// The span of one phase's error row in a pass over output columns
// [x0, e0): its low and high slot (entries low + 1 .. high + 1); high is
// below low when the phase has no column in the span.
struct PhaseSpan {
  std::int64_t low, high;
};
inline PhaseSpan SpanOf(std::uint32_t x0, std::uint32_t e0, std::uint32_t c, std::uint32_t K) {
  PhaseSpan p;
  p.low = (std::int64_t(x0) + K - 1 - c) / K;
  p.high = e0 >= c + 1 ? std::int64_t((e0 - 1 - c) / K) : -1;
  return p;
}

template <const SweepRecipe& S, bool kForward, bool kVector, class Base>
void Pass(Base& r, const std::uint8_t* line, std::uint8_t* out, std::uint32_t rowPhase, std::uint32_t first,
          std::uint32_t end) {
  constexpr std::size_t N = S.inkCount;
  constexpr std::size_t P = S.pairCount;
  constexpr std::uint32_t K = S.columnPhases;
  constexpr std::uint32_t R = S.rowPhases;
  constexpr bool kLattice = K * R > 1;
  using Inks = std::make_index_sequence<N>;
  const std::uint32_t m = r.mPixelRepeat;
  const std::uint32_t width = r.mInputWidth;
  // Columns per input pixel, and the grid the error rows and guards are on.
  constexpr bool kThenCoarse = S.columns == Columns::kFineThenCoarse;
  const std::uint32_t scale = S.columns == Columns::kFineCoarse || kThenCoarse ? 2 * m : m;
  const std::uint32_t per =
      S.columns == Columns::kRepeat ? m : S.columns == Columns::kFineCoarse || kThenCoarse ? 2 : 1;
  const std::uint32_t x0 = first * scale;
  const std::uint32_t e0 = end * scale;
  const std::uint32_t span = width * scale;
  const std::uint32_t p1 = r.mPlaneBytes[0];
  const std::uint32_t p2 = r.mPlaneBytes[Base::kGroups - 1];

  // Per ink, the error row and running error of each column phase of the
  // row (phase rowPhase + R x c for column phase c).
  std::uint16_t* rows[N][K];
  int run[N][K];
  std::uint32_t dots[N];
  std::uint8_t* plane[N];
  PhaseSpan spans[K];
  for (std::uint32_t c = 0; c < K; ++c) spans[c] = SpanOf(x0, e0, c, K);
  ForEach(Inks{}, [&](auto i) {
    constexpr std::size_t I = decltype(i)::value;
    constexpr const InkRecipe& ink = S.inks[I];
    for (std::uint32_t c = 0; c < K; ++c) {
      rows[I][c] = r.mErrorRows[ink.ink * Base::kPhases + rowPhase + R * c];
      run[I][c] = r.mRunning[ink.ink * Base::kPhases + rowPhase + R * c];
    }
    dots[I] = r.mDotCounts[ink.counter];
    plane[I] = out + std::size_t(ink.planeP1) * p1 + std::size_t(ink.planeP2) * p2;
    if constexpr (S.clearing == Clearing::kBothSides) {
      const std::size_t entries = r.RowEntries(ink.ink);
      for (std::uint32_t c = 0; c < K; ++c) {
        const std::size_t low = std::size_t(spans[c].low);
        const std::size_t above = std::size_t(spans[c].high + 2);
        std::memset(rows[I][c], 0, (low + 1) * sizeof(std::uint16_t));
        if (above < entries) std::memset(rows[I][c] + above, 0, (entries - above) * sizeof(std::uint16_t));
      }
    } else if (kForward) {
      std::memset(rows[I][0], 0, (std::size_t(x0) + 1) * sizeof(std::uint16_t));
    } else {
      std::memset(rows[I][0] + e0 + 1, 0, (std::size_t(span) - e0 + 1) * sizeof(std::uint16_t));
    }
  });

  // The coarse inks of the mixed rule, once per input pixel after its fine
  // columns, on column phase 0's row; the noise index steps after them.
  auto coarseStep = [&](std::uint32_t x, std::uint32_t& index) {
    const std::uint32_t coarse = kForward ? first * m + (x - first) : end * m - 1 - (end - 1 - x);
    const std::uint32_t below = coarse + 1;
    const std::uint32_t behind = kForward ? coarse : coarse + 2;
    ForEach(Inks{}, [&](auto i) {
      constexpr std::size_t I = decltype(i)::value;
      if constexpr (kThenCoarse && S.inks[I].coarse) {
        constexpr const InkRecipe& ink = S.inks[I];
        const int v = line[std::size_t(ink.contone) * width + x];
        std::uint16_t* row = rows[I][0];
        int e = Wrap(row[below] + run[I][0] + static_cast<std::uint16_t>(v * ink.gain));
        const int dot = PlainPixel(e, v, (*ink.startup)[v] + NoiseRowOf(ink, v)[index], ink.decay);
        plane[I][coarse >> 3] |= static_cast<std::uint8_t>((0x80u >> (coarse & 7u)) & -dot);
        dots[I] += static_cast<std::uint32_t>(dot);
        run[I][0] = Spread(e, (*ink.map)[v], row, behind, below);
      }
    });
    index = (index + 1) & (kNoiseRowLength - 1);
  };

  std::uint32_t idx = r.mNoiseIndex;
  bool swept = false;
  if constexpr (kVector && !kLattice && lanes::kHaveLanes && lanes::LaneRecipe(S)) {
    swept = true;
    if (first < end) {
      std::uint16_t* laneRows[N];
      int laneRun[N];
      for (std::size_t I = 0; I < N; ++I) laneRows[I] = rows[I][0], laneRun[I] = run[I][0];
      auto column0 = [&](std::uint32_t x) { return kForward ? x0 + (x - first) * per : e0 - 1 - (end - 1 - x) * per; };
      lanes::Sweep<S, kForward>(laneRows, laneRun, dots, plane, line, width, per, first, end, column0, idx);
      for (std::size_t I = 0; I < N; ++I) run[I][0] = laneRun[I];
    }
  } else if constexpr (kVector && kLattice && lanes::kHaveLanes && lanes::LatticeLaneRecipe(S)) {
    // Only where each input pixel gives one column in each column phase.
    swept = per == K && (!kThenCoarse || m == 1);
    if (swept && first < end)
      lanes::LatticeSweep<S, kForward>(rows, run, dots, plane, line, width, r.mPhaseSplit.data() + rowPhase,
                                       Base::kPhases, R, first, end, idx);
  }
  if constexpr (kVector && kLattice && lanes::kHaveLanes && lanes::PhaseLaneRecipe(S)) {
    if (!swept && first < end) {
      // Of each column phase with a column in the pass: the behind entry of
      // its first column and the own entry of its last.
      bool has[K];
      std::uint32_t firstBehind[K], lastBelow[K];
      for (std::uint32_t c = 0; c < K; ++c) {
        has[c] = spans[c].high >= spans[c].low;
        firstBehind[c] = static_cast<std::uint32_t>(kForward ? spans[c].low : spans[c].high + 2);
        lastBelow[c] = static_cast<std::uint32_t>(kForward ? spans[c].high + 1 : spans[c].low + 1);
      }
      auto column0 = [&](std::uint32_t x) { return kForward ? x0 + (x - first) * per : e0 - 1 - (end - 1 - x) * per; };
      lanes::SweepPhases<S, kForward>(rows, run, dots, plane, line, width, r.mPhaseSplit.data() + rowPhase,
                                       Base::kPhases, has, firstBehind, lastBelow, per, first, end, column0,
                                       coarseStep, idx);
    }
    swept = true;
  }
  if (!swept) {
    // What each column phase of the row sees of the pixel: on a lattice the
    // level its phase-split entry deals it.
    InkPixel px[N][K];
    bool coupled[P > 0 ? P : 1][K] = {};
    InkPixel pairPx[P > 0 ? P : 1][K];

    for (std::uint32_t n = first; n < end; ++n) {
      const std::uint32_t x = kForward ? n : end - 1 - (n - first);
      ForEach(Inks{}, [&](auto i) {
        constexpr std::size_t I = decltype(i)::value;
        constexpr const InkRecipe& ink = S.inks[I];
        const int v = line[std::size_t(ink.contone) * width + x];
        for (std::uint32_t c = 0; c < K; ++c) {
          int level = v;
          if constexpr (kLattice && !(kThenCoarse && ink.coarse))
            level = r.mPhaseSplit[std::size_t(v) * Base::kPhases + rowPhase + R * c];
          InkPixel& q = px[I][c];
          q.level = level;
          q.added = static_cast<std::uint16_t>(level * ink.gain);
          q.base = (*ink.startup)[level];
          q.noise = NoiseRowOf(ink, level);
          q.cls = &(*ink.map)[level];
        }
      });
      for (std::size_t p = 0; p < P; ++p) {
        for (std::uint32_t c = 0; c < K; ++c) {
          const InkPixel& a = px[S.pairs[p].first][c];
          const InkPixel& b = px[S.pairs[p].second][c];
          coupled[p][c] = a.level <= kCoupledMaxLevel && b.level <= kCoupledMaxLevel;
          if (coupled[p][c]) {
            const InkRecipe& ink = S.inks[S.pairs[p].first];
            const int sum = a.level + b.level;
            pairPx[p][c].base = (*ink.startup)[sum];
            pairPx[p][c].noise = NoiseRowOf(ink, sum);
            pairPx[p][c].cls = &(*ink.map)[sum];
          }
        }
      }
      const std::uint32_t column0 = kForward ? x0 + (x - first) * per : e0 - 1 - (end - 1 - x) * per;
      const std::uint32_t coarse = kForward ? first * m + (x - first) : end * m - 1 - (end - 1 - x);

      for (std::uint32_t k = 0; k < per; ++k) {
        const std::uint32_t X = kForward ? column0 + k : column0 - k;
        const std::uint32_t c = X % K;
        const std::uint32_t slot = X / K;
        const std::uint32_t below = slot + 1;
        const std::uint32_t behind = kForward ? slot : slot + 2;

        ForEach(Inks{}, [&](auto i) {
          constexpr std::size_t I = decltype(i)::value;
          if constexpr (!IsPaired(S, I) && !(kThenCoarse && S.inks[I].coarse)) {
            constexpr const InkRecipe& ink = S.inks[I];
            const std::uint32_t bit = ink.coarse                                 ? coarse
                                      : S.columns == Columns::kPairByDirection ? 2 * X + (kForward ? 0 : 1)
                                                                               : X;
            const InkPixel& q = px[I][c];
            std::uint16_t* row = rows[I][c];
            int e = Wrap(row[below] + run[I][c] + q.added);
            const int dot = PlainPixel(e, q.level, q.base + q.noise[idx], ink.decay);
            plane[I][bit >> 3] |= static_cast<std::uint8_t>((0x80u >> (bit & 7u)) & -dot);
            dots[I] += static_cast<std::uint32_t>(dot);
            run[I][c] = Spread(e, *q.cls, row, behind, below);
          }
        });

        for (std::size_t p = 0; p < P; ++p) {
          const std::size_t A = S.pairs[p].first, B = S.pairs[p].second;
          const InkRecipe& inkA = S.inks[A];
          const InkRecipe& inkB = S.inks[B];
          const InkPixel& qa = px[A][c];
          const InkPixel& qb = px[B][c];
          const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (X & 7u));
          int ea = Wrap(rows[A][c][below] + run[A][c] + qa.added);
          int eb = Wrap(rows[B][c][below] + run[B][c] + qb.added);
          const WeightClass* ca = qa.cls;
          const WeightClass* cb = qb.cls;
          PairDot winner = PairDot::kNone;
          if (coupled[p][c]) {
            // One test at the sum of the levels; the sum of the errors is not
            // wrapped to 16 bits.
            if (ea + eb > pairPx[p][c].base + pairPx[p][c].noise[idx])
              winner = CoupledWinner(ea, eb, qa.level, qb.level);
            ca = cb = pairPx[p][c].cls;
          }
          const bool dotA = coupled[p][c] ? winner == PairDot::kFirst
                                          : qa.level != 0 && ea > qa.base + qa.noise[idx];
          const bool dotB = coupled[p][c] ? winner == PairDot::kSecond
                                          : qb.level != 0 && eb > qb.base + qb.noise[idx];
          if (dotA) {
            plane[A][X >> 3] |= mask;
            dots[A] += 1;
            ea = Wrap(ea - kDotValue);
          }
          if (dotB) {
            plane[B][X >> 3] |= mask;
            dots[B] += 1;
            eb = Wrap(eb - kDotValue);
          }
          if (qa.level == 0) ea = Decayed(ea, inkA.decay);
          if (qb.level == 0) eb = Decayed(eb, inkB.decay);
          run[A][c] = Spread(ea, *ca, rows[A][c], behind, below);
          run[B][c] = Spread(eb, *cb, rows[B][c], behind, below);
        }
        idx = (idx + 1) & (kNoiseRowLength - 1);
      }

      if constexpr (kThenCoarse) coarseStep(x, idx);
    }
  }

  // Each phase's first pixel handed its behind share to the entry outside
  // its span: it goes back to that pixel's own entry.
  ForEach(Inks{}, [&](auto i) {
    constexpr std::size_t I = decltype(i)::value;
    constexpr const InkRecipe& ink = S.inks[I];
    for (std::uint32_t c = 0; c < K; ++c) {
      std::uint16_t* row = rows[I][c];
      if (kForward) {
        const std::size_t s = std::size_t(spans[c].low) + 1;
        row[s] = static_cast<std::uint16_t>(row[s] + row[s - 1]);
        row[s - 1] = 0;
      } else {
        const std::size_t s = std::size_t(spans[c].high + 1);
        row[s] = static_cast<std::uint16_t>(row[s] + row[s + 1]);
        row[s + 1] = 0;
      }
      r.mRunning[ink.ink * Base::kPhases + rowPhase + R * c] = static_cast<std::int16_t>(run[I][c]);
    }
    r.mDotCounts[ink.counter] = dots[I];
  });
  r.mNoiseIndex = idx;
}

constexpr bool InksFitBase(const SweepRecipe& s, unsigned baseInks) {
  for (std::size_t i = 0; i < s.inkCount; ++i)
    if (s.inks[i].ink >= baseInks || s.inks[i].counter >= kCounterCount) return false;
  for (std::size_t p = 0; p < s.pairCount; ++p)
    if (s.pairs[p].first >= s.inkCount || s.pairs[p].second >= s.inkCount) return false;
  return true;
}

}  // namespace sweep_detail

// One row of recipe S on routine r. A routine without its error rows
// diffuses nothing: its output row is only cleared. kVector false keeps the
// row on the scalar form (the tests hold the two forms to the same result).
template <const SweepRecipe& S, bool kVector = true, class Base>
void RunRow(Base& r, const std::uint8_t* line, std::uint8_t* out, std::uint32_t row, std::uint32_t first,
            std::uint32_t end) {
  static_assert(S.inkCount >= 1 && S.inkCount <= kMaxInks, "a routine diffuses one to six inks");
  static_assert(sweep_detail::InksFitBase(S, Base::kInks), "the recipe's inks are the base's");
  static_assert(S.columnPhases >= 1 && S.rowPhases >= 1 &&
                    unsigned(S.columnPhases) * S.rowPhases == Base::kPhases,
                "the recipe's lattice is the base's");
  static_assert((S.columns != Columns::kPairByDirection && S.columns != Columns::kFineThenCoarse) ||
                    S.pairCount == 0,
                "paired and mixed columns decide inks alone");
  static_assert(Base::kPhases == 1 || (S.passes == Passes::kSerpentine && S.clearing == Clearing::kBothSides),
                "a lattice runs one pass a row and clears its rows on both sides");
  std::memset(out, 0, r.mOutputRowBytes);
  r.mNoiseIndex = static_cast<std::uint32_t>(rand_nos[row & (kNoiseRowLength - 1)]) % kNoiseRowLength;
  if (!r.HasErrorRows()) return;
  const std::uint32_t rowPhase = row % S.rowPhases;
  const bool forward = S.turn == Turn::kOddRows ? (row & 1u) != 0 : ((row / S.rowPhases) & 1u) == 0;
  if (S.passes == Passes::kBoth) {
    sweep_detail::Pass<S, true, kVector>(r, line, out, rowPhase, first, end);
    sweep_detail::Pass<S, false, kVector>(r, line, out, rowPhase, first, end);
  } else if (forward) {
    sweep_detail::Pass<S, true, kVector>(r, line, out, rowPhase, first, end);
  } else {
    sweep_detail::Pass<S, false, kVector>(r, line, out, rowPhase, first, end);
  }
}

}  // namespace hollund_halftone
