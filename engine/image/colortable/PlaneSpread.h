// Spreading a run of converted pixels over the output planes. The
// converters write a run point by point, a pixel's planes side by side in 1,
// 4, 8 or 16 bytes; the planes are then filled sixteen pixels at a time by a
// byte transpose in registers (one 16-byte store per plane) instead of one
// strided byte store per pixel and plane.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace colorconvert {

// Sixteen points of Bytes bytes (4, 8 or 16) at run, planes 0 to N - 1 stored
// at o + p * stride, sixteen bytes each.
template <unsigned N, unsigned Bytes>
inline void SpreadSixteen(const unsigned char* run, unsigned char* o, std::size_t stride) {
#if defined(__SSE2__)
    // Four rounds of interleaving row i with row i + R/2 into rows 2i and
    // 2i + 1 transpose the run: afterwards row p holds plane p of the
    // sixteen pixels in order. A row holds 16 bytes, so there are as many
    // rows as a point has bytes.
    constexpr int kRows = static_cast<int>(Bytes);
    __m128i x[kRows], y[kRows];
    for (int k = 0; k < kRows; ++k) x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + 16 * k));
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < kRows / 2; ++i) {
            y[2 * i] = _mm_unpacklo_epi8(x[i], x[i + kRows / 2]);
            y[2 * i + 1] = _mm_unpackhi_epi8(x[i], x[i + kRows / 2]);
        }
        for (int k = 0; k < kRows; ++k) x[k] = y[k];
    }
    for (unsigned p = 0; p < N; ++p) _mm_storeu_si128(reinterpret_cast<__m128i*>(o + p * stride), x[p]);
#else
    for (unsigned p = 0; p < N; ++p)
        for (unsigned j = 0; j < 16; ++j) o[p * stride + j] = run[j * Bytes + p];
#endif
}

// A run of count points of Bytes bytes (1, 4, 8 or 16) over planes 0 to N - 1
// at o (plane p at o + p * stride).
template <unsigned N, unsigned Bytes>
inline void Spread(const unsigned char* run, unsigned count, unsigned char* o, std::size_t stride) {
    if (Bytes == 1) {
        std::memcpy(o, run, count);
        return;
    }
    unsigned done = 0;
    for (; done + 16 <= count; done += 16) SpreadSixteen<N, Bytes>(run + done * Bytes, o + done, stride);
    for (unsigned p = 0; p < N; ++p) {
        unsigned char* plane = o + p * stride;
        for (unsigned j = done; j < count; ++j) plane[j] = run[j * Bytes + p];
    }
}

}  // namespace colorconvert
