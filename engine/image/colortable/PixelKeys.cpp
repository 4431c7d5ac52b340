// Cache keys of a run of pixels; see PixelKeys.h.
#include "engine/image/colortable/PixelKeys.h"

#include <cstring>

#include "engine/image/colortable/GridRun.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace colorconvert {

void KeysOfPixelsNarrow(const unsigned char* px, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys) {
    for (unsigned j = 0; j < count; ++j, px += bytesPerPixel) {
        if (bytesPerPixel == 1) {
            keys[j] = std::uint32_t(px[0]) * 0x010101u;
        } else {
            const std::uint32_t selector = bytesPerPixel == 4 ? px[3] : 0;
            keys[j] = selector << 24 | std::uint32_t(px[0]) << 16 | std::uint32_t(px[1]) << 8 | px[2];
        }
    }
}

#if defined(__x86_64__)
namespace {

// Eight pixels a step; the rest one at a time. With three bytes a pixel a
// step reads four bytes past its eight pixels, so it runs only while two
// more pixels follow.
__attribute__((target("avx2"))) void KeysOfPixelsWide(const unsigned char* px, unsigned count,
                                                      unsigned bytesPerPixel, std::uint32_t* keys) {
    unsigned j = 0;
    if (bytesPerPixel == 4) {
        // R, G, B, S to B, G, R, S in every word.
        const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                               2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        for (; j + 8 <= count; j += 8) {
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + j * 4));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + j), _mm256_shuffle_epi8(p, order));
        }
    } else if (bytesPerPixel == 3) {
        // Four pixels in each half: bytes 3i + 2, 3i + 1, 3i and a zero.
        const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                               2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
        for (; j + 10 <= count; j += 8) {
            const unsigned char* at = px + j * 3;
            const __m256i p = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 12)), 1);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + j), _mm256_shuffle_epi8(p, order));
        }
    } else {
        for (; j + 8 <= count; j += 8) {
            std::int64_t eight;
            std::memcpy(&eight, px + j, 8);
            const __m256i g = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(eight));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + j),
                                _mm256_mullo_epi32(g, _mm256_set1_epi32(0x010101)));
        }
    }
    KeysOfPixelsNarrow(px + j * bytesPerPixel, count - j, bytesPerPixel, keys + j);
}

}  // namespace
#endif

void KeysOfPixels(const unsigned char* px, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys) {
#if defined(__x86_64__)
    static const bool wide = HasWideLocate();
    if (wide) return KeysOfPixelsWide(px, count, bytesPerPixel, keys);
#endif
    KeysOfPixelsNarrow(px, count, bytesPerPixel, keys);
}

}  // namespace colorconvert
