// Binary PNM reader of the sample print filter (PnmImage.h).
#include "PnmImage.h"

#include <cctype>

namespace hpeprint {

namespace {

// Skips blanks and "#" comments, then reads one decimal header number.
bool ReadNumber(std::FILE* in, uint32_t max, uint32_t& out) {
  int c = std::fgetc(in);
  for (;;) {
    while (c != EOF && std::isspace(c)) c = std::fgetc(in);
    if (c != '#') break;
    while (c != EOF && c != '\n') c = std::fgetc(in);
  }
  if (c == EOF || !std::isdigit(c)) return false;
  uint64_t v = 0;
  while (c != EOF && std::isdigit(c)) {
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > max) return false;
    c = std::fgetc(in);
  }
  // Exactly one blank ends the last header number before the pixel data.
  if (c == EOF || !std::isspace(c)) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

bool ReadPnm(std::FILE* in, PnmImage& image, std::string& error) {
  char magic[2];
  if (std::fread(magic, 1, 2, in) != 2 || magic[0] != 'P' || (magic[1] != '6' && magic[1] != '5')) {
    error = "not a binary PNM image (P6 or P5)";
    return false;
  }
  image.channels = magic[1] == '6' ? 3 : 1;
  uint32_t maxval = 0;
  if (!ReadNumber(in, kMaxSide, image.width) || !ReadNumber(in, kMaxSide, image.height) ||
      !ReadNumber(in, 65535, maxval)) {
    error = "malformed PNM header";
    return false;
  }
  if (image.width == 0 || image.height == 0) {
    error = "empty image";
    return false;
  }
  if (maxval != 255) {
    error = "only 8-bit images (maximum value 255) are supported";
    return false;
  }
  const uint64_t bytes = uint64_t{image.width} * image.height * image.channels;
  if (bytes > kMaxBytes) {
    error = "image too large";
    return false;
  }
  image.pixels.resize(static_cast<size_t>(bytes));
  if (std::fread(image.pixels.data(), 1, image.pixels.size(), in) != image.pixels.size()) {
    error = "image data ends early";
    return false;
  }
  return true;
}

}  // namespace hpeprint
