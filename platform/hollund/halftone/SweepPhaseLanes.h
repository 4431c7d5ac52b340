// The vector form of a lattice pass of the family-r sweep: the inks of a
// lattice recipe side by side in 16-bit lanes as in SweepLanes.h, with one
// set of lanes per column phase. All inks of an output column belong to the
// same phase, so one vector steps them together; each phase keeps its own
// running errors, its own pending entry (the below share its last column
// left, which its next column's behind share lands on) and its own
// parameter blocks, those of the levels the phase-split table deals it.
// The phases of a row take turns column by column, so their chains
// overlap instead of waiting on one another.
//
// Where every phase is dealt the same levels (every level at or above the
// table's threshold) the phases share one set of blocks, and blocks stay
// while the levels of the input repeat.
//
// It serves lattice recipes of two to eight inks without coupled pairs
// whose columns follow each other along the row: the repeat rule, the
// paired columns (the dot of column X on bit 2X or 2X + 1 by direction, a
// coarse ink's on bit X) and the fine columns of the mixed rule, whose
// coarse inks the caller steps once per input pixel through `afterPixel`.
// The scalar form of SweepEngine.h computes the same bits, entries, errors
// and counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/hollund/halftone/SweepLanes.h"

namespace hollund_halftone::lanes {

constexpr bool PhaseLaneRecipe(const SweepRecipe& s) {
  return LaneRecipe(s) && s.pairCount == 0 &&
         (s.columns == Columns::kRepeat || s.columns == Columns::kPairByDirection ||
          s.columns == Columns::kFineThenCoarse);
}

// Whether the lanes step ink i: all but a mixed recipe's coarse inks.
template <const SweepRecipe& S>
constexpr bool Laned(std::size_t i) {
  return !(S.columns == Columns::kFineThenCoarse && S.inks[i].coarse);
}

// Whether ink i's dots land on its column itself while the other inks'
// land on a column of each pair.
template <const SweepRecipe& S>
constexpr bool OnItsColumn(std::size_t i) {
  return S.columns == Columns::kPairByDirection && S.inks[i].coarse;
}

#if defined(__SSE2__)

// Input pixels first <= x < end (first < end) of lattice recipe S in one
// direction, `per` columns each from column0(x); column X belongs to column
// phase X mod K at slot X div K. rows[i][c] and run[i][c] are ink i's error
// row and running error of column phase c; `split` is the phase-split table
// from the row phase's entry on (entry v x stride + R x c for column phase
// c). Of each phase with a column in the pass: firstBehind[c], the behind
// entry of its first column, and lastBelow[c], the own entry of its last.
// The inks marked coarse of a mixed recipe are left to afterPixel(x, idx),
// called after the columns of each input pixel with the noise index.
// Clearing and fold are the caller's.
template <const SweepRecipe& S, bool kForward, class Column0, class AfterPixel>
void SweepPhases(std::uint16_t* (*rows)[S.columnPhases], int (*run)[S.columnPhases], std::uint32_t* dots,
                  std::uint8_t* const* plane, const std::uint8_t* line, std::uint32_t width,
                  const std::uint8_t* split, std::uint32_t stride, const bool* has, const std::uint32_t* firstBehind,
                  const std::uint32_t* lastBelow, std::uint32_t per, std::uint32_t first, std::uint32_t end,
                  Column0 column0, AfterPixel afterPixel, std::uint32_t& noiseIndex) {
  constexpr std::size_t N = S.inkCount;
  constexpr std::uint32_t K = S.columnPhases;
  constexpr std::uint32_t R = S.rowPhases;
  constexpr bool kMixed = S.columns == Columns::kFineThenCoarse;
  constexpr bool kPaired = S.columns == Columns::kPairByDirection;
  static constexpr bool kAnyOnItsColumn = [] {
    for (std::size_t i = 0; i < N; ++i)
      if (OnItsColumn<S>(i)) return true;
    return false;
  }();
  // The bit a column's dot sets, and how far the bits of consecutive
  // columns lie apart.
  constexpr std::uint32_t kBitStep = kPaired ? 2 : 1;
  auto bitOf = [](std::uint32_t X) { return kPaired ? 2 * X + (kForward ? 0u : 1u) : X; };
  static constexpr LaneOrder kLanes = MakeLaneOrder(S);
  using Inks = std::make_index_sequence<N>;
  const std::int16_t* const params = Parameters<S>();
  const __m128i zero = _mm_setzero_si128();
  const __m128i dotValue = _mm_set1_epi16(static_cast<std::int16_t>(halftone_core::kDotValue));
  struct Masks {
    alignas(16) std::int16_t halve[8];
  };
  static constexpr Masks kMasks = [] {
    Masks m{};
    for (std::size_t i = 0; i < N; ++i) m.halve[kLanes.laneOf[i]] = S.inks[i].decay == Decay::kHalve ? -1 : 0;
    return m;
  }();
  static constexpr bool kAnyHalves = [] {
    for (std::size_t i = 0; i < N; ++i)
      if (S.inks[i].decay == Decay::kHalve) return true;
    return false;
  }();
  const __m128i halve = _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks.halve));
  const __m128i* const noiseVectors = NoiseVectors();
  __m128i columnBit[8];
  for (unsigned k = 0; k < 8; ++k) columnBit[k] = _mm_set1_epi16(static_cast<std::int16_t>(0x80u >> k));

  __m128i runV[K], pending[K];
  for (std::uint32_t c = 0; c < K; ++c) {
    runV[c] = pending[c] = zero;
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      constexpr int L = kLanes.laneOf[I];
      if constexpr (Laned<S>(I)) {
        runV[c] = _mm_insert_epi16(runV[c], run[I][c], L);
        if (has[c]) pending[c] = _mm_insert_epi16(pending[c], rows[I][c][firstBehind[c]], L);
      }
    });
  }
  __m128i bits = zero, ownBits = zero, counts = zero;
  std::uint32_t total[N] = {};
  auto flushBits = [&](std::uint32_t byte) {
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      constexpr int L = kLanes.laneOf[I];
      if constexpr (Laned<S>(I) && !OnItsColumn<S>(I))
        plane[I][byte] |= static_cast<std::uint8_t>(_mm_extract_epi16(bits, L));
    });
    bits = zero;
  };
  // The inks whose dots land on their column itself.
  auto flushOwnBits = [&](std::uint32_t byte) {
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      constexpr int L = kLanes.laneOf[I];
      if constexpr (OnItsColumn<S>(I)) plane[I][byte] |= static_cast<std::uint8_t>(_mm_extract_epi16(ownBits, L));
    });
    ownBits = zero;
  };
  auto flushCounts = [&] {
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      constexpr int L = kLanes.laneOf[I];
      if constexpr (Laned<S>(I)) total[I] += static_cast<std::uint32_t>(-static_cast<std::int16_t>(_mm_extract_epi16(counts, L)));
    });
    counts = zero;
  };

  // The parameter blocks of each column phase; phases dealt the levels of
  // phase 0 point at its blocks.
  __m128i blocks[K][8] = {};
  const __m128i* f[K];
  for (std::uint32_t c = 0; c < K; ++c) f[c] = blocks[c];
  auto build = [&](__m128i* out, const std::uint8_t* level) {
    for (std::size_t lane = 0; lane < 8; ++lane) {
      const std::size_t ink = kLanes.inkOf[lane];
      out[lane] = lane < N ? _mm_load_si128(reinterpret_cast<const __m128i*>(
                                 params + (std::size_t(level[ink]) * N + ink) * kFields))
                           : zero;
    }
    Transpose8(out);
  };

  std::uint8_t levels[N] = {};
  std::uint32_t idx = noiseIndex;
  std::uint32_t sinceFlush = 0;
  std::uint32_t X = column0(kForward ? first : end - 1);
  for (std::uint32_t n = first; n < end; ++n) {
    const std::uint32_t x = kForward ? n : end - 1 - (n - first);
    bool same = n != first;
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      const std::uint8_t v = line[std::size_t(S.inks[I].contone) * width + x];
      same = same && v == levels[I];
      levels[I] = v;
    });
    if (!same) {
      std::uint8_t dealt[K][N];
      for (std::uint32_t c = 0; c < K; ++c)
        for (std::size_t i = 0; i < N; ++i) dealt[c][i] = split[std::size_t(levels[i]) * stride + R * c];
      build(blocks[0], dealt[0]);
      for (std::uint32_t c = 1; c < K; ++c) {
        bool asPhase0 = true;
        for (std::size_t i = 0; i < N; ++i) asPhase0 = asPhase0 && dealt[c][i] == dealt[0][i];
        if (asPhase0) {
          f[c] = blocks[0];
        } else {
          build(blocks[c], dealt[c]);
          f[c] = blocks[c];
        }
      }
    }
    const std::uint32_t c0 = column0(x);
    for (std::uint32_t k = 0; k < per; ++k) {
      X = kForward ? c0 + k : c0 - k;
      const std::uint32_t c = X % K;
      const std::uint32_t slot = X / K;
      const std::uint32_t below = slot + 1;
      const std::uint32_t behind = kForward ? slot : slot + 2;
      const __m128i* F = f[c];
      __m128i b = zero;
      ForEach(Inks{}, [&](auto i) {
        constexpr int I = decltype(i)::value;
        constexpr int L = kLanes.laneOf[I];
        if constexpr (Laned<S>(I)) b = _mm_insert_epi16(b, rows[I][c][below], L);
      });
      __m128i e = _mm_add_epi16(_mm_add_epi16(b, F[kAdded]), runV[c]);
      const __m128i threshold = _mm_add_epi16(F[kBase], _mm_mullo_epi16(F[kFactor], noiseVectors[idx]));
      const __m128i dot = _mm_cmpgt_epi16(e, threshold);
      __m128i change = ThirtyOneThirtySecondsChange(e);
      if constexpr (kAnyHalves)
        change = _mm_or_si128(_mm_and_si128(halve, HalvedChange(e)), _mm_andnot_si128(halve, change));
      e = _mm_add_epi16(_mm_sub_epi16(e, _mm_and_si128(dot, dotValue)), _mm_and_si128(F[kWhite], change));
      const __m128i behindShare = _mm_add_epi16(_mm_mulhi_epi16(e, F[kBehind1]), _mm_mulhi_epi16(e, F[kBehind2]));
      const __m128i belowShare = _mm_add_epi16(_mm_mulhi_epi16(e, F[kBelow1]), _mm_mulhi_epi16(e, F[kBelow2]));
      runV[c] = _mm_sub_epi16(_mm_sub_epi16(e, behindShare), belowShare);
      const __m128i behindEntry = _mm_add_epi16(pending[c], behindShare);
      ForEach(Inks{}, [&](auto i) {
        constexpr int I = decltype(i)::value;
        constexpr int L = kLanes.laneOf[I];
        if constexpr (Laned<S>(I)) rows[I][c][behind] = static_cast<std::uint16_t>(_mm_extract_epi16(behindEntry, L));
      });
      pending[c] = belowShare;
      const std::uint32_t B = bitOf(X);
      bits = _mm_or_si128(bits, _mm_and_si128(dot, columnBit[B & 7u]));
      counts = _mm_add_epi16(counts, dot);
      if (kForward ? (B & 7u) + kBitStep >= 8u : (B & 7u) < kBitStep) flushBits(B >> 3);
      if constexpr (kAnyOnItsColumn) {
        ownBits = _mm_or_si128(ownBits, _mm_and_si128(dot, columnBit[X & 7u]));
        if ((X & 7u) == (kForward ? 7u : 0u)) flushOwnBits(X >> 3);
      }
      if (++sinceFlush == 16384) {
        flushCounts();
        sinceFlush = 0;
      }
      idx = (idx + 1) & (kNoiseRowLength - 1);
    }
    if constexpr (kMixed) afterPixel(x, idx);
  }
  flushBits(bitOf(X) >> 3);
  if constexpr (kAnyOnItsColumn) flushOwnBits(X >> 3);
  flushCounts();
  for (std::uint32_t c = 0; c < K; ++c) {
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      constexpr int L = kLanes.laneOf[I];
      if constexpr (Laned<S>(I)) {
        if (has[c]) rows[I][c][lastBelow[c]] = static_cast<std::uint16_t>(_mm_extract_epi16(pending[c], L));
        run[I][c] = static_cast<std::int16_t>(_mm_extract_epi16(runV[c], L));
      }
    });
  }
  ForEach(Inks{}, [&](auto i) {
    constexpr int I = decltype(i)::value;
    if constexpr (Laned<S>(I)) dots[I] += total[I];
  });
  noiseIndex = idx;
}

#else

template <const SweepRecipe& S, bool kForward, class Column0, class AfterPixel>
void SweepPhases(std::uint16_t* (*)[S.columnPhases], int (*)[S.columnPhases], std::uint32_t*,
                  std::uint8_t* const*, const std::uint8_t*, std::uint32_t, const std::uint8_t*, std::uint32_t,
                  const bool*, const std::uint32_t*, const std::uint32_t*, std::uint32_t, std::uint32_t,
                  std::uint32_t, Column0, AfterPixel, std::uint32_t&) {}

#endif

}  // namespace hollund_halftone::lanes
