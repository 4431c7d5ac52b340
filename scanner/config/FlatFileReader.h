// Loads a scanner model's feature file (scrambled, sectioned key=value text)
// into the key store.
#pragma once

#include <string>

#include "scanner/config/ConfigReader.h"

class FlatFileReader : public ConfigReader {
 public:
  // 1 when the file exists, could be unscrambled and was parsed; else 0.
  int LoadConfig(const char* path) override;

  // Unscrambles the file into plain (in memory); 0 on success, -1 on failure.
  int DecodeConf(const char* path, std::string& plain);

  // Parses plain feature-file text into the store, as a load does.
  void ParseText(const std::string& plain);
};
