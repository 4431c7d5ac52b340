// Test plug-in with a call to a function no library defines, in code that
// never runs: a loader binding lazily would load it, one binding every
// symbol at once refuses it.
#include "framework/core/Factory.h"

extern "C" int vsdtest_defined_nowhere();

extern "C" int vsdtest_never_called() { return vsdtest_defined_nowhere(); }

class unresolvedfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* list[];
};

VCOM::Factory* unresolvedfactory::list[] = {nullptr};
static unresolvedfactory s_factory(unresolvedfactory::list);

extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
