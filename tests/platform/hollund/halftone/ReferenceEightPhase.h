// A slow reference of the family-r eight-phase routines, written from their
// documented steps: the phases of a row (row mod R, then R further for each
// column of the tile), its direction (left to right while row mod 2R < R),
// the row set-up on both sides of the span, each phase's current slot from
// the start slot on, moved one slot after each column the phase serves, the
// pixel step on the dealt level (all sums, then the tests, then the splits),
// and the row end at the start slot. The deal table is written out level
// range by level range. The weight classes, level maps, threshold and decay
// are those of ReferenceSweep.h; only the tuning tables are shared with the
// code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/platform/hollund/halftone/ReferenceLattice.h"

namespace ref {

struct EightPhase {
  std::vector<Ink> inks;  // Ink::row: the ink's error rows are row x 8 + phase
  int columns = 2;        // of a tile: 2 (then 4 rows) or 4 (then 2 rows)
};

// Entry v x 8 + p: the level phase p diffuses for input level v.
inline const std::vector<std::uint8_t>& EightPhaseDeal() {
  static const std::vector<std::uint8_t> t = [] {
    std::vector<std::uint8_t> d(256 * 8, 0);
    for (int v = 1; v < 256; ++v) {
      std::uint8_t* e = &d[std::size_t(v) * 8];
      if (v >= 32) {
        for (int p = 0; p < 8; ++p) e[p] = std::uint8_t(v);
      } else if (v >= 25) {
        e[0] = e[1] = e[2] = e[4] = e[5] = e[6] = 32;
        e[3] = e[7] = std::uint8_t(4 * (v - 24));
      } else if (v >= 17) {
        e[0] = e[2] = e[4] = e[6] = 32;
        e[1] = e[5] = std::uint8_t(4 * (v - 16));
      } else if (v >= 13) {
        e[0] = e[2] = e[4] = 32;
        e[6] = std::uint8_t(8 * (v - 12));
      } else if (v >= 9) {
        e[0] = e[4] = 32;
        e[2] = std::uint8_t(8 * (v - 8));
      } else if (v >= 5) {
        e[0] = 32;
        e[4] = std::uint8_t(8 * (v - 4));
      } else {
        e[0] = std::uint8_t(8 * v);
      }
    }
    return d;
  }();
  return t;
}

// One Convert call; st.rows and st.run by Ink::row x 8 + phase, each row
// of n + 2 entries (slot s at entry s + 1). B1, B2: plane bytes of the
// groups.
inline void ConvertEightPhase(const EightPhase& L, LatticeState& st, std::uint32_t w, std::uint32_t m,
                              std::uint32_t B1, std::uint32_t B2, std::uint32_t outBytes, const std::uint8_t* line,
                              std::uint32_t y, std::uint32_t first, std::uint32_t end, std::uint8_t* out) {
  const std::vector<std::uint8_t>& deal = EightPhaseDeal();
  const int K = L.columns, R = 8 / K, shift = K == 2 ? 1 : 2;
  std::memset(out, 0, outBytes);
  st.noise = std::uint32_t(ht::rand_nos[y & 1023]) % 1024;
  std::vector<int> phases;
  for (int j = 0; j < K; ++j) phases.push_back(int(y % R) + R * j);
  const bool ltr = int(y % (2 * R)) < R;
  auto slot = [&](std::vector<std::uint16_t>& row, long s) -> std::uint16_t& { return row.at(std::size_t(s + 1)); };

  // Row set-up, on both sides whatever the direction.
  const long lowEnd = long((first * m) >> shift) - 1;
  const long highFrom = long((end * m) >> shift), highTo = highFrom + long(((w - end) * m) >> shift);
  for (int p : phases)
    for (const Ink& k : L.inks) {
      auto& row = st.rows[k.row * 8 + p];
      for (long s = -1; s <= lowEnd; ++s) slot(row, s) = 0;
      for (long s = highFrom; s <= highTo; ++s) slot(row, s) = 0;
    }

  const long S = ltr ? long((first * m) >> shift) : long((end * m) >> shift) - 1;
  std::vector<long> current(K, S);
  const std::size_t n = L.inks.size();
  for (std::uint32_t i = 0; first < end && i < end - first; ++i) {
    const std::uint32_t x = ltr ? first + i : end - 1 - i;
    for (std::uint32_t q = 0; q < m; ++q) {
      const std::uint32_t X = x * m + (ltr ? q : m - 1 - q);
      const int j = int(X % K), p = phases[j];
      const long s = current[j];
      std::vector<int> dealt(n), e(n);
      for (std::size_t k = 0; k < n; ++k) {
        const Ink& ink = L.inks[k];
        dealt[k] = deal[std::size_t(line[ink.contone * w + x]) * 8 + p];
        e[k] = W16(slot(st.rows[ink.row * 8 + p], s) + st.run[ink.row * 8 + p] + ink.gain * dealt[k]);
      }
      for (std::size_t k = 0; k < n; ++k) {
        const Ink& ink = L.inks[k];
        if (dealt[k] == 0) {
          e[k] = (e[k] * 31) / 32;
        } else if (e[k] > Threshold(ink, dealt[k], st.noise)) {
          out[ink.p1 * B1 + ink.p2 * B2 + X / 8] |= std::uint8_t(0x80 >> (X % 8));
          st.dots[ink.counter] += 1;
          e[k] = W16(e[k] - 4080);
        }
      }
      for (std::size_t k = 0; k < n; ++k) {
        const Ink& ink = L.inks[k];
        auto& row = st.rows[ink.row * 8 + p];
        int B = 0, D = 0;
        Shares((*ink.map)[dealt[k]], e[k], B, D);
        slot(row, s) = std::uint16_t(D);
        std::uint16_t& behind = slot(row, ltr ? s - 1 : s + 1);
        behind = std::uint16_t(behind + B);
        st.run[ink.row * 8 + p] = W16(e[k] - B - D);
      }
      current[j] += ltr ? 1 : -1;
      st.noise = (st.noise + 1) & 1023;
    }
  }

  // Row end at the start slot.
  for (int p : phases)
    for (const Ink& k : L.inks) {
      auto& row = st.rows[k.row * 8 + p];
      const long from = ltr ? S - 1 : S + 1;
      slot(row, S) = std::uint16_t(slot(row, S) + slot(row, from));
      slot(row, from) = 0;
    }
}

}  // namespace ref
