// Test plug-in B: knows "EShared", "QShared" and "ToyObject" as plug-in A
// does, so that the load order decides who makes them.
#include <new>

#include "ToyClasses.h"

namespace FACTORY {

class ToyBFactory : public VCOM::LibraryFactory {
 public:
  // One factory serves elements, messages and objects, each tagging what it makes with origin "B".
  VCOM::EObject* CreateElement(const char* className) override {
    static const char* const names[] = {"EShared", nullptr};
    if (FindClass(names, className) == 0) return new (std::nothrow) toy::EShared("B");
    return nullptr;
  }
  VCOM::QObject* CreateQObject(const char* className) override {
    static const char* const names[] = {"QShared", nullptr};
    // Only index 0 is "QShared"; every other FindClass result, including not found, gives null.
    if (FindClass(names, className) != 0) return nullptr;
    VCOM::QObject* q = new (std::nothrow) VCOM::QObject;
    if (q != nullptr) q->m_Properties.SetProperty("Origin", "B");
    return q;
  }
  void* CreateObject(const char* className) override {
    static const char* const names[] = {"ToyObject", nullptr};
    // Casting to ToyObject* first keeps the void* usable by callers that cast it back to
    // ToyObject*.
    if (FindClass(names, className) == 0) return static_cast<toy::ToyObject*>(new (std::nothrow) toy::ToyObjectOf("B"));
    return nullptr;
  }
  // Counts under its own key "ToyBInits", so loads of A and B are tallied apart.
  int Initialize(VCOM::FRAMEWORK* framework) override {
    toy::CountInitialize(framework, "ToyBInits");
    return 1;
  }
};

}  // namespace FACTORY

class toybfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* toybfactorylist[];
};

static FACTORY::ToyBFactory s_b;
// Null-terminated list with this plug-in's single factory.
VCOM::Factory* toybfactory::toybfactorylist[] = {&s_b, nullptr};
static toybfactory s_factory(toybfactory::toybfactorylist);

extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
