// Test plug-in whose factory lists no component factory: loads fine and
// makes nothing.
#include "framework/core/Factory.h"

class emptyfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* emptyfactorylist[];
};

VCOM::Factory* emptyfactory::emptyfactorylist[] = {nullptr};
static emptyfactory s_factory(emptyfactory::emptyfactorylist);

extern "C" VCOM::Factory* GetFactory() { return &s_factory; }
