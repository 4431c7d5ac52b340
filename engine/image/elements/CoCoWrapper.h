// The colour-correction object as the colour element sees it. The family-r
// platform plug-in implements it (made by the class name the settings object
// puts into "CoCoClassName"); the other families name no class and have
// none. The framework's CreateObject hands the object over as an untyped
// pointer: the plug-in's factory returns the CoCoWrapper pointer itself. The
// colour element owns the object it made and deletes it through the virtual
// destructor at the end of the document.
#pragma once

#include "engine/core/status/HPETypes.h"
#include "engine/image/colortable/ColorTableTypes.h"

// Size of the contents of the colour-correction data file that ModifyBin reads.
inline constexpr unsigned int kCoCoDataSize = 26540;

class CoCoWrapper {
 public:
  // Edits one 3D colour-table bin in place with the cartridges' calibration
  // blocks and the colour-correction data (kCoCoDataSize bytes). The colour
  // element does not use the result.
  virtual int ModifyBin(unsigned char* colourBlock, unsigned int colourLength, unsigned char* photoBlock,
                        unsigned int photoLength, unsigned char* cocoData, tagHPEMediaType media,
                        tagColorCartridgeSetType inkSet, tagHPEOutputPrintQualityType quality,
                        unsigned char* bin, unsigned short cocoTest, unsigned char algorithmLetter,
                        tagPrinterSubFamily subFamily) = 0;
  virtual ~CoCoWrapper() = default;
};
