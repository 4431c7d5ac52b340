// Binary CMYK page reader of the sample print filter (BinaryPage.h).
#include "BinaryPage.h"

#include "PnmImage.h"

namespace hpeprint {

bool ReadBinaryPage(std::FILE* in, uint32_t width, uint32_t height, uint32_t planes, BinaryPage& page,
                    std::string& error) {
  if (width == 0 || height == 0 || planes == 0) {
    error = "width, height and planes must all be at least 1";
    return false;
  }
  if (width > kMaxSide || height > kMaxSide || planes > kMaxPlanes) {
    error = "page too large";
    return false;
  }
  const uint64_t lineBytes = uint64_t{planes} * ((uint64_t{width} + 7) / 8);
  const uint64_t bytes = lineBytes * height;
  if (bytes > kMaxBytes) {
    error = "page too large";
    return false;
  }
  page.width = width;
  page.height = height;
  page.lineBytes = static_cast<uint32_t>(lineBytes);
  page.bytes.resize(static_cast<size_t>(bytes));
  const size_t got = std::fread(page.bytes.data(), 1, page.bytes.size(), in);
  if (got != page.bytes.size()) {
    error = "file holds " + std::to_string(got) + " bytes, " + std::to_string(height) + " lines of " +
            std::to_string(lineBytes) + " bytes need " + std::to_string(bytes);
    return false;
  }
  if (std::fgetc(in) != EOF) {
    error = "file holds more than " + std::to_string(height) + " lines of " + std::to_string(lineBytes) + " bytes";
    return false;
  }
  return true;
}

}  // namespace hpeprint
