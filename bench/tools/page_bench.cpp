// A US Letter page printed end to end by one family's engine core with that
// family's real plug-ins, in one thread (the program is built once per
// family; the family's letter names the libraries it loads): a photo-like page (colour fields,
// soft discs, a gray ramp, text-like strokes, made line by line by the
// sample-page generator while the clock is stopped) sent band by band
// through the settings object's built-in pipeline into the command stream.
// Reports seconds per page, input megapixels per second, command bytes per
// page and the process's peak resident memory. Each stage's share: the
// same page through pipe files that hold only the first 1, 2, ... elements
// of the built-in chain; a stage's time is the difference between two
// neighbouring runs (the Stages benchmarks, argument = elements kept).
// The stages after halftoning are small beside it, so they are also timed
// alone on a pre-halftoned binary page (the SwathPath benchmark). The
// FixedCost benchmarks print a 64 x 64 page and a 5100 x 64 strip, whose
// time is almost all the document's start-up (loading the plug-ins,
// reading the colour table, setting up the swath builder); the Sharpened
// benchmark prints the Letter page with sharpening level 5. The StartUp
// benchmarks print the same two small pages with hpe-print, the sample
// print filter, one process per page: what a print filter pays once per
// document, from the program's start (loading the engine core and the
// plug-ins by path, relocating them, first touch of every buffer) to its
// exit, in the child's CPU time (cpu_ms/page), page faults and peak
// resident memory (its own, read at its exit). The Filter benchmark prints the photo-like Letter page
// with hpe-print the same way: the whole filter's CPU time and peak memory
// for a page, what a print queue sees. Each of these runs without (third
// argument 0) and with (1) glibc's large-page switch in the child's
// environment (GLIBC_TUNABLES=glibc.malloc.hugetlb=1), which lets the
// allocator back the heap with large pages: fewer page faults, more
// memory held.
// Each benchmark reports the process's CPU time per page (cpu_ms/page)
// beside the wall time.
#include <benchmark/benchmark.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "SamplePage.h"
#include "FamilySettings.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

const char* const kChain[] = {"EImageSharpen",   "EColorInline",  "ERasterExpansionAlgorithm", "EHalftoneModule",
                              "EDotManagement", "ESwathBuilder", "EPrintCommandGenerator"};
constexpr int kChainLength = 7;

extern "C" void Count(void* context, const uint8_t*, uint32_t length) { *static_cast<uint64_t*>(context) += length; }

// With VSD_PAGE_BENCH_HASH set, the stream is also hashed (64-bit FNV-1a)
// and the hash printed, so that a speed-up can be checked for the same
// bytes on the whole page; off by default, as hashing costs time.
struct Hashed {
  uint64_t bytes = 0, hash = 0xcbf29ce484222325ull;
};
extern "C" void CountAndHash(void* context, const uint8_t* data, uint32_t length) {
  auto* h = static_cast<Hashed*>(context);
  h->bytes += length;
  for (uint32_t i = 0; i < length; ++i) h->hash = (h->hash ^ data[i]) * 0x100000001b3ull;
}

// A folder with the plug-ins under the names the engine loads, a colour
// table, and (for a shortened chain) a pipe file.
struct Setup {
  std::string dir, prefix, common, table;
  explicit Setup(int elements) : Setup(std::vector<const char*>(kChain, kChain + elements), elements < kChainLength) {}
  Setup(const std::vector<const char*>& chain, bool pipe) {
    char tmpl[] = "/tmp/vsdpagebenchXXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir = tmpl;
    const char* lib = std::getenv("VSD_LIB_DIR");
    const std::string libDir = lib != nullptr ? lib : VSD_DEFAULT_LIB_DIR;
    const std::string family = std::string("/libvsd") + vsd::family::kLetter;
    for (const char* c : {"flib", "hpep", "hpeh"}) {
      if (::symlink((libDir + family + c + ".so").c_str(), (dir + "/vsd" + c).c_str()) != 0) std::abort();
    }
    prefix = dir + "/vsd";
    common = libDir + family;
    table = dir + "/colors.lut";
    if (!vsd::colortable::WriteDefaultColorTable(table)) std::abort();
    if (pipe) {
      std::ofstream file(dir + "/vsdpipe.dbg");
      const size_t n = chain.size();
      for (size_t i = 0; i < n; ++i) file << "element " << chain[i] << "\nproperty Name " << chain[i] << "\n";
      for (size_t i = 0; i + 1 < n; ++i) file << "connect " << chain[i] << " 0 " << chain[i + 1] << " 0\n";
      file << "sink " << chain[0] << "\nsource " << chain[n - 1] << "\n";
    }
  }
  ~Setup() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// One line of the pre-halftoned page: the photo line's inks (cyan, magenta,
// yellow from the complements of red, green and blue, black from their
// common part) through an 8 x 8 ordered dither into the seven planes of
// the CcMmYyK format, dark ink where the level passes the upper half of the
// threshold, light ink below. Made while the clock is stopped.
void BinaryLine(uint32_t width, uint32_t height, uint32_t y, uint8_t* rgb, uint8_t* line) {
  static const uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                                       {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                       {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                       {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  samplepage::PhotoLine(width, height, y, rgb);
  const uint32_t planeBytes = width / 8;
  std::fill(line, line + uint64_t{planeBytes} * 7, 0);
  for (uint32_t x = 0; x < width; ++x) {
    const int c = 255 - rgb[3 * x], m = 255 - rgb[3 * x + 1], ye = 255 - rgb[3 * x + 2];
    const int k = std::min(c, std::min(m, ye));
    const int t = kBayer[y & 7][x & 7] * 4 + 2;
    const int levels[3] = {c - k, m - k, ye - k};
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    for (int i = 0; i < 3; ++i) {
      if (levels[i] > 128 + t / 2) line[(2 * i) * planeBytes + x / 8] |= bit;
      else if (levels[i] > t) line[(2 * i + 1) * planeBytes + x / 8] |= bit;
    }
    if (k > t) line[6 * planeBytes + x / 8] |= bit;
  }
}

// What a benchmark prints: the print resolution (a contone page is sent at
// 600 dpi, see below), binary or RGB input, a page size in pixels other
// than US Letter, and the sharpening level (none set: the job's default).
struct Page {
  int printDpi = 600;
  bool binary = false;
  uint32_t width = 0, height = 0;
  int sharpening = -1;
};

void PrintPage(benchmark::State& state, const Page& page, Setup& setup);

void PrintPage(benchmark::State& state, int dpi, int elements) {
  Setup setup(elements);
  PrintPage(state, Page{dpi}, setup);
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A page the settings object refuses is reported with the refusing call
// and its status. Contone input (RGB, gray) is accepted only at 300 or 600
// dpi, so the 1200-dpi page is the 600-dpi page printed at best quality:
// the print mode fires 1200 x 1200 dots, and halftoning, dot management,
// swath building and the command generator handle four times the pixels.
// Binary pages are sent at the print resolution.
void PrintPage(benchmark::State& state, const Page& page, Setup& setup) {
  const bool binary = page.binary;
  const int dpi = binary ? page.printDpi : 600, vdpi = dpi;
  const tagHPEOutputPrintQualityType quality = !binary && page.printDpi == 1200 ? PQ_BEST : PQ_NORMAL;
  // Binary lines are whole bytes per plane.
  const uint32_t letterWidth = binary ? (17 * dpi / 2 + 7) / 8 * 8 : 17 * dpi / 2;
  const uint32_t width = page.width != 0 ? page.width : letterWidth, height = page.height != 0 ? page.height : 11 * vdpi;
  const uint32_t bandLines = 64;
  const uint32_t rowBytes = binary ? width / 8 * 7 : width * 3;
  std::vector<uint8_t> band(uint64_t{rowBytes} * bandLines), rgb(uint64_t{width} * 3);
  uint64_t bytes = 0, pages = 0;
  const bool hashing = std::getenv("VSD_PAGE_BENCH_HASH") != nullptr;
  Hashed hashed;
  // Process CPU time while the clock runs: the sample lines are made with
  // the clock stopped and are left out here too.
  double cpu = 0, cpuMark = 0;
  for (auto _ : state) {
    cpuMark = ProcessCpuSeconds();
    bytes = 0;
    hashed = Hashed{};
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
      return hashing ? HPEStartDoc(h, reinterpret_cast<void*>(&CountAndHash), setup.table.c_str(), nullptr, 0, 142, &hashed)
                     : HPEStartDoc(h, reinterpret_cast<void*>(&Count), setup.table.c_str(), nullptr, 0, 142, &bytes);
    });
    run("SetHPERasterFormat",
        [&] { return SetHPERasterFormat(h, binary ? RF_CMYKBINARY_CcMmYyK : RF_RGBCONTONE_RGBRGB); });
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
    if (page.sharpening >= 0) {
      run("SetImageSharpeningLevel",
          [&] { return SetImageSharpeningLevel(h, static_cast<tagHPEImageSharpeningLevel>(page.sharpening)); });
    }
    run("HPEStartPage", [&] { return HPEStartPage(h); });
    bool ok = failed == nullptr;
    for (uint32_t y = 0; ok && y < height; y += bandLines) {
      const uint32_t lines = height - y < bandLines ? height - y : bandLines;
      state.PauseTiming();
      cpu += ProcessCpuSeconds() - cpuMark;
      for (uint32_t k = 0; k < lines; ++k) {
        uint8_t* line = band.data() + uint64_t{k} * rowBytes;
        if (binary) BinaryLine(width, height, y + k, rgb.data(), line);
        else samplepage::PhotoLine(width, height, y + k, line);
      }
      state.ResumeTiming();
      cpuMark = ProcessCpuSeconds();
      ok = HPESendBand(h, 0, y, lines, width, rowBytes, band.data()) == HPE_SUCCESS;
    }
    if (!ok && failed == nullptr) failed = "HPESendBand";
    run("HPEEndPage", [&] { return HPEEndPage(h, 0); });
    run("HPEEndDoc", [&] { return HPEEndDoc(h, 0); });
    DestroyHostPrintEngine(h);
    cpu += ProcessCpuSeconds() - cpuMark;
    if (failed != nullptr) {
      state.SkipWithError((std::string("the page did not print: ") + failed + " gave " + std::to_string(status)).c_str());
      break;
    }
    ++pages;
    if (hashing) {
      bytes = hashed.bytes;
      std::fprintf(stderr, "%d dpi, %s page: %llu bytes, FNV-1a %016llx\n", page.printDpi, binary ? "binary" : "RGB",
                   static_cast<unsigned long long>(hashed.bytes), static_cast<unsigned long long>(hashed.hash));
    }
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(double(width) * height * 1e-6 * double(pages), benchmark::Counter::kIsRate);
  state.counters["cpu_ms/page"] = pages != 0 ? cpu * 1e3 / double(pages) : 0;
  state.counters["command_bytes/page"] = double(bytes);
  state.counters["peak_rss_MiB"] = double(PeakRssKiB()) / 1024;
}

// The stages after halftoning alone, on the pre-halftoned page: the swath
// builder (argument 1) and the swath builder with the command generator
// (argument 2); their difference is the command generator's time.
void BM_SwathPath600(benchmark::State& state) {
  std::vector<const char*> chain = {"ESwathBuilder"};
  if (state.range(0) > 1) chain.push_back("EPrintCommandGenerator");
  Setup setup(chain, true);
  PrintPage(state, Page{600, true}, setup);
}

void BM_LetterPage(benchmark::State& state) { PrintPage(state, int(state.range(0)), kChainLength); }
void BM_Stages600(benchmark::State& state) { PrintPage(state, 600, int(state.range(0))); }
void BM_Stages1200(benchmark::State& state) { PrintPage(state, 1200, int(state.range(0))); }

// A page of range(0) x range(1) pixels through the whole built-in chain.
void BM_FixedCost(benchmark::State& state) {
  Setup setup(kChainLength);
  PrintPage(state, Page{600, false, uint32_t(state.range(0)), uint32_t(state.range(1))}, setup);
}

// One run of a program with its output on /dev/null: false when it did
// not run or exit with 0. Its CPU time and page faults come from its
// resource use; its peak resident memory is read from its own image at its
// exit (the child is traced for that one stop), as the figure the system
// keeps for a reaped child also counts the image the child was started
// from, that is this benchmark's own peak.
struct ChildRun {
  double cpuSeconds = 0;
  uint64_t faults = 0;
  long peakKiB = 0;
};

long PeakKiBOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

bool RunChild(const std::vector<char*>& argv, const std::vector<char*>& envp, ChildRun& run) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // Stopped at its start: asked to stop once more at its exit.
  if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) return false;
  ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(long{PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL}));
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  for (;;) {
    if (wait4(child, &status, 0, &usage) != child) return false;
    if (!WIFSTOPPED(status)) break;
    long signal = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      run.peakKiB = PeakKiBOf(child);
    } else {
      signal = WSTOPSIG(status);  // a signal for the child: handed on
    }
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(signal));
  }
  run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  run.faults = uint64_t(usage.ru_minflt) + uint64_t(usage.ru_majflt);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// hpe-print on a width x height page in a fresh process per iteration,
// with or without glibc's large-page switch; the page file is written
// before the clock starts. Small pages are a soft ramp, a Letter page is
// the photo-like page the in-process benchmarks print.
void FilterRuns(benchmark::State& state, uint32_t width, uint32_t height, bool largePages) {
  Setup setup(kChainLength);
  const std::string input = setup.dir + "/page.ppm", output = setup.dir + "/page.prn";
  {
    std::ofstream file(input, std::ios::binary);
    file << "P6 " << width << " " << height << " 255\n";
    const bool photo = height > 64;
    std::vector<uint8_t> line(uint64_t{width} * 3);
    for (uint32_t y = 0; y < height; ++y) {
      if (photo) {
        samplepage::PhotoLine(width, height, y, line.data());
      } else {
        for (uint32_t x = 0; x < width; ++x) {
          line[3 * x] = uint8_t(x * 7 + y * 3), line[3 * x + 1] = uint8_t(x * 5), line[3 * x + 2] = uint8_t(y * 11);
        }
      }
      file.write(reinterpret_cast<const char*>(line.data()), std::streamsize(line.size()));
    }
  }
  const char* lib = std::getenv("VSD_LIB_DIR");
  const std::string libDir = lib != nullptr ? lib : VSD_DEFAULT_LIB_DIR;
  const std::string program = libDir + "/../bin/hpe-print",
                    engine = libDir + "/libvsd" + vsd::family::kLetter + "hpec.so";
  const std::vector<std::string> args = {program, "--engine", engine, "--mechanism", setup.prefix, "--printhead",
                                         setup.prefix, "--common", setup.common, "--color-table", setup.table,
                                         "--printer-id", "142", "--media", "1", "--quality", "2", "--resolution",
                                         "600", "--tray", "2", "--input", input, "--output", output};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The caller's environment, with the switch set or left out.
  const std::string kTunables = "GLIBC_TUNABLES=";
  std::string tunable = kTunables + "glibc.malloc.hugetlb=1";
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind(kTunables, 0) != 0) envp.push_back(*e);
  }
  if (largePages) envp.push_back(tunable.data());
  envp.push_back(nullptr);
  double cpu = 0, least = 0;
  uint64_t pages = 0, faults = 0;
  long peakKiB = 0;
  for (auto _ : state) {
    ChildRun run;
    if (!RunChild(argv, envp, run)) {
      state.SkipWithError(("hpe-print did not print the page: " + program).c_str());
      break;
    }
    cpu += run.cpuSeconds;
    least = pages == 0 ? run.cpuSeconds : std::min(least, run.cpuSeconds);
    faults += run.faults;
    peakKiB = std::max(peakKiB, run.peakKiB);
    ++pages;
  }
  state.counters["cpu_ms/page"] = pages != 0 ? cpu * 1e3 / double(pages) : 0;
  // On a busy machine the least CPU time of the runs is the steadier figure.
  state.counters["least_cpu_ms"] = least * 1e3;
  // First touches of memory dominate a short run; their count does not
  // depend on what else the machine is doing.
  state.counters["page_faults/page"] = pages != 0 ? double(faults) / double(pages) : 0;
  state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
}

void BM_StartUp(benchmark::State& state) {
  FilterRuns(state, uint32_t(state.range(0)), uint32_t(state.range(1)), state.range(2) != 0);
}

void BM_Filter(benchmark::State& state) { FilterRuns(state, 5100, 6600, state.range(0) != 0); }

void BM_SharpenedLetterPage(benchmark::State& state) {
  Setup setup(kChainLength);
  PrintPage(state, Page{600, false, 0, 0, int(state.range(0))}, setup);
}

BENCHMARK(BM_LetterPage)->Arg(600)->Arg(1200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FixedCost)->Args({64, 64})->Args({5100, 64})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_StartUp)
    ->Args({64, 64, 0})
    ->Args({64, 64, 1})
    ->Args({5100, 64, 0})
    ->Args({5100, 64, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK(BM_Filter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SharpenedLetterPage)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The pre-halftoned page is in the seven-plane format, which the family-r
// settings object does not take; there the Stages benchmarks time the
// stages after halftoning.
int RegisterSwathPath() {
  if (vsd::family::kLetter != 'r')
    benchmark::RegisterBenchmark("BM_SwathPath600", BM_SwathPath600)
        ->Arg(1)
        ->Arg(2)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  return 0;
}
const int kSwathPathRegistered = RegisterSwathPath();
BENCHMARK(BM_Stages600)->DenseRange(1, kChainLength)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Stages1200)->DenseRange(1, kChainLength)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
