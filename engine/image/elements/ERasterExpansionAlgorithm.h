// ERasterExpansionAlgorithm: the pipeline element that scales CMYK contone
// pages of edge-to-edge jobs out over their oversprays; in the built-in
// pipeline it follows the colour conversion element.
//
// A portrait page ("PrintableHeight" above "PrintableWidth") with
// "EdgeToEdge" and "ExpandRasters" both 1 is expanded: every planar CMYK
// contone row is widened by pixel replication to the printable width plus
// the left and right overspray, and rows are doubled by the same rule so that
// the page grows by one factor in both directions; the rows beyond the
// printable height plus the top and bottom overspray are cut, centred on the
// printable area (RasterExpansion holds the arithmetic). Every other page and
// message passes through unchanged.
//
// Row numbers are compared with the top trim and the kept height multiplied
// by the row factor, which the printer family and the print-mode descriptor
// give (DescriptorTables.h). The plane buffer (7 planes, 9 with a "CT_Kcm"
// cartridge in the second slot) exists from the start of an expanded page to
// its end.
#pragma once

#include <memory>

#include "engine/core/messages/QError.h"
#include "engine/core/messages/QRaster.h"
#include "engine/image/elements/RasterExpansion.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Factory.h"

class QStartPage;

class ERasterExpansionAlgorithm : public VCOM::EObject {
 public:
  ERasterExpansionAlgorithm();
  ~ERasterExpansionAlgorithm() override;

  // One source pad and one sink pad (index 0); 1.
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type sinkPadIndex) override;

  QCMYKContoneRaster m_OutputRaster;  // its data is the plane buffer
  std::unique_ptr<VCOM::ByteType[]> m_pbPlaneBuffer;
  RasterExpansion m_Expansion;
  VCOM::Byte4Type m_b4EdgeToEdge;
  VCOM::Byte4Type m_b4ExpandRasters;
  VCOM::Byte4Type m_b4PrintableHeight;
  VCOM::Byte4Type m_b4PrintableWidth;
  VCOM::Byte2Type m_b2TopOverSpray;
  VCOM::Byte2Type m_b2BottomOverSpray;
  VCOM::Byte2Type m_b2LeftOverSpray;
  VCOM::Byte2Type m_b2RightOverSpray;
  VCOM::Byte4Type m_b4Scale;
  VCOM::Byte4Type m_b4ExpandedWidth;
  VCOM::Byte4Type m_b4KeptHeight;
  VCOM::Byte2Type m_b2TopTrim;
  std::int32_t m_sb4Descriptor;
  VCOM::Byte4Type m_b4RowFactor;

 private:
  VCOM::Byte4Type StartPage(QStartPage* page);
  VCOM::Byte4Type ExpandRow(QCMYKContoneRaster* raster);
  // Sends an error message with the element's "Name"; 0.
  VCOM::Byte4Type Fail(VCOM::Byte4Type id, const char* text);
  void ClosePage();

  VCOM::Byte2Type m_b2PlaneCapacity;  // planes of the plane buffer
  bool m_fExpanded;                   // the current page is expanded
  bool m_fPageFailed;                 // the current page's set-up failed
  QError m_Error;                     // the kept error of that set-up
};

namespace FACTORY {

// Makes "ERasterExpansionAlgorithm".
class REAFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
