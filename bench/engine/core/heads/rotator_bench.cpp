// Throughput of the rotators over an eight-row block of a 600-dpi
// letter-width line (5100 pixels, 638 bytes a row), in bytes of raster read
// per second. Buffers are set up once; the timed loop allocates nothing.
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
  explicit Block(int fill) : data(8 * kRowBytes), out(8 * kRowBytes) {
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
  Block block(static_cast<int>(state.range(0)));
  R rotator;
  Rotator& r = rotator;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.Rotate(block.rows, 0, block.out.data(), 0, 1, kRowBytes * kBytesOut));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 8 * kRowBytes);
}

BENCHMARK_TEMPLATE(BM_Rotate, Rotator8, 8)->ArgName("fill")->Arg(kBlank)->Arg(kSparse)->Arg(kDense);
BENCHMARK_TEMPLATE(BM_Rotate, Rotator4aa, 4)->ArgName("fill")->Arg(kBlank)->Arg(kSparse)->Arg(kDense);

}  // namespace
