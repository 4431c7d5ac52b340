// The heads and rotators the Quessa print modes print with: the Hollund
// platform's heads (colour in slot 1; photo or black in slot 2 by the first
// page's slot-2 cartridge) and one eight-row rotator per head.
#include <new>

#include "engine/core/heads/Rotator8.h"
#include "platform/hollund/heads/HollundColorPrintheads.h"
#include "platform/hollund/heads/HollundMonoPrinthead.h"
#include "printmode/quessa/QuessaPrintModeInfo.h"

Printhead* QuessaPrintModeInfo::CreateHead(tagHPECartridgeLocationType slot, tagHPECartridgeType slot2Type) {
  if (slot == CL_SLOT1) return new (std::nothrow) HollundColorPrinthead;
  if (slot2Type == CT_Kcm) return new (std::nothrow) HollundPhotoPrinthead;
  return new (std::nothrow) HollundMonoPrinthead;
}

Rotator* QuessaPrintModeInfo::CreateRotator() { return new (std::nothrow) Rotator8; }
