// Arbitrary bytes as a source ring of compressed chunks. The first three
// bytes choose the mode, the channels and the scan width; the decompressor
// then reads chunks around the ring into a fixed band buffer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "scanner/codec/CDecompWicket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int mode = data[0] & 1;
  const int channels = (data[0] & 2) ? 3 : 1;
  const int width = data[1] | (data[2] << 8);
  std::vector<std::uint8_t> ring(data + 3, data + size);
  if (ring.empty()) return 0;
  static std::vector<std::uint8_t> band(1 << 20);
  auto codec = std::make_unique<CDecompWicket>(mode);
  codec->StartDecomp(width, 32, channels, 8 * channels);
  for (int call = 0; call < 8; ++call) {
    int consumed = 0, produced = 0;
    const int result = codec->Decomp(ring.data(), static_cast<int>(ring.size()), &consumed, band.data(),
                                     static_cast<int>(band.size()), &produced);
    if (result == CDecomp::DECOMP_ERROR && consumed == 0) break;
  }
  return 0;
}
