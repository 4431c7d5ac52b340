// The AVX2 build of the row-pair sweep (RowPairSweepBody.h): the two rows
// of a pair in the halves of one 256-bit vector, so that one chain of
// steps carries both. Only this file's own functions are built for AVX2
// (the headers before the target switch are built as everywhere else);
// RowPairLanes.h runs them only where the processor has it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/RowPairLanes.h"
#include "platform/hollund/halftone/SweepLatticeLanes.h"

#if defined(__x86_64__) && defined(__SSE2__)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace hollund_halftone::lanes::wide {

// The 256-bit unpacks work within each 128-bit half, so the transpose of
// SweepLanes.h turns both halves at once.
struct V {
  using Vec = __m256i;
  static Vec Zero() { return _mm256_setzero_si256(); }
  static Vec Set1(std::int16_t v) { return _mm256_set1_epi16(v); }
  static Vec Add(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
  static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
  static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
  static Vec Cmpgt(Vec a, Vec b) { return _mm256_cmpgt_epi16(a, b); }
  // Mulhi keeps the high 16 bits of each signed 32-bit product, while Mullo keeps the low 16.
  static Vec Mulhi(Vec a, Vec b) { return _mm256_mulhi_epi16(a, b); }
  static Vec Mullo(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
  template <int kShift>
  static Vec Srai(Vec a) {
    // The shift count is a template argument because the intrinsic takes it as an immediate; the
    // shift is arithmetic, so negative lanes stay negative.
    return _mm256_srai_epi16(a, kShift);
  }
  // Join puts lo in the low 128-bit half and hi in the high half, so the first row of a pair fills
  // lanes 0..7 and the second lanes 8..15.
  static Vec Join(__m128i lo, __m128i hi) { return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1); }
  // Both loads are aligned 16-byte loads, so each pointer must sit on a 16-byte boundary.
  static Vec Join2(const std::int16_t* lo, const std::int16_t* hi) {
    return Join(_mm_load_si128(reinterpret_cast<const __m128i*>(lo)), _mm_load_si128(reinterpret_cast<const __m128i*>(hi)));
  }
  // h 0 reads the low half by a cast; any other h gives the high half.
  static __m128i Half(Vec v, unsigned h) {
    return h == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
  }
  // Load and Store are aligned 32-byte moves: p must sit on a 32-byte boundary.
  static Vec Load(const std::int16_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(std::int16_t* p, Vec v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
  // Each 128-bit half is transposed as its own 8 x 8 block of 16-bit lanes. 16-bit unpacks
  // interleave row pairs, 32-bit unpacks gather four rows, and 64-bit unpacks join the two fours.
  // Afterwards lane i of r[j] holds what lane j of r[i] held, in each half. For example, the low
  // half of r[1] ends as element 1 of rows 0 through 7.
  static void Transpose8(Vec r[8]) {
    const Vec t0 = _mm256_unpacklo_epi16(r[0], r[1]), t1 = _mm256_unpackhi_epi16(r[0], r[1]);
    const Vec t2 = _mm256_unpacklo_epi16(r[2], r[3]), t3 = _mm256_unpackhi_epi16(r[2], r[3]);
    const Vec t4 = _mm256_unpacklo_epi16(r[4], r[5]), t5 = _mm256_unpackhi_epi16(r[4], r[5]);
    const Vec t6 = _mm256_unpacklo_epi16(r[6], r[7]), t7 = _mm256_unpackhi_epi16(r[6], r[7]);
    const Vec u0 = _mm256_unpacklo_epi32(t0, t2), u1 = _mm256_unpackhi_epi32(t0, t2);
    const Vec u2 = _mm256_unpacklo_epi32(t1, t3), u3 = _mm256_unpackhi_epi32(t1, t3);
    const Vec u4 = _mm256_unpacklo_epi32(t4, t6), u5 = _mm256_unpackhi_epi32(t4, t6);
    const Vec u6 = _mm256_unpacklo_epi32(t5, t7), u7 = _mm256_unpackhi_epi32(t5, t7);
    r[0] = _mm256_unpacklo_epi64(u0, u4);
    r[1] = _mm256_unpackhi_epi64(u0, u4);
    r[2] = _mm256_unpacklo_epi64(u1, u5);
    r[3] = _mm256_unpackhi_epi64(u1, u5);
    r[4] = _mm256_unpacklo_epi64(u2, u6);
    r[5] = _mm256_unpackhi_epi64(u2, u6);
    r[6] = _mm256_unpacklo_epi64(u3, u7);
    r[7] = _mm256_unpackhi_epi64(u3, u7);
  }
};

}  // namespace hollund_halftone::lanes::wide

// The included body defines its PairSweep in the namespace this macro names. Here that is wide,
// where the instantiations below and WideRowPairSweep look for it.
#define ROW_PAIR_NAMESPACE wide
#include "platform/hollund/halftone/RowPairSweepBody.h"
#undef ROW_PAIR_NAMESPACE

namespace hollund_halftone::lanes::wide {
// Both directions of each recipe listed in RowPairRecipes.h are instantiated here, inside the AVX2
// target region, so their code is built for AVX2.
#define HOLLUND_ROW_PAIR_RECIPE(recipe)                          \
  template void PairSweep<recipe, true>(RowPairHalf*, const std::uint8_t*, std::uint32_t, std::uint32_t, \
                                        std::uint32_t, std::uint32_t, std::uint32_t);                    \
  template void PairSweep<recipe, false>(RowPairHalf*, const std::uint8_t*, std::uint32_t, std::uint32_t, \
                                         std::uint32_t, std::uint32_t, std::uint32_t);
#include "platform/hollund/halftone/RowPairRecipes.h"
#undef HOLLUND_ROW_PAIR_RECIPE
}  // namespace hollund_halftone::lanes::wide

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace hollund_halftone::lanes {

// This function sits outside the target region, so it is built as ordinary code; it only hands out
// the address of the AVX2 instantiation.
template <const SweepRecipe& S, bool kForward>
RowPairSweep WideRowPairSweep() {
  return &wide::PairSweep<S, kForward>;
}

}  // namespace hollund_halftone::lanes

#else

namespace hollund_halftone::lanes {

// Without x86-64 and SSE2 there is no wide form, and a null pointer is what says so.
template <const SweepRecipe& S, bool kForward>
RowPairSweep WideRowPairSweep() {
  return nullptr;
}

}  // namespace hollund_halftone::lanes

#endif

namespace hollund_halftone::lanes {

// This list is instantiated in both builds, so each recipe and direction has a WideRowPairSweep
// either way.
#define HOLLUND_ROW_PAIR_RECIPE(recipe)                            \
  template RowPairSweep WideRowPairSweep<recipe, true>();          \
  template RowPairSweep WideRowPairSweep<recipe, false>();
#include "platform/hollund/halftone/RowPairRecipes.h"
#undef HOLLUND_ROW_PAIR_RECIPE

}  // namespace hollund_halftone::lanes
