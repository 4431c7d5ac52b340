// The delta-table safeguards and the corrector: the ratio statistics with
// their median rule, the channel factors, the guard of one delta, the
// grid-line fit and its repair from the two ends, rounding into the table,
// and whole tables (faces, the paper node, an estimate equal to the target).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "platform/hollund/coco/CoCoFileLayout.h"
#include "platform/hollund/coco/ColorCorrector.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

constexpr std::uint8_t kLevels[5] = {0, 64, 128, 192, 255};
constexpr std::uint8_t kInner[3] = {64, 128, 192};

TEST(DeltaStatistics, MeanAndMedianOfTheAxisRatios) {
  struct Case {
    float ratios[3];
    float mean;
    float median;
  } cases[] = {
      {{0.1f, 0.3f, 0.2f}, 0.2f, 0.2f},
      {{0.1f, 0.1f, 0.3f}, 0.5f / 3, 0.1f},
      {{0.3f, 0.3f, 0.1f}, 0.7f / 3, 0.0f},  // no ratio has exactly one greater
      {{0.2f, 0.2f, 0.2f}, 0.2f, 0.2f},
      {{-0.1f, 0.05f, -0.3f}, -0.35f / 3, -0.1f},
      {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
  };
  CoCo coco;
  for (const Case& c : cases) {
    float values[3];
    for (int i = 0; i < 3; ++i) values[i] = c.ratios[i] * kInner[i];
    float mean = -9, median = -9;
    coco.GetDeltaDataStat(3, kInner, values, &mean, &median);
    EXPECT_NEAR(mean, c.mean, 1e-6) << c.ratios[0] << " " << c.ratios[1] << " " << c.ratios[2];
    EXPECT_NEAR(median, c.median, 1e-6) << c.ratios[0] << " " << c.ratios[1] << " " << c.ratios[2];
  }
}

TEST(DeltaStatistics, StatisticsAreTakenAlongEachInksOwnAxis) {
  std::vector<float> planes(375, 99.0f);  // off-axis values must not count
  const float cyan[3] = {6.4f, 25.6f, 19.2f}, magenta[3] = {-6.4f, -12.8f, -19.2f}, yellow[3] = {0, 0, 0};
  for (int k = 1; k <= 3; ++k) {
    planes[25 * k] = cyan[k - 1];
    planes[125 + 5 * k] = magenta[k - 1];
    planes[250 + k] = yellow[k - 1];
  }
  CoCo coco;
  float work[5], stats[6];
  coco.FindDeltaDataPrimStatus(5, kLevels, &planes[0], &planes[125], &planes[250], work, stats);
  const float expected[6] = {(0.1f + 0.2f + 0.1f) / 3, -0.1f, 0.0f, 0.1f, -0.1f, 0.0f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(stats[i], expected[i], 1e-6) << i;
}

TEST(ChannelFactors, FactorsShrinkWhenAnInkDeparts) {
  struct Case {
    float means[3];
    float c, m, y;
  } cases[] = {
      {{0.0f, 0.0f, 0.4f}, 0.5f, 0.5f, 0.5f},
      {{0.1f, 0.1f, 0.1f}, 1.0f, 1.0f, 1.0f},
      {{0.0f, 0.2f, 0.0f}, 0.75f, 0.75f, 0.75f},  // dc = dm = 0.2, dy = 0
      {{0.0f, 0.2f, 0.1f}, 0.75f, 0.75f, 1.0f},   // dm = dy = 0.1: 1.5, at most 1
      {{0.0f, 0.1f, 0.05f}, 1.0f, 1.0f, 1.0f},   // no difference above 0.15
  };
  CoCo coco;
  for (const Case& c : cases) {
    float stats[6] = {c.means[0], c.means[1], c.means[2], 0, 0, 0};
    float fc, fm, fy;
    coco.DetermineChannelDifferenceFactors(stats, &fc, &fm, &fy);
    EXPECT_NEAR(fc, c.c, 1e-6);
    EXPECT_NEAR(fm, c.m, 1e-6);
    EXPECT_NEAR(fy, c.y, 1e-6);
  }
}

TEST(GlobalGuard, OneDeltaAgainstItsInksRatios) {
  struct Case {
    float absLimit, ratioLimit;
    std::uint8_t level;
    float mean, median, delta, expected;
  } cases[] = {
      // 45 at 64: ratio 0.70 is pulled to median + 0.1 = 0.2 (12.8), then
      // the ratio limit 0.15 gives 9.6.
      {30, 0.15f, 64, 0.1f, 0.1f, 45, 9.6f},
      {30, 1.0f, 64, 0.1f, 0.1f, 45, 12.8f},
      // Against the ink's mean ratio: 0.
      {30, 0.15f, 128, 0.1f, 0.1f, -10, 0.0f},
      {30, 0.15f, 128, -0.05f, 0.0f, 3, 0.0f},
      // ... and stays 0, though 0 is far from a median of 0.3.
      {30, 0.5f, 128, 0.3f, 0.3f, -10, 0.0f},
      // Close to the median and within the limits: kept.
      {30, 0.15f, 128, 0.1f, 0.1f, 15, 15.0f},
      // Below the median by more than the tolerance: median - 0.1.
      {30, 0.5f, 128, 0.3f, 0.3f, 6.4f, 25.6f},
      // The absolute limit, also at a level of 0 where no ratio exists.
      {30, 0.5f, 192, 0.2f, 0.2f, 57.6f, 30.0f},
      {15, 0.15f, 0, 0.1f, 0.1f, -40, -15.0f},
      {15, 0.15f, 0, 0.1f, 0.1f, 7, 7.0f},
      // A mean of 0 counts as no opposite sign.
      {30, 0.15f, 64, 0.0f, 0.0f, 6.4f, 6.4f},
  };
  CoCo coco;
  for (const Case& c : cases) {
    float v = c.delta;
    coco.GlobalGuardOne(c.absLimit, c.ratioLimit, c.level, c.mean, c.median, &v);
    EXPECT_NEAR(v, c.expected, 1e-4) << c.delta << " at " << int(c.level);
  }
}

// Coefficients of the polynomial of degree 4 through five values at the
// levels (solved in double), so that the repair sees exactly these fitted
// values.
std::array<float, 5> Through(const std::array<float, 5>& v) {
  double m[5][6];
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 5; ++c) m[r][c] = std::pow(double(kLevels[r]), c);
    m[r][5] = v[r];
  }
  for (int c = 0; c < 5; ++c) {
    for (int r = c + 1; r < 5; ++r) {
      const double f = m[r][c] / m[c][c];
      for (int k = c; k < 6; ++k) m[r][k] -= f * m[c][k];
    }
  }
  double x[5];
  for (int r = 4; r >= 0; --r) {
    double s = m[r][5];
    for (int k = r + 1; k < 5; ++k) s -= m[r][k] * x[k];
    x[r] = s / m[r][r];
  }
  return {float(x[0]), float(x[1]), float(x[2]), float(x[3]), float(x[4])};
}

TEST(GridLineRepair, TwoEndValuesMakeAVertexBetweenTheEnds) {
  struct Case {
    std::array<float, 5> fitted;
    std::array<float, 5> expected;  // NaN: unchanged
  } cases[] = {
      {{40, 10, -2, -3, 35}, {30, 18.75f, 7.5f, 13.21f, 30}},
      {{0, -5, -3, 10, 40}, {0, 3.75f, 7.5f, 13.21f, 30}},
      {{40, -3, 5, 2, -1}, {NAN, NAN, NAN, NAN, NAN}},  // ends of opposite signs
      {{10, 4, 3, 2, 40}, {NAN, NAN, NAN, NAN, NAN}},   // nothing against the ends' sign
  };
  CoCo coco;
  for (const Case& c : cases) {
    std::array<float, 5> coefficients = Through(c.fitted);
    float line[5] = {-77, -77, -77, -77, -77};
    float work[5];
    EXPECT_EQ(coco.FixUsingTwoEndValues(0, 0, 1, 5, line, kLevels, work, 5, coefficients.data()), 1);
    for (int k = 0; k < 5; ++k) {
      if (std::isnan(c.expected[k])) {
        EXPECT_EQ(line[k], -77.0f) << k;
      } else {
        EXPECT_NEAR(line[k], c.expected[k], 0.01) << c.fitted[0] << " k " << k;
      }
    }
  }
}

TEST(GridLineRepair, VertexNearTheLargerFirstEnd) {
  // |a| > |b|: the first node against the sign is p = 1, the vertex at
  // q = max(1, 2) = 2 takes a / 4, limited to 0.15 x 128.
  std::array<float, 5> coefficients = Through({-30, 2, 1, -3, -10});
  float line[5];
  float work[5];
  CoCo coco;
  coco.FixUsingTwoEndValues(0, 0, 1, 5, line, kLevels, work, 5, coefficients.data());
  const float vertex = -7.5f;
  const float w = (-30 - vertex) / (128.0f * 128.0f + 0.0001f);
  const float expected[5] = {vertex + w * 128 * 128, vertex + w * 64 * 64, vertex, vertex + (-10 - vertex) * 64 / 127,
                             -10};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(line[k], expected[k], 0.01) << k;
}

TEST(GridLineFit, AParabolaWithinTheLimitStaysAndAnEndBeyondItFails) {
  CoCo coco;
  float coefficients[3], work[5];
  // A strided line inside a plane: values on a parabola are kept.
  std::vector<float> plane(125, 5.0f);
  auto parabola = [](float x) { return 2.0f + 0.1f * x - 0.0003f * x * x; };
  for (int k = 0; k < 5; ++k) plane[7 + 25 * k] = parabola(kLevels[k]);
  EXPECT_EQ(coco.FitGridLine(0, 7, 25, 5, plane.data(), kLevels, work, 3, coefficients), 1);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(plane[7 + 25 * k], parabola(kLevels[k]), 1e-3);
  EXPECT_EQ(plane[8], 5.0f);

  // The fit ends at 40 at the last node: 0, with the line written.
  float line[5];
  for (int k = 0; k < 5; ++k) line[k] = 40.0f * kLevels[k] / 255;
  EXPECT_EQ(coco.FitGridLine(0, 0, 1, 5, line, kLevels, work, 3, coefficients), 0);
  EXPECT_NEAR(line[4], 40.0f, 1e-3);
  // Beyond the limit at the first node: it stops there.
  float first[5] = {-35, -20, -10, -5, 0};
  const float untouched[4] = {first[1], first[2], first[3], first[4]};
  EXPECT_EQ(coco.FitGridLine(0, 0, 1, 5, first, kLevels, work, 3, coefficients), 0);
  EXPECT_LT(first[0], -30.0f);
  for (int k = 1; k < 5; ++k) EXPECT_EQ(first[k], untouched[k - 1]);
}

TEST(GridLineFit, ALineThatCannotBeFittedStaysAsItIs) {
  // Levels that cannot carry a parabola: the fit fails as it does without
  // memory, and the line keeps its values with nothing to repair.
  const std::uint8_t flat[5] = {64, 64, 64, 64, 64};
  float line[5] = {50, -40, 45, 3, 90};
  const float before[5] = {50, -40, 45, 3, 90};
  float coefficients[3] = {7, 7, 7}, work[5];
  CoCo coco;
  EXPECT_EQ(coco.FitGridLine(0, 0, 1, 5, line, flat, work, 3, coefficients), 1);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(line[k], before[k]) << k;
}

TEST(DeltaRounding, HalfAwayFromZeroThenLimited) {
  struct Case {
    float v;
    int stored;
  } cases[] = {{127.6f, 127}, {-0.5f, -1}, {0.49f, 0}, {0.5f, 1}, {-128.4f, -128}, {-300.0f, -128},
               {1e30f, 127},  {-1e30f, -128}, {NAN, 0}};
  CoCo coco;
  for (const Case& c : cases) EXPECT_EQ(coco.SetIntDataToRange(CoCo::RoundHalfAway(c.v), -128, 127), c.stored) << c.v;
}

// Whole tables: random deltas go through every guard.
TEST(Safeguard, FacesThePaperNodeAndTheLimits) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-60.0f, 60.0f);
  CoCo coco;
  for (int round = 0; round < 20; ++round) {
    std::vector<float> deltas(375);
    for (float& d : deltas) d = any(rng);
    signed char table[375];
    ASSERT_EQ(coco.SafeguardDeltaTable(375, deltas.data(), table), 1);
    for (int node = 0; node < 125; ++node) {
      const int c = node / 25, m = node / 5 % 5, y = node % 5;
      if (c == 0) {
        EXPECT_EQ(table[node], 0) << node;
      }
      if (m == 0) {
        EXPECT_EQ(table[125 + node], 0) << node;
      }
      if (y == 0) {
        EXPECT_EQ(table[250 + node], 0) << node;
      }
      // Off the grey axis no delta passes the absolute limit.
      if (node % 31 != 0) {
        for (int ink = 0; ink < 3; ++ink) EXPECT_LE(std::abs(table[125 * ink + node]), 30) << node;
      }
    }
    for (int ink = 0; ink < 3; ++ink) EXPECT_EQ(table[125 * ink], 0);
  }
}

TEST(Safeguard, SmallConsistentDeltasPassUnchanged) {
  // Every ink's delta is 0.05 of its own level: the ratios agree, the lines
  // are straight, the grey axis too.
  std::vector<float> deltas(375);
  for (int node = 0; node < 125; ++node) {
    deltas[node] = 0.05f * kLevels[node / 25];
    deltas[125 + node] = 0.05f * kLevels[node / 5 % 5];
    deltas[250 + node] = 0.05f * kLevels[node % 5];
  }
  std::vector<float> before = deltas;
  signed char table[375];
  CoCo coco;
  ASSERT_EQ(coco.SafeguardDeltaTable(375, deltas.data(), table), 1);
  for (int i = 0; i < 375; ++i) {
    EXPECT_NEAR(deltas[i], before[i], 0.01) << i;
    EXPECT_EQ(table[i], CoCo::RoundHalfAway(before[i])) << i;
  }
}

TEST(Corrector, AnEstimateEqualToTheTargetGivesAnAllZeroTable) {
  std::vector<std::uint8_t> file = vsd::cocowriter::WriteCoCoLut(vsd::cocowriter::DefaultCoCoLutContents());
  for (const vsd::cocowriter::InkPrinter& printer :
       {vsd::cocowriter::TargetPrinter(), vsd::cocowriter::NominalPrinter(),
        vsd::cocowriter::Varied(vsd::cocowriter::NominalPrinter(), 1.1f, 0.9f, 1.05f)}) {
    std::array<tagLAB, 149> set = vsd::cocowriter::PatchSet149(printer);
    signed char table[375];
    for (signed char& t : table) t = 55;
    OneHeadCoCo corrector;
    ASSERT_EQ(corrector.CorrectColors(file.data(), set.data(), set.data(), table), 1);
    for (int i = 0; i < 375; ++i) EXPECT_EQ(table[i], 0) << i;
  }
}

TEST(Corrector, ModelDeltasFollowTheLocalModel) {
  // The target set itself, with node 62 (all inks at 128) estimated darker:
  // its nearest target node is still itself, and the fixture's model (the
  // inverse Jacobian) asks for more ink there, so the deltas are negative
  // curve differences; every other node keeps 0.
  std::vector<std::uint8_t> file = vsd::cocowriter::WriteCoCoLut(vsd::cocowriter::DefaultCoCoLutContents());
  std::array<tagLAB, 149> target = vsd::cocowriter::PatchSet149(vsd::cocowriter::TargetPrinter());
  std::array<tagLAB, 149> estimated = target;
  estimated[62].L -= 2.0f;
  std::vector<float> planes(375, 1.0f);
  ColorCorrector corrector;
  ASSERT_EQ(corrector.ComputeDeltaValuesByModel(5, file.data(), target.data(), estimated.data(), &planes[0],
                                                &planes[125], &planes[250]),
            1);
  for (int node = 0; node < 125; ++node) {
    for (int ink = 0; ink < 3; ++ink) {
      if (node == 62) continue;
      EXPECT_EQ(planes[125 * ink + node], 0.0f) << node;
    }
  }
  const float sum = planes[62] + planes[125 + 62] + planes[250 + 62];
  EXPECT_LT(sum, 0.0f);
}

TEST(Corrector, NeutralRampsTakeTheDiagonalAndTheGreys) {
  std::array<tagLAB, 149> set;
  for (int i = 0; i < 149; ++i) set[i] = {float(i), 0, 0};
  tagLAB ramp[29];
  ColorCorrector corrector;
  ASSERT_EQ(corrector.MoveNeutralDataToNeutralBuf(5, 24, 17, set.data(), ramp), 1);
  const int expected[29] = {0,   125, 126, 127, 31,  128, 129, 130, 62,  131, 132, 133, 93,  134, 135,
                            136, 124, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148};
  for (int t = 0; t < 29; ++t) EXPECT_EQ(ramp[t].L, float(expected[t])) << t;
}

}  // namespace
