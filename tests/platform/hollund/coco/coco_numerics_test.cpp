// CoCo's numeric toolbox and the two patch orders: the documented cases
// worked by hand, and reference versions written here from the formulas,
// compared with CoCo's on random input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoPatchSets.h"

namespace {

// Pins the defaults a fresh CoCo starts with: an absolute delta limit of 30, a ratio limit of
// 0.15, a ratio tolerance of 0.1, an opposite-ratio limit of 0 and a channel factor base of 0.15.
// The safeguard cases elsewhere in this document are worked with these numbers.
TEST(CoCoSettings, SafeguardValues) {
  CoCo coco;
  EXPECT_EQ(coco.mMaxDelta, 30);
  EXPECT_EQ(coco.mMaxDeltaRatio, 0.15f);
  EXPECT_EQ(coco.mRatioTolerance, 0.1f);
  EXPECT_EQ(coco.mOppositeRatioLimit, 0.0f);
  EXPECT_EQ(coco.mChannelFactorBase, 0.15f);
}

// --- interpolation -----------------------------------------------------------------

TEST(CoCoInterp, StraightLine) {
  struct Case {
    float x0, y0, x1, y1, x, expected;
  };
  // Lines must extrapolate on both sides of the two points. When x0 == x1 the expected result is
  // the mean of y0 and y1 (4 and 8 give 6), whatever x is.
  const Case cases[] = {
      {0, 10, 10, 20, 5, 15},
      {0, 10, 10, 20, 15, 25},   // extended beyond x1
      {0, 10, 10, 20, -5, 5},    // and below x0
      {3, 4, 3, 8, 100, 6},      // equal abscissas: the mean
      {2, -1, 6, -9, 4, -5},
  };
  CoCo coco;
  for (const Case& c : cases) {
    // EXPECT_FLOAT_EQ allows a few ulps, so the interpolation need not be bit-exact here, unlike
    // the ramp ends below.
    EXPECT_FLOAT_EQ(coco.LinearInterp(c.x0, c.y0, c.x1, c.y1, c.x), c.expected);
  }
}

TEST(CoCoInterp, LabRampEndsAreExactSamples) {
  CoCo coco;
  const tagLAB ramp[9] = {{95.3f, -0.4f, 1.1f}, {82, 1, 0.7f}, {71, 2, 0.3f}, {61, 3, 0},    {52.6f, 3.5f, -0.1f},
                          {45, 3.9f, -0.3f},    {39, 4, -0.4f}, {33.9f, 4.4f, -0.5f}, {29.23f, 4.47f, -0.52f}};
  // Levels 0 and m must return the first and last samples exactly, so the ends are compared with
  // EXPECT_EQ rather than a tolerance.
  tagLAB first = coco.LinearInterp1DLab(9, 255, ramp, 0);
  tagLAB last = coco.LinearInterp1DLab(9, 255, ramp, 255);
  EXPECT_EQ(first.L, ramp[0].L);
  EXPECT_EQ(first.a, ramp[0].a);
  EXPECT_EQ(first.b, ramp[0].b);
  EXPECT_EQ(last.L, ramp[8].L);
  EXPECT_EQ(last.a, ramp[8].a);
  EXPECT_EQ(last.b, ramp[8].b);
  // Level 16 of 9 samples over 255: position 16 x 8 / 255 between samples 0 and 1.
  float t = 16.0f * 8.0f / 255.0f;
  tagLAB mid = coco.LinearInterp1DLab(9, 255, ramp, 16);
  EXPECT_NEAR(mid.L, ramp[0].L + t * (ramp[1].L - ramp[0].L), 1e-4);
  EXPECT_NEAR(mid.b, ramp[0].b + t * (ramp[1].b - ramp[0].b), 1e-5);
}

// n samples evenly spaced over 0..m, from the formula, in double.
double ReferenceInterp(int n, int m, const std::vector<float>& s, int x) {
  // p is the position in sample units. For n = 9, m = 255, x = 16, p is about 0.502, giving i = 0
  // and t of about 0.502.
  double p = static_cast<double>(x) * (n - 1) / m;
  int i = static_cast<int>(p);
  // At x == m, p equals n - 1 exactly and i + 1 would index past the end. Clamping upper to i
  // gives s[n - 1] with t = 0.
  int upper = i < n - 1 ? i + 1 : i;
  double t = p - i;
  return (1 - t) * s[i] + t * s[upper];
}

TEST(CoCoInterp, EvenlySpacedSamplesMatchReference) {
  CoCo coco;
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> value(-50.0f, 50.0f);
  // Sample counts from 2 to 17 over 32 or 255 levels, with every integer level from 0 to m
  // inclusive, cover both ends and every interval.
  for (int n : {2, 5, 9, 17}) {
    for (int m : {32, 255}) {
      std::vector<float> s(n);
      for (float& v : s) v = value(rng);
      std::vector<tagLAB> lab(n);
      // All three Lab channels are fixed multiples of one sample (s, -s, 2s), so one reference
      // value checks every channel. The tolerance for b doubles with its scale.
      for (int i = 0; i < n; ++i) lab[i] = {s[i], -s[i], 2 * s[i]};
      for (int x = 0; x <= m; ++x) {
        double expected = ReferenceInterp(n, m, s, x);
        ASSERT_NEAR(coco.LinearInterp1DFloat(n, m, s.data(), x), expected, 1e-3) << n << " " << m << " " << x;
        tagLAB l = coco.LinearInterp1DLab(n, m, lab.data(), x);
        ASSERT_NEAR(l.L, expected, 1e-3);
        ASSERT_NEAR(l.a, -expected, 1e-3);
        ASSERT_NEAR(l.b, 2 * expected, 2e-3);
      }
    }
  }
}

// --- cube indices ----------------------------------------------------------------

TEST(CoCoCube, AxesOfEveryIndex) {
  CoCo coco;
  // The flat index runs k fastest, then j, then i: index = (i * n + j) * n + k. For n = 5, index
  // 37 gives i = 1, j = 2, k = 2.
  for (int n : {3, 5, 17}) {
    int index = 0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        for (int k = 0; k < n; ++k, ++index) {
          // Presetting -1 catches an output pointer that is left unwritten.
          int a = -1, b = -1, c = -1;
          coco.GetCubeAxesDexsFrom1DIndex(index, n, &a, &b, &c);
          ASSERT_EQ(a, i);
          ASSERT_EQ(b, j);
          ASSERT_EQ(c, k);
        }
      }
    }
  }
}

TEST(CoCoCube, EdgeLengthOfCubeCounts) {
  struct Case {
    int count, edge;
  };
  // Exact cubes map to their edge length. Counts next to a cube (124, 126) and the 149-patch count
  // are not cubes and must give 0.
  const Case cases[] = {{125, 5}, {124, 0}, {126, 0}, {27, 3}, {1, 1},   {8, 2},
                        {64, 4},  {216, 6}, {343, 7}, {1000, 10}, {4913, 17}, {149, 0}};
  CoCo coco;
  for (const Case& c : cases) {
    // isCube and DataNumToCubeDim are both expected to give the same answer for every count.
    EXPECT_EQ(coco.isCube(c.count), c.edge) << c.count;
    EXPECT_EQ(coco.DataNumToCubeDim(c.count), c.edge) << c.count;
  }
}

// --- angles ---------------------------------------------------------------------

TEST(CoCoAngles, NormalizeDegree) {
  // Results must lie in [0, 360). For example -30 maps to 330, -400 to 320, 720 to 0 and 725 to 5.
  const float cases[][2] = {{-30, 330}, {720, 0}, {360, 0}, {0, 0}, {359.5f, 359.5f}, {-360, 0}, {725, 5}, {-400, 320}};
  CoCo coco;
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(coco.NormalizeDegree(c[0]), c[1]) << c[0];
  }
}

TEST(CoCoAngles, NormalizeDegreeDiff) {
  // Differences are folded by whole turns, but both -180 and 180 are kept as they are. Otherwise
  // 190 maps to -170, 350 to -10 and -190 to 170.
  const float cases[][2] = {{190, -170}, {-180, -180}, {180, 180}, {-190, 170}, {45, 45}, {-45, -45}, {350, -10}};
  CoCo coco;
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(coco.NormalizeDegreeDiff(c[0]), c[1]) << c[0];
  }
}

TEST(CoCoAngles, PointAngleUsesFourDecimalConstants) {
  CoCo coco;
  // t is the angle for the diagonal and t2 for a slope of one half. Expected angles are built from
  // the four-decimal constants 1.5708, 3.1416, 4.7124 and 6.2832 and compared with EXPECT_EQ. The
  // function must therefore add exactly these floats per quadrant, and the origin maps to 0.
  const float t = static_cast<float>(std::atan(1.0));
  const float t2 = static_cast<float>(std::atan(0.5));
  struct Case {
    float a, b, expected;
  };
  const Case cases[] = {
      {0, 0, 0.0f},         {0, 3, 1.5708f},           {0, -3, 4.7124f},      {2, 0, 0.0f},
      {-2, 0, 3.1416f},     {1, 1, t},                 {1, -1, 6.2832f - t},  {-1, 1, 3.1416f - t},
      {-1, -1, 3.1416f + t}, {-4, -2, 3.1416f + t2},   {4, -2, 6.2832f - t2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coco.Get2DPointAngle(c.a, c.b), c.expected) << c.a << ", " << c.b;
  }
}

TEST(CoCoAngles, ChromaAndHueOfPoints) {
  CoCo coco;
  float chroma = 0;
  float hue = 0;
  // Hue is the radian angle times 57.29578. At (0, 5) the angle constant 1.5708 gives 90.0002
  // rather than 90, so the test checks that exact product and that it differs from 90.
  coco.AbToChromaDegree(0, 5, &chroma, &hue);
  EXPECT_EQ(chroma, 5.0f);
  EXPECT_EQ(hue, 1.5708f * 57.29578f);
  EXPECT_NEAR(hue, 90.0002f, 5e-5);
  EXPECT_NE(hue, 90.0f);
  coco.AbToChromaDegree(3, -4, &chroma, &hue);
  EXPECT_FLOAT_EQ(chroma, 5.0f);
  // (3, -4) lies in the fourth quadrant, at a hue near 360 - 53.13 = 306.87 degrees. The 2e-3
  // tolerance absorbs the rounded constants.
  EXPECT_NEAR(hue, 360.0 - std::atan(4.0 / 3.0) * 180.0 / M_PI, 2e-3);
}

TEST(CoCoAngles, AbFromChromaHue) {
  struct Case {
    float chroma, hue, a, b;
  };
  // r, about 7.071, is the a and b magnitude of chroma 10 at odd multiples of 45 degrees.
  const float r = 10.0f / std::sqrt(2.0f);
  // A negative chroma (-3) must give (0, 0). Hues 450 and -90 must act like 90 and 270.
  const Case cases[] = {
      {10, 90, 0, 10},   {10, 270, 0, -10}, {-3, 45, 0, 0},  {10, 450, 0, 10}, {10, -90, 0, -10},
      {10, 45, r, r},    {10, 135, -r, r},  {10, 225, -r, -r}, {10, 315, r, -r}, {10, 0, 10, 0},
      {10, 180, -10, 0}, {0, 30, 0, 0},
  };
  CoCo coco;
  for (const Case& c : cases) {
    // Presetting 99 shows that both outputs are overwritten.
    float a = 99;
    float b = 99;
    coco.AbFromChromaHue(c.chroma, c.hue, &a, &b);
    EXPECT_NEAR(a, c.a, 1e-4) << c.chroma << " at " << c.hue;
    EXPECT_NEAR(b, c.b, 1e-4) << c.chroma << " at " << c.hue;
    float a2 = 99;
    float b2 = 99;
    // AbFromChromaDegree must give bit-identical results to AbFromChromaHue for every case.
    coco.AbFromChromaDegree(c.chroma, c.hue, &a2, &b2);
    EXPECT_EQ(a2, a);
    EXPECT_EQ(b2, b);
  }
  float a = 99;
  float b = 99;
  // At 90 degrees, a must come out as exactly 0, not a tiny residue of the cosine.
  coco.AbFromChromaHue(10, 90, &a, &b);
  EXPECT_EQ(a, 0.0f);
  EXPECT_EQ(b, 10.0f);
}

// Chroma and hue back to a and b: the same point, up to the small error the
// four-decimal angle constants leave.
TEST(CoCoAngles, ChromaHueRoundTrip) {
  CoCo coco;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> ab(-120.0f, 120.0f);
  for (int i = 0; i < 2000; ++i) {
    float a = ab(rng);
    float b = ab(rng);
    float chroma = 0, hue = 0, a2 = 0, b2 = 0;
    coco.AbToChromaDegree(a, b, &chroma, &hue);
    ASSERT_GE(hue, 0.0f);
    ASSERT_LT(hue, 360.0f);
    coco.AbFromChromaHue(chroma, hue, &a2, &b2);
    // The tolerance grows with chroma, 1e-4 per unit plus 1e-4, because rounded angle constants
    // shift a point in proportion to its radius. For example, chroma 100 allows about 0.0101.
    ASSERT_NEAR(a2, a, 1e-4 * chroma + 1e-4) << a << ", " << b;
    ASSERT_NEAR(b2, b, 1e-4 * chroma + 1e-4) << a << ", " << b;
  }
}

TEST(CoCoLab, MulAndSub) {
  CoCo coco;
  // LabMul scales all three channels by the factor; LabSub subtracts channel by channel.
  tagLAB p = coco.LabMul({10, -4, 2.5f}, 0.5f);
  EXPECT_EQ(p.L, 5.0f);
  EXPECT_EQ(p.a, -2.0f);
  EXPECT_EQ(p.b, 1.25f);
  tagLAB d = coco.LabSub({10, -4, 2.5f}, {3, 1, -0.5f});
  EXPECT_EQ(d.L, 7.0f);
  EXPECT_EQ(d.a, -5.0f);
  EXPECT_EQ(d.b, 3.0f);
}

// --- fitting and solving ------------------------------------------------------------

TEST(CoCoFit, OneCoefficientIsTheMean) {
  CoCo coco;
  // With one coefficient the fit is a constant, and least squares gives the mean: (1 + 2 + 4 + 8 +
  // 10) / 5 = 5.
  const std::uint8_t x[5] = {0, 64, 128, 192, 255};
  const float y[5] = {1, 2, 4, 8, 10};
  float c = 0;
  // FitCurve returns 1 when it solves the system and 0 when the system is singular.
  ASSERT_EQ(coco.FitCurve(5, x, y, 1, &c), 1);
  EXPECT_FLOAT_EQ(c, 5.0f);
}

TEST(CoCoFit, EqualAbscissasAreSingular) {
  CoCo coco;
  // With every abscissa equal, the two normal-equation rows are proportional, or all zero at x =
  // 0. The fit must report 0 at every level.
  for (std::uint8_t at : {0, 100, 255}) {
    const std::uint8_t x[5] = {at, at, at, at, at};
    const float y[5] = {1, 2, 3, 4, 5};
    float c[2] = {};
    EXPECT_EQ(coco.FitCurve(5, x, y, 2, c), 0) << int(at);
  }
}

TEST(CoCoFit, ParabolaThroughGridLevelsIsRecovered) {
  CoCo coco;
  const std::uint8_t x[5] = {0, 64, 128, 192, 255};
  float y[5];
  // Five points on an exact parabola. The 0.02 tolerance absorbs float error from powers up to 255
  // to the fourth in the normal equations.
  for (int i = 0; i < 5; ++i) y[i] = 3.0f + 0.25f * x[i] - 0.001f * x[i] * x[i];
  float c[3] = {};
  ASSERT_EQ(coco.FitCurve(5, x, y, 3, c), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(coco.GetFittedValue(3, c, x[i]), y[i], 0.02) << i;
  }
}

// Least squares in double from the normal equations, solved by
// Gauss-Jordan with partial pivoting.
std::vector<double> ReferenceFit(const std::vector<std::uint8_t>& x, const std::vector<float>& y, int k) {
  // m is the k by (k + 1) augmented matrix. m[i][j] sums x^(i+j), and the last column sums x^i
  // times y.
  std::vector<std::vector<double>> m(k, std::vector<double>(k + 1, 0.0));
  for (std::size_t s = 0; s < x.size(); ++s) {
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) m[i][j] += std::pow(x[s], i + j);
      m[i][k] += std::pow(x[s], i) * y[s];
    }
  }
  // For each column, the row with the largest magnitude is swapped up, and then every other row is
  // cleared (Gauss-Jordan). This leaves a diagonal system.
  for (int c = 0; c < k; ++c) {
    int p = c;
    for (int r = c + 1; r < k; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    std::swap(m[p], m[c]);
    for (int r = 0; r < k; ++r) {
      if (r == c) continue;
      double f = m[r][c] / m[c][c];
      for (int j = c; j <= k; ++j) m[r][j] -= f * m[c][j];
    }
  }
  std::vector<double> out(k);
  // Each unknown is its right side divided by its own diagonal entry.
  for (int i = 0; i < k; ++i) out[i] = m[i][k] / m[i][i];
  return out;
}

TEST(CoCoFit, RandomGridLinesMatchReference) {
  CoCo coco;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> value(-30.0f, 30.0f);
  const std::vector<std::uint8_t> x = {0, 64, 128, 192, 255};
  // 200 random lines at the five grid levels, fitted with one to three coefficients. Values at the
  // levels are compared rather than coefficients.
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<float> y(5);
    for (float& v : y) v = value(rng);
    for (int k : {1, 2, 3}) {
      float c[3] = {};
      ASSERT_EQ(coco.FitCurve(5, x.data(), y.data(), k, c), 1);
      std::vector<double> ref = ReferenceFit(x, y, k);
      for (std::uint8_t at : x) {
        double expected = 0;
        for (int i = 0; i < k; ++i) expected += ref[i] * std::pow(at, i);
        ASSERT_NEAR(coco.GetFittedValue(k, c, at), expected, 0.05) << "k " << k << " trial " << trial;
      }
    }
  }
}

TEST(CoCoFit, SolverSwapsRowsAndFindsSingularSystems) {
  CoCo coco;
  // The augmented matrix is row-major with k + 1 columns. Row 0 has a zero pivot, so the solver
  // must swap rows to reach x0 = 1, x1 = 2.
  float swap[2 * 3] = {0, 1, 2,   // x1 = 2
                       1, 1, 3};  // x0 + x1 = 3
  float out[2] = {};
  ASSERT_EQ(coco.ComputeCurveCoefficients(2, swap, out), 1);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 2.0f);

  // This 3 by 3 system has the solution (2, 3, -1).
  float three[3 * 4] = {2, 1, -1, 8, -3, -1, 2, -11, -2, 1, 2, -3};
  float x[3] = {};
  ASSERT_EQ(coco.ComputeCurveCoefficients(3, three, x), 1);
  EXPECT_NEAR(x[0], 2.0f, 1e-5);
  EXPECT_NEAR(x[1], 3.0f, 1e-5);
  EXPECT_NEAR(x[2], -1.0f, 1e-5);

  // The second row is twice the first, so the system is singular and 0 is expected. In zeroColumn,
  // column 0 has no nonzero pivot at all, which must also give 0.
  float singular[2 * 3] = {1, 2, 3, 2, 4, 6};
  EXPECT_EQ(coco.ComputeCurveCoefficients(2, singular, out), 0);
  float zeroColumn[2 * 3] = {0, 1, 1, 0, 2, 2};
  EXPECT_EQ(coco.ComputeCurveCoefficients(2, zeroColumn, out), 0);
}

TEST(CoCoFit, FittedValueIsThePolynomial) {
  CoCo coco;
  const float c[4] = {1, 2, 3, -0.5f};
  // Coefficients are in rising powers: 1 + 2 x 2 + 3 x 4 - 0.5 x 8 = 13. With count 1 only c[0]
  // counts, and with count 3 at -1 the result is 1 - 2 + 3 = 2.
  EXPECT_FLOAT_EQ(coco.GetFittedValue(4, c, 2.0f), 1 + 4 + 12 - 4);
  EXPECT_FLOAT_EQ(coco.GetFittedValue(1, c, 100.0f), 1.0f);
  EXPECT_FLOAT_EQ(coco.GetFittedValue(3, c, -1.0f), 2.0f);
}

// --- matrix inversion -------------------------------------------------------------

TEST(CoCoInvert, IdentityAndZero) {
  CoCo coco;
  // The inversion works in place, and the identity must come back exactly, compared with EXPECT_EQ
  // on the whole vector.
  for (int n : {1, 3, 8}) {
    std::vector<float> m(n * n, 0.0f);
    for (int i = 0; i < n; ++i) m[i * n + i] = 1.0f;
    std::vector<float> identity = m;
    ASSERT_EQ(coco.InvertMatrix(n, m.data()), 1);
    EXPECT_EQ(m, identity);
  }
  float zero = 0.0f;
  // A 1 by 1 zero fails with 0, and 2 inverts to exactly 0.5. Rows (1, 2) and (2, 4) are
  // proportional, so that matrix must fail.
  EXPECT_EQ(coco.InvertMatrix(1, &zero), 0);
  float two = 2.0f;
  ASSERT_EQ(coco.InvertMatrix(1, &two), 1);
  EXPECT_EQ(two, 0.5f);
  float singular[4] = {1, 2, 2, 4};
  EXPECT_EQ(coco.InvertMatrix(2, singular), 0);
}

// Gauss-Jordan inverse in double with partial pivoting.
std::vector<double> ReferenceInverse(int n, const std::vector<float>& m) {
  // a holds [M | I]. Once the left half is reduced to I, the right half holds the inverse.
  std::vector<std::vector<double>> a(n, std::vector<double>(2 * n, 0.0));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) a[i][j] = m[i * n + j];
    a[i][n + i] = 1.0;
  }
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    std::swap(a[p], a[c]);
    double pivot = a[c][c];
    // Scaling the pivot row to 1 first lets each other row subtract f times it directly.
    for (double& v : a[c]) v /= pivot;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      double f = a[r][c];
      for (int j = 0; j < 2 * n; ++j) a[r][j] -= f * a[c][j];
    }
  }
  std::vector<double> inv(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) inv[i * n + j] = a[i][n + j];
  return inv;
}

TEST(CoCoInvert, RandomMatricesMatchReference) {
  CoCo coco;
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  for (int n = 2; n <= 8; ++n) {
    for (int trial = 0; trial < 50; ++trial) {
      // Diagonally dominant, so every step of the updates has a pivot far from 0.
      std::vector<float> m(n * n);
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) m[i * n + j] = value(rng);
        // Each of the n - 1 off-diagonal entries is below 1 in magnitude, while the diagonal
        // magnitude exceeds n - 1. Every row is therefore strictly diagonally dominant.
        m[i * n + i] += (value(rng) > 0 ? 1.0f : -1.0f) * static_cast<float>(n);
      }
      std::vector<double> expected = ReferenceInverse(n, m);
      std::vector<float> inv = m;
      ASSERT_EQ(coco.InvertMatrix(n, inv.data()), 1);
      for (int i = 0; i < n * n; ++i) {
        ASSERT_NEAR(inv[i], expected[i], 1e-5) << "n " << n << " trial " << trial << " entry " << i;
      }
    }
  }
}

// A colour Jacobian (Lab per ink level) of the kind the corrector inverts.
TEST(CoCoInvert, ColourJacobian) {
  CoCo coco;
  std::vector<float> j = {-0.12f, -0.21f, -0.02f, -0.09f, 0.35f, -0.06f, -0.10f, -0.08f, 0.31f};
  std::vector<double> expected = ReferenceInverse(3, j);
  ASSERT_EQ(coco.InvertMatrix(3, j.data()), 1);
  // The tolerance is relative (1e-3 of each expected entry) plus 1e-4, so large inverse entries
  // get room in proportion to their size.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(j[i], expected[i], 1e-3 * std::fabs(expected[i]) + 1e-4) << i;
}

// --- smoothing ---------------------------------------------------------------------

// The centred moving average from the description, in double.
std::vector<float> ReferenceSmooth(const std::vector<float>& v, int window) {
  int n = static_cast<int>(v.size());
  if (window < 2) return v;
  // The radius starts at window / 2 and shrinks until 2r + 1 fits in n, stopping at 1. If even
  // radius 1 does not fit (n < 3), the data is returned unchanged.
  int r0 = window / 2;
  while (2 * r0 + 1 > n && r0 > 1) --r0;
  if (2 * r0 + 1 > n) return v;
  std::vector<float> out = v;
  for (int i = 0; i < n; ++i) {
    // Each point uses the smaller of the radius and its distance to the nearer end. The ends
    // themselves are kept, and points near them average narrower windows.
    int r = std::min({r0, i, n - 1 - i});
    if (r < 1) continue;
    double sum = 0;
    for (int j = i - r; j <= i + r; ++j) sum += v[j];
    out[i] = static_cast<float>(sum / (2 * r + 1));
  }
  return out;
}

TEST(CoCoSmooth, WindowThreeOnSevenValuesChangesTheInnerFive) {
  CoCo coco;
  std::vector<float> v = {0, 3, 0, 3, 0, 3, 9};
  std::vector<float> s = v;
  coco.SmoothFloatData(s.data(), 7, 3);
  // Window 3 gives radius 1. Point 1 becomes (0 + 3 + 0) / 3 = 1 and point 5 becomes (0 + 3 + 9) /
  // 3 = 4, while both ends stay.
  const std::vector<float> expected = {0, 1, 2, 1, 2, 4, 9};
  for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(s[i], expected[i]) << i;
}

TEST(CoCoSmooth, WindowsThatDoNotFitLeaveTheData) {
  CoCo coco;
  struct Case {
    int count, window;
  };
  // Windows below 2 (1, 0, -3) and counts too short for radius 1 (1 or 2 values) must leave the
  // data alone. The whole seven-value vector is compared, so values past count must also stay.
  const Case cases[] = {{2, 2}, {2, 5}, {1, 3}, {7, 1}, {7, 0}, {5, -3}};
  for (const Case& c : cases) {
    std::vector<float> v = {4, -1, 7, 2, 9, 5, 1};
    std::vector<float> s = v;
    coco.SmoothFloatData(s.data(), c.count, c.window);
    EXPECT_EQ(s, v) << c.count << " values, window " << c.window;
  }
}

TEST(CoCoSmooth, RandomSeriesMatchReference) {
  CoCo coco;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> value(-20.0f, 20.0f);
  for (int n = 1; n <= 17; ++n) {
    // The windows from 0 to 9 over lengths 1 to 17 cover the radius shrinking. For example, 5
    // values with window 9 shrink the radius from 4 to 2.
    for (int window = 0; window <= 9; ++window) {
      std::vector<float> v(n);
      for (float& x : v) x = value(rng);
      std::vector<float> expected = ReferenceSmooth(v, window);
      std::vector<float> s = v;
      coco.SmoothFloatData(s.data(), n, window);
      for (int i = 0; i < n; ++i) ASSERT_NEAR(s[i], expected[i], 1e-4) << n << " " << window << " " << i;
      // The first and last values must survive exactly, not just within tolerance.
      EXPECT_EQ(s.front(), v.front());
      EXPECT_EQ(s.back(), v.back());
    }
  }
}

TEST(CoCoSmooth, LabChannelsAreSmoothedApart) {
  CoCo coco;
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> value(-20.0f, 20.0f);
  std::vector<tagLAB> lab(17);
  std::vector<float> l(17), a(17), b(17);
  for (int i = 0; i < 17; ++i) {
    lab[i] = {value(rng), value(rng), value(rng)};
    l[i] = lab[i].L;
    a[i] = lab[i].a;
    b[i] = lab[i].b;
  }
  // SmoothLabData takes (count, window, data), while SmoothFloatData takes (data, count, window).
  // Its result must match smoothing each channel on its own bit for bit.
  coco.SmoothLabData(17, 5, lab.data());
  coco.SmoothFloatData(l.data(), 17, 5);
  coco.SmoothFloatData(a.data(), 17, 5);
  coco.SmoothFloatData(b.data(), 17, 5);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(lab[i].L, l[i]);
    EXPECT_EQ(lab[i].a, a[i]);
    EXPECT_EQ(lab[i].b, b[i]);
  }
}

// --- patch orders -------------------------------------------------------------------

struct Inks {
  float c, m, y;
};

void ExpectInks(coco_patches::PatchInks got, Inks want, int index) {
  EXPECT_FLOAT_EQ(got.c, want.c) << "patch " << index;
  EXPECT_FLOAT_EQ(got.m, want.m) << "patch " << index;
  EXPECT_FLOAT_EQ(got.y, want.y) << "patch " << index;
}

TEST(CoCoPatchSets, Order57) {
  using coco_patches::Patch57Inks;
  // Patches 0 to 26 are the three-level cube at index 9c + 3m + y. For example, 13 is (1, 1, 1),
  // which puts 128 in every ink.
  const float cube[3] = {0, 128, 255};
  for (int c = 0; c < 3; ++c)
    for (int m = 0; m < 3; ++m)
      for (int y = 0; y < 3; ++y) ExpectInks(Patch57Inks(9 * c + 3 * m + y), {cube[c], cube[m], cube[y]}, 9 * c + 3 * m + y);
  ExpectInks(Patch57Inks(0), {0, 0, 0}, 0);
  ExpectInks(Patch57Inks(13), {128, 128, 128}, 13);
  ExpectInks(Patch57Inks(26), {255, 255, 255}, 26);
  ExpectInks(Patch57Inks(1), {0, 0, 128}, 1);
  ExpectInks(Patch57Inks(9), {128, 0, 0}, 9);
  // Patches 27 to 38 are single-ink steps at 42, 84, 168 and 210. Patches 39 to 44 are greys at
  // multiples of 31.875 that skip the fourth multiple. Patches 45 to 56 are greys at 32, 96, 160
  // and 224, with one ink lowered in turn.
  const Inks rest[30] = {
      {42, 0, 0},   {84, 0, 0},   {168, 0, 0},  {210, 0, 0},                            // 27..30
      {0, 42, 0},   {0, 84, 0},   {0, 168, 0},  {0, 210, 0},                            // 31..34
      {0, 0, 42},   {0, 0, 84},   {0, 0, 168},  {0, 0, 210},                            // 35..38
      {31.875f, 31.875f, 31.875f}, {63.75f, 63.75f, 63.75f}, {95.625f, 95.625f, 95.625f},  // 39..41
      {159.375f, 159.375f, 159.375f}, {191.25f, 191.25f, 191.25f}, {223.125f, 223.125f, 223.125f},  // 42..44
      {26, 32, 32},   {32, 26, 32},   {32, 32, 26},                                    // 45..47
      {88, 96, 96},   {96, 88, 96},   {96, 96, 88},                                    // 48..50
      {148, 160, 160}, {160, 148, 160}, {160, 160, 148},                               // 51..53
      {208, 224, 224}, {224, 208, 224}, {224, 224, 208},                               // 54..56
  };
  for (int i = 0; i < 30; ++i) ExpectInks(Patch57Inks(27 + i), rest[i], 27 + i);
  // The nine-point neutral ramp runs through equal-ink patches at rising levels.
  float previous = -1;
  // Every ramp entry must have equal inks, and the levels must rise strictly.
  for (int index : coco_patches::kNeutralRamp57) {
    coco_patches::PatchInks p = Patch57Inks(index);
    EXPECT_EQ(p.c, p.m);
    EXPECT_EQ(p.m, p.y);
    EXPECT_GT(p.c, previous);
    previous = p.c;
  }
}

TEST(CoCoPatchSets, Order149) {
  using coco_patches::Patch149Inks;
  // Patches 0 to 124 are the five-level cube at index 25c + 5m + y.
  const float cube[5] = {0, 64, 128, 192, 255};
  for (int c = 0; c < 5; ++c)
    for (int m = 0; m < 5; ++m)
      for (int y = 0; y < 5; ++y)
        ExpectInks(Patch149Inks(25 * c + 5 * m + y), {cube[c], cube[m], cube[y]}, 25 * c + 5 * m + y);
  // Patches 125 to 136 are greys at multiples of 16 that fall between the cube levels.
  const float greys[12] = {16, 32, 48, 80, 96, 112, 144, 160, 176, 208, 224, 240};
  for (int i = 0; i < 12; ++i) ExpectInks(Patch149Inks(125 + i), {greys[i], greys[i], greys[i]}, 125 + i);
  // Patches 137 to 148 must repeat the near-grey patches 45 to 56 of the 57 order, in the same
  // order.
  for (int i = 0; i < 12; ++i) {
    coco_patches::PatchInks a = Patch149Inks(137 + i);
    ExpectInks(coco_patches::Patch57Inks(45 + i), {a.c, a.m, a.y}, 137 + i);
  }
  // Beyond the cube there are 24 patches: 12 greys and 12 near-greys.
  EXPECT_EQ(coco_patches::kCount149 - coco_patches::kCube149, 24);
}

}  // namespace
