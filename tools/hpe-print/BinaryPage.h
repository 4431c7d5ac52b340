// Reading of a pre-separated binary CMYK page for the sample print filter.
// The file is nothing but the page's lines back to back, top line first;
// each line is `planes` one-bit planes in the plane order of the raster
// format, each plane (width + 7) / 8 bytes with pixel x in bit 0x80 >> (x & 7)
// of byte x >> 3. The file carries no header: width, height and plane count
// come from the command line, and the file must hold exactly that many
// bytes, so a file of another page (or of another shape) is refused instead
// of being printed as garbage. For a file the length is checked before a
// line is read; the filter then reads the lines band by band.
//
// The engine takes binary lines of whole bytes per plane only for widths
// that are multiples of 8, so the page is handed on as `lineWidth` pixels:
// the width rounded up to whole bytes, the bits past the width cleared.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hpeprint {

struct BinaryPage {
  uint32_t width = 0;       // pixels per line in the file
  uint32_t height = 0;      // lines
  uint32_t planes = 0;
  uint32_t planeBytes = 0;  // (width + 7) / 8
  uint32_t lineBytes = 0;   // planes * planeBytes
  uint32_t lineWidth = 0;   // planeBytes * 8: the width the engine is given
  std::vector<uint8_t> bytes;  // height lines of lineBytes each (ReadBinaryPage only)
};

// Most planes a line may have (the largest plane sets of the binary formats
// stay well below this).
inline constexpr uint32_t kMaxPlanes = 16;

// Planes of a line the engine holds for each binary format, 11 to 22: its
// line buffer is (planes x width) / 8 + 1 bytes. The formats named for
// two planes of an ink (14 CCMMYY, 15 CCMMYYK, 19 CCccMMmmYYyy, 20
// CCccMMmmYYyyK, 21 CCMMYYcmK, 22 CcMmYyCcMmKk) have lines of more planes
// than that, so the engine refuses every band of theirs (HPE_INVALID_VALUE).
inline constexpr uint32_t kEngineLinePlanes[] = {1, 3, 4, 3, 4, 6, 6, 7, 6, 7, 6, 8};

// True when lines of binary format `format` (11 to 22), `planes` planes
// each, fit the engine's line buffer; otherwise false with the reason.
bool EngineTakesLines(uint32_t format, uint32_t planes, std::string& why);

// Checks the shape and, for a file, its length; reads nothing. False with
// a reason in error.
bool CheckBinaryPage(std::FILE* in, uint32_t width, uint32_t height, uint32_t planes, BinaryPage& page,
                     std::string& error);
// Reads the next `lines` lines into out (lines * lineBytes bytes) and clears
// the bits past the width in each plane's last byte.
bool ReadBinaryLines(std::FILE* in, const BinaryPage& page, uint32_t lines, uint8_t* out, std::string& error);
// After the last line: false when the stream holds more.
bool BinaryPageEnds(std::FILE* in, const BinaryPage& page, std::string& error);
// The whole page; false with a reason in error.
bool ReadBinaryPage(std::FILE* in, uint32_t width, uint32_t height, uint32_t planes, BinaryPage& page,
                    std::string& error);

}  // namespace hpeprint
