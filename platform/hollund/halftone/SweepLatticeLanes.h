// The vector form of a family-r lattice sweep with two column phases whose
// input pixels give exactly one column in each phase (repeat 2, or two fine
// columns per pixel at repeat 1): every ink of both phases, and a coarse
// ink stepped once per pixel, in the 16-bit lanes of one SSE2 vector.
//
// In such a lattice the columns of one input pixel never touch each
// other's state: each phase has its own error row and running error per
// ink, and both phases (and the coarse ink on its own row) use entry x + 1
// of their rows for input pixel x. So one vector step is one whole pixel:
// lane (ink, phase) takes that phase's column with the level its
// phase-split entry deals it, a coarse lane the ink's own level. The lanes
// of a pixel see the noise index where the scalar order visits them: the
// columns in the direction of travel, then the coarse inks, one index
// each. The arithmetic per lane is that of SweepLanes.h. Whole groups of
// eight pixels read and write their entries eight at a time per row, the
// rows turned into pixels and back; the pixels at the span's ends go one by
// one.
//
// Bits gather per lane over eight pixels in 16 bits (a phase's column
// 2x + c at bit 15 - (2x + c) mod 16, a coarse column x at bit 15 - x mod 8)
// and are ORed into the planes; at the right end of the span only bytes
// with a dot are touched, as the planes may end there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/hollund/halftone/SweepLanes.h"
#include "platform/hollund/halftone/SweepRecipe.h"

namespace hollund_halftone::lanes {

// Which lane each ink of a two-phase lattice takes: fine inks (every ink of
// a repeating lattice) in phase 0 first, then the same inks in phase 1,
// then the coarse inks of a fine-then-coarse one.
struct LatticeLaneOrder {
  std::uint8_t lanes = 0, fine = 0;
  std::uint8_t inkOf[8] = {}, phaseOf[8] = {};
  bool coarse[8] = {};
};

constexpr bool IsCoarseOf(const SweepRecipe& s, std::size_t i) {
  return s.columns == Columns::kFineThenCoarse && s.inks[i].coarse;
}

constexpr LatticeLaneOrder MakeLatticeLaneOrder(const SweepRecipe& s) {
  LatticeLaneOrder o{};
  std::uint8_t fineInks[kMaxInks] = {};
  for (std::size_t i = 0; i < s.inkCount; ++i)
    if (!IsCoarseOf(s, i)) fineInks[o.fine++] = static_cast<std::uint8_t>(i);
  for (std::uint8_t c = 0; c < 2; ++c)
    for (std::size_t j = 0; j < o.fine && o.lanes < 8; ++j, ++o.lanes) {
      o.inkOf[o.lanes] = fineInks[j];
      o.phaseOf[o.lanes] = c;
    }
  for (std::size_t i = 0; i < s.inkCount && o.lanes < 8; ++i)
    if (IsCoarseOf(s, i)) {
      o.inkOf[o.lanes] = static_cast<std::uint8_t>(i);
      o.coarse[o.lanes++] = true;
    }
  return o;
}

// Two column phases, no pairs, columns repeated (no coarse ink) or fine
// then coarse, at most eight lanes, values that fit 16-bit lanes. Whether
// a row's repeat gives one column per phase is the caller's to check.
constexpr bool LatticeLaneRecipe(const SweepRecipe& s) {
  if (s.columnPhases != 2 || s.pairCount != 0) return false;
  if (s.columns != Columns::kRepeat && s.columns != Columns::kFineThenCoarse) return false;
  unsigned lanes = 0;
  for (std::size_t i = 0; i < s.inkCount; ++i) {
    const InkRecipe& ink = s.inks[i];
    if (s.columns == Columns::kRepeat && ink.coarse) return false;
    lanes += IsCoarseOf(s, i) ? 1 : 2;
    if (ink.gain > 16) return false;
    for (const halftone_core::WeightClass& c : *ink.map)
      if (!ClassFits(c)) return false;
  }
  return lanes >= 1 && lanes <= 8;
}

#if defined(__SSE2__)

// What e x 31 / 32, truncated toward zero, adds to e (as
// ThirtyOneThirtySecondsChange, one step shorter, as it lies on the chain
// from pixel to pixel): -ceil(e / 32) = (-e) >> 5 for e >= 0, and for e < 0
// ceil(-e / 32) = ((-1 - e) >> 5) + 1; with s = e >> 15 both are
// ((s - e) >> 5) - s, and s - e never leaves 16 bits.
inline __m128i DecayChange(__m128i e) {
  const __m128i s = _mm_srai_epi16(e, 15);
  return _mm_sub_epi16(_mm_srai_epi16(_mm_sub_epi16(s, e), 5), s);
}

// Pixels first <= x < end (first < end) of lattice recipe S in one
// direction. rows[i][c] and run[i][c] are ink i's error row and running
// error of column phase c; split points at the row phase's entry of level
// 0 in the phase-split table (phase c's level for v at v x stride + c x
// phaseStep). The starting-side clear and the guard fold are the caller's.
template <const SweepRecipe& S, bool kForward>
void LatticeSweep(std::uint16_t* (*rows)[2], int (*run)[2], std::uint32_t* dots, std::uint8_t* const* plane,
                  const std::uint8_t* line, std::uint32_t width, const std::uint8_t* split, std::uint32_t stride,
                  std::uint32_t phaseStep, std::uint32_t first, std::uint32_t end, std::uint32_t& noiseIndex) {
  constexpr std::size_t N = S.inkCount;
  static constexpr LatticeLaneOrder kOrder = MakeLatticeLaneOrder(S);
  constexpr std::size_t F = kOrder.fine;
  constexpr bool kThenCoarse = S.columns == Columns::kFineThenCoarse;
  // Noise indices a pixel takes: one per phase, then one for the coarse inks.
  constexpr std::uint32_t kStep = kThenCoarse ? 3 : 2;
  using Lanes = std::make_index_sequence<kOrder.lanes>;

  const std::int16_t* const params = Parameters<S>();
  const __m128i zero = _mm_setzero_si128();
  const __m128i dotValue = _mm_set1_epi16(static_cast<std::int16_t>(halftone_core::kDotValue));

  // Per noise index, each lane's noise: phase c's column comes c-th in the
  // direction of travel left to right, (1 - c)-th right to left; the coarse
  // inks come after both.
  struct Noise {
    __m128i v[kNoiseRowLength];
    Noise() {
      for (unsigned i = 0; i < kNoiseRowLength; ++i) {
        alignas(16) std::int16_t lane[8] = {};
        for (unsigned l = 0; l < kOrder.lanes; ++l) {
          const unsigned order = kOrder.coarse[l] ? 2 : kForward ? kOrder.phaseOf[l] : 1 - kOrder.phaseOf[l];
          lane[l] = static_cast<std::int16_t>(rand_nos[(i + order) & (kNoiseRowLength - 1)]);
        }
        v[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(lane));
      }
    }
  };
  static const Noise noise;
  // Lane constants: the bit of each lane's column for pixel x mod 8, and
  // which lanes halve at level 0.
  struct Masks {
    alignas(16) std::int16_t bit[8][8];
    alignas(16) std::int16_t halve[8];
  };
  static constexpr Masks kMasks = [] {
    Masks m{};
    for (unsigned x = 0; x < 8; ++x)
      for (unsigned l = 0; l < kOrder.lanes; ++l)
        m.bit[x][l] = static_cast<std::int16_t>(kOrder.coarse[l] ? 0x8000u >> x : 0x8000u >> (2 * x + kOrder.phaseOf[l]));
    for (unsigned l = 0; l < kOrder.lanes; ++l)
      m.halve[l] = S.inks[kOrder.inkOf[l]].decay == Decay::kHalve ? -1 : 0;
    return m;
  }();
  const __m128i halve = _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks.halve));
  constexpr bool kAnyHalves = [] {
    for (std::size_t i = 0; i < N; ++i)
      if (S.inks[i].decay == Decay::kHalve) return true;
    return false;
  }();

  std::uint16_t* laneRow[8] = {};
  ForEach(Lanes{}, [&](auto l) {
    constexpr std::size_t L = decltype(l)::value;
    laneRow[L] = rows[kOrder.inkOf[L]][kOrder.phaseOf[L]];
  });

  __m128i runV = zero, pending = zero, bits = zero, counts = zero;
  const std::uint32_t firstBehind = kForward ? first : end + 1;
  ForEach(Lanes{}, [&](auto l) {
    constexpr int L = decltype(l)::value;
    runV = _mm_insert_epi16(runV, run[kOrder.inkOf[L]][kOrder.phaseOf[L]], L);
    pending = _mm_insert_epi16(pending, laneRow[L][firstBehind], L);
  });
  std::uint32_t total[N] = {};
  // The bits of pixels 8g .. 8g + 7: a fine ink's two phases ORed into the
  // plane's bytes 2g and 2g + 1, a coarse ink's into byte g. `edge`: only
  // bytes with a dot are touched.
  const std::uint32_t lastGroup = (end - 1) >> 3;
  // Each lane's plane, kept apart from `plane`, which byte stores could
  // otherwise make the compiler read again after every flush.
  std::uint8_t* lanePlane[8] = {};
  ForEach(Lanes{}, [&](auto l) {
    constexpr std::size_t L = decltype(l)::value;
    lanePlane[L] = plane[kOrder.inkOf[L]];
  });
  auto flushBits = [&](std::uint32_t g) __attribute__((always_inline)) {
    const __m128i both = _mm_or_si128(bits, _mm_srli_si128(bits, 2 * F));
    const bool edge = g == lastGroup;
    if (!edge) {
      // A fine ink's two bytes in one 16-bit OR: the lane's high byte
      // first, so its bytes swapped.
      const __m128i swapped = _mm_or_si128(_mm_slli_epi16(both, 8), _mm_srli_epi16(both, 8));
      ForEach(Lanes{}, [&](auto l) {
        constexpr int L = decltype(l)::value;
        if constexpr (L < int(F)) {
          std::uint8_t* p = lanePlane[L] + 2 * std::size_t(g);
          std::uint16_t word;
          std::memcpy(&word, p, sizeof word);
          word = static_cast<std::uint16_t>(word | _mm_extract_epi16(swapped, L));
          std::memcpy(p, &word, sizeof word);
        } else if constexpr (kOrder.coarse[L]) {
          lanePlane[L][g] |= static_cast<std::uint8_t>(static_cast<unsigned>(_mm_extract_epi16(bits, L)) >> 8);
        }
      });
      bits = zero;
      return;
    }
    ForEach(Lanes{}, [&](auto l) {
      constexpr int L = decltype(l)::value;
      if constexpr (L < int(F) || kOrder.coarse[L]) {
        std::uint8_t* p = lanePlane[L];
        const unsigned w = static_cast<unsigned>(_mm_extract_epi16(kOrder.coarse[L] ? bits : both, L));
        const auto hi = static_cast<std::uint8_t>(w >> 8), lo = static_cast<std::uint8_t>(w);
        if (kOrder.coarse[L]) {
          if (hi != 0) p[g] |= hi;
        } else {
          if (hi != 0) p[2 * g] |= hi;
          if (lo != 0) p[2 * g + 1] |= lo;
        }
      }
    });
    bits = zero;
  };
  auto flushCounts = [&] {
    alignas(16) std::int16_t c[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(c), counts);
    // Each lane counts down once per dot; emptied well before 32768.
    for (unsigned l = 0; l < kOrder.lanes; ++l) total[kOrder.inkOf[l]] += static_cast<std::uint32_t>(-c[l]);
    counts = zero;
  };

  __m128i f[8] = {};
  std::uint8_t levels[N] = {};
  bool started = false;
  std::uint32_t idx = noiseIndex;
  std::uint32_t sinceFlush = 0;
  // The parameters stay while the levels repeat, as across flat fields:
  // `changed` says pixel x's levels may differ from the pixel's before it.
  // One pixel from its lanes' below entries b; gives their behind entries.
  auto step = [&](std::uint32_t x, __m128i b, bool changed) __attribute__((always_inline)) {
    if (changed) {
      started = true;
      ForEach(std::make_index_sequence<N>{}, [&](auto i) {
        constexpr int I = decltype(i)::value;
        levels[I] = line[std::size_t(S.inks[I].contone) * width + x];
      });
      ForEach(Lanes{}, [&](auto l) {
        constexpr std::size_t L = decltype(l)::value;
        constexpr std::size_t I = kOrder.inkOf[L];
        const std::size_t level =
            kOrder.coarse[L] ? levels[I] : split[std::size_t(levels[I]) * stride + kOrder.phaseOf[L] * phaseStep];
        f[L] = _mm_load_si128(reinterpret_cast<const __m128i*>(params + (level * N + I) * kFields));
      });
      for (std::size_t L = kOrder.lanes; L < 8; ++L) f[L] = zero;
      Transpose8(f);
    }
    __m128i e = _mm_add_epi16(_mm_add_epi16(b, f[kAdded]), runV);
    const __m128i threshold = _mm_add_epi16(f[kBase], _mm_mullo_epi16(f[kFactor], noise.v[idx]));
    const __m128i dot = _mm_cmpgt_epi16(e, threshold);
    // A lane at level 0 never gets a dot, so its decay adds to the error as
    // it stands.
    if constexpr (kAnyHalves) {
      const __m128i change = _mm_or_si128(_mm_and_si128(halve, HalvedChange(e)), _mm_andnot_si128(halve, DecayChange(e)));
      e = _mm_add_epi16(_mm_sub_epi16(e, _mm_and_si128(dot, dotValue)), _mm_and_si128(f[kWhite], change));
    } else {
      // DecayChange's two terms masked apart, so that the term of the sign
      // joins the dot's while the shifted one is still on its way.
      const __m128i sign = _mm_srai_epi16(e, 15);
      const __m128i shifted = _mm_srai_epi16(_mm_sub_epi16(sign, e), 5);
      const __m128i kept = _mm_sub_epi16(_mm_sub_epi16(e, _mm_and_si128(dot, dotValue)), _mm_and_si128(f[kWhite], sign));
      e = _mm_add_epi16(kept, _mm_and_si128(f[kWhite], shifted));
    }
    const __m128i behindShare = _mm_add_epi16(_mm_mulhi_epi16(e, f[kBehind1]), _mm_mulhi_epi16(e, f[kBehind2]));
    const __m128i belowShare = _mm_add_epi16(_mm_mulhi_epi16(e, f[kBelow1]), _mm_mulhi_epi16(e, f[kBelow2]));
    runV = _mm_sub_epi16(_mm_sub_epi16(e, behindShare), belowShare);
    const __m128i behindEntry = _mm_add_epi16(pending, behindShare);
    pending = belowShare;
    bits = _mm_or_si128(bits, _mm_and_si128(dot, _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks.bit[x & 7u]))));
    counts = _mm_add_epi16(counts, dot);
    idx = (idx + kStep) & (kNoiseRowLength - 1);
    return behindEntry;
  };
  auto countStep = [&](std::uint32_t pixels) __attribute__((always_inline)) {
    sinceFlush += pixels;
    if (sinceFlush >= 16384) {
      flushCounts();
      sinceFlush = 0;
    }
  };
  // A pixel alone: its entries gathered and scattered lane by lane.
  auto pixel = [&](std::uint32_t x) __attribute__((always_inline)) {
    __m128i b = zero;
    ForEach(Lanes{}, [&](auto l) {
      constexpr int L = decltype(l)::value;
      b = _mm_insert_epi16(b, laneRow[L][x + 1], L);
    });
    bool same = started;
    ForEach(std::make_index_sequence<N>{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      same = same && line[std::size_t(S.inks[I].contone) * width + x] == levels[I];
    });
    const __m128i behindEntry = step(x, b, !same);
    const std::uint32_t behind = kForward ? x : x + 2;
    ForEach(Lanes{}, [&](auto l) {
      constexpr int L = decltype(l)::value;
      laneRow[L][behind] = static_cast<std::uint16_t>(_mm_extract_epi16(behindEntry, L));
    });
    if ((x & 7u) == (kForward ? 7u : 0u)) flushBits(x >> 3);
    countStep(1);
  };
  // Pixels 8g .. 8g + 7 at once: their below entries 8g + 1 .. 8g + 8 read
  // before any is written (no pixel of the group writes one another reads
  // first), their behind entries (8g .. 8g + 7 left to right, 8g + 2 ..
  // 8g + 9 right to left) written after, eight rows turned into eight
  // pixels and back. Lanes past the recipe's read lane 0's row and write
  // nothing.
  __m128i entries[8];
  auto group = [&](std::uint32_t g) __attribute__((always_inline)) {
    const std::size_t base = std::size_t(g) * 8;
    {
      __m128i in[8];
      ForEach(std::make_index_sequence<8>{}, [&](auto l) {
        constexpr int L = decltype(l)::value;
        const std::uint16_t* row = laneRow[L < int(kOrder.lanes) ? L : 0];
        in[L] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + base + 1));
      });
      Transpose8(in);
      for (int j = 0; j < 8; ++j) _mm_store_si128(&entries[j], in[j]);
    }
    // Byte j nonzero where pixel 8g + j differs in some level from the
    // pixel stepped before it (its neighbour against the direction of
    // travel; the group's first from the last pixel stepped): one compare
    // for the group's eight pixels of an ink. x86 is little-endian, so
    // byte j of the word is pixel 8g + j.
    std::uint64_t changes = 0;
    ForEach(std::make_index_sequence<N>{}, [&](auto i) {
      constexpr int I = decltype(i)::value;
      std::uint64_t v;
      std::memcpy(&v, line + std::size_t(S.inks[I].contone) * width + base, sizeof v);
      const std::uint64_t before = kForward ? (v << 8) | levels[I] : (v >> 8) | (std::uint64_t(levels[I]) << 56);
      changes |= v ^ before;
    });
    if (!started) changes |= kForward ? 0xFFu : std::uint64_t(0xFFu) << 56;
    // Unrolled: about a seventh fewer instructions per pixel than the loop.
#pragma GCC unroll 8
    for (int s = 0; s < 8; ++s) {
      const int j = kForward ? s : 7 - s;
      const bool changed = ((changes >> (8 * j)) & 0xFFu) != 0;
      _mm_store_si128(&entries[j], step(std::uint32_t(base) + std::uint32_t(j), _mm_load_si128(&entries[j]), changed));
    }
    __m128i out[8];
    for (int j = 0; j < 8; ++j) out[j] = _mm_load_si128(&entries[j]);
    Transpose8(out);
    ForEach(Lanes{}, [&](auto l) {
      constexpr int L = decltype(l)::value;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(laneRow[L] + base + (kForward ? 0 : 2)), out[L]);
    });
    flushBits(g);
    countStep(8);
  };
  if constexpr (kForward) {
    for (std::uint32_t x = first; x < end;) {
      if ((x & 7u) == 0 && end - x >= 8) {
        group(x >> 3);
        x += 8;
      } else {
        pixel(x++);
      }
    }
  } else {
    for (std::uint32_t n = end; n > first;) {
      const std::uint32_t x = n - 1;
      if ((x & 7u) == 7u && x - first >= 7) {
        group(x >> 3);
        n -= 8;
      } else {
        pixel(x);
        --n;
      }
    }
  }
  const std::uint32_t last = kForward ? end - 1 : first;
  if ((last & 7u) != (kForward ? 7u : 0u)) flushBits(last >> 3);
  flushCounts();
  ForEach(Lanes{}, [&](auto l) {
    constexpr int L = decltype(l)::value;
    laneRow[L][last + 1] = static_cast<std::uint16_t>(_mm_extract_epi16(pending, L));
    run[kOrder.inkOf[L]][kOrder.phaseOf[L]] = static_cast<std::int16_t>(_mm_extract_epi16(runV, L));
  });
  for (std::size_t i = 0; i < N; ++i) dots[i] += total[i];
  noiseIndex = idx;
}

#else

template <const SweepRecipe& S, bool kForward>
void LatticeSweep(std::uint16_t* (*)[2], int (*)[2], std::uint32_t*, std::uint8_t* const*, const std::uint8_t*,
                  std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                  std::uint32_t&) {}

#endif

}  // namespace hollund_halftone::lanes
