// CoCo's delta-table safeguards: the corrector's raw per-node ink deltas
// are made plausible before they edit a colour table. Deltas of inks a node
// does not print are cleared; each delta is held near its ink's typical
// ratio of delta to level and within absolute limits that shrink when the
// three inks disagree; every grid line and the grey axis are smoothed by a
// parabola; the result is rounded into signed bytes.
#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoMemory.h"

namespace {

// Deltas lie as three ink planes of kPlane nodes on the five levels of the 149-patch cube; kTerms
// 3 makes every fit the parabola c0 + c1 x + c2 x^2.
constexpr int kEdge = 5;
constexpr int kPlane = kEdge * kEdge * kEdge;
constexpr std::uint8_t kLevels[kEdge] = {0, 64, 128, 192, 255};
constexpr int kTerms = 3;

// Zero and NaN count as positive.
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

// Rounds half away from zero (2.5 to 3, -2.5 to -3) and saturates instead of overflowing the cast;
// 2147483520 is the largest float below 2^31, and NaN gives 0.
int CoCo::RoundHalfAway(float v) {
  if (std::isnan(v)) {
    return 0;
  }
  float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
  if (r >= 2147483520.0f) {
    return std::numeric_limits<int>::max();
  }
  if (r <= -2147483648.0f) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(r);
}

int CoCo::SafeguardDeltaTable(int count, float* deltas, signed char* table) {
  return SafeguardCmyOrKcmDeltaData(count, deltas, table);
}

// Clears each ink's delta at the nodes where the axis index reported for that ink is 0, the
// level-0 face of the grid.
void CoCo::CleanDeltaDataFaces(int edge, float* cyan, float* magenta, float* yellow) {
  for (int node = 0; node < edge * edge * edge; ++node) {
    int c, m, y;
    GetCubeAxesDexsFrom1DIndex(node, edge, &c, &m, &y);
    if (c == 0) cyan[node] = 0.0f;
    if (m == 0) magenta[node] = 0.0f;
    if (y == 0) yellow[node] = 0.0f;
  }
}

// Ratios are delta over level for at most eight entries; a zero level gives ratio 0, yet the mean
// still divides by the full count, so such entries pull it toward 0.
void CoCo::GetDeltaDataStat(int count, const std::uint8_t* levels, const float* values, float* mean,
                            float* median) {
  float ratios[8] = {};
  if (count > 8) count = 8;
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) {
    ratios[i] = levels[i] != 0 ? values[i] / static_cast<float>(levels[i]) : 0.0f;
    if (levels[i] != 0) sum += ratios[i];
  }
  *mean = count > 0 ? sum / static_cast<float>(count) : 0.0f;

  // The median as the ratio with exactly h strictly greater ones, h
  // allowing for tied ratios; with no such ratio it is 0.
  int tied = 0;
  // tied counts the entries whose ratio equals another entry's. For 0.1, 0.2, 0.3, h is 1 and the
  // median is 0.2; for 0.1, 0.1, 0.3, tied is 2, h is (3 - 2 + 1) / 2 = 1 and the median is 0.1.
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      if (j != i && ratios[j] == ratios[i]) {
        ++tied;
        break;
      }
    }
  }
  const int h = (count - tied + (tied > 0 ? 1 : 0)) / 2;
  *median = 0.0f;
  for (int i = 0; i < count; ++i) {
    int greater = 0;
    for (int j = 0; j < count; ++j) {
      if (j != i && ratios[j] > ratios[i]) ++greater;
    }
    if (greater == h) {
      *median = ratios[i];
      return;
    }
  }
}

// For edge 5 the inner nodes are k = 1..3 at levels 64, 128, 192, hence levels + 1; statistics
// gets the means in 0..2 and the medians in 3..5, and work must hold edge - 2 values.
void CoCo::FindDeltaDataPrimStatus(int edge, const std::uint8_t* levels, const float* cyan, const float* magenta,
                                   const float* yellow, float* work, float* statistics) {
  // Inner nodes of each ink's own axis: (k, 0, 0), (0, k, 0), (0, 0, k).
  const int inner = edge - 2;
  const float* planes[3] = {cyan, magenta, yellow};
  const int strides[3] = {edge * edge, edge, 1};
  for (int ink = 0; ink < 3; ++ink) {
    for (int k = 1; k <= inner; ++k) {
      work[k - 1] = planes[ink][k * strides[ink]];
    }
    GetDeltaDataStat(inner, levels + 1, work, &statistics[ink], &statistics[3 + ink]);
  }
}

// Each ink's factor comes from the two capped mean differences that involve it (cyan: cyan-magenta
// and yellow-cyan); the larger one d gives min(mChannelFactorBase / d, 1), so agreement keeps the
// limits whole and d at twice the base halves them.
void CoCo::DetermineChannelDifferenceFactors(const float* statistics, float* cyan, float* magenta, float* yellow) {
  const float cap = 2.0f * mMaxDeltaRatio;
  const float dc = std::fmin(std::fabs(statistics[0] - statistics[1]), cap);
  const float dm = std::fmin(std::fabs(statistics[1] - statistics[2]), cap);
  const float dy = std::fmin(std::fabs(statistics[2] - statistics[0]), cap);
  auto factor = [this](float d1, float d2) {
    const float larger = std::fmax(d1, d2);
    if (larger == 0.0f) return 1.0f;
    return std::fmin(mChannelFactorBase / larger, 1.0f);
  };
  *cyan = factor(dc, dy);
  *magenta = factor(dm, dc);
  *yellow = factor(dy, dm);
}

void CoCo::GlobalGuardOne(float absLimit, float ratioLimit, std::uint8_t level, float mean, float median,
                          float* value) {
  float delta = *value;
  // A zero-level node has no ratio, so only the absolute limit applies to it.
  if (level != 0) {
    const float l = static_cast<float>(level);
    float rho = delta / l;
    if (rho * mean < 0.0f) {
      // Against the ink's trend: at most the (zero) opposite allowance.
      if (std::fabs(rho) > mOppositeRatioLimit) {
        rho = Sign(rho) * mOppositeRatioLimit;
        delta = rho * l;
      }
    } else if (std::fabs(rho - median) > mRatioTolerance) {
      rho = rho >= median ? median + mRatioTolerance : median - mRatioTolerance;
      delta = rho * l;
    }
    if (std::fabs(rho) > ratioLimit) {
      delta = Sign(delta) * ratioLimit * l;
    }
  }
  if (std::fabs(delta) > absLimit) {
    delta = Sign(delta) * absLimit;
  }
  *value = delta;
}

// Replaces a grid line by its parabola fit. A fitted end beyond mMaxDelta stops the rewrite there
// and returns 0, with the coefficients left in the buffer for FixUsingTwoEndValues to evaluate.
int CoCo::FitGridLine(int start, int offset, int stride, int count, float* values, const std::uint8_t* levels,
                      float* work, int terms, float* coefficients) {
  float* line = values + start + offset;
  for (int k = 0; k < count; ++k) {
    work[k] = line[k * stride];
  }
  if (!FitCurve(count, levels, work, terms, coefficients)) {
    // No fit to go by (no memory for it): the line stays as it is and
    // needs no repair.
    return 1;
  }
  const float limit = static_cast<float>(mMaxDelta);
  for (int k = 0; k < count; ++k) {
    const float fitted = GetFittedValue(terms, coefficients, static_cast<float>(levels[k]));
    line[k * stride] = fitted;
    if ((k == 0 || k == count - 1) && std::fabs(fitted) > limit) {
      return 0;
    }
  }
  return 1;
}

int CoCo::FixUsingTwoEndValues(int start, int offset, int stride, int count, float* values,
                               const std::uint8_t* levels, float* work, int terms, float* coefficients) {
  float* line = values + start + offset;
  const int n = count;
  const float limit = static_cast<float>(mMaxDelta);
  for (int k = 0; k < n; ++k) {
    work[k] = GetFittedValue(terms, coefficients, static_cast<float>(levels[k]));
  }
  const float a = std::fmax(-limit, std::fmin(work[0], limit));
  const float b = std::fmax(-limit, std::fmin(work[n - 1], limit));
  // Ends of opposite signs, or both zero, leave the line as it is.
  if (a * b < 0.0f || (a == 0.0f && b == 0.0f)) {
    return 1;
  }
  const float sign = a != 0.0f ? Sign(a) : Sign(b);
  const bool aLeads = std::fabs(a) > std::fabs(b);
  int p = -1;
  for (int k = 0; k < n; ++k) {
    if (work[k] * sign < 0.0f) {
      p = k;
      if (aLeads) break;
    }
  }
  // p is the first node of the opposite sign when the first end leads, else the last; none found,
  // or one at an end, leaves the line.
  if (p <= 0 || p == n - 1) {
    return 1;
  }
  // The leading end bends through a vertex at node q, no nearer to that end than the middle: with
  // n = 5, a leading and p = 1, q is 2 (level 128) and the vertex is a / 4, capped at
  // mMaxDeltaRatio x 128.
  const int q = aLeads ? (p > n / 2 ? p : n / 2) : (p < n / 2 ? p : n / 2);
  const float lq = static_cast<float>(levels[q]);
  float vertex = (aLeads ? a : b) / static_cast<float>(n - 1);
  const float vertexLimit = mMaxDeltaRatio * lq;
  if (std::fabs(vertex) > vertexLimit) vertex = Sign(vertex) * vertexLimit;

  const float l0 = static_cast<float>(levels[0]);
  const float ln = static_cast<float>(levels[n - 1]);
  // The leading side becomes a parabola from its end to the vertex (0.0001 keeps the divisor
  // nonzero), the other side a straight line from the vertex to the other clamped end.
  for (int k = 0; k < n; ++k) {
    const float lk = static_cast<float>(levels[k]);
    float v;
    if (aLeads) {
      if (k < q) {
        const float w = (a - vertex) / ((l0 - lq) * (l0 - lq) + 0.0001f);
        v = vertex + w * (lk - lq) * (lk - lq);
      } else {
        v = LinearInterp(lq, vertex, ln, b, lk);
      }
    } else {
      if (k <= q) {
        v = LinearInterp(l0, a, lq, vertex, lk);
      } else {
        const float w = (b - vertex) / ((ln - lq) * (ln - lq) + 0.0001f);
        v = vertex + w * (lk - lq) * (lk - lq);
      }
    }
    line[k * stride] = v;
  }
  return 1;
}

// deltas holds the cyan, magenta and yellow planes in that order, at least 375 values; table
// receives 375 signed bytes.
int CoCo::SafeguardCmyOrKcmDeltaData(int count, float* deltas, signed char* table) {
  auto levels = TryAllocate<std::uint8_t>(kEdge);
  auto statistics = TryAllocate<float>(6);
  auto work = TryAllocate<float>(kEdge);
  auto coefficients = TryAllocate<float>(kTerms);
  if (!levels || !statistics || !work || !coefficients || count < 3 * kPlane) {
    return 0;
  }
  for (int k = 0; k < kEdge; ++k) levels[k] = kLevels[k];
  float* planes[3] = {deltas, deltas + kPlane, deltas + 2 * kPlane};
  const int axisStride[3] = {kEdge * kEdge, kEdge, 1};

  auto guardAll = [&]() {
    FindDeltaDataPrimStatus(kEdge, levels.get(), planes[0], planes[1], planes[2], work.get(), statistics.get());
    float factors[3];
    DetermineChannelDifferenceFactors(statistics.get(), &factors[0], &factors[1], &factors[2]);
    for (int node = 0; node < kPlane; ++node) {
      int axes[3];
      GetCubeAxesDexsFrom1DIndex(node, kEdge, &axes[0], &axes[1], &axes[2]);
      for (int ink = 0; ink < 3; ++ink) {
        GlobalGuardOne(factors[ink] * static_cast<float>(mMaxDelta), factors[ink] * mMaxDeltaRatio,
                       levels[axes[ink]], statistics[ink], statistics[3 + ink], &planes[ink][node]);
      }
    }
  };

  CleanDeltaDataFaces(kEdge, planes[0], planes[1], planes[2]);
  guardAll();

  // Grid lines along each plane's own axis: yellow, then magenta, then cyan.
  for (int ink = 2; ink >= 0; --ink) {
    const int stride = axisStride[ink];
    for (int node = 0; node < kPlane; ++node) {
      int axes[3];
      GetCubeAxesDexsFrom1DIndex(node, kEdge, &axes[0], &axes[1], &axes[2]);
      // Each ink has 25 lines: a node whose own axis index is 0 starts one, and stride steps along
      // that axis.
      if (axes[ink] != 0) continue;  // the first node of each line
      if (!FitGridLine(ink * kPlane, node, stride, kEdge, deltas, levels.get(), work.get(), kTerms,
                       coefficients.get())) {
        FixUsingTwoEndValues(ink * kPlane, node, stride, kEdge, deltas, levels.get(), work.get(), kTerms,
                             coefficients.get());
      }
    }
  }

  // The second guard recomputes the statistics from the smoothed planes, since the fits may have
  // moved values past the limits; the faces are cleared again because fits can leave nonzero
  // values there.
  guardAll();
  CleanDeltaDataFaces(kEdge, planes[0], planes[1], planes[2]);

  // Grey axis: the diagonal nodes 31 k; the paper node keeps its value.
  const int diagonal = kEdge * kEdge + kEdge + 1;
  for (int ink = 0; ink < 3; ++ink) {
    for (int k = 0; k < kEdge; ++k) work[k] = planes[ink][k * diagonal];
    if (!FitCurve(kEdge, levels.get(), work.get(), kTerms, coefficients.get())) continue;
    for (int k = 1; k < kEdge; ++k) {
      planes[ink][k * diagonal] = GetFittedValue(kTerms, coefficients.get(), static_cast<float>(levels[k]));
    }
  }

  for (int i = 0; i < 3 * kPlane; ++i) {
    // Each delta is rounded, then clamped to a signed byte: 130.4 gives 130, then 127; -3.5 gives
    // -4.
    table[i] = static_cast<signed char>(SetIntDataToRange(RoundHalfAway(deltas[i]), -128, 127));
  }
  return 1;
}
