// What the halftoning benchmarks of both print-head platforms share: a sink
// that hashes every binary row, the contone rows of each input pattern, and
// the timed loop, which pushes the same page again every iteration and
// reports a run whose output changes between iterations as an error rather
// than as a figure.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"

namespace halftone_bench {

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

// One contone row of `planes` planes of `width` pixels each.
inline std::vector<std::uint8_t> ContoneRow(unsigned planes, std::uint32_t width, Pattern pattern) {
  std::vector<std::uint8_t> data(std::size_t(planes) * width);
  std::mt19937 rng(7);
  for (unsigned p = 0; p < planes; ++p)
    for (std::uint32_t x = 0; x < width; ++x)
      data[p * width + x] = pattern == kFlat   ? std::uint8_t(96 + 16 * p)
                            : pattern == kRamp ? std::uint8_t((x * 256 / width + 37 * p) & 255)
                            : pattern == kText ? std::uint8_t(p + 1 == planes && x % 97 < 6 ? 255 : 0)
                                               : std::uint8_t(rng());
  return data;
}

// Makes the element and hands its rows to the sink.
template <class Element>
void Connect(Element& element, VCOM::FRAMEWORK& framework, HashSink& sink) {
  element.m_pFramework = &framework;
  element.Initialize();
  element.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
}

// Times `lines` copies of the row on the page the element has taken, each
// iteration from the page start, then ends the page. Returns the output hash.
template <class Element>
std::uint64_t TimeRows(benchmark::State& state, Element& element, QStartPage& page, HashSink& sink,
                       std::vector<std::uint8_t>& data, std::uint32_t width, std::uint32_t lines) {
  QCMYKContoneRaster line;
  line.m_b4PixelsPerRaster = width;
  line.m_b4BytesPerRaster = static_cast<std::uint32_t>(data.size());
  line.m_b4XStartOffsetPixel = 0;
  line.m_b4XEndOffsetPixel = width;
  line.m_pbRasterData = data.data();

  std::uint64_t expected = 0;
  bool first = true;
  for (auto _ : state) {
    sink.hash = 1469598103934665603ull;
    element.DataArrived(&page, 0);  // same page state every iteration
    for (std::uint32_t row = 0; row < lines; ++row) {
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
  return expected;
}

}  // namespace halftone_bench
