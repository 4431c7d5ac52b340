// Binary CMYK page reader of the sample print filter (BinaryPage.h).
#include "BinaryPage.h"

#include "PnmImage.h"

namespace hpeprint {

namespace {

std::string Lines(const BinaryPage& page) {
  return std::to_string(page.height) + " lines of " + std::to_string(page.lineBytes) + " bytes";
}

std::string TooShort(const BinaryPage& page, uint64_t got) {
  return "file holds " + std::to_string(got) + " bytes, " + Lines(page) + " need " +
         std::to_string(uint64_t{page.lineBytes} * page.height);
}

}  // namespace

bool EngineTakesLines(uint32_t format, uint32_t planes, std::string& why) {
  // The table's first entry is raster format 11, so the caller must pass a format from 11 up that
  // the table covers.
  const uint32_t held = kEngineLinePlanes[format - 11];
  if (planes <= held) return true;
  why = "raster format " + std::to_string(format) + " cannot be printed: its lines hold " + std::to_string(planes) +
        " planes, the engine takes lines of at most " + std::to_string(held) + " planes in this format";
  return false;
}

bool CheckBinaryPage(std::FILE* in, uint32_t width, uint32_t height, uint32_t planes, BinaryPage& page,
                     std::string& error) {
  if (width == 0 || height == 0 || planes == 0) {
    error = "width, height and planes must all be at least 1";
    return false;
  }
  if (width > kMaxSide || height > kMaxSide || planes > kMaxPlanes) {
    error = "page too large";
    return false;
  }
  page.width = width;
  page.height = height;
  page.planes = planes;
  // Each plane's line is padded to whole bytes: a width of 10 gives 2 bytes a plane and a line
  // width of 16, and 4 planes give 8 bytes a line.
  page.planeBytes = (width + 7) / 8;
  page.lineBytes = planes * page.planeBytes;
  page.lineWidth = page.planeBytes * 8;
  const uint64_t bytes = uint64_t{page.lineBytes} * height;
  // A negative count, taken here as a length that is not known, skips both size checks; reading
  // line by line and then BinaryPageEnds catch a short or long stream instead.
  const int64_t left = BytesLeft(in);
  if (left >= 0 && static_cast<uint64_t>(left) < bytes) {
    error = TooShort(page, static_cast<uint64_t>(left));
    return false;
  }
  if (left >= 0 && static_cast<uint64_t>(left) > bytes) {
    error = "file holds more than " + Lines(page);
    return false;
  }
  return true;
}

bool ReadBinaryLines(std::FILE* in, const BinaryPage& page, uint32_t lines, uint8_t* out, std::string& error) {
  const size_t bytes = size_t{lines} * page.lineBytes;
  const size_t got = std::fread(out, 1, bytes, in);
  if (got != bytes) {
    error = "the page's lines end early";
    return false;
  }
  // Bits past the width would print as dots of the padding pixels.
  const uint8_t keep = static_cast<uint8_t>(0xFF00u >> (page.width % 8 == 0 ? 8 : page.width % 8));
  // p steps to the last byte of each plane of each line read, since every plane's line is padded
  // on its own.
  for (size_t p = page.planeBytes - 1; p < bytes; p += page.planeBytes) out[p] &= keep;
  return true;
}

bool BinaryPageEnds(std::FILE* in, const BinaryPage& page, std::string& error) {
  // One more byte after the last line means the file is longer than the page.
  if (std::fgetc(in) == EOF) return true;
  error = "file holds more than " + Lines(page);
  return false;
}

bool ReadBinaryPage(std::FILE* in, uint32_t width, uint32_t height, uint32_t planes, BinaryPage& page,
                    std::string& error) {
  if (!CheckBinaryPage(in, width, height, planes, page, error)) return false;
  page.bytes.clear();
  // One line at a time: a stream without a known length never gets more
  // memory than it has bytes.
  for (uint32_t y = 0; y < height; ++y) {
    const size_t have = page.bytes.size();
    page.bytes.resize(have + page.lineBytes);
    if (!ReadBinaryLines(in, page, 1, page.bytes.data() + have, error)) {
      // The page is emptied on failure, so no part-read lines stay behind.
      page.bytes.clear();
      return false;
    }
  }
  return BinaryPageEnds(in, page, error);
}

}  // namespace hpeprint
