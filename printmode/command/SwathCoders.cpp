// Swath data coders (see SwathCoders.h). These run for every plane of every
// swath: no allocation, one pass over the input.
#include "printmode/command/SwathCoders.h"

#include <cstring>

namespace swath_coders {

namespace {

// Byte order within a unit, left to right: the 4-byte groups each from
// their fourth byte back.
constexpr std::uint8_t kLeftToRightOrder[kUnitBytes] = {3,  2,  1,  0,  7,  6,  5,  4,  11, 10,
                                                        9,  8,  15, 14, 13, 12, 19, 18, 17, 16};

// Codes `units` units of `in`; returns the bytes written and the position
// of the last header in *lastHeader.
std::uint32_t CodeUnits(std::uint8_t* out, const std::uint8_t* in, std::uint32_t inSize, std::uint32_t units,
                        std::uint8_t direction, bool wide, std::uint32_t* lastHeader) {
  std::uint8_t* o = out;
  const std::uint8_t top = wide ? 0x80 : 0x00;
  std::uint8_t ordered[kUnitBytes];
  for (std::uint32_t u = 0; u < units; ++u) {
    const std::uint8_t* unit = direction == 1 ? in + u * kUnitBytes : in + inSize - (u + 1) * kUnitBytes;
    std::uint32_t bits = 0;
    for (std::uint32_t k = 0; k < kUnitBytes; ++k) {
      ordered[k] = unit[direction == 1 ? kLeftToRightOrder[k] : kUnitBytes - 1 - k];
      bits |= static_cast<std::uint32_t>(ordered[k] != 0) << (19 - k);
    }
    std::uint8_t* header = o;
    header[0] = static_cast<std::uint8_t>(top | (bits >> 16));
    header[1] = static_cast<std::uint8_t>(bits >> 8);
    header[2] = static_cast<std::uint8_t>(bits);
    o += 3;
    if (bits == 0xFFFFFu) {
      std::memcpy(o, ordered, kUnitBytes);  // dense units: every byte follows
      o += kUnitBytes;
    } else {
      // Written always, kept only when not zero: no branch on the data.
      for (std::uint32_t k = 0; k < kUnitBytes; ++k) {
        *o = ordered[k];
        o += ordered[k] != 0;
      }
    }
    *lastHeader = static_cast<std::uint32_t>(header - out);
  }
  return static_cast<std::uint32_t>(o - out);
}

}  // namespace

std::uint32_t UnitCodeA(std::uint8_t* out, const std::uint8_t* in, std::uint32_t size, std::uint8_t direction,
                        std::uint8_t b) {
  if (b == 0) return 0;
  const std::uint32_t fireGroups = static_cast<std::uint16_t>(size / b);
  const std::uint32_t unitsPerGroup = b / kUnitBytes;
  const std::uint32_t units = fireGroups * unitsPerGroup;
  if (units == 0) return 0;
  std::uint32_t last = 0;
  std::uint32_t total = CodeUnits(out, in, size, units, direction, b == 80, &last);
  if (total % 4 != 0) {
    out[last] |= 0x40;
    while (total % 4 != 0) out[total++] = 0;
  }
  return total;
}

void PaddingUnit(std::uint32_t header, std::uint8_t* out, std::uint8_t s) {
  if (s < 3 || s > 23) return;
  std::uint32_t m = s - 3u;
  out[0] = static_cast<std::uint8_t>(header >> 16);
  if (m >= 17) {
    out[0] |= 0x0F;
    m -= 4;
  }
  if (m > 8) {
    out[1] = 0xFF;
    m -= 8;
  } else {
    out[1] = 0;
  }
  out[2] = static_cast<std::uint8_t>((1u << m) - 1);
  std::memset(out + 3, 0, s - 3u);
}

std::uint32_t UnitCodeB(std::uint8_t* out, const std::uint8_t* in, std::uint16_t& count, std::uint8_t b,
                        std::uint8_t direction) {
  const std::uint32_t size = static_cast<std::uint32_t>(count) * b;
  const bool wide = b == 80;
  std::uint32_t last = 0;
  std::uint32_t total = CodeUnits(out, in, size, size / kUnitBytes, direction, wide, &last);
  const std::uint32_t p = (4 - total % 4) % 4;
  std::uint32_t left = p + (wide ? 16 : 8);
  std::uint32_t units = wide ? 4 : 2;
  const std::uint32_t header = wide ? 0x800000u : 0;
  for (; units > 0; --units) {
    const std::uint32_t s = left / units;
    PaddingUnit(header, out + total, static_cast<std::uint8_t>(s));
    total += s;
    left -= s;
  }
  count = static_cast<std::uint16_t>(count + 1);
  return total;
}

std::uint32_t WordCode(std::uint8_t* out, const std::uint8_t* in, std::uint32_t size, std::uint8_t direction) {
  const std::uint32_t blocks = size / kBlockBytes;
  if (blocks == 0) return 0;
  std::uint32_t total = 0;
  std::uint32_t w[kWordsPerBlock];
  std::uint32_t literals[kWordsPerBlock];
  for (std::uint32_t blk = 0; blk < blocks; ++blk) {
    const std::uint8_t* block = in + blk * kBlockBytes;
    for (std::uint32_t i = 0; i < kWordsPerBlock; ++i) {
      const std::uint32_t word = direction != 0 ? i : kWordsPerBlock - 1 - i;
      std::memcpy(&w[i], block + 4 * word, 4);
    }
    std::uint32_t repeatMask = 0, zeroMask = 0x80000000u;
    std::uint32_t repeatLiterals = 1, zeroLiterals = 0;
    for (std::uint32_t i = 0; i < kWordsPerBlock; ++i) {
      if (i > 0) {
        if (w[i] == w[i - 1]) repeatMask |= 1u << i;
        else ++repeatLiterals;
      }
      if (w[i] == 0) zeroMask |= 1u << i;
      else ++zeroLiterals;
    }
    const bool repeat = repeatLiterals < zeroLiterals;
    const std::uint32_t mask = repeat ? repeatMask : zeroMask;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < kWordsPerBlock; ++i) {
      if (!((mask >> i) & 1u)) literals[n++] = w[i];
    }
    // Stop before writing a block that makes the coding no smaller.
    if (total + 4 + 4 * n >= size) return 0;
    std::uint8_t* o = out + total;
    const std::uint8_t maskBytes[4] = {static_cast<std::uint8_t>(mask), static_cast<std::uint8_t>(mask >> 8),
                                       static_cast<std::uint8_t>(mask >> 16), static_cast<std::uint8_t>(mask >> 24)};
    if (direction != 0) {
      std::memcpy(o, maskBytes, 4);
      o += 4;
      for (std::uint32_t i = 0; i < n; ++i, o += 4) std::memcpy(o, &literals[i], 4);
    } else {
      for (std::uint32_t i = n; i > 0; --i, o += 4) std::memcpy(o, &literals[i - 1], 4);
      std::memcpy(o, maskBytes, 4);
    }
    total += 4 + 4 * n;
  }
  return total;
}

std::uint64_t UnitCodeAWorstCase(std::uint32_t size, std::uint8_t b) {
  if (b == 0) return 0;
  const std::uint64_t units = static_cast<std::uint64_t>(static_cast<std::uint16_t>(size / b)) * (b / kUnitBytes);
  return units * (3 + kUnitBytes) + 3;
}

std::uint64_t UnitCodeBWorstCase(std::uint32_t count, std::uint8_t b) {
  const std::uint64_t units = static_cast<std::uint64_t>(count) * b / kUnitBytes;
  return units * (3 + kUnitBytes) + 3 + 16;
}

}  // namespace swath_coders
