// Where the pixels of a run lie in a 17 x 17 x 17 grid: for each pixel the
// first corner of its cell, the two inner corners of its tetrahedron and
// the four corner weights of the tetrahedral interpolation, and beside them
// its slot in the conversion cache (the low four bits of R, G and B). The 3D
// converters locate a whole run at once (eight pixels a step where the
// processor has AVX2) before they weigh any corner.
#pragma once

#include <cstdint>

namespace colorconvert {

// Pixels per run of the converters, and the words of a bit set of a run's
// pixels with one to spare. Long runs: what each run costs besides its
// pixels (calls, partly filled vector steps) is paid once per 1024 pixels;
// a run's buffers stay on the stack, at most 16 KB each.
constexpr unsigned kRun = 1024;
constexpr unsigned kRunMaskWords = kRun / 64 + 1;

// Offsets are in grid points: c000 of the cell, and c1 and c2 counted from
// c000 (c111 is always 307 points on). The weights of c000, c1, c2 and c111
// are 256 - hi, hi - mid, mid - lo and lo for the fractions in falling order;
// they are never negative and add up to 256. Each pair sits in one 32-bit
// word, the first in the low half. Offsets and slots fit 16 bits, so that
// sixteen pixels are located at once.
struct GridRun {
    std::uint16_t slot[kRun];  // the pixel's slot in the converters' cache
    std::uint16_t origin[kRun];
    std::uint16_t c1[kRun];
    std::uint16_t c2[kRun];
    std::uint32_t w01[kRun];
    std::uint32_t w23[kRun];
};

// Locates pixels 0 to count - 1 of keys (selector << 24 | R << 16 | G << 8 |
// B); count is at most kRun, and keys holds kRun entries.
void LocateRun(const std::uint32_t* keys, unsigned count, GridRun& run);

// The two ways LocateRun works, one pixel at a time and sixteen at a time
// (only where HasWideLocate() is true), for tests that hold them to the
// same results.
void LocateRunNarrow(const std::uint32_t* keys, unsigned count, GridRun& run);
bool HasWideLocate();
void LocateRunWide(const std::uint32_t* keys, unsigned count, GridRun& run);

}  // namespace colorconvert
