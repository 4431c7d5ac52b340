// Swath builder throughput: one 600-dpi letter page (5100 x 6600 pixels) of
// seeded random binary CMYK at 5 %, 30 % and 80 % coverage through
// ESwathBuilder, printed two-pass by a colour head (cyan, magenta, yellow)
// and a black head of 160 nozzles each, swath after swath into a sink that
// adds up the swath bytes.
//
// Reported: input lines per second (items), bytes of swath data per second
// (fire groups x bytes per fire group of every swath sent) and the heap
// allocations per input line while the page's rasters go in.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/messages/QSwath.h"
#include "engine/core/swathbuilder/ESwathBuilder.h"
#include "framework/core/Pads.h"
#include "tests/engine/core/swathbuilder/SwathBuilderFixture.h"

namespace {

std::atomic<unsigned long long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// The counting operator new above takes its memory from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using vsd::test::MakeEndPage;
using vsd::test::MakeStartDoc;
using vsd::test::MakeStartPage;
using vsd::test::StandInMode;
using vsd::test::TestObjects;

constexpr unsigned kWidth = 5100;   // 8.5 inch at 600 dpi
constexpr unsigned kHeight = 6600;  // 11 inch
constexpr unsigned kRowBytes = (kWidth + 7) / 8;
constexpr unsigned kLineBytes = 4 * kRowBytes;  // cyan, magenta, yellow, then black

// Counts the bytes of every swath that reaches it.
class SwathCounter : public VCOM::EObject {
 public:
  SwathCounter() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* m, VCOM::Byte2Type) override {
    if (m != nullptr && m->m_b2TypeId == QSwath::kTypeId) {
      const QSwath* s = static_cast<const QSwath*>(m);
      bytes += std::uint64_t{s->m_b2FiregroupCount} * s->m_bBytesPerFireGroup;
      ++swaths;
    }
    return 1;
  }
  std::uint64_t bytes = 0;
  std::uint64_t swaths = 0;
};

// The stand-in print mode without its records of what it was asked (they
// grow with every swath and are not part of the engine).
class QuietPrintMode : public vsd::test::StandInPrintMode {
 public:
  using StandInPrintMode::StandInPrintMode;
  VCOM::Byte2Type GetVerticalMovement(std::int32_t position) override {
    VCOM::Byte2Type advance = StandInPrintMode::GetVerticalMovement(position);
    movementPositions.clear();
    return advance;
  }
  void SetDataPresent(VCOM::Byte4Type*) override {}
};

// Two heads of 160 nozzles, two passes each (shingle masks 55 and AA), the
// paper advancing half a head, swaths of slot 1 and slot 2 in turn.
StandInMode LetterMode() {
  StandInMode m = StandInMode::TwoHeads(160);
  for (int s = 0; s < 2; ++s) {
    m.slot[s].passes = 2;
    for (auto& direction : m.slot[s].shingleMode)
      for (auto& mode : direction) mode = 2;
  }
  m.advances = {80};
  m.shingleRange = 160;
  return m;
}

// The page: every bit set with the coverage's probability, seeded.
const std::vector<VCOM::ByteType>& Page(int percent) {
  static std::vector<VCOM::ByteType> pages[101];
  std::vector<VCOM::ByteType>& page = pages[percent];
  if (page.empty()) {
    page.resize(std::size_t{kLineBytes} * kHeight);
    std::mt19937 random(20261212u + static_cast<unsigned>(percent));
    std::bernoulli_distribution dot(percent / 100.0);
    for (auto& byte : page) {
      unsigned v = 0;
      for (int bit = 0; bit < 8; ++bit) v = (v << 1) | (dot(random) ? 1u : 0u);
      byte = static_cast<VCOM::ByteType>(v);
    }
    // The last byte of each row holds 4 pixels of the 5100.
    for (unsigned row = 0; row < kHeight; ++row)
      for (unsigned plane = 0; plane < 4; ++plane)
        page[std::size_t{row} * kLineBytes + plane * kRowBytes + kRowBytes - 1] &= 0xF0;
  }
  return page;
}

void BM_SwathBuilderLetterPage(benchmark::State& state) {
  const int percent = static_cast<int>(state.range(0));
  const std::vector<VCOM::ByteType>& page = Page(percent);
  TestObjects::mode = LetterMode();
  auto framework = vsd::test::MakeFramework();
  ESwathBuilder builder;
  builder.m_pFramework = framework.get();
  SwathCounter counter;
  if (builder.Initialize() != 1) state.SkipWithError("Initialize failed");
  builder.GetSourcePad(0)->m_pPeer = counter.GetSinkPad(0);
  auto startDoc = MakeStartDoc();
  builder.DataArrived(startDoc.get(), 0);
  delete builder.m_pPrintModeInfo;
  builder.m_pPrintModeInfo = new QuietPrintMode(TestObjects::mode);
  builder.m_pPrintController->StartDocument(&builder.m_SendSwath, builder.m_pPrintModeInfo, builder.m_pMovement);

  auto startPage = MakeStartPage(kWidth, kHeight);
  startPage->m_DescriptorBlock.SetProperty("Slot2Type", 3);
  startPage->m_DescriptorBlock.SetProperty("Slot2NumberOfPlanes", 1);
  auto endPage = MakeEndPage();
  QCMYKBinaryRaster raster;
  raster.m_eHPERasterFormatType = RF_CMYKBINARY_CMYK;
  raster.m_b4PixelsPerRaster = kWidth;
  raster.m_b4BytesPerRaster = kLineBytes;
  raster.m_b4XStartOffsetPixel = 0;
  raster.m_b4XEndOffsetPixel = kWidth;

  unsigned long long lineAllocations = 0;
  std::uint64_t lines = 0;
  for (auto _ : state) {
    if (builder.DataArrived(startPage.get(), 0) != 1) state.SkipWithError("page refused");
    for (unsigned row = 0; row < kHeight; ++row) {
      // Lines go in straight from the page: this mode splits no plane, so
      // the controller leaves the lines as they are.
      raster.m_pbRasterData = const_cast<VCOM::ByteType*>(page.data()) + std::size_t{row} * kLineBytes;
      raster.m_b4YStart = row;
      const unsigned long long before = g_allocations.load(std::memory_order_relaxed);
      if (builder.DataArrived(&raster, 0) != 1) state.SkipWithError("raster refused");
      lineAllocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    builder.DataArrived(endPage.get(), 0);
    lines += kHeight;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(lines));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["swath_bytes/s"] =
      benchmark::Counter(static_cast<double>(counter.bytes), benchmark::Counter::kIsRate,
                         benchmark::Counter::kIs1024);
  state.counters["swaths/page"] =
      static_cast<double>(counter.swaths) / static_cast<double>(state.iterations());
  state.counters["allocs/line"] = static_cast<double>(lineAllocations) / static_cast<double>(lines);
}

BENCHMARK(BM_SwathBuilderLetterPage)->Arg(5)->Arg(30)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
