// Test plug-in that reads a data symbol only symbol_provider.cpp defines
// (a data reference is bound when the library is loaded, lazily or not).
#include "framework/core/Factory.h"

extern "C" int vsdtest_provided_value;

class userfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* list[];
};

VCOM::Factory* userfactory::list[] = {nullptr};
static userfactory s_factory(userfactory::list);

extern "C" int vsdtest_read_provided() { return vsdtest_provided_value; }
extern "C" VCOM::Factory* GetFactory() { return vsdtest_provided_value == 42 ? &s_factory : nullptr; }
