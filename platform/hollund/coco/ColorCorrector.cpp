// ColorCorrector's model deltas and neutral ramps. Each cube node's
// estimated colour is matched to the nearest target node; the calibration
// file's local model of that node turns the colour residual into ink-level
// changes, and the delta is the difference of the curve values at the
// node's own level and at the level that prints the estimated colour on the
// target.
#include <cstddef>

#include "platform/hollund/coco/CoCoFileLayout.h"
#include "platform/hollund/coco/CoCoMemory.h"
#include "platform/hollund/coco/ColorCorrector.h"

namespace {

constexpr int kModelTerms = 6;
constexpr int kNodeCoefficients = 18;
constexpr std::size_t kModelNodes = coco_file::kModel + 2 * kModelTerms;

float Distance2(const tagLAB& p, const tagLAB& q) {
  const float dl = p.L - q.L;
  const float da = p.a - q.a;
  const float db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

}  // namespace

int ColorCorrector::ComputeDeltaValuesByModel(int edge, const std::uint8_t* cocoBin, const tagLAB* target,
                                              const tagLAB* estimated, float* cyan, float* magenta, float* yellow) {
  auto terms = TryAllocate<float>(kModelTerms);
  if (!terms) {
    return 0;
  }
  const int step = 256 / (edge - 1);
  const int nodes = edge * edge * edge;
  float divisors[kModelTerms];
  for (int i = 0; i < kModelTerms; ++i) {
    divisors[i] = static_cast<float>(coco_file::ReadS16(cocoBin, coco_file::kModel + 2 * i));
  }
  auto level = [step](int index) { return step * index < 255 ? step * index : 255; };
  float* planes[3] = {cyan, magenta, yellow};

  for (int j = 0; j < nodes; ++j) {
    int nodeAxes[3];
    GetCubeAxesDexsFrom1DIndex(j, edge, &nodeAxes[0], &nodeAxes[1], &nodeAxes[2]);

    int k = j;
    float best = Distance2(estimated[j], target[j]);
    for (int t = 0; t < nodes; ++t) {
      const float d = Distance2(estimated[j], target[t]);
      if (d < best) {
        best = d;
        k = t;
      }
    }
    const float dl = estimated[j].L - target[k].L;
    const float da = estimated[j].a - target[k].a;
    const float db = estimated[j].b - target[k].b;
    terms[0] = dl;
    terms[1] = da;
    terms[2] = db;
    terms[3] = dl * da;
    terms[4] = dl * db;
    terms[5] = da * db;

    int targetAxes[3];
    GetCubeAxesDexsFrom1DIndex(k, edge, &targetAxes[0], &targetAxes[1], &targetAxes[2]);
    const std::size_t record = kModelNodes + static_cast<std::size_t>(k) * kNodeCoefficients * 2;
    for (int ink = 0; ink < 3; ++ink) {
      float sum = 0.0f;
      for (int i = 0; i < kModelTerms; ++i) {
        const float r = static_cast<float>(coco_file::ReadS16(cocoBin, record + 2 * (ink * kModelTerms + i)));
        sum += r / divisors[i] * terms[i];
      }
      // A change of a full range or more ends at 0 or 255 whatever it is,
      // so the rounded change is held there before the level is added.
      const int change = SetIntDataToRange(RoundHalfAway(sum), -255, 255);
      const int moved = SetIntDataToRange(change + level(targetAxes[ink]), 0, 255);
      const std::uint8_t* curve = cocoBin + coco_file::kCurves + 256 * ink;
      planes[ink][j] = static_cast<float>(curve[level(nodeAxes[ink])] - curve[moved]);
    }
  }
  return 1;
}

int ColorCorrector::MoveNeutralDataToNeutralBuf(int edge, int extra, int neutralGrid, const tagLAB* set,
                                                tagLAB* out) {
  const int stride = (neutralGrid - 1) / (edge - 1);
  const int diagonal = edge * edge + edge + 1;
  const int cube = edge * edge * edge;
  int diagonalUsed = 0;
  int extraUsed = 0;
  for (int t = 0; t < edge + extra; ++t) {
    if (t % stride == 0 && diagonalUsed < edge) {
      out[t] = set[diagonalUsed * diagonal];
      ++diagonalUsed;
    } else {
      out[t] = set[cube + extraUsed];
      ++extraUsed;
    }
  }
  return 1;
}
