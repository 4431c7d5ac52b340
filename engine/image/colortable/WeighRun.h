// Interpolating a located run (GridRun.h) from a converter's re-laid grid
// (ColorConvert.h, points of 4 or 8 bytes, the planes side by side) and
// passing it through the converter's cache: each pixel's point is weighed
// from the four corners of its tetrahedron, then its key and bytes go into
// its slot, pixel after pixel. Two pixels a step where the processor has
// AVX2; the sums are the same integer sums either way.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/image/colortable/GridRun.h"

namespace colorconvert {

// The same for every byte of a re-laid grid point (Bytes of them, 4, 8 or 16,
// the planes side by side; o1 and o2 in bytes): the corners are paired
// byte by byte, c000 with c1 and c2 with c111, and each pair multiplied by
// its pair of weights and added in one step.
template <unsigned Bytes>
inline void WeighPoints(const unsigned char* c000, unsigned o1, unsigned o2, std::uint32_t w01, std::uint32_t w23,
                        unsigned char* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi32(static_cast<int>(w01));
    const __m128i b = _mm_set1_epi32(static_cast<int>(w23));
    const unsigned o3 = 307u * Bytes;
    // Eight bytes of each corner from x01 and x23 (pairs interleaved):
    // planes 0-3 and 4-7 as 32-bit sums, then back to bytes.
    auto eight = [&](__m128i x01, __m128i x23) {
        const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(x01, zero), a),
                                          _mm_madd_epi16(_mm_unpacklo_epi8(x23, zero), b));
        const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(x01, zero), a),
                                           _mm_madd_epi16(_mm_unpackhi_epi8(x23, zero), b));
        return _mm_packs_epi32(_mm_srli_epi32(low, 8), _mm_srli_epi32(high, 8));
    };
    if (Bytes == 4) {
        auto load = [](const unsigned char* at) {
            std::int32_t word;
            std::memcpy(&word, at, 4);
            return _mm_cvtsi32_si128(word);
        };
        const __m128i x01 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(load(c000), load(c000 + o1)), zero);
        const __m128i x23 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(load(c000 + o2), load(c000 + o3)), zero);
        const __m128i sums = _mm_add_epi32(_mm_madd_epi16(x01, a), _mm_madd_epi16(x23, b));
        const __m128i words = _mm_packs_epi32(_mm_srli_epi32(sums, 8), zero);
        const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, zero));
        std::memcpy(out, &bytes, 4);
    } else if (Bytes == 8) {
        const __m128i k0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000));
        const __m128i k1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000 + o1));
        const __m128i k2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000 + o2));
        const __m128i k3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c000 + o3));
        const __m128i words = eight(_mm_unpacklo_epi8(k0, k1), _mm_unpacklo_epi8(k2, k3));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, zero));
    } else {
        const __m128i k0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000));
        const __m128i k1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000 + o1));
        const __m128i k2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000 + o2));
        const __m128i k3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c000 + o3));
        const __m128i first = eight(_mm_unpacklo_epi8(k0, k1), _mm_unpacklo_epi8(k2, k3));
        const __m128i second = eight(_mm_unpackhi_epi8(k0, k1), _mm_unpackhi_epi8(k2, k3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(first, second));
    }
#else
    for (unsigned p = 0; p < Bytes; ++p) {
        const std::uint32_t sum = c000[p] * (w01 & 0xFFFFu) + c000[o1 + p] * (w01 >> 16) +
                                  c000[o2 + p] * (w23 & 0xFFFFu) + c000[307u * Bytes + p] * (w23 >> 16);
        out[p] = static_cast<unsigned char>(sum >> 8);
    }
#endif
}

// Points of pointBytes (4 or 8) bytes for located pixels 0 to count - 1 of
// cells into fresh (count points), from grid; then, in pixel order, each
// pixel's key (keys[u]) into cacheKeys at its slot and the first pointBytes
// bytes of its point into cacheValues at its slot. Portable, and two pixels
// a step (only where HasWideLocate() is true); WeighRun takes the second
// where WideRuns() (PixelKeys.h) is on.
void WeighRun(unsigned pointBytes, const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys,
              unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]);
void WeighRunNarrow(unsigned pointBytes, const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys,
                    unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]);
void WeighRunWide(unsigned pointBytes, const unsigned char* grid, const GridRun& cells, const std::uint32_t* keys,
                  unsigned count, unsigned char* fresh, std::uint32_t* cacheKeys, unsigned char (*cacheValues)[9]);

}  // namespace colorconvert
