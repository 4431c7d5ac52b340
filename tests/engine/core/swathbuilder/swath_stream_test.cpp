// One small two-pass page through a pipeline built from a pipe file: a
// player feeds the text form of a synthetic binary CMYK page into the swath
// builder and a recorder writes the text form of what leaves it. The
// recording is compared with a golden file worked out by hand from the
// swath-building rules for the stand-in two-pass mode (see the golden file's
// notes). In the comparison each swath's data block is shown as its size
// and its non-zero bytes (offset:value, hexadecimal); every other line is
// the recorded text as it stands, except the print-head addresses of the
// start of page, shown as "<head>".
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/messages/QObjectsFactory.h"
#include "engine/core/messages/QSwath.h"
#include "framework/builtins/FWElementsFactory.h"
#include "framework/core/EPipeline.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"
#include "tests/engine/core/swathbuilder/SwathBuilderFixture.h"
#include "tests/engine/core/swathbuilder/SwathReview.h"

namespace vsd::test {
namespace {

// A plug-in with the stand-ins, the swath builder's factory, the message
// classes and the framework's built-in elements.
class PipelinePlugin : public VCOM::FWPLUGIN {
 public:
  PipelinePlugin() : FWPLUGIN("in-process") {}
  int Initialize(VCOM::FRAMEWORK* framework) override {
    static TestObjectsFactory objects;
    static FACTORY::SwathBuilderFactory swathBuilder;
    static FACTORY::QObjectsFactory messages;
    static FACTORY::FWElementsFactory builtins;
    static VCOM::Factory* list[] = {&objects, &swathBuilder, &messages, &builtins, nullptr};
    static struct Plugin : VCOM::PluginFactory {
      using PluginFactory::PluginFactory;
    } factory(list);
    m_pFramework = framework;
    m_pFactory = &factory;
    return 1;
  }
};

std::unique_ptr<VCOM::FRAMEWORK> MakePipelineFramework() {
  auto framework = std::make_unique<VCOM::FRAMEWORK>();
  auto* plugin = new PipelinePlugin;
  plugin->Initialize(framework.get());
  framework->m_ppPlugins = static_cast<VCOM::FWPLUGIN**>(std::malloc(16 * sizeof(VCOM::FWPLUGIN*)));
  if (framework->m_ppPlugins == nullptr) std::abort();
  framework->m_ppPlugins[0] = plugin;
  framework->m_b2PluginCapacity = 16;
  framework->m_b2PluginCount = 1;
  return framework;
}

// A fresh folder, made current for the life of the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/vsdswathstreamXXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    m_dir = pattern;
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) std::abort();
    m_previous = here;
    if (chdir(m_dir.c_str()) != 0) std::abort();
  }
  ~ScratchFolder() {
    if (chdir(m_previous.c_str()) != 0) std::abort();
    for (const char* f : {"page.txt", "swaths.txt"}) std::remove((m_dir + "/" + f).c_str());
    rmdir(m_dir.c_str());
  }

 private:
  std::string m_dir, m_previous;
};

// The page: 8 pixels wide, 4 rows, slot 1 only (cyan, magenta, yellow
// planes of one byte each).
void WritePage(const char* path) {
  VCOM::SFileWrite out(path, 1);
  MakeStartDoc()->Serialize(&out);
  auto page = MakeStartPage(8, 4);
  page->Serialize(&out);
  const VCOM::ByteType planes[4][3] = {
      {0xFF, 0x00, 0x00},
      {0xFF, 0x00, 0x00},
      {0xFF, 0x81, 0x00},
      {0xF0, 0x00, 0x00},
  };
  for (unsigned row = 0; row < 4; ++row) {
    std::vector<VCOM::ByteType> line(planes[row], planes[row] + 3);
    MakeRaster(row, line, 8)->Serialize(&out);
  }
  MakeEndPage()->Serialize(&out);
  QEndDoc().Serialize(&out);
}

TEST(SwathStreamTest, ATwoPassPageGivesTheSwathsWorkedOutFromTheRules) {
  const char* data = std::getenv("VSD_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::string pipeFile = std::string(data) + "/data/swath_page.pipe";
  const std::string golden = std::string(data) + "/data/swath_page.golden";

  TestObjects::mode = StandInMode::TwoPassColour(8);
  TestObjects::failDropCounts = false;
  auto framework = MakePipelineFramework();
  ScratchFolder folder;
  WritePage("page.txt");
  {
    VCOM::EPipeline pipeline;
    pipeline.m_pFramework = framework.get();
    ASSERT_EQ(pipeline.BuildPipe(pipeFile.c_str()), 1);
    ASSERT_EQ(pipeline.Initialize(), 1);
    int runs = 0;
    while (pipeline.Run() != 0) ++runs;
    EXPECT_EQ(runs, 8);  // start of document and page, 4 rasters, end of page and document
  }
  const std::string review = ReviewForm(*framework, "swaths.txt");
  const std::string expected = GoldenBody(golden);
  EXPECT_EQ(review, expected);
  if (review != expected) std::fprintf(stderr, "--- recorded ---\n%s", review.c_str());
}

}  // namespace
}  // namespace vsd::test
