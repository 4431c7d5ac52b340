// Sample pages made by the package itself, for the main job, the tests and
// the page benchmark: a photo-like colour page (smooth colour fields, soft
// discs, a gray ramp and text-like strokes), a gray page of the same
// content, and a pre-separated binary page of seven planes (cyan, light
// cyan, magenta, light magenta, yellow, light yellow, black: the plane
// order of the CcMmYyK raster format), each with its own pattern. Every pixel is a pure function of its position, so
// a page can be made line by line, at any size, without holding it whole.
#pragma once

#include <cstdint>
#include <string>

#include "tools/common/OutputFile.h"

namespace samplepage {

enum class Kind { kPhoto, kGray, kBinary };

// Writes one RGB line (3 bytes per pixel) of a width x height photo-like page.
void PhotoLine(uint32_t width, uint32_t height, uint32_t y, uint8_t* rgb);

// Writes one gray line (1 byte per pixel) of the same page.
void GrayLine(uint32_t width, uint32_t height, uint32_t y, uint8_t* gray);

inline constexpr uint32_t kBinaryPlanes = 7;

// Writes one line of the binary page: seven one-bit planes, each
// (width + 7) / 8 bytes, most significant bit first, bits past the width 0.
void BinaryLine(uint32_t width, uint32_t height, uint32_t y, uint8_t* line);

// Bytes of one line of the given kind.
uint64_t LineBytes(Kind kind, uint32_t width);

// Writes a whole page to an open output file: P6 for the photo page, P5
// for the gray page, the raw lines for the binary page. False with the
// reason on failure (for a failed write the system's, out.Reason()).
bool WritePage(Kind kind, uint32_t width, uint32_t height, vsdtools::OutputFile& out, std::string& error);

}  // namespace samplepage
