// The one error-diffusion engine behind every Brakkan halftoning routine.
//
// A routine is a RoutineRecipe: its inks (which contone plane or merged pair
// of planes each reads, which error row, running error and dot counter it
// uses, its output plane or plane pair, shift group, threshold tables,
// weight-class map and level-0 decay), its coupled ink pairs, how many
// planes it clears, counts and thins, and its pass rule. RunLine<recipe> is
// the engine instantiated for that recipe: the ink loop is unrolled at compile
// time, so each routine runs as straight code with its tables as constants.
//
// One line: the byte count is set and the routine's planes are cleared;
// then a forward pass (output pixels rising) and/or a backward pass (falling)
// by the pass rule; then, for the fast routines, ConsecDots over whole
// planes. Per output pixel p every ink adds its error-row entry p + 1 (the
// "below" entry, left by the line before) and its scaled level to its
// running error e (16-bit arithmetic), tests e against its level's
// threshold (Startup[L] + rand_nos[row x 1024 + random index], strictly
// greater sets a dot and takes the dot value off), or, at level 0, decays
// e; then splits e by its level's weight class into the behind entry (p in
// a forward pass, p + 2 backward) and the below entry. The random index
// advances once per output pixel and is shared by all inks. Before a pass
// the error entries outside the span on the side where it starts are
// cleared; after it the entry the first pixel handed outside is folded back.
//
// The arithmetic of one pixel of one ink is the kernel both platforms
// share (platform/common/halftone/PixelKernel.h).
//
// A pass runs on the vector engine (QdsdLanes.h: every ink of a plain
// routine in a 16-bit lane) when the recipe and the page's values allow it,
// else on the scalar engine below; both give the same bits, entries, errors
// and counts, which the golden and reference tests hold them to.
//
// Nothing here allocates; the caller guarantees first <= end <= input width,
// a contone line holding the planes the recipe reads, and the page buffers the
// recipe uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/brakkan/halftone/QdsdLanes.h"
#include "platform/brakkan/halftone/QdsdRecipe.h"
#include "platform/common/halftone/PixelKernel.h"

namespace brakkan_halftone {

namespace engine_detail {

// The two inks of a pair are tested and split with one set of tables.
constexpr bool PairsShareTables(const RoutineRecipe& s) {
  for (std::size_t p = 0; p < s.pairCount; ++p) {
    const InkRecipe& a = s.inks[s.pairs[p].first];
    const InkRecipe& b = s.inks[s.pairs[p].second];
    if (a.startup != b.startup || a.random != b.random || a.randomByLevel != b.randomByLevel ||
        a.fixedRow != b.fixedRow || a.map != b.map)
      return false;
    if (a.twoDropPlane >= 0 || b.twoDropPlane >= 0 || a.lightContone >= 0 || b.lightContone >= 0) return false;
  }
  return true;
}

constexpr bool IsPaired(const RoutineRecipe& s, std::size_t ink) {
  for (std::size_t p = 0; p < s.pairCount; ++p)
    if (s.pairs[p].first == ink || s.pairs[p].second == ink) return true;
  return false;
}

// What one input pixel fixes for an ink, for all its output pixels.
struct InkPixel {
  int level;
  std::uint16_t scaled;
  std::int32_t base;         // Startup[level]
  const std::int32_t* rnd;   // the rand_nos row of the level
  WeightClass cls;
};

// The pixel arithmetic both platforms share (PixelKernel.h).
using halftone_core::CoupledWinner;
using halftone_core::Decayed;
using halftone_core::PairDot;
using halftone_core::PlainPixel;
using halftone_core::Spread;
using halftone_core::Wrap;

template <const RoutineRecipe& S, bool kForward>
void Sweep(HalftoneState& st, const std::uint8_t* line, std::uint32_t first, std::uint32_t end) {
  constexpr std::size_t N = S.inkCount;
  constexpr std::size_t P = S.pairCount;
  using Inks = std::make_index_sequence<N>;
  const std::uint32_t numPix = st.numPix;
  const std::uint32_t width = st.inputWidth;
  const std::uint32_t s = first * numPix;
  const std::uint32_t t = end * numPix;
  const std::uint32_t outWidth = width * numPix;

  std::uint16_t* rows[N];
  int run[N];
  std::uint32_t dots[N];
  std::uint8_t* one[N];
  std::uint8_t* two[N];
  std::uint32_t shift[N];
  ForEach(Inks{}, [&](auto i) {
    constexpr std::size_t I = decltype(i)::value;
    constexpr const InkRecipe& ink = S.inks[I];
    rows[I] = st.errorRows[ink.slot];
    run[I] = st.running[ink.slot];
    dots[I] = st.dots[ink.counter];
    one[I] = st.planes + std::size_t(ink.plane) * st.planeBytes;
    two[I] = ink.twoDropPlane >= 0 ? st.planes + std::size_t(ink.twoDropPlane) * st.planeBytes : nullptr;
    shift[I] = ShiftOf(st, ink);
    if (kForward) {
      std::memset(rows[I], 0, (std::size_t(s) + 1) * sizeof(std::uint16_t));
    } else {
      std::memset(rows[I] + t + 1, 0, (std::size_t(outWidth) - t + 1) * sizeof(std::uint16_t));
    }
  });

  std::uint32_t idx = st.randomIndex;
  InkPixel px[N];
  bool coupled[P > 0 ? P : 1] = {};
  InkPixel pairPx[P > 0 ? P : 1];

  for (std::uint32_t n = first; n < end; ++n) {
    const std::uint32_t x = kForward ? n : end - 1 - (n - first);
    ForEach(Inks{}, [&](auto i) {
      constexpr std::size_t I = decltype(i)::value;
      constexpr const InkRecipe& ink = S.inks[I];
      int level = line[std::size_t(ink.contone) * width + x];
      if constexpr (ink.lightContone >= 0) level = (3 * level + line[std::size_t(ink.lightContone) * width + x]) >> 2;
      InkPixel& q = px[I];
      q.level = level;
      const int diffused = ink.twoDropPlane >= 0 ? (level & 127) : level;
      q.scaled = static_cast<std::uint16_t>(diffused << shift[I]);
      q.base = (*ink.startup)[level];
      if constexpr (ink.randomByLevel) {
        q.rnd = rand_nos.data() + kRandomRowLength * (*ink.random)[level];
      } else {
        q.rnd = rand_nos.data() + kRandomRowLength * ink.fixedRow;
      }
      q.cls = (*ink.map)[level];
    });
    for (std::size_t p = 0; p < P; ++p) {
      const InkPixel& a = px[S.pairs[p].first];
      const InkPixel& b = px[S.pairs[p].second];
      coupled[p] = a.level <= kCoupledMaxLevel && b.level <= kCoupledMaxLevel;
      if (coupled[p]) {
        const InkRecipe& ink = S.inks[S.pairs[p].first];
        const int sum = a.level + b.level;
        pairPx[p].level = sum;
        pairPx[p].base = (*ink.startup)[sum];
        pairPx[p].rnd = rand_nos.data() + kRandomRowLength * (ink.randomByLevel ? (*ink.random)[sum] : ink.fixedRow);
        pairPx[p].cls = (*ink.map)[sum];
      }
    }

    for (std::uint32_t k = 0; k < numPix; ++k) {
      const std::uint32_t o = x * numPix + (kForward ? k : numPix - 1 - k);
      const std::uint32_t byte = o >> 3;
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (o & 7u));
      const std::uint32_t below = o + 1;
      const std::uint32_t behind = kForward ? o : o + 2;

      ForEach(Inks{}, [&](auto i) {
        constexpr std::size_t I = decltype(i)::value;
        if constexpr (!IsPaired(S, I)) {
          constexpr const InkRecipe& ink = S.inks[I];
          const InkPixel& q = px[I];
          int e = Wrap(rows[I][below] + run[I] + q.scaled);
          if constexpr (ink.twoDropPlane < 0) {
            const int dot = PlainPixel(e, q.level, q.base + q.rnd[idx], ink.decay);
            one[I][byte] |= static_cast<std::uint8_t>(mask & -dot);
            dots[I] += static_cast<std::uint32_t>(dot);
          } else if (q.level == 0) {
            e = Decayed(e, ink.decay);
          } else if (e > q.base + q.rnd[idx]) {
            // Three levels: above the threshold a level of 128 or more gets
            // its second drop, a lower one its first.
            if (q.level >= 128) {
              two[I][byte] |= mask;
              dots[I] += 2;
            } else {
              one[I][byte] |= mask;
              dots[I] += 1;
            }
            e = Wrap(e - kThreeLevelDotValue);
          } else if (q.level >= 128) {
            // The drop the top bit stands for, outside the diffusion.
            one[I][byte] |= mask;
            dots[I] += 1;
          }
          run[I] = Spread(e, q.cls, rows[I], behind, below);
        }
      });

      for (std::size_t p = 0; p < P; ++p) {
        const std::size_t A = S.pairs[p].first, B = S.pairs[p].second;
        const InkRecipe& inkA = S.inks[A];
        const InkRecipe& inkB = S.inks[B];
        int ea = Wrap(rows[A][below] + run[A] + px[A].scaled);
        int eb = Wrap(rows[B][below] + run[B] + px[B].scaled);
        const WeightClass* ca = &px[A].cls;
        const WeightClass* cb = &px[B].cls;
        if (coupled[p]) {
          // One test for the pair at the sum of the levels; the sum of the
          // two errors is not wrapped to 16 bits.
          if (ea + eb > pairPx[p].base + pairPx[p].rnd[idx]) {
            const PairDot winner = CoupledWinner(ea, eb, px[A].level, px[B].level);
            if (winner == PairDot::kFirst) {
              one[A][byte] |= mask;
              dots[A] += 1;
              ea = Wrap(ea - kDotValue);
            } else if (winner == PairDot::kSecond) {
              one[B][byte] |= mask;
              dots[B] += 1;
              eb = Wrap(eb - kDotValue);
            }
          }
          ca = cb = &pairPx[p].cls;
        } else {
          if (px[A].level != 0 && ea > px[A].base + px[A].rnd[idx]) {
            one[A][byte] |= mask;
            dots[A] += 1;
            ea = Wrap(ea - kDotValue);
          }
          if (px[B].level != 0 && eb > px[B].base + px[B].rnd[idx]) {
            one[B][byte] |= mask;
            dots[B] += 1;
            eb = Wrap(eb - kDotValue);
          }
        }
        if (px[A].level == 0) ea = Decayed(ea, inkA.decay);
        if (px[B].level == 0) eb = Decayed(eb, inkB.decay);
        run[A] = Spread(ea, *ca, rows[A], behind, below);
        run[B] = Spread(eb, *cb, rows[B], behind, below);
      }
      idx = (idx + 1) & (kRandomRowLength - 1);
    }
  }

  ForEach(Inks{}, [&](auto i) {
    constexpr std::size_t I = decltype(i)::value;
    constexpr const InkRecipe& ink = S.inks[I];
    std::uint16_t* row = rows[I];
    if (kForward) {
      row[s + 1] = static_cast<std::uint16_t>(row[s + 1] + row[s]);
      row[s] = 0;
    } else {
      row[t] = static_cast<std::uint16_t>(row[t] + row[t + 1]);
      row[t + 1] = 0;
    }
    st.running[ink.slot] = static_cast<std::int16_t>(run[I]);
    st.dots[ink.counter] = dots[I];
  });
  st.randomIndex = idx;
}

// One pass on the lanes where the recipe and the page allow it, else on the
// scalar engine.
template <const RoutineRecipe& S, bool kForward>
void Pass(HalftoneState& st, const std::uint8_t* line, std::uint32_t first, std::uint32_t end) {
  if constexpr (lanes_detail::kHaveLanes && lanes_detail::LaneRecipe(S)) {
    if (first < end && lanes_detail::PrepareLanes<S>(st)) {
      const bool one = st.numPix == 1;
      if (st.lanes.oddKeep) {
        if (one)
          lanes_detail::LaneSweep<S, kForward, true, true>(st, line, first, end);
        else
          lanes_detail::LaneSweep<S, kForward, true, false>(st, line, first, end);
      } else if (one) {
        lanes_detail::LaneSweep<S, kForward, false, true>(st, line, first, end);
      } else {
        lanes_detail::LaneSweep<S, kForward, false, false>(st, line, first, end);
      }
      return;
    }
  }
  Sweep<S, kForward>(st, line, first, end);
}

}  // namespace engine_detail

// Replaces every byte of the first `planes` planes by its ConsecDots entry.
inline void ThinPlanes(HalftoneState& st, std::uint32_t planes) {
  std::uint8_t* b = st.planes;
  const std::size_t n = std::size_t(planes) * st.planeBytes;
  for (std::size_t i = 0; i < n; ++i) b[i] = ConsecDots[b[i]];
}

// One line of the routine S; returns 1.
template <const RoutineRecipe& S>
std::uint32_t RunLine(HalftoneState& st, const std::uint8_t* line, std::uint32_t row, std::uint32_t first,
                      std::uint32_t end) {
  static_assert(S.inkCount >= 1 && S.inkCount <= kSlotCount, "a routine diffuses one to nine inks");
  static_assert(engine_detail::PairsShareTables(S), "a coupled pair shares its tables and map");
  st.bytesPerRaster = S.countedPlanes * st.planeBytes;
  std::memset(st.planes, 0, std::size_t(S.clearedPlanes) * st.planeBytes);
  const bool odd = (row & 1u) != 0;
  const bool twice = st.twoPass != 0;
  bool forward = false, backward = false;
  switch (S.passes) {
    case PassRule::kSerpentineOrTwice:
      forward = odd || twice;
      backward = !odd || twice;
      break;
    case PassRule::kSerpentine:
      forward = odd;
      backward = !odd;
      break;
    case PassRule::kTwiceOnly:
      forward = backward = twice;
      break;
  }
  if (forward) engine_detail::Pass<S, true>(st, line, first, end);
  if (backward) engine_detail::Pass<S, false>(st, line, first, end);
  if (S.thinnedPlanes != 0 && (forward || backward)) ThinPlanes(st, S.thinnedPlanes);
  return 1;
}

}  // namespace brakkan_halftone
