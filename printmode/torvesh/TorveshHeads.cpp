// The heads and rotators the Torvesh print modes print with: the platform
// plug-in's Brakkan heads (colour in slot 1; photo or mono in slot 2 by the
// page's slot-2 cartridge) and the engine's rotators (four-row for the
// black cartridge's slot, eight-row everywhere else).
#include <new>

#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"
#include "platform/brakkan/heads/BrakkanColorPrintheads.h"
#include "platform/brakkan/heads/BrakkanMonoPrinthead.h"
#include "printmode/torvesh/TorveshPrintModeInfo.h"

Printhead* TorveshPrintModeInfo::CreateHead(tagHPECartridgeLocationType slot, tagHPECartridgeType slot2Type) {
  if (slot == CL_SLOT1) return new (std::nothrow) BrakkanColorPrinthead;
  if (slot2Type == CT_Kcm) return new (std::nothrow) BrakkanPhotoPrinthead;
  return new (std::nothrow) BrakkanMonoPrinthead;
}

Rotator* TorveshPrintModeInfo::CreateRotator(tagHPECartridgeLocationType slot, tagHPECartridgeType slot2Type) {
  if (slot == CL_SLOT2 && slot2Type == CT_K) return new (std::nothrow) Rotator4aa;
  return new (std::nothrow) Rotator8;
}
