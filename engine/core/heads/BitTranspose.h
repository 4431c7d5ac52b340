// The 8 x 8 bit transpose shared by the rotators. Packs one byte of each of
// eight rows into a 64-bit word (row 0 in the top byte) and swaps bits
// across the diagonal in three steps (1, 2 and 4 bit blocks), so that byte j
// of the result, counted from the top, holds pixel column j of the eight
// rows with row 0 in bit 7. Internal to the heads area.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vsd::heads {

inline std::uint64_t PackRows(const std::uint8_t* const* rows, std::uint32_t offset) {
  std::uint64_t x = 0;
  for (int k = 0; k < 8; ++k) {
    x = (x << 8) | rows[k][offset];
  }
  return x;
}

inline std::uint64_t Transpose8x8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x = x ^ t ^ (t << 28);
  return x;
}

// Byte j (0 = top) of a packed word.
inline std::uint8_t ByteOf(std::uint64_t x, int j) {
  return static_cast<std::uint8_t>(x >> (56 - 8 * j));
}

#if defined(__SSE2__)
// Sixteen byte columns of eight rows at once. After the call, g[m] holds
// byte columns 2m (low half) and 2m + 1 (high half), each as the eight
// rows' bytes with row 7 first and row 0 last, so that the sign bits of a
// half (_mm_movemask_epi8) are one pixel column of the eight rows with row
// 0 in bit 7; doubling every byte (_mm_add_epi8) moves on to the next pixel
// column. Returns the OR of the bytes read. Reads 16 bytes of every row
// from offset on.
inline __m128i GatherSixteenColumns(const std::uint8_t* const* rows, std::uint32_t offset, __m128i g[8]) {
  __m128i r[8];
  __m128i any = _mm_setzero_si128();
  for (int k = 0; k < 8; ++k) {
    r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + offset));
    any = _mm_or_si128(any, r[k]);
  }
  // Rows paired 7/6, 5/4, 3/2, 1/0; then the pairs in fours; then eights.
  const __m128i a0 = _mm_unpacklo_epi8(r[7], r[6]), a1 = _mm_unpackhi_epi8(r[7], r[6]);
  const __m128i b0 = _mm_unpacklo_epi8(r[5], r[4]), b1 = _mm_unpackhi_epi8(r[5], r[4]);
  const __m128i c0 = _mm_unpacklo_epi8(r[3], r[2]), c1 = _mm_unpackhi_epi8(r[3], r[2]);
  const __m128i d0 = _mm_unpacklo_epi8(r[1], r[0]), d1 = _mm_unpackhi_epi8(r[1], r[0]);
  const __m128i e0 = _mm_unpacklo_epi16(a0, b0), e1 = _mm_unpackhi_epi16(a0, b0);
  const __m128i e2 = _mm_unpacklo_epi16(a1, b1), e3 = _mm_unpackhi_epi16(a1, b1);
  const __m128i f0 = _mm_unpacklo_epi16(c0, d0), f1 = _mm_unpackhi_epi16(c0, d0);
  const __m128i f2 = _mm_unpacklo_epi16(c1, d1), f3 = _mm_unpackhi_epi16(c1, d1);
  g[0] = _mm_unpacklo_epi32(e0, f0);
  g[1] = _mm_unpackhi_epi32(e0, f0);
  g[2] = _mm_unpacklo_epi32(e1, f1);
  g[3] = _mm_unpackhi_epi32(e1, f1);
  g[4] = _mm_unpacklo_epi32(e2, f2);
  g[5] = _mm_unpackhi_epi32(e2, f2);
  g[6] = _mm_unpacklo_epi32(e3, f3);
  g[7] = _mm_unpackhi_epi32(e3, f3);
  return any;
}

inline bool AllZero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF; }
#endif

}  // namespace vsd::heads
