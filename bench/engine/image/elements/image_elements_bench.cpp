// Throughput of the contone image elements on a 600-dpi letter page (5100 x
// 6600 pixels): EImageSharpen on RGB rows (level 5), EColorInline from RGB
// to four planes through the package's default "LUT3" table (3D grids),
// ERasterExpansionAlgorithm on the four-plane rows of an edge-to-edge page,
// and the three chained as in the built-in pipeline. One iteration is one
// page; the counters give lines and megapixels per second of input. The
// PhotoPage cases run sharpening and colour conversion alone on the
// package's sample photo page (colour fields, soft discs, a ramp, strokes:
// flat areas and edges rather than noise), made once before timing.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QObjectsFactory.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/image/elements/EColorInline.h"
#include "engine/image/elements/EImageSharpen.h"
#include "engine/image/elements/ERasterExpansionAlgorithm.h"
#include "framework/core/Framework.h"
#include "SamplePage.h"
#include "framework/core/Pads.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

// Pixels of overspray that SetPage puts on each of the four page edges.
constexpr uint32_t kWidth = 5100;
constexpr uint32_t kHeight = 6600;
constexpr uint16_t kOverspray = 36;

// Accepts every message by returning 1 and counts as output rows only those whose type id lies in
// 5..7; RunPage divides that count by the pages run for "rows out/page".
class NullSink : public VCOM::EObject {
 public:
  NullSink() { AddSinkPad(new VCOM::SINKPAD(this, 0)); }
  VCOM::Byte4Type DataArrived(VCOM::QObject* m, VCOM::Byte2Type) override {
    if (m != nullptr && m->m_b2TypeId >= 5 && m->m_b2TypeId <= 7) ++rows;
    return 1;
  }
  uint64_t rows = 0;
};

class BenchFactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
};
// The list handed to the factory ends with a null pointer after the one messages factory.
FACTORY::QObjectsFactory g_messages;
VCOM::Factory* g_list[] = {&g_messages, nullptr};
BenchFactory g_factory(g_list);

// A framework that knows the engine core's messages, and the default table.
struct Setup {
  // Registers a single in-process plugin backed by g_factory, in a malloc'd one-slot plugin array
  // with count and capacity both 1, so the framework can make the engine core's messages.
  Setup() {
    auto* plugin = new VCOM::FWPLUGIN("in-process");
    plugin->m_pFramework = &framework;
    plugin->m_pFactory = &g_factory;
    framework.m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(std::malloc(sizeof(VCOM::FWPLUGIN*)));
    framework.m_ppPlugins[0] = plugin;
    framework.m_b2PluginCount = framework.m_b2PluginCapacity = 1;
    char pattern[] = "/tmp/image-benchXXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so on success pattern holds the created directory's
    // name.
    if (mkdtemp(pattern)) dir = pattern;
    vsd::colortable::WriteDefaultColorTable(dir + "/table.lut");
    // The property gets the path without ".lut", while the file itself is written with that
    // extension.
    framework.m_Properties.SetProperty("ColorTableFilename", (dir + "/table").c_str());
  }
  ~Setup() {
    // The table file goes first because rmdir removes only an empty directory.
    std::remove((dir + "/table.lut").c_str());
    rmdir(dir.c_str());
  }
  VCOM::FRAMEWORK framework;
  std::string dir;
};

// Function-local static: the framework and table are built on the first Make call and torn down at
// program exit, and all benchmarks share them.
Setup& Shared() {
  static Setup s;
  return s;
}

// A photo-like RGB page: smooth gradients with a little noise, every row
// different, margins of white.
const std::vector<uint8_t>& RgbRows() {
  // 64 rows that RunPage repeats down the page. Each channel adds the same noise n in -4..4 and is
  // clamped to 0..255; for example, x = 2550 gives a red base of 2550 * 255 / 5100 = 127.
  static std::vector<uint8_t> rows = [] {
    std::vector<uint8_t> v(size_t(64) * kWidth * 3);
    std::mt19937 rng(5);
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        uint8_t* p = &v[(size_t(y) * kWidth + x) * 3];
        const int n = int(rng() % 9) - 4;
        p[0] = uint8_t(std::clamp(int(x * 255 / kWidth) + n, 0, 255));
        p[1] = uint8_t(std::clamp(int((y * 4 + x / 40) % 256) + n, 0, 255));
        p[2] = uint8_t(std::clamp(200 - int(x % 200) + n, 0, 255));
      }
    return v;
  }();
  return rows;
}

// The whole sample photo page (about 100 MB), made on first use.
const std::vector<uint8_t>& PhotoRows() {
  static std::vector<uint8_t> rows = [] {
    std::vector<uint8_t> v(size_t(kHeight) * kWidth * 3);
    for (uint32_t y = 0; y < kHeight; ++y) samplepage::PhotoLine(kWidth, kHeight, y, &v[size_t(y) * kWidth * 3]);
    return v;
  }();
  return rows;
}

// 16 rows of four bytes a pixel, each byte in 0..63.
const std::vector<uint8_t>& CmykRows() {
  static std::vector<uint8_t> rows = [] {
    std::vector<uint8_t> v(size_t(16) * kWidth * 4);
    std::mt19937 rng(6);
    for (auto& b : v) b = uint8_t(rng() % 64);
    return v;
  }();
  return rows;
}

// Every page carries the same properties: sharpening level 5, a 5100 x 6600 printable area at 600
// dpi, edge-to-edge with raster expansion, and kOverspray on all sides.
void SetPage(QStartPage& page) {
  VCOM::PROPERTIES& p = page.m_Properties;
  p.SetProperty("ImageSharpeningLevel", 5);
  p.SetProperty("HPERasterFormat", 1);
  p.SetProperty("PrintableWidth", kWidth);
  p.SetProperty("PrintableHeight", kHeight);
  p.SetProperty("VerticalInputResolution", 600u);
  p.SetProperty("PrinterFamily", 5);
  p.SetProperty("ColorPreference", int(CP_AUTOMATIC));
  p.SetProperty("PageIntent", int(PI_PHOTO));
  p.SetProperty("MediaType", 1);
  p.SetProperty("RawMediaType", 1);
  p.SetProperty("PrintQuality", 2);
  p.SetProperty("EdgeToEdge", 1u);
  p.SetProperty("ExpandRasters", 1u);
  p.SetProperty("TopOverSprayPixels", unsigned(kOverspray));
  p.SetProperty("BottomOverSprayPixels", unsigned(kOverspray));
  p.SetProperty("LeftOverSprayPixels", unsigned(kOverspray));
  p.SetProperty("RightOverSprayPixels", unsigned(kOverspray));
  page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", 126);  // ink set "H", 600 dpi
}

enum class Input { kRgbNoise, kCmyk, kPhoto };

// Pushes one page into `first`, whose chain ends in `sink`.
void RunPage(benchmark::State& state, VCOM::EObject* first, NullSink& sink, Input input) {
  const bool cmykInput = input == Input::kCmyk;
  // Each row is 3 bytes a pixel, or 4 for CMYK input; distinct below is the row count of the
  // chosen buffer (64, 16 or 6600).
  const std::vector<uint8_t>& rows = cmykInput ? CmykRows() : input == Input::kPhoto ? PhotoRows() : RgbRows();
  // A source pad with no owner, wired straight to the first element's sink pad 0 so Push hands
  // messages into the chain.
  VCOM::SOURCEPAD in(nullptr);
  in.m_pPeer = first->GetSinkPad(0);
  uint64_t pages = 0;
  // One iteration is one page: start page, 6600 rasters, end page. The start page and both raster
  // objects are built anew each time, and only the one that matches the input is used.
  for (auto _ : state) {
    QStartPage page;
    SetPage(page);
    if (!in.Push(&page)) state.SkipWithError("page start failed");
    const uint32_t bpr = cmykInput ? kWidth * 4 : kWidth * 3;
    const uint32_t distinct = uint32_t(rows.size() / bpr);
    QRGBContoneRaster rgb;
    QCMYKContoneRaster cmyk;
    QRaster& r = cmykInput ? static_cast<QRaster&>(cmyk) : static_cast<QRaster&>(rgb);
    r.m_eHPERasterFormatType = cmykInput ? RF_CMYKCONTONE_CCCMMMYYYKKK : RF_RGBCONTONE_RGBRGB;
    r.m_b4PixelsPerRaster = kWidth;
    r.m_b4BytesPerRaster = bpr;
    r.m_b4XStartOffsetPixel = 40;
    r.m_b4XEndOffsetPixel = kWidth - 40;
    for (uint32_t y = 0; y < kHeight; ++y) {
      r.m_b4YStart = y;
      r.m_pbRasterData = const_cast<uint8_t*>(&rows[size_t(y % distinct) * bpr]);
      // On a refused raster the page is cut short, but the end page below is still pushed.
      if (!in.Push(&r)) {
        state.SkipWithError("raster failed");
        break;
      }
    }
    QEndPage end;
    in.Push(&end);
    ++pages;
  }
  // Both rates count input lines and pixels of whole pages, not rows out.
  state.counters["lines/s"] = benchmark::Counter(double(pages) * kHeight, benchmark::Counter::kIsRate);
  state.counters["Mpx/s"] =
      benchmark::Counter(double(pages) * kHeight * kWidth / 1e6, benchmark::Counter::kIsRate);
  state.counters["rows out/page"] = pages ? double(sink.rows) / double(pages) : 0;
}

template <class E>
std::unique_ptr<E> Make() {
  // The element gets the shared framework before Initialize runs.
  auto e = std::make_unique<E>();
  e->m_pFramework = &Shared().framework;
  e->Initialize();
  return e;
}

void BM_ImageSharpen(benchmark::State& state) {
  auto e = Make<EImageSharpen>();
  NullSink sink;
  e->GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  RunPage(state, e.get(), sink, Input::kRgbNoise);
}

void BM_ColorInline(benchmark::State& state) {
  auto e = Make<EColorInline>();
  NullSink sink;
  e->GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  RunPage(state, e.get(), sink, Input::kRgbNoise);
}

void BM_ImageSharpenPhotoPage(benchmark::State& state) {
  auto e = Make<EImageSharpen>();
  NullSink sink;
  e->GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  RunPage(state, e.get(), sink, Input::kPhoto);
}

void BM_ColorInlinePhotoPage(benchmark::State& state) {
  auto e = Make<EColorInline>();
  NullSink sink;
  e->GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  RunPage(state, e.get(), sink, Input::kPhoto);
}

void BM_RasterExpansion(benchmark::State& state) {
  auto e = Make<ERasterExpansionAlgorithm>();
  NullSink sink;
  e->GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  RunPage(state, e.get(), sink, Input::kCmyk);
}

// Sharpen feeds colour, colour feeds expansion, and only the expansion's output reaches the sink.
void BM_SharpenColorExpand(benchmark::State& state) {
  auto sharpen = Make<EImageSharpen>();
  auto colour = Make<EColorInline>();
  auto expand = Make<ERasterExpansionAlgorithm>();
  NullSink sink;
  sharpen->GetSourcePad(0)->m_pPeer = colour->GetSinkPad(0);
  colour->GetSourcePad(0)->m_pPeer = expand->GetSinkPad(0);
  expand->GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  RunPage(state, sharpen.get(), sink, Input::kRgbNoise);
}

}  // namespace

// Each case runs at least two seconds, since a single iteration is a whole page.
BENCHMARK(BM_ImageSharpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ColorInline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ImageSharpenPhotoPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ColorInlinePhotoPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RasterExpansion)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SharpenColorExpand)->Unit(benchmark::kMillisecond)->MinTime(2.0);
