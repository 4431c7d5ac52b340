// ColorCorrector's refinement of the grey axis. The difference between the
// estimated and the target neutral ramps is turned into ink changes through
// the inks' sensitivities (Lab change per level) at each grey level: the
// single-ink ramps' sensitivities, blended with those measured around the
// grey axis by the neutral-sensitivity patches (one ink lowered by a few
// levels at four grey levels).
#include <cstddef>

#include "platform/hollund/coco/CoCoMemory.h"
#include "platform/hollund/coco/CoCoPatchSets.h"
#include "platform/hollund/coco/ColorCorrector.h"

namespace {

constexpr int kMonitorLevels = 4;
constexpr int kSensitivityPatches = 3 * kMonitorLevels;

}  // namespace

void ColorCorrector::GetWeightedSens(int count, float w, const tagLAB* a, const tagLAB* b, tagLAB* out) {
  for (int i = 0; i < count; ++i) {
    out[i] = {w * a[i].L + (1.0f - w) * b[i].L, w * a[i].a + (1.0f - w) * b[i].a, w * a[i].b + (1.0f - w) * b[i].b};
  }
}

int ColorCorrector::ComputePrimSensitivity(int neutralGrid, int edge, const tagLAB* set, tagLAB* out) {
  auto ramps = TryAllocate<tagLAB>(static_cast<std::size_t>(3 * neutralGrid));
  if (!ramps) {
    return 0;
  }
  const int axisStride[3] = {edge * edge, edge, 1};
  const float step = 1.0f / 16.0f;
  for (int ink = 0; ink < 3; ++ink) {
    tagLAB* ramp = ramps.get() + ink * neutralGrid;
    for (int k = 0; k < edge; ++k) ramp[k] = set[k * axisStride[ink]];
    tagLAB* sens = out + ink * neutralGrid;
    sens[0] = {0.0f, 0.0f, 0.0f};
    for (int t = 1; t < neutralGrid; ++t) {
      const int v = 16 * t < 255 ? 16 * t : 255;
      const tagLAB hi = LinearInterp1DLab(edge, 255, ramp, v);
      const tagLAB lo = LinearInterp1DLab(edge, 255, ramp, 16 * (t - 1));
      // The last interval spans 15 levels and is still taken as 16.
      sens[t] = LabMul(LabSub(hi, lo), step);
    }
  }
  return 1;
}

void ColorCorrector::ComputeNeutralSensitivity(int neutralGrid, const tagLAB* ramp, int monitorCount,
                                               const tagLAB* patches, const tagLAB* primaries, tagLAB* out) {
  const int last = neutralGrid - 1;
  for (int ink = 0; ink < 3; ++ink) {
    const tagLAB* prim = primaries + ink * neutralGrid;
    tagLAB* sens = out + ink * neutralGrid;
    sens[0] = prim[0];
    sens[last] = prim[last];
    // Sensitivity seen at each monitor level: the patch with this ink
    // lowered against the ramp's grey at that level, per level of change.
    // Divided, not multiplied by the reciprocal: -6 and -12 have no exact
    // one, and the inversion of the sensitivities amplifies the last bit.
    tagLAB monitor[kMonitorLevels];
    for (int g = 0; g < monitorCount && g < kMonitorLevels; ++g) {
      const tagLAB grey = LinearInterp1DLab(neutralGrid, 255, ramp, coco_patches::mMonitorNeutralSensCmy[g]);
      const tagLAB d = LabSub(patches[3 * g + ink], grey);
      const float change = coco_patches::mMonitorNeutralSensCmyChanges[g];
      monitor[g] = {d.L / change, d.a / change, d.b / change};
    }
    for (int t = 1; t < last; ++t) {
      const int v = 16 * t;
      tagLAB span[2];
      int x0;
      int x1;
      if (v < coco_patches::mMonitorNeutralSensCmy[0]) {
        span[0] = sens[0];
        span[1] = monitor[0];
        x0 = 0;
        x1 = coco_patches::mMonitorNeutralSensCmy[0];
      } else if (v >= coco_patches::mMonitorNeutralSensCmy[monitorCount - 1]) {
        span[0] = monitor[monitorCount - 1];
        span[1] = sens[last];
        x0 = coco_patches::mMonitorNeutralSensCmy[monitorCount - 1];
        x1 = 255;
      } else {
        int g = 0;
        while (g + 1 < monitorCount && coco_patches::mMonitorNeutralSensCmy[g + 1] <= v) ++g;
        span[0] = monitor[g];
        span[1] = monitor[g + 1];
        x0 = coco_patches::mMonitorNeutralSensCmy[g];
        x1 = coco_patches::mMonitorNeutralSensCmy[g + 1];
      }
      sens[t] = LinearInterp1DLab(2, x1 - x0, span, v - x0);
    }
  }
}

int ColorCorrector::CorrectNeutralColors(int count, int edge, tagLAB* out) {
  const int g = mNeutralGrid;
  const int window = g <= 11 ? 3 : ((g / 3) & ~1) + 1;
  const std::size_t inkArrays = static_cast<std::size_t>(3 * g);
  auto primEstimated = TryAllocate<tagLAB>(inkArrays);
  auto primTarget = TryAllocate<tagLAB>(inkArrays);
  auto sensitivity = TryAllocate<tagLAB>(inkArrays);
  auto matrix = TryAllocate<float>(9);
  auto difference = TryAllocate<float>(inkArrays);
  auto inkChange = TryAllocate<float>(inkArrays);
  if (!primEstimated || !primTarget || !sensitivity || !matrix || !difference || !inkChange) {
    return 0;
  }
  if (!ComputePrimSensitivity(g, edge, mEstimatedColors, primEstimated.get()) ||
      !ComputePrimSensitivity(g, edge, mTargetColors, primTarget.get())) {
    return 0;
  }
  // P = mean of the two primaries' sensitivities (kept in primTarget); the
  // neutral sensitivities of both ramps on P; F = 0.5 P + 0.25 NE + 0.25 NT.
  tagLAB* prim = primTarget.get();
  GetWeightedSens(3 * g, 0.5f, primEstimated.get(), primTarget.get(), prim);
  tagLAB* neutralEstimated = primEstimated.get();
  const int rampLength = count - kSensitivityPatches;
  ComputeNeutralSensitivity(g, mNeutralEstimated, kMonitorLevels, mNeutralEstimated + rampLength, prim,
                            neutralEstimated);
  ComputeNeutralSensitivity(g, mNeutralTarget, kMonitorLevels, mNeutralTarget + rampLength, prim, sensitivity.get());
  GetWeightedSens(3 * g, 0.5f, neutralEstimated, sensitivity.get(), sensitivity.get());
  GetWeightedSens(3 * g, 0.5f, prim, sensitivity.get(), sensitivity.get());
  for (int ink = 0; ink < 3; ++ink) SmoothLabData(g, window, sensitivity.get() + ink * g);

  // Estimated less target along the grey ramp, per channel.
  float* dL = difference.get();
  float* da = dL + g;
  float* db = da + g;
  for (int t = 0; t < g; ++t) {
    const int v = 16 * t < 255 ? 16 * t : 255;
    const tagLAB d = LabSub(LinearInterp1DLab(rampLength, 255, mNeutralEstimated, v),
                            LinearInterp1DLab(rampLength, 255, mNeutralTarget, v));
    dL[t] = d.L;
    da[t] = d.a;
    db[t] = d.b;
  }
  SmoothFloatData(dL, g, window);
  SmoothFloatData(da, g, window);
  SmoothFloatData(db, g, window);

  // Ink changes that make that difference, level by level.
  float* change = inkChange.get();
  for (int t = 1; t < g - 1; ++t) {
    const int v = 16 * t;
    float* j = matrix.get();
    for (int ink = 0; ink < 3; ++ink) {
      const tagLAB s = LinearInterp1DLab(g, 255, sensitivity.get() + ink * g, v);
      j[0 * 3 + ink] = s.L;
      j[1 * 3 + ink] = s.a;
      j[2 * 3 + ink] = s.b;
    }
    if (!InvertMatrix(3, j)) {
      continue;  // a singular level keeps no change
    }
    for (int ink = 0; ink < 3; ++ink) {
      change[ink * g + t] = j[ink * 3 + 0] * dL[t] + j[ink * 3 + 1] * da[t] + j[ink * 3 + 2] * db[t];
    }
  }
  for (int ink = 0; ink < 3; ++ink) SmoothFloatData(change + ink * g, g, window);

  const int step = 256 / (edge - 1);
  out[0] = {0.0f, 0.0f, 0.0f};
  for (int q = 1; q < edge; ++q) {
    const int v = step * q < 255 ? step * q : 255;
    out[q] = {-LinearInterp1DFloat(g, 255, change, v), -LinearInterp1DFloat(g, 255, change + g, v),
              -LinearInterp1DFloat(g, 255, change + 2 * g, v)};
  }
  return 1;
}
