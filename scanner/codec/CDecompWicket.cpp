// Chunk framing of the band codec (see CDecompWicket.h).
#include "scanner/codec/CDecompWicket.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::int64_t RoundUp(std::int64_t value, int multiple) {
  return (value + multiple - 1) / multiple * multiple;
}
}  // namespace

CDecompWicket::CDecompWicket(int mode) : m_pWicket(std::make_unique<Wicket>(mode)), m_Mode(mode) {}

CDecompWicket::~CDecompWicket() = default;

int CDecompWicket::ReadBigEndian(const void* chunk, int offset) {
  const auto* b = static_cast<const unsigned char*>(chunk) + offset;
  const std::uint32_t v = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                          (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
  return static_cast<int>(v);
}

void CDecompWicket::StartDecomp(int width, int height, int channels, int bitsPerPixel) {
  m_Width = width;
  m_Height = height;
  m_Channels = channels;
  m_BitsPerPixel = bitsPerPixel;
  m_PadBytesPerLine = 0;
  if (width < 0 || channels < 0) return;
  if (m_Mode == 1) {
    const int rest = width % 8;
    m_PadBytesPerLine = rest == 0 ? 0 : (8 - rest) * channels;
  } else {
    const int rest = static_cast<int>((static_cast<std::int64_t>(width) * channels) % 48);
    m_PadBytesPerLine = rest == 0 ? 0 : 48 - rest;
  }
}

int CDecompWicket::Decomp(unsigned char* source, int sourceSize, int* consumed,
                          unsigned char* destination, int destinationSize, int* produced) {
  if (source == nullptr || consumed == nullptr || destination == nullptr || produced == nullptr) {
    log_debug("Null pointer passed!");
    return DECOMP_ERROR;
  }
  // A source smaller than one header cannot even be framed; the offset is
  // that of an earlier, larger ring when it lies past this one.
  if (sourceSize < kHeaderSize) return DECOMP_ERROR;
  if (m_ReadOffset >= sourceSize || m_ReadOffset < 0) m_ReadOffset = 0;

  const int remaining = sourceSize - m_ReadOffset;
  unsigned char header[kHeaderSize];
  const unsigned char* headerAt = source + m_ReadOffset;
  int chunkSize = 0;
  if (remaining > kHeaderSize - 1) {
    chunkSize = GetChunkSize(headerAt);
    log_debug("after getchunksize else");
    log_debug("dwChunkSize = %d", chunkSize);
  } else {
    std::memcpy(header, headerAt, remaining);
    std::memcpy(header + remaining, source, kHeaderSize - remaining);
    headerAt = header;
    chunkSize = GetChunkSize(headerAt);
    log_debug("after getchunksize = %d", chunkSize);
  }
  // The size comes from the wire: a chunk must hold its header and fit the
  // ring it is read from.
  if (chunkSize < kHeaderSize || chunkSize > sourceSize) {
    log_debug("bad chunk size %d for a source of %d bytes", chunkSize, sourceSize);
    return DECOMP_ERROR;
  }

  const unsigned char* chunk = source + m_ReadOffset;
  if (chunkSize <= remaining) {
    log_debug("else pbBufferToSend");
  } else {
    log_debug("inside if");
    m_Joined.resize(chunkSize);
    std::memcpy(m_Joined.data(), source + m_ReadOffset, remaining);
    std::memcpy(m_Joined.data() + remaining, source, chunkSize - remaining);
    chunk = m_Joined.data();
    log_debug("after if");
  }

  const int result = DecodeBand(chunk, chunkSize, destination, destinationSize, produced);

  *consumed = chunkSize;
  m_ReadOffset += chunkSize;
  if (m_ReadOffset >= sourceSize) m_ReadOffset -= sourceSize;
  if (result == 0) return DECOMP_LINE_COMPLETED;
  if (result == Wicket::kBadWidth || result == Wicket::kBadHeight ||
      result == Wicket::kTooManyCoefficients || result == DECOMP_ERROR) {
    return DECOMP_ERROR;
  }
  return result;
}

int CDecompWicket::DecodeBand(const unsigned char* chunk, int chunkSize, unsigned char* destination,
                              int destinationSize, int* produced) {
  const int quality = GetChunkQualityFactor(chunk);
  log_debug("GetChunkQualityFactor = %d", quality);
  m_pWicket->QualityFactor(quality);
  log_debug("after qualityfactor");
  const int width = GetChunkWidth(chunk);
  log_debug("after getchunkwidth = %d", width);
  const int height = GetChunkHeight(chunk);
  log_debug("after getchunkheight = %d", height);
  if (width < 1) return 0;  // a band without pixels is skipped

  const bool gray = m_Channels == 1;
  const int blockWidth = m_Mode == 1 ? 8 : (gray ? 48 : 16);
  const std::int64_t paddedWidth = RoundUp(width, blockWidth);
  // The pipeline cuts the scan's lines out of the band at the scan's own
  // padded width: a band padded to another width would come out as lines
  // sheared and filled from the wrong pixels, and one narrower than the
  // scan fills the lines' ends from its padding. A band that counts some of
  // the padding as its own width is laid out in blocks just like the scan.
  if (width < m_Width || paddedWidth != RoundUp(m_Width, blockWidth)) {
    log_debug("band width %d does not fit the scan's width %d", width, m_Width);
    return DECOMP_ERROR;
  }
  const std::int64_t paddedHeight = height < 0 ? -1 : RoundUp(height, 8);
  // 128-bit products: every factor may be any 32-bit value from the wire.
  const __int128 written = static_cast<__int128>(paddedWidth) * paddedHeight * (gray ? 1 : 3);
  const __int128 promised = static_cast<__int128>(m_Width) * m_Channels * (height < 0 ? 0 : height);
  // Geometry from the wire is held against the caller's buffer before a
  // single byte is decoded.
  if (height < 0 || written > destinationSize || promised > destinationSize || promised < 0) {
    log_debug("band %d x %d does not fit %d bytes", width, height, destinationSize);
    return DECOMP_ERROR;
  }
  const unsigned char* data = chunk + kHeaderSize;
  const int dataSize = chunkSize - kHeaderSize;
  int planeProduced = 0, planeConsumed = 0;
  int result = 0;
  if (gray) {
    result = m_pWicket->DecompressOnePlane(data, dataSize, destination, static_cast<int>(paddedWidth),
                                           static_cast<int>(paddedHeight), &planeProduced,
                                           &planeConsumed);
    log_debug("after oneplane");
  } else {
    result = m_pWicket->DecompressThreePlanes(data, dataSize, destination,
                                              static_cast<int>(paddedWidth),
                                              static_cast<int>(paddedHeight), &planeProduced,
                                              &planeConsumed);
  }
  // The band's bytes without padding, only when the whole band decoded: a
  // band that failed part-way holds blocks it never reached, and its lines
  // are no image.
  if (result == 0) *produced = static_cast<int>(promised);
  return result;
}

std::string CDecompWicket::DumpCompressedData(const unsigned char* chunk, int available, int number) {
  if (chunk == nullptr || available < kHeaderSize) return std::string();
  int size = GetChunkSize(chunk);
  if (size > available) size = available;
  if (size < 0) size = 0;
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/dump%02d-XXXXXX.dat", number);
  const int fd = ::mkstemps(name, 4);
  if (fd < 0) return std::string();
  const ssize_t wrote = ::write(fd, chunk, static_cast<std::size_t>(size));
  ::close(fd);
  if (wrote != size) {
    ::unlink(name);
    return std::string();
  }
  return name;
}
