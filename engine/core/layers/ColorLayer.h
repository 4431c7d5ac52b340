// ColorLayer: one raster line of one ink, as the swath builder keeps it from
// the moment the binary raster arrives until the last pass that prints it.
//
// The line (one bit per pixel, the leftmost pixel in the most significant
// bit) is stored split into `planes` rows: pixel x goes to plane x mod planes
// as pixel x / planes of that row, because a head whose nozzle columns are
// interleaved prints each column phase from its own row. Plane p's row
// begins at base + p * planeRowBytes; first, end and limit are positions in
// plane 0 and the same offsets hold the span of every other plane. Only the
// non-zero span of a line is stored; the rest of the block reads as zero.
//
// With the planes the layer keeps the pass bookkeeping of the shingling: the
// passes each plane still owes, the mask index each plane uses next and the
// reads that make one pass. The print controller clones one plane per pass,
// masks the clone through the layer's shingler and shifts it into nozzle
// position; the stored layer keeps its data unmasked for later passes.
//
// Layers do not own their data: it lies in a block of a ColorLayerDataHeap
// and stays valid until the heap's ring comes round to that block again.
// Assignment shares the block. The shingler belongs to the page's shingle
// manager.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/base/Types.h"

class ColorLayerDataHeap;
class Shingler;

class ColorLayer {
 public:
  // Per-plane arrays hold this many planes; the split factor is 1 to 16.
  static constexpr int kMaxPlanes = 16;
  static constexpr VCOM::Byte2Type kNoMask = 65535;

  ColorLayer();
  ColorLayer(const ColorLayer&) = default;
  // Copies every field except the mask-set number, which the target keeps;
  // of the per-plane arrays only the entries below the source's plane count.
  // The data pointers are copied as they are: both layers share one block.
  ColorLayer& operator=(const ColorLayer& other);

  // Stores a line: the non-zero span of [dataStart, dataEnd), widened to
  // whole groups of `planes` bytes counted from lineStart (the bytes between
  // the group start and the first data byte are cleared in the caller's
  // line), split into the planes, in a fresh block of the heap. A line
  // without data (null pointers or all bytes zero) leaves an empty layer.
  // A line given as null pointers is a line without data of width 0.
  // Returns 1. Returns 0 and leaves an empty layer without a block, writing
  // nothing, when the line cannot be stored safely: planes outside 1..16,
  // data bounds outside the line, a heap without blocks, or a line that
  // with its planes would not fit one block of the heap.
  VCOM::Byte4Type AddData(ColorLayerDataHeap& heap, VCOM::Byte4Type rasterLine, VCOM::Byte2Type planeRowBytes,
                          VCOM::ByteType planes, VCOM::ByteType* lineStart, VCOM::ByteType* lineEnd,
                          VCOM::ByteType* dataStart, VCOM::ByteType* dataEnd);

  // Plane splits: read the whole groups of `m_bPlanes` bytes in
  // [groupStart, groupEnd) (line positions counted from lineStart) and OR
  // each group's bits into one byte of every plane. SplitData picks the
  // 2-, 3-, 4- or 8-plane form or the generic one; all give the same planes.
  void SplitData(VCOM::Byte2Type planeRowBytes, const VCOM::ByteType* lineStart, const VCOM::ByteType* lineEnd,
                 const VCOM::ByteType* groupStart, const VCOM::ByteType* groupEnd);
  void SplitDataGeneric(VCOM::Byte2Type planeRowBytes, const VCOM::ByteType* lineStart,
                        const VCOM::ByteType* lineEnd, const VCOM::ByteType* groupStart,
                        const VCOM::ByteType* groupEnd);
  void SplitData2To1(VCOM::Byte2Type planeRowBytes, const VCOM::ByteType* lineStart, const VCOM::ByteType* lineEnd,
                     const VCOM::ByteType* groupStart, const VCOM::ByteType* groupEnd);
  void SplitData3To1(VCOM::Byte2Type planeRowBytes, const VCOM::ByteType* lineStart, const VCOM::ByteType* lineEnd,
                     const VCOM::ByteType* groupStart, const VCOM::ByteType* groupEnd);
  void SplitData4To1(VCOM::Byte2Type planeRowBytes, const VCOM::ByteType* lineStart, const VCOM::ByteType* lineEnd,
                     const VCOM::ByteType* groupStart, const VCOM::ByteType* groupEnd);
  void SplitData8To1(VCOM::Byte2Type planeRowBytes, const VCOM::ByteType* lineStart, const VCOM::ByteType* lineEnd,
                     const VCOM::ByteType* groupStart, const VCOM::ByteType* groupEnd);

  VCOM::Byte4Type IsEmpty() const { return m_fEmpty; }
  VCOM::Byte4Type GetRasterLineNumber() const { return m_b4RasterLine; }
  void SetRasterLineNumber(VCOM::Byte4Type line) { m_b4RasterLine = line; }
  VCOM::Byte2Type GetMaxPass() const { return m_b2MaxPass; }
  VCOM::Byte4Type GetDotCount() const { return m_b4DotCount; }
  VCOM::ByteType GetShingleMaskSetNum() const { return m_bMaskSetNum; }
  void SetShingleMaskSetNum(VCOM::ByteType set) { m_bMaskSetNum = set; }

  void GetData(VCOM::ByteType** base, VCOM::ByteType** first, VCOM::ByteType** end, VCOM::ByteType** limit) const;
  void SetData(VCOM::ByteType* base, VCOM::ByteType* first, VCOM::ByteType* end, VCOM::ByteType* limit);

  // --- pass bookkeeping -------------------------------------------------
  // The shingler is not owned; passes come from its GetMaxPasses.
  void AssignShingler(Shingler* shingler);
  void SetNumberOfReadsPerPass(VCOM::ByteType reads);
  void SetMaxPasses(VCOM::Byte2Type passes);
  void InitializeShingleMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle, VCOM::Byte4Type rasterLine,
                             VCOM::ByteType plane);
  void IncrementShingleMask(VCOM::ByteType plane);
  // Masks the span in place through the shingler; the dots left are added
  // to *dotCount only on the first read of a pass. Returns the mask byte
  // (0 without a shingler, which masks nothing).
  VCOM::ByteType Shingle(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle, VCOM::Byte4Type* dotCount,
                         VCOM::ByteType plane);
  void Decrement(VCOM::ByteType plane);
  void AreSegmentsEmpty();
  void Finish();
  VCOM::Byte4Type AlreadyInUse() const;
  VCOM::Byte2Type GetCurrentPass() const;

  // --- shifting: positive amounts move the line right -------------------
  // The caller keeps every layer's shifts within its block's guard bytes.
  void Shift(std::int16_t amount);
  void ShiftLeft(VCOM::ByteType bits);
  void ShiftRight(VCOM::ByteType bits);

  // Merges this row (A) with `other` (B) of the same queue: both end up with
  // the OR of the two rows plus the dot growth where both rows hold a dot.
  // The first form for one-plane layers, the second works on planes 0 and 1.
  void CombineColorLayer(ColorLayer& other);
  void CombineColorLayer(ColorLayer& other, VCOM::Byte2Type planeRowBytes);
  // The two-plane merge has a byte-by-byte form and, where the processor
  // has SSE2, one that takes sixteen bytes a step; both write the same
  // bytes. Tests pick one: true selects the byte form, false the wide one;
  // returns false when the form asked for is not available.
  static bool UseByteMerge(bool byBytes);

  // ORs other's plane-0 span into this layer's block at the same offsets.
  // Only offsets inside this layer's block are written: a wider row of
  // another head cannot spill out of it.
  void OrWith(const ColorLayer& other);
  // ORs the non-zero span of a line into this layer's block, within the
  // same bounds.
  void OrWith(const VCOM::ByteType* lineStart, const VCOM::ByteType* lineEnd, const VCOM::ByteType* dataStart,
              const VCOM::ByteType* dataEnd);

  // One plane of this layer as a one-plane row in a fresh block of `heap`,
  // at the same offsets; the span is empty when the plane owes no passes, or
  // when it would not fit the heap's block (guards included).
  ColorLayer Clone(VCOM::ByteType plane, VCOM::Byte2Type planeRowBytes, ColorLayerDataHeap& heap) const;
  // Plane 0, keeping its span whatever the passes left.
  ColorLayer Clone(ColorLayerDataHeap& heap) const;
  // One pass of a plane as the swath builder prints it: the clone of
  // Clone(plane, planeRowBytes, heap), then, when this layer holds data,
  // Shingle(swathCounter, nozzle, dotCount, plane) and Shift(shift) on it.
  // Where the shingler masks every byte alike the three are one sweep over
  // the span; the clone's bytes, span and the dots counted are the same.
  ColorLayer ClonePass(VCOM::ByteType plane, VCOM::Byte2Type planeRowBytes, ColorLayerDataHeap& heap,
                       VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle, VCOM::Byte4Type* dotCount,
                       std::int16_t shift) const;
  // Tests compare the one-sweep pass with the three steps: true makes
  // ClonePass take the three steps always. Returns true.
  static bool UsePlainPasses(bool plain);
  // The sweep's kernel: m[i] = src[i] & mask; for t == 0, dst[i] = m[i]
  // (len bytes); for t in 1..7 the masked row moved right by t bits into
  // len + 1 bytes, dst[i] = (m[i - 1] << (8 - t) | m[i] >> t) & 0xFF with
  // m[-1] = m[len] = 0. Returns the set bits of the masked bytes.
  static VCOM::Byte4Type CopyMaskedShifted(const VCOM::ByteType* src, std::size_t len, VCOM::ByteType mask, int t,
                                           VCOM::ByteType* dst);
  // For a clone that will not be written any more: tells the heap it came
  // from that its block holds non-zero bytes only in the span (which every
  // operation on a clone widens to cover what it writes), so that the
  // block's next clone clears no more than that.
  void NoteWrittenSpan(ColorLayerDataHeap& heap) const;

  // Dot count := set bits of the plane-0 span.
  void CountDots();

  // Back to the state of a layer the queue has removed; the heap is unused.
  void Reset(ColorLayerDataHeap& heap);

  int TestInvariant(const char* text, int number) const { return 1; }

  // Number of set bits of every byte value.
  static const VCOM::ByteType kDotsInByte[256];

  // Fields in the order the system keeps them.
  VCOM::ByteType m_bMaskSetNum;
  VCOM::ByteType* m_pbBase;
  VCOM::ByteType* m_pbLimit;
  VCOM::ByteType* m_pbFirst;
  VCOM::ByteType* m_pbEnd;
  VCOM::ByteType m_bReadsLeft;
  VCOM::Byte2Type m_ab2PassesLeft[kMaxPlanes];
  VCOM::Byte2Type m_ab2MaskIndex[kMaxPlanes];
  VCOM::ByteType m_bPlanes;
  VCOM::Byte4Type m_b4RasterLine;
  Shingler* m_pShingler;  // not owned
  VCOM::ByteType m_bReadsPerPass;
  VCOM::Byte2Type m_b2MaxPass;
  VCOM::Byte2Type m_b2Passes;
  VCOM::Byte4Type m_fEmpty;
  VCOM::Byte4Type m_b4DotCount;

  // The bytes of the block the data lies in, guards included ([low, high);
  // null when the layer has no block). The OR operations and clones keep
  // their writes and reads inside; assignment shares them with the block.
  VCOM::ByteType* m_pbBlockLow;
  VCOM::ByteType* m_pbBlockHigh;

 private:
  // A fresh block of the heap, cleared unless the caller clears it itself.
  void TakeBlock(ColorLayerDataHeap& heap, bool cleared = true);
  int PlaneCount() const;
  // A pass's mask and shift, applied while the span is copied; `copied`
  // says whether there was a span to copy, `dots` its dots left.
  struct PassCopy {
    VCOM::ByteType mask = 0xFF;
    std::int16_t shift = 0;
    VCOM::Byte4Type dots = 0;
    bool copied = false;
  };
  ColorLayer CloneSpan(VCOM::ByteType plane, VCOM::Byte2Type planeRowBytes, ColorLayerDataHeap& heap,
                       bool keepSpan, PassCopy* pass) const;
  void MakeEmpty(VCOM::ByteType* base, VCOM::ByteType* limit);
};

