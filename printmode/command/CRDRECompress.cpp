// Delta-row compressor (see CRDRECompress.h).
#include "printmode/command/CRDRECompress.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "CommandSettings.h"
#include "printmode/command/RowScans.h"

namespace settings = vsd::family::command;

namespace {

// Command fields: replacement form (bit 7 clear) and run-length form.
constexpr std::uint32_t kReplaceOffsetLimit = 15, kReplaceCountLimit = 7;
constexpr std::uint32_t kRunOffsetLimit = 3, kRunCountLimit = 31;

std::uint32_t ExtensionBytes(std::uint32_t v, std::uint32_t limit) {
  return v < limit ? 0 : (v - limit) / 255 + 1;
}

std::uint8_t* PutExtension(std::uint8_t* o, std::uint32_t v, std::uint32_t limit) {
  if (v < limit) return o;
  const std::uint32_t k = (v - limit) / 255 + 1;
  for (std::uint32_t i = 0; i + 1 < k; ++i) *o++ = 255;
  *o++ = static_cast<std::uint8_t>(v - limit - 255 * (k - 1));
  return o;
}

// Entries of the list of where the stretches of a row start and end (see
// ListEdges): a row of n bytes has at most (n + 1) / 2 stretches, each with
// its start and its end, and the list is written 8 entries past its end.
std::uint32_t EdgeRoom(std::uint32_t rowBytes) { return rowBytes + 1 + 16; }

// A code buffer that also holds the whole-row command of the longest row.
std::uint64_t CodeCapacity(std::uint32_t rowBytes) { return std::uint64_t{rowBytes} + 16 + rowBytes / 255 + 2; }

// Runs are scanned eight bytes at a time (single commands, and the run
// pairs of stretches longer than 256 bytes); a word's byte k is row byte k
// of the eight (loaded little-endian on any host), so the lowest marked
// byte is the first in the row.
using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline Word Load(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap64(w);
#endif
  return w;
}

// The high bit of every byte of x that is not zero, and no other bit (no
// carry crosses a byte).
inline Word NonZeroBytes(Word x) { return (((x & kLow7) + kLow7) | x) & kHighBits; }
inline std::uint32_t LowestMarkedByte(Word marks) { return static_cast<std::uint32_t>(__builtin_ctzll(marks)) / 8; }
inline std::uint32_t MarkedBytes(Word marks) { return static_cast<std::uint32_t>(((marks >> 7) * kOnes) >> 56); }

// The end of the run of bytes equal to data[i] that starts at i.
inline std::uint32_t RunEnd(const std::uint8_t* data, std::uint32_t i, std::uint32_t end) {
  const Word value = data[i] * kOnes;
  for (++i; i + 8 <= end; i += 8) {
    const Word other = NonZeroBytes(Load(data + i) ^ value);
    if (other != 0) return i + LowestMarkedByte(other);
  }
  while (i < end && data[i] == data[i - 1]) ++i;
  return i;
}

// The number of run pairs (count, value) that the bytes take, runs longer
// than 256 split, when it is at most `most`; else 0.
std::uint32_t RunPairs(const std::uint8_t* data, std::uint32_t bytes, std::uint32_t most) {
  // Every change of value starts a pair: a stretch with too many changes is
  // turned down before its runs are walked, and in a stretch of at most 256
  // bytes no run is split, so the changes give the pairs.
  std::uint32_t changes = 0, k = 1;
  for (; k + 8 <= bytes; k += 8) {
    changes += MarkedBytes(NonZeroBytes(Load(data + k) ^ Load(data + k - 1)));
    if (changes >= most) return 0;
  }
  for (; k < bytes; ++k) changes += data[k] != data[k - 1];
  if (changes >= most) return 0;
  if (bytes <= 256) return changes + 1;
  std::uint32_t pairs = 0;
  for (std::uint32_t i = 0; i < bytes;) {
    const std::uint32_t end = RunEnd(data, i, bytes);
    pairs += (end - i + 255) / 256;
    if (pairs > most) return 0;
    i = end;
  }
  return pairs;
}

std::uint8_t* PutRunPairs(std::uint8_t* o, const std::uint8_t* data, std::uint32_t bytes) {
  for (std::uint32_t i = 0; i < bytes;) {
    const std::uint32_t end = RunEnd(data, i, bytes);
    const std::uint8_t value = data[i];
    std::uint32_t run = end - i;
    for (; run > 256; run -= 256) {
      *o++ = 255;
      *o++ = value;
    }
    *o++ = static_cast<std::uint8_t>(run - 1);
    *o++ = value;
    i = end;
  }
  return o;
}

// Appends one command at code[*codeBytes]: the replacement form, or the
// run-length form when run pairs are allowed and take no more bytes than
// the data. False, with nothing written, when the command would reach
// `limit`.
inline bool PutCommand(std::uint8_t* code, std::uint32_t* codeBytes, std::uint32_t offset, std::uint32_t countMinusOne,
                       const std::uint8_t* data, bool runPairs, std::uint32_t limit) {
  const std::uint32_t count = countMinusOne + 1;
  // A single byte never fits as a pair (two bytes): not tried.
  const std::uint32_t pairs = runPairs && count > 1 ? RunPairs(data, count, count / 2) : 0;
  const bool run = pairs != 0;
  const std::uint32_t offsetLimit = run ? kRunOffsetLimit : kReplaceOffsetLimit;
  const std::uint32_t countLimit = run ? kRunCountLimit : kReplaceCountLimit;
  const std::uint32_t dataBytes = run ? 2 * pairs : count;
  const std::uint64_t length = 1ull + ExtensionBytes(offset, offsetLimit) + ExtensionBytes(countMinusOne, countLimit) +
                               dataBytes;
  if (*codeBytes + length >= limit) return false;
  std::uint8_t* o = code + *codeBytes;
  const std::uint32_t offsetField = std::min(offset, offsetLimit);
  const std::uint32_t countField = std::min(countMinusOne, countLimit);
  *o++ = static_cast<std::uint8_t>(run ? 0x80 | (offsetField << 5) | countField : (offsetField << 3) | countField);
  if (offset >= offsetLimit) o = PutExtension(o, offset, offsetLimit);
  if (countMinusOne >= countLimit) o = PutExtension(o, countMinusOne, countLimit);
  if (run) {
    PutRunPairs(o, data, count);
  } else if (count <= 8) {
    for (std::uint32_t k = 0; k < count; ++k) o[k] = data[k];
  } else {
    std::memcpy(o, data, count);
  }
  *codeBytes += static_cast<std::uint32_t>(length);
  return true;
}

// The fast coder walks bit masks of the row (see RowScans.h): bit k of
// `differ` marks a byte that differs from the seed, bit k of `change` one
// that differs from the byte before it.
static_assert(std::is_same<Word, row_scans::Word>::value, "one mask word");

// Buffers that codes are written to have this many bytes past their limit:
// stretches are copied 64 bytes at a time.
constexpr std::uint32_t kCodeSlack = 64;

#if defined(__GNUC__) || defined(__clang__)
#define VSD_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define VSD_ALWAYS_INLINE inline
#endif

template <bool kBitCountInstruction>
VSD_ALWAYS_INLINE std::uint32_t CountBits(Word x) {
  if (kBitCountInstruction) return static_cast<std::uint32_t>(__builtin_popcountll(x));
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::uint32_t>((x * kOnes) >> 56);
}

// The set bits of m at positions from..to-1.
template <bool kBitCountInstruction>
VSD_ALWAYS_INLINE std::uint32_t CountBitsBetween(const Word* m, std::uint32_t from, std::uint32_t to) {
  if (from >= to) return 0;
  const std::uint32_t first = from / 64, last = (to - 1) / 64;
  const Word low = ~Word{0} << (from % 64), high = ~Word{0} >> (63 - (to - 1) % 64);
  if (first == last) return CountBits<kBitCountInstruction>(m[first] & low & high);
  std::uint32_t n = CountBits<kBitCountInstruction>(m[first] & low);
  for (std::uint32_t w = first + 1; w < last; ++w) n += CountBits<kBitCountInstruction>(m[w]);
  return n + CountBits<kBitCountInstruction>(m[last] & high);
}

// The first set bit of m (of ~m when kClear) from i on, below end; end when
// none. The words up to the one that holds bit end - 1 are read.
template <bool kClear>
VSD_ALWAYS_INLINE std::uint32_t NextBit(const Word* m, std::uint32_t i, std::uint32_t end) {
  if (i >= end) return end;
  std::uint32_t w = i / 64;
  Word bits = (kClear ? ~m[w] : m[w]) >> (i % 64);
  if (bits != 0) return std::min(i + static_cast<std::uint32_t>(__builtin_ctzll(bits)), end);
  const std::uint32_t last = (end - 1) / 64;
  while (++w <= last) {
    bits = kClear ? ~m[w] : m[w];
    if (bits != 0) return std::min(w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits)), end);
  }
  return end;
}

// The 64 bits of m from bit p on (bit 0 of the result is bit p); reads the
// word after p's, which the masks always have.
VSD_ALWAYS_INLINE Word Window(const Word* m, std::uint32_t p) {
  const std::uint32_t w = p / 64, s = p % 64;
  return m[w] >> s | (m[w + 1] << 1) << (63 - s);
}

// The set bits of the change mask inside a stretch of `count` bytes from
// i, the stretch's first byte left out. The wide forms (x86-64 only, so the
// mask words lie in memory least significant byte first) read the bits of
// most stretches with one load of the eight mask bytes that hold bit i + 1,
// which the masks always have (they reach a word past bit `bytes`).
template <bool kBitCountInstruction>
VSD_ALWAYS_INLINE std::uint32_t ChangesInside(const Word* change, std::uint32_t i, std::uint32_t count) {
#if defined(__x86_64__)
  if (kBitCountInstruction && count <= 57) {
    Word w;
    std::memcpy(&w, reinterpret_cast<const std::uint8_t*>(change) + (i + 1) / 8, sizeof w);
    return CountBits<kBitCountInstruction>((w >> ((i + 1) % 8)) & ((Word{1} << (count - 1)) - 1));
  }
#endif
  return count <= 64 ? CountBits<kBitCountInstruction>(Window(change, i + 1) & ((Word{1} << (count - 1)) - 1))
                     : CountBitsBetween<kBitCountInstruction>(change, i + 1, i + count);
}

// Stretches of up to this many bytes are coded in the coder's own loop,
// longer ones by PutStretch (few: most stretches of a halftoned row are
// short). The loop copies at most 64 bytes; the eight mask bytes it reads
// for a stretch hold the change bits of 57.
constexpr std::uint32_t kShortStretch = 57;
static_assert(kShortStretch <= 57, "the change bits of a short stretch come from one 8-byte read");

// ChangesInside for a stretch of at most kShortStretch bytes, with no
// branch on the data; for a longer stretch a number that means nothing
// (its mask bits are read all the same, so no read goes past the masks).
template <bool kBitCountInstruction>
VSD_ALWAYS_INLINE std::uint32_t ChangesInsideShort(const Word* change, std::uint32_t i, std::uint32_t count) {
  const Word inside = (Word{1} << std::min(count - 1, 63u)) - 1;
#if defined(__x86_64__)
  if (kBitCountInstruction) {
    Word w;
    std::memcpy(&w, reinterpret_cast<const std::uint8_t*>(change) + (i + 1) / 8, sizeof w);
    return CountBits<kBitCountInstruction>((w >> ((i + 1) % 8)) & inside);
  }
#endif
  return CountBits<kBitCountInstruction>(Window(change, i + 1) & inside);
}

// Copies the bytes of a stretch of at most 64: from a row with 64 bytes
// left, 64 move whole whatever the count (the code buffer has the slack).
VSD_ALWAYS_INLINE void PutShortBytes(std::uint8_t* o, const std::uint8_t* data, std::uint32_t count,
                                     std::uint32_t rowLeft) {
  if (rowLeft >= 64) std::memcpy(o, data, 64);
  else std::memcpy(o, data, count);
}

// Copies a stretch's bytes: from a row with 64 bytes left, the first 64
// move whole whatever the count (the code buffer has the slack).
VSD_ALWAYS_INLINE std::uint8_t* PutBytes(std::uint8_t* o, const std::uint8_t* data, std::uint32_t count,
                                         std::uint32_t rowLeft) {
  if (rowLeft >= 64) {
    std::memcpy(o, data, 64);
    if (count > 64) std::memcpy(o + 64, data + 64, count - 64);
  } else {
    std::memcpy(o, data, count);
  }
  return o + count;
}

// Appends one command for the `count` bytes of row from i, `offset` bytes
// after the end of the one before: the run-length form when run pairs are
// allowed and take no more bytes than the data, else the replacement form.
// False, with nothing counted, when the command would reach `limit`.
template <bool kBitCountInstruction>
VSD_ALWAYS_INLINE bool PutStretch(std::uint8_t* code, std::uint32_t* codeBytes, std::uint32_t offset,
                                  const std::uint8_t* row, std::uint32_t rowBytes, std::uint32_t i,
                                  std::uint32_t count, const Word* change, std::uint32_t limit) {
  const std::uint32_t countMinusOne = count - 1;
  std::uint32_t pairs = 0;
  // A single byte never fits as a pair (two bytes): not tried. Every change
  // of value inside the stretch starts a pair; runs longer than 256, which
  // are split, only in stretches longer than that.
  if (change != nullptr && count > 1) {
    const std::uint32_t changes = ChangesInside<kBitCountInstruction>(change, i, count);
    if (changes < count / 2) pairs = count <= 256 ? changes + 1 : RunPairs(row + i, count, count / 2);
  }
  std::uint8_t* o = code + *codeBytes;
  if (pairs == 0) {
    if (offset < kReplaceOffsetLimit && countMinusOne < kReplaceCountLimit + 255) {
      // The usual command: a short offset and at most one count byte more,
      // written without a branch (a byte not needed is overwritten).
      const std::uint32_t extension = countMinusOne >= kReplaceCountLimit ? 1 : 0;
      if (*codeBytes + 1 + extension + count >= limit) return false;
      o[0] = static_cast<std::uint8_t>(offset << 3 | std::min(countMinusOne, kReplaceCountLimit));
      o[1] = static_cast<std::uint8_t>(countMinusOne - kReplaceCountLimit);
      o += 1 + extension;
    } else {
      const std::uint64_t length = 1ull + ExtensionBytes(offset, kReplaceOffsetLimit) +
                                   ExtensionBytes(countMinusOne, kReplaceCountLimit) + count;
      if (*codeBytes + length >= limit) return false;
      *o++ = static_cast<std::uint8_t>(std::min(offset, kReplaceOffsetLimit) << 3 |
                                       std::min(countMinusOne, kReplaceCountLimit));
      o = PutExtension(o, offset, kReplaceOffsetLimit);
      o = PutExtension(o, countMinusOne, kReplaceCountLimit);
    }
    o = PutBytes(o, row + i, count, rowBytes - i);
  } else {
    const std::uint64_t length = 1ull + ExtensionBytes(offset, kRunOffsetLimit) +
                                 ExtensionBytes(countMinusOne, kRunCountLimit) + 2ull * pairs;
    if (*codeBytes + length >= limit) return false;
    *o++ = static_cast<std::uint8_t>(0x80 | std::min(offset, kRunOffsetLimit) << 5 |
                                     std::min(countMinusOne, kRunCountLimit));
    o = PutExtension(o, offset, kRunOffsetLimit);
    o = PutExtension(o, countMinusOne, kRunCountLimit);
    const std::uint32_t end = i + count;
    for (std::uint32_t k = i; k < end;) {
      const std::uint32_t next = NextBit<false>(change, k + 1, end);
      const std::uint8_t value = row[k];
      std::uint32_t run = next - k;
      for (; run > 256; run -= 256) {
        *o++ = 255;
        *o++ = value;
      }
      *o++ = static_cast<std::uint8_t>(run - 1);
      *o++ = value;
      k = next;
    }
  }
  *codeBytes = static_cast<std::uint32_t>(o - code);
  return true;
}

// The positions of the set bits of `bits` (bit 0 standing for `base`) into
// out, eight at a time whatever their number, so that the number of bits
// decides no branch in most words (out has 8 entries of room past them);
// their number.
template <bool kBitCountInstruction>
VSD_ALWAYS_INLINE std::uint32_t PutPositions(std::uint32_t* out, Word bits, std::uint32_t base) {
  const std::uint32_t n = CountBits<kBitCountInstruction>(bits);
  // An empty word gives 63: a position past the ones that count.
  constexpr Word kTop = Word{1} << 63;
  for (int k = 0; k < 8; ++k, bits &= bits - 1)
    out[k] = base + static_cast<std::uint32_t>(__builtin_ctzll(bits | kTop));
  if (n > 8) {
    for (int k = 8; k < 16; ++k, bits &= bits - 1)
      out[k] = base + static_cast<std::uint32_t>(__builtin_ctzll(bits | kTop));
    for (std::uint32_t k = 16; k < n; ++k, bits &= bits - 1)
      out[k] = base + static_cast<std::uint32_t>(__builtin_ctzll(bits));
  }
  return n;
}

// The edges of the stretches of differing bytes over the first `scan`
// bytes, in row order: where each stretch starts, then where it ends (the
// next equal byte, or scan), so that entry 2k is the start of stretch k and
// entry 2k + 1 its end. An edge is a byte whose differ bit is not the bit
// before it; the bits from scan on are clear, so the last stretch ends at
// scan at the latest. Returns the number of edges.
VSD_ALWAYS_INLINE std::uint32_t ListEdgesPlain(const Word* differ, std::uint32_t scan, std::uint32_t* edges) {
  std::uint32_t n = 0;
  Word carry = 0;
  for (std::uint32_t w = 0; w <= scan / 64; ++w) {
    const Word d = differ[w];
    n += PutPositions<false>(edges + n, d ^ (d << 1 | carry), 64 * w);
    carry = d >> 63;
  }
  return n;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// Positions 0-7 of the set bits of each byte value, in order, as 32-bit
// entries (unused entries 0).
struct BytePositions {
  std::uint32_t v[256][8];
  constexpr BytePositions() : v() {
    for (unsigned b = 0; b < 256; ++b) {
      unsigned n = 0;
      for (unsigned k = 0; k < 8; ++k)
        if (b & (1u << k)) v[b][n++] = k;
    }
  }
};
alignas(32) constexpr BytePositions kBytePositions;

// ListEdgesPlain a byte of the mask at a time: each byte's positions come
// whole from the table, eight stored at once whatever their number, with no
// branch on the data. Called once a row by the wide coder.
__attribute__((target("avx2,popcnt,bmi,bmi2"))) std::uint32_t ListEdgesWide(const Word* differ, std::uint32_t scan,
                                                                            std::uint32_t* edges) {
  std::uint32_t n = 0;
  Word carry = 0;
  const __m256i eight = _mm256_set1_epi32(8);
  __m256i base = _mm256_setzero_si256();
  for (std::uint32_t w = 0; w <= scan / 64; ++w) {
    const Word d = differ[w];
    Word e = d ^ (d << 1 | carry);
    carry = d >> 63;
    for (int b = 0; b < 8; ++b, e >>= 8) {
      const unsigned byte = static_cast<unsigned>(e & 0xFFu);
      const __m256i at = _mm256_load_si256(reinterpret_cast<const __m256i*>(kBytePositions.v[byte]));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(edges + n), _mm256_add_epi32(at, base));
      n += static_cast<std::uint32_t>(__builtin_popcount(byte));
      base = _mm256_add_epi32(base, eight);
    }
  }
  return n;
}

#endif

// Codes a row from its masks (the change mask only where run pairs are
// allowed): by its differences from the seed over the first `scan` bytes,
// each command below rowBytes + 16 (1), else as one whole-row command below
// `capacity` (0; codeBytes 0 when even that does not fit). code has room
// for capacity + kCodeSlack bytes; edges room for EdgeRoom(scan) entries.
template <bool kBitCountInstruction, bool kRunPairs>
VSD_ALWAYS_INLINE std::uint32_t CodeRowFromMasks(const std::uint8_t* row, std::uint32_t rowBytes, std::uint32_t scan,
                                                 const Word* differ, const Word* change, std::uint32_t* edges,
                                                 std::uint8_t* code, std::uint32_t capacity,
                                                 std::uint32_t* codeBytes) {
  // Where the stretches of differing bytes start and where they end, all
  // listed first: the coding below then follows no chain of searches.
  std::uint32_t edgeCount;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if constexpr (kBitCountInstruction) edgeCount = ListEdgesWide(differ, scan, edges);
  else
#endif
    edgeCount = ListEdgesPlain(differ, scan, edges);
  const std::uint32_t stretches = edgeCount / 2;

  const std::uint32_t limit = rowBytes + 16;
  std::uint32_t position = 0, last = 0;
  bool fits = true;
  for (std::uint32_t k = 0; k < stretches; ++k) {
    const std::uint32_t i = edges[2 * k], j = edges[2 * k + 1], count = j - i, countMinusOne = count - 1, offset = i - last;
    last = j;
    // Every change of value inside the stretch starts a run pair; where
    // they take fewer bytes than the data (never for a single byte), the
    // general form codes the stretch, as it does long stretches and offsets
    // that take an extension byte. Decided without a branch but the one
    // on the outcome, which is seldom taken.
    bool general = (offset >= kReplaceOffsetLimit) | (count > kShortStretch);
    if (kRunPairs) general = general | (ChangesInsideShort<kBitCountInstruction>(change, i, count) < count / 2);
    if (general) {
      if (!PutStretch<kBitCountInstruction>(code, &position, offset, row, rowBytes, i, count, change, limit)) {
        fits = false;
        break;
      }
      continue;
    }
    // The usual command: a short offset and at most one count byte more,
    // written without a branch (a byte not needed is overwritten), then the
    // bytes of a short stretch.
    const std::uint32_t extension = countMinusOne >= kReplaceCountLimit ? 1 : 0;
    const std::uint32_t length = 1 + extension + count;
    if (position + length >= limit) {
      fits = false;
      break;
    }
    std::uint8_t* o = code + position;
    o[0] = static_cast<std::uint8_t>(offset << 3 | std::min(countMinusOne, kReplaceCountLimit));
    o[1] = static_cast<std::uint8_t>(countMinusOne - kReplaceCountLimit);
    PutShortBytes(o + 1 + extension, row + i, count, rowBytes - i);
    position += length;
  }
  *codeBytes = position;
  if (fits) return 1;
  // One whole-row command; it may run past the difference limit, up to
  // what the buffer holds, so that the row is never lost.
  *codeBytes = 0;
  if (rowBytes == 0 ||
      !PutStretch<kBitCountInstruction>(code, codeBytes, 0, row, rowBytes, 0, rowBytes, change, capacity))
    *codeBytes = 0;
  return 0;
}

template <bool kBitCountInstruction>
VSD_ALWAYS_INLINE std::uint32_t CodeRowWith(const std::uint8_t* row, std::uint32_t rowBytes, std::uint32_t scan,
                                            const Word* differ, const Word* change, std::uint32_t* edges,
                                            std::uint8_t* code, std::uint32_t capacity,
                                            std::uint32_t* codeBytes) {
  if (change != nullptr)
    return CodeRowFromMasks<kBitCountInstruction, true>(row, rowBytes, scan, differ, change, edges, code,
                                                        capacity, codeBytes);
  return CodeRowFromMasks<kBitCountInstruction, false>(row, rowBytes, scan, differ, change, edges, code,
                                                       capacity, codeBytes);
}

std::uint32_t CodeRowPlain(const std::uint8_t* row, std::uint32_t rowBytes, std::uint32_t scan, const Word* differ,
                           const Word* change, std::uint32_t* edges, std::uint8_t* code,
                           std::uint32_t capacity, std::uint32_t* codeBytes) {
  return CodeRowWith<false>(row, rowBytes, scan, differ, change, edges, code, capacity, codeBytes);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2,popcnt,bmi,bmi2"))) std::uint32_t CodeRowWide(
    const std::uint8_t* row, std::uint32_t rowBytes, std::uint32_t scan, const Word* differ, const Word* change,
    std::uint32_t* edges, std::uint8_t* code, std::uint32_t capacity, std::uint32_t* codeBytes) {
  return CodeRowWith<true>(row, rowBytes, scan, differ, change, edges, code, capacity, codeBytes);
}
#else
std::uint32_t CodeRowWide(const std::uint8_t* row, std::uint32_t rowBytes, std::uint32_t scan, const Word* differ,
                          const Word* change, std::uint32_t* edges, std::uint8_t* code,
                          std::uint32_t capacity, std::uint32_t* codeBytes) {
  return CodeRowPlain(row, rowBytes, scan, differ, change, edges, code, capacity, codeBytes);
}
#endif

}  // namespace

CRDRECompress::CRDRECompress()
    : m_pbSeedRow(nullptr),
      m_b4CodeBytes(0),
      m_b4CodeLimit(0),
      m_b4SeedRowBytes(0),
      m_b4RowCapacity(0),
      m_b4CodeCapacity(0) {}

CRDRECompress::~CRDRECompress() = default;

std::uint32_t CRDRECompress::Initialize() { return 1; }

std::uint32_t CRDRECompress::Initialize(std::uint32_t rowBytes) {
  m_pbCode.reset();
  m_pMasks.reset();
  m_pStretches.reset();
  m_b4RowCapacity = 0;
  m_b4CodeCapacity = 0;
  // Code positions and limits are counted in 32 bits: the code buffer and
  // the slack past it must be too.
  const std::uint64_t capacity = CodeCapacity(rowBytes);
  if (capacity + kCodeSlack > 0xFFFFFFFFu) return 0;
  m_b4CodeLimit = rowBytes + 16;
  m_pbCode.reset(new (std::nothrow) std::uint8_t[capacity + kCodeSlack]());
  m_pMasks.reset(new (std::nothrow) Word[2 * std::size_t{row_scans::MaskWords(rowBytes)}]());
  m_pStretches.reset(new (std::nothrow) std::uint32_t[std::size_t{EdgeRoom(rowBytes)}]());
  if (!m_pbCode || !m_pMasks || !m_pStretches) {
    // Without all of them no row is coded (the code buffer decides).
    m_pbCode.reset();
    m_pMasks.reset();
    m_pStretches.reset();
    return 0;
  }
  m_b4RowCapacity = rowBytes;
  m_b4CodeCapacity = static_cast<std::uint32_t>(capacity);
  return 1;
}

std::uint32_t CRDRECompress::CompressSwathData() { return 0; }

void CRDRECompress::SetSeedRowPointer(std::uint8_t* seedRow, std::uint32_t seedRowBytes) {
  m_pbSeedRow = seedRow;
  m_b4SeedRowBytes = seedRowBytes;
}

bool CRDRECompress::AddToCompressedData(std::uint8_t* output, std::uint32_t& position, std::uint8_t value,
                                        std::uint8_t count, std::uint32_t outputLimit) {
  if (position + 1 >= outputLimit) return false;
  output[position++] = count;
  output[position++] = value;
  return true;
}

std::uint32_t CRDRECompress::DoRunLengthEncoding(const std::uint8_t* input, std::uint8_t* output,
                                                 std::uint32_t inputBytes, std::uint32_t outputLimit) {
  std::uint32_t position = 0;
  for (std::uint32_t i = 0; i < inputBytes;) {
    const std::uint8_t v = input[i];
    std::uint32_t run = 1;
    while (i + run < inputBytes && input[i + run] == v && run < 256) ++run;
    if (!AddToCompressedData(output, position, v, static_cast<std::uint8_t>(run - 1), outputLimit)) return 0;
    i += run;
  }
  return position;
}

bool CRDRECompress::BuildString(std::uint32_t offset, std::uint32_t countMinusOne, const std::uint8_t* data,
                                std::uint32_t allowRunLength, std::uint32_t limit) {
  if (!m_pbCode) return false;
  return PutCommand(m_pbCode.get(), &m_b4CodeBytes, offset, countMinusOne, data, RunPairsAllowed(allowRunLength),
                    std::min(limit, m_b4CodeCapacity));
}

bool CRDRECompress::RunPairsAllowed(std::uint32_t allowRunLength) {
  return allowRunLength == 1 && !settings::kRowsNeverRunLength;
}

std::uint32_t CRDRECompress::CodeRow(const std::uint8_t* seedRow, const std::uint8_t* row, std::uint32_t rowBytes,
                                     std::uint32_t scan, std::uint32_t allowRunLength, std::uint8_t* code,
                                     std::uint32_t& codeBytes) const {
  const bool runPairs = RunPairsAllowed(allowRunLength);
  Word* const differ = m_pMasks.get();
  Word* const change = runPairs ? differ + row_scans::MaskWords(m_b4RowCapacity) : nullptr;
  // The change mask covers the whole row (a whole-row command counts its
  // pairs too); rows are scanned short of their end only where run pairs
  // are never allowed.
  if (change == nullptr || scan == rowBytes) {
    row_scans::BuildMasks(row, seedRow, scan, differ, change);
  } else {
    row_scans::BuildMasks(row, seedRow, scan, differ, nullptr);
    row_scans::BuildMasks(row, nullptr, rowBytes, nullptr, change);
  }
  std::uint32_t* const edges = m_pStretches.get();
  const bool wide = row_scans::WideScans();
  return (wide ? CodeRowWide : CodeRowPlain)(row, rowBytes, scan, differ, change, edges, code,
                                             m_b4CodeCapacity, &codeBytes);
}

std::uint32_t CRDRECompress::DoCRDREncoding(const std::uint8_t* seedRow, const std::uint8_t* row,
                                            std::uint32_t rowBytes, std::uint32_t allowRunLength,
                                            std::uint32_t& codeBytes, std::uint8_t*& code) {
  m_b4CodeBytes = 0;
  codeBytes = 0;
  code = m_pbCode.get();
  if (seedRow == nullptr || row == nullptr || !m_pbCode || rowBytes > m_b4RowCapacity) return 0;
  m_b4CodeLimit = rowBytes + 16;

  // Family m stops at the end of a shorter seed row it was lent.
  std::uint32_t scan = rowBytes;
  if (settings::kRowsNeverRunLength && m_b4SeedRowBytes != 0) scan = std::min(scan, m_b4SeedRowBytes);

  const std::uint32_t result = CodeRow(seedRow, row, rowBytes, scan, allowRunLength, m_pbCode.get(), m_b4CodeBytes);
  codeBytes = m_b4CodeBytes;
  return result;
}

std::uint32_t CRDRECompress::CompressRasterDataBand(std::uint8_t* rows, int rowBytes, int rowCount,
                                                    std::uint8_t* output, int capacity, int* outputBytes,
                                                    std::uint32_t allowRunLength) {
  return CompressRasterRows(rows, rowBytes < 0 ? 0 : static_cast<std::size_t>(rowBytes), rowBytes, rowCount, output,
                            capacity, outputBytes, allowRunLength);
}

std::uint32_t CRDRECompress::CompressRasterRows(const std::uint8_t* rows, std::size_t rowStride, int rowBytes,
                                                int rowCount, std::uint8_t* output, int capacity, int* outputBytes,
                                                std::uint32_t allowRunLength) {
  if (outputBytes != nullptr) *outputBytes = 0;
  if (rows == nullptr || output == nullptr || m_pbSeedRow == nullptr || rowBytes < 0 || rowCount < 0 ||
      capacity < 0 || outputBytes == nullptr || rowStride < static_cast<std::size_t>(rowBytes))
    return 0;
  if (settings::kBandAlwaysRunLength) allowRunLength = 1;
  const std::uint32_t n = static_cast<std::uint32_t>(rowBytes);
  if (n > m_b4SeedRowBytes || n > m_b4RowCapacity || !m_pbCode) return 0;  // the seed row must cover the rows
  m_b4CodeLimit = n + 16;
  const std::uint64_t room = static_cast<std::uint32_t>(capacity);
  // Each row is coded against the row before it: after a row with a code
  // that row is the seed, and a row without one equals the seed. The lent
  // seed row is only read for the first row and written once the whole
  // band is coded, so a refused band leaves it as it was.
  const std::uint8_t* seed = m_pbSeedRow;
  std::uint64_t position = 0;
  for (int r = 0; r < rowCount; ++r) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(r) * rowStride;
    // The code goes straight to its place in the output when the longest
    // code of a row, and the slack the coder writes past it, fit there;
    // else through the object's code buffer.
    const bool inPlace = position + 2 + m_b4CodeCapacity + kCodeSlack <= room;
    std::uint8_t* code = inPlace ? output + position + 2 : m_pbCode.get();
    std::uint32_t codeBytes = 0;
    const std::uint32_t coded = CodeRow(seed, row, n, n, allowRunLength, code, codeBytes);
    // An empty code means "the seed again": never for a row that differs.
    if (codeBytes == 0 && coded == 0 && std::memcmp(row, seed, n) != 0) return 0;
    if (codeBytes > 0xFFFF || position + 2 + codeBytes > room) return 0;
    output[position] = static_cast<std::uint8_t>(codeBytes >> 8);
    output[position + 1] = static_cast<std::uint8_t>(codeBytes);
    if (!inPlace) std::memcpy(output + position + 2, code, codeBytes);
    position += 2 + codeBytes;
    if (codeBytes != 0) seed = row;
  }
  if (seed != m_pbSeedRow) std::memcpy(m_pbSeedRow, seed, n);
  *outputBytes = static_cast<int>(position);
  return 1;
}

std::uint32_t CRDRECompress::Method9Decompress(const std::uint8_t* code, std::uint32_t codeBytes,
                                               std::uint8_t* output, std::uint32_t seedRowBytes,
                                               const std::uint8_t* seedRow) {
  if (output == nullptr || (seedRow == nullptr && seedRowBytes != 0)) return 0;
  if (seedRowBytes != 0) std::memcpy(output, seedRow, seedRowBytes);
  if (codeBytes == 0) return 1;
  if (code == nullptr) return 0;
  std::uint32_t c = 0, o = 0;
  auto field = [&](std::uint32_t value, std::uint32_t limit, std::uint64_t& out) {
    out = value;
    if (value < limit) return true;
    for (;;) {
      if (c >= codeBytes) return false;
      const std::uint8_t ext = code[c++];
      out += ext;
      if (ext != 255) return true;
    }
  };
  while (c < codeBytes) {
    const std::uint8_t command = code[c++];
    const bool run = (command & 0x80) != 0;
    std::uint64_t offset, count;
    if (!field(run ? (command >> 5) & 3u : (command >> 3) & 15u, run ? kRunOffsetLimit : kReplaceOffsetLimit, offset) ||
        !field(run ? command & 31u : command & 7u, run ? kRunCountLimit : kReplaceCountLimit, count))
      return 0;
    count += 1;
    if (o + offset + count > seedRowBytes) return 0;
    o += static_cast<std::uint32_t>(offset);  // the seed row is already in place
    if (!run) {
      if (c + count > codeBytes) return 0;
      std::memcpy(output + o, code + c, count);
      c += static_cast<std::uint32_t>(count);
      o += static_cast<std::uint32_t>(count);
    } else {
      std::uint64_t written = 0;
      while (written < count) {
        if (c + 2 > codeBytes) return 0;
        const std::uint32_t repeat = code[c] + 1u;
        const std::uint8_t value = code[c + 1];
        c += 2;
        if (written + repeat > count) return 0;
        std::memset(output + o, value, repeat);
        o += repeat;
        written += repeat;
      }
    }
  }
  return 1;
}
