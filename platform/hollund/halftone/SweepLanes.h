// The vector form of a family-r sweep: the inks of a plain recipe side by
// side in the 16-bit lanes of one SSE2 vector, so that one instruction steps
// every ink of an output column. The diffusion is serial along the row but
// the inks of a plain routine are independent, and their arithmetic is
// 16-bit already: sums wrap as the rules want, and an arithmetic right shift
// by s is the high half of a product by 2^(16 - s).
//
// Per output column the lanes gather the inks' own entries, add the level's
// share and the running error, test against Startup[v] + factor x noise
// (the noise rows are row 0 times 1, 2, 4 and 6), take the dot value off,
// decay the lanes at level 0, and split. The behind share of a column lands
// on the entry the column before it left as its below share, so that entry
// is kept in a register and written once, with both shares in it.
//
// The two inks of a coupled pair sit in neighbouring lanes (pairs first,
// then the other inks), so that swapping neighbours puts each ink's error
// beside its partner's: the pair's test is a saturating sum of the two
// (saturation keeps the comparison with a threshold below 32767 exact), and
// the dot goes to the first ink or the second as the pair rule says.
//
// It serves the recipes without fine/coarse columns; the sweep engine runs
// those on its scalar form. Both compute the same bits, entries, errors and
// counts, which the reference tests hold them to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/hollund/halftone/SweepRecipe.h"

namespace hollund_halftone::lanes {

// Shift s of a share term as the multiplier whose high product half is
// e >> s; 0 for no term; -1 where 16 bits cannot hold it.
constexpr int ShiftMultiplier(unsigned shift) {
  return shift == 0 ? 0 : (shift >= 2 && shift <= 14) ? 1 << (16 - shift) : -1;
}

constexpr bool ClassFits(const halftone_core::WeightClass& c) {
  return c.keepMul == 0 && ShiftMultiplier(c.behind1) >= 0 && ShiftMultiplier(c.behind2) >= 0 &&
         ShiftMultiplier(c.below1) >= 0 && ShiftMultiplier(c.below2) >= 0;
}

// Two to eight inks whose values fit 16-bit lanes; the two inks of a pair
// share their tables (the pair is tested and split with them). One ink
// gains nothing from lanes: its chain from column to column is as long, and
// the gathering costs more than it saves.
constexpr bool LaneRecipe(const SweepRecipe& s) {
  if (s.inkCount < 2 || s.inkCount > 8 || s.columns == Columns::kFineCoarse) return false;
  for (std::size_t i = 0; i < s.inkCount; ++i) {
    const InkRecipe& ink = s.inks[i];
    if (ink.gain > 16) return false;
    for (const halftone_core::WeightClass& c : *ink.map)
      if (!ClassFits(c)) return false;
  }
  for (std::size_t p = 0; p < s.pairCount; ++p) {
    const InkRecipe& a = s.inks[s.pairs[p].first];
    const InkRecipe& b = s.inks[s.pairs[p].second];
    if (a.startup != b.startup || a.random != b.random || a.map != b.map || a.gain != b.gain) return false;
  }
  return true;
}

// Which lane each ink takes: pair p in lanes 2p (its first ink) and 2p + 1,
// then the other inks in recipe order.
struct LaneOrder {
  std::uint8_t laneOf[8];
  std::uint8_t inkOf[8];
};
constexpr LaneOrder MakeLaneOrder(const SweepRecipe& s) {
  LaneOrder o{};
  bool placed[8] = {};
  unsigned lane = 0;
  for (std::size_t p = 0; p < s.pairCount; ++p) {
    o.laneOf[s.pairs[p].first] = static_cast<std::uint8_t>(lane++);
    o.laneOf[s.pairs[p].second] = static_cast<std::uint8_t>(lane++);
    placed[s.pairs[p].first] = placed[s.pairs[p].second] = true;
  }
  for (std::size_t i = 0; i < s.inkCount; ++i)
    if (!placed[i]) o.laneOf[i] = static_cast<std::uint8_t>(lane++);
  for (std::size_t i = 0; i < s.inkCount; ++i) o.inkOf[o.laneOf[i]] = static_cast<std::uint8_t>(i);
  return o;
}

#if defined(__SSE2__)

inline constexpr bool kHaveLanes = true;

// The parameter block of an ink at a level.
enum Field : unsigned {
  kAdded,     // level x gain
  kBase,      // Startup[level]; 32767 at level 0, where no dot is set
  kFactor,    // the noise row's multiple of row 0; 0 at level 0
  kBehind1,   // multipliers of the share terms (0: no term)
  kBehind2,
  kBelow1,
  kBelow2,
  kWhite,     // -1 at level 0: the lane decays
  kFields
};

// The blocks of recipe S, [level][ink][field], built the first time a row
// needs them.
template <const SweepRecipe& S>
const std::int16_t* Parameters() {
  struct Table {
    alignas(16) std::int16_t v[256][S.inkCount][kFields];
    Table() : v{} {
      constexpr std::int16_t kFactorOfRow[kNoiseRows] = {1, 2, 4, 6};
      for (unsigned level = 0; level < 256; ++level)
        for (std::size_t i = 0; i < S.inkCount; ++i) {
          const InkRecipe& ink = S.inks[i];
          std::int16_t* p = v[level][i];
          p[kAdded] = static_cast<std::int16_t>(level * ink.gain);
          const std::int32_t row = ink.random != nullptr ? (*ink.random)[level] : 0;
          p[kBase] = static_cast<std::int16_t>(level == 0 ? 32767 : (*ink.startup)[level]);
          p[kFactor] = level == 0 ? 0 : kFactorOfRow[row];
          const halftone_core::WeightClass& c = (*ink.map)[level];
          p[kBehind1] = static_cast<std::int16_t>(ShiftMultiplier(c.behind1));
          p[kBehind2] = static_cast<std::int16_t>(ShiftMultiplier(c.behind2));
          p[kBelow1] = static_cast<std::int16_t>(ShiftMultiplier(c.below1));
          p[kBelow2] = static_cast<std::int16_t>(ShiftMultiplier(c.below2));
          p[kWhite] = level == 0 ? -1 : 0;
        }
    }
  };
  static const Table table;
  return &table.v[0][0][0];
}

// Row 0 of rand_nos with every offset repeated across a vector, built the
// first time a row needs it.
inline const __m128i* NoiseVectors() {
  struct Table {
    __m128i v[kNoiseRowLength];
    Table() {
      for (unsigned i = 0; i < kNoiseRowLength; ++i) v[i] = _mm_set1_epi16(static_cast<std::int16_t>(rand_nos[i]));
    }
  };
  static const Table table;
  return table.v;
}

// Rows r[0..7] of eight 16-bit values become their columns.
inline void Transpose8(__m128i r[8]) {
  const __m128i t0 = _mm_unpacklo_epi16(r[0], r[1]), t1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i t2 = _mm_unpacklo_epi16(r[2], r[3]), t3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i t4 = _mm_unpacklo_epi16(r[4], r[5]), t5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i t6 = _mm_unpacklo_epi16(r[6], r[7]), t7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
  const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
  const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
  const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
  r[0] = _mm_unpacklo_epi64(u0, u4);
  r[1] = _mm_unpackhi_epi64(u0, u4);
  r[2] = _mm_unpacklo_epi64(u1, u5);
  r[3] = _mm_unpackhi_epi64(u1, u5);
  r[4] = _mm_unpacklo_epi64(u2, u6);
  r[5] = _mm_unpackhi_epi64(u2, u6);
  r[6] = _mm_unpacklo_epi64(u3, u7);
  r[7] = _mm_unpackhi_epi64(u3, u7);
}

// What e x 31 / 32, truncated toward zero, adds to e: -sign(e) x
// ceil(|e| / 32), from the arithmetic shift of -|e| (kept as min(e, -e) so
// that -32768 stays exact).
inline __m128i ThirtyOneThirtySecondsChange(__m128i e) {
  const __m128i t = _mm_srai_epi16(_mm_min_epi16(e, _mm_sub_epi16(_mm_setzero_si128(), e)), 5);
  const __m128i sign = _mm_srai_epi16(e, 15);
  return _mm_sub_epi16(_mm_xor_si128(t, sign), sign);
}

// What e / 2, truncated toward zero, adds to e.
inline __m128i HalvedChange(__m128i e) {
  return _mm_sub_epi16(_mm_srai_epi16(_mm_sub_epi16(e, _mm_srai_epi16(e, 15)), 1), e);
}

// Each lane beside its neighbour: 0 <-> 1, 2 <-> 3, 4 <-> 5, 6 <-> 7.
inline __m128i SwapNeighbours(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
}

template <typename F, std::size_t... I>
inline void ForEach(std::index_sequence<I...>, F&& f) {
  (f(std::integral_constant<std::size_t, I>{}), ...);
}

// Input pixels first <= x < end (first < end) of recipe S in one direction,
// `per` columns each from column0(x); the error rows, running errors, dot
// counts and planes are the caller's, the starting-side clear and the guard
// fold too.
template <const SweepRecipe& S, bool kForward, class Column0>
void Sweep(std::uint16_t* const* rows, int* run, std::uint32_t* dots, std::uint8_t* const* plane,
           const std::uint8_t* line, std::uint32_t width, std::uint32_t per, std::uint32_t first, std::uint32_t end,
           Column0 column0, std::uint32_t& noiseIndex) {
  constexpr std::size_t N = S.inkCount;
  constexpr std::size_t P = S.pairCount;
  static constexpr LaneOrder kLanes = MakeLaneOrder(S);
  using Inks = std::make_index_sequence<N>;
  const std::int16_t* const params = Parameters<S>();
  const __m128i zero = _mm_setzero_si128();
  const __m128i dotValue = _mm_set1_epi16(static_cast<std::int16_t>(halftone_core::kDotValue));
  // Lane constants: which decay halves, which lanes are a pair's first ink
  // and which its second.
  struct Masks {
    alignas(16) std::int16_t halve[8], first[8], second[8];
  };
  static constexpr Masks kMasks = [] {
    Masks m{};
    for (std::size_t i = 0; i < N; ++i) m.halve[kLanes.laneOf[i]] = S.inks[i].decay == Decay::kHalve ? -1 : 0;
    for (std::size_t p = 0; p < P; ++p) {
      m.first[2 * p] = -1;
      m.second[2 * p + 1] = -1;
    }
    return m;
  }();
  const __m128i halve = _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks.halve));
  const __m128i isFirst = _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks.first));
  const __m128i isSecond = _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks.second));
  const __m128i* const noiseVectors = NoiseVectors();
  __m128i columnBit[8];
  for (unsigned k = 0; k < 8; ++k) columnBit[k] = _mm_set1_epi16(static_cast<std::int16_t>(0x80u >> k));

  __m128i runV = zero, pending = zero, bits = zero, counts = zero;
  const std::uint32_t firstColumn = column0(kForward ? first : end - 1);
  const std::uint32_t firstBehind = kForward ? firstColumn : firstColumn + 2;
  ForEach(Inks{}, [&](auto i) {
    constexpr int I = decltype(i)::value;
    constexpr int L = kLanes.laneOf[I];
    runV = _mm_insert_epi16(runV, run[I], L);
    pending = _mm_insert_epi16(pending, rows[I][firstBehind], L);
  });
  std::uint32_t total[N] = {};
  auto flushBits = [&](std::uint32_t byte) {
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      constexpr int L = kLanes.laneOf[I];
      plane[I][byte] |= static_cast<std::uint8_t>(_mm_extract_epi16(bits, L));
    });
    bits = zero;
  };
  auto flushCounts = [&] {
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      // Each lane counts down once per dot; emptied well before 32768.
      constexpr int L = kLanes.laneOf[I];
      total[I] += static_cast<std::uint32_t>(-static_cast<std::int16_t>(_mm_extract_epi16(counts, L)));
    });
    counts = zero;
  };

  __m128i f[8] = {};
  __m128i coupled = zero;  // lanes of the pairs decided together at this pixel
  std::uint8_t levels[N] = {};
  std::uint32_t idx = noiseIndex;
  std::uint32_t sinceFlush = 0;
  std::uint32_t X = firstColumn;
  for (std::uint32_t n = first; n < end; ++n) {
    const std::uint32_t x = kForward ? n : end - 1 - (n - first);
    // The parameters stay while the levels repeat, as across flat fields.
    bool same = n != first;
    ForEach(Inks{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      const std::uint8_t v = line[std::size_t(S.inks[I].contone) * width + x];
      same = same && v == levels[I];
      levels[I] = v;
    });
    if (!same) {
      // A coupled pair (both levels at most 47) is tested and split at the
      // sum of its levels; each ink still adds and decays by its own level.
      unsigned blockLevel[N];
      for (std::size_t i = 0; i < N; ++i) blockLevel[i] = levels[i];
      alignas(16) std::int16_t coupledLanes[8] = {};
      bool anyCoupled = false;
      for (std::size_t p = 0; p < P; ++p) {
        const std::size_t a = S.pairs[p].first, b = S.pairs[p].second;
        if (levels[a] <= halftone_core::kCoupledMaxLevel && levels[b] <= halftone_core::kCoupledMaxLevel) {
          blockLevel[a] = blockLevel[b] = unsigned(levels[a]) + levels[b];
          coupledLanes[2 * p] = coupledLanes[2 * p + 1] = -1;
          anyCoupled = true;
        }
      }
      for (std::size_t lane = 0; lane < 8; ++lane) {
        const std::size_t ink = kLanes.inkOf[lane];
        f[lane] = lane < N ? _mm_load_si128(reinterpret_cast<const __m128i*>(
                                 params + (std::size_t(blockLevel[ink]) * N + ink) * kFields))
                           : zero;
      }
      Transpose8(f);
      // Where no pair is coupled every block is the ink's own.
      if (anyCoupled) {
        coupled = _mm_load_si128(reinterpret_cast<const __m128i*>(coupledLanes));
        alignas(16) std::int16_t added[8] = {}, white[8] = {};
        for (std::size_t i = 0; i < N; ++i) {
          added[kLanes.laneOf[i]] = static_cast<std::int16_t>(levels[i] * S.inks[i].gain);
          white[kLanes.laneOf[i]] = levels[i] == 0 ? -1 : 0;
        }
        f[kAdded] = _mm_load_si128(reinterpret_cast<const __m128i*>(added));
        f[kWhite] = _mm_load_si128(reinterpret_cast<const __m128i*>(white));
      } else {
        coupled = zero;
      }
    }
    const std::uint32_t c0 = column0(x);
    for (std::uint32_t k = 0; k < per; ++k) {
      X = kForward ? c0 + k : c0 - k;
      const std::uint32_t below = X + 1;
      const std::uint32_t behind = kForward ? X : X + 2;
      __m128i b = zero;
      ForEach(Inks{}, [&](auto i) {
        constexpr int I = decltype(i)::value;
        constexpr int L = kLanes.laneOf[I];
        b = _mm_insert_epi16(b, rows[I][below], L);
      });
      __m128i e = _mm_add_epi16(_mm_add_epi16(b, f[kAdded]), runV);
      const __m128i threshold = _mm_add_epi16(f[kBase], _mm_mullo_epi16(f[kFactor], noiseVectors[idx]));
      __m128i dot = _mm_cmpgt_epi16(e, threshold);
      if constexpr (P > 0) {
        // The pair's errors summed (saturating: the threshold is below
        // 32767, so the comparison is that of the exact sum); the first ink
        // prints when its error is the larger and its level not 0, else the
        // second when its level is not 0.
        const __m128i partner = SwapNeighbours(e);
        const __m128i pass = _mm_cmpgt_epi16(_mm_adds_epi16(e, partner), threshold);
        const __m128i inked = _mm_andnot_si128(f[kWhite], pass);
        const __m128i firstPrints = _mm_and_si128(inked, _mm_cmpgt_epi16(e, partner));
        const __m128i pairDot = _mm_or_si128(_mm_and_si128(isFirst, firstPrints),
                                             _mm_and_si128(isSecond, _mm_andnot_si128(SwapNeighbours(firstPrints), inked)));
        dot = _mm_or_si128(_mm_and_si128(coupled, pairDot), _mm_andnot_si128(coupled, dot));
      }
      // A lane at level 0 never gets a dot, so its decay adds to the error
      // as it stands.
      __m128i change = ThirtyOneThirtySecondsChange(e);
      if constexpr (P > 0) change = _mm_or_si128(_mm_and_si128(halve, HalvedChange(e)), _mm_andnot_si128(halve, change));
      e = _mm_add_epi16(_mm_sub_epi16(e, _mm_and_si128(dot, dotValue)), _mm_and_si128(f[kWhite], change));
      const __m128i behindShare = _mm_add_epi16(_mm_mulhi_epi16(e, f[kBehind1]), _mm_mulhi_epi16(e, f[kBehind2]));
      const __m128i belowShare = _mm_add_epi16(_mm_mulhi_epi16(e, f[kBelow1]), _mm_mulhi_epi16(e, f[kBelow2]));
      runV = _mm_sub_epi16(_mm_sub_epi16(e, behindShare), belowShare);
      const __m128i behindEntry = _mm_add_epi16(pending, behindShare);
      ForEach(Inks{}, [&](auto i) {
        constexpr int I = decltype(i)::value;
        constexpr int L = kLanes.laneOf[I];
        rows[I][behind] = static_cast<std::uint16_t>(_mm_extract_epi16(behindEntry, L));
      });
      pending = belowShare;
      bits = _mm_or_si128(bits, _mm_and_si128(dot, columnBit[X & 7u]));
      counts = _mm_add_epi16(counts, dot);
      if ((X & 7u) == (kForward ? 7u : 0u)) flushBits(X >> 3);
      if (++sinceFlush == 16384) {
        flushCounts();
        sinceFlush = 0;
      }
      idx = (idx + 1) & (kNoiseRowLength - 1);
    }
  }
  flushBits(X >> 3);
  flushCounts();
  ForEach(Inks{}, [&](auto i) {
    constexpr int I = decltype(i)::value;
    constexpr int L = kLanes.laneOf[I];
    rows[I][X + 1] = static_cast<std::uint16_t>(_mm_extract_epi16(pending, L));
    run[I] = static_cast<std::int16_t>(_mm_extract_epi16(runV, L));
    dots[I] += total[I];
  });
  noiseIndex = idx;
}

#else

inline constexpr bool kHaveLanes = false;

template <const SweepRecipe& S, bool kForward, class Column0>
void Sweep(std::uint16_t* const*, int*, std::uint32_t*, std::uint8_t* const*, const std::uint8_t*, std::uint32_t,
           std::uint32_t, std::uint32_t, std::uint32_t, Column0, std::uint32_t&) {}

#endif

}  // namespace hollund_halftone::lanes
