// Swath path throughput.
//
// Coders: unit coder A, unit coder B and the word coder on one plane of a
// 600-dpi letter-wide swath (5100 fire groups of 20 bytes) of seeded random
// dots at 5 %, 30 % and 80 % coverage, left to right; bytes in per second
// (items: planes) and the coded size; unit coder A on a plane whose units
// change kind as a photo's do, in both directions.
//
// Page: a letter page of 84 colour swaths (cyan, magenta, yellow) and 84
// black swaths, family 4 unit coding, through AmbrillPrinterCommand into a
// sink that adds up the command bytes: plane bytes in and command bytes out
// per second, command bytes per page, and heap allocations per swath once
// the page has started.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/messages/QPrintCommand.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/SendCommand.h"
#include "printmode/command/SwathCoders.h"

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

constexpr unsigned kFireGroups = 5100;
constexpr unsigned kBytesPerGroup = 20;
constexpr unsigned kPlane = kFireGroups * kBytesPerGroup;
constexpr unsigned kRowBytes = (kFireGroups + 7) / 8;           // nozzle bytes of the swath
constexpr unsigned kPlaneDistance = kRowBytes * 8 * kBytesPerGroup;
constexpr unsigned kSwathsPerHead = 84;
constexpr std::size_t kUnitBytesBench = swath_coders::kUnitBytes;

std::vector<std::uint8_t> RandomBytes(std::size_t n, int percent, unsigned seed) {
  std::mt19937 rng(seed);
  std::bernoulli_distribution bit(percent / 100.0);
  std::vector<std::uint8_t> v(n);
  for (auto& byte : v) {
    std::uint8_t b = 0;
    for (int i = 0; i < 8; ++i) b = static_cast<std::uint8_t>((b << 1) | (bit(rng) ? 1 : 0));
    byte = b;
  }
  return v;
}

void BM_UnitCoderA(benchmark::State& state) {
  const auto plane = RandomBytes(kPlane, static_cast<int>(state.range(0)), 1);
  std::vector<std::uint8_t> out(swath_coders::UnitCodeAWorstCase(kPlane, kBytesPerGroup));
  std::uint32_t n = 0;
  for (auto _ : state) {
    n = swath_coders::UnitCodeA(out.data(), plane.data(), kPlane, 1, kBytesPerGroup);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlane);
  state.counters["out_bytes"] = n;
}

void BM_UnitCoderB(benchmark::State& state) {
  const auto plane = RandomBytes(kPlane, static_cast<int>(state.range(0)), 2);
  std::vector<std::uint8_t> out(swath_coders::UnitCodeBWorstCase(kFireGroups, kBytesPerGroup));
  std::uint32_t n = 0;
  for (auto _ : state) {
    std::uint16_t count = kFireGroups;
    n = swath_coders::UnitCodeB(out.data(), plane.data(), count, kBytesPerGroup, 0);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlane);
  state.counters["out_bytes"] = n;
}

// A plane whose units change kind from one to the next as those of a
// photo's swaths do: blank (42 %), full (5 %) or partly filled, each kind
// drawn afresh for every unit.
std::vector<std::uint8_t> MixedUnits(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> kind(0, 99), value(1, 255);
  std::vector<std::uint8_t> v(n, 0);
  for (std::size_t u = 0; u + kUnitBytesBench <= n; u += kUnitBytesBench) {
    const int k = kind(rng);
    if (k < 42) continue;
    for (std::size_t j = 0; j < kUnitBytesBench; ++j)
      if (k < 47 || rng() % 2 == 0) v[u + j] = static_cast<std::uint8_t>(value(rng));
  }
  return v;
}

// Unit coder A on such a plane in either direction (range(0): 1 left to
// right, 0 right to left).
void BM_UnitCoderMixedUnits(benchmark::State& state) {
  const auto plane = MixedUnits(kPlane, 5);
  std::vector<std::uint8_t> out(swath_coders::UnitCodeAWorstCase(kPlane, kBytesPerGroup));
  std::uint32_t n = 0;
  for (auto _ : state) {
    n = swath_coders::UnitCodeA(out.data(), plane.data(), kPlane, static_cast<std::uint8_t>(state.range(0)),
                                kBytesPerGroup);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlane);
  state.counters["out_bytes"] = n;
}

void BM_WordCoder(benchmark::State& state) {
  const auto plane = RandomBytes(kPlane, static_cast<int>(state.range(0)), 3);
  std::vector<std::uint8_t> out(kPlane);
  std::uint32_t n = 0;
  for (auto _ : state) {
    n = swath_coders::WordCode(out.data(), plane.data(), kPlane, 1);
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPlane);
  state.counters["out_bytes"] = n;  // 0: not smaller, sent raw
}

// Adds up the bytes of every print command.
class CountingSink : public VCOM::EObject {
 public:
  CountingSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* m, VCOM::Byte2Type) override {
    bytes += static_cast<QPrintCommand*>(m)->m_b4CommandByteLength;
    return 1;
  }
  unsigned long long bytes = 0;
};

void BM_LetterPageOfSwaths(benchmark::State& state) {
  const auto buffer = RandomBytes(3 * kPlaneDistance, static_cast<int>(state.range(0)), 4);
  std::vector<std::uint8_t> swathBuffer(buffer);
  CountingSink sink;
  VCOM::SOURCEPAD pad(nullptr);
  pad.m_pPeer = sink.GetSinkPad(0);
  SendCommand sender;
  sender.Initialize(&pad);
  AmbrillPrinterCommand pcl;
  VCOM::PROPERTIES debug;
  pcl.SetDebugProperties(&debug);
  pcl.StartDocument(&sender);

  PrinterCommand::tagPrinterCmdPageInfo page;
  page.PrintableHeight = 6600;
  page.PrintableWidth = 5100;
  page.SwathByteSize = 3 * kPlaneDistance;
  page.PaperCharacteristics = tagHPEPaperCharacteristicsType(1);
  page.MediaType = MT_PLAIN;
  page.PrintQuality = PQ_NORMAL;
  page.HorizontalInputResolution = 600;
  page.PrinterFamily = PF_TORVESH;
  page.NonDraftHorizontalAlignment = 112;
  page.PhysicalWidth = 5100;
  page.DescriptorInfo.FileType = 12;
  page.DescriptorInfo.Slot2Type = CT_K;
  page.DescriptorInfo.Slot1HorizontalRes = 600;

  PrinterCommand::tagPrinterCmdSwathInfo colour, black;
  colour.m_pbSwathStart = colour.m_pbSwathData = swathBuffer.data();
  colour.m_b4SwathByteSize = static_cast<std::uint32_t>(swathBuffer.size());
  colour.m_bBytesPerFireGroup = kBytesPerGroup;
  colour.m_b2SwathNozzelByteSize = kRowBytes;
  colour.m_eCompression = tagHPECompressionType(3);
  colour.m_b4VertMoveBeforePrint = 160;
  black = colour;
  colour.m_ePrintHead = CT_CMY;
  colour.m_eSlotType = CL_SLOT1;
  colour.m_b2CyanFiregroupCount = colour.m_b2MagentaFiregroupCount = colour.m_b2YellowFiregroupCount = kFireGroups;
  black.m_ePrintHead = CT_K;
  black.m_eSlotType = CL_SLOT2;
  black.m_b2FiregroupCount = kFireGroups;

  unsigned long long allocations = 0, swaths = 0, bytesOut = 0;
  for (auto _ : state) {
    sink.bytes = 0;
    pcl.StartPage(&page);
    const unsigned long long before = g_allocations.load();
    for (unsigned i = 0; i < kSwathsPerHead; ++i) {
      PrinterCommand::tagPrinterCmdSwathInfo c = colour, k = black;
      pcl.PrintSwath(&c);
      pcl.PrintSwath(&k);
    }
    pcl.EndPage(0);
    allocations += g_allocations.load() - before;
    swaths += 2 * kSwathsPerHead;
    bytesOut += sink.bytes;
  }
  pcl.EndDocument(0);
  const double planeBytes = static_cast<double>(kSwathsPerHead) * 4 * kPlane;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * planeBytes));
  state.counters["out_bytes/s"] = benchmark::Counter(static_cast<double>(bytesOut), benchmark::Counter::kIsRate);
  state.counters["bytes/page"] = static_cast<double>(bytesOut) / static_cast<double>(state.iterations());
  state.counters["allocs/swath"] = static_cast<double>(allocations) / static_cast<double>(swaths);
}

BENCHMARK(BM_UnitCoderA)->Arg(5)->Arg(30)->Arg(80);
BENCHMARK(BM_UnitCoderB)->Arg(5)->Arg(30)->Arg(80);
BENCHMARK(BM_UnitCoderMixedUnits)->Arg(1)->Arg(0);
BENCHMARK(BM_WordCoder)->Arg(5)->Arg(30)->Arg(80);
BENCHMARK(BM_LetterPageOfSwaths)->Arg(5)->Arg(30)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
