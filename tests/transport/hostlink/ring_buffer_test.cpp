// The ring buffer: capacity, all-or-nothing reads and writes, wrap-around,
// and one producer thread against one consumer thread.
#include <gtest/gtest.h>

#include <thread>

#include "tests/transport/hostlink/LinkProbes.h"
#include "transport/hostlink/CircularBuffer.h"

namespace {

using hostlink::CircularBuffer;
using vsdtest::Bytes;

// writeBytes and readBytes return 1 when the whole count moved and 0 when nothing did; a ring of 8
// takes all 8 bytes and then refuses even one more.
TEST(CircularBuffer, HoldsExactlyItsCapacity) {
  CircularBuffer ring(8);
  EXPECT_TRUE(ring.isEmpty());
  EXPECT_EQ(8u, ring.getAvailableSpace());
  const unsigned char eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(1, ring.writeBytes(eight, 8));
  EXPECT_EQ(0u, ring.getAvailableSpace());
  EXPECT_EQ(8u, ring.getAvailableBytes());
  EXPECT_TRUE(ring.isFull());
  EXPECT_EQ(0, ring.writeBytes(eight, 1));
  unsigned char out[8] = {};
  EXPECT_EQ(1, ring.readBytes(out, 8));
  EXPECT_EQ(Bytes(eight, eight + 8), Bytes(out, out + 8));
  EXPECT_TRUE(ring.isEmpty());
}

TEST(CircularBuffer, WrapsAroundTheEndInOrder) {
  CircularBuffer ring(8);
  const unsigned char six[] = {1, 2, 3, 4, 5, 6};
  const unsigned char five[] = {7, 8, 9, 10, 11};
  unsigned char out[8] = {};
  // Writing and then reading six bytes moves both positions to 6, so the five bytes written next
  // must run past the end of the 8-byte store and continue at its start.
  ASSERT_EQ(1, ring.writeBytes(six, 6));
  ASSERT_EQ(1, ring.readBytes(out, 6));
  ASSERT_EQ(1, ring.writeBytes(five, 5));
  EXPECT_EQ(5u, ring.getAvailableBytes());
  EXPECT_EQ(3u, ring.getAvailableSpace());
  ASSERT_EQ(1, ring.readBytes(out, 5));
  EXPECT_EQ(Bytes(five, five + 5), Bytes(out, out + 5));
}

TEST(CircularBuffer, ShortReadsAndWritesMoveNothing) {
  CircularBuffer ring(8);
  const unsigned char three[] = {1, 2, 3};
  unsigned char out[9] = {};
  ASSERT_EQ(1, ring.writeBytes(three, 3));
  // Asking for 4 of the 3 stored bytes fails as a whole and leaves all 3 in place; likewise 6
  // bytes cannot go into the 5 free.
  EXPECT_EQ(0, ring.readBytes(out, 4));
  EXPECT_EQ(3u, ring.getAvailableBytes());
  const unsigned char six[6] = {};
  EXPECT_EQ(0, ring.writeBytes(six, 6));
  EXPECT_EQ(3u, ring.getAvailableBytes());
  ring.flush();
  EXPECT_TRUE(ring.isEmpty());
  EXPECT_EQ(8u, ring.getAvailableSpace());
}

// Space by index position, from the rule: capacity when empty, read - write
// - 1 when write is below read, else capacity - (write - read).
TEST(CircularBuffer, SpaceAtEveryIndexPair) {
  for (unsigned first = 0; first <= 8; ++first) {
    for (unsigned fill = 0; fill <= 8; ++fill) {
      CircularBuffer ring(8);
      unsigned char buffer[8] = {};
      // The empty ring of 8 takes and returns `first` bytes whole, shifting the start position
      // before the fill; for example, first 6 and fill 5 leaves space 3.
      ring.writeBytes(buffer, first);
      ring.readBytes(buffer, first);
      ASSERT_EQ(1, ring.writeBytes(buffer, fill));
      EXPECT_EQ(8u - fill, ring.getAvailableSpace()) << first << " " << fill;
      EXPECT_EQ(fill == 8, ring.isFull());
    }
  }
}

TEST(CircularBuffer, OneProducerOneConsumerKeepEveryByteInOrder) {
  CircularBuffer ring(1000);
  constexpr unsigned kTotal = 2000000;
  std::thread producer([&ring] {
    unsigned char chunk[97];
    unsigned next = 0;
    while (next < kTotal) {
      // Chunks of 97 against reads of 64 shift where the pieces meet the end of the 1000-byte
      // store; the last chunk is the remainder of 2,000,000.
      const unsigned n = std::min<unsigned>(sizeof chunk, kTotal - next);
      for (unsigned i = 0; i < n; ++i) chunk[i] = static_cast<unsigned char>((next + i) * 31);
      // A refused write leaves `next` alone, so the same chunk is rebuilt and retried after
      // yielding.
      if (ring.writeBytes(chunk, n) == 1) {
        next += n;
      } else {
        std::this_thread::yield();
      }
    }
  });
  unsigned got = 0;
  bool inOrder = true;
  unsigned char piece[64];
  while (got < kTotal) {
    // Capping n by the bytes available keeps the all-or-nothing read from failing; n of 0 means
    // the ring is empty.
    const unsigned n = std::min<unsigned>({ring.getAvailableBytes(), sizeof piece, kTotal - got});
    if (n == 0 || ring.readBytes(piece, n) == 0) {
      std::this_thread::yield();
      continue;
    }
    // Mismatches are only gathered here and checked after the join, once the producer has
    // finished.
    for (unsigned i = 0; i < n; ++i) inOrder &= piece[i] == static_cast<unsigned char>((got + i) * 31);
    got += n;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
}

}  // namespace
