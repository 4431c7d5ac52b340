// Reads the backend's SANE configuration file: the supported scanners by USB
// vendor and product id, each with the path of its model's feature file.
#pragma once

#include <string>
#include <vector>

#include "scanner/log/CLogger.h"

struct ScannerInfo {
  int vendor;
  int product;
  std::string featureFile;
};

class SaneConfReader : public CLogger {
 public:
  // A missing, unreadable or empty file is no error: true with the list
  // unchanged.
  bool LoadConf(const char* path);
  int DecodeConf(const char* path, std::string& plain);
  // Adds the "usb VENDOR PRODUCT PATH" lines of plain text to the list.
  void ParseText(const std::string& plain);

  void Add(int vendor, int product, const char* path);
  // The first matching record's feature file, or null.
  const char* GetFeatureFile(int vendor, int product) const;
  int isFound(int vendor, int product) const;

  const std::vector<ScannerInfo>& Scanners() const { return m_Scanners; }

 private:
  std::vector<ScannerInfo> m_Scanners;
};
