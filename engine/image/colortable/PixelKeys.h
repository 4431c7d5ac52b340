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

// The 1D converters' index (3 R + 4 G + B) >> 3 of count keys, times
// scale; count is at most kRun (GridRun.h) and both arrays hold kRun.
void LuminanceIndices(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices);
void LuminanceIndicesNarrow(const std::uint32_t* keys, unsigned count, unsigned scale, std::uint32_t* indices);

}  // namespace colorconvert
