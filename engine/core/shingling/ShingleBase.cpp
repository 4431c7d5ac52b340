// ShingleBase and ShingleRotatingMasks: pass counts, mask bytes and the
// common AND-and-count step that runs over every byte of every pass.
#include "engine/core/shingling/ShingleBase.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// Counts the set bits of v at compile time; for example, BitsOf(5) is 2.
constexpr ByteType BitsOf(unsigned v) {
  ByteType n = 0;
  for (; v != 0; v >>= 1) {
    n = static_cast<ByteType>(n + (v & 1u));
  }
  return n;
}

}  // namespace

// The macros expand to 256 BitsOf calls in order, so kBitCount[b] is the bit count of b. They are
// undefined right after use.
#define VSD_BITS4(b) BitsOf(b), BitsOf(b + 1), BitsOf(b + 2), BitsOf(b + 3)
#define VSD_BITS16(b) VSD_BITS4(b), VSD_BITS4(b + 4), VSD_BITS4(b + 8), VSD_BITS4(b + 12)
#define VSD_BITS64(b) VSD_BITS16(b), VSD_BITS16(b + 16), VSD_BITS16(b + 32), VSD_BITS16(b + 48)
const ByteType ShingleBase::kBitCount[256] = {VSD_BITS64(0u), VSD_BITS64(64u), VSD_BITS64(128u),
                                              VSD_BITS64(192u)};
#undef VSD_BITS64
#undef VSD_BITS16
#undef VSD_BITS4

ShingleBase::ShingleBase() : m_b2Passes(1), m_abMasks{} {}

ShingleBase::ShingleBase(Byte2Type passes, const ByteType* masks) : m_b2Passes(passes), m_abMasks{} {
  // Copies at most passes and kMaxMasks masks. With null masks every entry stays 0, as when the
  // mask-set and 12_2on2off shinglers pass nullptr.
  for (int i = 0; masks != nullptr && i < passes && i < kMaxMasks; ++i) {
    m_abMasks[i] = masks[i];
  }
}

ShingleBase::~ShingleBase() = default;

void ShingleBase::SaveParameters(ByteType, Byte2Type, Byte4Type) {}

void ShingleBase::InitializeColor(ByteType) {}

Byte2Type ShingleBase::GetMaxPasses() { return m_b2Passes; }

Byte2Type ShingleBase::GetInitialMask(Byte2Type, Byte2Type, Byte4Type) { return 0; }

ByteType ShingleBase::Shingle(Byte2Type, Byte2Type, Byte2Type, Byte4Type*, ByteType*, ByteType*) { return 0; }

void ShingleBase::TestInvariant(char*, int) {}

// Sixteen bytes a step where SSE2 is there, then eight (the mask repeated
// over a 64-bit word, the dots counted by a SWAR population count), the
// bytes that fill no word one at a time.
ByteType ShingleBase::MaskSpan(ByteType mask, Byte4Type* dotCount, ByteType* first, ByteType* end) {
  // The span's dots are summed locally and added to *dotCount once, so the count accumulates over
  // calls. An empty span adds 0 and still returns the mask.
  Byte4Type dots = 0;
  ByteType* p = first;
#if defined(__SSE2__)
  // Sixteen bytes a step: bits counted per byte by halving sums, the bytes
  // then summed by _mm_sad_epu8.
  if (end - p >= 16) {
    const __m128i m = _mm_set1_epi8(static_cast<char>(mask));
    const __m128i ones = _mm_set1_epi8(0x55), twos = _mm_set1_epi8(0x33), fours = _mm_set1_epi8(0x0F);
    __m128i sums = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
      const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), m);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
      // The 16-bit shifts pull bits across from the neighbouring byte. ANDing with 55, 33 and 0F
      // drops them, so each byte ends up holding its own bit count, at most 8.
      __m128i c = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), ones));
      c = _mm_add_epi8(_mm_and_si128(c, twos), _mm_and_si128(_mm_srli_epi16(c, 2), twos));
      c = _mm_and_si128(_mm_add_epi8(c, _mm_srli_epi16(c, 4)), fours);
      // _mm_sad_epu8 against zero adds the eight byte counts of each half into that half's 64-bit
      // lane.
      sums = _mm_add_epi64(sums, _mm_sad_epu8(c, _mm_setzero_si128()));
    }
    // The low 32 bits of the two lanes hold the totals of the two halves.
    dots += static_cast<Byte4Type>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  if (end > p) {
    // The mask is copied into all eight bytes; for example, 55 becomes 5555555555555555.
    const std::uint64_t wide = 0x0101010101010101ull * mask;
    for (; end - p >= 8; p += 8) {
      std::uint64_t w;
      // memcpy reads and writes the word at any alignment without breaking aliasing rules.
      std::memcpy(&w, p, 8);
      w &= wide;
      std::memcpy(p, &w, 8);
      std::uint64_t c = w - ((w >> 1) & 0x5555555555555555ull);
      c = (c & 0x3333333333333333ull) + ((c >> 2) & 0x3333333333333333ull);
      c = (c + (c >> 4)) & 0x0F0F0F0F0F0F0F0Full;
      // Multiplying by 0101010101010101 sums the eight byte counts into the top byte. The total is
      // at most 64, so it cannot carry out of that byte.
      dots += static_cast<Byte4Type>((c * 0x0101010101010101ull) >> 56);
    }
  }
  // The bytes that fill no whole word are counted one at a time through kBitCount; this is every
  // byte when the span is shorter than eight.
  for (; p < end; ++p) {
    const ByteType b = static_cast<ByteType>(*p & mask);
    *p = b;
    dots += kBitCount[b];
  }
  *dotCount += dots;
  return mask;
}

Byte2Type ShingleBase::CommonInitialMask(Byte2Type swathCounter, Byte4Type rasterLine) const {
  // Example: passes 4, rasterLine 6 and swathCounter 3 give (2 + 3) mod 4 = 1, so the start moves
  // by one mask per line and per swath.
  return static_cast<Byte2Type>(((rasterLine % m_b2Passes) + (swathCounter % m_b2Passes)) % m_b2Passes);
}

ShingleRotatingMasks::ShingleRotatingMasks(Byte2Type passes, const ByteType* masks) : ShingleBase(passes, masks) {}

ShingleRotatingMasks::~ShingleRotatingMasks() = default;

Byte2Type ShingleRotatingMasks::GetInitialMask(Byte2Type swathCounter, Byte2Type, Byte4Type rasterLine) {
  return CommonInitialMask(swathCounter, rasterLine);
}

ByteType ShingleRotatingMasks::Shingle(Byte2Type maskIndex, Byte2Type, Byte2Type, Byte4Type* dotCount,
                                       ByteType* first, ByteType* end) {
  // maskIndex wraps over the passes: with two passes, index 3 takes mask 1.
  return MaskSpan(m_abMasks[maskIndex % m_b2Passes], dotCount, first, end);
}

bool ShingleRotatingMasks::TakeUniformMask(Byte2Type maskIndex, Byte2Type, Byte2Type, ByteType* mask) {
  *mask = m_abMasks[maskIndex % m_b2Passes];
  return true;
}
