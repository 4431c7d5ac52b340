// The manipulation chain: which steps a configuration builds, colour swap,
// mirroring, the scan-correction library (stand-in) with its result codes,
// the scan-bar rewrite of the table names, and whole lines only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scanner/config/FlatFileReader.h"
#include "scanner/pipeline/ImageData.h"
#include "scanner/pipeline/RawDataHandler.h"

namespace {
// A mkstemp file holding an inverting table where entry i is 255 - i, with the result byte
// appended when result is 0 or more. The destructor unlinks the file. If mkstemp fails nothing is
// written.
class TableFile {
 public:
  // 256 inverting entries, then the library's result when result >= 0.
  explicit TableFile(int result) {
    // mkstemp rewrites the XXXXXX in place, so the name must be a writable array.
    char name[] = "/tmp/scanner-lut-XXXXXX";
    const int fd = ::mkstemp(name);
    m_path = name;
    std::vector<unsigned char> table(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(255 - i);
    if (result >= 0) table.push_back(static_cast<unsigned char>(result));
    if (fd >= 0) {
      (void)!::write(fd, table.data(), table.size());
      ::close(fd);
    }
  }
  ~TableFile() { ::unlink(m_path.c_str()); }
  const char* path() const { return m_path.c_str(); }

 private:
  std::string m_path;
};

// COLORDEPTH is set before SetUp and SetAttributes so both see the channel count. The second
// SetAttributes keeps the triplet type and flip taken from the store but sets the width, 10 lines,
// a stride of width times channels, and no compression. The bytes go in raw, Perform runs the
// chain, and the processed bytes come back.
std::vector<unsigned char> RunChain(FlatFileReader& config, const std::vector<unsigned char>& bytes, int width,
                                    int channels, int fromFeeder = 0) {
  config.SetIntOption("COLORDEPTH", channels);
  RawDataHandler chain;
  chain.SetUp(&config);
  ImageData image;
  image.SetAttributes(&config, fromFeeder);
  image.SetAttributes(width, 10, width * channels, image.GetTripletType(), image.GetSideFlip(), COMPRESSION_OFF, 0);
  image.SetRawData(bytes.data(), static_cast<int>(bytes.size()));
  chain.Perform(&image);
  std::vector<unsigned char> out(image.GetProcessedDataSize());
  image.GetProcessedData(out.data(), static_cast<int>(out.size()));
  return out;
}

// Each swap or flip switch alone builds one step, none builds zero, and all four switches together
// build three steps.
TEST(Chain, StepsFollowTheConfiguration) {
  const struct {
    int bgr, flatbed, adf, correct;
    std::size_t steps;
  } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {1, 1, 1, 1, 3}};
  for (const auto& c : cases) {
    FlatFileReader config;
    config.SetIntOption("BGRTORGB", c.bgr);
    config.SetIntOption("FLATBEDSIDEFLIP", c.flatbed);
    config.SetIntOption("ADFSIDEFLIP", c.adf);
    config.SetIntOption("COLORCORRECT", c.correct);
    RawDataHandler chain;
    chain.SetUp(&config);
    EXPECT_EQ(chain.ChainLength(), c.steps);
  }
}

TEST(Chain, ColourOrderAndMirror) {
  FlatFileReader config;
  config.SetIntOption("BGRTORGB", 1);
  config.SetIntOption("FLATBEDSIDEFLIP", 1);
  // Three pixels ABC DEF GHI: swapped to CBA FED IHG, then mirrored.
  const std::vector<unsigned char> line = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
  // Each pixel ABC becomes CBA, then the pixel order is reversed, so the whole line reads
  // backwards.
  EXPECT_EQ(RunChain(config, line, 3, 3),
            (std::vector<unsigned char>{'I', 'H', 'G', 'F', 'E', 'D', 'C', 'B', 'A'}));
  // Mirror alone keeps each pixel's byte order.
  FlatFileReader flipOnly;
  flipOnly.SetIntOption("FLATBEDSIDEFLIP", 1);
  EXPECT_EQ(RunChain(flipOnly, line, 3, 3),
            (std::vector<unsigned char>{'G', 'H', 'I', 'D', 'E', 'F', 'A', 'B', 'C'}));
  // Gray: the swap step exists but does nothing; the line is reversed.
  EXPECT_EQ(RunChain(config, {1, 2, 3, 4}, 4, 1), (std::vector<unsigned char>{4, 3, 2, 1}));
}

// FLATBEDSIDEFLIP applies to flatbed scans only; with fromFeeder 1 and ADFSIDEFLIP unset, the line
// passes unchanged.
TEST(Chain, FlatbedFlipDoesNotMirrorFeederScans) {
  FlatFileReader config;
  config.SetIntOption("FLATBEDSIDEFLIP", 1);
  EXPECT_EQ(RunChain(config, {1, 2, 3, 4}, 4, 1, 1), (std::vector<unsigned char>{1, 2, 3, 4}));
}

// At width 4 gray, 6 bytes give one whole line, reversed, and the 2 extra bytes are not processed.
// 3 bytes are less than a line and give nothing. With no steps, all bytes pass.
TEST(Chain, OnlyWholeLinesPassWhileTheChainIsNotEmpty) {
  FlatFileReader config;
  config.SetIntOption("FLATBEDSIDEFLIP", 1);
  EXPECT_EQ(RunChain(config, {1, 2, 3, 4, 5, 6}, 4, 1), (std::vector<unsigned char>{4, 3, 2, 1}));
  EXPECT_TRUE(RunChain(config, {1, 2, 3}, 4, 1).empty());
  FlatFileReader none;
  EXPECT_EQ(RunChain(none, {1, 2, 3}, 4, 1), (std::vector<unsigned char>{1, 2, 3})) << "empty chain: all of it";
}

// For results -1 (no result byte in the table), 0 and 5 alike, the table is applied: 0 becomes
// 255, 10 becomes 245, 7 becomes 248.
TEST(Chain, ScanCorrectionThroughTheLibrary) {
  for (int result : {-1, 0, 5}) {
    TableFile colour(result), gray(result);
    FlatFileReader config;
    config.SetIntOption("COLORCORRECT", 1);
    config.SetStringOption("SCLIB", SCANFIX_LIBRARY);
    config.SetStringOption("SCFUNC", "ScanCorrect");
    config.SetStringOption("COLORLUT", colour.path());
    config.SetStringOption("GRAYLUT", gray.path());
    // The library's result is only logged: the corrected lines go on.
    EXPECT_EQ(RunChain(config, {0, 10, 255, 1, 2, 3}, 2, 3), (std::vector<unsigned char>{255, 245, 0, 254, 253, 252}))
        << "result " << result;
    EXPECT_EQ(RunChain(config, {0, 10, 255, 7}, 4, 1), (std::vector<unsigned char>{255, 245, 0, 248}));
  }
}

// Each case lacks one piece: no library, a library path that does not exist, a function the
// library lacks, or a missing table. The bytes then come out unchanged.
TEST(Chain, MissingPiecesSkipTheCorrection) {
  TableFile table(0);
  const struct {
    const char* library;
    const char* function;
    const char* colour;
  } cases[] = {
      {nullptr, "ScanCorrect", table.path()},
      {"/nonexistent/libscanfix.so", "ScanCorrect", table.path()},
      // A missing library must not make the lookup search the process:
      // this test program itself has no ScanCorrect, but "malloc" is there.
      {"/nonexistent/libscanfix.so", "malloc", table.path()},
      {SCANFIX_LIBRARY, "NoSuchFunction", table.path()},
      {SCANFIX_LIBRARY, "ScanCorrect", "/nonexistent/table.bin"},
  };
  for (const auto& c : cases) {
    FlatFileReader config;
    config.SetIntOption("COLORCORRECT", 1);
    if (c.library) config.SetStringOption("SCLIB", c.library);
    config.SetStringOption("SCFUNC", c.function);
    config.SetStringOption("COLORLUT", c.colour);
    config.SetStringOption("GRAYLUT", table.path());
    EXPECT_EQ(RunChain(config, {1, 2, 3}, 1, 3), (std::vector<unsigned char>{1, 2, 3}));
  }
  // Built directly with a missing library and "malloc", the corrector must not be ready, so the
  // function is never looked up in the running process.
  IMColorCorrect fromGlobal("/nonexistent/libscanfix.so", "malloc", table.path(), table.path());
  EXPECT_FALSE(fromGlobal.IsReady());
}

// The SCANBARID digit replaces the 0 before ".bin" in both table names: 3 gives ...c3 and ...g3,
// 12 gives 1, and 0 leaves the names as they were. The call returns 0.
TEST(Chain, ScanBarDigitGoesIntoTheTableNames) {
  const struct {
    int bar;
    const char* colour;
    const char* gray;
  } cases[] = {
      {3, "/etc/vsdnSCc3.bin", "/etc/vsdnSCg3.bin"},
      {12, "/etc/vsdnSCc1.bin", "/etc/vsdnSCg1.bin"},
      {0, "/etc/vsdnSCc0.bin", "/etc/vsdnSCg0.bin"},
  };
  for (const auto& c : cases) {
    FlatFileReader config;
    config.SetIntOption("SCANBARID", c.bar);
    config.SetStringOption("COLORLUT", "/etc/vsdnSCc0.bin");
    config.SetStringOption("GRAYLUT", "/etc/vsdnSCg0.bin");
    RawDataHandler chain;
    EXPECT_EQ(chain.CheckForMultipleScanbars(&config), 0);
    EXPECT_STREQ(config.GetStringOption("COLORLUT"), c.colour);
    EXPECT_STREQ(config.GetStringOption("GRAYLUT"), c.gray);
  }
  // A name too short to hold that pattern, such as "a.bi", is left as it is, and an unset GRAYLUT
  // stays null.
  FlatFileReader shortNames;
  shortNames.SetIntOption("SCANBARID", 4);
  shortNames.SetStringOption("COLORLUT", "a.bi");
  RawDataHandler chain;
  chain.CheckForMultipleScanbars(&shortNames);
  EXPECT_STREQ(shortNames.GetStringOption("COLORLUT"), "a.bi");
  EXPECT_EQ(shortNames.GetStringOption("GRAYLUT"), nullptr);
}
}  // namespace
