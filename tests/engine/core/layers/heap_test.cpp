// The pool of guarded blocks: ring order, clearing, grow-only array and the
// set-ups it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/layers/ColorLayerDataHeap.h"

using VCOM::ByteType;

TEST(ColorLayerDataHeap, NewHeapHoldsNothing) {
  ColorLayerDataHeap heap;
  EXPECT_EQ(heap.m_pbPool, nullptr);
  EXPECT_EQ(heap.m_b2Guard, 0);
  EXPECT_EQ(heap.m_b2BlockSize, 0);
  EXPECT_EQ(heap.m_b2BlockCount, 0);
  EXPECT_EQ(heap.m_b4AllocatedSize, 0u);
  EXPECT_EQ(heap.m_pbPoolEnd, nullptr);
  EXPECT_EQ(heap.m_pbNext, nullptr);
  EXPECT_EQ(heap.GetAvailableMemory(), nullptr);
}

TEST(ColorLayerDataHeap, HandsOutBlocksInARingPastTheLeadingGuard) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(10, 3, 2), 1u);
  // Stride = 10 + 2 * 2 = 14 bytes, three blocks.
  EXPECT_EQ(heap.m_b4AllocatedSize, 42u);
  EXPECT_EQ(heap.m_pbPoolEnd, heap.m_pbPool + 42);
  EXPECT_EQ(heap.m_b2Guard, 2);
  EXPECT_EQ(heap.m_b2BlockSize, 10);
  EXPECT_EQ(heap.m_b2BlockCount, 3);

  const std::ptrdiff_t expected[] = {2, 16, 30, 2, 16};
  for (std::ptrdiff_t offset : expected) {
    EXPECT_EQ(heap.GetAvailableMemory() - heap.m_pbPool, offset);
  }
}

TEST(ColorLayerDataHeap, EveryBlockComesBackClearedGuardsIncluded) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(6, 2, 3), 1u);
  ByteType* first = heap.GetAvailableMemory();
  std::memset(first - 3, 0xAB, 12);  // the block and both guards
  heap.GetAvailableMemory();
  ByteType* again = heap.GetAvailableMemory();
  ASSERT_EQ(again, first);
  for (int i = -3; i < 9; ++i) EXPECT_EQ(again[i], 0) << "byte " << i;
}

TEST(ColorLayerDataHeap, SmallerSetUpKeepsTheLargerArrayAndMovesOnlyTheEnd) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(100, 4, 0), 1u);
  ByteType* pool = heap.m_pbPool;
  heap.GetAvailableMemory();

  ASSERT_EQ(heap.InitializePool(10, 2, 1), 1u);
  EXPECT_EQ(heap.m_pbPool, pool);
  EXPECT_EQ(heap.m_b4AllocatedSize, 400u);
  EXPECT_EQ(heap.m_pbPoolEnd, pool + 24);
  EXPECT_EQ(heap.m_pbNext, pool);  // the ring starts over
  EXPECT_EQ(heap.GetAvailableMemory(), pool + 1);
  EXPECT_EQ(heap.GetAvailableMemory(), pool + 13);
  EXPECT_EQ(heap.GetAvailableMemory(), pool + 1);

  ASSERT_EQ(heap.InitializePool(200, 4, 0), 1u);
  EXPECT_EQ(heap.m_b4AllocatedSize, 800u);
}

TEST(ColorLayerDataHeap, RefusesSetUpsWithoutBlocksOrBeyondThe32BitSize) {
  struct Case {
    const char* what;
    VCOM::Byte2Type blockSize, blockCount, guard;
  };
  const Case cases[] = {
      {"no blocks", 100, 0, 4},
      {"blocks of no bytes", 0, 8, 0},
      // (65535 + 2 * 65535) * 65535 bytes do not fit a 32-bit size.
      {"pool past 32 bits", 65535, 65535, 65535},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(16, 2, 0), 1u);
    EXPECT_EQ(heap.InitializePool(c.blockSize, c.blockCount, c.guard), 0u) << c.what;
    EXPECT_EQ(heap.GetAvailableMemory(), nullptr) << c.what;
    EXPECT_EQ(heap.m_b2BlockCount, 0) << c.what;
    // A later good set-up works again.
    EXPECT_EQ(heap.InitializePool(8, 1, 1), 1u) << c.what;
    EXPECT_NE(heap.GetAvailableMemory(), nullptr) << c.what;
  }
}
