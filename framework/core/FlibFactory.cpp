// The framework library as a plug-in: its registration table and GetFactory.
//
// The library is loaded by path like every other plug-in, and its factory
// answers for the classes the framework itself brings. To add a component
// factory, include its header and list one static object of it in
// flibfactorylist (order decides which factory is asked first).
#include "framework/core/FlibFactory.h"

#include <new>

#include "framework/builtins/FWElementsFactory.h"
#include "framework/core/QObject.h"

namespace FACTORY {

const char* const FWLibFactory::m_apchClassNames[] = {"QObject", nullptr};

VCOM::QObject* FWLibFactory::CreateQObject(const char* className) {
  switch (FindClass(m_apchClassNames, className)) {
    case 0:
      return new (std::nothrow) VCOM::QObject;
    default:
      return nullptr;
  }
}

}  // namespace FACTORY

class flibfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* flibfactorylist[];
};

namespace {

FACTORY::FWLibFactory s_fwLibFactory;
FACTORY::FWElementsFactory s_fwElementsFactory;

}  // namespace

VCOM::Factory* flibfactory::flibfactorylist[] = {
    &s_fwLibFactory,
    &s_fwElementsFactory,
    nullptr,
};

namespace {

flibfactory s_flibfactory(flibfactory::flibfactorylist);

}  // namespace

extern "C" VCOM::Factory* GetFactory() { return &s_flibfactory; }
