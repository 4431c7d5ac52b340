// Test plug-in A: toy elements, a message class, an object, and a class
// name ("EShared", "QShared") that plug-in B knows too.
#include <new>

#include "ToyClasses.h"

namespace FACTORY {

class ToyElementsFactory : public VCOM::LibraryFactory {
 public:
  // FindClass gives the index of className in the null-terminated names list, so the case numbers
  // must follow the list order; any other result returns null.
  VCOM::EObject* CreateElement(const char* className) override {
    static const char* const names[] = {"EToySource", "EToyRelay", "EToyResult",
                                        "EToyFailInit", "EShared", nullptr};
    switch (FindClass(names, className)) {
      case 0: return new (std::nothrow) toy::EToySource;
      case 1: return new (std::nothrow) toy::EToyRelay;
      case 2: return new (std::nothrow) toy::EToyResult;
      case 3: return new (std::nothrow) toy::EToyFailInit;
      // "A" marks the origin; plug-in B makes the same name with "B", and the tests read it to see
      // which plug-in won.
      case 4: return new (std::nothrow) toy::EShared("A");
      default: return nullptr;
    }
  }
  // Adds 1 to the framework property "ToyAInits" on each call and reports success with 1.
  int Initialize(VCOM::FRAMEWORK* framework) override {
    toy::CountInitialize(framework, "ToyAInits");
    return 1;
  }
};

class ToyMessagesFactory : public VCOM::LibraryFactory {
 public:
  VCOM::QObject* CreateQObject(const char* className) override {
    static const char* const names[] = {"QToy", "QShared", nullptr};
    switch (FindClass(names, className)) {
      case 0: return new (std::nothrow) toy::QToy;
      // QShared is a plain QObject tagged with Origin "A"; a failed nothrow allocation is passed
      // on as null.
      case 1: {
        VCOM::QObject* q = new (std::nothrow) VCOM::QObject;
        if (q != nullptr) q->m_Properties.SetProperty("Origin", "A");
        return q;
      }
      default: return nullptr;
    }
  }
  void* CreateObject(const char* className) override {
    static const char* const names[] = {"ToyObject", nullptr};
    // Casting to ToyObject* before the implicit conversion to void* lets callers cast the void*
    // back to ToyObject*.
    if (FindClass(names, className) == 0) return static_cast<toy::ToyObject*>(new (std::nothrow) toy::ToyObjectOf("A"));
    return nullptr;
  }
};

}  // namespace FACTORY

class toyafactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* toyafactorylist[];
};

static FACTORY::ToyElementsFactory s_elements;
static FACTORY::ToyMessagesFactory s_messages;
// The list is null-terminated, and the element factory comes before the message factory.
VCOM::Factory* toyafactory::toyafactorylist[] = {&s_elements, &s_messages, nullptr};
static toyafactory s_factory(toyafactory::toyafactorylist);

extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
