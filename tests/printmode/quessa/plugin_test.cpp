// The Quessa plug-in as the framework loads it: it records nothing in
// section "HPEP", and its factory answers exactly its class names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/interfaces/PSSBase.h"
#include "engine/core/interfaces/PrintModeInfo.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"
#include "framework/core/QObject.h"

namespace {

// The directory comes from VSD_LIB_DIR, or the working directory if the variable is unset.
std::string PluginPath() {
  const char* lib = std::getenv("VSD_LIB_DIR");
  return std::string(lib != nullptr ? lib : ".") + "/libvsdrhpep.so";
}

TEST(QuessaPlugin, RecordsNoClassNamesWhenLoaded) {
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(PluginPath().c_str()), 1);
  char key[256], value[256];
  // No property index may yield a key/value pair in section "HPEP" once the plug-in has loaded.
  for (VCOM::Byte2Type i = 0; i < framework.m_Properties.GetNumberOfProperties(); ++i) {
    EXPECT_FALSE(framework.m_Properties.GetKeyValuePair(i, "HPEP", key, value)) << key;
  }
}

TEST(QuessaPlugin, SettingsObjectKnowsItsClassNamesWithoutTheFramework) {
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(PluginPath().c_str()), 1);
  // The framework creates the settings object only by the exact name "PSS".
  auto* pss = static_cast<PSSBase*>(framework.CreateObject("PSS"));
  ASSERT_NE(pss, nullptr);
  tagPrinterFamily family{};
  EXPECT_EQ(pss->GetPrinterFamily(&family), HPE_SUCCESS);
  EXPECT_EQ(static_cast<unsigned>(family), 5u);
  char name[550];
  ASSERT_EQ(pss->GetPrintModeInfoClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_STREQ(name, "QuessaPMI");
  ASSERT_EQ(pss->GetCoCoClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_STREQ(name, "HollundCoCo");
  // The test deletes the object it was given.
  delete pss;
  // Names that differ by case, by a trailing space or by another prefix, and the empty name, must
  // all create nothing.
  for (const char* name : {"pss", "PSS ", "TorveshPSS", ""}) {
    EXPECT_EQ(framework.CreateObject(name), nullptr) << '"' << name << '"';
  }
}

TEST(QuessaPlugin, CreatesItsObjectsByTheirExactNamesOnly) {
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(PluginPath().c_str()), 1);
  auto* mode = static_cast<PrintModeInfo*>(framework.CreateObject("QuessaPMI"));
  ASSERT_NE(mode, nullptr);
  // A freshly created mode reports one-pass printing, before any SetMode call.
  EXPECT_EQ(mode->GetOnePassPrinting(), 1u);
  delete mode;
  for (const char* name : {"TorveshPMI", "quessapmi", "QuessaPMI ", ""}) {
    EXPECT_EQ(framework.CreateObject(name), nullptr) << '"' << name << '"';
  }
  // The mode class can be created only as an object. The command generator can be created only as
  // an element, not as an object.
  EXPECT_EQ(framework.CreateElement("QuessaPMI"), nullptr);
  EXPECT_EQ(framework.CreateQObject("QuessaPMI"), nullptr);
  EXPECT_EQ(framework.CreateObject("EPrintCommandGenerator"), nullptr);
  VCOM::EObject* generator = framework.CreateElement("EPrintCommandGenerator");
  EXPECT_NE(generator, nullptr);
  delete generator;
}

}  // namespace
