// Splitting a run's new pixels by the converters' cache; see CacheSplit.h.
#include "engine/image/colortable/CacheSplit.h"

#include "engine/image/colortable/PixelKeys.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace colorconvert {

unsigned SplitByCacheNarrow(unsigned pointBytes, const std::uint32_t* news, unsigned newCount,
                            const std::uint32_t* cacheKeys, const unsigned char (*cacheValues)[9],
                            unsigned char* fresh, std::uint16_t* slot, std::uint16_t* missAt,
                            std::uint32_t* missKeys) {
    // Without a branch on each pixel: a hit's bytes are copied and a miss's
    // bytes are overwritten later; a miss is listed where the next one goes,
    // and a hit only writes there again.
    unsigned misses = 0;
    for (unsigned u = 0; u < newCount; ++u) {
        const std::uint32_t key = news[u];
        const unsigned s = SlotOfKey(key);
        slot[u] = static_cast<std::uint16_t>(s);
        std::memcpy(fresh + u * pointBytes, cacheValues[s], pointBytes);
        missAt[misses] = static_cast<std::uint16_t>(u);
        missKeys[misses] = key;
        misses += cacheKeys[s] != key ? 1u : 0u;
    }
    return misses;
}

#if defined(__x86_64__)
namespace {

// For each pattern of misses among eight (bit i for pixel i), the lanes of
// the misses in order.
struct MissLanes {
    std::uint8_t lanes[256][8];
    constexpr MissLanes() : lanes() {
        for (unsigned m = 0; m < 256; ++m) {
            unsigned n = 0;
            for (unsigned i = 0; i < 8; ++i)
                if (m >> i & 1u) lanes[m][n++] = static_cast<std::uint8_t>(i);
            for (unsigned i = n; i < 8; ++i) lanes[m][i] = 7;
        }
    }
};
constexpr MissLanes kMissLanes;

}  // namespace

// The cache's keys and bytes of eight slots gathered at once; the keys past
// newCount are read and their lanes left out of the misses (their slots and
// bytes are written past the last new pixel, where nothing reads them).
__attribute__((target("avx2,popcnt"))) unsigned SplitByCacheWide(
    unsigned pointBytes, const std::uint32_t* news, unsigned newCount, const std::uint32_t* cacheKeys,
    const unsigned char (*cacheValues)[9], unsigned char* fresh, std::uint16_t* slot, std::uint16_t* missAt,
    std::uint32_t* missKeys) {
    const int* keyBase = reinterpret_cast<const int*>(cacheKeys);
    const unsigned char* valueBase = cacheValues[0];
    unsigned misses = 0;
    for (unsigned j = 0; j < newCount; j += 8) {
        const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(news + j));
        const __m256i s = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(k, 8), _mm256_set1_epi32(0xF00)),
                            _mm256_and_si256(_mm256_srli_epi32(k, 4), _mm256_set1_epi32(0xF0))),
            _mm256_and_si256(k, _mm256_set1_epi32(0xF)));
        const __m256i held = _mm256_i32gather_epi32(keyBase, s, 4);
        const unsigned valid = newCount - j >= 8 ? 0xFFu : (1u << (newCount - j)) - 1u;
        const unsigned hits =
            static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(held, k))));
        const unsigned miss = ~hits & valid;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(slot + j),
                         _mm_packus_epi32(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1)));
        // Slot s's bytes start 9 s bytes in.
        const __m256i at = _mm256_add_epi32(_mm256_slli_epi32(s, 3), s);
        if (pointBytes == 8) {
            const auto* base = reinterpret_cast<const long long*>(valueBase);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(fresh + j * 8),
                                _mm256_i32gather_epi64(base, _mm256_castsi256_si128(at), 1));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(fresh + j * 8 + 32),
                                _mm256_i32gather_epi64(base, _mm256_extracti128_si256(at, 1), 1));
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(fresh + j * 4),
                                _mm256_i32gather_epi32(reinterpret_cast<const int*>(valueBase), at, 1));
        }
        std::int64_t lanes;
        std::memcpy(&lanes, kMissLanes.lanes[miss], 8);
        const __m256i order = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(lanes));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(missKeys + misses), _mm256_permutevar8x32_epi32(k, order));
        const __m256i place = _mm256_add_epi32(order, _mm256_set1_epi32(static_cast<int>(j)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(missAt + misses),
                         _mm_packus_epi32(_mm256_castsi256_si128(place), _mm256_extracti128_si256(place, 1)));
        misses += static_cast<unsigned>(__builtin_popcount(miss));
    }
    return misses;
}
#else
unsigned SplitByCacheWide(unsigned pointBytes, const std::uint32_t* news, unsigned newCount,
                          const std::uint32_t* cacheKeys, const unsigned char (*cacheValues)[9], unsigned char* fresh,
                          std::uint16_t* slot, std::uint16_t* missAt, std::uint32_t* missKeys) {
    return SplitByCacheNarrow(pointBytes, news, newCount, cacheKeys, cacheValues, fresh, slot, missAt, missKeys);
}
#endif

unsigned SplitByCache(unsigned pointBytes, const std::uint32_t* news, unsigned newCount,
                      const std::uint32_t* cacheKeys, const unsigned char (*cacheValues)[9], unsigned char* fresh,
                      std::uint16_t* slot, std::uint16_t* missAt, std::uint32_t* missKeys) {
    if (WideRuns())
        return SplitByCacheWide(pointBytes, news, newCount, cacheKeys, cacheValues, fresh, slot, missAt, missKeys);
    return SplitByCacheNarrow(pointBytes, news, newCount, cacheKeys, cacheValues, fresh, slot, missAt, missKeys);
}

}  // namespace colorconvert
