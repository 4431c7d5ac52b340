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
  // Decompress's result for a chunk whose size no band of this scan can
  // reach: the stream cannot be framed past it.
  static constexpr int kChunkTooLarge = -1;
  // Decompress's result for a chunk the codec could not decode whole (bad
  // entropy data, data cut short, a band of another width than the scan's):
  // the chunk is dropped without lines, and the scan cannot be whole.
  static constexpr int kBandFailed = -2;
  // The most bytes one 8x8 block can take in a chunk: 64 values of at most
  // a 16-bit code and 11 extra bits each, every byte of which may be
  // followed by a stuffed byte.
  static constexpr int kMaxCodedBlockBytes = 2 * ((64 * (16 + 11) + 7) / 8);

  // At every scan start: a band decompressor when compression is on with
  // the band codec's method. Always 1.
  int Initialize(ConfigReader* config);
  // 1 when a chunk was decoded or nothing needed decoding; 0 when there is
  // nothing (or not enough) to decode yet; kChunkTooLarge for a chunk size
  // (negative ones included) that no band of this scan can reach, nothing
  // taken; kBandFailed for a chunk that did not decode, taken out.
  int Decompress(DataBuffer* rawDataBuffer, ImageData* image);

  bool HasDecompressor() const { return m_pDecomp != nullptr; }
  // The largest chunk a band of this scan can make, header included.
  long long MaxChunkSize() const { return m_MaxChunk; }
  // Bytes held for decoded bands.
  std::size_t BandBufferCapacity() const { return m_Output.capacity(); }

 private:
  void SizeBand();

  std::unique_ptr<CDecomp> m_pDecomp;
  int m_Method = 0;
  int m_Width = 0;
  int m_Height = 0;
  int m_Channels = 0;
  int m_Quality = 0;
  int m_BytesPerLine = 0;
  int m_BandBytes = 0;      // one padded band of the scan's width
  long long m_MaxChunk = 0;
  std::vector<unsigned char> m_Output;  // reused band buffer
  std::vector<unsigned char> m_Rebuilt;
};
