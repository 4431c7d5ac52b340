// Memory of the dot-management stage: a filter whose set-up cannot have its
// memory is not used (the page prints unfiltered), and lines allocate
// nothing once the page has started. Replaces the program's operator new to
// count allocations and to make the n-th non-throwing one fail.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"
#include "platform/brakkan/dotmanagement/BrakkanDotManagement.h"
#include "platform/common/dotmanagement/EDotManagement.h"
#include "platform/common/dotmanagement/RasterFilterBase.h"

namespace {
std::atomic<long> g_allocations{0};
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
  if (g_failNothrowIn > 0 && --g_failNothrowIn == 0) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace vsd::test {
namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

struct Mode {
  int descriptor;
  Byte2Type alternateMode;
  Byte4Type planes;       // NumberOfPlanes
  Byte4Type inputPlanes;  // planes of an input line
};

const Mode kModes[] = {{83, 0, 6, 6}, {84, 0, 7, 7}, {109, 1, 9, 9}, {109, 0, 9, 9},
                       {52, 1, 6, 6}, {54, 1, 7, 7}, {108, 1, 9, 9}, {52, 2, 6, 12},
                       {54, 2, 7, 13}, {108, 2, 9, 18}};

constexpr Byte4Type kBytesPerPlane = 40;

// Every allocation of a filter's set-up, made to fail in turn, leaves the
// page without a filter; once all succeed the filter is active.
TEST(DotManagementMemory, AFilterWithoutItsMemoryIsNotUsed) {
  for (const Mode& m : kModes) {
    SCOPED_TRACE(std::to_string(m.descriptor) + "/" + std::to_string(m.alternateMode));
    const Byte4Type rowBytes = 2 * kBytesPerPlane * m.planes;
    for (long n = 1;; ++n) {
      ASSERT_LT(n, 40);
      BrakkanDotManagement dm;
      g_failNothrowIn = n;
      const Byte4Type active = dm.StartPage(static_cast<tagBinaryCMYKDescriptor>(m.descriptor), rowBytes,
                                            m.alternateMode, static_cast<ByteType>(m.planes));
      const bool failed = g_failNothrowIn == 0;
      g_failNothrowIn = 0;
      if (!failed) {
        EXPECT_EQ(active, 1u);
        EXPECT_NE(dm.m_pRasterFilter, nullptr);
        EXPECT_GT(n, 2);
        break;
      }
      EXPECT_EQ(active, 0u) << n;
      EXPECT_EQ(dm.m_b4FilterActive, 0u);
      EXPECT_EQ(dm.m_pRasterFilter, nullptr);
      // Its lines pass as they are.
      ByteType line[8] = {};
      Byte4Type s = 0, e = 8, pixels = 64, bytes = 8;
      EXPECT_EQ(dm.ProcessRaster(line, 0, &s, &e, &pixels, &bytes, static_cast<tagBinaryCMYKDescriptor>(m.descriptor)),
                line);
    }
  }
}

// A sink that takes every message and keeps nothing.
class NullSink : public VCOM::EObject {
 public:
  NullSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  Byte4Type DataArrived(VCOM::QObject*, Byte2Type) override {
    ++count;
    return 1;
  }
  long count = 0;
};

// Lines of every filtered mode, through the element, allocate nothing.
TEST(DotManagementMemory, LinesAllocateNothing) {
  std::mt19937 rng(3);
  for (const Mode& m : kModes) {
    SCOPED_TRACE(std::to_string(m.descriptor) + "/" + std::to_string(m.alternateMode));
    EDotManagement element;
    ASSERT_EQ(element.Initialize(), 1);
    NullSink sink;
    element.m_pSourcePad->m_pPeer = sink.GetSinkPad(0);
    element.m_pDotManagement = std::make_unique<BrakkanDotManagement>();
    QStartPage page;
    page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", m.descriptor, "Standard");
    page.m_DescriptorBlock.SetProperty("NumberOfPlanes", m.planes, "Standard");
    page.m_DescriptorBlock.SetProperty("Slot1HorizontalRes", 2400u, "Standard");
    page.m_DescriptorBlock.SetProperty("Slot2HorizontalRes", 2400u, "Standard");
    page.m_Properties.SetProperty("PrintableWidth", 8 * kBytesPerPlane, "Standard");
    page.m_Properties.SetProperty("HorizontalInputResolution", 1200u, "Standard");
    page.m_Properties.SetProperty("UseAlternateModes", m.alternateMode, "Standard");
    ASSERT_EQ(element.DataArrived(&page, 0), 1u);
    ASSERT_EQ(element.m_b4FilterActive, 1u);

    std::vector<std::vector<ByteType>> lines(8, std::vector<ByteType>(kBytesPerPlane * m.inputPlanes));
    for (auto& line : lines) {
      for (auto& b : line) b = static_cast<ByteType>(rng() & rng());
    }
    QCMYKBinaryRaster raster;
    raster.m_b4BytesPerRaster = kBytesPerPlane * m.inputPlanes;
    raster.m_b4PixelsPerRaster = 8 * kBytesPerPlane;
    const long before = g_allocations;
    for (Byte4Type row = 0; row < 64; ++row) {
      raster.m_pbRasterData = lines[row % 8].data();
      raster.m_b4YStart = row;
      raster.m_b4XStartOffsetPixel = (row % 5) * 8;
      raster.m_b4XEndOffsetPixel = 8 * kBytesPerPlane - (row % 3) * 8;
      ASSERT_EQ(element.DataArrived(&raster, 0), 1u) << row;
    }
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_EQ(sink.count, 1 + (m.alternateMode == 2 ? 128 : 64));
  }
}

}  // namespace
}  // namespace vsd::test
