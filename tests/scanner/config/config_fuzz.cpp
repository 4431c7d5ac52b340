// Arbitrary bytes as a scrambled feature file and as a scrambled SANE
// configuration file, then every computed key of what was loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "scanner/config/FlatFileReader.h"
#include "scanner/config/SaneConfReader.h"

namespace {
// One file of this process's own, made with an unpredictable name.
const char* InputPath() {
  static char path[] = "/tmp/scanner-config-fuzz-XXXXXX";
  static const int fd = ::mkstemp(path);
  return fd < 0 ? nullptr : path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (InputPath() == nullptr) return 0;
  std::FILE* f = std::fopen(InputPath(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  FlatFileReader feature;
  feature.LoadConfig(InputPath());
  for (const char* key : {"SCANOFFSETX", "SCANOFFSETY", "SCANWIDTH", "SCANHEIGHT", "PIXELS_PER_LINE",
                          "LINES", "BYTES_PER_LINE", "COMPRESSION"}) {
    feature.GetIntOption(key);
  }
  feature.GetStringOption("SCLIB");

  SaneConfReader sane;
  sane.LoadConf(InputPath());
  for (const ScannerInfo& s : sane.Scanners()) sane.GetFeatureFile(s.vendor, s.product);
  return 0;
}
