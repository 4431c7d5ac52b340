// Transport data record.
#include "transport/hostlink/Data.h"

namespace hostlink {

Data::Data(const unsigned char* bytes, std::size_t length) {
  if (bytes != nullptr && length != 0) bytes_.assign(bytes, bytes + length);
}

Data::Data(std::size_t count, unsigned char fill) : bytes_(count, fill) {}

// Only the bytes from the source's position_ onward are copied, and position_ keeps its default 0,
// so indexes in the copy count from its first byte. Example: 10 bytes at position 4 give a copy of
// 6 bytes.
Data::Data(const Data& other)
    : bytes_(other.bytes_.begin() + static_cast<std::ptrdiff_t>(other.position_), other.bytes_.end()),
      type_(other.type_),
      bytesWritten_(other.bytesWritten_),
      errorCode_(other.errorCode_) {}

Data& Data::operator=(const Data& other) {
  if (this == &other) return *this;
  bytes_.assign(other.bytes_.begin() + static_cast<std::ptrdiff_t>(other.position_), other.bytes_.end());
  // The storage now starts at the source's first unconsumed byte, so the position must restart at
  // 0.
  position_ = 0;
  type_ = other.type_;
  bytesWritten_ = other.bytesWritten_;
  errorCode_ = other.errorCode_;
  return *this;
}

Data::~Data() = default;

void Data::clear() {
  bytes_.clear();
  position_ = 0;
  errorCode_ = 0;
}

// consume only moves position_ unless erase is set, and then it also drops the bytes consumed
// earlier. Example: 8 bytes at position 2, consume(3, true) gives position 5, erases all 5 bytes
// and leaves 3 bytes at position 0. A count equal to the size is allowed and consumes everything.
void Data::consume(std::size_t count, bool erase) {
  if (count > getSize()) return;
  position_ += count;
  if (erase) {
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ = 0;
  }
}

unsigned char Data::operator[](std::size_t index) const {
  // When everything is consumed, or nothing is held, 0 is returned without touching storage.
  if (bytes_.size() <= position_) return 0;
  if (index >= bytes_.size() - position_) index = 0;
  return bytes_[position_ + index];
}

std::size_t Data::doGetSize() const { return bytes_.size() - position_; }
unsigned Data::doGetBytesWritten() const { return bytesWritten_; }
void Data::doSetBytesWritten(unsigned count) { bytesWritten_ = count; }
// If every byte is consumed but not erased, the pointer is one past the last byte while getSize is
// 0.
unsigned char* Data::doGet() { return bytes_.empty() ? nullptr : bytes_.data() + position_; }

void Data::doAppend(const Data& other) {
  if (&other == this) {
    // Appending to itself goes through a copy, because inserting a vector's own range can
    // invalidate that range's iterators once the vector grows.
    std::vector<unsigned char> copy(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), bytes_.end());
    bytes_.insert(bytes_.end(), copy.begin(), copy.end());
    return;
  }
  const unsigned char* bytes = other.get();
  // other.get() is null when the other's storage is empty, so nothing is appended then.
  if (bytes != nullptr) bytes_.insert(bytes_.end(), bytes, bytes + other.getSize());
}

void Data::doAppend(const unsigned char* bytes, std::size_t length) {
  if (bytes != nullptr && length != 0) bytes_.insert(bytes_.end(), bytes, bytes + length);
}

int Data::doGetErrorCode() const { return errorCode_; }
void Data::doSetErrorCode(int code) { errorCode_ = code; }

}  // namespace hostlink
