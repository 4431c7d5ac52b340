// Spreading a run of repeated pixels by byte shuffles; see RankedSpread.h.
#include "engine/image/colortable/RankedSpread.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace colorconvert {

#if defined(__x86_64__)
namespace {

// The ranks of the sixteen pixels from j on, less the rank of pixel j: each
// is at most 15, the shuffle's index into the sixteen new pixels from there.
__attribute__((target("avx2"))) inline __m256i RanksFrom(const std::uint16_t* rank, unsigned j) {
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rank + j));
    return _mm256_sub_epi16(r, _mm256_set1_epi16(static_cast<short>(rank[j])));
}

template <unsigned N>
__attribute__((target("avx2"))) inline void ThirtyTwo(const unsigned char* planes, std::size_t planeBytes,
                                                      const std::uint16_t* rank, unsigned j, unsigned char* o,
                                                      std::size_t stride) {
    // Packing puts pixels 0-7, 16-23, 8-15, 24-31 side by side.
    const __m256i index =
        _mm256_permute4x64_epi64(_mm256_packus_epi16(RanksFrom(rank, j), RanksFrom(rank, j + 16)), 0xD8);
    const unsigned first = rank[j], second = rank[j + 16];
    for (unsigned p = 0; p < N; ++p) {
        const unsigned char* plane = planes + p * planeBytes;
        const __m256i from =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + first))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + second)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + p * stride + j), _mm256_shuffle_epi8(from, index));
    }
}

template <unsigned N>
__attribute__((target("avx2"))) inline void Sixteen(const unsigned char* planes, std::size_t planeBytes,
                                                    const std::uint16_t* rank, unsigned j, unsigned char* o,
                                                    std::size_t stride) {
    const __m256i r = RanksFrom(rank, j);
    const __m128i index = _mm_packus_epi16(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
    const unsigned first = rank[j];
    for (unsigned p = 0; p < N; ++p) {
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes + p * planeBytes + first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + p * stride + j), _mm_shuffle_epi8(from, index));
    }
}

}  // namespace

template <unsigned N, unsigned Bytes>
__attribute__((target("avx2"))) void SpreadRankedWide(const unsigned char* fresh, unsigned newCount,
                                                      const std::uint16_t* rank, unsigned count, unsigned char* o,
                                                      std::size_t stride) {
    if (count < 16) return SpreadRankedNarrow<N, Bytes>(fresh, rank, count, o, stride);
    // One plane is fresh itself; more are spread from it sixteen new
    // pixels at a time, each with room for a load from its last pixel.
    constexpr std::size_t kPlaneBytes = kRun + kRankedSlack;
    alignas(16) unsigned char spread[Bytes == 1 ? 1 : N * kPlaneBytes];
    const unsigned char* planes = fresh;
    if (Bytes != 1) {
        for (unsigned u = 0; u < newCount; u += 16) SpreadSixteen<N, Bytes>(fresh + u * Bytes, spread + u, kPlaneBytes);
        planes = spread;
    }
    // The steps that do not fit end where the run ends, again over pixels
    // already written, with the same bytes.
    if (count < 32) {
        Sixteen<N>(planes, kPlaneBytes, rank, 0, o, stride);
        Sixteen<N>(planes, kPlaneBytes, rank, count - 16, o, stride);
        return;
    }
    unsigned j = 0;
    for (; j + 32 <= count; j += 32) ThirtyTwo<N>(planes, kPlaneBytes, rank, j, o, stride);
    if (j < count) ThirtyTwo<N>(planes, kPlaneBytes, rank, count - 32, o, stride);
}
#else
template <unsigned N, unsigned Bytes>
void SpreadRankedWide(const unsigned char* fresh, unsigned, const std::uint16_t* rank, unsigned count,
                      unsigned char* o, std::size_t stride) {
    SpreadRankedNarrow<N, Bytes>(fresh, rank, count, o, stride);
}
#endif

// The converters' planes and point sizes.
template void SpreadRankedWide<1, 1>(const unsigned char*, unsigned, const std::uint16_t*, unsigned, unsigned char*,
                                     std::size_t);
template void SpreadRankedWide<3, 4>(const unsigned char*, unsigned, const std::uint16_t*, unsigned, unsigned char*,
                                     std::size_t);
template void SpreadRankedWide<4, 4>(const unsigned char*, unsigned, const std::uint16_t*, unsigned, unsigned char*,
                                     std::size_t);
template void SpreadRankedWide<6, 8>(const unsigned char*, unsigned, const std::uint16_t*, unsigned, unsigned char*,
                                     std::size_t);
template void SpreadRankedWide<7, 8>(const unsigned char*, unsigned, const std::uint16_t*, unsigned, unsigned char*,
                                     std::size_t);
template void SpreadRankedWide<9, 16>(const unsigned char*, unsigned, const std::uint16_t*, unsigned, unsigned char*,
                                      std::size_t);

}  // namespace colorconvert
