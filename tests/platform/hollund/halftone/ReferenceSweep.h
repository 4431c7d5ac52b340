// A slow reference of the family-r plain and coupled routines, written from
// their documented rules: the weight classes W1..W12 as their shares of
// q2, q3 and q4, the level maps as the level ranges they are documented by,
// and one row as the numbered steps (clear, seed, direction, starting-side
// clear, pixel walk, guard fold). Nothing here comes from the engine; only
// the tuning tables are shared, and those are tested on their own.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/hollund/halftone/HollundTables.h"

namespace ref {

namespace ht = hollund_halftone;

// ---- weight classes -------------------------------------------------------
// Shares of error r: B (behind) and D (below), from q2 = r >> 2,
// q3 = r >> 3, q4 = r >> 4.
inline void Shares(int cls, int r, int& B, int& D) {
  const int q2 = r >> 2, q3 = r >> 3, q4 = r >> 4;
  switch (cls) {
    case 1: B = 2 * q4; D = q4; break;
    case 2: B = q3; D = q3; break;
    case 3: B = q3 + q4; D = q3; break;
    case 4: B = q2; D = q3; break;
    case 5: B = q2 + q4; D = q3; break;
    case 6: B = q2; D = q2; break;
    case 7: B = q2 + q4; D = q2; break;
    case 8: B = q2 + q4; D = q2 + q4; break;
    case 9: B = q2 + q3; D = q3 + q4; break;
    case 10: B = q2 + q3; D = q3; break;
    case 11: B = q2 + q4; D = q3 + q4; break;
    case 12: B = q2 + q3; D = q2; break;
    default: B = D = 0x7FFF; break;  // no such class: the comparison fails loudly
  }
}

struct Range {
  int lo, hi, cls;
};
using Map = std::vector<int>;  // class by level

inline Map MakeMap(std::initializer_list<Range> ranges) {
  Map m(256, 0);
  for (const Range& r : ranges)
    for (int l = r.lo; l <= r.hi; ++l) m[l] = r.cls;
  return m;
}

// Map 100, written for levels 0..127 and mirrored (v and 255 - v alike).
inline const Map& Map100() {
  static const Map m = [] {
    Map half = MakeMap({{0, 1, 2},    {2, 2, 3},    {3, 5, 4},    {6, 14, 5},   {15, 32, 6},  {33, 33, 7},
                        {34, 40, 8},  {41, 49, 9},  {50, 62, 8},  {63, 66, 6},  {67, 69, 8},  {70, 71, 10},
                        {72, 78, 6},  {79, 81, 11}, {82, 83, 5},  {84, 117, 6}, {118, 124, 8}, {125, 127, 12}});
    for (int v = 128; v < 256; ++v) half[v] = half[255 - v];
    return half;
  }();
  return m;
}
inline const Map& Map50() {
  static const Map m = MakeMap({{0, 1, 1},     {2, 2, 2},      {3, 4, 3},      {5, 10, 4},    {11, 28, 5},
                                {29, 64, 6},   {65, 66, 7},    {67, 81, 8},    {82, 99, 9},   {100, 125, 8},
                                {126, 133, 6}, {134, 139, 8},  {140, 143, 10}, {144, 157, 6}, {158, 163, 11},
                                {164, 167, 5}, {168, 235, 6},  {236, 248, 8},  {249, 255, 12}});
  return m;
}
inline const Map& Map25() {
  static const Map m = MakeMap({{0, 2, 1},     {3, 4, 2},     {5, 9, 3},      {10, 20, 4},    {21, 57, 5},
                                {58, 127, 6},  {128, 132, 7}, {133, 162, 8},  {163, 199, 9},  {200, 250, 8},
                                {251, 255, 6}});
  return m;
}
// Bands12_5: Z A B C D E H of the six-ink tables are W1 W2 W3 W4 W5 W6 W9.
inline const Map& Map12_5() {
  static const Map m = MakeMap({{0, 4, 1},     {5, 11, 2},     {12, 20, 3},    {21, 42, 4},
                                {43, 114, 5},  {115, 208, 6},  {209, 217, 9},  {218, 255, 6}});
  return m;
}

// ---- routines -------------------------------------------------------------
struct Ink {
  int contone;      // input plane
  int row;          // error row / running error
  int counter;      // dot counter (C M Y K c m)
  int p1, p2;       // the plane starts at p1 x P1 + p2 x P2
  int gain;
  const ht::LevelTable* startup;
  const ht::LevelTable* random;  // null: row 0
  const Map* map;
  bool halve;       // level-0 decay halves instead of x 31 / 32
  bool coarse;      // the mixed routine's black: one coarse bit per input pixel
};

enum class Cols { kRepeat, kOne, kFine };

struct Routine {
  std::vector<Ink> inks;
  std::vector<std::pair<int, int>> pairs;  // indices into inks
  Cols cols = Cols::kRepeat;
  bool bothPasses = false;
};

struct State {
  std::vector<std::vector<std::uint16_t>> rows;  // by Ink::row
  std::vector<std::int16_t> run;
  std::uint32_t dots[6] = {};
  std::uint32_t noise = 0;
};

inline std::int16_t W16(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

inline int Threshold(const Ink& k, int level, std::uint32_t n) {
  const int row = k.random != nullptr ? (*k.random)[level] : 0;
  return (*k.startup)[level] + ht::rand_nos[row * 1024 + n];
}

inline int Decay(const Ink& k, int e) { return k.halve ? e / 2 : (e * 31) / 32; }

// One Convert call.
inline void Convert(const Routine& R, State& st, std::uint32_t width, std::uint32_t m, std::uint32_t P1,
                    std::uint32_t P2, std::uint32_t outBytes, const std::uint8_t* line, std::uint32_t row,
                    std::uint32_t first, std::uint32_t end, std::uint8_t* out) {
  std::memset(out, 0, outBytes);
  st.noise = std::uint32_t(ht::rand_nos[row & 1023]) % 1024;
  std::vector<bool> directions;  // true: left to right
  if (R.bothPasses)
    directions = {true, false};
  else
    directions = {(row % 2) == 1};
  const std::uint32_t S = R.cols == Cols::kFine ? 2 * m : m;  // the grid of the error rows
  const std::uint32_t X0 = first * S, E = end * S, Wd = width * S;
  for (bool ltr : directions) {
    // Starting-side clear.
    for (const Ink& k : R.inks) {
      auto& r = st.rows[k.row];
      if (ltr)
        for (std::uint32_t s = 0; s <= X0; ++s) r[s] = 0;
      else
        for (std::uint32_t s = E + 1; s <= Wd + 1; ++s) r[s] = 0;
    }
    for (std::uint32_t i = 0; i < end - first && first < end; ++i) {
      const std::uint32_t x = ltr ? first + i : end - 1 - i;
      // The output columns of input pixel x, in the direction of travel.
      std::vector<std::uint32_t> cols;
      std::uint32_t coarse = 0;
      if (R.cols == Cols::kRepeat) {
        for (std::uint32_t j = 0; j < m; ++j) cols.push_back(ltr ? x * m + j : x * m + m - 1 - j);
      } else if (R.cols == Cols::kOne) {
        cols.push_back(ltr ? first * m + (x - first) : end * m - 1 - (end - 1 - x));
      } else {
        for (std::uint32_t s = 0; s < 2; ++s)
          cols.push_back(ltr ? 2 * first * m + 2 * (x - first) + s : 2 * end * m - 1 - 2 * (end - 1 - x) - s);
        coarse = ltr ? first * m + (x - first) : end * m - 1 - (end - 1 - x);
      }
      std::vector<int> v(R.inks.size());
      for (std::size_t k = 0; k < R.inks.size(); ++k) v[k] = line[R.inks[k].contone * width + x];
      std::vector<int> pairOf(R.inks.size(), -1);
      for (std::size_t p = 0; p < R.pairs.size(); ++p) pairOf[R.pairs[p].first] = pairOf[R.pairs[p].second] = int(p);
      for (std::uint32_t X : cols) {
        const std::uint32_t own = X + 1, behind = ltr ? X : X + 2;
        // 1. sums
        std::vector<int> e(R.inks.size());
        for (std::size_t k = 0; k < R.inks.size(); ++k)
          e[k] = W16(st.rows[R.inks[k].row][own] + st.run[R.inks[k].row] + v[k] * R.inks[k].gain);
        auto fire = [&](std::size_t k) {
          const std::uint32_t bit = R.inks[k].coarse ? coarse : X;
          out[R.inks[k].p1 * P1 + R.inks[k].p2 * P2 + bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
          st.dots[R.inks[k].counter] += 1;
          e[k] = W16(e[k] - 4080);
        };
        std::vector<int> splitLevel(v);
        // 2. tests and decay
        for (std::size_t k = 0; k < R.inks.size(); ++k) {
          if (pairOf[k] >= 0) continue;
          if (v[k] == 0)
            e[k] = Decay(R.inks[k], e[k]);
          else if (e[k] > Threshold(R.inks[k], v[k], st.noise))
            fire(k);
        }
        for (const auto& pr : R.pairs) {
          const std::size_t a = pr.first, b = pr.second;
          if (v[a] < 48 && v[b] < 48) {
            const int L = v[a] + v[b];
            if (e[a] + e[b] > Threshold(R.inks[a], L, st.noise)) {
              if (e[a] > e[b] && v[a] != 0)
                fire(a);
              else if (v[b] != 0)
                fire(b);
            }
            splitLevel[a] = splitLevel[b] = L;
          } else {
            if (v[a] != 0 && e[a] > Threshold(R.inks[a], v[a], st.noise)) fire(a);
            if (v[b] != 0 && e[b] > Threshold(R.inks[b], v[b], st.noise)) fire(b);
          }
          if (v[a] == 0) e[a] = Decay(R.inks[a], e[a]);
          if (v[b] == 0) e[b] = Decay(R.inks[b], e[b]);
        }
        // 3. splits
        for (std::size_t k = 0; k < R.inks.size(); ++k) {
          int B = 0, D = 0;
          Shares((*R.inks[k].map)[splitLevel[k]], e[k], B, D);
          auto& r = st.rows[R.inks[k].row];
          r[behind] = std::uint16_t(r[behind] + B);
          r[own] = std::uint16_t(D);
          st.run[R.inks[k].row] = W16(e[k] - B - D);
        }
        st.noise = (st.noise + 1) % 1024;
      }
    }
    // Guard fold.
    for (const Ink& k : R.inks) {
      auto& r = st.rows[k.row];
      if (ltr) {
        r[X0 + 1] = std::uint16_t(r[X0 + 1] + r[X0]);
        r[X0] = 0;
      } else {
        r[E] = std::uint16_t(r[E] + r[E + 1]);
        r[E + 1] = 0;
      }
    }
  }
}

}  // namespace ref
