// A family-r colour page through the engine and the real family-r plug-ins
// (the settings object's built-in pipeline: colour conversion, expansion,
// halftoning on the default colour mode, dot management, swath building,
// commands): once the page has started and its first band is through,
// raster lines allocate nothing, however many follow. Replaces the
// program's operator new to count every C++ allocation of the process,
// the plug-ins' included.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "SamplePage.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

extern "C" void CountBytes(void* context, const std::uint8_t*, std::uint32_t length) {
  *static_cast<std::uint64_t*>(context) += length;
}

struct Job {
  const char* name;
  tagHPEOutputPrintQualityType quality;
};

TEST(HollundPageAllocation, RasterLinesAllocateNothing) {
  hpedecode::testing::PluginFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Make(error)) << error;
  const std::string table = folder.dir + "/colors.lut";
  ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(table));
  // The default colour page and the best-quality one; a width that is no
  // multiple of 8.
  const Job jobs[] = {{"normal quality", PQ_NORMAL}, {"best quality", PQ_BEST}};
  const std::uint32_t width = 301, height = 160, band = 16;
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    std::uint64_t bytes = 0;
    HPEHandle h = CreateHostPrintEngine();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(HPEInitialize(h, folder.prefix.c_str(), folder.prefix.c_str(), folder.common.c_str()), HPE_SUCCESS);
    ASSERT_EQ(HPEStartDoc(h, reinterpret_cast<void*>(&CountBytes), table.c_str(), nullptr, 0, 142, &bytes),
              HPE_SUCCESS);
    ASSERT_EQ(SetHPERasterFormat(h, RF_RGBCONTONE_RGBRGB), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(h, IR_HORIZONTAL, 600), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(h, IR_VERTICAL, 600), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(h, job.quality), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(h, MT_PLAIN), HPE_SUCCESS);
    ASSERT_EQ(SetPaperTray(h, PT_TRAY1), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(h, width), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableHeight(h, height), HPE_SUCCESS);
    ASSERT_EQ(SetPhysicalWidth(h, width), HPE_SUCCESS);
    ASSERT_EQ(SetLeftMargin(h, 0), HPE_SUCCESS);
    ASSERT_EQ(SetTopMargin(h, 0), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(h, CL_SLOT1, CT_CMY, 1), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(h, CL_SLOT2, CT_K, 1), HPE_SUCCESS);
    // The page's buffers are had at its start, the plug-ins' among them:
    // the count sees them.
    const long beforeStart = g_allocations.load();
    ASSERT_EQ(HPEStartPage(h), HPE_SUCCESS);
    EXPECT_GT(g_allocations.load(), beforeStart);
    std::vector<std::uint8_t> rows(std::size_t{width} * 3 * band);
    long afterFirstBand = 0;
    for (std::uint32_t y = 0; y < height; y += band) {
      // The sample page's lines (fields, discs, ramps, strokes): swaths
      // with dots of every ink and blank stretches.
      for (std::uint32_t k = 0; k < band; ++k) samplepage::PhotoLine(width, height, y + k, &rows[k * width * 3]);
      const long before = g_allocations.load();
      ASSERT_EQ(HPESendBand(h, 0, y, band, width, width * 3, rows.data()), HPE_SUCCESS);
      if (y > 0) afterFirstBand += g_allocations.load() - before;
    }
    EXPECT_EQ(afterFirstBand, 0) << "allocations while raster lines went through";
    EXPECT_EQ(HPEEndPage(h, 0), HPE_SUCCESS);
    EXPECT_EQ(HPEEndDoc(h, 0), HPE_SUCCESS);
    DestroyHostPrintEngine(h);
    EXPECT_GT(bytes, 0u);
  }
  EXPECT_TRUE(folder.Remove());
}

}  // namespace
