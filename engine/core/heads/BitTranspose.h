// The 8 x 8 bit transpose shared by the rotators. Packs one byte of each of
// eight rows into a 64-bit word (row 0 in the top byte) and swaps bits
// across the diagonal in three steps (1, 2 and 4 bit blocks), so that byte j
// of the result, counted from the top, holds pixel column j of the eight
// rows with row 0 in bit 7. Internal to the heads area.
#pragma once

#include <cstdint>

namespace vsd::heads {

inline std::uint64_t PackRows(const std::uint8_t* const* rows, std::uint32_t offset) {
  std::uint64_t x = 0;
  for (int k = 0; k < 8; ++k) {
    x = (x << 8) | rows[k][offset];
  }
  return x;
}

inline std::uint64_t Transpose8x8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x = x ^ t ^ (t << 28);
  return x;
}

// Byte j (0 = top) of a packed word.
inline std::uint8_t ByteOf(std::uint64_t x, int j) {
  return static_cast<std::uint8_t>(x >> (56 - 8 * j));
}

}  // namespace vsd::heads
