// Cache keys of a run of pixels; see PixelKeys.h.
#include "engine/image/colortable/PixelKeys.h"

#include <atomic>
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

void LuminanceIndicesNarrow(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices) {
    for (unsigned j = 0; j < count; ++j)
        indices[j] = ((3u * (keys[j] >> 16 & 255u) + 4u * (keys[j] >> 8 & 255u) + (keys[j] & 255u)) >> 3) * scale;
}

unsigned CountRepeatsNarrow(const std::uint32_t* keys, unsigned count) {
    unsigned repeats = 0;
    for (unsigned j = 1; j < count; ++j) repeats += keys[j] == keys[j - 1] ? 1u : 0u;
    return repeats;
}

unsigned NewPixelsNarrow(const std::uint32_t* keys, unsigned count, std::uint32_t* news, std::uint16_t* rank) {
    // Without a branch on each pixel, which edges and gradients would make
    // unpredictable: the key is written where the next new pixel goes, and
    // a repeat only writes it again.
    unsigned newCount = 0;
    std::uint64_t previous = std::uint64_t(1) << 32;  // no key
    for (unsigned j = 0; j < count; ++j) {
        const std::uint32_t key = keys[j];
        newCount += key != previous ? 1u : 0u;
        news[newCount - 1] = key;
        rank[j] = static_cast<std::uint16_t>(newCount - 1);
        previous = key;
    }
    return newCount;
}

unsigned NewPixelMaskNarrow(const std::uint32_t* keys, unsigned count, std::uint64_t* mask) {
    for (unsigned w = 0; w < kMaskWords; ++w) mask[w] = 0;
    unsigned newCount = 0;
    for (unsigned j = 0; j < count; ++j) {
        const bool isNew = j == 0 || keys[j] != keys[j - 1];
        mask[j / 64] |= std::uint64_t(isNew ? 1 : 0) << (j % 64);
        newCount += isNew ? 1u : 0u;
    }
    return newCount;
}

void KeysOfNewPixels(const std::uint32_t* keys, const std::uint64_t* mask, std::uint32_t* news) {
    for (unsigned w = 0; w + 1 < kMaskWords; ++w) {
        for (std::uint64_t m = mask[w]; m != 0; m &= m - 1) *news++ = keys[w * 64 + unsigned(__builtin_ctzll(m))];
    }
}

unsigned KeysAndNewPixelsNarrow(const unsigned char* px, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys,
                                std::uint64_t* mask, std::uint32_t* news) {
    KeysOfPixelsNarrow(px, count, bytesPerPixel, keys);
    const unsigned newCount = NewPixelMaskNarrow(keys, count, mask);
    KeysOfNewPixels(keys, mask, news);
    return newCount;
}

#if defined(__x86_64__)
namespace {

// Thirty-two pixels a step: each key compared with the one before (loaded
// one key back; the first key of the run is taken to differ from the key
// before it), the four comparisons packed to one byte a pixel and their
// signs gathered into a word of repeats.
__attribute__((target("avx2"))) inline std::uint32_t RepeatsOfThirtyTwo(const std::uint32_t* keys, unsigned j) {
    const __m256i* at = reinterpret_cast<const __m256i*>(keys + j);
    __m256i before0;
    if (j == 0) {
        const __m256i here = _mm256_loadu_si256(at);
        before0 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(here, _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6)),
                                     _mm256_xor_si256(here, _mm256_set1_epi32(-1)), 1);
    } else {
        before0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j - 1));
    }
    const __m256i e0 = _mm256_cmpeq_epi32(_mm256_loadu_si256(at), before0);
    const __m256i e1 = _mm256_cmpeq_epi32(_mm256_loadu_si256(at + 1),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j + 7)));
    const __m256i e2 = _mm256_cmpeq_epi32(_mm256_loadu_si256(at + 2),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j + 15)));
    const __m256i e3 = _mm256_cmpeq_epi32(_mm256_loadu_si256(at + 3),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j + 23)));
    // Packing leaves pixels 0-3, 8-11, 16-19, 24-27 in the low lane and
    // 4-7, 12-15, 20-23, 28-31 in the high one.
    const __m256i packed = _mm256_packs_epi16(_mm256_packs_epi32(e0, e1), _mm256_packs_epi32(e2, e3));
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(ordered));
}

__attribute__((target("avx2,popcnt"))) unsigned NewPixelMaskWide(const std::uint32_t* keys, unsigned count,
                                                                  std::uint64_t* mask) {
    unsigned newCount = 0;
    for (unsigned w = 0; w < kMaskWords; ++w) {
        std::uint64_t bits = 0;
        if (w * 64 < count) {
            // Keys past count are read (keys holds kRun); their bits are
            // cleared below.
            const std::uint64_t repeats = RepeatsOfThirtyTwo(keys, w * 64) |
                                          std::uint64_t(RepeatsOfThirtyTwo(keys, w * 64 + 32)) << 32;
            bits = ~repeats;
            if (count < w * 64 + 64) bits &= ~std::uint64_t(0) >> (64 - (count - w * 64));
        }
        mask[w] = bits;
        newCount += static_cast<unsigned>(__builtin_popcountll(bits));
    }
    return newCount;
}

// For each pattern of new pixels among eight (bit i for pixel i): the
// lanes of the new ones in order (to gather their keys to the front), and
// for each pixel how many of the eight up to it are new.
struct NewPixelTables {
    std::uint8_t lanes[256][8];
    std::uint8_t upTo[256][8];
    constexpr NewPixelTables() : lanes(), upTo() {
        for (unsigned m = 0; m < 256; ++m) {
            unsigned n = 0;
            for (unsigned i = 0; i < 8; ++i) {
                if (m >> i & 1u) lanes[m][n++] = static_cast<std::uint8_t>(i);
                upTo[m][i] = static_cast<std::uint8_t>(n);
            }
            for (unsigned i = n; i < 8; ++i) lanes[m][i] = 7;
        }
    }
};
constexpr NewPixelTables kNewPixelTables;

// Eight pixels a step: the new ones found by comparing each key with the
// one before, their keys moved to the front and stored at the end of news,
// their ranks from the count so far.
__attribute__((target("avx2,popcnt"))) unsigned NewPixelsWide(const std::uint32_t* keys, unsigned count,
                                                               std::uint32_t* news, std::uint16_t* rank) {
    unsigned newCount = 0;
    // The key before pixel 0 is taken to differ from it.
    __m256i before = _mm256_set1_epi32(static_cast<int>(~keys[0]));
    const __m256i back = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    for (unsigned j = 0; j < count; j += 8) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j));
        // Key i - 1 in lane i; lane 0 takes the last key of the step before.
        const __m256i shifted = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(here, back), before, 1);
        unsigned fresh = ~static_cast<unsigned>(
                             _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(here, shifted)))) & 0xFFu;
        if (count - j < 8) fresh &= (1u << (count - j)) - 1u;
        std::int64_t lanes, upTo;
        std::memcpy(&lanes, kNewPixelTables.lanes[fresh], 8);
        std::memcpy(&upTo, kNewPixelTables.upTo[fresh], 8);
        const __m256i gathered =
            _mm256_permutevar8x32_epi32(here, _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(lanes)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(news + newCount), gathered);
        const __m128i ranks = _mm_add_epi16(_mm_cvtepu8_epi16(_mm_cvtsi64_si128(upTo)),
                                            _mm_set1_epi16(static_cast<short>(newCount - 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rank + j), ranks);
        newCount += static_cast<unsigned>(__builtin_popcount(fresh));
        before = _mm256_permutevar8x32_epi32(here, _mm256_set1_epi32(7));
    }
    return newCount;
}

__attribute__((target("avx2,popcnt"))) unsigned CountRepeatsWide(const std::uint32_t* keys, unsigned count) {
    unsigned repeats = 0;
    unsigned j = 1;
    for (; j + 8 <= count; j += 8) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j - 1));
        const int equal = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(here, before)));
        repeats += static_cast<unsigned>(__builtin_popcount(static_cast<unsigned>(equal)));
    }
    return repeats + (j < count ? CountRepeatsNarrow(keys + j - 1, count - j + 1) : 0u);
}

// Keys past count are read (the array holds kRun) and their indices
// written, never used.
__attribute__((target("avx2"))) void LuminanceIndicesWide(const std::uint32_t* keys, unsigned count,
                                                          unsigned scale, std::uint32_t* indices) {
    const __m256i byte = _mm256_set1_epi32(255);
    const __m256i times = _mm256_set1_epi32(static_cast<int>(scale));
    for (unsigned j = 0; j < count; j += 8) {
        const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + j));
        const __m256i r = _mm256_and_si256(_mm256_srli_epi32(k, 16), byte);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(k, 8), byte);
        const __m256i b = _mm256_and_si256(k, byte);
        const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_add_epi32(r, _mm256_slli_epi32(r, 1)),
                                                              _mm256_slli_epi32(g, 2)),
                                             b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(indices + j),
                            _mm256_mullo_epi32(_mm256_srli_epi32(sum, 3), times));
    }
}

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

// The keys of eight pixels from px, with Bytes bytes a pixel; reads no
// byte past the eighth pixel.
template <unsigned Bytes>
__attribute__((target("avx2"))) inline __m256i EightKeys(const unsigned char* px) {
    if (Bytes == 4) {
        // R, G, B, S to B, G, R, S in every word.
        const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                               2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(px)), order);
    }
    if (Bytes == 3) {
        // Pixels 0-3 from the sixteen bytes at px, pixels 4-7 from the
        // sixteen that end with pixel 7 (its bytes 20-23 are bytes 12-15).
        const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1,  //
                                               6, 5, 4, -1, 9, 8, 7, -1, 12, 11, 10, -1, 15, 14, 13, -1);
        const __m256i p = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + 8)), 1);
        return _mm256_shuffle_epi8(p, order);
    }
    std::int64_t eight;
    std::memcpy(&eight, px, 8);
    return _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(eight)), _mm256_set1_epi32(0x010101));
}

// The new ones of eight keys (bits of fresh) moved to the front and stored
// at news + newCount.
__attribute__((target("avx2,popcnt"))) inline void GatherNew(__m256i here, unsigned fresh, std::uint32_t* news,
                                                               unsigned& newCount) {
    std::int64_t lanes;
    std::memcpy(&lanes, kNewPixelTables.lanes[fresh], 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(news + newCount),
                        _mm256_permutevar8x32_epi32(here, _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(lanes))));
    newCount += static_cast<unsigned>(__builtin_popcount(fresh));
}

// One step over pixels j to j + 7: their keys made and stored, each
// compared with the key before it (before holds the step before's keys
// turned round, its last in lane 0, and takes this step's), the new ones
// gathered into news. Returns the new ones as bits.
template <unsigned Bytes>
__attribute__((target("avx2,popcnt"))) inline std::uint64_t EightNew(const unsigned char* px, unsigned j,
                                                                      std::uint32_t* keys, __m256i& before,
                                                                      std::uint32_t* news, unsigned& newCount) {
    const __m256i here = EightKeys<Bytes>(px + std::size_t(j) * Bytes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + j), here);
    const __m256i turned = _mm256_permutevar8x32_epi32(here, _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6));
    const unsigned fresh = ~static_cast<unsigned>(_mm256_movemask_ps(
                               _mm256_castsi256_ps(_mm256_cmpeq_epi32(here, _mm256_blend_epi32(turned, before, 1))))) &
                           0xFFu;
    before = turned;
    GatherNew(here, fresh, news, newCount);
    return fresh;
}

// Eight pixels a step; a run that is not a whole number of steps ends with
// a step over its last eight pixels, of which only those not yet done
// count (lane 0 is always one of those done, so its comparison with the
// step before's key does not matter).
template <unsigned Bytes>
__attribute__((target("avx2,popcnt"))) unsigned KeysAndNewPixelsOf(const unsigned char* px, unsigned count,
                                                                    std::uint32_t* keys, std::uint64_t* mask,
                                                                    std::uint32_t* news) {
    for (unsigned w = 0; w < kMaskWords; ++w) mask[w] = 0;
    if (count < 8) return KeysAndNewPixelsNarrow(px, count, Bytes, keys, mask, news);
    const __m256i back = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
    // Lane 0 of the first step compares with a key that differs from key 0.
    __m256i before = _mm256_xor_si256(_mm256_permutevar8x32_epi32(EightKeys<Bytes>(px), back), _mm256_set1_epi32(-1));
    unsigned newCount = 0;
    // Whole words of the set sixty-four pixels at a time, then steps of
    // eight.
    unsigned j = 0;
    for (; j + 64 <= count; j += 64) {
        std::uint64_t bits = 0;
#pragma GCC unroll 8
        for (unsigned s = 0; s < 64; s += 8) bits |= EightNew<Bytes>(px, j + s, keys, before, news, newCount) << s;
        mask[j / 64] = bits;
    }
    for (; j + 8 <= count; j += 8) mask[j / 64] |= EightNew<Bytes>(px, j, keys, before, news, newCount) << (j % 64);
    if (j < count) {
        const unsigned from = count - 8, skip = j - from;
        const __m256i here = EightKeys<Bytes>(px + std::size_t(from) * Bytes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + from), here);
        const __m256i previous = _mm256_permutevar8x32_epi32(here, back);
        const unsigned fresh = ~static_cast<unsigned>(_mm256_movemask_ps(
                                   _mm256_castsi256_ps(_mm256_cmpeq_epi32(here, previous)))) &
                               (0xFFu << skip) & 0xFFu;
        mask[from / 64] |= std::uint64_t(fresh) << (from % 64);
        if (from % 64 > 56) mask[from / 64 + 1] |= std::uint64_t(fresh) >> (64 - from % 64);
        GatherNew(here, fresh, news, newCount);
    }
    return newCount;
}

__attribute__((target("avx2,popcnt"))) unsigned KeysAndNewPixelsWide(const unsigned char* px, unsigned count,
                                                                      unsigned bytesPerPixel, std::uint32_t* keys,
                                                                      std::uint64_t* mask, std::uint32_t* news) {
    switch (bytesPerPixel) {
        case 3: return KeysAndNewPixelsOf<3>(px, count, keys, mask, news);
        case 4: return KeysAndNewPixelsOf<4>(px, count, keys, mask, news);
        default: return KeysAndNewPixelsOf<1>(px, count, keys, mask, news);
    }
}

}  // namespace
#endif

unsigned KeysAndNewPixels(const unsigned char* px, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys,
                          std::uint64_t* mask, std::uint32_t* news) {
#if defined(__x86_64__)
    static const bool wide = HasWideLocate();
    if (wide) return KeysAndNewPixelsWide(px, count, bytesPerPixel, keys, mask, news);
#endif
    return KeysAndNewPixelsNarrow(px, count, bytesPerPixel, keys, mask, news);
}

unsigned CountRepeats(const std::uint32_t* keys, unsigned count) {
#if defined(__x86_64__)
    static const bool wide = HasWideLocate();
    if (wide) return CountRepeatsWide(keys, count);
#endif
    return CountRepeatsNarrow(keys, count);
}

unsigned NewPixelMask(const std::uint32_t* keys, unsigned count, std::uint64_t* mask) {
#if defined(__x86_64__)
    static const bool wide = HasWideLocate();
    if (wide) return NewPixelMaskWide(keys, count, mask);
#endif
    return NewPixelMaskNarrow(keys, count, mask);
}

namespace {
std::atomic<bool> g_wideRuns{HasWideLocate()};
}  // namespace

bool WideRuns() {
    return g_wideRuns.load(std::memory_order_relaxed);
}

void SetWideRuns(bool on) {
    g_wideRuns.store(on && HasWideLocate(), std::memory_order_relaxed);
}

unsigned NewPixels(const std::uint32_t* keys, unsigned count, std::uint32_t* news, std::uint16_t* rank) {
#if defined(__x86_64__)
    static const bool wide = HasWideLocate();
    if (wide) return NewPixelsWide(keys, count, news, rank);
#endif
    return NewPixelsNarrow(keys, count, news, rank);
}

void LuminanceIndices(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices) {
#if defined(__x86_64__)
    static const bool wide = HasWideLocate();
    if (wide) return LuminanceIndicesWide(keys, count, scale, indices);
#endif
    LuminanceIndicesNarrow(keys, count, scale, indices);
}

void KeysOfPixels(const unsigned char* px, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys) {
#if defined(__x86_64__)
    static const bool wide = HasWideLocate();
    if (wide) return KeysOfPixelsWide(px, count, bytesPerPixel, keys);
#endif
    KeysOfPixelsNarrow(px, count, bytesPerPixel, keys);
}

}  // namespace colorconvert
