// Storing, splitting, masking, shifting, merging and counting one ink's
// binary line. Runs once per raster line and ink (AddData) and once per
// nozzle and pass (Clone, Shingle, Shift): nothing here allocates.
#include "engine/core/layers/ColorLayer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>

#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/shingling/Shingler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// The eight single-bit masks of the generic split, by output bit position.
constexpr ByteType kSingleBit[8] = {128, 64, 32, 16, 8, 4, 2, 1};

// Split tables for n planes: the bits that input byte i of a group (value b)
// gives to plane p, already at their places in p's output byte. Built from
// the group rule: group bit j = 8i + q (q from the most significant bit)
// goes to plane j mod n as output bit 7 - j / n.
template <int N>
struct SplitTable {
  ByteType bits[N][N][256];
};

template <int N>
constexpr SplitTable<N> MakeSplitTable() {
  SplitTable<N> t{};
  for (int i = 0; i < N; ++i) {
    for (int b = 0; b < 256; ++b) {
      for (int q = 0; q < 8; ++q) {
        if ((b & (0x80 >> q)) == 0) continue;
        const int j = 8 * i + q;
        t.bits[i][j % N][b] = static_cast<ByteType>(t.bits[i][j % N][b] | kSingleBit[j / N]);
      }
    }
  }
  return t;
}

constexpr SplitTable<2> kSplit2 = MakeSplitTable<2>();
constexpr SplitTable<3> kSplit3 = MakeSplitTable<3>();
constexpr SplitTable<4> kSplit4 = MakeSplitTable<4>();

// Group kernels: `groups` groups of n bytes from src, one byte per group
// ORed into each plane row out + p * rowBytes.
void SplitGroupsGeneric(int planes, const ByteType* src, std::size_t groups, ByteType* out, std::size_t rowBytes) {
  const int bitsPerGroup = 8 * planes;
  for (std::size_t g = 0; g < groups; ++g, src += planes) {
    for (int j = 0; j < bitsPerGroup; ++j) {
      if ((src[j / 8] & kSingleBit[j % 8]) != 0) {
        out[(j % planes) * rowBytes + g] |= kSingleBit[j / planes];
      }
    }
  }
}

void SplitGroups2(const ByteType* src, std::size_t groups, ByteType* out, std::size_t rowBytes) {
  ByteType* p0 = out;
  ByteType* p1 = out + rowBytes;
  std::size_t g = 0;
#if defined(__SSE2__)
  // Sixteen groups a step: each group as a 16-bit word (first byte high)
  // has its bits unshuffled in three swaps, the even columns gathering in
  // the high byte (plane 0) and the odd ones in the low byte (plane 1).
  for (; g + 16 <= groups; g += 16, src += 32) {
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * h));
      x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
      __m128i t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi16(x, 1)), _mm_set1_epi16(0x2222));
      x = _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi16(t, 1));
      t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi16(x, 2)), _mm_set1_epi16(0x0C0C));
      x = _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi16(t, 2));
      t = _mm_and_si128(_mm_xor_si128(x, _mm_srli_epi16(x, 4)), _mm_set1_epi16(0x00F0));
      half[h] = _mm_xor_si128(_mm_xor_si128(x, t), _mm_slli_epi16(t, 4));
    }
    const __m128i even = _mm_packus_epi16(_mm_srli_epi16(half[0], 8), _mm_srli_epi16(half[1], 8));
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i odd = _mm_packus_epi16(_mm_and_si128(half[0], lowByte), _mm_and_si128(half[1], lowByte));
    __m128i* q0 = reinterpret_cast<__m128i*>(p0 + g);
    __m128i* q1 = reinterpret_cast<__m128i*>(p1 + g);
    _mm_storeu_si128(q0, _mm_or_si128(_mm_loadu_si128(q0), even));
    _mm_storeu_si128(q1, _mm_or_si128(_mm_loadu_si128(q1), odd));
  }
#endif
  for (; g < groups; ++g, src += 2) {
    const ByteType b0 = src[0];
    const ByteType b1 = src[1];
    p0[g] |= kSplit2.bits[0][0][b0] | kSplit2.bits[1][0][b1];
    p1[g] |= kSplit2.bits[0][1][b0] | kSplit2.bits[1][1][b1];
  }
}

void SplitGroups3(const ByteType* src, std::size_t groups, ByteType* out, std::size_t rowBytes) {
  ByteType* p0 = out;
  ByteType* p1 = out + rowBytes;
  ByteType* p2 = out + 2 * rowBytes;
  for (std::size_t g = 0; g < groups; ++g, src += 3) {
    const ByteType b0 = src[0];
    const ByteType b1 = src[1];
    const ByteType b2 = src[2];
    p0[g] |= kSplit3.bits[0][0][b0] | kSplit3.bits[1][0][b1] | kSplit3.bits[2][0][b2];
    p1[g] |= kSplit3.bits[0][1][b0] | kSplit3.bits[1][1][b1] | kSplit3.bits[2][1][b2];
    p2[g] |= kSplit3.bits[0][2][b0] | kSplit3.bits[1][2][b1] | kSplit3.bits[2][2][b2];
  }
}

void SplitGroups4(const ByteType* src, std::size_t groups, ByteType* out, std::size_t rowBytes) {
  for (std::size_t g = 0; g < groups; ++g, src += 4) {
    const ByteType b0 = src[0];
    const ByteType b1 = src[1];
    const ByteType b2 = src[2];
    const ByteType b3 = src[3];
    for (int p = 0; p < 4; ++p) {
      out[p * rowBytes + g] |= kSplit4.bits[0][p][b0] | kSplit4.bits[1][p][b1] | kSplit4.bits[2][p][b2] |
                               kSplit4.bits[3][p][b3];
    }
  }
}

// Eight planes: plane p takes bit 7 - p of every input byte, input byte i
// landing in bit 7 - i; an 8x8 bit transpose.
void SplitGroups8(const ByteType* src, std::size_t groups, ByteType* out, std::size_t rowBytes) {
  for (std::size_t g = 0; g < groups; ++g, src += 8) {
    std::uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = (x << 8) | src[i];
    if (x == 0) continue;
    std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x = x ^ t ^ (t << 28);
    for (int p = 0; p < 8; ++p) {
      out[p * rowBytes + g] |= static_cast<ByteType>(x >> (56 - 8 * p));
    }
  }
}

void SplitGroups(int planes, const ByteType* src, std::size_t groups, ByteType* out, std::size_t rowBytes) {
  switch (planes) {
    case 2: SplitGroups2(src, groups, out, rowBytes); break;
    case 3: SplitGroups3(src, groups, out, rowBytes); break;
    case 4: SplitGroups4(src, groups, out, rowBytes); break;
    case 8: SplitGroups8(src, groups, out, rowBytes); break;
    default: SplitGroupsGeneric(planes, src, groups, out, rowBytes); break;
  }
}

// Byte of a row at offset `off` from its base for the merge look-ahead. A
// byte past both the line's limit and the span does not belong to this row
// (with several planes it is the next plane's first byte, with no guard the
// next block's), so it reads as zero.
inline unsigned RowByte(const ByteType* row, std::ptrdiff_t off, std::ptrdiff_t limitOff) {
  return off < limitOff ? row[off] : 0u;
}

// Whether the 32 bytes from p are all zero.
inline bool Blank32(const ByteType* p) {
  std::uint64_t w[4];
  std::memcpy(w, p, sizeof(w));
  return (w[0] | w[1] | w[2] | w[3]) == 0;
}

// The first non-zero byte of [from, end), or end; blank stretches are
// passed over 32 bytes a step, then eight.
const ByteType* FirstNonZero(const ByteType* from, const ByteType* end) {
  while (end - from >= 32 && Blank32(from)) from += 32;
  for (; end - from >= 8; from += 8) {
    std::uint64_t w;
    std::memcpy(&w, from, 8);
    if (w != 0) break;
  }
  while (from < end && *from == 0) ++from;
  return from;
}

// One past the last non-zero byte of [from, end); from when all are zero.
const ByteType* EndOfNonZero(const ByteType* from, const ByteType* end) {
  while (end - from >= 32 && Blank32(end - 32)) end -= 32;
  for (; end - from >= 8; end -= 8) {
    std::uint64_t w;
    std::memcpy(&w, end - 8, 8);
    if (w != 0) break;
  }
  while (end > from && end[-1] == 0) --end;
  return end;
}

}  // namespace

const ByteType ColorLayer::kDotsInByte[256] = {
#define VSD_B2(n) n, n + 1, n + 1, n + 2
#define VSD_B4(n) VSD_B2(n), VSD_B2(n + 1), VSD_B2(n + 1), VSD_B2(n + 2)
#define VSD_B6(n) VSD_B4(n), VSD_B4(n + 1), VSD_B4(n + 1), VSD_B4(n + 2)
    VSD_B6(0), VSD_B6(1), VSD_B6(1), VSD_B6(2)
#undef VSD_B6
#undef VSD_B4
#undef VSD_B2
};

ColorLayer::ColorLayer()
    : m_bMaskSetNum(0),
      m_pbBase(nullptr),
      m_pbLimit(nullptr),
      m_pbFirst(nullptr),
      m_pbEnd(nullptr),
      m_bReadsLeft(0),
      m_ab2PassesLeft{},
      m_ab2MaskIndex{},
      m_bPlanes(0),
      m_b4RasterLine(0),
      m_pShingler(nullptr),
      m_bReadsPerPass(0),
      m_b2MaxPass(9888),
      m_b2Passes(9888),
      m_fEmpty(1),
      m_b4DotCount(0),
      m_pbBlockLow(nullptr),
      m_pbBlockHigh(nullptr) {
  std::fill(std::begin(m_ab2MaskIndex), std::end(m_ab2MaskIndex), kNoMask);
}

ColorLayer& ColorLayer::operator=(const ColorLayer& other) {
  if (this == &other) return *this;
  m_pbBase = other.m_pbBase;
  m_pbLimit = other.m_pbLimit;
  m_pbFirst = other.m_pbFirst;
  m_pbEnd = other.m_pbEnd;
  m_bReadsLeft = other.m_bReadsLeft;
  const int planes = other.PlaneCount();
  for (int p = 0; p < planes; ++p) {
    m_ab2PassesLeft[p] = other.m_ab2PassesLeft[p];
    m_ab2MaskIndex[p] = other.m_ab2MaskIndex[p];
  }
  m_bPlanes = other.m_bPlanes;
  m_b4RasterLine = other.m_b4RasterLine;
  m_pShingler = other.m_pShingler;
  m_bReadsPerPass = other.m_bReadsPerPass;
  m_b2MaxPass = other.m_b2MaxPass;
  m_b2Passes = other.m_b2Passes;
  m_fEmpty = other.m_fEmpty;
  m_b4DotCount = other.m_b4DotCount;
  m_pbBlockLow = other.m_pbBlockLow;
  m_pbBlockHigh = other.m_pbBlockHigh;
  return *this;
}

int ColorLayer::PlaneCount() const { return std::min<int>(m_bPlanes, kMaxPlanes); }

void ColorLayer::TakeBlock(ColorLayerDataHeap& heap, bool cleared) {
  m_pbBase = cleared ? heap.GetAvailableMemory() : heap.GetAvailableMemoryUncleared();
  if (m_pbBase == nullptr) {
    m_pbBlockLow = nullptr;
    m_pbBlockHigh = nullptr;
    return;
  }
  m_pbBlockLow = m_pbBase - heap.m_b2Guard;
  m_pbBlockHigh = m_pbBase + heap.m_b2BlockSize + heap.m_b2Guard;
}

void ColorLayer::MakeEmpty(ByteType* base, ByteType* limit) {
  m_pbBase = base;
  m_pbLimit = limit;
  m_pbFirst = base;
  m_pbEnd = base;
  m_fEmpty = 1;
  const int planes = PlaneCount();
  for (int p = 0; p < planes; ++p) {
    m_ab2PassesLeft[p] = 0;
    m_ab2MaskIndex[p] = kNoMask;
  }
}

Byte4Type ColorLayer::AddData(ColorLayerDataHeap& heap, Byte4Type rasterLine, Byte2Type planeRowBytes,
                              ByteType planes, ByteType* lineStart, ByteType* lineEnd, ByteType* dataStart,
                              ByteType* dataEnd) {
  m_bPlanes = planes;
  m_b4RasterLine = rasterLine;

  // Everything that decides where bytes are written is checked before the
  // first write: a line or split that does not fit one block is refused.
  const bool hasLine = lineStart != nullptr && lineEnd != nullptr;
  const bool hasData = dataStart != nullptr && dataEnd != nullptr;
  const std::size_t width = hasLine && lineEnd >= lineStart ? static_cast<std::size_t>(lineEnd - lineStart) : 0;
  // With several planes, the whole groups of the line must fit their plane
  // rows and the rows the block; a last, partial group only gets in where
  // its row has room for it.
  const bool fits = width <= heap.m_b2BlockSize &&
                    (planes < 2 || (width / planes <= planeRowBytes &&
                                    std::size_t(planes) * planeRowBytes <= heap.m_b2BlockSize));
  if (planes < 1 || planes > kMaxPlanes || heap.m_b2BlockCount == 0 || !fits ||
      (lineStart == nullptr) != (lineEnd == nullptr) || (hasLine && lineEnd < lineStart) ||
      (hasData && (!hasLine || dataStart < lineStart || dataEnd > lineEnd || dataEnd < dataStart))) {
    m_pbBlockLow = nullptr;
    m_pbBlockHigh = nullptr;
    MakeEmpty(nullptr, nullptr);
    return 0;
  }

  const ByteType* f = nullptr;
  const ByteType* l = nullptr;
  if (hasData) {
    f = FirstNonZero(dataStart, dataEnd);
    if (f < dataEnd) l = EndOfNonZero(f, dataEnd);
  }

  // A one-plane line is copied whole into its span, so its block is
  // cleared only around it; split planes are ORed into a cleared block.
  const bool copied = planes < 2 && l != nullptr;
  TakeBlock(heap, !copied);
  ByteType* base = m_pbBase;
  if (l == nullptr) {
    MakeEmpty(base, base + width);
    return 1;
  }

  // Whole pixel groups from lineStart: the group start is cleared up to the
  // first data byte in the caller's line and the end rounded up.
  ByteType* g = lineStart + (f - lineStart) / planes * planes;
  std::memset(g, 0, static_cast<std::size_t>(f - g));
  const std::size_t spanBytes = static_cast<std::size_t>(l - g);
  const ByteType* h = g + (spanBytes + planes - 1) / planes * planes;
  if (copied) {
    ByteType* spanStart = base + (g - lineStart);
    std::memset(m_pbBlockLow, 0, static_cast<std::size_t>(spanStart - m_pbBlockLow));
    std::memset(spanStart + spanBytes, 0, static_cast<std::size_t>(m_pbBlockHigh - (spanStart + spanBytes)));
  }

  m_pbBase = base;
  m_pbLimit = base + width / planes;
  m_pbFirst = base + (g - lineStart) / planes;
  m_pbEnd = m_pbFirst + (h - g) / planes;

  if (planes < 2) {
    std::memcpy(base + (g - lineStart), g, spanBytes);
  } else if (h <= lineEnd) {
    SplitData(planeRowBytes, lineStart, lineEnd, g, h);
  } else {
    // The last group runs past the caller's line: its missing bytes read as
    // zero instead of being read from beyond the line.
    const ByteType* whole = g + static_cast<std::size_t>(lineEnd - g) / planes * planes;
    SplitData(planeRowBytes, lineStart, lineEnd, g, whole);
    const std::size_t tailOffset = static_cast<std::size_t>(whole - lineStart) / planes;
    if (tailOffset < planeRowBytes) {
      ByteType tail[kMaxPlanes] = {};
      std::memcpy(tail, whole, static_cast<std::size_t>(lineEnd - whole));
      SplitGroups(planes, tail, 1, base + tailOffset, planeRowBytes);
    } else {
      m_pbEnd = base + tailOffset;
    }
  }

  m_bReadsPerPass = 1;
  m_bReadsLeft = 1;
  m_fEmpty = 0;
  for (int p = 0; p < planes; ++p) {
    m_ab2PassesLeft[p] = 1;
    m_ab2MaskIndex[p] = kNoMask;
  }
  return 1;
}

void ColorLayer::SplitData(Byte2Type planeRowBytes, const ByteType* lineStart, const ByteType* lineEnd,
                           const ByteType* groupStart, const ByteType* groupEnd) {
  switch (m_bPlanes) {
    case 2: SplitData2To1(planeRowBytes, lineStart, lineEnd, groupStart, groupEnd); break;
    case 3: SplitData3To1(planeRowBytes, lineStart, lineEnd, groupStart, groupEnd); break;
    case 4: SplitData4To1(planeRowBytes, lineStart, lineEnd, groupStart, groupEnd); break;
    case 8: SplitData8To1(planeRowBytes, lineStart, lineEnd, groupStart, groupEnd); break;
    default: SplitDataGeneric(planeRowBytes, lineStart, lineEnd, groupStart, groupEnd); break;
  }
}

void ColorLayer::SplitDataGeneric(Byte2Type planeRowBytes, const ByteType* lineStart, const ByteType*,
                                  const ByteType* groupStart, const ByteType* groupEnd) {
  const int n = m_bPlanes;
  if (n < 1) return;
  SplitGroupsGeneric(n, groupStart, static_cast<std::size_t>(groupEnd - groupStart) / n,
                     m_pbBase + (groupStart - lineStart) / n, planeRowBytes);
}

void ColorLayer::SplitData2To1(Byte2Type planeRowBytes, const ByteType* lineStart, const ByteType*,
                               const ByteType* groupStart, const ByteType* groupEnd) {
  SplitGroups2(groupStart, static_cast<std::size_t>(groupEnd - groupStart) / 2,
               m_pbBase + (groupStart - lineStart) / 2, planeRowBytes);
}

void ColorLayer::SplitData3To1(Byte2Type planeRowBytes, const ByteType* lineStart, const ByteType*,
                               const ByteType* groupStart, const ByteType* groupEnd) {
  SplitGroups3(groupStart, static_cast<std::size_t>(groupEnd - groupStart) / 3,
               m_pbBase + (groupStart - lineStart) / 3, planeRowBytes);
}

void ColorLayer::SplitData4To1(Byte2Type planeRowBytes, const ByteType* lineStart, const ByteType*,
                               const ByteType* groupStart, const ByteType* groupEnd) {
  SplitGroups4(groupStart, static_cast<std::size_t>(groupEnd - groupStart) / 4,
               m_pbBase + (groupStart - lineStart) / 4, planeRowBytes);
}

void ColorLayer::SplitData8To1(Byte2Type planeRowBytes, const ByteType* lineStart, const ByteType*,
                               const ByteType* groupStart, const ByteType* groupEnd) {
  SplitGroups8(groupStart, static_cast<std::size_t>(groupEnd - groupStart) / 8,
               m_pbBase + (groupStart - lineStart) / 8, planeRowBytes);
}

void ColorLayer::GetData(ByteType** base, ByteType** first, ByteType** end, ByteType** limit) const {
  *base = m_pbBase;
  *first = m_pbFirst;
  *end = m_pbEnd;
  *limit = m_pbLimit;
}

void ColorLayer::SetData(ByteType* base, ByteType* first, ByteType* end, ByteType* limit) {
  m_pbBase = base;
  m_pbFirst = first;
  m_pbEnd = end;
  m_pbLimit = limit;
}

// --- pass bookkeeping ------------------------------------------------------

void ColorLayer::AssignShingler(Shingler* shingler) {
  m_pShingler = shingler;
  // A bank whose mode has no shingler prints its lines whole, in one pass.
  SetMaxPasses(shingler != nullptr ? shingler->GetMaxPasses() : Byte2Type(1));
}

void ColorLayer::SetMaxPasses(Byte2Type passes) {
  m_b2Passes = passes;
  m_b2MaxPass = static_cast<Byte2Type>(m_bPlanes * passes);
  if (!m_fEmpty) {
    const int planes = PlaneCount();
    for (int p = 0; p < planes; ++p) m_ab2PassesLeft[p] = passes;
  }
}

void ColorLayer::SetNumberOfReadsPerPass(ByteType reads) {
  m_bReadsPerPass = reads;
  m_bReadsLeft = reads;
}

void ColorLayer::InitializeShingleMask(Byte2Type swathCounter, Byte2Type nozzle, Byte4Type rasterLine,
                                       ByteType plane) {
  if (m_pShingler == nullptr) return;
  m_pShingler->SaveParameters(m_bMaskSetNum, swathCounter, rasterLine);
  if (!m_fEmpty && plane < kMaxPlanes && m_ab2MaskIndex[plane] == kNoMask) {
    m_ab2MaskIndex[plane] = m_pShingler->GetInitialMask(swathCounter, nozzle, rasterLine);
  }
}

void ColorLayer::IncrementShingleMask(ByteType plane) {
  if (plane < kMaxPlanes && m_bReadsLeft == m_bReadsPerPass) {
    m_ab2MaskIndex[plane] = static_cast<Byte2Type>(m_ab2MaskIndex[plane] + 1);
  }
}

ByteType ColorLayer::Shingle(Byte2Type swathCounter, Byte2Type nozzle, Byte4Type* dotCount, ByteType plane) {
  if (m_pShingler == nullptr || plane >= kMaxPlanes) return 0;
  Byte4Type dots = 0;
  const ByteType mask =
      m_pShingler->Shingle(m_ab2MaskIndex[plane], swathCounter, nozzle, &dots, m_pbFirst, m_pbEnd);
  if (m_bReadsLeft == m_bReadsPerPass && dotCount != nullptr) *dotCount += dots;
  return mask;
}

void ColorLayer::Decrement(ByteType plane) {
  --m_bReadsLeft;
  if (m_bReadsLeft == 0) {
    m_bReadsLeft = m_bReadsPerPass;
    if (plane < kMaxPlanes && m_ab2PassesLeft[plane] > 0) --m_ab2PassesLeft[plane];
    AreSegmentsEmpty();
  }
}

void ColorLayer::AreSegmentsEmpty() {
  const int planes = PlaneCount();
  for (int p = 0; p < planes; ++p) {
    if (m_ab2PassesLeft[p] != 0) {
      m_fEmpty = 0;
      return;
    }
  }
  m_fEmpty = 1;
}

void ColorLayer::Finish() {
  m_fEmpty = 1;
  const int planes = PlaneCount();
  for (int p = 0; p < planes; ++p) m_ab2PassesLeft[p] = 0;
}

Byte4Type ColorLayer::AlreadyInUse() const {
  if (m_bReadsLeft < m_bReadsPerPass) return 1;
  const int planes = PlaneCount();
  for (int p = 0; p < planes; ++p) {
    if (m_ab2PassesLeft[p] < m_b2Passes) return 1;
  }
  return 0;
}

Byte2Type ColorLayer::GetCurrentPass() const {
  Byte2Type sum = 0;
  const int planes = PlaneCount();
  for (int p = 0; p < planes; ++p) sum = static_cast<Byte2Type>(sum + m_ab2PassesLeft[p]);
  return sum;
}

// --- shifting --------------------------------------------------------------

void ColorLayer::Shift(std::int16_t amount) {
  if (amount > 0) {
    ShiftRight(static_cast<ByteType>(amount % 256));
  } else if (amount < 0) {
    ShiftLeft(static_cast<ByteType>((-static_cast<int>(amount)) % 256));
  }
}

namespace {

inline std::uint64_t LoadBigEndian(const ByteType* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return __builtin_bswap64(w);
}

inline void StoreBigEndian(ByteType* p, std::uint64_t w) {
  w = __builtin_bswap64(w);
  std::memcpy(p, &w, 8);
}

}  // namespace

// The span is shifted eight bytes a step, as big-endian words that take
// their carry from the byte beside them; the bytes that do not fill a word
// one at a time, in the same order as a byte-by-byte shift would go.
void ColorLayer::ShiftRight(ByteType bits) {
  if (m_fEmpty || m_pbBase == nullptr) return;
  const int s = bits % 8;
  const int k = bits / 8;
  if (s != 0) {
    *m_pbEnd++ = 0;
    // From the end down: byte p takes the low bits of p - 1, which is not
    // yet shifted.
    ByteType* p = m_pbEnd;
    while (p - m_pbFirst >= 9) {
      p -= 8;
      const std::uint64_t w = LoadBigEndian(p);
      StoreBigEndian(p, (w >> s) | (static_cast<std::uint64_t>(p[-1]) << (64 - s)));
    }
    for (--p; p > m_pbFirst; --p) {
      *p = static_cast<ByteType>((*p >> s) | (p[-1] << (8 - s)));
    }
    *m_pbFirst = static_cast<ByteType>(*m_pbFirst >> s);
  }
  for (int i = 0; i < k; ++i) *--m_pbBase = 0;
}

void ColorLayer::ShiftLeft(ByteType bits) {
  if (m_fEmpty || m_pbBase == nullptr) return;
  const int s = bits % 8;
  const int k = bits / 8;
  if (s != 0) {
    *--m_pbFirst = 0;
    ByteType* last = m_pbEnd - 1;
    // From the start up: byte p takes the high bits of p + 1, not yet
    // shifted.
    ByteType* p = m_pbFirst;
    for (; last - p >= 8; p += 8) {
      const std::uint64_t w = LoadBigEndian(p);
      StoreBigEndian(p, (w << s) | (static_cast<std::uint64_t>(p[8]) >> (8 - s)));
    }
    for (; p < last; ++p) {
      *p = static_cast<ByteType>((*p << s) | (p[1] >> (8 - s)));
    }
    *last = static_cast<ByteType>(*last << s);
  }
  m_pbBase += k;
}

// --- merging two rows ------------------------------------------------------

namespace {

#if defined(__SSE2__)
std::atomic<bool> g_plainTwoPlaneMerge{false};

// The two-plane merge of byte k as 16-bit lane arithmetic: byte k in the high
// half of each word, byte k + 1 in the low half, the carry (bit 0 of plane
// 1's byte k - 1 in both rows) in bit 15 of row B's plane-0 word. Handles
// bytes [k, stop) sixteen at a time while k + 16 <= stop, reading byte
// k + 16 of every row; returns where it stopped, with *carry as the byte
// loop expects it there. Bytes from `stop` on are left to the byte loop:
// the caller passes the span end or the last byte whose successor is still
// in both rows, whichever comes first.
std::ptrdiff_t MergeTwoPlanesWide(ByteType* a0, ByteType* a1, ByteType* b0, ByteType* b1, std::ptrdiff_t k,
                                  std::ptrdiff_t stop, unsigned* carry) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bit8 = _mm_set1_epi16(0x0100);
  unsigned last = (*carry & 128u) != 0 ? 1u : 0u;  // bit 0 of a1 & b1 at k - 1
  for (; k + 16 <= stop; k += 16) {
    auto load = [](const ByteType* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i ca0 = load(a0 + k), na0 = load(a0 + k + 1);
    const __m128i cb0 = load(b0 + k), nb0 = load(b0 + k + 1);
    const __m128i ca1 = load(a1 + k), na1 = load(a1 + k + 1);
    const __m128i cb1 = load(b1 + k), nb1 = load(b1 + k + 1);
    // Bit 0 of a1 & b1 one byte back, the first from the step before.
    const __m128i both1 = _mm_and_si128(ca1, cb1);
    const __m128i back = _mm_or_si128(_mm_slli_si128(both1, 1), _mm_cvtsi32_si128(static_cast<int>(last)));
    last = static_cast<unsigned>(a1[k + 15] & b1[k + 15] & 1u);
    __m128i r0[2];
    __m128i r1[2];
    for (int h = 0; h < 2; ++h) {
      auto words = [&](__m128i next, __m128i current) {
        return h == 0 ? _mm_unpacklo_epi8(next, current) : _mm_unpackhi_epi8(next, current);
      };
      const __m128i carryBits =
          _mm_slli_epi16(_mm_and_si128(h == 0 ? _mm_unpacklo_epi8(zero, back) : _mm_unpackhi_epi8(zero, back), bit8), 7);
      const __m128i wa0 = _mm_or_si128(words(nb0, cb0), carryBits);
      const __m128i wb0 = words(na0, ca0);
      const __m128i wa1 = words(nb1, cb1);
      const __m128i wb1 = words(na1, ca1);
      const __m128i t1 = _mm_srli_epi16(_mm_and_si128(wa1, wb1), 1);
      const __m128i or0 = _mm_or_si128(wa0, wb0);
      const __m128i or1 = _mm_or_si128(wa1, wb1);
      const __m128i d0 = _mm_and_si128(wa0, wb0);
      r0[h] = _mm_srli_epi16(_mm_or_si128(_mm_or_si128(or0, t1), _mm_slli_epi16(_mm_and_si128(or0, t1), 1)), 8);
      r1[h] = _mm_srli_epi16(_mm_or_si128(_mm_or_si128(or1, d0), _mm_slli_epi16(_mm_and_si128(d0, or1), 1)), 8);
    }
    const __m128i out0 = _mm_packus_epi16(r0[0], r0[1]);
    const __m128i out1 = _mm_packus_epi16(r1[0], r1[1]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a0 + k), out0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b0 + k), out0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a1 + k), out1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b1 + k), out1);
  }
  *carry = last << 7;
  return k;
}
#endif

// Steps shared by both merge forms. Returns false when one side was empty
// and the merge is done by copying. Otherwise leaves both spans on the same
// offsets, widened by one byte on each side where the line has room.
bool AlignForMerge(ColorLayer& a, ColorLayer& b) {
  if (a.IsEmpty()) {
    if (!b.IsEmpty()) {
      const Byte4Type line = a.m_b4RasterLine;
      a = b;
      a.m_b4RasterLine = line;
    }
    return false;
  }
  if (b.IsEmpty()) {
    const Byte4Type line = b.m_b4RasterLine;
    b = a;
    b.m_b4RasterLine = line;
    return false;
  }
  const std::ptrdiff_t start = std::min(a.m_pbFirst - a.m_pbBase, b.m_pbFirst - b.m_pbBase);
  const std::ptrdiff_t end = std::max(a.m_pbEnd - a.m_pbBase, b.m_pbEnd - b.m_pbBase);
  a.m_pbFirst = a.m_pbBase + start;
  b.m_pbFirst = b.m_pbBase + start;
  a.m_pbEnd = a.m_pbBase + end;
  b.m_pbEnd = b.m_pbBase + end;
  if (a.m_pbFirst > a.m_pbBase) {
    --a.m_pbFirst;
    --b.m_pbFirst;
  }
  if (a.m_pbEnd < a.m_pbLimit) {
    ++a.m_pbEnd;
    ++b.m_pbEnd;
  }
  return true;
}

// Whether the span byte at `at` holds no dot. With several planes (rows
// rowBytes apart) the byte must be blank in every plane of the layer: the
// edge byte of a split line can hold dots of the odd columns, or of a plane
// that the merge leaves alone, while its plane-0 byte is zero, and trimming
// it would drop them. Plane bytes outside the layer's block are not read;
// without a known block only the two planes the merge itself wrote are.
bool BlankByte(const ColorLayer& layer, const ByteType* at, std::ptrdiff_t rowBytes) {
  if (*at != 0) return false;
  if (rowBytes <= 0) return true;
  int planes = std::min<int>(layer.m_bPlanes, ColorLayer::kMaxPlanes);
  if (layer.m_pbBlockLow == nullptr) planes = std::min(planes, 2);
  for (int p = 1; p < planes; ++p) {
    const std::ptrdiff_t ahead = p * rowBytes;
    if (layer.m_pbBlockLow != nullptr &&
        (at < layer.m_pbBlockLow || at >= layer.m_pbBlockHigh || ahead >= layer.m_pbBlockHigh - at)) {
      continue;
    }
    if (at[ahead] != 0) return false;
  }
  return true;
}

// rowBytes 0 for the one-plane merge.
void TrimAfterMerge(ColorLayer& a, ColorLayer& b, std::ptrdiff_t rowBytes) {
  ByteType* bFirst = b.m_pbFirst;
  ByteType* bEnd = b.m_pbEnd;
  if (a.m_pbFirst < a.m_pbEnd && BlankByte(a, a.m_pbFirst, rowBytes)) {
    ++a.m_pbFirst;
    if (bFirst < bEnd && BlankByte(b, bFirst, rowBytes)) ++bFirst;
  }
  // A span trimmed down to nothing stays empty rather than ending before it
  // starts.
  if (a.m_pbEnd > a.m_pbFirst && BlankByte(a, a.m_pbEnd - 1, rowBytes)) {
    --a.m_pbEnd;
    if (bEnd > bFirst && BlankByte(b, bEnd - 1, rowBytes)) --bEnd;
  }
  b.SetData(b.m_pbBase, bFirst, bEnd, b.m_pbLimit);
}

}  // namespace

void ColorLayer::CombineColorLayer(ColorLayer& other) {
  ColorLayer& a = *this;
  ColorLayer& b = other;
  if (!AlignForMerge(a, b)) return;

  const std::ptrdiff_t start = a.m_pbFirst - a.m_pbBase;
  const std::ptrdiff_t end = a.m_pbEnd - a.m_pbBase;
  const std::ptrdiff_t aLimit = std::max(a.m_pbLimit - a.m_pbBase, end);
  const std::ptrdiff_t bLimit = std::max(b.m_pbLimit - b.m_pbBase, end);
  ByteType* ra = a.m_pbBase;
  ByteType* rb = b.m_pbBase;
  unsigned carry = 0;
  for (std::ptrdiff_t k = start; k < end; ++k) {
    const unsigned wa = ((rb[k] << 8) | RowByte(rb, k + 1, bLimit) | ((carry & 128u) << 8)) & 0xFFFFu;
    const unsigned wb = ((ra[k] << 8) | RowByte(ra, k + 1, aLimit)) & 0xFFFFu;
    const unsigned t = (wa & wb) >> 1;
    const unsigned r = (t | wa | wb | (((wa | wb) & t) << 2)) & 0xFFFFu;
    ra[k] = static_cast<ByteType>(r >> 8);
    rb[k] = static_cast<ByteType>(r >> 8);
    carry = t;
  }
  TrimAfterMerge(a, b, 0);
}

void ColorLayer::CombineColorLayer(ColorLayer& other, Byte2Type planeRowBytes) {
  ColorLayer& a = *this;
  ColorLayer& b = other;
  if (!AlignForMerge(a, b)) return;

  const std::ptrdiff_t start = a.m_pbFirst - a.m_pbBase;
  const std::ptrdiff_t end = a.m_pbEnd - a.m_pbBase;
  const std::ptrdiff_t aLimit = std::max(a.m_pbLimit - a.m_pbBase, end);
  const std::ptrdiff_t bLimit = std::max(b.m_pbLimit - b.m_pbBase, end);
  // Plane 1 rows that would reach past a block (a row length that does not
  // belong to these layers) are left alone.
  if ((a.m_pbBlockHigh != nullptr && planeRowBytes + aLimit > a.m_pbBlockHigh - a.m_pbBase) ||
      (b.m_pbBlockHigh != nullptr && planeRowBytes + bLimit > b.m_pbBlockHigh - b.m_pbBase)) {
    return;
  }
  ByteType* a0 = a.m_pbBase;
  ByteType* b0 = b.m_pbBase;
  ByteType* a1 = a.m_pbBase + planeRowBytes;
  ByteType* b1 = b.m_pbBase + planeRowBytes;
  unsigned carry = 0;
  std::ptrdiff_t k = start;
#if defined(__SSE2__)
  // Sixteen bytes a step while every byte after them is still in both rows:
  // the same words in 16-bit lanes, each from the bytes as they were before
  // the step (a row merged with its own repeat shares the block).
  if (!g_plainTwoPlaneMerge.load(std::memory_order_relaxed)) {
    k = MergeTwoPlanesWide(a0, a1, b0, b1, start, std::min(end, std::min(aLimit, bLimit) - 1), &carry);
  }
#endif
  for (; k < end; ++k) {
    const unsigned wa0 = ((b0[k] << 8) | RowByte(b0, k + 1, bLimit) | ((carry & 128u) << 8)) & 0xFFFFu;
    const unsigned wb0 = ((a0[k] << 8) | RowByte(a0, k + 1, aLimit)) & 0xFFFFu;
    const unsigned wa1 = ((b1[k] << 8) | RowByte(b1, k + 1, bLimit)) & 0xFFFFu;
    const unsigned wb1 = ((a1[k] << 8) | RowByte(a1, k + 1, aLimit)) & 0xFFFFu;
    const unsigned t1 = (wa1 & wb1) >> 1;
    const unsigned or0 = wa0 | wb0;
    const unsigned or1 = wa1 | wb1;
    const unsigned r0 = (or0 | t1 | ((or0 & t1) << 1)) & 0xFFFFu;
    const unsigned d0 = wa0 & wb0;
    const unsigned r1 = (or1 | d0 | ((d0 & or1) << 1)) & 0xFFFFu;
    a0[k] = b0[k] = static_cast<ByteType>(r0 >> 8);
    a1[k] = b1[k] = static_cast<ByteType>(r1 >> 8);
    carry = t1;
  }
  TrimAfterMerge(a, b, planeRowBytes);
}

bool ColorLayer::UseByteMerge(bool byBytes) {
#if defined(__SSE2__)
  g_plainTwoPlaneMerge.store(byBytes, std::memory_order_relaxed);
  return true;
#else
  return byBytes;
#endif
}

// --- OR operations ---------------------------------------------------------

void ColorLayer::OrWith(const ColorLayer& other) {
  if (other.IsEmpty() || m_pbBase == nullptr || m_pbBlockLow == nullptr || other.m_pbBase == nullptr) return;
  const ByteType* ob = other.m_pbBase;
  const std::ptrdiff_t lo = m_pbBlockLow - m_pbBase;
  const std::ptrdiff_t hi = m_pbBlockHigh - m_pbBase;
  const std::ptrdiff_t oFirst = other.m_pbFirst - ob;
  const std::ptrdiff_t oEnd = other.m_pbEnd - ob;

  if (IsEmpty()) {
    const std::ptrdiff_t first = std::clamp(oFirst, lo, hi);
    const std::ptrdiff_t end = std::clamp(oEnd, first, hi);
    m_pbFirst = m_pbBase + first;
    m_pbEnd = m_pbBase + end;
    m_pbLimit = m_pbBase + std::min(other.m_pbLimit - ob, hi);
    m_fEmpty = 0;
    SetMaxPasses(GetMaxPass());
    // Repeated rows share one block, so the other's bytes may be these very
    // bytes.
    if (end > first) std::memmove(m_pbFirst, ob + first, static_cast<std::size_t>(end - first));
    return;
  }

  const std::ptrdiff_t first = std::min(m_pbFirst - m_pbBase, std::max(oFirst, lo));
  const std::ptrdiff_t end = std::max(m_pbEnd - m_pbBase, std::min(oEnd, hi));
  m_pbFirst = m_pbBase + first;
  m_pbEnd = m_pbBase + end;
  // Other's bytes are read only where its block has them.
  std::ptrdiff_t from = first;
  std::ptrdiff_t to = end;
  if (other.m_pbBlockLow != nullptr) {
    from = std::max(from, other.m_pbBlockLow - ob);
    to = std::min(to, other.m_pbBlockHigh - ob);
  }
  for (std::ptrdiff_t k = from; k < to; ++k) m_pbBase[k] |= ob[k];
}

void ColorLayer::OrWith(const ByteType* lineStart, const ByteType* lineEnd, const ByteType* dataStart,
                        const ByteType* dataEnd) {
  if (m_pbBase == nullptr || m_pbBlockLow == nullptr || lineStart == nullptr || dataStart == nullptr ||
      dataEnd == nullptr || dataStart < lineStart || dataEnd > lineEnd || dataEnd < dataStart) {
    return;
  }
  const ByteType* f = FirstNonZero(dataStart, dataEnd);
  if (f == dataEnd) return;
  const ByteType* l = EndOfNonZero(f, dataEnd);

  const std::ptrdiff_t lo = m_pbBlockLow - m_pbBase;
  const std::ptrdiff_t hi = m_pbBlockHigh - m_pbBase;
  const std::ptrdiff_t width = lineEnd - lineStart;
  const std::ptrdiff_t spanFirst = f - lineStart;
  const std::ptrdiff_t spanEnd = l - lineStart;

  if (IsEmpty()) {
    const std::ptrdiff_t first = std::clamp(spanFirst, lo, hi);
    const std::ptrdiff_t end = std::clamp(spanEnd, first, hi);
    if (end > first) {
      std::memcpy(m_pbBase + first, lineStart + first, static_cast<std::size_t>(end - first));
    }
    m_pbFirst = m_pbBase + first;
    m_pbEnd = m_pbBase + end;
    m_pbLimit = m_pbBase + std::min(width, hi);
    m_fEmpty = 0;
    return;
  }

  const std::ptrdiff_t first = std::min(m_pbFirst - m_pbBase, std::max(spanFirst, lo));
  const std::ptrdiff_t end = std::max(m_pbEnd - m_pbBase, std::min(spanEnd, hi));
  m_pbFirst = m_pbBase + first;
  m_pbEnd = m_pbBase + end;
  // Only offsets inside the given line have a line byte to OR in.
  const std::ptrdiff_t from = std::max<std::ptrdiff_t>(first, 0);
  const std::ptrdiff_t to = std::min(end, width);
  for (std::ptrdiff_t k = from; k < to; ++k) m_pbBase[k] |= lineStart[k];
}

// --- counting --------------------------------------------------------------

void ColorLayer::CountDots() {
  Byte4Type dots = 0;
  for (const ByteType* p = m_pbFirst; p < m_pbEnd; ++p) dots += kDotsInByte[*p];
  m_b4DotCount = dots;
}

void ColorLayer::Reset(ColorLayerDataHeap&) {
  m_pbBase = nullptr;
  m_pbLimit = nullptr;
  m_pbFirst = nullptr;
  m_pbEnd = nullptr;
  m_bReadsLeft = 0;
  std::fill(std::begin(m_ab2PassesLeft), std::end(m_ab2PassesLeft), Byte2Type(0));
  std::fill(std::begin(m_ab2MaskIndex), std::end(m_ab2MaskIndex), kNoMask);
  m_b4RasterLine = 0;
  m_pShingler = nullptr;
  m_bReadsPerPass = 255;
  m_b2MaxPass = 9999;
  m_b2Passes = 9999;
  m_pbBlockLow = nullptr;
  m_pbBlockHigh = nullptr;
}
