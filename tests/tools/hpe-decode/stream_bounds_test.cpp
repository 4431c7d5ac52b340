// What the hpe-decode program costs on streams built to make it hold or
// redo far more than any page asks for: pages each declaring a large
// blank page, pages each holding data, one page blanked over and over by
// 24-byte commands, a quarter gigabyte of zeros, hundreds of thousands of
// swaths, a command claiming four gigabytes, a swath whose coded segments
// unpack to more than a page may hold. Each comes through a pipe, as
// a stream that could go on for ever would. A stream of many pages may
// cost no more memory than its largest page alone (measured the same way,
// in a child process), a page of narrow lines about their bytes, and every
// run ends by itself within a CPU-time limit, with the listing and the
// reason a stream of its kind gets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HandStreams.h"
#include "ProgramRun.h"

namespace hpedecode {
namespace {

using namespace testing::streams;
using testing::Feed;
using testing::FeedOnce;

// A feed of `head`, then `count` times `body`, then `tail`. Each chunk is
// copied into the one buffer: the test's own memory stays as it was, and
// so does the peak a child starts from.
Feed FeedRun(Bytes head, uint64_t count, Bytes body, Bytes tail) {
  auto step = std::make_shared<uint64_t>(0);
  return [=](Bytes& out) {
    const uint64_t at = (*step)++;
    if (at == 0) out = head;
    else if (at <= count) out = body;
    else if (at == count + 1) out = tail;
    else return false;
    return true;
  };
}

// A raster page of one plane (plane number 3) of lines of 8192 bytes,
// declared 2048 lines high: up to 16384 rows.
Bytes WidePage() { return Join({JobInformation(1, 65535, 2048), RasterStart()}); }

// `n` lines from row 0, each coded as the line before it again (a row
// code of no bytes): n lines of data from 6 bytes each.
Bytes RepeatedLines(uint32_t n) { return Plane(0, n, 65535, 2, 3, Bytes(2 * uint64_t{n}, 0)); }

// An empty plane: `n` blank lines from row 0 in 24 bytes.
Bytes BlankLines(uint32_t n) { return Plane(0, n, 65535, 2, 3, {}, true); }

Bytes Pages(uint32_t count, const Bytes& page) {
  Bytes all;
  for (uint32_t k = 0; k < count; ++k) all.insert(all.end(), page.begin(), page.end());
  const Bytes end = EndOfJob();
  all.insert(all.end(), end.begin(), end.end());
  return all;
}

std::string PageLines(uint32_t count, const std::string& line) {
  std::string all;
  for (uint32_t k = 1; k <= count; ++k) all += "page " + std::to_string(k) + ": " + line + "\n";
  return all;
}

// A word-coded segment of `blocks` blocks of 120 zero bytes, each coded as
// one 4-byte mask (zero words, no literals): 30 times its code.
Bytes ZeroBlocks(uint32_t blocks) {
  Bytes code;
  for (uint32_t k = 0; k < blocks; ++k) code.insert(code.end(), {0xFF, 0xFF, 0xFF, 0xBF});
  return WordSegment(blocks * 120, code);
}

class StreamBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::getenv("HPE_DECODE") != nullptr ? std::getenv("HPE_DECODE") : "";
    ASSERT_FALSE(program_.empty());
    char dir[] = "/tmp/hpedecodeboundsXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  testing::ProgramRun Run(const Feed& feed, rlim_t cpuSeconds = kCpuSeconds) {
    testing::RunLimits limits;
    limits.cpuSeconds = cpuSeconds;
    return testing::RunProgram(program_, {"/dev/stdin"}, feed, dir_, limits);
  }

  // Far more than any of these runs needs; a run that redoes a page's
  // worth of work for each 24-byte command needs far more.
  static constexpr rlim_t kCpuSeconds = 10;
  std::string program_, dir_;
};

TEST_F(StreamBounds, AStreamCostsWhatItsLargestPageCosts) {
  // Blank lines of 8192 bytes: 8191 of them are 64 MiB, 4096 32 MiB.
  const Bytes blankPage = Join({WidePage(), BlankLines(8191), RasterEndPage()});
  const Bytes dataPage = Join({WidePage(), RepeatedLines(2048), RasterEndPage()});
  // One line of dots at the page's last row, the whole page blanked
  // 20000 times (20000 x 32 MiB were written over again before).
  const Bytes lastLine = Plane(4095, 1, 65535, 0, 3, Bytes(8192, 0xFF));
  const Bytes swathPage = JobInformation(7, 208, 96);
  Bytes longCommand = Join({JobInformation(7, 208, 96), RasterStart(), Plane(0, 1, 208, 0, 0, {})});
  longCommand[96 + 4] = 0xFF;  // the plane's length: 0xFFFFFF1C bytes
  longCommand[96 + 5] = 0xFF;
  longCommand[96 + 6] = 0xFF;
  // One swath: 7.5 MiB of segment held, then two segments of 251.8 MiB
  // each, every one below the page limit (256 MiB), together twice over it.
  const Bytes smallSegmentSwath = Join({swathPage, SwathHeader(), ZeroBlocks(65536)});
  const Bytes largeSegment = ZeroBlocks(2200000);
  const std::string swathLimit = "hpe-decode: swath segments larger than the decoder's page limit at offset " +
                                 std::to_string(smallSegmentSwath.size()) + "\n";
  const struct Case {
    const char* name;
    Feed stream;
    Feed largestPage;  // the stream's largest page alone
    int status;
    std::string err;
    std::string pageLines;  // the listing's last lines
  } kCases[] = {
      {"eight pages, each a 24-byte command blanking 64 MiB", FeedOnce(Pages(8, blankPage)),
       FeedOnce(Pages(1, blankPage)), 0, "", PageLines(8, "raster, 1 planes of 8191 lines x 8192 bytes, dots: 0")},
      {"eight pages, each 16 MiB of lines from 12 KiB of codes", FeedOnce(Pages(8, dataPage)),
       FeedOnce(Pages(1, dataPage)), 0, "", PageLines(8, "raster, 1 planes of 2048 lines x 8192 bytes, dots: 0")},
      {"a page of 32 MiB blanked by 20000 commands of 24 bytes",
       FeedRun(Join({WidePage(), lastLine}), 20000, BlankLines(4096), Join({RasterEndPage(), EndOfJob()})),
       FeedOnce(Join({WidePage(), lastLine, RasterEndPage(), EndOfJob()})), 0, "",
       PageLines(1, "raster, 1 planes of 4096 lines x 8192 bytes, dots: 0")},
      {"256 MiB of zeros", FeedRun({}, 256, Bytes(1 << 20, 0), {}), FeedOnce(Pages(1, swathPage)), 1,
       "hpe-decode: no command starts at offset 0\n", ""},
      {"a page of 300000 swaths", FeedRun(swathPage, 300000, SwathHeader(), EndOfJob()),
       FeedOnce(Pages(1, swathPage)), 0, "", "page 1: 300000 swaths, dots 0\n"},
      {"a raster plane of four gigabytes, 512 MiB of it sent",
       FeedRun(longCommand, 512, Bytes(1 << 20, 0), {}), FeedOnce(Pages(1, swathPage)), 1,
       "hpe-decode: raster-plane longer than the decoder's page limit at offset 96\n", ""},
      {"a swath of 17 MiB of segments unpacking to 511 MiB",
       FeedOnce(Join({smallSegmentSwath, largeSegment, largeSegment, EndOfJob()})),
       FeedOnce(Join({smallSegmentSwath, EndOfJob()})), 1, swathLimit, ""},
  };
  // What the program holds besides the largest page: buffers, the listing,
  // a page's growth as its lines come.
  constexpr long kSlackKb = 24 << 10;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::ProgramRun page = Run(c.largestPage);
    const testing::ProgramRun run = Run(c.stream);
    EXPECT_FALSE(run.Signalled(SIGXCPU)) << "still running at the CPU-time limit";
    EXPECT_TRUE(run.Exited(c.status)) << run.status << "\n" << run.err;
    EXPECT_EQ(run.err, c.err);
    const std::string& out = run.out;
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), c.pageLines.size())), c.pageLines);
    EXPECT_LE(run.peakKb, page.peakKb + kSlackKb) << "the largest page alone peaks at " << page.peakKb << " KiB";
  }
}

// A page of one line of dots far down a wide plane: a 2-byte row code at
// row 32767 of lines of 8192 bytes (the page a quarter gigabyte), 133
// bytes a page. Its lines above are blank: the program holds and counts
// the one line, for 32 such pages as for a page whose line is its first,
// and ends long before a CPU-time limit far below what holding and
// counting the blank lines of one page costs.
TEST_F(StreamBounds, ALineFarDownAPageCostsTheLine) {
  auto page = [](uint32_t row) {
    return Join({JobInformation(1, 65535, 4096), RasterStart(), Plane(row, 1, 65535, 2, 3, {0x00, 0x02, 0x00, 0xFF}),
                 RasterEndPage()});
  };
  const Bytes farDown = Pages(32, page(32767));
  ASSERT_EQ(farDown.size(), 4264u);
  const testing::ProgramRun top = Run(FeedOnce(Pages(1, page(0))));
  ASSERT_TRUE(top.Exited(0)) << top.status << "\n" << top.err;
  const testing::ProgramRun run = Run(FeedOnce(farDown), 2);
  EXPECT_FALSE(run.Signalled(SIGXCPU)) << "still running at the CPU-time limit";
  ASSERT_TRUE(run.Exited(0)) << run.status << "\n" << run.err;
  const std::string lines = PageLines(32, "raster, 1 planes of 32768 lines x 8192 bytes, dots: 8");
  ASSERT_GE(run.out.size(), lines.size());
  EXPECT_EQ(run.out.substr(run.out.size() - lines.size()), lines);
  // A page's blank lines held would be 256 MiB.
  constexpr long kSlackKb = 8 << 10;
  EXPECT_LE(run.peakKb, top.peakKb + kSlackKb) << "a page whose line is its first peaks at " << top.peakKb << " KiB";
}

// A page of narrow lines, each with a dot, down all the rows its job
// information allows (2 planes of 524280 lines of 4 bytes, 4 MiB of
// stream): its lines cost about their bytes, as they did when a page held
// every line, not a record of their own each (which came to 18 times
// their bytes, 70 times for one-byte lines). Four-byte lines keep that
// margin wide while the run stays a few times below the CPU-time limit
// under the sanitizers; what one-byte lines cost is counted exactly in
// held_lines_test. The stream is read from a file, so that the test's own
// copy of it is gone before the runs start.
TEST_F(StreamBounds, APageOfNarrowLinesCostsAboutItsBytes) {
  const std::string path = dir_ + "/lines.prn";
  uint64_t streamBytes = 0;
  {
    const Bytes stream = NarrowLines(2, 4);
    streamBytes = stream.size();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
  }
  ASSERT_EQ(streamBytes, 4194533u);
  // The same job without its lines.
  const testing::ProgramRun empty =
      Run(FeedOnce(Join({JobInformation(2, 32, 65535), RasterStart(), RasterEndPage(), EndOfJob()})));
  ASSERT_TRUE(empty.Exited(0)) << empty.status << "\n" << empty.err;
  testing::RunLimits limits;
  limits.cpuSeconds = kCpuSeconds;
  const testing::ProgramRun run = testing::RunProgram(program_, {path}, nullptr, dir_, limits);
  EXPECT_FALSE(run.Signalled(SIGXCPU)) << "still running at the CPU-time limit";
  ASSERT_TRUE(run.Exited(0)) << run.status << "\n" << run.err;
  const std::string line = "page 1: raster, 2 planes of 524280 lines x 4 bytes, dots: 524280 524280\n";
  ASSERT_GE(run.out.size(), line.size());
  EXPECT_EQ(run.out.substr(run.out.size() - line.size()), line);
  // Lines, the command being read and the buffers of a band, with room
  // for the sanitizers' own bookkeeping.
  const long mostKb = static_cast<long>(4 * streamBytes / 1024);
  EXPECT_LE(run.peakKb, empty.peakKb + mostKb) << "the job without its lines peaks at " << empty.peakKb << " KiB";
}

}  // namespace
}  // namespace hpedecode
