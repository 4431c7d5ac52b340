// NeugModel3's set-up (dot areas, smoothing, spline) and its prediction of
// a device colour.
#include "platform/hollund/coco/NeugModel3.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/hollund/coco/CoCoMemory.h"

namespace {

float Channel(const tagCOLOR_VAL& v, int ch) { return ch == 0 ? v.X : ch == 1 ? v.Y : v.Z; }

// x^p, and 0 for x = 0 (zero is never raised to a power).
float PowerOrZero(float x, float p) {
  return x == 0.0f ? 0.0f : static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(p)));
}

}  // namespace

int NeugModel3::SetupModel(int inkCount, int gridCount, const std::uint8_t* gridLevels, int rampCount,
                           const std::uint8_t* rampLevels, const tagCOLOR_VAL* ramps, const tagCOLOR_VAL* cube) {
  assert(inkCount >= 1 && gridCount >= 2 && rampCount >= 2);
  // The limits match the fixed arrays: mRampLevels holds 17, mRamps 51 (3 inks x 17) and mCube 27.
  // Nothing is stored before both checks pass, so a rejected call leaves the previous model as it
  // was.
  if (inkCount > 3 || gridCount > 3 || rampCount > 17) {
    return 0;
  }
  // gridCount raised to inkCount, for example 3 levels on 3 inks give 27 overprint records.
  const int cubeCount = static_cast<int>(std::pow(static_cast<double>(gridCount), static_cast<double>(inkCount)));
  if (cubeCount > 27) {
    return 0;
  }
  mInkCount = inkCount;
  mGridCount = gridCount;
  mRampCount = rampCount;
  std::memcpy(mGridLevels, gridLevels, static_cast<std::size_t>(gridCount));
  std::memcpy(mRampLevels, rampLevels, static_cast<std::size_t>(rampCount));
  std::memcpy(mRamps, ramps, sizeof(tagCOLOR_VAL) * static_cast<std::size_t>(inkCount * rampCount));
  std::memcpy(mCube, cube, sizeof(tagCOLOR_VAL) * static_cast<std::size_t>(cubeCount));
  return ComputeAreaCoverage() ? 1 : 0;
}

int NeugModel3::ComputeAreaCoverage() {
  auto coverage = TryAllocate<float>(256);
  auto knots = TryAllocate<float>(256);
  auto levels = TryAllocate<float>(256);
  if (!coverage || !knots || !levels) {
    return 0;
  }
  for (int v = 0; v < 256; ++v) {
    levels[v] = static_cast<float>(v);
  }
  // p = 1 / mPower is the Yule-Nielsen exponent. The coverage tables are built here, so they keep
  // the mPower in force at set-up, and a later SetPowers does not rebuild them.
  const float p = 1.0f / mPower;
  const int last = mRampCount - 1;
  for (int k = 0; k < mRampCount; ++k) {
    knots[k] = static_cast<float>(mRampLevels[k]);
  }
  // The ramp's top level stands for full ink, wherever it was measured.
  knots[last] = 255.0f;
  for (int ink = 0; ink < mInkCount; ++ink) {
    const tagCOLOR_VAL* ramp = mRamps + ink * mRampCount;
    for (int ch = 0; ch < mChannelCount; ++ch) {
      for (int k = 0; k < mRampCount; ++k) {
        // Each ramp value becomes its dot area: 0 at the ramp's first level and 1 at its last. It
        // is computed per XYZ channel, so each channel gets its own coverage curve.
        coverage[k] = GetBestArea(Channel(ramp[k], ch), Channel(ramp[0], ch), Channel(ramp[last], ch), p);
      }
      SmoothFloatData(coverage.get(), mRampCount, 3);
      // A spline that could not be made would leave this table unset: the
      // set-up fails instead.
      if (!CubicSplineInterpD1(mRampCount, 256, knots.get(), coverage.get(), 0.0f, 0.0f, levels.get(),
                               mCoverage[ink][ch])) {
        return 0;
      }
    }
  }
  return 1;
}

float NeugModel3::GetBestArea(float v, float w, float s, float p) {
  const float paper = PowerOrZero(w, p);
  const float full = PowerOrZero(s, p);
  // When paper and full ink match, there is no contrast to measure coverage by, so the result is 0
  // instead of a division by zero. Example with p = 0.5, w = 81, s = 9, v = 25: (9 - 5) / (9 - 3)
  // = 0.667.
  if (paper == full) {
    return 0.0f;
  }
  return (paper - PowerOrZero(v, p)) / (paper - full);
}

int NeugModel3::CubicSplineInterpD1(int n, int m, const float* knotX, const float* knotY, float d0, float end,
                                    const float* x, float* y) {
  const std::size_t size = static_cast<std::size_t>(std::max(n, m));
  auto c = TryAllocate<float>(size);
  auto u = TryAllocate<float>(size);
  if (!c || !u) {
    return 0;
  }
  return Sp2(n, m, knotX, knotY, x, y, c.get(), u.get(), d0, end);
}

int NeugModel3::Sp2(int n, int m, const float* knotX, const float* knotY, const float* x, float* y, float* c,
                    float* u, float d0, float end) {
  // Slopes m_i at the knots, held as m_i = c_i m_(i+1) + u_i in a forward
  // sweep and resolved backwards into u.
  auto h = [knotX](int i) { return knotX[i + 1] - knotX[i]; };
  auto delta = [knotX, knotY, &h](int i) { return (knotY[i + 1] - knotY[i]) / h(i); };
  // The first row encodes m0 = -0.5 m1 + 1.5 delta0 - 0.25 h0 d0, the start slope implied by a
  // second derivative d0 at the first knot; d0 = 0 gives a natural end.
  c[0] = -0.5f;
  u[0] = 1.5f * delta(0) - 0.25f * h(0) * d0;
  for (int i = 1; i <= n - 2; ++i) {
    const float alpha = h(i - 1) / (h(i - 1) + h(i));
    const float q = (1.0f - alpha) * c[i - 1] + 2.0f;
    c[i] = -alpha / q;
    const float rhs = 3.0f * ((1.0f - alpha) * delta(i - 1) + alpha * delta(i));
    u[i] = (rhs - (1.0f - alpha) * u[i - 1]) / q;
  }
  // The last slope solves m(n-2) + 2 m(n-1) = 1.5 end delta(n-2), with the swept form of m(n-2)
  // substituted in.
  u[n - 1] = (1.5f * delta(n - 2) * end - u[n - 2]) / (2.0f + c[n - 2]);
  // Back substitution turns each u[i] into the slope m_i, working from the last knot down.
  for (int i = n - 2; i >= 0; --i) {
    u[i] = c[i] * u[i + 1] + u[i];
  }
  for (int point = 0; point < m; ++point) {
    const float at = x[point];
    int i = 0;
    // Points at or before knotX[1], including any below the first knot, use the first interval.
    // Points past the last knot use the last interval and are extrapolated by its cubic.
    if (at > knotX[1]) {
      i = 1;
      while (i < n - 2 && at > knotX[i + 1]) {
        ++i;
      }
    }
    const float span = h(i);
    const float A = (at - knotX[i]) / span;
    const float B = (knotX[i + 1] - at) / span;
    // This is the cubic Hermite form: the value terms weight the two ends by 3s^2 - 2s^3, and the
    // slope terms add h m_i B^2(1-B) and subtract h m_(i+1) A^2(1-A). At A = 0 it returns knotY[i]
    // exactly.
    y[point] = knotY[i] * B * B * (3.0f - 2.0f * B) + knotY[i + 1] * A * A * (3.0f - 2.0f * A) +
               span * u[i] * B * B * (1.0f - B) - span * u[i + 1] * A * A * (1.0f - A);
  }
  return 1;
}

void NeugModel3::GetLowIndexFromDcLevels(tagCOLOR_DC dc, int* cell) {
  const std::uint8_t levels[3] = {dc.c, dc.m, dc.y};
  for (int ink = 0; ink < mInkCount; ++ink) {
    cell[ink] = 0;
    for (int j = 0; j <= mGridCount - 2; ++j) {
      // Finds the grid interval that holds the level; the last interval also takes levels at or
      // above its top. Example with levels 0, 128, 255: both 128 and 255 give cell 1. A level
      // below the first grid level keeps cell 0.
      if (mGridLevels[j] <= levels[ink] && (levels[ink] < mGridLevels[j + 1] || j == mGridCount - 2)) {
        cell[ink] = j;
        break;
      }
    }
  }
}

void NeugModel3::GetCurrentDeltaCoverage(tagCOLOR_DC dc, const int* cell) {
  const std::uint8_t levels[3] = {dc.c, dc.m, dc.y};
  for (int ink = 0; ink < mInkCount; ++ink) {
    const int j = cell[ink];
    for (int ch = 0; ch < mChannelCount; ++ch) {
      const float* A = mCoverage[ink][ch];
      const float low = A[mGridLevels[j]];
      const float high = A[mGridLevels[j + 1]];
      // A flat coverage table over the cell gives no position, so the midpoint is used instead of
      // dividing by zero.
      if (low == high) {
        mCellFraction[ink][ch] = 0.5f;
        continue;
      }
      // The position inside the cell is measured in coverage, not in device levels. It is clamped
      // to 0..1, so levels outside the grid range stay on the cell's faces.
      const float t = (A[levels[ink]] - low) / (high - low);
      mCellFraction[ink][ch] = std::min(1.0f, std::max(0.0f, t));
    }
  }
}

void NeugModel3::DcToXyz(tagCOLOR_DC dc, float p, float* x, float* y, float* z) {
  int cell[3] = {0, 0, 0};
  GetLowIndexFromDcLevels(dc, cell);
  GetCurrentDeltaCoverage(dc, cell);
  float sums[3] = {0.0f, 0.0f, 0.0f};
  // There are 2^inkCount cell corners, for example 8 for 3 inks. Each corner is weighted by the
  // product of f or 1 - f over the inks.
  const int corners = 1 << mInkCount;
  for (int ch = 0; ch < mChannelCount; ++ch) {
    for (int corner = 0; corner < corners; ++corner) {
      float weight = 1.0f;
      int index = 0;
      for (int ink = 0; ink < mInkCount; ++ink) {
        // The last ink is the counter's lowest bit, so it changes fastest.
        const int bit = (corner >> (mInkCount - 1 - ink)) & 1;
        const float f = mCellFraction[ink][ch];
        weight *= bit ? f : 1.0f - f;
        // This is a row-major index with the first ink as the slowest axis. Example: cell (1,0,1)
        // with corner 0b011 on a 3-level grid gives 1*9 + 1*3 + 2 = 14.
        index = index * mGridCount + cell[ink] + bit;
      }
      const float v = Channel(mCube[index], ch);
      if (weight != 0.0f && v != 0.0f) {
        // Corner values are summed raised to p, and the total is then raised to mPower; with p = 1
        // / mPower this is the Yule-Nielsen average. A zero weight or value adds nothing, so it is
        // skipped.
        sums[ch] += weight * PowerOrZero(v, p);
      }
    }
  }
  *x = PowerOrZero(sums[0], mPower);
  *y = PowerOrZero(sums[1], mPower);
  *z = PowerOrZero(sums[2], mPower);
}

void NeugModel3::DcToLab(tagCOLOR_DC dc, float p, float* L, float* a, float* b) {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  DcToXyz(dc, p, &x, &y, &z);
  XyzToLab(x, y, z, L, a, b);
}
