// What the hpe-decode program writes, and what it leaves when it cannot:
// a plane image is written whole or not at all (an older image at its name
// stays as it was), never over the stream being read, even through a
// link; a failed write of an image or of the listing ends the run with
// exit status 1 and names its reason.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "HandStreams.h"
#include "ProgramRun.h"

namespace hpedecode {
namespace {

using namespace testing::streams;

// A raster page of one plane, 1024 lines of 128 bytes: a line of dots
// (0x81 in every byte) on top, 1023 blank lines below it.
Bytes OnePlanePage() {
  return Join({JobInformation(1, 1024, 128), RasterStart(), Plane(0, 1, 1024, 0, 3, Bytes(128, 0x81)),
               Plane(1, 1023, 1024, 2, 3, {}, true), RasterEndPage(), EndOfJob()});
}

// Its image from the PBM rules: "P4", width and height, then the rows,
// leftmost pixel in the top bit.
std::string OnePlaneImage() {
  std::string image = "P4\n1024 1024\n" + std::string(128, '\x81');
  image.resize(image.size() + 1023 * 128, '\0');
  return image;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] != '.') names.insert(e->d_name);
    }
    ::closedir(d);
  }
  return names;
}

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(ProgramOutput, ImagesAndListingAreWrittenWholeOrNotAtAll) {
  const char* program = std::getenv("HPE_DECODE");
  ASSERT_NE(program, nullptr);
  char made[] = "/tmp/hpedecodeoutputXXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made, stream = dir + "/stream.prn", image = dir + "/plane-1-plane0.pbm";
  const Bytes page = OnePlanePage();
  const std::string streamBytes(page.begin(), page.end());
  const std::string listed = "page 1: raster, 1 planes of 1024 lines x 128 bytes, dots: 256\n";
  const std::string older = "an older image";
  const struct Case {
    const char* name;
    std::function<void()> before;  // what stands in the folder
    testing::RunLimits limits;
    int status;
    std::string err;
    std::function<void()> after;  // what the folder holds
  } kCases[] = {
      {"a new image", [] {}, {}, 0, "", [&] { EXPECT_TRUE(testing::ReadWhole(image) == OnePlaneImage()); }},
      {"an image in place of an older one", [&] { WriteFile(image, older); }, {}, 0, "",
       [&] { EXPECT_TRUE(testing::ReadWhole(image) == OnePlaneImage()); }},
      // The link would have the input stream itself replaced by an image.
      {"an image named by a link to the input stream", [&] { ASSERT_EQ(::symlink(stream.c_str(), image.c_str()), 0); },
       {}, 1, "hpe-decode: " + image + " is the input file; the planes must go to other files\n",
       [&] {
         EXPECT_TRUE(IsLink(image));
         EXPECT_TRUE(testing::ReadWhole(stream) == streamBytes) << "the input stream changed";
       }},
      {"an image named by a link to a full device", [&] { ASSERT_EQ(::symlink("/dev/full", image.c_str()), 0); }, {},
       1, "hpe-decode: writing " + image + " failed: No space left on device\n", [&] { EXPECT_TRUE(IsLink(image)); }},
      // A disk that takes 64 KiB more, as a limit on the size of a file the
      // run writes: the older image stays, and nothing is left beside it.
      {"an image larger than the disk takes, over an older one", [&] { WriteFile(image, older); },
       {30, 64 << 10, ""}, 1, "hpe-decode: writing " + image + " failed: File too large\n",
       [&] {
         EXPECT_TRUE(testing::ReadWhole(image) == older) << "the older image changed";
         EXPECT_EQ(Names(dir), std::set<std::string>({"plane-1-plane0.pbm", "run.err", "run.out", "stream.prn"}));
       }},
      {"the listing to a full device", [] {}, {30, RLIM_INFINITY, "/dev/full"}, 1,
       "hpe-decode: writing the listing failed: No space left on device\n", [] {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::system(("rm -rf '" + dir + "'/*").c_str());
    WriteFile(stream, streamBytes);
    c.before();
    if (HasFatalFailure()) break;
    const testing::ProgramRun run =
        testing::RunProgram(program, {"--planes", dir + "/plane", stream}, nullptr, dir, c.limits);
    // Past the file-size limit the program may also end at the signal the
    // limit sends, once it has let its scratch file go; what it leaves is
    // the same.
    if (!(c.limits.fileBytes != RLIM_INFINITY && run.Signalled(SIGXFSZ))) {
      EXPECT_TRUE(run.Exited(c.status)) << run.status << "\n" << run.err;
      EXPECT_EQ(run.err, c.err);
    }
    if (c.status == 0) {
      EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), listed.size())), listed);
    }
    c.after();
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

// The page lines follow the summary in page order, however many pages the
// stream has and even when the first page, a raster page, ends only after
// all the others (its end-page command, and a last band of it, at the end).
TEST(ProgramOutput, PageLinesComeInPageOrder) {
  const char* program = std::getenv("HPE_DECODE");
  ASSERT_NE(program, nullptr);
  char made[] = "/tmp/hpedecodeorderXXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  constexpr uint32_t kPages = 50000;  // page lines of more than a megabyte
  Bytes stream = Join({JobInformation(1, 64, 96), RasterStart(), Plane(0, 1, 64, 0, 3, Bytes(8, 0xFF))});
  std::string want = "page 1: raster, 1 planes of 2 lines x 8 bytes, dots: 72\n";
  const Bytes empty = JobInformation(7, 208, 96);
  for (uint32_t k = 2; k <= kPages + 1; ++k) {
    stream.insert(stream.end(), empty.begin(), empty.end());
    want += "page " + std::to_string(k) + ": 0 swaths, dots 0\n";
  }
  stream = Join({stream, Plane(1, 1, 64, 0, 3, Bytes(8, 0x01)), RasterEndPage(), EndOfJob()});
  WriteFile(dir + "/stream.prn", std::string(stream.begin(), stream.end()));
  const testing::ProgramRun run = testing::RunProgram(program, {dir + "/stream.prn"}, nullptr, dir);
  EXPECT_TRUE(run.Exited(0)) << run.status << "\n" << run.err;
  const size_t summary = run.out.find("\n", run.out.find(" commands in ")) + 1;
  ASSERT_NE(summary, std::string::npos + 1);
  EXPECT_TRUE(run.out.substr(summary) == want) << run.out.substr(summary, 200);
  std::system(("rm -rf '" + dir + "'").c_str());
}

// A raster page is open until its end-page command, which may come after
// every swath of the swath page that follows it (a job's last raster page
// is ended at the end of the job). The swath page is listed as it would be
// had the raster page ended first: its three swaths with 320, 160 and 40
// dots, wherever they land. A raster page before a swath page that cannot
// be placed is listed as well, up to that page and its reason.
TEST(ProgramOutput, ASwathPageIsListedWholeWhileARasterPageBeforeItWaits) {
  const char* program = std::getenv("HPE_DECODE");
  ASSERT_NE(program, nullptr);
  char made[] = "/tmp/hpedecodewaitXXXXXX";
  ASSERT_NE(::mkdtemp(made), nullptr);
  const std::string dir = made;
  const Bytes rasterPage = Join({JobInformation(1, 64, 96), RasterStart(), Plane(0, 1, 64, 0, 3, Bytes(8, 0xFF))});
  // A page whose first swath comes before its raster start page.
  const Bytes swathThenRaster = Join({JobInformation(1, 64, 96), SwathHeader(), RawSegment(1, Bytes(40, 0xFF)),
                                      RasterStart(), Plane(0, 1, 64, 0, 3, Bytes(8, 0xFF))});
  const Bytes swaths = Join({SwathHeader(), RawSegment(1, Bytes(40, 0xFF)), SwathHeader(),
                             RawSegment(2, Bytes(40, 0x0F)), SwathHeader(), RawSegment(3, Bytes(40, 0x01))});
  const Bytes swathPage = JobInformation(7, 208, 96);
  const std::string rasterLine = "page 1: raster, 1 planes of 1 lines x 8 bytes, dots: 64\n";
  const struct Case {
    const char* name;
    Bytes stream, endedFirst;  // the raster page ended after the swath page's swaths, and before them
    int status;
    std::string err, pageLines;  // the listing's last lines
  } kCases[] = {
      {"a raster page", Join({rasterPage, swathPage, swaths, RasterEndPage(), EndOfJob()}),
       Join({rasterPage, swathPage, RasterEndPage(), swaths, EndOfJob()}), 0, "", "page 2: 3 swaths, dots 520\n"},
      {"a page that turned raster after a swath",
       Join({swathThenRaster, swathPage, swaths, RasterEndPage(), EndOfJob()}),
       Join({swathThenRaster, swathPage, RasterEndPage(), swaths, EndOfJob()}), 0, "", "page 2: 3 swaths, dots 520\n"},
      {"a raster page before a swath page that cannot be placed",
       Join({rasterPage, swathPage, SwathHeader(), RawSegment(5, Bytes(40, 0xFF)), swathPage, RasterEndPage(),
             EndOfJob()}),
       {}, 1, "hpe-decode: page 2: colour swath with a segment of colour 5\n",
       rasterLine + "page 2: 1 swaths, dots 320\n"},
  };
  auto pageLines = [&](const Bytes& stream) {
    WriteFile(dir + "/stream.prn", std::string(stream.begin(), stream.end()));
    testing::ProgramRun run = testing::RunProgram(program, {dir + "/stream.prn"}, nullptr, dir);
    const size_t summary = run.out.find("\n", run.out.find(" commands in "));
    run.out = summary == std::string::npos ? "" : run.out.substr(summary + 1);
    return run;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const testing::ProgramRun run = pageLines(c.stream);
    EXPECT_TRUE(run.Exited(c.status)) << run.status << "\n" << run.err;
    EXPECT_EQ(run.err, c.err);
    if (c.status != 0) {
      EXPECT_EQ(run.out, c.pageLines);
      continue;
    }
    EXPECT_EQ(run.out.substr(0, rasterLine.size()), rasterLine);
    EXPECT_NE(run.out.find("\n" + c.pageLines), std::string::npos) << run.out;
    EXPECT_EQ(run.out, pageLines(c.endedFirst).out);
  }
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace hpedecode
