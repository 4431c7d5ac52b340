// The same two-pass page end to end in the engine: the engine core loaded
// by its prefixes with the stand-in settings and platform plug-ins, a pipe
// file (the mechanism's "pipe.dbg") that loads the stand-in print mode and
// movement and chains the swath builder into a recorder, the page sent as
// one band of pre-separated binary CMYK (cyan, magenta, yellow planes). The
// swath stream that leaves the swath builder must be the one worked out by
// hand in the golden file of the pipe-file test, and the drop counts reach
// GetDropCounts through the exit element.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FamilySettings.h"
#include "engine/core/interface/HPEInterface.h"
#include "framework/core/Framework.h"
#include "tests/engine/core/swathbuilder/SwathReview.h"

namespace vsd::test {
namespace {

extern "C" void IgnoreCommand(void*, const uint8_t*, uint32_t) {}

// From the first line that starts with `from` to the end.
std::string From(const std::string& text, const std::string& from) {
  const std::size_t at = text.find("\n" + from + "\n");
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

// Up to and including the line `upTo` and the lines of its message (to the
// next line that names a message class, "Q" first and no "=").
std::string Through(const std::string& text, const std::string& upTo) {
  const std::size_t at = text.find("\n" + upTo + "\n");
  if (at == std::string::npos) return text;
  std::size_t end = at + upTo.size() + 2;
  while (end < text.size()) {
    const std::size_t next = text.find('\n', end);
    const std::string line = text.substr(end, next == std::string::npos ? std::string::npos : next - end);
    if (!line.empty() && line[0] == 'Q' && line.find('=') == std::string::npos) break;
    end = next == std::string::npos ? text.size() : next + 1;
  }
  return text.substr(0, end);
}

class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/vsdswathengineXXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
  }
  ~Scratch() {
    for (const std::string& f : files) std::remove((dir + "/" + f).c_str());
    rmdir(dir.c_str());
  }
  std::string Path(const std::string& name) {
    files.push_back(name);
    return dir + "/" + name;
  }
  std::string dir;
  std::vector<std::string> files;
};

TEST(SwathBuilderEngineTest, ABinaryPageThroughTheEngineGivesTheHandWorkedSwathStream) {
  const char* libDir = std::getenv("VSD_LIB_DIR");
  const char* data = std::getenv("VSD_TEST_DATA");
  ASSERT_NE(libDir, nullptr);
  ASSERT_NE(data, nullptr);
  const std::string f(1, vsd::family::kLetter);
  const std::string lib = libDir;
  Scratch s;
  ASSERT_EQ(symlink((lib + "/libvsd" + f + "flib.so").c_str(), s.Path("mechflib").c_str()), 0);
  ASSERT_EQ(symlink((lib + "/libvsdstandin" + f + "hpep.so").c_str(), s.Path("mechhpep").c_str()), 0);
  ASSERT_EQ(symlink((lib + "/libvsdstandin" + f + "hpeh.so").c_str(), s.Path("headhpeh").c_str()), 0);
  const std::string swaths = s.Path("swaths.txt");
  s.Path("pss.trace");
  {
    std::ofstream config(s.Path("mechcfg.ini"));
    config << "[Configuration]\n[StandinPSS]\nTrace=" << s.dir << "/pss.trace\nPrinterFamily=2\n"
           << "[StandinDescriptor]\nCMYKBinaryDescriptor=1\nFileType=0\nSlot1Type=4\nSlot2Type=1\n"
           << "Slot1NumberOfPlanes=3\nSlot2NumberOfPlanes=0\nSlot1NumPasses=2\nSlot2NumPasses=0\n"
           << "Slot1VerticalRes=600\nSlot1HorizontalRes=600\nSlot1VerticalInputRes=600\n"
           << "Slot1HorizontalInputRes=600\nSlot2VerticalRes=600\nSlot2HorizontalRes=600\n"
           << "Slot2VerticalInputRes=600\nSlot2HorizontalInputRes=600\n";
    std::ofstream pipe(s.Path("mechpipe.dbg"));
    pipe << "plugin " << lib << "/libvsdswathstandin" << f << ".so\n"
         << "element ESwathBuilder\nproperty Name swaths\n"
         << "element ESerialize\nproperty Name recorder\nproperty Filename " << swaths
         << "\nproperty Passthrough 1\n"
         << "connect swaths 0 recorder 0\nsink swaths\nsource recorder\n";
  }
  const std::string mech = s.dir + "/mech";
  const std::string head = s.dir + "/head";
  const std::string common = lib + "/libvsd" + f;

  HPEHandle engine = CreateHostPrintEngine();
  ASSERT_NE(engine, nullptr);
  ASSERT_EQ(HPEInitialize(engine, mech.c_str(), head.c_str(), common.c_str()), HPE_SUCCESS);
  ASSERT_EQ(HPEStartDoc(engine, reinterpret_cast<void*>(&IgnoreCommand), "colors.lut", nullptr, 0, 1, nullptr),
            HPE_SUCCESS);
  ASSERT_EQ(SetHPERasterFormat(engine, RF_CMYKBINARY_CMY), HPE_SUCCESS);
  ASSERT_EQ(SetPrintableWidth(engine, 8), HPE_SUCCESS);
  ASSERT_EQ(SetPrintableHeight(engine, 4), HPE_SUCCESS);
  ASSERT_EQ(SetInputResolution(engine, IR_HORIZONTAL, 600), HPE_SUCCESS);
  ASSERT_EQ(SetInputResolution(engine, IR_VERTICAL, 600), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine), HPE_SUCCESS);
  // Rows of cyan, magenta and yellow bytes: the page of the golden file.
  const std::uint8_t band[] = {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x81, 0x00, 0xF0, 0x00, 0x00};
  ASSERT_EQ(HPESendBand(engine, 0, 0, 4, 8, 3, band), HPE_SUCCESS);
  ASSERT_EQ(HPEEndPage(engine, 0), HPE_SUCCESS);
  tagDropCounts counts{};
  ASSERT_EQ(GetDropCounts(engine, &counts), HPE_SUCCESS);
  EXPECT_EQ(counts.Slot[0].b4CartridgeType, 4u);
  EXPECT_EQ(counts.Slot[0].b4ColorOrderDescriptor, 1u);
  EXPECT_EQ(counts.Slot[0].ab4DropCount[0], 28u);
  EXPECT_EQ(counts.Slot[0].ab4DropCount[1], 2u);
  EXPECT_EQ(counts.Slot[0].ab4DropCount[2], 0u);
  ASSERT_EQ(HPEEndDoc(engine, 0), HPE_SUCCESS);
  DestroyHostPrintEngine(engine);

  // The swath stream: from the swath size to the page's drop counts.
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin((lib + "/libvsd" + f + "hpec").c_str()), 1);
  const std::string review = Through(From(ReviewForm(framework, swaths.c_str()), "QSwathSize"), "QDropCounts");
  const std::string golden = Through(
      From(GoldenBody(std::string(data) + "/data/swath_page.golden"), "QSwathSize"), "QDropCounts");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(review, golden);
}

}  // namespace
}  // namespace vsd::test
