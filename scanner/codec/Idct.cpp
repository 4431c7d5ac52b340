// The inverse transform (see Idct.h). The arithmetic runs in 64 bits: the
// device's data set the coefficients, and a hostile band must not be able to
// overflow the fixed-point sums; for every coefficient a real band can hold
// the results are those of 32-bit arithmetic.
#include "scanner/codec/Idct.h"

#include <climits>
#include <cstdint>

namespace {
using Wide = std::int64_t;

// cos/sin products of the rotation stages, scaled by 2^13.
constexpr Wide k0_298631336 = 2446;
constexpr Wide k0_390180644 = 3196;
constexpr Wide k0_541196100 = 4433;
constexpr Wide k0_765366865 = 6270;
constexpr Wide k0_899976223 = 7373;
constexpr Wide k1_175875602 = 9633;
constexpr Wide k1_501321110 = 12299;
constexpr Wide k1_847759065 = 15137;
constexpr Wide k1_961570560 = 16069;
constexpr Wide k2_053119869 = 16819;
constexpr Wide k2_562915447 = 20995;
constexpr Wide k3_072711026 = 25172;
constexpr int kConstBits = 13;

// One 8-point transform over in[0], in[step], ... into out[0], out[step], ...
// before descaling.
template <typename In>
inline void Transform8(const In* in, int step, Wide* out) {
  // Even part: the rotation of inputs 2 and 6, then the butterfly with 0 and 4.
  Wide z2 = in[2 * step];
  Wide z3 = in[6 * step];
  Wide z1 = (z2 + z3) * k0_541196100;
  const Wide even2 = z1 - z3 * k1_847759065;
  const Wide even3 = z1 + z2 * k0_765366865;
  z2 = in[0];
  z3 = in[4 * step];
  const Wide even0 = (z2 + z3) * (Wide{1} << kConstBits);
  const Wide even1 = (z2 - z3) * (Wide{1} << kConstBits);
  const Wide t10 = even0 + even3;
  const Wide t13 = even0 - even3;
  const Wide t11 = even1 + even2;
  const Wide t12 = even1 - even2;

  // Odd part: inputs 7, 5, 3, 1.
  Wide o0 = in[7 * step];
  Wide o1 = in[5 * step];
  Wide o2 = in[3 * step];
  Wide o3 = in[1 * step];
  Wide a1 = o0 + o3;
  Wide a2 = o1 + o2;
  Wide a3 = o0 + o2;
  Wide a4 = o1 + o3;
  const Wide a5 = (a3 + a4) * k1_175875602;
  o0 *= k0_298631336;
  o1 *= k2_053119869;
  o2 *= k3_072711026;
  o3 *= k1_501321110;
  a1 *= -k0_899976223;
  a2 *= -k2_562915447;
  a3 *= -k1_961570560;
  a4 *= -k0_390180644;
  a3 += a5;
  a4 += a5;
  o0 += a1 + a3;
  o1 += a2 + a4;
  o2 += a2 + a3;
  o3 += a1 + a4;

  out[0] = t10 + o3;
  out[7 * step] = t10 - o3;
  out[1 * step] = t11 + o2;
  out[6 * step] = t11 - o2;
  out[2 * step] = t12 + o1;
  out[5 * step] = t12 - o1;
  out[3 * step] = t13 + o0;
  out[4 * step] = t13 - o0;
}

inline int ToInt(Wide v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

void jpeg_idct(const int* coefficients, int* samples) {
  Wide work[64];
  Wide column[64];
  for (int row = 0; row < 8; ++row) {
    Wide out[8];
    Transform8(coefficients + row * 8, 1, out);
    for (int i = 0; i < 8; ++i) work[row * 8 + i] = (out[i] + 1024) >> 11;
  }
  for (int col = 0; col < 8; ++col) Transform8(work + col, 8, column + col);
  for (int col = 0; col < 8; ++col) {
    for (int row = 0; row < 8; ++row) {
      samples[row * 8 + col] = ToInt((column[row * 8 + col] + 131072) >> 18);
    }
  }
}
