// Luminance sharpening arithmetic; see SharpenFilter.h for the precision
// rules. This file is compiled with -ffp-contract=off -mno-fma.
#include "engine/image/elements/SharpenFilter.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// The bytes are defined by the x87 extended format and the fast paths are
// written for x86-64 vector units: refuse to build where either is missing.
#if !defined(__x86_64__) || !defined(__SSE2__)
#error "luminance sharpening needs x86-64 with SSE2"
#endif
static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 80-bit format");
static_assert(std::numeric_limits<double>::digits == 53, "double must be IEEE binary64");

namespace {

// Byte positions of R, G and B. Interleaved layouts give offsets inside the
// pixel; the planar layout gives plane numbers, the plane being the printable
// width long.
template <uint32_t Bpp, uint32_t R, uint32_t G, uint32_t B, bool Planar>
struct RowLayout {
  static constexpr uint32_t kBpp = Bpp;
  static constexpr uint32_t kR = R, kG = G, kB = B;
  static constexpr bool kPlanar = Planar;
  static std::size_t Red(std::size_t x, std::size_t w) { return Planar ? x + R * w : x * Bpp + R; }
  static std::size_t Green(std::size_t x, std::size_t w) { return Planar ? x + G * w : x * Bpp + G; }
  static std::size_t Blue(std::size_t x, std::size_t w) { return Planar ? x + B * w : x * Bpp + B; }
};

using LayoutA = RowLayout<3, 0, 1, 2, false>;  // RGBRGB
using LayoutB = RowLayout<3, 2, 1, 0, false>;  // BGRBGR
using LayoutC = RowLayout<4, 1, 2, 3, false>;  // XRGB: byte 0 untouched
using LayoutD = RowLayout<4, 0, 1, 2, false>;  // RGBM and RGBX: byte 3 untouched
using LayoutE = RowLayout<4, 0, 1, 2, true>;   // RRGGBBMM and RRGGBBXX

// Luminance of the half-resolution samples (stored as doubles).
constexpr double kLumaR = 0.299;
constexpr double kLumaG = 0.587;
constexpr double kLumaB = 0.114;

// YCbCr round trip. The constants are doubles (0.5 a float); they are
// widened to long double so that every product and sum below is evaluated
// in the 64-bit mantissa.
const long double kYR = 0.299;
const long double kYG = 0.587;
const long double kYB = 0.114;
const long double kCbR = -0.1687;
const long double kCbG = 0.3313;
const long double kHalf = 0.5f;
const long double kCrG = 0.4187;
const long double kCrB = 0.0813;
const long double kRCr = 1.402;
const long double kGCb = 0.34414;
const long double kGCr = 0.71414;
const long double kBCb = 1.772;

// A channel that was 0 stays 0; one that was 255 stays 255 unless its new
// value is negative.
inline uint8_t WriteBack(long v, uint8_t old) {
  if (v < 0) return 0;
  if (old == 0) return 0;
  if (v > 255) return 255;
  if (old == 255) return 255;
  return static_cast<uint8_t>(v);
}

// Truncation toward zero of an extended value. The plain conversion loads
// the x87 control word twice around each store, and those loads stall the
// unit for longer than the whole evaluation of a pixel takes; here the value
// is stored in the current rounding mode, whatever it is, and the integer is
// moved one step toward zero when it went past the value (the comparison is
// exact: the integer converts back without rounding).
inline long Truncate(long double v) {
  long long n;
  __asm__("fistpll %0" : "=m"(n) : "t"(v) : "st");
  const long double back = static_cast<long double>(n);
  if (v >= 0) {
    if (back > v) --n;
  } else if (back < v) {
    ++n;
  }
  return static_cast<long>(n);
}

template <class L>
inline void SharpenPixel(uint8_t* row, std::size_t x, std::size_t w, long double d) {
  uint8_t& r = row[L::Red(x, w)];
  uint8_t& g = row[L::Green(x, w)];
  uint8_t& b = row[L::Blue(x, w)];
  const long double R = r, G = g, B = b;
  const long double y = kYR * R + kYG * G + kYB * B;
  const long double cb = kCbR * R - kCbG * G + kHalf * B;
  const long double cr = kHalf * R - kCrG * G - kCrB * B;
  const long double y2 = y + d;
  const long nr = Truncate(y2 + kRCr * cr);
  const long ng = Truncate((y2 - kGCb * cb) - kGCr * cr);
  const long nb = Truncate(y2 + kBCb * cb);
  const uint8_t oldR = r, oldG = g, oldB = b;
  r = WriteBack(nr, oldR);
  g = WriteBack(ng, oldG);
  b = WriteBack(nb, oldB);
}

// The same round trip in double, the fast path: it gives the bytes of the
// extended evaluation whenever no result lies within `tolerance` of an
// integer (the two evaluations differ by far less than that), and then
// writes the pixel and returns true. Otherwise it leaves the pixel alone and
// returns false, and the extended evaluation decides.
constexpr double kYRd = 0.299, kYGd = 0.587, kYBd = 0.114;
constexpr double kCbRd = -0.1687, kCbGd = 0.3313, kHalfd = 0.5f, kCrGd = 0.4187, kCrBd = 0.0813;
constexpr double kRCrd = 1.402, kGCbd = 0.34414, kGCrd = 0.71414, kBCbd = 1.772;

// Two neighbouring pixels of one row through the fast path at once (SSE2,
// the same operations lane by lane). done0 and done1 tell which pixels were
// written; a pixel with a result next to an integer, or beyond the range the
// conversion handles, is left to the extended evaluation.
template <class L>
inline void SharpenPairFast(uint8_t* row, std::size_t x, std::size_t w, double d, double tolerance, bool& done0,
                            bool& done1) {
  uint8_t& r0 = row[L::Red(x, w)];
  uint8_t& g0 = row[L::Green(x, w)];
  uint8_t& b0 = row[L::Blue(x, w)];
  uint8_t& r1 = row[L::Red(x + 1, w)];
  uint8_t& g1 = row[L::Green(x + 1, w)];
  uint8_t& b1 = row[L::Blue(x + 1, w)];
  const __m128d R = _mm_set_pd(r1, r0), G = _mm_set_pd(g1, g0), B = _mm_set_pd(b1, b0);
  const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(kYRd), R), _mm_mul_pd(_mm_set1_pd(kYGd), G)),
                               _mm_mul_pd(_mm_set1_pd(kYBd), B));
  const __m128d cb = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(kCbRd), R), _mm_mul_pd(_mm_set1_pd(kCbGd), G)),
                                _mm_mul_pd(_mm_set1_pd(kHalfd), B));
  const __m128d cr = _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(kHalfd), R), _mm_mul_pd(_mm_set1_pd(kCrGd), G)),
                                _mm_mul_pd(_mm_set1_pd(kCrBd), B));
  const __m128d y2 = _mm_add_pd(y, _mm_set1_pd(d));
  const __m128d v[3] = {
      _mm_add_pd(y2, _mm_mul_pd(_mm_set1_pd(kRCrd), cr)),
      _mm_sub_pd(_mm_sub_pd(y2, _mm_mul_pd(_mm_set1_pd(kGCbd), cb)), _mm_mul_pd(_mm_set1_pd(kGCrd), cr)),
      _mm_add_pd(y2, _mm_mul_pd(_mm_set1_pd(kBCbd), cb)),
  };
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d low = _mm_set1_pd(tolerance), high = _mm_set1_pd(1.0 - tolerance), limit = _mm_set1_pd(1e9);
  __m128i t[3];
  __m128d bad = _mm_setzero_pd();
  for (int c = 0; c < 3; ++c) {
    t[c] = _mm_cvttpd_epi32(v[c]);
    const __m128d f = _mm_andnot_pd(sign, _mm_sub_pd(v[c], _mm_cvtepi32_pd(t[c])));
    bad = _mm_or_pd(bad, _mm_or_pd(_mm_cmplt_pd(f, low), _mm_cmpgt_pd(f, high)));
    bad = _mm_or_pd(bad, _mm_cmpgt_pd(_mm_andnot_pd(sign, v[c]), limit));
  }
  const int mask = _mm_movemask_pd(bad);
  done0 = (mask & 1) == 0;
  done1 = (mask & 2) == 0;
  if (done0) {
    const uint8_t oR = r0, oG = g0, oB = b0;
    r0 = WriteBack(_mm_cvtsi128_si32(t[0]), oR);
    g0 = WriteBack(_mm_cvtsi128_si32(t[1]), oG);
    b0 = WriteBack(_mm_cvtsi128_si32(t[2]), oB);
  }
  if (done1) {
    const uint8_t oR = r1, oG = g1, oB = b1;
    r1 = WriteBack(_mm_cvtsi128_si32(_mm_srli_si128(t[0], 4)), oR);
    g1 = WriteBack(_mm_cvtsi128_si32(_mm_srli_si128(t[1], 4)), oG);
    b1 = WriteBack(_mm_cvtsi128_si32(_mm_srli_si128(t[2], 4)), oB);
  }
}

// The R, G and B bytes of the four pixels from x on, one 32-bit lane each.
// An interleaved row is read a pixel word at a time (the last word of a
// three-byte layout reads no further than the last pixel's blue byte).
template <class L>
inline void LoadFour(const uint8_t* row, std::size_t x, std::size_t w, __m128i ch[3]) {
  const __m128i zero = _mm_setzero_si128();
  if (L::kPlanar) {
    const uint32_t plane[3] = {L::kR, L::kG, L::kB};
    for (int c = 0; c < 3; ++c) {
      uint32_t v;
      std::memcpy(&v, row + x + plane[c] * w, 4);
      ch[c] = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero), zero);
    }
  } else {
    uint32_t p[4];
    for (int i = 0; i < 4; ++i) std::memcpy(&p[i], row + (x + i) * L::kBpp, 4);
    const __m128i v = _mm_setr_epi32(int(p[0]), int(p[1]), int(p[2]), int(p[3]));
    const __m128i low = _mm_set1_epi32(0xFF);
    ch[0] = _mm_and_si128(_mm_srli_epi32(v, 8 * L::kR), low);
    ch[1] = _mm_and_si128(_mm_srli_epi32(v, 8 * L::kG), low);
    ch[2] = _mm_and_si128(_mm_srli_epi32(v, 8 * L::kB), low);
  }
}

// WriteBack on four lanes: truncated results t and old bytes (32-bit lanes)
// give the new bytes in the low four bytes.
inline uint32_t WriteBackFour(__m128i t, __m128i old) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
  const __m128i t16 = _mm_packs_epi32(t, t);
  const __m128i o16 = _mm_packs_epi32(old, old);
  const __m128i clamped = _mm_min_epi16(_mm_max_epi16(t16, zero), full);
  const __m128i keepFull = _mm_andnot_si128(_mm_cmplt_epi16(t16, zero), _mm_cmpeq_epi16(o16, full));
  const __m128i r = _mm_or_si128(_mm_and_si128(keepFull, full), _mm_andnot_si128(keepFull, clamped));
  const __m128i v = _mm_andnot_si128(_mm_cmpeq_epi16(o16, zero), r);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

// The fast round trip of two lanes (as in SharpenPairFast): truncated
// results in the low two 32-bit lanes of t, and the lanes to defer.
inline int ConvertPair(__m128d R, __m128d G, __m128d B, __m128d d, double tolerance, __m128i t[3]) {
  const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(kYRd), R), _mm_mul_pd(_mm_set1_pd(kYGd), G)),
                               _mm_mul_pd(_mm_set1_pd(kYBd), B));
  const __m128d cb = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(kCbRd), R), _mm_mul_pd(_mm_set1_pd(kCbGd), G)),
                                _mm_mul_pd(_mm_set1_pd(kHalfd), B));
  const __m128d cr = _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(kHalfd), R), _mm_mul_pd(_mm_set1_pd(kCrGd), G)),
                                _mm_mul_pd(_mm_set1_pd(kCrBd), B));
  const __m128d y2 = _mm_add_pd(y, d);
  const __m128d v[3] = {
      _mm_add_pd(y2, _mm_mul_pd(_mm_set1_pd(kRCrd), cr)),
      _mm_sub_pd(_mm_sub_pd(y2, _mm_mul_pd(_mm_set1_pd(kGCbd), cb)), _mm_mul_pd(_mm_set1_pd(kGCrd), cr)),
      _mm_add_pd(y2, _mm_mul_pd(_mm_set1_pd(kBCbd), cb)),
  };
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d low = _mm_set1_pd(tolerance), high = _mm_set1_pd(1.0 - tolerance), limit = _mm_set1_pd(1e9);
  __m128d bad = _mm_setzero_pd();
  for (int c = 0; c < 3; ++c) {
    t[c] = _mm_cvttpd_epi32(v[c]);
    const __m128d f = _mm_andnot_pd(sign, _mm_sub_pd(v[c], _mm_cvtepi32_pd(t[c])));
    bad = _mm_or_pd(bad, _mm_or_pd(_mm_cmplt_pd(f, low), _mm_cmpgt_pd(f, high)));
    bad = _mm_or_pd(bad, _mm_cmpgt_pd(_mm_andnot_pd(sign, v[c]), limit));
  }
  return _mm_movemask_pd(bad);
}

// The double sum of a block, the fast paths' starting point. It only has to
// come within the tolerance of the extended sum, not follow its order, so it
// is formed from the kernel's shape: one weight on the sixteen samples of
// the outer ring, one on the four next to the centre, none on the four
// diagonal neighbours, and the centre's weight of exactly 1 cancelled by the
// subtracted centre sample. Adding the samples first and weighing the two
// sums keeps the double result within a few units of 1e-12 times the
// kernel's absolute weight of the extended one, in any order of addition.
inline double FastSum(double outer, double neighbour, const double* const* k, int64_t c) {
  const double* a = k[0] + c - 2;
  const double* b = k[1] + c - 2;
  const double* m = k[2] + c - 2;
  const double* d = k[3] + c - 2;
  const double* e = k[4] + c - 2;
  const double ra = ((a[0] + a[1]) + (a[2] + a[3])) + a[4];
  const double re = ((e[0] + e[1]) + (e[2] + e[3])) + e[4];
  const double sides = ((b[0] + b[4]) + (d[0] + d[4])) + (m[0] + m[4]);
  const double ring = (ra + re) + sides;
  const double cross = (b[2] + d[2]) + (m[1] + m[3]);
  return outer * ring + neighbour * cross;
}

// The extended sum of a block, term by term from the left.
inline long double ExactDelta(const double* kw, const double* const* k, int64_t c) {
  const double* a = k[0] + c - 2;
  const double* b = k[1] + c - 2;
  const double* m = k[2] + c - 2;
  const double* d = k[3] + c - 2;
  const double* e = k[4] + c - 2;
  long double acc = 0.0L;
  acc += (long double)kw[0] * a[0];
  acc += (long double)kw[1] * a[1];
  acc += (long double)kw[2] * a[2];
  acc += (long double)kw[3] * a[3];
  acc += (long double)kw[4] * a[4];
  acc += (long double)kw[5] * b[0];
  acc += (long double)kw[7] * b[2];
  acc += (long double)kw[9] * b[4];
  acc += (long double)kw[10] * m[0];
  acc += (long double)kw[11] * m[1];
  acc += (long double)kw[12] * m[2];
  acc += (long double)kw[13] * m[3];
  acc += (long double)kw[14] * m[4];
  acc += (long double)kw[15] * d[0];
  acc += (long double)kw[17] * d[2];
  acc += (long double)kw[19] * d[4];
  acc += (long double)kw[20] * e[0];
  acc += (long double)kw[21] * e[1];
  acc += (long double)kw[22] * e[2];
  acc += (long double)kw[23] * e[3];
  acc += (long double)kw[24] * e[4];
  return acc - (long double)m[2];
}

// Where the page is flat the extended evaluation is needed most (results
// fall on integers) and repeats itself: the same window of luminance
// samples gives the same extended sum, and the same pixel under the same
// sum the same bytes. A block's extended sum is kept for the step, for both
// of its rows; the last window whose sum was evaluated, and the last pixel
// with its sum, are kept and compared bit for bit.
class ExactMemo {
 public:
  // blocks holds one entry per block; a block's entry is this step's when
  // its stamp is step.
  ExactMemo(const double* kw, const double* const* k, SharpenBlockSum* blocks, uint32_t step)
      : m_kw(kw), m_k(k), m_blocks(blocks), m_step(step) {}

  // The extended evaluation of a pixel of block c, R, G and B in rgb, as
  // SharpenPixel gives it.
  void Evaluate(int64_t c, uint8_t rgb[3]) {
    SharpenBlockSum& block = m_blocks[c];
    if (block.stamp != m_step) {
      // Each evaluation of a sum gets a number of its own, so that the
      // last pixel's bytes are known to belong to the same sum.
      if (!m_haveWindow || !SameWindow(c)) {
        for (int i = 0; i < 5; ++i) std::memcpy(m_window[i], m_k[i] + c - 2, sizeof m_window[i]);
        m_delta = ExactDelta(m_kw, m_k, c);
        m_haveWindow = true;
        ++m_generation;
      }
      block.sum = m_delta;
      block.generation = m_generation;
      block.stamp = m_step;
    }
    const uint32_t key = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    if (m_pixelGeneration != block.generation || m_pixelRgb != key) {
      SharpenPixel<LayoutA>(rgb, 0, 0, block.sum);
      m_pixelGeneration = block.generation;
      m_pixelRgb = key;
      std::memcpy(m_out, rgb, 3);
      return;
    }
    std::memcpy(rgb, m_out, 3);
  }

  // The same for the pixel at x of a row.
  template <class L>
  void Pixel(uint8_t* row, std::size_t x, std::size_t w, int64_t c) {
    uint8_t rgb[3] = {row[L::Red(x, w)], row[L::Green(x, w)], row[L::Blue(x, w)]};
    Evaluate(c, rgb);
    row[L::Red(x, w)] = rgb[0];
    row[L::Green(x, w)] = rgb[1];
    row[L::Blue(x, w)] = rgb[2];
  }

 private:
  bool SameWindow(int64_t c) const {
    __m128i same = _mm_set1_epi8(-1);
    uint64_t last = 0;
    for (int i = 0; i < 5; ++i) {
      const double* at = m_k[i] + c - 2;
      const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
      const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_window[i]));
      const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_window[i] + 2));
      same = _mm_and_si128(same, _mm_and_si128(_mm_cmpeq_epi32(a0, b0), _mm_cmpeq_epi32(a1, b1)));
      uint64_t x, y;
      std::memcpy(&x, at + 4, 8);
      std::memcpy(&y, m_window[i] + 4, 8);
      last |= x ^ y;
    }
    return _mm_movemask_epi8(same) == 0xFFFF && last == 0;
  }

  const double* m_kw;
  const double* const* m_k;
  SharpenBlockSum* m_blocks;
  uint32_t m_step;
  double m_window[5][5];
  bool m_haveWindow = false;  // whether m_window holds the window of m_delta
  long double m_delta = 0;
  uint32_t m_generation = 0;       // numbers the sums evaluated in this step, from 1
  uint32_t m_pixelGeneration = 0;  // the sum m_out was evaluated under; 0: none
  uint32_t m_pixelRgb = 0;
  uint8_t m_out[3] = {};
};

// The round trip folded into one linear form per channel, for the wide
// path: result = d + (a * R + b * G + c * B). The folded weights are the
// extended products and sums of the constants rounded once to double; the
// folded evaluation then differs from the extended one by less than 1e-12
// for channel values up to 255, far inside the tolerance.
struct FoldedWeights {
  double w[3][3];
  FoldedWeights() {
    const long double y[3] = {kYR, kYG, kYB};
    const long double cb[3] = {kCbR, -kCbG, kHalf};
    const long double cr[3] = {kHalf, -kCrG, -kCrB};
    for (int i = 0; i < 3; ++i) {
      w[0][i] = static_cast<double>(y[i] + kRCr * cr[i]);
      w[1][i] = static_cast<double>((y[i] - kGCb * cb[i]) - kGCr * cr[i]);
      w[2][i] = static_cast<double>(y[i] + kBCb * cb[i]);
    }
  }
};

// Byte shuffles of an interleaved layout over four pixels (one 16-byte
// load): the channel bytes into 32-bit lanes, and back from the packed
// result (R0..R3 G0..G3 B0..B3) into place; keep marks the bytes left as
// they were (a four-byte layout's spare byte, and whatever follows the
// twelve bytes of a three-byte layout, written back unchanged).
template <class L>
struct ShuffleMasks {
  alignas(16) int8_t load[3][16];
  alignas(16) int8_t store[16];
  alignas(16) int8_t keep[16];
  ShuffleMasks() {
    const uint32_t offset[3] = {L::kR, L::kG, L::kB};
    for (int j = 0; j < 16; ++j) {
      for (int c = 0; c < 3; ++c) load[c][j] = -128;
      store[j] = -128;
      keep[j] = -1;
    }
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 4; ++i) {
        const int at = int(i * L::kBpp + offset[c]);
        load[c][i * 4] = int8_t(at);
        store[at] = int8_t(c * 4 + i);
        keep[at] = 0;
      }
  }
};

// WriteBack on the twelve channels of four pixels at once, in bytes: the
// truncations saturated to 0..255 give every byte but those whose old
// value was 0 (which stay 0) or 255 (which stay 255 unless the truncation
// is negative, when the saturated value is 0 already). Truncations t and
// old bytes ch in 32-bit lanes, one register per channel; the bytes come
// out as R0..R3 G0..G3 B0..B3 in the low twelve.
inline __m128i WriteBackTwelve(const __m128i t[3], const __m128i ch[3]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rg = _mm_packs_epi32(t[0], t[1]), bb = _mm_packs_epi32(t[2], t[2]);
  const __m128i clamped = _mm_packus_epi16(rg, bb);
  const __m128i negative = _mm_packs_epi16(_mm_cmpgt_epi16(zero, rg), _mm_cmpgt_epi16(zero, bb));
  const __m128i old = _mm_packus_epi16(_mm_packs_epi32(ch[0], ch[1]), _mm_packs_epi32(ch[2], ch[2]));
  const __m128i wasFull = _mm_cmpeq_epi8(old, _mm_cmpeq_epi8(zero, zero));
  const __m128i kept = _mm_or_si128(clamped, _mm_andnot_si128(negative, wasFull));
  return _mm_andnot_si128(_mm_cmpeq_epi8(old, zero), kept);
}

// The constants of the wide paths, made once: the folded weights in double
// lanes, and for the single-precision lanes the folded weights less the
// identity (e below), tiny beside 1, with the byte shuffles of the layout.
template <class L>
struct WideConstants {
  __m256d weight[3][3];
  __m256 excess[3][3];
  // The most that a pixel's own term, the folded weights less the identity
  // on its bytes, adds to or takes from a channel's result.
  double pixelTerm = 0;
  ShuffleMasks<L> masks;
  __attribute__((target("avx2"))) WideConstants() {
    const FoldedWeights folded;
    for (int o = 0; o < 3; ++o) {
      // Bytes of 0 to 255 under weights e: at most 255 times the positive
      // weights' sum, at least -255 times the negative ones' magnitude.
      double up = 0, down = 0;
      for (int i = 0; i < 3; ++i) {
        weight[o][i] = _mm256_set1_pd(folded.w[o][i]);
        const double e = folded.w[o][i] - (o == i ? 1.0 : 0.0);
        excess[o][i] = _mm256_set1_ps(static_cast<float>(e));
        (e < 0 ? down : up) += e < 0 ? -e : e;
      }
      pixelTerm = std::max(pixelTerm, 255 * std::max(up, down));
    }
  }
};

// Four pixels of one row (blocks c and c + 1) in double lanes, for
// processors with AVX2; the same decisions as the two-lane path.
template <class L>
__attribute__((target("avx2"))) inline void SharpenFourWide(uint8_t* row, std::size_t w, int64_t c,
                                                            const double* fast, double tolerance,
                                                            const WideConstants<L>& k, ExactMemo& exact) {
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d low = _mm256_set1_pd(tolerance);
  const __m256d limit = _mm256_set1_pd(1e9);
  const std::size_t x = std::size_t(c) * 2;
  __m128i ch[3];
  __m128i whole = _mm_setzero_si128();
  if (L::kPlanar) {
    LoadFour<L>(row, x, w, ch);
  } else {
    whole = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * L::kBpp));
    for (int j = 0; j < 3; ++j)
      ch[j] = _mm_shuffle_epi8(whole, _mm_load_si128(reinterpret_cast<const __m128i*>(k.masks.load[j])));
  }
  const __m256d R = _mm256_cvtepi32_pd(ch[0]), G = _mm256_cvtepi32_pd(ch[1]), B = _mm256_cvtepi32_pd(ch[2]);
  const __m256d d = _mm256_permute4x64_pd(_mm256_castpd128_pd256(_mm_loadu_pd(fast + c)), 0x50);
  // A sum too large for a 32-bit truncation goes to the extended path.
  __m256d bad = _mm256_cmp_pd(_mm256_andnot_pd(sign, d), limit, _CMP_GT_OQ);
  __m128i t[3];
  for (int o = 0; o < 3; ++o) {
    const __m256d v = _mm256_add_pd(
        d, _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(k.weight[o][0], R), _mm256_mul_pd(k.weight[o][1], G)),
                         _mm256_mul_pd(k.weight[o][2], B)));
    t[o] = _mm256_cvttpd_epi32(v);
    // Deferred when within the tolerance of the nearest integer, which
    // is what the two-lane test of the truncation's remainder decides.
    const __m256d nearest = _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d f = _mm256_andnot_pd(sign, _mm256_sub_pd(v, nearest));
    bad = _mm256_or_pd(bad, _mm256_cmp_pd(f, low, _CMP_LT_OQ));
  }
  const int mask = _mm256_movemask_pd(bad);
  const __m128i out = WriteBackTwelve(t, ch);  // R0..R3 G0..G3 B0..B3
  if (mask == 0) {
    if (L::kPlanar) {
      const int words[3] = {_mm_cvtsi128_si32(out), _mm_cvtsi128_si32(_mm_srli_si128(out, 4)),
                            _mm_cvtsi128_si32(_mm_srli_si128(out, 8))};
      std::memcpy(row + x + L::kR * w, &words[0], 4);
      std::memcpy(row + x + L::kG * w, &words[1], 4);
      std::memcpy(row + x + L::kB * w, &words[2], 4);
    } else {
      const __m128i placed = _mm_shuffle_epi8(out, _mm_load_si128(reinterpret_cast<const __m128i*>(k.masks.store)));
      const __m128i kept = _mm_and_si128(whole, _mm_load_si128(reinterpret_cast<const __m128i*>(k.masks.keep)));
      const __m128i merged = _mm_or_si128(placed, kept);
      if (L::kBpp == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4), merged);
      } else {
        // Twelve bytes only: the next group's load starts right after
        // them and would otherwise wait on an overlapping store.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x * 3), merged);
        const int last = _mm_cvtsi128_si32(_mm_srli_si128(merged, 8));
        std::memcpy(row + x * 3 + 8, &last, 4);
      }
    }
    return;
  }
  const uint32_t outR = uint32_t(_mm_cvtsi128_si32(out));
  const uint32_t outG = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
  const uint32_t outB = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
  for (int i = 0; i < 4; ++i) {
    if (mask & (1 << i)) {
      exact.Pixel<L>(row, x + i, w, c + i / 2);
    } else {
      row[L::Red(x + i, w)] = uint8_t(outR >> (8 * i));
      row[L::Green(x + i, w)] = uint8_t(outG >> (8 * i));
      row[L::Blue(x + i, w)] = uint8_t(outB >> (8 * i));
    }
  }
}

// WriteBackTwelve on two groups of four pixels at once, one per 128-bit
// half.
__attribute__((target("avx2"))) inline __m256i WriteBackTwentyFour(const __m256i t[3], const __m256i ch[3]) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i rg = _mm256_packs_epi32(t[0], t[1]), bb = _mm256_packs_epi32(t[2], t[2]);
  const __m256i clamped = _mm256_packus_epi16(rg, bb);
  const __m256i negative = _mm256_packs_epi16(_mm256_cmpgt_epi16(zero, rg), _mm256_cmpgt_epi16(zero, bb));
  const __m256i old =
      _mm256_packus_epi16(_mm256_packs_epi32(ch[0], ch[1]), _mm256_packs_epi32(ch[2], ch[2]));
  const __m256i wasFull = _mm256_cmpeq_epi8(old, _mm256_cmpeq_epi8(zero, zero));
  const __m256i kept = _mm256_or_si256(clamped, _mm256_andnot_si256(negative, wasFull));
  return _mm256_andnot_si256(_mm256_cmpeq_epi8(old, zero), kept);
}

// How far the single-precision lanes may be trusted: a block's sum d is
// taken there only while |d| <= kSingleReach. A channel's result is X + r,
// X the old byte and r = d + e0 R + e1 G + e2 B with the folded weights
// less the identity (|e| < 2e-4, so the e terms stay below 0.06). Each
// single-precision rounding is off by at most 2^-24 of its value: the
// weights, the products and sums of the e terms and the rounding of d
// bring r within 2^-24 (2 |d| + 0.3) of its double value, which is itself
// within the double tolerance of the extended one. A lane is deferred when
// r lies within 2^-21 (|d| + 1) plus twice the double tolerance of an
// integer, more than twice the sum of both bounds; otherwise X + r
// truncates as the extended value does, and so does the exact X + n + 1/2
// (n the integer nearest r) or X + n - 1/2, on the side of n where r lies.
constexpr double kSingleReach = 1024;

// What the four blocks of a group share between the two rows of a step:
// whether their sums lie clear of integers, and then the sums rounded down
// for each pixel lane; otherwise the sums and the deferral bounds in single
// precision for each pixel lane.
struct GroupSums {
  bool far;
  __m256i add;
  __m256 d;
  __m256 low;
};

// The byte shuffles of a layout in both halves of a register.
struct WideMasks {
  __m256i load[3];
  __m256i store;
  __m256i keep;
};

// Eight pixels of one row (blocks c to c + 3) at a time in single-precision
// lanes, for processors with AVX2. A pixel deferred here lies so near an
// integer that the double lanes would defer it too (in flat areas, on the
// integer itself): it goes straight to the extended evaluation.
template <class L>
__attribute__((target("avx2"), always_inline)) inline void SharpenGroupWide(uint8_t* row, std::size_t w, int64_t c,
                                                                            const GroupSums& g,
                                                                            const WideConstants<L>& k,
                                                                            const WideMasks& m, ExactMemo& exact) {
  const __m256 signs = _mm256_set1_ps(-0.0f), half = _mm256_set1_ps(0.5f);
  const std::size_t x = std::size_t(c) * 2;
  __m256i ch[3];
  __m256i whole = _mm256_setzero_si256();
  if (L::kPlanar) {
    const uint32_t plane[3] = {L::kR, L::kG, L::kB};
    for (int j = 0; j < 3; ++j)
      ch[j] = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x + plane[j] * w)));
  } else {
    // Pixels x to x + 3 in the low half and x + 4 to x + 7 in the high.
    const uint8_t* at = row + x * L::kBpp;
    whole = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4 * L::kBpp)), 1);
    for (int j = 0; j < 3; ++j) ch[j] = _mm256_shuffle_epi8(whole, m.load[j]);
  }
  __m256i t[3];
  int deferred = 0;
  if (g.far) {
    for (int o = 0; o < 3; ++o) t[o] = _mm256_add_epi32(ch[o], g.add);
  } else {
    const __m256 X[3] = {_mm256_cvtepi32_ps(ch[0]), _mm256_cvtepi32_ps(ch[1]), _mm256_cvtepi32_ps(ch[2])};
    __m256 near[3], nearest[3];
    for (int o = 0; o < 3; ++o) {
      const __m256 r = _mm256_add_ps(
          g.d, _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(k.excess[o][0], X[0]), _mm256_mul_ps(k.excess[o][1], X[1])),
                           _mm256_mul_ps(k.excess[o][2], X[2])));
      const __m256 n = _mm256_round_ps(r, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
      const __m256 f = _mm256_sub_ps(r, n);
      near[o] = _mm256_cmp_ps(_mm256_andnot_ps(signs, f), g.low, _CMP_LT_OQ);
      nearest[o] = _mm256_add_ps(X[o], n);
      const __m256 side = _mm256_or_ps(_mm256_and_ps(signs, f), half);
      t[o] = _mm256_cvttps_epi32(_mm256_add_ps(nearest[o], side));
    }
    deferred = _mm256_movemask_ps(_mm256_or_ps(near[0], _mm256_or_ps(near[1], near[2])));
    if (deferred != 0) {
      // Mostly flat areas. A channel that was 0 stays 0 whatever its
      // result, and one that was 255 only asks whether the result is
      // below 0: neither waits for the extended evaluation unless its
      // result is near -1. The rest of the deferred pixels are evaluated
      // one by one after the group is stored.
      __m256 still = _mm256_setzero_ps();
      for (int o = 0; o < 3; ++o) {
        const __m256 settled = _mm256_or_ps(
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(ch[o], _mm256_setzero_si256())),
            _mm256_andnot_ps(_mm256_cmp_ps(nearest[o], _mm256_set1_ps(-1.0f), _CMP_EQ_OQ),
                             _mm256_castsi256_ps(_mm256_cmpeq_epi32(ch[o], _mm256_set1_epi32(255)))));
        still = _mm256_or_ps(still, _mm256_andnot_ps(settled, near[o]));
      }
      deferred = _mm256_movemask_ps(still);
    }
  }
  alignas(32) int32_t old[3][8];
  if (deferred != 0)
    for (int o = 0; o < 3; ++o) _mm256_store_si256(reinterpret_cast<__m256i*>(old[o]), ch[o]);
  const __m256i out = WriteBackTwentyFour(t, ch);  // per half: R0..R3 G0..G3 B0..B3
  if (L::kPlanar) {
    // R0..R7 G0..G7 | B0..B7.
    const __m256i planes = _mm256_permutevar8x32_epi32(out, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    const __m128i rg = _mm256_castsi256_si128(planes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x + L::kR * w), rg);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x + L::kG * w), _mm_unpackhi_epi64(rg, rg));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x + L::kB * w), _mm256_extracti128_si256(planes, 1));
  } else {
    const __m256i merged = _mm256_or_si256(_mm256_shuffle_epi8(out, m.store), _mm256_and_si256(whole, m.keep));
    if (L::kBpp == 4) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x * 4), merged);
    } else {
      // The two halves' twelve bytes side by side: 24 bytes, and none
      // past them, which the next group reads.
      const __m256i packed = _mm256_permutevar8x32_epi32(merged, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 3), _mm256_castsi256_si128(packed));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x * 3 + 16), _mm256_extracti128_si256(packed, 1));
    }
  }
  for (; deferred != 0; deferred &= deferred - 1) {
    const int i = __builtin_ctz(unsigned(deferred));
    uint8_t rgb[3] = {uint8_t(old[0][i]), uint8_t(old[1][i]), uint8_t(old[2][i])};
    exact.Evaluate(c + i / 2, rgb);
    row[L::Red(x + i, w)] = rgb[0];
    row[L::Green(x + i, w)] = rgb[1];
    row[L::Blue(x + i, w)] = rgb[2];
  }
}

// Whether the eight pixels of blocks c to c + 3 hold the same bytes in both
// rows (for three-byte layouts, and the bytes up to the next group's second
// pixel as well: the loads of SharpenGroupWide).
template <class L>
__attribute__((target("avx2"))) inline bool SameGroup(const uint8_t* row0, const uint8_t* row1, std::size_t w,
                                                      int64_t c) {
  const std::size_t x = std::size_t(c) * 2;
  if (L::kPlanar) {
    uint64_t differ = 0;
    for (uint32_t plane : {L::kR, L::kG, L::kB}) {
      uint64_t a, b;
      std::memcpy(&a, row0 + x + plane * w, 8);
      std::memcpy(&b, row1 + x + plane * w, 8);
      differ |= a ^ b;
    }
    return differ == 0;
  }
  const uint8_t* a = row0 + x * L::kBpp;
  const uint8_t* b = row1 + x * L::kBpp;
  const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * L::kBpp));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * L::kBpp));
  return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a0, b0), _mm_cmpeq_epi8(a1, b1))) == 0xFFFF;
}

// The eight pixels of blocks c to c + 3 of row0 into row1, the bytes a
// group writes and no others.
template <class L>
inline void CopyGroup(const uint8_t* row0, uint8_t* row1, std::size_t w, int64_t c) {
  const std::size_t x = std::size_t(c) * 2;
  if (L::kPlanar) {
    for (uint32_t plane : {L::kR, L::kG, L::kB}) std::memcpy(row1 + x + plane * w, row0 + x + plane * w, 8);
  } else {
    std::memcpy(row1 + x * L::kBpp, row0 + x * L::kBpp, 8 * L::kBpp);
  }
}

// Both rows of a step, a group of eight pixels of each at a time. A group
// with a sum beyond reach goes through the double lanes, four pixels at a
// time.
template <class L>
__attribute__((target("avx2"))) void SharpenRowsWide(uint8_t* row0, uint8_t* row1, std::size_t w, int64_t cBegin,
                                                     int64_t cEnd, const double* fast, double tolerance,
                                                     ExactMemo& exact) {
  static const WideConstants<L> k;
  const __m256 signs = _mm256_set1_ps(-0.0f);
  const __m256 base = _mm256_set1_ps(static_cast<float>(tolerance * 2) + 0x1p-21f), scale = _mm256_set1_ps(0x1p-21f);
  const __m256d reach = _mm256_set1_pd(kSingleReach);
  // A sum farther than this from an integer leaves every result of its
  // block on the same side of one: the pixel's own term, the tolerance, and
  // a millionth for the rounding of the folded weights and of the extended
  // evaluation, both far smaller.
  const double margin = k.pixelTerm + tolerance + 1e-6;
  const __m256d farLow = _mm256_set1_pd(margin), farHigh = _mm256_set1_pd(1 - margin);
  const __m256d farFloor = _mm256_set1_pd(-255.0);
  const __m256i pairs = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  WideMasks m;
  for (int j = 0; j < 3; ++j)
    m.load[j] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.masks.load[j])));
  m.store = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.masks.store)));
  m.keep = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(k.masks.keep)));
  int64_t c = cBegin;
  for (; c + 4 <= cEnd; c += 4) {
    const __m256d d4 = _mm256_loadu_pd(fast + c);
    if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), d4), reach, _CMP_NLE_UQ)) != 0) {
      for (uint8_t* row : {row0, row1}) {
        SharpenFourWide<L>(row, w, c, fast, tolerance, k, exact);
        SharpenFourWide<L>(row, w, c + 2, fast, tolerance, k, exact);
      }
      continue;
    }
    GroupSums g;
    const __m256d below = _mm256_floor_pd(d4);
    const __m256d above = _mm256_sub_pd(d4, below);  // exact
    const __m256d far = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(above, farLow, _CMP_GT_OQ),
                                                    _mm256_cmp_pd(above, farHigh, _CMP_LT_OQ)),
                                      _mm256_cmp_pd(d4, farFloor, _CMP_GT_OQ));
    g.far = _mm256_movemask_pd(far) == 0xF;
    if (g.far) {
      // Each of the four sums lies farther from an integer than a pixel's
      // own share of a result reaches (a channel's result is its old byte,
      // plus the sum, plus at most k.pixelTerm either way): every channel
      // truncates to its old byte plus the sum rounded down. Where the
      // extended result lies between -1 and 0 it truncates to 0 and this
      // gives -1, and both write 0 but over a 255, which a sum above -255
      // cannot bring so low.
      g.add = _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm256_cvtpd_epi32(below)), pairs);
    } else {
      g.d = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(d4)), pairs);
      g.low = _mm256_add_ps(base, _mm256_mul_ps(scale, _mm256_andnot_ps(signs, g.d)));
    }
    // Where the second row's group holds the first row's bytes, it gets
    // the first row's results: a pixel's bytes come from its own bytes and
    // its block's sum alone, and the two rows share the sums.
    const bool same = SameGroup<L>(row0, row1, w, c);
    SharpenGroupWide<L>(row0, w, c, g, k, m, exact);
    if (same) {
      CopyGroup<L>(row0, row1, w, c);
    } else {
      SharpenGroupWide<L>(row1, w, c, g, k, m, exact);
    }
  }
  if (c + 2 <= cEnd)
    for (uint8_t* row : {row0, row1}) SharpenFourWide<L>(row, w, c, fast, tolerance, k, exact);
}

// The fast sums of blocks cBegin to cEnd - 1, four blocks at a time, each
// lane formed exactly as FastSum forms it.
__attribute__((target("avx2"))) inline __m256d Load(const double* at) { return _mm256_loadu_pd(at); }

__attribute__((target("avx2"))) int64_t FastSumsWide(double outer, double neighbour, const double* const* k,
                                                     int64_t cBegin, int64_t cEnd, double* fast) {
  const __m256d wo = _mm256_set1_pd(outer), wn = _mm256_set1_pd(neighbour);
  int64_t c = cBegin;
  for (; c + 4 <= cEnd; c += 4) {
    const double *a = k[0] + c - 2, *b = k[1] + c - 2, *m = k[2] + c - 2, *d = k[3] + c - 2, *e = k[4] + c - 2;
    const __m256d ra = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(Load(a), Load(a + 1)), _mm256_add_pd(Load(a + 2), Load(a + 3))),
                                     Load(a + 4));
    const __m256d re = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(Load(e), Load(e + 1)), _mm256_add_pd(Load(e + 2), Load(e + 3))),
                                     Load(e + 4));
    const __m256d sides = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(Load(b), Load(b + 4)), _mm256_add_pd(Load(d), Load(d + 4))),
                                        _mm256_add_pd(Load(m), Load(m + 4)));
    const __m256d ring = _mm256_add_pd(_mm256_add_pd(ra, re), sides);
    const __m256d cross = _mm256_add_pd(_mm256_add_pd(Load(b + 2), Load(d + 2)), _mm256_add_pd(Load(m + 1), Load(m + 3)));
    _mm256_storeu_pd(fast + c, _mm256_add_pd(_mm256_mul_pd(wo, ring), _mm256_mul_pd(wn, cross)));
  }
  return c;
}

// Luminance samples begin to end - 1 (pixels 2k) four at a time, each lane
// formed exactly as the scalar sample; returns where the scalar loop goes
// on. A group reads no further than the pixel after its last sample.
template <class L>
__attribute__((target("avx2"))) uint32_t LuminanceWide(const uint8_t* row, std::size_t w, uint32_t begin,
                                                       uint32_t end, double* samples) {
  const __m256d wr = _mm256_set1_pd(kLumaR), wg = _mm256_set1_pd(kLumaG), wb = _mm256_set1_pd(kLumaB);
  const __m128i evens = _mm_setr_epi8(0, -128, -128, -128, 2, -128, -128, -128, 4, -128, -128, -128, 6, -128, -128, -128);
  const __m128i low = _mm_set1_epi32(0xFF);
  uint32_t k = begin;
  for (; k + 4 <= end; k += 4) {
    const std::size_t x = std::size_t(k) * 2;
    __m128i ch[3];
    if (L::kPlanar) {
      const uint32_t plane[3] = {L::kR, L::kG, L::kB};
      for (int c = 0; c < 3; ++c) {
        uint64_t v;
        std::memcpy(&v, row + x + plane[c] * w, 8);
        ch[c] = _mm_shuffle_epi8(_mm_cvtsi64_si128(int64_t(v)), evens);
      }
    } else {
      uint32_t p[4];
      for (int i = 0; i < 4; ++i) std::memcpy(&p[i], row + (x + 2 * i) * L::kBpp, 4);
      const __m128i v = _mm_setr_epi32(int(p[0]), int(p[1]), int(p[2]), int(p[3]));
      ch[0] = _mm_and_si128(_mm_srli_epi32(v, 8 * L::kR), low);
      ch[1] = _mm_and_si128(_mm_srli_epi32(v, 8 * L::kG), low);
      ch[2] = _mm_and_si128(_mm_srli_epi32(v, 8 * L::kB), low);
    }
    const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(wr, _mm256_cvtepi32_pd(ch[0])),
                                                    _mm256_mul_pd(wg, _mm256_cvtepi32_pd(ch[1]))),
                                      _mm256_mul_pd(wb, _mm256_cvtepi32_pd(ch[2])));
    _mm256_storeu_pd(samples + k, sum);
  }
  return k;
}

bool HaveAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kHaveAvx2 = HaveAvx2();
bool g_allowWide = true;

}  // namespace

bool SharpenFilter::AllowWideLanes(bool allow) {
  g_allowWide = allow;
  return kHaveAvx2 && allow;
}

SharpenFilter::Layout SharpenFilter::LayoutForFormat(uint32_t format) {
  switch (format) {
    case 1: return Layout::kA;
    case 2: return Layout::kB;
    case 3: return Layout::kC;
    case 4:
    case 5: return Layout::kD;
    case 6:
    case 7: return Layout::kE;
    default: return Layout::kNone;
  }
}

uint32_t SharpenFilter::BytesPerPixel(Layout layout) {
  switch (layout) {
    case Layout::kA:
    case Layout::kB: return 3;
    case Layout::kC:
    case Layout::kD:
    case Layout::kE: return 4;
    default: return 0;
  }
}

void SharpenFilter::MakeKernel(uint32_t strength, double kernel[25]) {
  const long double s = strength;
  const double outer = static_cast<double>(-s / 100.0L);
  const double neighbour = static_cast<double>(s / 25.0L);
  for (int i = 0; i < 25; ++i) kernel[i] = outer;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) kernel[i * 5 + j] = 0.0;
  kernel[2 * 5 + 2] = 1.0;
  kernel[2 * 5 + 1] = neighbour;
  kernel[2 * 5 + 3] = neighbour;
  kernel[1 * 5 + 2] = neighbour;
  kernel[3 * 5 + 2] = neighbour;
}

int SharpenFilter::Start(Layout layout, uint32_t printableWidth, uint32_t strength) {
  Stop();
  const uint32_t bpp = BytesPerPixel(layout);
  const uint64_t rowBytes = uint64_t(printableWidth) * bpp;
  if (bpp == 0 || rowBytes > UINT32_MAX) return 0;
  const uint32_t samples = printableWidth / 2 + 1;
  m_ring.reset(new (std::nothrow) uint8_t[std::size_t(rowBytes) * kRingRows]);
  m_luma.reset(new (std::nothrow) double[std::size_t(samples) * kLumaRows]);
  m_fast.reset(new (std::nothrow) double[samples]);
  m_blocks.reset(new (std::nothrow) SharpenBlockSum[samples]);
  if (!m_ring || !m_luma || !m_fast || !m_blocks) {
    Stop();
    return 0;
  }
  m_layout = layout;
  m_width = printableWidth;
  m_rowBytes = static_cast<uint32_t>(rowBytes);
  m_samples = samples;
  m_step = 0;
  MakeKernel(strength, m_kernel);
  // The double and extended evaluations of a pixel differ by less than
  // 1e-12 times (1 + the kernel's absolute weight), in whatever order the
  // double sum is formed; the tolerance leaves a thousandfold margin.
  double weight = 1.0;
  for (double k : m_kernel) weight += k < 0 ? -k : k;
  m_tolerance = 1e-9 * weight;
  switch (layout) {
    case Layout::kA: m_filter = &SharpenFilter::FilterA; break;
    case Layout::kB: m_filter = &SharpenFilter::FilterB; break;
    case Layout::kC: m_filter = &SharpenFilter::FilterC; break;
    case Layout::kD: m_filter = &SharpenFilter::FilterD; break;
    default: m_filter = &SharpenFilter::FilterE; break;
  }
  for (auto& f : m_fields) f = SharpenRowFields();
  return 1;
}

void SharpenFilter::Stop() {
  m_ring.reset();
  m_luma.reset();
  m_fast.reset();
  m_blocks.reset();
  m_layout = Layout::kNone;
  m_width = m_rowBytes = m_samples = 0;
}

void SharpenFilter::StoreRow(uint32_t runIndex, const uint8_t* data, const SharpenRowFields& fields) {
  uint8_t* slot = SlotData(runIndex);
  const uint32_t take = data ? std::min(fields.bytesPerRaster, m_rowBytes) : 0;
  if (take) std::memcpy(slot, data, take);
  if (take < m_rowBytes) std::memset(slot + take, 255, m_rowBytes - take);
  SharpenRowFields& kept = m_fields[runIndex % kRingRows];
  kept = fields;
  kept.bytesPerRaster = std::min(fields.bytesPerRaster, m_rowBytes);
}

void SharpenFilter::FilterA(uint32_t n) { Step<LayoutA>(n); }
void SharpenFilter::FilterB(uint32_t n) { Step<LayoutB>(n); }
void SharpenFilter::FilterC(uint32_t n) { Step<LayoutC>(n); }
void SharpenFilter::FilterD(uint32_t n) { Step<LayoutD>(n); }
void SharpenFilter::FilterE(uint32_t n) { Step<LayoutE>(n); }

namespace {

// The pixels of blocks c to cEnd - 1 of one row, two blocks (four pixels)
// at a time in double lanes; a pixel the double evaluation cannot decide is
// evaluated again from its block's extended sum.
template <class L>
void SharpenRow(uint8_t* row, std::size_t w, int64_t c, int64_t cEnd, const double* fast, double tolerance,
                ExactMemo& exact) {
  for (; c + 2 <= cEnd; c += 2) {
    const std::size_t x = std::size_t(c) * 2;
    __m128i ch[3];
    LoadFour<L>(row, x, w, ch);
    __m128d lo[3], hi[3];
    for (int j = 0; j < 3; ++j) {
      lo[j] = _mm_cvtepi32_pd(ch[j]);
      hi[j] = _mm_cvtepi32_pd(_mm_shuffle_epi32(ch[j], 0x0E));
    }
    __m128i tLo[3], tHi[3];
    const int badLo = ConvertPair(lo[0], lo[1], lo[2], _mm_set1_pd(fast[c]), tolerance, tLo);
    const int badHi = ConvertPair(hi[0], hi[1], hi[2], _mm_set1_pd(fast[c + 1]), tolerance, tHi);
    const int bad = badLo | (badHi << 2);
    uint32_t out[3];
    for (int j = 0; j < 3; ++j) out[j] = WriteBackFour(_mm_unpacklo_epi64(tLo[j], tHi[j]), ch[j]);
    for (int i = 0; i < 4; ++i) {
      if (bad & (1 << i)) {
        exact.Pixel<L>(row, x + i, w, c + i / 2);
      } else {
        row[L::Red(x + i, w)] = uint8_t(out[0] >> (8 * i));
        row[L::Green(x + i, w)] = uint8_t(out[1] >> (8 * i));
        row[L::Blue(x + i, w)] = uint8_t(out[2] >> (8 * i));
      }
    }
  }
  if (c < cEnd) {
    const std::size_t x = std::size_t(c) * 2;
    bool done0, done1;
    SharpenPairFast<L>(row, x, w, fast[c], tolerance, done0, done1);
    if (done0 && done1) return;
    if (!done0) exact.Pixel<L>(row, x, w, c);
    if (!done1) exact.Pixel<L>(row, x + 1, w, c);
  }
}

}  // namespace

template <class L>
void SharpenFilter::Luminance(uint32_t runIndex, double* samples) const {
  const SharpenRowFields& f = m_fields[runIndex % kRingRows];
  const uint8_t* row = m_ring.get() + std::size_t(runIndex % kRingRows) * m_rowBytes;
  const uint32_t end = std::min(f.xEndOffsetPixel, m_width) / 2;
  const uint32_t begin = std::min(f.xStartOffsetPixel / 2 + (f.xStartOffsetPixel & 1), end);
  std::fill(samples, samples + begin, 255.0);
  const std::size_t w = m_width;
  const uint32_t rest = kHaveAvx2 && g_allowWide ? LuminanceWide<L>(row, w, begin, end, samples) : begin;
  for (uint32_t k = rest; k < end; ++k) {
    const std::size_t x = std::size_t(k) * 2;
    samples[k] = kLumaR * row[L::Red(x, w)] + kLumaG * row[L::Green(x, w)] + kLumaB * row[L::Blue(x, w)];
  }
  std::fill(samples + end, samples + m_samples, 255.0);
}

template <class L>
void SharpenFilter::Step(uint32_t n) {
  double* luma = m_luma.get();
  auto lumaRow = [&](uint32_t evenIndex) { return luma + std::size_t((evenIndex / 2) % kLumaRows) * m_samples; };
  if (n == 8) {
    for (uint32_t r = 0; r <= 8; r += 2) Luminance<L>(r, lumaRow(r));
  } else {
    Luminance<L>(n, lumaRow(n));
  }

  const uint32_t t = n - kDelay;
  const double* k[5];
  for (uint32_t i = 0; i < 5; ++i) k[i] = luma + std::size_t((n / 2 - 4 + i) % kLumaRows) * m_samples;

  const SharpenRowFields& f = m_fields[t % kRingRows];
  const int64_t e0 = std::min(f.xEndOffsetPixel, m_width);
  const int64_t cBegin = int64_t(f.xStartOffsetPixel / 2 + (f.xStartOffsetPixel & 1)) + 2;
  const int64_t cEnd = e0 / 2 - 2;
  if (cBegin >= cEnd) return;

  const double* kw = m_kernel;
  double* fast = m_fast.get();
  const double outer = kw[0], neighbour = kw[7];
  const int64_t rest = kHaveAvx2 && g_allowWide ? FastSumsWide(outer, neighbour, k, cBegin, cEnd, fast) : cBegin;
  for (int64_t c = rest; c < cEnd; ++c) fast[c] = FastSum(outer, neighbour, k, c);
  if (++m_step == 0) {
    std::fill(m_blocks.get(), m_blocks.get() + m_samples, SharpenBlockSum());
    m_step = 1;
  }
  ExactMemo exact(kw, k, m_blocks.get(), m_step);
  int64_t c = cBegin;
  if (kHaveAvx2 && g_allowWide) {
    SharpenRowsWide<L>(SlotData(t), SlotData(t + 1), m_width, cBegin, cEnd, fast, m_tolerance, exact);
    c += (cEnd - cBegin) & ~int64_t(1);
  }
  SharpenRow<L>(SlotData(t), m_width, c, cEnd, fast, m_tolerance, exact);
  SharpenRow<L>(SlotData(t + 1), m_width, c, cEnd, fast, m_tolerance, exact);
}
