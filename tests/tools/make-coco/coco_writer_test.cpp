// The colour-correction data writer holds what the correction relies on:
// the analytic printer's patch sets are plausible measurements (the patch
// check's fixed plausibility rules), and the default model coefficients
// turn a Lab residual into the ink level change that causes it.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;

// InRange accepts L from 30 to 100 inclusive, the lightness band each single-ink ramp patch must
// stay in.
bool InRange(const tagLAB& p) { return p.L >= 30.0f && p.L <= 100.0f; }

void ExpectPlausible(const std::array<tagLAB, 57>& s) {
  EXPECT_GE(s[0].L, 80.0f);
  EXPECT_GE(s[1].L, 75.0f);
  EXPECT_LE(s[1].a, 0.0f);
  EXPECT_GE(s[1].b, 0.0f);
  EXPECT_GE(s[2].L, 70.0f);
  EXPECT_LE(s[2].a, 0.0f);
  EXPECT_GE(s[2].b, 0.0f);
  // Patches 39 to 56 must be near-neutral, with a chroma of at most 10 (a² + b² ≤ 100), and no
  // darker than L 30.
  for (int i = 39; i <= 56; ++i) {
    EXPECT_LE(s[i].a * s[i].a + s[i].b * s[i].b, 100.0f) << i;
    EXPECT_GE(s[i].L, 30.0f) << i;
  }
  // Each ramp's sign rule follows the hue: yellow keeps a ≤ 0 and b ≥ 0, magenta keeps a ≥ 0 and b
  // ≤ 0, and cyan keeps both ≤ 0.
  for (int i : {35, 36, 1, 37, 38, 2}) {
    EXPECT_TRUE(InRange(s[i]) && s[i].a <= 0 && s[i].b >= 0) << "yellow " << i;
  }
  for (int i : {31, 32, 3, 33, 34, 6}) {
    EXPECT_TRUE(InRange(s[i]) && s[i].a >= 0 && s[i].b <= 0) << "magenta " << i;
  }
  for (int i : {27, 28, 9, 29, 30, 18}) {
    EXPECT_TRUE(InRange(s[i]) && s[i].a <= 0 && s[i].b <= 0) << "cyan " << i;
  }
  // Every single-ink ramp darkens as its ink rises.
  for (const auto& ramp : {std::array<int, 7>{0, 35, 36, 1, 37, 38, 2}, std::array<int, 7>{0, 31, 32, 3, 33, 34, 6},
                           std::array<int, 7>{0, 27, 28, 9, 29, 30, 18}}) {
    for (int k = 1; k < 7; ++k) EXPECT_LT(s[ramp[k]].L, s[ramp[k - 1]].L) << ramp[k];
  }
}

TEST(CoCoWriter, PrinterSetsArePlausible) {
  ExpectPlausible(PatchSet57(NominalPrinter()));
  ExpectPlausible(PatchSet57(TargetPrinter()));
  ExpectPlausible(PatchSet57(Varied(NominalPrinter(), 1.08f, 0.93f, 1.05f)));
  // With all three inks at zero, lightness must exceed 95.
  tagLAB paper = PrintLab(NominalPrinter(), 0, 0, 0);
  EXPECT_GT(paper.L, 95.0f);
}

TEST(CoCoWriter, ModelCoefficientsInvertThePrinter) {
  CoCoLutContents contents = DefaultCoCoLutContents();
  const InkPrinter nominal = NominalPrinter();
  const int grid[5] = {0, 64, 128, 192, 255};
  const float change[3] = {2.0f, -1.5f, 1.0f};
  // Each node is a base-5 index into the grid: node/25, node/5%5 and node%5 pick the three levels,
  // so node 7 gives (0, 64, 128).
  for (int node : {31, 62, 93, 7, 57, 36, 112}) {
    float level[3] = {static_cast<float>(grid[node / 25]), static_cast<float>(grid[node / 5 % 5]),
                      static_cast<float>(grid[node % 5])};
    float moved[3];
    // Moves are clamped to 0..255. At node 112 (255, 128, 128), the first ink cannot rise, so its
    // expected change is 0, not 2.
    for (int i = 0; i < 3; ++i) moved[i] = std::fmin(255.0f, std::fmax(0.0f, level[i] + change[i]));
    tagLAB from = PrintLab(nominal, level[0], level[1], level[2]);
    tagLAB to = PrintLab(nominal, moved[0], moved[1], moved[2]);
    const float x[3] = {to.L - from.L, to.a - from.a, to.b - from.b};
    for (int ink = 0; ink < 3; ++ink) {
      float s = 0;
      for (int t = 0; t < 3; ++t) {
        // Each ink has six coefficients. The first three, each divided by its own divisor, weight
        // the L, a and b residual, and their sum must recover the level change within 0.35.
        s += static_cast<float>(contents.modelCoefficients[node][6 * ink + t]) / contents.modelDivisors[t] * x[t];
      }
      EXPECT_NEAR(s, moved[ink] - level[ink], 0.35) << "node " << node << " ink " << ink;
      // Coefficients 3 to 5 of every ink row must be zero.
      for (int t = 3; t < 6; ++t) EXPECT_EQ(contents.modelCoefficients[node][6 * ink + t], 0);
    }
  }
}

}  // namespace
