// EImageSharpen: the pipeline element that sharpens RGB contone pages on
// their luminance before colour conversion; in the built-in pipeline the
// first element after the entry element.
//
// A page is sharpened when its "ImageSharpeningLevel" is 1 to 11 (strength
// 5) or when the element's own section "EImageSharpen" holds "Sharpness"
// (the strength), and its raster format is one of the RGB contone layouts 1
// to 7. Its rows then go through a ring of ten row copies and leave four rows
// late, in order, through the element's own raster message; every pair of
// rows (r, r + 1), r even and at least 4, is filtered when row r + 4 of the
// same run arrives (SharpenFilter holds the arithmetic). A gap in the row
// numbers flushes the held rows unfiltered and starts a new run. Every other
// page and message passes through unchanged.
//
// The received message is never changed: the element sends copies. All
// buffers and the output raster are made at the start of the page and freed
// at its end.
#pragma once

#include <memory>

#include "engine/core/messages/QError.h"
#include "engine/core/messages/QRaster.h"
#include "engine/image/elements/SharpenFilter.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Factory.h"

class QStartPage;
class QEndPage;

class EImageSharpen : public VCOM::EObject {
 public:
  EImageSharpen();
  ~EImageSharpen() override;

  // One source pad and one sink pad (index 0); 1.
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type sinkPadIndex) override;

  // One filtering step on the ring for the current row count, through the
  // filter chosen for the page's format; each returns 1.
  int Filter();
  int FilterA();
  int FilterB();
  int FilterC();
  int FilterD();
  int FilterE();

  VCOM::Byte4Type m_b4Sharpening;      // 1 while a sharpened page is open
  VCOM::Byte4Type m_b4RowCount;        // run index of the next row
  VCOM::Byte4Type m_b4PreviousRow;     // m_b4YStart of the last row of the run
  VCOM::Byte4Type m_b4PrintableWidth;  // pixels
  VCOM::Byte4Type m_b4RowBytes;

 private:
  VCOM::Byte4Type StartPage(QStartPage* page);
  VCOM::Byte4Type Raster(QRGBContoneRaster* raster);
  VCOM::Byte4Type EndPage(QEndPage* end);
  // Sends the copy of the row with this run index.
  VCOM::Byte4Type SendRow(VCOM::Byte4Type runIndex);
  // Frees the page's buffers and output raster and leaves the page.
  void ClosePage();
  // Sends the kept error of a page whose set-up failed; 0.
  VCOM::Byte4Type FailRaster();

  SharpenFilter m_filter;
  std::unique_ptr<QRGBContoneRaster> m_pOutput;  // made through the framework per page
  int (EImageSharpen::*m_pFilter)();
  bool m_fPageFailed;  // the page's set-up failed: its rasters fail too
  QError m_Error;
};

namespace FACTORY {

// Makes "EImageSharpen".
class ImageSharpenFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
