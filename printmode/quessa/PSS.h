// PSS: the settings object of the Quessa print-mode plug-in (family r),
// created by the engine under the class name "PSS".
//
// On top of what it shares with the Torvesh settings object (PSSShared:
// limits, printer ids of families/r/PrintModeSettings.h, the printer check,
// the built-in chain) it hands out the family-r class names fixed at
// construction, prints in raster mode unless the configuration asks for
// swaths, maps the "automatic" quality to normal, widens the overspray of a
// few sub-families and picks each job's binary CMYK descriptor from the
// Quessa decision tables (QuessaDescriptors.h).
#pragma once

#include "printmode/settings/PSSShared.h"

class PSS : public PSSShared {
 public:
  PSS();

  tagHPEStatus GetExpandEdgeToEdgeRasters(unsigned int* out) override;
  tagHPEStatus VerifyJobSettings() override;
  tagHPEStatus MapRequestedPrintQuality() override;
  // With debug settings on, reads section "Configuration" again for
  // "BuildSwaths" and "DovoVovo"; 0 when the file cannot be read then.
  tagHPEStatus ReadConfigFile() override;

  // Chooses the page's print mode from the job and printer settings and
  // writes it, with its per-slot values, into the descriptor property set;
  // sets the dual-printing and fade-K options and the normalised cartridge
  // types. Run by VerifyJobSettings once the common checks passed.
  void GenerateBinaryCMYKDescriptor();
};
