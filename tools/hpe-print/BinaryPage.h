// Reading of a pre-separated binary CMYK page for the sample print filter.
// The file is nothing but the page's lines back to back, top line first;
// each line is `planes` one-bit planes in the plane order of the raster
// format, each plane (width + 7) / 8 bytes with pixel x in bit 0x80 >> (x & 7)
// of byte x >> 3. The file carries no header: width, height and plane count
// come from the command line, and the file must hold exactly that many
// bytes, so a file of another page (or of another shape) is refused instead
// of being printed as garbage.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hpeprint {

struct BinaryPage {
  uint32_t width = 0;      // pixels per line
  uint32_t height = 0;     // lines
  uint32_t lineBytes = 0;  // planes * ((width + 7) / 8)
  std::vector<uint8_t> bytes;  // height lines of lineBytes each
};

// Most planes a line may have (the largest plane sets of the binary formats
// stay well below this).
inline constexpr uint32_t kMaxPlanes = 16;

// Reads the whole page from the stream; false with a reason in error.
bool ReadBinaryPage(std::FILE* in, uint32_t width, uint32_t height, uint32_t planes, BinaryPage& page,
                    std::string& error);

}  // namespace hpeprint
