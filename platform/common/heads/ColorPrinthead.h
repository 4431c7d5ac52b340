// ColorPrinthead: base of the three-bank heads (colour and photo
// cartridges) of both platforms.
//
// A three-bank head prints its banks from rows that lag one another; the
// stagger amounts of the debug keys "StaggerAmountSlot<n>Bank<b>" move each
// bank by a few more rows for tuning. The platform heads derive from it and
// set the geometry in their constructors.
#pragma once

#include "engine/core/heads/Printhead.h"
#include "framework/base/Types.h"

class ColorPrinthead : public Printhead {
 public:
  // Stagger amounts 0, colour-bank offsets 97, 55 and 0, head data 0x23.
  ColorPrinthead();

  // The delays of the banks the head has.
  void GetColorDelays(int* delays) override;
  // Reads the slot's three stagger keys (section "ESwathBuilder" of the debug
  // property set; a missing key keeps the amount held) and makes each bank's
  // delay its delay without stagger plus the new amount. The print-mode
  // object calls it at every page, so it replaces the previous amount
  // rather than adding to it again. Without a debug property set nothing
  // changes.
  void SetStaggerAmount() override;
  void GetStaggerAmount(VCOM::Byte4Type* amounts) override;

  VCOM::Byte4Type m_ab4StaggerAmount[kMaxColors];
};
