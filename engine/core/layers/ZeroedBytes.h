// ZeroedBytes: an owned byte array that starts out all zero.
//
// The swath builder's large buffers (the colour layers' pools, the swath
// buffers) must read as zero before their first use. They are taken from
// the system already zeroed rather than cleared here, and a page of one is
// touched only when something is written there: a page that a small or
// narrow page never reaches costs nothing, and the document's start-up does
// not fault in every page of every pool. A large array is mapped directly,
// as calloc clears whatever it hands out of the heap's free space, touched
// or not; a small one comes from calloc.
#pragma once

#include <sys/mman.h>

#include <cstdlib>
#include <memory>

#include "framework/base/Types.h"

// From this size on an array is mapped rather than taken from the heap.
inline constexpr std::size_t kMappedZeroedBytes = 64 * 1024;

struct FreeBytes {
  std::size_t size = 0;  // as asked for when the array was allocated
  void operator()(VCOM::ByteType* bytes) const {
    if (bytes == nullptr) return;
    if (size >= kMappedZeroedBytes) ::munmap(bytes, size);
    else std::free(bytes);
  }
};
using ZeroedBytes = std::unique_ptr<VCOM::ByteType[], FreeBytes>;

// Null when the array cannot be had; a size of 0 gets a 1-byte array.
inline ZeroedBytes AllocateZeroedBytes(std::size_t size) {
  if (size >= kMappedZeroedBytes) {
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return ZeroedBytes(mapped == MAP_FAILED ? nullptr : static_cast<VCOM::ByteType*>(mapped), FreeBytes{size});
  }
  return ZeroedBytes(static_cast<VCOM::ByteType*>(std::calloc(size == 0 ? 1 : size, 1)), FreeBytes{size});
}
