// Reading of binary PNM images (P6 RGB, P5 gray) for the sample print
// filter: the header is checked before any pixel is read, so a hostile or
// broken file gives an error text, never an oversized allocation or a read
// past the data.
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
  std::vector<uint8_t> pixels;  // rows back to back, width * channels bytes each
};

// Largest accepted side, and largest pixel data, of an input image.
inline constexpr uint32_t kMaxSide = 65535;
inline constexpr uint64_t kMaxBytes = 512ull << 20;

// Reads the whole image from the stream; false with a reason in error.
bool ReadPnm(std::FILE* in, PnmImage& image, std::string& error);

}  // namespace hpeprint
