// SANE configuration file reading (see SaneConfReader.h); unscrambled in
// memory for the same reasons as the feature file.
#include "scanner/config/SaneConfReader.h"

#include <cstdio>

#include "scanner/config/ConfigLines.h"
#include "scanner/config/Scrambling.h"

int SaneConfReader::DecodeConf(const char* path, std::string& plain) {
  return scanconf::DecodeConf(*this, path, plain);
}

bool SaneConfReader::LoadConf(const char* path) {
  std::string plain;
  if (DecodeConf(path, plain) != 0) return true;
  ParseText(plain);
  return true;
}

void SaneConfReader::ParseText(const std::string& plain) {
  scanconf::ConfigLines lines(plain);
  std::string line;
  while (lines.NextRaw(line)) {
    scanconf::ConfigLines::Trim(line);
    if (line.empty() || line[0] == '#') continue;
    unsigned int vendor = 0, product = 0;
    // The path field cannot be longer than the line it comes from.
    char path[scanconf::ConfigLines::kLineBuffer];
    if (std::sscanf(line.c_str(), "usb %x %x %4095s", &vendor, &product, path) == 3) {
      Add(static_cast<int>(vendor), static_cast<int>(product), path);
    }
  }
}

void SaneConfReader::Add(int vendor, int product, const char* path) {
  m_Scanners.push_back(ScannerInfo{vendor, product, path != nullptr ? path : ""});
}

const char* SaneConfReader::GetFeatureFile(int vendor, int product) const {
  for (const ScannerInfo& s : m_Scanners) {
    if (s.vendor == vendor && s.product == product) return s.featureFile.c_str();
  }
  return nullptr;
}

int SaneConfReader::isFound(int vendor, int product) const {
  return GetFeatureFile(vendor, product) != nullptr ? 1 : 0;
}
