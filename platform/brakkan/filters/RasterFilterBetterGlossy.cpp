// The better glossy filters: passes, rings by row, and the per-pixel fields.
#include "platform/brakkan/filters/RasterFilterBetterGlossy.h"

#include <cstring>

#include "platform/brakkan/filters/GlossyPatternTables.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// Descriptor numbers that add planes to the base six-ink line; InksOf and the pass choices below
// test only these two, so every other descriptor goes through as six inks.
constexpr std::int32_t kBlackDescriptor = 54;  // CcMmYyK
constexpr std::int32_t kCmKDescriptor = 108;   // CcMmYycmK

// Inks of a descriptor's line (output planes of either filter).
Byte4Type InksOf(tagBinaryCMYKDescriptor descriptor) {
  // Ink count from the descriptor: 108 gives 9, 54 gives 7, and any other value 6.
  // FilterCurrentRaster uses it as the plane count for LineFits.
  return descriptor == kCmKDescriptor ? 9 : descriptor == kBlackDescriptor ? 7 : 6;
}

// (centre, either neighbour) of a pixel from a 24-pixel window.
inline Byte4Type NeighbourField(Byte4Type window, int t) {
  // Bit 1 of the result is window bit 15 - t, the centre. Bit 0 is set when window bit 16 - t or
  // bit 14 - t is set. For t = 0 it reads bits 16, 15 and 14, so the result is 0 to 3.
  const Byte4Type v = window >> (14 - t);
  return (v & 2) | ((v >> 2 | v) & 1);
}

// Centre bit and either-neighbour bit of a pixel.
inline Byte4Type Centre(Byte4Type window, int t) { return window >> (15 - t) & 1; }
// Same bit as bit 0 of NeighbourField. RasterFilterBetterGlossy_1 needs the centre and neighbour
// bits apart, so it can OR the neighbours of two bit planes.
inline Byte4Type Neighbours(Byte4Type window, int t) { return (window >> (16 - t) | window >> (14 - t)) & 1; }

// The two-by-two tables give back the flag of their index, which lets a
// pass read one half of them throughout.
constexpr bool KeepsTheFlagOfItsIndex(const glossy::BlockTable& table) {
  // Checks every one of the 1024 entries: entry bit 15 must equal index bit 9, which is where the
  // flag sits in a RasterFilterBetterGlossy_1 index.
  for (int i = 0; i < 1024; ++i) {
    if ((table[i] >> 15 & 1) != (i >> 9 & 1)) return false;
  }
  return true;
}
// Checked at compile time because RasterFilterBetterGlossy_1::FilterColorPlanes builds its indexes
// with one flag for the whole pass and never reads the flag back from the entries. A table that
// broke this rule would make the fast path and the pixel-by-pixel path disagree.
static_assert(KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap0) &&
              KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap1) &&
              KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap2) &&
              KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap3) &&
              KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap4) &&
              KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap5) &&
              KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap6) &&
              KeepsTheFlagOfItsIndex(glossy::Better_6x6_to_24x12_BitMap7));

// Output lines are twice as wide as input lines, so every byte and pixel count handed back to the
// caller doubles. For example, start 10 and end 40 become 20 and 80.
void DoubleCounts(Byte4Type* startByte, Byte4Type* endByte, Byte4Type* bytesPerPlane, Byte4Type* pixels) {
  *startByte *= 2;
  *endByte *= 2;
  *bytesPerPlane *= 2;
  *pixels *= 2;
}

}  // namespace

// --- one bit per pixel -----------------------------------------------------------

Byte4Type RasterFilterBetterGlossy::Initialize(Byte4Type bytesPerRow) {
  using namespace glossy;
  // The same two tables in both orders, so the pass can start its ring on either table of the
  // pair.
  m_pRing10 = MakePatternRing({BetterBitMap1.data(), BetterBitMap0.data()});
  m_pRing54 = MakePatternRing({BetterBitMap5.data(), BetterBitMap4.data()});
  m_pRing01 = MakePatternRing({BetterBitMap0.data(), BetterBitMap1.data()});
  m_pRing45 = MakePatternRing({BetterBitMap4.data(), BetterBitMap5.data()});
  // The output line is allocated at bytesPerRow, and FilterCurrentRaster clears all of it on each
  // call.
  m_pbFilteredRaster = MakeLine(bytesPerRow);
  m_b4BufferSize = bytesPerRow;
  // Returns 1 only when all four rings and the line were created, otherwise 0.
  return m_pRing10 && m_pRing54 && m_pRing01 && m_pRing45 && m_pbFilteredRaster ? 1 : 0;
}

void RasterFilterBetterGlossy::FilterCurrentRaster(ByteType** raster, Byte4Type row, Byte4Type* startByte,
                                                   Byte4Type* endByte, Byte4Type* bytesPerPlane,
                                                   Byte4Type* pixels, tagBinaryCMYKDescriptor descriptor) {
  const Byte4Type s = *startByte;
  const Byte4Type planeBytes = *bytesPerPlane;
  const Byte4Type inks = InksOf(descriptor);
  ByteType* out = m_pbFilteredRaster.get();
  // If the buffer is missing or LineFits rejects the line, *raster becomes null and the counts are
  // left as they were.
  if (out == nullptr || !LineFits(s, *endByte, planeBytes, inks, inks, m_b4BufferSize)) {
    *raster = nullptr;
    return;
  }
  // Bytes per plane to filter. The difference is truncated to the 16-bit count the passes take.
  const Byte2Type n = static_cast<Byte2Type>(*endByte - s);
  const ByteType* in = *raster;
  // Clearing the whole buffer leaves every output byte outside the filtered span of each plane at
  // zero.
  std::memset(out, 0, m_b4BufferSize);

  // Rings of pass 1 (and black, c/m/K) and of pass 2, by row modulo 4.
  PatternNode* const firstRings[4] = {m_pRing10.get(), m_pRing01.get(), m_pRing54.get(), m_pRing45.get()};
  PatternNode* const secondRings[4] = {m_pRing01.get(), m_pRing10.get(), m_pRing45.get(), m_pRing54.get()};
  // For example, row 6 gives q = 2: pass 1 and black use m_pRing54 and pass 2 uses m_pRing45. Rows
  // 0 and 1 use only the rings of tables 0 and 1.
  const Byte4Type q = row % 4;
  auto colourPass = [&](Byte4Type p0, Byte4Type p1, Byte4Type p2, PatternNode* ring) {
    const Byte4Type p[3] = {p0, p1, p2};
    for (int i = 0; i < 3; ++i) {
      // Input plane p starts at p * planeBytes. Output planes are twice as wide, so plane p and
      // the span start both double on the output side.
      m_pbInColor[i] = in + p[i] * planeBytes + s;
      m_pbOutColor[i] = out + 2 * p[i] * planeBytes + 2 * s;
    }
    StartPass();
    m_pMapNode = ring;
    FilterColorPlanes(n);
  };
  // Planes 0, 2 and 4 go first and planes 1, 3 and 5 go last, each as one pass of three planes.
  colourPass(0, 2, 4, firstRings[q]);
  if (descriptor == kBlackDescriptor) {
    // Black is input plane 6. Its output sits at 12 * planeBytes, the doubled offset of plane 6,
    // and it reuses the first-pass ring.
    m_pbInBlack = in + 6 * planeBytes + s;
    m_pbOutBlack = out + 12 * planeBytes + 2 * s;
    StartPass();
    m_pMapNode = firstRings[q];
    FilterBlackPlane(n);
  } else if (descriptor == kCmKDescriptor) {
    // Descriptor 108 fills planes 6, 7 and 8 with the same colour pass and the first-pass ring.
    colourPass(6, 7, 8, firstRings[q]);
  }
  colourPass(1, 3, 5, secondRings[q]);

  *raster = out;
  // The caller gets back the filtered line and counts that describe its doubled width.
  DoubleCounts(startByte, endByte, bytesPerPlane, pixels);
}

// Passes start with empty accumulators and a ring of two tables: each input
// byte makes two whole output bytes per plane from the same eight tables.
// The pixel-by-pixel form serves any other state.
void RasterFilterBetterGlossy::FilterColorPlanes(Byte2Type count) {
  const void* tables[8];
  // A zero count writes nothing and leaves the output pointers and the flag as they were.
  if (count == 0) return;
  // The fast path needs FirstLineAtByteStart to succeed and RingOfEight to fill tables[0..7], one
  // table per pixel of a byte. Otherwise the whole pass runs pixel by pixel.
  if (!FirstLineAtByteStart(0, 3) || !RingOfEight(m_pMapNode, tables)) {
    FilterColorPlanesPixelByPixel(count);
    return;
  }
  const ByteType* in[3] = {m_pbInColor[0], m_pbInColor[1], m_pbInColor[2]};
  ByteType* out[3] = {m_pbOutColor[0], m_pbOutColor[1], m_pbOutColor[2]};
  // The flag as an index offset (0 or 64); the first pixel starts with 0.
  Byte4Type flag = 0;
  // The flag chains from each pixel to the next, across byte boundaries too, so these bytes must
  // be processed in order.
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w0 = PixelWindow(in[0], b, count);
    const Byte4Type w1 = PixelWindow(in[1], b, count);
    const Byte4Type w2 = PixelWindow(in[2], b, count);
    Byte4Type o0 = 0, o1 = 0, o2 = 0;
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t) {
      // Six index bits, two per plane: plane 0 in bits 5 and 4, plane 1 in bits 3 and 2, plane 2
      // in bits 1 and 0.
      const Byte4Type rest = NeighbourField(w0, t) << 4 | NeighbourField(w1, t) << 2 | NeighbourField(w2, t);
      // Pixel t of every byte uses tables[t]. The ring itself is not advanced here.
      const Byte4Type entry = static_cast<const ByteType*>(tables[t])[flag | rest];
      // The entry's flag becomes the index offset for the next pixel.
      flag = (entry & glossy::kFlag) >> 1;
      // Each input pixel yields two output pixels, taken from the entry in the same field order as
      // the index. SpreadPair places them at position t of the 16-bit accumulator.
      SpreadPair(o0, entry >> 4 & 3, t);
      SpreadPair(o1, entry >> 2 & 3, t);
      SpreadPair(o2, entry & 3, t);
    }
    WriteTwoBytes(out[0] + 2 * b, o0);
    WriteTwoBytes(out[1] + 2 * b, o1);
    WriteTwoBytes(out[2] + 2 * b, o2);
  }
  // The last flag is stored back shifted into flag position, the form the pixel-by-pixel path
  // tests.
  m_bEvenFlag = static_cast<ByteType>(flag << 1);
  // Only the output pointers move, so a later call continues after this span. The input pointers
  // stay put.
  for (int i = 0; i < 3; ++i) m_pbOutColor[i] += 2 * static_cast<Byte4Type>(count);
}

void RasterFilterBetterGlossy::FilterColorPlanesPixelByPixel(Byte2Type count) {
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w0 = PixelWindow(m_pbInColor[0], b, count);
    const Byte4Type w1 = PixelWindow(m_pbInColor[1], b, count);
    const Byte4Type w2 = PixelWindow(m_pbInColor[2], b, count);
    for (int t = 0; t < 8; ++t) {
      // One chain through the pass; the first pixel starts it with flag 0.
      const Byte4Type f = (b == 0 && t == 0) ? 0 : (m_bEvenFlag != 0);
      // Same index layout as the fast path, with the flag as bit 6.
      const Byte4Type index =
          f << 6 | NeighbourField(w0, t) << 4 | NeighbourField(w1, t) << 2 | NeighbourField(w2, t);
      const ByteType entry = static_cast<const ByteType*>(m_pMapNode->m_pTable)[index];
      // Here the ring advances once per pixel, so its position carries on from pixel to pixel.
      m_pMapNode = m_pMapNode->m_pNext;
      // The flag that the next pixel reads comes back through m_bEvenFlag.
      StoreTwoBitsEachCMY(entry, &m_bEvenFlag);
    }
  }
}

void RasterFilterBetterGlossy::FilterBlackPlane(Byte2Type count) {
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
      // Black fills only the first field of the colour index; the other two fields and the flag
      // are 0. Its output pair comes from entry bits 5 and 4.
      SpreadPair(o, static_cast<const ByteType*>(tables[t])[NeighbourField(w, t) << 4] >> 4 & 3, t);
    }
    WriteTwoBytes(m_pbOutBlack + 2 * b, o);
  }
  // Advances the black output pointer past this span, as the colour pass does.
  m_pbOutBlack += 2 * static_cast<Byte4Type>(count);
}

void RasterFilterBetterGlossy::FilterBlackPlanePixelByPixel(Byte2Type count) {
  // The index never uses this flag. It is only the helper's flag argument and starts at 0 on each
  // call.
  ByteType flag = 0;
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w = PixelWindow(m_pbInBlack, b, count);
    for (int t = 0; t < 8; ++t) {
      const ByteType entry = static_cast<const ByteType*>(m_pMapNode->m_pTable)[NeighbourField(w, t) << 4];
      m_pMapNode = m_pMapNode->m_pNext;
      StoreTwoKBits(entry, &flag);
    }
  }
}

// --- two bits per pixel into blocks of two by two ----------------------------------

Byte4Type RasterFilterBetterGlossy_1::Initialize(Byte4Type bytesPerRow) {
  using namespace glossy;
  // Tables 0 to 3 and 4 to 7 form the two groups. Each ring below is one order of one group.
  const void* t[8] = {Better_6x6_to_24x12_BitMap0.data(), Better_6x6_to_24x12_BitMap1.data(),
                      Better_6x6_to_24x12_BitMap2.data(), Better_6x6_to_24x12_BitMap3.data(),
                      Better_6x6_to_24x12_BitMap4.data(), Better_6x6_to_24x12_BitMap5.data(),
                      Better_6x6_to_24x12_BitMap6.data(), Better_6x6_to_24x12_BitMap7.data()};
  m_pRing0123 = MakePatternRing({t[0], t[1], t[2], t[3]});
  m_pRing1032 = MakePatternRing({t[1], t[0], t[3], t[2]});
  m_pRing4567 = MakePatternRing({t[4], t[5], t[6], t[7]});
  m_pRing5476 = MakePatternRing({t[5], t[4], t[7], t[6]});
  m_pRing2301 = MakePatternRing({t[2], t[3], t[0], t[1]});
  m_pRing3210 = MakePatternRing({t[3], t[2], t[1], t[0]});
  m_pRing6745 = MakePatternRing({t[6], t[7], t[4], t[5]});
  m_pRing7654 = MakePatternRing({t[7], t[6], t[5], t[4]});
  m_pbFilteredRaster = MakeLine(bytesPerRow);
  // The second output line has the same size as the first and is cleared alongside it on each
  // call.
  m_pbSecondRaster = MakeLine(bytesPerRow);
  m_b4BufferSize = bytesPerRow;
  return m_pRing0123 && m_pRing1032 && m_pRing4567 && m_pRing5476 && m_pRing2301 && m_pRing3210 &&
                 m_pRing6745 && m_pRing7654 && m_pbFilteredRaster && m_pbSecondRaster
             ? 1
             : 0;
}

void RasterFilterBetterGlossy_1::FilterCurrentRaster(ByteType** raster, Byte4Type row, Byte4Type* startByte,
                                                     Byte4Type* endByte, Byte4Type* bytesPerPlane,
                                                     Byte4Type* pixels, tagBinaryCMYKDescriptor descriptor) {
  const Byte4Type s = *startByte;
  const Byte4Type planeBytes = *bytesPerPlane;
  const Byte4Type inks = InksOf(descriptor);
  // Two bit planes per ink, but the black ink of descriptor 54 has one.
  const Byte4Type bitPlanes = descriptor == kBlackDescriptor ? 13 : 2 * inks;
  // The bit-plane count follows the comment above: 12 for descriptor 52, 13 for 54 and 18 for 108.
  ByteType* out = m_pbFilteredRaster.get();
  ByteType* second = m_pbSecondRaster.get();
  // LineFits receives the input bit-plane count and the ink count. Either buffer being null also
  // leaves *raster null.
  if (out == nullptr || second == nullptr || !LineFits(s, *endByte, planeBytes, bitPlanes, inks, m_b4BufferSize)) {
    *raster = nullptr;
    return;
  }
  const Byte2Type n = static_cast<Byte2Type>(*endByte - s);
  const ByteType* in = *raster;
  std::memset(out, 0, m_b4BufferSize);
  std::memset(second, 0, m_b4BufferSize);

  PatternNode* const firstRings[4] = {m_pRing1032.get(), m_pRing5476.get(), m_pRing3210.get(), m_pRing7654.get()};
  PatternNode* const secondRings[4] = {m_pRing0123.get(), m_pRing4567.get(), m_pRing2301.get(),
                                       m_pRing6745.get()};
  // For example, row 6 gives q = 2: pass 1 and black use m_pRing3210 and pass 2 uses m_pRing2301.
  const Byte4Type q = row % 4;
  // Inks k0, k1, k2 (bit planes 2k and 2k + 1) into output planes of the same numbers as the
  // ink-set order: output plane = the pass's plane list.
  auto colourPass = [&](const Byte4Type (&bits)[3], const Byte4Type (&planes)[3], PatternNode* ring) {
    for (int i = 0; i < 3; ++i) {
      // Ink k reads bit plane 2k in slot i and bit plane 2k + 1 in slot 3 + i.
      m_pbInBitPlane[i] = in + bits[i] * planeBytes + s;
      m_pbInBitPlane[3 + i] = in + (bits[i] + 1) * planeBytes + s;
      // Both output lines use the same doubled plane offset, each inside its own buffer.
      m_pbOutColor[i] = out + 2 * planes[i] * planeBytes + 2 * s;
      m_pbOutSecondColor[i] = second + 2 * planes[i] * planeBytes + 2 * s;
    }
    StartPass();
    // Colour passes start with the flag set and the black pass with it clear. The fast path keeps
    // this value for the whole pass.
    m_bEvenFlag = glossy::kFlag;
    m_pWordMapNode = ring;
    FilterColorPlanes(n);
  };
  // Bit planes 0, 4 and 8 are inks 0, 2 and 4, written to output planes 0, 2 and 4.
  colourPass({0, 4, 8}, {0, 2, 4}, firstRings[q]);
  if (descriptor == kBlackDescriptor) {
    // Descriptor 54 stores black as the single bit plane 12, after the twelve colour bit planes.
    // Its output lands at output plane 6 of both lines.
    m_pbInBlack = in + 12 * planeBytes + s;
    m_pbOutBlack = out + 12 * planeBytes + 2 * s;
    m_pbOutSecondBlack = second + 12 * planeBytes + 2 * s;
    StartPass();
    m_bEvenFlag = 0;
    m_pWordMapNode = firstRings[q];
    FilterBlackPlane(n);
  } else if (descriptor == kCmKDescriptor) {
    // For descriptor 108, bit planes 12, 14 and 16 (each with its partner plane) become output
    // planes 6, 7 and 8.
    colourPass({12, 14, 16}, {6, 7, 8}, firstRings[q]);
  }
  // Bit planes 2, 6 and 10 are inks 1, 3 and 5, written to output planes 1, 3 and 5.
  colourPass({2, 6, 10}, {1, 3, 5}, secondRings[q]);

  *raster = out;
  DoubleCounts(startByte, endByte, bytesPerPlane, pixels);
}

// Both lines' accumulators empty and a ring of four tables: each input byte
// makes two whole output bytes per plane and line. The tables keep the flag
// of their index, so a pass reads one half of them throughout.
void RasterFilterBetterGlossy_1::FilterColorPlanes(Byte2Type count) {
  const void* tables[8];
  if (count == 0) return;
  if (!FirstLineAtByteStart(0, 3) || !SecondLineAtByteStart(0, 3) || !RingOfEight(m_pWordMapNode, tables)) {
    FilterColorPlanesPixelByPixel(count);
    return;
  }
  // The flag sits in index bit 9. The static_assert guarantees that entries give back this same
  // flag, so it holds for the whole pass.
  const Byte4Type flag = m_bEvenFlag != 0 ? 512 : 0;
  ByteType* out[3] = {m_pbOutColor[0], m_pbOutColor[1], m_pbOutColor[2]};
  ByteType* second[3] = {m_pbOutSecondColor[0], m_pbOutSecondColor[1], m_pbOutSecondColor[2]};
  for (Byte4Type b = 0; b < count; ++b) {
    Byte4Type even[3];
    Byte4Type odd[3];
    for (int i = 0; i < 3; ++i) {
      even[i] = PixelWindow(m_pbInBitPlane[i], b, count);
      odd[i] = PixelWindow(m_pbInBitPlane[3 + i], b, count);
    }
    Byte4Type o[3] = {0, 0, 0};
    Byte4Type s[3] = {0, 0, 0};
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t) {
      Byte4Type index = flag;
      for (int i = 0; i < 3; ++i) {
        // A 3-bit field per ink: even-plane centre, odd-plane centre, and whether any neighbour is
        // set in either plane. For example, even centre 1, odd centre 0 and a set neighbour give
        // 101, which is 5.
        const Byte4Type field =
            Centre(even[i], t) << 2 | Centre(odd[i], t) << 1 | (Neighbours(even[i], t) | Neighbours(odd[i], t));
        // Ink 0 takes index bits 8 to 6, ink 1 bits 5 to 3, ink 2 bits 2 to 0. With the flag this
        // makes the 10-bit index behind the 1024-entry tables.
        index |= field << (6 - 3 * i);
      }
      // In each 16-bit entry, the high byte holds the first line's pairs and the low byte the
      // second line's, with ink 0 in the highest pair of each byte.
      const Byte4Type entry = static_cast<const VCOM::Byte2Type*>(tables[t])[index];
      for (int i = 0; i < 3; ++i) {
        // First-line pairs come from bits 13 to 8 and second-line pairs from bits 5 to 0.
        SpreadPair(o[i], entry >> (12 - 2 * i) & 3, t);
        SpreadPair(s[i], entry >> (4 - 2 * i) & 3, t);
      }
    }
    for (int i = 0; i < 3; ++i) {
      WriteTwoBytes(out[i] + 2 * b, o[i]);
      WriteTwoBytes(second[i] + 2 * b, s[i]);
    }
  }
  // Puts the unchanged pass flag back in flag form.
  m_bEvenFlag = static_cast<ByteType>(flag != 0 ? glossy::kFlag : 0);
  for (int i = 0; i < 3; ++i) {
    m_pbOutColor[i] += 2 * static_cast<Byte4Type>(count);
    m_pbOutSecondColor[i] += 2 * static_cast<Byte4Type>(count);
  }
}

void RasterFilterBetterGlossy_1::FilterColorPlanesPixelByPixel(Byte2Type count) {
  for (Byte4Type b = 0; b < count; ++b) {
    Byte4Type even[3];
    Byte4Type odd[3];
    for (int i = 0; i < 3; ++i) {
      even[i] = PixelWindow(m_pbInBitPlane[i], b, count);
      odd[i] = PixelWindow(m_pbInBitPlane[3 + i], b, count);
    }
    for (int t = 0; t < 8; ++t) {
      // The flag is reread from m_bEvenFlag for every pixel, unlike the fast path's constant.
      Byte4Type index = static_cast<Byte4Type>(m_bEvenFlag != 0) << 9;
      for (int i = 0; i < 3; ++i) {
        const Byte4Type field =
            Centre(even[i], t) << 2 | Centre(odd[i], t) << 1 | (Neighbours(even[i], t) | Neighbours(odd[i], t));
        index |= field << (6 - 3 * i);
      }
      const VCOM::Byte2Type entry = static_cast<const VCOM::Byte2Type*>(m_pWordMapNode->m_pTable)[index];
      m_pWordMapNode = m_pWordMapNode->m_pNext;
      // Only the first line's byte may update the flag. The second line's byte is stored with no
      // flag pointer.
      StoreTwoBitsEachCMY(static_cast<ByteType>(entry >> 8), &m_bEvenFlag);
      StoreTwoBitsEachCMY(static_cast<ByteType>(entry), nullptr);
    }
  }
}

void RasterFilterBetterGlossy_1::FilterBlackPlane(Byte2Type count) {
  const void* tables[8];
  if (count == 0) return;
  if (!FirstLineAtByteStart(3, 1) || !SecondLineAtByteStart(3, 1) || !RingOfEight(m_pWordMapNode, tables)) {
    FilterBlackPlanePixelByPixel(count);
    return;
  }
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w = PixelWindow(m_pbInBlack, b, count);
    Byte4Type o = 0, s = 0;
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t) {
      // Black uses ink 0's field: its centre goes in the even-centre bit (bit 8) and its
      // neighbours in bit 6. The odd-centre bit and the flag stay 0.
      const Byte4Type entry =
          static_cast<const VCOM::Byte2Type*>(tables[t])[Centre(w, t) << 8 | Neighbours(w, t) << 6];
      SpreadPair(o, entry >> 12 & 3, t);
      SpreadPair(s, entry >> 4 & 3, t);
    }
    WriteTwoBytes(m_pbOutBlack + 2 * b, o);
    WriteTwoBytes(m_pbOutSecondBlack + 2 * b, s);
  }
  // The black pass leaves the flag clear whatever it was before.
  m_bEvenFlag = 0;
  m_pbOutBlack += 2 * static_cast<Byte4Type>(count);
  m_pbOutSecondBlack += 2 * static_cast<Byte4Type>(count);
}

void RasterFilterBetterGlossy_1::FilterBlackPlanePixelByPixel(Byte2Type count) {
  for (Byte4Type b = 0; b < count; ++b) {
    const Byte4Type w = PixelWindow(m_pbInBlack, b, count);
    for (int t = 0; t < 8; ++t) {
      // Same index as the fast black path. The ring advances once per pixel.
      const Byte4Type index = Centre(w, t) << 8 | Neighbours(w, t) << 6;
      const VCOM::Byte2Type entry = static_cast<const VCOM::Byte2Type*>(m_pWordMapNode->m_pTable)[index];
      m_pWordMapNode = m_pWordMapNode->m_pNext;
      // As in the colour form, only the first line's byte receives the flag pointer.
      StoreTwoKBits(static_cast<ByteType>(entry >> 8), &m_bEvenFlag);
      StoreTwoKBits(static_cast<ByteType>(entry), nullptr);
    }
  }
}
