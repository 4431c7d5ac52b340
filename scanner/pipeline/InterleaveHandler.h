// Interleaving stage: moves ready bytes from the raw data buffer into the
// image; for devices that deliver each line as two half-lines (even pixels,
// then odd pixels) it merges them and cuts the scan's stride out of the
// merged line.
#pragma once

#include <vector>

#include "scanner/log/CLogger.h"

class DataBuffer;
class ImageData;

class InterleaveHandler : public CLogger {
 public:
  // 0 without interleaving (bytes moved), 1 after merging lines, -1 when
  // not one delivered line is there yet (or the geometry holds no line).
  int DoInterleave(DataBuffer* rawDataBuffer, ImageData* image);
  void InterleaveLine(DataBuffer* rawDataBuffer, ImageData* image);

 private:
  std::vector<unsigned char> m_Delivered;
  std::vector<unsigned char> m_Full;
};
