// Spreading a run of repeated pixels by byte shuffles; see RankedSpread.h.
#include "engine/image/colortable/RankedSpread.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace colorconvert {

namespace {

// For the few pixels no shuffle step covers.
void RanksOfMask(const std::uint64_t* mask, unsigned count, std::uint16_t* rank) {
    unsigned newCount = 0;
    for (unsigned j = 0; j < count; ++j) {
        newCount += static_cast<unsigned>(mask[j / 64] >> (j % 64) & 1u);
        rank[j] = static_cast<std::uint16_t>(newCount - 1);
    }
}

}  // namespace

#if defined(__x86_64__)
namespace {

// Bits j to j + 63 of the set (the spare word keeps the read inside).
inline std::uint64_t BitsFrom(const std::uint64_t* mask, unsigned j) {
    const unsigned w = j / 64, s = j % 64;
    return s == 0 ? mask[w] : mask[w] >> s | mask[w + 1] << (64 - s);
}

// The rank of pixel j: the new pixels among 0 to j, less one. before[w]
// counts those of the words before w.
__attribute__((target("popcnt"))) inline unsigned RankOf(const std::uint64_t* mask, const unsigned* before,
                                                          unsigned j) {
    const std::uint64_t upTo = mask[j / 64] & (~std::uint64_t(0) >> (63 - j % 64));
    return before[j / 64] + static_cast<unsigned>(__builtin_popcountll(upTo)) - 1;
}

// Byte i of each 128-bit lane: the count of bits 1 to i of the lane's
// sixteen bits of m (bits 0-15 for the low lane, 16-31 for the high one).
__attribute__((target("avx2"))) inline __m256i Indices(std::uint32_t m) {
    m &= ~0x00010001u;  // pixel j's own bit, as the load starts at its new pixel
    const __m256i spread =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(m)),
                            _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                             2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
    __m256i x = _mm256_min_epu8(_mm256_and_si256(spread, bit), _mm256_set1_epi8(1));
    x = _mm256_add_epi8(x, _mm256_slli_si256(x, 1));
    x = _mm256_add_epi8(x, _mm256_slli_si256(x, 2));
    x = _mm256_add_epi8(x, _mm256_slli_si256(x, 4));
    return _mm256_add_epi8(x, _mm256_slli_si256(x, 8));
}

// Pixels j to j + 31, whose bits are m and whose halves take their bytes
// from new pixels first and second on.
template <unsigned N>
__attribute__((target("avx2,popcnt"))) inline void ThirtyTwoFrom(const unsigned char* planes, std::size_t planeBytes,
                                                                 std::uint32_t m, unsigned first, unsigned second,
                                                                 unsigned j, unsigned char* o, std::size_t stride) {
    const __m256i index = Indices(m);
    for (unsigned p = 0; p < N; ++p) {
        const unsigned char* plane = planes + p * planeBytes;
        const __m256i from = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + first))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + second)), 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + p * stride + j), _mm256_shuffle_epi8(from, index));
    }
}

template <unsigned N>
__attribute__((target("avx2,popcnt"))) inline void ThirtyTwo(const unsigned char* planes, std::size_t planeBytes,
                                                             const std::uint64_t* mask, const unsigned* before,
                                                             unsigned j, unsigned char* o, std::size_t stride) {
    ThirtyTwoFrom<N>(planes, planeBytes, static_cast<std::uint32_t>(BitsFrom(mask, j)), RankOf(mask, before, j),
                     RankOf(mask, before, j + 16), j, o, stride);
}

template <unsigned N>
__attribute__((target("avx2,popcnt"))) inline void Sixteen(const unsigned char* planes, std::size_t planeBytes,
                                                           const std::uint64_t* mask, const unsigned* before,
                                                           unsigned j, unsigned char* o, std::size_t stride) {
    const __m128i index = _mm256_castsi256_si128(Indices(static_cast<std::uint32_t>(BitsFrom(mask, j))));
    const unsigned first = RankOf(mask, before, j);
    for (unsigned p = 0; p < N; ++p) {
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(planes + p * planeBytes + first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + p * stride + j), _mm_shuffle_epi8(from, index));
    }
}

template <unsigned N, unsigned Bytes>
__attribute__((target("avx2,popcnt"))) void SpreadMasked(const unsigned char* fresh, unsigned newCount,
                                                         const std::uint64_t* mask, unsigned count, unsigned char* o,
                                                         std::size_t stride) {
    if (count < 16) {
        std::uint16_t rank[16];
        RanksOfMask(mask, count, rank);
        return SpreadRankedNarrow<N, Bytes>(fresh, rank, count, o, stride);
    }
    unsigned before[kRunMaskWords];
    before[0] = 0;
    for (unsigned w = 1; w < kRunMaskWords; ++w)
        before[w] = before[w - 1] + static_cast<unsigned>(__builtin_popcountll(mask[w - 1]));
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
        Sixteen<N>(planes, kPlaneBytes, mask, before, 0, o, stride);
        Sixteen<N>(planes, kPlaneBytes, mask, before, count - 16, o, stride);
        return;
    }
    // Whole steps from the start: each step's bits are half a word, and the
    // new pixels before it are counted as the steps go.
    unsigned j = 0, seen = 0;
    for (; j + 32 <= count; j += 32) {
        const std::uint32_t m = static_cast<std::uint32_t>(mask[j / 64] >> (j % 64));
        const unsigned first = seen + (m & 1u) - 1;
        const unsigned second = seen + static_cast<unsigned>(__builtin_popcount(m & 0x1FFFFu)) - 1;
        ThirtyTwoFrom<N>(planes, kPlaneBytes, m, first, second, j, o, stride);
        seen += static_cast<unsigned>(__builtin_popcount(m));
    }
    if (j < count) ThirtyTwo<N>(planes, kPlaneBytes, mask, before, count - 32, o, stride);
}

}  // namespace
#else
namespace {

template <unsigned N, unsigned Bytes>
void SpreadMasked(const unsigned char* fresh, unsigned, const std::uint64_t* mask, unsigned count, unsigned char* o,
                  std::size_t stride) {
    std::uint16_t rank[kRun];
    RanksOfMask(mask, count, rank);
    SpreadRankedNarrow<N, Bytes>(fresh, rank, count, o, stride);
}

}  // namespace
#endif

void SpreadMaskedWide(unsigned planes, unsigned pointBytes, const unsigned char* fresh, unsigned newCount,
                      const std::uint64_t* mask, unsigned count, unsigned char* o, std::size_t stride) {
    switch (planes << 8 | pointBytes) {
        case 1 << 8 | 1: return SpreadMasked<1, 1>(fresh, newCount, mask, count, o, stride);
        case 3 << 8 | 4: return SpreadMasked<3, 4>(fresh, newCount, mask, count, o, stride);
        case 4 << 8 | 4: return SpreadMasked<4, 4>(fresh, newCount, mask, count, o, stride);
        case 6 << 8 | 8: return SpreadMasked<6, 8>(fresh, newCount, mask, count, o, stride);
        case 7 << 8 | 8: return SpreadMasked<7, 8>(fresh, newCount, mask, count, o, stride);
        case 9 << 8 | 16: return SpreadMasked<9, 16>(fresh, newCount, mask, count, o, stride);
        default: break;
    }
}

}  // namespace colorconvert
