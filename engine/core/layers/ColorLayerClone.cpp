// Cloning one plane of a stored line for a pass. The swath builder clones,
// masks and shifts a plane once per nozzle and pass; where the layer's
// shingler masks every byte alike, ClonePass does the three in one sweep
// over the span (mask while copying, shift while writing) instead of three,
// leaving the same bytes and the same span in the clone.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/shingling/Shingler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

std::atomic<bool> g_plainPasses{false};

inline Byte4Type BitsIn(unsigned b) { return ColorLayer::kDotsInByte[b & 0xFFu]; }

#if defined(__SSE2__)
// Set bits of each byte (0 to 8).
inline __m128i BitCounts(__m128i v) {
  const __m128i ones = _mm_set1_epi8(0x55), twos = _mm_set1_epi8(0x33), fours = _mm_set1_epi8(0x0F);
  __m128i c = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), ones));
  c = _mm_add_epi8(_mm_and_si128(c, twos), _mm_and_si128(_mm_srli_epi16(c, 2), twos));
  return _mm_and_si128(_mm_add_epi8(c, _mm_srli_epi16(c, 4)), fours);
}

// Per-byte counts are added up in bytes for this many steps (8 * 31 < 256)
// before they are summed into the 64-bit halves.
constexpr std::size_t kCountSteps = 31;

inline __m128i AddBytes(__m128i sums, __m128i counts) {
  return _mm_add_epi64(sums, _mm_sad_epu8(counts, _mm_setzero_si128()));
}

inline Byte4Type Total(__m128i sums) {
  return static_cast<Byte4Type>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
#endif

}  // namespace

// m[i] = src[i] & mask. Without a bit shift (t == 0) dst[i] = m[i] for the
// len bytes; with one, the masked row moved right by t bits over len + 1
// bytes: dst[i] = (m[i - 1] << (8 - t) | m[i] >> t), m[-1] = m[len] = 0. A
// right shift by s bits is t = s on the span's own first byte; a left shift
// by s is t = 8 - s one byte before it. Returns the set bits of m.
Byte4Type ColorLayer::CopyMaskedShifted(const ByteType* src, std::size_t len, ByteType mask, int t, ByteType* dst) {
  Byte4Type dots = 0;
  std::size_t i = 0;
  if (t == 0) {
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi8(static_cast<char>(mask));
    __m128i sums = _mm_setzero_si128();
    while (i + 16 <= len) {
      __m128i counts = _mm_setzero_si128();
      const std::size_t stop = std::min(len, i + 16 * kCountSteps);
      for (; i + 16 <= stop; i += 16) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), m);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        counts = _mm_add_epi8(counts, BitCounts(v));
      }
      sums = AddBytes(sums, counts);
    }
    dots += Total(sums);
#endif
    for (; i < len; ++i) {
      const unsigned b = src[i] & mask;
      dst[i] = static_cast<ByteType>(b);
      dots += BitsIn(b);
    }
    return dots;
  }
  unsigned before = 0;  // m[i - 1]
  if (len > 0) {
    before = src[0] & mask;
    dst[0] = static_cast<ByteType>(before >> t);
    dots += BitsIn(before);
    i = 1;
  }
#if defined(__SSE2__)
  // dst[i .. i + 15] from m[i - 1 .. i + 15], all inside the row.
  if (i + 16 <= len) {
    const __m128i m = _mm_set1_epi8(static_cast<char>(mask));
    const __m128i right = _mm_cvtsi32_si128(t);
    const __m128i left = _mm_cvtsi32_si128(8 - t);
    const __m128i keepLow = _mm_set1_epi8(static_cast<char>(0xFFu >> t));
    const __m128i keepHigh = _mm_set1_epi8(static_cast<char>((0xFFu << (8 - t)) & 0xFFu));
    __m128i sums = _mm_setzero_si128();
    while (i + 16 <= len) {
      __m128i counts = _mm_setzero_si128();
      const std::size_t stop = std::min(len, i + 16 * kCountSteps);
      for (; i + 16 <= stop; i += 16) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), m);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i - 1)), m);
        const __m128i out = _mm_or_si128(_mm_and_si128(_mm_srl_epi16(a, right), keepLow),
                                         _mm_and_si128(_mm_sll_epi16(b, left), keepHigh));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
        counts = _mm_add_epi8(counts, BitCounts(a));
      }
      sums = AddBytes(sums, counts);
    }
    dots += Total(sums);
    before = src[i - 1] & mask;
  }
#endif
  for (; i < len; ++i) {
    const unsigned b = src[i] & mask;
    dst[i] = static_cast<ByteType>(((before << 8 | b) >> t) & 0xFFu);
    dots += BitsIn(b);
    before = b;
  }
  dst[len] = static_cast<ByteType>((before << (8 - t)) & 0xFFu);
  return dots;
}

bool ColorLayer::UsePlainPasses(bool plain) {
  g_plainPasses.store(plain, std::memory_order_relaxed);
  return true;
}

ColorLayer ColorLayer::CloneSpan(ByteType plane, Byte2Type planeRowBytes, ColorLayerDataHeap& heap, bool keepSpan,
                                 PassCopy* pass) const {
  ColorLayer clone(*this);
  // The new block is cleared here, around the span copied into it rather
  // than whole before the copy, and only where earlier users of the block
  // left bytes: every clone of a page goes through this, and a block is far
  // wider than most spans.
  Byte4Type writtenLow = 0;
  Byte4Type writtenHigh = 0;
  clone.m_pbBase = heap.GetAvailableMemoryWritten(&writtenLow, &writtenHigh);
  clone.m_pbBlockLow = clone.m_pbBase != nullptr ? clone.m_pbBase - heap.m_b2Guard : nullptr;
  clone.m_pbBlockHigh = clone.m_pbBase != nullptr ? clone.m_pbBase + heap.m_b2BlockSize + heap.m_b2Guard : nullptr;
  // Clears the written bytes of the new block in [from, to).
  auto clear = [&](ByteType* from, ByteType* to) {
    from = std::max(from, clone.m_pbBlockLow + writtenLow);
    to = std::min(to, clone.m_pbBlockLow + writtenHigh);
    if (from < to) std::memset(from, 0, static_cast<std::size_t>(to - from));
  };
  ByteType* base = clone.m_pbBase;
  if (base == nullptr || m_pbBase == nullptr) {
    if (base != nullptr) clear(clone.m_pbBlockLow, clone.m_pbBlockHigh);
    clone.m_pbFirst = base;
    clone.m_pbEnd = base;
    clone.m_pbLimit = base;
    return clone;
  }
  const std::ptrdiff_t first = m_pbFirst - m_pbBase;
  const std::ptrdiff_t length = m_pbEnd - m_pbFirst;
  clone.m_pbFirst = base + first;
  clone.m_pbLimit = base + (m_pbLimit - m_pbBase);
  clone.m_pbEnd = clone.m_pbFirst;

  // The plane's span must lie inside this layer's block and the new block
  // (guards included); otherwise the clone prints nothing.
  const std::ptrdiff_t sourceFirst = first + std::ptrdiff_t(plane) * planeRowBytes;
  const bool inSource = m_pbBlockLow == nullptr || (sourceFirst >= m_pbBlockLow - m_pbBase &&
                                                    sourceFirst + length <= m_pbBlockHigh - m_pbBase);
  const bool fits = length > 0 && plane < std::max(PlaneCount(), 1) && inSource &&
                    first >= clone.m_pbBlockLow - base && first + length <= clone.m_pbBlockHigh - base;
  // A plane that owes no more passes gives an empty span, and its bytes stay
  // out of the block as well: the swath builder rotates a fire group over
  // the columns of all its rows, and bytes left beyond an empty span would
  // print the plane's dots once more, masked by no pass and counted by none.
  const bool owed = keepSpan || (plane < kMaxPlanes && m_ab2PassesLeft[plane] != 0);
  if (!fits || !owed) {
    clear(clone.m_pbBlockLow, clone.m_pbBlockHigh);
    // An empty span, placed inside the new block so that shifting the
    // clone stays there too.
    if (first < clone.m_pbBlockLow - base || first > clone.m_pbBlockHigh - base) {
      clone.m_pbFirst = base;
      clone.m_pbEnd = base;
    }
    return clone;
  }
  ByteType* spanEnd = clone.m_pbFirst + length;
  if (pass == nullptr) {
    clear(clone.m_pbBlockLow, clone.m_pbFirst);
    std::memcpy(clone.m_pbFirst, m_pbBase + sourceFirst, static_cast<std::size_t>(length));
    clear(spanEnd, clone.m_pbBlockHigh);
    clone.m_pbEnd = spanEnd;
    return clone;
  }
  // The bit part of the pass's shift widens the span by the byte it moves
  // bits into: after its end for a right shift, before its start for a left
  // one, as the in-place shift does.
  const bool right = pass->shift > 0;
  const int bits = (right ? static_cast<int>(pass->shift) : -static_cast<int>(pass->shift)) % 256 % 8;
  const int t = bits == 0 ? 0 : right ? bits : 8 - bits;
  ByteType* from = clone.m_pbFirst - (!right && bits != 0 ? 1 : 0);
  ByteType* to = spanEnd + (right && bits != 0 ? 1 : 0);
  clear(clone.m_pbBlockLow, from);
  pass->dots = CopyMaskedShifted(m_pbBase + sourceFirst, static_cast<std::size_t>(length), pass->mask, t, from);
  clear(to, clone.m_pbBlockHigh);
  clone.m_pbFirst = from;
  clone.m_pbEnd = to;
  pass->copied = true;
  return clone;
}

ColorLayer ColorLayer::ClonePass(ByteType plane, Byte2Type planeRowBytes, ColorLayerDataHeap& heap,
                                 Byte2Type swathCounter, Byte2Type nozzle, Byte4Type* dotCount,
                                 std::int16_t shift) const {
  PassCopy pass;
  // The mask is taken exactly when Shingle would have been called: a clone
  // is masked only when its layer holds data.
  const bool uniform = !m_fEmpty && !g_plainPasses.load(std::memory_order_relaxed) && m_pShingler != nullptr &&
                       plane < kMaxPlanes &&
                       m_pShingler->TakeUniformMask(m_ab2MaskIndex[plane], swathCounter, nozzle, &pass.mask);
  if (!uniform) {
    ColorLayer clone = CloneSpan(plane, planeRowBytes, heap, false, nullptr);
    if (!clone.IsEmpty()) {
      clone.Shingle(swathCounter, nozzle, dotCount, plane);
      clone.Shift(shift);
    }
    return clone;
  }
  pass.shift = shift;
  ColorLayer clone = CloneSpan(plane, planeRowBytes, heap, false, &pass);
  if (clone.m_bReadsLeft == clone.m_bReadsPerPass && dotCount != nullptr) *dotCount += pass.dots;
  if (!pass.copied) {
    // Nothing was copied: the span is empty and the shift does the rest.
    clone.Shift(shift);
  } else if (shift > 0) {
    clone.ShiftRight(static_cast<ByteType>(shift % 256 / 8 * 8));
  } else if (shift < 0) {
    clone.ShiftLeft(static_cast<ByteType>((-static_cast<int>(shift)) % 256 / 8 * 8));
  }
  return clone;
}

void ColorLayer::NoteWrittenSpan(ColorLayerDataHeap& heap) const {
  if (m_pbBlockLow != nullptr) heap.NoteWritten(m_pbBlockLow, m_pbFirst, m_pbEnd);
}

ColorLayer ColorLayer::Clone(ByteType plane, Byte2Type planeRowBytes, ColorLayerDataHeap& heap) const {
  return CloneSpan(plane, planeRowBytes, heap, false, nullptr);
}

ColorLayer ColorLayer::Clone(ColorLayerDataHeap& heap) const { return CloneSpan(0, 0, heap, true, nullptr); }
