// Rotators: the worked eight-row example, the counts of bytes read and
// written, the results, and agreement with a reference transpose written
// from the bit rule (output byte 8c + j, bit 7 - k = bit 7 - j of byte c of
// row k; the 4aa rotator keeps pixel columns j = 0, 2, 4, 6 only).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Eight rows, each an exact-size heap block so that a read past the bytes a
// rotator may touch is caught by the address sanitizer.
struct Rows {
  explicit Rows(std::size_t bytes) {
    for (auto& r : rows) r.reset(new std::uint8_t[bytes == 0 ? 1 : bytes]());
    for (int k = 0; k < 8; ++k) ptr[k] = rows[k].get();
  }
  std::unique_ptr<std::uint8_t[]> rows[8];
  std::uint8_t* ptr[8];
};

// Reference: pixel column x of the eight rows (from byte `start`), row 0 in bit 7.
std::uint8_t NozzleColumn(std::uint8_t* const* rows, std::uint32_t start, std::uint32_t x) {
  std::uint8_t v = 0;
  for (int k = 0; k < 8; ++k) {
    const int bit = (rows[k][start + x / 8] >> (7 - x % 8)) & 1;
    v = static_cast<std::uint8_t>(v | (bit << (7 - k)));
  }
  return v;
}

TEST(Rotator, WorkedExampleRotator8) {
  Rows in(1);
  in.ptr[0][0] = 0x80;
  in.ptr[7][0] = 0x01;
  Bytes out(8, 0xEE);
  Rotator8 r;
  EXPECT_EQ(r.Rotate(in.ptr, 0, out.data(), 0, 1, 8), 1u);
  EXPECT_EQ(out, (Bytes{0x80, 0, 0, 0, 0, 0, 0, 0x01}));
}

TEST(Rotator, WorkedExampleRotator4aaDropsOddColumnsButCountsThem) {
  Rows in(1);
  in.ptr[0][0] = 0x80;
  in.ptr[7][0] = 0x01;
  Bytes out(4, 0xEE);
  Rotator4aa r;
  const std::uint32_t result = r.Rotate(in.ptr, 0, out.data(), 0, 1, 4);
  EXPECT_EQ(out, (Bytes{0x80, 0, 0, 0}));
  // OR of the bytes read (0x81), shifted left by 8.
  EXPECT_EQ(result, 0x8100u);
}

struct CountCase {
  const char* name;
  bool fourAA;
  std::uint32_t count;
  std::size_t bytesRead;     // per row
  std::size_t bytesWritten;  // output bytes at stride 1
};

class RotatorCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(RotatorCounts, ReadsAndWritesWholeColumnsOnly) {
  const CountCase& c = GetParam();
  Rows in(c.bytesRead);
  for (int k = 0; k < 8; ++k)
    for (std::size_t i = 0; i < c.bytesRead; ++i) in.ptr[k][i] = 0xFF;
  Bytes out(c.bytesWritten + 4, 0xEE);
  Rotator8 r8;
  Rotator4aa r4;
  Rotator& r = c.fourAA ? static_cast<Rotator&>(r4) : static_cast<Rotator&>(r8);
  const std::uint32_t result = r.Rotate(in.ptr, 0, out.data(), 0, 1, c.count);
  for (std::size_t i = 0; i < c.bytesWritten; ++i) EXPECT_EQ(out[i], 0xFF) << c.name << " byte " << i;
  for (std::size_t i = c.bytesWritten; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << c.name << " byte " << i;
  EXPECT_EQ(result != 0, c.count != 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RotatorCounts,
    ::testing::Values(CountCase{"r8_count0", false, 0, 0, 0}, CountCase{"r4_count0", true, 0, 0, 0},
                      CountCase{"r8_count8", false, 8, 1, 8}, CountCase{"r8_count9", false, 9, 2, 16},
                      CountCase{"r4_count4", true, 4, 1, 4}, CountCase{"r4_count5", true, 5, 2, 8},
                      CountCase{"r8_count1", false, 1, 1, 8}, CountCase{"r4_count1", true, 1, 1, 4}),
    [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

TEST(Rotator, CountZeroTouchesNeitherRowsNorOutput) {
  std::uint8_t* rows[8] = {};
  std::uint8_t out = 0xEE;
  Rotator8 r8;
  Rotator4aa r4;
  EXPECT_EQ(r8.Rotate(rows, 0, &out, 0, 1, 0), 0u);
  EXPECT_EQ(r4.Rotate(rows, 0, &out, 0, 1, 0), 0u);
  EXPECT_EQ(out, 0xEE);
}

TEST(Rotator, StrideTwoLeavesEveryOtherByteUntouched) {
  Rows in(1);
  for (int k = 0; k < 8; ++k) in.ptr[k][0] = 0xFF;
  Bytes out(16, 0xEE);
  Rotator8 r;
  r.Rotate(in.ptr, 0, out.data(), 0, 2, 8);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], i % 2 == 0 ? 0xFF : 0xEE) << i;
}

TEST(Rotator, BlankRowsWriteZeroesAndGiveZero) {
  Rows in(3);
  Bytes out8(24, 0xEE), out4(12, 0xEE);
  Rotator8 r8;
  Rotator4aa r4;
  EXPECT_EQ(r8.Rotate(in.ptr, 0, out8.data(), 0, 1, 24), 0u);
  EXPECT_EQ(r4.Rotate(in.ptr, 0, out4.data(), 0, 1, 12), 0u);
  EXPECT_EQ(out8, Bytes(24, 0));
  EXPECT_EQ(out4, Bytes(12, 0));
}

TEST(Rotator, Rotator4aaOnDroppedPixelsOnlyWritesZeroesButIsNotEmpty) {
  Rows in(2);
  for (int k = 0; k < 8; ++k) in.ptr[k][0] = in.ptr[k][1] = 0x55;
  Bytes out(8, 0xEE);
  Rotator4aa r;
  EXPECT_EQ(r.Rotate(in.ptr, 0, out.data(), 0, 1, 8), 0x5500u);
  EXPECT_EQ(out, Bytes(8, 0));
}

TEST(Rotator, MatchesReferenceTransposeOnRandomRows) {
  std::mt19937 rng(20261212);
  Rotator8 r8;
  Rotator4aa r4;
  for (int trial = 0; trial < 300; ++trial) {
    const std::uint32_t start = rng() % 5;
    const std::uint32_t count = rng() % 70;
    const std::uint16_t stride = static_cast<std::uint16_t>(1 + rng() % 3);
    const std::uint32_t columns8 = (count + 7) / 8, columns4 = (count + 3) / 4;
    Rows in(start + columns4 + 1);
    std::uint32_t orAll4 = 0;
    bool any8 = false;
    for (int k = 0; k < 8; ++k) {
      for (std::uint32_t i = 0; i < start + columns4 + 1; ++i) {
        // Mostly sparse rows, with some blank columns, as halftoned data is.
        in.ptr[k][i] = (rng() % 3 == 0) ? 0 : static_cast<std::uint8_t>(rng());
        if (i >= start && i < start + columns8 && in.ptr[k][i] != 0) any8 = true;
        if (i >= start && i < start + columns4) orAll4 |= in.ptr[k][i];
      }
    }
    Bytes out8(8 * columns8 * stride + 1, 0xEE), out4(4 * columns4 * stride + 1, 0xEE);
    EXPECT_EQ(r8.Rotate(in.ptr, 0, out8.data(), start, stride, count), any8 ? 1u : 0u);
    EXPECT_EQ(r4.Rotate(in.ptr, 0, out4.data(), start, stride, count), orAll4 << 8);
    for (std::uint32_t i = 0; i < 8 * columns8; ++i)
      ASSERT_EQ(out8[i * stride], NozzleColumn(in.ptr, start, i)) << "trial " << trial << " byte " << i;
    for (std::uint32_t i = 0; i < 4 * columns4; ++i)
      ASSERT_EQ(out4[i * stride], NozzleColumn(in.ptr, start, 2 * i)) << "trial " << trial << " byte " << i;
  }
}

// Rows as long as a page's, read through exact-size blocks: whole runs of
// sixteen byte columns are rotated together, blank runs and runs that hold
// only dropped pixels among them, with a remainder of single columns.
TEST(Rotator, LongRowsMatchTheReference) {
  std::mt19937 rng(4242);
  Rotator8 r8;
  Rotator4aa r4;
  for (int trial = 0; trial < 60; ++trial) {
    const std::uint32_t start = rng() % 17;
    const std::uint32_t columns = 100 + rng() % 700;  // byte columns read
    const std::uint16_t stride = static_cast<std::uint16_t>(1 + rng() % 21);
    Rows in(start + columns);
    std::uint32_t orAll = 0;
    bool any = false;
    for (std::uint32_t i = 0; i < start + columns; ++i) {
      const std::uint32_t run = i / 16 % 4;  // blank, odd pixels only, sparse, dense
      for (int k = 0; k < 8; ++k) {
        const std::uint8_t r = static_cast<std::uint8_t>(rng());
        in.ptr[k][i] = run == 0 ? 0 : run == 1 ? (r & 0x55) : run == 2 ? (rng() % 4 == 0 ? r : 0) : r;
        if (i >= start) {
          orAll |= in.ptr[k][i];
          any = any || in.ptr[k][i] != 0;
        }
      }
    }
    Bytes out8(8 * columns * stride, 0xEE), out4(4 * columns * stride, 0xEE);
    EXPECT_EQ(r8.Rotate(in.ptr, 0, out8.data(), start, stride, 8 * columns), any ? 1u : 0u);
    EXPECT_EQ(r4.Rotate(in.ptr, 0, out4.data(), start, stride, 4 * columns), orAll << 8);
    for (std::uint32_t i = 0; i < out8.size(); ++i) {
      const std::uint8_t want = i % stride == 0 ? NozzleColumn(in.ptr, start, i / stride) : 0xEE;
      ASSERT_EQ(out8[i], want) << "trial " << trial << " byte " << i;
    }
    for (std::uint32_t i = 0; i < out4.size(); ++i) {
      const std::uint8_t want = i % stride == 0 ? NozzleColumn(in.ptr, start, 2 * (i / stride)) : 0xEE;
      ASSERT_EQ(out4[i], want) << "trial " << trial << " byte " << i;
    }
  }
}

// Two groups at once give the bytes of two Rotate calls, group B's one
// byte after group A's: long rows with blank, sparse and dense runs, blank
// runs in one group only, counts that end inside a byte column, and the
// bytes between the pairs left alone.
TEST(Rotator, PairsMatchTwoSingleRotations) {
  struct PairKind {
    const char* what;
    std::unique_ptr<Rotator> single;
    std::uint32_t (*pair)(std::uint8_t**, std::uint8_t**, std::uint8_t*, std::uint32_t, std::uint16_t, std::uint32_t);
    std::uint32_t perColumn;  // output bytes per byte column read
  };
  PairKind kinds[] = {{"Rotator8", std::make_unique<Rotator8>(), &Rotator8::RotatePair, 8},
                      {"Rotator4aa", std::make_unique<Rotator4aa>(), &Rotator4aa::RotatePair, 4}};
  for (PairKind& kind : kinds) {
    Rotator& r = *kind.single;
    std::mt19937 rng(4646);
    for (int trial = 0; trial < 120; ++trial) {
      const std::uint32_t start = rng() % 19;
      const std::uint32_t count = 1 + rng() % (trial < 60 ? 3000 : 200);  // output bytes
      const std::uint32_t columns = (count + kind.perColumn - 1) / kind.perColumn;
      const std::uint16_t stride = static_cast<std::uint16_t>(2 + rng() % 24);
      Rows a(start + columns);
      Rows b(start + columns);
      for (std::uint32_t i = 0; i < start + columns; ++i) {
        const std::uint32_t runA = i / 16 % 4, runB = (i / 16 + trial) % 3;  // blank, sparse, dense
        for (int k = 0; k < 8; ++k) {
          const std::uint8_t v = static_cast<std::uint8_t>(rng()), w = static_cast<std::uint8_t>(rng());
          a.ptr[k][i] = runA == 0 ? 0 : runA == 1 ? (rng() % 5 == 0 ? v : 0) : v;
          b.ptr[k][i] = runB == 0 ? 0 : runB == 1 ? (rng() % 5 == 0 ? w : 0) : w;
          if (trial % 5 == 4) a.ptr[k][i] &= 0x55;  // only pixels the four-pixel rotator drops
        }
      }
      Bytes want(kind.perColumn * columns * stride + 2, 0xEE), got(want.size(), 0xEE);
      const std::uint32_t anyA = r.Rotate(a.ptr, 0, want.data(), start, stride, count);
      const std::uint32_t anyB = r.Rotate(b.ptr, 0, want.data() + 1, start, stride, count);
      const std::uint32_t both = kind.pair(a.ptr, b.ptr, got.data(), start, stride, count);
      // The eight-pixel pair says only whether anything was read; the other
      // adds what the two calls give (the swath builder sums the results).
      EXPECT_EQ(both, kind.perColumn == 8 ? ((anyA | anyB) != 0 ? 1u : 0u) : anyA + anyB) << kind.what;
      ASSERT_EQ(got, want) << kind.what << ", trial " << trial;
    }
  }
}

TEST(Rotator, Rotator8TwiceGivesTheRowsBack) {
  std::mt19937 rng(7);
  Rotator8 r;
  for (int trial = 0; trial < 100; ++trial) {
    Rows in(1);
    for (int k = 0; k < 8; ++k) in.ptr[k][0] = static_cast<std::uint8_t>(rng());
    Rows mid(8);
    Bytes first(8);
    r.Rotate(in.ptr, 0, first.data(), 0, 1, 8);
    // Output byte j becomes row j; rotating again restores row k in byte k.
    for (int j = 0; j < 8; ++j) mid.ptr[j][0] = first[j];
    Bytes back(8);
    r.Rotate(mid.ptr, 0, back.data(), 0, 1, 8);
    for (int k = 0; k < 8; ++k) ASSERT_EQ(back[k], in.ptr[k][0]) << trial;
  }
}

TEST(Rotator, OwnersDeleteThroughTheInterface) {
  std::unique_ptr<Rotator> a(new Rotator8);
  std::unique_ptr<Rotator> b(new Rotator4aa);
  a->TestInvariant(nullptr, 0);
  b->TestInvariant(nullptr, 0);
}

// Itanium C++ ABI: a pointer to a virtual member function holds one plus the
// byte offset of its vtable slot. The destructor takes the first two slots
// (complete and deleting), then Rotate and TestInvariant.
template <typename F>
std::ptrdiff_t SlotOf(F f) {
  std::ptrdiff_t words[2];
  static_assert(sizeof(F) == sizeof(words), "Itanium member function pointer");
  std::memcpy(words, &f, sizeof(words));
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(Rotator, VirtualOperationsKeepTheirSlotOrder) {
  EXPECT_EQ(SlotOf(&Rotator::Rotate), 2);
  EXPECT_EQ(SlotOf(&Rotator::TestInvariant), 3);
}

}  // namespace
