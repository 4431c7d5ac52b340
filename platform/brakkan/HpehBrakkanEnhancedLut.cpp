// The Brakkan print-head platform plug-in (libvsd{q,u,m}hpeh) as seen by
// the framework: its one registration table and GetFactory. The framework
// asks the listed component factories in this order and takes the first
// object made: halftoning, paper movement, dot management, print heads.
#include "framework/core/Factory.h"
#include "platform/brakkan/halftone/HalftoneBrakkanFactory.h"

class hpehfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* hpehfactorylist[];
};

static FACTORY::HalftoneBrakkanFactory s_halftone;
// The movement (MovementBrakkanFactory), dot-management
// (DotManagementBrakkanFactory) and head (BrakkanHeadFactory) factories
// join the list here, in that order, after the halftoning factory.
VCOM::Factory* hpehfactory::hpehfactorylist[] = {&s_halftone, nullptr};
static hpehfactory s_hpehfactory(hpehfactory::hpehfactorylist);

extern "C" VCOM::Factory* GetFactory() { return &s_hpehfactory; }
