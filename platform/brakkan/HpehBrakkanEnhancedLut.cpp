// The Brakkan print-head platform plug-in (libvsd{q,u,m}hpeh) as seen by
// the framework: its one registration table and GetFactory. The framework
// asks the listed component factories in this order and takes the first
// object made: halftoning, paper movement, dot management, print heads.
#include "framework/core/Factory.h"
#include "platform/brakkan/dotmanagement/BrakkanDotManagement.h"
#include "platform/brakkan/halftone/HalftoneBrakkanFactory.h"
#include "platform/brakkan/heads/BrakkanColorPrintheads.h"
#include "platform/brakkan/movement/BrakkanMovement.h"

class hpehfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* hpehfactorylist[];
};

static FACTORY::HalftoneBrakkanFactory s_halftone;
static FACTORY::MovementBrakkanFactory s_movement;
static FACTORY::DotManagementBrakkanFactory s_dotManagement;
static FACTORY::BrakkanHeadFactory s_heads;
VCOM::Factory* hpehfactory::hpehfactorylist[] = {&s_halftone, &s_movement, &s_dotManagement, &s_heads, nullptr};
static hpehfactory s_hpehfactory(hpehfactory::hpehfactorylist);

extern "C" VCOM::Factory* GetFactory() { return &s_hpehfactory; }
