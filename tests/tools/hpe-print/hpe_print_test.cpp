// The sample print filter: PNM headers it must refuse, and a whole run of
// the program against the stand-in plug-ins whose output file is checked
// byte for byte against the command stream written out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "PnmImage.h"

namespace {

bool Parse(const std::string& bytes, hpeprint::PnmImage& image, std::string& error) {
  std::FILE* f = ::fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  const bool ok = hpeprint::ReadPnm(f, image, error);
  std::fclose(f);
  return ok;
}

TEST(PnmImage, ReadsRgbAndGray) {
  hpeprint::PnmImage image;
  std::string error;
  ASSERT_TRUE(Parse(std::string("P6\n# comment\n2 1\n255\n") + "\x01\x02\x03\x04\x05\x06", image, error)) << error;
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 1u);
  EXPECT_EQ(image.channels, 3u);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(Parse(std::string("P5 1 2 255 ") + "\x07\x08", image, error)) << error;
  EXPECT_EQ(image.channels, 1u);
  EXPECT_EQ(image.pixels, (std::vector<uint8_t>{7, 8}));
}

TEST(PnmImage, RefusesBrokenHeadersAndShortData) {
  const char* cases[] = {
      "P3\n1 1\n255\n0 0 0\n",  // text form
      "P6\n0 1\n255\n",         // empty
      "P6\n1 1\n65535\n",       // 16-bit
      "P6\n70000 1\n255\n",     // side too large
      "P6\n1 x\n255\n",         // not a number
      "P6\n2 2\n255\nabc",      // data ends early
      "P6\n60000 60000\n255\n", // far too many bytes: refused before allocating
      "",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    hpeprint::PnmImage image;
    std::string error;
    EXPECT_FALSE(Parse(c, image, error));
    EXPECT_FALSE(error.empty());
  }
}

class HpePrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hpeprintXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const std::string lib = std::getenv("VSD_LIB_DIR");
    ASSERT_EQ(::symlink((lib + "/libvsduflib.so").c_str(), (dir_ + "/mflib").c_str()), 0);
    ASSERT_EQ(::symlink((lib + "/libvsdstandinuhpep.so").c_str(), (dir_ + "/mhpep").c_str()), 0);
    ASSERT_EQ(::symlink((lib + "/libvsdstandinuhpeh.so").c_str(), (dir_ + "/hhpeh").c_str()), 0);
    std::ofstream(dir_ + "/mcfg.ini") << "[Configuration]\n";
    engine_ = lib + "/libvsduhpec.so";
    common_ = lib + "/libvsdu";
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }
  int Run(const std::string& extra) {
    const std::string cmd = std::string(std::getenv("HPE_PRINT")) + " --engine " + engine_ + " --mechanism " + dir_ +
                            "/m --printhead " + dir_ + "/h --common " + common_ +
                            " --color-table colors.lut --input " + dir_ + "/in.pnm --output " + dir_ +
                            "/out.prn " + extra + " > " + dir_ + "/summary 2>&1";
    return std::system(cmd.c_str());
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_, engine_, common_;
};

TEST_F(HpePrintRun, WritesEveryCommandByteOfAGrayPage) {
  // 2 x 3 gray: row 1 is white and is not sent.
  std::ofstream(dir_ + "/in.pnm", std::ios::binary) << std::string("P5\n2 3\n255\n") + std::string("\x00\xFF\xFF\xFF\x10\x20", 6);
  ASSERT_EQ(Run("--printer-id 1 --band-lines 2"), 0) << Read("summary");
  const std::string want = std::string("DOC\nPAGE 2 8\n") + "ROW 0 0 1 2\n" + std::string("\x00\xFF", 2) +
                           "ROW 2 0 2 2\n" + "\x10\x20" + "ENDPAGE 0\nENDDOC 0\n";
  EXPECT_EQ(Read("out.prn"), want);
  const std::string summary = Read("summary");
  EXPECT_EQ(summary.rfind("pages 1 bands 2 bytes " + std::to_string(want.size()) + " seconds ", 0), 0u) << summary;
}

// Without --band-lines a band holds 64 lines, or as many halvings of that
// as keep it within 64 KiB; the lines reach the engine the same either way.
TEST_F(HpePrintRun, WideLinesGoInSmallerBandsUnlessBandLinesAreGiven) {
  // 5000 x 120 gray: 64 lines are 320000 bytes, 8 lines 40000.
  std::string page = "P5\n5000 120\n255\n";
  for (uint32_t y = 0; y < 120; ++y)
    for (uint32_t x = 0; x < 5000; ++x) page += static_cast<char>((x * 7 + y * 13) % 251);
  std::ofstream(dir_ + "/in.pnm", std::ios::binary) << page;
  struct Case {
    const char* extra;
    int bands;
  };
  std::string first;
  for (const Case& c : {Case{"", 15}, Case{"--band-lines 64", 2}, Case{"--band-lines 7", 18}}) {
    SCOPED_TRACE(c.extra);
    ASSERT_EQ(Run(std::string("--printer-id 1 ") + c.extra), 0) << Read("summary");
    const std::string out = Read("out.prn");
    EXPECT_EQ(out.rfind("DOC\nPAGE 5000 8\nROW 0 0 5000 5000\n", 0), 0u) << out.substr(0, 40);
    if (first.empty()) first = out;
    EXPECT_TRUE(out == first);
    const std::string summary = Read("summary");
    EXPECT_EQ(summary.rfind("pages 1 bands " + std::to_string(c.bands) + " bytes " + std::to_string(out.size()), 0), 0u)
        << summary;
  }
}

TEST_F(HpePrintRun, ReportsAnEngineRefusalByName) {
  std::ofstream(dir_ + "/in.pnm", std::ios::binary) << std::string("P6\n1 1\n255\n") + "\x01\x02\x03";
  EXPECT_NE(Run("--printer-id 9"), 0);
  // A status without a name says what it means.
  EXPECT_EQ(Read("summary"),
            "hpe-print: HPEStartDoc failed: the printer id is not one the printer's settings know (49)\n");
  EXPECT_NE(Run("--printer-id 1 --media 99"), 0);
  EXPECT_EQ(Read("summary"), "hpe-print: SetMediaType failed: HPE_INVALID_VALUE (13)\n");
  // The document had started when the call was refused; what it wrote is
  // removed with the failed print.
  EXPECT_NE(::access((dir_ + "/out.prn").c_str(), F_OK), 0);
  EXPECT_NE(Run("--printer-id 1 --format 8"), 0);
  EXPECT_EQ(Read("summary"), "hpe-print: raster format 8 does not fit a P6 image\n");
  // BGR lines are not something the engine prints: refused up front.
  EXPECT_NE(Run("--printer-id 1 --format 2"), 0);
  EXPECT_EQ(Read("summary"), "hpe-print: raster format 2 is not supported (1, 8 and 11 to 22 are)\n");
}

// A print that fails leaves the file at its output as it was (none when
// there was none), and a header that promises more pixels than the file
// holds is refused from the file's length, before anything is sized from
// the header.
TEST_F(HpePrintRun, FailedPrintsLeaveNoOutput) {
  std::ofstream(dir_ + "/out.prn") << "an older print";
  std::ofstream(dir_ + "/in.pnm", std::ios::binary) << std::string("P6\n60000 60000\n255\n") + "\x01\x02\x03";
  EXPECT_NE(Run("--printer-id 1"), 0);
  EXPECT_EQ(Read("summary"), "hpe-print: " + dir_ + "/in.pnm: image data ends early\n");
  EXPECT_EQ(Read("out.prn"), "an older print");  // not begun, not touched
  std::ofstream(dir_ + "/in.pnm", std::ios::binary) << std::string("P6\n1 1\n255\n") + "\x01\x02\x03";
  EXPECT_NE(Run("--printer-id 1 --media 99"), 0);
  EXPECT_EQ(Read("out.prn"), "an older print");  // refused after the document began
  std::remove((dir_ + "/out.prn").c_str());
  EXPECT_NE(Run("--printer-id 1 --media 99"), 0);
  EXPECT_NE(::access((dir_ + "/out.prn").c_str(), F_OK), 0);
}

TEST(PnmImage, HeaderIsCheckedAgainstTheFileLength) {
  char path[] = "/tmp/pnmlengthXXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string text = std::string("P5\n4 2\n255\n") + "1234567";  // one byte short
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
  std::FILE* f = std::fopen(path, "rb");
  hpeprint::PnmImage image;
  std::string error;
  EXPECT_FALSE(hpeprint::ReadPnmHeader(f, image, error));
  EXPECT_EQ(error, "image data ends early");
  std::fclose(f);
  ::unlink(path);
}

}  // namespace
