// The manipulation chain of an opened scanner, built once from the
// configuration: colour order, mirroring and scan correction, in that order.
#pragma once

#include <memory>
#include <vector>

#include "scanner/log/CLogger.h"
#include "scanner/pipeline/Manipulations.h"

class ConfigReader;
class ImageData;

class RawDataHandler : public CLogger {
 public:
  void SetUp(ConfigReader* config);
  // Runs the chain on the image's whole raw lines and marks them
  // processed: 1, or 0 while not one whole line is there.
  int Perform(ImageData* image);
  // Puts the scan bar's digit into the correction table names; returns 0.
  int CheckForMultipleScanbars(ConfigReader* config);

  std::size_t ChainLength() const { return m_Chain.size(); }

 private:
  std::vector<std::unique_ptr<IManipulation>> m_Chain;
};
