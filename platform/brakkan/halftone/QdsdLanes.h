// The vector form of the Brakkan error diffusion: the inks of a routine
// side by side in the 16-bit lanes of SSE2 vectors (eight inks a vector),
// so that one instruction steps every ink of an output pixel. The diffusion
// is serial along the line but the inks of a plain routine are independent,
// and its arithmetic is 16-bit already: sums wrap as the rules want, and an
// arithmetic right shift by s is the high half of a product by 2^(16 - s).
//
// It serves the routines without coupled pairs or three-level inks; the
// others, and a page whose values do not fit the lanes (a shift the
// multiplier trick cannot express, a threshold past 16 bits), run on the
// scalar engine. Both compute the same bits, error entries and counts.
//
// Per page the element gives the engine two buffers (LaneBuffers): error
// rows with the inks of one entry side by side, into which the span of the
// element's own rows is copied before a pass and out of which it is copied
// after; and one block of eight parameters per ink and level, built from
// the recipe and the page's shifts the first time a line needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/brakkan/halftone/QdsdRecipe.h"

namespace brakkan_halftone::lanes_detail {

// Only independent two-level inks with error rows of their own share lanes.
constexpr bool LaneRecipe(const RoutineRecipe& s) {
  if (s.pairCount != 0 || s.inkCount > kMaxLanes) return false;
  for (std::size_t i = 0; i < s.inkCount; ++i) {
    if (s.inks[i].twoDropPlane >= 0) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (s.inks[j].slot == s.inks[i].slot) return false;
  }
  return true;
}

// The parameter block of an ink at a level.
enum Field : unsigned {
  kScaled,     // level << shift, as 16 bits
  kBase,       // Startup[level]; 32767 at level 0, where no dot is set
  kRandomMul,  // 1, 2 or 4: the rand_nos row over row 0; 0 at level 0
  kBehind1,    // multipliers of the split terms (0: no term)
  kBehind2,
  kBelow1,
  kBelow2,
  kKeep,       // 0, or (multiplier of e >> keepShift) | keepMul
};

// The multiplier whose high product half is e >> shift; 0 for no term;
// -1 where 16 bits cannot hold it.
constexpr int ShiftMultiplier(unsigned shift) {
  return shift == 0 ? 0 : (shift >= 2 && shift <= 14) ? 1 << (16 - shift) : -1;
}

#if defined(__SSE2__)

inline constexpr bool kHaveLanes = true;

// rand_nos row 0 with every offset repeated across a vector; null unless
// rows 1 and 2 are row 0 doubled and quadrupled and the offsets are small
// (the lanes take an offset as row 0 times the ink's factor).
inline const std::int16_t* RandomVectors() {
  struct Table {
    alignas(16) std::int16_t v[kRandomRowLength][8];
    bool ok = true;
    Table() {
      for (unsigned i = 0; i < kRandomRowLength; ++i) {
        const std::int32_t r = rand_nos[i];
        ok = ok && r >= 0 && r <= 4096 && rand_nos[kRandomRowLength + i] == 2 * r &&
             rand_nos[2 * kRandomRowLength + i] == 4 * r;
        for (auto& lane : v[i]) lane = static_cast<std::int16_t>(r);
      }
    }
  };
  static const Table table;
  return table.ok ? &table.v[0][0] : nullptr;
}

// Fills the parameter blocks of recipe S for the page's shifts; false
// when a value does not fit the lanes.
template <const RoutineRecipe& S>
bool BuildParameters(HalftoneState& st) {
  LaneBuffers& L = st.lanes;
  bool ok = true, odd = false;
  std::memset(L.params, 0, std::size_t(kMaxLanes) * 256 * kLaneFields * sizeof(std::int16_t));
  for (std::size_t i = 0; i < S.inkCount; ++i) {
    const InkRecipe& ink = S.inks[i];
    const std::uint32_t shift = engine_detail::ShiftOf(st, ink);
    if (shift > 15) return false;
    for (unsigned level = 0; level < 256; ++level) {
      std::int16_t* p = L.params + (i * 256 + level) * kLaneFields;
      p[kScaled] = static_cast<std::int16_t>(static_cast<std::uint16_t>(level << shift));
      if (level == 0) {
        p[kBase] = 32767;
        p[kRandomMul] = 0;
      } else {
        const std::int32_t base = (*ink.startup)[level];
        const std::int32_t row = ink.randomByLevel ? (*ink.random)[level] : ink.fixedRow;
        ok = ok && base >= -16384 && base <= 16383 && row >= 0 && row <= 2;
        p[kBase] = static_cast<std::int16_t>(base);
        p[kRandomMul] = static_cast<std::int16_t>(1 << (row & 3));
      }
      const WeightClass& c = (*ink.map)[level];
      const int m[4] = {ShiftMultiplier(c.behind1), ShiftMultiplier(c.behind2), ShiftMultiplier(c.below1),
                        ShiftMultiplier(c.below2)};
      for (unsigned f = 0; f < 4; ++f) {
        ok = ok && m[f] >= 0;
        p[kBehind1 + f] = static_cast<std::int16_t>(m[f]);
      }
      if (c.keepMul != 0) {
        const int k = ShiftMultiplier(c.keepShift);
        ok = ok && c.keepMul <= 3 && k >= 4;
        p[kKeep] = static_cast<std::int16_t>(k | c.keepMul);
        odd = true;
      }
    }
  }
  L.oddKeep = odd;
  return ok;
}

// Whether S runs on the lanes for this page; builds its parameters when
// the recipe or the shifts changed since they were built.
template <const RoutineRecipe& S>
bool PrepareLanes(HalftoneState& st) {
  LaneBuffers& L = st.lanes;
  if (L.rows == nullptr || L.params == nullptr || L.repeats == nullptr || S.inkCount > L.capacity ||
      RandomVectors() == nullptr)
    return false;
  if (L.builtFor != &S || L.shifts[0] != st.shiftCMY || L.shifts[1] != st.shiftcmy || L.shifts[2] != st.shiftK) {
    L.builtFor = &S;
    L.shifts[0] = st.shiftCMY;
    L.shifts[1] = st.shiftcmy;
    L.shifts[2] = st.shiftK;
    L.usable = BuildParameters<S>(st);
  }
  return L.usable;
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

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// What e / 2 and e x 31 / 32, both truncated toward zero, add to e, in 16
// bits: e x 31 / 32 = e - sign(e) x ceil(|e| / 32), with -ceil(|e| / 32)
// the arithmetic shift of -|e| (kept as min(e, -e) so that -32768 stays
// exact). Added under a mask, the change costs fewer dependent steps than
// choosing between two whole values.
inline __m128i HalvedChange(__m128i e) {
  return _mm_sub_epi16(_mm_srai_epi16(_mm_sub_epi16(e, _mm_srai_epi16(e, 15)), 1), e);
}
inline __m128i ThirtyOneThirtySecondsChange(__m128i e) {
  const __m128i t = _mm_srai_epi16(_mm_min_epi16(e, _mm_sub_epi16(_mm_setzero_si128(), e)), 5);
  const __m128i sign = _mm_srai_epi16(e, 15);
  return _mm_sub_epi16(_mm_xor_si128(t, sign), sign);
}

template <const RoutineRecipe& S>
constexpr unsigned kVectors = (S.inkCount + 7) / 8;

// Copies entries lo..hi of the routine's error rows into the lanes (kIn)
// or back out of them.
template <const RoutineRecipe& S, bool kIn>
void CopyLanes(HalftoneState& st, std::uint32_t lo, std::uint32_t hi) {
  constexpr std::size_t N = S.inkCount;
  constexpr std::size_t V = kVectors<S>;
  constexpr std::size_t stride = 8 * V;
  std::int16_t* const lanes = st.lanes.rows;
  std::uint32_t i = lo;
  for (; i + 8 <= hi + 1; i += 8) {
    for (std::size_t v = 0; v < V; ++v) {
      __m128i r[8];
      if (kIn) {
        for (std::size_t j = 0; j < 8; ++j) {
          const std::size_t ink = 8 * v + j;
          r[j] = ink < N ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(st.errorRows[S.inks[ink].slot] + i))
                         : _mm_setzero_si128();
        }
        Transpose8(r);
        for (std::size_t k = 0; k < 8; ++k)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + (i + k) * stride + 8 * v), r[k]);
      } else {
        for (std::size_t k = 0; k < 8; ++k)
          r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + (i + k) * stride + 8 * v));
        Transpose8(r);
        for (std::size_t j = 0; j < 8 && 8 * v + j < N; ++j)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(st.errorRows[S.inks[8 * v + j].slot] + i), r[j]);
      }
    }
  }
  for (; i <= hi; ++i)
    for (std::size_t ink = 0; ink < N; ++ink) {
      std::uint16_t* row = st.errorRows[S.inks[ink].slot];
      std::int16_t& lane = lanes[i * stride + ink];
      if (kIn)
        lane = static_cast<std::int16_t>(row[i]);
      else
        row[i] = static_cast<std::uint16_t>(lane);
    }
}

// The contone planes recipe S reads, each once.
template <const RoutineRecipe& S>
constexpr auto kPlanesRead = [] {
  struct {
    std::uint8_t plane[2 * kMaxLanes];
    std::size_t count;
  } r{};
  auto add = [&r](int p) {
    for (std::size_t i = 0; i < r.count; ++i)
      if (r.plane[i] == p) return;
    r.plane[r.count++] = static_cast<std::uint8_t>(p);
  };
  for (std::size_t i = 0; i < S.inkCount; ++i) {
    add(S.inks[i].contone);
    if (S.inks[i].lightContone >= 0) add(S.inks[i].lightContone);
  }
  return r;
}();

// repeats[x] = 1 where every plane S reads holds at x what it holds at
// x - 1, for first < x < end; sixteen pixels a step.
template <const RoutineRecipe& S>
void MarkRepeats(HalftoneState& st, const std::uint8_t* line, std::uint32_t first, std::uint32_t end) {
  constexpr auto planes = kPlanesRead<S>;
  const std::size_t width = st.inputWidth;
  std::uint8_t* const repeats = st.lanes.repeats;
  const __m128i one = _mm_set1_epi8(1);
  std::uint32_t x = first + 1;
  for (; x + 16 <= end; x += 16) {
    __m128i diff = _mm_setzero_si128();
    engine_detail::ForEach(std::make_index_sequence<planes.count>{}, [&](auto i) {
      const std::uint8_t* p = line + planes.plane[decltype(i)::value] * width + x;
      diff = _mm_or_si128(diff, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1))));
    });
    _mm_storeu_si128(reinterpret_cast<__m128i*>(repeats + x),
                     _mm_and_si128(_mm_cmpeq_epi8(diff, _mm_setzero_si128()), one));
  }
  for (; x < end; ++x) {
    bool same = true;
    for (std::size_t i = 0; i < planes.count; ++i) {
      const std::uint8_t* p = line + planes.plane[i] * width + x;
      same = same && p[0] == p[-1];
    }
    repeats[x] = same ? 1 : 0;
  }
}

// One pass of recipe S over input pixels first <= x < end (first < end),
// the same steps as engine_detail::Sweep with every ink in a lane;
// kOnePixel: the page's pixel repeat is 1.
template <const RoutineRecipe& S, bool kForward, bool kOddKeep, bool kOnePixel>
void LaneSweep(HalftoneState& st, const std::uint8_t* line, std::uint32_t first, std::uint32_t end) {
  constexpr std::size_t N = S.inkCount;
  constexpr std::size_t V = kVectors<S>;
  constexpr std::size_t stride = 8 * V;
  using Inks = std::make_index_sequence<N>;
  const std::uint32_t numPix = st.numPix;
  const std::uint32_t width = st.inputWidth;
  const std::uint32_t s = first * numPix;
  const std::uint32_t t = end * numPix;
  const std::uint32_t outWidth = width * numPix;

  engine_detail::ForEach(Inks{}, [&](auto i) {
    std::uint16_t* row = st.errorRows[S.inks[decltype(i)::value].slot];
    if (kForward)
      std::memset(row, 0, (std::size_t(s) + 1) * sizeof(std::uint16_t));
    else
      std::memset(row + t + 1, 0, (std::size_t(outWidth) - t + 1) * sizeof(std::uint16_t));
  });
  CopyLanes<S, true>(st, s, t + 1);

  // Which lanes decay by halving, as a constant mask per vector.
  constexpr auto halve = [] {
    struct { std::int16_t v[kMaxLanes]; bool any, all; } h{};
    h.all = true;
    for (std::size_t i = 0; i < N; ++i) {
      const bool b = S.inks[i].decay == Decay::kHalve;
      h.v[i] = b ? -1 : 0;
      h.any = h.any || b;
      h.all = h.all && b;
    }
    return h;
  }();

  std::int16_t* const lanes = st.lanes.rows;
  const std::int16_t* const params = st.lanes.params;
  const __m128i* const randomVectors = reinterpret_cast<const __m128i*>(RandomVectors());
  const __m128i zero = _mm_setzero_si128();
  const __m128i dotValue = _mm_set1_epi16(static_cast<std::int16_t>(kDotValue));
  const __m128i low2 = _mm_set1_epi16(3);
  __m128i pixelBit[8];
  for (int k = 0; k < 8; ++k) pixelBit[k] = _mm_set1_epi16(static_cast<std::int16_t>(0x80 >> k));

  __m128i run[V], pending[V], bits[V], counts[V], halveMask[V];
  {
    alignas(16) std::int16_t r[kMaxLanes] = {};
    for (std::size_t i = 0; i < N; ++i) r[i] = st.running[S.inks[i].slot];
    for (std::size_t v = 0; v < V; ++v) {
      run[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(r + 8 * v));
      halveMask[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(halve.v + 8 * v));
      pending[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + (kForward ? s : t + 1) * stride + 8 * v));
      bits[v] = zero;
      counts[v] = zero;
    }
  }
  std::uint8_t* plane[N];
  engine_detail::ForEach(Inks{}, [&](auto i) {
    plane[decltype(i)::value] = st.planes + std::size_t(S.inks[decltype(i)::value].plane) * st.planeBytes;
  });
  auto flushBits = [&](std::uint32_t byte) {
    engine_detail::ForEach(Inks{}, [&](auto i) {
      constexpr std::size_t I = decltype(i)::value;
      plane[I][byte] |= static_cast<std::uint8_t>(_mm_extract_epi16(bits[I / 8], I % 8));
    });
    for (std::size_t v = 0; v < V; ++v) bits[v] = zero;
  };
  std::uint32_t dotsTotal[N] = {};
  auto flushCounts = [&] {
    engine_detail::ForEach(Inks{}, [&](auto i) {
      constexpr std::size_t I = decltype(i)::value;
      // Each lane counts down once per dot; flushed well before 32768.
      dotsTotal[I] += static_cast<std::uint32_t>(-static_cast<std::int16_t>(_mm_extract_epi16(counts[I / 8], I % 8)));
    });
    for (std::size_t v = 0; v < V; ++v) counts[v] = zero;
  };
  // Lanes past the last ink hold no ink: they do not make a pixel "has a level 0".
  constexpr int usedMask[2] = {N >= 8 ? 0xFFFF : (1 << (2 * N)) - 1, N >= 16 ? 0xFFFF : N > 8 ? (1 << (2 * (N - 8))) - 1 : 0};

  std::uint32_t idx = st.randomIndex;
  // The parameters of an input pixel stay while the levels repeat, as they
  // do across flat fields and slow gradients.
  MarkRepeats<S>(st, line, first, end);
  const std::uint8_t* const repeats = st.lanes.repeats;
  __m128i f[V][8] = {}, levelZero[V] = {}, keepMul[V] = {}, keepShift[V] = {}, plainKeep[V] = {};
  int anyZero = 0;       // some ink of the pixel is at level 0
  bool allZero = false;  // every ink is
  // One output pixel o of every ink.
  auto pixel = [&](std::uint32_t o) {
    const std::int16_t* below = lanes + std::size_t(o + 1) * stride;
    std::int16_t* behind = lanes + std::size_t(kForward ? o : o + 2) * stride;
    if (allZero) {
      // White with no error anywhere near (running, pending and below all
      // 0): the error stays 0, nothing decays, no dot is set; the pixel only
      // writes its behind entry, 0, and takes its random offset.
      bool still = true;
      for (std::size_t v = 0; v < V; ++v) {
        const __m128i any = _mm_or_si128(_mm_or_si128(run[v], pending[v]),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + 8 * v)));
        still = still && (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) & usedMask[v]) == usedMask[v];
      }
      if (still) {
        for (std::size_t v = 0; v < V; ++v) _mm_storeu_si128(reinterpret_cast<__m128i*>(behind + 8 * v), zero);
        if ((o & 7u) == (kForward ? 7u : 0u)) flushBits(o >> 3);
        idx = (idx + 1) & (kRandomRowLength - 1);
        return;
      }
    }
    const __m128i random = randomVectors[idx];
    const __m128i bit = pixelBit[o & 7];
    for (std::size_t v = 0; v < V; ++v) {
      const __m128i* fv = f[v];
      // The running error joins last: it is the only term the pixel before decides.
      __m128i e = _mm_add_epi16(
          _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + 8 * v)), fv[kScaled]), run[v]);
      const __m128i threshold = _mm_add_epi16(fv[kBase], _mm_mullo_epi16(fv[kRandomMul], random));
      const __m128i dot = _mm_cmpgt_epi16(e, threshold);
      if (anyZero != 0) {
        // A lane at level 0 never gets a dot, so its decay starts from the
        // error as it stands, beside the test rather than after it.
        __m128i change;
        if (halve.all)
          change = HalvedChange(e);
        else if (!halve.any)
          change = ThirtyOneThirtySecondsChange(e);
        else
          change = Select(halveMask[v], HalvedChange(e), ThirtyOneThirtySecondsChange(e));
        e = _mm_add_epi16(_mm_sub_epi16(e, _mm_and_si128(dot, dotValue)), _mm_and_si128(levelZero[v], change));
      } else {
        e = _mm_sub_epi16(e, _mm_and_si128(dot, dotValue));
      }
      const __m128i behindShare = _mm_add_epi16(_mm_mulhi_epi16(e, fv[kBehind1]), _mm_mulhi_epi16(e, fv[kBehind2]));
      const __m128i belowShare = _mm_add_epi16(_mm_mulhi_epi16(e, fv[kBelow1]), _mm_mulhi_epi16(e, fv[kBelow2]));
      __m128i keep = _mm_sub_epi16(_mm_sub_epi16(e, behindShare), belowShare);
      if (kOddKeep) {
        const __m128i odd = _mm_sub_epi16(e, _mm_mullo_epi16(keepMul[v], _mm_mulhi_epi16(e, keepShift[v])));
        keep = Select(plainKeep[v], keep, odd);
      }
      run[v] = keep;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(behind + 8 * v), _mm_add_epi16(pending[v], behindShare));
      pending[v] = belowShare;
      bits[v] = _mm_or_si128(bits[v], _mm_and_si128(dot, bit));
      counts[v] = _mm_add_epi16(counts[v], dot);
    }
    if ((o & 7u) == (kForward ? 7u : 0u)) flushBits(o >> 3);
    idx = (idx + 1) & (kRandomRowLength - 1);
  };
  // The lane counters are emptied after every chunk of at most 16384 output
  // pixels, before a 16-bit count can wrap.
  const std::uint32_t chunk = kOnePixel ? 16384 : 16384 / numPix > 0 ? 16384 / numPix : 1;
  for (std::uint32_t from = first; from < end;) {
    const std::uint32_t to = end - from > chunk ? from + chunk : end;
    for (std::uint32_t n = from; n < to; ++n) {
      const std::uint32_t x = kForward ? n : end - 1 - (n - first);
      if (n == first || repeats[kForward ? x : x + 1] == 0) {
        engine_detail::ForEach(std::make_index_sequence<8 * V>{}, [&](auto i) {
          constexpr std::size_t I = decltype(i)::value;
          if constexpr (I < N) {
            constexpr const InkRecipe& ink = S.inks[I];
            unsigned level = line[std::size_t(ink.contone) * width + x];
            if constexpr (ink.lightContone >= 0)
              level = (3 * level + line[std::size_t(ink.lightContone) * width + x]) >> 2;
            f[I / 8][I % 8] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(params + (I * 256 + level) * kLaneFields));
          } else {
            f[I / 8][I % 8] = zero;
          }
        });
        anyZero = 0;
        allZero = true;
        for (std::size_t v = 0; v < V; ++v) {
          Transpose8(f[v]);
          levelZero[v] = _mm_cmpeq_epi16(f[v][kRandomMul], zero);
          const int zeroLanes = _mm_movemask_epi8(levelZero[v]) & usedMask[v];
          anyZero |= zeroLanes;
          allZero = allZero && zeroLanes == usedMask[v];
          if (kOddKeep) {
            keepMul[v] = _mm_and_si128(f[v][kKeep], low2);
            keepShift[v] = _mm_andnot_si128(low2, f[v][kKeep]);
            plainKeep[v] = _mm_cmpeq_epi16(f[v][kKeep], zero);
          }
        }
      }
      if constexpr (kOnePixel) {
        pixel(x);
      } else {
        for (std::uint32_t k = 0; k < numPix; ++k) pixel(x * numPix + (kForward ? k : numPix - 1 - k));
      }
    }
    flushCounts();
    from = to;
  }
  flushBits(kForward ? (t - 1) >> 3 : s >> 3);
  for (std::size_t v = 0; v < V; ++v)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + std::size_t(kForward ? t : s + 1) * stride + 8 * v),
                     pending[v]);
  {
    alignas(16) std::int16_t r[kMaxLanes];
    for (std::size_t v = 0; v < V; ++v) _mm_store_si128(reinterpret_cast<__m128i*>(r + 8 * v), run[v]);
    for (std::size_t i = 0; i < N; ++i) {
      st.running[S.inks[i].slot] = r[i];
      st.dots[S.inks[i].counter] += dotsTotal[i];
    }
  }
  CopyLanes<S, false>(st, s, t + 1);
  engine_detail::ForEach(Inks{}, [&](auto i) {
    std::uint16_t* row = st.errorRows[S.inks[decltype(i)::value].slot];
    if (kForward) {
      row[s + 1] = static_cast<std::uint16_t>(row[s + 1] + row[s]);
      row[s] = 0;
    } else {
      row[t] = static_cast<std::uint16_t>(row[t] + row[t + 1]);
      row[t + 1] = 0;
    }
  });
  st.randomIndex = idx;
}

#else

inline constexpr bool kHaveLanes = false;

template <const RoutineRecipe& S>
bool PrepareLanes(HalftoneState&) {
  return false;
}

template <const RoutineRecipe& S, bool kForward, bool kOddKeep, bool kOnePixel>
void LaneSweep(HalftoneState&, const std::uint8_t*, std::uint32_t, std::uint32_t) {}

#endif

}  // namespace brakkan_halftone::lanes_detail
