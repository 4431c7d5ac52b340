// Rotator8: eight rows in, eight nozzle-ordered bytes out per byte column.
#include "engine/core/heads/Rotator8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/heads/BitTranspose.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

// Rotator8 declares no data members, so constructing and destroying it sets up and releases
// nothing.
Rotator8::Rotator8() = default;
Rotator8::~Rotator8() = default;

// Output comes in whole byte columns. For example, count 20 gives (20 + 7) / 8 = 3 columns, so 24
// bytes are written at out, out + stride, ..., out + 23 * stride, which is more than count. The
// result is only a 0/1 flag, unlike Rotator4aa's shifted OR; both are non-zero exactly when some
// byte read was non-zero.
Byte4Type Rotator8::Rotate(ByteType** rows, Byte2Type, ByteType* out, Byte4Type start, Byte2Type stride,
                           Byte4Type count) {
  // Columns are counted in 64 bits so that a count near the 32-bit limit
  // cannot wrap the loop bound.
  const std::uint64_t columns = (static_cast<std::uint64_t>(count) + 7) / 8;
  // A size_t step keeps offsets such as j * step and 16 * m * step in pointer-sized arithmetic.
  const std::size_t step = stride;
  // In the SSE2 loop this is a plain flag set to 1; in the tail it collects the OR of packed
  // words. Only whether it is zero matters.
  std::uint64_t any = 0;
  ByteType* o = out;
  std::uint64_t c = 0;
#if defined(__SSE2__)
  // Sixteen byte columns a step while whole ones are left; the rest below.
  for (; c + 16 <= columns; c += 16) {
    // Judged by the stores below, g[m] feeds byte columns 2m and 2m + 1 of the block: its low
    // eight lanes give column 2m's output bytes and its high eight lanes give column 2m + 1's.
    __m128i g[8];
    const __m128i read = vsd::heads::GatherSixteenColumns(rows, static_cast<Byte4Type>(start + c), g);
    // An empty block still gets its 16 columns × 8 = 128 output bytes written as zeros; only the
    // transposition is skipped.
    if (vsd::heads::AllZero(read)) {
      for (int j = 0; j < 128; ++j, o += step) *o = 0;
      continue;
    }
    // The gathered block is not kept, so a non-empty block only sets the flag.
    any = 1;
    for (int m = 0; m < 8; ++m) {
      __m128i v = g[m];
      ByteType* low = o + 16 * m * step;
      ByteType* high = low + 8 * step;
      // Each pass takes every lane's bit 7 as output byte j. Adding each byte to itself then
      // shifts it left by one with no carry between lanes. For example, a row byte 0x40
      // contributes 0 at j = 0, becomes 0x80, and contributes its bit at j = 1.
      for (int j = 0; j < 8; ++j) {
        const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(v));
        low[j * step] = static_cast<ByteType>(bits);
        high[j * step] = static_cast<ByteType>(bits >> 8);
        v = _mm_add_epi8(v, v);
      }
    }
    // Skips the 128 bytes just written through low and high.
    o += 128 * step;
  }
#endif
  // Handles the columns left over, fewer than 16, or every column when SSE2 is absent, with one
  // 8×8 bit transpose each.
  for (; c < columns; ++c) {
    const std::uint64_t packed = vsd::heads::PackRows(rows, static_cast<Byte4Type>(start + c));
    any |= packed;
    // An empty column skips the transpose.
    const std::uint64_t x = packed != 0 ? vsd::heads::Transpose8x8(packed) : 0;
    for (int j = 0; j < 8; ++j) {
      *o = vsd::heads::ByteOf(x, j);
      o += step;
    }
  }
  return any != 0 ? 1 : 0;
}

namespace {

// memcpy stores the low 16 bits of bytes at o as one word, with no alignment needed at o and no
// aliasing rule broken.
inline void PutPair(ByteType* o, unsigned bytes) {
  const std::uint16_t word = static_cast<std::uint16_t>(bytes);
  std::memcpy(o, &word, 2);
}

}  // namespace

// The column count and output span match Rotate, but each position gets a two-byte word, so count
// 20 writes 24 words. Both groups share one 0/1 result instead of adding two.
Byte4Type Rotator8::RotatePair(ByteType** rowsA, ByteType** rowsB, ByteType* out, Byte4Type start, Byte2Type stride,
                               Byte4Type count) {
  const std::uint64_t columns = (static_cast<std::uint64_t>(count) + 7) / 8;
  const std::size_t step = stride;
  std::uint64_t any = 0;
  ByteType* o = out;
  std::uint64_t c = 0;
#if defined(__SSE2__)
  for (; c + 16 <= columns; c += 16) {
    __m128i a[8];
    __m128i b[8];
    const __m128i readA = vsd::heads::GatherSixteenColumns(rowsA, static_cast<Byte4Type>(start + c), a);
    const __m128i readB = vsd::heads::GatherSixteenColumns(rowsB, static_cast<Byte4Type>(start + c), b);
    // A block is skipped only when both groups are empty; 128 zero words are still written.
    if (vsd::heads::AllZero(_mm_or_si128(readA, readB))) {
      for (int j = 0; j < 128; ++j, o += step) PutPair(o, 0);
      continue;
    }
    any = 1;
    for (int m = 0; m < 8; ++m) {
      // One byte column of both groups per register: the sign bits give
      // group A's output byte in the low half and group B's in the high.
      __m128i low = _mm_unpacklo_epi64(a[m], b[m]);
      __m128i high = _mm_unpackhi_epi64(a[m], b[m]);
      ByteType* lowOut = o + 16 * m * step;
      ByteType* highOut = lowOut + 8 * step;
      for (int j = 0; j < 8; ++j) {
        PutPair(lowOut + j * step, static_cast<unsigned>(_mm_movemask_epi8(low)));
        PutPair(highOut + j * step, static_cast<unsigned>(_mm_movemask_epi8(high)));
        low = _mm_add_epi8(low, low);
        high = _mm_add_epi8(high, high);
      }
    }
    o += 128 * step;
  }
#endif
  for (; c < columns; ++c) {
    const std::uint64_t packedA = vsd::heads::PackRows(rowsA, static_cast<Byte4Type>(start + c));
    const std::uint64_t packedB = vsd::heads::PackRows(rowsB, static_cast<Byte4Type>(start + c));
    // One OR covers both groups, since only zero versus non-zero is returned.
    any |= packedA | packedB;
    const std::uint64_t x = packedA != 0 ? vsd::heads::Transpose8x8(packedA) : 0;
    const std::uint64_t y = packedB != 0 ? vsd::heads::Transpose8x8(packedB) : 0;
    for (int j = 0; j < 8; ++j) {
      // B's byte is shifted into the high half so the tail stores the same A-then-B pair as the
      // SIMD loop.
      PutPair(o, vsd::heads::ByteOf(x, j) | (static_cast<unsigned>(vsd::heads::ByteOf(y, j)) << 8));
      o += step;
    }
  }
  return any != 0 ? 1 : 0;
}

// Does nothing; both arguments are ignored.
void Rotator8::TestInvariant(char*, Byte2Type) {}
