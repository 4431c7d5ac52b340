// Throughput of EHalftoneModule: contone lines of 4822 input pixels pushed
// through DataArrived into a sink that hashes every binary line. One
// iteration is 64 lines; "ns_per_ink_pixel" is the time per ink per output
// pixel and pass, the engine's unit of work. The first iteration's output hash is
// kept and every later one must match it (a run that computes something
// else is reported as an error, not as a figure).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/platform/common/halftone/HalftoneBenchRig.h"
#include "platform/brakkan/halftone/EHalftoneModule.h"

namespace {

constexpr std::uint32_t kWidth = 4822;
constexpr std::uint32_t kLines = 64;

using namespace halftone_bench;

struct Case {
  const char* name;
  int descriptor;
  unsigned alternate;
  unsigned resolution;
  unsigned planes;  // contone planes of the line
  unsigned inks;    // inks the routine diffuses
};

void Run(benchmark::State& state, Case c, Pattern pattern) {
  VCOM::FRAMEWORK framework;
  EHalftoneModule element;
  HashSink sink;
  Connect(element, framework, sink);

  QStartPage page;
  page.m_Properties.SetProperty("PrintableWidth", kWidth);
  page.m_Properties.SetProperty("HorizontalInputResolution", c.resolution);
  page.m_Properties.SetProperty("UseAlternateModes", c.alternate);
  page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", c.descriptor);
  if (element.DataArrived(&page, 0) != 1) {
    state.SkipWithError("the page could not be set up");
    return;
  }

  std::vector<std::uint8_t> data = ContoneRow(c.planes, kWidth, pattern);
  const std::uint64_t expected = TimeRows(state, element, page, sink, data, kWidth, kLines);
  const double passes = element.m_State.twoPass != 0 ? 2.0 : 1.0;
  const double inkPixels = double(kLines) * kWidth * element.m_State.numPix * c.inks * passes;
  state.counters["ns_per_ink_pixel"] =
      benchmark::Counter(inkPixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["out_hash_low"] = double(expected & 0xFFFF);
}

const Case kCases[] = {
    {"K2QDSD_100", 8, 0, 600, 1, 1},
    {"K2QDSD_50_Fast", 112, 0, 600, 1, 1},
    {"CMYK22QDSD_100_100 (merged)", 7, 0, 300, 7, 4},
    {"CcMmYyK22QDSD_50_50_100 (7 inks)", 20, 0, 600, 7, 7},
    {"CcMmYyK22QDSD_50_50_100 (7 inks, NumPix 2)", 20, 0, 300, 7, 7},
    {"CcMmYyK22QDSD_25_25_50_Fast (7 inks)", 114, 0, 600, 7, 7},
    {"CcMmYyKcm22QDSD_25_25_50 (9 inks)", 108, 0, 1200, 9, 9},
    {"CCccMMmmYYyyKKccmm33QDSD_100_100_200 (three-level)", 106, 0, 600, 9, 9},
    {"CcMmYyKKccmm23QDSD_50_50_200 (three-level)", 111, 0, 600, 9, 9},
    {"CcMmYy22QDSD_25_50_Coupled", 83, 0, 1200, 7, 7},
    // The worst case: nine inks, two coupled pairs, both passes on every line.
    {"CcMmYyKcm22QDSD_6_25_12_5_25_Coupled (109, two-pass)", 109, 0, 2400, 9, 9},
};

int Register() {
  const std::pair<Pattern, const char*> patterns[] = {
      {kFlat, "flat"}, {kRamp, "ramp"}, {kNoise, "noise"}, {kText, "text"}};
  for (const Case& c : kCases)
    for (auto p : patterns)
      benchmark::RegisterBenchmark((std::string(c.name) + "/" + p.second).c_str(), Run, c, p.first)
          ->Unit(benchmark::kMicrosecond);
  return 0;
}
const int kRegistered = Register();

}  // namespace
