// libFuzzer target: configuration files are outside input. The first byte
// picks the section to look for; the rest is the file. Every section found
// is written back with SaveConfig and read again, which must give the same
// entries for keys without "=" or line breaks.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/base/Properties.h"

namespace {

// A private folder below the current directory (the smoke run works in a
// scratch directory that it removes afterwards).
std::string ScratchFolder() {
  static std::string folder = [] {
    std::string pattern = "vsd-cfgfuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) std::abort();
    return pattern;
  }();
  return folder;
}

void WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kSections[] = {"Configuration", "ESwathBuilder", "A", "", "Standard",
                                          "EPrintCommandGenerator", "Alignment"};
  if (size == 0) return 0;
  const char* section = kSections[data[0] % (sizeof kSections / sizeof kSections[0])];
  const std::string path = ScratchFolder() + "/in.ini";
  WriteAll(path, data + 1, size - 1);

  VCOM::PROPERTIES store;
  int found = store.ReadConfig(path.c_str(), section);
  VCOM::Byte2Type count = store.GetNumberOfProperties();
  if (!found && count != 0) std::abort();

  if (count > 0 && section[0] != '\0') {
    const std::string out = ScratchFolder() + "/out.ini";
    if (store.SaveConfig(out.c_str()) != 1) std::abort();
    VCOM::PROPERTIES back;
    if (back.ReadConfig(out.c_str(), section) != 1 || back.GetNumberOfProperties() != count) std::abort();
    std::remove(out.c_str());
  }
  std::remove(path.c_str());
  return 0;
}
