// CoCo's moving-average smoothing of float series and of the channels of a
// Lab series.
#include <algorithm>
#include <cstddef>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoMemory.h"

namespace {

// Smooths the series element(0) .. element(count - 1) in place.
template <class Element>
void Smooth(int count, int window, Element element) {
  if (window < 2) {
    return;
  }
  int radius = window / 2;
  while (2 * radius + 1 > count && radius > 1) {
    --radius;
  }
  if (2 * radius + 1 > count) {
    return;
  }
  auto original = TryAllocate<float>(static_cast<std::size_t>(count));
  if (!original) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    original[i] = element(i);
  }
  for (int i = 0; i < count; ++i) {
    // The radius shrinks near the ends so the window stays centred; the
    // end values themselves keep their value.
    int r = std::min({radius, i, count - 1 - i});
    if (r < 1) {
      continue;
    }
    float sum = 0.0f;
    for (int j = i - r; j <= i + r; ++j) {
      sum += original[j];
    }
    element(i) = sum / static_cast<float>(2 * r + 1);
  }
}

}  // namespace

void CoCo::SmoothFloatData(float* data, int count, int window) {
  Smooth(count, window, [data](int i) -> float& { return data[i]; });
}

void CoCo::SmoothLabData(int count, int window, tagLAB* data) {
  for (float tagLAB::*channel : {&tagLAB::L, &tagLAB::a, &tagLAB::b}) {
    Smooth(count, window, [data, channel](int i) -> float& { return data[i].*channel; });
  }
}
