// CoCo's least-squares polynomial fit, its Gaussian solver and the in-place
// matrix inversion. The systems are tiny (order 3 to 8), so the buffers are
// allocated per call.
#include <cmath>
#include <cstddef>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoMemory.h"

int CoCo::FitCurve(int count, const std::uint8_t* x, const float* y, int k, float* coefficients) {
  const int stride = k + 1;
  auto buffer = TryAllocate<float>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(stride));
  if (!buffer) {
    return 0;
  }
  float* m = buffer.get();
  auto at = [m, stride](int row, int col) -> float& { return m[row * stride + col]; };

  // Power sums, each term rounded to single precision before it is added:
  // column 0 holds sum x^r, the last row sum x^(k-1+r), the last column
  // sum x^r y.
  at(0, 0) = static_cast<float>(count);
  float ySum = 0.0f;
  for (int s = 0; s < count; ++s) {
    ySum += y[s];
  }
  at(0, k) = ySum;
  for (int r = 1; r < k; ++r) {
    float power = 0.0f;
    float high = 0.0f;
    float weighted = 0.0f;
    for (int s = 0; s < count; ++s) {
      double xs = static_cast<double>(x[s]);
      power += static_cast<float>(std::pow(xs, r));
      high += static_cast<float>(std::pow(xs, k - 1 + r));
      weighted += static_cast<float>(std::pow(xs, r) * static_cast<double>(y[s]));
    }
    at(r, 0) = power;
    at(k - 1, r) = high;
    at(r, k) = weighted;
  }
  // The rest of the normal matrix: entry (i, j) is the sum of x^(i+j),
  // found in column 0 or in the last row.
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      at(i, j) = i + j <= k - 1 ? at(i + j, 0) : at(k - 1, i + j - k + 1);
    }
  }
  return ComputeCurveCoefficients(k, m, coefficients);
}

int CoCo::ComputeCurveCoefficients(int k, float* matrix, float* out) {
  const int stride = k + 1;
  auto at = [matrix, stride](int row, int col) -> float& { return matrix[row * stride + col]; };
  for (int c = 0; c < k; ++c) {
    int pivotRow = c;
    while (pivotRow < k && at(pivotRow, c) == 0.0f) {
      ++pivotRow;
    }
    if (pivotRow == k) {
      return 0;
    }
    if (pivotRow != c) {
      for (int j = c; j <= k; ++j) {
        float t = at(c, j);
        at(c, j) = at(pivotRow, j);
        at(pivotRow, j) = t;
      }
    }
    float pivot = at(c, c);
    for (int j = c + 1; j <= k; ++j) {
      at(c, j) /= pivot;
    }
    for (int r = c + 1; r < k; ++r) {
      float factor = at(r, c);
      for (int j = c + 1; j <= k; ++j) {
        at(r, j) -= factor * at(c, j);
      }
    }
  }
  out[k - 1] = at(k - 1, k);
  for (int i = k - 2; i >= 0; --i) {
    float v = at(i, k);
    for (int j = i + 1; j < k; ++j) {
      v -= at(i, j) * out[j];
    }
    out[i] = v;
  }
  return 1;
}

float CoCo::GetFittedValue(int k, const float* coefficients, float x) {
  float value = coefficients[0];
  float power = 1.0f;
  for (int i = 1; i < k; ++i) {
    power *= x;
    value += coefficients[i] * power;
  }
  return value;
}

int CoCo::InvertMatrix(int n, float* matrix) {
  // Rank-one updates: starting from A = M - I, row k is swapped for the
  // unit row in turn and the whole matrix corrected by the outer product of
  // column k and the old row (Sherman-Morrison); after n steps the matrix
  // holds M's inverse.
  auto u = TryAllocate<float>(static_cast<std::size_t>(n));
  if (!u) {
    return 0;
  }
  auto at = [matrix, n](int row, int col) -> float& { return matrix[row * n + col]; };
  for (int i = 0; i < n; ++i) {
    at(i, i) -= 1.0f;
  }
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < n; ++j) {
      u[j] = at(k, j);
      at(k, j) = j == k ? 1.0f : 0.0f;
    }
    float d = u[k] + 1.0f;
    if (std::fabs(d) < 1e-10f) {
      return 0;
    }
    for (int i = 0; i < n; ++i) {
      float f = at(i, k) / d;
      for (int j = 0; j < n; ++j) {
        at(i, j) -= f * u[j];
      }
    }
  }
  return 1;
}
