// Loading plug-ins by path and creating by class name through them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "CoreTestSupport.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"
#include "framework/core/QObject.h"
#include "tests/framework/plugins/ToyClasses.h"

using namespace VCOM;
using vsd::test::Capture;
using vsd::test::Printed;

namespace {

// Joins the directory in VSD_LIB_DIR with the library name, using "." when the variable is unset,
// so "libvsdtest_toy_a.so" becomes "./libvsdtest_toy_a.so" in that case.
std::string Lib(const std::string& name) {
  const char* dir = std::getenv("VSD_LIB_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/" + name;
}

// Reads a text property into a 64-byte buffer with "" as the default, so a missing key compares
// equal to the empty string.
std::string Text(PROPERTIES& p, const char* key) {
  char value[64];
  p.GetProperty(key, value, sizeof value, "");
  return value;
}

// compare checks at most prefix.size() characters from the start, so a string shorter than the
// prefix gives false and an empty prefix always gives true.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// One expected loader outcome; result is both AddPlugin's return value and the plug-in count
// afterwards, and an empty errPrefix means stderr must stay empty.
struct LoadCase {
  const char* name;
  std::string path;
  int result;
  std::string errPrefix;  // the loader's own text follows the prefix
  std::string errContains;
};

// Each case checks that stdout stays empty and that stderr is either empty or exactly one line
// that starts with errPrefix and contains errContains; an empty errContains is found at position
// 0, so the third case relies on its full text in the prefix instead.
TEST(PluginLoading, EveryLoaderPath) {
  const LoadCase cases[] = {
      {"missing file", Lib("libvsdtest_absent.so"), 0, "FWPLUGIN: dlopen() Error: ", "libvsdtest_absent.so"},
      {"not a plug-in", Lib("libvsdtest_no_factory.so"), 0, "FWPLUGIN: dlsym() Error: ", "GetFactory"},
      {"not a plug-in, linked against the framework", Lib("libvsdtest_no_factory_linked.so"), 0,
       "FWPLUGIN: dlsym() Error: " + Lib("libvsdtest_no_factory_linked.so") + ": undefined symbol: GetFactory\n", ""},
      {"null factory", Lib("libvsdtest_null_factory.so"), 0, "FWPLUGIN: Error: Could not get factory.\n", ""},
      {"empty factory list", Lib("libvsdtest_empty_factory.so"), 1, "", ""},
      {"toy plug-in", Lib("libvsdtest_toy_a.so"), 1, "", ""},
      {"framework library", Lib("libvsduflib.so"), 1, "", ""},
  };
  for (const LoadCase& c : cases) {
    // A fresh framework per case keeps the count checks free of earlier loads.
    FRAMEWORK framework;
    // -1 matches neither expected result (0 or 1), so a call that never assigned it would fail the
    // check.
    int result = -1;
    Printed p = Capture([&] { result = framework.AddPlugin(c.path.c_str()); });
    EXPECT_EQ(result, c.result) << c.name;
    // The count rises only on a successful load, so it equals the expected result of 0 or 1.
    EXPECT_EQ(framework.m_b2PluginCount, c.result) << c.name;
    EXPECT_EQ(p.out, "") << c.name;
    if (c.errPrefix.empty()) {
      EXPECT_EQ(p.err, "") << c.name;
    } else {
      EXPECT_TRUE(StartsWith(p.err, c.errPrefix)) << c.name << ": " << p.err;
      EXPECT_NE(p.err.find(c.errContains), std::string::npos) << c.name << ": " << p.err;
      EXPECT_EQ(p.err.back(), '\n') << c.name;
      // With the trailing line feed checked above, a count of 1 means the error is exactly one
      // line.
      EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << c.name;
    }
    // Load errors are printed but not counted in m_i4Failed, unlike ErrorMessage in
    // CreatedElementsCarryTheFramework.
    EXPECT_EQ(framework.m_i4Failed, 0) << c.name;
  }
}

// Plug-ins are bound at once and keep their symbols to themselves: one
// with a call that nothing defines is refused at load even though the call
// never runs, and one plug-in's symbols never complete another's.
TEST(PluginLoading, BindsEverySymbolAtOnceAndKeepsEachPluginsSymbolsLocal) {
  FRAMEWORK framework;
  Printed p = Capture([&] { EXPECT_EQ(framework.AddPlugin(Lib("libvsdtest_unresolved_call.so").c_str()), 0); });
  EXPECT_TRUE(StartsWith(p.err, "FWPLUGIN: dlopen() Error: ")) << p.err;
  EXPECT_NE(p.err.find("vsdtest_defined_nowhere"), std::string::npos) << p.err;

  p = Capture([&] {
    EXPECT_EQ(framework.AddPlugin(Lib("libvsdtest_symbol_provider.so").c_str()), 1);
    // The user library needs vsdtest_provided_value, which the provider defines but keeps local,
    // so this load fails in dlopen.
    EXPECT_EQ(framework.AddPlugin(Lib("libvsdtest_symbol_user.so").c_str()), 0);
  });
  EXPECT_TRUE(StartsWith(p.err, "FWPLUGIN: dlopen() Error: ")) << p.err;
  EXPECT_NE(p.err.find("vsdtest_provided_value"), std::string::npos) << p.err;
  // Only the provider was counted.
  EXPECT_EQ(framework.m_b2PluginCount, 1);
}

TEST(PluginLoading, FactoryListWithoutEntriesMakesNothing) {
  FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(Lib("libvsdtest_empty_factory.so").c_str()), 1);
  // The empty list loads, but no factory knows the class, so CreateElement returns null and prints
  // one line naming it.
  Printed p = Capture([&] { EXPECT_EQ(framework.CreateElement("EShared"), nullptr); });
  EXPECT_EQ(p.err, "FRAMEWORK::CreateElement: Could not instantiate: EShared\n");
}

TEST(PluginLoading, FirstLoadedPluginWins) {
  struct {
    const char* first;
    const char* second;
    const char* origin;
  } orders[] = {{"libvsdtest_toy_a.so", "libvsdtest_toy_b.so", "A"},
                {"libvsdtest_toy_b.so", "libvsdtest_toy_a.so", "B"}};
  // In each order the first-loaded plug-in makes all three kinds, elements, messages and objects,
  // for the names both plug-ins know.
  for (const auto& o : orders) {
    FRAMEWORK framework;
    ASSERT_EQ(framework.AddPlugin(Lib(o.first).c_str()), 1);
    ASSERT_EQ(framework.AddPlugin(Lib(o.second).c_str()), 1);
    std::unique_ptr<EObject> element(framework.CreateElement("EShared"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Text(element->m_Properties, "Origin"), o.origin);
    std::unique_ptr<QObject> message(framework.CreateQObject("QShared"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(Text(message->m_Properties, "Origin"), o.origin);
    // CreateObject returns void*; both toy plug-ins cast to ToyObject* before that conversion, so
    // casting back here gives the right pointer for deletion through the virtual destructor.
    std::unique_ptr<toy::ToyObject> object(static_cast<toy::ToyObject*>(framework.CreateObject("ToyObject")));
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->Origin(), o.origin);
    // A class only the second one knows still comes from it.
    std::unique_ptr<EObject> relay(framework.CreateElement("EToyRelay"));
    EXPECT_NE(relay, nullptr);
  }
}

TEST(PluginLoading, FactoryInitializeRunsOncePerLoad) {
  FRAMEWORK framework;
  // The same library is added 20 times and each AddPlugin runs the factory's Initialize once,
  // which adds 1 to the framework property "ToyAInits".
  for (int i = 1; i <= 20; ++i) {
    ASSERT_EQ(framework.AddPlugin(Lib("libvsdtest_toy_a.so").c_str()), 1);
    int inits = 0;
    // The default 0 leaves inits at 0 if Initialize never ran.
    framework.m_Properties.GetProperty("ToyAInits", &inits, 0);
    EXPECT_EQ(inits, i);
  }
  EXPECT_EQ(framework.m_b2PluginCount, 20);
  // Capacity may exceed the count; after 20 loads it is pinned at 32.
  EXPECT_EQ(framework.m_b2PluginCapacity, 32);
}

TEST(PluginLoading, CreatedElementsCarryTheFramework) {
  FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(Lib("libvsdtest_toy_a.so").c_str()), 1);
  std::unique_ptr<EObject> element(framework.CreateElement("EToyRelay"));
  ASSERT_NE(element, nullptr);
  // Created elements point back to the framework, which is how ErrorMessage below raises
  // m_i4Failed from 0 to 1.
  EXPECT_EQ(element->m_pFramework, &framework);
  EXPECT_EQ(Text(element->m_Properties, "EObjectType"), "EToyRelay");
  element->m_Properties.SetProperty("Name", "r");
  Printed p = Capture([&] { element->ErrorMessage("failed %d\n", 1); });
  // The error line is "ERROR: " plus the element's EObjectType, " - ", its Name, ": " and the
  // formatted text.
  EXPECT_EQ(p.err, "ERROR: EToyRelay - r: failed 1\n");
  EXPECT_EQ(framework.m_i4Failed, 1);

  std::unique_ptr<QObject> toyMessage(framework.CreateQObject("QToy"));
  ASSERT_NE(toyMessage, nullptr);
  // The 42 comes from the QToy constructor.
  EXPECT_EQ(toyMessage->m_b2TypeId, 42);
  EXPECT_EQ(Text(toyMessage->m_Properties, "QObjectType"), "QToy");

  // Class names are matched case-sensitively, so the lowercase name is not found.
  Printed none = Capture([&] { EXPECT_EQ(framework.CreateElement("etoyrelay"), nullptr); });
  EXPECT_EQ(none.err, "FRAMEWORK::CreateElement: Could not instantiate: etoyrelay\n");
}

TEST(PluginLoading, FrameworkLibraryMakesThePlainMessage) {
  FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(Lib("libvsduflib").c_str()), 1);  // the name without ".so"
  std::unique_ptr<QObject> message(framework.CreateQObject("QObject"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(Text(message->m_Properties, "QObjectType"), "QObject");
  // A plain QObject has type id 0.
  EXPECT_EQ(message->m_b2TypeId, 0);
  Printed p = Capture([&] { EXPECT_EQ(framework.CreateQObject("qobject"), nullptr); });
  EXPECT_EQ(p.err, "FRAMEWORK::CreateQObject: Could not instantiate: qobject\n");
}

TEST(PluginLoading, PluginWithoutFactoryIsReportedAndSkipped) {
  FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(Lib("libvsdtest_toy_b.so").c_str()), 1);
  ASSERT_EQ(framework.AddPlugin(Lib("libvsdtest_toy_a.so").c_str()), 1);
  framework.m_ppPlugins[0]->m_pFactory = nullptr;  // as if the first had none
  std::unique_ptr<EObject> element;
  // With the first plug-in's factory gone, CreateElement reports it once and goes on to the
  // second, so A makes EShared although B was loaded first.
  Printed p = Capture([&] { element.reset(framework.CreateElement("EShared")); });
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(Text(element->m_Properties, "Origin"), "A");
  EXPECT_EQ(p.err, "ERROR: PLUGIN::GetFactory(): Factory is NULL!\n");
}

TEST(PluginLoading, LoadPluginGivesAnInitialisedPluginOrNull) {
  FRAMEWORK framework;
  // LoadPlugin gives the caller the plug-in without adding it to the framework, so the count stays
  // 0 and the unique_ptr deletes it.
  std::unique_ptr<FWPLUGIN> plugin(framework.LoadPlugin(Lib("libvsdtest_toy_a.so").c_str()));
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(plugin->m_hLibrary, nullptr);
  EXPECT_NE(plugin->m_pFactory, nullptr);
  EXPECT_EQ(plugin->m_pFramework, &framework);
  EXPECT_EQ(framework.m_b2PluginCount, 0);
  // A null factory makes LoadPlugin return null; the captured output is discarded.
  Capture([&] { EXPECT_EQ(framework.LoadPlugin(Lib("libvsdtest_null_factory.so").c_str()), nullptr); });
}
