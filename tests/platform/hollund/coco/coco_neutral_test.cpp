// The corrector's grey-axis refinement: the inks' sensitivities along
// their own ramps and around the grey axis, checked against the rules
// written out here, and the neutral correction on ramps that agree and on
// ramps of a darker cartridge.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/hollund/coco/ColorCorrector.h"
#include "tools/make-coco/InkPrinterModel.h"

namespace {

using namespace vsd::cocowriter;

// A 149-patch set whose single-ink cube ramps are linear in the node number
// k: (k sL, k sa, k sb) per ink; the other patches are noise.
std::array<tagLAB, 149> LinearRamps(const tagLAB slope[3], unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> noise(-50, 50);
  std::array<tagLAB, 149> set;
  for (tagLAB& p : set) p = {noise(rng), noise(rng), noise(rng)};
  const int stride[3] = {25, 5, 1};
  set[0] = {0, 0, 0};
  for (int ink = 0; ink < 3; ++ink)
    for (int k = 1; k < 5; ++k) set[k * stride[ink]] = {k * slope[ink].L, k * slope[ink].a, k * slope[ink].b};
  return set;
}

TEST(Sensitivity, PrimariesArePerLevelChangesOfTheSingleInkRamps) {
  const tagLAB slope[3] = {{-10, -4, -6}, {-8, 9, -2}, {-2, -1, 11}};
  std::array<tagLAB, 149> set = LinearRamps(slope, 1);
  std::vector<tagLAB> out(51);
  ColorCorrector corrector;
  ASSERT_EQ(corrector.ComputePrimSensitivity(17, 5, set.data(), out.data()), 1);
  // ramp(v) = slope x 4 v / 255, so a step of 16 levels changes it by
  // slope x 64 / 255 and the last step (240..255) by slope x 60 / 255,
  // each divided by 16.
  for (int ink = 0; ink < 3; ++ink) {
    EXPECT_EQ(out[ink * 17].L, 0.0f);
    for (int t = 1; t < 17; ++t) {
      const float span = t < 16 ? 64.0f / 255 : 60.0f / 255;
      EXPECT_NEAR(out[ink * 17 + t].L, slope[ink].L * span / 16, 1e-4) << ink << " " << t;
      EXPECT_NEAR(out[ink * 17 + t].a, slope[ink].a * span / 16, 1e-4);
      EXPECT_NEAR(out[ink * 17 + t].b, slope[ink].b * span / 16, 1e-4);
    }
  }
}

TEST(Sensitivity, NeutralSensitivitiesJoinTheMonitorLevelsByLines) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> any(-5, 5);
  tagLAB ramp[17], patches[12], prim[51], out[51];
  for (int t = 0; t < 17; ++t) ramp[t] = {100 - 4.0f * t + any(rng) * 0.1f, any(rng), any(rng)};
  for (tagLAB& p : patches) p = {60 + any(rng), any(rng), any(rng)};
  for (tagLAB& p : prim) p = {any(rng), any(rng), any(rng)};
  ColorCorrector corrector;
  corrector.ComputeNeutralSensitivity(17, ramp, 4, patches, prim, out);

  const int monitor[4] = {32, 96, 160, 224};
  const float change[4] = {-6, -8, -12, -16};
  auto rampAt = [&](int x) {
    // 17 points over 0..255.
    const float p = x * 16.0f / 255;
    const int i = std::min(int(p), 15);
    const float f = p - i;
    return tagLAB{ramp[i].L + f * (ramp[i + 1].L - ramp[i].L), ramp[i].a + f * (ramp[i + 1].a - ramp[i].a),
                  ramp[i].b + f * (ramp[i + 1].b - ramp[i].b)};
  };
  for (int ink = 0; ink < 3; ++ink) {
    tagLAB ms[4];
    for (int g = 0; g < 4; ++g) {
      const tagLAB r = rampAt(monitor[g]);
      const tagLAB& p = patches[3 * g + ink];
      ms[g] = {(p.L - r.L) / change[g], (p.a - r.a) / change[g], (p.b - r.b) / change[g]};
    }
    auto line = [](float x0, const tagLAB& y0, float x1, const tagLAB& y1, float x) {
      const float f = (x - x0) / (x1 - x0);
      return tagLAB{y0.L + f * (y1.L - y0.L), y0.a + f * (y1.a - y0.a), y0.b + f * (y1.b - y0.b)};
    };
    for (int t = 0; t < 17; ++t) {
      const int v = 16 * t;
      tagLAB expected;
      if (t == 0) expected = prim[ink * 17];
      else if (t == 16) expected = prim[ink * 17 + 16];
      else if (v < 32) expected = line(0, prim[ink * 17], 32, ms[0], v);
      else if (v >= 224) expected = line(224, ms[3], 255, prim[ink * 17 + 16], v);
      else {
        const int g = (v - 32) / 64;
        expected = line(monitor[g], ms[g], monitor[g + 1], ms[g + 1], v);
      }
      const tagLAB& got = out[ink * 17 + t];
      EXPECT_NEAR(got.L, expected.L, 1e-4) << ink << " " << t;
      EXPECT_NEAR(got.a, expected.a, 1e-4) << ink << " " << t;
      EXPECT_NEAR(got.b, expected.b, 1e-4) << ink << " " << t;
    }
  }
}

// At a monitor level the neutral sensitivity is that level's monitor
// sensitivity itself: (patch - grey) / change, to the last bit. A flat grey
// ramp makes the grey exact, so nothing but that quotient is compared. The
// 3 x 3 inversion downstream amplifies a last-bit error, so the quotient is
// checked exactly, not within a tolerance; the changes of -6 and -12 have no
// exact reciprocal, and the patches below include lightness differences
// whose product with the rounded reciprocal misses the quotient.
TEST(Sensitivity, MonitorSensitivitiesAreDividedByTheInkChange) {
  const int monitor[4] = {32, 96, 160, 224};
  const float change[4] = {-6, -8, -12, -16};
  const tagLAB grey = {50.0f, 3.0f, -7.0f};
  tagLAB ramp[17], prim[51], out[51];
  for (tagLAB& r : ramp) r = grey;
  for (tagLAB& p : prim) p = {1, 1, 1};
  // One patch per ink and monitor level: differences from the grey of 5, 7
  // and 11 lightness units and small fractions on a and b.
  tagLAB patches[12];
  const float dL[3] = {5.0f, 7.0f, 11.0f};
  for (int g = 0; g < 4; ++g) {
    for (int ink = 0; ink < 3; ++ink) {
      patches[3 * g + ink] = {grey.L + dL[ink], grey.a + 0.1f * (ink + 1), grey.b - 0.3f * (g + 1)};
    }
  }
  ColorCorrector corrector;
  corrector.ComputeNeutralSensitivity(17, ramp, 4, patches, prim, out);

  int reciprocalMisses = 0;
  for (int g = 0; g < 4; ++g) {
    const int t = monitor[g] / 16;
    for (int ink = 0; ink < 3; ++ink) {
      SCOPED_TRACE("monitor level " + std::to_string(monitor[g]) + ", ink " + std::to_string(ink));
      const tagLAB& p = patches[3 * g + ink];
      const tagLAB d = {p.L - grey.L, p.a - grey.a, p.b - grey.b};
      const tagLAB want = {d.L / change[g], d.a / change[g], d.b / change[g]};
      const tagLAB& got = out[ink * 17 + t];
      EXPECT_EQ(got.L, want.L);
      EXPECT_EQ(got.a, want.a);
      EXPECT_EQ(got.b, want.b);
      const float r = 1.0f / change[g];
      reciprocalMisses += (d.L * r != want.L) + (d.a * r != want.a) + (d.b * r != want.b);
    }
  }
  // The case tells division from multiplication by the reciprocal.
  EXPECT_GT(reciprocalMisses, 0);
}

TEST(Sensitivity, WeightedSensitivities) {
  const tagLAB a[2] = {{1, 2, 3}, {-4, 0, 8}};
  const tagLAB b[2] = {{3, 2, 1}, {0, 4, -8}};
  tagLAB out[2];
  ColorCorrector corrector;
  corrector.GetWeightedSens(2, 0.25f, a, b, out);
  EXPECT_FLOAT_EQ(out[0].L, 2.5f);
  EXPECT_FLOAT_EQ(out[0].b, 1.5f);
  EXPECT_FLOAT_EQ(out[1].L, -1.0f);
  EXPECT_FLOAT_EQ(out[1].a, 3.0f);
  EXPECT_FLOAT_EQ(out[1].b, -4.0f);
}

class Neutral : public ::testing::Test {
 protected:
  std::array<tagLAB, 5> Correct(const std::array<tagLAB, 149>& target, const std::array<tagLAB, 149>& estimated) {
    corrector_.mTargetColors = target.data();
    corrector_.mEstimatedColors = estimated.data();
    EXPECT_EQ(corrector_.MoveNeutralDataToNeutralBuf(5, 24, 17, target.data(), corrector_.mNeutralTarget), 1);
    EXPECT_EQ(corrector_.MoveNeutralDataToNeutralBuf(5, 24, 17, estimated.data(), corrector_.mNeutralEstimated), 1);
    std::array<tagLAB, 5> out;
    EXPECT_EQ(corrector_.CorrectNeutralColors(29, 5, out.data()), 1);
    return out;
  }
  ColorCorrector corrector_;
};

TEST_F(Neutral, AgreeingRampsNeedNoCorrection) {
  std::array<tagLAB, 149> set = PatchSet149(TargetPrinter());
  std::array<tagLAB, 5> out = Correct(set, set);
  for (const tagLAB& q : out) {
    EXPECT_EQ(q.L, 0.0f);
    EXPECT_EQ(q.a, 0.0f);
    EXPECT_EQ(q.b, 0.0f);
  }
}

TEST_F(Neutral, ADarkerGreyAxisGetsLessInk) {
  std::array<tagLAB, 149> target = PatchSet149(TargetPrinter());
  std::array<tagLAB, 149> darker = PatchSet149(Varied(TargetPrinter(), 1.1f, 1.1f, 1.1f));
  std::array<tagLAB, 149> lighter = PatchSet149(Varied(TargetPrinter(), 0.9f, 0.9f, 0.9f));
  std::array<tagLAB, 5> less = Correct(target, darker);
  std::array<tagLAB, 5> more = Correct(target, lighter);
  // The ends of the ramp (paper and full ink) get no ink change.
  for (int q : {0, 4}) {
    EXPECT_EQ(less[q].L + less[q].a + less[q].b, 0.0f) << q;
    EXPECT_EQ(more[q].L + more[q].a + more[q].b, 0.0f) << q;
  }
  for (int q = 1; q < 4; ++q) {
    EXPECT_LT(less[q].L + less[q].a + less[q].b, 0.0f) << q;
    EXPECT_GT(more[q].L + more[q].a + more[q].b, 0.0f) << q;
  }
}

TEST(Memory, DeltaBufferFollowsThePatchCount) {
  OneHeadCoCo coco;
  EXPECT_EQ(coco.GetMemory(), 0);  // no patch count yet
  EXPECT_EQ(coco.mDeltaData, nullptr);
  coco.mPatchCount = 149;
  EXPECT_EQ(coco.GetMemory(), 1);
  ASSERT_NE(coco.mDeltaData, nullptr);
  coco.mDeltaData[3 * 149 - 1] = 1.0f;
  EXPECT_EQ(coco.GetMemory(), 1);  // the earlier buffer is released first
  coco.ReleaseMemory();
  EXPECT_EQ(coco.mDeltaData, nullptr);
}

}  // namespace
