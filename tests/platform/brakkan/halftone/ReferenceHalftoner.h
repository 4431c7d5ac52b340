// A slow reference of the Brakkan error diffusion, written pixel by pixel
// from the documented rules and sharing no code with the engine: every sum
// is taken modulo 2^16 by hand, every share is spelled out term by term,
// the bit of output pixel p is found by division. Tests run it beside the
// element on random input and compare planes, error rows, running errors,
// dot counters and the random index.
//
// The tuning tables (rand_nos, Random*, Startup*) and the weight-class maps
// are the product's, each checked on its own against its documented ranges
// and values in tables_test.cpp and maps_test.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/brakkan/halftone/HalftoneTables.h"
#include "platform/brakkan/halftone/WeightClassMaps.h"

namespace ref {

namespace ht = brakkan_halftone;

enum Slot { C, c, M, m, Y, y, K, cd, md };
enum Group { Dark, Light, Black };

struct Ink {
  int contone;       // contone plane
  int light;         // -1, or merged: (3 x dark + light) >> 2
  int slot;          // error row and running error
  int counter;       // dot counter
  int plane;         // output plane (one-drop plane)
  int twoDrop;       // -1: two-level; else three-level with this two-drop plane
  int group;         // Dark, Light, Black, or -1 with fixedShift
  int fixedShift;
  const ht::LevelTable* startup;
  const ht::LevelTable* random;  // null: row `row` always
  int row;
  const ht::WeightMap* map;
  bool halve;        // level-0 decay e / 2 instead of e x 31 / 32
};

enum Passes { SerpentineOrTwice, Serpentine, TwiceOnly };

struct Routine {
  std::vector<Ink> inks;
  std::vector<std::pair<int, int>> pairs;  // indices into inks
  int cleared, counted, thinned;
  Passes passes;
};

struct State {
  unsigned width = 0, numPix = 1, twoPass = 0;
  unsigned shiftCMY = 4, shiftcmy = 4, shiftK = 4;
  std::vector<std::uint16_t> rows[9];
  int running[9] = {};
  std::uint32_t dots[9] = {};
  std::vector<std::uint8_t> planes;  // every plane of the buffer
  unsigned planeBytes = 0;
  unsigned randomIndex = 0;
  unsigned bytesPerRaster = 0;

  void Start(unsigned w, unsigned n, unsigned planeCount) {
    width = w;
    numPix = n;
    planeBytes = ((w * n - 1) >> 3) + 1;
    for (auto& r : rows) r.assign(w * n + 2, 0);
    for (int& e : running) e = 0;
    planes.assign(std::size_t(planeCount) * planeBytes, 0);
  }
};

inline int S16(int v) {
  v &= 0xFFFF;
  return v >= 0x8000 ? v - 0x10000 : v;
}
inline int Term(int e, int s) { return s == 0 ? 0 : (e >> s); }

inline void SetBit(State& st, int plane, unsigned p) {
  st.planes[std::size_t(plane) * st.planeBytes + p / 8] |= std::uint8_t(1u << (7 - p % 8));
}

inline int Threshold(const Ink& ink, int level, unsigned index) {
  const int row = ink.random != nullptr ? (*ink.random)[level] : ink.row;
  return (*ink.startup)[level] + ht::rand_nos[row * 1024 + index];
}

// Splits e by class cls into the entries and returns the new running error.
inline int SplitInto(State& st, int slot, int e, const ht::WeightClass& cls, unsigned behind, unsigned below) {
  const int b = Term(e, cls.behind1) + Term(e, cls.behind2);
  const int d = Term(e, cls.below1) + Term(e, cls.below2);
  st.rows[slot][behind] = std::uint16_t((st.rows[slot][behind] + b) & 0xFFFF);
  st.rows[slot][below] = std::uint16_t(d & 0xFFFF);
  const int keep = cls.keepMul != 0 ? e - cls.keepMul * (e >> cls.keepShift) : e - b - d;
  return S16(keep);
}

inline int LevelOf(const Ink& ink, const std::uint8_t* line, unsigned width, unsigned x) {
  int l = line[ink.contone * width + x];
  if (ink.light >= 0) l = (3 * l + line[ink.light * width + x]) / 4;
  return l;
}

inline unsigned ShiftOf(const State& st, const Ink& ink) {
  switch (ink.group) {
    case Dark: return st.shiftCMY;
    case Light: return st.shiftcmy;
    case Black: return st.shiftK;
    default: return unsigned(ink.fixedShift);
  }
}

inline int Decay(const Ink& ink, int e) { return ink.halve ? e / 2 : (e * 31) / 32; }

// One output pixel p of an ink outside a coupled pair.
inline void Single(State& st, const Ink& ink, int level, unsigned p, unsigned behind, unsigned below) {
  const bool three = ink.twoDrop >= 0;
  const int scaled = (three ? level % 128 : level) << ShiftOf(st, ink);
  int e = S16(st.rows[ink.slot][below] + st.running[ink.slot] + scaled);
  if (level == 0) {
    e = Decay(ink, e);
  } else if (!three) {
    if (e > Threshold(ink, level, st.randomIndex)) {
      SetBit(st, ink.plane, p);
      st.dots[ink.counter] += 1;
      e = S16(e - 4080);
    }
  } else {
    if (e > Threshold(ink, level, st.randomIndex)) {
      if (level >= 128) {
        SetBit(st, ink.twoDrop, p);
        st.dots[ink.counter] += 2;
      } else {
        SetBit(st, ink.plane, p);
        st.dots[ink.counter] += 1;
      }
      e = S16(e - 4064);
    } else if (level >= 128) {
      SetBit(st, ink.plane, p);
      st.dots[ink.counter] += 1;
    }
  }
  st.running[ink.slot] = SplitInto(st, ink.slot, e, (*ink.map)[level], behind, below);
}

inline void Pass(const Routine& r, State& st, const std::uint8_t* line, unsigned first, unsigned end, bool forward) {
  const unsigned s = first * st.numPix, t = end * st.numPix, outW = st.width * st.numPix;
  for (const Ink& ink : r.inks) {
    auto& row = st.rows[ink.slot];
    if (forward) {
      for (unsigned i = 0; i <= s; ++i) row[i] = 0;
    } else {
      for (unsigned i = t + 1; i <= outW + 1; ++i) row[i] = 0;
    }
  }
  std::vector<bool> paired(r.inks.size(), false);
  for (auto pr : r.pairs) paired[pr.first] = paired[pr.second] = true;

  for (unsigned n = 0; n < end - first; ++n) {
    const unsigned x = forward ? first + n : end - 1 - n;
    std::vector<int> level(r.inks.size());
    for (std::size_t i = 0; i < r.inks.size(); ++i) level[i] = LevelOf(r.inks[i], line, st.width, x);
    for (unsigned kk = 0; kk < st.numPix; ++kk) {
      const unsigned k = forward ? kk : st.numPix - 1 - kk;
      const unsigned p = x * st.numPix + k;
      const unsigned below = p + 1, behind = forward ? p : p + 2;
      for (std::size_t i = 0; i < r.inks.size(); ++i)
        if (!paired[i]) Single(st, r.inks[i], level[i], p, behind, below);
      for (auto pr : r.pairs) {
        const Ink& a = r.inks[pr.first];
        const Ink& b = r.inks[pr.second];
        const int la = level[pr.first], lb = level[pr.second];
        if (la > 47 || lb > 47) {
          Single(st, a, la, p, behind, below);
          Single(st, b, lb, p, behind, below);
          continue;
        }
        const int sum = la + lb;
        int ea = S16(st.rows[a.slot][below] + st.running[a.slot] + (la << ShiftOf(st, a)));
        int eb = S16(st.rows[b.slot][below] + st.running[b.slot] + (lb << ShiftOf(st, b)));
        if (long(ea) + long(eb) > Threshold(a, sum, st.randomIndex)) {
          if (ea > eb && la != 0) {
            SetBit(st, a.plane, p);
            st.dots[a.counter] += 1;
            ea = S16(ea - 4080);
          } else if (lb != 0) {
            SetBit(st, b.plane, p);
            st.dots[b.counter] += 1;
            eb = S16(eb - 4080);
          }
        }
        if (la == 0) ea = Decay(a, ea);
        if (lb == 0) eb = Decay(b, eb);
        st.running[a.slot] = SplitInto(st, a.slot, ea, (*a.map)[sum], behind, below);
        st.running[b.slot] = SplitInto(st, b.slot, eb, (*b.map)[sum], behind, below);
      }
      st.randomIndex = (st.randomIndex + 1) % 1024;
    }
  }
  for (const Ink& ink : r.inks) {
    auto& row = st.rows[ink.slot];
    if (forward) {
      row[s + 1] = std::uint16_t((row[s + 1] + row[s]) & 0xFFFF);
      row[s] = 0;
    } else {
      row[t] = std::uint16_t((row[t] + row[t + 1]) & 0xFFFF);
      row[t + 1] = 0;
    }
  }
}

// One line, the random index seeded from the row as the element does.
inline void Line(const Routine& r, State& st, const std::uint8_t* line, unsigned row, unsigned first, unsigned end) {
  st.randomIndex = unsigned(ht::rand_nos[row % 1024]) % 1024;
  st.bytesPerRaster = unsigned(r.counted) * st.planeBytes;
  for (std::size_t i = 0; i < std::size_t(r.cleared) * st.planeBytes; ++i) st.planes[i] = 0;
  const bool odd = row % 2 == 1;
  bool fwd = false, bwd = false;
  if (r.passes == SerpentineOrTwice) {
    fwd = odd || st.twoPass;
    bwd = !odd || st.twoPass;
  } else if (r.passes == Serpentine) {
    fwd = odd;
    bwd = !odd;
  } else {
    fwd = bwd = st.twoPass != 0;
  }
  if (fwd) Pass(r, st, line, first, end, true);
  if (bwd) Pass(r, st, line, first, end, false);
  if (r.thinned > 0 && (fwd || bwd)) {
    for (std::size_t i = 0; i < std::size_t(r.thinned) * st.planeBytes; ++i) {
      const unsigned b = st.planes[i];
      unsigned out = 0;
      for (int pair = 0; pair < 4; ++pair)
        if (b & (3u << (2 * pair))) out |= 2u << (2 * pair);
      st.planes[i] = std::uint8_t(out);
    }
  }
}

// Ink shorthands: an ink reading contone plane `slot` into `plane`.
inline Ink Plain(int slot, int plane, int group, const ht::LevelTable& startup, const ht::LevelTable* random,
                 const ht::WeightMap& map, bool halve = false, int row = 0) {
  return Ink{slot, -1, slot, slot, plane, -1, group, 0, &startup, random, row, &map, halve};
}

}  // namespace ref
