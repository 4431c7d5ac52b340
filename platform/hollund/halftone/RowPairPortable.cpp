// The portable build of the row-pair sweep (RowPairSweepBody.h): the two
// rows of a pair in two SSE2 vectors stepped side by side, so that each
// row's chain of dependent steps runs in the other's shadow. Also the
// choice between the builds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/RowPairLanes.h"
#include "platform/hollund/halftone/SweepLatticeLanes.h"

namespace hollund_halftone::lanes {

namespace {
// Set by HoldToPortableRowPairs; while true, WideRowPairs answers false even on a processor with
// AVX2, so ChosenRowPairSweep takes the portable build.
bool gHoldToPortable = false;
}  // namespace

bool WideRowPairs() {
#if defined(__x86_64__) || defined(__i386__)
  // The processor is asked once, on the first call, and the static keeps the answer; the hold is
  // read on every call, so tests can switch it at any time.
  static const bool kHasAvx2 = __builtin_cpu_supports("avx2");
  return kHasAvx2 && !gHoldToPortable;
#else
  // Off x86, the wide build is never chosen.
  return false;
#endif
}

void HoldToPortableRowPairs(bool hold) { gHoldToPortable = hold; }

}  // namespace hollund_halftone::lanes

#if defined(__SSE2__)

namespace hollund_halftone::lanes::portable {

// The vector policy RowPairSweepBody.h is written over: half 0 of a Vec holds the eight lanes of
// the pair's first row, half 1 those of the second. Each operation applies one SSE2 instruction to
// each half alone, so the two rows never mix.
struct V {
  struct Vec {
    __m128i h[2];
  };
  static Vec Zero() { return Vec{{_mm_setzero_si128(), _mm_setzero_si128()}}; }
  static Vec Set1(std::int16_t v) { return Vec{{_mm_set1_epi16(v), _mm_set1_epi16(v)}}; }
  static Vec Add(const Vec& a, const Vec& b) { return Vec{{_mm_add_epi16(a.h[0], b.h[0]), _mm_add_epi16(a.h[1], b.h[1])}}; }
  static Vec Sub(const Vec& a, const Vec& b) { return Vec{{_mm_sub_epi16(a.h[0], b.h[0]), _mm_sub_epi16(a.h[1], b.h[1])}}; }
  static Vec And(const Vec& a, const Vec& b) { return Vec{{_mm_and_si128(a.h[0], b.h[0]), _mm_and_si128(a.h[1], b.h[1])}}; }
  static Vec Or(const Vec& a, const Vec& b) { return Vec{{_mm_or_si128(a.h[0], b.h[0]), _mm_or_si128(a.h[1], b.h[1])}}; }
  static Vec Cmpgt(const Vec& a, const Vec& b) {
    return Vec{{_mm_cmpgt_epi16(a.h[0], b.h[0]), _mm_cmpgt_epi16(a.h[1], b.h[1])}};
  }
  // The high 16 bits of each signed 16 x 16 product; the body takes the behind and below shares of
  // an error with it.
  static Vec Mulhi(const Vec& a, const Vec& b) {
    return Vec{{_mm_mulhi_epi16(a.h[0], b.h[0]), _mm_mulhi_epi16(a.h[1], b.h[1])}};
  }
  static Vec Mullo(const Vec& a, const Vec& b) {
    return Vec{{_mm_mullo_epi16(a.h[0], b.h[0]), _mm_mullo_epi16(a.h[1], b.h[1])}};
  }
  template <int kShift>
  static Vec Srai(const Vec& a) {
    return Vec{{_mm_srai_epi16(a.h[0], kShift), _mm_srai_epi16(a.h[1], kShift)}};
  }
  static Vec Join(__m128i lo, __m128i hi) { return Vec{{lo, hi}}; }
  // Aligned loads: both pointers must be 16-byte aligned, which the body's alignas(32) arrays
  // give.
  static Vec Join2(const std::int16_t* lo, const std::int16_t* hi) {
    return Vec{{_mm_load_si128(reinterpret_cast<const __m128i*>(lo)), _mm_load_si128(reinterpret_cast<const __m128i*>(hi))}};
  }
  static __m128i Half(const Vec& v, unsigned h) { return v.h[h]; }
  static Vec Load(const std::int16_t* p) { return Join2(p, p + 8); }
  static void Store(std::int16_t* p, const Vec& v) {
    _mm_store_si128(reinterpret_cast<__m128i*>(p), v.h[0]);
    _mm_store_si128(reinterpret_cast<__m128i*>(p + 8), v.h[1]);
  }
  // Each half is turned on its own by the one-row transpose, so one row's pixels and lanes are
  // swapped without touching the other row's.
  static void Transpose8(Vec r[8]) {
    for (unsigned h = 0; h < 2; ++h) {
      __m128i t[8];
      for (unsigned l = 0; l < 8; ++l) t[l] = r[l].h[h];
      lanes::Transpose8(t);
      for (unsigned l = 0; l < 8; ++l) r[l].h[h] = t[l];
    }
  }
};

}  // namespace hollund_halftone::lanes::portable

// The body is built into namespace portable and picks up this V.
#define ROW_PAIR_NAMESPACE portable
#include "platform/hollund/halftone/RowPairSweepBody.h"
#undef ROW_PAIR_NAMESPACE

namespace hollund_halftone::lanes {

// Unlike the wide build, never null.
template <const SweepRecipe& S, bool kForward>
RowPairSweep PortableRowPairSweep() {
  return &portable::PairSweep<S, kForward>;
}

// The template is defined only here, so each listed recipe is instantiated in both directions.
#define HOLLUND_ROW_PAIR_RECIPE(recipe)                                 \
  template RowPairSweep PortableRowPairSweep<recipe, true>();           \
  template RowPairSweep PortableRowPairSweep<recipe, false>();
#include "platform/hollund/halftone/RowPairRecipes.h"
#undef HOLLUND_ROW_PAIR_RECIPE

}  // namespace hollund_halftone::lanes

#endif
