// The Hollund print-head platform plug-in (libvsdrhpeh) as seen by the
// framework: its one registration table and GetFactory. The framework asks
// the listed component factories in this order and takes the first object
// made: halftoning, paper movement, dot management, print heads, colour
// correction.
#include "framework/core/Factory.h"
#include "platform/hollund/coco/CoCoWrapper.h"
#include "platform/hollund/dotmanagement/HollundDotManagement.h"
#include "platform/hollund/halftone/HalftoneHollundFactory.h"
#include "platform/hollund/heads/HollundColorPrintheads.h"
#include "platform/hollund/movement/HollundMovement.h"

class hpehfactory : public VCOM::PluginFactory {
 public:
  using VCOM::PluginFactory::PluginFactory;
  static VCOM::Factory* hpehfactorylist[];
};

static FACTORY::HalftoneHollundFactory cHalftone;
static FACTORY::MovementHollundFactory cMovement;
static FACTORY::DotManagementHollundFactory cDotManagement;
static FACTORY::HollundHeadFactory ph;
static FACTORY::CoCoHollundFactory cCoCo;
VCOM::Factory* hpehfactory::hpehfactorylist[] = {&cHalftone, &cMovement, &cDotManagement, &ph, &cCoCo, nullptr};
static hpehfactory hpehfactoryobject(hpehfactory::hpehfactorylist);

extern "C" VCOM::Factory* GetFactory() { return &hpehfactoryobject; }
