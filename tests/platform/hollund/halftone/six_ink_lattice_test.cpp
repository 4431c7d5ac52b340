// The six-ink lattice routines, built as the element builds them for
// descriptors 55 and 129: against a slow reference of their own rules
// (ReferenceLattice.h) on random rows with random spans and the pixel
// repeats the element lets them take, bit for bit in planes, every phase's
// error rows and running errors, dot counts and noise index; the error each
// phase takes conserved; the cases worked out by hand; and through the
// element, the repeats refused and the ones taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/halftone/SixInkLatticeRoutines.h"
#include "tests/platform/hollund/halftone/ElementFixture.h"
#include "tests/platform/hollund/halftone/LatticeHarness.h"

namespace {

namespace ht = hollund_halftone;
using lattice_test::Built;
using lattice_test::Page;

enum { kC, kM, kY, kK, kc, km };

struct Tone {
  int gain;
  const ht::LevelTable* startup;
  const ht::LevelTable* random;
  const ref::Map* map;
};
Tone Full() { return {16, &ht::Startup100_1x1, &ht::Random100, &ref::Map100()}; }
Tone Half() { return {8, &ht::Startup50_1x1, &ht::Random50, &ref::Map50()}; }

// Contone planes C, M, Y, K, c, m; output planes C, M, Y, c, m, K.
std::vector<ref::Ink> SixInks(Tone cmy, Tone kcm) {
  auto ink = [](int contone, int counter, int p1, int p2, Tone t) {
    return ref::Ink{contone, contone, counter, p1, p2, t.gain, t.startup, t.random, t.map, false, false};
  };
  return {ink(0, kC, 0, 0, cmy), ink(1, kM, 1, 0, cmy), ink(2, kY, 2, 0, cmy),
          ink(3, kK, 2, 3, kcm), ink(4, kc, 2, 1, kcm), ink(5, km, 2, 2, kcm)};
}

// Byte offset of each ink's plane, C M Y K c m, in a row of planes of
// `plane` bytes.
std::size_t PlaneOf(int ink, std::uint32_t plane) {
  static const int at[6] = {0, 1, 2, 5, 3, 4};
  return std::size_t(at[ink]) * plane;
}

struct Member {
  std::string name;
  Page page{};
  Built (*build)(std::uint32_t width, std::uint32_t repeat) = nullptr;
  ref::SixInkPhases reference;
  std::vector<std::uint32_t> repeats;  // some of those the element takes
};

Member MakeMember(std::string name, Page page, Built (*build)(std::uint32_t, std::uint32_t),
                  std::vector<ref::Ink> inks, int phases, std::vector<std::uint32_t> repeats) {
  Member m;
  m.name = std::move(name);
  m.page = page;
  m.build = build;
  m.reference.inks = std::move(inks);
  m.reference.phases = phases;
  m.repeats = std::move(repeats);
  return m;
}

const std::vector<Member>& Members() {
  static const std::vector<Member> all = [] {
    std::vector<Member> v;
    v.push_back(MakeMember(
        "CMYKcm22_100050_DovoVovo_4", {55, 0, 0},
        [](std::uint32_t w, std::uint32_t m) { return lattice_test::Build<ht::CMYKcm22_100050_DovoVovo_4>({55, 0, 0}, w, m); },
        SixInks(Full(), Half()), 4, {2, 4, 6}));
    v.push_back(MakeMember(
        "CMYKcm22_050050_DovoVovo_4", {129, 0, 0},
        [](std::uint32_t w, std::uint32_t m) { return lattice_test::Build<ht::CMYKcm22_050050_DovoVovo_4>({129, 0, 0}, w, m); },
        SixInks(Half(), Half()), 4, {2, 4, 6}));
    v.push_back(MakeMember(
        "CMYKcm22_050050_DovoVovo_2", {129, 0, 1},
        [](std::uint32_t w, std::uint32_t m) { return lattice_test::Build<ht::CMYKcm22_050050_DovoVovo_2>({129, 0, 1}, w, m); },
        SixInks(Full(), Full()), 2, {2, 3, 4}));
    return v;
  }();
  return all;
}

const Member& Named(const std::string& name) {
  for (const Member& m : Members())
    if (m.name == name) return m;
  ADD_FAILURE() << name;
  return Members()[0];
}

// White, the light levels dealt to some phases only, and the rest.
std::uint8_t Level(std::mt19937& rng) {
  const unsigned pick = rng() % 10;
  if (pick < 2) return 0;
  if (pick < 5) return std::uint8_t(1 + rng() % 24);
  return std::uint8_t(rng() % 256);
}

constexpr std::uint8_t kCanary = 0xA5;

TEST(HollundSixInkLattice, MatchTheReferenceOnRandomRows) {
  std::mt19937 rng(203);
  for (const Member& c : Members()) {
    for (std::uint32_t m : c.repeats) {
      const std::uint32_t width = 29 + rng() % 24;
      Built b = c.build(width, m);
      ASSERT_TRUE(b.routine) << c.name;
      std::vector<std::uint8_t> line(6 * width);
      std::vector<std::uint8_t> out(b.bytes + 16, kCanary), want(b.bytes + 16, kCanary);
      for (std::uint32_t row = 0; row < 24; ++row) {
        for (auto& v : line) v = Level(rng);
        std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
        if (first > end) std::swap(first, end);
        if (row % 5 == 1) first = 0, end = width;
        if (row == 7) end = first;           // an empty span
        if (row == 9) first = 3, end = 4;    // one pixel
        if (row == 12) first = end = width;  // empty at the right edge
        if (row == 14) first = end = 0;      // empty at the left edge
        b.routine->Convert(line.data(), out.data(), row, first, end);
        ref::ConvertSixInkPhases(c.reference, b.st, b.split, width, m, b.plane, b.plane2, b.bytes, line.data(), row,
                                 first, end, want.data());
        const std::string where = c.name + " m " + std::to_string(m) + " row " + std::to_string(row);
        ASSERT_EQ(out, want) << where << ": planes";
        lattice_test::ExpectSameState(b, where);
      }
    }
  }
}

// Full spans of levels every phase is dealt a level above 0 for: per phase
// and ink, the sum of dealt level x gain = 4080 x the phase's dots + its
// running error + its row, modulo 2^16.
TEST(HollundSixInkLattice, ConserveTheErrorOfEveryPhase) {
  std::mt19937 rng(2030);
  for (const Member& c : Members()) {
    const std::uint32_t m = c.repeats.front(), width = 41;
    Built b = c.build(width, m);
    ASSERT_TRUE(b.routine) << c.name;
    const unsigned P = b.phases;
    const bool four = P == 4;
    std::vector<std::uint8_t> levels;
    for (int v = 1; v < 256; ++v) {
      bool all = true;
      for (unsigned q = 0; q < P; ++q) all = all && b.split[v * P + q] != 0;
      if (all) levels.push_back(std::uint8_t(v));
    }
    ASSERT_EQ(levels.front(), 13) << c.name;  // four phases: 16, 16, 16, 4; two: 24, 2
    std::vector<std::uint8_t> line(6 * width), out(b.bytes);
    std::vector<std::uint32_t> taken(6 * P, 0), dots(6 * P, 0);
    for (std::uint32_t row = 0; row < 16; ++row) {
      for (auto& v : line) v = levels[rng() % levels.size()];
      // Four phases: column X of row y is phase (y & 1) + 2 (X & 1), each
      // input pixel m columns; two phases: one step of phase y & 1 per
      // input pixel, its dot on column 2i or 2i + 1.
      for (int ink = 0; ink < 6; ++ink) {
        const int gain = c.reference.inks[ink].gain;
        for (std::uint32_t x = 0; x < width; ++x) {
          const int v = line[ink * width + x];
          if (four) {
            for (std::uint32_t j = 0; j < m; ++j) {
              const unsigned q = (row & 1) + 2 * ((x * m + j) & 1);
              taken[ink * P + q] += std::uint32_t(b.split[v * P + q]) * gain;
            }
          } else {
            taken[ink * P + (row & 1)] += std::uint32_t(b.split[v * P + (row & 1)]) * gain;
          }
        }
      }
      b.routine->Convert(line.data(), out.data(), row, 0, width);
      for (int ink = 0; ink < 6; ++ink)
        for (std::uint32_t X = 0; X < width * m; ++X)
          if (Built::Bit(out, PlaneOf(ink, b.plane), X))
            dots[ink * P + (four ? (row & 1) + 2 * (X & 1) : (row & 1))] += 1;
    }
    for (unsigned at = 0; at < 6 * P; ++at) {
      std::uint32_t held = std::uint16_t(b.run[at]);
      for (std::size_t e = 0; e < b.entries[at]; ++e) held += b.rows[at][e];
      EXPECT_EQ(std::uint16_t(taken[at]), std::uint16_t(4080u * dots[at] + held))
          << c.name << " ink " << at / P << " phase " << at % P;
      EXPECT_GT(dots[at], 0u) << c.name << " ink " << at / P << " phase " << at % P;
    }
  }
}

}  // namespace

namespace {

// A fresh routine of four input pixels at repeat 2: eight columns, four per
// column phase, error rows of six entries.
Built Small(const std::string& name) { return Named(name).build(4, 2); }

std::vector<std::uint16_t> Entries(const Built& b, unsigned at) {
  return std::vector<std::uint16_t>(b.rows[at], b.rows[at] + b.entries[at]);
}

// White rows carry a running error of 1000 along the cyan of the row's
// first phase: it decays by 31/32 and splits in class A (an eighth behind,
// an eighth below) at each of the phase's four columns (968 -> 121 each,
// 703 -> 87, 512 -> 64, 372 -> 46; 280 runs on). Left to right the first
// pixel's behind share folds into its own entry; right to left the same
// values land mirrored. Rows 0-1 run left to right, 2-3 right to left, and
// rows 4 and 6 like 0 and 2; the row's second phase sees white with no
// error, the other row parity's phases are left alone; the noise index
// starts at rand_nos[row] mod 1024 (178 on row 0) and steps once a column.
TEST(HollundSixInkLattice, RowQuartersPickPhasesAndDirections) {
  struct Want {
    std::uint32_t row;
    std::vector<std::uint16_t> entries;
  };
  const std::vector<std::uint16_t> ltr = {0, 329, 151, 110, 46, 0}, rtl = {0, 46, 110, 151, 329, 0};
  const std::vector<Want> table = {{0, ltr}, {1, ltr}, {2, rtl}, {3, rtl}, {4, ltr}, {6, rtl}};
  for (const Want& w : table) {
    Built b = Small("CMYKcm22_100050_DovoVovo_4");
    const unsigned first = w.row & 1, second = first + 2;
    for (unsigned at = 0; at < b.rowCount; ++at) {
      const unsigned q = at % 4;
      const bool ofRow = q == first || q == second;
      std::fill(b.rows[at], b.rows[at] + b.entries[at], std::uint16_t(ofRow ? 0 : 7));
      b.run[at] = ofRow ? 0 : 5;
    }
    b.run[kC * 4 + first] = 1000;
    const std::vector<std::uint8_t> line(6 * 4, 0);
    std::vector<std::uint8_t> out(b.bytes, 0xFF);
    b.routine->Convert(line.data(), out.data(), w.row, 0, 4);
    EXPECT_EQ(out, std::vector<std::uint8_t>(b.bytes, 0)) << "row " << w.row;
    EXPECT_EQ(Entries(b, kC * 4 + first), w.entries) << "row " << w.row;
    EXPECT_EQ(b.run[kC * 4 + first], 280) << "row " << w.row;
    EXPECT_EQ(b.routine->mNoiseIndex, (std::uint32_t(ht::rand_nos[w.row]) % 1024 + 8) % 1024) << "row " << w.row;
    for (unsigned at = 0; at < b.rowCount; ++at) {
      const unsigned q = at % 4;
      if (at == kC * 4 + first) continue;
      const bool ofRow = q == first || q == second;
      EXPECT_EQ(Entries(b, at), std::vector<std::uint16_t>(6, ofRow ? 0 : 7)) << "row " << w.row << " at " << at;
      EXPECT_EQ(b.run[at], ofRow ? 0 : 5) << "row " << w.row << " at " << at;
    }
  }
  Built b = Small("CMYKcm22_100050_DovoVovo_4");
  const std::vector<std::uint8_t> line(6 * 4, 0);
  std::vector<std::uint8_t> out(b.bytes);
  b.routine->Convert(line.data(), out.data(), 0, 2, 2);
  EXPECT_EQ(b.routine->mNoiseIndex, 178u);
}

// At level 0 nothing prints, however large the error; the error decays by
// 31/32 and splits by the class of level 0: A (an eighth behind, an eighth
// below) for the full-tone inks, Z (an eighth behind, a sixteenth below)
// for the half-tone ones. Row 0, pixel 0 alone, at repeat 2: phase 0 takes
// column 0; its behind share folds back into entry 1.
TEST(HollundSixInkLattice, WhiteDecaysAndSplitsByTheClassOfLevelZero) {
  struct Case {
    const char* routine;
    int ink;
    std::uint16_t entry;  // entry 1 after the row
    std::int16_t run;
  } cases[] = {
      {"CMYKcm22_100050_DovoVovo_4", kC, 242, 726},  // 968: 121 + 121
      {"CMYKcm22_100050_DovoVovo_4", kK, 180, 788},  // 968: 60 below + 120 behind
      {"CMYKcm22_050050_DovoVovo_4", kC, 180, 788},
      {"CMYKcm22_050050_DovoVovo_2", km, 242, 726},
  };
  for (const Case& c : cases) {
    Built b = Small(c.routine);
    const unsigned P = b.phases;
    b.run[c.ink * P + 0] = 1000;
    const std::vector<std::uint8_t> line(6 * 4, 0);
    std::vector<std::uint8_t> out(b.bytes);
    b.routine->Convert(line.data(), out.data(), 0, 0, 1);
    EXPECT_EQ(out, std::vector<std::uint8_t>(b.bytes, 0)) << c.routine;
    EXPECT_EQ(b.rows[c.ink * P][0], 0) << c.routine;
    EXPECT_EQ(b.rows[c.ink * P][1], c.entry) << c.routine << " ink " << c.ink;
    EXPECT_EQ(b.run[c.ink * P], c.run) << c.routine << " ink " << c.ink;
  }
}

// A light level reaches only the phases the deal gives a level: the other
// phases never print, even with a large error waiting in them.
TEST(HollundSixInkLattice, LightLevelsPrintOnTheirPhasesOnly) {
  struct Light {
    const char* routine;
    std::uint32_t m;
    std::uint8_t level;
    std::vector<int> dealt;  // the phase levels
    bool (*allowed)(std::uint32_t row, std::uint32_t column);
  };
  const Light table[] = {
      // Level 1: phase 0 at 4, even rows in even columns.
      {"CMYKcm22_100050_DovoVovo_4", 2, 1, {4, 0, 0, 0},
       [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 && X % 2 == 0; }},
      // Level 5: 16, 0, 4, 0, even rows only.
      {"CMYKcm22_050050_DovoVovo_4", 4, 5, {16, 0, 4, 0}, [](std::uint32_t y, std::uint32_t) { return y % 2 == 0; }},
      // Level 12: 16, 16, 16, 0, never odd rows in odd columns.
      {"CMYKcm22_100050_DovoVovo_4", 2, 12, {16, 16, 16, 0},
       [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 || X % 2 == 0; }},
      // Two phases, level 12: 24, 0, even rows only, on column 2i (rows 0, 1
      // mod 4) or 2i + 1 (rows 2, 3).
      {"CMYKcm22_050050_DovoVovo_2", 2, 12, {24, 0},
       [](std::uint32_t y, std::uint32_t X) { return y % 2 == 0 && (X % 2 == 0) == (y % 4 < 2); }},
  };
  for (const Light& l : table) {
    const std::uint32_t width = 64;
    Built b = Named(l.routine).build(width, l.m);
    ASSERT_TRUE(b.routine);
    const unsigned P = b.phases;
    for (unsigned q = 0; q < P; ++q) EXPECT_EQ(b.split[l.level * P + q], l.dealt[q]) << l.routine << " " << q;
    std::vector<std::uint8_t> line(6 * width, l.level), out(b.bytes);
    std::uint32_t inside[6] = {};
    for (std::uint32_t row = 0; row < 48; ++row) {
      for (unsigned at = 0; at < b.rowCount; ++at)
        if (l.dealt[at % P] == 0) b.run[at] = 20000;
      b.routine->Convert(line.data(), out.data(), row, 0, width);
      for (int ink = 0; ink < 6; ++ink)
        for (std::uint32_t X = 0; X < b.plane * 8; ++X) {
          if (!Built::Bit(out, PlaneOf(ink, b.plane), X)) continue;
          EXPECT_TRUE(l.allowed(row, X)) << l.routine << " level " << int(l.level) << " ink " << ink << " row "
                                         << row << " column " << X;
          ++inside[ink];
        }
    }
    for (int ink = 0; ink < 6; ++ink) EXPECT_GT(inside[ink], 0u) << l.routine << " ink " << ink;
  }
}

// The two-phase routine sets column 2i on rows 0 and 1 (mod 4) and 2i + 1
// on rows 2 and 3, never both in one row; from level 24 on both row phases
// print; at level 13 the odd rows diffuse 2. Dots of both phases count in
// the ink's one counter.
TEST(HollundSixInkLattice, TwoPhaseRoutineWritesOneColumnOfEachPair) {
  const std::uint32_t width = 32;
  Built b = Named("CMYKcm22_050050_DovoVovo_2").build(width, 2);
  ASSERT_TRUE(b.routine);
  EXPECT_EQ(b.split[13 * 2 + 0], 24);
  EXPECT_EQ(b.split[13 * 2 + 1], 2);
  std::vector<std::uint8_t> line(6 * width, 200), out(b.bytes);
  std::uint32_t counted[6] = {};
  for (std::uint32_t row = 0; row < 8; ++row) {
    b.routine->Convert(line.data(), out.data(), row, 0, width);
    EXPECT_EQ(b.routine->mPixelRepeat, 1u);
    for (int ink = 0; ink < 6; ++ink) {
      std::uint32_t even = 0, odd = 0;
      for (std::uint32_t X = 0; X < 2 * width; ++X)
        (X % 2 == 0 ? even : odd) += Built::Bit(out, PlaneOf(ink, b.plane), X) ? 1 : 0;
      if (row % 4 < 2) {
        EXPECT_GT(even, 0u) << "row " << row << " ink " << ink;
        EXPECT_EQ(odd, 0u) << "row " << row << " ink " << ink;
      } else {
        EXPECT_EQ(even, 0u) << "row " << row << " ink " << ink;
        EXPECT_GT(odd, 0u) << "row " << row << " ink " << ink;
      }
      counted[ink] += even + odd;
    }
  }
  for (int ink = 0; ink < 6; ++ink) EXPECT_EQ(b.routine->mDotCounts[ink], counted[ink]) << ink;
}

// With a full span a four-phase row clears only the guards of its phase
// rows (entry 0 and the last) before it runs: guards left at 100 by an
// older row come out 0, not folded in; the phases of the other row parity
// keep theirs. With repeat 4 each phase takes two columns per input pixel:
// one input pixel at repeat 4 writes entries s and s + 1 of both phases.
TEST(HollundSixInkLattice, FullSpanClearsOnlyTheGuards) {
  for (std::uint32_t row : {0u, 3u}) {
    Built b = Small("CMYKcm22_050050_DovoVovo_4");
    for (unsigned at = 0; at < b.rowCount; ++at) {
      std::fill(b.rows[at], b.rows[at] + b.entries[at], std::uint16_t(0));
      b.rows[at][0] = b.rows[at][5] = 100;
    }
    const std::vector<std::uint8_t> line(6 * 4, 0);
    std::vector<std::uint8_t> out(b.bytes);
    b.routine->Convert(line.data(), out.data(), row, 0, 4);
    for (unsigned at = 0; at < b.rowCount; ++at) {
      const bool used = at % 2 == row % 2;
      std::vector<std::uint16_t> want(6, 0);
      if (!used) want[0] = want[5] = 100;
      EXPECT_EQ(Entries(b, at), want) << "row " << row << " at " << at;
    }
  }
  Built b = Named("CMYKcm22_100050_DovoVovo_4").build(4, 4);
  ASSERT_EQ(b.entries[0], 10u);
  for (unsigned at = 0; at < b.rowCount; ++at) b.run[at] = 1000;
  const std::vector<std::uint8_t> line(6 * 4, 0);
  std::vector<std::uint8_t> out(b.bytes);
  b.routine->Convert(line.data(), out.data(), 0, 1, 2);  // columns 4..7: slots 2 and 3 of phases 0 and 2
  for (unsigned q : {0u, 2u}) {
    const std::vector<std::uint16_t> e = Entries(b, kC * 4 + q);
    EXPECT_EQ(e[3], 121 + 87 + 121) << q;
    EXPECT_EQ(e[4], 87) << q;
    for (std::size_t i : {0u, 1u, 2u, 5u, 6u, 7u, 8u, 9u}) EXPECT_EQ(e[i], 0) << q << " entry " << i;
    EXPECT_EQ(b.run[kC * 4 + q], 529) << q;
  }
}

}  // namespace

namespace {

using hollund_test::Fixture;

// Through the element: the algorithm id and row of each member, the
// repeats it takes (rows halftoned) and those it refuses (error 27 naming
// the routine and the resolution; the page's rows carry it on): the
// four-phase members need an even repeat, the two-phase one at least 2.
TEST(HollundSixInkLattice, ElementBuildsTheMembersForTheRepeatsTheyTake) {
  struct Case {
    int descriptor;
    unsigned dovoVovo, alternate, resolution;
    const char* refusedBy;  // null: taken
    int algorithm;
  } cases[] = {
      {55, 0, 0, 600, nullptr, 6005},  {55, 1, 0, 300, nullptr, 6005},  {55, 16, 1, 200, nullptr, 6005},
      {129, 0, 0, 600, nullptr, 6008}, {129, 0, 0, 300, nullptr, 6008}, {129, 0, 1, 600, nullptr, 6007},
      {129, 1, 3, 400, nullptr, 6007}, {129, 0, 1, 300, nullptr, 6007}, {55, 2, 0, 1200, nullptr, 6000},
      {129, 2, 1, 1200, nullptr, 6001},
      {55, 0, 0, 1200, "CMYKcm22_100050_DovoVovo_4", 0}, {55, 0, 0, 400, "CMYKcm22_100050_DovoVovo_4", 0},
      {129, 0, 0, 1200, "CMYKcm22_050050_DovoVovo_4", 0}, {129, 0, 0, 240, "CMYKcm22_050050_DovoVovo_4", 0},
      {129, 0, 1, 1200, "CMYKcm22_050050_DovoVovo_2", 0},
  };
  for (const Case& c : cases) {
    Fixture t;
    hollund_test::Page g;
    g.descriptor = c.descriptor;
    g.dovoVovo = c.dovoVovo;
    g.alternate = c.alternate;
    g.resolution = c.resolution;
    g.width = 50;
    std::vector<std::uint8_t> line(6 * 50, 90);
    const std::string where = std::to_string(c.descriptor) + " at " + std::to_string(c.resolution);
    if (c.refusedBy == nullptr) {
      ASSERT_EQ(t.StartPage(g), 1u) << where;
      ASSERT_NE(t.E().Routine(), nullptr);
      EXPECT_EQ(t.E().Routine()->mAlgorithmId, c.algorithm) << where;
      const std::uint32_t plane = ((50 * (1200 / c.resolution) - 1) >> 3) + 1;
      EXPECT_EQ(t.E().Output().m_b4BytesPerRaster, 6 * plane) << where;
      EXPECT_EQ(int(t.E().Output().m_eHPERasterFormatType), 16) << where;
      EXPECT_EQ(t.Count(11), 0u);
      for (std::uint32_t y = 0; y < 4; ++y) EXPECT_EQ(t.Row(line, y, 0, 50, 50), 1u) << where;
      EXPECT_EQ(t.rows.size(), 4u);
      continue;
    }
    EXPECT_EQ(t.StartPage(g), 0u) << where;
    EXPECT_EQ(t.Count(2), 0u);
    ASSERT_EQ(t.Count(11), 1u) << where;
    EXPECT_EQ(t.LastError("ErrorID"), "27");
    const std::string text = t.LastError("ErrorString");
    EXPECT_NE(text.find(c.refusedBy), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.resolution)), std::string::npos) << text;
    EXPECT_EQ(t.E().Routine(), nullptr);
    EXPECT_EQ(t.Row(line, 0, 0, 50, 50), 0u);
    EXPECT_EQ(t.Count(11), 2u);
    EXPECT_TRUE(t.rows.empty());
  }
}

}  // namespace
