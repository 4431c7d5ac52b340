// The family-r platform plug-in as the framework loads it: GetFactory, the
// names its five component factories answer through the one plug-in
// factory, and Initialize. The test links the plug-in and loads the same
// file by path, so what the factory makes can be told apart by class.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/heads/Printhead.h"
#include "engine/core/interfaces/Movement.h"
#include "framework/core/EObject.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"
#include "platform/common/dotmanagement/DmBase.h"
#include "platform/common/dotmanagement/EDotManagement.h"
#include "platform/hollund/coco/CoCoWrapper.h"
#include "platform/hollund/dotmanagement/HollundDotManagement.h"
#include "platform/hollund/halftone/EHalftoneModule.h"
#include "platform/hollund/heads/HollundColorPrintheads.h"
#include "platform/hollund/heads/HollundMonoPrinthead.h"
#include "platform/hollund/movement/HollundMovement.h"

namespace {

std::string PluginPath() {
  const char* dir = std::getenv("VSD_LIB_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/libvsdrhpeh";
}

// The plug-in's GetFactory, looked up by name as the framework does.
class Plugin : public ::testing::Test {
 protected:
  void SetUp() override {
    library = dlopen(PluginPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    get = reinterpret_cast<VCOM::GetFactoryFunction>(dlsym(library, "GetFactory"));
    ASSERT_NE(get, nullptr);
    factory = get();
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override {
    if (library != nullptr) dlclose(library);
  }

  void* library = nullptr;
  VCOM::GetFactoryFunction get = nullptr;
  VCOM::Factory* factory = nullptr;
};

enum class Ask { kElement, kObject, kQObject };

// What a name gives: the check runs on the made object, which it deletes;
// no check means NULL.
struct NameCase {
  Ask ask;
  const char* name;
  std::function<bool(void*)> isExpected;  // null: nothing is made
};

template <typename Base, typename Derived>
std::function<bool(void*)> Makes() {
  return [](void* made) {
    Base* base = static_cast<Base*>(made);
    const bool right = dynamic_cast<Derived*>(base) != nullptr;
    delete base;
    return right;
  };
}

template <typename Element = EDotManagement>
std::function<bool(void*)> MakesElement() {
  return [](void* made) {
    auto* element = static_cast<VCOM::EObject*>(made);
    const bool right = dynamic_cast<Element*>(element) != nullptr;
    delete element;
    return right;
  };
}

TEST_F(Plugin, EachNameIsMadeByItsFactoryAndOnlyThroughItsOperation) {
  const NameCase cases[] = {
      // Elements and objects are asked for separately.
      {Ask::kElement, "EDotManagement", MakesElement()},
      {Ask::kObject, "EDotManagement", nullptr},
      {Ask::kObject, "HollundDotManagement", Makes<DmBase, HollundDotManagement>()},
      {Ask::kElement, "HollundDotManagement", nullptr},
      {Ask::kObject, "HollundMovement", Makes<Movement, HollundMovement>()},
      {Ask::kElement, "HollundMovement", nullptr},
      {Ask::kObject, "HollundColorPrinthead", Makes<Printhead, HollundColorPrinthead>()},
      {Ask::kObject, "HollundPhotoPrinthead", Makes<Printhead, HollundPhotoPrinthead>()},
      {Ask::kObject, "HollundMonoPrinthead", Makes<Printhead, HollundMonoPrinthead>()},
      {Ask::kElement, "EHalftoneModule", MakesElement<hollund_halftone::EHalftoneModule>()},
      {Ask::kObject, "EHalftoneModule", nullptr},
      {Ask::kElement, "EHalftoneModul", nullptr},
      // The colour correction, as the colour element asks for it.
      {Ask::kObject, "HollundCoCo", Makes<::CoCoWrapper, hollund::CoCoWrapper>()},
      {Ask::kElement, "HollundCoCo", nullptr},
      {Ask::kObject, "HollundCoCo2", nullptr},
      {Ask::kObject, "CoCoWrapper", nullptr},
      // The other platform's names, near misses and no name.
      {Ask::kObject, "BrakkanMovement", nullptr},
      {Ask::kObject, "BrakkanDotManagement", nullptr},
      {Ask::kObject, "BrakkanColorPrinthead", nullptr},
      {Ask::kObject, "hollundMovement", nullptr},
      {Ask::kObject, "HollundMovement ", nullptr},
      {Ask::kElement, "", nullptr},
      {Ask::kObject, nullptr, nullptr},
      // No component answers a message class.
      {Ask::kQObject, "HollundMovement", nullptr},
      {Ask::kQObject, "EDotManagement", nullptr},
      {Ask::kQObject, "QStartPage", nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.name != nullptr ? c.name : "(null)") + " as " +
                 (c.ask == Ask::kElement ? "element" : c.ask == Ask::kObject ? "object" : "message"));
    void* made = nullptr;
    switch (c.ask) {
      case Ask::kElement: made = factory->CreateElement(c.name); break;
      case Ask::kObject: made = factory->CreateObject(c.name); break;
      case Ask::kQObject: made = factory->CreateQObject(c.name); break;
    }
    if (!c.isExpected) {
      EXPECT_EQ(made, nullptr);
      continue;
    }
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.isExpected(made));
  }
}

TEST_F(Plugin, GetFactoryAlwaysGivesTheSameFactory) {
  EXPECT_EQ(get(), factory);
  EXPECT_EQ(get(), get());
}

TEST_F(Plugin, InitializeGivesOneAndTheFactoryStillAnswers) {
  VCOM::FRAMEWORK framework;
  EXPECT_EQ(factory->Initialize(&framework), 1);
  EXPECT_EQ(factory->Initialize(nullptr), 1);
  EXPECT_EQ(factory->Initialize(&framework), 1);
  void* made = factory->CreateObject("HollundMovement");
  ASSERT_NE(made, nullptr);
  delete static_cast<Movement*>(made);
}

// The framework's own road: load by path, then make by name.
TEST(PluginLoading, TheFrameworkLoadsThePluginAndMakesItsObjects) {
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin(PluginPath().c_str()), 1);
  VCOM::EObject* element = framework.CreateElement("EDotManagement");
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->m_pFramework, &framework);
  EXPECT_EQ(element->Initialize(), 1);
  delete element;
  void* movement = framework.CreateObject("HollundMovement");
  ASSERT_NE(movement, nullptr);
  EXPECT_NE(dynamic_cast<HollundMovement*>(static_cast<Movement*>(movement)), nullptr);
  delete static_cast<Movement*>(movement);
  void* photo = framework.CreateObject("HollundPhotoPrinthead");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(static_cast<Printhead*>(photo)->GetHeadData(1), 'R');
  delete static_cast<Printhead*>(photo);
}

}  // namespace
