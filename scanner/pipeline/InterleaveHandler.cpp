// The interleaving stage (see InterleaveHandler.h).
#include "scanner/pipeline/InterleaveHandler.h"

#include <climits>
#include <cstring>

#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/ImageData.h"

namespace {
long long DeliveredLineBytes(const ImageData& image) {
  return static_cast<long long>(image.GetInterleaveWidth()) * image.GetNumOfChannels();
}
}  // namespace

int InterleaveHandler::DoInterleave(DataBuffer* raw, ImageData* image) {
  if (raw == nullptr || image == nullptr) return -1;
  if (!image->GetInterleave()) {
    log_debug("Interleaving is not needed.");
    raw->GetProcessedData(image, raw->GetProcessedDataSize());
    return 0;
  }
  const long long line = DeliveredLineBytes(*image);
  log_debug("InterleaveStride = %lld", line);
  // A line of no bytes (or more than a buffer can hold) can never be merged.
  if (line <= 0 || line > INT_MAX || raw->GetProcessedDataSize() < line) {
    log_debug("Cannot perform interleaving since data is not enough!");
    return -1;
  }
  while (raw->GetProcessedDataSize() >= line) {
    log_debug("ScanData->GetProcessedDataSize = %d", raw->GetProcessedDataSize());
    InterleaveLine(raw, image);
  }
  return 1;
}

void InterleaveHandler::InterleaveLine(DataBuffer* raw, ImageData* image) {
  const int width = image->GetInterleaveWidth();
  const int channels = image->GetNumOfChannels();
  const int stride = image->GetStride();
  const int offset = image->GetInterleaveOffsetX();
  const int trim = image->GetInterleaveTrim();
  log_debug("fullWidth = %d", width);
  log_debug("channel = %d", channels);
  log_debug("croppedWidth = %d", stride);
  log_debug("horizontalOffset = %d", offset);
  log_debug("trimmedPixel = %d", trim);
  const long long lineLong = DeliveredLineBytes(*image);
  if (lineLong <= 0 || lineLong > INT_MAX) return;
  const int line = static_cast<int>(lineLong);
  m_Delivered.resize(line);
  if (raw->GetProcessedData(m_Delivered.data(), line) != line) return;

  const int half = line / 2;
  m_Full.assign(line, 0);
  for (int j = 0; j < width; ++j) {
    const long long source = (static_cast<long long>(trim) + j / 2) * channels;
    const int base = (j % 2 == 0) ? 0 : half;
    if (source < 0 || source + channels > half) continue;  // past its half: stays zero
    std::memcpy(m_Full.data() + static_cast<long long>(j) * channels, m_Delivered.data() + base + source,
                channels);
  }
  // The stride bytes from the offset pixel on; whatever lies outside the
  // merged line (an offset and stride the line cannot hold) is given as
  // zero instead of being read from past the line.
  if (stride <= 0) return;
  std::vector<unsigned char> out(stride, 0);
  const long long start = static_cast<long long>(offset) * channels;
  for (int i = 0; i < stride; ++i) {
    const long long at = start + i;
    if (at >= 0 && at < line) out[i] = m_Full[at];
  }
  image->SetRawData(out.data(), stride);
}
