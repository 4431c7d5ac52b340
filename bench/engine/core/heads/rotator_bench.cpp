// Throughput of the rotators over an eight-row block of a 600-dpi
// letter-width line (5100 pixels, 638 bytes a row), in bytes of raster read
// per second (also as a decimal MB counter per second). Buffers are set up once; the
// timed loop allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"

namespace {

constexpr std::uint32_t kRowBytes = (5100 + 7) / 8;

enum Fill { kBlank = 0, kSparse = 1, kDense = 2 };

struct Block {
  Block(int fill, int stride) : data(8 * kRowBytes), out(8 * kRowBytes * stride) {
    std::mt19937 rng(1);
    for (auto& b : data) {
      const std::uint8_t r = static_cast<std::uint8_t>(rng());
      b = fill == kBlank ? 0 : fill == kSparse ? ((rng() % 8) == 0 ? r : 0) : r;
    }
    for (int k = 0; k < 8; ++k) rows[k] = data.data() + k * kRowBytes;
  }
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> out;
  std::uint8_t* rows[8];
};

template <typename R, std::uint32_t kBytesOut>
void BM_Rotate(benchmark::State& state) {
  const int stride = static_cast<int>(state.range(1));
  Block block(static_cast<int>(state.range(0)), stride);
  R rotator;
  Rotator& r = rotator;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.Rotate(block.rows, 0, block.out.data(), 0, static_cast<std::uint16_t>(stride),
                                      kRowBytes * kBytesOut));
    benchmark::ClobberMemory();
  }
  const double bytes = static_cast<double>(state.iterations()) * 8 * kRowBytes;
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["MB"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

// Stride 1, and the colour head's fire-group byte size 20 as the swath
// builder uses it.
BENCHMARK_TEMPLATE(BM_Rotate, Rotator8, 8)
    ->ArgNames({"fill", "stride"})
    ->ArgsProduct({{kBlank, kSparse, kDense}, {1, 20}});
// The mono head's fire-group byte size is 80.
BENCHMARK_TEMPLATE(BM_Rotate, Rotator4aa, 4)
    ->ArgNames({"fill", "stride"})
    ->ArgsProduct({{kBlank, kSparse, kDense}, {1, 80}});

}  // namespace
