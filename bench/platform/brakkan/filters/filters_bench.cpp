// The glossy raster filters on the lines of a letter page: 8.5 inches at
// 1200 dpi input (10200 pixels a line, 1275 bytes a plane), halftone-like
// random planes (about one dot in four). Items are input pixels of a line
// (all planes of the line at once); "page_s" estimates the seconds of a
// page of 11 inches (13200 lines).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/brakkan/filters/RasterFilterBestGlossy.h"
#include "platform/brakkan/filters/RasterFilterBetterGlossy.h"

namespace {

using VCOM::Byte4Type;
using VCOM::ByteType;

constexpr Byte4Type kPixels = 10200;
// Rounds up to whole bytes: 10200 / 8 = 1275 with no remainder, so 1275.
constexpr Byte4Type kBytesPerPlane = kPixels / 8 + (kPixels % 8 != 0);
constexpr double kPageLines = 13200;
// Lines are cycled with row % 32.
constexpr int kLines = 32;

std::vector<std::vector<ByteType>> MakeLines(Byte4Type planes) {
  std::mt19937 rng(17);
  // Each byte is the AND of two random words, so each bit is set with a probability of one in
  // four.
  std::vector<std::vector<ByteType>> lines(kLines, std::vector<ByteType>(planes * kBytesPerPlane));
  for (auto& line : lines) {
    for (auto& b : line) b = static_cast<ByteType>(rng() & rng());
  }
  return lines;
}

template <typename Filter>
void RunFilter(benchmark::State& state, int descriptor, Byte4Type outputPlanes, Byte4Type inputPlanes,
               Byte4Type kcmOnly, bool secondExpansion) {
  // The KCM-only flag is set before Initialize, and Initialize is given two lines' worth of
  // output-plane bytes.
  Filter filter;
  filter.SetFilterRasterKcmOnlyFlag(kcmOnly);
  if (filter.Initialize(2 * kBytesPerPlane * outputPlanes) == 0) {
    state.SkipWithError("no memory");
    return;
  }
  filter.SetInputPlaneCount(inputPlanes);
  const auto lines = MakeLines(inputPlanes);
  const auto d = static_cast<tagBinaryCMYKDescriptor>(descriptor);
  Byte4Type row = 0;
  for (auto _ : state) {
    ByteType* raster = const_cast<ByteType*>(lines[row % kLines].data());
    // Start, end, byte and pixel values go in by pointer and are reset to a full line each
    // iteration.
    Byte4Type s = 0, e = kBytesPerPlane, bytes = kBytesPerPlane, pixels = kPixels;
    // A nonzero kcmOnly skips the first stage, so the second_expansion case times
    // RasterSecondExpansion alone.
    if (!kcmOnly) filter.FilterCurrentRaster(&raster, row, &s, &e, &bytes, &pixels, d);
    if (secondExpansion) filter.RasterSecondExpansion(&raster, row, &s, &e, &bytes, &pixels, d);
    benchmark::DoNotOptimize(raster);
    ++row;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPixels);
  // Seconds per line times the lines of a page.
  state.counters["page_s"] = benchmark::Counter(static_cast<double>(state.iterations()) / kPageLines,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arguments: descriptor, output planes, input planes, KCM-only flag, second expansion.
void BM_BestGlossy_83(benchmark::State& s) { RunFilter<RasterFilterBestGlossy>(s, 83, 6, 6, 0, false); }
void BM_BestGlossy_84(benchmark::State& s) { RunFilter<RasterFilterBestGlossy>(s, 84, 7, 7, 0, false); }
void BM_BestGlossy_109_both_stages(benchmark::State& s) { RunFilter<RasterFilterBestGlossy>(s, 109, 9, 9, 0, true); }
void BM_BestGlossy_109_second_expansion(benchmark::State& s) {
  RunFilter<RasterFilterBestGlossy>(s, 109, 9, 9, 1, true);
}
void BM_BetterGlossy_54(benchmark::State& s) { RunFilter<RasterFilterBetterGlossy>(s, 54, 7, 7, 0, false); }
void BM_BetterGlossy_108(benchmark::State& s) { RunFilter<RasterFilterBetterGlossy>(s, 108, 9, 9, 0, false); }
// The _1 variants read more input planes than they put out: 13 for 7 and 18 for 9.
void BM_BetterGlossy1_54(benchmark::State& s) { RunFilter<RasterFilterBetterGlossy_1>(s, 54, 7, 13, 0, false); }
void BM_BetterGlossy1_108(benchmark::State& s) { RunFilter<RasterFilterBetterGlossy_1>(s, 108, 9, 18, 0, false); }

BENCHMARK(BM_BestGlossy_83);
BENCHMARK(BM_BestGlossy_84);
BENCHMARK(BM_BestGlossy_109_both_stages);
BENCHMARK(BM_BestGlossy_109_second_expansion);
BENCHMARK(BM_BetterGlossy_54);
BENCHMARK(BM_BetterGlossy_108);
BENCHMARK(BM_BetterGlossy1_54);
BENCHMARK(BM_BetterGlossy1_108);

}  // namespace
