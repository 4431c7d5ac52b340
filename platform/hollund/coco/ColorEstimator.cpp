// ColorEstimator: the second reference set moved by this cartridge's
// departure from the first, patch by patch, within ink-dependent limits.
#include "platform/hollund/coco/ColorEstimator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Length of the cube's diagonal, sqrt(3 x 255^2).
constexpr float kDiagonal = 441.673f;

float InkDistance(int c, int m, int y) { return std::sqrt(static_cast<float>(c * c + m * m + y * y)); }

// ratio limited to [1 / limit, limit].
float Bounded(float ratio, float limit) {
  if (ratio > limit) {
    return limit;
  }
  if (ratio < 1.0f / limit) {
    return 1.0f / limit;
  }
  return ratio;
}

}  // namespace

int ColorEstimator::EstimateColors(int count, int outside, const tagLAB* firstReference, const tagLAB* measured,
                                   const tagLAB* secondReference, tagLAB* out) {
  mCount = count;
  mOutside = outside;
  mFirstReference = firstReference;
  mMeasured = measured;
  mSecondReference = secondReference;
  mOutput = out;
  mEdge = DataNumToCubeDim(count - outside);
  return DoEstimation();
}

float ColorEstimator::GetMaxLRatio(int c, int m, int y) { return 1.2f + 0.3f * InkDistance(c, m, y) / kDiagonal; }

float ColorEstimator::GetMaxChromaRatio(int c, int m, int y) {
  return 1.5f - 0.3f * InkDistance(c, m, y) / kDiagonal;
}

float ColorEstimator::GetMaxHueShiftDegrees(int c, int m, int y) {
  return 45.0f + 0.0f * InkDistance(c, m, y) / kDiagonal;
}

int ColorEstimator::DoEstimation() {
  assert(mEdge >= 2);
  const int step = 256 / (mEdge - 1);
  for (int j = 0; j < mCount; ++j) {
    // The patches beyond the cube are split the same way: their first
    // coordinate lies past the cube, so their cyan level is 255.
    int i0 = 0, i1 = 0, i2 = 0;
    GetCubeAxesDexsFrom1DIndex(j, mEdge, &i0, &i1, &i2);
    const int c = std::min(255, std::max(0, step * i0));
    const int m = std::min(255, std::max(0, step * i1));
    const int y = std::min(255, std::max(0, step * i2));
    const float maxL = GetMaxLRatio(c, m, y);
    const float maxChroma = GetMaxChromaRatio(c, m, y);
    const float maxHue = GetMaxHueShiftDegrees(c, m, y);

    const tagLAB& first = mFirstReference[j];
    const tagLAB& second = mSecondReference[j];
    const tagLAB& measured = mMeasured[j];
    float c1 = 0, h1 = 0, c2 = 0, h2 = 0, cm = 0, hm = 0;
    AbToChromaDegree(first.a, first.b, &c1, &h1);
    AbToChromaDegree(second.a, second.b, &c2, &h2);
    AbToChromaDegree(measured.a, measured.b, &cm, &hm);

    float hue = h2;
    if (c1 > 0.5f && c2 > 0.5f && cm > 0.5f) {
      float shift = NormalizeDegreeDiff(hm - h1);
      // The shift is bounded only where the first reference has a clear
      // hue (chroma above 5).
      if (c1 > 5.0f && std::fabs(shift) > maxHue) {
        shift = shift >= 0.0f ? maxHue : -maxHue;
      }
      hue = NormalizeDegree(h2 + shift);
    }
    const float chromaRatio = Bounded(cm / (c1 + 0.000001f), maxChroma);
    tagLAB& out = mOutput[j];
    AbFromChromaDegree(chromaRatio * c2, hue, &out.a, &out.b);
    const float lightRatio = Bounded(measured.L / (first.L + 0.000001f), maxL);
    out.L = lightRatio * second.L;
  }
  return 1;
}
