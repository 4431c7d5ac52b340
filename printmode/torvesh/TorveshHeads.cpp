// The heads and rotators the Torvesh print modes print with: the platform
// plug-in's Brakkan heads (colour in slot 1; photo or mono in slot 2 by the
// page's slot-2 cartridge) and the engine's rotators (four-row for the
// black cartridge's slot, eight-row everywhere else).
#include <new>

#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"
#include "printmode/torvesh/TorveshPrintModeInfo.h"

Printhead* TorveshPrintModeInfo::CreateHead(tagHPECartridgeLocationType, tagHPECartridgeType) {
  // The Brakkan heads come with the platform plug-in; until it is linked no
  // head can be made and SetMode refuses the page.
  return nullptr;
}

Rotator* TorveshPrintModeInfo::CreateRotator(tagHPECartridgeLocationType slot, tagHPECartridgeType slot2Type) {
  if (slot == CL_SLOT2 && slot2Type == CT_K) return new (std::nothrow) Rotator4aa;
  return new (std::nothrow) Rotator8;
}
