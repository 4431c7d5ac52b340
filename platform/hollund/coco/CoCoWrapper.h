// The colour-correction object "HollundCoCo" of family r, as the colour
// element makes it by name through the plug-in: CoCoWrapper::ModifyBin
// edits one colour-table bin for the installed colour cartridge, from the
// cartridge's calibration block and the calibration file "coco.lut". It
// implements the colour element's interface of the same name (the engine's
// ::CoCoWrapper) and keeps no state between calls.
#pragma once

#include <cstdint>

#include "engine/core/status/HPETypes.h"
#include "engine/image/elements/CoCoWrapper.h"
#include "framework/core/Factory.h"

namespace hollund {

class CoCoWrapper : public ::CoCoWrapper {
 public:
  CoCoWrapper() = default;
  ~CoCoWrapper() override = default;

  // Edits tableBin (3 planes of 4913 bytes) in place and brings cocoBin
  // (the whole calibration file) into host byte order. 1 when the bin was
  // edited, else 0; the colour element ignores it.
  int ModifyBin(unsigned char* colourData, unsigned int colourLen, unsigned char* photoData, unsigned int photoLen,
                unsigned char* cocoBin, tagHPEMediaType media, tagColorCartridgeSetType inkSet,
                tagHPEOutputPrintQualityType quality, unsigned char* tableBin, unsigned short CoCoTest,
                unsigned char algorithmLetter, tagPrinterSubFamily subFamily) override;

  // colourBlock is the calibration block from its byte 1. 1 when edited.
  int DoOneHeadCoCo(std::uint8_t* cocoBin, const std::uint8_t* colourBlock, tagHPEMediaType media,
                    tagHPEOutputPrintQualityType quality, std::uint8_t* tableBin, tagPrinterSubFamily subFamily);
  // No two-head correction exists (the decoder refuses the photo-head
  // block): converts cocoBin and returns 0.
  int DoTwoHeadCoCo(std::uint8_t* cocoBin, const std::uint8_t* colourBlock, const std::uint8_t* photoBlock,
                    tagHPEMediaType media, tagHPEOutputPrintQualityType quality, std::uint8_t* tableBin,
                    tagPrinterSubFamily subFamily);
};

}  // namespace hollund

namespace FACTORY {

// Makes the colour-correction object for "HollundCoCo"; the caller owns it
// and deletes it through ::CoCoWrapper's virtual destructor.
class CoCoHollundFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
