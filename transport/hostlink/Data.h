// The record that every link of a connection chain passes: bytes with a
// consume position, the type tag of the write or packet, the byte count the
// layer below wrote, and an error code (0 none, 1 not handled in this link
// or state, 2 no acknowledgement, 7 no chain, else a system error number).
#pragma once

#include <cstddef>
#include <vector>

namespace hostlink {

class Data {
 public:
  Data() = default;
  Data(const unsigned char* bytes, std::size_t length);
  Data(std::size_t count, unsigned char fill);
  // Copies the source's unconsumed bytes, type, error code and bytes written.
  Data(const Data& other);
  Data& operator=(const Data& other);
  virtual ~Data();

  std::size_t getSize() const { return doGetSize(); }
  unsigned getBytesWritten() const { return doGetBytesWritten(); }
  void setBytesWritten(unsigned count) { doSetBytesWritten(count); }
  // First unconsumed byte; null while the storage is empty.
  unsigned char* get() { return doGet(); }
  const unsigned char* get() const { return const_cast<Data*>(this)->doGet(); }
  void append(const Data& other) { doAppend(other); }
  void append(const unsigned char* bytes, std::size_t length) { doAppend(bytes, length); }
  int getErrorCode() const { return doGetErrorCode(); }
  void setErrorCode(int code) { doSetErrorCode(code); }

  unsigned getType() const { return type_; }
  void setType(unsigned type) { type_ = type; }
  // Discards the bytes and the error code; type and bytes written stay.
  void clear();
  // Advances past count bytes (nothing when count exceeds the size); erase
  // also drops them from storage.
  void consume(std::size_t count, bool erase = false);
  // Byte at index from the consume position; an index past the end reads the
  // first unconsumed byte.
  unsigned char operator[](std::size_t index) const;

 protected:
  virtual std::size_t doGetSize() const;
  virtual unsigned doGetBytesWritten() const;
  virtual void doSetBytesWritten(unsigned count);
  virtual unsigned char* doGet();
  virtual void doAppend(const Data& other);
  virtual void doAppend(const unsigned char* bytes, std::size_t length);
  virtual int doGetErrorCode() const;
  virtual void doSetErrorCode(int code);

 private:
  std::vector<unsigned char> bytes_;
  std::size_t position_ = 0;
  unsigned type_ = 0;
  unsigned bytesWritten_ = 0;
  int errorCode_ = 0;
};

}  // namespace hostlink
