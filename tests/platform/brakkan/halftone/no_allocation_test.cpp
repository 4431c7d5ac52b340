// A contone line costs no allocation: every operator new between the page
// start and the page end is counted, with a sink that allocates nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "platform/brakkan/halftone/EHalftoneModule.h"

namespace {
// Counts every call to the replaced allocation functions below, across the whole process. Only the
// difference between a snapshot and a later reading is tested, so allocations made during setup
// don't matter.
long g_news = 0;
}

// Replaces the global scalar new so that each allocation bumps g_news. A zero-byte request asks
// malloc for one byte, so a non-null pointer still comes back. A failed malloc throws bad_alloc,
// as the throwing form must.
void* operator new(std::size_t n) {
  ++g_news;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  ++g_news;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The nothrow forms are counted too, but they return null on failure instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_news;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  ++g_news;
  return std::malloc(n ? n : 1);
}
// Every counted new gets its memory from malloc, so every delete form frees it directly. The sized
// forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Has one sink pad at index 0 and accepts every message by returning 1. All it records is a
// counter, so it adds no allocations to the count.
class CountingSink : public VCOM::EObject {
 public:
  CountingSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject*, VCOM::Byte2Type) override {
    ++arrivals;
    return 1;
  }
  long arrivals = 0;
};

TEST(HalftoneElement, LinesAllocateNothing) {
  VCOM::FRAMEWORK framework;
  EHalftoneModule element;
  element.m_pFramework = &framework;
  ASSERT_EQ(element.Initialize(), 1);
  CountingSink sink;
  // Joins the element's first source pad straight to the sink's pad, so everything the element
  // sends reaches CountingSink::DataArrived.
  element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  QStartPage page;
  page.m_Properties.SetProperty("PrintableWidth", 301u);
  page.m_Properties.SetProperty("HorizontalInputResolution", 300u);
  page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", 8);
  ASSERT_EQ(element.DataArrived(&page, 0), 1u);

  // Nine planes of 301 bytes each. Since i * 37 wraps modulo 256, levels vary across both pixels
  // and planes.
  std::vector<std::uint8_t> data(9 * 301);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 37);
  QCMYKContoneRaster line;
  line.m_b4PixelsPerRaster = 301;
  line.m_b4BytesPerRaster = static_cast<std::uint32_t>(data.size());
  line.m_pbRasterData = data.data();
  // The snapshot is taken after Initialize, the page start and the data vector, so none of their
  // allocations are counted.
  const long before = g_news;
  for (std::uint32_t row = 0; row < 50; ++row) {
    line.m_b4YStart = row;
    // The span changes every row: the start runs from 0 to 6 and the end from 297 to 301, so
    // several partial widths are exercised.
    line.m_b4XStartOffsetPixel = row % 7;
    line.m_b4XEndOffsetPixel = 301 - row % 5;
    ASSERT_EQ(element.DataArrived(&line, 0), 1u);
  }
  EXPECT_EQ(g_news, before);
  // The sink must have received 51 messages: one for each of the 50 lines and one more from before
  // the loop.
  EXPECT_EQ(sink.arrivals, 51);
  line.m_pbRasterData = nullptr;
  QEndPage end;
  element.DataArrived(&end, 0);
}

}  // namespace
