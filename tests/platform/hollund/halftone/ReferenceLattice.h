// A slow reference of the family-r lattice routines, written from their
// documented rules: column X of row y belongs to phase (y mod R) + R x
// (X mod K) and uses slot X div K (entry X div K + 1) of that phase's error
// row; the pixel diffuses the level the phase-split table deals its phase;
// rows with (y div R) even run left to right; before a row every error row
// of its phases is cleared below its low slot and above its high slot, and
// after it folded at its low (left to right) or high (right to left) slot.
// The weight classes, level maps and pixel step are those of
// ReferenceSweep.h; only the tuning tables and the phase-split table (tested
// on its own) are shared with the code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/hollund/halftone/ReferenceSweep.h"

namespace ref {


enum class LatticeCols {
  kRepeat,          // input pixel x makes columns x x m .. x x m + m - 1
  kOnePerPixel,     // one column per input pixel, from first x m or back from end x m - 1
  kPairByDirection, // one column X = x per input pixel (repeat 1); its dot on column 2X
                    // left to right, 2X + 1 right to left (an ink marked coarse: on X)
  kFineThenCoarse,  // (repeat 1) per input pixel two fine columns 2x + j, j in the direction
                    // of travel, for the inks not marked coarse; then the coarse inks once at
                    // their input level, on the row phase's row at slot x, dot on column x;
                    // the noise index steps after each
};

struct Lattice {
  std::vector<Ink> inks;
  int K = 1, R = 1;
  LatticeCols cols = LatticeCols::kRepeat;
  bool repeatOne = false;  // works at repeat 1 whatever the page's
};

struct LatticeState {
  std::vector<std::vector<std::uint16_t>> rows;  // by ink x P + phase
  std::vector<std::int16_t> run;
  std::uint32_t dots[6] = {};
  std::uint32_t noise = 0;
};

// One Convert call. `split` is the routine's phase-split table (v x P + phase).
inline void ConvertLattice(const Lattice& L, LatticeState& st, const std::uint8_t* split, std::uint32_t width,
                           std::uint32_t m, std::uint32_t P1, std::uint32_t P2, std::uint32_t outBytes,
                           const std::uint8_t* line, std::uint32_t y, std::uint32_t first, std::uint32_t end,
                           std::uint8_t* out) {
  const int K = L.K, R = L.R, P = K * R;
  if (L.repeatOne) m = 1;
  std::memset(out, 0, outBytes);
  st.noise = std::uint32_t(ht::rand_nos[y & 1023]) % 1024;
  const bool ltr = (y / R) % 2 == 0;
  const long grid = L.cols == LatticeCols::kFineThenCoarse ? 2 * long(m) : long(m);
  const long X0 = long(first) * grid, E = long(end) * grid;
  const int r = int(y % R);
  // Low and high slot of each column phase: of the first column at or after
  // X0 and of the last column before E that belong to it.
  std::vector<long> low(K), high(K);
  for (int c = 0; c < K; ++c) {
    long X = X0;
    while (X % K != c) ++X;
    low[c] = X / K;
    long H = E - 1;
    while (H >= 0 && H % K != c) --H;
    high[c] = H >= 0 ? H / K : -1;
  }
  for (const Ink& k : L.inks)
    for (int c = 0; c < K; ++c) {
      auto& row = st.rows[k.row * P + r + R * c];
      for (long s = -1; s < low[c]; ++s) row[s + 1] = 0;
      for (long s = high[c] + 1; s + 1 < long(row.size()); ++s) row[s + 1] = 0;
    }
  for (std::uint32_t i = 0; first < end && i < end - first; ++i) {
    const std::uint32_t x = ltr ? first + i : end - 1 - i;
    std::vector<long> cols;
    if (L.cols == LatticeCols::kOnePerPixel)
      cols.push_back(ltr ? X0 + i : E - 1 - i);
    else if (L.cols == LatticeCols::kPairByDirection)
      cols.push_back(long(x));
    else if (L.cols == LatticeCols::kFineThenCoarse)
      for (long j = 0; j < 2; ++j) cols.push_back(ltr ? 2 * long(x) + j : 2 * long(x) + 1 - j);
    else
      for (std::uint32_t j = 0; j < m; ++j) cols.push_back(ltr ? long(x) * m + j : long(x) * m + m - 1 - j);
    for (long X : cols) {
      const int c = int(X % K);
      const int b = r + R * c;
      const long own = X / K + 1, behind = ltr ? X / K : X / K + 2;
      for (const Ink& k : L.inks) {
        if (L.cols == LatticeCols::kFineThenCoarse && k.coarse) continue;
        const int v = line[k.contone * width + x];
        const int lv = split[v * P + b];
        auto& row = st.rows[k.row * P + b];
        std::int16_t& run = st.run[k.row * P + b];
        int e = W16(row[own] + run + lv * k.gain);
        if (lv == 0) {
          e = Decay(k, e);
        } else if (e > Threshold(k, lv, st.noise)) {
          const long bit = L.cols == LatticeCols::kPairByDirection && !k.coarse ? 2 * X + (ltr ? 0 : 1) : X;
          out[k.p1 * P1 + k.p2 * P2 + bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
          st.dots[k.counter] += 1;
          e = W16(e - 4080);
        }
        int B = 0, D = 0;
        Shares((*k.map)[lv], e, B, D);
        row[behind] = std::uint16_t(row[behind] + B);
        row[own] = std::uint16_t(D);
        run = W16(e - B - D);
      }
      st.noise = (st.noise + 1) % 1024;
    }
    if (L.cols == LatticeCols::kFineThenCoarse) {
      const long own = long(x) + 1, behind = ltr ? long(x) : long(x) + 2;
      for (const Ink& k : L.inks) {
        if (!k.coarse) continue;
        const int v = line[k.contone * width + x];
        auto& row = st.rows[k.row * P + r];
        std::int16_t& run = st.run[k.row * P + r];
        int e = W16(row[own] + run + v * k.gain);
        if (v == 0) {
          e = Decay(k, e);
        } else if (e > Threshold(k, v, st.noise)) {
          out[k.p1 * P1 + k.p2 * P2 + x / 8] |= std::uint8_t(0x80 >> (x % 8));
          st.dots[k.counter] += 1;
          e = W16(e - 4080);
        }
        int B = 0, D = 0;
        Shares((*k.map)[v], e, B, D);
        row[behind] = std::uint16_t(row[behind] + B);
        row[own] = std::uint16_t(D);
        run = W16(e - B - D);
      }
      st.noise = (st.noise + 1) % 1024;
    }
  }
  for (const Ink& k : L.inks)
    for (int c = 0; c < K; ++c) {
      auto& row = st.rows[k.row * P + r + R * c];
      if (ltr) {
        const long s = low[c] + 1;
        row[s] = std::uint16_t(row[s] + row[s - 1]);
        row[s - 1] = 0;
      } else {
        const long s = high[c] + 1;
        row[s] = std::uint16_t(row[s] + row[s + 1]);
        row[s + 1] = 0;
      }
    }
}

// The six-ink lattice routines as their own rules word them, apart from the
// general form above: the row quarter q = y & 3 picks the row's phases (q
// even: 0 and 2, odd: 1 and 3; the two-phase routine: y & 1 alone) and its
// direction (q 0 and 1 left to right). A four-phase row gives sub-column k
// of each input pixel to the row's first phase when k is even and to its
// second when k is odd, each phase starting at entry s and stepping one
// entry per pixel of its own; the two-phase routine makes one step per
// input pixel (repeat 1), on entry i + 1, its dot on column 2i left to
// right and 2i + 1 right to left. Both sides of the row's phase rows are
// cleared before it, and each is folded at s after it.
struct SixInkPhases {
  std::vector<Ink> inks;  // C, M, Y, K, c, m with their planes C, M, Y, c, m, K
  int phases = 4;         // 4 or 2
};

inline void ConvertSixInkPhases(const SixInkPhases& L, LatticeState& st, const std::uint8_t* split, std::uint32_t W,
                                std::uint32_t R, std::uint32_t P1, std::uint32_t P2, std::uint32_t outBytes,
                                const std::uint8_t* line, std::uint32_t y, std::uint32_t first, std::uint32_t end,
                                std::uint8_t* out) {
  const int N = L.phases;
  const bool four = N == 4;
  std::memset(out, 0, outBytes);
  st.noise = std::uint32_t(ht::rand_nos[y & 1023]) % 1024;
  const std::uint32_t q = y & 3;
  const bool ltr = q < 2;
  const int phase[2] = {int(q & 1), four ? int(q & 1) + 2 : int(q & 1)};
  const int used = four ? 2 : 1;
  const long s = four ? (ltr ? long((first * R) >> 1) + 1 : long((end * R) >> 1)) : (ltr ? long(first) + 1 : long(end));
  for (int u = 0; u < used; ++u)
    for (const Ink& k : L.inks) {
      auto& row = st.rows[k.row * N + phase[u]];
      const long lowEnd = four ? long((first * R) >> 1) : long(first);
      const long highFrom = four ? long((end * R) >> 1) + 1 : long(end) + 1;
      const long highTo = four ? long((end * R) >> 1) + long(((W - end) * R) >> 1) + 1 : long(W) + 1;
      for (long e = 0; e <= lowEnd; ++e) row[e] = 0;
      for (long e = highFrom; e <= highTo; ++e) row[e] = 0;
    }
  long pos[2] = {s, s};
  const std::uint32_t subs = four ? R : 1;
  for (std::uint32_t n = 0; first < end && n < end - first; ++n) {
    const std::uint32_t i = ltr ? first + n : end - 1 - n;
    for (std::uint32_t t = 0; t < subs; ++t) {
      const std::uint32_t kk = ltr ? t : subs - 1 - t;
      const int which = four ? int(kk & 1) : 0;
      const int p = phase[which];
      const long X = four ? long(i * R + kk) : (ltr ? 2 * long(i) : 2 * long(i) + 1);
      const long own = pos[which], behind = ltr ? own - 1 : own + 1;
      for (const Ink& k : L.inks) {
        const int v = line[k.contone * W + i];
        const int w = split[v * N + p];
        auto& row = st.rows[k.row * N + p];
        std::int16_t& run = st.run[k.row * N + p];
        int e = W16(run + row[own] + w * k.gain);
        if (w == 0) {
          e = Decay(k, e);
        } else if (e > Threshold(k, w, st.noise)) {
          out[k.p1 * P1 + k.p2 * P2 + X / 8] |= std::uint8_t(0x80 >> (X % 8));
          st.dots[k.counter] += 1;
          e = W16(e - 4080);
        }
        int B = 0, D = 0;
        Shares((*k.map)[w], e, B, D);
        row[own] = std::uint16_t(D);
        row[behind] = std::uint16_t(row[behind] + B);
        run = W16(e - B - D);
      }
      st.noise = (st.noise + 1) & 1023;
      pos[which] += ltr ? 1 : -1;
    }
  }
  for (int u = 0; u < used; ++u)
    for (const Ink& k : L.inks) {
      auto& row = st.rows[k.row * N + phase[u]];
      const long o = ltr ? s - 1 : s + 1;
      row[s] = std::uint16_t(row[s] + row[o]);
      row[o] = 0;
    }
}

}  // namespace ref
