// The seven built-in elements, each alone in the element harness (or wired
// to another built-in where the pair is the point): what they create, what
// they pass on, what they print and what they return.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/builtins/EDeserialize.h"
#include "framework/builtins/EDevNull.h"
#include "framework/builtins/EPassthrough.h"
#include "framework/builtins/ESerialize.h"
#include "framework/builtins/ESink.h"
#include "framework/builtins/ESource.h"
#include "framework/builtins/ETee.h"
#include "framework/builtins/FWElementsFactory.h"
#include "framework/core/FlibFactory.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"
#include "tests/engine/core/messages/MessageTestSupport.h"
#include "tests/framework/core/CoreTestSupport.h"
#include "tests/support/ElementHarness.h"

namespace {

using vsd::test::Capture;
using vsd::test::ElementHarness;

// An absent "EObjectType" reads as the empty default, so such an element fails the comparison.
std::string Type(VCOM::EObject& e) {
  char type[64];
  e.m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  return type;
}

TEST(BuiltinFactory, MakesTheSevenElementsByExactName) {
  FACTORY::FWElementsFactory factory;
  for (const char* name : {"EDevNull", "EPassthrough", "ETee", "ESource", "ESink", "ESerialize", "EDeserialize"}) {
    std::unique_ptr<VCOM::EObject> e(factory.CreateElement(name));
    ASSERT_NE(e, nullptr) << name;
    // Each of the seven names gives an element whose "EObjectType" is that name.
    EXPECT_EQ(Type(*e), name);
  }
  // Names match exactly: a case change, a trailing blank, the empty name or another element's name
  // gives null.
  for (const char* name : {"etee", "ETee ", "EDS", "EPipeline", ""}) {
    EXPECT_EQ(factory.CreateElement(name), nullptr) << name;
  }
  // This factory makes elements only, no messages.
  EXPECT_EQ(factory.CreateQObject("QObject"), nullptr);
}

// The framework library's table lists them too.
TEST(BuiltinFactory, FrameworkMakesThemByName) {
  FACTORY::FWElementsFactory elements;
  FACTORY::FWLibFactory messages;
  VCOM::FRAMEWORK framework;
  // Both the message factory and the element factory are installed before elements are made
  // through the framework.
  vsd::test::InstallFactories(framework, {&messages, &elements});
  std::unique_ptr<VCOM::EObject> tee(framework.CreateElement("ETee"));
  ASSERT_NE(tee, nullptr);
  // An element made through the framework points back to it.
  EXPECT_EQ(tee->m_pFramework, &framework);
}

TEST(Tee, SourcePadCountsFollowTotalSourcePads) {
  struct Case {
    const char* value;  // null: property absent
    VCOM::Byte2Type pads;
  } cases[] = {{nullptr, 2}, {"0", 0}, {"1", 1}, {"5", 5}};
  for (const Case& c : cases) {
    ElementHarness h(new VCOM::ETee);
    if (c.value != nullptr) h.Element().m_Properties.SetProperty("TotalSourcePads", c.value);
    ASSERT_EQ(h.Start(), 1);
    EXPECT_EQ(h.Element().GetSinkPadCount(), 1);
    EXPECT_EQ(h.Element().GetSourcePadCount(), c.pads);
    VCOM::QObject message;
    // The push returns 1 in every case, even with no pad to pass to.
    EXPECT_EQ(h.Push(&message), 1u);
    // Every source pad gets exactly one copy of the message.
    for (VCOM::Byte2Type pad = 0; pad < c.pads; ++pad) EXPECT_EQ(h.Output(pad).Count(), 1u);
  }
}

// "TotalSourcePads" is read as unsigned 32-bit: -1 asks for more pads than
// an element can number, and the set-up fails instead of looping on.
TEST(Tee, RefusesMorePadsThanItCanNumber) {
  ElementHarness h(new VCOM::ETee);
  h.Element().m_Properties.SetProperty("TotalSourcePads", -1);
  EXPECT_EQ(h.Start(), 0);
  // Pads are made up to 65520 before the start reports failure.
  EXPECT_EQ(h.Element().GetSourcePadCount(), 65520);
}

TEST(Tee, StopsAtTheFirstFailingReceiver) {
  ElementHarness h(new VCOM::ETee);
  h.Element().m_Properties.SetProperty("TotalSourcePads", 3);
  ASSERT_EQ(h.Start(), 1);
  // The middle receiver fails, so the tee stops there: the third gets nothing and the push returns
  // 0.
  h.Output(1).SetResult(0);
  VCOM::QObject message;
  EXPECT_EQ(h.Push(&message), 0u);
  EXPECT_EQ(h.Output(0).Count(), 1u);
  EXPECT_EQ(h.Output(1).Count(), 1u);
  EXPECT_EQ(h.Output(2).Count(), 0u);

  h.Output(1).SetResult(1);
  h.Output(2).SetResult(6);
  // When all succeed, the push returns the last receiver's result, 6.
  EXPECT_EQ(h.Push(&message), 6u) << "the last push result";
}

TEST(Source, SendsOneMessageAThousandTimesCounting) {
  ElementHarness h(new VCOM::ESource);
  ASSERT_EQ(h.Start(), 1);
  EXPECT_EQ(h.Element().GetSourcePadCount(), 1);
  EXPECT_EQ(h.Element().GetSinkPadCount(), 0);
  VCOM::QObject message;
  // A source has no sink pad, so anything arriving is refused with 0.
  EXPECT_EQ(h.Element().DataArrived(&message, 0), 0u);
  h.Output(0).SetResult(0);  // results are not looked at
  // Run sends 1000 messages of type QObject, with "Count" going from 0 to 999, and returns 1
  // whatever the receivers return.
  EXPECT_EQ(h.Element().Run(), 1);
  ASSERT_EQ(h.Output(0).Count(), 1000u);
  EXPECT_EQ(h.Output(0).Type(0), "QObject");
  EXPECT_EQ(h.Output(0).Property(0, "Count"), "0");
  EXPECT_EQ(h.Output(0).Property(999, "Count"), "999");

  ElementHarness none(new VCOM::ESource);
  none.Element().m_Properties.SetProperty("TotalSourcePads", 0);
  ASSERT_EQ(none.Start(), 1);
  // With no source pad, Run returns 0.
  EXPECT_EQ(none.Element().Run(), 0) << "a source needs a pad";
}

TEST(Source, IntoASinkPrintsOneLinePerMessage) {
  VCOM::ESource source;
  VCOM::ESink sink;
  ASSERT_EQ(source.Initialize(), 1);
  ASSERT_EQ(sink.Initialize(), 1);
  // Wired by hand, without the harness: the source pad's peer is the sink's pad.
  source.GetSourcePad(0)->m_pPeer = sink.GetSinkPad(0);
  int result = 0;
  const vsd::test::Printed printed = Capture([&] { result = source.Run(); });
  EXPECT_EQ(result, 1);
  std::string expected;
  // The sink prints one line per message, naming its type.
  for (int i = 0; i < 1000; ++i) expected += "ESink::DataArrived: QObject\n";
  EXPECT_EQ(printed.out, expected);
  // The sink returns 1 even for a null message.
  EXPECT_EQ(sink.DataArrived(nullptr, 0), 1u);
}

TEST(Passthrough, PassesOnAndReturnsTheReceiversResult) {
  ElementHarness h(new VCOM::EPassthrough);
  h.Element().m_Properties.SetProperty("Name", "entry");
  ASSERT_EQ(h.Start(), 1);
  // The receiver's result, 7, is returned unchanged.
  h.Output(0).SetResult(7);
  VCOM::QObject message;
  message.m_Properties.SetProperty("QObjectType", "QEndPage");
  vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Push(&message), 7u); });
  // Without Debug nothing is printed.
  EXPECT_EQ(printed.out, "");
  ASSERT_EQ(h.Output(0).Count(), 1u);
  EXPECT_EQ(h.Output(0).Type(0), "QEndPage");

  VCOM::EPassthrough uninitialised;
  // An element that was never initialised refuses a message with 0.
  EXPECT_EQ(uninitialised.DataArrived(&message, 0), 0u);
}

TEST(Passthrough, TracesWithDebug) {
  ElementHarness h(new VCOM::EPassthrough);
  h.Element().m_Properties.SetProperty("Name", "entry");
  h.Element().m_Properties.SetProperty("Debug", 1);
  ASSERT_EQ(h.Start(), 1);
  h.Output(0).SetResult(0);
  VCOM::QObject message;
  message.m_Properties.SetProperty("QObjectType", "QEndPage");
  vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Push(&message), 0u); });
  // With Debug there is one line before passing the message on and one with the receiver's result
  // after.
  EXPECT_EQ(printed.out, "EPassthrough::entry: QEndPage\nEPassthrough::entry: QEndPage, rv=0\n");
}

TEST(DevNull, DiscardsAndNotesWithDebug) {
  struct Case {
    int debug;
    const char* out;
  } cases[] = {
      {1, "EDevNull - bin: DataArrived(0): QObjectType = QObject\n"},
      {0, ""},
  };
  // Each case uses a fresh harness, so the failure count checked below starts from zero every
  // time.
  for (const Case& c : cases) {
    ElementHarness h(new VCOM::EDevNull);
    h.Element().m_Properties.SetProperty("Name", "bin");
    h.Element().m_Properties.SetProperty("Debug", c.debug);
    ASSERT_EQ(h.Start(), 1);
    EXPECT_EQ(h.Element().GetSinkPadCount(), 1);
    EXPECT_EQ(h.Element().GetSourcePadCount(), 0);
    VCOM::QObject message;
    // The message is discarded and 1 returned; only Debug decides whether a note is printed.
    vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Push(&message), 1u); });
    EXPECT_EQ(printed.out, c.out);
    printed = Capture([&] { EXPECT_EQ(h.Element().DataArrived(nullptr, 0), 0u); });
    EXPECT_EQ(printed.err, "ERROR: EDevNull - bin: DataArrived(0): QObject pointer is NULL\n");
    // A null message, whatever the Debug setting, prints an error, returns 0 and adds one to the
    // framework's failure count.
    EXPECT_EQ(h.Framework().m_i4Failed, 1);
  }
}

// A message whose text form cannot be written.
class Unwritable : public VCOM::QObject {
 public:
  Unwritable() { m_Properties.SetProperty("QObjectType", "Unwritable"); }
  // Serialize always fails here, to drive the recorder's error path.
  int Serialize(VCOM::SWrite*) override { return 0; }
};

class Recorder : public testing::Test {
 protected:
  // The recording path lies in this test's scratch folder.
  std::string Recording() const { return m_dir.File("rec.txt"); }
  vsd::test::ScratchDir m_dir;
};

TEST_F(Recorder, WritesTheTextFormAndPassesOn) {
  VCOM::QObject first;
  first.m_Properties.SetProperty("Count", 3);
  VCOM::QObject second;
  second.m_Properties.SetProperty("QObjectType", "QEndDoc");
  {
    ElementHarness h(new VCOM::ESerialize);
    h.Element().m_Properties.SetProperty("Filename", Recording().c_str());
    // Passthrough 1 gives the recorder one source pad.
    h.Element().m_Properties.SetProperty("Passthrough", 1);
    ASSERT_EQ(h.Start(), 1);
    ASSERT_EQ(h.Element().GetSourcePadCount(), 1);
    h.Output(0).SetResult(5);
    // The receiver's result, 5, is what the push returns.
    EXPECT_EQ(h.Push(&first), 5u);
    EXPECT_EQ(h.Push(&second), 5u);
    EXPECT_EQ(h.Output(0).Count(), 2u);
  }
  // The harness scope has ended, so the element is gone before the file is read. Each message is
  // written as its type line followed by its counted property lines, with QObjectType first as the
  // message's own first entry.
  EXPECT_EQ(vsd::test::ReadFile(Recording()),
            "QObject\nm_b2PropertyCount=2\nQObjectType=QObject\nCount=3\n"
            "QEndDoc\nm_b2PropertyCount=1\nQObjectType=QEndDoc\n");
}

TEST_F(Recorder, WithoutPassthroughReturnsTheWriteResult) {
  ElementHarness h(new VCOM::ESerialize);
  h.Element().m_Properties.SetProperty("Filename", Recording().c_str());
  ASSERT_EQ(h.Start(), 1);
  // Without Passthrough there is no source pad, and the push returns the write result, 1.
  EXPECT_EQ(h.Element().GetSourcePadCount(), 0);
  VCOM::QObject message;
  EXPECT_EQ(h.Push(&message), 1u);
}

TEST_F(Recorder, StopsAtAFailingReceiver) {
  ElementHarness h(new VCOM::ESerialize);
  h.Element().m_Properties.SetProperty("Filename", Recording().c_str());
  // Passthrough 2 gives two pads. The first receiver fails, so the second is never reached.
  h.Element().m_Properties.SetProperty("Passthrough", 2);
  ASSERT_EQ(h.Start(), 1);
  h.Output(0).SetResult(0);
  VCOM::QObject message;
  EXPECT_EQ(h.Push(&message), 0u);
  EXPECT_EQ(h.Output(1).Count(), 0u);
}

TEST_F(Recorder, ReportsWhatItCannotWrite) {
  ElementHarness h(new VCOM::ESerialize);
  h.Element().m_Properties.SetProperty("Name", "rec");
  h.Element().m_Properties.SetProperty("Filename", Recording().c_str());
  ASSERT_EQ(h.Start(), 1);
  Unwritable message;
  // A message whose Serialize fails is reported with its type, and the push returns 0.
  vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Push(&message), 0u); });
  EXPECT_EQ(printed.err, "ERROR: ESerialize - rec: DataArrived(0): QObject failed to serialize: QObjectType = Unwritable\n");
  printed = Capture([&] { EXPECT_EQ(h.Element().DataArrived(nullptr, 0), 0u); });
  EXPECT_EQ(printed.err, "ERROR: ESerialize - rec: DataArrived(0): QObject pointer is NULL\n");
}

// A recording that cannot be made, or whose bytes do not reach the file,
// fails with an error instead of ending as a success with nothing recorded.
TEST_F(Recorder, AFileThatCannotBeMadeFailsTheStart) {
  // A path inside a missing folder and the scratch folder itself both fail to open, so Start
  // returns 0 with an error.
  for (const std::string& path : {m_dir.File("no/such/folder/rec.txt"), m_dir.Path()}) {
    ElementHarness h(new VCOM::ESerialize);
    h.Element().m_Properties.SetProperty("Name", "rec");
    h.Element().m_Properties.SetProperty("Filename", path.c_str());
    vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Start(), 0) << path; });
    EXPECT_EQ(printed.err, "ERROR: ESerialize - rec: Unable to open " + path + "\n");
  }
}

TEST_F(Recorder, AWriteThatDoesNotReachTheFileFailsTheMessage) {
  ElementHarness h(new VCOM::ESerialize);
  h.Element().m_Properties.SetProperty("Name", "rec");
  // /dev/full opens but every write to it fails, so Start succeeds and the message fails.
  h.Element().m_Properties.SetProperty("Filename", "/dev/full");
  h.Element().m_Properties.SetProperty("Passthrough", 1);
  ASSERT_EQ(h.Start(), 1);
  VCOM::QObject message;
  vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Push(&message), 0u); });
  EXPECT_EQ(printed.err, "ERROR: ESerialize - rec: DataArrived(0): QObject could not be written: QObjectType = QObject\n");
  // A message that was not written is not passed on.
  EXPECT_EQ(h.Output(0).Count(), 0u);
}

// A message with one block: "b" (or a longer name) with count bytes.
class OneBlock : public VCOM::QObject {
 public:
  // m_bytes holds count copies of one byte value.
  OneBlock(std::string name, int count) : m_name(std::move(name)), m_bytes(count, 0x5A) {
    m_Properties.SetProperty("QObjectType", "OneBlock");
  }
  int Serialize(VCOM::SWrite* writer) override {
    // The message writes a single named block and nothing else.
    return writer->SerializeBlock(m_name.c_str(), m_bytes.data(), static_cast<int>(m_bytes.size()));
  }
  std::string m_name;
  std::vector<VCOM::ByteType> m_bytes;
};

// The file reader holds lines of 262143 characters: "name=" and the block's
// 4 characters per 3 bytes must fit, or the recording could not be played.
TEST_F(Recorder, ReportsABlockTooLongToBeReadBack) {
  struct Case {
    const char* name;
    int count;
    bool readable;
  };
  // A block of n bytes takes 4 characters per started group of 3, plus the name and '='. 196605
  // bytes are 65535 full groups, 262140 characters. 196606 bytes start a 65536th group, giving
  // 262144. 196604 bytes still need 65535 groups, because the last group is partial.
  const Case cases[] = {
      {"bb", 196605, true},    // 2 + 1 + 262140 = 262143
      {"bbb", 196605, false},  // 262144
      {"b", 196606, false},    // 1 + 1 + 262144
      {"b", 196604, true},     // 4 * 65535 all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.count));
    ElementHarness h(new VCOM::ESerialize);
    h.Element().m_Properties.SetProperty("Name", "rec");
    h.Element().m_Properties.SetProperty("Filename", Recording().c_str());
    ASSERT_EQ(h.Start(), 1);
    OneBlock message(c.name, c.count);
    // A block that fits returns 1; a block too long returns 0 with an error.
    vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Push(&message), c.readable ? 1u : 0u); });
    EXPECT_EQ(printed.err, c.readable ? std::string()
                                      : "ERROR: ESerialize - rec: DataArrived(0): QObject holds a block too long "
                                        "to be read back: QObjectType = OneBlock\n");
    // A recording that fits plays back to the same bytes.
    if (c.readable) {
      VCOM::SFileRead reader(Recording().c_str());
      std::vector<VCOM::ByteType> back(c.count);
      EXPECT_EQ(reader.DeserializeBlock(back.data(), c.count), 1);
      EXPECT_EQ(back, message.m_bytes);
    }
  }
}

// A file name longer than the element's 255-character buffer is refused:
// cut to fit, it would name (and overwrite) another file.
TEST_F(Recorder, RefusesAFileNameTooLongToHold) {
  const std::string cut = m_dir.File(std::string(255, 'r'));
  // cut is the folder plus 255 'r's; name adds more so that it cannot fit.
  const std::string name = cut + "-and-more";
  ElementHarness h(new VCOM::ESerialize);
  h.Element().m_Properties.SetProperty("Name", "rec");
  h.Element().m_Properties.SetProperty("Filename", name.c_str());
  vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Start(), 0); });
  EXPECT_EQ(printed.err, "ERROR: ESerialize - rec: Filename is too long\n");
  // cut.substr(0, 255) is the first 255 characters of the path, what a 255-character buffer would
  // keep. No file of that name may exist.
  EXPECT_NE(access(cut.substr(0, 255).c_str(), F_OK), 0) << "the cut name was created";
  VCOM::SFileWrite writer(name.c_str(), 0);
  // The file writer and reader refuse the long name too: nothing is written and no line is read.
  EXPECT_EQ(writer.WriteData("x", 1), 0u);
  VCOM::SFileRead reader(name.c_str());
  EXPECT_EQ(reader.ReadLine(), nullptr);
}

class Player : public Recorder {
 protected:
  // The factories are installed so EDeserialize can make each message by the class name on its
  // type line.
  void SetUp() override { vsd::test::InstallFactories(m_framework, {&m_messages, &m_elements}); }
  FACTORY::FWLibFactory m_messages;
  FACTORY::FWElementsFactory m_elements;
  VCOM::FRAMEWORK m_framework;
};

TEST_F(Player, SendsOneRecordedMessagePerRun) {
  m_dir.Write("rec.txt",
              "QObject\nm_b2PropertyCount=2\nQObjectType=QObject\nCount=3\n"
              "QObject\nm_b2PropertyCount=2\nQObjectType=QEndDoc\nAbortFlag=1\n");
  // The element is made through the framework so it is tied to that framework.
  ElementHarness h(m_framework.CreateElement("EDeserialize"), &m_framework);
  h.Element().m_Properties.SetProperty("Name", "play");
  h.Element().m_Properties.SetProperty("Filename", Recording().c_str());
  h.Element().m_Properties.SetProperty("Debug", 1);
  ASSERT_EQ(h.Start(), 1);
  EXPECT_EQ(h.Element().GetSourcePadCount(), 1);
  // The player has no sink pad and refuses anything arriving.
  EXPECT_EQ(h.Element().DataArrived(nullptr, 0), 0u);
  h.Output(0).SetResult(4);
  // Each Run sends one recorded message and returns the receiver's result, 4.
  vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Element().Run(), 4); });
  EXPECT_EQ(printed.out, "EDeserialize - play: Run(): QObjectType = QObject\n");
  ASSERT_EQ(h.Output(0).Count(), 1u);
  EXPECT_EQ(h.Output(0).Property(0, "Count"), "3");
  printed = Capture([&] { EXPECT_EQ(h.Element().Run(), 4); });
  // The second record's class line is "QObject", but the trace and the type come from its
  // QObjectType property.
  EXPECT_EQ(printed.out, "EDeserialize - play: Run(): QObjectType = QEndDoc\n");
  EXPECT_EQ(h.Output(0).Type(1), "QEndDoc");
  EXPECT_EQ(h.Output(0).Property(1, "AbortFlag"), "1");
  // At the end of the recording Run returns 0 and sends nothing.
  EXPECT_EQ(h.Element().Run(), 0) << "end of the recording";
  EXPECT_EQ(h.Output(0).Count(), 2u);
}

TEST_F(Player, ReportsAClassNoPluginKnows) {
  m_dir.Write("rec.txt", "QNoSuchThing\nm_b2PropertyCount=0\n");
  ElementHarness h(m_framework.CreateElement("EDeserialize"), &m_framework);
  h.Element().m_Properties.SetProperty("Name", "play");
  h.Element().m_Properties.SetProperty("Filename", Recording().c_str());
  ASSERT_EQ(h.Start(), 1);
  vsd::test::Printed printed = Capture([&] { EXPECT_EQ(h.Element().Run(), 0); });
  // Both the framework and the element report the unknown class, and nothing is sent.
  EXPECT_EQ(printed.err,
            "FRAMEWORK::CreateQObject: Could not instantiate: QNoSuchThing\n"
            "ERROR: EDeserialize - play: Unable to instantiate QObject: QNoSuchThing\n");
  EXPECT_EQ(h.Output(0).Count(), 0u);
}

TEST_F(Player, RefusesAFileNameTooLongToHold) {
  const std::string name = m_dir.File(std::string(300, 'p'));
  ElementHarness h(m_framework.CreateElement("EDeserialize"), &m_framework);
  h.Element().m_Properties.SetProperty("Filename", name.c_str());
  EXPECT_EQ(h.Start(), 0);
  // After the refused start the element holds no reader.
  EXPECT_EQ(static_cast<VCOM::EDeserialize&>(h.Element()).m_pReader, nullptr);
}

TEST_F(Player, FailsToStartOnAMissingFile) {
  ElementHarness h(m_framework.CreateElement("EDeserialize"), &m_framework);
  h.Element().m_Properties.SetProperty("Filename", m_dir.File("missing.txt").c_str());
  // A missing file fails the start, and again the element holds no reader.
  EXPECT_EQ(h.Start(), 0);
  EXPECT_EQ(static_cast<VCOM::EDeserialize&>(h.Element()).m_pReader, nullptr);
}

}  // namespace
