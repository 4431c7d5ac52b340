// The black, full-strength, light-ink and CcMmYyK routines: each against
// the reference on random pages (through its selection row, with NumPix 1
// and 2, and with the two-pass flag forced where a routine honours or
// ignores it), then the cases their documentation works out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Page.h"
#include "ReferenceRoutines.h"
#include "ReferenceRun.h"
#include "platform/brakkan/halftone/HalftoneTables.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::CompareWithReference;
using halftone_test::Flat;
using halftone_test::Page;
using halftone_test::RunRecipe;
using M = EHalftoneModule;

struct RoutineCase {
  RunRecipe run;
  ref::Routine (*routine)();
  unsigned contonePlanes;
};

constexpr unsigned kRow = ~0u;  // the row's own two-pass flag

const RoutineCase kCases[] = {
    {{"K2QDSD_50_Fast", 112, 0, 600, nullptr, kRow}, ref::K2QDSD_50_Fast, 1},
    {{"K2QDSD_50_Fast NumPix 2", 112, 0, 300, nullptr, kRow}, ref::K2QDSD_50_Fast, 1},
    {{"K2QDSD_50_Fast two passes", 112, 0, 600, nullptr, 1}, ref::K2QDSD_50_Fast, 1},
    {{"K2QDSD_25 (41, two passes)", 41, 0, 1200, nullptr, kRow}, ref::K2QDSD_25, 1},
    {{"K2QDSD_25 (48) NumPix 2", 48, 0, 600, nullptr, kRow}, ref::K2QDSD_25, 1},
    {{"K2QDSD_6_25", 79, 0, 1200, nullptr, kRow}, ref::K2QDSD_6_25, 1},
    {{"K2QDSD_6_25 without the flag", 79, 0, 2400, nullptr, 0}, ref::K2QDSD_6_25, 1},
    {{"K2QDSD_25_4x1", 8, 0, 600, &M::K2QDSD_25_4x1, kRow}, ref::K2QDSD_25_4x1, 1},
    {{"CMY22QDSD_100", 6, 0, 300, nullptr, kRow}, ref::CMY22QDSD_100, 7},
    {{"CMY22QDSD_100 NumPix 2, flag", 6, 0, 150, nullptr, 1}, ref::CMY22QDSD_100, 7},
    {{"CMYK22QDSD_100_100", 7, 0, 300, nullptr, 1}, ref::CMYK22QDSD_100_100, 7},
    {{"CMYKcm22QDSD_100_100", 104, 0, 150, nullptr, kRow}, ref::CMYKcm22QDSD_100_100, 9},
    {{"CcMmYy22QDSD_100_50", 19, 0, 300, nullptr, kRow}, ref::CcMmYy22QDSD_100_50, 7},
    {{"CcMmYy22QDSD_100_50 two passes", 19, 0, 600, nullptr, 1}, ref::CcMmYy22QDSD_100_50, 7},
    {{"CcMmYy22QDSD_50_50", 19, 0, 600, &M::CcMmYy22QDSD_50_50, kRow}, ref::CcMmYy22QDSD_50_50, 7},
    {{"CcMmYy22QDSD_25_25 (51)", 51, 0, 1200, nullptr, kRow}, ref::CcMmYy22QDSD_25_25, 7},
    {{"CcMmYy22QDSD_25_25 (52, mode 3)", 52, 3, 600, nullptr, 1}, ref::CcMmYy22QDSD_25_25, 7},
    {{"CcMmYy22QDSD_25_25_Fast", 113, 0, 300, nullptr, kRow}, ref::CcMmYy22QDSD_25_25_Fast, 7},
    {{"CcMmYy22QDSD_50_50_1x2", 52, 1, 600, nullptr, kRow}, ref::CcMmYy22QDSD_50_50_1x2, 7},
    {{"CcMmYyK22QDSD_25_25_50_Fast", 114, 0, 600, nullptr, 1}, ref::CcMmYyK22QDSD_25_25_50_Fast, 7},
    {{"CcMmYyK22QDSD_25_25_50", 53, 0, 600, nullptr, kRow}, ref::CcMmYyK22QDSD_25_25_50, 7},
    {{"CcMmYyK22QDSD_50_50_100", 20, 0, 300, nullptr, kRow}, ref::CcMmYyK22QDSD_50_50_100, 7},
    {{"CcMmYyK22QDSD_25_25_25", 54, 0, 1200, nullptr, kRow}, ref::CcMmYyK22QDSD_25_25_25, 7},
    {{"CcMmYyK22QDSD_50_50_50_1x2", 54, 1, 300, nullptr, 1}, ref::CcMmYyK22QDSD_50_50_50_1x2, 7},
    {{"CcMmYyK22QDSD_50_50_50_2x1", 54, 0, 600, &M::CcMmYyK22QDSD_50_50_50_2x1, kRow},
     ref::CcMmYyK22QDSD_50_50_50_2x1, 7},
};

TEST(HalftoneRoutines, MatchTheReferenceOnRandomPages) {
  for (const RoutineCase& c : kCases)
    for (std::uint32_t seed = 1; seed <= 6; ++seed) CompareWithReference(c.run, c.routine(), c.contonePlanes, seed);
}

// ---- black ------------------------------------------------------------------

TEST(BlackRoutines, QuarterStrengthHalvesTheErrorAtLevelZero) {
  // One pixel forward; halving truncates toward zero (a shift would give
  // -4 for -7), then the class of level 0 (behind 4+4, below 4).
  struct Case {
    int running, halved;
  } cases[] = {{-7, -3}, {7, 3}, {-9001, -4500}, {9999, 4999}};
  for (const Case& c : cases) {
    Page p(48, 1, 1200);
    p.St().running[ht::kSlotK] = static_cast<std::int16_t>(c.running);
    p.Run(&M::K2QDSD_25, {0}, 1, 0, 1);
    const int e = c.halved;
    EXPECT_EQ(p.St().running[ht::kSlotK], e - 2 * (e >> 4) - (e >> 4)) << c.running;
    EXPECT_EQ(p.St().errorRows[ht::kSlotK][1], static_cast<std::uint16_t>(2 * (e >> 4) + (e >> 4))) << c.running;
  }
}

TEST(BlackRoutines, SixteenthStrengthRunsOnlyWithTheTwoPassFlag) {
  Page p(79, 9, 2400);
  p.St().twoPass = 0;
  p.St().running[ht::kSlotK] = 4000;
  p.St().errorRows[ht::kSlotK][3] = 77;
  p.Run(&M::K2QDSD_6_25, std::vector<std::uint8_t>(9, 200), 2, 0, 9, 5);
  EXPECT_EQ(p.St().running[ht::kSlotK], 4000);
  EXPECT_EQ(p.St().errorRows[ht::kSlotK][3], 77);
  EXPECT_EQ(p.St().randomIndex, 5u);
  EXPECT_EQ(p.Count(0), 0u);
  EXPECT_EQ(p.St().bytesPerRaster, p.St().planeBytes);
  // With it, an even row runs forward first: a large error dots pixel 0.
  p.St().twoPass = 1;
  p.Run(&M::K2QDSD_6_25, std::vector<std::uint8_t>(9, 1), 2, 0, 9, 5);
  EXPECT_TRUE(p.Dot(0, 0));
  EXPECT_EQ(p.St().randomIndex, 5u + 2 * 9);
}

TEST(BlackRoutines, FastThinningKeepsTheLeftPixelOfEachPairAndCountsBeforeIt) {
  // A lone dot on pixel 1 (its below entry primed) moves to pixel 0.
  Page p(112, 8, 600);
  std::vector<std::uint8_t> line(8, 0);
  line[1] = 255;
  p.St().errorRows[ht::kSlotK][2] = 8000;
  p.Run(&M::K2QDSD_50_Fast, line, 1, 0, 8);
  EXPECT_EQ(p.St().planes[0], 0x80);
  EXPECT_EQ(p.St().dots[ht::kSlotK], 1u);

  // Dots on 0, 1 and 2 (a large running error) leave dots on 0 and 2.
  p.ZeroErrors();
  p.St().running[ht::kSlotK] = 30000;
  p.Run(&M::K2QDSD_50_Fast, std::vector<std::uint8_t>(8, 255), 1, 0, 3);
  EXPECT_TRUE(p.Dot(0, 0));
  EXPECT_FALSE(p.Dot(0, 1));
  EXPECT_TRUE(p.Dot(0, 2));
  EXPECT_GE(p.St().dots[ht::kSlotK], 4u);

  // NumPix 2: at most one dot an input pixel, on its left copy.
  Page q(112, 50, 300);
  for (unsigned row = 0; row < 20; ++row) {
    std::vector<std::uint8_t> l(50);
    for (unsigned x = 0; x < 50; ++x) l[x] = std::uint8_t(37 * x + 11 * row);
    q.Run(&M::K2QDSD_50_Fast, l, row, 0, 50, row);
    for (unsigned o = 1; o < 100; o += 2) ASSERT_FALSE(q.Dot(0, o));
  }
  EXPECT_GT(q.St().dots[ht::kSlotK], q.Count(0));
}

// ---- full strength ---------------------------------------------------------

TEST(FullStrengthRoutines, DarkAndLightMergeIntoOneLevel) {
  // A merged 0 takes no test however large the error; a merged 1 does.
  struct Case {
    std::uint8_t dark, light;
    bool dot;
  } cases[] = {{0, 3, false}, {0, 1, false}, {1, 0, false}, {0, 4, true}, {2, 0, true}};
  for (const Case& c : cases) {
    Page p(6, 1, 300);
    p.St().running[ht::kSlotC] = 20000;
    p.Run(&M::CMY22QDSD_100, Flat(1, {c.dark, c.light, 0, 0, 0, 0, 0}), 1, 0, 1);
    EXPECT_EQ(p.Dot(0, 0), c.dot) << int(c.dark) << "/" << int(c.light);
  }
  // Dark and light 255 merge to 255, which dots every pixel from a zero
  // state; dark 255 alone is 191 and light 255 alone 63, which do not.
  Page p(6, 40, 300);
  for (unsigned row = 0; row < 4; ++row) p.Run(&M::CMY22QDSD_100, Flat(40, {255, 255, 255, 0, 0, 255, 0}), row, 0, 40);
  EXPECT_EQ(p.Count(0), 40u);
  EXPECT_LT(p.Count(1), 40u);
  EXPECT_GT(p.Count(1), 20u);
  EXPECT_LT(p.Count(2), 20u);
  EXPECT_GT(p.Count(2), 0u);
}

TEST(FullStrengthRoutines, EachInkLandsInItsPlaneAndCounter) {
  struct Case {
    int descriptor;
    M::Routine routine;
    unsigned planes, contone, plane, counter, bytesPlanes;
  } cases[] = {
      {104, &M::CMYKcm22QDSD_100_100, 9, 7, 3, ht::kSlotcd, 6},
      {104, &M::CMYKcm22QDSD_100_100, 9, 8, 4, ht::kSlotmd, 6},
      {104, &M::CMYKcm22QDSD_100_100, 9, 6, 5, ht::kSlotK, 6},
      {7, &M::CMYK22QDSD_100_100, 7, 6, 3, ht::kSlotK, 4},
      {6, &M::CMY22QDSD_100, 7, 6, 99, 99, 3},  // K is ignored
  };
  for (const Case& c : cases) {
    Page p(c.descriptor, 20, 300);
    std::vector<std::uint8_t> levels(c.planes, 0);
    levels[c.contone] = 255;
    p.Run(c.routine, Flat(20, levels), 0, 0, 20);
    EXPECT_EQ(p.St().bytesPerRaster, c.bytesPlanes * p.St().planeBytes);
    const unsigned allocated = c.descriptor == 104 ? 6 : 4;
    for (unsigned pl = 0; pl < allocated; ++pl) EXPECT_EQ(p.Count(pl), pl == c.plane ? 20u : 0u) << pl;
    for (unsigned k = 0; k < 9; ++k) EXPECT_EQ(p.St().dots[k], k == c.counter ? 20u : 0u) << k;
  }
}

// ---- light inks ------------------------------------------------------------

TEST(LightInkRoutines, OneByTwoThresholdIsTheRandomOffsetAlone) {
  Page p(52, 1, 600, 1);
  for (unsigned index = 0; index < 1024; ++index) {
    p.ZeroErrors();
    p.Run(&M::CcMmYy22QDSD_50_50_1x2, Flat(1, {1, 0, 0, 0, 0, 0, 0}), 1, 0, 1, index);
    ASSERT_EQ(p.Dot(0, 0), ht::rand_nos[index] < 8) << index;
  }
}

TEST(LightInkRoutines, LevelZeroDecaysByThirtyOneThirtySecondsAlsoOnTheQuarterMap) {
  // Error 1000 at level 0: 968, then behind 4+4 (120), below 4 (60), 788.
  Page p(51, 1, 1200);
  p.St().running[ht::kSlotC] = 1000;
  p.Run(&M::CcMmYy22QDSD_25_25, Flat(1, {0, 0, 0, 0, 0, 0, 0}), 1, 0, 1);
  EXPECT_EQ(p.St().running[ht::kSlotC], 788);
  EXPECT_EQ(p.St().errorRows[ht::kSlotC][1], 180);  // below 60 and the folded behind 120
}

TEST(LightInkRoutines, TheBlackPlaneLiesOutsideTheCountAndThe1x2RoutineLeavesItAlone) {
  // 19: K dotted and counted in plane 7, six planes counted, gone next line.
  Page a(19, 16, 600);
  a.Run(&M::CcMmYy22QDSD_100_50, Flat(16, {0, 0, 0, 0, 0, 0, 255}), 0, 0, 16);
  EXPECT_EQ(a.St().bytesPerRaster, 6 * a.St().planeBytes);
  EXPECT_EQ(a.Count(6), 16u);
  EXPECT_EQ(a.St().dots[ht::kSlotK], 16u);
  a.Run(&M::CcMmYy22QDSD_100_50, Flat(16, {0, 0, 0, 0, 0, 0, 0}), 1, 0, 16);
  EXPECT_EQ(a.Count(6), 0u);

  // 51: the K plane is never cleared within the page.
  Page b(51, 16, 1200);
  std::vector<std::uint8_t> line = Flat(16, {0, 0, 0, 0, 0, 0, 0});
  line[6 * 16 + 3] = 255;
  b.St().errorRows[ht::kSlotK][4] = 9000;
  b.Run(&M::CcMmYy22QDSD_25_25, line, 1, 0, 16);
  ASSERT_TRUE(b.Dot(6, 3));
  for (unsigned row = 2; row < 6; ++row) b.Run(&M::CcMmYy22QDSD_25_25, Flat(16, {9, 9, 9, 9, 9, 9, 0}), row, 0, 16);
  EXPECT_TRUE(b.Dot(6, 3));

  // 52 mode 1: the seventh plane and K's state stay exactly as they were.
  Page c(52, 16, 600, 1);
  c.St().planes[6 * c.St().planeBytes] = 0x5A;
  c.St().running[ht::kSlotK] = 1234;
  c.St().errorRows[ht::kSlotK][5] = 99;
  c.Run(&M::CcMmYy22QDSD_50_50_1x2, Flat(16, {200, 0, 0, 0, 0, 0, 255}), 0, 0, 16);
  EXPECT_EQ(c.St().planes[6 * c.St().planeBytes], 0x5A);
  EXPECT_EQ(c.St().running[ht::kSlotK], 1234);
  EXPECT_EQ(c.St().errorRows[ht::kSlotK][5], 99);
  EXPECT_EQ(c.St().dots[ht::kSlotK], 0u);

  // 113: all seven planes are cleared and thinned.
  Page d(113, 16, 600);
  std::fill(d.St().planes, d.St().planes + 7 * d.St().planeBytes, 0xFF);
  d.Run(&M::CcMmYy22QDSD_25_25_Fast, Flat(16, {0, 0, 0, 0, 0, 0, 0}), 0, 0, 16);
  for (unsigned i = 0; i < 7 * d.St().planeBytes; ++i) EXPECT_EQ(d.St().planes[i], 0) << i;
}

// ---- CcMmYyK -----------------------------------------------------------------

TEST(CcMmYyKRoutines, TheFastRoutineDiffersFromItsPlainTwinOnlyByTheThinning) {
  Page plain(53, 37, 1200);
  Page fast(114, 37, 600);
  for (unsigned row = 0; row < 12; ++row) {
    std::vector<std::uint8_t> line(7 * 37);
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = std::uint8_t(i * 29 + row * 53);
    plain.Run(&M::CcMmYyK22QDSD_25_25_50, line, row, row % 5, 37 - row % 3, row * 7);
    fast.Run(&M::CcMmYyK22QDSD_25_25_50_Fast, line, row, row % 5, 37 - row % 3, row * 7);
    for (unsigned i = 0; i < 7 * plain.St().planeBytes; ++i)
      ASSERT_EQ(fast.St().planes[i], ht::ConsecDots[plain.St().planes[i]]);
    for (int s = 0; s < 7; ++s) {
      ASSERT_EQ(fast.St().running[s], plain.St().running[s]);
      ASSERT_EQ(fast.St().dots[s], plain.St().dots[s]);
      for (unsigned e = 0; e < 37 + 2; ++e) ASSERT_EQ(fast.St().errorRows[s][e], plain.St().errorRows[s][e]);
    }
  }
}

TEST(CcMmYyKRoutines, WithEqualShiftsBlackIsDiffusedExactlyLikeCyan) {
  Page p(54, 29, 1200);
  for (unsigned row = 0; row < 10; ++row) {
    std::vector<std::uint8_t> line(7 * 29);
    for (unsigned x = 0; x < 29; ++x) line[x] = line[6 * 29 + x] = std::uint8_t(x * 9 + row * 31);
    p.Run(&M::CcMmYyK22QDSD_25_25_25, line, row, 0, 29, row);
    for (unsigned b = 0; b < p.St().planeBytes; ++b) ASSERT_EQ(p.St().planes[6 * p.St().planeBytes + b], p.St().planes[b]);
  }
  EXPECT_EQ(p.St().dots[ht::kSlotK], p.St().dots[ht::kSlotC]);
}

TEST(CcMmYyKRoutines, FlatFullLevelsGiveTheDensitiesOfTheirCoverage) {
  struct Case {
    int descriptor;
    unsigned resolution;
    M::Routine routine;
    double colour, black;
  } cases[] = {{53, 1200, &M::CcMmYyK22QDSD_25_25_50, 0.25, 0.5},
               {114, 600, &M::CcMmYyK22QDSD_25_25_50_Fast, 0.25, 0.5},
               {20, 600, &M::CcMmYyK22QDSD_50_50_100, 0.5, 1.0}};
  for (const Case& c : cases) {
    Page p(c.descriptor, 400, c.resolution);
    for (unsigned row = 0; row < 60; ++row) p.Run(c.routine, Flat(400, {255, 255, 255, 255, 255, 255, 255}), row, 0, 400, row);
    const double pixels = 60.0 * 400;
    for (int s = 0; s < 6; ++s) EXPECT_NEAR(p.St().dots[s] / pixels, c.colour, 0.01) << c.descriptor << " " << s;
    EXPECT_NEAR(p.St().dots[ht::kSlotK] / pixels, c.black, 0.01) << c.descriptor;
  }
  // From a zero state, 50/50/100 dots K at every pixel and keeps its errors at 0.
  Page p(20, 40, 600);
  p.Run(&M::CcMmYyK22QDSD_50_50_100, Flat(40, {0, 0, 0, 0, 0, 0, 255}), 0, 0, 40);
  EXPECT_EQ(p.Count(6), 40u);
  EXPECT_EQ(p.St().running[ht::kSlotK], 0);
  for (unsigned c = 0; c < 6; ++c) EXPECT_EQ(p.Count(c), 0u);
}

TEST(CcMmYyKRoutines, TwoByOneLevelZeroDecaysThenKeepsItsOddRest) {
  // Error 1000 at level 0: 968, behind 60, below 60, running 968 - 121 = 847.
  Page p(54, 1, 1200);
  p.St().shiftCMY = 0;  // the 2x1 routine uses its own shifts whatever the page set
  p.St().running[ht::kSlotC] = 1000;
  p.Run(&M::CcMmYyK22QDSD_50_50_50_2x1, Flat(1, {0, 0, 0, 0, 0, 0, 0}), 1, 0, 1);
  EXPECT_EQ(p.St().running[ht::kSlotC], 847);
  EXPECT_EQ(p.St().errorRows[ht::kSlotC][1], 120);
  // A level-1 pixel below 72 never dots (threshold 71 + 1..256, row 0 only).
  for (unsigned index = 0; index < 1024; index += 7) {
    p.ZeroErrors();
    p.St().running[ht::kSlotC] = 71 - 8;  // + level 1 << 3
    p.Run(&M::CcMmYyK22QDSD_50_50_50_2x1, Flat(1, {1, 0, 0, 0, 0, 0, 0}), 1, 0, 1, index);
    ASSERT_FALSE(p.Dot(0, 0));
  }
}

}  // namespace
