// Elements, pads, messages, diagnostics and factories, without plug-ins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "framework/core/EObject.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "framework/core/Pads.h"
#include "framework/core/QObject.h"
#include "framework/text/SRead.h"
#include "framework/text/SWrite.h"
#include "tests/support/ElementHarness.h"

using namespace VCOM;
using vsd::test::Capture;
using vsd::test::ElementHarness;
using vsd::test::Printed;

namespace {

// An element that answers every message with a fixed result.
class EFixed : public EObject {
 public:
  explicit EFixed(Byte4Type result = 1) : m_result(result) {
    // This type name is the first part of every diagnostic label, as in "EFixed - e1: ".
    m_Properties.SetProperty("EObjectType", "EFixed");
  }
  // Keeps the pad index and message pointer for the pad tests, and returns m_result unchanged,
  // including 0 and 0xFFFFFFFF.
  Byte4Type DataArrived(QObject* message, Byte2Type pad) override {
    m_lastPad = pad;
    m_lastMessage = message;
    return m_result;
  }
  Byte4Type m_result;
  // 0xFFFF marks that no message has arrived yet.
  Byte2Type m_lastPad = 0xFFFF;
  QObject* m_lastMessage = nullptr;
};

// One sink pad, `outs` source pads: sends each message through every
// source pad and gives the last result (a small tee for the harness test).
class ESplit : public EObject {
 public:
  explicit ESplit(Byte2Type outs) : m_outs(outs) { m_Properties.SetProperty("EObjectType", "ESplit"); }
  // The pads are added only in Initialize, after the base Initialize. The harness test sees its
  // two outputs after Start.
  int Initialize() override {
    EObject::Initialize();
    AddSinkPad(new SINKPAD(this, 0));
    for (Byte2Type i = 0; i < m_outs; ++i) AddSourcePad(new SOURCEPAD(this));
    return 1;
  }
  Byte4Type DataArrived(QObject* message, Byte2Type) override {
    Byte4Type result = 1;
    // The loop stops at the first source pad that answers 0, so later pads get nothing. The
    // harness test relies on this when output 0 fails.
    for (Byte2Type i = 0; i < GetSourcePadCount() && result != 0; ++i) result = GetSourcePad(i)->Push(message);
    // Level 1 prints only when the element's Debug level allows it; the harness test sets Debug to
    // 1 and expects this line on standard output.
    Message(1, "sent %s\n", "on");
    return result;
  }
  Byte2Type m_outs;
};

// Writer and reader over a string, for the text form.
class StringWriter : public SWrite {
 public:
  // Takes exactly length bytes, with no terminator needed, and reports all of them written.
  Byte4Type WriteData(const char* data, Byte4Type length) override {
    text.append(data, length);
    return length;
  }
  std::string text;
};

class LineReader : public SRead {
 public:
  explicit LineReader(std::vector<std::string> lines) : m_lines(std::move(lines)) {}
  // Returns a writable pointer into m_current, which the next call overwrites. It returns null
  // once every line has been given.
  char* ReadLine() override {
    if (m_next >= m_lines.size()) return nullptr;
    m_current = m_lines[m_next++];
    return &m_current[0];
  }

 private:
  std::vector<std::string> m_lines;
  std::size_t m_next = 0;
  std::string m_current;
};

}  // namespace

// ---------------------------------------------------------------- diagnostics

struct LevelCase {
  const char* elementDebug;  // null: no "Debug" property on the element
  // This is the framework's "Debug" value; null means no such property.
  const char* frameworkDebug;
  // When false, the element's m_pFramework stays unset.
  bool withFramework;
  int level;
  bool printed;
};

// The cases trace the level rule. With the element's Debug at 2, levels 0 to 2 print and 3 does
// not. Without it, the framework's Debug of 1 decides. With neither set, only level 0 and below
// print. With no framework, nothing prints at all, not even level -5.
TEST(ElementDiagnostics, MessagePrintsByTheLevelRules) {
  const LevelCase cases[] = {
      {"2", nullptr, true, 0, true},   {"2", nullptr, true, 1, true},
      {"2", nullptr, true, 2, true},   {"2", nullptr, true, 3, false},
      {nullptr, "1", true, 1, true},   {nullptr, "1", true, 2, false},
      {nullptr, nullptr, true, 0, true}, {nullptr, nullptr, true, 1, false},
      {nullptr, nullptr, true, -1, true},
      {"0", "5", true, 1, false},  // the element's own level wins over the framework's
      {"2", "2", false, 0, false}, {nullptr, nullptr, false, -5, false},
  };
  for (const LevelCase& c : cases) {
    // Each case builds a new framework and element, so no property carries over from one case to
    // the next.
    FRAMEWORK framework;
    if (c.frameworkDebug) framework.m_Properties.SetProperty("Debug", c.frameworkDebug);
    EFixed element;
    element.m_Properties.SetProperty("Name", "e1");
    if (c.elementDebug) element.m_Properties.SetProperty("Debug", c.elementDebug);
    if (c.withFramework) element.m_pFramework = &framework;
    ASSERT_EQ(element.Initialize(), 1);
    Printed p = Capture([&] { element.Message(c.level, "level %d\n", c.level); });
    // A printed line is the label "type - name: " followed by the formatted text. Nothing at all
    // is printed when the level is filtered out.
    std::string expected = c.printed ? "EFixed - e1: level " + std::to_string(c.level) + "\n" : "";
    EXPECT_EQ(p.out, expected) << "element " << (c.elementDebug ? c.elementDebug : "-") << " framework "
                               << (c.frameworkDebug ? c.frameworkDebug : "-") << " level " << c.level;
    EXPECT_EQ(p.err, "");
  }
}

// Reset removes even EObjectType, so the label shows "[No Element Type]". The 36-character name is
// cut to its first 31 characters.
TEST(ElementDiagnostics, LabelsStandInForMissingOrLongTypeAndName) {
  FRAMEWORK framework;
  struct {
    const char* type;
    const char* name;
    const char* label;
  } cases[] = {
      {"EFixed", nullptr, "EFixed - [No Element Name]: "},
      {nullptr, "n", "[No Element Type] - n: "},
      {"EFixed", "0123456789abcdefghijklmnopqrstuvwxyz", "EFixed - 0123456789abcdefghijklmnopqrstu: "},
  };
  for (const auto& c : cases) {
    EFixed element;
    element.m_pFramework = &framework;
    if (c.type == nullptr) {
      element.m_Properties.Reset();
    } else {
      element.m_Properties.SetProperty("EObjectType", c.type);
    }
    if (c.name) element.m_Properties.SetProperty("Name", c.name);
    element.Initialize();
    Printed out = Capture([&] { element.Message(0, "x\n"); });
    EXPECT_EQ(out.out, std::string(c.label) + "x\n");
    // ErrorMessage writes to standard error with "ERROR: " before the same label and prints
    // nothing on standard output.
    Printed err = Capture([&] { element.ErrorMessage("y %d\n", 4); });
    EXPECT_EQ(err.err, std::string("ERROR: ") + c.label + "y 4\n");
    EXPECT_EQ(err.out, "");
  }
}

// Without a framework, ErrorMessage neither prints nor marks a failure. Once attached, one report
// prints and sets m_i4Failed to 1.
TEST(ElementDiagnostics, ErrorReportsMarkTheFrameworkFailed) {
  FRAMEWORK framework;
  EXPECT_EQ(framework.m_i4Failed, 0);
  EFixed loose;  // no framework: nothing printed, nothing marked
  Printed none = Capture([&] { loose.ErrorMessage("lost\n"); });
  EXPECT_EQ(none.err, "");
  EXPECT_EQ(framework.m_i4Failed, 0);

  loose.m_pFramework = &framework;
  loose.m_Properties.SetProperty("Name", "n");
  Printed one = Capture([&] { loose.ErrorMessage("bad %s\n", "thing"); });
  EXPECT_EQ(one.err, "ERROR: EFixed - n: bad thing\n");
  EXPECT_EQ(framework.m_i4Failed, 1);
}

namespace {
// FRAMEWORK::Message and ErrorMessage take a va_list, so these variadic wrappers build one; va_end
// must come after the call that uses it.
void CallFrameworkMessage(FRAMEWORK& fw, const char* name, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Level 9 still prints in the test below, although the framework has no Debug property.
  fw.Message(name, 9, format, args);
  va_end(args);
}
void CallFrameworkError(FRAMEWORK& fw, EObject* element, const char* format, ...) {
  va_list args;
  va_start(args, format);
  fw.ErrorMessage(element, format, args);
  va_end(args);
}
}  // namespace

TEST(FrameworkDiagnostics, NameFormAndErrorWithoutElement) {
  FRAMEWORK framework;
  EXPECT_EQ(Capture([&] { CallFrameworkMessage(framework, "Engine", "%d pages\n", 3); }).out,
            "Engine: 3 pages\n");
  // A null name prints nothing.
  EXPECT_EQ(Capture([&] { CallFrameworkMessage(framework, nullptr, "%d pages\n", 3); }).out, "");
  // A null element is labelled "[No Element Pointer]" and still marks the framework as failed.
  Printed p = Capture([&] { CallFrameworkError(framework, nullptr, "code %d\n", 12); });
  EXPECT_EQ(p.err, "ERROR: [No Element Pointer]: code 12\n");
  EXPECT_EQ(framework.m_i4Failed, 1);
}

// ---------------------------------------------------------------- pads

TEST(Pads, PushReturnsTheReceiversResultAndPadIndex) {
  // Push hands back the receiver's DataArrived result unchanged, across 0, 1, 7 and the largest
  // value.
  for (Byte4Type result : {0u, 1u, 7u, 0xFFFFFFFFu}) {
    EFixed receiver(result);
    // The sink pad's index, 3 here, is what DataArrived receives as its pad argument.
    SINKPAD* in = new SINKPAD(&receiver, 3);
    ASSERT_EQ(receiver.AddSinkPad(in), 1);
    EFixed sender;
    SOURCEPAD* out = new SOURCEPAD(&sender);
    ASSERT_EQ(sender.AddSourcePad(out), 1);
    // The peer is linked directly here, without a pipeline connection.
    out->m_pPeer = in;
    QObject message;
    EXPECT_EQ(out->Push(&message), result);
    EXPECT_EQ(receiver.m_lastPad, 3);
    EXPECT_EQ(receiver.m_lastMessage, &message);
  }
}

// With no peer, Push returns 0 and reports through its owner's ErrorMessage. That gives the
// "EFixed - src:" label and marks the framework as failed.
TEST(Pads, PushWithoutPeerReportsBrokenPipe) {
  FRAMEWORK framework;
  EFixed owner;
  owner.m_pFramework = &framework;
  owner.m_Properties.SetProperty("Name", "src");
  SOURCEPAD* pad = new SOURCEPAD(&owner);
  owner.AddSourcePad(pad);
  QObject message;
  Byte4Type result = 1;
  Printed p = Capture([&] { result = pad->Push(&message); });
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(p.err, "ERROR: EFixed - src: SourcePad: No sink pad (broken pipe)\n");
  EXPECT_EQ(framework.m_i4Failed, 1);

  // No owner to report through, or a peer without owner: 0 and silence.
  SOURCEPAD orphan(nullptr);
  // With no owner to report through, and later with a peer that has no owner, Push returns 0 and
  // prints nothing.
  SINKPAD ownerless(nullptr, 0);
  Printed q = Capture([&] {
    EXPECT_EQ(orphan.Push(&message), 0u);
    orphan.m_pPeer = &ownerless;
    EXPECT_EQ(orphan.Push(&message), 0u);
  });
  EXPECT_EQ(q.err, "");
  EXPECT_EQ(q.out, "");
}

// After 40 additions the arrays hold all 40 pads, and the test expects a sink capacity of 48. An
// index at or past the count gives null. A null pad is refused with 0 and leaves the count
// unchanged.
TEST(Pads, ArraysGrowAndIndexPastTheEndIsNull) {
  EFixed element;
  EXPECT_EQ(element.GetSinkPad(0), nullptr);
  std::vector<SINKPAD*> sinks;
  std::vector<SOURCEPAD*> sources;
  for (Byte2Type i = 0; i < 40; ++i) {
    sinks.push_back(new SINKPAD(&element, i));
    sources.push_back(new SOURCEPAD(&element));
    ASSERT_EQ(element.AddSinkPad(sinks.back()), 1);
    ASSERT_EQ(element.AddSourcePad(sources.back()), 1);
  }
  EXPECT_EQ(element.GetSinkPadCount(), 40);
  EXPECT_EQ(element.GetSourcePadCount(), 40);
  EXPECT_EQ(element.m_b2SinkPadCapacity, 48);
  EXPECT_EQ(element.GetSinkPad(40), nullptr);
  EXPECT_EQ(element.GetSourcePad(40), nullptr);
  EXPECT_EQ(element.GetSinkPad(39), sinks.back());
  EXPECT_EQ(element.GetSourcePad(39), sources.back());
  EXPECT_EQ(element.GetSinkPad(16), sinks[16]);
  EXPECT_EQ(element.AddSinkPad(nullptr), 0);
  EXPECT_EQ(element.GetSinkPadCount(), 40);
}

// Run on an element that is not a source returns 0 and prints a notice on standard error, with no
// framework needed.
TEST(Elements, RunOfANonSourceReports) {
  EFixed element;
  int result = 1;
  Printed p = Capture([&] { result = element.Run(); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(p.err, "EObject::Run: Should not be called: EFixed.\n");
}

// ---------------------------------------------------------------- messages

TEST(Messages, BaseMessageCopyDuplicateAndEof) {
  // A default message has the type "QObject", type id 0 and EOF 0.
  QObject plain;
  char type[32];
  plain.m_Properties.GetProperty("QObjectType", type, sizeof type, nullptr);
  EXPECT_STREQ(type, "QObject");
  EXPECT_EQ(plain.m_b2TypeId, 0);
  EXPECT_EQ(plain.GetEOF(), 0);

  QObject startDoc;
  startDoc.m_Properties.SetProperty("QObjectType", "QStartDoc");
  startDoc.m_Properties.SetProperty("Copies", 2);
  startDoc.m_b2TypeId = 1;
  // Copy takes every property, the type name included, but not m_b2TypeId: plain keeps 0 while
  // startDoc has 1. The two properties are QObjectType and Copies.
  EXPECT_EQ(plain.Copy(&startDoc), 1);
  plain.m_Properties.GetProperty("QObjectType", type, sizeof type, nullptr);
  EXPECT_STREQ(type, "QStartDoc");
  EXPECT_EQ(plain.m_b2TypeId, 0);
  EXPECT_EQ(plain.m_Properties.GetNumberOfProperties(), 2);

  // Duplicate gives a plain QObject with type id 0 that carries the copied properties.
  std::unique_ptr<QObject> dup(startDoc.Duplicate());
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(dup->m_b2TypeId, 0);  // a plain QObject carrying the properties
  int copies = 0;
  EXPECT_EQ(dup->m_Properties.GetProperty("Copies", &copies, 0), 1);
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(dup->GetEOF(), 0);

  // QEOF answers 1 to GetEOF, and so does its duplicate. Yet the duplicate's QObjectType reads
  // "QObject", and its two properties are QObjectType and Tag.
  QEOF eof;
  eof.m_Properties.SetProperty("Tag", "t");
  std::unique_ptr<QObject> eofCopy(eof.Duplicate());
  EXPECT_EQ(eof.GetEOF(), 1);
  EXPECT_EQ(eofCopy->GetEOF(), 1);
  EXPECT_EQ(eofCopy->m_Properties.GetNumberOfProperties(), 2);
  eofCopy->m_Properties.GetProperty("QObjectType", type, sizeof type, nullptr);
  EXPECT_STREQ(type, "QObject");
}

// Serialize writes the type line, then "m_b2PropertyCount=N", then one name=value line per
// property. N = 3 here because QObjectType counts. Values containing '=' are written as they
// stand, and Write alone produces nothing.
TEST(Messages, TextFormIsTypeLineThenCountedProperties) {
  QObject message;
  message.m_Properties.SetProperty("A", "1");
  message.m_Properties.SetProperty("Other", "x=y", "Side");  // sections are not written
  StringWriter writer;
  EXPECT_EQ(message.Serialize(&writer), 1);
  EXPECT_EQ(writer.text, "QObject\nm_b2PropertyCount=3\nQObjectType=QObject\nA=1\nOther=x=y\n");
  StringWriter none;
  EXPECT_EQ(message.Write(&none), 1);
  EXPECT_EQ(none.text, "");

  // A class name longer than 31 characters is cut on the type line only.
  QObject longType;
  // This 32-character type name appears cut to 31 characters on the first line.
  longType.m_Properties.SetProperty("QObjectType", "QAVeryLongMessageClassNameIndeed");
  StringWriter cut;
  longType.Serialize(&cut);
  EXPECT_EQ(cut.text.substr(0, cut.text.find('\n') + 1), "QAVeryLongMessageClassNameIndee\n");

  QObject back;
  // Deserialize expects no type line: the count line comes first, then that many name=value lines.
  LineReader reader({"m_b2PropertyCount=2", "QObjectType=QStartPage", "Width=8"});
  EXPECT_EQ(back.Deserialize(&reader), 1);
  char width[8];
  EXPECT_EQ(back.m_Properties.GetProperty("Width", width, sizeof width, nullptr), 1);
  EXPECT_STREQ(width, "8");
  LineReader broken({"m_b2PropertyCount=2", "A=1", "no equals"});
  QObject partial;
  // Deserialize returns 1 even when a line lacks '='.
  EXPECT_EQ(partial.Deserialize(&broken), 1);  // 1 whatever the read gave
}

// ---------------------------------------------------------------- factories

namespace {

// Creates an EFixed only for its own name and counts calls to Initialize. Initialize returns 0,
// which the PluginFactory test shows has no effect.
class Counting : public LibraryFactory {
 public:
  explicit Counting(const char* name) : m_name(name) {}
  EObject* CreateElement(const char* className) override {
    const char* table[] = {m_name, nullptr};
    // In a one-entry table, FindClass gives 0 on a match and 1, the table length, otherwise.
    return FindClass(table, className) == 0 ? new EFixed(m_result) : nullptr;
  }
  int Initialize(FRAMEWORK*) override {
    ++m_inits;
    return 0;  // ignored by PluginFactory
  }
  const char* m_name;
  Byte4Type m_result = 1;
  int m_inits = 0;
};

class TestPluginFactory : public PluginFactory {
 public:
  using PluginFactory::PluginFactory;
};

}  // namespace

// FindClass gives the index of the first case-sensitive exact match, so the repeated "ETee" gives
// 1. Anything else, including an empty or null name, gives 3, the number of entries before the
// null. A table with no entries gives 0.
TEST(Factories, FindClassSelectsFirstEqualEntryOrTableLength) {
  const char* table[] = {"EDevNull", "ETee", "ETee", nullptr};
  struct {
    const char* name;
    int index;
  } cases[] = {{"EDevNull", 0}, {"ETee", 1}, {"etee", 3}, {"ETe", 3}, {"", 3}, {nullptr, 3}};
  for (const auto& c : cases) EXPECT_EQ(LibraryFactory::FindClass(table, c.name), c.index) << (c.name ? c.name : "null");
  const char* empty[] = {nullptr};
  EXPECT_EQ(LibraryFactory::FindClass(empty, "x"), 0);
}

// A plain LibraryFactory creates nothing and its Initialize returns 1.
TEST(Factories, LibraryDefaultsAndPluginFactoryOrder) {
  class Plain : public LibraryFactory {} plain;
  EXPECT_EQ(plain.CreateElement("x"), nullptr);
  EXPECT_EQ(plain.CreateQObject("x"), nullptr);
  EXPECT_EQ(plain.CreateObject("x"), nullptr);
  EXPECT_EQ(plain.Initialize(nullptr), 1);

  Counting first("Same"), second("Same"), other("Other");
  first.m_result = 11;
  second.m_result = 22;
  Factory* list[] = {&first, &second, &other, nullptr};
  TestPluginFactory factory(list);
  // Every listed factory is initialised once, and the result is 1 although each returns 0.
  EXPECT_EQ(factory.Initialize(nullptr), 1);
  EXPECT_EQ(first.m_inits + second.m_inits + other.m_inits, 3);
  std::unique_ptr<EObject> same(factory.CreateElement("Same"));
  ASSERT_NE(same, nullptr);
  // Factories are asked in list order, so "Same" comes from first, with 11, and not from second,
  // with 22.
  EXPECT_EQ(same->DataArrived(nullptr, 0), 11u);
  std::unique_ptr<EObject> found(factory.CreateElement("Other"));
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(factory.CreateElement("None"), nullptr);
  // CreateQObject finds nothing, since Counting only overrides CreateElement.
  EXPECT_EQ(factory.CreateQObject("Same"), nullptr);

  Factory* empty[] = {nullptr};
  TestPluginFactory emptyFactory(empty);
  EXPECT_EQ(emptyFactory.CreateElement("Same"), nullptr);
  // A null list is accepted and creates nothing.
  TestPluginFactory nullFactory(nullptr);
  EXPECT_EQ(nullFactory.CreateObject("Same"), nullptr);
}

// With no plug-ins, each Create call returns null and prints a notice on standard error. This is
// not an error report, so m_i4Failed stays 0.
TEST(Framework, WithoutPluginsNothingIsMade) {
  FRAMEWORK framework;
  EXPECT_EQ(framework.m_b2PluginCount, 0);
  Printed p = Capture([&] {
    EXPECT_EQ(framework.CreateElement("ETee"), nullptr);
    EXPECT_EQ(framework.CreateQObject("QObject"), nullptr);
    EXPECT_EQ(framework.CreateObject("Thing"), nullptr);
  });
  EXPECT_EQ(p.err,
            "FRAMEWORK::CreateElement: Could not instantiate: ETee\n"
            "FRAMEWORK::CreateQObject: Could not instantiate: QObject\n"
            "FRAMEWORK::CreateObject: Could not instantiate: Thing\n");
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(framework.m_i4Failed, 0);  // not an error report

  // The pointer is set to a marker beforehand to show that the call returns 1 without changing it.
  VOSCATS::IComponent* component = reinterpret_cast<VOSCATS::IComponent*>(&framework);
  EXPECT_EQ(framework.GetDataRecorderComponentPortal("Recorder", &component), 1);
  EXPECT_EQ(component, reinterpret_cast<VOSCATS::IComponent*>(&framework));
}

// FWPLUGIN keeps the first 255 characters in m_achPath, and its library and factory stay null.
TEST(Framework, PluginPathKeepsAtMost255CharactersAndRefusesLonger) {
  std::string longPath(300, 'p');
  FWPLUGIN plugin(longPath.c_str());
  EXPECT_EQ(std::string(plugin.m_achPath), longPath.substr(0, 255));
  EXPECT_EQ(plugin.m_hLibrary, nullptr);
  EXPECT_EQ(plugin.m_pFactory, nullptr);

  // The cut path is never opened: it could name another library.
  FRAMEWORK framework;
  // AddPlugin refuses a longer path with 0 and prints the 255-character prefix followed by "...".
  // No plug-in is added.
  Printed p = Capture([&] { EXPECT_EQ(framework.AddPlugin(longPath.c_str()), 0); });
  EXPECT_EQ(p.err, "FWPLUGIN: dlopen() Error: " + longPath.substr(0, 255) + "...: path longer than 255 characters\n");
  EXPECT_EQ(framework.m_b2PluginCount, 0);
}

// ---------------------------------------------------------------- harness

TEST(ElementHarness, RecordsEveryOutputPadAndHandsBackResults) {
  // The harness takes the new element; Start must give 1 and expose one output per ESplit source
  // pad.
  ElementHarness h(new ESplit(2));
  h.Element().m_Properties.SetProperty("Name", "split");
  h.Element().m_Properties.SetProperty("Debug", 1);
  ASSERT_EQ(h.Start(), 1);
  ASSERT_EQ(h.OutputCount(), 2u);

  QObject message;
  message.m_Properties.SetProperty("Seq", 1);
  // Each output records the message's type and properties, read back as strings.
  Printed p = Capture([&] { EXPECT_EQ(h.Push(&message), 1u); });
  EXPECT_EQ(p.out, "ESplit - split: sent on\n");
  ASSERT_EQ(h.Output(0).Count(), 1u);
  ASSERT_EQ(h.Output(1).Count(), 1u);
  EXPECT_EQ(h.Output(1).Type(0), "QObject");
  EXPECT_EQ(h.Output(1).Property(0, "Seq"), "1");

  // With output 0 answering 0, ESplit stops early. Output 0 counts 2 messages while output 1 stays
  // at 1.
  h.Output(0).SetResult(0);  // the first branch fails: the second is not asked
  EXPECT_EQ(h.Push(&message), 0u);
  EXPECT_EQ(h.Output(0).Count(), 2u);
  EXPECT_EQ(h.Output(1).Count(), 1u);
  // Push to sink pad 1 returns 0 because ESplit has only pad 0, and no error is marked on the
  // framework.
  EXPECT_EQ(h.Push(&message, 1), 0u);  // no sink pad 1
  EXPECT_EQ(h.Framework().m_i4Failed, 0);
}
