// The plane-pair, nine-ink and coupled routines: each against the
// reference on random pages, then the three-level rule, the layouts of the
// black group, and the coupled pair's test by injected errors.
#include <gtest/gtest.h>

#include <random>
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

// One routine under comparison: the recipe that sets up and drives the page, the reference routine
// run beside it, and how many contone planes each input line carries, 7 or 9.
struct RoutineCase {
  RunRecipe run;
  ref::Routine (*routine)();
  unsigned contonePlanes;
};

// kRow fills the recipe's last field for cases without the flag. Every flagged case puts 1 there
// instead.
constexpr unsigned kRow = ~0u;

// Each recipe gives a name, descriptor, alternate, resolution, a null pointer and that last field.
// Some routines appear twice or three times, with other descriptors, alternates or resolutions.
const RoutineCase kCases[] = {
    {{"CcMmYy32QDSD_100_100 (33)", 33, 0, 600, nullptr, kRow}, ref::CcMmYy32QDSD_100_100, 7},
    {{"CcMmYy32QDSD_100_100 (52/2), flag", 52, 2, 300, nullptr, 1}, ref::CcMmYy32QDSD_100_100, 7},
    {{"CcMmYyK32QDSD_100_100_100 (34)", 34, 0, 300, nullptr, kRow}, ref::CcMmYyK32QDSD_100_100_100, 7},
    {{"CcMmYyK32QDSD_100_100_100 (54/2)", 54, 2, 600, nullptr, kRow}, ref::CcMmYyK32QDSD_100_100_100, 7},
    {{"CCccMMmmYYyyKKccmm33 (106)", 106, 0, 600, nullptr, kRow}, ref::CCccMMmmYYyyKKccmm33QDSD_100_100_200, 9},
    {{"CCccMMmmYYyyKKccmm33 (108/2), NumPix 2, flag", 108, 2, 300, nullptr, 1},
     ref::CCccMMmmYYyyKKccmm33QDSD_100_100_200, 9},
    {{"CcMmYyKKccmm23QDSD_50_50_200", 111, 0, 600, nullptr, kRow}, ref::CcMmYyKKccmm23QDSD_50_50_200, 9},
    {{"CcMmYyKKccmm23QDSD_50_50_200, flag", 111, 0, 300, nullptr, 1}, ref::CcMmYyKKccmm23QDSD_50_50_200, 9},
    {{"CcMmYyKKccmm23QDSD_25_25_50_Fast", 115, 0, 300, nullptr, kRow}, ref::CcMmYyKKccmm23QDSD_25_25_50_Fast, 9},
    {{"CcMmYyKcm22QDSD_50_50_100_1x2", 108, 1, 600, nullptr, kRow}, ref::CcMmYyKcm22QDSD_50_50_100_1x2, 9},
    {{"CcMmYyKcm22QDSD_25_25_50", 108, 0, 600, nullptr, kRow}, ref::CcMmYyKcm22QDSD_25_25_50, 9},
    {{"CcMmYyKcm22QDSD_25_25_50, flag", 108, 3, 1200, nullptr, 1}, ref::CcMmYyKcm22QDSD_25_25_50, 9},
    {{"CcMmYy22QDSD_12_5_25_Coupled", 83, 1, 1200, nullptr, kRow}, ref::CcMmYy22QDSD_12_5_25_Coupled, 7},
    {{"CcMmYy22QDSD_25_50_Coupled", 83, 0, 1200, nullptr, kRow}, ref::CcMmYy22QDSD_25_50_Coupled, 7},
    {{"CcMmYy22QDSD_25_50_Coupled, mode 2, flag", 83, 2, 600, nullptr, 1}, ref::CcMmYy22QDSD_25_50_Coupled, 7},
    {{"CcMmYyKcm22QDSD_25_50_100_Coupled", 109, 1, 600, nullptr, kRow}, ref::CcMmYyKcm22QDSD_25_50_100_Coupled, 9},
    {{"CcMmYyKcm22QDSD_6_25_12_5_25_Coupled", 109, 0, 1200, nullptr, kRow},
     ref::CcMmYyKcm22QDSD_6_25_12_5_25_Coupled, 9},
};

// Every case runs on six seeds, each comparing the element with the reference line by line.
TEST(HalftoneMultiLevelAndCoupled, MatchTheReferenceOnRandomPages) {
  for (const RoutineCase& c : kCases)
    for (std::uint32_t seed = 1; seed <= 6; ++seed) CompareWithReference(c.run, c.routine(), c.contonePlanes, seed);
}

// ---- three levels -------------------------------------------------------------

struct ThreeLevelLayout {
  // Page descriptor and alternate that select the three-level routine below.
  int descriptor;
  unsigned alternate;
  // Member-function pointer of the routine under test.
  M::Routine routine;
  // Total output planes of the layout, so every plane can be counted.
  unsigned planes;
  // one-drop and two-drop planes of K, cd, md
  unsigned k1, k2, cd1, cd2, md1, md2;
};

// Descriptor 106 writes 18 planes, with K in 16 and 17, cd in 12 and 13, and md in 14 and 15.
// Descriptor 111 writes 12 planes, with the same pairs ten and six planes lower.
const ThreeLevelLayout kThreeLevel[] = {
    {106, 0, &M::CCccMMmmYYyyKKccmm33QDSD_100_100_200, 18, 16, 17, 12, 13, 14, 15},
    {111, 0, &M::CcMmYyKKccmm23QDSD_50_50_200, 12, 10, 11, 6, 7, 8, 9},
};

// From a zero state a flat level leaves no error in either case. Level 128 fills only the ink's
// one-drop plane, and level 255 fills only its two-drop plane. Over three rows of 30 pixels the
// ink's counter reaches 90 one-drop dots or 180 drops, and every other counter stays 0.
TEST(ThreeLevelRoutines, FromAZeroStateHalfLevelsGiveOneDropAndFullLevelsTwo) {
  for (const ThreeLevelLayout& c : kThreeLevel) {
    // Contone plane feeding the ink, its state slot, and its one-drop and two-drop output planes.
    struct Ink {
      unsigned contone, slot, one, two;
    } inks[] = {{6, ht::kSlotK, c.k1, c.k2}, {7, ht::kSlotcd, c.cd1, c.cd2}, {8, ht::kSlotmd, c.md1, c.md2}};
    for (const Ink& ink : inks) {
      for (std::uint8_t level : {128, 255}) {
        Page p(c.descriptor, 30, 600, c.alternate);
        std::vector<std::uint8_t> levels(9, 0);
        levels[ink.contone] = level;
        for (unsigned row = 0; row < 3; ++row) {
          // The random index starts at 100 x row. The result must not depend on it.
          p.Run(c.routine, Flat(30, levels), row, 0, 30, 100 * row);
          for (unsigned pl = 0; pl < c.planes; ++pl) {
            // All 30 pixels on the expected plane and none on any other.
            const unsigned expected = pl == (level == 128 ? ink.one : ink.two) ? 30u : 0u;
            EXPECT_EQ(p.Count(pl), expected) << c.descriptor << " level " << int(level) << " plane " << pl;
          }
          EXPECT_EQ(p.St().running[ink.slot], 0);
        }
        for (unsigned k = 0; k < 9; ++k)
          EXPECT_EQ(p.St().dots[k], k == ink.slot ? 90u * (level == 128 ? 1 : 2) : 0u) << c.descriptor << " " << k;
      }
    }
  }
}

// Threshold arithmetic of a single K pixel in the 200 routine. Each case injects a running error
// so that the level's addition lands exactly on the threshold or one above it.
TEST(ThreeLevelRoutines, OnePixelAtTheThresholdWorkedByHand) {
  // K of descriptor 106 (ShiftK 5), one pixel forward, zero entries, the
  // running error set so that e lands on the threshold T of the full level
  // or one above it. Only the low seven bits are scaled: 200 adds 72 << 5 =
  // 2304, 100 adds 3200. Above T: 200 gives two drops (plane 17 only, +2),
  // 100 one (plane 16, +1), both lose 4064. At T: 200 still prints its
  // first drop (plane 16, +1) and loses nothing; 100 prints nothing. The
  // split takes the full-strength class of twice the low seven bits: 200
  // that of 144 (behind 2, below 2), 100 that of 200 (behind 2+4, below
  // 2+4); entry 1 ends with below + behind after the fold.
  struct Case {
    // Input level and what it adds to the error after scaling.
    int level, scaled;
    int over;
    bool one, two;
    // Drops added to the K counter.
    unsigned count;
    // Subtracted from the error when the pixel prints at the test that counts.
    int subtracted;
    bool wideClass;  // behind and below (e >> 2) + (e >> 4), else e >> 2
  } cases[] = {
      {200, 2304, 1, false, true, 2, 4064, false}, {200, 2304, 0, true, false, 1, 0, false},
      {100, 3200, 1, true, false, 1, 4064, true},  {100, 3200, 0, false, false, 0, 0, true},
  };
  // Fixed random index, so the threshold below can be recomputed.
  const unsigned index = 5;
  for (const Case& c : cases) {
    Page p(106, 1, 600);
    // Threshold of the routine: the startup table at the level plus the random table, in rows of
    // 1024 chosen by Random200[level] and offset by the index.
    const int t = ht::Startup200_1x1[c.level] + ht::rand_nos[ht::Random200[c.level] * 1024 + index];
    // Set so that running + scaled = t + over when the pixel is tested.
    p.St().running[ht::kSlotK] = static_cast<std::int16_t>(t + c.over - c.scaled);
    p.Run(&M::CCccMMmmYYyyKKccmm33QDSD_100_100_200, Flat(1, {0, 0, 0, 0, 0, 0, std::uint8_t(c.level), 0, 0}), 1, 0,
          1, index);
    EXPECT_EQ(p.Dot(16, 0), c.one) << c.level << " " << c.over;
    EXPECT_EQ(p.Dot(17, 0), c.two) << c.level << " " << c.over;
    EXPECT_EQ(p.St().dots[ht::kSlotK], c.count) << c.level << " " << c.over;
    // Error left after the test, before the split.
    const int e = t + c.over - c.subtracted;
    const int share = c.wideClass ? (e >> 2) + (e >> 4) : (e >> 2);
    // Both shares leave the running error. Forward, behind lands in entry 0 and below in entry 1,
    // and the fold adds entry 0 into entry 1, giving 2 x share there.
    EXPECT_EQ(p.St().running[ht::kSlotK], e - 2 * share) << c.level << " " << c.over;
    EXPECT_EQ(p.St().errorRows[ht::kSlotK][1], static_cast<std::uint16_t>(2 * share)) << c.level << " " << c.over;
  }
}

// The same page also runs at random spans and random indexes. A pixel may carry a one-drop bit or
// a two-drop bit of a pair, never both. In the colour-only and fast layouts the listed two-drop
// planes receive nothing at all.
TEST(ThreeLevelRoutines, NoPixelHasBothBitsOfAPairAndColourTwoDropPlanesStayEmpty) {
  struct Case {
    int descriptor;
    unsigned alternate, planes;
    M::Routine routine;
    std::vector<std::pair<unsigned, unsigned>> pairs;  // one-drop, two-drop
    std::vector<unsigned> empty;
  } cases[] = {
      {33, 0, 12, &M::CcMmYy32QDSD_100_100, {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}}, {1, 3, 5, 7, 9, 11}},
      {34, 0, 13, &M::CcMmYyK32QDSD_100_100_100, {{0, 1}, {2, 3}}, {1, 3, 5, 7, 9, 11}},
      {106, 0, 18, &M::CCccMMmmYYyyKKccmm33QDSD_100_100_200, {{12, 13}, {14, 15}, {16, 17}}, {1, 3, 5, 7, 9, 11}},
      {111, 0, 12, &M::CcMmYyKKccmm23QDSD_50_50_200, {{6, 7}, {8, 9}, {10, 11}}, {}},
      {115, 0, 12, &M::CcMmYyKKccmm23QDSD_25_25_50_Fast, {{6, 7}, {8, 9}, {10, 11}}, {7, 9, 11}},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    // 61 pixels wide, with 9 contone planes in every line. Routines with fewer planes only read
    // the first ones.
    Page p(c.descriptor, 61, 600, c.alternate);
    unsigned twoDrops = 0;
    for (unsigned row = 0; row < 40; ++row) {
      std::vector<std::uint8_t> line(9 * 61);
      for (auto& v : line) v = std::uint8_t(rng());
      // The span starts 0-9 and ends 52-61, so the edge entries move from line to line.
      p.Run(c.routine, line, row, rng() % 10, 61 - rng() % 10, rng() % 1024);
      // Bytes per plane, the stride between planes.
      const unsigned pb = p.St().planeBytes;
      for (auto pr : c.pairs) {
        for (unsigned b = 0; b < pb; ++b) {
          // The bytewise AND finds any pixel with both bits set.
          ASSERT_EQ(p.St().planes[pr.first * pb + b] & p.St().planes[pr.second * pb + b], 0) << c.descriptor;
          // Counts bytes that carry a two-drop bit, to show the pair rule was exercised.
          twoDrops += p.St().planes[pr.second * pb + b] != 0;
        }
      }
      for (unsigned e : c.empty) {
        ASSERT_EQ(p.Count(e), 0u) << c.descriptor << " plane " << e;
      }
    }
    // Only the two full three-level layouts have to produce two-drop dots in these 40 random
    // lines.
    if (c.descriptor == 106 || c.descriptor == 111) {
      EXPECT_GT(twoDrops, 0u) << c.descriptor;
    }
  }
}

// Level 200 on each black-group contone plane of descriptor 115. Only its one-drop plane (10 for
// K, 6 for cd, 8 for md) may receive dots. The one-drop-only rule holds even at a level that sends
// the full routines into two drops.
TEST(ThreeLevelRoutines, TheFastBlackGroupWritesOnlyItsOneDropPlanes) {
  const unsigned routes[3][2] = {{6, 10}, {7, 6}, {8, 8}};  // contone plane, output plane
  for (auto r : routes) {
    Page p(115, 24, 600);
    std::vector<std::uint8_t> levels(9, 0);
    levels[r[0]] = 200;
    p.Run(&M::CcMmYyKKccmm23QDSD_25_25_50_Fast, Flat(24, levels), 1, 0, 24);
    for (unsigned pl = 0; pl < 12; ++pl) {
      if (pl != r[1]) {
        EXPECT_EQ(p.Count(pl), 0u) << r[0] << " " << pl;
      }
    }
    EXPECT_GT(p.Count(r[1]), 0u);
  }
}

// Descriptor 106 and descriptor 108 at alternate 2 select different plane-set codes, 23 and 26,
// but the same routine output. The same random lines must give identical planes, and each format
// sent carries its own code.
TEST(ThreeLevelRoutines, TheTwoRowsOfTheNineInkPairSetMakeTheSamePlanes) {
  Page a(106, 33, 600);
  Page b(108, 33, 600, 2);
  EXPECT_EQ(a.t.E().m_ePlaneSetCode, 23);
  EXPECT_EQ(b.t.E().m_ePlaneSetCode, 26);
  std::mt19937 rng(9);
  for (unsigned row = 0; row < 10; ++row) {
    std::vector<std::uint8_t> line(9 * 33);
    for (auto& v : line) v = std::uint8_t(rng());
    ASSERT_EQ(a.t.Line(line, row, 0, 33), 1u);
    ASSERT_EQ(b.t.Line(line, row, 0, 33), 1u);
    ASSERT_EQ(a.t.sent.back().planes, b.t.sent.back().planes);
    EXPECT_EQ(a.t.sent.back().format, 23u);
    EXPECT_EQ(b.t.sent.back().format, 26u);
  }
}

// Level 220 on one black-group contone plane. Dots appear only in the matching plane, K in 8, cd
// in 6 and md in 7, and only the matching counter moves. One raster always holds nine planes.
TEST(NineInkRoutines, TheBlackGroupLiesInThePlanesCdMdK) {
  struct Case {
    int descriptor;
    unsigned alternate;
    M::Routine routine;
    unsigned contone, plane, counter;
  } cases[] = {{108, 0, &M::CcMmYyKcm22QDSD_25_25_50, 6, 8, ht::kSlotK},
               {108, 0, &M::CcMmYyKcm22QDSD_25_25_50, 7, 6, ht::kSlotcd},
               {108, 1, &M::CcMmYyKcm22QDSD_50_50_100_1x2, 8, 7, ht::kSlotmd},
               {109, 1, &M::CcMmYyKcm22QDSD_25_50_100_Coupled, 6, 8, ht::kSlotK},
               {109, 1, &M::CcMmYyKcm22QDSD_25_50_100_Coupled, 7, 6, ht::kSlotcd},
               {109, 1, &M::CcMmYyKcm22QDSD_25_50_100_Coupled, 8, 7, ht::kSlotmd}};
  for (const Case& c : cases) {
    Page p(c.descriptor, 24, 600, c.alternate);
    std::vector<std::uint8_t> levels(9, 0);
    levels[c.contone] = 220;
    p.Run(c.routine, Flat(24, levels), 1, 0, 24);
    EXPECT_EQ(p.St().bytesPerRaster, 9 * p.St().planeBytes);
    for (unsigned pl = 0; pl < 9; ++pl) EXPECT_EQ(p.Count(pl) > 0, pl == c.plane) << c.contone << " " << pl;
    for (unsigned k = 0; k < 9; ++k) EXPECT_EQ(p.St().dots[k] > 0, k == c.counter) << c.contone << " " << k;
  }
}

// Level 0 with running 1000 decays to 968 (1000 x 31/32 truncated). K's class sends 968 >> 3 = 121
// behind and 968 >> 2 = 242 below, leaving 605. C's class is the mirror image, 242 behind and 121
// below. The fold leaves 121 + 242 in K's entry 1.
TEST(NineInkRoutines, BlackGroupOneByTwoLevelZeroDecaysThenSplitsBehindThreeBelowTwo) {
  Page p(108, 1, 600, 1);
  p.St().running[ht::kSlotK] = 1000;
  p.St().running[ht::kSlotC] = 1000;
  p.Run(&M::CcMmYyKcm22QDSD_50_50_100_1x2, Flat(1, {0, 0, 0, 0, 0, 0, 0, 0, 0}), 1, 0, 1);
  EXPECT_EQ(p.St().running[ht::kSlotK], 968 - 121 - 242);  // behind 3, below 2
  EXPECT_EQ(p.St().running[ht::kSlotC], 968 - 242 - 121);  // behind 2, below 3
  EXPECT_EQ(p.St().errorRows[ht::kSlotK][1], 121 + 242);
}

// ---- coupling ---------------------------------------------------------------------

// One pixel of descriptor 83 (light inks at shift 3) forward, the running
// errors of c and m set so that after their levels are added they are
// errC and errM.
struct PairPixel {
  // c and m sit in contone planes 1 and 3, and their dots in planes 1 and 3. Light inks are scaled
  // by << 3, so starting from err - (level << 3) makes the tested errors exactly errC and errM.
  PairPixel(std::uint8_t c, std::uint8_t m, int errC, int errM, unsigned index = 0) : p(83, 1, 1200) {
    p.St().running[ht::kSlotc] = static_cast<std::int16_t>(errC - (c << 3));
    p.St().running[ht::kSlotm] = static_cast<std::int16_t>(errM - (m << 3));
    p.Run(&M::CcMmYy22QDSD_25_50_Coupled, Flat(1, {0, c, 0, m, 0, 0, 0}), 1, 0, 1, index);
  }
  Page p;
};

// Kept share of e under the fast black map's class at a level. The coupled split is checked with
// the class of the pair's summed level.
int Keep(int e, int level) {
  const auto s = ht::SplitError(e, ht::kMapK2QDSD_50_Fast[level]);
  return s.keep;
}

// The pair takes one test for both inks. The ink with the larger error, or m on a tie, gets the
// dot and loses 4080. The other ink keeps its error. An ink at level 0 cannot win and keeps half
// its error. When both levels are 0, both halve. 20000 + 20000 still counts as a dot.
TEST(CoupledRoutines, TheWinnerOfAPairTestIsTheLargerErrorTheSecondOnATie) {
  struct Case {
    std::uint8_t c, m;
    int errC, errM;
    bool dotC, dotM;
    int runC, runM;  // before the split
  } cases[] = {
      {10, 10, 3000, 3000, false, true, 3000, 3000 - 4080},
      {10, 10, 3001, 3000, true, false, 3001 - 4080, 3000},
      {10, 10, 20000, 20000, false, true, 20000, 20000 - 4080},  // the sum 40000 is not wrapped
      {0, 5, 4000, 100, false, true, 2000, 100 - 4080},          // c has level 0: the dot goes to m, c halves
      {5, 0, 100, 4000, false, false, 100, 2000},                // m's error is larger but its level is 0
      {0, 0, 9000, 9000, false, false, 4500, 4500},
  };
  for (const Case& c : cases) {
    PairPixel px(c.c, c.m, c.errC, c.errM);
    const int pairLevel = c.c + c.m;
    EXPECT_EQ(px.p.Dot(1, 0), c.dotC) << int(c.c) << "/" << int(c.m);
    EXPECT_EQ(px.p.Dot(3, 0), c.dotM) << int(c.c) << "/" << int(c.m);
    EXPECT_EQ(px.p.St().dots[ht::kSlotc], c.dotC ? 1u : 0u);
    EXPECT_EQ(px.p.St().dots[ht::kSlotm], c.dotM ? 1u : 0u);
    // Both inks then split by the class of c + m.
    EXPECT_EQ(px.p.St().running[ht::kSlotc], Keep(c.runC, pairLevel)) << int(c.c) << "/" << int(c.m);
    EXPECT_EQ(px.p.St().running[ht::kSlotm], Keep(c.runM, pairLevel)) << int(c.c) << "/" << int(c.m);
  }
}

// With errors of 6000 each, 47/47 makes one combined test and one dot. Raising either side to 48
// ends the coupling, and each ink dots on its own.
TEST(CoupledRoutines, CouplingNeedsBothLevelsAtMostFortySeven) {
  // 47/47 is one test at 94: one dot at most. 48 on either side makes two
  // separate tests, each of which dots with errors this large.
  {
    PairPixel px(47, 47, 6000, 6000);
    EXPECT_EQ(px.p.Dot(1, 0) + px.p.Dot(3, 0), 1);
  }
  for (auto lv : {std::pair<int, int>{48, 47}, {47, 48}}) {
    PairPixel px(std::uint8_t(lv.first), std::uint8_t(lv.second), 6000, 6000);
    EXPECT_TRUE(px.p.Dot(1, 0));
    EXPECT_TRUE(px.p.Dot(3, 0));
  }
  // At 20 and 20 both errors split by the class of 40 (behind 2, below 2),
  // not of 20 (behind 2+4, below 3).
  PairPixel px(20, 20, 100, 90);
  EXPECT_EQ(px.p.St().running[ht::kSlotc], 100 - 25 - 25);
  EXPECT_EQ(px.p.St().running[ht::kSlotm], 90 - 22 - 22);
}

// With one pass and every running error at 1000, the 6_25_12_5_25 routine leaves K at 788 and cd
// and md at 407. The 25_50_100 routine leaves all three at 376. The decay at level 0 is set per
// routine, not shared.
TEST(CoupledRoutines, NineInkLevelZeroDecayDependsOnTheRoutine) {
  struct Case {
    unsigned alternate, resolution;
    M::Routine routine;
    int k, cd;
  } cases[] = {{0, 2400, &M::CcMmYyKcm22QDSD_6_25_12_5_25_Coupled, 788, 407},
               {1, 1200, &M::CcMmYyKcm22QDSD_25_50_100_Coupled, 376, 376}};
  for (const Case& c : cases) {
    Page p(109, 1, c.resolution, c.alternate);
    // Forces a single pass so the decay is seen once.
    p.St().twoPass = 0;
    for (int s = 0; s < 9; ++s) p.St().running[s] = 1000;
    p.Run(c.routine, Flat(1, {0, 0, 0, 0, 0, 0, 0, 0, 0}), 1, 0, 1);
    EXPECT_EQ(p.St().running[ht::kSlotK], c.k) << c.alternate;
    EXPECT_EQ(p.St().running[ht::kSlotcd], c.cd) << c.alternate;
    EXPECT_EQ(p.St().running[ht::kSlotmd], c.cd) << c.alternate;
  }
}

// At 2400 dpi descriptor 109 runs two passes per line. The index advances once per pixel per pass:
// 13 pixels take it from 10 to 36.
TEST(CoupledRoutines, TheTwoPassRoutineAdvancesTheIndexTwiceAndCountsBothPasses) {
  Page p(109, 13, 2400);
  ASSERT_EQ(p.St().twoPass, 1);
  p.Run(&M::CcMmYyKcm22QDSD_6_25_12_5_25_Coupled, Flat(13, {0, 0, 0, 0, 0, 0, 255, 0, 0}), 2, 0, 13, 10);
  EXPECT_EQ(p.St().randomIndex, 10u + 2 * 13);
  // A pixel dotted in both passes shows one dot and counts two.
  Page one(109, 1, 2400);
  // A running error large enough to dot the pixel in both passes.
  one.St().running[ht::kSlotK] = 30000;
  one.Run(&M::CcMmYyKcm22QDSD_6_25_12_5_25_Coupled, Flat(1, {0, 0, 0, 0, 0, 0, 255, 0, 0}), 3, 0, 1);
  // The plane shows one set bit, but the counter counts both passes.
  EXPECT_TRUE(one.Dot(8, 0));
  EXPECT_EQ(one.St().dots[ht::kSlotK], 2u);
}

}  // namespace
