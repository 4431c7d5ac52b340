// PSS: the settings object of the Torvesh print-mode plug-in (families q, u
// and m), created by the engine under the class name "PSS".
//
// It knows which printer ids the family drives and their sub-families
// (families/<f>/PrintModeSettings.h), checks the page's margins, sizes and
// cartridges against the Torvesh limits, picks the binary CMYK descriptor
// (the print mode) of each job, answers the edge-to-edge questions and
// builds the fixed element chain when no pipe file replaces it.
#pragma once

#include "printmode/settings/PSSCommon.h"

class PSS : public PSSCommon {
 public:
  PSS();

  tagHPEStatus Initialize() override;
  tagHPEStatus GetPrinterSubFamily(tagPrinterSubFamily* out) override;
  tagHPEStatus GetCompressionType(tagHPECompressionType* out) override;
  tagHPEStatus GetExpandEdgeToEdgeRasters(unsigned int* out) override;
  tagHPEStatus VerifyPrinterSettings() override;
  tagHPEStatus VerifyJobSettings() override;
  tagHPEStatus MapRequestedPrintQuality() override;
  tagHPEStatus ValidatePrinterID(unsigned int printerId) override;
  std::uint32_t BuildPipeline(VCOM::EPipeline* pipeline) override;

  // Chooses the page's print mode from the job and printer settings and
  // writes it, with its per-slot values, into the descriptor property set;
  // sets the dual-printing and fade-K options and the normalised cartridge
  // types. Run by VerifyJobSettings once the common checks passed.
  void GenerateBinaryCMYKDescriptor();

  // The elements of the built-in pipeline, first to last.
  static constexpr const char* kChain[] = {"EImageSharpen",   "EColorInline",  "ERasterExpansionAlgorithm",
                                           "EHalftoneModule", "EDotManagement", "ESwathBuilder",
                                           "EPrintCommandGenerator"};
};
