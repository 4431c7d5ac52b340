// NPA packet object: building a command's raw bytes from its fields and
// reading a received packet's fields, with its id width found from the NPA
// client's id list, and joining a reply's continuation packets.
#include "transport/npa/NPAObject.h"

#include <cstring>
#include <new>

#include "transport/npa/Utility.h"

namespace {

// Replaces target by a copy of size bytes; false when memory runs out (the
// target is then unchanged).
bool CopyInto(std::vector<unsigned char>& target, const unsigned char* data, unsigned size) {
  try {
    // The copy is built in a local vector and swapped in only when complete, so a failed
    // allocation leaves the target as it was.
    std::vector<unsigned char> copy(data, data + size);
    target.swap(copy);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

NPAObject::NPAObject() : header_(new Header) {}

NPAObject::~NPAObject() { delete header_; }

unsigned NPAObject::IdWidth(unsigned id) {
  // Example: 0x1234 exceeds 0xFF but not 0xFFFF, so its width is 2.
  if (id <= 0xFFu) return 1;
  if (id <= 0xFFFFu) return 2;
  if (id <= 0xFFFFFFu) return 3;
  return 4;
}

void NPAObject::SetNPAHeader(unsigned header) { header_->header = header; }
void NPAObject::SetNPADirection(unsigned direction) { header_->direction = direction; }

unsigned NPAObject::SetNPAID(unsigned id) {
  header_->id = id;
  header_->idWidth = IdWidth(id);
  return header_->idWidth;
}

void NPAObject::SetNPAFlag(unsigned flag) { header_->flag = flag; }

void NPAObject::SetNPALength() {
  // The length counts the bytes after the length field: the flag, the id and the payload. Example:
  // a one-byte id and a three-byte payload give 5.
  header_->length = static_cast<unsigned>(header_->payload.size()) + header_->idWidth + 1;
}

void NPAObject::SetNPALength(unsigned length) { header_->length = length; }

int NPAObject::SetNPAData(unsigned char* data, unsigned size) {
  // A null pointer or a zero size empties the payload; the length is recomputed unless the copy
  // fails.
  if (size == 0 || data == nullptr) {
    header_->payload.clear();
  } else if (!CopyInto(header_->payload, data, size)) {
    return kNoMemory;
  }
  SetNPALength();
  return kOk;
}

int NPAObject::AppendNPAData(unsigned char* data, unsigned size) {
  if (size != 0 && data != nullptr) {
    try {
      header_->payload.insert(header_->payload.end(), data, data + size);
    } catch (const std::bad_alloc&) {
      return kNoMemory;
    }
  }
  // The length is recomputed even when nothing was appended; a failed insert returns before this
  // point.
  SetNPALength();
  return kOk;
}

int NPAObject::SetNPARawData(unsigned char* data, unsigned size) {
  if (size == 0 || data == nullptr) {
    raw_.clear();
    return kOk;
  }
  return CopyInto(raw_, data, size) ? kOk : kNoMemory;
}

int NPAObject::SetNPAIDList(std::map<int, int>* ids) {
  ids_ = ids;
  return kOk;
}

int NPAObject::UpdateNPARawData() {
  const unsigned width = header_->idWidth;
  const unsigned payloadSize = static_cast<unsigned>(header_->payload.size());
  // The marker, the two length bytes and the flag precede the id, hence the 4; a consistent length
  // is therefore rawSize - 3 (the example above gives 8 and 5). A length set through
  // SetNPALength(unsigned) that disagrees fails here.
  const unsigned rawSize = width + payloadSize + 4;
  // The length field has 16 bits: a longer packet cannot be described.
  if (rawSize != header_->length + 3 || header_->length > 0xFFFFu) return kLengthMismatch;
  std::vector<unsigned char> raw;
  try {
    raw.resize(rawSize);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  raw[0] = static_cast<unsigned char>(header_->header);
  // The check above keeps the length within 16 bits, so this cast drops nothing.
  Utility::CopyToBigEndianBuffer(static_cast<unsigned short>(header_->length), &raw[1]);
  raw[3] = static_cast<unsigned char>(header_->flag);
  unsigned id = header_->id;
  Utility::IntToChar(&id, &raw[4], &header_->idWidth);
  if (payloadSize != 0) std::memcpy(&raw[4 + width], header_->payload.data(), payloadSize);
  raw_.swap(raw);
  return kOk;
}

int NPAObject::DumpNPARawData() { return UpdateNPARawData(); }

bool NPAObject::IdListed(unsigned value) const {
  for (const auto& entry : *ids_) {
    if (static_cast<unsigned>(entry.second) == value) return true;
  }
  return false;
}

int NPAObject::ParseNPARawData(unsigned lenient) {
  if (ids_ == nullptr) return kNoIdList;
  const unsigned rawSize = static_cast<unsigned>(raw_.size());
  // Without a byte at offset 4 the packet has no id at all.
  if (rawSize < 5) {
    SetNPAID(0);
    return kUnknownId;
  }
  bool found = false;
  // Widths are tried shortest first, only as far as bytes exist, and the first listed value wins.
  // Example: bytes 01 23 at offset 4 give 0x01 at width 1; only if 0x01 is unlisted is 0x0123
  // tried.
  for (unsigned width = 1; width <= 4 && 4 + width <= rawSize; ++width) {
    unsigned value = 0;
    Utility::CharToInt(&value, &raw_[4], &width);
    if (IdListed(value)) {
      // The width is the one at which the id stands in the raw bytes.
      header_->id = value;
      header_->idWidth = width;
      found = true;
      break;
    }
  }
  if (!found) {
    if (lenient == 0) {
      SetNPAID(0);
      return kUnknownId;
    }
    // The lenient fallback reads byte 4 as the id, so the payload starts at byte 5.
    header_->id = raw_[4];
    header_->idWidth = 1;
  }
  // The received length survives only for a packet without payload; otherwise SetNPALength below
  // recomputes it from the payload and the id width.
  header_->length = Utility::ExtractShortFromBuffer(&raw_[1]);
  header_->flag = raw_[3];
  const unsigned payloadStart = 4 + header_->idWidth;
  // Cannot wrap: the chosen width keeps 4 + width within rawSize, and the fallback width 1 fits
  // the 5 bytes checked above.
  const unsigned payloadSize = rawSize - payloadStart;
  if (payloadSize != 0) {
    if (!CopyInto(header_->payload, &raw_[payloadStart], payloadSize)) return kNoMemory;
    SetNPALength();
  } else {
    // A payload-less packet must not be read with an earlier packet's bytes.
    header_->payload.clear();
  }
  return kOk;
}

int NPAObject::AppendContinuationNPA(NPAObject* next) {
  if (next == nullptr) return kOk;
  // Only the continuation's payload joins this packet; its header and id are dropped. A parse
  // failure is passed back and nothing is appended.
  const int parsed = next->ParseNPARawData(1);
  if (parsed != kOk) return parsed;
  std::vector<unsigned char> copy;
  try {
    // Copying first means the append never reads from the vector it grows, even when next is this
    // object.
    copy = next->header_->payload;
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  return AppendNPAData(copy.data(), static_cast<unsigned>(copy.size()));
}

unsigned NPAObject::GetNPAID() const { return header_->id; }
unsigned NPAObject::GetNPAFlag() const { return header_->flag; }
unsigned NPAObject::GetNPALength() const { return header_->length; }
unsigned NPAObject::GetNPAIDWidth() const { return header_->idWidth; }
unsigned NPAObject::GetNPADataSize() const { return static_cast<unsigned>(header_->payload.size()); }
unsigned NPAObject::GetNPARawDataSize() const { return static_cast<unsigned>(raw_.size()); }

int NPAObject::GetNPAData(unsigned char* buffer) const {
  // The buffer's size is not checked: the caller must supply at least GetNPADataSize() bytes.
  if (buffer == nullptr) return kBufferTooSmall;
  if (!header_->payload.empty()) std::memcpy(buffer, header_->payload.data(), header_->payload.size());
  return kOk;
}

int NPAObject::GetNPARawData(unsigned char* buffer, unsigned* size) const {
  // *size is only compared, never updated; GetNPARawDataSize gives the count copied.
  if (buffer == nullptr || size == nullptr || *size < raw_.size()) return kBufferTooSmall;
  if (!raw_.empty()) std::memcpy(buffer, raw_.data(), raw_.size());
  return kOk;
}

int NPAObject::IntToChar(unsigned* value, unsigned char* buffer, unsigned* count) {
  return Utility::IntToChar(value, buffer, count);
}

int NPAObject::CharToInt(unsigned* value, unsigned char* buffer, unsigned* count) {
  return Utility::CharToInt(value, buffer, count);
}
