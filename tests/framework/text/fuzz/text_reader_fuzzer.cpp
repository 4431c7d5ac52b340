// libFuzzer target: the message text form is read back from files. The
// input is written to a file and read through SFileRead: counted property
// lines first, then number and block lines alternately, with block sizes
// taken from the first input byte. Blocks are decoded into buffers of
// exactly the asked size, so any write past them is reported.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/base/Properties.h"
#include "framework/text/SRead.h"

namespace {

// A private folder below the current directory (the smoke run works in a
// scratch directory that it removes afterwards).
std::string ScratchFile() {
  static std::string file = [] {
    std::string pattern = "vsd-textfuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    return pattern + "/in.txt";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int blockBase = data[0];
  const std::string path = ScratchFile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  VCOM::SFileRead reader(path.c_str());
  VCOM::PROPERTIES properties;
  properties.Deserialize(&reader);
  for (int round = 0; round < 64; ++round) {
    int number = 0;
    short narrow = 0;
    if (!reader.Deserialize(&number) || !reader.Deserialize(&narrow)) break;
    const int count = (blockBase + round * 7) % 40;
    std::unique_ptr<VCOM::ByteType[]> block(new VCOM::ByteType[count > 0 ? count : 1]);
    if (!reader.DeserializeBlock(count > 0 ? block.get() : nullptr, count)) break;
  }
  return 0;
}
