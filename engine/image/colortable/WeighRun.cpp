// Interpolating a located run through the cache; see WeighRun.h.
#include "engine/image/colortable/WeighRun.h"

#include "engine/image/colortable/PixelKeys.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace colorconvert {

namespace {

// The key and point bytes go to the pixel's slot; each cacheValues row has 9 bytes, so a 4- or
// 8-byte point fits. When two pixels share a slot, the later one overwrites the earlier.
template <unsigned Bytes>
void Store(const std::uint32_t* keys, unsigned u, const unsigned char* point, const GridRun& cells,
           std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]) {
    cacheKeys[cells.slot[u]] = keys[u];
    std::memcpy(cacheValues[cells.slot[u]], point, Bytes);
}

// Pixels from to count - 1, one at a time.
template <unsigned Bytes>
void WeighRunOf(const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys, unsigned from,
                unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]) {
    // The from argument lets the pair loop hand over its odd last pixel; with from equal to count,
    // nothing runs.
    for (unsigned u = from; u < count; ++u) {
        unsigned char* point = fresh + u * Bytes;
        // c1 and c2 count grid points, so they are scaled to bytes here; WeighPoints adds the
        // fourth corner at its own fixed distance.
        WeighPoints<Bytes>(grid + cells.origin[u] * Bytes, cells.c1[u] * Bytes, cells.c2[u] * Bytes, cells.w01[u],
                           cells.w23[u], point);
        Store<Bytes>(keys, u, point, cells, cacheKeys, cacheValues);
    }
}

}  // namespace

void WeighRunNarrow(unsigned pointBytes, const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys,
                    unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]) {
    // Any pointBytes other than 4 takes the 8-byte path.
    if (pointBytes == 4) return WeighRunOf<4>(grid, cells, keys, 0, count, fresh, cacheKeys, cacheValues);
    WeighRunOf<8>(grid, cells, keys, 0, count, fresh, cacheKeys, cacheValues);
}

#if defined(__x86_64__)
namespace {

// The weights of pixels u and u + 1, the first's in the low lane.
__attribute__((target("avx2"))) inline __m256i PairOf(const std::uint32_t* w) {
    // The two 32-bit weights at w[u] and w[u + 1] are loaded together; the permute fills lanes 0-3
    // with the first and lanes 4-7 with the second. Each weight holds two 16-bit halves, low for
    // the first corner of a pair and high for the second, which is the layout madd_epi16
    // multiplies against interleaved corner bytes.
    return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w))),
                                       _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
}

// Pixels u and u + 1 side by side, one in each lane: the corners paired
// byte by byte (c000 with c1, c2 with c111), widened, multiplied by their
// pairs of weights and summed as WeighPoints does; the two points are
// stored one after the other.
template <unsigned Bytes>
__attribute__((target("avx2"))) inline void WeighPair(const unsigned char* grid, const GridRun& cells, unsigned u,
                                                      unsigned char* out) {
    const unsigned char* a = grid + cells.origin[u] * Bytes;
    const unsigned char* b = grid + cells.origin[u + 1] * Bytes;
    const unsigned a1 = cells.c1[u] * Bytes, a2 = cells.c2[u] * Bytes;
    const unsigned b1 = cells.c1[u + 1] * Bytes, b2 = cells.c2[u + 1] * Bytes;
    // The fourth corner sits at the same fixed distance as WeighPoints' o3, so both paths read the
    // same bytes.
    constexpr unsigned kFar = 307 * Bytes;
    const __m256i wa = PairOf(cells.w01 + u), wb = PairOf(cells.w23 + u);
    const __m256i zero = _mm256_setzero_si256();
    // Here the low 128 bits hold pixel u's eight interleaved pairs and the high 128 bits hold
    // pixel u + 1's. Within each half, unpacklo widens planes 0-3 and unpackhi widens planes 4-7,
    // and madd then gives c000[p] * low + c1[p] * high per plane.
    if (Bytes == 8) {
        auto load = [](const unsigned char* at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)); };
        const __m256i x01 = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi8(load(a), load(a + a1))),
                                                    _mm_unpacklo_epi8(load(b), load(b + b1)), 1);
        const __m256i x23 =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi8(load(a + a2), load(a + kFar))),
                                    _mm_unpacklo_epi8(load(b + b2), load(b + kFar)), 1);
        const __m256i low = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(x01, zero), wa),
                                             _mm256_madd_epi16(_mm256_unpacklo_epi8(x23, zero), wb));
        const __m256i high = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(x01, zero), wa),
                                              _mm256_madd_epi16(_mm256_unpackhi_epi8(x23, zero), wb));
        // The sums shift right by 8 and are packed to words in plane order 0-7 per pixel; packus
        // then clamps them to bytes, with zeros in each half's upper eight bytes.
        const __m256i words = _mm256_packs_epi32(_mm256_srli_epi32(low, 8), _mm256_srli_epi32(high, 8));
        // Of the four 64-bit pieces (u, zero, u + 1, zero), 0x08 picks pieces 0 and 2, so the low
        // 16 bytes are pixel u's point followed by pixel u + 1's.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, zero), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    } else {
        auto load = [](const unsigned char* at) {
            std::int32_t word;
            std::memcpy(&word, at, 4);
            return _mm_cvtsi32_si128(word);
        };
        // Each pixel's four corner pairs make eight bytes; unpacklo_epi64 joins the two pixels,
        // and the widening leaves pixel u in the low half and pixel u + 1 in the high half.
        const __m256i x01 = _mm256_cvtepu8_epi16(
            _mm_unpacklo_epi64(_mm_unpacklo_epi8(load(a), load(a + a1)), _mm_unpacklo_epi8(load(b), load(b + b1))));
        const __m256i x23 = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_unpacklo_epi8(load(a + a2), load(a + kFar)),
                                                                    _mm_unpacklo_epi8(load(b + b2), load(b + kFar))));
        const __m256i sums = _mm256_add_epi32(_mm256_madd_epi16(x01, wa), _mm256_madd_epi16(x23, wb));
        const __m256i words = _mm256_packs_epi32(_mm256_srli_epi32(sums, 8), zero);
        // After packing, each half's first 32-bit element (elements 0 and 4) holds that pixel's
        // four bytes; the permute brings them together so one 8-byte store writes both points.
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, zero),
                                                          _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    }
}

template <unsigned Bytes>
__attribute__((target("avx2"))) void WeighPairs(const unsigned char* grid, const GridRun& cells,
                                                const std::uint32_t* keys, unsigned count, unsigned char* fresh,
                                                std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]) {
    unsigned u = 0;
    // Testing u + 2 <= count cannot wrap when count is 0. With count 5, pairs start at 0 and 2,
    // and pixel 4 is left to the tail.
    for (; u + 2 <= count; u += 2) {
        unsigned char* point = fresh + u * Bytes;
        WeighPair<Bytes>(grid, cells, u, point);
        // Stores follow pixel order, u before u + 1, so a shared slot ends with the later pixel,
        // the same as on the narrow path.
        Store<Bytes>(keys, u, point, cells, cacheKeys, cacheValues);
        Store<Bytes>(keys, u + 1, point + Bytes, cells, cacheKeys, cacheValues);
    }
    WeighRunOf<Bytes>(grid, cells, keys, u, count, fresh, cacheKeys, cacheValues);
}

}  // namespace

void WeighRunWide(unsigned pointBytes, const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys,
                  unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]) {
    if (pointBytes == 4) return WeighPairs<4>(grid, cells, keys, count, fresh, cacheKeys, cacheValues);
    WeighPairs<8>(grid, cells, keys, count, fresh, cacheKeys, cacheValues);
}
#else
// Without x86-64, the wide entry is the narrow path.
void WeighRunWide(unsigned pointBytes, const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys,
                  unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]) {
    WeighRunNarrow(pointBytes, grid, cells, keys, count, fresh, cacheKeys, cacheValues);
}
#endif

void WeighRun(unsigned pointBytes, const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys,
              unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]) {
    // The choice changes only speed; both paths write the same points and the same cache entries
    // in pixel order.
    if (WideRuns()) return WeighRunWide(pointBytes, grid, cells, keys, count, fresh, cacheKeys, cacheValues);
    WeighRunNarrow(pointBytes, grid, cells, keys, count, fresh, cacheKeys, cacheValues);
}

}  // namespace colorconvert
