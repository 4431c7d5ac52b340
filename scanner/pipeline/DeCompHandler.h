// Decompression stage: turns the complete compressed chunk at the front of
// the raw data into decoded lines (their padding left out), marked
// processed, in front of the raw bytes that follow.
#pragma once

#include <memory>
#include <vector>

#include "scanner/codec/CDecomp.h"
#include "scanner/log/CLogger.h"

class ConfigReader;
class DataBuffer;
class ImageData;

class DeCompHandler : public CLogger {
 public:
  static constexpr int kWicketMethod = 2;

  // At every scan start: a band decompressor when compression is on with
  // the band codec's method. Always 1.
  int Initialize(ConfigReader* config);
  // 1 when a chunk was decoded or nothing needed decoding; 0 when there is
  // nothing (or not enough) to decode yet.
  int Decompress(DataBuffer* rawDataBuffer, ImageData* image);

  bool HasDecompressor() const { return m_pDecomp != nullptr; }

 private:
  std::unique_ptr<CDecomp> m_pDecomp;
  int m_Method = 0;
  int m_Width = 0;
  int m_Height = 0;
  int m_Channels = 0;
  int m_Quality = 0;
  int m_BytesPerLine = 0;
  std::vector<unsigned char> m_Output;  // reused band buffer
  std::vector<unsigned char> m_Rebuilt;
};
