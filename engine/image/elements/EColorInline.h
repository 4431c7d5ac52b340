// EColorInline: the pipeline element that turns every contone raster line of
// a page (RGB, RGB with a per-pixel selector, or gray) into one planar CMYK
// contone line through the job's colour table; it sits between the
// sharpening element and the edge-to-edge expansion element.
//
// At every page start it opens the colour table named by the framework
// property "ColorTableFilename", works out the page's ink-set letter from the
// printer family and the print-mode descriptor (DescriptorTables.h), has an input
// raster load the page's bins and choose a converter, and sizes its output
// line (planes by ink-set letter, each the printable width long). Each input
// line leaves as the line repeat count's copies (the mode's nominal vertical
// resolution over the input's), rows y * n to y * n + n - 1. A page that
// cannot be set up sends a QError instead of its QStartPage, and its lines
// fail with the same error.
//
// Family r: a colour-correction object (CoCoWrapper) made at document start
// from "CoCoClassName" edits every distinct bin of a page before its first
// line when the page's "CoCoOnOff" asks for it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/messages/QError.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/status/HPETypes.h"
#include "engine/image/colortable/ColorTableTypes.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Factory.h"

class ReadLUT;
class InputRaster;
class CoCoWrapper;
class QStartDoc;
class QStartPage;

class EColorInline : public VCOM::EObject {
 public:
  EColorInline();
  ~EColorInline() override;

  // Copies "Name" into the error message; one source and one sink pad. 1
  // when both pads exist.
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type sinkPadIndex) override;

  // The ink-set letter for the page's printer family and descriptor; 0 when
  // the family or (families 4 and 5) the descriptor has none.
  int GetColorCartridgeSetType();
  // Sizes the output line for the page; 0 without a plane count.
  int AllocateMemory();
  // The line repeat count; 1 when it was set.
  int GetNumPix(VCOM::Byte2Type alternateModes);

  std::unique_ptr<ReadLUT> m_pReadLUT;
  std::unique_ptr<InputRaster> m_pInputRaster;
  std::unique_ptr<CoCoWrapper> m_pCoCo;
  VCOM::SOURCEPAD* m_pSourcePad;  // owned by the element's pad list
  VCOM::SINKPAD* m_pSinkPad;      // owned by the element's pad list
  VCOM::Byte4Type m_b4PrintableWidth;
  VCOM::Byte4Type m_b4AllocatedWidth;
  VCOM::Byte4Type m_b4LineRepeat;
  VCOM::Byte4Type m_b4VerticalInputResolution;
  VCOM::Byte4Type m_b4RasterFormat;
  VCOM::Byte2Type m_b2AlternateModes;
  std::int32_t m_eDescriptor;
  tagHPEMediaType m_eMediaType;
  tagHPEMediaType m_eRawMediaType;
  tagHPEColorPreferenceType m_eColorPreference;
  tagHPEPageIntentType m_ePageIntent;
  tagHPEOutputPrintQualityType m_ePrintQuality;
  tagHPEPaperCharacteristicsType m_ePaperCharacteristics;
  tagColorCartridgeSetType m_eInkSet;
  tagHPEDuplexType m_eDuplexType;
  std::int32_t m_ePrinterFamily;
  std::int32_t m_ePrinterSubFamily;
  QCMYKContoneRaster m_OutputRaster;  // its data is the output buffer
  QError m_Error;

 private:
  VCOM::Byte4Type StartDoc(QStartDoc* doc);
  VCOM::Byte4Type StartPage(QStartPage* page);
  VCOM::Byte4Type Raster(QRGBContoneRaster* raster);
  // Gives the bins back and destroys the input raster, then the reader.
  void ReleasePage();
  void ReleaseBuffer();
  void ColorCorrection(QStartPage* page);
  // Sets and sends the error message; 0.
  VCOM::Byte4Type Fail(VCOM::Byte4Type id, const char* text);

  std::unique_ptr<VCOM::ByteType[]> m_pbBuffer;  // the output buffer
  std::uint64_t m_b8BufferSize;                  // bytes it holds
  VCOM::Byte2Type m_b2Planes;                    // planes of the current line
  bool m_fPageFailed;                            // the page's set-up failed
};

namespace FACTORY {

// Makes "EColorInline".
class ColorInlineEnhancedLUTFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
