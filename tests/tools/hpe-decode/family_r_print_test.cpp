// Family r end to end: a pre-separated CMYK page printed by the sample print
// filter through the real family-r plug-ins (settings object, Quessa print
// mode, Hollund heads and movement, command generator) with a pipe file that
// leaves the contone and halftoning elements out, then read back by the
// decoder. In raster mode, the family's default, the decoder rebuilds the
// page's planes dot for dot; with debug settings asking for swaths the page
// goes out as swaths, which hpe-decode --family r places on the page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PluginFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Quality 3 on plain paper with colour and black gives the four-plane
// 1200-dpi mode (descriptor 128): a CMYK page of 1200-dpi lines fits it.
constexpr unsigned kWidth = 216, kHeight = 40, kPlanes = 4, kPlaneBytes = kWidth / 8;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FamilyRPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    page_.resize(std::size_t{kHeight} * kPlanes * kPlaneBytes);
    std::mt19937 random(5);
    for (unsigned char& b : page_) b = static_cast<unsigned char>(random() & random());
    // A blank line in the middle and a plane left empty on some lines.
    for (unsigned p = 0; p < kPlanes; ++p) {
      for (unsigned x = 0; x < kPlaneBytes; ++x) page_[(std::size_t{17} * kPlanes + p) * kPlaneBytes + x] = 0;
    }
    for (unsigned y = 30; y < 35; ++y) {
      for (unsigned x = 0; x < kPlaneBytes; ++x) page_[(std::size_t{y} * kPlanes + 3) * kPlaneBytes + x] = 0;
    }
    std::ofstream(folder_.dir + "/page.cmyk", std::ios::binary)
        .write(reinterpret_cast<const char*>(page_.data()), static_cast<std::streamsize>(page_.size()));
  }
  void TearDown() override { EXPECT_TRUE(folder_.Remove()); }

  // hpe-print on the page; its exit status.
  int Print(const std::string& output, unsigned quality = 3, unsigned resolution = 1200) {
    const char* program = std::getenv("HPE_PRINT");
    const char* lib = std::getenv("VSD_LIB_DIR");
    if (program == nullptr || lib == nullptr) return -1;
    std::ostringstream command;
    command << "'" << program << "' --engine '" << lib << "/libvsdrhpec.so' --mechanism '" << folder_.prefix
            << "' --printhead '" << folder_.prefix << "' --common '" << folder_.common
            << "' --color-table none --printer-id 142 --input '" << folder_.dir << "/page.cmyk' --output '"
            << folder_.dir << "/" << output << "' --media 1 --quality " << quality << " --resolution " << resolution
            << " --format 13 --tray 2"
            << " --width " << kWidth << " --height " << kHeight << " --planes " << kPlanes << " > '" << folder_.dir
            << "/print.log' 2>&1";
    return std::system(command.str().c_str());
  }

  // hpe-decode's listing of a printed file, planes written beside it.
  std::string Decode(const std::string& file) {
    const char* program = std::getenv("HPE_DECODE");
    if (program == nullptr) return {};
    const std::string command = std::string("'") + program + "' --family r --planes '" + folder_.dir + "/plane' '" +
                                folder_.dir + "/" + file + "' > '" + folder_.dir + "/listing.txt'";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(folder_.dir + "/listing.txt");
    return ReadFile(folder_.dir + "/listing.txt");
  }

  hpedecode::testing::PluginFolder folder_;
  Bytes page_;
};

TEST_F(FamilyRPrint, RasterModeRebuildsThePageDotForDot) {
  folder_.Pipe({"EPrintCommandGenerator"});
  ASSERT_EQ(Print("raster.prn"), 0) << ReadFile(folder_.dir + "/print.log");
  const std::string listing = Decode("raster.prn");
  EXPECT_NE(listing.find("job-information file-type 12 resolution 1200 planes 4"), std::string::npos) << listing;
  EXPECT_NE(listing.find("raster-start-page"), std::string::npos) << listing;
  EXPECT_NE(listing.find("raster-end-page"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("swath"), std::string::npos) << listing;
  for (unsigned p = 0; p < kPlanes; ++p) {
    const std::string pbm = ReadFile(folder_.dir + "/plane-1-plane" + std::to_string(p) + ".pbm");
    ASSERT_FALSE(pbm.empty()) << p;
    // "P4\n<width> <rows>\n": the raster is at least the page's width.
    std::istringstream header(pbm);
    std::string magic;
    unsigned width = 0, rows = 0;
    header >> magic >> width >> rows;
    ASSERT_EQ(magic, "P4");
    ASSERT_EQ(rows, kHeight);
    ASSERT_GE(width, kWidth);
    const std::size_t rowBytes = (width + 7) / 8;
    const std::string bits = pbm.substr(static_cast<std::size_t>(header.tellg()) + 1);
    ASSERT_EQ(bits.size(), rowBytes * kHeight) << p;
    for (unsigned y = 0; y < kHeight; ++y) {
      const unsigned char* want = page_.data() + (std::size_t{y} * kPlanes + p) * kPlaneBytes;
      const std::string got = bits.substr(y * rowBytes, rowBytes);
      // The page's dots, and nothing right of the page.
      EXPECT_EQ(got.substr(0, kPlaneBytes), std::string(want, want + kPlaneBytes)) << "plane " << p << " line " << y;
      EXPECT_EQ(got.find_first_not_of('\0', kPlaneBytes), std::string::npos) << "plane " << p << " line " << y;
    }
  }
}

// At normal quality the job's pre-separated lines come at 600 per inch, the
// mode the settings object picks (1200 x 1200) takes 1200: the page would
// come out at half its height with its lines run together, so it is refused.
TEST_F(FamilyRPrint, PageOnAnotherLineGridThanItsModeIsRefused) {
  folder_.Pipe({"EPrintCommandGenerator"});
  EXPECT_NE(Print("normal.prn", 2, 600), 0) << ReadFile(folder_.dir + "/print.log");
  EXPECT_NE(ReadFile(folder_.dir + "/print.log").find("HPE_INVALID_VERTICAL_RESOLUTION (15)"), std::string::npos)
      << ReadFile(folder_.dir + "/print.log");
}

TEST_F(FamilyRPrint, DebugSettingsPrintThePageInSwaths) {
  std::ofstream(folder_.prefix + "cfg.ini") << "[Configuration]\nUseDebugSettings=1\nBuildSwaths=1\n";
  folder_.Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
  ASSERT_EQ(Print("swath.prn"), 0) << ReadFile(folder_.dir + "/print.log");
  const std::string listing = Decode("swath.prn");
  EXPECT_NE(listing.find("job-information"), std::string::npos) << listing;
  EXPECT_NE(listing.find("page-information"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" swath "), std::string::npos) << listing;
  EXPECT_NE(listing.find("segment colour"), std::string::npos) << listing;
  EXPECT_NE(listing.find("end-of-job"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("raster-"), std::string::npos) << listing;
  // Each ink placed on the page, the black head's two columns on one plane,
  // nothing off the page or placed twice.
  for (const char* ink : {"head 0x33 colour 1: ", "head 0x33 colour 2: ", "head 0x33 colour 3: ", "head 0x31 colour 0: "}) {
    EXPECT_NE(listing.find(ink), std::string::npos) << ink << listing;
  }
  EXPECT_EQ(listing.find("head 0x31 colour 1: "), std::string::npos) << listing;
  EXPECT_EQ(listing.find("outside the page"), std::string::npos) << listing;
  // The placed planes hold the page's dots: the dots of the four planes.
  uint64_t dots = 0;
  for (unsigned char b : page_) dots += static_cast<uint64_t>(__builtin_popcount(b));
  EXPECT_NE(listing.find("page 1: "), std::string::npos);
  uint64_t placed = 0;
  for (size_t at = listing.find(" dots on "); at != std::string::npos; at = listing.find(" dots on ", at + 1)) {
    const size_t from = listing.rfind(": ", at) + 2;
    placed += std::stoull(listing.substr(from, at - from));
  }
  EXPECT_EQ(placed, dots) << listing;
}

}  // namespace
