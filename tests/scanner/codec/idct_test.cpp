// The integer inverse transform against the transform's formula in floating
// point, and its stated traits: flat blocks from DC alone, no level shift,
// no limiting.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "scanner/codec/Idct.h"

namespace {
void ReferenceIdct(const int* in, double* out) {
  const double pi = 3.14159265358979323846;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
          const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
          const double cv = v == 0 ? std::sqrt(0.5) : 1.0;
          sum += cu * cv * in[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                 std::cos((2 * y + 1) * v * pi / 16);
        }
      out[y * 8 + x] = sum / 4;
    }
}

TEST(Idct, MatchesTheFormulaWithinOneOnRandomBlocks) {
  std::mt19937 random(7);
  for (int trial = 0; trial < 2000; ++trial) {
    // Dequantised ranges of real bands: DC up to 8 x 255, AC sparser.
    int in[64];
    std::uniform_int_distribution<int> dc(-1024 * 2, 1024 * 2);
    std::uniform_int_distribution<int> ac(-300, 300);
    std::uniform_int_distribution<int> keep(0, 3);
    in[0] = dc(random);
    for (int i = 1; i < 64; ++i) in[i] = keep(random) == 0 ? ac(random) : 0;
    int out[64];
    double ref[64];
    jpeg_idct(in, out);
    ReferenceIdct(in, ref);
    for (int i = 0; i < 64; ++i) ASSERT_LE(std::fabs(out[i] - ref[i]), 1.0) << "trial " << trial << " at " << i;
  }
}

TEST(Idct, DcAloneGivesAFlatBlockWithoutShiftOrLimit) {
  const struct {
    int dc;
    int sample;
  } cases[] = {{0, 0}, {8, 1}, {-8, -1}, {1600, 200}, {-1600, -200}, {8000, 1000}};
  for (const auto& c : cases) {
    int in[64] = {c.dc};
    int out[64];
    jpeg_idct(in, out);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(out[i], c.sample) << "DC " << c.dc;
  }
}

TEST(Idct, ExtremeCoefficientsDoNotOverflow) {
  int in[64];
  for (int i = 0; i < 64; ++i) in[i] = (i % 2) ? 2147483647 : -2147483647 - 1;
  int out[64];
  jpeg_idct(in, out);  // under the sanitizers: no signed overflow
  int flat[64] = {2147483647};
  jpeg_idct(flat, out);
  EXPECT_EQ(out[0], 268435456) << "2^31 / 8, rounded";
}
}  // namespace
