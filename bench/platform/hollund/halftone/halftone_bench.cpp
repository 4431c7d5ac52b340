// Throughput of the family-r EHalftoneModule: contone rows of 4822 input
// pixels pushed through DataArrived into a sink that hashes every binary
// row. One iteration is 64 rows; "ns_per_ink_pixel" is the time per ink per
// output pixel and pass. The first iteration's output hash is kept and
// every later one must match it (a run that computes something else is
// reported as an error, not as a figure).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "platform/hollund/halftone/EHalftoneModule.h"

namespace {

constexpr std::uint32_t kWidth = 4822;
constexpr std::uint32_t kLines = 64;

class HashSink : public VCOM::EObject {
 public:
  HashSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* m, VCOM::Byte2Type) override {
    if (m == nullptr || m->m_b2TypeId != QCMYKBinaryRaster::kTypeId) return 1;
    const auto* r = static_cast<QCMYKBinaryRaster*>(m);
    for (std::uint32_t i = 0; i < r->m_b4BytesPerRaster; ++i) hash = (hash ^ r->m_pbRasterData[i]) * 1099511628211ull;
    return 1;
  }
  std::uint64_t hash = 1469598103934665603ull;
};

enum Pattern { kFlat, kRamp, kNoise };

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
  element.m_pFramework = &framework;
  element.Initialize();
  HashSink sink;
  element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);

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

  std::vector<std::uint8_t> data(std::size_t(c.planes) * kWidth);
  std::mt19937 rng(7);
  for (unsigned p = 0; p < c.planes; ++p)
    for (std::uint32_t x = 0; x < kWidth; ++x)
      data[p * kWidth + x] = pattern == kFlat   ? std::uint8_t(96 + 16 * p)
                             : pattern == kRamp ? std::uint8_t((x * 256 / kWidth + 37 * p) & 255)
                                                : std::uint8_t(rng());
  QCMYKContoneRaster line;
  line.m_b4PixelsPerRaster = kWidth;
  line.m_b4BytesPerRaster = static_cast<std::uint32_t>(data.size());
  line.m_b4XStartOffsetPixel = 0;
  line.m_b4XEndOffsetPixel = kWidth;
  line.m_pbRasterData = data.data();

  std::uint64_t expected = 0;
  bool first = true;
  for (auto _ : state) {
    sink.hash = 1469598103934665603ull;
    element.DataArrived(&page, 0);  // same page state every iteration
    for (std::uint32_t row = 0; row < kLines; ++row) {
      line.m_b4YStart = row;
      element.DataArrived(&line, 0);
    }
    if (first) {
      expected = sink.hash;
      first = false;
    } else if (sink.hash != expected) {
      state.SkipWithError("output changed between iterations");
      break;
    }
  }
  line.m_pbRasterData = nullptr;
  QEndPage end;
  element.DataArrived(&end, 0);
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
