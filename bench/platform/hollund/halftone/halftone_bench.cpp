// Throughput of the family-r EHalftoneModule: contone rows of 4822 input
// pixels pushed through DataArrived into a sink that hashes every binary
// row. One iteration is 64 rows; "ns_per_ink_pixel" is the time per ink per
// output pixel and pass. The first iteration's output hash is kept and
// every later one must match it (a run that computes something else is
// reported as an error, not as a figure).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/platform/common/halftone/HalftoneBenchRig.h"
#include "platform/hollund/halftone/EHalftoneModule.h"

namespace {

constexpr std::uint32_t kWidth = 4822;
constexpr std::uint32_t kLines = 64;

using namespace halftone_bench;

struct Case {
  const char* name;
  int descriptor;
  unsigned dovoVovo;
  unsigned resolution;
  unsigned planes;  // contone planes of the row
  unsigned inks;    // inks the routine diffuses
  // Output pixels per input pixel over all inks where they are not inks x
  // repeat: the mixed routines' C, M and Y planes have two columns per
  // input pixel, their K plane one.
  unsigned outputPerInput = 0;
};

void Run(benchmark::State& state, Case c, Pattern pattern) {
  VCOM::FRAMEWORK framework;
  hollund_halftone::EHalftoneModule element;
  HashSink sink;
  Connect(element, framework, sink);

  QStartPage page;
  page.m_Properties.SetProperty("PrintableWidth", kWidth);
  page.m_Properties.SetProperty("HorizontalInputResolution", c.resolution);
  page.m_Properties.SetProperty("DovoVovo", c.dovoVovo);
  page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", c.descriptor);
  if (element.DataArrived(&page, 0) != 1) {
    state.SkipWithError("the page could not be set up");
    return;
  }
  const std::uint32_t repeat = element.Routine()->mPixelRepeat;

  std::vector<std::uint8_t> data = ContoneRow(c.planes, kWidth, pattern);
  const std::uint64_t expected = TimeRows(state, element, page, sink, data, kWidth, kLines);
  const double inkPixels = double(kLines) * kWidth * (c.outputPerInput != 0 ? c.outputPerInput : repeat * c.inks);
  state.counters["ns_per_ink_pixel"] =
      benchmark::Counter(inkPixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["out_hash_low"] = double(expected & 0xFFFF);
}

const Case kCases[] = {
    {"K2_100", 2, 0, 300, 1, 1},
    {"CMY2_100Coupled", 80, 2, 1200, 3, 3},
    {"CMYK22_100050", 125, 0, 1200, 4, 4},
    {"CMYKcm22_100050", 100, 0, 1200, 6, 6},
    {"CMYKcm22_100050 (repeat 2)", 100, 0, 600, 6, 6},
    {"CMY2_50_DovoVovo_8", 65, 0, 600, 3, 3},
    {"CMYK22_050100_Mixed_DovoVovo_4", 127, 0, 600, 4, 4, 7},
    {"CMYKcm22_100050_DovoVovo_4", 55, 0, 600, 6, 6},
    // The plain routines of the same inks and repeats, for the lattice
    // routines above to be read against.
    {"CMY2_050 (repeat 4)", 130, 2, 300, 3, 3},
    {"CMYK22_050100_Mixed", 127, 2, 600, 4, 4, 7},
};

int Register() {
  const std::pair<Pattern, const char*> patterns[] = {{kFlat, "flat"}, {kRamp, "ramp"}, {kNoise, "noise"}};
  for (const Case& c : kCases)
    for (auto p : patterns)
      benchmark::RegisterBenchmark((std::string(c.name) + "/" + p.second).c_str(), Run, c, p.first)
          ->Unit(benchmark::kMicrosecond);
  return 0;
}
const int kRegistered = Register();

}  // namespace
