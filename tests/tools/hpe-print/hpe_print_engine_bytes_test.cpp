// The sample print filter prints the bytes the engine prints. hpe-print
// tunes its own process's allocator before it loads the engine (large
// buffers from the heap, nothing handed back before the end); whatever it
// does there, a page it prints through this family's real plug-ins must
// be, byte for byte, the stream a new engine in this test's own process
// writes for the same page with the same settings. The pages: a small one,
// a strip as wide as a Letter page (buffers spread over several megabytes
// of heap), and a wide page at best quality sent in one large band, whose
// band buffer and engine buffers together need tens of megabytes of heap.
// What the program needs of its heap does not vary from run to run: under
// the smallest data limit it prints a small page in, it prints it every
// time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FamilySettings.h"
#include "SamplePage.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), bytes, bytes + length);
}

struct Page {
  const char* name;
  uint32_t width, height;
  uint32_t bandLines;  // 0: hpe-print's default bands
  uint32_t quality;    // 2 normal, 3 best
};

// Settings both prints use (hpe-print's options and the calls it makes
// for them).
constexpr uint32_t kDpi = 600, kPrinterId = 142;
constexpr tagHPEMediaType kMedia = static_cast<tagHPEMediaType>(1);
constexpr tagHPEPaperTrayLocationType kTray = static_cast<tagHPEPaperTrayLocationType>(2);

class HpePrintEngineBytes : public ::testing::TestWithParam<Page> {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/hpeprintbytesXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* lib = std::getenv("VSD_LIB_DIR");
    ASSERT_NE(lib, nullptr);
    lib_ = lib;
    const std::string f(1, vsd::family::kLetter);
    for (const std::string c : {"flib", "hpep", "hpeh"}) {
      const std::string target = lib_ + "/libvsd" + f + c + ".so";
      ASSERT_EQ(::symlink(target.c_str(), (dir_ + "/vsd" + c).c_str()), 0);
    }
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(dir_ + "/colors.lut"));
  }
  static void TearDownTestSuite() { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

  static Bytes Image(const Page& p) {
    Bytes rgb(uint64_t{p.width} * 3 * p.height);
    for (uint32_t y = 0; y < p.height; ++y) {
      samplepage::PhotoLine(p.width, p.height, y, &rgb[uint64_t{y} * p.width * 3]);
    }
    return rgb;
  }

  // The stream of a new engine in this process, in bands of `bandLines`.
  static Bytes InProcess(const Page& p, const Bytes& rgb, uint32_t bandLines) {
    const std::string prefix = dir_ + "/vsd", common = lib_ + "/libvsd" + std::string(1, vsd::family::kLetter),
                      table = dir_ + "/colors.lut";
    const uint32_t rowBytes = p.width * 3;
    Bytes out;
    HPEHandle h = CreateHostPrintEngine();
    if (h == nullptr) return {};
    bool ok = HPEInitialize(h, prefix.c_str(), prefix.c_str(), common.c_str()) == HPE_SUCCESS &&
              HPEStartDoc(h, reinterpret_cast<void*>(&Collect), table.c_str(), nullptr, 0, kPrinterId, &out) ==
                  HPE_SUCCESS &&
              SetHPERasterFormat(h, RF_RGBCONTONE_RGBRGB) == HPE_SUCCESS &&
              SetPrintableWidth(h, p.width) == HPE_SUCCESS &&
              SetPrintableHeight(h, p.height) == HPE_SUCCESS && SetPhysicalWidth(h, p.width) == HPE_SUCCESS &&
              SetMediaType(h, kMedia) == HPE_SUCCESS &&
              SetOutputPrintQuality(h, static_cast<tagHPEOutputPrintQualityType>(p.quality)) == HPE_SUCCESS &&
              SetInputResolution(h, IR_HORIZONTAL, kDpi) == HPE_SUCCESS &&
              SetInputResolution(h, IR_VERTICAL, kDpi) == HPE_SUCCESS && SetLeftMargin(h, 0) == HPE_SUCCESS &&
              SetTopMargin(h, 0) == HPE_SUCCESS && SetInstalledCartridge(h, CL_SLOT1, CT_CMY, 1) == HPE_SUCCESS &&
              SetInstalledCartridge(h, CL_SLOT2, CT_K, 1) == HPE_SUCCESS && SetPaperTray(h, kTray) == HPE_SUCCESS &&
              HPEStartPage(h) == HPE_SUCCESS;
    for (uint32_t y = 0; ok && y < p.height; y += bandLines) {
      const uint32_t lines = p.height - y < bandLines ? p.height - y : bandLines;
      ok = HPESendBand(h, 0, y, lines, p.width, rowBytes, rgb.data() + uint64_t{y} * rowBytes) == HPE_SUCCESS;
    }
    ok = ok && HPEEndPage(h, 0) == HPE_SUCCESS && HPEEndDoc(h, 0) == HPE_SUCCESS;
    DestroyHostPrintEngine(h);
    if (!ok) out.clear();
    return out;
  }

  // hpe-print's output file for the image, or empty when it failed; with a
  // data limit, hpe-print runs under it.
  static Bytes ThroughFilter(const Page& p, const Bytes& rgb, rlim_t dataLimit = RLIM_INFINITY) {
    const char* program = std::getenv("HPE_PRINT");
    if (program == nullptr) return {};
    const std::string input = dir_ + "/" + p.name + ".ppm", output = dir_ + "/" + p.name + ".prn";
    {
      std::ofstream file(input, std::ios::binary);
      file << "P6 " << p.width << " " << p.height << " 255\n";
      file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    const std::string prefix = dir_ + "/vsd", f(1, vsd::family::kLetter);
    std::vector<std::string> args = {program, "--engine", lib_ + "/libvsd" + f + "hpec.so", "--mechanism", prefix,
                                     "--printhead", prefix, "--common", lib_ + "/libvsd" + f, "--color-table",
                                     dir_ + "/colors.lut", "--printer-id", std::to_string(kPrinterId), "--media", "1",
                                     "--quality", std::to_string(p.quality), "--resolution", std::to_string(kDpi),
                                     "--tray", "2", "--input", input, "--output", output};
    if (p.bandLines != 0) {
      args.push_back("--band-lines");
      args.push_back(std::to_string(p.bandLines));
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::unlink(output.c_str());
    const pid_t child = ::fork();
    if (child == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      if (dataLimit != RLIM_INFINITY) {
        // Its refusals are expected here.
        ::dup2(quiet, 2);
        const struct rlimit limit = {dataLimit, dataLimit};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(126);
      }
      ::execve(argv[0], argv.data(), environ);
      ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::ifstream in(output, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static std::string dir_, lib_;
};

std::string HpePrintEngineBytes::dir_, HpePrintEngineBytes::lib_;

TEST_P(HpePrintEngineBytes, ThePageIsTheStreamANewEngineWrites) {
  const Page& p = GetParam();
  const Bytes rgb = Image(p);
  const Bytes filtered = ThroughFilter(p, rgb);
  ASSERT_FALSE(filtered.empty()) << "hpe-print did not print " << p.name;
  // hpe-print's default bands: 64 lines, halved until they fit in 64 KiB.
  uint32_t bandLines = p.bandLines != 0 ? p.bandLines : 64;
  if (bandLines > p.height) bandLines = p.height;
  while (p.bandLines == 0 && bandLines > 1 && uint64_t{bandLines} * p.width * 3 > (64u << 10)) bandLines /= 2;
  const Bytes direct = InProcess(p, rgb, bandLines);
  ASSERT_FALSE(direct.empty());
  EXPECT_EQ(filtered.size(), direct.size());
  EXPECT_TRUE(filtered == direct) << p.name << ": hpe-print's stream differs from the engine's";
}

// The wide page's one band is 5100 x 1000 RGB pixels, about 15 MB; at best
// quality the engine's buffers for it are larger than at normal quality.
const Page kSmall = {"small", 64, 64, 0, 2};
const Page kPages[] = {
    kSmall,
    {"strip", 5100, 64, 0, 2},
    {"wide_one_band_best", 5100, 1000, 1000, 3},
};

INSTANTIATE_TEST_SUITE_P(Pages, HpePrintEngineBytes, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page>& info) { return std::string(info.param.name); });

class HpePrintDataLimit : public HpePrintEngineBytes {};

// The limit is found by halving, then every further print under it must
// succeed: heap the program arranged differently from run to run (its
// start moved to a boundary when room happens to be there, say) would make
// the bytes it needs differ. Sanitizer builds reserve far more address
// space than any such limit.
TEST_F(HpePrintDataLimit, PrintsEveryTimeUnderTheSmallestLimitItPrintedUnder) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer builds cannot run under a data limit";
#endif
  const Bytes rgb = Image(kSmall);
  const Bytes expected = ThroughFilter(kSmall, rgb);
  ASSERT_FALSE(expected.empty());
  constexpr rlim_t kStep = 4096;
  rlim_t fails = 0, prints = rlim_t{64} << 20;
  ASSERT_EQ(ThroughFilter(kSmall, rgb, prints), expected);
  while (prints - fails > kStep) {
    const rlim_t limit = (fails + prints) / 2 / kStep * kStep;
    if (ThroughFilter(kSmall, rgb, limit) == expected) {
      prints = limit;
    } else {
      fails = limit;
    }
  }
  for (int run = 0; run < 8; ++run) {
    EXPECT_EQ(ThroughFilter(kSmall, rgb, prints), expected) << "run " << run << " under " << prints << " bytes";
  }
}

}  // namespace
