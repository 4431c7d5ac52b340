// The cache keys of a run of pixels (selector << 24 | R << 16 | G << 8 | B)
// read straight from a raster line of 1 (gray), 3 (RGB) or 4 (RGBM) bytes a
// pixel, eight pixels a step where the processor has AVX2, and from them
// the 1D converters' luminance indices. The converters take a run's keys
// with one call and work from them.
#pragma once

#include <cstdint>

#include "engine/image/colortable/GridRun.h"

namespace colorconvert {

// Keys of the count pixels at line; reads no byte past the last pixel.
void KeysOfPixels(const unsigned char* line, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys);

// One pixel at a time, for tests that hold the two ways to the same keys.
void KeysOfPixelsNarrow(const unsigned char* line, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys);

// How many of the count keys equal the key before them.
unsigned CountRepeats(const std::uint32_t* keys, unsigned count);
unsigned CountRepeatsNarrow(const std::uint32_t* keys, unsigned count);

// A run cut down to its new pixels (those whose key differs from the key
// before them; the first always is new): their keys in order into news,
// and for each of the count pixels the place in news of the new pixel it
// repeats, into rank. Returns how many are new. news holds kRun + 8 keys
// (a step may write eight past the last new one) and rank kRun entries.
unsigned NewPixels(const std::uint32_t* keys, unsigned count, std::uint32_t* news, std::uint16_t* rank);
unsigned NewPixelsNarrow(const std::uint32_t* keys, unsigned count, std::uint32_t* news, std::uint16_t* rank);

// The new pixels of a run as a bit set: bit j % 64 of mask[j / 64] is set
// for each of the count pixels whose key differs from the key before it
// (pixel 0 is always new); every other bit of the kMaskWords words is
// clear, the last word always (it is there for reads of 64 bits from any
// pixel). Keys past count are read (keys holds kRun) and not used. Returns
// how many are new.
constexpr unsigned kMaskWords = kRunMaskWords;
unsigned NewPixelMask(const std::uint32_t* keys, unsigned count, std::uint64_t* mask);
unsigned NewPixelMaskNarrow(const std::uint32_t* keys, unsigned count, std::uint64_t* mask);

// The keys of the pixels set in mask, in order, into news.
void KeysOfNewPixels(const std::uint32_t* keys, const std::uint64_t* mask, std::uint32_t* news);

// The three steps above in one pass over the line: the keys of the count
// pixels into keys (kRun held), the bit set of the new ones into mask and
// their keys in order into news (kRun + 8 held; a step may write eight past
// the last). Returns how many are new. Reads no byte past the last pixel.
unsigned KeysAndNewPixels(const unsigned char* line, unsigned count, unsigned bytesPerPixel, std::uint32_t* keys,
                          std::uint64_t* mask, std::uint32_t* news);
unsigned KeysAndNewPixelsNarrow(const unsigned char* line, unsigned count, unsigned bytesPerPixel,
                                std::uint32_t* keys, std::uint64_t* mask, std::uint32_t* news);

// How the 3D converters cut a run down to its new pixels and spread it back:
// by the bit set and byte shuffles (RankedSpread.h), where the processor
// has AVX2, or by NewPixels and ranks. Tests turn the first off to hold the
// two ways to the same bytes; it cannot be turned on without AVX2.
bool WideRuns();
void SetWideRuns(bool on);

// The 1D converters' index (3 R + 4 G + B) >> 3 of count keys, times
// scale; count is at most kRun (GridRun.h) and both arrays hold kRun.
void LuminanceIndices(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices);
void LuminanceIndicesNarrow(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices);

}  // namespace colorconvert
