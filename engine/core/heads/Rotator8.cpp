// Rotator8: eight rows in, eight nozzle-ordered bytes out per byte column.
#include "engine/core/heads/Rotator8.h"

#include <cstddef>

#include "engine/core/heads/BitTranspose.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

Rotator8::Rotator8() = default;
Rotator8::~Rotator8() = default;

Byte4Type Rotator8::Rotate(ByteType** rows, Byte2Type, ByteType* out, Byte4Type start, Byte2Type stride,
                           Byte4Type count) {
  // Columns are counted in 64 bits so that a count near the 32-bit limit
  // cannot wrap the loop bound.
  const std::uint64_t columns = (static_cast<std::uint64_t>(count) + 7) / 8;
  const std::size_t step = stride;
  std::uint64_t any = 0;
  ByteType* o = out;
  for (std::uint64_t c = 0; c < columns; ++c) {
    const std::uint64_t packed = vsd::heads::PackRows(rows, static_cast<Byte4Type>(start + c));
    any |= packed;
    const std::uint64_t x = packed != 0 ? vsd::heads::Transpose8x8(packed) : 0;
    for (int j = 0; j < 8; ++j) {
      *o = vsd::heads::ByteOf(x, j);
      o += step;
    }
  }
  return any != 0 ? 1 : 0;
}

void Rotator8::TestInvariant(char*, Byte2Type) {}
