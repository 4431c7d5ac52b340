// Fuzz target of the sample print filter's input readers: any bytes as a
// PNM image and as a raw page of binary CMYK lines, read both whole and
// band by band as the filter does, from a file (so the length checks run)
// and from memory (where the length is not known). The first bytes choose
// the raw page's shape and the band height.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BinaryPage.h"
#include "PnmImage.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    char pattern[] = "/tmp/vsdhpeprintfuzzXXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) std::abort();
    ::close(fd);
    return std::string(pattern);
  }();
  return path;
}

std::FILE* AsFile(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return std::fopen(ScratchFile().c_str(), "rb");
}

std::FILE* InMemory(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kNothing = 0;
  return ::fmemopen(const_cast<std::uint8_t*>(size != 0 ? data : &kNothing), size != 0 ? size : 1, "rb");
}

// The filter's loop: header first, then bands of at most `band` rows.
void PnmInBands(std::FILE* in, std::uint32_t band) {
  hpeprint::PnmImage image;
  std::string error;
  if (!hpeprint::ReadPnmHeader(in, image, error)) {
    if (error.empty()) std::abort();
    return;
  }
  const std::size_t row = std::size_t{image.width} * image.channels;
  std::vector<std::uint8_t> buffer(std::size_t{band} * row);
  for (std::uint32_t y = 0; y < image.height; y += band) {
    const std::uint32_t lines = image.height - y < band ? image.height - y : band;
    if (!hpeprint::ReadPnmRows(in, image, lines, buffer.data(), error)) return;
  }
}

void RawInBands(std::FILE* in, std::uint32_t width, std::uint32_t height, std::uint32_t planes, std::uint32_t band) {
  hpeprint::BinaryPage page;
  std::string error;
  if (!hpeprint::CheckBinaryPage(in, width, height, planes, page, error)) {
    if (error.empty()) std::abort();
    return;
  }
  if (page.lineWidth % 8 != 0 || page.lineWidth < width || page.lineBytes != planes * page.lineWidth / 8) std::abort();
  std::vector<std::uint8_t> buffer(std::size_t{band} * page.lineBytes);
  for (std::uint32_t y = 0; y < height; y += band) {
    const std::uint32_t lines = height - y < band ? height - y : band;
    if (!hpeprint::ReadBinaryLines(in, page, lines, buffer.data(), error)) return;
    // No bit past the width survives.
    const std::uint32_t tail = width % 8;
    if (tail != 0) {
      for (std::size_t p = page.planeBytes - 1; p < std::size_t{lines} * page.lineBytes; p += page.planeBytes) {
        if ((buffer[p] & (0xFFu >> tail)) != 0) std::abort();
      }
    }
  }
  hpeprint::BinaryPageEnds(in, page, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Small shapes keep each run short; the readers' own limits are checked
  // by the shapes the header bytes give.
  const std::uint32_t width = 1 + data[0] % 40;
  const std::uint32_t height = 1 + data[1] % 16;
  const std::uint32_t planes = 1 + data[2] % 17;  // 17 is one too many
  const std::uint32_t band = 1 + data[3] % 5;
  const std::uint8_t* body = data + 4;
  const std::size_t length = size - 4;

  for (std::FILE* (*open)(const std::uint8_t*, std::size_t) : {AsFile, InMemory}) {
    if (std::FILE* in = open(body, length)) {
      PnmInBands(in, band);
      std::fclose(in);
    }
    if (std::FILE* in = open(body, length)) {
      hpeprint::PnmImage image;
      std::string error;
      if (hpeprint::ReadPnm(in, image, error) &&
          image.pixels.size() != std::size_t{image.width} * image.height * image.channels) {
        std::abort();
      }
      std::fclose(in);
    }
    if (std::FILE* in = open(body, length)) {
      RawInBands(in, width, height, planes, band);
      std::fclose(in);
    }
    if (std::FILE* in = open(body, length)) {
      hpeprint::BinaryPage page;
      std::string error;
      if (hpeprint::ReadBinaryPage(in, width, height, planes, page, error) &&
          page.bytes.size() != std::size_t{page.lineBytes} * height) {
        std::abort();
      }
      std::fclose(in);
    }
  }
  return 0;
}
