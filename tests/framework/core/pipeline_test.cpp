// Pipelines built in code, the pipe-file reader, and pipe files that need
// no plug-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "framework/core/EPipeline.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/PipeFileReader.h"
#include "framework/core/QObject.h"

using namespace VCOM;
using vsd::test::Capture;
using vsd::test::Printed;
using vsd::test::ScratchDir;

namespace {

// Tests point this at a local vector to record the order of EBox Initialize calls and
// destructions, and set it back to nullptr after the pipeline's block ends so no later EBox writes
// into a dead vector.
std::vector<std::string>* g_log = nullptr;

// `ins` sink pads, `outs` source pads; forwards on source pad 0 when it has
// one, else answers with its "Result" (default 1). Logs its Initialize and
// destruction.
class EBox : public EObject {
 public:
  // Only the pad counts and the Initialize result are stored here; pads are created in Initialize,
  // so a Connect made before Initialize can name pads that do not exist yet.
  EBox(const char* name, Byte2Type ins, Byte2Type outs, int init = 1) : m_ins(ins), m_outs(outs), m_init(init) {
    m_Properties.SetProperty("EObjectType", "EBox");
    m_Properties.SetProperty("Name", name);
  }
  // The expected logs show the pipeline deleting its elements in the order they were added, so the
  // pipeline owns every element passed to AddElement.
  ~EBox() override {
    if (g_log) g_log->push_back("delete " + Name());
  }
  std::string Name() {
    char n[64];
    m_Properties.GetProperty("Name", n, sizeof n, "");
    return n;
  }
  // Sink pads get their own number i, and source pads are numbered by the order they are added.
  // Returning m_init lets a test make this element's Initialize fail with 0.
  int Initialize() override {
    if (g_log) g_log->push_back("init " + Name());
    for (Byte2Type i = 0; i < m_ins; ++i) AddSinkPad(new SINKPAD(this, i));
    for (Byte2Type i = 0; i < m_outs; ++i) AddSourcePad(new SOURCEPAD(this));
    return m_init;
  }
  // With a source pad the result is whatever the downstream chain returns. Without one it is this
  // element's "Result" property, or 1 when that is unset. In the first test this is how a push
  // through a ends at b and comes back as 7.
  Byte4Type DataArrived(QObject* message, Byte2Type pad) override {
    ++m_arrivals;
    m_lastPad = pad;
    if (GetSourcePadCount() > 0) return GetSourcePad(0)->Push(message);
    unsigned int result = 1;
    m_Properties.GetProperty("Result", &result, 1u);
    return result;
  }
  // One empty message pushed from source pad 0. The return value is the result of the whole
  // downstream chain, cast to int.
  int Run() override {
    QObject message;
    return static_cast<int>(GetSourcePad(0)->Push(&message));
  }
  Byte2Type m_ins, m_outs;
  int m_init;
  int m_arrivals = 0;
  // 0xFFFF marks that no message has arrived yet.
  Byte2Type m_lastPad = 0xFFFF;
};

}  // namespace

// ---------------------------------------------------------------- in code

TEST(PipelineInCode, ElementsConnectAndStandAsOneElement) {
  std::vector<std::string> log;
  g_log = &log;
  {
    EPipeline pipeline;
    char type[16];
    pipeline.m_Properties.GetProperty("EObjectType", type, sizeof type, nullptr);
    EXPECT_STREQ(type, "EPipeline");
    EBox* a = new EBox("a", 1, 1);
    EBox* b = new EBox("b", 2, 0);
    // A null element is refused with 0 and is not counted.
    EXPECT_EQ(pipeline.AddElement(nullptr), 0);
    ASSERT_EQ(pipeline.AddElement(a), 1);
    ASSERT_EQ(pipeline.AddElement(b), 1);
    // AddElement leaves m_pFramework alone. Pipelines built from pipe files set it on their
    // elements, as the plug-in tests check.
    EXPECT_EQ(a->m_pFramework, nullptr);  // not touched

    // An unknown element name makes Connect fail, and no connection is recorded: the count below
    // is still 1.
    EXPECT_EQ(pipeline.Connect("a", 0, "nobody", 0), 0);
    EXPECT_EQ(pipeline.Connect("a", 0, "b", 1), 1);
    EXPECT_EQ(pipeline.m_b2ConnectionCount, 1);

    // No "SinkElement" yet: no pads.
    EXPECT_EQ(pipeline.GetSinkPadCount(), 0);
    EXPECT_EQ(pipeline.GetSinkPad(0), nullptr);
    // These properties name the pipeline's ends. Initialize resolves them, so the pipeline's sink
    // pads become a's sink pads. Its source pads would be b's, and b has none, hence the count of
    // 0 below.
    pipeline.m_Properties.SetProperty("SinkElement", "a");
    pipeline.m_Properties.SetProperty("SourceElement", "b");
    ASSERT_EQ(pipeline.Initialize(), 1);
    EXPECT_EQ(pipeline.m_pSinkElement, a);
    EXPECT_EQ(pipeline.GetSinkPadCount(), 1);
    EXPECT_EQ(pipeline.GetSinkPad(0), a->GetSinkPad(0));
    EXPECT_EQ(pipeline.GetSourcePadCount(), 0);
    EXPECT_EQ(a->GetSourcePad(0)->m_pPeer, b->GetSinkPad(1));

    // A push into the pipeline's sink pad runs through a to b's pad 1.
    b->m_Properties.SetProperty("Result", 7);
    // A pad with no owner, wired by hand to the pipeline's sink pad, which is a's pad 0. The push
    // goes a → a's source pad 0 → b's sink pad 1, and b answers with its Result of 7.
    SOURCEPAD feed(nullptr);
    feed.m_pPeer = pipeline.GetSinkPad(0);
    QObject message;
    EXPECT_EQ(feed.Push(&message), 7u);
    EXPECT_EQ(b->m_arrivals, 1);
    EXPECT_EQ(b->m_lastPad, 1);
    // The pipeline itself does not handle data sent to it directly and answers 0.
    EXPECT_EQ(pipeline.DataArrived(&message, 0), 0u);
    EXPECT_EQ(pipeline.Run(), 7);  // Run of the sink element

    // The index starts at 9 so the check shows FindElement overwrites it with b's position, 1.
    Byte2Type index = 9;
    EXPECT_EQ(pipeline.FindElement("b", &index), 1);
    EXPECT_EQ(index, 1);
    // With a null index pointer FindElement reports 0 even for a name that exists, and names match
    // case-sensitively.
    EXPECT_EQ(pipeline.FindElement("b", nullptr), 0);
    EXPECT_EQ(pipeline.FindElement("B", &index), 0);
    EXPECT_EQ(pipeline.SetElementProperty("b", "Mode", "fast"), 1);
    EXPECT_EQ(pipeline.SetElementProperty("zz", "Mode", "fast"), 0);
    char mode[8];
    EXPECT_EQ(pipeline.GetElementProperty("b", "Mode", mode, sizeof mode), 1);
    EXPECT_STREQ(mode, "fast");
    EXPECT_EQ(pipeline.GetElementProperty("zz", "Mode", mode, sizeof mode), 0);
    // The number starts at 5, and a missing key leaves it 0: the numeric GetElementProperty writes
    // 0 when the key is absent.
    Byte2Type number = 5;
    EXPECT_EQ(pipeline.GetElementProperty("b", "Result", &number), 1);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(pipeline.GetElementProperty("b", "Absent", &number), 0);
    EXPECT_EQ(number, 0);
  }
  g_log = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"init a", "init b", "delete a", "delete b"}));
}

// The inner pipeline is found by its "Name" property, and its sink pad 0 and source pad 0 are
// those of i1 and i2. Initializing the outer pipeline initializes the inner one too. The run goes
// src → i1 → i2 → end, and end's default result of 1 comes back.
TEST(PipelineInCode, PipelineInsidePipeline) {
  EPipeline outer;
  EPipeline* inner = new EPipeline;
  inner->m_Properties.SetProperty("Name", "inner");
  inner->AddElement(new EBox("i1", 1, 1));
  EBox* i2 = new EBox("i2", 1, 1);
  inner->AddElement(i2);
  inner->Connect("i1", 0, "i2", 0);
  inner->m_Properties.SetProperty("SinkElement", "i1");
  inner->m_Properties.SetProperty("SourceElement", "i2");
  EBox* src = new EBox("src", 0, 1);
  EBox* end = new EBox("end", 1, 0);
  outer.AddElement(src);
  outer.AddElement(inner);
  outer.AddElement(end);
  EXPECT_EQ(outer.Connect("src", 0, "inner", 0), 1);
  EXPECT_EQ(outer.Connect("inner", 0, "end", 0), 1);
  outer.m_Properties.SetProperty("SinkElement", "src");
  ASSERT_EQ(outer.Initialize(), 1);
  EXPECT_EQ(outer.Run(), 1);
  EXPECT_EQ(i2->m_arrivals, 1);
  EXPECT_EQ(end->m_arrivals, 1);
}

// "bad" returns 0, so Initialize stops there: c is never initialized and nothing is printed. All
// three elements are still deleted when the pipeline goes.
TEST(PipelineInCode, InitializeStopsAtFirstFailure) {
  std::vector<std::string> log;
  g_log = &log;
  {
    EPipeline pipeline;
    pipeline.AddElement(new EBox("a", 1, 1));
    pipeline.AddElement(new EBox("bad", 1, 1, 0));
    pipeline.AddElement(new EBox("c", 1, 1));
    pipeline.Connect("a", 0, "c", 0);
    Printed p = Capture([&] { EXPECT_EQ(pipeline.Initialize(), 0); });
    EXPECT_EQ(p.err, "");
  }
  g_log = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"init a", "init bad", "delete a", "delete bad", "delete c"}));

  // Connect accepts pad 1 because pads are only checked when Initialize links them. The bad pad
  // number is reported there.
  EPipeline wrongPad;
  wrongPad.AddElement(new EBox("a", 0, 1));
  wrongPad.AddElement(new EBox("b", 1, 0));
  wrongPad.Connect("a", 0, "b", 1);  // b has only sink pad 0
  Printed p = Capture([&] { EXPECT_EQ(wrongPad.Initialize(), 0); });
  EXPECT_EQ(p.err, "EPipeline::Initialize(): No sink or source pad\n");

  // An empty pipeline initializes with 1 but cannot run, because no sink element was named.
  EPipeline noSink;
  Printed r = Capture([&] { EXPECT_EQ(noSink.Initialize(), 1); EXPECT_EQ(noSink.Run(), 0); });
  EXPECT_EQ(r.err, "EPipeline::Run(): Error: No sink element.\n");
}

// After 20 connections the capacity reads 32. Every pair is still linked by Initialize, pad i to
// pad i.
TEST(PipelineInCode, ConnectionsGrowPastSixteen) {
  EPipeline pipeline;
  pipeline.AddElement(new EBox("a", 0, 20));
  pipeline.AddElement(new EBox("b", 20, 0));
  for (Byte2Type i = 0; i < 20; ++i) ASSERT_EQ(pipeline.Connect("a", i, "b", i), 1);
  EXPECT_EQ(pipeline.m_b2ConnectionCapacity, 32);
  ASSERT_EQ(pipeline.Initialize(), 1);
  // Element 1 was added as an EBox, so the cast holds.
  EBox* b = static_cast<EBox*>(pipeline.m_ppElements[1]);
  for (Byte2Type i = 0; i < 20; ++i) EXPECT_EQ(pipeline.m_ppElements[0]->GetSourcePad(i)->m_pPeer, b->GetSinkPad(i));
}

// A push into a cycle would never return: a connection that closes one is
// refused, whether it is a loop on one element, a longer ring, or a ring
// through a nested pipeline. Paths that join again without a ring stay.
TEST(PipelineInCode, ConnectionClosingACycleIsRefused) {
  // Every element here has two pads each way. Each connection below goes from source pad 0 to sink
  // pad 1, so only the order of elements decides whether a ring forms.
  EPipeline pipeline;
  for (const char* name : {"a", "b", "c", "d"}) pipeline.AddElement(new EBox(name, 2, 2));
  EPipeline* inner = new EPipeline;
  inner->m_Properties.SetProperty("Name", "inner");
  inner->AddElement(new EBox("i1", 1, 1));
  inner->AddElement(new EBox("i2", 1, 1));
  ASSERT_EQ(inner->Connect("i1", 0, "i2", 0), 1);
  // The inner pipeline refuses its own ring before it is nested.
  EXPECT_EQ(inner->Connect("i2", 0, "i1", 0), 0);
  inner->m_Properties.SetProperty("SinkElement", "i1");
  inner->m_Properties.SetProperty("SourceElement", "i2");
  pipeline.AddElement(inner);

  struct Step {
    const char* from;
    const char* to;
    int result;
  };
  // Traced: c→a closes a→b→c→a. d→b closes b→d→b. inner→inner closes i2→i1. inner→a closes
  // a→b→d→inner→a. The six accepted are a→b, b→c, a→c, c→d, b→d and d→inner.
  const Step steps[] = {
      {"a", "a", 0},          // a loop on one element
      {"a", "b", 1}, {"b", "c", 1},
      {"c", "a", 0},          // a ring of three
      {"a", "c", 1},          // a second path into c, no ring
      {"c", "d", 1}, {"b", "d", 1},
      {"d", "b", 0},          // a ring through two paths
      {"inner", "inner", 0},  // i2 feeds i1 again
      {"d", "inner", 1},
      {"inner", "a", 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(pipeline.Connect(s.from, 0, s.to, 1), s.result) << s.from << " -> " << s.to;
  }
  EXPECT_EQ(pipeline.m_b2ConnectionCount, 6);
  EXPECT_EQ(inner->m_b2ConnectionCount, 1);
}

// The property table is a null-terminated array, and this test fixes its order.
TEST(PipelineInCode, PropertyTableInOrder) {
  std::vector<std::string> names;
  for (const char* const* p = EPipeline::m_pachProperties; *p != nullptr; ++p) names.push_back(*p);
  EXPECT_EQ(names, (std::vector<std::string>{"EObjectType", "Name", "SinkElement", "SourceElement", "SingleThreaded"}));
}

// ---------------------------------------------------------------- reader

struct ReaderCase {
  // The bytes given to the reader; an empty input is read from an empty temporary file.
  std::string input;
  std::vector<int> results;  // per call of Next, up to and including kEnd
  std::vector<std::vector<std::string>> tokens;  // tokens of each kLine
  std::vector<bool> comment;                     // IsBlankOrComment of each kLine
};

// Traced limits: 255 characters before the line end pass and 256 give kLineTooLong; 14 tokens pass
// and 15 give kTooManyTokens. Either error ends the case without kEnd. A line counts as a comment
// only when its first token starts with "#", and such lines may exceed both limits.
TEST(PipeFileReader, SplitsBoundsAndRefuses) {
  const std::string l255(255, 'x');
  const std::string l256(256, 'x');
  std::string fourteen, fifteen;
  for (int i = 0; i < 14; ++i) fourteen += "t" + std::to_string(i) + " ";
  fifteen = fourteen + "t14";
  std::vector<std::string> fourteenTokens;
  for (int i = 0; i < 14; ++i) fourteenTokens.push_back("t" + std::to_string(i));
  const int L = PipeFileReader::kLine, E = PipeFileReader::kEnd, LONG = PipeFileReader::kLineTooLong,
            MANY = PipeFileReader::kTooManyTokens;
  const ReaderCase cases[] = {
      {"", {E}, {}, {}},
      {"a b\tc\n", {L, E}, {{"a", "b", "c"}}, {false}},
      {" \t lead   trail \t\n", {L, E}, {{"lead", "trail"}}, {false}},
      {"x y\r\n", {L, E}, {{"x", "y"}}, {false}},
      {"x\r\r\n\n", {L, L, E}, {{"x"}, {}}, {false, true}},
      {"last", {L, E}, {{"last"}}, {false}},
      {"#plugin a\n a #b\n  # c\n", {L, L, L, E}, {{"#plugin", "a"}, {"a", "#b"}, {"#", "c"}}, {true, false, true}},
      {l255 + "\n", {L, E}, {{l255}}, {false}},
      {l255 + "\r\n", {L, E}, {{l255}}, {false}},
      {l255, {L, E}, {{l255}}, {false}},
      {l256 + "\nnext\n", {LONG}, {}, {}},
      {fourteen + "\n", {L, E}, {fourteenTokens}, {false}},
      {fifteen + "\n", {MANY}, {}, {}},
      // Comments may be long and wordy; the next line is read whole.
      {"# " + fifteen + "\n#" + std::string(400, 'c') + "\nok\n", {L, L, L, E}, {{}, {}, {"ok"}}, {true, true, false}},
  };
  for (const ReaderCase& c : cases) {
    // fmemopen opens the string read-only, so the const_cast never leads to a write.
    std::FILE* f = fmemopen(const_cast<char*>(c.input.data()), c.input.size(), "r");
    if (c.input.empty()) f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    PipeFileReader reader(f);
    std::size_t line = 0;
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      int r = reader.Next();
      ASSERT_EQ(r, c.results[i]) << "input '" << c.input.substr(0, 40) << "' call " << i;
      // Only kLine results carry tokens; the last expected result ends each case.
      if (r != L) continue;
      EXPECT_EQ(reader.IsBlankOrComment(), c.comment[line]) << c.input.substr(0, 40);
      // An empty expected list skips the token check, which is how blank and comment lines are
      // written in the cases.
      if (!c.tokens[line].empty()) {
        std::vector<std::string> got;
        for (int t = 0; t < reader.TokenCount(); ++t) got.push_back(reader.Tokens()[t]);
        EXPECT_EQ(got, c.tokens[line]) << c.input.substr(0, 40);
        // Tokens() is null-terminated just past TokenCount.
        EXPECT_EQ(reader.Tokens()[reader.TokenCount()], nullptr);
      }
      ++line;
    }
    std::fclose(f);
  }
}

// ---------------------------------------------------------------- pipe files

struct PipeCase {
  const char* name;
  std::string text;     // "@DIR@" becomes the scratch folder
  int result;
  std::string out;      // "@DIR@" as above; "@FILE@" the pipe file's path
  std::string err;
};

// Each case gets a fresh framework and pipeline. Failing cases end with "fwprop After 1", and the
// check below proves that line never ran.
TEST(PipeFiles, LinesWithoutPlugins) {
  ScratchDir dir;
  dir.Write("self.pipe", "pipe " + dir.File("self.pipe") + "\n");
  const std::string opened = "Processing pipe file: @FILE@\n";
  // Without a current element, "property" and "config" lines are skipped quietly. Extra words
  // after "sink" are ignored, and a missing value sets an empty string. Short lines fail with
  // "Missing argument", and the keyword is case-sensitive.
  const PipeCase cases[] = {
      {"only comments and blanks", "# c\n\n \t \n#x y z\n", 1, opened, ""},
      {"property without element does nothing", "property Name x\nconfig /no/such.ini S\n", 1, opened, ""},
      {"framework property", "fwprop Debug 2\nfwprop Empty\n", 1,
       opened + "Setting framework property Debug to 2\nSetting framework property Empty to \n", ""},
      {"sink and source", "sink s1 extra words\nsource\n", 1,
       opened + "Setting sink element to s1\nSetting source element to \n", ""},
      {"unknown keyword stops the file", "Plugin x\nfwprop After 1\n", 0, opened + "Unknown token Plugin\n", ""},
      {"no element without plug-ins", "element ETee\nfwprop After 1\n", 0, opened + "Instantiating ETee\n",
       "FRAMEWORK::CreateElement: Could not instantiate: ETee\nCreation of element failed.\n"},
      {"connect unknown names", "connect a 0 b 1\n", 0, opened + "Connecting a(0) -> b(1)\nUnable to connect pipe\n", ""},
      {"nested file missing", "pipe @DIR@/none.pipe\n", 0,
       opened + "Processing pipe file: @DIR@/none.pipe\nUnable to open pipefile @DIR@/none.pipe\n",
       "Could not build pipe @DIR@/none.pipe\n"},
      {"missing argument", "plugin\n", 0, opened, "Missing argument in pipe file line: plugin\n"},
      {"connect short", "connect a 0 b\n", 0, opened, "Missing argument in pipe file line: connect\n"},
      {"config short", "config file.ini\n", 0, opened, "Missing argument in pipe file line: config\n"},
      {"property without key", "property\n", 0, opened, "Missing argument in pipe file line: property\n"},
      {"too many tokens", "fwprop a b c d e f g h i j k l m n\n", 0, opened,
       "Pipe file line with more than 14 tokens in @FILE@\n"},
      {"line too long", "fwprop k " + std::string(300, 'v') + "\n", 0, opened,
       "Pipe file line longer than 255 characters in @FILE@\n"},
  };
  int n = 0;
  for (const PipeCase& c : cases) {
    FRAMEWORK framework;
    EPipeline pipeline;
    pipeline.m_pFramework = &framework;
    std::string file = dir.Write("case" + std::to_string(n++) + ".pipe", vsd::test::Fill(c.text, "DIR", dir.Path()));
    int result = -1;
    Printed p = Capture([&] { result = pipeline.BuildPipe(file.c_str()); });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(p.out, vsd::test::Fill(vsd::test::Fill(c.out, "FILE", file), "DIR", dir.Path())) << c.name;
    EXPECT_EQ(p.err, vsd::test::Fill(vsd::test::Fill(c.err, "FILE", file), "DIR", dir.Path())) << c.name;
    // "none" is the default GetProperty falls back to, so it only appears when "After" was never
    // set.
    char value[8] = "unset";
    framework.m_Properties.GetProperty("After", value, sizeof value, "none");
    EXPECT_STREQ(value, "none") << c.name << ": a line after a failure was run";
  }
}

// "fwprop Empty" stores an empty string, so the default "x" is not returned.
TEST(PipeFiles, FrameworkPropertiesAndPipelineEnds) {
  ScratchDir dir;
  std::string file = dir.Write("p.pipe", "fwprop Debug 2\nfwprop Empty\nsink s1\nsource src\n");
  FRAMEWORK framework;
  EPipeline pipeline;
  pipeline.m_pFramework = &framework;
  Capture([&] { EXPECT_EQ(pipeline.BuildPipe(file.c_str()), 1); });
  char v[8];
  EXPECT_EQ(framework.m_Properties.GetProperty("Debug", v, sizeof v, nullptr), 1);
  EXPECT_STREQ(v, "2");
  EXPECT_EQ(framework.m_Properties.GetProperty("Empty", v, sizeof v, "x"), 1);
  EXPECT_STREQ(v, "");
  pipeline.m_Properties.GetProperty("SinkElement", v, sizeof v, nullptr);
  EXPECT_STREQ(v, "s1");
  pipeline.m_Properties.GetProperty("SourceElement", v, sizeof v, nullptr);
  EXPECT_STREQ(v, "src");
}

TEST(PipeFiles, RefusesWithoutFrameworkAndNestsOnlySoDeep) {
  ScratchDir dir;
  std::string file = dir.Write("p.pipe", "fwprop A 1\n");
  EPipeline loose;
  // Without a framework BuildPipe fails before it prints that it is processing the file.
  Printed p = Capture([&] { EXPECT_EQ(loose.BuildPipe(file.c_str()), 0); });
  EXPECT_EQ(p.err, "Framework has not been set on EPipeline.\n");
  EXPECT_EQ(p.out, "");

  // A file that names itself ends with an error at the nesting limit.
  std::string self = dir.File("self.pipe");
  dir.Write("self.pipe", "pipe " + self + "\n");
  FRAMEWORK framework;
  EPipeline pipeline;
  pipeline.m_pFramework = &framework;
  // Each level of nesting that fails adds its own "Could not build pipe" line. That is kMaxNesting
  // + 1 lines after the single nesting-limit message, and no element is made.
  Printed q = Capture([&] { EXPECT_EQ(pipeline.BuildPipe(self.c_str()), 0); });
  std::string expectedErr = "Pipe files nested more than 32 deep: " + self + "\n";
  for (int i = 0; i <= EPipeline::kMaxNesting; ++i) expectedErr += "Could not build pipe " + self + "\n";
  EXPECT_EQ(q.err, expectedErr);
  EXPECT_EQ(pipeline.m_i4ElementCount, 0);
}

// ProcessTokens takes one null-terminated line of tokens. An empty line returns 1 and does
// nothing, and an unknown keyword returns 0 with its message on standard output.
TEST(PipeFiles, ProcessTokensRunsOneLine) {
  FRAMEWORK framework;
  EPipeline pipeline;
  pipeline.m_pFramework = &framework;
  const char* fw[] = {"fwprop", "Key", "Value", nullptr};
  const char* unknown[] = {"nothing", nullptr};
  const char* none[] = {nullptr};
  Printed p = Capture([&] {
    EXPECT_EQ(pipeline.ProcessTokens(fw), 1);
    EXPECT_EQ(pipeline.ProcessTokens(unknown), 0);
    EXPECT_EQ(pipeline.ProcessTokens(none), 1);
  });
  EXPECT_EQ(p.out, "Setting framework property Key to Value\nUnknown token nothing\n");
}
