// The eight-phase family-r routines (four inks on 4 x 2 tiles; six inks on
// 2 x 4 and 4 x 2 tiles; five inks without black on 2 x 4) as the element
// builds them, against the slow reference of ReferenceEightPhase.h on random
// rows with random and empty spans and every repeat they take, bit for bit
// in planes, every phase's error rows and running errors, dot counts and
// noise index; the error of every phase conserved; the cases worked out by
// hand; and the element's choice, refusals and rows for their descriptors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/halftone/EightPhaseRoutines.h"
#include "platform/hollund/halftone/HalftoneSelection.h"
#include "tests/platform/hollund/halftone/ElementFixture.h"
#include "tests/platform/hollund/halftone/ReferenceEightPhase.h"

namespace {

namespace ht = hollund_halftone;
using hollund_test::Fixture;
using hollund_test::Page;

enum { kC, kM, kY, kK, kLc, kLm };

ref::Ink Half(int contone, int p1, int p2) {
  return ref::Ink{contone, contone, contone, p1, p2, 8, &ht::Startup50_1x1, &ht::Random50, &ref::Map50(), false, false};
}
ref::Ink Quarter(int contone, int p1, int p2) {
  return ref::Ink{contone, contone, contone, p1, p2, 4, &ht::Startup25_1x1, &ht::Random25, &ref::Map25(), false, false};
}

// Four inks: planes C, M, Y, K one after another.
std::vector<ref::Ink> FourInks() { return {Half(kC, 0, 0), Half(kM, 1, 0), Half(kY, 2, 0), Quarter(kK, 3, 0)}; }
// Six inks: planes C, M, Y, c, m, K; with `black` false, no K.
std::vector<ref::Ink> SixInks(bool black) {
  std::vector<ref::Ink> inks = {Half(kC, 0, 0), Half(kM, 1, 0), Half(kY, 2, 0)};
  if (black) inks.push_back(Quarter(kK, 2, 3));
  inks.push_back(Quarter(kLc, 2, 1));
  inks.push_back(Quarter(kLm, 2, 2));
  return inks;
}

struct Case {
  std::string name;
  ht::RoutineId id;
  unsigned inks;    // of the base: contone planes and plane rows
  std::vector<std::uint32_t> repeats;
  ref::EightPhase reference;
};

const std::vector<Case>& All() {
  static const std::vector<Case> all = {
      {"CMYK22_050025_DovoVovo_8", ht::RoutineId::CMYK22_050025_DovoVovo_8, 4, {4, 8, 12}, {FourInks(), 4}},
      {"CMYKcm22_050025_DovoVovo_8_2x4", ht::RoutineId::CMYKcm22_050025_DovoVovo_8_2x4, 6, {2, 4, 6},
       {SixInks(true), 2}},
      {"CMYKcm22_050025_DovoVovo_8_4x2", ht::RoutineId::CMYKcm22_050025_DovoVovo_8_4x2, 6, {4, 8, 12},
       {SixInks(true), 4}},
      {"CMYcm22_050025_DovoVovo_8_2x4", ht::RoutineId::CMYcm22_050025_DovoVovo_8_2x4, 6, {2, 4, 6},
       {SixInks(false), 2}},
  };
  return all;
}

const Case& Named(const std::string& name) {
  for (const Case& c : All())
    if (c.name == name) return c;
  ADD_FAILURE() << name;
  return All()[0];
}

// A routine built by the element's construction row with the page values the
// element gives, initialized; views of its base's state; the reference's.
struct Driven {
  std::unique_ptr<ht::Halftone> routine;
  std::uint16_t** rows = nullptr;
  std::int16_t* run = nullptr;
  const std::uint8_t* deal = nullptr;
  unsigned rowCount = 0;
  std::uint32_t bytes = 0, plane = 0, entries = 0;
  ref::LatticeState st;
};

template <class Base>
void Bind(Driven& d, ht::Halftone* h) {
  auto* b = dynamic_cast<Base*>(h);
  ASSERT_NE(b, nullptr);
  d.rows = b->mErrorRows;
  d.run = b->mRunning;
  d.deal = b->mPhaseSplit.data();
  d.rowCount = Base::kRows;
}

Driven Start(const Case& c, std::uint32_t width, std::uint32_t m) {
  Driven d;
  const ht::ConstructionRow& row = ht::ConstructionOf(c.id);
  d.plane = ((width * m - 1) >> 3) + 1;
  d.bytes = c.inks * d.plane;
  ht::PageValues v{};
  v.outputRowBytes = d.bytes;
  v.pixelRepeat = m;
  v.inputWidth = width;
  v.planeBytes[0] = v.planeBytes[1] = d.plane;
  v.algorithmId = row.algorithmId;
  d.routine.reset(row.build(v, row.phaseSplit));
  EXPECT_NE(d.routine, nullptr) << c.name;
  if (!d.routine) return d;
  if (c.inks == 4)
    Bind<ht::HalftoneCMYK_DovoVovo_8>(d, d.routine.get());
  else
    Bind<ht::HalftoneCMYKcm_DovoVovo_8>(d, d.routine.get());
  EXPECT_EQ(d.routine->Initialize(), 1) << c.name;
  d.entries = ((width * m) >> (c.reference.columns == 2 ? 1 : 2)) + 2;
  d.st.rows.assign(d.rowCount, std::vector<std::uint16_t>(d.entries, 0));
  d.st.run.assign(d.rowCount, 0);
  return d;
}

void Step(const Case& c, Driven& d, const std::vector<std::uint8_t>& line, std::uint32_t width, std::uint32_t m,
          std::uint32_t y, std::uint32_t first, std::uint32_t end, std::vector<std::uint8_t>& out,
          std::vector<std::uint8_t>& want) {
  d.routine->Convert(line.data(), out.data(), y, first, end);
  ref::ConvertEightPhase(c.reference, d.st, width, m, d.plane, d.plane, d.bytes, line.data(), y, first, end,
                         want.data());
}

void ExpectSame(const Driven& d, const std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& want,
                const std::string& where) {
  ASSERT_EQ(out, want) << where << ": planes";
  for (unsigned i = 0; i < d.rowCount; ++i) {
    ASSERT_EQ(std::vector<std::uint16_t>(d.rows[i], d.rows[i] + d.entries), d.st.rows[i])
        << where << ": error row of ink " << i / 8 << " phase " << i % 8;
    ASSERT_EQ(d.run[i], d.st.run[i]) << where << ": running error of ink " << i / 8 << " phase " << i % 8;
  }
  for (int k = 0; k < 6; ++k) ASSERT_EQ(d.routine->mDotCounts[k], d.st.dots[k]) << where << ": counter " << k;
  ASSERT_EQ(d.routine->mNoiseIndex, d.st.noise) << where << ": noise index";
}

// Levels that reach every branch: white, the light levels dealt to some
// phases only, and the rest.
std::uint8_t Level(std::mt19937& rng) {
  const unsigned pick = rng() % 10;
  if (pick < 2) return 0;
  if (pick < 6) return std::uint8_t(1 + rng() % 40);
  return std::uint8_t(rng() % 256);
}

constexpr std::uint8_t kCanary = 0xA5;

template <class Base>
std::vector<std::size_t> RowLengths(const ht::Halftone& h) {
  const auto& b = dynamic_cast<const Base&>(h);
  std::vector<std::size_t> lengths;
  for (unsigned ink = 0; ink < Base::kInks; ++ink) lengths.push_back(b.RowEntries(ink));
  return lengths;
}

// Initialize gives every ink's rows n + 2 zeroed entries, n = (width x
// repeat) >> 1 on 2 x 4 tiles and >> 2 on 4 x 2 tiles: a row longer than its
// phase's columns diffuses the same bits, so only the lengths show it.
TEST(HollundEightPhaseRoutines, InitializeSizesTheRowsOfTheTile) {
  for (const Case& c : All())
    for (std::uint32_t m : c.repeats)
      for (std::uint32_t width : {1u, 37u, 40u}) {
        Driven d = Start(c, width, m);
        ASSERT_TRUE(d.routine);
        const std::uint32_t n = (width * m) >> (c.reference.columns == 2 ? 1 : 2);
        const std::vector<std::size_t> lengths = c.inks == 4
                                                     ? RowLengths<ht::HalftoneCMYK_DovoVovo_8>(*d.routine)
                                                     : RowLengths<ht::HalftoneCMYKcm_DovoVovo_8>(*d.routine);
        const std::string where = c.name + " m " + std::to_string(m) + " width " + std::to_string(width);
        EXPECT_EQ(lengths, std::vector<std::size_t>(c.inks, n + 2)) << where;
        for (unsigned i = 0; i < d.rowCount; ++i) {
          ASSERT_NE(d.rows[i], nullptr) << where << " row " << i;
          EXPECT_TRUE(std::all_of(d.rows[i], d.rows[i] + n + 2, [](std::uint16_t v) { return v == 0; })) << where;
        }
      }
}

TEST(HollundEightPhaseRoutines, DealTheDocumentedLevels) {
  for (const Case& c : All()) {
    Driven d = Start(c, 16, c.repeats.front());
    ASSERT_TRUE(d.routine);
    EXPECT_TRUE(std::equal(d.deal, d.deal + 256 * 8, ref::EightPhaseDeal().begin())) << c.name;
  }
  // Level 20: 32 to phases 0, 2, 4 and 6, 16 to 1 and 5, 0 to 3 and 7.
  const std::uint8_t twenty[8] = {32, 16, 32, 0, 32, 16, 32, 0};
  EXPECT_TRUE(std::equal(twenty, twenty + 8, &ref::EightPhaseDeal()[20 * 8]));
}

TEST(HollundEightPhaseRoutines, MatchTheReferenceOnRandomRows) {
  std::mt19937 rng(8);
  for (const Case& c : All()) {
    for (std::uint32_t m : c.repeats) {
      const std::uint32_t width = 23 + rng() % 16;
      Driven d = Start(c, width, m);
      ASSERT_TRUE(d.routine);
      std::vector<std::uint8_t> line(std::size_t(c.inks) * width);
      std::vector<std::uint8_t> out(d.bytes + 16, kCanary), want(d.bytes + 16, kCanary);
      for (std::uint32_t y = 0; y < 24; ++y) {
        for (auto& v : line) v = Level(rng);
        std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
        if (first > end) std::swap(first, end);
        if (y % 5 == 1) first = 0, end = width;
        if (y == 7 || y == 12) end = first;  // empty spans, both directions
        if (y == 9 || y == 14) first = 3, end = 4;  // one pixel
        if (y == 18) first = end = width;  // empty at the right edge
        if (y == 21) first = end = 0;      // and at the left, right to left
        Step(c, d, line, width, m, y, first, end, out, want);
        ExpectSame(d, out, want, c.name + " m " + std::to_string(m) + " row " + std::to_string(y));
      }
      for (std::size_t i = d.bytes; i < out.size(); ++i) ASSERT_EQ(out[i], kCanary) << c.name << ": wrote past the row";
    }
  }
}

// With full spans and levels every phase is dealt a level > 0 for (25 and
// up), every unit a phase takes stays in its running error and error row
// until a dot takes 4080 away: per ink and phase, sum of dealt level x gain
// = 4080 x dots + running error + row sum, modulo 2^16.
TEST(HollundEightPhaseRoutines, ConserveTheErrorOfEveryPhase) {
  std::mt19937 rng(88);
  for (const Case& c : All()) {
    const std::uint32_t m = c.repeats.front(), width = 31;
    Driven d = Start(c, width, m);
    ASSERT_TRUE(d.routine);
    const int K = c.reference.columns, R = 8 / K;
    const std::vector<ref::Ink>& inks = c.reference.inks;
    std::vector<std::uint8_t> line(std::size_t(c.inks) * width), out(d.bytes);
    std::vector<std::uint32_t> taken(6 * 8, 0), dots(6 * 8, 0);
    for (std::uint32_t y = 0; y < 16; ++y) {
      for (auto& v : line) v = std::uint8_t(25 + rng() % 231);
      auto phaseOf = [&](std::uint32_t X) { return unsigned(int(y % R) + R * int(X % K)); };
      d.routine->Convert(line.data(), out.data(), y, 0, width);
      for (const ref::Ink& k : inks)
        for (std::uint32_t X = 0; X < width * m; ++X) {
          const unsigned p = phaseOf(X);
          taken[k.row * 8 + p] += std::uint32_t(d.deal[line[k.contone * width + X / m] * 8 + p]) * k.gain;
          if (out[k.p1 * d.plane + k.p2 * d.plane + X / 8] & (0x80 >> (X % 8))) dots[k.row * 8 + p] += 1;
        }
    }
    for (const ref::Ink& k : inks)
      for (unsigned p = 0; p < 8; ++p) {
        const unsigned at = unsigned(k.row) * 8 + p;
        std::uint32_t held = std::uint16_t(d.run[at]);
        for (std::uint32_t e = 0; e < d.entries; ++e) held += d.rows[at][e];
        EXPECT_EQ(std::uint16_t(taken[at]), std::uint16_t(4080u * dots[at] + held))
            << c.name << " ink " << k.row << " phase " << p;
        EXPECT_GT(dots[at], 0u) << c.name << " ink " << k.row << " phase " << p;
      }
  }
}

// At repeat 4 on 4 x 2 tiles an input pixel makes one column in each phase
// of its row, all at the pixel's slot: pixel 2 of row 0 (left to right)
// columns 8, 9, 10, 11 in phases 0, 2, 4, 6; pixel 9 of row 2 (right to
// left) columns 39, 38, 37, 36 in phases 6, 4, 2, 0; row 1 phases 1, 3, 5, 7.
// At repeat 2 on 2 x 4 tiles likewise: pixel 2 of row 0 columns 4, 5 in
// phases 0, 4; pixel 9 of row 5 (right to left) columns 19, 18 in phases
// 5, 1; row 3 phases 3, 7.
// One phase's large running error prints its column alone, the others'
// negative ones nothing; after the row each phase of the row holds its
// error at the pixel's slot only, and the other rows' phases are untouched.
TEST(HollundEightPhaseRoutines, APixelsColumnsFallInTheRowsPhasesAtItsSlot) {
  struct Worked {
    std::uint32_t y, pixel;
    unsigned phase;
    std::uint32_t column;
  };
  struct Tile {
    std::vector<const char*> routines;
    std::uint32_t m;
    std::vector<Worked> cases;
  };
  const Tile tiles[] = {
      {{"CMYK22_050025_DovoVovo_8", "CMYKcm22_050025_DovoVovo_8_4x2"},
       4,
       {{0, 2, 0, 8}, {0, 2, 2, 9}, {0, 2, 4, 10}, {0, 2, 6, 11}, {2, 9, 6, 39}, {2, 9, 4, 38}, {2, 9, 2, 37},
        {2, 9, 0, 36}, {1, 2, 1, 8}, {1, 2, 3, 9}, {1, 2, 5, 10}, {1, 2, 7, 11}}},
      {{"CMYKcm22_050025_DovoVovo_8_2x4", "CMYcm22_050025_DovoVovo_8_2x4"},
       2,
       {{0, 2, 0, 4}, {0, 2, 4, 5}, {5, 9, 5, 19}, {5, 9, 1, 18}, {3, 2, 3, 4}, {3, 2, 7, 5}}},
  };
  for (const Tile& tile : tiles)
    for (const char* name : tile.routines) {
      const Case& c = Named(name);
      const unsigned R = 8 / unsigned(c.reference.columns);
      for (const Worked& w : tile.cases) {
        const std::uint32_t width = 16, m = tile.m;
        Driven d = Start(c, width, m);
        ASSERT_TRUE(d.routine);
        for (unsigned p = 0; p < 8; ++p) {
          const bool ofRow = p % R == w.y % R;
          std::fill(d.rows[p], d.rows[p] + d.entries, std::uint16_t(ofRow ? 0 : 7));
          d.run[p] = !ofRow ? 5 : p == w.phase ? 20000 : -20000;
        }
        std::vector<std::uint8_t> line(std::size_t(c.inks) * width, 0), out(d.bytes);
        std::fill(line.begin(), line.begin() + width, 100);  // cyan, dealt 100 to every phase
        d.routine->Convert(line.data(), out.data(), w.y, w.pixel, w.pixel + 1);
        const std::string where =
            std::string(name) + " row " + std::to_string(w.y) + " phase " + std::to_string(w.phase);
        for (std::uint32_t X = 0; X < width * m; ++X)
          EXPECT_EQ((out[X / 8] & (0x80 >> (X % 8))) != 0, X == w.column) << where << " column " << X;
        EXPECT_EQ(d.routine->mDotCounts[kC], 1u) << where;
        for (unsigned p = 0; p < 8; ++p) {
          if (p % R != w.y % R) {
            EXPECT_EQ(std::vector<std::uint16_t>(d.rows[p], d.rows[p] + d.entries),
                      std::vector<std::uint16_t>(d.entries, 7))
                << where;
            EXPECT_EQ(d.run[p], 5) << where;
            continue;
          }
          for (std::uint32_t e = 0; e < d.entries; ++e)
            EXPECT_EQ(d.rows[p][e] != 0, e == w.pixel + 1) << where << " phase " << p << " entry " << e;
        }
      }
    }
}

// Light levels print only on the phases the deal gives a level; every dot
// of a cyan-only area is cyan.
TEST(HollundEightPhaseRoutines, LightLevelsPrintOnTheirPhasesOnly) {
  struct Light {
    const char* routine;
    std::uint8_t level;
    bool (*allowed)(std::uint32_t y, std::uint32_t X);
  };
  using F = bool (*)(std::uint32_t, std::uint32_t);
  const F row0Even = [](std::uint32_t y, std::uint32_t X) { return y % 4 == 0 && X % 2 == 0; };
  const F row0 = [](std::uint32_t y, std::uint32_t) { return y % 4 == 0; };
  const F evenRows = [](std::uint32_t y, std::uint32_t) { return y % 2 == 0; };
  const F not3 = [](std::uint32_t y, std::uint32_t) { return y % 4 != 3; };
  const F evenRowsColumn0 = [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 && X % 4 == 0; };
  const F evenRowsEvenColumns = [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 && X % 2 == 0; };
  const F oddRowsNotOddColumns = [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 || X % 2 == 0; };
  const Light table[] = {
      {"CMYKcm22_050025_DovoVovo_8_2x4", 3, row0Even},
      {"CMYKcm22_050025_DovoVovo_8_2x4", 8, row0},
      {"CMYKcm22_050025_DovoVovo_8_2x4", 16, evenRows},
      {"CMYKcm22_050025_DovoVovo_8_2x4", 24, not3},
      {"CMYcm22_050025_DovoVovo_8_2x4", 4, row0Even},
      {"CMYKcm22_050025_DovoVovo_8_4x2", 2, evenRowsColumn0},
      {"CMYKcm22_050025_DovoVovo_8_4x2", 8, evenRowsEvenColumns},
      {"CMYKcm22_050025_DovoVovo_8_4x2", 16, evenRows},
      {"CMYKcm22_050025_DovoVovo_8_4x2", 24, oddRowsNotOddColumns},
      {"CMYK22_050025_DovoVovo_8", 1, evenRowsColumn0},
      {"CMYK22_050025_DovoVovo_8", 16, evenRows},
      {"CMYK22_050025_DovoVovo_8", 24, oddRowsNotOddColumns},
  };
  for (const Light& l : table) {
    const Case& c = Named(l.routine);
    const std::uint32_t width = 24, m = c.repeats.front();
    Driven d = Start(c, width, m);
    ASSERT_TRUE(d.routine);
    std::vector<std::uint8_t> line(std::size_t(c.inks) * width, 0), out(d.bytes);
    std::fill(line.begin(), line.begin() + width, l.level);
    std::uint32_t dots = 0;
    for (std::uint32_t y = 0; y < 32; ++y) {
      d.routine->Convert(line.data(), out.data(), y, 0, width);
      for (std::uint32_t i = 0; i < d.bytes * 8; ++i) {
        if (!(out[i / 8] & (0x80 >> (i % 8)))) continue;
        const std::uint32_t X = i % (d.plane * 8);
        EXPECT_LT(i, d.plane * 8) << l.routine << " level " << int(l.level) << ": a dot outside cyan";
        EXPECT_TRUE(l.allowed(y, X)) << l.routine << " level " << int(l.level) << " row " << y << " column " << X;
        ++dots;
      }
    }
    EXPECT_GT(dots, 0u) << l.routine << " level " << int(l.level);
  }
}

// Each ink alone prints in its own plane (C, M, Y, c, m, K; C, M, Y, K for
// four inks) and counts in its contone place.
TEST(HollundEightPhaseRoutines, PlanesAndCountersByInk) {
  struct Order {
    const char* routine;
    std::vector<int> planeOf;  // by contone ink; -1: never printed
  };
  const Order table[] = {
      {"CMYK22_050025_DovoVovo_8", {0, 1, 2, 3}},
      {"CMYKcm22_050025_DovoVovo_8_2x4", {0, 1, 2, 5, 3, 4}},
      {"CMYKcm22_050025_DovoVovo_8_4x2", {0, 1, 2, 5, 3, 4}},
      {"CMYcm22_050025_DovoVovo_8_2x4", {0, 1, 2, -1, 3, 4}},
  };
  for (const Order& o : table) {
    const Case& c = Named(o.routine);
    for (unsigned ink = 0; ink < c.inks; ++ink) {
      const std::uint32_t width = 20, m = c.repeats.front();
      Driven d = Start(c, width, m);
      ASSERT_TRUE(d.routine);
      std::vector<std::uint8_t> line(std::size_t(c.inks) * width, 0), out(d.bytes);
      std::fill(line.begin() + ink * width, line.begin() + (ink + 1) * width, 200);
      std::vector<std::uint32_t> perPlane(c.inks, 0);
      for (std::uint32_t y = 0; y < 8; ++y) {
        d.routine->Convert(line.data(), out.data(), y, 0, width);
        for (std::uint32_t i = 0; i < d.bytes * 8; ++i)
          if (out[i / 8] & (0x80 >> (i % 8))) perPlane[i / (d.plane * 8)] += 1;
      }
      for (unsigned p = 0; p < c.inks; ++p)
        EXPECT_EQ(perPlane[p] != 0, int(p) == o.planeOf[ink]) << o.routine << " ink " << ink << " plane " << p;
      for (unsigned k = 0; k < 6; ++k) {
        const std::uint32_t want = k == ink && o.planeOf[ink] >= 0 ? perPlane[o.planeOf[ink]] : 0;
        EXPECT_EQ(d.routine->mDotCounts[k], want) << o.routine << " ink " << ink << " counter " << k;
      }
    }
  }
}

// Without black the routine gives the five other planes, counts and rows of
// the six-ink one fed the same rows; its K plane, count and rows stay clear.
TEST(HollundEightPhaseRoutines, WithoutBlackIsTheSixInkRoutineLessK) {
  std::mt19937 rng(5000);
  const std::uint32_t width = 33, m = 2;
  Driven six = Start(Named("CMYKcm22_050025_DovoVovo_8_2x4"), width, m);
  Driven five = Start(Named("CMYcm22_050025_DovoVovo_8_2x4"), width, m);
  ASSERT_TRUE(six.routine && five.routine);
  std::vector<std::uint8_t> line(6 * width), a(six.bytes), b(five.bytes);
  const std::uint32_t k = 5 * six.plane;  // the K plane's offset
  for (std::uint32_t y = 0; y < 20; ++y) {
    for (auto& v : line) v = Level(rng);
    std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
    if (first > end) std::swap(first, end);
    six.routine->Convert(line.data(), a.data(), y, first, end);
    five.routine->Convert(line.data(), b.data(), y, first, end);
    ASSERT_TRUE(std::equal(a.begin(), a.begin() + k, b.begin())) << "row " << y;
    ASSERT_TRUE(std::all_of(b.begin() + k, b.end(), [](std::uint8_t v) { return v == 0; })) << "row " << y;
  }
  for (unsigned i = 0; i < 48; ++i) {
    const bool black = i / 8 == kK;
    EXPECT_EQ(std::vector<std::uint16_t>(five.rows[i], five.rows[i] + five.entries),
              black ? std::vector<std::uint16_t>(five.entries, 0)
                    : std::vector<std::uint16_t>(six.rows[i], six.rows[i] + six.entries))
        << "row " << i;
    EXPECT_EQ(five.run[i], black ? 0 : six.run[i]) << "running error " << i;
  }
  for (unsigned c = 0; c < 6; ++c) EXPECT_EQ(five.routine->mDotCounts[c], c == kK ? 0u : six.routine->mDotCounts[c]);
  EXPECT_GT(six.routine->mDotCounts[kK], 0u);
}

// The element builds each eight-phase routine for its descriptors with the
// repeats its tiles take, sizes six plane rows (four for the four-ink one)
// and halftones the rows as the reference does; a repeat the tiles cannot
// take refuses the page with error 27 naming the routine and the resolution.
TEST(HollundEightPhaseElement, BuildsTheRoutinesForTheirDescriptorsAndRepeats) {
  struct ElementCase {
    int descriptor;
    unsigned resolution;
    const char* routine;
    bool accepted;
    std::int32_t algorithm;
  } cases[] = {
      {66, 600, "CMYK22_050025_DovoVovo_8", true, 4007},        // repeat 4
      {66, 300, "CMYK22_050025_DovoVovo_8", true, 4007},        // 8
      {66, 1200, "CMYK22_050025_DovoVovo_8", false, 0},         // 2
      {66, 800, "CMYK22_050025_DovoVovo_8", false, 0},          // 3
      {66, 2400, "CMYK22_050025_DovoVovo_8", false, 0},         // 1
      {69, 600, "CMYKcm22_050025_DovoVovo_8_4x2", true, 6006},  // 4
      {69, 200, "CMYKcm22_050025_DovoVovo_8_4x2", true, 6006},  // 12
      {69, 1200, "CMYKcm22_050025_DovoVovo_8_4x2", false, 0},   // 2
      {69, 400, "CMYKcm22_050025_DovoVovo_8_4x2", false, 0},    // 6
      {121, 600, "CMYKcm22_050025_DovoVovo_8_2x4", true, 6006}, // 2
      {121, 300, "CMYKcm22_050025_DovoVovo_8_2x4", true, 6006}, // 4
      {121, 1200, "CMYKcm22_050025_DovoVovo_8_2x4", false, 0},  // 1
      {121, 400, "CMYKcm22_050025_DovoVovo_8_2x4", false, 0},   // 3
      {118, 600, "CMYcm22_050025_DovoVovo_8_2x4", true, 5000},
      {120, 300, "CMYcm22_050025_DovoVovo_8_2x4", true, 5000},
      {118, 1200, "CMYcm22_050025_DovoVovo_8_2x4", false, 0},
      {120, 400, "CMYcm22_050025_DovoVovo_8_2x4", false, 0},
  };
  std::mt19937 rng(6006);
  for (const ElementCase& ec : cases) {
    const std::string where = std::to_string(ec.descriptor) + " at " + std::to_string(ec.resolution);
    Fixture t;
    Page g;
    g.descriptor = ec.descriptor;
    g.resolution = ec.resolution;
    g.width = 40;
    g.left = 2;
    g.right = 3;
    const std::uint32_t width = 45;
    const Case& c = Named(ec.routine);
    std::vector<std::uint8_t> line(std::size_t(c.inks) * width);
    if (!ec.accepted) {
      EXPECT_EQ(t.StartPage(g), 0u) << where;
      EXPECT_EQ(t.Count(2), 0u) << where;
      ASSERT_EQ(t.Count(11), 1u) << where;
      EXPECT_EQ(t.LastError("ErrorID"), "27") << where;
      const std::string text = t.LastError("ErrorString");
      EXPECT_NE(text.find(ec.routine), std::string::npos) << text;
      EXPECT_NE(text.find(std::to_string(ec.resolution)), std::string::npos) << text;
      EXPECT_EQ(t.E().Routine(), nullptr);
      EXPECT_EQ(t.Row(line, 0, 0, width, width), 0u) << where;
      EXPECT_TRUE(t.rows.empty());
      continue;
    }
    ASSERT_EQ(t.StartPage(g), 1u) << where;
    ASSERT_NE(t.E().Routine(), nullptr) << where;
    EXPECT_EQ(t.E().Routine()->mAlgorithmId, ec.algorithm) << where;
    const std::uint32_t m = ht::FindSelectionRow(ec.descriptor, 0, 0)->numerator / ec.resolution;
    const std::uint32_t plane = ((width * m - 1) >> 3) + 1, bytes = c.inks * plane;
    EXPECT_EQ(t.E().Routine()->mOutputRowBytes, bytes) << where;
    ref::LatticeState st;
    const std::uint32_t entries = ((width * m) >> (c.reference.columns == 2 ? 1 : 2)) + 2;
    st.rows.assign(48, std::vector<std::uint16_t>(entries, 0));
    st.run.assign(48, 0);
    std::vector<std::uint8_t> want(bytes);
    for (std::uint32_t y = 0; y < 10; ++y) {
      for (auto& v : line) v = Level(rng);
      const std::uint32_t first = y % 3, end = width - y % 4;
      ASSERT_EQ(t.Row(line, y, first, end, width), 1u) << where;
      ref::ConvertEightPhase(c.reference, st, width, m, plane, plane, bytes, line.data(), y, first, end, want.data());
      ASSERT_EQ(t.rows.back(), want) << where << " row " << y;
    }
    EXPECT_EQ(t.EndPage(), 1u);
  }
}

}  // namespace
