// Raster lines and the swaths they trigger allocate nothing: every buffer
// is sized at page set-up. Counts every operator new of the program while a
// two-pass page of random lines runs through the controller. The same
// replacement can make the n-th non-throwing allocation fail, to show that
// page set-up reports memory it could not have. The zeroed buffers (pools,
// swath buffers) come from calloc: the program is linked with calls to
// calloc wrapped, so those count and fail the same way.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "engine/core/swath/PrintController.h"
#include "tests/support/StandInPrintMode.h"

namespace {
std::atomic<long> g_allocations{0};
// When above 0, counts non-throwing allocations down; the one that reaches 0
// fails.
std::atomic<long> g_failNothrowIn{0};
}

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  if (g_failNothrowIn > 0 && --g_failNothrowIn == 0) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
extern "C" void* __real_calloc(std::size_t count, std::size_t size);
extern "C" void* __wrap_calloc(std::size_t count, std::size_t size) {
  ++g_allocations;
  if (g_failNothrowIn > 0 && --g_failNothrowIn == 0) return nullptr;
  return __real_calloc(count, size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vsd::test {
namespace {

TEST(ControllerAllocation, LinesAndSwathsAllocateNothing) {
  StandInMode m = StandInMode::TwoPassColour(16);
  StandInPrintMode mode(m);
  mode.record = false;
  PrintController controller;
  controller.StartDocument(nullptr, &mode, nullptr);
  PrintController::tagPrinterCntlPageInfo page{};
  page.b4Slot1RowPixels = page.b4Slot2RowPixels = 8 * 64;
  page.eCompression = 1;
  tagBinaryDescriptorInfo d{};
  d.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(6);
  d.Slot1Type = CT_CMY;
  d.Slot2Type = CT_K;
  d.Slot1NumberOfPlanes = 3;
  d.Slot1HorizontalInputRes = d.Slot2HorizontalInputRes = 600;
  ASSERT_EQ(controller.StartPage(&page, &d), 1u);

  std::mt19937 random(7);
  std::vector<VCOM::ByteType> line(3 * 64);
  VCOM::Byte4Type bytesPerRow[2] = {64, 64};
  const long before = g_allocations;
  for (VCOM::Byte4Type row = 0; row < 200; ++row) {
    for (auto& b : line) b = static_cast<VCOM::ByteType>(random() & random());
    if (row % 50 == 49) {
      controller.SkipWhiteSpace(3);
      row += 3;
    }
    controller.OutputRaster(line.data(), row, 0, 64, bytesPerRow, static_cast<VCOM::Byte4Type>(line.size()));
  }
  EXPECT_GT(controller.m_ab4PageDotCount[0], 0u);  // swaths were built
  EXPECT_EQ(g_allocations - before, 0);
  controller.EndPage(0);
  controller.EndDocument(0);
}

TEST(ControllerAllocation, PageSetUpWithoutMemoryFailsWith8) {
  int failures = 0;
  for (long n = 1; n < 200; ++n) {
    SCOPED_TRACE(n);
    StandInMode m = StandInMode::TwoPassColour(16);
    StandInPrintMode mode(m);
    mode.record = false;
    PrintController controller;
    controller.StartDocument(nullptr, &mode, nullptr);
    PrintController::tagPrinterCntlPageInfo page{};
    page.b4Slot1RowPixels = page.b4Slot2RowPixels = 8 * 64;
    page.eCompression = 1;
    tagBinaryDescriptorInfo d{};
    d.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(6);
    d.Slot1Type = CT_CMY;
    d.Slot2Type = CT_K;
    d.Slot1NumberOfPlanes = 3;
    d.Slot1HorizontalInputRes = d.Slot2HorizontalInputRes = 600;
    g_failNothrowIn = n;
    const VCOM::Byte4Type started = controller.StartPage(&page, &d);
    const bool failedOne = g_failNothrowIn == 0;
    g_failNothrowIn = 0;
    if (!failedOne) {
      // Every allocation of the set-up has been failed once: this one had
      // them all.
      EXPECT_EQ(started, 1u);
      EXPECT_GT(failures, 0);
      controller.EndPage(0);
      controller.EndDocument(0);
      return;
    }
    EXPECT_EQ(started, 0u);
    EXPECT_EQ(controller.GetSetUpError(), 8u);
    ++failures;
    controller.EndDocument(0);
  }
  ADD_FAILURE() << "page set-up never succeeded";
}

TEST(ControllerAllocation, AModeThatCannotPrintFailsWith1) {
  StandInMode m = StandInMode::TwoPassColour(16);
  StandInPrintMode mode(m);
  PrintController controller;
  controller.StartDocument(nullptr, &mode, nullptr);
  EXPECT_EQ(controller.StartPage(nullptr, nullptr), 0u);
  EXPECT_EQ(controller.GetSetUpError(), 1u);
}

}  // namespace
}  // namespace vsd::test
