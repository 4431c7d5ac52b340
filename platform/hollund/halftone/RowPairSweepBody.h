// The sweep of a row pair (RowPairLanes.h), written once over a vector
// policy `V` and built twice: RowPairPortable.cpp with two SSE2 vectors
// stepped side by side, RowPairWide.cpp with one AVX2 vector, each in its
// own namespace, ROW_PAIR_NAMESPACE, where V is defined before this file
// is included. No include guard: each of those files includes it once.
//
// V::Vec holds the sixteen 16-bit lanes of a pair, half h the eight lanes
// of row h; every operation works on each 16-bit lane alone, and
// Transpose8 turns the eight vectors of each half as SweepLanes.h's turns
// one vector set.

namespace hollund_halftone::lanes::ROW_PAIR_NAMESPACE {

template <const SweepRecipe& S, bool kForward>
void PairSweep(RowPairHalf* rows, const std::uint8_t* line, std::uint32_t width, std::uint32_t stride,
               std::uint32_t phaseStep, std::uint32_t first, std::uint32_t end) {
  using Vec = typename V::Vec;
  constexpr std::size_t N = S.inkCount;
  static constexpr LatticeLaneOrder kOrder = MakeLatticeLaneOrder(S);
  constexpr std::size_t F = kOrder.fine;
  constexpr unsigned kLanes = kOrder.lanes;
  constexpr bool kThenCoarse = S.columns == Columns::kFineThenCoarse;
  constexpr std::uint32_t kStep = kThenCoarse ? 3 : 2;
  static_assert(LatticeLaneRecipe(S) && RowPairRecipe(S), "a recipe of two-phase lattice lanes, decaying by 31/32");

  const std::int16_t* const params = Parameters<S>();
  const Vec zero = V::Zero();
  const Vec dotValue = V::Set1(static_cast<std::int16_t>(halftone_core::kDotValue));

  // Per noise index, each lane's noise (as SweepLatticeLanes.h orders it),
  // and per pixel x mod 8 the bit of each lane's column.
  struct Tables {
    alignas(32) std::int16_t noise[kNoiseRowLength][8];
    alignas(32) std::int16_t bit[8][16];
    Tables() : noise{}, bit{} {
      for (unsigned i = 0; i < kNoiseRowLength; ++i)
        for (unsigned l = 0; l < kLanes; ++l) {
          const unsigned order = kOrder.coarse[l] ? 2 : kForward ? kOrder.phaseOf[l] : 1 - kOrder.phaseOf[l];
          noise[i][l] = static_cast<std::int16_t>(rand_nos[(i + order) & (kNoiseRowLength - 1)]);
        }
      for (unsigned x = 0; x < 8; ++x)
        for (unsigned h = 0; h < 2; ++h)
          for (unsigned l = 0; l < kLanes; ++l)
            bit[x][8 * h + l] =
                static_cast<std::int16_t>(kOrder.coarse[l] ? 0x8000u >> x : 0x8000u >> (2 * x + kOrder.phaseOf[l]));
    }
  };
  static const Tables tables;

  // Each lane's rows and plane, per row of the pair.
  std::uint16_t* below[2][8] = {};
  std::uint16_t* behind[2][8] = {};
  std::uint8_t* lanePlane[2][8] = {};
  for (unsigned h = 0; h < 2; ++h)
    for (unsigned l = 0; l < kLanes; ++l) {
      below[h][l] = rows[h].below[kOrder.inkOf[l]][kOrder.phaseOf[l]];
      behind[h][l] = rows[h].behind[kOrder.inkOf[l]][kOrder.phaseOf[l]];
      lanePlane[h][l] = rows[h].plane[kOrder.inkOf[l]];
    }

  alignas(32) std::int16_t lanes[16] = {};
  const std::uint32_t firstBehind = kForward ? first : end + 1;
  for (unsigned h = 0; h < 2; ++h)
    for (unsigned l = 0; l < kLanes; ++l)
      lanes[8 * h + l] = static_cast<std::int16_t>(rows[h].run[kOrder.inkOf[l]][kOrder.phaseOf[l]]);
  Vec runV = V::Load(lanes);
  for (unsigned h = 0; h < 2; ++h)
    for (unsigned l = 0; l < kLanes; ++l) lanes[8 * h + l] = static_cast<std::int16_t>(behind[h][l][firstBehind]);
  Vec pending = V::Load(lanes);
  Vec bits = zero, counts = zero;
  std::uint32_t total[2][N] = {};
  const std::uint32_t lastGroup = (end - 1) >> 3;

  // The bits of pixels 8g .. 8g + 7 of each row into its planes, as
  // SweepLatticeLanes.h's flush does for one row.
  auto flushBits = [&](std::uint32_t g) __attribute__((always_inline)) {
    const bool edge = g == lastGroup;
    for (unsigned h = 0; h < 2; ++h) {
      const __m128i own = V::Half(bits, h);
      const __m128i both = _mm_or_si128(own, _mm_srli_si128(own, 2 * F));
      alignas(16) std::uint16_t fine[8], coarse[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(fine), both);
      _mm_store_si128(reinterpret_cast<__m128i*>(coarse), own);
      for (unsigned l = 0; l < kLanes; ++l) {
        std::uint8_t* p = lanePlane[h][l];
        if (l < F) {
          const auto hi = static_cast<std::uint8_t>(fine[l] >> 8), lo = static_cast<std::uint8_t>(fine[l]);
          if (!edge) {
            p[2 * g] |= hi;
            p[2 * g + 1] |= lo;
          } else {
            if (hi != 0) p[2 * g] |= hi;
            if (lo != 0) p[2 * g + 1] |= lo;
          }
        } else if (kOrder.coarse[l]) {
          const auto hi = static_cast<std::uint8_t>(coarse[l] >> 8);
          if (!edge || hi != 0) p[g] |= hi;
        }
      }
    }
    bits = zero;
  };
  auto flushCounts = [&]() __attribute__((always_inline)) {
    alignas(32) std::int16_t c[16];
    V::Store(c, counts);
    // Each lane counts down once per dot; emptied well before 32768.
    for (unsigned h = 0; h < 2; ++h)
      for (unsigned l = 0; l < kLanes; ++l) total[h][kOrder.inkOf[l]] += static_cast<std::uint32_t>(-c[8 * h + l]);
    counts = zero;
  };

  Vec f[8];
  for (Vec& v : f) v = zero;
  std::uint8_t levels[N] = {};
  bool started = false;
  std::uint32_t idx[2] = {rows[0].noiseIndex, rows[1].noiseIndex};
  std::uint32_t sinceFlush = 0;
  // One pixel of both rows from their lanes' below entries b; gives their
  // behind entries. `changed`: the pixel's levels may differ from the
  // pixel's before it.
  auto step = [&](std::uint32_t x, Vec b, bool changed) __attribute__((always_inline)) {
    if (changed) {
      started = true;
      for (std::size_t i = 0; i < N; ++i) levels[i] = line[std::size_t(S.inks[i].contone) * width + x];
      __m128i half[2][8];
      for (unsigned h = 0; h < 2; ++h) {
        for (unsigned l = 0; l < kLanes; ++l) {
          const std::size_t I = kOrder.inkOf[l];
          const std::size_t level = kOrder.coarse[l]
                                        ? levels[I]
                                        : rows[h].split[std::size_t(levels[I]) * stride + kOrder.phaseOf[l] * phaseStep];
          half[h][l] = _mm_load_si128(reinterpret_cast<const __m128i*>(params + (level * N + I) * kFields));
        }
        for (unsigned l = kLanes; l < 8; ++l) half[h][l] = _mm_setzero_si128();
      }
      for (unsigned l = 0; l < 8; ++l) f[l] = V::Join(half[0][l], half[1][l]);
      V::Transpose8(f);
    }
    Vec e = V::Add(V::Add(b, f[kAdded]), runV);
    const Vec threshold = V::Add(f[kBase], V::Mullo(f[kFactor], V::Join2(tables.noise[idx[0]], tables.noise[idx[1]])));
    const Vec dot = V::Cmpgt(e, threshold);
    // A lane at level 0 never gets a dot, so its decay adds to the error as
    // it stands; the decay's two terms as SweepLatticeLanes.h splits them.
    const Vec sign = V::template Srai<15>(e);
    const Vec shifted = V::template Srai<5>(V::Sub(sign, e));
    const Vec kept = V::Sub(V::Sub(e, V::And(dot, dotValue)), V::And(f[kWhite], sign));
    e = V::Add(kept, V::And(f[kWhite], shifted));
    const Vec behindShare = V::Add(V::Mulhi(e, f[kBehind1]), V::Mulhi(e, f[kBehind2]));
    const Vec belowShare = V::Add(V::Mulhi(e, f[kBelow1]), V::Mulhi(e, f[kBelow2]));
    runV = V::Sub(V::Sub(e, behindShare), belowShare);
    const Vec behindEntry = V::Add(pending, behindShare);
    pending = belowShare;
    bits = V::Or(bits, V::And(dot, V::Load(tables.bit[x & 7u])));
    counts = V::Add(counts, dot);
    idx[0] = (idx[0] + kStep) & (kNoiseRowLength - 1);
    idx[1] = (idx[1] + kStep) & (kNoiseRowLength - 1);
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
    alignas(32) std::int16_t entry[16] = {};
    for (unsigned h = 0; h < 2; ++h)
      for (unsigned l = 0; l < kLanes; ++l) entry[8 * h + l] = static_cast<std::int16_t>(below[h][l][x + 1]);
    bool same = started;
    for (std::size_t i = 0; i < N; ++i) same = same && line[std::size_t(S.inks[i].contone) * width + x] == levels[i];
    V::Store(entry, step(x, V::Load(entry), !same));
    const std::uint32_t at = kForward ? x : x + 2;
    for (unsigned h = 0; h < 2; ++h)
      for (unsigned l = 0; l < kLanes; ++l) behind[h][l][at] = static_cast<std::uint16_t>(entry[8 * h + l]);
    if ((x & 7u) == (kForward ? 7u : 0u)) flushBits(x >> 3);
    countStep(1);
  };
  // Pixels 8g .. 8g + 7 at once, as SweepLatticeLanes.h steps a group of
  // one row: every below entry read before any behind entry is written
  // (for a row swept in place no pixel of the group writes one another
  // reads first), the rows turned into pixels and back.
  Vec entries[8];
  auto group = [&](std::uint32_t g) __attribute__((always_inline)) {
    const std::size_t base = std::size_t(g) * 8;
    {
      __m128i in[2][8];
      for (unsigned h = 0; h < 2; ++h)
        for (unsigned l = 0; l < 8; ++l)
          in[h][l] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below[h][l < kLanes ? l : 0] + base + 1));
      for (unsigned l = 0; l < 8; ++l) entries[l] = V::Join(in[0][l], in[1][l]);
      V::Transpose8(entries);
    }
    std::uint64_t changes = 0;
    for (std::size_t i = 0; i < N; ++i) {
      std::uint64_t v;
      std::memcpy(&v, line + std::size_t(S.inks[i].contone) * width + base, sizeof v);
      const std::uint64_t before = kForward ? (v << 8) | levels[i] : (v >> 8) | (std::uint64_t(levels[i]) << 56);
      changes |= v ^ before;
    }
    if (!started) changes |= kForward ? 0xFFu : std::uint64_t(0xFFu) << 56;
#pragma GCC unroll 8
    for (int s = 0; s < 8; ++s) {
      const int j = kForward ? s : 7 - s;
      const bool changed = ((changes >> (8 * j)) & 0xFFu) != 0;
      entries[j] = step(std::uint32_t(base) + std::uint32_t(j), entries[j], changed);
    }
    V::Transpose8(entries);
    for (unsigned h = 0; h < 2; ++h)
      for (unsigned l = 0; l < kLanes; ++l)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(behind[h][l] + base + (kForward ? 0 : 2)), V::Half(entries[l], h));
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
  alignas(32) std::int16_t out[16];
  V::Store(out, pending);
  for (unsigned h = 0; h < 2; ++h)
    for (unsigned l = 0; l < kLanes; ++l) behind[h][l][last + 1] = static_cast<std::uint16_t>(out[8 * h + l]);
  V::Store(out, runV);
  for (unsigned h = 0; h < 2; ++h) {
    for (unsigned l = 0; l < kLanes; ++l) rows[h].run[kOrder.inkOf[l]][kOrder.phaseOf[l]] = out[8 * h + l];
    for (std::size_t i = 0; i < N; ++i) rows[h].dots[i] += total[h][i];
    rows[h].noiseIndex = idx[h];
  }
}

}  // namespace hollund_halftone::lanes::ROW_PAIR_NAMESPACE
