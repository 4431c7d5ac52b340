// Building scanner commands and stripping image block headers (see
// Commands.h). Numbers are little-endian; only the NPA length is big-endian.
#include "scanner/protocol/Commands.h"

#include <cstring>
#include <new>

#include "scanner/config/ConfigReader.h"
#include "scanner/pipeline/DataBuffer.h"

// Rows are indexed by ScannerCommandId. The first three bytes of the data row are what recordAhead
// and removeESC compare incoming bytes against. Cmd401 and Cmd402 overwrite byte 4 of the lock and
// start rows' copies.
const unsigned char AIO_ESC_CMD[7][8] = {
    {0x1B, 0x53, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00},  // cancel
    {0x1B, 0x53, 0x04, 0x00, 0x00, 0x00, 0x80, 0x00},  // ADF status
    {0x1B, 0x53, 0x03, 0x00, 0x00, 0x00, 0x80, 0x00},  // properties
    {0x1B, 0x53, 0x05, 0x00, 0x18, 0x00, 0x80, 0x00},  // lock
    {0x1B, 0x53, 0x01, 0x00, 0x18, 0x00, 0x80, 0x00},  // start
    {0x1B, 0x53, 0x06, 0x00, 0x00, 0x00, 0x80, 0x00},  // unlock
    {0x1B, 0x53, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00},  // data (sent by the scanner)
};

namespace {
// Little-endian, low byte first; negative values are written as their two's-complement bit
// pattern. For example, 300 becomes 2C 01 00 00.
void Put32(unsigned char* at, int value) {
  const auto v = static_cast<unsigned int>(value);
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
  at[2] = static_cast<unsigned char>(v >> 16);
  at[3] = static_cast<unsigned char>(v >> 24);
}
// Only the low 16 bits are written, low byte first.
void Put16(unsigned char* at, int value) {
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

// The sequence number the scanner backend always sends.
constexpr unsigned char kSequence[4] = {0xAA, 0xBB, 0xCC, 0xDD};
// 12 header bytes before the command, plus two 4-byte sequence copies after it, gives 12 + 4 + 4 =
// 20.
constexpr int kNpaOverhead = 20;
}  // namespace

std::unique_ptr<ICommand> ICommand::createCmdInstance(int version) {
  if (version == 401) return std::make_unique<Cmd401>();
  if (version == 402) return std::make_unique<Cmd402>();
  return std::make_unique<Cmd326>();
}

int ICommand::setConfigReader(ConfigReader* config) {
  if (config == nullptr) return 2;
  m_pConfig = config;
  return 0;
}

// Ids outside the table's 0..6 rows fall back to cancel, so getCommand always indexes a valid row.
void ICommand::setCommandId(int id) { m_CommandId = (id >= CMD_CANCEL && id <= CMD_DATA) ? id : CMD_CANCEL; }

int ICommand::Int(const char* key) const { return m_pConfig != nullptr ? m_pConfig->GetIntOption(key) : 0; }

int ICommand::getPixelPerLine() const { return Int("PIXELS_PER_LINE"); }
int ICommand::getLines() const { return Int("LINES"); }
int ICommand::getScanOffsetX() const { return Int("SCANOFFSETX"); }
int ICommand::getScanOffsetY() const { return Int("SCANOFFSETY"); }
int ICommand::getCurrentDPI() const { return Int("CURRENTDPI"); }
int ICommand::getCompression() const { return Int("COMPRESSION"); }
int ICommand::getCompressionLevel() const { return Int("COMPRESSIONLEVEL"); }
// These three map option values to the fixed codes the parameter block carries: a nonzero preview
// gives filter 4, a colour depth other than 3 gives 2, and a source other than 2 gives 1.
int ICommand::getFilter() const { return Int("PREVIEW") != 0 ? 4 : 3; }
int ICommand::getColorDepth() const { return Int("COLORDEPTH") == 3 ? 3 : 2; }
int ICommand::getSource() const { return Int("SCAN_SOURCE") == 2 ? 4 : 1; }

// The packet is the 12-byte header, pad zero bytes, the command, then the sequence twice, rounded
// up to a multiple of 4. Length 34 gives 54, padded by 2 to 56; length 43 gives 63, padded by 1 to
// 64. Byte 11 holds the pad count, and bytes 1 and 2 hold size - 3 big-endian (56 gives 00 35).
int ICommand::addNPA(std::vector<unsigned char>& out, const unsigned char* command, int length) {
  if (command == nullptr || length < 0) return 2;
  int size = length + kNpaOverhead;
  const int pad = (4 - size % 4) % 4;
  size += pad;
  try {
    out.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return 2;
  }
  out[0] = 0xA5;
  out[1] = static_cast<unsigned char>((size - 3) >> 8);
  out[2] = static_cast<unsigned char>(size - 3);
  out[3] = 0x10;
  out[4] = 0x01;
  out[5] = 0x83;
  std::memcpy(&out[6], kSequence, 4);
  out[10] = 2;
  out[11] = static_cast<unsigned char>(pad);
  std::memcpy(&out[12 + pad], command, length);
  std::memcpy(&out[12 + pad + length], kSequence, 4);
  std::memcpy(&out[16 + pad + length], kSequence, 4);
  return 0;
}

// A record is looked for only at a block boundary (iDataSize 0), because inside a payload the same
// bytes are image data. At least 9 bytes are needed so that byte 8 can be read, and a type byte of
// 0 reads the same as no record.
int ICommand::recordAhead(DataBuffer* buffer) const {
  if (buffer == nullptr || iDataSize != 0) return 0;
  const unsigned char* at = buffer->GetRawDataPtr();
  if (at == nullptr || buffer->GetRawDataSize() <= kRecordTypeAt) return 0;
  if (std::memcmp(at, AIO_ESC_CMD[CMD_DATA], 3) != 0) return 0;
  return at[kRecordTypeAt];
}

// At a block boundary it either parses a header or, when the bytes do not start like one, takes
// everything present as payload. A pending payload is then marked processed up to what has
// arrived, and the remainder is carried in iDataSize across calls.
int ICommand::removeESC(DataBuffer* buffer) {
  if (buffer == nullptr) return 0;
  // A record is not a data block: it is left for the transport to report,
  // also when it is shorter than a data block's header.
  if (recordAhead(buffer) != 0) return 0;
  int unprocessed = buffer->GetRawDataSize();
  const unsigned char* at = buffer->GetRawDataPtr();
  if (iDataSize == 0 && at != nullptr) {
    // With fewer than 3 bytes only those present are compared, so a lone 1B counts as the start of
    // a header and waits for more bytes.
    const int compare = unprocessed < 3 ? unprocessed : 3;
    const bool headerLike = std::memcmp(at, AIO_ESC_CMD[CMD_DATA], compare) == 0;
    if (headerLike && unprocessed < m_StripSize) {
      // The first bytes of a header: the rest comes with the next read.
      return 0;
    }
    if (headerLike) {
      // The block length is a little-endian field at bytes 4 and 5, and the payload is that length
      // minus m_StripMin. With the 326 defaults (strip 9, min 1), a field of 0x0401 = 1025 gives
      // 1024 payload bytes after the 9 header bytes are dropped.
      const int length = at[4] | (at[5] << 8);
      iDataSize = length - m_StripMin;
      if (iDataSize < 0) iDataSize = 0;
      log_debug("this->iDataSize = %d", iDataSize);
      buffer->DropRaw(m_StripSize);
      unprocessed = buffer->GetRawDataSize();
    } else {
      iDataSize = unprocessed;
    }
  }
  // Example: with 1024 payload bytes pending and 600 bytes present, 600 are marked processed and
  // 424 stay pending.
  const int n = iDataSize < unprocessed ? iDataSize : unprocessed;
  if (n > 0) buffer->SetProcessedDataSize(n);
  iDataSize -= n;
  return buffer->GetRawDataSize() > m_StripSize ? 1 : 0;
}

Cmd326::Cmd326() { m_Version = 326; }

// Only lock and start carry the parameter block of m_CommandLength bytes; every other id sends
// just the 8-byte header.
int Cmd326::getCommand(std::vector<unsigned char>& out) {
  int length = kHeaderSize;
  if (m_CommandId == CMD_LOCK || m_CommandId == CMD_START) {
    length = m_CommandLength;
    iDataSize = 0;  // a new scan's blocks follow
  }
  // A cancel cuts the block in progress short: what the device sends next
  // (its cancel record) stands where a header is expected.
  if (m_CommandId == CMD_CANCEL) iDataSize = 0;
  std::vector<unsigned char> work;
  try {
    work.assign(length, 0);
  } catch (const std::bad_alloc&) {
    return 2;
  }
  // The header is copied first, so appendData's writes (from byte 8, and byte 4 in 401/402) land
  // on top of it.
  std::memcpy(work.data(), AIO_ESC_CMD[m_CommandId], kHeaderSize);
  if (length > kHeaderSize) appendData(work.data());
  if (m_Npa) {
    if (addNPA(out, work.data(), length) != 0) return 2;
  } else {
    // The swap hands the built bytes to out; out's earlier contents end up in work and are dropped
    // with it.
    out.swap(work);
  }
  log_debug("return now %d", static_cast<int>(out.size()));
  return 0;
}

// The 326 layout fills exactly 32 bytes. Bytes 8 to 11 hold the low byte of each single-byte
// option, bytes 12 to 27 hold four 32-bit values, and bytes 28 to 31 hold the dpi twice as 16-bit
// values.
void Cmd326::appendData(unsigned char* command) {
  command[8] = static_cast<unsigned char>(getColorDepth());
  command[9] = static_cast<unsigned char>(getCompression());
  command[10] = static_cast<unsigned char>(getCompressionLevel());
  command[11] = static_cast<unsigned char>(getFilter());
  Put32(command + 12, getPixelPerLine());
  Put32(command + 16, getLines());
  Put32(command + 20, getScanOffsetX());
  Put32(command + 24, getScanOffsetY());
  const int dpi = getCurrentDPI();
  Put16(command + 28, dpi);
  Put16(command + 30, dpi);
}

// The header-stripping values and command length here replace the 326 ones (9, 1, 32) for this
// layout's data blocks and scan commands.
Cmd401::Cmd401() {
  m_Version = 401;
  m_StripSize = 10;
  m_StripMin = 2;
  m_CommandLength = 34;
}

void Cmd401::appendData(unsigned char* command) {
  Cmd326::appendData(command);
  // 26 equals the 34-byte command minus the 8-byte header, just as the table's 0x18 = 24 equals 32
  // - 8 for the 326 layout.
  command[4] = 26;
  command[32] = static_cast<unsigned char>(getSource());
  command[33] = 0;
}

Cmd402::Cmd402() {
  m_Version = 402;
  m_StripSize = 31;
  m_StripMin = 23;
  m_CommandLength = 43;
}

// Extends the 326 block with the source at byte 32, a zero at byte 33 and the 9-byte tail at bytes
// 34 to 42, filling all 43 bytes. Byte 4 is set to 35 = 43 - 8.
void Cmd402::appendData(unsigned char* command) {
  static const unsigned char kTail[9] = {1, 1, 1, 0x00, 0x80, 0x00, 0x80, 1, 2};
  const int dpi = getCurrentDPI();
  Cmd326::appendData(command);
  command[4] = 35;
  Put16(command + 30, dpi);
  command[32] = static_cast<unsigned char>(getSource());
  command[33] = 0;
  std::memcpy(command + 34, kTail, sizeof kTail);
}
