// ColorLayerQueue: the raster lines of one queue of one print head (one ink,
// or one share of an ink when the print controller splits an ink over
// several queues), kept from their arrival until every pass that prints them
// has been built.
//
// A ring of ColorLayer slots addressed by raster line number: line n always
// sits in slot n mod capacity, so the print controller reaches any stored
// line directly while the nozzles of a swath read lines at many heights. The
// queued lines are the slots from head up to (not including) tail. The
// queue owns the data pool of its layers; the clones made for each pass go
// into a pool that the print controller lends it (not owned). A slot is
// made (as a new, empty layer) when it is first reached, so a page whose
// lines never come round the whole ring does not write every slot of it.
//
// Sizes come from the page's mode; a set-up whose sizes the ring or its pool
// cannot hold is refused (0), and the line operations then store nothing.
#pragma once

#include <memory>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

class ColorLayerQueue {
 public:
  ColorLayerQueue(tagHPECartridgeLocationType slotType, VCOM::ByteType colorBank);
  ~ColorLayerQueue();
  ColorLayerQueue(const ColorLayerQueue&) = delete;
  ColorLayerQueue& operator=(const ColorLayerQueue&) = delete;

  // Stores the split (planes, plane row bytes) and the clone pool, then
  // Reinitialize. Returns 1, or 0 when the set-up is refused: planes outside
  // 1..16, plane rows that do not fit a layer's bytes, or a refusal of
  // Reinitialize. A refused set-up leaves the queue holding no ring slots to
  // store into (every line reads as blank) until a set-up succeeds.
  VCOM::Byte4Type InitializeQueue(VCOM::Byte2Type capacity, VCOM::Byte2Type layerBytes, VCOM::Byte2Type guard,
                                  VCOM::ByteType planes, VCOM::Byte2Type planeRowBytes,
                                  ColorLayerDataHeap* cloneHeap);
  // Prepares one pool block per slot and grows the ring when the capacity
  // is above the current one (a smaller or equal capacity keeps the ring,
  // its lines and positions). Returns 1, or 0 when refused: a capacity of 0,
  // a pool that cannot be prepared, or a kept ring with queued lines whose
  // pool would have to move to a larger array (their data would be lost).
  VCOM::Byte4Type Reinitialize(VCOM::Byte2Type capacity, VCOM::Byte2Type layerBytes, VCOM::Byte2Type guard);

  // Stores raster line n in slot n mod capacity and returns that layer.
  // Lines come in consecutive order. Returns null, storing nothing, when
  // the queue is not set up, is full, or the line is not the one that
  // follows the newest queued line.
  ColorLayer* EnqueueColorLayer(VCOM::Byte4Type rasterLine, VCOM::ByteType* lineStart, VCOM::ByteType* lineEnd,
                                VCOM::ByteType* dataStart, VCOM::ByteType* dataEnd);
  // Repeats line n on the following `copies` lines (the copies share n's
  // data block). Returns 1, or 0 and copies nothing when line n is not the
  // newest queued line or the copies would not fit the ring.
  VCOM::Byte4Type CopyColorLayerAfter(VCOM::Byte4Type rasterLine, VCOM::Byte2Type copies);
  // Merges line a with line b (the print controller's odd line and the even
  // one before it); nothing when either line is not queued.
  void CombineColorLayers(VCOM::Byte4Type rasterLineA, VCOM::Byte4Type rasterLineB);

  // The stored layer of line n, or the blank layer when its slot holds
  // another line (or the queue has no ring).
  ColorLayer* GetColorLayer(VCOM::Byte4Type rasterLine);
  // One plane of line n, cloned into the clone pool; a non-zero decrement
  // counts the read on the stored layer.
  ColorLayer GetColorLayerClone(VCOM::Byte4Type rasterLine, VCOM::ByteType plane, VCOM::Byte4Type decrement);
  // The same clone of the layer `stored` that GetColorLayer(n) gave, for a
  // caller that has just looked it up: assigned to `clone` without finding
  // the slot again.
  void CloneLayer(ColorLayer* stored, VCOM::ByteType plane, VCOM::Byte4Type decrement, ColorLayer& clone);
  // CloneLayer(stored, plane, 1, clone), then, when the clone holds data,
  // its Shingle(swathCounter, nozzle, dotCount, plane) and Shift(shift):
  // one pass of the line as the swath builder prints it
  // (ColorLayer::ClonePass).
  void ClonePass(ColorLayer* stored, VCOM::ByteType plane, ColorLayer& clone, VCOM::Byte2Type swathCounter,
                 VCOM::Byte2Type nozzle, VCOM::Byte4Type* dotCount, std::int16_t shift);

  // Removes the head layer when it is `layer` and empty; 1 when removed.
  VCOM::Byte4Type DequeueColorLayer(ColorLayer* layer);
  void FlushQueue();
  void FlushTopLayers(VCOM::Byte2Type count);
  void FlushOldRasters();

  VCOM::Byte2Type CountNumEmptyLayersAtTop();
  VCOM::Byte4Type ContainData();
  // The furthest the paper may move before a stored line would miss a pass;
  // `other` is not read.
  VCOM::Byte2Type CalculateMaxMovement(VCOM::Byte2Type headRows, VCOM::Byte2Type other, std::int32_t topLine);

  VCOM::Byte4Type IsEmpty() const { return m_pHead == nullptr; }
  VCOM::Byte4Type IsFull() const { return m_pHead != nullptr && m_pHead == m_pTail; }
  VCOM::Byte2Type CountNumFreeLayers() const { return static_cast<VCOM::Byte2Type>(m_b2Size - m_b2Count); }
  VCOM::Byte2Type GetCurrentQueueSize() const { return m_b2Count; }
  VCOM::Byte2Type GetMaximumQueueSize() const { return m_b2Size; }
  tagHPECartridgeLocationType GetSlotType() const { return m_eSlotType; }
  VCOM::ByteType GetColorBank() const { return m_bColorBank; }
  // Moves a slot pointer one slot on, from the last slot back to the first.
  void Increment(ColorLayer*& layer) const;
  int TestInvariant(const char* text, int number) const { return 1; }

  // Fields in the order the system keeps them.
  tagHPECartridgeLocationType m_eSlotType;
  ColorLayerDataHeap m_Heap;
  ColorLayerDataHeap* m_pCloneHeap = nullptr;  // not owned
  // Room for m_b2Size slots; only the first m_b2Made of them hold layers.
  struct FreeSlots {
    void operator()(ColorLayer* slots) const;
  };
  std::unique_ptr<ColorLayer[], FreeSlots> m_pLayers;
  ColorLayer m_BlankLayer;
  VCOM::Byte2Type m_b2Count = 0;
  VCOM::Byte2Type m_b2Size = 0;
  ColorLayer* m_pHead = nullptr;
  ColorLayer* m_pTail = nullptr;
  ColorLayer* m_pLast = nullptr;
  // 1 when the last set-up was refused for want of memory (its pool or its
  // ring slots could not be had), 0 otherwise.
  VCOM::Byte4Type m_fOutOfMemory = 0;
  VCOM::ByteType m_bPlanes = 0;
  VCOM::Byte2Type m_b2PlaneRowBytes = 0;
  VCOM::ByteType m_bColorBank;
  VCOM::Byte2Type m_b2LayerBytes = 0;

 private:
  // Slot of line n, made first if it has not been yet.
  ColorLayer* Slot(VCOM::Byte4Type rasterLine);
  // Slot of line n for reading it: null when the slot is not made yet and
  // could not hold line n as a new layer (whose line number is 0) anyway.
  ColorLayer* SlotHolding(VCOM::Byte4Type rasterLine);
  // Makes the slots up to and including `index` that are not made yet.
  void MakeSlots(VCOM::Byte4Type index);
  VCOM::Byte2Type m_b2Made = 0;
  bool HoldsLine(const ColorLayer* layer, VCOM::Byte4Type rasterLine) const;
  void DropRing();
};
