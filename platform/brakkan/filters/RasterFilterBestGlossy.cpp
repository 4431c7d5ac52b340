// RasterFilterBestGlossy: passes, windows of pixels two apart, and the
// second expansion of the c and m planes.
#include "platform/brakkan/filters/RasterFilterBestGlossy.h"

#include <cstring>

#include "platform/brakkan/filters/GlossyPatternTables.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

constexpr std::int32_t kBlackDescriptor = 84;    // CcMmYyK: a black plane after the six
constexpr std::int32_t kCmKDescriptor = 109;     // CcMmYy with a c, m, K group
constexpr Byte4Type kExpansionPlanes = 12;       // the second expansion's line, in planes of the doubled line

// The planes a descriptor's line holds.
Byte4Type PlanesOf(tagBinaryCMYKDescriptor descriptor) {
  // For example, 109 gives 9 planes (three groups of three), 84 gives 7 (six plus black), and any
  // other descriptor gives 6.
  return descriptor == kCmKDescriptor ? 9 : descriptor == kBlackDescriptor ? 7 : 6;
}

// (left, centre, right) of pixels two apart from a 24-pixel window.
inline Byte4Type WindowTwoApart(Byte4Type window, int t) {
  // Moves window bits 17-t, 15-t and 13-t into bits 2, 1 and 0. For t = 0 that is bits 17, 15 and
  // 13: the centre and the pixels two to each side of it.
  const Byte4Type v = window >> (13 - t);
  return (v >> 2 & 4) | (v >> 1 & 2) | (v & 1);
}

}  // namespace

RasterFilterBestGlossy::RasterFilterBestGlossy() : m_b4ExpansionSize(0), m_b2ExpansionRow(0) {}

RasterFilterBestGlossy::~RasterFilterBestGlossy() = default;

Byte4Type RasterFilterBestGlossy::Initialize(Byte4Type bytesPerRow) {
  // With kcmOnly set, only the second expansion's rings and buffer are built, and ProcessRaster
  // then never calls FilterCurrentRaster. The two four-table rings hold the same tables shifted by
  // two, so a line can start on either phase.
  if (!m_b4FilterRasterKcmOnly) {
    m_pBestRing0123 = MakePatternRing({glossy::BestBitMap0.data(), glossy::BestBitMap1.data(),
                                       glossy::BestBitMap2.data(), glossy::BestBitMap3.data()});
    m_pBestRing2301 = MakePatternRing({glossy::BestBitMap2.data(), glossy::BestBitMap3.data(),
                                       glossy::BestBitMap0.data(), glossy::BestBitMap1.data()});
    m_pbFilteredRaster = MakeLine(bytesPerRow);
    m_b4BufferSize = bytesPerRow;
    if (!m_pBestRing0123 || !m_pBestRing2301 || !m_pbFilteredRaster) return 0;
  }
  // The second expansion's chain starts flagged, so its first lone dot takes the opposite of its
  // default half; the flag is reset on each Initialize.
  m_bSecondExpansionFlag = glossy::kFlag;
  const auto& a = glossy::cm24to48_maphex0;
  const auto& b = glossy::cm24to48_maphex2;
  // Adjacent pixels share a table: ring A is a,a,b,b,b,b,a,a, and ring B is the same with a and b
  // swapped.
  m_pcmRingA = MakePatternRing({a.data(), a.data(), b.data(), b.data(), b.data(), b.data(), a.data(), a.data()});
  m_pcmRingB = MakePatternRing({b.data(), b.data(), a.data(), a.data(), a.data(), a.data(), b.data(), b.data()});
  // For example, 1200 bytes per row give a 1600-byte buffer; RasterSecondExpansion later checks
  // that twelve planes of its line fit in it.
  m_b4ExpansionSize = bytesPerRow / 3 * 4;
  m_pbExpansionBuffer = MakeLine(m_b4ExpansionSize);
  m_b2ExpansionRow = 0;
  return m_pcmRingA && m_pcmRingB && m_pbExpansionBuffer ? 1 : 0;
}

void RasterFilterBestGlossy::FilterCurrentRaster(ByteType** raster, Byte4Type row, Byte4Type* startByte,
                                                 Byte4Type* endByte, Byte4Type* bytesPerPlane, Byte4Type* pixels,
                                                 tagBinaryCMYKDescriptor descriptor) {
  const Byte4Type s = *startByte;
  const Byte4Type planeBytes = *bytesPerPlane;
  const Byte4Type planes = PlanesOf(descriptor);
  ByteType* out = m_pbFilteredRaster.get();
  // If the line does not fit the doubled buffer, the raster is set to nullptr, and ProcessRaster
  // returns that as a failed line.
  if (out == nullptr || !LineFits(s, *endByte, planeBytes, planes, planes, m_b4BufferSize)) {
    *raster = nullptr;
    return;
  }
  const Byte2Type n = static_cast<Byte2Type>(*endByte - s);
  const ByteType* in = *raster;
  // Clearing the whole buffer leaves bytes outside the start-to-end span, and any plane no pass
  // writes, at zero.
  std::memset(out, 0, m_b4BufferSize);

  // Even rows run the first group on ring0123 and the later groups on ring2301; odd rows do the
  // reverse. This way the table phase alternates both from line to line and between groups.
  const bool even = row % 2 == 0;
  PatternNode* ring0123 = m_pBestRing0123.get();
  PatternNode* ring2301 = m_pBestRing2301.get();
  // Three planes in, the same three planes out, from the start byte.
  auto colourPass = [&](Byte4Type p0, Byte4Type p1, Byte4Type p2, PatternNode* ring) {
    const Byte4Type p[3] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i) {
      m_pbInColor[i] = in + s + p[i] * planeBytes;
      // Output plane p starts at 2*p*planeBytes because the output planes are twice as wide. For
      // example, with planeBytes 100 and s 10, plane 4 reads from offset 410 and writes from 820.
      m_pbOutColor[i] = out + 2 * p[i] * planeBytes + 2 * s;
    }
    StartPass();
    m_pMapNode = ring;
    FilterColorPlanes(n);
  };
  colourPass(0, 2, 4, even ? ring0123 : ring2301);
  if (descriptor == kBlackDescriptor) {
    // The black plane follows the six colour planes: plane 6 in the input and offset 12 planes in
    // the doubled output.
    m_pbInBlack = in + s + 6 * planeBytes;
    m_pbOutBlack = out + 12 * planeBytes + 2 * s;
    StartPass();
    m_pMapNode = even ? ring0123 : ring2301;
    FilterBlackPlane(n);
  } else if (descriptor == kCmKDescriptor) {
    colourPass(6, 7, 8, even ? ring2301 : ring0123);
  }
  colourPass(1, 3, 5, even ? ring2301 : ring0123);

  *raster = out;
  *startByte *= 2;
  *endByte *= 2;
  *bytesPerPlane *= 2;
  *pixels *= 2;
}

// Every pass starts with empty accumulators and a ring of four tables, so
// each input byte makes two whole output bytes per plane from the same
// eight tables; the pixel-by-pixel form serves any other state.
void RasterFilterBestGlossy::FilterColorPlanes(Byte2Type count) {
  const void* tables[8];
  if (count == 0) return;
  // The unrolled path runs only when FirstLineAtByteStart and RingOfEight both succeed; otherwise
  // the per-pixel form walks the ring one node per pixel.
  if (!FirstLineAtByteStart(0, 3) || !RingOfEight(m_pMapNode, tables)) {
    FilterColorPlanesPixelByPixel(count);
    return;
  }
  const ByteType* in[3] = {m_pbInColor[0], m_pbInColor[1], m_pbInColor[2]};
  ByteType* out[3] = {m_pbOutColor[0], m_pbOutColor[1], m_pbOutColor[2]};
  // The flags of the even and odd chains as index offsets (0 or 512); the
  // first two pixels start their chains with flag 0.
  Byte4Type chain[2] = {0, 0};
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w0 = PixelWindow(in[0], b, count);
    const Byte4Type w1 = PixelWindow(in[1], b, count);
    const Byte4Type w2 = PixelWindow(in[2], b, count);
    Byte4Type o0 = 0, o1 = 0, o2 = 0;
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t) {
      const Byte4Type rest = WindowTwoApart(w0, t) << 6 | WindowTwoApart(w1, t) << 3 | WindowTwoApart(w2, t);
      // Pixel t uses tables[t] and the chain of its parity: pixels 0, 2, 4 and 6 share chain[0],
      // and the odd pixels share chain[1].
      const Byte4Type entry = static_cast<const ByteType*>(tables[t])[chain[t & 1] | rest];
      // Bit 7 of the entry (0x80) shifted up by two is 512, the flag bit of the next index into a
      // 1024-entry table.
      chain[t & 1] = (entry & glossy::kFlag) << 2;
      SpreadPair(o0, entry >> 4 & 3, t);
      SpreadPair(o1, entry >> 2 & 3, t);
      SpreadPair(o2, entry & 3, t);
    }
    WriteTwoBytes(out[0] + 2 * b, o0);
    WriteTwoBytes(out[1] + 2 * b, o1);
    WriteTwoBytes(out[2] + 2 * b, o2);
  }
  // The chain flags are stored back as 0 or 0x80 in the members the per-pixel form reads.
  m_bEvenFlag = static_cast<ByteType>(chain[0] >> 2);
  m_bOddFlag = static_cast<ByteType>(chain[1] >> 2);
  for (int i = 0; i < 3; ++i) m_pbOutColor[i] += 2 * static_cast<Byte4Type>(count);
}

void RasterFilterBestGlossy::FilterColorPlanesPixelByPixel(Byte2Type count) {
  const ByteType* in[3] = {m_pbInColor[0], m_pbInColor[1], m_pbInColor[2]};
  ByteType* flags[2] = {&m_bEvenFlag, &m_bOddFlag};
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w0 = PixelWindow(in[0], b, count);
    const Byte4Type w1 = PixelWindow(in[1], b, count);
    const Byte4Type w2 = PixelWindow(in[2], b, count);
    for (int t = 0; t < 8; ++t) {
      ByteType* flag = flags[t & 1];
      // The first two pixels start their chains with flag 0.
      const Byte4Type f = (b == 0 && t < 2) ? 0 : (*flag != 0);
      // Same layout as the unrolled path: the flag in bit 9 and the three planes' windows in bits
      // 8-6, 5-3 and 2-0.
      const Byte4Type index = f << 9 | WindowTwoApart(w0, t) << 6 | WindowTwoApart(w1, t) << 3 | WindowTwoApart(w2, t);
      const ByteType entry = static_cast<const ByteType*>(m_pMapNode->m_pTable)[index];
      m_pMapNode = m_pMapNode->m_pNext;
      StoreTwoBitsEachCMY(entry, flag);
    }
  }
}

void RasterFilterBestGlossy::FilterBlackPlane(Byte2Type count) {
  const void* tables[8];
  if (count == 0) return;
  if (!FirstLineAtByteStart(3, 1) || !RingOfEight(m_pMapNode, tables)) {
    FilterBlackPlanePixelByPixel(count);
    return;
  }
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w = PixelWindow(m_pbInBlack, b, count);
    Byte4Type o = 0;
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t) {
      // The black window goes into the first plane's bits, with flag 0 and the other planes empty,
      // so black takes the first plane's pair from entry bits 5-4.
      const Byte4Type entry = static_cast<const ByteType*>(tables[t])[WindowTwoApart(w, t) << 6];
      SpreadPair(o, entry >> 4 & 3, t);
    }
    WriteTwoBytes(m_pbOutBlack + 2 * b, o);
  }
  m_pbOutBlack += 2 * static_cast<Byte4Type>(count);
}

void RasterFilterBestGlossy::FilterBlackPlanePixelByPixel(Byte2Type count) {
  // The flag starts at 0 on every call, so no black chain state is carried from one line to the
  // next.
  ByteType flag = 0;
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w = PixelWindow(m_pbInBlack, b, count);
    for (int t = 0; t < 8; ++t) {
      const ByteType entry = static_cast<const ByteType*>(m_pMapNode->m_pTable)[WindowTwoApart(w, t) << 6];
      m_pMapNode = m_pMapNode->m_pNext;
      StoreTwoKBits(entry, &flag);
    }
  }
}

void RasterFilterBestGlossy::RasterSecondExpansion(ByteType** raster, Byte4Type, Byte4Type* startByte,
                                                   Byte4Type* endByte, Byte4Type* bytesPerPlane, Byte4Type*,
                                                   tagBinaryCMYKDescriptor) {
  ByteType* out = m_pbExpansionBuffer.get();
  const ByteType* in = *raster;
  const Byte4Type s = *startByte;
  const Byte4Type planeBytes = *bytesPerPlane;
  // Reads planes 0 to 7 of the line it is given: the first stage's output
  // line, or the page's input line when only this stage runs.
  const bool ownLine = in != nullptr && in == m_pbFilteredRaster.get();
  // When the line is the filter's own, the doubled buffer must hold planes 0 to 7; for a page
  // line, the input plane count must be at least 8.
  const bool fits = ownLine ? 8ull * planeBytes <= m_b4BufferSize : m_b4InputPlanes >= 8;
  if (in == nullptr || out == nullptr || !fits || s > *endByte || *endByte > planeBytes ||
      static_cast<unsigned long long>(kExpansionPlanes) * planeBytes > m_b4ExpansionSize ||
      static_cast<unsigned long long>(m_b4LinePlanes) * planeBytes > m_b4ExpansionSize) {
    *raster = nullptr;
    return;
  }
  const Byte2Type n = static_cast<Byte2Type>(*endByte - s);
  std::memset(out, 0, kExpansionPlanes * planeBytes);
  // Planes 0 to 5 are copied unchanged. Input planes 6 and 7 each become two output planes, at 6-7
  // and 8-9, and planes 10 and 11 stay zero. The start, end and plane width are left as they were.
  std::memcpy(out, in, 6 * planeBytes);
  m_pbInColor[0] = in + s + 6 * planeBytes;
  m_pbInColor[1] = in + s + 7 * planeBytes;
  m_pbOutColor[0] = out + 6 * planeBytes + 2 * s;
  m_pbOutColor[1] = out + 8 * planeBytes + 2 * s;
  StartPass();
  // The phase counts calls since Initialize, not the row argument, so calls 0 to 7 use rings A, B,
  // B, A, A, B, B, A.
  const int phase = m_b2ExpansionRow % 4;
  m_pMapNode = (phase == 0 || phase == 3) ? m_pcmRingA.get() : m_pcmRingB.get();
  ++m_b2ExpansionRow;
  FiltercmKPlanes(n);
  *raster = out;
}

namespace {

// The second expansion's field of input pixel t of a 24-pixel window: the
// centre and either pixel four away.
inline Byte4Type FieldFourApart(Byte4Type window, int t) {
  // Window bit 15-t, the centre, goes to bit 1; bit 0 is set when bit 19-t or bit 11-t is set. For
  // t = 0 the centre is bit 15 and the neighbours are bits 19 and 11.
  const Byte4Type v = window >> (11 - t);
  return (v >> 3 & 2) | ((v >> 8 | v) & 1);
}

}  // namespace

void RasterFilterBestGlossy::FiltercmKPlanes(Byte2Type count) {
  const void* tables[8];
  if (count == 0) return;
  if (!FirstLineAtByteStart(0, 2) || !RingOfEight(m_pMapNode, tables)) {
    FiltercmKPlanesPixelByPixel(count);
    return;
  }
  const ByteType* in[2] = {m_pbInColor[0], m_pbInColor[1]};
  ByteType* out[2] = {m_pbOutColor[0], m_pbOutColor[1]};
  // The flag as an index offset (0 or 16); it runs on from line to line.
  Byte4Type flag = m_bSecondExpansionFlag != 0 ? 16 : 0;
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w0 = PixelWindow(in[0], b, count);
    const Byte4Type w1 = PixelWindow(in[1], b, count);
    Byte4Type o0 = 0, o1 = 0;
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t) {
      const Byte4Type rest = FieldFourApart(w0, t) << 2 | FieldFourApart(w1, t);
      const Byte4Type entry = static_cast<const ByteType*>(tables[t])[flag | rest];
      // Bit 7 of the entry shifted down by three is 16, the flag bit of the next index. Unlike the
      // best-glossy passes, one chain runs through every pixel.
      flag = (entry & glossy::kFlag) >> 3;
      SpreadPair(o0, entry >> 2 & 3, t);
      SpreadPair(o1, entry & 3, t);
    }
    WriteTwoBytes(out[0] + 2 * b, o0);
    WriteTwoBytes(out[1] + 2 * b, o1);
  }
  // The flag is stored as 0 or 0x80 and carried into the next line's call.
  m_bSecondExpansionFlag = static_cast<ByteType>(flag << 3);
  for (int i = 0; i < 2; ++i) m_pbOutColor[i] += 2 * static_cast<Byte4Type>(count);
}

void RasterFilterBestGlossy::FiltercmKPlanesPixelByPixel(Byte2Type count) {
  const ByteType* in[2] = {m_pbInColor[0], m_pbInColor[1]};
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w0 = PixelWindow(in[0], b, count);
    const Byte4Type w1 = PixelWindow(in[1], b, count);
    for (int t = 0; t < 8; ++t) {
      // Centre, and either pixel four away.
      const Byte4Type v0 = w0 >> (11 - t);
      const Byte4Type v1 = w1 >> (11 - t);
      const Byte4Type f0 = (v0 >> 3 & 2) | ((v0 >> 8 | v0) & 1);
      const Byte4Type f1 = (v1 >> 3 & 2) | ((v1 >> 8 | v1) & 1);
      // Same layout as the unrolled path: the flag in bit 4 and the two planes' fields in bits 3-2
      // and 1-0.
      const Byte4Type index = static_cast<Byte4Type>(m_bSecondExpansionFlag != 0) << 4 | f0 << 2 | f1;
      const ByteType entry = static_cast<const ByteType*>(m_pMapNode->m_pTable)[index];
      m_pMapNode = m_pMapNode->m_pNext;
      // StoreTwoBits24to48 receives the member flag that the next pixel's index reads.
      StoreTwoBits24to48(entry, &m_bSecondExpansionFlag);
    }
  }
}
