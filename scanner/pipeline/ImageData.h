// The scanned image as a byte queue with the scan's geometry: lines ready
// for the front end (processed) in front of lines waiting for the
// manipulation chain (raw). A budget of stride x lines bounds what the
// interleaving stage may append.
#pragma once

#include <climits>

#include "scanner/pipeline/DataBuffer.h"

class ConfigReader;

enum TripletTypeEnum { TRIPLET_BGR = 0, TRIPLET_RGB = 1, TRIPLET_GRAY = 2, TRIPLET_NOT_SET = 3 };
enum FlipEnum { FLIP_NONE = 0, FLIP_SIDE = 1 };
enum CompressionModeEnum { COMPRESSION_OFF = 0, COMPRESSION_ON = 1 };

class ImageData : public DataBuffer {
 public:
  // From the store at a scan start; fromFeeder 1 for a document-feeder scan.
  int SetAttributes(ConfigReader* config, int fromFeeder);
  int SetAttributes(int width, int lines, int stride, TripletTypeEnum triplet, FlipEnum flip,
                    CompressionModeEnum compression, int level);
  void SetInterleaveInfo(int width, int height, int offsetX, int offsetY, int trim);
  // Appends at most the remaining budget (always 1).
  int SetRawData(const unsigned char* bytes, int count);

  int GetScanWidth() const { return m_ScanWidth; }
  int GetLines() const { return m_Lines; }
  int GetNumOfChannels() const { return m_Channels; }
  int GetStride() const { return m_Stride; }
  TripletTypeEnum GetTripletType() const { return m_Triplet; }
  FlipEnum GetSideFlip() const { return m_Flip; }
  CompressionModeEnum GetCompressionMode() const { return m_Compression; }
  int GetCompressionLevel() const { return m_Compression == COMPRESSION_ON ? m_Level : 0; }
  int GetInterleave() const { return m_Interleave; }
  int GetInterleaveWidth() const { return m_InterleaveWidth; }
  int GetInterleaveHeight() const { return m_InterleaveHeight; }
  int GetInterleaveOffsetX() const { return m_InterleaveOffsetX; }
  int GetInterleaveOffsetY() const { return m_InterleaveOffsetY; }
  int GetInterleaveTrim() const { return m_InterleaveTrim; }
  int GetRemainingBudget() const { return m_Budget; }
  // Bytes offered past the budget since the attributes were set: what the
  // device sent beyond the scan's lines, which the image never holds.
  long long GetOverBudget() const { return m_OverBudget; }

 private:
  int m_Budget = INT_MAX;
  long long m_OverBudget = 0;
  int m_ScanWidth = 0;
  int m_Lines = 0;
  int m_Channels = 0;
  int m_Stride = 0;
  TripletTypeEnum m_Triplet = TRIPLET_NOT_SET;
  FlipEnum m_Flip = FLIP_NONE;
  CompressionModeEnum m_Compression = COMPRESSION_OFF;
  int m_Level = 0;
  int m_Interleave = 0;
  int m_InterleaveWidth = 0;
  int m_InterleaveHeight = 0;
  int m_InterleaveOffsetX = 0;
  int m_InterleaveOffsetY = 0;
  int m_InterleaveTrim = 0;
};
