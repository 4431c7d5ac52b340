// CoCo's interpolation, cube-index, hue-angle and Lab helpers.
#include "platform/hollund/coco/CoCo.h"

#include <cmath>

// The equal-x case returns the mean of y0 and y1 so the division below never divides by zero.
// Otherwise x is not clamped: the points (0, 2) and (4, 10) give 2 + 6 * 8 / 4 = 14 at x = 6.
float CoCo::LinearInterp(float x0, float y0, float x1, float y1, float x) {
  if (x1 == x0) {
    return (y0 + y1) * 0.5f;
  }
  return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

namespace {

// Sample i below position p, the fraction of the way to the next, and that
// next sample (i itself at the last one).
struct SamplePosition {
  float p;
  int i;
  int upper;
};

// The position is x * (n - 1) / m. For example, n = 5, m = 255, x = 100 gives p = 1.5686, i = 1
// and upper = 2. At x = m, p is n - 1, so upper stays at i and no sample past the end is read.
SamplePosition Locate(int n, int m, int x) {
  SamplePosition s;
  s.p = static_cast<float>(x) * static_cast<float>(n - 1) / static_cast<float>(m);
  s.i = static_cast<int>(s.p);
  s.upper = s.i < n - 1 ? s.i + 1 : s.i;
  return s;
}

}  // namespace

float CoCo::LinearInterp1DFloat(int n, int m, const float* samples, int x) {
  SamplePosition s = Locate(n, m, x);
  // t is the fraction past sample i. With p = 1.5686 the result is 0.4314 * samples[1] + 0.5686 *
  // samples[2].
  float t = s.p - static_cast<float>(s.i);
  return (1.0f - t) * samples[s.i] + t * samples[s.upper];
}

tagLAB CoCo::LinearInterp1DLab(int n, int m, const tagLAB* samples, int x) {
  SamplePosition s = Locate(n, m, x);
  // Sample indices serve as the x positions. At the last sample x0 == x1, so LinearInterp returns
  // the mean of one sample with itself, which is that sample.
  float x0 = static_cast<float>(s.i);
  float x1 = static_cast<float>(s.upper);
  const tagLAB& lo = samples[s.i];
  const tagLAB& hi = samples[s.upper];
  return {LinearInterp(x0, lo.L, x1, hi.L, s.p), LinearInterp(x0, lo.a, x1, hi.a, s.p),
          LinearInterp(x0, lo.b, x1, hi.b, s.p)};
}

// The index is split as i * n * n + j * n + k. For index 14 and n = 3: i = 1, j = (14 - 9) / 3 =
// 1, k = 14 - 9 - 3 = 2.
void CoCo::GetCubeAxesDexsFrom1DIndex(int index, int n, int* i, int* j, int* k) {
  *i = index / (n * n);
  *j = (index - *i * n * n) / n;
  *k = index - *i * n * n - *j * n;
}

int CoCo::DataNumToCubeDim(int count) {
  float root = static_cast<float>(std::pow(static_cast<double>(count), static_cast<double>(0.33333334f)));
  // Adding 0.1 lets a root that lands just under an integer truncate to it. The cube check then
  // rejects every other count: 57 gives r = 3, and 27 != 57, so the result is 0.
  int r = static_cast<int>(root + 0.1);
  return r * r * r == count ? r : 0;
}

int CoCo::isCube(int count) { return DataNumToCubeDim(count); }

float CoCo::NormalizeDegree(float degrees) {
  // One turn is removed or added per pass, so 725 becomes 5 and -30 becomes 330.
  while (degrees >= 360.0f) {
    degrees -= 360.0f;
  }
  while (degrees < 0.0f) {
    degrees += 360.0f;
  }
  return degrees;
}

float CoCo::NormalizeDegreeDiff(float degrees) {
  // Only one turn is added or removed: 200 becomes -160 and -190 becomes 170. Values beyond ±540
  // therefore stay outside [-180, 180].
  if (std::fabs(degrees) <= 180.0f) {
    return degrees;
  }
  return degrees > 0.0f ? degrees - 360.0f : degrees + 360.0f;
}

float CoCo::Get2DPointAngle(float a, float b) {
  // The angles are these four-decimal values, not the exact multiples of pi:
  // hues computed with them differ slightly from the true ones (0, 5 gives
  // 90.0002 degrees), and the stored tables were made that way.
  constexpr float kHalfPi = 1.5708f;
  constexpr float kPi = 3.1416f;
  constexpr float kThreeHalvesPi = 4.7124f;
  constexpr float kTwoPi = 6.2832f;
  // A zero a is decided here because b / a would divide by zero. The point (0, 0) gets angle 0.
  if (a == 0.0f) {
    if (b == 0.0f) {
      return 0.0f;
    }
    return b > 0.0f ? kHalfPi : kThreeHalvesPi;
  }
  // t is the reference angle in [0, pi/2], and the signs pick the quadrant. For a = -1, b = -1: t
  // = 0.7854, giving kPi + t = 3.927.
  float t = static_cast<float>(std::atan(static_cast<double>(std::fabs(b / a))));
  if (a > 0.0f) {
    return b >= 0.0f ? t : kTwoPi - t;
  }
  return b >= 0.0f ? kPi - t : kPi + t;
}

void CoCo::AbToChromaDegree(float a, float b, float* chroma, float* hue) {
  *chroma = std::sqrt(a * a + b * b);
  *hue = NormalizeDegree(Get2DPointAngle(a, b) * 57.29578f);
}

void CoCo::AbFromChromaHue(float chroma, float hue, float* a, float* b) {
  float h = NormalizeDegree(hue);
  if (chroma < 0.0f) {
    chroma = 0.0f;
  }
  // Exact 90 and 270 are handled apart because the tangent there is unbounded.
  if (h == 90.0f) {
    *a = 0.0f;
    *b = chroma;
    return;
  }
  if (h == 270.0f) {
    *a = 0.0f;
    *b = -chroma;
    return;
  }
  // |a| = chroma / sqrt(1 + tan²) = chroma * |cos h| and |b| = |tan h| * |a|. The quadrant sets
  // the signs. Chroma 10 at hue 135 gives t = 1 and (-7.071, 7.071).
  float t = std::fabs(static_cast<float>(std::tan(static_cast<double>(h * 0.017453292f))));
  float s = std::sqrt(t * t + 1.0f);
  float av = chroma / s;
  float bv = t * av;
  if (h > 90.0f && h < 270.0f) {
    av = -av;
  }
  if (h > 180.0f && h < 360.0f) {
    bv = -bv;
  }
  *a = av;
  *b = bv;
}

void CoCo::AbFromChromaDegree(float chroma, float hue, float* a, float* b) { AbFromChromaHue(chroma, hue, a, b); }

tagLAB CoCo::LabMul(tagLAB p, float factor) { return {p.L * factor, p.a * factor, p.b * factor}; }

tagLAB CoCo::LabSub(tagLAB p, tagLAB q) { return {p.L - q.L, p.a - q.a, p.b - q.b}; }
