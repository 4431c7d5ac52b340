// The band codec behind the decompressor interface: reads each chunk's
// 16-byte big-endian header (size, height, width, quality) from the caller's
// source ring, pads the band to whole blocks and decodes it into the
// destination (padded width x channels bytes per line).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scanner/codec/CDecomp.h"
#include "scanner/codec/Wicket.h"
#include "scanner/log/CLogger.h"

class CDecompWicket : public CDecomp, public CLogger {
 public:
  static constexpr int kHeaderSize = 16;
  static constexpr int kMaxLinesPerBand = 32;

  explicit CDecompWicket(int mode);
  ~CDecompWicket() override;

  void StartDecomp(int width, int height, int channels, int bitsPerPixel) override;
  void EndDecomp() override {}
  // DECOMP_LINE_COMPLETED, DECOMP_ERROR, or a codec code (261, 513). A chunk
  // whose header does not fit the source, whose width is less than the
  // scan's or pads to another block width, or whose padded band or promised
  // bytes do not fit the destination, is refused with DECOMP_ERROR before
  // anything is written. Bytes are reported produced only for a band that
  // decoded whole.
  int Decomp(unsigned char* source, int sourceSize, int* consumed, unsigned char* destination,
             int destinationSize, int* produced) override;
  void SetQualityFactor(int quality) override { m_QualityFactor = quality; }
  int GetMaxLinesPerBand() override { return kMaxLinesPerBand; }

  static int GetChunkSize(const void* chunk) { return ReadBigEndian(chunk, 0); }
  static int GetChunkHeight(const void* chunk) { return ReadBigEndian(chunk, 4); }
  static int GetChunkWidth(const void* chunk) { return ReadBigEndian(chunk, 8); }
  static int GetChunkQualityFactor(const void* chunk) { return ReadBigEndian(chunk, 12); }

  // Diagnostic: writes the chunk (as many bytes as its size field says, at
  // most available) to a new file made from "/tmp/dumpNN.dat.XXXXXX".
  // Returns the file's name, empty when nothing was written.
  std::string DumpCompressedData(const unsigned char* chunk, int available, int number);

  int ReadOffset() const { return m_ReadOffset; }

 private:
  static int ReadBigEndian(const void* chunk, int offset);
  int DecodeBand(const unsigned char* chunk, int chunkSize, unsigned char* destination,
                 int destinationSize, int* produced);

  std::unique_ptr<Wicket> m_pWicket;
  int m_Height = 0;
  int m_Width = 0;
  int m_Channels = 0;
  int m_BitsPerPixel = 0;
  int m_ReadOffset = 0;
  int m_QualityFactor = 0;
  int m_Mode;
  std::vector<unsigned char> m_Joined;  // a chunk that wraps around the ring
};
