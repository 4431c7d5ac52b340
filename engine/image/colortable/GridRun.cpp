// Locating a run of pixels in the grid; see GridRun.h.
//
// For each of R, G and B the inverted value v = 255 - x gives the cell
// v >> 4 and the fraction floor(v * 4096 / 255) - cell * 256, which is
// 16 * (v & 15) + floor(16 v / 255), and for 16 v <= 4080 the last term is
// (16 v * 257 + 257) >> 16: the one division by 255 per axis, done with a
// multiplication and a shift so that sixteen pixels go at once.
#include "engine/image/colortable/GridRun.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace colorconvert {
namespace {

inline std::uint32_t Fraction(std::uint32_t x) {
    const std::uint32_t v = 255 - x;
    return ((v & 15u) << 4) + ((v * 16u * 257u + 257u) >> 16);
}

// The corner offsets of the axes R, G and B.
constexpr std::uint16_t kStepR = 289, kStepG = 17, kStepB = 1;

}  // namespace

void LocateRunNarrow(const std::uint32_t* keys, unsigned count, GridRun& run) {
    for (unsigned j = 0; j < count; ++j) {
        const std::uint32_t R = keys[j] >> 16 & 255u, G = keys[j] >> 8 & 255u, B = keys[j] & 255u;
        run.slot[j] = static_cast<std::uint16_t>((R & 15u) << 8 | (G & 15u) << 4 | (B & 15u));
        const std::int32_t fR = static_cast<std::int32_t>(Fraction(R));
        const std::int32_t fG = static_cast<std::int32_t>(Fraction(G));
        const std::int32_t fB = static_cast<std::int32_t>(Fraction(B));
        run.origin[j] =
            static_cast<std::uint16_t>(((255 - R) >> 4) * kStepR + ((255 - G) >> 4) * kStepG + ((255 - B) >> 4) * kStepB);
        // The path from c000 to c111 runs through the corner of the largest
        // fraction (c1) and the one that leaves out the smallest (c2); where
        // fractions tie, the weight of the corner in question is 0, so
        // either choice gives the same sum.
        const bool rMax = fR >= fG && fR >= fB;
        const bool bMin = fB <= fR && fB <= fG;
        run.c1[j] = static_cast<std::uint16_t>(rMax ? kStepR : fG >= fB ? kStepG : kStepB);
        run.c2[j] = static_cast<std::uint16_t>(307 - (bMin ? kStepB : fG <= fR ? kStepG : kStepR));
        const std::int32_t hi = fR > fG ? (fR > fB ? fR : fB) : (fG > fB ? fG : fB);
        const std::int32_t lo = fR < fG ? (fR < fB ? fR : fB) : (fG < fB ? fG : fB);
        const std::int32_t mid = fR + fG + fB - hi - lo;
        run.w01[j] = static_cast<std::uint32_t>(256 - hi) | static_cast<std::uint32_t>(hi - mid) << 16;
        run.w23[j] = static_cast<std::uint32_t>(mid - lo) | static_cast<std::uint32_t>(lo) << 16;
    }
}

#if defined(__x86_64__)
namespace {

// 16 v with the low nibble of v, and floor(16 v / 255) as the high half of
// (16 v + 1) * 257.
__attribute__((target("avx2"))) inline __m256i FractionWide(__m256i v) {
    const __m256i v16 = _mm256_slli_epi16(v, 4);
    return _mm256_add_epi16(_mm256_and_si256(v16, _mm256_set1_epi16(0xF0)),
                            _mm256_mulhi_epu16(_mm256_add_epi16(v16, _mm256_set1_epi16(1)), _mm256_set1_epi16(257)));
}

// Back to pixel order: quarters 0, 2, 1, 3 of a 16-bit vector, and the low
// halves of the lanes (pixels 0-7) and the high halves (8-15) of a pair
// unpacked to 32 bits.
__attribute__((target("avx2"))) inline void Store16(std::uint16_t* to, __m256i x) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permute4x64_epi64(x, 0xD8));
}
__attribute__((target("avx2"))) inline void Store32(std::uint32_t* to, __m256i low, __m256i high) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_unpacklo_epi16(low, high));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8), _mm256_unpackhi_epi16(low, high));
}

}  // namespace

// Sixteen pixels a step in 16-bit lanes. Packing two vectors of eight keys
// puts pixels 0-3, 8-11, 4-7 and 12-15 side by side, which is undone at
// the stores.
__attribute__((target("avx2"))) void LocateRunWide(const std::uint32_t* keys, unsigned count, GridRun& run) {
    const __m256i byte = _mm256_set1_epi16(255);
    const __m256i nibble = _mm256_set1_epi16(15);
    const __m256i ones = _mm256_set1_epi16(-1);
        const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    for (unsigned j = 0; j < count; j += 16) {
        // Keys past count are read (the array holds kRun) but their results
        // are never used.
        const __m256i k0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j));
        const __m256i k1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j + 8));
        // G << 8 | B and S << 8 | R of the sixteen pixels, in packed order.
        const __m256i gb = _mm256_packus_epi32(_mm256_and_si256(k0, low16), _mm256_and_si256(k1, low16));
        const __m256i sr = _mm256_packus_epi32(_mm256_srli_epi32(k0, 16), _mm256_srli_epi32(k1, 16));
        const __m256i R = _mm256_and_si256(sr, byte);
        const __m256i G = _mm256_srli_epi16(gb, 8);
        const __m256i B = _mm256_and_si256(gb, byte);
        const __m256i vR = _mm256_sub_epi16(byte, R), vG = _mm256_sub_epi16(byte, G), vB = _mm256_sub_epi16(byte, B);
        const __m256i fR = FractionWide(vR), fG = FractionWide(vG), fB = FractionWide(vB);
        const __m256i origin = _mm256_add_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(vR, 4), _mm256_set1_epi16(kStepR)),
                             _mm256_mullo_epi16(_mm256_srli_epi16(vG, 4), _mm256_set1_epi16(kStepG))),
            _mm256_srli_epi16(vB, 4));
        const __m256i geRG = _mm256_xor_si256(_mm256_cmpgt_epi16(fG, fR), ones);  // fR >= fG
        const __m256i geRB = _mm256_xor_si256(_mm256_cmpgt_epi16(fB, fR), ones);  // fR >= fB
        const __m256i geGB = _mm256_xor_si256(_mm256_cmpgt_epi16(fB, fG), ones);  // fG >= fB
        const __m256i rMax = _mm256_and_si256(geRG, geRB);
        const __m256i bMin = _mm256_and_si256(geRB, geGB);
        const __m256i c1 = _mm256_blendv_epi8(
            _mm256_blendv_epi8(_mm256_set1_epi16(kStepB), _mm256_set1_epi16(kStepG), geGB), _mm256_set1_epi16(kStepR),
            rMax);
        const __m256i c2 = _mm256_blendv_epi8(
            _mm256_blendv_epi8(_mm256_set1_epi16(307 - kStepR), _mm256_set1_epi16(307 - kStepG), geRG),
            _mm256_set1_epi16(307 - kStepB), bMin);
        const __m256i hi = _mm256_max_epi16(fR, _mm256_max_epi16(fG, fB));
        const __m256i lo = _mm256_min_epi16(fR, _mm256_min_epi16(fG, fB));
        const __m256i mid = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_add_epi16(fR, _mm256_add_epi16(fG, fB)), hi), lo);
        const __m256i w0 = _mm256_sub_epi16(_mm256_set1_epi16(256), hi);
        const __m256i w1 = _mm256_sub_epi16(hi, mid);
        const __m256i w2 = _mm256_sub_epi16(mid, lo);
        const __m256i slot = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(R, nibble), 8),
                            _mm256_and_si256(_mm256_srli_epi16(gb, 4), _mm256_set1_epi16(0xF0))),
            _mm256_and_si256(B, nibble));
        Store16(run.slot + j, slot);
        Store16(run.origin + j, origin);
        Store16(run.c1 + j, c1);
        Store16(run.c2 + j, c2);
        Store32(run.w01 + j, w0, w1);
        Store32(run.w23 + j, w2, lo);
    }
}

bool HasWideLocate() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
bool HasWideLocate() {
    return false;
}
void LocateRunWide(const std::uint32_t* keys, unsigned count, GridRun& run) {
    LocateRunNarrow(keys, count, run);
}
#endif

void LocateRun(const std::uint32_t* keys, unsigned count, GridRun& run) {
    static const bool wide = HasWideLocate();
    if (wide) return LocateRunWide(keys, count, run);
    LocateRunNarrow(keys, count, run);
}

}  // namespace colorconvert
