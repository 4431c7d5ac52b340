// Writes the PNM a SANE front end must produce when it scans the simulated
// scanner's default page with compression on: the page encoded in bands of
// 32 lines as the simulator sends it, decoded by the band codec itself
// (the lossy codec's own output is the reference), padding cut.
//
//   scanner-expected-scan WIDTH LINES CHANNELS QUALITY OUT.pnm
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "scanner/codec/CDecompWicket.h"
#include "tests/scanner/standins/usbsim/ScannerSim.h"
#include "tests/scanner/support/BandEncoder.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: scanner-expected-scan WIDTH LINES CHANNELS QUALITY OUT.pnm\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), lines = std::atoi(argv[2]), channels = std::atoi(argv[3]);
  const int quality = std::atoi(argv[4]);
  if (width <= 0 || lines <= 0 || (channels != 1 && channels != 3)) return 2;
  const std::size_t stride = static_cast<std::size_t>(width) * channels;
  std::vector<std::uint8_t> page(stride * lines);
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) page[y * stride + x * channels + c] = scansim::DefaultPage(x, y, c);
  CDecompWicket codec(1);
  codec.StartDecomp(width, lines, channels, 8 * channels);
  const int pad = codec.GetNumPadBytesPerLine();
  band_test::EncodeOptions options;
  options.quality = quality;
  std::vector<std::uint8_t> out;
  for (int top = 0; top < lines; top += 32) {
    const int band = lines - top < 32 ? lines - top : 32;
    const std::uint8_t* at = page.data() + top * stride;
    auto chunk = channels == 3 ? band_test::EncodeColour(at, width, band, options).chunk
                               : band_test::EncodeGray(at, width, band, options).chunk;
    std::vector<std::uint8_t> decoded((stride + pad) * 32);
    int consumed = 0, produced = 0;
    if (codec.Decomp(chunk.data(), static_cast<int>(chunk.size()), &consumed, decoded.data(),
                     static_cast<int>(decoded.size()), &produced) != CDecomp::DECOMP_LINE_COMPLETED) {
      return 1;
    }
    for (int y = 0; y < band; ++y) out.insert(out.end(), decoded.begin() + y * (stride + pad),
                                              decoded.begin() + y * (stride + pad) + stride);
  }
  std::FILE* f = std::fopen(argv[5], "wb");
  if (f == nullptr) return 1;
  std::fprintf(f, "%s\n# SANE data follows\n%d %d\n255\n", channels == 3 ? "P6" : "P5", width, lines);
  std::fwrite(out.data(), 1, out.size(), f);
  return std::fclose(f) == 0 ? 0 : 1;
}
