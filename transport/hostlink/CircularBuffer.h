// The ring buffer between the writer of job data (the one producer) and the
// buffering layer's print thread (the one consumer). One byte of storage
// always stays free, so a full ring differs from an empty one. The indices
// are published with release and acquired by the other side, so the
// consumer never reads bytes before they are complete and the producer
// never reuses room before it was read.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace hostlink {

class CircularBuffer {
 public:
  explicit CircularBuffer(unsigned capacity);
  CircularBuffer(const CircularBuffer&) = delete;
  CircularBuffer& operator=(const CircularBuffer&) = delete;

  bool isEmpty() const;
  bool isFull() const;
  unsigned getAvailableSpace() const;
  unsigned getAvailableBytes() const;
  unsigned capacity() const { return capacity_; }
  // Only while no other thread uses the ring.
  void flush();
  // All or nothing: 1 when the n bytes were copied, 0 (nothing copied) when
  // there is not room for all of them.
  int writeBytes(const unsigned char* bytes, unsigned n);
  // All or nothing: 1 when n bytes were read, 0 when fewer are queued.
  int readBytes(unsigned char* buffer, unsigned n);

 private:
  unsigned spaceBetween(unsigned read, unsigned write) const;

  std::unique_ptr<unsigned char[]> storage_;  // capacity + 1 bytes
  unsigned capacity_;
  std::atomic<unsigned> read_{0};
  std::atomic<unsigned> write_{0};
};

}  // namespace hostlink
