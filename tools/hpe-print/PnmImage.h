// Reading of binary PNM images (P6 RGB, P5 gray) for the sample print
// filter: the header is checked, and for a file the length of its pixel
// data, before any pixel is read or any buffer is sized from the header, so
// a hostile or broken file gives an error text, never an oversized
// allocation or a read past the data. The filter reads the rows band by
// band (ReadPnmRows); ReadPnm reads a whole image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hpeprint {

struct PnmImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 0;  // 3 for P6, 1 for P5
  std::vector<uint8_t> pixels;  // rows back to back, width * channels bytes each (ReadPnm only)
};

// Largest accepted side of an input image, and largest image ReadPnm holds.
inline constexpr uint32_t kMaxSide = 65535;
inline constexpr uint64_t kMaxBytes = 512ull << 20;

// Bytes a stream still holds from its position on, when it is a file whose
// length is known; -1 for a pipe or a stream in memory.
int64_t BytesLeft(std::FILE* in);

// Reads and checks the header (pixels untouched); for a file also checks
// that the pixel data is all there. False with a reason in error.
bool ReadPnmHeader(std::FILE* in, PnmImage& image, std::string& error);
// Reads the next `rows` rows into out (rows * width * channels bytes).
bool ReadPnmRows(std::FILE* in, const PnmImage& image, uint32_t rows, uint8_t* out, std::string& error);
// Header and every pixel; false with a reason in error.
bool ReadPnm(std::FILE* in, PnmImage& image, std::string& error);

}  // namespace hpeprint
