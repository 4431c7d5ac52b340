// Triplet list parser of the printer's information block. Every length read
// from the block is checked against the bytes the block holds.
#include "transport/npa/CacheObject.h"

#include "transport/npa/Utility.h"

CacheObject::CacheObject() = default;

CacheObject::CacheObject(unsigned char* block, unsigned size) {
  // A null block or a zero size leaves the copy empty, so the parse yields an empty map; the parse
  // result is discarded here.
  if (block != nullptr && size != 0) block_.assign(block, block + size);
  ParseCache();
}

CacheObject::~CacheObject() { ClearTriplets(); }

void CacheObject::ClearTriplets() {
  for (auto& entry : triplets_) delete entry.second;
  triplets_.clear();
}

int CacheObject::ParseCache() {
  // Clearing first frees the triplets of an earlier parse, so a second call neither leaks them nor
  // mixes them with the new ones.
  ClearTriplets();
  const std::size_t size = block_.size();
  if (size == 0) return 0;
  if (size < 2) return -1;
  const int count = Utility::ExtractShortFromBuffer(&block_[0]);
  std::size_t pos = 2;
  for (int i = 0; i < count; ++i) {
    // pos never passes size, because it only advances after these checks, so the subtraction
    // cannot wrap. Example: 00 01 00 07 02 AB CD holds count 1, id 7, length 2 and value AB CD,
    // and the call returns 1.
    if (size - pos < 3) return -1;
    const int id = Utility::ExtractShortFromBuffer(&block_[pos]);
    const unsigned length = block_[pos + 2];
    pos += 3;
    if (size - pos < length) return -1;
    auto* triplet = new TripletData;
    triplet->value.assign(block_.begin() + static_cast<long>(pos), block_.begin() + static_cast<long>(pos + length));
    triplet->length = length;
    // For a repeated id, the later triplet replaces the earlier one, which is deleted.
    auto found = triplets_.find(id);
    if (found != triplets_.end()) {
      delete found->second;
      found->second = triplet;
    } else {
      triplets_.emplace(id, triplet);
    }
    pos += length;
  }
  return count;
}

int CacheObject::GetData(int id, unsigned* value, int /*unused*/) {
  auto found = triplets_.find(id);
  if (found == triplets_.end() || found->second->value.empty()) return -1;
  unsigned length = found->second->length;
  Utility::CharToInt(value, found->second->value.data(), &length);
  return 0;
}

int CacheObject::IntToChar(unsigned* value, unsigned char* buffer, unsigned* count) {
  return Utility::IntToChar(value, buffer, count);
}

int CacheObject::CharToInt(unsigned* value, unsigned char* buffer, unsigned* count) {
  return Utility::CharToInt(value, buffer, count);
}
