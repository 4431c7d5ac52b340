// The ring of cleared, guarded blocks behind the colour layers.
#include "engine/core/layers/ColorLayerDataHeap.h"

#include "engine/core/layers/ZeroedBytes.h"

#include <cstdint>
#include <cstring>

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

ColorLayerDataHeap::~ColorLayerDataHeap() { FreePool(); }

void ColorLayerDataHeap::FreePool() {
  // The array came from AllocateZeroedBytes: hand it back the same way.
  if (m_pbPool != nullptr) FreeBytes()(m_pbPool - kSlack);
  m_pbPool = nullptr;
  m_b4AllocatedSize = 0;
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
    return 0;
  }

  if (size > m_b4AllocatedSize) {
    FreePool();
    ByteType* array = AllocateZeroedBytes(size + 2u * kSlack).release();
    if (array == nullptr) {
      m_fOutOfMemory = 1;
      m_b2Guard = 0;
      m_b2BlockSize = 0;
      m_b2BlockCount = 0;
      m_pbPoolEnd = nullptr;
      m_pbNext = nullptr;
      return 0;
    }
    m_pbPool = array + kSlack;
    m_b4AllocatedSize = static_cast<Byte4Type>(size);
  }

  m_pbNext = m_pbPool;
  m_pbPoolEnd = m_pbPool + size;
  m_b2Guard = guard;
  m_b2BlockSize = blockSize;
  m_b2BlockCount = blockCount;
  return 1;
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
  const Byte4Type stride = Byte4Type(m_b2BlockSize) + 2u * Byte4Type(m_b2Guard);
  ByteType* block = m_pbNext;
  m_pbNext += stride;
  if (m_pbNext >= m_pbPoolEnd) {
    m_pbNext = m_pbPool;
  }
  return block + m_b2Guard;
}
