// A plug-in for the engine-level swath test: makes the stand-in two-pass
// print mode by the class name the stand-in settings object reports
// ("StandinPMI") and a stand-in movement by the platform's name
// ("BrakkanMovement"). A pipe file loads it before the swath builder's
// start of document asks for them.
#include <new>

#include "framework/core/Factory.h"
#include "tests/engine/core/swathbuilder/StandInMovement.h"
#include "tests/support/StandInPrintMode.h"

namespace FACTORY {

class SwathStandinFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override {
    static const char* const kNames[] = {"StandinPMI", "BrakkanMovement", nullptr};
    switch (FindClass(kNames, className)) {
      case 0:
        return static_cast<PrintModeInfo*>(
            new (std::nothrow) vsd::test::StandInPrintMode(vsd::test::StandInMode::TwoPassColour(8)));
      case 1: return static_cast<Movement*>(new (std::nothrow) vsd::test::StandInMovement);
      default: return nullptr;
    }
  }
};

}  // namespace FACTORY

class swathstandinfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* swathstandinfactorylist[];
};

static FACTORY::SwathStandinFactory s_objects;
VCOM::Factory* swathstandinfactory::swathstandinfactorylist[] = {&s_objects, nullptr};
static swathstandinfactory s_factory(swathstandinfactory::swathstandinfactorylist);
extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
