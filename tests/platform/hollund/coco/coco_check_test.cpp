// The patch check and repair (CoCoDC) on measurements made from the test
// printer: the plausibility rules, the statistics, the ramp, cube and
// near-neutral repairs and the rejections. The reference set and threshold
// block are those of the default test calibration file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/hollund/coco/CoCoDC.h"
#include "platform/hollund/coco/CoCoDCTables.h"
#include "platform/hollund/coco/CoCoFileLayout.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;
using Set = std::array<tagLAB, 57>;

// A calibration file and the measured set of a cartridge, as the entry
// passes them to the check.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(DefaultCoCoLutContents()); }
  void WriteFile(const CoCoLutContents& contents) {
    file_ = WriteCoCoLut(contents);
    reference_ = contents.firstReference;
  }
  const std::uint8_t* Reference() const { return file_.data() + coco_file::kFirstReference; }
  const std::uint8_t* Thresholds() const { return file_.data() + coco_file::kThresholdBlock; }
  // The reference moved by one Lab offset, patch by patch.
  Set Offset(tagLAB d) const {
    Set s = reference_;
    for (tagLAB& p : s) p = {p.L + d.L, p.a + d.a, p.b + d.b};
    return s;
  }
  int Check(Set& measured) {
    CoCoDC check;
    int result = check.CMY_CoCoDC(&measured[0].L, Reference(), Thresholds());
    EXPECT_EQ(check.mWorking, nullptr) << "the check frees its storage";
    return result;
  }
  // Runs the check's first steps and keeps the state for inspection.
  void Start(CoCoDC& check, const Set& measured) {
    ASSERT_EQ(check.Initialize(&measured[0].L, Reference(), 3, 57), 1);
    ASSERT_EQ(check.setCMY_Threshold(Thresholds()), 1);
  }

  std::vector<std::uint8_t> file_;
  Set reference_;
};

void ExpectSameSet(const Set& got, const Set& want) {
  for (int p = 0; p < 57; ++p) {
    ASSERT_EQ(got[p].L, want[p].L) << "patch " << p;
    ASSERT_EQ(got[p].a, want[p].a) << "patch " << p;
    ASSERT_EQ(got[p].b, want[p].b) << "patch " << p;
  }
}

// --- tables ----------------------------------------------------------------------------

TEST(CoCoCheckTables, ThresholdUsageCoversTheBlock) {
  ASSERT_EQ(coco_check::kThresholdRowCount, 13);
  struct Row {
    int first, count;
    bool read;
  };
  const Row expected[13] = {{0, 1, true},   {1, 3, true},   {4, 3, true},   {7, 3, true},   {10, 3, false},
                            {13, 3, true},  {16, 3, true},  {19, 3, true},  {22, 3, true},  {25, 3, false},
                            {28, 3, true},  {31, 3, true},  {34, 21, false}};
  int next = 0;
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(coco_check::kThresholdRows[i].first, expected[i].first) << i;
    EXPECT_EQ(coco_check::kThresholdRows[i].count, expected[i].count) << i;
    EXPECT_EQ(coco_check::kThresholdRows[i].read, expected[i].read) << i;
    EXPECT_EQ(coco_check::kThresholdRows[i].first, next);
    next += coco_check::kThresholdRows[i].count;
  }
  EXPECT_EQ(next, coco_check::kThresholdCount);
}

TEST(CoCoCheckTables, PatchGroups) {
  struct Group {
    std::vector<int> patches;
    int firstLimit;
  };
  const Group expected[8] = {
      {{0, 35, 36, 1, 37, 38, 2}, 7},  {{0, 31, 32, 3, 33, 34, 6}, 4}, {{0, 27, 28, 9, 29, 30, 18}, 1},
      {{0, 39, 40, 41, 13, 42, 43, 44, 26}, 22},
      {{39, 45, 46, 47}, 28},          {{41, 48, 49, 50}, 28},          {{42, 51, 52, 53}, 28},
      {{44, 54, 55, 56}, 28},
  };
  ASSERT_EQ(coco_check::kPatchGroupCount, 8);
  for (int g = 0; g < 8; ++g) {
    const coco_check::PatchGroup& group = coco_check::kPatchGroups[g];
    EXPECT_EQ(std::vector<int>(group.patches, group.patches + group.count), expected[g].patches) << group.name;
    EXPECT_EQ(group.firstLimit, expected[g].firstLimit) << group.name;
  }
}

// --- statistics and the measurement equal to its reference ---------------------------------

TEST_F(CheckTest, MeasurementEqualToReferencePasses) {
  Set measured = reference_;
  CoCoDC check;
  Start(check, measured);
  EXPECT_EQ(check.QuickCheck(), 1);
  EXPECT_EQ(check.InitialCheck(), 1);
  for (int p = 0; p < 57; ++p) {
    EXPECT_EQ(check.mInitialDeltaE[p], 0.0f);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(check.mFlags[3 * p + c], 0.0f);
  }
  EXPECT_EQ(check.mMeanDeltaE, 0.0f);
  EXPECT_EQ(check.mStdDeltaE, 0.0f);
  EXPECT_EQ(check.isFixed(), 0);

  EXPECT_EQ(Check(measured), 1);
  ExpectSameSet(measured, reference_);
}

// The radicand of the spread cancels to a tiny negative number when every
// deltaE is equal; the spread is then 0, never NaN.
TEST_F(CheckTest, EqualDeltaEGiveZeroSpread) {
  bool found = false;
  for (float d = 0.01f; d < 3.0f && !found; d += 0.01f) {
    Set measured = Offset({d, 0, 0});
    CoCoDC check;
    Start(check, measured);
    float sum = 0, squares = 0;
    for (int p = 0; p < 57; ++p) {
      sum += check.mInitialDeltaE[p];
      squares += check.mInitialDeltaE[p] * check.mInitialDeltaE[p];
    }
    float mean = sum / 57.0f;
    if ((squares - mean * mean * 57.0f) / 56.0f < 0.0f) {
      found = true;
      EXPECT_EQ(check.mStdDeltaE, 0.0f) << "offset " << d;
      EXPECT_EQ(Check(measured), 1);
    }
  }
  EXPECT_TRUE(found) << "no offset gave a negative radicand";
}

TEST_F(CheckTest, StatisticsOfTheDeltaE) {
  Set measured = reference_;
  measured[10].L += 3.0f;
  measured[20].a -= 4.0f;
  CoCoDC check;
  Start(check, measured);
  EXPECT_FLOAT_EQ(check.mInitialDeltaE[10], 3.0f);
  EXPECT_FLOAT_EQ(check.mInitialDeltaE[20], 4.0f);
  EXPECT_FLOAT_EQ(check.mMeanDeltaE, 7.0f / 57.0f);
  EXPECT_FLOAT_EQ(check.mMaxDeltaE, 4.0f);
  const double mean = 7.0 / 57.0;
  EXPECT_NEAR(check.mStdDeltaE, std::sqrt((25.0 - mean * mean * 57.0) / 56.0), 1e-5);
}

// --- plausibility -------------------------------------------------------------------

TEST_F(CheckTest, PaperAndYellowRejectOnExactlyTwoFailures) {
  struct Case {
    bool paper, half, full;
    int expected;
  };
  const Case cases[] = {
      {false, false, false, 1}, {true, false, false, 1}, {false, true, false, 1}, {false, false, true, 1},
      {true, true, false, 0},   {true, false, true, 0},  {false, true, true, 0},  {true, true, true, 1},
  };
  for (const Case& c : cases) {
    Set measured = reference_;
    if (c.paper) measured[0].L = 79.0f;
    if (c.half) measured[1].a = 0.5f;
    if (c.full) measured[2].b = -1.0f;
    CoCoDC check;
    Start(check, measured);
    EXPECT_EQ(check.QuickCheck(), c.expected) << c.paper << c.half << c.full;
  }
}

// All three failing passes the plausibility step; a later step rejects such
// a measurement (here its mean deltaE is above T0).
TEST_F(CheckTest, AllThreeFailingIsLeftToTheLaterSteps) {
  Set measured = reference_;
  for (int p = 0; p < 3; ++p) measured[p] = {20.0f, 60.0f, -60.0f};
  CoCoDC check;
  Start(check, measured);
  EXPECT_EQ(check.QuickCheck(), 1);
  EXPECT_GT(check.mMeanDeltaE, check.mThresholds[0]);
  EXPECT_EQ(check.InitialCheck(), 0);
  Set before = measured;
  EXPECT_EQ(Check(measured), 0);
  ExpectSameSet(measured, before);
}

TEST_F(CheckTest, NeutralPatchesRejectOnRunsOrMoreThanFourBad) {
  struct Case {
    std::vector<int> bad;
    int expected;
  };
  const Case cases[] = {
      {{40, 42, 44}, 1},          // three, none adjacent
      {{39, 41, 50, 56}, 1},      // four
      {{39, 41, 43, 50, 56}, 0},  // five
      {{47, 48}, 0},              // two in a row
      {{56}, 1},
  };
  for (const Case& c : cases) {
    Set measured = reference_;
    for (int p : c.bad) measured[p].a = 11.0f;
    CoCoDC check;
    Start(check, measured);
    EXPECT_EQ(check.QuickCheck(), c.expected) << testing::PrintToString(c.bad);
  }
  Set dark = reference_;
  dark[45].L = 29.0f;
  dark[46].L = 29.0f;
  CoCoDC check;
  Start(check, dark);
  EXPECT_EQ(check.QuickCheck(), 0) << "L below 30 is bad too";
}

TEST_F(CheckTest, InkSeriesRejectOnRunsOrMoreThanTwoBad) {
  struct Case {
    std::vector<int> patches;
    tagLAB value;
    int expected;
  };
  const Case cases[] = {
      {{36}, {90, 2, 30}, 1},                 // one yellow with a > 0
      {{36, 37}, {90, 2, 30}, 1},             // two apart
      {{36, 1}, {90, 2, 30}, 0},              // two in a row
      {{35, 1, 38}, {90, -5, 30}, 1},         // good values
      {{35, 1, 38}, {90, -5, -1}, 0},         // three yellow with b < 0
      {{32}, {70, -1, -10}, 1},               // magenta with a < 0
      {{32, 3}, {70, 30, 5}, 0},              // magenta with b > 0, in a row
      {{28, 29}, {80, -10, 2}, 1},            // cyan with b > 0, apart
      {{28, 9}, {101, -10, -10}, 0},          // cyan out of range, in a row
      {{27, 9, 30}, {25, -10, -10}, 0},       // cyan too dark, three
  };
  for (const Case& c : cases) {
    Set measured = reference_;
    for (int p : c.patches) measured[p] = c.value;
    CoCoDC check;
    Start(check, measured);
    EXPECT_EQ(check.QuickCheck(), c.expected) << testing::PrintToString(c.patches);
  }
}

// --- thresholds ----------------------------------------------------------------------

TEST_F(CheckTest, ThresholdVersionMustBeNineteen) {
  CoCoLutContents contents = DefaultCoCoLutContents();
  for (std::uint16_t version : {18, 20, 0}) {
    contents.thresholdVersion = version;
    WriteFile(contents);
    Set measured = reference_;
    EXPECT_EQ(Check(measured), 0) << version;
    CoCoDC check;
    EXPECT_EQ(check.setCMY_Threshold(Thresholds()), 0);
    EXPECT_EQ(check.mThresholdVersion, version);
    EXPECT_EQ(check.mThresholds[31], contents.thresholds[31]);
  }
}

// Everything but the paper moved in b (the paper has tighter limits of
// its own): a mean deltaE just below T0 passes, just above it rejects.
TEST_F(CheckTest, MeanDeltaEAboveLimitRejects) {
  for (float shift : {5.9f, 6.2f}) {
    Set measured = Offset({0, 0, shift});
    measured[0] = reference_[0];
    CoCoDC check;
    Start(check, measured);
    const bool below = check.mMeanDeltaE <= check.mThresholds[0];
    EXPECT_EQ(below, shift < 6.0f);
    EXPECT_EQ(check.InitialCheck(), below ? 1 : 0);
    EXPECT_EQ(Check(measured), below ? 1 : 0) << shift;
  }
}

// The outlier limit is the smaller of mean + T0 + spread and 2 x T0
// (T0 = 6); a patch above it is flagged in all three channels. The paper is
// flagged in all three when one channel of its difference is beyond its
// limit (T31..T33 = 3).
TEST_F(CheckTest, InitialCheckFlagsOutliersAndThePaper) {
  struct Case {
    const char* what;
    float mean, spread;
    float deltaE;    // of patch 20
    tagLAB paper;    // the paper's difference
    bool outlier, paperFlagged;
  };
  const Case cases[] = {
      {"limit mean + T0 + spread = 7.5: 7.6 is out", 1.0f, 0.5f, 7.6f, {0, 0, 0}, true, false},
      {"limit 7.5: 7.5 is in", 1.0f, 0.5f, 7.5f, {0, 0, 0}, false, false},
      {"limit 2 x T0 = 12: 12.1 is out", 2.0f, 5.0f, 12.1f, {0, 0, 0}, true, false},
      {"limit 12: 11.9 is in", 2.0f, 5.0f, 11.9f, {0, 0, 0}, false, false},
      {"paper L beyond 3", 1.0f, 0.5f, 0.0f, {-3.1f, 0, 0}, false, true},
      {"paper a beyond 3", 1.0f, 0.5f, 0.0f, {0, 3.1f, 0}, false, true},
      {"paper b beyond 3", 1.0f, 0.5f, 0.0f, {0, 0, -3.1f}, false, true},
      {"paper at its limits", 1.0f, 0.5f, 0.0f, {3, -3, 3}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set measured = reference_;
    CoCoDC check;
    Start(check, measured);
    check.mMeanDeltaE = c.mean;
    check.mStdDeltaE = c.spread;
    check.mInitialDeltaE[20] = c.deltaE;
    check.mDifference[0] = c.paper.L;
    check.mDifference[1] = c.paper.a;
    check.mDifference[2] = c.paper.b;
    ASSERT_EQ(check.InitialCheck(), 1);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(check.mFlags[3 * 20 + ch], c.outlier ? 1.0f : 0.0f);
      EXPECT_EQ(check.mFlags[ch], c.paperFlagged ? 1.0f : 0.0f);
    }
    for (int p = 1; p < 57; ++p) {
      if (p != 20) {
        ASSERT_EQ(check.mFlags[3 * p], 0.0f) << p;
      }
    }
  }
}

// --- repairs ------------------------------------------------------------------------

const tagLAB kOffset = {0.5f, -0.3f, 0.2f};

// Patch 28 (cyan 84) lighter than patch 27 (cyan 42): its step turns against
// the reference. It is flagged and rebuilt from its reference and the
// average difference of 27 and 9.
TEST_F(CheckTest, CyanRampPatchIsRepairedFromItsNeighbours) {
  Set measured = Offset(kOffset);
  measured[28].L = measured[27].L + 3.0f;
  Set expected = Offset(kOffset);
  ASSERT_EQ(Check(measured), 1);
  for (int p = 0; p < 57; ++p) {
    EXPECT_NEAR(measured[p].L, expected[p].L, 1e-4) << p;
    EXPECT_NEAR(measured[p].a, expected[p].a, 1e-4) << p;
    EXPECT_NEAR(measured[p].b, expected[p].b, 1e-4) << p;
  }
}

TEST_F(CheckTest, CyanRampFlagsAndRepairSteps) {
  Set measured = Offset(kOffset);
  measured[28].L = measured[27].L + 3.0f;
  CoCoDC check;
  Start(check, measured);
  ASSERT_EQ(check.QuickCheck(), 1);
  ASSERT_EQ(check.InitialCheck(), 1);
  const coco_check::PatchGroup& cyan = coco_check::kPatchGroups[2];
  EXPECT_EQ(check.CheckDifference(cyan.patches, cyan.count, {6, 6, 6}), 4);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(check.mFlags[3 * 28 + c], 1.0f) << "all channels of 28";
  EXPECT_EQ(check.isFixed(), 2);
  EXPECT_EQ(check.FixLab_1D(cyan.patches, cyan.count), 1);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(check.mFlags[3 * 28 + c], -1.0f);
  EXPECT_NEAR(check.mDeltaE[28], std::sqrt(0.25f + 0.09f + 0.04f), 1e-5);
  EXPECT_EQ(check.mInitialDeltaE[28], check.mInitialDeltaE[28]);
  EXPECT_EQ(check.mNeighbourCount[28], 0u) << "scratch cleared";
  EXPECT_EQ(check.isFixed(), 1);
}

// The rules of one ramp step, case by case, on a three-patch group whose
// deltaE values and flags are set directly. Patch 30's initial deltaE is
// the group's current patch: below the mean the step is not looked at;
// steps that keep the reference's direction in every channel are not
// looked at either, however far they stray.
TEST_F(CheckTest, RampStepRules) {
  struct Case {
    const char* what;
    float prevDeltaE, curDeltaE;
    bool prevFlagged;    // prev (29) already flagged in L
    float stepL;         // measured L step from 29 to 30 (the reference's is -10)
    float limitL;
    int result;
    float prevFlag, curFlag;  // L flags afterwards
  };
  // Mean 1, standard deviation 0.5: the cap is min(3 x 0.5 + 1, T0 = 6) = 2.5.
  const Case cases[] = {
      {"turned, cur worse: cur flagged", 1.0f, 2.0f, false, 3.0f, 6.0f, 4, 0.0f, 1.0f},
      {"turned, prev worse: prev flagged", 2.0f, 1.5f, false, 3.0f, 6.0f, 4, 1.0f, 0.0f},
      {"turned, equal deltaE: cur flagged", 2.0f, 2.0f, false, 3.0f, 6.0f, 4, 0.0f, 1.0f},
      {"prev flagged, cur above the cap: cur flagged", 2.0f, 3.0f, true, 3.0f, 6.0f, 4, 1.0f, 1.0f},
      {"prev flagged, cur within the cap: reported, nothing flagged", 2.0f, 2.4f, true, 3.0f, 6.0f, 4, 1.0f, 0.0f},
      {"stopped, 10 from the reference step, limit 10", 1.0f, 2.0f, false, 0.0f, 10.0f, 0, 0.0f, 0.0f},
      {"stopped, 10 from the reference step, limit 9.9", 1.0f, 2.0f, false, 0.0f, 9.9f, 4, 0.0f, 1.0f},
      {"cur below the mean: not looked at", 1.0f, 0.9f, false, 3.0f, 6.0f, 0, 0.0f, 0.0f},
      {"same direction, far off: not looked at", 1.0f, 2.0f, false, -40.0f, 6.0f, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Set measured = reference_;
    CoCoDC check;
    Start(check, measured);
    // Reference steps -10 in L and +2 in a and b; the measured ones keep a
    // and b and take the case's L step.
    check.mReference[3 * 28] = 60.0f;
    check.mReference[3 * 29] = 50.0f;
    check.mReference[3 * 30] = 40.0f;
    for (int p : {28, 29, 30}) {
      check.mReference[3 * p + 1] = check.mReference[3 * p + 2] = 2.0f * static_cast<float>(p - 28);
      check.mWorking[3 * p + 1] = check.mWorking[3 * p + 2] = 2.0f * static_cast<float>(p - 28);
    }
    check.mWorking[3 * 28] = 60.0f;
    check.mWorking[3 * 29] = 50.0f;
    check.mWorking[3 * 30] = 50.0f + c.stepL;
    check.mInitialDeltaE[28] = 1.0f;
    check.mInitialDeltaE[29] = c.prevDeltaE;
    check.mInitialDeltaE[30] = c.curDeltaE;
    check.mMeanDeltaE = 1.0f;
    check.mStdDeltaE = 0.5f;
    if (c.prevFlagged) check.mFlags[3 * 29] = 1.0f;
    const int group[3] = {28, 29, 30};
    EXPECT_EQ(check.CheckDifference(group, 3, {c.limitL, 6, 6}), c.result);
    EXPECT_EQ(check.mFlags[3 * 29], c.prevFlag);
    EXPECT_EQ(check.mFlags[3 * 30], c.curFlag);
    // A flagged current patch is flagged in all three channels; a flagged
    // previous patch only in the channel that broke.
    EXPECT_EQ(check.mFlags[3 * 30 + 1], c.curFlag);
    EXPECT_EQ(check.mFlags[3 * 30 + 2], c.curFlag);
    if (!c.prevFlagged) {
      EXPECT_EQ(check.mFlags[3 * 29 + 1], 0.0f);
    }
  }
}

// The cube ramps: the three lists of nine ramps each, written out here
// from their description and run through CheckTrend in the same order
// with the same limits, flag exactly what CheckCMY_Trend flags.
TEST_F(CheckTest, CubeRampListsMatchTheirDescription) {
  std::vector<int> yellow, magenta, cyan;
  for (int r = 0; r < 9; ++r) {
    for (int level = 0; level < 3; ++level) {
      yellow.push_back(3 * r + level);                       // (0, 1, 2), (3, 4, 5) .. (24, 25, 26)
      magenta.push_back(9 * (r / 3) + r % 3 + 3 * level);   // (0, 3, 6), (1, 4, 7) .. (20, 23, 26)
    }
  }
  for (int r = 0; r < 9; ++r) {
    // (0, 9, 18), (3, 12, 21), (6, 15, 24), (1, 10, 19) .. (8, 17, 26)
    const int base = 3 * (r % 3) + r / 3;
    for (int level = 0; level < 3; ++level) cyan.push_back(base + 9 * level);
  }
  EXPECT_EQ(std::vector<int>(magenta.begin(), magenta.begin() + 6), (std::vector<int>{0, 3, 6, 1, 4, 7}));
  EXPECT_EQ(std::vector<int>(cyan.end() - 3, cyan.end()), (std::vector<int>{8, 17, 26}));

  std::mt19937 rng(5);
  std::uniform_int_distribution<int> patch(0, 26);
  std::uniform_real_distribution<float> shift(-12.0f, 12.0f);
  int flaggedTrials = 0;
  for (int trial = 0; trial < 200; ++trial) {
    Set measured = Offset(kOffset);
    for (int n = 0; n < 3; ++n) {
      tagLAB& p = measured[patch(rng)];
      p = {p.L + shift(rng), p.a + shift(rng), p.b + shift(rng)};
    }
    CoCoDC product, reference;
    Start(product, measured);
    Start(reference, measured);
    const int got = product.CheckCMY_Trend();
    int want = 0;
    const struct {
      const std::vector<int>* list;
      int first;
    } passes[3] = {{&yellow, 19}, {&magenta, 16}, {&cyan, 13}};
    for (const auto& pass : passes) {
      const tagLAB limits = {reference.mThresholds[pass.first], reference.mThresholds[pass.first + 1],
                             reference.mThresholds[pass.first + 2]};
      for (int chunk = 0; chunk < 9; ++chunk) {
        if (reference.CheckDifference(pass.list->data() + 3 * chunk, 3, limits) == 4) want = 4;
      }
    }
    ASSERT_EQ(got, want) << "trial " << trial;
    for (int i = 0; i < 3 * 57; ++i) ASSERT_EQ(product.mFlags[i], reference.mFlags[i]) << "trial " << trial;
    flaggedTrials += got == 4;
  }
  EXPECT_GT(flaggedTrials, 20) << "the damage breaks ramps often enough to tell the lists apart";
}

TEST_F(CheckTest, RampWhoseFirstPatchIsFlaggedIsNotRepaired) {
  Set measured = reference_;
  CoCoDC check;
  Start(check, measured);
  check.mFlags[0] = 1.0f;
  const coco_check::PatchGroup& yellow = coco_check::kPatchGroups[0];
  EXPECT_EQ(check.FixLab_1D(yellow.patches, yellow.count), 2);
}

// Patch 4 (magenta and yellow at 128) lighter than patch 3 breaks its
// yellow cube ramp; it is rebuilt from its five cube neighbours.
TEST_F(CheckTest, CubePatchIsRepairedFromCubeNeighbours) {
  Set measured = Offset(kOffset);
  measured[4].L = measured[3].L + 5.0f;
  CoCoDC check;
  Start(check, measured);
  ASSERT_EQ(check.QuickCheck(), 1);
  ASSERT_EQ(check.InitialCheck(), 1);
  EXPECT_EQ(check.CheckCMY_Trend(), 4);
  EXPECT_EQ(check.FixALL_CMY(), 1);
  EXPECT_NEAR(check.mWorking[12], reference_[4].L + kOffset.L, 1e-4);
  EXPECT_NEAR(check.mWorking[13], reference_[4].a + kOffset.a, 1e-4);
  EXPECT_EQ(check.isFixed(), 1);

  Set full = Offset(kOffset);
  full[4].L = full[3].L + 5.0f;
  ASSERT_EQ(Check(full), 1);
  EXPECT_NEAR(full[4].L, reference_[4].L + kOffset.L, 1e-4);
  EXPECT_NEAR(full[4].b, reference_[4].b + kOffset.b, 1e-4);
}

// A cube patch with too few good neighbours stays flagged: the repair and
// with it the check fail.
TEST_F(CheckTest, CubePatchWithoutEnoughGoodNeighboursFails) {
  Set measured = reference_;
  CoCoDC check;
  Start(check, measured);
  // Patch 0 has three neighbours (1, 3, 9); with two of them flagged in L
  // only one is good there, below half of three (1 is enough: 3 / 2 = 1).
  check.mFlags[0] = 1.0f;
  check.mFlags[3 * 1] = 1.0f;
  check.mFlags[3 * 3] = 1.0f;
  EXPECT_EQ(check.FixLab_CMY(0, 0, 0), 1);
  check.mFlags[0] = 1.0f;
  check.mFlags[3 * 9] = 1.0f;
  EXPECT_EQ(check.FixLab_CMY(0, 0, 0), 0);
  EXPECT_EQ(check.mFlags[0], 1.0f);
}

// A sensitivity patch far from its group's neutral patch is rebuilt from
// the group's good members.
TEST_F(CheckTest, NearNeutralPatchIsRepaired) {
  Set measured = Offset(kOffset);
  measured[46].L += 12.0f;
  ASSERT_EQ(Check(measured), 1);
  EXPECT_NEAR(measured[46].L, reference_[46].L + kOffset.L, 1e-4);
  EXPECT_NEAR(measured[46].a, reference_[46].a + kOffset.a, 1e-4);
}

TEST_F(CheckTest, NearNeutralGroupWithoutGoodMembersFails) {
  Set measured = reference_;
  CoCoDC check;
  Start(check, measured);
  const int* group = coco_check::kPatchGroups[4].patches;
  for (int m = 0; m < 4; ++m) check.mFlags[3 * group[m]] = 1.0f;
  EXPECT_EQ(check.FixNearNeutral(group), 2);
  EXPECT_EQ(check.CheckNearNeutral(group), 5);
}

// --- the paper ------------------------------------------------------------------------

// A paper beyond its limits is flagged; its cube neighbours give it their
// average difference, yet it stays flagged, and with nothing else to
// repair the check rejects the measurement (leaving it as it was).
TEST_F(CheckTest, ShiftedPaperStaysFlaggedAndIsRejected) {
  Set measured = reference_;
  measured[0].L += 4.0f;
  measured[1].a += 0.6f;
  measured[3].a += 0.3f;
  CoCoDC check;
  Start(check, measured);
  ASSERT_EQ(check.QuickCheck(), 1);
  ASSERT_EQ(check.InitialCheck(), 1);
  for (int c = 0; c < 3; ++c) ASSERT_EQ(check.mFlags[c], 1.0f);
  EXPECT_EQ(check.FixWhitePoint(CoCoDC::kWhiteFromCubeNeighbours), 5);
  EXPECT_FLOAT_EQ(check.mWorking[0], reference_[0].L);
  EXPECT_NEAR(check.mWorking[1], reference_[0].a + 0.3f, 1e-5) << "average of 1, 3 and 9";
  for (int c = 0; c < 3; ++c) EXPECT_EQ(check.mFlags[c], 1.0f);

  Set before = measured;
  EXPECT_EQ(Check(measured), 0);
  ExpectSameSet(measured, before);
}

// Only neighbours whose current deltaE is below mean + spread give the
// paper their difference.
TEST_F(CheckTest, PaperTakesNeighboursBelowMeanPlusSpread) {
  Set measured = reference_;
  CoCoDC check;
  Start(check, measured);
  check.mMeanDeltaE = 1.0f;
  check.mStdDeltaE = 0.5f;  // limit 1.5
  const struct {
    int patch;
    tagLAB difference;
    float deltaE;
  } neighbours[3] = {{1, {1.0f, 0, 0}, 1.49f}, {3, {2.0f, 2.0f, 2.0f}, 1.5f}, {9, {0.5f, 0.3f, -0.4f}, 0.2f}};
  for (const auto& n : neighbours) {
    check.mDifference[3 * n.patch] = n.difference.L;
    check.mDifference[3 * n.patch + 1] = n.difference.a;
    check.mDifference[3 * n.patch + 2] = n.difference.b;
    check.mDeltaE[n.patch] = n.deltaE;
  }
  ASSERT_EQ(check.FixWhitePoint(CoCoDC::kWhiteFromCubeNeighbours), 5);
  EXPECT_FLOAT_EQ(check.mWorking[0], reference_[0].L + 0.75f);
  EXPECT_FLOAT_EQ(check.mWorking[1], reference_[0].a + 0.15f);
  EXPECT_FLOAT_EQ(check.mWorking[2], reference_[0].b - 0.2f);
}

TEST_F(CheckTest, PaperWithoutGoodNeighboursIsNotEstimated) {
  Set measured = reference_;
  CoCoDC check;
  Start(check, measured);
  for (int p : {1, 3, 9}) check.mFlags[3 * p + 2] = 1.0f;
  EXPECT_EQ(check.FixWhitePoint(CoCoDC::kWhiteFromCubeNeighbours), 2);
}

TEST_F(CheckTest, PaperEstimateOutOfToleranceFails) {
  Set measured = reference_;
  for (int p : {1, 3, 9}) measured[p].b += 3.5f;
  CoCoDC check;
  Start(check, measured);
  EXPECT_EQ(check.FixWhitePoint(CoCoDC::kWhiteFromCubeNeighbours), 2);
}

}  // namespace
