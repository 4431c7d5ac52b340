// Rotator4aa: eight rows in, four nozzle-ordered bytes out per byte column
// (pixel columns 0, 2, 4 and 6 of the byte).
#include "engine/core/heads/Rotator4aa.h"

#include <cstddef>

#include "engine/core/heads/BitTranspose.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

Rotator4aa::Rotator4aa() = default;
Rotator4aa::~Rotator4aa() = default;

Byte4Type Rotator4aa::Rotate(ByteType** rows, Byte2Type, ByteType* out, Byte4Type start, Byte2Type stride,
                             Byte4Type count) {
  const std::uint64_t columns = (static_cast<std::uint64_t>(count) + 3) / 4;
  const std::size_t step = stride;
  std::uint64_t any = 0;
  ByteType* o = out;
  for (std::uint64_t c = 0; c < columns; ++c) {
    const std::uint64_t packed = vsd::heads::PackRows(rows, static_cast<Byte4Type>(start + c));
    any |= packed;
    // Only the even pixel columns are placed; clearing the odd ones first
    // keeps the transpose from moving bits that are dropped anyway.
    const std::uint64_t kept = packed & 0xAAAAAAAAAAAAAAAAull;
    const std::uint64_t x = kept != 0 ? vsd::heads::Transpose8x8(kept) : 0;
    for (int j = 0; j < 4; ++j) {
      *o = vsd::heads::ByteOf(x, 2 * j);
      o += step;
    }
  }
  // The OR of all bytes read is the OR of the eight bytes of the packed words.
  Byte4Type orAll = 0;
  for (int k = 0; k < 8; ++k) {
    orAll |= static_cast<Byte4Type>((any >> (8 * k)) & 0xFF);
  }
  return orAll << 8;
}

void Rotator4aa::TestInvariant(char*, Byte2Type) {}
