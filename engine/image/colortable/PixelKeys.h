// The cache keys of a run of pixels (selector << 24 | R << 16 | G << 8 | B)
// read straight from a raster line of 1 (gray), 3 (RGB) or 4 (RGBM) bytes a
// pixel, eight pixels a step where the processor has AVX2, and from them
// the 1D converters' luminance indices. The converters take a run's keys
// with one call and work from them.
#pragma once

#include <cstdint>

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

// The 1D converters' index (3 R + 4 G + B) >> 3 of count keys, times
// scale; count is at most kRun (GridRun.h) and both arrays hold kRun.
void LuminanceIndices(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices);
void LuminanceIndicesNarrow(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices);

}  // namespace colorconvert
