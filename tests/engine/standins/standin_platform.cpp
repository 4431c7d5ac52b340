// Registration table of the platform stand-in plug-in.
#include <new>

#include "StandinElements.h"
#include "framework/core/Factory.h"

namespace FACTORY {

// FindClass gives the index of the name in the null-ended list, and that index picks the class.
// Any other name gives nullptr, and so does a failed nothrow allocation.
class StandinElementsFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override {
    static const char* const names[] = {"EStandinRecorder", "EStandinPrinter", nullptr};
    switch (FindClass(names, className)) {
      case 0: return new (std::nothrow) standin::EStandinRecorder;
      case 1: return new (std::nothrow) standin::EStandinPrinter;
      default: return nullptr;
    }
  }
};

}  // namespace FACTORY

class standinplatformfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* standinplatformfactorylist[];
};

static FACTORY::StandinElementsFactory s_elements;
// The factory list ends with nullptr; the exported C function GetFactory returns the static
// plug-in factory that wraps it.
VCOM::Factory* standinplatformfactory::standinplatformfactorylist[] = {&s_elements, nullptr};
static standinplatformfactory s_factory(standinplatformfactory::standinplatformfactorylist);
extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
