// Memory of the family-r halftoning: error rows are all or nothing (the
// rows made before a failed one are freed), a page whose routine, rows or
// output row cannot be had is refused with an error and its rows dropped,
// and rows allocate nothing once the page has started. Replaces the
// program's operator new to count allocations and to make the n-th
// non-throwing one fail.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/hollund/halftone/HalftoneBases.h"
#include "tests/platform/hollund/halftone/ElementFixture.h"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_nothrowAllocations{0};
// When above 0, counts non-throwing allocations down; the one that reaches 0
// fails.
std::atomic<long> g_failNothrowIn{0};
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  ++g_nothrowAllocations;
  if (g_failNothrowIn > 0 && --g_failNothrowIn == 0) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

namespace ht = hollund_halftone;
using hollund_test::Fixture;
using hollund_test::Page;

template <class Base>
class Bare : public Base {
 public:
  void Convert(const std::uint8_t*, std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  int Initialize() override { return 1; }
};

TEST(HollundAllocation, RowsAreAllOrNothing) {
  auto* six = new Bare<ht::HalftoneCMYKcm_DovoVovo_8>;
  g_nothrowAllocations = 0;
  g_failNothrowIn = 25;
  EXPECT_EQ(six->AllocateErrorBuffers(100, 100), 0);
  g_failNothrowIn = 0;
  EXPECT_EQ(g_nothrowAllocations.load(), 25);
  for (std::uint16_t* row : six->mErrorRows) EXPECT_EQ(row, nullptr);
  EXPECT_FALSE(six->HasErrorRows());
  // Deleted with no rows, it frees nothing and does not fail (the 24 rows
  // made before are already freed: the leak check holds it to that).
  delete six;
  Bare<ht::HalftoneCMYKcm_DovoVovo_8> again;
  EXPECT_EQ(again.AllocateErrorBuffers(100, 100), 1);
}

// The page start's non-throwing allocations, in order: the routine, its
// error rows, the output row. Failing any one refuses the page with an
// error; the page's rows are then dropped and send that error again.
TEST(HollundAllocation, APageWithoutItsMemoryIsRefused) {
  struct Case {
    int descriptor;
    unsigned resolution;
    long allocations;  // routine + rows + output row
  } cases[] = {{2, 300, 3}, {93, 1200, 5}, {100, 1200, 8}, {127, 600, 6}};
  for (const Case& c : cases) {
    Page g;
    g.descriptor = c.descriptor;
    g.resolution = c.resolution;
    g.dovoVovo = 2;
    {
      Fixture ok;
      ok.h.Output().KeepCopies(false);
      g_nothrowAllocations = 0;
      ASSERT_EQ(ok.StartPage(g), 1u) << c.descriptor;
      EXPECT_EQ(g_nothrowAllocations.load(), c.allocations) << c.descriptor;
    }
    for (long n = 1; n <= c.allocations; ++n) {
      Fixture t;
      g_failNothrowIn = n;
      EXPECT_EQ(t.StartPage(g), 0u) << c.descriptor << " failing allocation " << n;
      g_failNothrowIn = 0;
      EXPECT_EQ(t.Count(2), 0u);
      EXPECT_EQ(t.LastError("ErrorID"), "8");
      EXPECT_EQ(t.E().Routine(), nullptr);
      std::vector<std::uint8_t> line(6 * 64, 100);
      EXPECT_EQ(t.Row(line, 0, 0, 64, 64), 0u);
      EXPECT_EQ(t.Count(7), 0u);
      EXPECT_EQ(t.Count(11), 2u);
      EXPECT_EQ(t.LastError("ErrorID"), "8");
      EXPECT_EQ(t.EndPage(), 1u);
    }
  }
}

// The default colour page asks its routine to halftone its rows in pairs,
// which allocates the held row's error rows, bits and bytes after the
// output row. Without them the page still prints, its rows one by one,
// each as it would have come.
TEST(HollundAllocation, APageWithoutRoomForPairsPrintsItsRowsOneByOne) {
  Page g;
  g.descriptor = 127;
  g.resolution = 600;
  g.width = 75;
  auto print = [&](Fixture& t) {
    std::vector<std::uint8_t> line(4 * g.width);
    for (std::uint32_t y = 0; y < 6; ++y) {
      if (y % 2 == 0)
        for (std::size_t i = 0; i < line.size(); ++i) line[i] = std::uint8_t(i * 37 + y * 11);
      ASSERT_EQ(t.Row(line, y, 0, g.width, g.width), 1u) << y;
    }
  };
  Fixture ok;
  ok.h.Output().KeepCopies(false);
  g_nothrowAllocations = 0;
  ASSERT_EQ(ok.StartPage(g), 1u);
  // The routine, its 16 error rows and the output row, then the pairs' 10.
  const long total = 28;
  EXPECT_EQ(g_nothrowAllocations.load(), total);
  print(ok);
  ASSERT_EQ(ok.rows.size(), 6u);
  for (long n = total - 9; n <= total; ++n) {
    Fixture t;
    t.h.Output().KeepCopies(false);
    g_failNothrowIn = n;
    EXPECT_EQ(t.StartPage(g), 1u) << "failing allocation " << n;
    g_failNothrowIn = 0;
    EXPECT_EQ(t.Count(11), 0u) << "failing allocation " << n;
    print(t);
    EXPECT_EQ(t.rows, ok.rows) << "failing allocation " << n;
  }
}

// A peer that takes every message and keeps nothing.
class NullSink : public VCOM::EObject {
 public:
  NullSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject*, VCOM::Byte2Type) override { return 1; }
};

TEST(HollundAllocation, RowsAllocateNothing) {
  for (int descriptor : {2, 93, 85, 116, 127, 4, 66, 69, 121, 118}) {
    ht::EHalftoneModule element;
    ASSERT_EQ(element.Initialize(), 1);
    NullSink sink;
    element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
    Page g;
    g.descriptor = descriptor;
    g.dovoVovo = 2;
    g.resolution = descriptor == 127 ? 600 : 300;
    g.width = 300;
    QStartPage page;
    hollund_test::Fill(page, g);
    ASSERT_EQ(element.DataArrived(&page, 0), 1u) << descriptor;
    std::vector<std::uint8_t> line(6 * 300);
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = std::uint8_t(i * 37);
    QCMYKContoneRaster raster;
    raster.m_b4XEndOffsetPixel = 300;
    raster.m_b4PixelsPerRaster = 300;
    raster.m_b4BytesPerRaster = static_cast<std::uint32_t>(line.size());
    raster.m_pbRasterData = line.data();
    const long before = g_allocations;
    for (std::uint32_t y = 0; y < 6; ++y) {
      raster.m_b4YStart = y;
      ASSERT_EQ(element.DataArrived(&raster, 0), 1u);
    }
    EXPECT_EQ(g_allocations - before, 0) << descriptor;
    raster.m_pbRasterData = nullptr;
  }
}

// The lattice routines, each on a page of its selection row with a repeat
// it takes: rows allocate nothing either.
TEST(HollundAllocation, LatticeRowsAllocateNothing) {
  struct Case {
    int descriptor;
    unsigned dovoVovo, alternate, resolution;
  } cases[] = {
      {127, 0, 0, 600},  // CMYK22_050100_Mixed_DovoVovo_4
      {65, 0, 0, 600},   // CMY2_50_DovoVovo_8
      {55, 0, 0, 600},   // CMYKcm22_100050_DovoVovo_4
      {129, 0, 0, 300},  // CMYKcm22_050050_DovoVovo_4
      {129, 0, 1, 600},  // CMYKcm22_050050_DovoVovo_2
      {123, 1, 0, 600}, {48, 1, 0, 600}, {149, 0, 0, 600}, {130, 0, 1, 600}, {49, 0, 0, 600}, {130, 0, 0, 600},
      {81, 0, 0, 600},  {119, 16, 0, 600}, {50, 0, 0, 600}, {128, 0, 0, 600}, {150, 0, 0, 600}, {127, 0, 1, 600},
  };
  for (const Case& c : cases) {
    ht::EHalftoneModule element;
    ASSERT_EQ(element.Initialize(), 1);
    NullSink sink;
    element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
    Page g;
    g.descriptor = c.descriptor;
    g.dovoVovo = c.dovoVovo;
    g.alternate = c.alternate;
    g.resolution = c.resolution;
    g.width = 300;
    QStartPage page;
    hollund_test::Fill(page, g);
    ASSERT_EQ(element.DataArrived(&page, 0), 1u) << c.descriptor;
    std::vector<std::uint8_t> line(6 * 300);
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = std::uint8_t(i * 37);
    QCMYKContoneRaster raster;
    raster.m_b4PixelsPerRaster = 300;
    raster.m_b4BytesPerRaster = static_cast<std::uint32_t>(line.size());
    raster.m_pbRasterData = line.data();
    const long before = g_allocations;
    for (std::uint32_t y = 0; y < 8; ++y) {
      raster.m_b4YStart = y;
      raster.m_b4XStartOffsetPixel = y % 3 == 2 ? 17 : 0;
      raster.m_b4XEndOffsetPixel = y % 4 == 3 ? 211 : 300;
      ASSERT_EQ(element.DataArrived(&raster, 0), 1u);
    }
    EXPECT_EQ(g_allocations - before, 0) << c.descriptor;
    raster.m_pbRasterData = nullptr;
  }
}

}  // namespace
