// Rotator4aa: eight rows in, four nozzle-ordered bytes out per byte column
// (pixel columns 0, 2, 4 and 6 of the byte).
#include "engine/core/heads/Rotator4aa.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

namespace {

inline void PutPair(ByteType* o, unsigned bytes) {
  const std::uint16_t word = static_cast<std::uint16_t>(bytes);
  std::memcpy(o, &word, 2);
}

// What Rotate returns for the OR `any` of the bytes it read, given as a
// word whose eight bytes are ORed together.
inline Byte4Type Result(std::uint64_t any) {
  Byte4Type orAll = 0;
  for (int k = 0; k < 8; ++k) orAll |= static_cast<Byte4Type>((any >> (8 * k)) & 0xFF);
  return orAll << 8;
}

#if defined(__SSE2__)
inline std::uint64_t FoldedOr(__m128i read) {
  read = _mm_or_si128(read, _mm_srli_si128(read, 8));
  read = _mm_or_si128(read, _mm_srli_si128(read, 4));
  read = _mm_or_si128(read, _mm_srli_si128(read, 2));
  read = _mm_or_si128(read, _mm_srli_si128(read, 1));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si32(read) & 0xFF);
}
#endif

}  // namespace

Byte4Type Rotator4aa::RotatePair(ByteType** rowsA, ByteType** rowsB, ByteType* out, Byte4Type start, Byte2Type stride,
                                 Byte4Type count) {
  const std::uint64_t columns = (static_cast<std::uint64_t>(count) + 3) / 4;
  const std::size_t step = stride;
  std::uint64_t anyA = 0;
  std::uint64_t anyB = 0;
  ByteType* o = out;
  std::uint64_t c = 0;
#if defined(__SSE2__)
  __m128i readA = _mm_setzero_si128();
  __m128i readB = _mm_setzero_si128();
  for (; c + 16 <= columns; c += 16) {
    __m128i a[8];
    __m128i b[8];
    const __m128i blockA = vsd::heads::GatherSixteenColumns(rowsA, static_cast<Byte4Type>(start + c), a);
    const __m128i blockB = vsd::heads::GatherSixteenColumns(rowsB, static_cast<Byte4Type>(start + c), b);
    readA = _mm_or_si128(readA, blockA);
    readB = _mm_or_si128(readB, blockB);
    if (vsd::heads::AllZero(_mm_and_si128(_mm_or_si128(blockA, blockB), _mm_set1_epi8(static_cast<char>(0xAA))))) {
      for (int j = 0; j < 64; ++j, o += step) PutPair(o, 0);
      continue;
    }
    for (int m = 0; m < 8; ++m) {
      // One byte column of both groups per register: group A's output byte
      // in the low half of the sign bits, group B's in the high. A 16-bit
      // shift by two moves every byte's next kept pixel to its sign bit.
      __m128i low = _mm_unpacklo_epi64(a[m], b[m]);
      __m128i high = _mm_unpackhi_epi64(a[m], b[m]);
      ByteType* lowOut = o + 8 * m * step;
      ByteType* highOut = lowOut + 4 * step;
      for (int j = 0; j < 4; ++j) {
        PutPair(lowOut + j * step, static_cast<unsigned>(_mm_movemask_epi8(low)));
        PutPair(highOut + j * step, static_cast<unsigned>(_mm_movemask_epi8(high)));
        low = _mm_slli_epi16(low, 2);
        high = _mm_slli_epi16(high, 2);
      }
    }
    o += 64 * step;
  }
  anyA = FoldedOr(readA);
  anyB = FoldedOr(readB);
#endif
  for (; c < columns; ++c) {
    const std::uint64_t packedA = vsd::heads::PackRows(rowsA, static_cast<Byte4Type>(start + c));
    const std::uint64_t packedB = vsd::heads::PackRows(rowsB, static_cast<Byte4Type>(start + c));
    anyA |= packedA;
    anyB |= packedB;
    const std::uint64_t keptA = packedA & 0xAAAAAAAAAAAAAAAAull;
    const std::uint64_t keptB = packedB & 0xAAAAAAAAAAAAAAAAull;
    const std::uint64_t x = keptA != 0 ? vsd::heads::Transpose8x8(keptA) : 0;
    const std::uint64_t y = keptB != 0 ? vsd::heads::Transpose8x8(keptB) : 0;
    for (int j = 0; j < 4; ++j) {
      PutPair(o, vsd::heads::ByteOf(x, 2 * j) | (static_cast<unsigned>(vsd::heads::ByteOf(y, 2 * j)) << 8));
      o += step;
    }
  }
  return Result(anyA) + Result(anyB);
}

void Rotator4aa::TestInvariant(char*, Byte2Type) {}
