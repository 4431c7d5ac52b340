// Single-producer, single-consumer ring buffer.
#include "transport/hostlink/CircularBuffer.h"

#include <cstring>
#include <new>

namespace hostlink {

// Allocates capacity + 1 bytes because one slot always stays unused. If the allocation fails,
// storage_ is null and capacity_ is 0, so space and byte counts read 0 and only zero-length reads
// and writes succeed.
CircularBuffer::CircularBuffer(unsigned capacity)
    : storage_(new (std::nothrow) unsigned char[static_cast<std::size_t>(capacity) + 1]),
      capacity_(storage_ ? capacity : 0) {}

unsigned CircularBuffer::spaceBetween(unsigned read, unsigned write) const {
  // Equal indices mean the ring is empty, so the whole capacity is free.
  if (read == write) return capacity_;
  // The write index has wrapped behind the read index. For example, with capacity 8, read 6 and
  // write 2, five bytes are queued and 6 - 2 - 1 = 3 are free, because the slot just before read
  // stays unused.
  if (write < read) return read - write - 1;
  // No wrap. For example, with capacity 8, read 2 and write 6, four bytes are queued and 8 - 4 = 4
  // are free.
  return capacity_ - (write - read);
}

bool CircularBuffer::isEmpty() const { return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire); }

bool CircularBuffer::isFull() const {
  // The ring is full when write sits one step behind read, modulo capacity + 1, so only the
  // reserved slot is left.
  return (write_.load(std::memory_order_acquire) + 1) % (capacity_ + 1) == read_.load(std::memory_order_acquire);
}

unsigned CircularBuffer::getAvailableSpace() const {
  if (!storage_) return 0;
  return spaceBetween(read_.load(std::memory_order_acquire), write_.load(std::memory_order_acquire));
}

unsigned CircularBuffer::getAvailableBytes() const {
  if (!storage_) return 0;
  // Both indices are loaded separately, so under concurrent use this figure is only a snapshot.
  return capacity_ - getAvailableSpace();
}

void CircularBuffer::flush() {
  read_.store(0, std::memory_order_release);
  write_.store(0, std::memory_order_release);
}

int CircularBuffer::writeBytes(const unsigned char* bytes, unsigned n) {
  if (!storage_) return n == 0 ? 1 : 0;
  // The producer loads its own index relaxed because only it stores that index. It loads the
  // consumer's index with acquire so that freed room is seen.
  const unsigned write = write_.load(std::memory_order_relaxed);
  const unsigned read = read_.load(std::memory_order_acquire);
  if (spaceBetween(read, write) < n) return 0;
  const unsigned size = capacity_ + 1;
  // This splits the copy at the end of storage. For example, with size 9, write 7 and n 4, two
  // bytes go to 7..8, two go to 0..1, and write becomes 2.
  const unsigned first = n < size - write ? n : size - write;
  if (first != 0) std::memcpy(&storage_[write], bytes, first);
  if (n > first) std::memcpy(&storage_[0], bytes + first, n - first);
  // The release store publishes the new index only after both copies are done.
  write_.store((write + n) % size, std::memory_order_release);
  return 1;
}

int CircularBuffer::readBytes(unsigned char* buffer, unsigned n) {
  if (!storage_) return n == 0 ? 1 : 0;
  const unsigned read = read_.load(std::memory_order_relaxed);
  const unsigned write = write_.load(std::memory_order_acquire);
  // The queued count is the capacity minus the free space.
  if (capacity_ - spaceBetween(read, write) < n) return 0;
  const unsigned size = capacity_ + 1;
  const unsigned first = n < size - read ? n : size - read;
  if (first != 0) std::memcpy(buffer, &storage_[read], first);
  if (n > first) std::memcpy(buffer + first, &storage_[0], n - first);
  // Room is handed back to the producer only after the bytes are copied out.
  read_.store((read + n) % size, std::memory_order_release);
  return 1;
}

}  // namespace hostlink
