// The per-model configuration file on any bytes: the file the maintenance
// libraries read at their start (every known key into the dictionary), the
// lookups of single keys and the list of USB ids. The readers take a path,
// so each input is written to the model file of a private install root
// below the run's working folder.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "maintenance/PackagePaths.h"
#include "maintenance/jobctl/ConfigData.h"
#include "tests/maintenance/standins/StandInDictionary.h"

namespace {

std::string ModelFile() {
  const std::string root = maintenance::kInstallRoot;
  const std::string package = root + maintenance::kPackageName;
  const std::string etc = package + maintenance::kEtcDir;
  ::mkdir(root.c_str(), 0700);
  ::mkdir(package.c_str(), 0700);
  ::mkdir(etc.c_str(), 0700);
  return etc + maintenance::kPackageName + ".conf";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = ModelFile();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  StandInDictionary dict;
  ConfigData config(&dict);
  config.Initialize();
  unsigned value = 0;
  std::string text;
  config.GetDataInt("INK_STYLE", value);
  config.GetDataString("BASE_PRINTER_ID", text);
  // A key taken from the file's own first line.
  const std::string first(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  config.GetDataString(first.substr(0, first.find_first_of("=\n")).c_str(), text);
  (void)ConfigData::ParseHex(first);

  CConfigFile reader;
  reader.ReadConfFile(path);
  (void)reader.GetFeatureValue(path, "DEVICE_PID");
  return 0;
}
