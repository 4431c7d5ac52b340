// Parsing of scanner replies (see Replies.h).
#include "scanner/protocol/Replies.h"

#include <new>

namespace {
// Returns -1 and leaves *value untouched unless all four bytes lie inside data. The bytes are
// combined as unsigned, low byte first, before the cast back to int, so a high top bit gives a
// negative value.
int Read32(const std::vector<unsigned char>& data, int at, int* value) {
  if (value == nullptr || at < 0 || at + 4 > static_cast<int>(data.size())) return -1;
  *value = static_cast<int>(static_cast<unsigned int>(data[at]) | (static_cast<unsigned int>(data[at + 1]) << 8) |
                            (static_cast<unsigned int>(data[at + 2]) << 16) |
                            (static_cast<unsigned int>(data[at + 3]) << 24));
  return 0;
}

// Null bytes or a negative size copies nothing and returns 0 with into empty; an allocation
// failure clears into and returns 2.
int Copy(std::vector<unsigned char>& into, const unsigned char* bytes, int size) {
  if (bytes == nullptr || size < 0) size = 0;
  try {
    into.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    into.clear();
    return 2;
  }
  return 0;
}

// Reply operation codes by command id.
constexpr unsigned char kReplyCodes[7] = {0x0F, 0x04, 0x03, 0x05, 0x01, 0x06, 0x02};
}  // namespace

int CScanRes::setData(const unsigned char* bytes, int size) { return Copy(m_Data, bytes, size); }
int CScanRes::getHorRes(int* value) const { return Read32(m_Data, 0, value); }
int CScanRes::getVerRes(int* value) const { return Read32(m_Data, 4, value); }
// -1 when the record is shorter than 9 bytes.
int CScanRes::getColorDepth() const { return m_Data.size() > 8 ? m_Data[8] : -1; }
// A record too short for either resolution reads as unequal (0).
int CScanRes::isEqual() const {
  int h = 0, v = 0;
  if (getHorRes(&h) != 0 || getVerRes(&v) != 0) return 0;
  return h == v ? 1 : 0;
}

// The count of resolutions sits at byte 14: a count of 3 gives 15 + 27 = 42. It does not check
// that those resolutions arrived; callers hold the result against their size.
int CSources::RecordLength(const unsigned char* bytes, int size) {
  if (bytes == nullptr || size < kFixedSize) return -1;
  return kFixedSize + CScanRes::kSize * bytes[14];
}

// Only whole 9-byte resolution records are parsed. Example: size 35 with a count of 3 parses the
// records at 15 and 24, and stops at 33 because 33 + 9 = 42 > 35.
int CSources::setData(const unsigned char* bytes, int size) {
  m_Resolutions.clear();
  if (Copy(m_Data, bytes, size) != 0) return 2;
  log_debug("set data for csources now %d", size);
  log_debug(" %2X getType", getType());
  log_debug(" %2X getBarId", getBarId());
  const int count = getNumOfRes();
  for (int k = 0; k < count; ++k) {
    const int at = kFixedSize + CScanRes::kSize * k;
    if (at + CScanRes::kSize > size) break;  // never past the bytes received
    auto res = std::make_unique<CScanRes>();
    if (res->setData(m_Data.data() + at, CScanRes::kSize) != 0) return 2;
    m_Resolutions.push_back(std::move(res));
  }
  return 0;
}

int CSources::getType() const { return m_Data.size() > 0 ? m_Data[0] : -1; }
int CSources::getBarId() const { return m_Data.size() > 1 ? m_Data[1] : -1; }
int CSources::getOrgOffset(int* value) const { return Read32(m_Data, 2, value); }
int CSources::getWidth(int* value) const { return Read32(m_Data, 6, value); }
int CSources::getHeight(int* value) const { return Read32(m_Data, 10, value); }
int CSources::getNumOfRes() const { return m_Data.size() > 14 ? m_Data[14] : -1; }

const CScanRes* CSources::getScanRes(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Resolutions.size())) return nullptr;
  return m_Resolutions[index].get();
}

// Source records start at offset 7, after the seven single-byte fields, and lie back to back, each
// measured by its own count byte. Parsing stops at the first record that does not fit; earlier
// ones are kept and 0 is still returned.
int CProps::setData(const unsigned char* bytes, int size) {
  m_Sources.clear();
  if (Copy(m_Data, bytes, size) != 0) return 2;
  const int count = getNumOfSources();
  int offset = 7;
  for (int s = 0; s < count; ++s) {
    const int length = CSources::RecordLength(m_Data.data() + offset, size - offset);
    // A source record whose count byte, or whose resolutions, did not
    // arrive ends the list.
    if (length < 0 || offset + length > size) {
      log_debug("source record %d of %d does not fit the %d bytes received", s, count, size);
      break;
    }
    auto source = std::make_unique<CSources>();
    if (source->setData(m_Data.data() + offset, length) != 0) return 2;
    m_Sources.push_back(std::move(source));
    offset += length;
  }
  return 0;
}

const CSources* CProps::getSource(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Sources.size())) return nullptr;
  return m_Sources[index].get();
}

// The size check comes before the copy, so a short reply keeps the previous bytes and properties.
// Properties are parsed only when byte 2 is 0x03, the properties reply code; a reply of another
// kind leaves earlier properties in place.
int CResponse::setHeader(const unsigned char* bytes, int size) {
  if (bytes == nullptr) return 2;
  if (size < kMinimumSize) return 3;
  if (Copy(m_Reply, bytes, size) != 0) {
    m_Length = -1;
    return 2;
  }
  m_Length = size;
  if (m_Reply[2] == 0x03) {
    // The payload follows byte 7; its length field is held against what
    // arrived.
    int length = m_Reply[4] | (m_Reply[5] << 8);
    // Example: a 20-byte reply whose field says 100 is parsed as 12 bytes of payload.
    const int available = size > 8 ? size - 8 : 0;
    if (length > available) length = available;
    auto props = std::make_unique<CProps>();
    if (props->setData(length > 0 ? m_Reply.data() + 8 : nullptr, length) != 0) return 2;
    m_pProps = std::move(props);
  }
  return 0;
}

// Gives the command id whose reply code matches byte 2. No match, or a reply not starting with ESC
// "S", gives 0, the same as the cancel id.
int CResponse::getReply() {
  int id = 0;
  if (StartsWithEsc()) {
    for (int i = 0; i < 7; ++i) {
      if (m_Reply[2] == kReplyCodes[i]) id = i;
    }
  }
  log_debug("getReply value of %d", id);
  return id;
}

int CResponse::getStatus() {
  // A reply of exactly six bytes carries no status byte: -1 rather than a
  // read past the reply.
  const int status = StartsWithEsc() && m_Length > 6 ? m_Reply[6] : -1;
  log_debug("getStatus value of %d", status);
  return status;
}
