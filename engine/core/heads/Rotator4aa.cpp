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
  std::uint64_t c = 0;
#if defined(__SSE2__)
  // Sixteen byte columns a step while whole ones are left; the rest below.
  __m128i read = _mm_setzero_si128();
  for (; c + 16 <= columns; c += 16) {
    __m128i g[8];
    const __m128i block = vsd::heads::GatherSixteenColumns(rows, static_cast<Byte4Type>(start + c), g);
    read = _mm_or_si128(read, block);
    // Only the even pixel columns are placed.
    if (vsd::heads::AllZero(_mm_and_si128(block, _mm_set1_epi8(static_cast<char>(0xAA))))) {
      for (int j = 0; j < 64; ++j, o += step) *o = 0;
      continue;
    }
    for (int m = 0; m < 8; ++m) {
      __m128i v = g[m];
      ByteType* low = o + 8 * m * step;
      ByteType* high = low + 4 * step;
      for (int j = 0; j < 4; ++j) {
        const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(v));
        low[j * step] = static_cast<ByteType>(bits);
        high[j * step] = static_cast<ByteType>(bits >> 8);
        v = _mm_add_epi8(v, v);
        v = _mm_add_epi8(v, v);
      }
    }
    o += 64 * step;
  }
  // The OR of the bytes read so far, folded to one byte in every lane.
  read = _mm_or_si128(read, _mm_srli_si128(read, 8));
  read = _mm_or_si128(read, _mm_srli_si128(read, 4));
  read = _mm_or_si128(read, _mm_srli_si128(read, 2));
  read = _mm_or_si128(read, _mm_srli_si128(read, 1));
  any = static_cast<std::uint64_t>(_mm_cvtsi128_si32(read) & 0xFF);
#endif
  for (; c < columns; ++c) {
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
