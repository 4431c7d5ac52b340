// Sample page content: colour fields, discs, a ramp and strokes, each pixel
// computed from its position alone.
#include "SamplePage.h"

#include <vector>

namespace samplepage {
namespace {

// Keeps a computed channel in 0..255 before it is stored as a byte.
uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Text-like strokes: short bars of glyph height on a baseline grid, their
// widths and gaps varying from glyph to glyph, in the page's lower band.
bool Stroke(uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
  // Strokes fill only the bottom quarter of the page, inside a margin of width / 16 on each side.
  const uint32_t band = height * 3 / 4;
  if (y < band || x < width / 16 || x >= width - width / 16) return false;
  // Each text row is a glyph-high band followed by a blank band of the same height. For example,
  // height 400 gives glyph 12 and a row pitch of 24 lines.
  const uint32_t glyph = height / 40 + 2;     // glyph height
  const uint32_t row = (y - band) / (glyph * 2);
  const uint32_t inRow = (y - band) % (glyph * 2);
  if (inRow >= glyph) return false;
  const uint32_t cell = glyph;                // glyph pitch
  // Numbers every glyph cell on the page. The row * 7 offset shifts each row's hashed pattern, so
  // rows do not repeat one another.
  const uint32_t n = x / cell + row * 7;
  const uint32_t inCell = x % cell;
  // Uses the top three bits of a multiplicative hash of n, taken mod 3, to pick one of three stem
  // widths. With cell 12 the widths are 1, 2 or 4 pixels.
  const uint32_t stem = 1 + (n * 2654435761u >> 29) % 3 * cell / 8;
  // About one cell in nine stays empty and reads as a word gap.
  if ((n * 40503u >> 7) % 9 == 0) return false;  // word gaps
  // A pixel is inked in the stem, across three quarters of the cell on the glyph's first line, or
  // on its middle line in odd cells.
  return inCell < stem || (inRow == 0 && inCell < cell * 3 / 4) || (inRow == glyph / 2 && (n & 1) != 0);
}

}  // namespace

// A zero width or height is raised to 1 only as a divisor. A width of 0 still writes no pixels.
void PhotoLine(uint32_t width, uint32_t height, uint32_t y, uint8_t* rgb) {
  const int64_t w = width ? width : 1, h = height ? height : 1;
  // The three disc centres sit at a quarter, a half and three quarters of the width, at 2/5 of the
  // height. The + 1 keeps the radius above 0.
  const int64_t cx[3] = {w / 4, w / 2, w * 3 / 4}, cy = h * 2 / 5, r = (w < h ? w : h) / 6 + 1;
  for (uint32_t x = 0; x < width; ++x, rgb += 3) {
    // Red rises from left to right, green from top to bottom, and blue falls along the diagonal.
    int red = static_cast<int>(255 * x / w), green = static_cast<int>(255 * y / h);
    int blue = static_cast<int>(255 - 255 * (x + y) / (w + h));
    // The gray ramp band ends at 3/4 height, exactly where the stroke band begins.
    if (y >= height * 2 / 3 && y < height * 3 / 4) {  // gray ramp
      red = green = blue = static_cast<int>(255 * x / w);
    }
    // Disc i scales channel i by its squared distance from the centre: 0 at the centre and almost
    // unchanged at the rim. For example, r = 10 and d2 = 25 give fade 63, so the channel keeps
    // about a quarter of its value.
    for (int i = 0; i < 3; ++i) {  // soft discs of the three inks
      const int64_t dx = x - cx[i], dy = int64_t{y} - cy, d2 = dx * dx + dy * dy;
      if (d2 < r * r) {
        const int fade = static_cast<int>(255 * d2 / (r * r));
        int* ch[3] = {&red, &green, &blue};
        *ch[i] = *ch[i] * fade / 255;
      }
    }
    // Strokes are applied last, so they stay black over fields, ramp and discs.
    if (Stroke(width, height, x, y)) red = green = blue = 0;
    rgb[0] = Clamp(red);
    rgb[1] = Clamp(green);
    rgb[2] = Clamp(blue);
  }
}

void GrayLine(uint32_t width, uint32_t height, uint32_t y, uint8_t* gray) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  PhotoLine(width, height, y, rgb.data());
  for (uint32_t x = 0; x < width; ++x) {
    // The weights add up to 256, so white stays 255 after the shift.
    gray[x] = static_cast<uint8_t>((rgb[3 * x] * 77 + rgb[3 * x + 1] * 150 + rgb[3 * x + 2] * 29) >> 8);
  }
}

void BinaryLine(uint32_t width, uint32_t height, uint32_t y, uint8_t* line) {
  // The planes lie one after another, each planeBytes long. The line is cleared first because bits
  // are only ever ORed in.
  const uint32_t planeBytes = (width + 7) / 8;
  for (uint32_t i = 0; i < planeBytes * kBinaryPlanes; ++i) line[i] = 0;
  for (uint32_t x = 0; x < width; ++x) {
    const bool left = x < width / 2;
    const bool dot[kBinaryPlanes] = {
        (x + y) % 7 < 2 && left,                                // cyan: diagonal lines
        (x + y) % 7 < 2 && !left,                               // light cyan: the same, right half
        ((x / 4) + (y / 4)) % 2 == 0 && y < height / 2,         // magenta: checkers, top half
        ((x / 4) + (y / 4)) % 2 == 0 && y >= height / 2,        // light magenta: bottom half
        (x * x + y * y) % 97 < 30 && left,                      // yellow: rings
        (x * x + y * y) % 97 < 30 && !left,                     // light yellow
        Stroke(width, height, x, y) || x == 0 || x + 1 == width  // black: strokes and edge rules
    };
    for (uint32_t p = 0; p < kBinaryPlanes; ++p) {
      // Bits go most significant first: x = 10 sets 0x20 in byte 1 of the plane.
      if (dot[p]) line[p * planeBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
}

uint64_t LineBytes(Kind kind, uint32_t width) {
  switch (kind) {
    case Kind::kPhoto: return uint64_t{width} * 3;
    case Kind::kGray: return width;
    case Kind::kBinary: return uint64_t{(width + 7) / 8} * kBinaryPlanes;
  }
  // Reached only for a value outside the enum.
  return 0;
}

bool WritePage(Kind kind, uint32_t width, uint32_t height, vsdtools::OutputFile& out, std::string& error) {
  if (width == 0 || height == 0) {
    error = "the page needs a width and a height";
    return false;
  }
  bool written = true;
  // The binary page has no header; its file holds only the raw lines.
  if (kind != Kind::kBinary) {
    const std::string header = std::string(kind == Kind::kPhoto ? "P6" : "P5") + "\n# vsd sample page\n" +
                               std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    written = out.Write(header.data(), header.size());
  }
  std::vector<uint8_t> line(LineBytes(kind, width));
  // Stops at the first failed write, whose reason comes from out.Reason().
  for (uint32_t y = 0; written && y < height; ++y) {
    if (kind == Kind::kPhoto) PhotoLine(width, height, y, line.data());
    else if (kind == Kind::kGray) GrayLine(width, height, y, line.data());
    else BinaryLine(width, height, y, line.data());
    written = out.Write(line.data(), line.size());
  }
  if (!written) error = out.Reason();
  return written;
}

}  // namespace samplepage
