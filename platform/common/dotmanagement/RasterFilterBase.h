// RasterFilterBase: the raster filters that double a glossy-paper line's
// horizontal resolution, placing each input dot in the left or right half of
// its doubled pixel by pattern tables (GlossyPatternTables.h).
//
// BrakkanDotManagement makes one filter per page, Initializes it with the
// page's output row size and calls it for every raster line; the filter owns
// the output line(s) it returns, valid until the next line. Everything a
// line needs is made in Initialize: no allocation per line.
//
// A line is a run of planes of `bytesPerPlane` bytes each, leftmost pixel in
// the most significant bit. Each filter checks that the line it is given
// lies inside its planes, that the page declared as many input planes as
// the descriptor makes it read, and that the doubled planes fit its output
// buffer; a line that does not is refused (the raster pointer comes back
// null) instead of being read or written past a buffer.
#pragma once

#include <initializer_list>
#include <memory>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "framework/base/Types.h"

// One node of a ring of pattern tables; the filters step to the next table
// for every input pixel.
struct PatternNode {
  const void* m_pTable;
  PatternNode* m_pNext;
};

// A ring of the given tables, in order, the last node pointing back to the
// first. Null when it cannot be allocated.
std::unique_ptr<PatternNode[]> MakePatternRing(std::initializer_list<const void*> tables);

class RasterFilterBase {
 public:
  RasterFilterBase();
  virtual ~RasterFilterBase();
  RasterFilterBase(const RasterFilterBase&) = delete;
  RasterFilterBase& operator=(const RasterFilterBase&) = delete;

  // Makes the page's rings and output lines; 1, or 0 when memory runs out
  // (the filter is then unusable).
  virtual VCOM::Byte4Type Initialize(VCOM::Byte4Type bytesPerRow) = 0;
  // Filters one line; on return *raster is the filter's output line (null
  // when the line was refused) and the four counts are doubled.
  virtual void FilterCurrentRaster(VCOM::ByteType** raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                                   VCOM::Byte4Type* endByte, VCOM::Byte4Type* bytesPerPlane,
                                   VCOM::Byte4Type* pixels, tagBinaryCMYKDescriptor descriptor) = 0;
  virtual void RasterSecondExpansion(VCOM::ByteType** raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                                     VCOM::Byte4Type* endByte, VCOM::Byte4Type* bytesPerPlane,
                                     VCOM::Byte4Type* pixels, tagBinaryCMYKDescriptor descriptor) = 0;
  // `count` input bytes of the planes set up in the read and write positions.
  virtual void FilterColorPlanes(VCOM::Byte2Type count) = 0;
  virtual void FilterBlackPlane(VCOM::Byte2Type count) = 0;
  // The second output line of a filter that makes two, else null.
  virtual VCOM::ByteType* GetSecondCurrentRaster() = 0;

  // Output helpers: one pair per plane into the accumulators, written out
  // every four pairs. With a flag pointer the pairs go to the first line and
  // the flag is set from the entry; without, to the second line.
  // Inline: one of them runs for every input pixel of every pass.
  inline void StoreTwoBitsEachCMY(VCOM::ByteType entry, VCOM::ByteType* flag);
  inline void StoreTwoKBits(VCOM::ByteType entry, VCOM::ByteType* flag);
  inline void StoreTwoBits24to48(VCOM::ByteType entry, VCOM::ByteType* flag);
  void SetFilterRasterKcmOnlyFlag(VCOM::Byte4Type flag) { m_b4FilterRasterKcmOnly = flag; }
  // Planes (bit planes) the page's input lines hold, each bytesPerPlane long.
  void SetInputPlaneCount(VCOM::Byte4Type planes) { m_b4InputPlanes = planes; }
  // Planes the lines of the page are said to carry: the dot-management
  // element hands on that many planes of each output line, so the output
  // line must hold them too.
  void SetLinePlaneCount(VCOM::Byte4Type planes) { m_b4LinePlanes = planes; }

  VCOM::Byte4Type m_b4FilterRasterKcmOnly;
  std::unique_ptr<VCOM::ByteType[]> m_pbFilteredRaster;
  std::unique_ptr<VCOM::ByteType[]> m_pbSecondRaster;
  const VCOM::ByteType* m_pbInColor[3];
  const VCOM::ByteType* m_pbInBitPlane[6];
  const VCOM::ByteType* m_pbInBlack;
  VCOM::ByteType* m_pbOutColor[3];
  VCOM::ByteType* m_pbOutBlack;
  VCOM::ByteType* m_pbOutSecondColor[3];
  VCOM::ByteType* m_pbOutSecondBlack;
  VCOM::ByteType m_abAccumulator[4];
  VCOM::ByteType m_abSecondAccumulator[4];
  VCOM::Byte4Type m_b4BufferSize;
  PatternNode* m_pMapNode;
  PatternNode* m_pWordMapNode;
  VCOM::ByteType m_bStoreCount;
  VCOM::ByteType m_bSecondStoreCount;
  VCOM::ByteType m_bOddFlag;
  VCOM::ByteType m_bEvenFlag;
  VCOM::ByteType m_bSecondExpansionFlag;
  VCOM::Byte4Type m_b4InputPlanes;
  VCOM::Byte4Type m_b4LinePlanes;

 protected:
  // Allocates a cleared output line; null when memory runs out.
  static std::unique_ptr<VCOM::ByteType[]> MakeLine(VCOM::Byte4Type bytes);
  // Whether bytes [start, end) of `inputPlanes` input planes can be read and
  // `outputPlanes` planes (or the line's planes, when more) of twice
  // `bytesPerPlane` fit `outputBytes`.
  bool LineFits(VCOM::Byte4Type start, VCOM::Byte4Type end, VCOM::Byte4Type bytesPerPlane,
                VCOM::Byte4Type inputPlanes, VCOM::Byte4Type outputPlanes, VCOM::Byte4Type outputBytes) const;
  // Clears the first line's (and the second line's) accumulators and counts.
  void StartPass();
  // The tables of the eight pixels of an input byte, from `start` on, when
  // the ring comes back to `start` after eight steps (each ring of the
  // filters has 1, 2, 4 or 8 nodes), so that every byte of a pass reads the
  // same eight tables; false for any other ring.
  static bool RingOfEight(const PatternNode* start, const void* (&tables)[8]);
  // Whether the first line's (and second line's) accumulators of the given
  // planes are empty at a byte boundary, so that a pass may assemble whole
  // output bytes itself.
  bool FirstLineAtByteStart(int firstPlane, int planes) const;
  bool SecondLineAtByteStart(int firstPlane, int planes) const;
};

// Output bytes of a plane for one input byte: the pair of input pixel t
// (0 = leftmost) in bits 15 - 2t and 14 - 2t.
inline void SpreadPair(VCOM::Byte4Type& bytes, VCOM::Byte4Type pair, int t) { bytes |= pair << (14 - 2 * t); }
inline void WriteTwoBytes(VCOM::ByteType* out, VCOM::Byte4Type bytes) {
  out[0] = static_cast<VCOM::ByteType>(bytes >> 8);
  out[1] = static_cast<VCOM::ByteType>(bytes);
}

// The window of 24 pixels around byte `b` of a plane of `count` bytes: the
// previous, this and the next byte (0 outside the plane). Pixel t (0 = the
// most significant bit) of byte b is bit 15 - t.
inline VCOM::Byte4Type PixelWindow(const VCOM::ByteType* plane, VCOM::Byte4Type b, VCOM::Byte4Type count) {
  const VCOM::Byte4Type previous = b > 0 ? plane[b - 1] : 0;
  const VCOM::Byte4Type next = b + 1 < count ? plane[b + 1] : 0;
  return previous << 16 | static_cast<VCOM::Byte4Type>(plane[b]) << 8 | next;
}

namespace raster_filter_detail {

// Appends one pair per plane at the count's position; after the fourth pair
// the bytes go out and the positions move on.
template <int Planes>
inline void StorePairs(const VCOM::ByteType (&pairs)[Planes], VCOM::ByteType* accumulator, VCOM::ByteType& count,
                       VCOM::ByteType** out) {
  const int shift = 6 - 2 * count;
  for (int p = 0; p < Planes; ++p) {
    accumulator[p] = static_cast<VCOM::ByteType>(accumulator[p] | pairs[p] << shift);
  }
  if (++count == 4) {
    for (int p = 0; p < Planes; ++p) {
      *out[p]++ = accumulator[p];
      accumulator[p] = 0;
    }
    count = 0;
  }
}

}  // namespace raster_filter_detail

inline void RasterFilterBase::StoreTwoBitsEachCMY(VCOM::ByteType entry, VCOM::ByteType* flag) {
  const VCOM::ByteType pairs[3] = {static_cast<VCOM::ByteType>(entry >> 4 & 3),
                                   static_cast<VCOM::ByteType>(entry >> 2 & 3), static_cast<VCOM::ByteType>(entry & 3)};
  if (flag != nullptr) {
    *flag = entry & 0x80;
    raster_filter_detail::StorePairs<3>(pairs, m_abAccumulator, m_bStoreCount, m_pbOutColor);
  } else {
    raster_filter_detail::StorePairs<3>(pairs, m_abSecondAccumulator, m_bSecondStoreCount, m_pbOutSecondColor);
  }
}

inline void RasterFilterBase::StoreTwoKBits(VCOM::ByteType entry, VCOM::ByteType* flag) {
  const VCOM::ByteType pairs[1] = {static_cast<VCOM::ByteType>(entry >> 4 & 3)};
  if (flag != nullptr) {
    *flag = 0;
    raster_filter_detail::StorePairs<1>(pairs, &m_abAccumulator[3], m_bStoreCount, &m_pbOutBlack);
  } else {
    raster_filter_detail::StorePairs<1>(pairs, &m_abSecondAccumulator[3], m_bSecondStoreCount, &m_pbOutSecondBlack);
  }
}

inline void RasterFilterBase::StoreTwoBits24to48(VCOM::ByteType entry, VCOM::ByteType* flag) {
  *flag = entry & 0x80;
  const VCOM::ByteType pairs[2] = {static_cast<VCOM::ByteType>(entry >> 2 & 3), static_cast<VCOM::ByteType>(entry & 3)};
  raster_filter_detail::StorePairs<2>(pairs, m_abAccumulator, m_bStoreCount, m_pbOutColor);
}
