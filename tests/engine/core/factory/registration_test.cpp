// The registration tables as a print path meets them: the framework library
// and the engine core library of one family, loaded by path, make every
// message class, the exit element, the entry element "EDS" and the
// framework's built-in elements by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FamilySettings.h"
#include "engine/core/interface/HostPrintEngine.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"
#include "framework/core/QObject.h"

namespace {

// Builds a plugin path from VSD_LIB_DIR, or from the current directory when that is unset,
// followed by "/libvsd", the family letter and the component. With letter 'u' and no variable set,
// "flib" gives "./libvsduflib".
std::string Library(const char* component) {
  const char* dir = std::getenv("VSD_LIB_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/libvsd" + vsd::family::kLetter + component;
}

// Reads a text property into a 64-byte buffer with an empty default, so a missing key compares
// equal to "".
std::string Text(const VCOM::PROPERTIES& properties, const char* key) {
  char value[64];
  properties.GetProperty(key, value, sizeof value, "");
  return value;
}

class Registration : public testing::Test {
 protected:
  void SetUp() override {
    // The framework library is added before the engine core library. The ASSERT in SetUp stops
    // each test if either load fails.
    ASSERT_EQ(m_framework.AddPlugin(Library("flib").c_str()), 1);
    ASSERT_EQ(m_framework.AddPlugin(Library("hpec").c_str()), 1);
  }
  VCOM::FRAMEWORK m_framework;
};

TEST_F(Registration, MakesEveryMessageClassByName) {
  struct Case {
    const char* name;
    VCOM::Byte2Type typeId;
  } cases[] = {{"QStartDoc", 1},          {"QStartPage", 2},         {"QEndPage", 3},
               {"QEndDoc", 4},            {"QRGBContoneRaster", 5},  {"QCMYKContoneRaster", 6},
               {"QCMYKBinaryRaster", 7},  {"QSwath", 8},             {"QPrintCommand", 9},
               {"QDropCounts", 10},       {"QError", 11},            {"QSwathSize", 13},
               {"QObject", 0}};
  // Each name must make a message with its type id and a QObjectType property equal to the name;
  // the table lists no type id 12.
  for (const Case& c : cases) {
    std::unique_ptr<VCOM::QObject> message(m_framework.CreateQObject(c.name));
    ASSERT_NE(message, nullptr) << c.name;
    EXPECT_EQ(message->m_b2TypeId, c.typeId) << c.name;
    EXPECT_EQ(Text(message->m_Properties, "QObjectType"), c.name);
  }
  // The start-of-page message carries the family's property set.
  std::unique_ptr<VCOM::QObject> page(m_framework.CreateQObject("QStartPage"));
  // The start-of-page property count depends on the family: 64 for family m, 65 otherwise.
  const bool familyM = vsd::family::kLetter == 'm';
  EXPECT_EQ(page->m_Properties.GetNumberOfProperties(), familyM ? 64 : 65);
}

TEST_F(Registration, MakesTheEnginesAndTheFrameworksElements) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"EProcessedData", "EProcessedData"}, {"EDS", "EPassthrough"}, {"EDevNull", "EDevNull"},
               {"EPassthrough", "EPassthrough"},     {"ETee", "ETee"},         {"ESource", "ESource"},
               {"ESink", "ESink"},                   {"ESerialize", "ESerialize"},
               {"EDeserialize", "EDeserialize"}, {"ESwathBuilder", "ESwathBuilder"}};
  // "EDS" is made as an EPassthrough, and each element must point back to the framework that made
  // it.
  for (const Case& c : cases) {
    std::unique_ptr<VCOM::EObject> element(m_framework.CreateElement(c.name));
    ASSERT_NE(element, nullptr) << c.name;
    EXPECT_EQ(Text(element->m_Properties, "EObjectType"), c.type);
    EXPECT_EQ(element->m_pFramework, &m_framework);
  }
}

TEST_F(Registration, MakesTheEngineObjectByName) {
  void* engine = m_framework.CreateObject("HostPrintEngine");
  ASSERT_NE(engine, nullptr);
  // CreateObject returns an untyped pointer, so the object is deleted through its real type. A
  // name that merely extends a known one gives nullptr.
  delete static_cast<HostPrintEngine*>(engine);
  EXPECT_EQ(m_framework.CreateObject("HostPrintEngineX"), nullptr);
}

}  // namespace
