// Locating a run of pixels in the grid; see GridRun.h.
//
// For each of R, G and B the inverted value v = 255 - x gives the cell
// v >> 4 and the fraction floor(v * 4096 / 255) - cell * 256, which is
// 16 * (v & 15) + floor(16 v / 255), and for 16 v <= 4080 the last term is
// (16 v * 257 + 257) >> 16: the one division by 255 per axis, done with a
// multiplication and a shift so that eight pixels go at once.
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
constexpr std::uint32_t kStepR = 289, kStepG = 17, kStepB = 1;

}  // namespace

void LocateRunNarrow(const std::uint32_t* keys, unsigned count, GridRun& run) {
    for (unsigned j = 0; j < count; ++j) {
        const std::uint32_t R = keys[j] >> 16 & 255u, G = keys[j] >> 8 & 255u, B = keys[j] & 255u;
        run.slot[j] = (R & 15u) << 8 | (G & 15u) << 4 | (B & 15u);
        const std::int32_t fR = static_cast<std::int32_t>(Fraction(R));
        const std::int32_t fG = static_cast<std::int32_t>(Fraction(G));
        const std::int32_t fB = static_cast<std::int32_t>(Fraction(B));
        run.origin[j] = ((255 - R) >> 4) * kStepR + ((255 - G) >> 4) * kStepG + ((255 - B) >> 4) * kStepB;
        // The path from c000 to c111 runs through the corner of the largest
        // fraction (c1) and the one that leaves out the smallest (c2); where
        // fractions tie, the weight of the corner in question is 0, so
        // either choice gives the same sum.
        const bool rMax = fR >= fG && fR >= fB;
        const bool bMin = fB <= fR && fB <= fG;
        run.c1[j] = rMax ? kStepR : fG >= fB ? kStepG : kStepB;
        run.c2[j] = 307 - (bMin ? kStepB : fG <= fR ? kStepG : kStepR);
        const std::int32_t hi = fR > fG ? (fR > fB ? fR : fB) : (fG > fB ? fG : fB);
        const std::int32_t lo = fR < fG ? (fR < fB ? fR : fB) : (fG < fB ? fG : fB);
        const std::int32_t mid = fR + fG + fB - hi - lo;
        run.w01[j] = static_cast<std::uint32_t>(256 - hi) | static_cast<std::uint32_t>(hi - mid) << 16;
        run.w23[j] = static_cast<std::uint32_t>(mid - lo) | static_cast<std::uint32_t>(lo) << 16;
    }
}

#if defined(__x86_64__)
namespace {

__attribute__((target("avx2"))) inline __m256i FractionWide(__m256i x) {
    const __m256i v = _mm256_sub_epi32(_mm256_set1_epi32(255), x);
    const __m256i scaled = _mm256_mullo_epi32(_mm256_slli_epi32(v, 4), _mm256_set1_epi32(257));
    const __m256i over = _mm256_srli_epi32(_mm256_add_epi32(scaled, _mm256_set1_epi32(257)), 16);
    return _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(v, _mm256_set1_epi32(15)), 4), over);
}

}  // namespace

__attribute__((target("avx2"))) void LocateRunWide(const std::uint32_t* keys, unsigned count, GridRun& run) {
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256i ones = _mm256_set1_epi32(-1);
    for (unsigned j = 0; j < count; j += 8) {
        // Keys past count are read (the array holds kRun) but their results
        // are never used.
        const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j));
        const __m256i R = _mm256_and_si256(_mm256_srli_epi32(k, 16), byte);
        const __m256i G = _mm256_and_si256(_mm256_srli_epi32(k, 8), byte);
        const __m256i B = _mm256_and_si256(k, byte);
        const __m256i fR = FractionWide(R), fG = FractionWide(G), fB = FractionWide(B);
        const __m256i cellR = _mm256_srli_epi32(_mm256_sub_epi32(byte, R), 4);
        const __m256i cellG = _mm256_srli_epi32(_mm256_sub_epi32(byte, G), 4);
        const __m256i cellB = _mm256_srli_epi32(_mm256_sub_epi32(byte, B), 4);
        const __m256i origin = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(cellR, _mm256_set1_epi32(kStepR)),
                             _mm256_mullo_epi32(cellG, _mm256_set1_epi32(kStepG))),
            cellB);
        const __m256i geRG = _mm256_xor_si256(_mm256_cmpgt_epi32(fG, fR), ones);  // fR >= fG
        const __m256i geRB = _mm256_xor_si256(_mm256_cmpgt_epi32(fB, fR), ones);  // fR >= fB
        const __m256i geGB = _mm256_xor_si256(_mm256_cmpgt_epi32(fB, fG), ones);  // fG >= fB
        const __m256i rMax = _mm256_and_si256(geRG, geRB);
        const __m256i bMin = _mm256_and_si256(geRB, geGB);
        const __m256i c1 = _mm256_blendv_epi8(
            _mm256_blendv_epi8(_mm256_set1_epi32(kStepB), _mm256_set1_epi32(kStepG), geGB), _mm256_set1_epi32(kStepR),
            rMax);
        const __m256i c2 = _mm256_blendv_epi8(
            _mm256_blendv_epi8(_mm256_set1_epi32(307 - kStepR), _mm256_set1_epi32(307 - kStepG), geRG),
            _mm256_set1_epi32(307 - kStepB), bMin);
        const __m256i hi = _mm256_max_epi32(fR, _mm256_max_epi32(fG, fB));
        const __m256i lo = _mm256_min_epi32(fR, _mm256_min_epi32(fG, fB));
        const __m256i mid = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_add_epi32(fR, _mm256_add_epi32(fG, fB)), hi), lo);
        const __m256i w0 = _mm256_sub_epi32(_mm256_set1_epi32(256), hi);
        const __m256i w01 = _mm256_or_si256(w0, _mm256_slli_epi32(_mm256_sub_epi32(hi, mid), 16));
        const __m256i w23 = _mm256_or_si256(_mm256_sub_epi32(mid, lo), _mm256_slli_epi32(lo, 16));
        const __m256i nibble = _mm256_set1_epi32(15);
        const __m256i slot = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(R, nibble), 8),
                            _mm256_slli_epi32(_mm256_and_si256(G, nibble), 4)),
            _mm256_and_si256(B, nibble));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.slot + j), slot);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.origin + j), origin);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.c1 + j), c1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.c2 + j), c2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.w01 + j), w01);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.w23 + j), w23);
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
