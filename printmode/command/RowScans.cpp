// Row scans (see RowScans.h).
#include "printmode/command/RowScans.h"

#include <cstring>

// x86-64 compares 16 bytes at a time with SSE2 and, where the processor has
// AVX2, BMI1/2 and the bit-count instruction, 32 at a time.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VSD_ROW_SCANS_WIDE 1
#include <immintrin.h>

#include <atomic>
#endif

namespace row_scans {
namespace {

// Set bits of each byte value, for the bytes that do not fill a word.
constexpr std::uint8_t MakeBitCount(unsigned v) {
  return v == 0 ? 0 : static_cast<std::uint8_t>((v & 1) + MakeBitCount(v >> 1));
}
struct BitCounts {
  std::uint8_t v[256];
  constexpr BitCounts() : v() {
    for (unsigned i = 0; i < 256; ++i) v[i] = MakeBitCount(i);
  }
};
constexpr BitCounts kBitCount;

// Eight bytes at a time, bits counted in parallel within each byte (the
// bit-count instruction is not in every x86-64 processor); a byte's count
// is at most 8, so up to 31 words add up bytewise before the bytes are
// summed.
std::uint32_t CountSetBitsPlain(const std::uint8_t* data, std::uint32_t bytes) {
  constexpr std::uint64_t k55 = 0x5555555555555555ull, k33 = 0x3333333333333333ull, k0F = 0x0F0F0F0F0F0F0F0Full;
  std::uint32_t dots = 0, i = 0;
  while (i + 8 <= bytes) {
    std::uint64_t sum = 0;
    for (int w = 0; w < 31 && i + 8 <= bytes; ++w, i += 8) {
      std::uint64_t x;
      std::memcpy(&x, data + i, 8);
      x -= (x >> 1) & k55;
      x = (x & k33) + ((x >> 2) & k33);
      sum += (x + (x >> 4)) & k0F;
    }
    dots += static_cast<std::uint32_t>(((sum & 0x00FF00FF00FF00FFull) + ((sum >> 8) & 0x00FF00FF00FF00FFull)) *
                                           0x0001000100010001ull >>
                                       48);
  }
  for (; i < bytes; ++i) dots += kBitCount.v[data[i]];
  return dots;
}

// The first and the last block of a row go through a copy: the first has
// no byte before it, the last may be short. `before` is the byte taken as
// row[-1]; bytes past `n` read as zero and their bits are cleared.
template <class Block>
inline void StagedBlock(const std::uint8_t* row, const std::uint8_t* seed, std::uint32_t n, std::uint8_t before,
                        Word* differ, Word* change) {
  std::uint8_t rows[65] = {}, seeds[64] = {};
  rows[0] = before;
  std::memcpy(rows + 1, row, n);
  if (seed != nullptr) std::memcpy(seeds, seed, n);
  const Word keep = n == 64 ? ~Word{0} : (Word{1} << n) - 1;
  Word d = 0, c = 0;
  Block::Run(rows + 1, rows, seeds, seed != nullptr ? &d : nullptr, change != nullptr ? &c : nullptr);
  if (differ != nullptr) *differ = d & keep;
  if (change != nullptr) *change = c & keep;
}

// Blocks of 64 bytes: the first staged (bit 0 of the change mask has no
// byte before it), the middle read in place, the rest staged.
template <class Block>
inline void Drive(const std::uint8_t* row, const std::uint8_t* seed, std::uint32_t bytes, Word* differ,
                  Word* change) {
  const bool withDiffer = seed != nullptr && differ != nullptr;
  if (!withDiffer) seed = nullptr;
  Word* const d = withDiffer ? differ : nullptr;
  std::uint32_t k = 0;
  if (bytes >= 64) {
    StagedBlock<Block>(row, seed, 64, 0, d, change);
    if (change != nullptr) *change &= ~Word{1};
    for (k = 64; k + 64 <= bytes; k += 64)
      Block::Run(row + k, row + k - 1, seed != nullptr ? seed + k : nullptr, d != nullptr ? d + k / 64 : nullptr,
                 change != nullptr ? change + k / 64 : nullptr);
  }
  StagedBlock<Block>(row + k, seed != nullptr ? seed + k : nullptr, bytes - k, k != 0 ? row[k - 1] : 0,
                     d != nullptr ? d + k / 64 : nullptr, change != nullptr ? change + k / 64 : nullptr);
  if (k == 0 && change != nullptr) *change &= ~Word{1};
  if (d != nullptr) d[k / 64 + 1] = 0;
  if (change != nullptr) change[k / 64 + 1] = 0;
}

#if defined(VSD_ROW_SCANS_WIDE)

// 64 bytes as four compares of 16: `before` is row - 1.
struct NarrowBlock {
  static inline void Run(const std::uint8_t* row, const std::uint8_t* before, const std::uint8_t* seed, Word* differ,
                         Word* change) {
    Word d = 0, c = 0;
    for (int q = 0; q < 4; ++q) {
      const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * q));
      if (differ != nullptr) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(seed + 16 * q));
        d |= static_cast<Word>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(r, s)))) << (16 * q);
      }
      if (change != nullptr) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + 16 * q));
        c |= static_cast<Word>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(r, p)))) << (16 * q);
      }
    }
    if (differ != nullptr) *differ = ~d;
    if (change != nullptr) *change = ~c;
  }
};

struct WideBlock {
  __attribute__((target("avx2"))) static inline void Run(const std::uint8_t* row, const std::uint8_t* before,
                                                         const std::uint8_t* seed, Word* differ, Word* change) {
    const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
    const __m256i r1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32));
    if (differ != nullptr) {
      const __m256i s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(seed));
      const __m256i s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(seed + 32));
      const Word lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r0, s0)));
      const Word hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r1, s1)));
      *differ = ~(lo | hi << 32);
    }
    if (change != nullptr) {
      const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before));
      const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(before + 32));
      const Word lo = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r0, p0)));
      const Word hi = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(r1, p1)));
      *change = ~(lo | hi << 32);
    }
  }
};

__attribute__((target("avx2"))) void BuildMasksWide(const std::uint8_t* row, const std::uint8_t* seed,
                                                    std::uint32_t bytes, Word* differ, Word* change) {
  Drive<WideBlock>(row, seed, bytes, differ, change);
}

// 32 bytes at a time: the bits of each half byte looked up by a shuffle,
// summed per 8 bytes.
__attribute__((target("avx2,popcnt"))) std::uint32_t CountSetBitsWide(const std::uint8_t* data,
                                                                      std::uint32_t bytes) {
  const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1, 2, 1, 2, 2, 3, 1,
                                         2, 2, 3, 2, 3, 3, 4);
  const __m256i low = _mm256_set1_epi8(0x0F);
  __m256i sum = _mm256_setzero_si256();
  std::uint32_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const __m256i bits = _mm256_add_epi8(_mm256_shuffle_epi8(table, _mm256_and_si256(v, low)),
                                         _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), low)));
    sum = _mm256_add_epi64(sum, _mm256_sad_epu8(bits, _mm256_setzero_si256()));
  }
  std::uint64_t dots = static_cast<std::uint64_t>(_mm256_extract_epi64(sum, 0)) +
                       static_cast<std::uint64_t>(_mm256_extract_epi64(sum, 1)) +
                       static_cast<std::uint64_t>(_mm256_extract_epi64(sum, 2)) +
                       static_cast<std::uint64_t>(_mm256_extract_epi64(sum, 3));
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, data + i, 8);
    dots += static_cast<std::uint64_t>(__builtin_popcountll(x));
  }
  for (; i < bytes; ++i) dots += kBitCount.v[data[i]];
  return static_cast<std::uint32_t>(dots);
}

bool HasWide() {
  __builtin_cpu_init();  // may run before the library's other constructors
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
}

std::atomic<bool> g_wide{HasWide()};

#else

// One byte at a time.
struct NarrowBlock {
  static inline void Run(const std::uint8_t* row, const std::uint8_t* before, const std::uint8_t* seed, Word* differ,
                         Word* change) {
    Word d = 0, c = 0;
    for (int k = 0; k < 64; ++k) {
      if (differ != nullptr) d |= static_cast<Word>(row[k] != seed[k]) << k;
      if (change != nullptr) c |= static_cast<Word>(row[k] != before[k]) << k;
    }
    if (differ != nullptr) *differ = d;
    if (change != nullptr) *change = c;
  }
};

#endif

}  // namespace

void BuildMasks(const std::uint8_t* row, const std::uint8_t* seed, std::uint32_t bytes, Word* differ, Word* change) {
#if defined(VSD_ROW_SCANS_WIDE)
  if (g_wide.load(std::memory_order_relaxed)) return BuildMasksWide(row, seed, bytes, differ, change);
#endif
  Drive<NarrowBlock>(row, seed, bytes, differ, change);
}

std::uint32_t CountSetBits(const std::uint8_t* data, std::uint32_t bytes) {
#if defined(VSD_ROW_SCANS_WIDE)
  if (g_wide.load(std::memory_order_relaxed)) return CountSetBitsWide(data, bytes);
#endif
  return CountSetBitsPlain(data, bytes);
}

bool WideScans() {
#if defined(VSD_ROW_SCANS_WIDE)
  return g_wide.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

bool UsePlainRowScans(bool plain) {
#if defined(VSD_ROW_SCANS_WIDE)
  if (!plain && !HasWide()) return false;
  g_wide.store(!plain, std::memory_order_relaxed);
  return true;
#else
  return plain;
#endif
}

}  // namespace row_scans
