// PSSShared: what the settings objects of both print-mode plug-ins (Torvesh
// of families q, u and m, Quessa of family r) answer alike, on top of the
// engine-interface defaults of PSSCommon.
//
// It holds the limits and accepted-value lists they share, the printer-id
// table of the build (families/<f>/PrintModeSettings.h) with its
// sub-families, the printer check with margins, sizes and cartridges, the
// cartridge normalisation and the dual-printing default that open every
// descriptor choice, the writing of a chosen mode's record into the
// descriptor property set and the built-in element chain. A family's PSS
// sets what differs in its constructor and chooses the descriptor.
#pragma once

#include <cstdint>

#include "printmode/settings/DescriptorRecord.h"
#include "printmode/settings/PSSCommon.h"

class PSSShared : public PSSCommon {
 public:
  // lastMediaType: the highest accepted media type; the list's end marker
  // is the next number.
  explicit PSSShared(std::uint32_t lastMediaType);

  tagHPEStatus GetPrinterSubFamily(tagPrinterSubFamily* out) override;
  tagHPEStatus GetCompressionType(tagHPECompressionType* out) override;
  // The answer only; a family adds its overspray changes.
  tagHPEStatus GetExpandEdgeToEdgeRasters(unsigned int* out) override;
  tagHPEStatus VerifyPrinterSettings() override;
  tagHPEStatus ValidatePrinterID(unsigned int printerId) override;
  std::uint32_t BuildPipeline(VCOM::EPipeline* pipeline) override;

  // The elements of the built-in pipeline, first to last.
  static constexpr const char* kChain[] = {"EImageSharpen",   "EColorInline",  "ERasterExpansionAlgorithm",
                                           "EHalftoneModule", "EDotManagement", "ESwathBuilder",
                                           "EPrintCommandGenerator"};

 protected:
  // The dual-printing default of the sub-family, replaced by the
  // configuration's "DualHeadPrinting" when debug settings are on.
  void ChooseDualPrinting(std::uint32_t subFamily);
  // Which cartridges really print for the job, written back into the
  // cartridge members so that the next page starts from them.
  void NormaliseCartridges();
  // The descriptor property set's "CMYKBinaryDescriptor" (1 when unset).
  unsigned int ChosenDescriptor();
  // For a binary job, against each slot of the chosen mode that prints
  // planes: 15 when the job's lines per inch are not the slot's, else 14
  // when its dots per inch across are not, else 0.
  tagHPEStatus CheckBinaryInputGrid();
  static void WriteRecord(VCOM::PROPERTIES& properties, const vsd::printmode::DescriptorRecord& record);
};
