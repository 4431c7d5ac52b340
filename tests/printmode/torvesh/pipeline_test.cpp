// The pipeline the Torvesh settings object supplies: a readable pipe file
// wins; otherwise the built-in chain of seven elements, named after their
// classes, connected in order, with the pipeline's sink and source set. The
// elements are the stand-ins of the chain test plug-in.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "FamilySettings.h"
#include "PssRig.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"
#include "tests/support/ElementHarness.h"

namespace pmtest {
namespace {

// Each test gets a fresh temporary directory, a framework with the chain test plug-in loaded, a
// TestPSS bound to that framework, and an empty pipeline tied to the same framework.
class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template must be a writable array; on
    // success dir_ takes the created path.
    char tmpl[] = "/tmp/pmpipeXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* lib = std::getenv("VSD_LIB_DIR");
    ASSERT_NE(lib, nullptr);
    // The plug-in file name carries the family letter, and AddPlugin must answer 1 or no test in
    // the fixture runs.
    ASSERT_EQ(framework_.AddPlugin((std::string(lib) + "/libvsdtestchain" + vsd::family::kLetter + ".so").c_str()), 1);
    pss_.SetFramework(&framework_);
    pipeline_ = std::make_unique<VCOM::EPipeline>();
    // The pipeline creates its elements through this framework, so it must point at the one that
    // holds the plug-in.
    pipeline_->m_pFramework = &framework_;
  }
  void TearDown() override {
    // The pipeline is released before the directory and its files are removed; a non-zero shell
    // status fails the test.
    pipeline_.reset();
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }

  // Pushes one message through the built pipeline into a recorder; the
  // path the message took.
  std::string Run() {
    vsd::test::RecordingSink sink;
    VCOM::SOURCEPAD* out = pipeline_->GetSourcePad(0);
    // A pipeline that was never built has no source pad to join.
    if (out == nullptr) return "(no source pad)";
    out->m_pPeer = sink.GetSinkPad(0);
    VCOM::SINKPAD* in = pipeline_->GetSinkPad(0);
    VCOM::QObject message;
    // The message goes straight to the element that owns sink pad 0, with that pad's index.
    in->m_pOwner->DataArrived(&message, in->m_b2Index);
    char path[1024];
    message.m_Properties.GetProperty("Path", path, sizeof path, "");
    // The path counts only if the recorder saw exactly one message.
    return sink.Count() == 1 ? path : "(not arrived)";
  }

  std::string dir_;
  VCOM::FRAMEWORK framework_;
  TestPSS pss_;
  std::unique_ptr<VCOM::EPipeline> pipeline_;
};

// The seven class names in the order of PSS::kChain, joined by commas, as Run reports them.
constexpr const char* kChainPath =
    "EImageSharpen,EColorInline,ERasterExpansionAlgorithm,EHalftoneModule,EDotManagement,ESwathBuilder,"
    "EPrintCommandGenerator";

TEST_F(PipelineTest, WithoutAPipeFileTheBuiltInChainIsBuilt) {
  // The file is never created, so GetPipeline falls back to the built-in chain.
  std::string missing = dir_ + "/pipe.dbg";
  ASSERT_EQ(pss_.GetPipeline(missing.data(), pipeline_.get()), 1u);
  ASSERT_EQ(pipeline_->m_i4ElementCount, 7);
  for (int i = 0; i < 7; ++i) {
    char name[256], type[256];
    pipeline_->m_ppElements[i]->m_Properties.GetProperty("Name", name, sizeof name, "");
    pipeline_->m_ppElements[i]->m_Properties.GetProperty("EObjectType", type, sizeof type, "");
    EXPECT_STREQ(name, PSS::kChain[i]);
    EXPECT_STREQ(type, PSS::kChain[i]);
  }
  // Seven elements joined in a line need six connections.
  EXPECT_EQ(pipeline_->m_b2ConnectionCount, 6u);
  char sinkName[64], sourceName[64];
  pipeline_->m_Properties.GetProperty("SinkElement", sinkName, sizeof sinkName, "");
  pipeline_->m_Properties.GetProperty("SourceElement", sourceName, sizeof sourceName, "");
  // The first element takes the input and the last gives the output.
  EXPECT_STREQ(sinkName, "EImageSharpen");
  EXPECT_STREQ(sourceName, "EPrintCommandGenerator");
  EXPECT_EQ(Run(), kChainPath);
}

TEST_F(PipelineTest, AReadablePipeFileWinsOverTheChain) {
  const std::string path = dir_ + "/pipe.dbg";
  // One element named "only", serving as both sink and source, so Run reports just that name.
  std::ofstream(path) << "element ESwathBuilder\nproperty Name only\nsink only\nsource only\n";
  std::string p = path;
  ASSERT_EQ(pss_.GetPipeline(p.data(), pipeline_.get()), 1u);
  EXPECT_EQ(pipeline_->m_i4ElementCount, 1);
  EXPECT_EQ(Run(), "only");
}

TEST_F(PipelineTest, APipeFileThatFailsGivesNoPipeline) {
  const std::string path = dir_ + "/pipe.dbg";
  // An unknown element class makes the file fail, and GetPipeline answers 0.
  std::ofstream(path) << "element ENoSuchElement\n";
  std::string p = path;
  EXPECT_EQ(pss_.GetPipeline(p.data(), pipeline_.get()), 0u);
  // A pipe file without a sink element builds but cannot be joined.
  std::ofstream(path) << "element ESwathBuilder\nproperty Name only\n";
  // The second attempt uses a fresh pipeline tied to the same framework.
  auto other = std::make_unique<VCOM::EPipeline>();
  other->m_pFramework = &framework_;
  EXPECT_EQ(pss_.GetPipeline(p.data(), other.get()), 0u);
}

TEST_F(PipelineTest, AMissingElementFailsTheChain) {
  // With no plug-in loaded, no chain element can be created.
  VCOM::FRAMEWORK bare;  // knows none of the elements
  TestPSS pss;
  pss.SetFramework(&bare);
  VCOM::EPipeline pipeline;
  pipeline.m_pFramework = &bare;
  std::string missing = dir_ + "/pipe.dbg";
  EXPECT_EQ(pss.GetPipeline(missing.data(), &pipeline), 0u);
  // A null pipeline also gives 0.
  EXPECT_EQ(pss.GetPipeline(missing.data(), nullptr), 0u);
  PSS noFramework;
  // A PSS that was never given a framework cannot build.
  EXPECT_EQ(noFramework.BuildPipeline(&pipeline), 0u);
}

TEST_F(PipelineTest, DebugSettingsGiveEachElementItsConfigurationSection) {
  const std::string config = dir_ + "/cfg.ini";
  // UseDebugSettings=1 makes each element read the section named after its class, and a Marker
  // found there is added to its name as "=value".
  std::ofstream(config) << "[Configuration]\nUseDebugSettings=1\n[EDotManagement]\nMarker=dm\n"
                           "[ESwathBuilder]\nMarker=sb\n";
  std::string c = config;
  ASSERT_EQ(pss_.SetConfigFile(c.data()), HPE_SUCCESS);
  std::string missing = dir_ + "/pipe.dbg";
  ASSERT_EQ(pss_.GetPipeline(missing.data(), pipeline_.get()), 1u);
  EXPECT_EQ(Run(),
            "EImageSharpen,EColorInline,ERasterExpansionAlgorithm,EHalftoneModule,EDotManagement=dm,"
            "ESwathBuilder=sb,EPrintCommandGenerator");
  // Without debug settings the sections are not read.
  TestPSS plain;
  plain.SetFramework(&framework_);
  VCOM::EPipeline pipeline;
  pipeline.m_pFramework = &framework_;
  // This settings object has no configuration file, so no section is read.
  ASSERT_EQ(plain.BuildPipeline(&pipeline), 1u);
  char marker[16];
  // Element 4 is EDotManagement in the chain order; GetProperty answers 0 when the key is absent
  // from that section.
  EXPECT_EQ(pipeline.m_ppElements[4]->m_Properties.GetProperty("Marker", marker, sizeof marker, "", "EDotManagement"), 0);
}

}  // namespace
}  // namespace pmtest
