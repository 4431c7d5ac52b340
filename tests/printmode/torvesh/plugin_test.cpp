// The Torvesh plug-in as the framework loads it: the class names it records
// in section "HPEP", and which names its factory answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "FamilySettings.h"
#include "engine/core/interfaces/PSSBase.h"
#include "engine/core/interfaces/PrintModeInfo.h"
#include "framework/core/Framework.h"
#include "framework/core/QObject.h"

namespace {

// Without VSD_LIB_DIR the plug-in is looked for in the current directory; its file name carries
// the family letter.
std::string PluginPath() {
  const char* lib = std::getenv("VSD_LIB_DIR");
  return std::string(lib != nullptr ? lib : ".") + "/libvsd" + vsd::family::kLetter + "hpep.so";
}

TEST(TorveshPlugin, RecordsExactlyItsThreeClassNamesWhenLoaded) {
  VCOM::FRAMEWORK framework;
  // A PMI entry is stored before loading so the test can show that the plug-in replaces it rather
  // than adding a second one.
  framework.m_Properties.SetProperty("PMI", "Earlier", "HPEP");  // overwritten, not added
  ASSERT_EQ(framework.AddPlugin(PluginPath().c_str()), 1);
  std::vector<std::pair<std::string, std::string>> hpep;
  char key[256], value[256];
  for (VCOM::Byte2Type i = 0; i < framework.m_Properties.GetNumberOfProperties(); ++i) {
    // Only pairs in section HPEP are kept, in property order, so the comparison also checks their
    // order.
    if (framework.m_Properties.GetKeyValuePair(i, "HPEP", key, value)) hpep.emplace_back(key, value);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"PMI", "TorveshPMI"}, {"PSS", "TorveshPSS"}, {"PCG", "AmbrillPrinterCommand"}};
  EXPECT_EQ(hpep, expected);
}

TEST(TorveshPlugin, CreatesTheSettingsObjectByItsExactNameOnly) {
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(PluginPath().c_str()), 1);
  // The factory answers the exact name "PSS", not the class name it recorded.
  auto* pss = static_cast<PSSBase*>(framework.CreateObject("PSS"));
  ASSERT_NE(pss, nullptr);
  tagPrinterFamily family{};
  EXPECT_EQ(pss->GetPrinterFamily(&family), HPE_SUCCESS);
  EXPECT_EQ(family, PF_TORVESH);
  delete pss;
  // A case change, a trailing space, the class name, the empty string and a prefix are each
  // refused.
  for (const char* name : {"pss", "PSS ", "TorveshPSS", "", "PS"}) {
    EXPECT_EQ(framework.CreateObject(name), nullptr) << '"' << name << '"';
  }
  // The settings object is made only through CreateObject.
  EXPECT_EQ(framework.CreateElement("PSS"), nullptr);
  EXPECT_EQ(framework.CreateQObject("PSS"), nullptr);
}

TEST(TorveshPlugin, CreatesThePrintModeObjectByItsExactNameOnly) {
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(PluginPath().c_str()), 1);
  auto* mode = static_cast<PrintModeInfo*>(framework.CreateObject("TorveshPMI"));
  ASSERT_NE(mode, nullptr);
  // One-pass printing shows that a print-mode object came back.
  EXPECT_EQ(mode->GetOnePassPrinting(), 1u);
  delete mode;
  for (const char* name : {"torveshpmi", "TorveshPMI ", "PMI"}) {
    EXPECT_EQ(framework.CreateObject(name), nullptr) << '"' << name << '"';
  }
  EXPECT_EQ(framework.CreateElement("TorveshPMI"), nullptr);
}

}  // namespace
