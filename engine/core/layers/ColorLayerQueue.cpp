// The ring of stored lines of one head queue. Every operation is constant
// time per layer: slots are found by a modulo and reused in place, data
// blocks come from the pool's ring, and repeated rows share one block.
#include "engine/core/layers/ColorLayerQueue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

ColorLayerQueue::ColorLayerQueue(tagHPECartridgeLocationType slotType, ByteType colorBank)
    : m_eSlotType(slotType), m_bColorBank(colorBank) {}

ColorLayerQueue::~ColorLayerQueue() = default;

// Slots are dropped with their room and never destroyed one by one: a layer
// owns nothing.
static_assert(std::is_trivially_destructible<ColorLayer>::value, "a slot is freed without its destructor");

void ColorLayerQueue::FreeSlots::operator()(ColorLayer* slots) const { ::operator delete(slots); }

void ColorLayerQueue::MakeSlots(Byte4Type index) {
  for (; m_b2Made <= index && m_b2Made < m_b2Size; ++m_b2Made) new (&m_pLayers[m_b2Made]) ColorLayer();
}

void ColorLayerQueue::DropRing() {
  m_pLayers.reset();
  m_b2Made = 0;
  m_b2Size = 0;
  m_b2Count = 0;
  m_pHead = nullptr;
  m_pTail = nullptr;
  m_pLast = nullptr;
}

Byte4Type ColorLayerQueue::InitializeQueue(Byte2Type capacity, Byte2Type layerBytes, Byte2Type guard,
                                           ByteType planes, Byte2Type planeRowBytes, ColorLayerDataHeap* cloneHeap) {
  if (planes < 1 || planes > ColorLayer::kMaxPlanes ||
      (planes > 1 && std::uint32_t(planes) * planeRowBytes > layerBytes)) {
    DropRing();
    return 0;
  }
  m_b2PlaneRowBytes = planeRowBytes;
  m_bPlanes = planes;
  m_pCloneHeap = cloneHeap;
  return Reinitialize(capacity, layerBytes, guard);
}

Byte4Type ColorLayerQueue::Reinitialize(Byte2Type capacity, Byte2Type layerBytes, Byte2Type guard) {
  m_fOutOfMemory = 0;
  if (capacity == 0) {
    DropRing();
    return 0;
  }
  const bool keepsRing = capacity <= m_b2Size;
  if (keepsRing && m_b2Count != 0) {
    // Queued lines stay in their blocks: the pool keeps its blocks and its
    // place in the block ring, so a new line never takes a block a queued
    // line still uses. Blocks of another size would cut across the queued
    // lines' blocks, so such a set-up is refused.
    if (layerBytes == m_Heap.m_b2BlockSize && guard == m_Heap.m_b2Guard && m_Heap.m_b2BlockCount >= m_b2Size) {
      return 1;
    }
    DropRing();
    return 0;
  }
  // One block per ring slot: a kept ring still holds as many lines as its
  // own size, more than a smaller capacity asks for.
  if (m_Heap.InitializePool(layerBytes, keepsRing ? m_b2Size : capacity, guard) == 0) {
    m_fOutOfMemory = m_Heap.m_fOutOfMemory;
    DropRing();
    return 0;
  }
  if (!keepsRing) {
    DropRing();
    m_pLayers.reset(static_cast<ColorLayer*>(::operator new(sizeof(ColorLayer) * capacity, std::nothrow)));
    if (!m_pLayers) {
      m_fOutOfMemory = 1;
      return 0;
    }
    m_b2Size = capacity;
    m_pTail = &m_pLayers[0];
    m_pLast = &m_pLayers[capacity - 1];
    m_b2LayerBytes = layerBytes;
  }
  return 1;
}

ColorLayer* ColorLayerQueue::Slot(Byte4Type rasterLine) {
  const Byte4Type index = rasterLine % m_b2Size;
  if (index >= m_b2Made) MakeSlots(index);
  return &m_pLayers[index];
}

ColorLayer* ColorLayerQueue::SlotHolding(Byte4Type rasterLine) {
  const Byte4Type index = rasterLine % m_b2Size;
  if (index >= m_b2Made && index != 0) return nullptr;
  return Slot(rasterLine);
}

void ColorLayerQueue::Increment(ColorLayer*& layer) const {
  layer = (layer == m_pLast) ? &m_pLayers[0] : layer + 1;
}

ColorLayer* ColorLayerQueue::EnqueueColorLayer(Byte4Type rasterLine, ByteType* lineStart, ByteType* lineEnd,
                                               ByteType* dataStart, ByteType* dataEnd) {
  if (m_b2Size == 0 || IsFull()) return nullptr;
  ColorLayer* layer = Slot(rasterLine);
  // Lines come in order: the next line belongs in the tail slot. Another
  // slot would overwrite a queued line and break the ring's bookkeeping.
  if (!IsEmpty() && layer != m_pTail) return nullptr;
  layer->AddData(m_Heap, rasterLine, m_b2PlaneRowBytes, m_bPlanes, lineStart, lineEnd, dataStart, dataEnd);
  ++m_b2Count;
  if (IsEmpty()) {
    m_pHead = layer;
    m_pTail = layer;
  }
  Increment(m_pTail);
  return layer;
}

Byte4Type ColorLayerQueue::CopyColorLayerAfter(Byte4Type rasterLine, Byte2Type copies) {
  if (copies == 0) return 1;
  if (m_b2Size == 0 || IsEmpty()) return 0;
  const ColorLayer* source = Slot(rasterLine);
  ColorLayer* newest = m_pTail == &m_pLayers[0] ? m_pLast : m_pTail - 1;
  if (source != newest || source->GetRasterLineNumber() != rasterLine ||
      std::uint32_t(m_b2Count) + copies > m_b2Size) {
    return 0;
  }
  for (Byte2Type i = 1; i <= copies; ++i) {
    ColorLayer* copy = Slot(rasterLine + i);
    *copy = *source;
    copy->SetRasterLineNumber(rasterLine + i);
    ++m_b2Count;
    Increment(m_pTail);
  }
  return 1;
}

bool ColorLayerQueue::HoldsLine(const ColorLayer* layer, Byte4Type rasterLine) const {
  if (m_pHead == nullptr || layer->GetRasterLineNumber() != rasterLine) return false;
  const std::ptrdiff_t fromHead = (layer - m_pHead + m_b2Size) % m_b2Size;
  return fromHead < m_b2Count;
}

void ColorLayerQueue::CombineColorLayers(Byte4Type rasterLineA, Byte4Type rasterLineB) {
  if (m_b2Size == 0) return;
  ColorLayer* a = SlotHolding(rasterLineA);
  ColorLayer* b = SlotHolding(rasterLineB);
  // Both lines must be queued: a merge copies data pointers into an empty
  // side, and a slot outside the queue would keep them past its block.
  if (a == nullptr || b == nullptr || !HoldsLine(a, rasterLineA) || !HoldsLine(b, rasterLineB)) return;
  if (m_bPlanes < 2) {
    a->CombineColorLayer(*b);
  } else {
    a->CombineColorLayer(*b, m_b2PlaneRowBytes);
  }
}

ColorLayer* ColorLayerQueue::GetColorLayer(Byte4Type rasterLine) {
  if (m_b2Size == 0) return &m_BlankLayer;
  ColorLayer* layer = SlotHolding(rasterLine);
  return layer != nullptr && layer->GetRasterLineNumber() == rasterLine ? layer : &m_BlankLayer;
}

ColorLayer ColorLayerQueue::GetColorLayerClone(Byte4Type rasterLine, ByteType plane, Byte4Type decrement) {
  ColorLayer result;
  ColorLayer* stored = m_b2Size != 0 ? SlotHolding(rasterLine) : nullptr;
  if (stored != nullptr && stored->GetRasterLineNumber() == rasterLine && m_pCloneHeap != nullptr) {
    result = stored->Clone(plane, m_b2PlaneRowBytes, *m_pCloneHeap);
    if (!stored->IsEmpty() && decrement != 0) stored->Decrement(plane);
  } else {
    result = m_BlankLayer;
  }
  return result;
}

void ColorLayerQueue::CloneLayer(ColorLayer* stored, ByteType plane, Byte4Type decrement, ColorLayer& clone) {
  // GetColorLayer gives the blank layer for every line its slot does not
  // hold, and a slot that it gave still holds the line.
  if (stored == &m_BlankLayer || m_pCloneHeap == nullptr) {
    clone = m_BlankLayer;
    return;
  }
  clone = stored->Clone(plane, m_b2PlaneRowBytes, *m_pCloneHeap);
  if (!stored->IsEmpty() && decrement != 0) stored->Decrement(plane);
}

void ColorLayerQueue::ClonePass(ColorLayer* stored, ByteType plane, ColorLayer& clone, Byte2Type swathCounter,
                                Byte2Type nozzle, Byte4Type* dotCount, std::int16_t shift) {
  if (stored == &m_BlankLayer || m_pCloneHeap == nullptr) {
    clone = m_BlankLayer;
    if (!clone.IsEmpty()) {
      clone.Shingle(swathCounter, nozzle, dotCount, plane);
      clone.Shift(shift);
    }
    return;
  }
  clone = stored->ClonePass(plane, m_b2PlaneRowBytes, *m_pCloneHeap, swathCounter, nozzle, dotCount, shift);
  if (!stored->IsEmpty()) stored->Decrement(plane);
}

Byte4Type ColorLayerQueue::DequeueColorLayer(ColorLayer* layer) {
  if (layer == nullptr || layer != m_pHead || !layer->IsEmpty()) return 0;
  layer->Reset(m_Heap);
  --m_b2Count;
  Increment(m_pHead);
  if (m_pHead == m_pTail) m_pHead = nullptr;
  return 1;
}

void ColorLayerQueue::FlushOldRasters() {
  while (m_pHead != nullptr && m_pHead->IsEmpty()) DequeueColorLayer(m_pHead);
}

void ColorLayerQueue::FlushTopLayers(Byte2Type count) {
  for (Byte2Type i = 0; i < count && m_pHead != nullptr; ++i) {
    m_pHead->Finish();
    DequeueColorLayer(m_pHead);
  }
}

void ColorLayerQueue::FlushQueue() {
  // Walks the queued layers by count: a full ring has its tail on its head.
  while (m_pHead != nullptr) {
    m_pHead->Finish();
    DequeueColorLayer(m_pHead);
  }
  m_b2Count = 0;
  m_pHead = nullptr;
  if (m_b2Size != 0) {
    m_pTail = &m_pLayers[0];
    m_pLast = &m_pLayers[m_b2Size - 1];
  }
}

Byte2Type ColorLayerQueue::CountNumEmptyLayersAtTop() {
  if (IsEmpty()) return m_b2Size;
  Byte2Type empty = 0;
  ColorLayer* layer = m_pHead;
  while (empty < m_b2Size) {
    const Byte4Type index = static_cast<Byte4Type>(layer - &m_pLayers[0]);
    if (index >= m_b2Made) {
      // The slots not made yet run to the ring's end and read as new,
      // empty layers.
      empty = static_cast<Byte2Type>(std::min<Byte4Type>(Byte4Type(empty) + m_b2Size - index, m_b2Size));
      layer = &m_pLayers[0];
      continue;
    }
    if (!layer->IsEmpty()) break;
    ++empty;
    Increment(layer);
  }
  return empty;
}

Byte4Type ColorLayerQueue::ContainData() {
  ColorLayer* layer = m_pHead;
  for (Byte2Type i = 0; i < m_b2Count && layer != nullptr; ++i) {
    if (!layer->IsEmpty()) return 1;
    Increment(layer);
  }
  return 0;
}

Byte2Type ColorLayerQueue::CalculateMaxMovement(Byte2Type headRows, Byte2Type, std::int32_t topLine) {
  Byte2Type result = headRows;
  ColorLayer* layer = m_pHead;
  for (Byte2Type i = 0; i < m_b2Count && layer != nullptr; ++i, Increment(layer)) {
    if (layer->IsEmpty()) continue;
    const Byte2Type maxPass = layer->GetMaxPass();
    // A line without passes cannot be placed; it does not limit the move.
    if (maxPass == 0) continue;
    const Byte2Type done = static_cast<Byte2Type>(maxPass - layer->GetCurrentPass());
    const Byte2Type q = static_cast<Byte2Type>(headRows / maxPass);
    const Byte2Type t = static_cast<Byte2Type>(headRows - (done + 1) * q);
    const Byte2Type candidate =
        static_cast<Byte2Type>(static_cast<std::uint32_t>(layer->GetRasterLineNumber()) -
                               static_cast<std::uint32_t>(topLine) - t);
    if (candidate < result) result = candidate;
  }
  return result;
}
