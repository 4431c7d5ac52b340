// The ink-mixing model (NeugModel3), the expansion of a 57-patch set to the
// 149-patch set and the colour estimator: the documented cases, a spline
// written here from its description compared with the model's, and the
// expansion of the test printer's sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/hollund/coco/ColorEstimator.h"
#include "platform/hollund/coco/NeugModel3.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;

// Euclidean distance over L, a and b, used as the colour difference in these tests. The thresholds
// range from 0.01 for a patch copied through unchanged to 3.5 for the model against the printer it
// was fitted to.
float DeltaE(const tagLAB& p, const tagLAB& q) {
  return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

// --- Lab and XYZ ---------------------------------------------------------------------

TEST(CoCoModelConversions, WhiteAndBlack) {
  NeugModel3 model;
  float L = 0, a = 0, b = 0;
  // The white from GetWhiteXyz must give L = 100 and a = b = 0. Each ratio to white is 1, and f(1)
  // = 1 gives 116 - 16 = 100 and zero differences.
  model.XyzToLab(95.05f, 100.0f, 108.91f, &L, &a, &b);
  EXPECT_FLOAT_EQ(L, 100.0f);
  EXPECT_NEAR(a, 0.0f, 1e-4);
  EXPECT_NEAR(b, 0.0f, 1e-4);
  float x = 0, y = 0, z = 0;
  model.LabToXyz(100, 0, 0, &x, &y, &z);
  EXPECT_NEAR(x, 95.05f, 1e-3);
  EXPECT_NEAR(y, 100.0f, 1e-3);
  EXPECT_NEAR(z, 108.91f, 1e-3);
  // Lab black must come back as exact zeros, not as a small residue, so these checks use EXPECT_EQ
  // rather than a tolerance.
  model.LabToXyz(0, 0, 0, &x, &y, &z);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(z, 0.0f);
  float wx = 0, wy = 0, wz = 0;
  NeugModel3::GetWhiteXyz(&wx, &wy, &wz);
  EXPECT_EQ(wx, 95.05f);
  EXPECT_EQ(wy, 100.0f);
  EXPECT_EQ(wz, 108.91f);
}

TEST(CoCoModelConversions, DarkColourTakesTheLinearBranch) {
  NeugModel3 model;
  float x = 0, y = 0, z = 0;
  // L = 5 lies below the CIELAB knee (903.3 × 0.008856 ≈ 8), so Y comes from the linear branch: 5
  // × 100 / 903.3 ≈ 0.554.
  model.LabToXyz(5, 0, 0, &x, &y, &z);
  EXPECT_FLOAT_EQ(y, 500.0f / 903.3f);
  // With a = b = 0 the X and Z ratios equal the Y ratio: W (yr + 0).
  EXPECT_NEAR(x, 95.05f * y / 100.0f, 1e-5);
  EXPECT_NEAR(z, 108.91f * y / 100.0f, 1e-5);
}

TEST(CoCoModelConversions, LinearBranchCorrections) {
  NeugModel3 model;
  const float T = 0.008856f;
  struct Case {
    float yr, v, k, c, w, expected;
  };
  const float above = 0.5f;
  const float below = 0.004f;
  // Each case takes one of four branches by whether yr and v lie above T. When both lie above, v
  // is returned unchanged. When they lie on opposite sides, the value is rebuilt from yr with the
  // offset c / k applied on the other side of the curve. For example, yr = 0.5 and v = 0.1 give
  // 95.05 × (0.7937 + 0.02 - 0.1379) / 7.787 ≈ 8.25.
  const Case cases[] = {
      {above, 40.0f, 500, 10, 95.05f, 40.0f},  // both above: unchanged
      {above, 0.1f, 500, 10, 95.05f, 95.05f * (std::cbrt(above) + 10.0f / 500 - 16.0f / 116) / 7.787f},
      {below, 40.0f, 200, -4, 108.91f, 108.91f * std::pow(7.787f * below + 16.0f / 116 - 4.0f / 200, 3.0f)},
      {below, 0.1f, 200, -4, 108.91f, 108.91f * (below - 4.0f / (7.787f * 200))},
  };
  for (const Case& c : cases) {
    // The tolerance is relative plus 1e-6, so the smallest expected value (about 0.156 in the last
    // case) is still checked tightly.
    EXPECT_NEAR(model.CorrectForSpecialLab2Xyz(c.yr, c.v, c.k, c.c, c.w), c.expected, 1e-4 * std::fabs(c.expected) + 1e-6)
        << c.yr << " " << c.v;
  }
  // This is the CIELAB f(t). T itself is checked against the linear form 7.787t + 16/116, and
  // 0.125 = 0.5³ checks the cube-root side.
  EXPECT_FLOAT_EQ(model.GetColorWhiteRatioFuncValue(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(model.GetColorWhiteRatioFuncValue(T), 7.787f * T + 16.0f / 116.0f);
  EXPECT_NEAR(model.GetColorWhiteRatioFuncValue(0.125f), 0.5f, 1e-6);
}

TEST(CoCoModelConversions, RoundTripAwayFromBlack) {
  NeugModel3 model;
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> L(20, 100), ab(-60, 60);
  for (int i = 0; i < 1000; ++i) {
    tagLAB in = {L(rng), ab(rng), ab(rng)};
    float x, y, z;
    model.LabToXyz(in.L, in.a, in.b, &x, &y, &z);
    // L ≥ 20 keeps only the Y ratio above the threshold, at ((20 + 16) / 116)³ ≈ 0.030. Samples
    // whose X or Z ratio drops to the threshold are skipped, because the branch cases above cover
    // them.
    if (x / 95.05f <= 0.008856f || z / 108.91f <= 0.008856f) continue;
    tagLAB out;
    model.XyzToLab(x, y, z, &out.L, &out.a, &out.b);
    ASSERT_LT(DeltaE(in, out), 2e-3) << in.L << " " << in.a << " " << in.b;
    // And the same as the test printer's own CIELAB.
    tagLAB ref = XyzToLab({x, y, z});
    ASSERT_LT(DeltaE(ref, out), 2e-3);
  }
}

// --- model pieces ----------------------------------------------------------------------

TEST(CoCoModel, BestArea) {
  NeugModel3 model;
  // The arguments are (measured, paper, solid, power), and the area is (paper^p - measured^p) /
  // (paper^p - solid^p). Paper gives 0 and solid gives 1. Equal paper and solid give 0 rather than
  // a division by zero. With paper 0 the area is √5 / √10 = √0.5.
  EXPECT_EQ(model.GetBestArea(80, 80, 20, 0.5f), 0.0f);
  EXPECT_EQ(model.GetBestArea(20, 80, 20, 0.5f), 1.0f);
  EXPECT_EQ(model.GetBestArea(50, 30, 30, 0.5f), 0.0f);
  EXPECT_NEAR(model.GetBestArea(45, 80, 20, 0.5f), (std::sqrt(80.0f) - std::sqrt(45.0f)) / (std::sqrt(80.0f) - std::sqrt(20.0f)), 1e-6);
  EXPECT_NEAR(model.GetBestArea(5, 0, 10, 0.5f), std::sqrt(0.5f), 1e-6) << "zero counts as 0";
}

// The slopes and the cubic Hermite pieces, in double, from the description.
std::vector<double> ReferenceSpline(const std::vector<float>& kx, const std::vector<float>& ky,
                                    const std::vector<float>& x) {
  const int n = static_cast<int>(kx.size());
  std::vector<double> c(n), u(n);
  auto h = [&](int i) { return static_cast<double>(kx[i + 1]) - kx[i]; };
  auto d = [&](int i) { return (static_cast<double>(ky[i + 1]) - ky[i]) / h(i); };
  // The first row fixes m0 = -0.5 m1 + 1.5 d0. The forward sweep then eliminates the tridiagonal
  // system, so that each slope is m[i] = c[i] m[i+1] + u[i].
  c[0] = -0.5;
  u[0] = 1.5 * d(0);
  for (int i = 1; i <= n - 2; ++i) {
    double alpha = h(i - 1) / (h(i - 1) + h(i));
    double q = (1 - alpha) * c[i - 1] + 2;
    c[i] = -alpha / q;
    u[i] = (3 * ((1 - alpha) * d(i - 1) + alpha * d(i)) - (1 - alpha) * u[i - 1]) / q;
  }
  std::vector<double> m(n);
  // The last slope is -u[n-2] / (2 + c[n-2]). The back substitution then walks down to m0.
  m[n - 1] = -u[n - 2] / (2 + c[n - 2]);
  for (int i = n - 2; i >= 0; --i) m[i] = c[i] * m[i + 1] + u[i];
  std::vector<double> y;
  for (float at : x) {
    int i = 0;
    // Points at or below kx[1] use the first interval. Points past the last inner knot stay in
    // interval n-2, so 255 is evaluated inside the last piece.
    if (at > kx[1]) {
      i = 1;
      while (i < n - 2 && at > kx[i + 1]) ++i;
    }
    // A and B run from 0 to 1 across the interval. At x = kx[i], A = 0 and B = 1, and only ky[i]
    // survives. This is why the knots are hit exactly.
    double hh = h(i), A = (at - kx[i]) / hh, B = (kx[i + 1] - at) / hh;
    y.push_back(ky[i] * B * B * (3 - 2 * B) + ky[i + 1] * A * A * (3 - 2 * A) + hh * m[i] * B * B * (1 - B) -
                hh * m[i + 1] * A * A * (1 - A));
  }
  return y;
}

TEST(CoCoModel, SplineMatchesReferenceAndHitsItsKnots) {
  NeugModel3 model;
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> value(0, 1);
  std::vector<float> x(256);
  for (int v = 0; v < 256; ++v) x[v] = static_cast<float>(v);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<float> kx = {0, 42, 84, 128, 168, 210, 255};
    std::vector<float> ky(7);
    for (float& v : ky) v = value(rng);
    std::vector<float> y(256);
    // The model's spline is compared at all 256 levels against the double-precision reference
    // above. The call returns 1 on success.
    ASSERT_EQ(model.CubicSplineInterpD1(7, 256, kx.data(), ky.data(), 0, 0, x.data(), y.data()), 1);
    std::vector<double> ref = ReferenceSpline(kx, ky, x);
    for (int v = 0; v < 256; ++v) ASSERT_NEAR(y[v], ref[v], 1e-4) << v;
    for (int k = 0; k < 7; ++k) ASSERT_NEAR(y[static_cast<int>(kx[k])], ky[k], 1e-5) << "knot " << k;
  }
}

// The test printer's cube and ramps in XYZ, as the expansion feeds them.
struct ModelInput {
  std::array<tagCOLOR_VAL, 27> cube;
  std::array<tagCOLOR_VAL, 21> ramps;
};

ModelInput InputOf(const InkPrinter& printer) {
  ModelInput in;
  const float grid[3] = {0, 128, 255};
  // Cube index i is (c, m, y) = (grid[i/9], grid[i/3%3], grid[i%3]). For example, index 5 is (0,
  // 128, 255).
  for (int i = 0; i < 27; ++i) in.cube[i] = PrintXyz(printer, grid[i / 9], grid[i / 3 % 3], grid[i % 3]);
  const float ramp[7] = {0, 42, 84, 128, 168, 210, 255};
  for (int ink = 0; ink < 3; ++ink) {
    for (int k = 0; k < 7; ++k) {
      float l[3] = {0, 0, 0};
      l[ink] = ramp[k];
      // Record 7 × ink + k prints that ink alone at ramp level k, with the other two inks at 0.
      in.ramps[7 * ink + k] = PrintXyz(printer, l[0], l[1], l[2]);
    }
  }
  return in;
}

// These are the level lists handed to SetupModel, and they match the ones InputOf prints.
const std::uint8_t kGrid[3] = {0, 128, 255};
const std::uint8_t kRamp[7] = {0, 42, 84, 128, 168, 210, 255};

TEST(CoCoModel, SetupRefusesCountsOverItsLimits) {
  ModelInput in = InputOf(NominalPrinter());
  NeugModel3 model;
  ASSERT_EQ(model.SetupModel(3, 3, kGrid, 7, kRamp, in.ramps.data(), in.cube.data()), 1);
  // The snapshot spans the bytes from mPower to the end of mCoverage, so it relies on those
  // members lying in that order inside NeugModel3.
  std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(&model.mPower),
                                    reinterpret_cast<unsigned char*>(&model.mCoverage) + sizeof model.mCoverage);
  const std::uint8_t levels[18] = {0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195, 210, 225, 240, 255};
  const std::uint8_t grid4[4] = {0, 85, 170, 255};
  // Sixty-four records are enough for a 4-level cube (4³) or any ramp asked for. Each refusal
  // therefore comes from the counts, not from a short array.
  std::vector<tagCOLOR_VAL> many(64, in.cube[5]);
  EXPECT_EQ(model.SetupModel(4, 3, kGrid, 7, kRamp, many.data(), many.data()), 0) << "four inks";
  EXPECT_EQ(model.SetupModel(3, 3, kGrid, 18, levels, many.data(), in.cube.data()), 0) << "18 ramp levels";
  EXPECT_EQ(model.SetupModel(3, 4, grid4, 7, kRamp, in.ramps.data(), many.data()), 0) << "four grid levels";
  std::vector<unsigned char> after(reinterpret_cast<unsigned char*>(&model.mPower),
                                   reinterpret_cast<unsigned char*>(&model.mCoverage) + sizeof model.mCoverage);
  EXPECT_EQ(before, after) << "a refused set-up leaves the model as it was";
}

TEST(CoCoModel, CoverageRunsFromPaperToFullInk) {
  ModelInput in = InputOf(NominalPrinter());
  NeugModel3 model;
  ASSERT_EQ(model.SetupModel(3, 3, kGrid, 7, kRamp, in.ramps.data(), in.cube.data()), 1);
  for (int ink = 0; ink < 3; ++ink) {
    for (int ch = 0; ch < 3; ++ch) {
      // Coverage is normalised between the paper and the solid ramp ends, so every ink and channel
      // must run from 0 at level 0 to 1 at level 255.
      EXPECT_NEAR(model.mCoverage[ink][ch][0], 0.0f, 1e-6);
      EXPECT_NEAR(model.mCoverage[ink][ch][255], 1.0f, 1e-5);
    }
  }
  // Cyan's red channel: the dot area grows with the level.
  for (int v = 16; v < 256; v += 16) EXPECT_GT(model.mCoverage[0][0][v], model.mCoverage[0][0][v - 16]) << v;
}

TEST(CoCoModel, PredictionAtNodesIsTheMeasuredCube) {
  ModelInput in = InputOf(NominalPrinter());
  NeugModel3 model;
  ASSERT_EQ(model.SetupModel(3, 3, kGrid, 7, kRamp, in.ramps.data(), in.cube.data()), 1);
  // The prediction works in values raised to 1 / mPower. At a node only that node's corner carries
  // weight, so the measured XYZ must return within 1e-4 relative.
  const float p = 1.0f / model.mPower;
  for (int node = 0; node < 27; ++node) {
    tagCOLOR_DC dc = {kGrid[node / 9], kGrid[node / 3 % 3], kGrid[node % 3]};
    float x, y, z;
    model.DcToXyz(dc, p, &x, &y, &z);
    EXPECT_NEAR(x, in.cube[node].X, 1e-4 * in.cube[node].X) << node;
    EXPECT_NEAR(y, in.cube[node].Y, 1e-4 * in.cube[node].Y) << node;
    EXPECT_NEAR(z, in.cube[node].Z, 1e-4 * in.cube[node].Z) << node;
  }
  int cell[3] = {-1, -1, -1};
  // Level 255 belongs to the last cell, whose lower index is 1, not 2. Level 128 starts cell 1,
  // and level 0 starts cell 0.
  model.GetLowIndexFromDcLevels({255, 128, 0}, cell);
  EXPECT_EQ(cell[0], 1) << "255 falls in the last cell";
  EXPECT_EQ(cell[1], 1);
  EXPECT_EQ(cell[2], 0);
  model.GetCurrentDeltaCoverage({255, 128, 0}, cell);
  for (int ch = 0; ch < 3; ++ch) {
    // Within cell 1, level 255 sits at the top (fraction 1) and level 128 at the bottom (fraction
    // 0). Level 0 sits at the bottom of cell 0.
    EXPECT_EQ(model.mCellFraction[0][ch], 1.0f);
    EXPECT_EQ(model.mCellFraction[1][ch], 0.0f);
    EXPECT_EQ(model.mCellFraction[2][ch], 0.0f);
  }
}

// The model written out from its rules in double precision: dot areas by
// Yule-Nielsen with n = 2, a three-point moving average inside the ramp,
// the spline over every level, then the cell, the per-channel fractions and
// the eight corners raised to 1/n and back.
struct ReferenceModel {
  double coverage[3][3][256];
  std::array<tagCOLOR_VAL, 27> cube;

  explicit ReferenceModel(const ModelInput& in) : cube(in.cube) {
    // The Yule-Nielsen power is 1/2, with zero kept at zero explicitly.
    auto P = [](double x) { return x == 0 ? 0.0 : std::pow(x, 0.5); };
    auto channel = [](const tagCOLOR_VAL& v, int ch) { return ch == 0 ? v.X : ch == 1 ? v.Y : v.Z; };
    std::vector<float> knots = {0, 42, 84, 128, 168, 210, 255};
    std::vector<float> levels(256);
    for (int v = 0; v < 256; ++v) levels[v] = static_cast<float>(v);
    for (int ink = 0; ink < 3; ++ink) {
      for (int ch = 0; ch < 3; ++ch) {
        double area[7];
        const double w = P(channel(in.ramps[7 * ink], ch));
        const double s = P(channel(in.ramps[7 * ink + 6], ch));
        // Area = (√paper - √v) / (√paper - √solid), and it is 0 when paper and solid are equal.
        for (int k = 0; k < 7; ++k) area[k] = w == s ? 0.0 : (w - P(channel(in.ramps[7 * ink + k], ch))) / (w - s);
        std::vector<float> smoothed(7);
        smoothed[0] = static_cast<float>(area[0]);
        smoothed[6] = static_cast<float>(area[6]);
        // The two ends are kept as they are, and each inner ramp point becomes the mean of itself
        // and its two neighbours before the spline runs through them.
        for (int k = 1; k < 6; ++k) smoothed[k] = static_cast<float>((area[k - 1] + area[k] + area[k + 1]) / 3);
        std::vector<double> y = ReferenceSpline(knots, smoothed, levels);
        for (int v = 0; v < 256; ++v) coverage[ink][ch][v] = y[v];
      }
    }
  }

  tagCOLOR_VAL Predict(const int level[3]) const {
    int cell[3];
    // Levels below 128 fall in cell 0 and the rest in cell 1, so 255 uses the cell from 128 to
    // 255.
    for (int ink = 0; ink < 3; ++ink) cell[ink] = level[ink] < 128 ? 0 : 1;
    const int grid[3] = {0, 128, 255};
    double sums[3] = {0, 0, 0};
    for (int ch = 0; ch < 3; ++ch) {
      double f[3];
      for (int ink = 0; ink < 3; ++ink) {
        const double* A = coverage[ink][ch];
        const double lo = A[grid[cell[ink]]], hi = A[grid[cell[ink] + 1]];
        // Each ink's fraction comes from its coverage within the cell, clamped to [0, 1], with 0.5
        // when both cell ends have equal coverage. For example, (255, 128, 0) gives fractions 1, 0
        // and 0, so all the weight falls on node 9 × 2 + 3 × 1 + 0 = 21.
        f[ink] = lo == hi ? 0.5 : std::min(1.0, std::max(0.0, (A[level[ink]] - lo) / (hi - lo)));
      }
      for (int bc = 0; bc < 2; ++bc) {
        for (int bm = 0; bm < 2; ++bm) {
          for (int by = 0; by < 2; ++by) {
            // Trilinear weights over the eight corners are applied to the square roots of the node
            // values. The sum is squared on return, undoing the power of 1/2.
            const double weight = (bc ? f[0] : 1 - f[0]) * (bm ? f[1] : 1 - f[1]) * (by ? f[2] : 1 - f[2]);
            const tagCOLOR_VAL& node = cube[9 * (cell[0] + bc) + 3 * (cell[1] + bm) + (cell[2] + by)];
            const double v = ch == 0 ? node.X : ch == 1 ? node.Y : node.Z;
            if (weight != 0 && v != 0) sums[ch] += weight * std::sqrt(v);
          }
        }
      }
    }
    return {static_cast<float>(sums[0] * sums[0]), static_cast<float>(sums[1] * sums[1]),
            static_cast<float>(sums[2] * sums[2])};
  }
};

TEST(CoCoModel, CoverageAndPredictionMatchReference) {
  // Both the nominal printer and a varied target printer are checked, so the comparison does not
  // rest on a single curve shape.
  for (const InkPrinter& printer : {NominalPrinter(), Varied(TargetPrinter(), 1.1f, 0.9f, 1.05f)}) {
    ModelInput in = InputOf(printer);
    NeugModel3 model;
    ASSERT_EQ(model.SetupModel(3, 3, kGrid, 7, kRamp, in.ramps.data(), in.cube.data()), 1);
    ReferenceModel ref(in);
    for (int ink = 0; ink < 3; ++ink) {
      for (int ch = 0; ch < 3; ++ch) {
        for (int v = 0; v < 256; ++v) {
          ASSERT_NEAR(model.mCoverage[ink][ch][v], ref.coverage[ink][ch][v], 2e-5)
              << "ink " << ink << " channel " << ch << " level " << v;
        }
      }
    }
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> level(0, 255);
    for (int trial = 0; trial < 400; ++trial) {
      // The three levels are drawn on every trial, so the random sequence stays the same whether
      // or not the node override below replaces them.
      const int l[3] = {level(rng), level(rng), level(rng)};
      // Every cell edge and both ends as well as random levels.
      int edge[3] = {l[0], l[1], l[2]};
      // The first 27 trials visit every cube node (0, 128 and 255 on each ink), including both
      // ends.
      if (trial < 27) {
        const int node[3] = {0, 128, 255};
        edge[0] = node[trial / 9];
        edge[1] = node[trial / 3 % 3];
        edge[2] = node[trial % 3];
      }
      float x, y, z;
      model.DcToXyz({static_cast<std::uint8_t>(edge[0]), static_cast<std::uint8_t>(edge[1]),
                     static_cast<std::uint8_t>(edge[2])},
                    0.5f, &x, &y, &z);
      tagCOLOR_VAL want = ref.Predict(edge);
      ASSERT_NEAR(x, want.X, 1e-4 * want.X + 1e-6) << edge[0] << " " << edge[1] << " " << edge[2];
      ASSERT_NEAR(y, want.Y, 1e-4 * want.Y + 1e-6) << edge[0] << " " << edge[1] << " " << edge[2];
      ASSERT_NEAR(z, want.Z, 1e-4 * want.Z + 1e-6) << edge[0] << " " << edge[1] << " " << edge[2];
    }
  }
}

// Between the nodes the model follows the test printer closely.
TEST(CoCoModel, PredictionFollowsThePrinter) {
  const InkPrinter printer = NominalPrinter();
  ModelInput in = InputOf(printer);
  NeugModel3 model;
  ASSERT_EQ(model.SetupModel(3, 3, kGrid, 7, kRamp, in.ramps.data(), in.cube.data()), 1);
  float worst = 0;
  // The step of 17 covers 0 to 255 in 16 levels per ink (255 = 15 × 17), which is 4096 predictions
  // in all.
  for (int c = 0; c < 256; c += 17) {
    for (int m = 0; m < 256; m += 17) {
      for (int y = 0; y < 256; y += 17) {
        tagLAB predicted;
        model.DcToLab({static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(y)},
                      1.0f / model.mPower, &predicted.L, &predicted.a, &predicted.b);
        worst = std::max(worst, DeltaE(predicted, PrintLab(printer, c, m, y)));
      }
    }
  }
  EXPECT_LT(worst, 3.5f);
}

// --- expansion -------------------------------------------------------------------------

TEST(CoCoExpansion, ModelInputRecords) {
  CoCo coco;
  std::array<tagCOLOR_VAL, 57> in;
  for (int i = 0; i < 57; ++i) in[i] = {static_cast<float>(i), 0, 0};
  std::array<tagCOLOR_VAL, 48> out;
  // Each output's X carries the index of its input patch, so the test reads which of the 57
  // patches feeds each of the 48 model records: 27 cube records, then 21 ramp records.
  ASSERT_EQ(coco.FillNeug3ModelWithTestData(3, 7, in.data(), out.data()), 1);
  std::vector<int> got;
  for (const tagCOLOR_VAL& v : out) got.push_back(static_cast<int>(v.X));
  std::vector<int> expected;
  for (int i = 0; i < 27; ++i) expected.push_back(i);
  // Each ramp starts at paper (0). It takes its 128 and 255 points from cube nodes, for example 9
  // and 18 for cyan, and its 42, 84, 168 and 210 points from patches 27 to 38.
  for (int i : {0, 27, 28, 9, 29, 30, 18, 0, 31, 32, 3, 33, 34, 6, 0, 35, 36, 1, 37, 38, 2}) expected.push_back(i);
  EXPECT_EQ(got, expected);
}

TEST(CoCoExpansion, RefusesOtherCounts) {
  CoCo coco;
  std::array<tagLAB, 57> in = PatchSet57(NominalPrinter());
  std::array<tagLAB, 149> out{};
  // Only a count of 57 is accepted. Both fewer and the output count are refused with 0.
  EXPECT_EQ(coco.GetCmy149From57Data(56, in.data(), out.data()), 0);
  EXPECT_EQ(coco.GetCmy149From57Data(149, in.data(), out.data()), 0);
}

TEST(CoCoExpansion, TestPrinterSetExpands) {
  CoCo coco;
  const InkPrinter printer = NominalPrinter();
  std::array<tagLAB, 57> in = PatchSet57(printer);
  // Passed where it lies in a file buffer, one byte off alignment.
  std::vector<std::uint8_t> buffer(1 + sizeof in);
  std::memcpy(buffer.data() + 1, in.data(), sizeof in);
  std::array<tagLAB, 149> out{};
  // The patches sit one byte past the buffer's start, so the expansion must read them without
  // assuming alignment.
  ASSERT_EQ(coco.GetCmy149From57Data(57, buffer.data() + 1, out.data()), 1);
  // Cube nodes shared with the 57-set: the measured patches themselves.
  const int shared[][2] = {{0, 0}, {62, 13}, {124, 26}, {2, 1}, {10, 3}, {50, 9}, {4, 2}, {100, 18}};
  for (const auto& s : shared) EXPECT_LT(DeltaE(out[s[0]], in[s[1]]), 0.01f) << s[0];
  // Greys between the ramp's points, and the sensitivity patches taken over.
  std::array<tagLAB, 149> truth = PatchSet149(printer);
  for (int i = 125; i < 137; ++i) EXPECT_LT(DeltaE(out[i], truth[i]), 0.5f) << i;
  for (int i = 0; i < 12; ++i) {
    // Output patches 137 to 148 are input patches 45 to 56 carried over bit for bit.
    EXPECT_EQ(out[137 + i].L, in[45 + i].L);
    EXPECT_EQ(out[137 + i].b, in[45 + i].b);
  }
  float worst = 0;
  for (int i = 0; i < 125; ++i) worst = std::max(worst, DeltaE(out[i], truth[i]));
  EXPECT_LT(worst, 2.0f);
}

TEST(CoCoExpansion, EqualNeutralsGiveEqualGreys) {
  CoCo coco;
  std::array<tagLAB, 57> in = PatchSet57(NominalPrinter());
  // These are the nine neutral patches from paper (0) through mid grey (13) to full ink (26). When
  // all nine are equal, the interpolated greys 125 to 136 must equal them exactly.
  for (int p : {0, 39, 40, 41, 13, 42, 43, 44, 26}) in[p] = {50.0f, 1.0f, -2.0f};
  std::array<tagLAB, 149> out{};
  ASSERT_EQ(coco.GetCmy149From57Data(57, in.data(), out.data()), 1);
  for (int i = 125; i < 137; ++i) {
    EXPECT_EQ(out[i].L, 50.0f) << i;
    EXPECT_EQ(out[i].a, 1.0f) << i;
    EXPECT_EQ(out[i].b, -2.0f) << i;
  }
}

// --- estimator ---------------------------------------------------------------------------

TEST(CoCoEstimator, Limits) {
  ColorEstimator e;
  // The lightness limit rises from 1.2 at paper to 1.5 at full ink, and the chroma limit falls
  // from 1.5 to 1.2. The hue limit stays at 45 degrees.
  EXPECT_FLOAT_EQ(e.GetMaxLRatio(0, 0, 0), 1.2f);
  EXPECT_NEAR(e.GetMaxLRatio(255, 255, 255), 1.5f, 1e-5);
  EXPECT_FLOAT_EQ(e.GetMaxChromaRatio(0, 0, 0), 1.5f);
  EXPECT_NEAR(e.GetMaxChromaRatio(255, 255, 255), 1.2f, 1e-5);
  EXPECT_EQ(e.GetMaxHueShiftDegrees(0, 0, 0), 45.0f);
  EXPECT_EQ(e.GetMaxHueShiftDegrees(255, 255, 255), 45.0f);
}

struct Sets {
  std::vector<tagLAB> first, measured, second, out;
  // By default every patch is alike and the measurement matches the first reference, so each test
  // changes only the patches it studies.
  Sets() : first(149, tagLAB{60, 20, 20}), measured(149, tagLAB{60, 20, 20}), second(149, tagLAB{55, 25, 10}),
           out(149, tagLAB{0, 0, 0}) {}
  void Run() {
    ColorEstimator e;
    ASSERT_EQ(e.EstimateColors(149, 24, first.data(), measured.data(), second.data(), out.data()), 1);
    // mEdge must be 5, matching the j / 25, j / 5 % 5, j % 5 split that ReferenceEstimate uses.
    EXPECT_EQ(e.mEdge, 5);
  }
};

TEST(CoCoEstimator, MeasurementLikeTheFirstReferenceGivesTheSecond) {
  Sets s;
  std::array<tagLAB, 149> a = PatchSet149(NominalPrinter());
  std::array<tagLAB, 149> b = PatchSet149(TargetPrinter());
  s.first.assign(a.begin(), a.end());
  // With the measurement equal to the first reference, every ratio is about 1 and the hue shift is
  // 0, so each output is the second reference.
  s.measured = s.first;
  s.second.assign(b.begin(), b.end());
  s.Run();
  for (int i = 0; i < 149; ++i) {
    EXPECT_NEAR(s.out[i].L, s.second[i].L, 1e-4) << i;
    EXPECT_NEAR(s.out[i].a, s.second[i].a, 2e-3) << i;
    EXPECT_NEAR(s.out[i].b, s.second[i].b, 2e-3) << i;
  }
}

TEST(CoCoEstimator, HueShiftIsBoundedOnlyAboveChromaFive) {
  // Chroma 3 lies under the bound's threshold of 5 and chroma 6 lies over it. The 90-degree shift
  // is kept whole for the first and cut to 45 for the second.
  for (float firstChroma : {3.0f, 6.0f}) {
    Sets s;
    s.first[62] = {50, firstChroma, 0};        // hue 0
    s.measured[62] = {50, 0, firstChroma};     // hue 90: a shift of 90
    s.second[62] = {50, 10, 0};                // hue 0, chroma 10
    s.Run();
    float chroma = 0, hue = 0;
    CoCo coco;
    coco.AbToChromaDegree(s.out[62].a, s.out[62].b, &chroma, &hue);
    // Measured and first chroma are equal, so the ratio is 1 and the second reference's chroma of
    // 10 is kept.
    EXPECT_NEAR(chroma, 10.0f, 1e-3);
    EXPECT_NEAR(hue, firstChroma > 5 ? 45.0f : 90.0f, 1e-2) << "first chroma " << firstChroma;
  }
}

TEST(CoCoEstimator, RatiosAreLimitedByTheInkAmount) {
  Sets s;
  s.measured[0].L = 2 * s.first[0].L;      // paper: at most 1.2
  s.measured[124].L = 2 * s.first[124].L;  // all inks at 255: at most 1.5
  s.measured[31].L = 0.5f * s.first[31].L;  // (64, 64, 64): at least 1 / limit
  s.measured[1] = {60, 40, 40};            // chroma twice: at most 1.5 at (0, 0, 64)
  // Beyond the cube the split goes on as cube coordinates: patch 137 has
  // levels (255, 128, 128).
  s.measured[137].L = 2 * s.first[137].L;
  s.Run();
  ColorEstimator e;
  // Patch 0 is paper, so the lightness ratio of 2 is cut to 1.2: 1.2 × 55 = 66.
  EXPECT_NEAR(s.out[0].L, 1.2f * 55, 1e-4);
  EXPECT_NEAR(s.out[124].L, e.GetMaxLRatio(255, 255, 255) * 55, 1e-4);
  // Patch 31 is (64, 64, 64), with d = √(3 × 64²) ≈ 110.9 and a limit of about 1.2753. The ratio
  // of 0.5 is raised to 1 / 1.2753, giving about 43.1.
  EXPECT_NEAR(s.out[31].L, 55 / e.GetMaxLRatio(64, 64, 64), 1e-4);
  float chroma = std::sqrt(s.out[1].a * s.out[1].a + s.out[1].b * s.out[1].b);
  // Patch 1 is (0, 0, 64), with a chroma limit of 1.5 - 0.3 × 64 / 441.673 ≈ 1.4565, applied to
  // the second chroma √725 ≈ 26.9.
  EXPECT_NEAR(chroma, e.GetMaxChromaRatio(0, 0, 64) * std::sqrt(25.0f * 25 + 10 * 10), 1e-3);
  EXPECT_NEAR(s.out[137].L, e.GetMaxLRatio(255, 128, 128) * 55, 1e-4);
  EXPECT_NEAR(e.GetMaxLRatio(255, 128, 128), 1.2f + 0.3f * std::sqrt(255.0f * 255 + 2 * 128 * 128) / 441.673f, 1e-6);
}

// The estimate of one patch written out from its rules in double: ink
// levels from the cube split, the three limits, the bounded hue shift, the
// bounded chroma and lightness ratios. Hue angles use the four-decimal
// quadrant constants.
tagLAB ReferenceEstimate(int j, const tagLAB& first, const tagLAB& measured, const tagLAB& second) {
  // Index j splits into 25s, 5s and units at 64 per step, capped at 255. This caps 4 × 64 = 256,
  // and patches 125 and above, where j / 25 = 5, take 255 for the first ink.
  const int levels[3] = {std::min(255, 64 * (j / 25)), std::min(255, 64 * (j / 5 % 5)), std::min(255, 64 * (j % 5))};
  // d is the ink vector's length. 441.673 is 255√3, the length at full ink, so the limits move
  // linearly from paper to full ink.
  const double d = std::sqrt(static_cast<double>(levels[0] * levels[0] + levels[1] * levels[1] + levels[2] * levels[2]));
  const double maxL = 1.2 + 0.3 * d / 441.673, maxC = 1.5 - 0.3 * d / 441.673, maxH = 45.0;
  auto hueOf = [](double a, double b) {
    double t = a == 0 ? 0 : std::atan(std::fabs(b / a));
    // The quadrant is chosen from the signs of a and b, and a = 0 gives 90 or 270 degrees (0 for b
    // = 0).
    double r = a == 0 ? (b == 0 ? 0 : b > 0 ? 1.5708 : 4.7124)
                      : a > 0 ? (b >= 0 ? t : 6.2832 - t) : (b >= 0 ? 3.1416 - t : 3.1416 + t);
    double h = r * 57.29578;
    while (h >= 360) h -= 360;
    while (h < 0) h += 360;
    return h;
  };
  const double c1 = std::hypot(first.a, first.b), c2 = std::hypot(second.a, second.b);
  const double cm = std::hypot(measured.a, measured.b);
  double hue = hueOf(second.a, second.b);
  // A hue shift is applied only when all three chromas exceed 0.5. It is wrapped into ±180, then
  // cut to ±45 only when the first chroma exceeds 5.
  if (c1 > 0.5 && c2 > 0.5 && cm > 0.5) {
    double dh = hueOf(measured.a, measured.b) - hueOf(first.a, first.b);
    if (std::fabs(dh) > 180) dh += dh > 0 ? -360 : 360;
    if (c1 > 5 && std::fabs(dh) > maxH) dh = dh >= 0 ? maxH : -maxH;
    hue += dh;
  }
  // The ratio is kept within [1 / limit, limit]. The 0.000001 added to each divisor below keeps a
  // zero first reference from dividing by zero.
  auto bounded = [](double r, double limit) { return r > limit ? limit : r < 1 / limit ? 1 / limit : r; };
  const double chroma = bounded(cm / (c1 + 0.000001), maxC) * c2;
  const double rad = hue * 0.017453292;
  return {static_cast<float>(bounded(measured.L / (first.L + 0.000001), maxL) * second.L),
          static_cast<float>(chroma * std::cos(rad)), static_cast<float>(chroma * std::sin(rad))};
}

TEST(CoCoEstimator, RandomSetsMatchReference) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<float> L(5, 100), ab(-80, 80), scale(0.4f, 2.2f), turn(-120, 120);
  Sets s;
  for (int j = 0; j < 149; ++j) {
    s.first[j] = {L(rng), ab(rng), ab(rng)};
    s.second[j] = {L(rng), ab(rng), ab(rng)};
    // The measurement: the first reference scaled and turned, so that the
    // limits bind for some patches and not for others.
    const float k = scale(rng), angle = turn(rng) * 0.017453292f;
    const tagLAB f = s.first[j];
    s.measured[j] = {f.L * scale(rng), k * (f.a * std::cos(angle) - f.b * std::sin(angle)),
                     k * (f.a * std::sin(angle) + f.b * std::cos(angle))};
  }
  // Greys and near greys among them.
  s.first[7] = {50, 0.2f, -0.1f};
  s.measured[40] = {40, 0.3f, 0.3f};
  s.second[90] = {70, 0, 0};
  s.first[131] = {60, 3, -2};
  s.measured[131] = {60, -3, 2};
  s.Run();
  for (int j = 0; j < 149; ++j) {
    const tagLAB want = ReferenceEstimate(j, s.first[j], s.measured[j], s.second[j]);
    EXPECT_NEAR(s.out[j].L, want.L, 1e-3) << j;
    EXPECT_NEAR(s.out[j].a, want.a, 2e-3) << j;
    EXPECT_NEAR(s.out[j].b, want.b, 2e-3) << j;
  }
}

TEST(CoCoEstimator, GreyPatchesKeepTheSecondHue) {
  Sets s;
  // The first chroma of √0.13 ≈ 0.36 is under 0.5, so the output takes the second reference's hue
  // of 45 degrees. The measured chroma equals the first, so the ratio is 1 and the chroma stays
  // √8.
  s.first[13] = {50, 0.3f, 0.2f};  // chroma below 0.5: no hue shift
  s.measured[13] = {50, -0.3f, 0.2f};
  s.second[13] = {48, 2, 2};
  s.Run();
  float chroma = 0, hue = 0;
  CoCo coco;
  coco.AbToChromaDegree(s.out[13].a, s.out[13].b, &chroma, &hue);
  EXPECT_NEAR(hue, 45.0f, 1e-2);
  EXPECT_NEAR(chroma, std::sqrt(8.0f), 1e-3) << "the chroma ratio is 1";
}

}  // namespace
