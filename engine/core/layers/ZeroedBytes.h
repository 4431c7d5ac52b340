// ZeroedBytes: an owned byte array that starts out all zero.
//
// The swath buffers must read as zero before their first use. Taking them
// from calloc rather than clearing a new[] array leaves a large array's
// pages untouched until something is written there: the system hands out
// zeroed pages, so a page that a small or narrow page never reaches costs
// nothing, and the document's start-up does not fault in every page of
// every buffer.
#pragma once

#include <cstdlib>
#include <memory>

#include "framework/base/Types.h"

struct FreeBytes {
  void operator()(VCOM::ByteType* bytes) const { std::free(bytes); }
};
using ZeroedBytes = std::unique_ptr<VCOM::ByteType[], FreeBytes>;

// Null when the array cannot be had; a size of 0 gets a 1-byte array.
inline ZeroedBytes AllocateZeroedBytes(std::size_t size) {
  return ZeroedBytes(static_cast<VCOM::ByteType*>(std::calloc(size == 0 ? 1 : size, 1)));
}
