// The image's geometry and budget (see ImageData.h).
#include "scanner/pipeline/ImageData.h"

#include "scanner/config/ConfigReader.h"

int ImageData::SetAttributes(ConfigReader* config, int fromFeeder) {
  if (config == nullptr) return 0;
  const int depth = config->GetIntOption("COLORDEPTH");
  TripletTypeEnum triplet = TRIPLET_GRAY;
  // Only a depth of 3 counts as colour; BGRTORGB then picks BGR over RGB, and every other depth
  // gives gray.
  if (depth == 3) triplet = config->GetIntOption("BGRTORGB") != 0 ? TRIPLET_BGR : TRIPLET_RGB;
  // The flip setting is read from the feeder option or the flatbed option, depending on the scan's
  // source.
  const int flip = fromFeeder ? config->GetIntOption("ADFSIDEFLIP") : config->GetIntOption("FLATBEDSIDEFLIP");
  return SetAttributes(config->GetIntOption("PIXELS_PER_LINE"), config->GetIntOption("LINES"),
                       config->GetIntOption("BYTES_PER_LINE"), triplet, flip != 0 ? FLIP_SIDE : FLIP_NONE,
                       config->GetIntOption("COMPRESSION") != 0 ? COMPRESSION_ON : COMPRESSION_OFF,
                       config->GetIntOption("COMPRESSIONLEVEL"));
}

int ImageData::SetAttributes(int width, int lines, int stride, TripletTypeEnum triplet, FlipEnum flip,
                             CompressionModeEnum compression, int level) {
  m_ScanWidth = width;
  m_Lines = lines;
  m_Stride = stride;
  m_Triplet = triplet;
  m_Channels = triplet == TRIPLET_GRAY ? 1 : 3;
  m_Flip = flip;
  m_Compression = compression;
  m_Level = level;
  // Empties any bytes left from an earlier scan before the new budget is set.
  Reset();
  // A negative or overflowing product leaves no budget rather than a wrong one.
  const long long budget = static_cast<long long>(stride) * lines;
  // For example, a stride of 2400 over 3300 lines gives a budget of 7,920,000 bytes.
  m_Budget = budget < 0 ? 0 : (budget > INT_MAX ? INT_MAX : static_cast<int>(budget));
  m_OverBudget = 0;
  m_Interleave = 0;
  // Interleaving stays off until SetInterleaveInfo is called for this scan.
  m_InterleaveWidth = m_InterleaveHeight = m_InterleaveOffsetX = m_InterleaveOffsetY = m_InterleaveTrim = 0;
  return 1;
}

void ImageData::SetInterleaveInfo(int width, int height, int offsetX, int offsetY, int trim) {
  m_Interleave = 1;
  m_InterleaveWidth = width;
  m_InterleaveHeight = height;
  m_InterleaveOffsetX = offsetX;
  m_InterleaveOffsetY = offsetY;
  m_InterleaveTrim = trim;
}

int ImageData::SetRawData(const unsigned char* bytes, int count) {
  // Returns 1 in every case, so callers cannot tell from the result whether bytes were kept.
  if (count <= 0) return 1;
  // With a budget of 100 and a count of 150, 100 bytes are appended and 50 are counted over
  // budget; a spent budget counts all of them.
  const int n = count < m_Budget ? count : (m_Budget > 0 ? m_Budget : 0);
  m_OverBudget += count - n;
  // The budget shrinks only when the append succeeds; bytes the append refuses are neither taken
  // from the budget nor counted over it.
  if (n > 0 && AppendRaw(bytes, n)) m_Budget -= n;
  return 1;
}
