// The lattice family-r routines against the slow reference of
// ReferenceLattice.h on random rows (random and empty spans, every row
// phase in both directions, the pixel repeats the element lets them take),
// bit for bit in planes, every phase's error row and running error, dot
// counts and noise index; the error each phase takes conserved where every
// phase is dealt a level; and the lattice cases worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/halftone/HalftoneSelection.h"
#include "platform/hollund/halftone/LatticeRoutines.h"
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
Bound Make(ht::RoutineId id) {
  auto r = std::make_unique<R>();
  Bound b;
  b.rows = r->mErrorRows;
  b.run = r->mRunning;
  b.split = r->mPhaseSplit.data();
  b.planeBytes = r->mPlaneBytes;
  b.rowCount = R::kRows;
  b.phases = R::kPhases;
  b.groups = R::kGroups;
  ht::FillPhaseSplit(b.split, ht::ConstructionOf(id).phaseSplit);
  b.routine = std::move(r);
  return b;
}

struct Case {
  std::string name;
  Bound (*make)();
  unsigned contonePlanes;
  unsigned planes;  // plane rows of the output, all of the page's width
  std::vector<std::uint32_t> repeats;
  std::size_t (*entries)(std::uint32_t columns);
  ref::Lattice reference;
};

std::size_t PlusGuards(std::uint32_t n) { return std::size_t(n) + 2; }
std::size_t QuarterPlusGuards(std::uint32_t n) { return std::size_t(((n - 1) >> 2) + 3); }

const std::vector<Case>& All() {
  static const std::vector<Case> all = {
      {"K2_100_DovoVovo_2", [] { return Make<ht::K2_100_DovoVovo_2>(ht::RoutineId::K2_100_DovoVovo_2); }, 1, 1,
       {1, 2}, &PlusGuards,
       ref::Lattice{{BlackInk(16, &ht::Startup100_1x1, &ht::Random100, &ref::Map100())}, 2, 2, true}},
      {"K2_050_DovoVovo_4", [] { return Make<ht::K2_050_DovoVovo_4>(ht::RoutineId::K2_050_DovoVovo_4); }, 1, 1,
       {4, 8}, &QuarterPlusGuards,
       ref::Lattice{{BlackInk(8, &ht::Startup50_1x2, &ht::Random50_1x2, &MapTB4())}, 4, 2, false}},
  };
  return all;
}

struct Driven {
  Bound b;
  ref::LatticeState st;
  std::uint32_t bytes = 0, plane = 0;
};

Driven Start(const Case& c, std::uint32_t width, std::uint32_t m) {
  Driven d{c.make(), {}, 0, 0};
  const std::uint32_t w = width * m;
  d.plane = ((w - 1) >> 3) + 1;
  d.bytes = c.planes * d.plane;
  d.b.routine->mOutputRowBytes = d.bytes;
  d.b.routine->mPixelRepeat = m;
  d.b.routine->mInputWidth = width;
  for (unsigned g = 0; g < d.b.groups; ++g) d.b.planeBytes[g] = d.plane;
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

TEST(HollundLatticeRoutines, MatchTheReferenceOnRandomRows) {
  std::mt19937 rng(41);
  for (const Case& c : All()) {
    for (std::uint32_t m : c.repeats) {
      const std::uint32_t width = 29 + rng() % 20;
      Driven d = Start(c, width, m);
      std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width);
      std::vector<std::uint8_t> out(d.bytes + 16, kCanary), want(d.bytes + 16, kCanary);
      for (std::uint32_t row = 0; row < 20; ++row) {
        for (auto& v : line) v = Level(rng);
        std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
        if (first > end) std::swap(first, end);
        if (row % 5 == 1) first = 0, end = width;
        if (row == 7) end = first;                   // an empty span
        if (row == 9) first = 3, end = 4;            // one pixel
        if (row == 12) first = end = width;          // empty at the right edge
        d.b.routine->Convert(line.data(), out.data(), row, first, end);
        ref::ConvertLattice(c.reference, d.st, d.b.split, width, m, d.plane, d.plane, d.bytes, line.data(), row,
                            first, end, want.data());
        ExpectSame(d, out, want, c.name + " m " + std::to_string(m) + " row " + std::to_string(row));
      }
      for (std::size_t i = d.bytes; i < out.size(); ++i) ASSERT_EQ(out[i], kCanary) << c.name << ": wrote past the row";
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
    const std::uint32_t m = c.repeats.back(), width = 37;
    Driven d = Start(c, width, m);
    const unsigned P = d.b.phases;
    const int K = c.reference.K, R = c.reference.R;
    std::vector<std::uint8_t> dealtEverywhere;
    for (int v = 1; v < 256; ++v) {
      bool all = true;
      for (unsigned q = 0; q < P; ++q) all = all && d.b.split[v * P + q] != 0;
      if (all) dealtEverywhere.push_back(std::uint8_t(v));
    }
    ASSERT_FALSE(dealtEverywhere.empty());
    std::vector<std::uint8_t> line(width), out(d.bytes);
    std::vector<std::uint32_t> taken(P, 0), dots(P, 0);
    const int gain = c.reference.inks[0].gain;
    for (std::uint32_t row = 0; row < 12; ++row) {
      for (auto& v : line) v = dealtEverywhere[rng() % dealtEverywhere.size()];
      // The columns of each input pixel and the phase each belongs to; one
      // column per pixel lies from column 0 on (left to right) or ends at
      // the last column of the repeated row (right to left).
      const bool ltr = (row / R) % 2 == 0;
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t per = c.reference.onePerPixel ? 1 : m;
        for (std::uint32_t j = 0; j < per; ++j) {
          const std::uint32_t X = !c.reference.onePerPixel ? x * m + j : ltr ? x : x + (m - 1) * width;
          const unsigned q = unsigned(row % R + R * (X % K));
          taken[q] += std::uint32_t(d.b.split[line[x] * P + q]) * gain;
        }
      }
      d.b.routine->Convert(line.data(), out.data(), row, 0, width);
      for (std::uint32_t X = 0; X < d.plane * 8; ++X)
        if (out[X / 8] & (0x80 >> (X % 8))) dots[row % R + R * (X % K)] += 1;
    }
    for (unsigned q = 0; q < P; ++q) {
      std::uint32_t held = std::uint16_t(d.b.run[q]);
      for (std::size_t i = 0; i < d.st.rows[q].size(); ++i) held += d.b.rows[q][i];
      EXPECT_EQ(std::uint16_t(taken[q]), std::uint16_t(4080u * dots[q] + held)) << c.name << " phase " << q;
      EXPECT_GT(dots[q], 0u) << c.name << " phase " << q;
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
