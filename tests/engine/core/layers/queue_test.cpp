// The ring of stored lines of one head queue: set-up and its refusals,
// storing in line order, the blank layer, repeats, merges, clones, removal,
// flushing and the paper-move limit.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/layers/ColorLayerQueue.h"
#include "tests/engine/core/layers/LayerTestSupport.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;
using Bytes = std::vector<ByteType>;

namespace {

class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(cloneHeap_.InitializePool(8, 16, 2), 1u); }

  // A one-plane queue of 8-byte lines with 2 guard bytes.
  void Make(Byte2Type capacity, ByteType planes = 1) {
    ASSERT_EQ(queue_.InitializeQueue(capacity, 8, 2, planes, static_cast<Byte2Type>(8 / planes), &cloneHeap_), 1u);
  }

  ColorLayer* Enqueue(Byte4Type line, const Bytes& data) {
    lines_.push_back(data);
    Bytes& l = lines_.back();
    return queue_.EnqueueColorLayer(line, l.data(), l.data() + l.size(), l.data(), l.data() + l.size());
  }
  ColorLayer* EnqueueBlank(Byte4Type line) { return Enqueue(line, Bytes(8, 0)); }
  ColorLayer* EnqueueDot(Byte4Type line) { return Enqueue(line, Bytes{0, 0x80, 0, 0, 0, 0, 0, 0}); }

  ColorLayerDataHeap cloneHeap_;
  ColorLayerQueue queue_{CL_SLOT2, 2};
  std::vector<Bytes> lines_;
};

}  // namespace

TEST_F(QueueTest, NewQueueHoldsItsSlotAndBankAndNothingElse) {
  EXPECT_EQ(queue_.GetSlotType(), CL_SLOT2);
  EXPECT_EQ(queue_.GetColorBank(), 2);
  EXPECT_EQ(queue_.GetMaximumQueueSize(), 0);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 0);
  EXPECT_EQ(queue_.IsEmpty(), 1u);
  EXPECT_EQ(queue_.m_pCloneHeap, nullptr);
  EXPECT_EQ(queue_.GetColorLayer(0), &queue_.m_BlankLayer);
  EXPECT_EQ(EnqueueDot(0), nullptr);  // no ring yet
}

TEST(ColorLayerQueueSetUp, RefusesSizesTheRingOrItsPoolCannotHold) {
  struct Case {
    const char* what;
    Byte2Type capacity, layerBytes, guard;
    ByteType planes;
    Byte2Type planeRowBytes;
  };
  const Case cases[] = {
      {"capacity 0", 0, 8, 2, 1, 8},
      {"no planes", 4, 8, 2, 0, 8},
      {"seventeen planes", 4, 64, 2, 17, 1},
      {"plane rows beyond a layer", 4, 8, 2, 2, 5},
      {"plane rows that wrap 16 bits", 4, 8, 2, 16, 4097},
      {"pool past 32 bits", 65535, 65535, 65535, 1, 65535},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap clones;
    ColorLayerQueue queue(CL_SLOT1, 0);
    EXPECT_EQ(queue.InitializeQueue(c.capacity, c.layerBytes, c.guard, c.planes, c.planeRowBytes, &clones), 0u)
        << c.what;
    EXPECT_EQ(queue.GetMaximumQueueSize(), 0) << c.what;
    Bytes line = {0xFF, 0xFF};
    EXPECT_EQ(queue.EnqueueColorLayer(0, line.data(), line.data() + 2, line.data(), line.data() + 2), nullptr)
        << c.what;
    EXPECT_EQ(queue.GetColorLayer(0), &queue.m_BlankLayer) << c.what;
    EXPECT_EQ(queue.GetCurrentQueueSize(), 0) << c.what;
  }
}

TEST_F(QueueTest, StoresEachLineInItsSlotInOrder) {
  Make(4);
  EXPECT_EQ(queue_.m_pTail, &queue_.m_pLayers[0]);
  EXPECT_EQ(queue_.m_pLast, &queue_.m_pLayers[3]);
  EXPECT_EQ(queue_.m_b2LayerBytes, 8);

  ColorLayer* six = EnqueueDot(6);
  ASSERT_EQ(six, &queue_.m_pLayers[2]);
  EXPECT_EQ(queue_.m_pHead, six);
  EXPECT_EQ(queue_.m_pTail, &queue_.m_pLayers[3]);
  EXPECT_EQ(EnqueueDot(7), &queue_.m_pLayers[3]);
  EXPECT_EQ(EnqueueBlank(8), &queue_.m_pLayers[0]);  // wraps
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 3);
  EXPECT_EQ(queue_.CountNumFreeLayers(), 1);
  EXPECT_EQ(queue_.GetColorLayer(7)->GetRasterLineNumber(), 7u);
  EXPECT_EQ(queue_.GetColorLayer(8)->IsEmpty(), 1u);

  // A line out of order, or one more than the ring holds, is refused.
  EXPECT_EQ(EnqueueDot(11), nullptr);
  EXPECT_EQ(EnqueueDot(9), &queue_.m_pLayers[1]);
  EXPECT_EQ(queue_.IsFull(), 1u);
  EXPECT_EQ(EnqueueDot(10), nullptr);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 4);
  EXPECT_EQ(queue_.GetColorLayer(6), six);  // line 6 was not overwritten
}

TEST_F(QueueTest, ALineWhoseSlotHoldsAnotherLineReadsAsTheBlankLayer) {
  Make(4);
  EnqueueDot(5);
  struct Case {
    Byte4Type line;
    bool stored;
  };
  const Case cases[] = {{5, true}, {1, false}, {9, false}, {6, false}};
  for (const Case& c : cases) {
    ColorLayer* layer = queue_.GetColorLayer(c.line);
    EXPECT_EQ(layer != &queue_.m_BlankLayer, c.stored) << c.line;
  }
  EXPECT_EQ(queue_.m_BlankLayer.IsEmpty(), 1u);
  ColorLayer clone = queue_.GetColorLayerClone(9, 0, 1);
  EXPECT_EQ(clone.IsEmpty(), 1u);
  EXPECT_EQ(clone.m_pbBase, nullptr);
}

TEST_F(QueueTest, OnlyAnEmptyHeadIsDequeued) {
  Make(4);
  FakeShingler shingler(1);
  ColorLayer* first = EnqueueDot(0);
  ColorLayer* second = EnqueueBlank(1);
  first->AssignShingler(&shingler);

  EXPECT_EQ(queue_.DequeueColorLayer(second), 0u);  // not the head
  EXPECT_EQ(queue_.DequeueColorLayer(first), 0u);   // still owes a pass
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 2);
  EXPECT_EQ(queue_.m_pHead, first);

  first->Finish();
  EXPECT_EQ(queue_.DequeueColorLayer(first), 1u);
  EXPECT_EQ(first->m_bReadsPerPass, 255);  // reset
  EXPECT_EQ(queue_.m_pHead, second);
  EXPECT_EQ(queue_.DequeueColorLayer(second), 1u);
  EXPECT_EQ(queue_.m_pHead, nullptr);
  EXPECT_EQ(queue_.IsEmpty(), 1u);

  // The next line sets head and tail again, in its own slot.
  ColorLayer* next = EnqueueDot(7);
  EXPECT_EQ(next, &queue_.m_pLayers[3]);
  EXPECT_EQ(queue_.m_pHead, next);
  EXPECT_EQ(queue_.m_pTail, &queue_.m_pLayers[0]);
}

TEST_F(QueueTest, RepeatedLinesShareTheirDataBlock) {
  Make(6);
  // One round of blank lines first, so that slot 4 holds a layer of its
  // own before the repeats reach it.
  for (Byte4Type line = 0; line < 8; ++line) {
    EnqueueBlank(line);
    queue_.FlushOldRasters();
  }
  ColorLayer* source = EnqueueDot(8);
  ASSERT_EQ(source, &queue_.m_pLayers[2]);
  source->SetShingleMaskSetNum(1);
  queue_.m_pLayers[4].SetShingleMaskSetNum(3);
  ASSERT_EQ(queue_.CopyColorLayerAfter(8, 2), 1u);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 3);
  EXPECT_EQ(queue_.m_pTail, &queue_.m_pLayers[5]);
  for (Byte4Type line : {9u, 10u}) {
    ColorLayer* copy = queue_.GetColorLayer(line);
    ASSERT_NE(copy, &queue_.m_BlankLayer) << line;
    EXPECT_EQ(copy->m_pbFirst, source->m_pbFirst) << line;
    EXPECT_EQ(copy->IsEmpty(), 0u) << line;
  }
  EXPECT_EQ(queue_.m_pLayers[4].GetShingleMaskSetNum(), 3);  // the copy keeps its own

  // Only the newest line can be repeated, and only into free slots.
  EXPECT_EQ(queue_.CopyColorLayerAfter(8, 1), 0u);
  EXPECT_EQ(queue_.CopyColorLayerAfter(10, 4), 0u);
  EXPECT_EQ(queue_.CopyColorLayerAfter(10, 0), 1u);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 3);
  EXPECT_EQ(queue_.CopyColorLayerAfter(10, 3), 1u);
  EXPECT_EQ(queue_.IsFull(), 1u);
}

TEST_F(QueueTest, CombiningUsesTheFormOfTheQueuesPlanes) {
  Make(4, 2);
  // Column 1 in both rows: column 2 (plane 0, pixel 1) grows.
  Enqueue(0, Bytes{0x40, 0, 0, 0, 0, 0, 0, 0});
  Enqueue(1, Bytes{0x40, 0, 0, 0, 0, 0, 0, 0});
  queue_.CombineColorLayers(1, 0);
  ColorLayer* odd = queue_.GetColorLayer(1);
  EXPECT_EQ(odd->m_pbBase[0], 0x40);      // plane 0
  EXPECT_EQ(odd->m_pbBase[4], 0x80);      // plane 1
  EXPECT_EQ(queue_.GetColorLayer(0)->m_pbBase[0], 0x40);

  ColorLayerQueue single(CL_SLOT1, 0);
  ASSERT_EQ(single.InitializeQueue(4, 2, 1, 1, 2, &cloneHeap_), 1u);
  Bytes a = {0x10, 0}, b = {0x10, 0};
  single.EnqueueColorLayer(0, b.data(), b.data() + 2, b.data(), b.data() + 2);
  single.EnqueueColorLayer(1, a.data(), a.data() + 2, a.data(), a.data() + 2);
  single.CombineColorLayers(1, 0);
  EXPECT_EQ(Span(*single.GetColorLayer(1)), (Bytes{0x18}));
}

TEST_F(QueueTest, CombiningNeedsBothLinesQueued) {
  Make(4);
  ColorLayer* one = EnqueueDot(1);
  // Slot 0 holds a never-used layer (line 0) outside the queue: it must not
  // take over line 1's block.
  queue_.CombineColorLayers(1, 0);
  EXPECT_EQ(queue_.m_pLayers[0].m_pbBase, nullptr);
  EXPECT_EQ(queue_.m_pLayers[0].IsEmpty(), 1u);
  EXPECT_EQ(Span(*one), (Bytes{0x80}));
}

TEST_F(QueueTest, ClonesCountTheReadOnlyWhenAsked) {
  Make(4, 2);
  FakeShingler shingler(2);
  ColorLayer* stored = Enqueue(3, Bytes{0xC0, 0, 0, 0, 0, 0, 0, 0});
  stored->AssignShingler(&shingler);
  stored->SetShingleMaskSetNum(2);

  ColorLayer look = queue_.GetColorLayerClone(3, 1, 0);
  EXPECT_EQ(Span(look), (Bytes{0x80}));
  EXPECT_EQ(look.GetShingleMaskSetNum(), 0);
  EXPECT_EQ(look.m_pbBase, cloneHeap_.m_pbPool + 2);
  EXPECT_EQ(stored->m_ab2PassesLeft[1], 2);
  EXPECT_EQ(stored->m_bReadsLeft, 1);

  ColorLayer read = queue_.GetColorLayerClone(3, 1, 1);
  EXPECT_EQ(Span(read), (Bytes{0x80}));
  EXPECT_EQ(stored->m_ab2PassesLeft[1], 1);
  EXPECT_EQ(stored->m_ab2PassesLeft[0], 2);
}

TEST_F(QueueTest, FlushingRemovesLinesFromTheHead) {
  Make(4);
  FakeShingler shingler(1);
  EnqueueBlank(0);
  EnqueueBlank(1);
  EnqueueDot(2)->AssignShingler(&shingler);
  EnqueueBlank(3);
  EXPECT_EQ(queue_.ContainData(), 1u);
  EXPECT_EQ(queue_.CountNumEmptyLayersAtTop(), 2);

  // Old rasters go up to the first line that still owes a pass.
  queue_.FlushOldRasters();
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 2);
  EXPECT_EQ(queue_.m_pHead, &queue_.m_pLayers[2]);

  // Top layers are ended and removed whatever they owe.
  queue_.FlushTopLayers(1);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 1);
  EXPECT_EQ(queue_.ContainData(), 0u);
  queue_.FlushTopLayers(5);  // more than are queued
  EXPECT_EQ(queue_.IsEmpty(), 1u);
  EXPECT_EQ(queue_.CountNumEmptyLayersAtTop(), 4);  // an empty queue: the capacity
}

TEST_F(QueueTest, FlushingAFullQueueEmptiesEverySlot) {
  Make(3);
  FakeShingler shingler(2);
  for (Byte4Type line = 5; line < 8; ++line) EnqueueDot(line)->AssignShingler(&shingler);
  ASSERT_EQ(queue_.IsFull(), 1u);
  queue_.FlushQueue();
  EXPECT_EQ(queue_.IsEmpty(), 1u);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 0);
  EXPECT_EQ(queue_.m_pTail, &queue_.m_pLayers[0]);
  for (Byte4Type line = 5; line < 8; ++line) {
    EXPECT_EQ(queue_.GetColorLayer(line), &queue_.m_BlankLayer) << line;
  }
  EXPECT_EQ(EnqueueDot(0), &queue_.m_pLayers[0]);
}

TEST_F(QueueTest, EmptyLayersAtTheTopCountOnThroughTheFreeSlots) {
  Make(6);
  EnqueueBlank(0);
  EnqueueBlank(1);
  // Every queued line is empty and so is every free slot: the whole ring.
  EXPECT_EQ(queue_.CountNumEmptyLayersAtTop(), 6);
  EXPECT_EQ(queue_.ContainData(), 0u);
}

TEST_F(QueueTest, MaxMovementComparesUnsigned) {
  Make(8);
  EXPECT_EQ(queue_.CalculateMaxMovement(16, 0, 0), 16);  // nothing queued

  FakeShingler shingler(4);
  struct Case {
    const char* what;
    Byte4Type line;
    int decrements;
    std::int32_t topLine;
    Byte2Type expected;
  };
  // headRows 16, one plane, 4 passes: q = 16 / 4 = 4;
  // t = 16 - (done + 1) * 4; candidate = (line - top) - t.
  const Case cases[] = {
      // done 0: t = 12; 10 - 12 = -2 reads as 65534 and does not lower 16.
      {"negative candidate", 10, 0, 0, 16},
      // done 0: 20 - 12 = 8.
      {"line below the head", 20, 0, 0, 8},
      // done 2: t = 4; 18 - 4 = 14.
      {"two passes printed", 18, 2, 0, 14},
      // done 1: t = 8; (20 - 15) - 8 = -3, unsigned: no change.
      {"top line above", 20, 1, 15, 16},
      // done 0: t = 12; (20 - (-2)) - 12 = 10.
      {"negative top line", 20, 0, -2, 10},
  };
  for (const Case& c : cases) {
    ColorLayerQueue queue(CL_SLOT1, 0);
    ASSERT_EQ(queue.InitializeQueue(32, 8, 2, 1, 8, &cloneHeap_), 1u);
    Bytes line = {0x80, 0, 0, 0, 0, 0, 0, 0};
    ColorLayer* layer = queue.EnqueueColorLayer(c.line, line.data(), line.data() + 8, line.data(), line.data() + 8);
    ASSERT_NE(layer, nullptr) << c.what;
    layer->AssignShingler(&shingler);
    for (int i = 0; i < c.decrements; ++i) layer->Decrement(0);
    EXPECT_EQ(queue.CalculateMaxMovement(16, 999, c.topLine), c.expected) << c.what;
  }

  // The smallest candidate over the queued, non-empty layers.
  ColorLayerQueue queue(CL_SLOT1, 0);
  ASSERT_EQ(queue.InitializeQueue(32, 8, 2, 1, 8, &cloneHeap_), 1u);
  Bytes dot = {0x80, 0, 0, 0, 0, 0, 0, 0}, blank(8, 0);
  for (Byte4Type n = 13; n <= 15; ++n) {
    Bytes& l = n == 14 ? blank : dot;
    queue.EnqueueColorLayer(n, l.data(), l.data() + 8, l.data(), l.data() + 8)->AssignShingler(&shingler);
  }
  // 13: 13 - 12 = 1; 14 is empty; 15: 3.
  EXPECT_EQ(queue.CalculateMaxMovement(16, 0, 0), 1);
}

TEST_F(QueueTest, SettingUpAgainGrowsOnly) {
  Make(4);
  EnqueueDot(1);
  EnqueueDot(2);
  ColorLayer* ring = queue_.m_pLayers.get();

  // Same capacity: the queued lines stay.
  ASSERT_EQ(queue_.Reinitialize(4, 8, 2), 1u);
  EXPECT_EQ(queue_.m_pLayers.get(), ring);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 2);
  EXPECT_EQ(queue_.GetColorLayer(2)->GetRasterLineNumber(), 2u);

  // Smaller: the ring stays, and so does its pool of one block per slot,
  // since the ring can still hold four lines.
  ASSERT_EQ(queue_.InitializeQueue(2, 8, 2, 1, 8, &cloneHeap_), 1u);
  EXPECT_EQ(queue_.GetMaximumQueueSize(), 4);
  EXPECT_EQ(queue_.m_Heap.m_b2BlockCount, 4);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 2);

  // A kept ring whose pool would have to be cut into other blocks under
  // its queued lines is refused, larger or smaller.
  EXPECT_EQ(queue_.Reinitialize(4, 4, 2), 0u);
  EXPECT_EQ(queue_.GetMaximumQueueSize(), 0);
  Make(4);
  EnqueueDot(1);
  EXPECT_EQ(queue_.Reinitialize(4, 64, 2), 0u);
  EXPECT_EQ(queue_.GetMaximumQueueSize(), 0);
  EXPECT_EQ(queue_.GetColorLayer(2), &queue_.m_BlankLayer);

  // Larger: a new ring, empty.
  ASSERT_EQ(queue_.Reinitialize(6, 8, 2), 1u);
  EXPECT_EQ(queue_.GetMaximumQueueSize(), 6);
  EXPECT_EQ(queue_.GetCurrentQueueSize(), 0);
  EXPECT_EQ(queue_.IsEmpty(), 1u);
  EXPECT_EQ(queue_.m_b2LayerBytes, 8);
  EXPECT_EQ(queue_.m_pLast, &queue_.m_pLayers[5]);
}

// A queue set up again with lines still queued keeps them: the lines that
// follow take other blocks, so the queued bytes read back unchanged, also
// once the new lines have gone round the whole ring.
TEST(ColorLayerQueueSetUp, SettingUpAgainNeverHandsOutAQueuedLinesBlock) {
  for (Byte2Type capacity : {Byte2Type{4}, Byte2Type{2}}) {
    SCOPED_TRACE(capacity);
    ColorLayerDataHeap clones;
    ASSERT_EQ(clones.InitializePool(8, 16, 2), 1u);
    ColorLayerQueue queue(CL_SLOT1, 0);
    std::vector<Bytes> lines = {{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88},
                                {1, 2, 3, 4, 5, 6, 7, 8},
                                Bytes(8, 9),
                                Bytes(8, 7)};
    auto enqueue = [&](Byte4Type n) {
      Bytes& l = lines[n];
      return queue.EnqueueColorLayer(n, l.data(), l.data() + 8, l.data(), l.data() + 8);
    };
    ASSERT_EQ(queue.InitializeQueue(4, 8, 2, 1, 8, &clones), 1u);
    ASSERT_NE(enqueue(0), nullptr);
    ASSERT_EQ(queue.InitializeQueue(capacity, 8, 2, 1, 8, &clones), 1u);
    for (Byte4Type n = 1; n < 4; ++n) ASSERT_NE(enqueue(n), nullptr) << n;
    for (Byte4Type n = 0; n < 4; ++n) EXPECT_EQ(Span(*queue.GetColorLayer(n)), lines[n]) << n;
  }
}

// A ring kept empty for a smaller capacity can still be filled to its own
// size: every one of its lines has a block of its own.
TEST_F(QueueTest, KeptEmptyRingHasABlockForEverySlot) {
  Make(4);
  ASSERT_EQ(queue_.InitializeQueue(2, 8, 2, 1, 8, &cloneHeap_), 1u);
  ASSERT_EQ(queue_.GetMaximumQueueSize(), 4);
  for (Byte4Type n = 0; n < 4; ++n) {
    ASSERT_NE(Enqueue(n, Bytes(8, static_cast<ByteType>(0x10 + n))), nullptr) << n;
  }
  for (Byte4Type n = 0; n < 4; ++n) {
    EXPECT_EQ(Span(*queue_.GetColorLayer(n)), Bytes(8, static_cast<ByteType>(0x10 + n))) << n;
  }
}

TEST_F(QueueTest, IncrementWrapsFromTheLastSlot) {
  Make(3);
  ColorLayer* p = &queue_.m_pLayers[1];
  queue_.Increment(p);
  EXPECT_EQ(p, &queue_.m_pLayers[2]);
  queue_.Increment(p);
  EXPECT_EQ(p, &queue_.m_pLayers[0]);
}

TEST_F(QueueTest, SlotsNotYetReachedReadAsNewLayers) {
  Make(6);
  // Lines 0-3 come and go; line 4 is queued: slot 5 has never been reached.
  for (Byte4Type line = 0; line < 4; ++line) EnqueueBlank(line);
  queue_.FlushOldRasters();
  ASSERT_EQ(queue_.IsEmpty(), 1u);
  EnqueueBlank(4);
  EXPECT_EQ(queue_.GetColorLayer(5), &queue_.m_BlankLayer);
  EXPECT_EQ(queue_.GetColorLayer(11), &queue_.m_BlankLayer);
  // The walk from the head runs through the unreached slot and round to
  // the head again: every slot is empty.
  EXPECT_EQ(queue_.CountNumEmptyLayersAtTop(), 6);
  ColorLayer clone = queue_.GetColorLayerClone(5, 0, 1);
  EXPECT_EQ(clone.IsEmpty(), 1u);
  EXPECT_EQ(clone.m_pbBase, nullptr);
  // Reaching it stores as usual.
  ColorLayer* five = EnqueueDot(5);
  ASSERT_EQ(five, &queue_.m_pLayers[5]);
  EXPECT_EQ(queue_.GetColorLayer(5), five);
  EXPECT_EQ(queue_.CountNumEmptyLayersAtTop(), 1);
}

TEST_F(QueueTest, CloningALookedUpLayerGivesTheSameCloneAndCount) {
  struct Case {
    const char* what;
    Byte4Type line;
    Byte4Type decrement;
  };
  const Case cases[] = {{"stored, looked at", 3, 0}, {"stored, read", 3, 1}, {"not stored", 2, 1}};
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(8, 16, 2), 1u);
    ColorLayerQueue a(CL_SLOT1, 0), b(CL_SLOT1, 0);
    FakeShingler shingler(2);
    Bytes line = {0xC0, 0x30, 0, 0, 0, 0, 0, 0};
    for (ColorLayerQueue* q : {&a, &b}) {
      ASSERT_EQ(q->InitializeQueue(4, 8, 2, 2, 4, &heap), 1u);
      ColorLayer* stored = q->EnqueueColorLayer(3, line.data(), line.data() + 8, line.data(), line.data() + 8);
      ASSERT_NE(stored, nullptr);
      stored->AssignShingler(&shingler);
    }
    const ColorLayer expected = a.GetColorLayerClone(c.line, 1, c.decrement);
    ColorLayer got;
    b.CloneLayer(b.GetColorLayer(c.line), 1, c.decrement, got);
    EXPECT_EQ(Span(got), Span(expected)) << c.what;
    EXPECT_EQ(got.IsEmpty(), expected.IsEmpty()) << c.what;
    EXPECT_EQ(got.GetRasterLineNumber(), expected.GetRasterLineNumber()) << c.what;
    EXPECT_EQ(got.m_ab2PassesLeft[1], expected.m_ab2PassesLeft[1]) << c.what;
    EXPECT_EQ(got.GetShingleMaskSetNum(), expected.GetShingleMaskSetNum()) << c.what;
    const ColorLayer* storedA = a.GetColorLayer(3);
    const ColorLayer* storedB = b.GetColorLayer(3);
    EXPECT_EQ(storedB->m_bReadsLeft, storedA->m_bReadsLeft) << c.what;
    EXPECT_EQ(storedB->m_ab2PassesLeft[1], storedA->m_ab2PassesLeft[1]) << c.what;
  }
}

TEST_F(QueueTest, ALaterPageOnTheKeptRingReachesTheRestOfItsSlotsAsNew) {
  struct Case {
    const char* what;
    bool flushed;  // else the page ends with its lines still queued
  };
  for (const Case& c : {Case{"flushed page", true}, Case{"abandoned page", false}}) {
    ColorLayerQueue queue(CL_SLOT1, 0);
    ASSERT_EQ(queue.InitializeQueue(6, 8, 2, 1, 8, &cloneHeap_), 1u);
    Bytes dot = {0, 0x80, 0, 0, 0, 0, 0, 0};
    auto enqueue = [&](Byte4Type line) {
      return queue.EnqueueColorLayer(line, dot.data(), dot.data() + 8, dot.data(), dot.data() + 8);
    };
    // The first page reaches slots 0-2 only.
    for (Byte4Type line = 0; line < 3; ++line) ASSERT_NE(enqueue(line), nullptr) << c.what;
    if (c.flushed) queue.FlushQueue();
    ColorLayer* ring = queue.m_pLayers.get();
    ASSERT_EQ(queue.InitializeQueue(6, 8, 2, 1, 8, &cloneHeap_), 1u) << c.what;
    ASSERT_EQ(queue.m_pLayers.get(), ring) << c.what;
    // The next page's lines 3-5 take the slots never reached before.
    EXPECT_EQ(queue.GetColorLayer(5), &queue.m_BlankLayer) << c.what;
    EXPECT_EQ(queue.CountNumEmptyLayersAtTop(), c.flushed ? 6 : 0) << c.what;
    for (Byte4Type line = 3; line < 6; ++line) {
      ColorLayer* stored = enqueue(line);
      ASSERT_EQ(stored, &queue.m_pLayers[line]) << c.what << " line " << line;
      EXPECT_EQ(queue.GetColorLayer(line), stored) << c.what;
      EXPECT_EQ(stored->IsEmpty(), 0u) << c.what;
    }
    EXPECT_EQ(queue.GetCurrentQueueSize(), c.flushed ? 3 : 6) << c.what;
    EXPECT_EQ(queue.IsFull(), c.flushed ? 0u : 1u) << c.what;
    EXPECT_EQ(queue.ContainData(), 1u) << c.what;
  }
}
