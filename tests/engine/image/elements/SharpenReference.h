// A sharpening reference written straight from the filter's formulas, and
// small image helpers, shared by the filter and element tests. The file that
// includes it is compiled with -ffp-contract=off, like the filter.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace sharpen_ref {

// An RGB image held row by row; format picks the byte layout used by ChannelAt, and spans[y] is
// the half-open pixel range of row y that holds page data.
struct Image {
  uint32_t format = 1;
  uint32_t width = 0;
  std::vector<std::vector<uint8_t>> rows;
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // [s0, e0)
};

// Formats 1 and 2 pack three bytes a pixel; every other format is given four.
inline uint32_t Bpp(uint32_t format) { return format <= 2 ? 3 : 4; }

// Byte index of channel ch (0 R, 1 G, 2 B) of pixel x in a row.
inline size_t ChannelAt(uint32_t format, uint32_t width, uint32_t x, int ch) {
  // 1 is R G B, 2 is B G R, 3 skips a leading byte, 4 and 5 put R G B first, and any other format
  // is planar with each channel a width-long run.
  switch (format) {
    case 1: return x * 3 + ch;
    case 2: return x * 3 + (2 - ch);
    case 3: return x * 4 + 1 + ch;
    case 4:
    case 5: return x * 4 + ch;
    default: return size_t(ch) * width + x;
  }
}

// The rows of one run after sharpening: every pair (t, t + 1), t even and at
// least 4, with a row t + 4 in the run.
inline double RefSample(const Image& img, uint32_t row, uint32_t k) {
  const uint32_t s0 = img.spans[row].first, e0 = img.spans[row].second;
  // Samples lie on a half-resolution grid: k stands for pixel 2k, kept only when k is in
  // [ceil(s0/2), e0/2); outside it a white 255 is returned.
  if (k >= (s0 + 1) / 2 && k < e0 / 2) {
    const auto& r = img.rows[row];
    const uint32_t x = 2 * k;
    return 0.299 * r[ChannelAt(img.format, img.width, x, 0)] + 0.587 * r[ChannelAt(img.format, img.width, x, 1)] +
           0.114 * r[ChannelAt(img.format, img.width, x, 2)];
  }
  return 255.0;
}

// Clamps v to 0..255, but a channel that was 0 stays 0 and one that was 255 stays 255 unless v is
// negative: v = -3 with o = 255 gives 0.
inline uint8_t RefRule(long v, uint8_t o) {
  if (v < 0) return 0;
  if (o == 0) return 0;
  if (v > 255) return 255;
  if (o == 255) return 255;
  return uint8_t(v);
}

inline std::vector<std::vector<uint8_t>> Reference(const Image& img, uint32_t s) {
  // The kernel has -s/100 on its outer ring, s/25 on the centre's four neighbours, 0 on the inner
  // corners and 1 at the centre; 16 * -s/100 + 4 * s/25 + 1 = 1, so a flat region gives d = 0.
  double w[5][5];
  for (auto& row : w)
    for (double& x : row) x = double(-(long double)s / 100.0L);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) w[i][j] = 0;
  w[2][2] = 1.0;
  w[2][1] = w[2][3] = w[1][2] = w[3][2] = double((long double)s / 25.0L);

  auto out = img.rows;
  const uint32_t n = uint32_t(img.rows.size());
  // Rows t - 4 to t + 4 in steps of 2 feed each run, so t stops while t + 4 is still a row;
  // columns keep two samples clear of the span's ends.
  for (uint32_t t = 4; t + 4 < n; t += 2) {
    const uint32_t s0 = img.spans[t].first, e0 = img.spans[t].second;
    for (long c = long((s0 + 1) / 2) + 2; c < long(e0 / 2) - 2; ++c) {
      long double sum = 0.0L;
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) sum += (long double)w[i][j] * (long double)RefSample(img, t - 4 + 2 * i, c - 2 + j);
      // d is the filtered luma minus the centre sample, added to Y of the 2 x 2 pixel block at
      // (2c, t); samples come from img, so writes to out never feed later sums.
      const long double d = sum - (long double)RefSample(img, t, c);
      for (uint32_t row : {t, t + 1}) {
        for (uint32_t x : {uint32_t(2 * c), uint32_t(2 * c + 1)}) {
          auto& r = out[row];
          uint8_t& pr = r[ChannelAt(img.format, img.width, x, 0)];
          uint8_t& pg = r[ChannelAt(img.format, img.width, x, 1)];
          uint8_t& pb = r[ChannelAt(img.format, img.width, x, 2)];
          const long double R = pr, G = pg, B = pb;
          const long double Y = (long double)0.299 * R + (long double)0.587 * G + (long double)0.114 * B;
          const long double Cb = (long double)-0.1687 * R - (long double)0.3313 * G + (long double)0.5f * B;
          const long double Cr = (long double)0.5f * R - (long double)0.4187 * G - (long double)0.0813 * B;
          const long double Y2 = Y + d;
          // Conversion to long truncates toward zero before RefRule clamps.
          const long vr = long(Y2 + (long double)1.402 * Cr);
          const long vg = long((Y2 - (long double)0.34414 * Cb) - (long double)0.71414 * Cr);
          const long vb = long(Y2 + (long double)1.772 * Cb);
          pr = RefRule(vr, pr);
          pg = RefRule(vg, pg);
          pb = RefRule(vb, pb);
        }
      }
    }
  }
  return out;
}

// Every byte, including a fourth byte per pixel, is grey, and each row's span is the full width.
inline Image Uniform(uint32_t format, uint32_t width, uint32_t rows, uint8_t grey) {
  Image img;
  img.format = format;
  img.width = width;
  img.rows.assign(rows, std::vector<uint8_t>(width * Bpp(format), grey));
  img.spans.assign(rows, {0, width});
  return img;
}

inline void SetPixel(Image& img, uint32_t row, uint32_t x, uint8_t r, uint8_t g, uint8_t b) {
  img.rows[row][ChannelAt(img.format, img.width, x, 0)] = r;
  img.rows[row][ChannelAt(img.format, img.width, x, 1)] = g;
  img.rows[row][ChannelAt(img.format, img.width, x, 2)] = b;
}

inline uint8_t Channel(const std::vector<uint8_t>& row, const Image& img, uint32_t x, int ch) {
  return row[ChannelAt(img.format, img.width, x, ch)];
}

}  // namespace sharpen_ref
