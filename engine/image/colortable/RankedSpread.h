// Spreading a run that was cut down to its new pixels (PixelKeys.h) back
// over the output planes: each pixel takes the bytes of the last new pixel
// at or before it. The portable way copies every pixel's point, found by
// its rank, into a whole run and spreads that (PlaneSpread.h). Where the
// processor has AVX2 the few new pixels are spread into planes of their own
// instead, and each output plane is then filled thirty-two pixels a step
// by byte shuffles: a pixel is at most one new pixel on from the one before,
// so the sixteen pixels from j on take their bytes from the sixteen new
// pixels from j's own on, the shuffle's index for pixel j + i being the
// count of new pixels among j + 1 to j + i, read from the run's bit set.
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
// rank[j] (j < count <= kRun) is the new pixel of pixel j. Planes 0 to
// N - 1 go to o + p * stride, pixels 0 to count - 1; no other byte is
// touched.
template <unsigned N, unsigned Bytes>
inline void SpreadRankedNarrow(const unsigned char* fresh, const std::uint16_t* rank, unsigned count,
                               unsigned char* o, std::size_t stride) {
    alignas(16) unsigned char run[kRun * Bytes];
    for (unsigned j = 0; j < count; ++j) std::memcpy(run + j * Bytes, fresh + rank[j] * Bytes, Bytes);
    Spread<N, Bytes>(run, count, o, stride);
}

// The same by shuffles from the run's bit set of new pixels (NewPixelMask),
// only where HasWideLocate() is true; with one byte a point fresh is
// readable for kRun + kRankedSlack bytes. For the converters' planes and point
// sizes (1 and 1, 3 or 4 and 4, 6 or 7 and 8, 9 and 16).
void SpreadMaskedWide(unsigned planes, unsigned pointBytes, const unsigned char* fresh, unsigned newCount,
                      const std::uint64_t* mask, unsigned count, unsigned char* o, std::size_t stride);
template <unsigned N, unsigned Bytes>
inline void SpreadMaskedWide(const unsigned char* fresh, unsigned newCount, const std::uint64_t* mask, unsigned count,
                             unsigned char* o, std::size_t stride) {
    SpreadMaskedWide(N, Bytes, fresh, newCount, mask, count, o, stride);
}

}  // namespace colorconvert
