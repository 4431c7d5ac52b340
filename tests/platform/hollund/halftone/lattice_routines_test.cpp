// The lattice family-r routines against the slow reference of
// ReferenceLattice.h on random rows and rows of flat fields (random and
// empty spans, every row phase in both directions, the pixel repeats the
// element lets them take), bit for bit in planes, every phase's error row
// and running error, dot counts and noise index; the error each phase takes conserved where every
// phase is dealt a level; and the lattice cases worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/halftone/HalftoneSelection.h"
#include "platform/hollund/halftone/LatticeRoutines.h"
#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"
#include "tests/platform/hollund/halftone/ReferenceLattice.h"

namespace {

namespace ht = hollund_halftone;

// Map TB4: 0-4 W4, 5-25 W6, 26-255 W8.
const ref::Map& MapTB4() {
  static const ref::Map m = ref::MakeMap({{0, 4, 4}, {5, 25, 6}, {26, 255, 8}});
  return m;
}

enum { kC, kM, kY, kK };

ref::Ink BlackInk(int gain, const ht::LevelTable* startup, const ht::LevelTable* random, const ref::Map* map) {
  return ref::Ink{0, 0, kK, 0, 0, gain, startup, random, map, false, false};
}

// A routine as the tests drive it: the object, views of its base's rows,
// running errors and phase-split table, and its reference.
struct Bound {
  std::unique_ptr<ht::Halftone> routine;
  std::uint16_t** rows = nullptr;
  std::int16_t* run = nullptr;
  std::uint8_t* split = nullptr;
  std::uint32_t* planeBytes = nullptr;
  unsigned rowCount = 0, phases = 0, groups = 0;
};

template <class R>
Bound View(std::unique_ptr<R> r) {
  Bound b;
  b.rows = r->mErrorRows;
  b.run = r->mRunning;
  b.split = r->mPhaseSplit.data();
  b.planeBytes = r->mPlaneBytes;
  b.rowCount = R::kRows;
  b.phases = R::kPhases;
  b.groups = R::kGroups;
  b.routine = std::move(r);
  return b;
}

// Built bare, its table filled by the element's rule, as the element does.
template <class R>
Bound Make(ht::RoutineId id) {
  Bound b = View(std::make_unique<R>());
  ht::FillPhaseSplit(b.split, ht::ConstructionOf(id).phaseSplit);
  return b;
}

struct Case {
  std::string name;
  Bound (*make)();
  unsigned contonePlanes;
  unsigned planes;  // plane rows of the output, all of the page's width x repeat
  bool doubleCMY;   // but C, M and Y at twice that, the fourth plane after them
  std::vector<std::uint32_t> repeats;
  std::size_t (*entries)(std::uint32_t columns);  // of an error row, for width x repeat columns
  ref::Lattice reference;
};

std::size_t PlusGuards(std::uint32_t n) { return std::size_t(n) + 2; }
std::size_t HalfPlusGuards(std::uint32_t n) { return std::size_t(n >> 1) + 2; }
std::size_t QuarterPlusGuards(std::uint32_t n) { return std::size_t(n >> 2) + 2; }
std::size_t QuarterRoundedPlusGuards(std::uint32_t n) { return std::size_t(((n - 1) >> 2) + 3); }

// C, M, Y with one set of tables.
std::vector<ref::Ink> ThreeInks(int gain, const ht::LevelTable* startup, const ht::LevelTable* random,
                                const ref::Map* map) {
  return {ref::Ink{0, 0, kC, 0, 0, gain, startup, random, map, false, false},
          ref::Ink{1, 1, kM, 1, 0, gain, startup, random, map, false, false},
          ref::Ink{2, 2, kY, 2, 0, gain, startup, random, map, false, false}};
}

// C, M, Y with one set of tables, then black (its plane after theirs) with
// its own; `coarse`: black's dots on the input column.
std::vector<ref::Ink> FourInks(std::vector<ref::Ink> cmy, const ref::Ink& k, bool coarse = false) {
  ref::Ink black = k;
  black.contone = 3;
  black.row = 3;
  black.counter = kK;
  black.p1 = 3;
  black.coarse = coarse;
  cmy.push_back(black);
  return cmy;
}

using LC = ref::LatticeCols;

const std::vector<Case>& All() {
  static const auto t100 = ThreeInks(16, &ht::Startup100_1x1, &ht::Random100, &ref::Map100());
  static const auto t50 = ThreeInks(8, &ht::Startup50_1x1, &ht::Random50, &ref::Map50());
  static const auto t25 = ThreeInks(4, &ht::Startup25_1x1, &ht::Random25, &ref::Map25());
  static const ref::Ink k100 = BlackInk(16, &ht::Startup100_1x1, &ht::Random100, &ref::Map100());
  static const ref::Ink k75 = BlackInk(12, &ht::Startup50_1x1, &ht::Random50, &ref::Map50());
  static const ref::Ink k50 = BlackInk(8, &ht::Startup50_1x1, &ht::Random50, &ref::Map50());
  static const std::vector<Case> all = {
      {"K2_100_DovoVovo_2", [] { return Make<ht::K2_100_DovoVovo_2>(ht::RoutineId::K2_100_DovoVovo_2); }, 1, 1, false,
       {1, 2}, &PlusGuards,
       ref::Lattice{{BlackInk(16, &ht::Startup100_1x1, &ht::Random100, &ref::Map100())}, 2, 2, LC::kOnePerPixel}},
      {"K2_050_DovoVovo_4", [] { return Make<ht::K2_050_DovoVovo_4>(ht::RoutineId::K2_050_DovoVovo_4); }, 1, 1, false,
       {4, 8, 2}, &QuarterRoundedPlusGuards,
       ref::Lattice{{BlackInk(8, &ht::Startup50_1x2, &ht::Random50_1x2, &MapTB4())}, 4, 2, LC::kRepeat}},
      {"CMY2_100_DovoVovo_2", [] { return Make<ht::CMY2_100_DovoVovo_2>(ht::RoutineId::CMY2_100_DovoVovo_2); }, 3,
       3, false, {1, 2}, &PlusGuards, ref::Lattice{t100, 1, 2, LC::kRepeat, true}},
      {"CMY2_50_DovoVovo_2", [] { return Make<ht::CMY2_50_DovoVovo_2>(ht::RoutineId::CMY2_50_DovoVovo_2); }, 3, 3, false,
       {2, 4}, &HalfPlusGuards, ref::Lattice{t100, 1, 2, LC::kPairByDirection, true}},
      {"CMY2_100_DovoVovo_4", [] { return Make<ht::CMY2_100_DovoVovo_4>(ht::RoutineId::CMY2_100_DovoVovo_4); }, 3,
       3, false, {2, 4}, &HalfPlusGuards, ref::Lattice{t100, 2, 2}},
      {"CMY2_50_DovoVovo_4", [] { return Make<ht::CMY2_50_DovoVovo_4>(ht::RoutineId::CMY2_50_DovoVovo_4); }, 3, 3, false,
       {2, 4}, &HalfPlusGuards, ref::Lattice{t50, 2, 2}},
      {"CMY2_25_DovoVovo_4", [] { return Make<ht::CMY2_25_DovoVovo_4>(ht::RoutineId::CMY2_25_DovoVovo_4); }, 3, 3, false,
       {2, 4}, &HalfPlusGuards, ref::Lattice{t25, 2, 2}},
      {"CMY2_50_DovoVovo_8", [] { return View(std::make_unique<ht::CMY2_50_DovoVovo_8>(0u, 0u, 0u, 0u)); }, 3, 3, false,
       {4, 8}, &QuarterPlusGuards, ref::Lattice{t50, 4, 2}},
      {"CMYK22_100050_DovoVovo_4",
       [] { return Make<ht::CMYK22_100050_DovoVovo_4>(ht::RoutineId::CMYK22_100050_DovoVovo_4); }, 4, 4, false,
       {2, 4}, &HalfPlusGuards, ref::Lattice{FourInks(t100, k50), 2, 2}},
      {"CMYK22_100075_Mixed_DovoVovo_4",
       [] { return Make<ht::CMYK22_100075_Mixed_DovoVovo_4>(ht::RoutineId::CMYK22_100075_Mixed_DovoVovo_4); }, 4, 4,
       false, {2, 4}, &HalfPlusGuards, ref::Lattice{FourInks(t100, k75), 2, 2}},
      {"CMYK22_100100_Mixed_DovoVovo_2",
       [] { return Make<ht::CMYK22_100100_Mixed_DovoVovo_2>(ht::RoutineId::CMYK22_100100_Mixed_DovoVovo_2); }, 4, 4,
       false, {1, 2}, &PlusGuards, ref::Lattice{FourInks(t100, k100), 1, 2, LC::kRepeat, true}},
      {"CMYK22_050100_Mixed_DovoVovo_2",
       [] { return Make<ht::CMYK22_050100_Mixed_DovoVovo_2>(ht::RoutineId::CMYK22_050100_Mixed_DovoVovo_2); }, 4, 4,
       true, {1, 2}, &PlusGuards, ref::Lattice{FourInks(t100, k100, true), 1, 2, LC::kPairByDirection, true}},
      {"CMYK22_050100_Mixed_DovoVovo_4",
       [] { return Make<ht::CMYK22_050100_Mixed_DovoVovo_4>(ht::RoutineId::CMYK22_050100_Mixed_DovoVovo_4); }, 4, 4,
       true, {1, 2}, &PlusGuards,
       ref::Lattice{FourInks(t50, k100, true), 2, 2, LC::kFineThenCoarse, true}},
      {"CMY2_25_DovoVovo_16", [] { return Make<ht::CMY2_25_DovoVovo_16>(ht::RoutineId::CMY2_25_DovoVovo_16); }, 3,
       3, false, {4, 8}, &QuarterPlusGuards, ref::Lattice{t25, 4, 4}},
  };
  return all;
}

struct Driven {
  Bound b;
  ref::LatticeState st;
  std::uint32_t bytes = 0, plane = 0;  // plane: bytes of a C, M or Y plane row
  std::uint32_t plane2 = 0;            // of the plane after them
};

Driven Start(const Case& c, std::uint32_t width, std::uint32_t m) {
  Driven d{c.make(), {}, 0, 0, 0};
  const std::uint32_t w = width * m;
  // The element sizes the planes by its repeat.
  d.plane2 = ((w - 1) >> 3) + 1;
  d.plane = c.doubleCMY ? ((2 * w - 1) >> 3) + 1 : d.plane2;
  d.bytes = c.doubleCMY ? 3 * d.plane + d.plane2 : c.planes * d.plane;
  d.b.routine->mOutputRowBytes = d.bytes;
  d.b.routine->mPixelRepeat = m;
  d.b.routine->mInputWidth = width;
  d.b.planeBytes[0] = d.plane;
  if (d.b.groups == 2) d.b.planeBytes[1] = d.plane2;
  EXPECT_EQ(d.b.routine->Initialize(), 1) << c.name;
  d.st.rows.assign(d.b.rowCount, std::vector<std::uint16_t>(c.entries(w), 0));
  d.st.run.assign(d.b.rowCount, 0);
  return d;
}

void ExpectSame(const Driven& d, const std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& want,
                const std::string& where) {
  ASSERT_EQ(out, want) << where << ": planes";
  for (unsigned i = 0; i < d.b.rowCount; ++i) {
    const std::vector<std::uint16_t> got(d.b.rows[i], d.b.rows[i] + d.st.rows[i].size());
    ASSERT_EQ(got, d.st.rows[i]) << where << ": error row " << i;
    ASSERT_EQ(d.b.run[i], d.st.run[i]) << where << ": running error " << i;
  }
  for (int k = 0; k < 6; ++k) ASSERT_EQ(d.b.routine->mDotCounts[k], d.st.dots[k]) << where << ": counter " << k;
  ASSERT_EQ(d.b.routine->mNoiseIndex, d.st.noise) << where << ": noise index";
}

// Levels that reach every branch: white, the light levels dealt to some
// phases only, and the rest.
std::uint8_t Level(std::mt19937& rng) {
  const unsigned pick = rng() % 10;
  if (pick < 2) return 0;
  if (pick < 6) return std::uint8_t(1 + rng() % 130);
  return std::uint8_t(rng() % 256);
}

constexpr std::uint8_t kCanary = 0xA5;

// One row of a routine: its Convert, or a form of its sweep.
using RowFn = void (*)(ht::Halftone&, const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t,
                       std::uint32_t);
void ConvertRow(ht::Halftone& h, const std::uint8_t* line, std::uint8_t* out, std::uint32_t row, std::uint32_t first,
                std::uint32_t end) {
  h.Convert(line, out, row, first, end);
}

void MatchOnRandomRows(const Case& c, RowFn convert, std::mt19937& rng) {
  for (std::uint32_t m : c.repeats) {
    const std::uint32_t width = 29 + rng() % 20;
    Driven d = Start(c, width, m);
    std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width);
    std::vector<std::uint8_t> out(d.bytes + 16, kCanary), want(d.bytes + 16, kCanary);
    for (std::uint32_t row = 0; row < 30; ++row) {
      if (row < 20) {
        for (auto& v : line) v = Level(rng);
      } else {
        // Flat fields: runs over which every ink, some inks or none keep
        // their levels, across and within groups of pixels.
        std::vector<std::uint8_t> level(c.contonePlanes, 0);
        for (std::uint32_t x = 0, run = 0; x < width; ++x, --run) {
          if (run == 0) {
            run = 1 + rng() % 12;
            for (auto& l : level)
              if (rng() % 2 == 0) l = Level(rng);
          }
          for (unsigned p = 0; p < c.contonePlanes; ++p) line[std::size_t(p) * width + x] = level[p];
        }
      }
      std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
      if (first > end) std::swap(first, end);
      if (row % 5 == 1) first = 0, end = width;
      if (row == 7) end = first;                   // an empty span
      if (row == 9) first = 3, end = 4;            // one pixel
      if (row == 12) first = end = width;          // empty at the right edge
      convert(*d.b.routine, line.data(), out.data(), row, first, end);
      ref::ConvertLattice(c.reference, d.st, d.b.split, width, m, d.plane, d.plane2, d.bytes, line.data(), row,
                          first, end, want.data());
      ExpectSame(d, out, want, c.name + " m " + std::to_string(m) + " row " + std::to_string(row));
    }
    for (std::size_t i = d.bytes; i < out.size(); ++i) ASSERT_EQ(out[i], kCanary) << c.name << ": wrote past the row";
  }
}

TEST(HollundLatticeRoutines, MatchTheReferenceOnRandomRows) {
  std::mt19937 rng(41);
  for (const Case& c : All()) {
    MatchOnRandomRows(c, &ConvertRow, rng);
    if (HasFatalFailure()) return;
  }
}

// The scalar form of the sweep (the one a build without vector lanes runs)
// of the routines whose rows run on vector lanes, against the reference
// the same way.
template <const ht::SweepRecipe& S, class R, bool kRepeatOne>
void ScalarRow(ht::Halftone& h, const std::uint8_t* line, std::uint8_t* out, std::uint32_t row, std::uint32_t first,
               std::uint32_t end) {
  if (kRepeatOne) h.mPixelRepeat = 1;
  ht::RunRow<S, false>(static_cast<R&>(h), line, out, row, first, end);
}

const Case& Named(const std::string& name);

TEST(HollundLatticeRoutines, ScalarFormMatchesTheReference) {
  namespace rc = ht::recipes;
  const std::pair<const char*, RowFn> forms[] = {
      {"CMY2_100_DovoVovo_4", &ScalarRow<rc::kCMY2_100_DovoVovo_4, ht::CMY2_100_DovoVovo_4, false>},
      {"CMY2_50_DovoVovo_4", &ScalarRow<rc::kCMY2_50_DovoVovo_4, ht::CMY2_50_DovoVovo_4, false>},
      {"CMY2_25_DovoVovo_4", &ScalarRow<rc::kCMY2_25_DovoVovo_4, ht::CMY2_25_DovoVovo_4, false>},
      {"CMYK22_100050_DovoVovo_4", &ScalarRow<rc::kCMYK22_100050_DovoVovo_4, ht::CMYK22_100050_DovoVovo_4, false>},
      {"CMYK22_100075_Mixed_DovoVovo_4",
       &ScalarRow<rc::kCMYK22_100075_Mixed_DovoVovo_4, ht::CMYK22_100075_Mixed_DovoVovo_4, false>},
      {"CMYK22_050100_Mixed_DovoVovo_4",
       &ScalarRow<rc::kCMYK22_050100_Mixed_DovoVovo_4, ht::CMYK22_050100_Mixed_DovoVovo_4, true>},
  };
  std::mt19937 rng(43);
  for (const auto& form : forms) {
    MatchOnRandomRows(Named(form.first), form.second, rng);
    if (HasFatalFailure()) return;
  }
}

// The two-column-phase routines at the ends of their ranges: full, dark,
// striped and white rows over error rows and running errors preset to the
// 16-bit extremes (so that sums, dots, decays and shares all wrap), on
// widths short of, at and past whole groups of eight pixels, with spans
// that start and end inside a group. The output buffer is exactly one row,
// so that a byte written past the last plane shows under the sanitizer.
TEST(HollundLatticeRoutines, ExtremeLevelsAndErrorsMatchTheReference) {
  const char* const routines[] = {"CMY2_100_DovoVovo_4", "CMY2_50_DovoVovo_4", "CMY2_25_DovoVovo_4",
                                  "CMYK22_100050_DovoVovo_4", "CMYK22_100075_Mixed_DovoVovo_4",
                                  "CMYK22_050100_Mixed_DovoVovo_4"};
  // What a row's levels are: pixel x of ink i.
  using Pattern = std::uint8_t (*)(std::uint32_t x, unsigned i, std::mt19937& rng);
  const Pattern patterns[] = {
      [](std::uint32_t, unsigned, std::mt19937&) -> std::uint8_t { return 255; },
      [](std::uint32_t x, unsigned i, std::mt19937&) -> std::uint8_t { return (x + i) % 2 ? 255 : 0; },
      [](std::uint32_t, unsigned, std::mt19937&) -> std::uint8_t { return 0; },
      [](std::uint32_t x, unsigned, std::mt19937&) -> std::uint8_t { return x % 3 ? 1 : 254; },
      [](std::uint32_t, unsigned, std::mt19937& rng) -> std::uint8_t { return std::uint8_t(rng()); },
  };
  // What the error rows and running errors hold before a row.
  using Preset = std::uint16_t (*)(std::size_t n, std::mt19937& rng);
  const Preset presets[] = {
      [](std::size_t, std::mt19937&) -> std::uint16_t { return 0x7FFF; },
      [](std::size_t, std::mt19937&) -> std::uint16_t { return 0x8000; },
      [](std::size_t n, std::mt19937&) -> std::uint16_t { return n % 2 ? 0x7FFF : 0x8000; },
      [](std::size_t, std::mt19937& rng) -> std::uint16_t { return std::uint16_t(rng()); },
  };
  std::mt19937 rng(4343);
  for (const char* name : routines) {
    const Case& c = Named(name);
    for (std::uint32_t m : c.repeats)
      for (std::uint32_t width : {1u, 7u, 8u, 9u, 16u, 23u, 41u}) {
        Driven d = Start(c, width, m);
        std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width);
        std::vector<std::uint8_t> out(d.bytes), want(d.bytes);
        std::uint32_t row = 0;
        for (const Pattern& pattern : patterns)
          for (const Preset& preset : presets)
            for (std::uint32_t k = 0; k < 4; ++k, ++row) {
              for (unsigned i = 0; i < c.contonePlanes; ++i)
                for (std::uint32_t x = 0; x < width; ++x) line[i * width + x] = pattern(x, i, rng);
              // Every other row carries what the row before left.
              if (k % 2 == 0) {
                std::size_t n = 0;
                for (unsigned q = 0; q < d.b.rowCount; ++q) {
                  for (std::size_t e = 0; e < d.st.rows[q].size(); ++e)
                    d.b.rows[q][e] = d.st.rows[q][e] = preset(n++, rng);
                  d.b.run[q] = d.st.run[q] = static_cast<std::int16_t>(preset(n++, rng));
                }
              }
              std::uint32_t first = 0, end = width;
              if (k == 1 && width > 2) first = 1, end = width - 1;
              if (k == 3) first = rng() % width, end = first + 1 + rng() % (width - first);
              d.b.routine->Convert(line.data(), out.data(), row, first, end);
              ref::ConvertLattice(c.reference, d.st, d.b.split, width, m, d.plane, d.plane2, d.bytes, line.data(),
                                  row, first, end, want.data());
              ExpectSame(d, out, want,
                         c.name + " m " + std::to_string(m) + " width " + std::to_string(width) + " row " +
                             std::to_string(row) + " span " + std::to_string(first) + ".." + std::to_string(end));
              if (HasFatalFailure()) return;
            }
      }
  }
}

// With full spans and levels that every phase is dealt a level > 0 for,
// every unit a phase takes stays in its running error and error row until
// a dot takes 4080 away: per phase, sum of dealt level x gain =
// 4080 x the phase's dots + (running error + row sum), modulo 2^16.
TEST(HollundLatticeRoutines, ConserveTheErrorOfEveryPhase) {
  std::mt19937 rng(4141);
  for (const Case& c : All()) {
    const std::uint32_t m = c.repeats.front(), width = 37;
    Driven d = Start(c, width, m);
    const unsigned P = d.b.phases;
    const ref::Lattice& L = c.reference;
    const int K = L.K, R = L.R;
    const std::uint32_t mm = L.repeatOne ? 1 : m;  // the repeat the routine works at
    std::vector<std::uint8_t> dealtEverywhere;
    for (int v = 1; v < 256; ++v) {
      bool all = true;
      for (unsigned q = 0; q < P; ++q) all = all && d.b.split[v * P + q] != 0;
      if (all) dealtEverywhere.push_back(std::uint8_t(v));
    }
    ASSERT_FALSE(dealtEverywhere.empty());
    std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width), out(d.bytes);
    const std::size_t inks = L.inks.size();
    std::vector<std::uint32_t> taken(inks * P, 0), dots(inks * P, 0);
    for (std::uint32_t row = 0; row < 12; ++row) {
      for (auto& v : line) v = dealtEverywhere[rng() % dealtEverywhere.size()];
      // The diffusion column of each input pixel's sub-columns and the phase
      // it belongs to; one column per pixel lies from column 0 on (left to
      // right) or ends at the last column of the repeated row (right to left).
      const bool ltr = (row / R) % 2 == 0;
      auto phaseOf = [&](std::uint32_t X) { return unsigned(row % R + R * (X % K)); };
      for (std::size_t i = 0; i < inks; ++i)
        for (std::uint32_t x = 0; x < width; ++x) {
          const int v = line[L.inks[i].contone * width + x];
          if (L.cols == LC::kFineThenCoarse && L.inks[i].coarse) {
            // Once per pixel at its own level, on the row phase.
            taken[i * P + phaseOf(0)] += std::uint32_t(v) * L.inks[i].gain;
            continue;
          }
          const std::uint32_t per = L.cols == LC::kRepeat ? mm : L.cols == LC::kFineThenCoarse ? 2 : 1;
          for (std::uint32_t j = 0; j < per; ++j) {
            const std::uint32_t X = L.cols == LC::kRepeat            ? x * mm + j
                                    : L.cols == LC::kFineThenCoarse  ? 2 * x + j
                                    : L.cols == LC::kPairByDirection ? x
                                    : ltr                            ? x
                                                                     : x + (mm - 1) * width;
            taken[i * P + phaseOf(X)] += std::uint32_t(d.b.split[v * P + phaseOf(X)]) * L.inks[i].gain;
          }
        }
      d.b.routine->Convert(line.data(), out.data(), row, 0, width);
      for (std::size_t i = 0; i < inks; ++i) {
        const bool paired = L.cols == LC::kPairByDirection && !L.inks[i].coarse;
        const bool once = L.cols == LC::kFineThenCoarse && L.inks[i].coarse;
        const std::uint32_t bytes = i < 3 ? d.plane : d.plane2;
        for (std::uint32_t bit = 0; bit < bytes * 8; ++bit)
          if (out[i * d.plane + bit / 8] & (0x80 >> (bit % 8)))
            dots[i * P + phaseOf(once ? 0 : paired ? bit / 2 : bit)] += 1;
      }
    }
    for (std::size_t i = 0; i < inks; ++i)
      for (unsigned q = 0; q < P; ++q) {
        const unsigned at = unsigned(i * P + q);
        // The once-per-pixel ink uses the row phases' rows only.
        if (L.cols == LC::kFineThenCoarse && L.inks[i].coarse && q >= unsigned(R)) continue;
        std::uint32_t held = std::uint16_t(d.b.run[at]);
        for (std::size_t e = 0; e < d.st.rows[at].size(); ++e) held += d.b.rows[at][e];
        EXPECT_EQ(std::uint16_t(taken[at]), std::uint16_t(4080u * dots[at] + held)) << c.name << " ink " << i
                                                                                      << " phase " << q;
        EXPECT_GT(dots[at], 0u) << c.name << " ink " << i << " phase " << q;
      }
  }
}

}  // namespace

namespace {

// A fresh two-phase black routine of four input pixels at repeat 1.
Driven Small() { return Start(All()[0], 4, 1); }

// White rows carry one phase's running error of 1000 along its columns 1
// and 3: each decays it by 31/32 (1000 -> 968, 726 -> 703) and splits it
// in class W2 (an eighth behind, an eighth below). Left to right the first
// pixel's behind share folds into its own entry: 121 + 121 + 87 = 329 at
// slot 0, 87 at slot 1; right to left the same values land mirrored.
TEST(HollundLatticeRoutines, RowsTurnInPairsAndLeaveOtherPhasesAlone) {
  struct Want {
    std::uint32_t row;
    std::vector<std::uint16_t> entries;
  };
  const std::vector<Want> table = {
      {0, {0, 329, 87, 0, 0, 0}}, {1, {0, 329, 87, 0, 0, 0}}, {2, {0, 87, 329, 0, 0, 0}},
      {3, {0, 87, 329, 0, 0, 0}}, {4, {0, 329, 87, 0, 0, 0}}, {6, {0, 87, 329, 0, 0, 0}},
  };
  for (const Want& w : table) {
    Driven d = Small();
    const unsigned used = w.row % 2 + 2;  // column phase 1 of the row
    for (unsigned q = 0; q < 4; ++q) {
      const bool ofRow = q % 2 == w.row % 2;
      std::fill(d.b.rows[q], d.b.rows[q] + 6, std::uint16_t(ofRow ? 0 : 7));
      d.b.run[q] = q == used ? 1000 : ofRow ? 0 : 5;
    }
    const std::vector<std::uint8_t> line(4, 0);
    std::vector<std::uint8_t> out(d.bytes, 0xFF);
    d.b.routine->Convert(line.data(), out.data(), w.row, 0, 4);
    EXPECT_EQ(out, std::vector<std::uint8_t>(d.bytes, 0)) << "row " << w.row;
    EXPECT_EQ(std::vector<std::uint16_t>(d.b.rows[used], d.b.rows[used] + 6), w.entries) << "row " << w.row;
    EXPECT_EQ(d.b.run[used], 529) << "row " << w.row;
    // The other column phase of the row saw white with no error: all 0.
    EXPECT_EQ(std::vector<std::uint16_t>(d.b.rows[w.row % 2], d.b.rows[w.row % 2] + 6),
              std::vector<std::uint16_t>(6, 0));
    // The other row's phases are untouched.
    for (unsigned q : {(w.row + 1) % 2, (w.row + 1) % 2 + 2}) {
      EXPECT_EQ(std::vector<std::uint16_t>(d.b.rows[q], d.b.rows[q] + 6), std::vector<std::uint16_t>(6, 7));
      EXPECT_EQ(d.b.run[q], 5);
    }
  }
}

// A row with no pixel clears the rows of its phases whole and keeps their
// running errors; a one-pixel row clears the phase that has no column in it.
TEST(HollundLatticeRoutines, EmptyAndOnePixelRowsClearWhatTheyWouldUse) {
  const std::vector<std::uint16_t> zero(6, 0), kept(6, 7);
  for (std::uint32_t row : {1u, 2u}) {
    Driven d = Small();
    for (unsigned q = 0; q < 4; ++q) std::fill(d.b.rows[q], d.b.rows[q] + 6, std::uint16_t(7)), d.b.run[q] = 5;
    const std::vector<std::uint8_t> line(4, 200);
    std::vector<std::uint8_t> out(d.bytes);
    d.b.routine->Convert(line.data(), out.data(), row, 2, 2);
    for (unsigned q = 0; q < 4; ++q) {
      EXPECT_EQ(std::vector<std::uint16_t>(d.b.rows[q], d.b.rows[q] + 6), q % 2 == row % 2 ? zero : kept)
          << "row " << row << " phase " << q;
      EXPECT_EQ(d.b.run[q], 5);
    }
    EXPECT_EQ(out, std::vector<std::uint8_t>(d.bytes, 0));
  }
  // Row 0, pixel 1 alone: column 1 is column phase 1 (phase 2); phase 0 has
  // no column and is cleared whole; phase 2 keeps only its slot 0 (entry 1).
  Driven d = Small();
  for (unsigned q = 0; q < 4; ++q) std::fill(d.b.rows[q], d.b.rows[q] + 6, std::uint16_t(7)), d.b.run[q] = 0;
  const std::vector<std::uint8_t> line(4, 0);
  std::vector<std::uint8_t> out(d.bytes);
  d.b.routine->Convert(line.data(), out.data(), 0, 1, 2);
  EXPECT_EQ(std::vector<std::uint16_t>(d.b.rows[0], d.b.rows[0] + 6), zero);
  // White with entry 7 and no running error: e = 7 decays to 6, W2 gives 0
  // behind and 0 below, 6 runs on.
  EXPECT_EQ(std::vector<std::uint16_t>(d.b.rows[2], d.b.rows[2] + 6), zero);
  EXPECT_EQ(d.b.run[2], 6);
}

// A light level dealt to phase 0 only: the other phases never print, even
// with a large error waiting in them; phase 0's threshold is the noise.
TEST(HollundLatticeRoutines, PhasesDealtNothingNeverPrint) {
  Driven d = Start(All()[1], 16, 4);
  const unsigned P = d.b.phases;
  ASSERT_EQ(d.b.split[1 * P + 0], 8);
  for (unsigned q = 1; q < P; ++q) ASSERT_EQ(d.b.split[1 * P + q], 0) << q;
  const std::vector<std::uint8_t> line(16, 1);
  std::vector<std::uint8_t> out(d.bytes);
  std::uint32_t phase0Dots = 0;
  for (std::uint32_t row = 0; row < 8; ++row) {
    for (unsigned q = 0; q < P; ++q) d.b.run[q] = 20000;
    d.b.routine->Convert(line.data(), out.data(), row, 0, 16);
    for (std::uint32_t X = 0; X < 64; ++X) {
      const bool dot = (out[X / 8] & (0x80 >> (X % 8))) != 0;
      if (X % 4 != 0) {
        EXPECT_FALSE(dot) << "row " << row << " column " << X;
      }
      phase0Dots += dot ? 1 : 0;
    }
  }
  EXPECT_GT(phase0Dots, 0u);
}

}  // namespace

namespace {

const Case& Named(const std::string& name) {
  for (const Case& c : All())
    if (c.name == name) return c;
  ADD_FAILURE() << name;
  return All()[0];
}

// Light levels print only on the phases the deal gives them a level.
TEST(HollundLatticeRoutines, LightLevelsPrintOnTheirPhasesOnly) {
  struct Light {
    const char* routine;
    std::uint32_t m;
    std::uint8_t level;
    bool cyanOnly;
    bool (*allowed)(std::uint32_t row, std::uint32_t column);
  };
  const Light table[] = {
      // Level 4 on the 2 x 2 lattice: phase 0 only, even rows and even columns.
      {"CMY2_100_DovoVovo_4", 2, 4, true, [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 && X % 2 == 0; }},
      // Level 9 on 4 x 4 phases: rows with row mod 4 = 0 only.
      {"CMY2_25_DovoVovo_16", 4, 9, false, [](std::uint32_t y, std::uint32_t) { return y % 4 == 0; }},
      // Level 17 on 4 x 2: even rows anywhere, odd rows in column phases 0 and 2.
      {"CMY2_50_DovoVovo_8", 4, 17, false,
       [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 || X % 4 == 0 || X % 4 == 2; }},
      // Level 12 on two row phases: even rows only.
      {"CMY2_100_DovoVovo_2", 1, 12, false, [](std::uint32_t y, std::uint32_t) { return y % 2 == 0; }},
      // Two columns per pixel: rows 0-1 of four on even columns, 2-3 on odd.
      {"CMY2_50_DovoVovo_2", 2, 100, false,
       [](std::uint32_t y, std::uint32_t X) { return (X % 2 == 0) == (y % 4 < 2); }},
  };
  for (const Light& l : table) {
    const Case& c = Named(l.routine);
    const std::uint32_t width = 24;
    Driven d = Start(c, width, l.m);
    std::vector<std::uint8_t> line(3 * width, 0), out(d.bytes);
    std::fill(line.begin(), line.begin() + (l.cyanOnly ? width : 3 * width), l.level);
    std::uint32_t inside = 0;
    for (std::uint32_t row = 0; row < 16; ++row) {
      d.b.routine->Convert(line.data(), out.data(), row, 0, width);
      for (unsigned ink = 0; ink < 3; ++ink)
        for (std::uint32_t X = 0; X < d.plane * 8; ++X) {
          const bool dot = (out[ink * d.plane + X / 8] & (0x80 >> (X % 8))) != 0;
          if (!dot) continue;
          EXPECT_TRUE(l.allowed(row, X)) << l.routine << " ink " << ink << " row " << row << " column " << X;
          EXPECT_TRUE(ink == 0 || !l.cyanOnly) << l.routine;
          ++inside;
        }
    }
    EXPECT_GT(inside, 0u) << l.routine;
  }
}

// The eight-phase routine's own table, written out level range by level
// range, entries 0..7.
TEST(HollundLatticeRoutines, EightPhaseRoutineDealsByItsOwnTable) {
  ht::CMY2_50_DovoVovo_8 r(4, 30, 20, 10);
  EXPECT_EQ(r.mPixelRepeat, 4u);
  EXPECT_EQ(r.mOutputRowBytes, 30u);
  EXPECT_EQ(r.mInputWidth, 20u);
  EXPECT_EQ(r.mPlaneBytes[0], 10u);
  EXPECT_EQ(r.mAlgorithmId, 3005);
  for (int v = 0; v < 256; ++v) {
    int want[8] = {};
    if (v >= 32) {
      for (int& e : want) e = v;
    } else if (v >= 25) {
      want[0] = want[1] = want[2] = want[4] = want[5] = want[6] = 32;
      want[3] = want[7] = 4 * (v - 24);
    } else if (v >= 17) {
      want[0] = want[2] = want[4] = want[6] = 32;
      want[1] = want[5] = 4 * (v - 16);
    } else if (v >= 13) {
      want[0] = want[4] = want[2] = 32;
      want[6] = 8 * (v - 12);
    } else if (v >= 9) {
      want[0] = want[4] = 32;
      want[2] = 8 * (v - 8);
    } else if (v >= 5) {
      want[0] = 32;
      want[4] = 8 * (v - 4);
    } else {
      want[0] = 8 * v;
    }
    for (int q = 0; q < 8; ++q) EXPECT_EQ(r.mPhaseSplit[v * 8 + q], want[q]) << "level " << v << " entry " << q;
  }
  // And the element's rule for eight phases at threshold 32 makes the same.
  std::vector<std::uint8_t> rule(256 * 8);
  ht::FillPhaseSplit(rule.data(), ht::ConstructionOf(ht::RoutineId::CMY2_50_DovoVovo_8).phaseSplit);
  EXPECT_TRUE(std::equal(rule.begin(), rule.end(), r.mPhaseSplit.begin()));
}

// The two-phase routines work at repeat 1 from their first row on: the rest
// of planes sized for the page's repeat stays clear.
TEST(HollundLatticeRoutines, TwoPhaseRoutinesWorkAtRepeatOne) {
  const Case& c = Named("CMY2_100_DovoVovo_2");
  const std::uint32_t width = 16;
  Driven d = Start(c, width, 2);
  std::vector<std::uint8_t> line(3 * width, 255), out(d.bytes);
  for (std::uint32_t row = 0; row < 4; ++row) {
    d.b.routine->Convert(line.data(), out.data(), row, 0, width);
    EXPECT_EQ(d.b.routine->mPixelRepeat, 1u);
    for (unsigned ink = 0; ink < 3; ++ink) {
      EXPECT_NE(out[ink * d.plane], 0) << "row " << row;
      for (std::uint32_t b = width / 8; b < d.plane; ++b) EXPECT_EQ(out[ink * d.plane + b], 0) << "row " << row;
    }
  }
}

}  // namespace
