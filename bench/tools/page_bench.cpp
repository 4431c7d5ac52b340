// A US Letter page printed end to end by the family-u engine core with the
// real family-u plug-ins, in one thread: a photo-like page (colour fields,
// soft discs, a gray ramp, text-like strokes, made line by line by the
// sample-page generator while the clock is stopped) sent band by band
// through the settings object's built-in pipeline into the command stream.
// Reports seconds per page, input megapixels per second, command bytes per
// page and the process's peak resident memory. Each stage's share: the
// same page through pipe files that hold only the first 1, 2, ... elements
// of the built-in chain; a stage's time is the difference between two
// neighbouring runs (the Stages benchmarks, argument = elements kept).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "SamplePage.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

const char* const kChain[] = {"EImageSharpen",   "EColorInline",  "ERasterExpansionAlgorithm", "EHalftoneModule",
                              "EDotManagement", "ESwathBuilder", "EPrintCommandGenerator"};
constexpr int kChainLength = 7;

extern "C" void Count(void* context, const uint8_t*, uint32_t length) { *static_cast<uint64_t*>(context) += length; }

// A folder with the plug-ins under the names the engine loads, a colour
// table, and (for a shortened chain) a pipe file.
struct Setup {
  std::string dir, prefix, common, table;
  explicit Setup(int elements) {
    char tmpl[] = "/tmp/vsdpagebenchXXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir = tmpl;
    const char* lib = std::getenv("VSD_LIB_DIR");
    const std::string libDir = lib != nullptr ? lib : VSD_DEFAULT_LIB_DIR;
    for (const char* c : {"flib", "hpep", "hpeh"}) {
      if (::symlink((libDir + "/libvsdu" + c + ".so").c_str(), (dir + "/vsd" + c).c_str()) != 0) std::abort();
    }
    prefix = dir + "/vsd";
    common = libDir + "/libvsdu";
    table = dir + "/colors.lut";
    if (!vsd::colortable::WriteDefaultColorTable(table)) std::abort();
    if (elements < kChainLength) {
      std::ofstream pipe(dir + "/vsdpipe.dbg");
      for (int i = 0; i < elements; ++i) pipe << "element " << kChain[i] << "\nproperty Name " << kChain[i] << "\n";
      for (int i = 0; i + 1 < elements; ++i) pipe << "connect " << kChain[i] << " 0 " << kChain[i + 1] << " 0\n";
      pipe << "sink " << kChain[0] << "\nsource " << kChain[elements - 1] << "\n";
    }
  }
  ~Setup() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A page the settings object refuses is reported with the refusing call
// and its status.
// printDpi 600 prints at normal quality; printDpi 1200 sends the same
// 600-dpi page at best quality, which the settings object prints in its
// 1200 x 1200 CcMmYyK mode (halftoning repeats each input pixel).
void PrintPage(benchmark::State& state, int printDpi, int elements) {
  Setup setup(elements);
  const int dpi = 600, vdpi = 600;
  const tagHPEOutputPrintQualityType quality = printDpi == 1200 ? PQ_BEST : PQ_NORMAL;
  const uint32_t width = 17 * dpi / 2, height = 11 * vdpi, bandLines = 64;
  std::vector<uint8_t> band(uint64_t{width} * 3 * bandLines);
  uint64_t bytes = 0, pages = 0;
  for (auto _ : state) {
    bytes = 0;
    HPEHandle h = CreateHostPrintEngine();
    const char* failed = h == nullptr ? "CreateHostPrintEngine" : nullptr;
    tagHPEStatus status = HPE_SUCCESS;
    // Runs one call while every call before it succeeded; keeps the first
    // refusal's name and status for the error text.
    auto step = [&](const char* name, tagHPEStatus s) {
      if (failed == nullptr && s != HPE_SUCCESS) {
        failed = name;
        status = s;
      }
    };
    auto run = [&](const char* name, auto call) {
      if (failed == nullptr) step(name, call());
    };
    run("HPEInitialize", [&] { return HPEInitialize(h, setup.prefix.c_str(), setup.prefix.c_str(), setup.common.c_str()); });
    run("HPEStartDoc", [&] {
      return HPEStartDoc(h, reinterpret_cast<void*>(&Count), setup.table.c_str(), nullptr, 0, 142, &bytes);
    });
    run("SetHPERasterFormat", [&] { return SetHPERasterFormat(h, RF_RGBCONTONE_RGBRGB); });
    run("SetInputResolution", [&] { return SetInputResolution(h, IR_HORIZONTAL, dpi); });
    run("SetInputResolution", [&] { return SetInputResolution(h, IR_VERTICAL, vdpi); });
    run("SetOutputPrintQuality", [&] { return SetOutputPrintQuality(h, quality); });
    run("SetMediaType", [&] { return SetMediaType(h, MT_PLAIN); });
    run("SetPaperTray", [&] { return SetPaperTray(h, PT_TRAY1); });
    run("SetPrintableWidth", [&] { return SetPrintableWidth(h, width); });
    run("SetPrintableHeight", [&] { return SetPrintableHeight(h, height); });
    run("SetPhysicalWidth", [&] { return SetPhysicalWidth(h, width); });
    run("SetLeftMargin", [&] { return SetLeftMargin(h, 0); });
    run("SetTopMargin", [&] { return SetTopMargin(h, 0); });
    run("SetInstalledCartridge", [&] { return SetInstalledCartridge(h, CL_SLOT1, CT_CMY, 1); });
    run("SetInstalledCartridge", [&] { return SetInstalledCartridge(h, CL_SLOT2, CT_K, 1); });
    run("HPEStartPage", [&] { return HPEStartPage(h); });
    bool ok = failed == nullptr;
    for (uint32_t y = 0; ok && y < height; y += bandLines) {
      const uint32_t lines = height - y < bandLines ? height - y : bandLines;
      state.PauseTiming();
      for (uint32_t k = 0; k < lines; ++k) samplepage::PhotoLine(width, height, y + k, band.data() + uint64_t{k} * width * 3);
      state.ResumeTiming();
      ok = HPESendBand(h, 0, y, lines, width, width * 3, band.data()) == HPE_SUCCESS;
    }
    if (!ok && failed == nullptr) failed = "HPESendBand";
    run("HPEEndPage", [&] { return HPEEndPage(h, 0); });
    run("HPEEndDoc", [&] { return HPEEndDoc(h, 0); });
    DestroyHostPrintEngine(h);
    if (failed != nullptr) {
      state.SkipWithError((std::string("the page did not print: ") + failed + " gave " + std::to_string(status)).c_str());
      break;
    }
    ++pages;
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(double(width) * height * 1e-6 * double(pages), benchmark::Counter::kIsRate);
  state.counters["command_bytes/page"] = double(bytes);
  state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024;
}

void BM_LetterPage(benchmark::State& state) { PrintPage(state, int(state.range(0)), kChainLength); }
void BM_Stages600(benchmark::State& state) { PrintPage(state, 600, int(state.range(0))); }
void BM_Stages1200(benchmark::State& state) { PrintPage(state, 1200, int(state.range(0))); }

// Contone input (RGB, gray) is accepted only at 300 or 600 dpi, so the
// 1200-dpi page is the 600-dpi page printed at best quality: the print mode
// fires 1200 x 1200 dots and halftoning, dot management, swath building and
// the command generator handle four times the pixels.
BENCHMARK(BM_LetterPage)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Stages600)->DenseRange(1, kChainLength)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Stages1200)->DenseRange(1, kChainLength)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
