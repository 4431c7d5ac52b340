// Registration table of the print-mode stand-in plug-in: answers "PSS" with
// the scriptable settings object and, like the real print-mode plug-ins,
// records its class names in the framework's section "HPEP" when loaded.
#include <new>

#include "StandinPSS.h"
#include "framework/core/Factory.h"
#include "framework/core/Framework.h"

namespace FACTORY {

class StandinPSSFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override {
    static const char* const names[] = {"PSS", nullptr};
    if (FindClass(names, className) == 0) return static_cast<PSSBase*>(new (std::nothrow) standin::StandinPSS);
    return nullptr;
  }
  int Initialize(VCOM::FRAMEWORK* framework) override {
    framework->m_Properties.SetProperty("PSS", "PSS", "HPEP");
    framework->m_Properties.SetProperty("PMI", "StandinPMI", "HPEP");
    framework->m_Properties.SetProperty("PCG", "StandinPrinterCommand", "HPEP");
    return 1;
  }
};

}  // namespace FACTORY

class standinpmfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* standinpmfactorylist[];
};

static FACTORY::StandinPSSFactory s_pss;
VCOM::Factory* standinpmfactory::standinpmfactorylist[] = {&s_pss, nullptr};
static standinpmfactory s_factory(standinpmfactory::standinpmfactorylist);
extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
