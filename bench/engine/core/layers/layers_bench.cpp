// Storing one ink's raster line in a colour layer (AddData: non-zero span,
// group alignment, plane split into a fresh ring block) and counting its
// dots, on a 600-dpi letter-width line (8.5 in x 600 = 5100 pixels, 638
// bytes), for the split factors the heads use. Bytes processed are the
// line's bytes; "allocs_per_line" counts the heap allocations of one stored
// line (0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"

namespace {

std::atomic<long> g_allocations{0};

constexpr int kLineBytes = 638;

std::vector<VCOM::ByteType> MakeLine(int density) {
  std::mt19937 rng(600);
  std::vector<VCOM::ByteType> line(kLineBytes);
  for (auto& b : line) {
    VCOM::ByteType v = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (static_cast<int>(rng() % 100) < density) v |= static_cast<VCOM::ByteType>(0x80 >> bit);
    }
    b = v;
  }
  return line;
}

void AddDataAndCountDots(benchmark::State& state) {
  const int planes = static_cast<int>(state.range(0));
  const int density = static_cast<int>(state.range(1));
  const int rowBytes = (kLineBytes + planes - 1) / planes;
  std::vector<VCOM::ByteType> line = MakeLine(density);
  ColorLayerDataHeap heap;
  if (heap.InitializePool(static_cast<VCOM::Byte2Type>(planes * rowBytes), 64, 8) == 0) {
    state.SkipWithError("pool");
    return;
  }
  ColorLayer layer;
  VCOM::ByteType* start = line.data();
  VCOM::Byte4Type row = 0;
  for (auto _ : state) {
    layer.AddData(heap, row++, static_cast<VCOM::Byte2Type>(rowBytes), static_cast<VCOM::ByteType>(planes), start,
                  start + kLineBytes, start, start + kLineBytes);
    layer.CountDots();
    benchmark::DoNotOptimize(layer.GetDotCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kLineBytes);

  // One more line outside the timing, counting the allocations it makes.
  const long before = g_allocations.load();
  layer.AddData(heap, row++, static_cast<VCOM::Byte2Type>(rowBytes), static_cast<VCOM::ByteType>(planes), start,
                start + kLineBytes, start, start + kLineBytes);
  layer.CountDots();
  state.counters["allocs_per_line"] = static_cast<double>(g_allocations.load() - before);
}

}  // namespace

BENCHMARK(AddDataAndCountDots)
    ->ArgNames({"planes", "density%"})
    ->ArgsProduct({{1, 2, 3, 4, 8, 5}, {10, 50}});

// Counting replacements of the global allocation functions; malloc and free
// pair up inside them, which the compiler cannot see across the calls.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
