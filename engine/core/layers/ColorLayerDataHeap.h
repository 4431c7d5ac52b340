// ColorLayerDataHeap: the byte pool that colour layers keep their lines in.
//
// One array cut into equal blocks that are handed out in a ring and never
// freed one by one: a layer takes the next block when it stores a line and
// simply stops using it when the line is done; the block comes round again
// after `blockCount` further hand-outs. Each block has `guard` spare bytes on
// both sides so that a stored line can be shifted left or right by whole
// bytes in place (ColorLayer::Shift). Every block is cleared when it is handed
// out, so the bytes around a stored span read as zero; a user that clears
// the block itself learns which bytes earlier users may have left non-zero
// (GetAvailableMemoryWritten, NoteWritten) and clears only those.
//
// A new array reads as zero, but it is not cleared when it is allocated:
// the ring clears it block by block as it first reaches each one (with the
// slack a shift may reach past it), so the blocks a short or narrow page
// never reaches are never touched and cost the document's start-up no
// memory. No user reads further than that from its block.
//
// A colour-layer queue owns one heap for its stored lines; the print
// controller owns another for the per-pass clones and lends it to its queues.
#pragma once

#include "framework/base/Types.h"

class ColorLayerDataHeap {
 public:
  ColorLayerDataHeap() = default;
  ~ColorLayerDataHeap();
  ColorLayerDataHeap(const ColorLayerDataHeap&) = delete;
  ColorLayerDataHeap& operator=(const ColorLayerDataHeap&) = delete;

  // Prepares blockCount blocks of blockSize usable bytes with guard bytes on
  // each side. The array only grows: a smaller set-up reuses the larger
  // array and only moves the pool end. Returns 1 when blocks can be handed
  // out. Returns 0, and leaves a heap that hands out nothing, when there is
  // no block to hand out (a count or block stride of 0), when the pool would
  // not fit the 32-bit allocated size, or when the array cannot be
  // allocated.
  VCOM::Byte4Type InitializePool(VCOM::Byte2Type blockSize, VCOM::Byte2Type blockCount, VCOM::Byte2Type guard);

  // The next block of the ring, cleared (guards included); the pointer is
  // past its leading guard. Null when the heap has no blocks.
  VCOM::ByteType* GetAvailableMemory();
  // The same block without clearing it, for a caller that writes every
  // byte of it (guards included) itself.
  VCOM::ByteType* GetAvailableMemoryUncleared();
  // The same uncleared block, and the bytes [*low, *high) of it (offsets
  // from its low end, guards included) that may be non-zero: the caller
  // clears those it does not overwrite. Outside them the block is zero.
  VCOM::ByteType* GetAvailableMemoryWritten(VCOM::Byte4Type* low, VCOM::Byte4Type* high);
  // Tells the heap that the user of the block whose low end (guards
  // included) is blockLow is done writing and left non-zero bytes only in
  // [first, end): the block's next user then clears only those. Until a
  // block's user says so, the whole block counts as written. A span that
  // reaches past the block may have been written into the blocks beside it
  // as well: they then count as written whole too.
  void NoteWritten(const VCOM::ByteType* blockLow, const VCOM::ByteType* first, const VCOM::ByteType* end);

  void TestInvariant(const char* text, int number) {}

  // Fields in the order the system keeps them. m_pbPool is the start of the
  // first block; the array behind it has kSlack further bytes before and
  // after the blocks so that a shift past a block's guard at either end of
  // the pool still lands inside the allocation.
  VCOM::ByteType* m_pbPool = nullptr;  // owned (see above)
  VCOM::Byte2Type m_b2Guard = 0;
  VCOM::Byte2Type m_b2BlockSize = 0;
  VCOM::Byte2Type m_b2BlockCount = 0;
  VCOM::Byte4Type m_b4AllocatedSize = 0;  // bytes of blocks the array holds
  VCOM::ByteType* m_pbPoolEnd = nullptr;
  VCOM::ByteType* m_pbNext = nullptr;
  // 1 when the last InitializePool failed for want of memory (not for its
  // sizes).
  VCOM::Byte4Type m_fOutOfMemory = 0;
  // The array is cleared from its start up to here; past it nothing has
  // been written since it was allocated, and nothing is read.
  VCOM::ByteType* m_pbCleared = nullptr;

  // Bytes a single shift can move a line by (255 bits) plus the byte a
  // bit shift appends.
  static constexpr VCOM::Byte4Type kSlack = 32;
  // Blocks whose written bytes are kept track of; the blocks after them
  // always count as written whole. Enough for the clone pool's blocks.
  static constexpr VCOM::Byte4Type kTrackedBlocks = 32;

 private:
  // The index of the block at m_pbNext, kept beside it so that handing out
  // a block divides nothing.
  VCOM::Byte4Type m_b4NextIndex = 0;
  // The low end and index of the block handed out last: the block its user
  // most likely reports on (NoteWritten).
  const VCOM::ByteType* m_pbLastBlock = nullptr;
  VCOM::Byte4Type m_b4LastIndex = 0;
  void FreePool();
  // Clears the array from m_pbCleared up to `end` (at most its end).
  void ClearThrough(VCOM::ByteType* end);
  VCOM::Byte4Type Stride() const { return VCOM::Byte4Type(m_b2BlockSize) + 2u * VCOM::Byte4Type(m_b2Guard); }
  // Index of the block starting at blockLow (guards included), or kNoBlock
  // when no block of the pool starts there.
  static constexpr VCOM::Byte4Type kNoBlock = 0xFFFFFFFFu;
  VCOM::Byte4Type BlockIndex(const VCOM::ByteType* blockLow) const;
  void MarkWrittenWhole(VCOM::Byte4Type index);

  // Per tracked block, the bytes [low, high) that may be non-zero (offsets
  // from the block's low end; low >= high: none).
  VCOM::Byte4Type m_ab4WrittenLow[kTrackedBlocks] = {};
  VCOM::Byte4Type m_ab4WrittenHigh[kTrackedBlocks] = {};
};
