// Swath data coders (see SwathCoders.h). These run for every plane of every
// swath: no allocation, one pass over the input; the plain unit coder and
// the word coder skip blank stretches a unit or a block at a time, the
// vectorised unit coder takes every unit the same way.
#include "printmode/command/SwathCoders.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// x86-64 processors with SSSE3 gather a unit's bytes by shuffles; the
// choice is made once, at load time.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VSD_UNIT_CODER_SHUFFLE 1
#include <atomic>
#include <tmmintrin.h>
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

// Left to right, a unit's bytes are examined in the order 3 2 1 0 7 6 5 4
// ...: examined byte k is unit byte k ^ 3, and header bit 19 - k belongs to
// unit byte j = k ^ 3, so the header is the non-zero mask with its five
// nibbles in reverse order. Right to left, examined byte k is unit byte
// 19 - k and the header is the non-zero mask itself.
inline std::uint32_t HeaderBits(std::uint32_t m, bool leftToRight) {
  if (!leftToRight) return m;
  return ((m & 0xFu) << 16) | ((m & 0xF0u) << 8) | (m & 0xF00u) | ((m >> 8) & 0xF0u) | (m >> 16);
}

// Writes a unit's header; returns the position after it.
inline std::uint8_t* PutHeader(std::uint8_t* o, std::uint8_t top, std::uint32_t bits) {
  o[0] = static_cast<std::uint8_t>(top | (bits >> 16));
  o[1] = static_cast<std::uint8_t>(bits >> 8);
  o[2] = static_cast<std::uint8_t>(bits);
  return o + 3;
}

// A unit with no zero byte: all twenty follow in examined order.
inline std::uint8_t* PutDenseUnit(std::uint8_t* o, const std::uint8_t* unit, bool leftToRight) {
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
  return o + kUnitBytes;
}

// The non-zero bytes of a unit in examined order, each written always and
// kept only when not zero: no branch on the data.
inline std::uint8_t* PutSparseUnit(std::uint8_t* o, const std::uint8_t* unit, bool leftToRight) {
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
  return o;
}

// Codes `units` units of `in`; returns the bytes written and the position
// of the last header in *lastHeader. Empty units (most of a sparse swath)
// cost one mask, full units one block copy.
std::uint32_t CodeUnitsPlain(std::uint8_t* out, const std::uint8_t* in, std::uint32_t inSize, std::uint32_t units,
                             std::uint8_t direction, bool wide, std::uint32_t* lastHeader) {
  std::uint8_t* o = out;
  const std::uint8_t top = wide ? 0x80 : 0x00;
  const bool leftToRight = direction == 1;
  std::uint8_t* header = out;
  for (std::uint32_t u = 0; u < units; ++u) {
    const std::uint8_t* unit = leftToRight ? in + u * kUnitBytes : in + inSize - (u + 1) * kUnitBytes;
    const std::uint32_t bits = HeaderBits(NonZeroBytes(unit), leftToRight);
    header = o;
    o = PutHeader(o, top, bits);
    if (bits == 0) continue;
    o = bits == 0xFFFFFu ? PutDenseUnit(o, unit, leftToRight) : PutSparseUnit(o, unit, leftToRight);
  }
  if (units != 0) *lastHeader = static_cast<std::uint32_t>(header - out);
  return static_cast<std::uint32_t>(o - out);
}

#if defined(VSD_UNIT_CODER_SHUFFLE)

// Shuffle controls that gather the kept bytes of eight examined bytes to
// the front, in examined order, and their counts; indexed by eight header
// bits (bit 7 - k: examined byte k of the eight is kept). Left to right
// examined byte k lies in lane k ^ 3 of the group's register, right to
// left in lane 7 - k.
struct CompactTable {
  std::uint64_t forward[256];
  std::uint64_t backward[256];
  std::uint8_t count[256];
};

constexpr CompactTable MakeCompactTable() {
  CompactTable t{};
  for (unsigned m = 0; m < 256; ++m) {
    std::uint64_t f = 0, b = 0;
    unsigned n = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if (!(m & (1u << (7 - k)))) continue;
      f |= static_cast<std::uint64_t>(k ^ 3u) << (8 * n);
      b |= static_cast<std::uint64_t>(7 - k) << (8 * n);
      ++n;
    }
    for (unsigned k = n; k < 8; ++k) {
      f |= std::uint64_t{0x80} << (8 * k);
      b |= std::uint64_t{0x80} << (8 * k);
    }
    t.forward[m] = f;
    t.backward[m] = b;
    t.count[m] = static_cast<std::uint8_t>(n);
  }
  return t;
}

constexpr CompactTable kCompact = MakeCompactTable();

// The same coding as CodeUnitsPlain with every unit, blank, full or in
// between, taking the same steps: no branch on the data, whose units
// change kind from one to the next too often for a branch to be guessed.
// A unit's header is read off the zero flags of its bytes; its examined
// bytes fall in three groups (8, 8 and 4: header bits 19-12, 11-4, 3-0),
// each compacted by one shuffle straight from the loaded bytes and stored
// whole. The stores run past the bytes kept, but never past the 23 bytes
// the unit may take at most (the worst case the callers size `out` for),
// and the next unit overwrites them.
template <bool kLeftToRight>
__attribute__((target("ssse3"))) std::uint32_t CodeUnitsShuffledIn(std::uint8_t* out, const std::uint8_t* in,
                                                                    std::uint32_t inSize, std::uint32_t units,
                                                                    bool wide, std::uint32_t* lastHeader) {
  std::uint8_t* o = out;
  const std::uint32_t top = wide ? 0x80000000u : 0u;
  const __m128i zero = _mm_setzero_si128();
  const std::uint64_t* const table = kLeftToRight ? kCompact.forward : kCompact.backward;
  // The unit's place in `in`, kept as a number: right to left it steps to
  // before the plane's first byte once the last unit is done, where no
  // pointer may point.
  std::ptrdiff_t at = kLeftToRight ? 0 : std::ptrdiff_t{inSize} - std::ptrdiff_t{kUnitBytes};
  const std::ptrdiff_t step = kLeftToRight ? std::ptrdiff_t{kUnitBytes} : -std::ptrdiff_t{kUnitBytes};
  // Left to right, header bits 15-0 belong to unit bytes 16 17 18 19 12 13
  // 14 15 ... 4 5 6 7 and bits 19-16 to bytes 0-3 (see HeaderBits): one
  // shuffle puts the zero flags of bytes 4-19 in header order.
  const __m128i headerOrder = _mm_setr_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
  std::uint8_t* header = out;
  for (std::uint32_t u = 0; u < units; ++u, at += step) {
    const std::uint8_t* const unit = in + at;
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(unit + 4));
    const __m128i lastZero = _mm_cmpeq_epi8(last, zero);
    const std::uint32_t zeroFirst = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, zero)));
    std::uint32_t bits;
    __m128i g0, g1, g2;
    if (kLeftToRight) {
      const std::uint32_t zeroOrdered =
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_shuffle_epi8(lastZero, headerOrder)));
      bits = (~((zeroFirst << 16) | zeroOrdered)) & 0xFFFFFu;
      g0 = first;
      g1 = _mm_srli_si128(first, 8);
      g2 = _mm_srli_si128(last, 12);
    } else {
      const std::uint32_t zeroLast = static_cast<std::uint32_t>(_mm_movemask_epi8(lastZero));
      bits = ~(zeroFirst | ((zeroLast >> 12) << 16)) & 0xFFFFFu;
      g0 = _mm_srli_si128(last, 8);
      g1 = last;
      g2 = _mm_slli_si128(first, 4);
    }
    const std::uint32_t m0 = bits >> 12, m1 = (bits >> 4) & 0xFFu, m2 = (bits & 0xFu) << 4;
    header = o;
    const std::uint32_t headerBytes = __builtin_bswap32(top | (bits << 8));
    std::memcpy(o, &headerBytes, 4);
    o += 3;
    const __m128i c0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table[m0]));
    const __m128i c1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table[m1]));
    const __m128i c2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table[m2]));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(g0, c0));
    o += kCompact.count[m0];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(g1, c1));
    o += kCompact.count[m1];
    const std::uint32_t four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi8(g2, c2)));
    std::memcpy(o, &four, 4);
    o += kCompact.count[m2];
  }
  if (units != 0) *lastHeader = static_cast<std::uint32_t>(header - out);
  return static_cast<std::uint32_t>(o - out);
}

std::uint32_t CodeUnitsShuffled(std::uint8_t* out, const std::uint8_t* in, std::uint32_t inSize, std::uint32_t units,
                                std::uint8_t direction, bool wide, std::uint32_t* lastHeader) {
  return direction == 1 ? CodeUnitsShuffledIn<true>(out, in, inSize, units, wide, lastHeader)
                        : CodeUnitsShuffledIn<false>(out, in, inSize, units, wide, lastHeader);
}

std::atomic<bool> g_shuffle{[] {
  __builtin_cpu_init();  // may run before the library's other constructors
  return __builtin_cpu_supports("ssse3") != 0;
}()};

#endif

std::uint32_t CodeUnits(std::uint8_t* out, const std::uint8_t* in, std::uint32_t inSize, std::uint32_t units,
                        std::uint8_t direction, bool wide, std::uint32_t* lastHeader) {
#if defined(VSD_UNIT_CODER_SHUFFLE)
  if (g_shuffle.load(std::memory_order_relaxed)) {
    return CodeUnitsShuffled(out, in, inSize, units, direction, wide, lastHeader);
  }
#endif
  return CodeUnitsPlain(out, in, inSize, units, direction, wide, lastHeader);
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

bool UsePlainUnitCoder(bool plain) {
#if defined(VSD_UNIT_CODER_SHUFFLE)
  __builtin_cpu_init();
  if (!plain && !__builtin_cpu_supports("ssse3")) return false;
  g_shuffle.store(!plain, std::memory_order_relaxed);
  return true;
#else
  return plain;
#endif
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
