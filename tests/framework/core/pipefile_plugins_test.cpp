// Pipe files that load plug-ins and create, name, configure and connect
// elements, nested pipe files included.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <string>

#include "CoreTestSupport.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"

using namespace VCOM;
using vsd::test::Capture;
using vsd::test::Fill;
using vsd::test::Printed;
using vsd::test::ScratchDir;

namespace {

std::string ToyA() {
  const char* dir = std::getenv("VSD_LIB_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/libvsdtest_toy_a.so";
}

std::string Get(EPipeline& p, const char* element, const char* key) {
  char value[256];
  if (p.GetElementProperty(element, key, value, sizeof value) == 0) return "<none>";
  return value;
}

// The framework is declared first so that it outlives the pipeline, whose
// elements' code lives in the plug-ins.
struct Built {
  FRAMEWORK framework;
  EPipeline pipeline;
  int result = -1;
  Printed printed;
  Built(const std::string& path, Byte2Type readConfig = 0, const std::string& config = "") {
    pipeline.m_pFramework = &framework;
    printed = Capture([&] { result = pipeline.BuildPipe(path.c_str(), readConfig, config.c_str()); });
  }
};

}  // namespace

TEST(PipeFilesWithPlugins, BuildInitializeAndRun) {
  ScratchDir dir;
  std::string file = dir.Write("chain.pipe", Fill(
      "# a source, a relay and a sink\r\n"
      "plugin @LIB@\r\n"
      "element EToySource\n"
      "\n"
      "# the name comes after a comment\n"
      "property Name src\n"
      "property Count 4\n"
      "element EToyRelay\n"
      "  property\tName   r\n"
      "element EToyResult\n"
      "property Name end\n"
      "connect src 0 r 0\n"
      "connect r 0 end 0\n"
      "sink src\n"
      "source end\n", "LIB", ToyA()));
  Built b(file);
  ASSERT_EQ(b.result, 1) << b.printed.err;
  EXPECT_EQ(b.printed.out,
            "Processing pipe file: " + file + "\n"
            "Loading " + ToyA() + "\n"
            "Instantiating EToySource\n"
            "Setting property Name to src\n"
            "Setting property Count to 4\n"
            "Instantiating EToyRelay\n"
            "Setting property Name to r\n"
            "Instantiating EToyResult\n"
            "Setting property Name to end\n"
            "Connecting src(0) -> r(0)\n"
            "Connecting r(0) -> end(0)\n"
            "Setting sink element to src\n"
            "Setting source element to end\n");
  EXPECT_EQ(b.printed.err, "");
  EXPECT_EQ(b.pipeline.m_i4ElementCount, 3);
  ASSERT_EQ(b.pipeline.Initialize(), 1);
  EXPECT_EQ(b.pipeline.Run(), 1);
  EXPECT_EQ(Get(b.pipeline, "end", "Arrivals"), "4");
  EXPECT_EQ(Get(b.pipeline, "end", "LastPath"), "/r");
  EXPECT_EQ(b.pipeline.m_ppElements[1]->m_pFramework, &b.framework);
}

TEST(PipeFilesWithPlugins, WrongPadSurfacesInInitialize) {
  ScratchDir dir;
  std::string file = dir.Write("p.pipe", Fill(
      "plugin @LIB@\nelement EToySource\nproperty Name src\nelement EToyResult\nproperty Name end\n"
      "connect src 0 end 1\n", "LIB", ToyA()));
  Built b(file);
  ASSERT_EQ(b.result, 1);
  Printed p = Capture([&] { EXPECT_EQ(b.pipeline.Initialize(), 0); });
  EXPECT_EQ(p.err, "EPipeline::Initialize(): No sink or source pad\n");
  // Without "SinkElement": no pads to offer and nothing to run.
  EXPECT_EQ(b.pipeline.GetSinkPad(0), nullptr);
}

TEST(PipeFilesWithPlugins, PadNumbersAreDecimalCutTo16Bits) {
  ScratchDir dir;
  std::string file = dir.Write("p.pipe", Fill(
      "plugin @LIB@\nelement EToySource\nproperty Name src\nproperty TotalSourcePads 3\n"
      "element EToyResult\nproperty Name end\nproperty SinkPads 3\n"
      "connect src 65538 end 2x\n", "LIB", ToyA()));
  Built b(file);
  ASSERT_EQ(b.result, 1);
  ASSERT_EQ(b.pipeline.m_b2ConnectionCount, 1);
  EXPECT_EQ(b.pipeline.m_ppConnections[0]->m_b2SourcePad, 2);
  EXPECT_EQ(b.pipeline.m_ppConnections[0]->m_b2SinkPad, 2);
  ASSERT_EQ(b.pipeline.Initialize(), 1);
  EXPECT_EQ(b.pipeline.m_ppElements[0]->GetSourcePad(2)->m_pPeer, b.pipeline.m_ppElements[1]->GetSinkPad(2));
}

// Pad numbers are read as the 32-bit long of the platform the pipe files
// were written for: text past its range gives the nearest limit before the
// cut to 16 bits, so a huge number never wraps round to a real pad.
TEST(PipeFilesWithPlugins, PadNumbersBeyondThe32BitRangeClampBeforeTheCut) {
  struct Case {
    const char* text;
    Byte2Type pad;
  };
  const Case cases[] = {
      {"4294967296", 65535},   // 2147483647 & 0xFFFF
      {"2147483648", 65535},   // 2147483647 & 0xFFFF
      {"-4294967297", 0},      // -2147483648 & 0xFFFF
      {"-1", 65535},
      {"65538", 2},
      {"2x", 2},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string file = dir.Write("p.pipe", Fill(Fill(
        "plugin @LIB@\nelement EToySource\nproperty Name src\nelement EToyResult\nproperty Name end\n"
        "connect src @PAD@ end @PAD@\n", "LIB", ToyA()), "PAD", c.text));
    Built b(file);
    ASSERT_EQ(b.result, 1) << c.text;
    ASSERT_EQ(b.pipeline.m_b2ConnectionCount, 1) << c.text;
    EXPECT_EQ(b.pipeline.m_ppConnections[0]->m_b2SourcePad, c.pad) << c.text;
    EXPECT_EQ(b.pipeline.m_ppConnections[0]->m_b2SinkPad, c.pad) << c.text;
  }
}

TEST(PipeFilesWithPlugins, NestedPipeStandsAsOneElement) {
  ScratchDir dir;
  dir.Write("inner.pipe",
            "property Tagged yes\n"  // still the outer file's current element
            "element EToyRelay\nproperty Name r1\n"
            "element EToyRelay\nproperty Name r2\n"
            "connect r1 0 r2 0\nsink r1\nsource r2\n");
  std::string outer = dir.Write("outer.pipe", Fill(Fill(
      "plugin @LIB@\n"
      "element EToySource\nproperty Name src\nproperty Count 2\n"
      "pipe @DIR@/inner.pipe\n"
      "property Name inner\n"
      "element EToyResult\nproperty Name end\n"
      "connect src 0 inner 0\nconnect inner 0 end 0\nsink src\n", "LIB", ToyA()), "DIR", dir.Path()));
  Built b(outer);
  ASSERT_EQ(b.result, 1) << b.printed.err;
  EXPECT_NE(b.printed.out.find("Processing pipe file: " + dir.Path() + "/inner.pipe\n"
                               "Setting property Tagged to yes\n"
                               "Instantiating EToyRelay\n"),
            std::string::npos)
      << b.printed.out;
  EXPECT_EQ(Get(b.pipeline, "src", "Tagged"), "yes");
  EXPECT_EQ(b.pipeline.m_i4ElementCount, 3);
  char type[16];
  b.pipeline.m_ppElements[1]->m_Properties.GetProperty("EObjectType", type, sizeof type, nullptr);
  EXPECT_STREQ(type, "EPipeline");
  EXPECT_EQ(b.pipeline.m_ppElements[1]->m_pFramework, &b.framework);
  ASSERT_EQ(b.pipeline.Initialize(), 1);
  EXPECT_EQ(b.pipeline.Run(), 1);
  EXPECT_EQ(Get(b.pipeline, "end", "Arrivals"), "2");
  EXPECT_EQ(Get(b.pipeline, "end", "LastPath"), "/r1/r2");
}

// A cycle in a pipe file is refused at the line that would close it (the
// line is named, in a nested file too), so the build fails instead of the
// first push running round the cycle until the stack is gone.
TEST(PipeFilesWithPlugins, ConnectionClosingACycleIsRefusedAtItsLine) {
  ScratchDir dir;
  const std::string loop = dir.Write("loop.pipe", Fill(
      "plugin @LIB@\nelement EToyRelay\nproperty Name r\nconnect r 0 r 0\nfwprop After 1\n", "LIB", ToyA()));
  Built self(loop);
  EXPECT_EQ(self.result, 0);
  EXPECT_EQ(self.printed.err, "Connection r(0) -> r(0) would close a cycle: line 4 of " + loop + "\n");
  EXPECT_NE(self.printed.out.find("Connecting r(0) -> r(0)\nUnable to connect pipe\n"), std::string::npos);
  char v[4];
  EXPECT_EQ(self.framework.m_Properties.GetProperty("After", v, sizeof v, nullptr), 0);
  EXPECT_EQ(self.pipeline.m_b2ConnectionCount, 0);

  const std::string inner = dir.Write("ring.pipe",
      "# three relays in a ring\n"
      "element EToyRelay\nproperty Name r1\nelement EToyRelay\nproperty Name r2\n"
      "element EToyRelay\nproperty Name r3\n"
      "connect r1 0 r2 0\nconnect r2 0 r3 0\nconnect r3 0 r1 0\n");
  const std::string outer = dir.Write("outer.pipe", Fill(Fill(
      "plugin @LIB@\npipe @DIR@/ring.pipe\n", "LIB", ToyA()), "DIR", dir.Path()));
  Built ring(outer);
  EXPECT_EQ(ring.result, 0);
  EXPECT_EQ(ring.printed.err, "Connection r3(0) -> r1(0) would close a cycle: line 10 of " + inner +
                                  "\nCould not build pipe " + inner + "\n");
}

TEST(PipeFilesWithPlugins, FailureInsideNestedFileStopsTheOuterOne) {
  ScratchDir dir;
  dir.Write("inner.pipe", "element EToyRelay\nproperty Name r1\nelement ENoSuchClass\n");
  std::string outer = dir.Write("outer.pipe", Fill(Fill(
      "plugin @LIB@\npipe @DIR@/inner.pipe\nproperty Name late\nfwprop After 1\n", "LIB", ToyA()), "DIR", dir.Path()));
  Built b(outer);
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(b.printed.err,
            "FRAMEWORK::CreateElement: Could not instantiate: ENoSuchClass\n"
            "Creation of element failed.\n"
            "Could not build pipe " + dir.Path() + "/inner.pipe\n");
  EXPECT_EQ(b.pipeline.m_i4ElementCount, 0);
  // The outer file stopped at the "pipe" line, and a later "property" line
  // run by hand has no current element left to touch.
  char v[4];
  EXPECT_EQ(b.framework.m_Properties.GetProperty("After", v, sizeof v, nullptr), 0);
  const char* property[] = {"property", "Name", "x", nullptr};
  EXPECT_EQ(b.pipeline.ProcessTokens(property), 1);
}

namespace {
std::string InSection(EObject* element, const char* key, const char* section) {
  char value[64];
  if (element->m_Properties.GetProperty(key, value, sizeof value, nullptr, section) == 0) return "<none>";
  return value;
}
}  // namespace

TEST(PipeFilesWithPlugins, ConfigurationSections) {
  ScratchDir dir;
  std::string config = dir.Write("cfg.ini",
                                 "[EToyResult]\nResult=7\nName=configured\n"
                                 "[Extra]\nColour=red\n"
                                 "[EToyRelay]\nMode=relay\n");
  std::string file = dir.Write("p.pipe", Fill(Fill(
      "plugin @LIB@\n"
      "element EToyResult\nproperty Name end\n"
      "element EToyRelay\nproperty Name r\n"
      "config @CFG@ Extra\n", "LIB", ToyA()), "CFG", config));

  // With the flag each element first reads the section named after its
  // class, into that section; "property" lines write section "Standard".
  Built with(file, 1, config);
  ASSERT_EQ(with.result, 1) << with.printed.err;
  EObject* end = with.pipeline.m_ppElements[0];
  EObject* relay = with.pipeline.m_ppElements[1];
  EXPECT_EQ(InSection(end, "Result", "EToyResult"), "7");
  EXPECT_EQ(InSection(end, "Name", "EToyResult"), "configured");
  EXPECT_EQ(InSection(end, "Name", "Standard"), "end");
  EXPECT_EQ(InSection(relay, "Mode", "EToyRelay"), "relay");
  EXPECT_EQ(InSection(relay, "Colour", "Extra"), "red");  // the "config" line
  EXPECT_EQ(InSection(end, "Colour", "Extra"), "<none>");
  EXPECT_NE(with.printed.out.find("Setting property Name to r\nReading config file " + config + ", section Extra\n"),
            std::string::npos) << with.printed.out;

  Built without(file, 0, config);
  ASSERT_EQ(without.result, 1);
  EXPECT_EQ(InSection(without.pipeline.m_ppElements[0], "Result", "EToyResult"), "<none>");
  EXPECT_EQ(InSection(without.pipeline.m_ppElements[1], "Colour", "Extra"), "red");

  // A missing configuration file is no error for "element" lines, but a
  // "config" line that cannot read its section fails.
  std::string bad = dir.Write("bad.pipe", Fill(Fill(
      "plugin @LIB@\nelement EToyRelay\nconfig @CFG@ NoSuchSection\nfwprop After 1\n", "LIB", ToyA()), "CFG", config));
  Built missing(bad, 1, dir.File("absent.ini"));
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(missing.printed.err, "Unable to read config file/section.\n");
  EXPECT_EQ(missing.pipeline.m_i4ElementCount, 1);
}

TEST(PipeFilesWithPlugins, LoadFailureStopsTheFile) {
  ScratchDir dir;
  std::string file = dir.Write("p.pipe", "plugin " + dir.File("nothing.so") + "\nfwprop After 1\n");
  Built b(file);
  EXPECT_EQ(b.result, 0);
  EXPECT_EQ(b.printed.out, "Processing pipe file: " + file + "\nLoading " + dir.File("nothing.so") + "\n");
  const std::string tail = "Could not load plugin " + dir.File("nothing.so") + "\n";
  EXPECT_EQ(b.printed.err.compare(0, 26, "FWPLUGIN: dlopen() Error: "), 0) << b.printed.err;
  ASSERT_GE(b.printed.err.size(), tail.size());
  EXPECT_EQ(b.printed.err.substr(b.printed.err.size() - tail.size()), tail);
}

// A pipe file makes at most kMaxPipeFileElements elements, its nested files
// included; the line that would make one more is refused with a message
// naming the limit and the line. A chain at the limit passes its messages
// on a thread with a 512 KiB stack: no accepted pipe file can run the
// stack out.
TEST(PipeFilesWithPlugins, ElementCountIsBoundedSoEveryAcceptedChainFitsTheStack) {
  ScratchDir dir;
  const int limit = EPipeline::kMaxPipeFileElements;
  auto chain = [&](int relays, const std::string& name) {
    std::string text = "plugin " + ToyA() + "\nelement EToySource\nproperty Name src\nproperty Count 3\n";
    for (int i = 0; i < relays; ++i) text += "element EToyRelay\nproperty Name r" + std::to_string(i) + "\n";
    text += "element EToyResult\nproperty Name end\n";
    std::string previous = "src";
    for (int i = 0; i < relays; ++i) {
      text += "connect " + previous + " 0 r" + std::to_string(i) + " 0\n";
      previous = "r" + std::to_string(i);
    }
    text += "connect " + previous + " 0 end 0\nsink src\nsource end\n";
    return dir.Write(name, text);
  };

  Built full(chain(limit - 2, "full.pipe"));
  ASSERT_EQ(full.result, 1) << full.printed.err;
  EXPECT_EQ(full.pipeline.m_i4ElementCount, limit);
  ASSERT_EQ(full.pipeline.Initialize(), 1);
  struct Run {
    EPipeline* pipeline;
    int result;
  } run{&full.pipeline, -1};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 512 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* context) -> void* {
                  auto* r = static_cast<Run*>(context);
                  r->result = r->pipeline->Run();
                  return nullptr;
                },
                &run),
            0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(Get(full.pipeline, "end", "Arrivals"), "3");

  // One element more: the line of the result element (two lines per element
  // after the plug-in line) is refused, and nothing after it runs.
  const std::string over = chain(limit - 1, "over.pipe");
  Built refused(over);
  EXPECT_EQ(refused.result, 0);
  const int line = 2 + 2 + 2 * (limit - 1) + 1;
  EXPECT_EQ(refused.printed.err, "Pipe file makes more than " + std::to_string(limit) + " elements: line " +
                                     std::to_string(line) + " of " + over + "\n");
  EXPECT_EQ(refused.pipeline.m_i4ElementCount, limit);
  EXPECT_EQ(refused.pipeline.m_b2ConnectionCount, 0);

  // Nested files count with the file that names them.
  std::string half = "plugin " + ToyA() + "\n";
  for (int i = 0; i < limit / 2; ++i) half += "element EToyRelay\nproperty Name h" + std::to_string(i) + "\n";
  const std::string inner = dir.Write("half.pipe", half);
  const std::string outer = dir.Write("outer.pipe", "pipe " + inner + "\npipe " + inner + "\n");
  Built nested(outer);
  EXPECT_EQ(nested.result, 0);
  EXPECT_EQ(nested.printed.err.rfind("Pipe file makes more than " + std::to_string(limit) + " elements: line ", 0),
            0u)
      << nested.printed.err;
}
