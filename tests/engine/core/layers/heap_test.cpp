// The pool of guarded blocks: ring order, clearing, grow-only array and the
// set-ups it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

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

// What an uncleared hand-out says earlier users may have left non-zero, as
// offsets [low, high) from the block's low end (guards included).
TEST(ColorLayerDataHeap, UnclearedHandOutsTellWhatEarlierUsersMayHaveLeft) {
  using Range = std::pair<VCOM::Byte4Type, VCOM::Byte4Type>;
  auto take = [](ColorLayerDataHeap& heap) {
    VCOM::Byte4Type low = 99, high = 99;
    heap.GetAvailableMemoryWritten(&low, &high);
    return low < high ? Range(low, high) : Range(0, 0);
  };
  ColorLayerDataHeap heap;
  // Stride 8 + 2 * 2 = 12 bytes, three blocks.
  ASSERT_EQ(heap.InitializePool(8, 3, 2), 1u);
  ByteType* const pool = heap.m_pbPool;
  EXPECT_EQ(take(heap), Range(0, 0)) << "a new pool is zero";
  EXPECT_EQ(take(heap), Range(0, 0));
  EXPECT_EQ(take(heap), Range(0, 0));
  // Users that say nothing leave their whole block counted as written.
  EXPECT_EQ(take(heap), Range(0, 12));
  heap.NoteWritten(pool, pool + 3, pool + 7);
  heap.NoteWritten(pool + 12, pool + 20, pool + 20);  // nothing left
  EXPECT_EQ(take(heap), Range(0, 0)) << "block 1";
  EXPECT_EQ(take(heap), Range(0, 12)) << "block 2, not told";
  EXPECT_EQ(take(heap), Range(3, 7)) << "block 0";
  // A span past the block's high end may have written into the next block,
  // one past its low end into the one before.
  heap.NoteWritten(pool, pool + 4, pool + 13);
  heap.NoteWritten(pool + 12, pool + 12, pool + 14);
  heap.NoteWritten(pool + 24, pool + 23, pool + 30);
  EXPECT_EQ(take(heap), Range(0, 12)) << "block 1, next to block 2's spill";
  EXPECT_EQ(take(heap), Range(0, 12)) << "block 2";
  EXPECT_EQ(take(heap), Range(0, 12)) << "block 0";
  // Pointers that start no block of the pool change nothing.
  ByteType other[16] = {};
  heap.NoteWritten(other, other + 1, other + 2);
  heap.NoteWritten(pool + 5, pool + 6, pool + 7);
  EXPECT_EQ(take(heap), Range(0, 12));
  // A set-up that keeps the array keeps what earlier pages left in it.
  heap.NoteWritten(pool, pool, pool);
  ASSERT_EQ(heap.InitializePool(4, 2, 1), 1u);
  EXPECT_EQ(take(heap), Range(0, 6));
  EXPECT_EQ(take(heap), Range(0, 6));
  // Handing out cleared blocks counts them as written by their new user.
  ASSERT_EQ(heap.InitializePool(100, 2, 0), 1u);  // a new, larger array
  EXPECT_EQ(take(heap), Range(0, 0));
  heap.GetAvailableMemory();
  EXPECT_EQ(take(heap), Range(0, 100));
  EXPECT_EQ(take(heap), Range(0, 100));
}

// A new array is not cleared when it is allocated, but every byte a block's
// user may reach (the block, its guards and the slack past it, and before
// the first block) reads as zero when the ring hands the block out, on each
// hand-out path, even where the allocator hands over memory it had given
// out before full of other bytes.
TEST(ColorLayerDataHeap, ANewArrayReadsAsZeroWhereverTheRingHands) {
  constexpr VCOM::Byte4Type kSlack = ColorLayerDataHeap::kSlack;
  // Stride 40 + 2 * 4 = 48 bytes, 64 blocks.
  const std::size_t arrayBytes = 48 * 64 + 2 * kSlack;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      // Memory the allocator is likely to hand to the pool next.
      std::unique_ptr<ByteType[]> earlier(new ByteType[arrayBytes]);
      std::memset(earlier.get(), 0xA5, arrayBytes);
    }
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(40, 64, 4), 1u);
    ByteType* const pool = heap.m_pbPool;
    for (int b = 0; b < 64; ++b) {
      SCOPED_TRACE(b);
      ByteType* block = nullptr;
      if (b % 3 == 0) {
        block = heap.GetAvailableMemoryUncleared();
      } else if (b % 3 == 1) {
        VCOM::Byte4Type low = 1, high = 1;
        block = heap.GetAvailableMemoryWritten(&low, &high);
        if (b < static_cast<int>(ColorLayerDataHeap::kTrackedBlocks)) {
          EXPECT_GE(low, high) << "a new block holds nothing";
        }
      } else {
        block = heap.GetAvailableMemory();
      }
      ASSERT_EQ(block, pool + 48 * b + 4);
      const ByteType* from = block - 4 - (b == 0 ? kSlack : 0);
      const ByteType* to = std::min(block + 44 + kSlack, pool + 48 * 64 + kSlack);
      for (const ByteType* p = from; p < to; ++p) ASSERT_EQ(*p, 0) << "byte " << (p - pool);
      // The user writes its block whole, guards included.
      std::memset(block - 4, 0x3C, 48);
    }
    // Round the ring again: the blocks hold what their users left.
    VCOM::Byte4Type low = 0, high = 0;
    ByteType* again = heap.GetAvailableMemoryWritten(&low, &high);
    EXPECT_EQ(again, pool + 4);
    EXPECT_LT(low, high);
  }
}

// A page of other blocks keeps the array of a page whose ring stopped
// early: the bytes no user has written since the array was allocated still
// read as zero wherever the new blocks fall, and what the earlier users
// wrote is not wiped when the new ring reaches it.
TEST(ColorLayerDataHeap, AKeptArrayReadsAsZeroPastWhatEarlierPagesWrote) {
  constexpr VCOM::Byte4Type kSlack = ColorLayerDataHeap::kSlack;
  {
    std::unique_ptr<ByteType[]> earlier(new ByteType[48 * 64 + 2 * kSlack]);
    std::memset(earlier.get(), 0xA5, 48 * 64 + 2 * kSlack);
  }
  ColorLayerDataHeap heap;
  // Stride 40 + 2 * 4 = 48 bytes, 64 blocks; the first page takes three.
  ASSERT_EQ(heap.InitializePool(40, 64, 4), 1u);
  ByteType* const pool = heap.m_pbPool;
  for (int b = 0; b < 3; ++b) std::memset(heap.GetAvailableMemoryUncleared() - 4, 0x3C, 48);
  const ByteType* const written = pool + 3 * 48;
  // Stride 90 + 2 * 5 = 100 bytes, 30 blocks: 3000 bytes, the same array.
  ASSERT_EQ(heap.InitializePool(90, 30, 5), 1u);
  ASSERT_EQ(heap.m_pbPool, pool);
  const ByteType* const arrayEnd = pool + 48 * 64 + kSlack;
  for (int b = 0; b < 30; ++b) {
    SCOPED_TRACE(b);
    ByteType* const low = heap.GetAvailableMemoryUncleared() - 5;
    ASSERT_EQ(low, pool + 100 * b);
    for (const ByteType* p = std::max<const ByteType*>(low, written); p < std::min<const ByteType*>(low + 100 + kSlack, arrayEnd); ++p) {
      ASSERT_EQ(*p, 0) << "byte " << (p - pool);
    }
    // Every other user writes only the first half of its block.
    if (b % 2 == 0) std::memset(low, 0x5A, 50);
  }
  // The first page's bytes that no user of the second overwrote.
  for (const ByteType* p = pool + 50; p < written; ++p) ASSERT_EQ(*p, 0x3C) << "byte " << (p - pool);
}
