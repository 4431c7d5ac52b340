// Binary PNM reader of the sample print filter (PnmImage.h).
#include "PnmImage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace hpeprint {

namespace {

// Skips blanks and "#" comments, then reads one decimal header number.
bool ReadNumber(std::FILE* in, uint32_t max, uint32_t& out) {
  // The parser keeps one character of lookahead in c; the loop alternates between skipping blanks
  // and skipping a '#' line until neither is next.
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
    // The bound is checked after each digit, so v stays below max * 10 + 10 and cannot overflow;
    // with max 65535, "65536" fails at its fifth digit.
    if (v > max) return false;
    c = std::fgetc(in);
  }
  // Exactly one blank ends the last header number before the pixel data.
  if (c == EOF || !std::isspace(c)) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Multiplied in 64 bits, because 65535 x 65535 x 3 does not fit in 32.
uint64_t ImageBytes(const PnmImage& image) { return uint64_t{image.width} * image.height * image.channels; }

}  // namespace

int64_t BytesLeft(std::FILE* in) {
  const int fd = ::fileno(in);
  struct stat st;
  // A pipe, a device or a failed fstat gives -1, and callers then skip the length check.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const long at = std::ftell(in);
  // A position past the end of the file also gives -1 rather than a negative count.
  if (at < 0 || at > st.st_size) return -1;
  return static_cast<int64_t>(st.st_size - at);
}

bool ReadPnmHeader(std::FILE* in, PnmImage& image, std::string& error) {
  char magic[2];
  if (std::fread(magic, 1, 2, in) != 2 || magic[0] != 'P' || (magic[1] != '6' && magic[1] != '5')) {
    error = "not a binary PNM image (P6 or P5)";
    return false;
  }
  // Only '6' and '5' pass the check above, so every header gets either 3 channels or 1.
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
  const int64_t left = BytesLeft(in);
  // With an unknown length the check is skipped, and a short stream is found only when ReadPnmRows
  // or ReadPnm reads it.
  if (left >= 0 && static_cast<uint64_t>(left) < ImageBytes(image)) {
    error = "image data ends early";
    return false;
  }
  return true;
}

bool ReadPnmRows(std::FILE* in, const PnmImage& image, uint32_t rows, uint8_t* out, std::string& error) {
  const size_t bytes = size_t{rows} * image.width * image.channels;
  if (std::fread(out, 1, bytes, in) != bytes) {
    error = "image data ends early";
    return false;
  }
  return true;
}

bool ReadPnm(std::FILE* in, PnmImage& image, std::string& error) {
  if (!ReadPnmHeader(in, image, error)) return false;
  const uint64_t bytes = ImageBytes(image);
  // Only ReadPnm has this limit; the band-by-band path never holds the whole image.
  if (bytes > kMaxBytes) {
    error = "image too large";
    return false;
  }
  // Grown as the data arrives: a stream without a known length never gets
  // more memory than it has bytes.
  constexpr size_t kChunk = 1 << 20;
  image.pixels.clear();
  while (image.pixels.size() < bytes) {
    const size_t have = image.pixels.size();
    const size_t want = static_cast<size_t>(std::min<uint64_t>(bytes - have, kChunk));
    // Each pass adds at most 1 MiB: a 2.5 MiB image is read as 1, 1 and 0.5 MiB.
    image.pixels.resize(have + want);
    if (std::fread(image.pixels.data() + have, 1, want, in) != want) {
      // On a short read nothing is kept, so the caller never gets a partial image.
      image.pixels.clear();
      error = "image data ends early";
      return false;
    }
  }
  return true;
}

}  // namespace hpeprint
