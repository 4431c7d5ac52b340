// Spreading a run that was cut down to its new pixels (PixelKeys.h) back
// over the output planes: pixel j takes the bytes of new pixel rank[j].
// The portable way copies every pixel's point into a whole run and spreads
// that (PlaneSpread.h). Where the processor has AVX2 the few new pixels are
// spread into planes of their own instead, and each output plane is then
// filled thirty-two pixels a step by byte shuffles: ranks rise by at most
// one from a pixel to the next, so the sixteen pixels from j on take their
// bytes from the sixteen new pixels from rank[j] on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/image/colortable/GridRun.h"
#include "engine/image/colortable/PlaneSpread.h"

namespace colorconvert {

// Room a caller leaves after the kRun points of fresh, which a shuffle may
// read past the last new pixel (bytes never used).
constexpr unsigned kRankedSlack = 16;

// fresh holds new pixels 0 to newCount - 1, Bytes (1, 4, 8 or 16) each;
// rank[j] (j < count <= kRun) the new pixel of pixel j. Planes 0 to N - 1
// go to o + p * stride, pixels 0 to count - 1; no other byte is touched.
template <unsigned N, unsigned Bytes>
inline void SpreadRankedNarrow(const unsigned char* fresh, const std::uint16_t* rank, unsigned count,
                               unsigned char* o, std::size_t stride) {
    alignas(16) unsigned char run[kRun * Bytes];
    for (unsigned j = 0; j < count; ++j) std::memcpy(run + j * Bytes, fresh + rank[j] * Bytes, Bytes);
    Spread<N, Bytes>(run, count, o, stride);
}

// The same by shuffles (only where HasWideLocate() is true); fresh is
// readable for kRun * Bytes + kRankedSlack bytes.
template <unsigned N, unsigned Bytes>
void SpreadRankedWide(const unsigned char* fresh, unsigned newCount, const std::uint16_t* rank, unsigned count,
                      unsigned char* o, std::size_t stride);

template <unsigned N, unsigned Bytes>
inline void SpreadRanked(const unsigned char* fresh, unsigned newCount, const std::uint16_t* rank, unsigned count,
                         unsigned char* o, std::size_t stride) {
    static const bool wide = HasWideLocate();
    if (wide) return SpreadRankedWide<N, Bytes>(fresh, newCount, rank, count, o, stride);
    SpreadRankedNarrow<N, Bytes>(fresh, rank, count, o, stride);
}

}  // namespace colorconvert
