// PSS: the settings object of the Torvesh print-mode plug-in (families q, u
// and m), created by the engine under the class name "PSS".
//
// On top of what it shares with the family-r settings object (PSSShared:
// limits, printer ids of families/<f>/PrintModeSettings.h, the printer
// check, the built-in chain) it reads the class names the plug-in
// registered, maps the "automatic" quality, widens the overspray of a few
// sub-families and picks the binary CMYK descriptor (the print mode) of
// each job from the Torvesh decision tables.
#pragma once

#include "printmode/settings/PSSShared.h"

class PSS : public PSSShared {
 public:
  PSS();

  tagHPEStatus Initialize() override;
  tagHPEStatus GetExpandEdgeToEdgeRasters(unsigned int* out) override;
  tagHPEStatus VerifyJobSettings() override;
  tagHPEStatus MapRequestedPrintQuality() override;

  // Chooses the page's print mode from the job and printer settings and
  // writes it, with its per-slot values, into the descriptor property set;
  // sets the dual-printing and fade-K options and the normalised cartridge
  // types. Run by VerifyJobSettings once the common checks passed.
  void GenerateBinaryCMYKDescriptor();
};
