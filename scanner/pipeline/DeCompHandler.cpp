// The decompression stage (see DeCompHandler.h).
#include "scanner/pipeline/DeCompHandler.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "scanner/codec/CDecompWicket.h"
#include "scanner/config/ConfigReader.h"
#include "scanner/pipeline/DataBuffer.h"
#include "scanner/pipeline/ImageData.h"

int DeCompHandler::Initialize(ConfigReader* config) {
  log_debug("DeCompHandler Initialize called");
  if (config == nullptr) return 1;
  m_Method = config->GetIntOption("COMPRESSIONTECH");
  if (config->GetIntOption("COMPRESSION") == 1) {
    log_debug("Compression is on");
    if (m_Method == kWicketMethod) {
      m_pDecomp = std::make_unique<CDecompWicket>(1);
      log_debug("Type is Wicket4");
    }
  }
  if (!m_pDecomp) return 1;
  m_Width = config->GetIntOption("PIXELS_PER_LINE");
  m_Height = config->GetIntOption("LINES");
  m_Channels = config->GetIntOption("COLORDEPTH");
  m_Quality = config->GetIntOption("COMPRESSIONLEVEL");
  m_BytesPerLine = config->GetIntOption("BYTES_PER_LINE");
  log_debug("width = %d", m_Width);
  log_debug("height = %d", m_Height);
  log_debug("channels = %d", m_Channels);
  m_pDecomp->SetQualityFactor(m_Quality);
  m_pDecomp->StartDecomp(m_Width, m_Height, m_Channels, 8 * m_Channels);
  return 1;
}

int DeCompHandler::Decompress(DataBuffer* raw, ImageData* image) {
  if (raw == nullptr || image == nullptr) return 0;
  if (!m_pDecomp) {
    log_debug("Decompression is not needed.");
    raw->SetProcessedDataSize(raw->GetRawDataSize());
    return 1;
  }
  if (image->GetInterleave()) {
    log_debug("Data needs interleaving so no decompression needed.");
    raw->SetProcessedDataSize(raw->GetRawDataSize());
    return 1;
  }
  const int rawSize = raw->GetRawDataSize();
  unsigned char* first = raw->GetRawDataPtr();
  if (rawSize <= 0 || first == nullptr) {
    log_debug("There's nothing to decompress.");
    return 0;
  }
  int chunkSize = rawSize;
  if (m_Method == kWicketMethod) {
    if (rawSize < 4) {
      log_debug("cannot decompress ... not enough data");
      return 0;
    }
    chunkSize = CDecompWicket::GetChunkSize(first);
  }
  if (chunkSize < 0) {
    log_debug("CHUNKSIZE = %d", chunkSize);
    return 0;
  }
  if (chunkSize > rawSize) {
    log_debug("cannot decompress ... not enough data");
    return 0;
  }

  // Room for a band of the scan's width: the codec refuses (before writing)
  // any chunk whose geometry does not fit, so a hostile header costs no
  // more than this buffer.
  const int pad = m_pDecomp->GetNumPadBytesPerLine();
  const int linesPerBand = m_pDecomp->GetMaxLinesPerBand();
  const long long wanted = (static_cast<long long>(pad) + chunkSize) * linesPerBand * 5;
  const int outSize = static_cast<int>(std::min<long long>(std::max<long long>(wanted, 0), INT_MAX));
  log_debug("GetNumPadBytesPerLine = %d", pad);
  log_debug("GetMaxLinesPerBand = %d", linesPerBand);
  log_debug("OutBufferSize = %d", outSize);
  try {
    m_Output.assign(outSize, 0);
  } catch (const std::bad_alloc&) {
    log_debug("malloc failed");
    return 0;
  }
  log_debug("After malloc");

  int consumed = 0, produced = 0;
  m_pDecomp->Decomp(first, chunkSize, &consumed, m_Output.data(), outSize, &produced);
  log_debug("After Decomp");
  log_debug("BytesGen = %d", produced);
  log_debug("BytesConverted = %d", consumed);
  // A chunk the codec could not even frame still leaves the buffer: the
  // next call would otherwise find the same bytes again for ever.
  if (consumed <= 0 || consumed > rawSize) consumed = chunkSize > 0 ? chunkSize : rawSize;
  if (outSize >= 10) {
    const unsigned char* o = m_Output.data();
    log_debug("%2X %2X %2X %2X %2X %2X %2X %2X %2X %2X", o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7],
              o[8], o[9]);
  }

  // Rebuild: processed bytes before, decoded lines (processed), raw rest.
  const int before = raw->GetProcessedDataSize();
  std::vector<unsigned char>& rebuilt = m_Rebuilt;
  rebuilt.clear();
  const int total = raw->GetAllDataSize();
  rebuilt.resize(static_cast<std::size_t>(total));
  raw->GetAllData(rebuilt.data(), total);
  const int lineStride = m_BytesPerLine + pad;
  int lines = (m_BytesPerLine > 0 && produced > 0) ? produced / m_BytesPerLine : 0;
  raw->Reset();
  raw->SetRawData(rebuilt.data(), before);
  raw->SetProcessedDataSize(before);
  int appended = 0;
  for (int k = 0; k < lines; ++k) {
    log_debug("LinesPerBand = %d", lines - k);
    const long long at = static_cast<long long>(k) * lineStride;
    if (at + m_BytesPerLine > outSize) break;  // never read past the band buffer
    raw->SetRawData(m_Output.data() + at, m_BytesPerLine);
    appended += m_BytesPerLine;
  }
  raw->SetProcessedDataSize(appended);
  const int restAt = before + consumed;
  if (restAt < total) raw->SetRawData(rebuilt.data() + restAt, total - restAt);
  log_debug("Decompression successful!");
  return 1;
}
