// The ring of cleared, guarded blocks behind the colour layers.
#include "engine/core/layers/ColorLayerDataHeap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

ColorLayerDataHeap::~ColorLayerDataHeap() { FreePool(); }

void ColorLayerDataHeap::FreePool() {
  // The array starts kSlack bytes before the first block.
  delete[] (m_pbPool != nullptr ? m_pbPool - kSlack : nullptr);
  m_pbPool = nullptr;
  m_b4AllocatedSize = 0;
  m_pbCleared = nullptr;
  m_pbLastBlock = nullptr;
}

void ColorLayerDataHeap::ClearThrough(ByteType* end) {
  ByteType* const arrayEnd = m_pbPool + m_b4AllocatedSize + kSlack;
  if (end > arrayEnd) end = arrayEnd;
  if (end <= m_pbCleared) return;
  std::memset(m_pbCleared, 0, static_cast<std::size_t>(end - m_pbCleared));
  m_pbCleared = end;
}

Byte4Type ColorLayerDataHeap::InitializePool(Byte2Type blockSize, Byte2Type blockCount, Byte2Type guard) {
  const std::uint64_t stride = std::uint64_t(blockSize) + 2u * std::uint64_t(guard);
  const std::uint64_t size = stride * blockCount;
  m_fOutOfMemory = 0;

  // Sizes that cannot be handed out or held refuse the set-up: the heap is
  // left handing out nothing rather than a block it does not have.
  if (size == 0 || size > UINT32_MAX - 2u * kSlack) {
    m_b2Guard = 0;
    m_b2BlockSize = 0;
    m_b2BlockCount = 0;
    m_pbPoolEnd = nullptr;
    m_pbNext = nullptr;
    m_pbLastBlock = nullptr;
    return 0;
  }

  // A new array reads as zero throughout; a kept one may hold anything.
  const bool fresh = size > m_b4AllocatedSize;
  if (fresh) {
    FreePool();
    // Not cleared here: ClearThrough clears it as the ring reaches it.
    ByteType* array = new (std::nothrow) ByteType[size + 2u * kSlack];
    if (array == nullptr) {
      m_fOutOfMemory = 1;
      m_b2Guard = 0;
      m_b2BlockSize = 0;
      m_b2BlockCount = 0;
      m_pbPoolEnd = nullptr;
      m_pbNext = nullptr;
      m_pbLastBlock = nullptr;
      return 0;
    }
    m_pbPool = array + kSlack;
    m_b4AllocatedSize = static_cast<Byte4Type>(size);
    m_pbCleared = array;
  }

  m_pbNext = m_pbPool;
  m_b4NextIndex = 0;
  m_pbLastBlock = nullptr;
  m_pbPoolEnd = m_pbPool + size;
  m_b2Guard = guard;
  m_b2BlockSize = blockSize;
  m_b2BlockCount = blockCount;
  for (Byte4Type i = 0; i < kTrackedBlocks; ++i) {
    m_ab4WrittenLow[i] = 0;
    m_ab4WrittenHigh[i] = fresh ? 0 : Stride();
  }
  return 1;
}

Byte4Type ColorLayerDataHeap::BlockIndex(const ByteType* blockLow) const {
  const Byte4Type stride = Stride();
  if (m_pbPool == nullptr || stride == 0 || blockLow < m_pbPool || blockLow >= m_pbPoolEnd) return kNoBlock;
  // The pool is smaller than 4 GiB (InitializePool), so 32 bits hold the
  // offset and the cheaper division serves.
  const Byte4Type offset = static_cast<Byte4Type>(blockLow - m_pbPool);
  const Byte4Type index = offset / stride;
  return index * stride == offset ? index : kNoBlock;
}

void ColorLayerDataHeap::MarkWrittenWhole(Byte4Type index) {
  if (index >= kTrackedBlocks) return;
  m_ab4WrittenLow[index] = 0;
  m_ab4WrittenHigh[index] = Stride();
}

ByteType* ColorLayerDataHeap::GetAvailableMemoryWritten(Byte4Type* low, Byte4Type* high) {
  *low = 0;
  *high = 0;
  if (m_pbNext == nullptr) return nullptr;
  const Byte4Type index = m_b4NextIndex;
  *low = index < kTrackedBlocks ? m_ab4WrittenLow[index] : 0;
  *high = index < kTrackedBlocks ? std::min(m_ab4WrittenHigh[index], Stride()) : Stride();
  // Whatever the new user writes counts until it says otherwise.
  return GetAvailableMemoryUncleared();
}

void ColorLayerDataHeap::NoteWritten(const ByteType* blockLow, const ByteType* first, const ByteType* end) {
  const Byte4Type index = blockLow == m_pbLastBlock ? m_b4LastIndex : BlockIndex(blockLow);
  if (index == kNoBlock) return;
  const ByteType* blockHigh = blockLow + Stride();
  if (first < blockLow || end > blockHigh) {
    // Shifts may have spilled a byte over either edge.
    MarkWrittenWhole(index);
    if (index > 0) MarkWrittenWhole(index - 1);
    if (index + 1 < m_b2BlockCount) MarkWrittenWhole(index + 1);
    return;
  }
  if (index >= kTrackedBlocks) return;
  m_ab4WrittenLow[index] = static_cast<Byte4Type>(first - blockLow);
  m_ab4WrittenHigh[index] = end > first ? static_cast<Byte4Type>(end - blockLow) : 0;
}

ByteType* ColorLayerDataHeap::GetAvailableMemory() {
  ByteType* block = GetAvailableMemoryUncleared();
  if (block != nullptr) std::memset(block - m_b2Guard, 0, Byte4Type(m_b2BlockSize) + 2u * Byte4Type(m_b2Guard));
  return block;
}

ByteType* ColorLayerDataHeap::GetAvailableMemoryUncleared() {
  if (m_pbNext == nullptr) {
    return nullptr;
  }
  const Byte4Type stride = Stride();
  ByteType* block = m_pbNext;
  // What the block's user may read: the block and the slack past it.
  ClearThrough(block + stride + kSlack);
  MarkWrittenWhole(m_b4NextIndex);
  m_pbLastBlock = block;
  m_b4LastIndex = m_b4NextIndex;
  m_pbNext += stride;
  ++m_b4NextIndex;
  if (m_pbNext >= m_pbPoolEnd) {
    m_pbNext = m_pbPool;
    m_b4NextIndex = 0;
  }
  return block + m_b2Guard;
}
