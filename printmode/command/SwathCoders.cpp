// Swath data coders (see SwathCoders.h). These run for every plane of every
// swath: no allocation, one pass over the input, blank stretches skipped a
// unit or a block at a time.
#include "printmode/command/SwathCoders.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace swath_coders {

namespace {

// Bit j set when byte j of a unit is not zero.
inline std::uint32_t NonZeroBytes(const std::uint8_t* unit) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit + 4));  // bytes 4..19
  const std::uint32_t zeroLow = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero)));
  const std::uint32_t zeroHigh = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero)));
  return (~(zeroLow | ((zeroHigh >> 12) << 16))) & 0xFFFFFu;
#else
  std::uint32_t m = 0;
  for (std::uint32_t j = 0; j < kUnitBytes; ++j) m |= static_cast<std::uint32_t>(unit[j] != 0) << j;
  return m;
#endif
}

// Codes `units` units of `in`; returns the bytes written and the position
// of the last header in *lastHeader.
//
// Left to right, a unit's bytes are examined in the order 3 2 1 0 7 6 5 4
// ...: examined byte k is unit byte k ^ 3, and header bit 19 - k belongs to
// unit byte j = k ^ 3, so the header is the non-zero mask with its five
// nibbles in reverse order. Right to left, examined byte k is unit byte
// 19 - k and the header is the non-zero mask itself. Empty units (most of a
// sparse swath) cost one mask; full units one block copy.
std::uint32_t CodeUnits(std::uint8_t* out, const std::uint8_t* in, std::uint32_t inSize, std::uint32_t units,
                        std::uint8_t direction, bool wide, std::uint32_t* lastHeader) {
  std::uint8_t* o = out;
  const std::uint8_t top = wide ? 0x80 : 0x00;
  const bool leftToRight = direction == 1;
  std::uint8_t* header = out;
  for (std::uint32_t u = 0; u < units; ++u) {
    const std::uint8_t* unit = leftToRight ? in + u * kUnitBytes : in + inSize - (u + 1) * kUnitBytes;
    const std::uint32_t m = NonZeroBytes(unit);
    std::uint32_t bits = m;
    if (leftToRight) {
      bits = ((m & 0xFu) << 16) | ((m & 0xF0u) << 8) | (m & 0xF00u) | ((m >> 8) & 0xF0u) | (m >> 16);
    }
    header = o;
    header[0] = static_cast<std::uint8_t>(top | (bits >> 16));
    header[1] = static_cast<std::uint8_t>(bits >> 8);
    header[2] = static_cast<std::uint8_t>(bits);
    o += 3;
    if (bits == 0) continue;
    if (bits == 0xFFFFFu) {  // dense units: every byte follows
      if (leftToRight) {
        for (std::uint32_t g = 0; g < kUnitBytes; g += 4) {
          o[g] = unit[g + 3];
          o[g + 1] = unit[g + 2];
          o[g + 2] = unit[g + 1];
          o[g + 3] = unit[g];
        }
      } else {
        for (std::uint32_t k = 0; k < kUnitBytes; ++k) o[k] = unit[kUnitBytes - 1 - k];
      }
      o += kUnitBytes;
      continue;
    }
    // Written always, kept only when not zero: no branch on the data.
    if (leftToRight) {
      for (std::uint32_t k = 0; k < kUnitBytes; ++k) {
        const std::uint8_t v = unit[k ^ 3u];
        *o = v;
        o += v != 0;
      }
    } else {
      for (std::uint32_t k = 0; k < kUnitBytes; ++k) {
        const std::uint8_t v = unit[kUnitBytes - 1 - k];
        *o = v;
        o += v != 0;
      }
    }
  }
  if (units != 0) *lastHeader = static_cast<std::uint32_t>(header - out);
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
