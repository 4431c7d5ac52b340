// Test plug-in that defines a data symbol which symbol_user.cpp needs: when
// plug-ins are loaded into the global scope the second finds it here, when
// each keeps its symbols to itself it does not.
#include "framework/core/Factory.h"

extern "C" {
int vsdtest_provided_value = 42;
}

class providerfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* list[];
};

VCOM::Factory* providerfactory::list[] = {nullptr};
static providerfactory s_factory(providerfactory::list);

extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
