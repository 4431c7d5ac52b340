// Fuzz target of the colour-layer queues: set-up sizes, line widths, data
// spans, line order, repeats, merges, clones, shifts, ORs and removals all
// come from the input, as page records and configuration would hand them
// over. Every caller line is an exactly sized buffer, so a read or write
// past a line or past a pool block is caught by the sanitizers. Shifts stay
// within the guard bytes, as the print controller keeps them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/layers/ColorLayerQueue.h"
#include "engine/core/shingling/Shingler.h"

namespace {

// Reads the fuzz input front to back; once it is used up, Byte and Word yield 0 instead of
// failing, so the main loop ends only through Empty.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
  bool Empty() const { return p_ == end_; }
  std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() << 8 | Byte()); }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Shingler whose pass keeps alternate bits: an odd mask keeps 0xAA, an even one keeps 0x55. Each
// kept byte's dots are added to the count; for example, mask 3 turns 0xFF into 0xAA.
class HalfShingler : public Shingler {
 public:
  explicit HalfShingler(VCOM::Byte2Type passes) : passes_(passes) {}
  void SaveParameters(VCOM::ByteType, VCOM::Byte2Type, VCOM::Byte4Type) override {}
  void InitializeColor(VCOM::ByteType) override {}
  VCOM::Byte2Type GetMaxPasses() override { return passes_; }
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type s, VCOM::Byte2Type, VCOM::Byte4Type r) override {
    // The start mask is the sum of the first argument and the line, so its parity, and with it the
    // kept bits, varies from line to line.
    return static_cast<VCOM::Byte2Type>(s + r);
  }
  VCOM::ByteType Shingle(VCOM::Byte2Type mask, VCOM::Byte2Type, VCOM::Byte2Type, VCOM::Byte4Type* dots,
                         VCOM::ByteType* first, VCOM::ByteType* end) override {
    const VCOM::ByteType m = (mask & 1) ? 0xAA : 0x55;
    for (VCOM::ByteType* p = first; p < end; ++p) {
      *p &= m;
      *dots += ColorLayer::kDotsInByte[*p];
    }
    return m;
  }
  void TestInvariant(char*, int) override {}

 private:
  VCOM::Byte2Type passes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // From 0 to 4 passes, so a shingler that reports no passes is exercised too.
  HalfShingler shingler(static_cast<VCOM::Byte2Type>(in.Byte() % 5));
  ColorLayerDataHeap cloneHeap;
  const VCOM::Byte2Type cloneGuard = in.Byte() % 40;
  // The clone pool has up to 4999 blocks of 16 bytes and 0 to 39 guard bytes; the guard is kept
  // for the shift bound in case 4.
  cloneHeap.InitializePool(static_cast<VCOM::Byte2Type>(in.Word() % 5000), 16, cloneGuard);

  ColorLayerQueue queue(CL_SLOT1, 0);
  VCOM::Byte2Type capacity = 0, layerBytes = 0;
  VCOM::ByteType planes = 0;
  VCOM::Byte2Type rowBytes = 0;
  // Draws a whole queue set-up; it runs again in the default case, so the queue is set up
  // repeatedly over one run.
  auto setUp = [&] {
    capacity = in.Word() % 400;
    layerBytes = in.Word() % 6000;
    const VCOM::Byte2Type guard = in.Byte() % 40;
    planes = in.Byte() % 18;
    rowBytes = in.Word();
    // With the low bit set, rows are sized to fit the layer, which makes accepted set-ups likely.
    // For example, 100 bytes over 3 planes gives 33. Without planes, the row takes the whole
    // layer, which avoids dividing by zero.
    if (in.Byte() & 1) rowBytes = planes != 0 ? static_cast<VCOM::Byte2Type>(layerBytes / planes) : layerBytes;
    queue.InitializeQueue(capacity, layerBytes, guard, planes, rowBytes, &cloneHeap);
  };
  setUp();

  std::vector<ColorLayer> clones;
  // The line number expected next. It advances only when a line is accepted.
  VCOM::Byte4Type next = in.Word();
  while (!in.Empty()) {
    switch (in.Byte() % 11) {
      case 0:
      case 1: {  // a line, usually the next one
        // One line in eight takes an arbitrary number, to reach the refusal of out-of-order lines.
        const VCOM::Byte4Type line = (in.Byte() % 8 == 0) ? in.Word() : next;
        // The buffer is exactly the line's size, so any access past it is caught.
        std::vector<VCOM::ByteType> bytes(in.Word() % 7000);
        const std::size_t from = bytes.empty() ? 0 : in.Word() % (bytes.size() + 1);
        // The data span from..to stays inside the buffer. For example, size 10 and from 3 allow to
        // from 3 to 10.
        const std::size_t to = from + (bytes.size() > from ? in.Word() % (bytes.size() - from + 1) : 0);
        // At most 64 bytes come from the input, so long lines do not use it all up.
        for (std::size_t i = from; i < to && i < from + 64; ++i) bytes[i] = in.Byte();
        // The span's last byte gets set bits. For example, from 3 and to 7 set bytes[6] to 0x81.
        if (to > from) bytes[to - 1] = 0x81;
        ColorLayer* layer = nullptr;
        // Half the lines are handed over without data.
        if (in.Byte() & 1) {
          layer = queue.EnqueueColorLayer(line, nullptr, nullptr, nullptr, nullptr);
        } else {
          VCOM::ByteType* s = bytes.data();
          layer = queue.EnqueueColorLayer(line, s, s + bytes.size(), s + from, s + to);
        }
        if (layer != nullptr) {
          layer->AssignShingler(&shingler);
          layer->SetNumberOfReadsPerPass(static_cast<VCOM::ByteType>(1 + in.Byte() % 3));
          layer->CountDots();
          next = line + 1;
        }
        break;
      }
      case 2:
        // Repeats the newest line into 0 to 3 more slots.
        if (queue.CopyColorLayerAfter(next - 1, in.Byte() % 4) == 1) next += 0;
        break;
      case 3: {
        // Merges one of the last four lines with the line before it.
        const VCOM::Byte4Type a = next - 1 - in.Byte() % 4;
        queue.CombineColorLayers(a, a - 1);
        break;
      }
      case 4: {  // a pass: clone, mask, shift within the guard
        const VCOM::Byte4Type line = next - 1 - in.Byte() % 8;
        const VCOM::ByteType plane = in.Byte() % 18;
        // A line that is not queued reads as the queue's blank layer, so stored is not null.
        ColorLayer* stored = queue.GetColorLayer(line);
        stored->InitializeShingleMask(in.Byte(), in.Byte(), line, plane);
        ColorLayer clone = queue.GetColorLayerClone(line, plane, in.Byte() & 1);
        VCOM::Byte4Type dots = 0;
        clone.Shingle(1, 2, &dots, plane);
        stored->IncrementShingleMask(plane);
        if (cloneGuard >= 2) {
          // Eight bit positions per guard byte, less one byte, capped at 255. For example, a guard
          // of 3 gives 16, so shifts run from -16 to 16.
          const int room = std::min(255, 8 * (cloneGuard - 1));
          clone.Shift(static_cast<std::int16_t>(static_cast<int>(in.Word() % (2 * room + 1)) - room));
        }
        clones.push_back(clone);
        // Keeps at most 8 clones and drops the oldest.
        if (clones.size() > 8) clones.erase(clones.begin());
        break;
      }
      case 5:
        if (clones.size() >= 2) clones[clones.size() - 2].OrWith(clones.back());
        break;
      case 6: {
        ColorLayer* head = queue.m_pHead;
        // Finishing the head sometimes lets the dequeue succeed, since only a head that owes no
        // pass is removed.
        if (head != nullptr && (in.Byte() & 1)) head->Finish();
        queue.DequeueColorLayer(head);
        break;
      }
      case 7:
        queue.FlushOldRasters();
        queue.FlushTopLayers(in.Byte() % 6);
        break;
      case 8:
        // The top line ranges from -30000 to 35535, which reaches the unsigned comparisons.
        queue.CalculateMaxMovement(in.Word(), 0, static_cast<std::int32_t>(in.Word()) - 30000);
        queue.CountNumEmptyLayersAtTop();
        queue.ContainData();
        break;
      case 9: {  // composite black: a stored line ORed into another
        ColorLayer* a = queue.GetColorLayer(next - 1);
        ColorLayer* b = queue.GetColorLayer(next - 1 - in.Byte() % 4);
        if (a != b && !a->IsEmpty()) b->OrWith(*a);
        break;
      }
      default:
        // Most set-ups happen with lines still queued, which the queue keeps across set-ups.
        if (in.Byte() % 4 == 0) queue.FlushQueue();
        setUp();
        clones.clear();  // their blocks belong to a pool that may move
        break;
    }
  }
  return 0;
}
