// What a pixel of a page measures on one axis, in 600-dpi pixels: the page
// commands count margins, overspray, widths and heights in 600-dpi pixels
// (or in units of the resolution factor), while a page comes on its own
// grid. A 300-dpi pixel is two 600-dpi pixels, a 1200-dpi pixel half of
// one, a 2400-dpi pixel a quarter: the length is kept as a fraction, and a
// count is converted once, rounding down, so that no field depends on the
// order in which factors were applied.
#pragma once

#include <cstdint>

namespace vsd::command {

struct PixelScale {
  std::uint32_t num = 1, den = 1;  // den is never 0
};

// The pixel of a grid of `dpi` dots per inch: 600 / dpi, in lowest terms.
// A grid of 0 (none given) counts as 600 dpi.
constexpr PixelScale GridPixel(std::uint32_t dpi) {
  if (dpi == 0) return {};
  std::uint32_t a = 600, b = dpi;
  while (b != 0) {
    const std::uint32_t r = a % b;
    a = b;
    b = r;
  }
  return {600 / a, dpi / a};
}

// `count` pixels of scale `s` in pixels of `unit` (also a length in 600-dpi
// pixels), rounded down (toward minus infinity). Exact for any count of 40
// bits and scales of 600 / dpi: the products stay far inside 64 bits.
constexpr std::int64_t Convert(std::int64_t count, PixelScale s, PixelScale unit = {}) {
  const std::int64_t n = count * s.num * unit.den, d = std::int64_t{s.den} * unit.num;
  const std::int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// True when `count` pixels of scale `s` are at most `limit` 600-dpi
// pixels, compared exactly.
constexpr bool AtMost(std::uint64_t count, PixelScale s, std::uint64_t limit) {
  return count * s.num <= limit * s.den;
}

}  // namespace vsd::command
