// The engine core library loaded by path, as the engine loads it, makes the
// swath builder element and the swath-building side's classes by name
// through its registration table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FamilySettings.h"
#include "engine/core/heads/Rotator.h"
#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/shingling/ShingleManager.h"
#include "engine/core/shingling/Shingler.h"
#include "engine/core/swath/PrintController.h"
#include "engine/core/swath/SendSwath.h"
#include "framework/core/EObject.h"
#include "framework/core/Framework.h"

namespace {

// Joins the directory named by VSD_LIB_DIR, or "." when it is unset, with "/libvsd", the family
// letter and the component name. No extension is added, so the name passed in is used exactly as
// built.
std::string Library(const char* component) {
  const char* dir = std::getenv("VSD_LIB_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/libvsd" + vsd::family::kLetter + component;
}

// Loads both libraries by path through the framework, then asks the framework for the element and
// for each object class by its registered name.
TEST(SwathBuilderRegistration, TheEngineCoreMakesTheSwathBuilderAndItsClassesByName) {
  VCOM::FRAMEWORK framework;
  // AddPlugin gives 1 on success, and each load is asserted so the test stops at the first library
  // that does not load instead of failing at every later creation.
  ASSERT_EQ(framework.AddPlugin(Library("flib").c_str()), 1);
  ASSERT_EQ(framework.AddPlugin(Library("hpec").c_str()), 1);

  std::unique_ptr<VCOM::EObject> element(framework.CreateElement("ESwathBuilder"));
  ASSERT_NE(element, nullptr);
  char type[32];
  // The type is read back from the element's own properties into 32 bytes with an empty default,
  // so a missing property or a different class registered under this name fails the compare.
  element->m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  EXPECT_STREQ(type, "ESwathBuilder");
  // The element must also initialize and come up with one sink pad and one source pad.
  EXPECT_EQ(element->Initialize(), 1);
  EXPECT_EQ(element->GetSinkPadCount(), 1);
  EXPECT_EQ(element->GetSourcePadCount(), 1);
  element.reset();

  // CreateObject gives an untyped pointer, so each object is cast back to the class it was made as
  // before delete, and the matching destructor runs.
  auto made = [&](const char* name) { return framework.CreateObject(name); };
  void* p = made("ColorLayer");
  EXPECT_NE(p, nullptr);
  delete static_cast<ColorLayer*>(p);
  p = made("ColorLayerDataHeap");
  EXPECT_NE(p, nullptr);
  delete static_cast<ColorLayerDataHeap*>(p);
  p = made("PrintController");
  EXPECT_NE(p, nullptr);
  delete static_cast<PrintController*>(p);
  p = made("SendSwath");
  EXPECT_NE(p, nullptr);
  delete static_cast<SendSwath*>(p);
  p = made("ShingleManager");
  EXPECT_NE(p, nullptr);
  delete static_cast<ShingleManager*>(p);
  // Every rotator name is deleted through the Rotator base, and every shingle name below through
  // the Shingler base.
  for (const char* name : {"Rotator4aa", "Rotator8"}) {
    p = made(name);
    EXPECT_NE(p, nullptr) << name;
    delete static_cast<Rotator*>(p);
  }
  for (const char* name : {"Shingle100", "Shingle16", "Shingle25", "Shingle33", "Shingle33_1", "Shingle50",
                           "Shingle50_2", "Shingle50_3", "Shingle50AltStartPattern", "ShingleBase"}) {
    p = made(name);
    EXPECT_NE(p, nullptr) << name;
    delete static_cast<Shingler*>(p);
  }
  // The registration table gives null for "Shingle12".
  EXPECT_EQ(made("Shingle12"), nullptr);
}

}  // namespace
