// Throughput of EHalftoneModule: contone lines of 4822 input pixels pushed
// through DataArrived into a sink that hashes every binary line. One
// iteration is 64 lines; "ns_per_ink_pixel" is the time per ink per output
// pixel and pass, the engine's unit of work. The first iteration's output hash is
// kept and every later one must match it (a run that computes something
// else is reported as an error, not as a figure).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "platform/brakkan/halftone/EHalftoneModule.h"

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

// kText: white with strokes 6 pixels wide every 97 in the last plane (the
// black one of the light-ink sets and of black-only pages).
enum Pattern { kFlat, kRamp, kNoise, kText };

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
  element.m_pFramework = &framework;
  element.Initialize();
  HashSink sink;
  element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);

  QStartPage page;
  page.m_Properties.SetProperty("PrintableWidth", kWidth);
  page.m_Properties.SetProperty("HorizontalInputResolution", c.resolution);
  page.m_Properties.SetProperty("UseAlternateModes", c.alternate);
  page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", c.descriptor);
  if (element.DataArrived(&page, 0) != 1) {
    state.SkipWithError("the page could not be set up");
    return;
  }

  std::vector<std::uint8_t> data(std::size_t(c.planes) * kWidth);
  std::mt19937 rng(7);
  for (unsigned p = 0; p < c.planes; ++p)
    for (std::uint32_t x = 0; x < kWidth; ++x)
      data[p * kWidth + x] = pattern == kFlat   ? std::uint8_t(96 + 16 * p)
                             : pattern == kRamp ? std::uint8_t((x * 256 / kWidth + 37 * p) & 255)
                             : pattern == kText ? std::uint8_t(p + 1 == c.planes && x % 97 < 6 ? 255 : 0)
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
