// EDotManagement: the pipeline element between halftoning and the swath
// builder, the same in all four families.
//
// At document start it creates the platform's dot-management object by the
// class name of the start-of-document message ("DotManagementClassName")
// and owns it until the document ends (or the element is deleted, when a
// document is aborted). At each page start it gives the object the page's
// descriptor and output row size; while the object has a filter active for
// the page, every binary CMYK raster is replaced by the filter's doubled
// line (and, for one filter, a second line at the next row), sent through
// the element's own raster message. Everything else passes through.
#pragma once

#include <memory>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "engine/core/messages/QRaster.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"
#include "platform/common/dotmanagement/DmBase.h"

class QStartDoc;
class QStartPage;

class EDotManagement : public VCOM::EObject {
 public:
  // Longest "DotManagementClassName" read.
  static constexpr int kMaxClassName = 550;

  EDotManagement();
  ~EDotManagement() override;

  // One source pad and one sink pad (index 0); 1 when both were added.
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type pad) override;

  VCOM::ByteType m_bPlanes;
  VCOM::ByteType m_bInputColorsPerRaster;
  QCMYKBinaryRaster m_Raster;  // reused for every line; never owns its data
  tagBinaryCMYKDescriptor m_eDescriptor;
  VCOM::Byte4Type m_b4FilterActive;
  VCOM::Byte4Type m_b4FilterRasterKcmOnly;
  std::unique_ptr<DmBase> m_pDotManagement;
  VCOM::SOURCEPAD* m_pSourcePad;  // owned by the element's pad list
  VCOM::SINKPAD* m_pSinkPad;

 private:
  // Pushes through source pad 0; 0 with the broken-pipe report when there
  // is no pad.
  VCOM::Byte4Type Forward(VCOM::QObject* message);
  VCOM::Byte4Type StartDocument(QStartDoc* message);
  void StartPage(QStartPage* message);
  VCOM::Byte4Type FilterRaster(QCMYKBinaryRaster* raster);
  // Sends a pipeline error naming this element, so that the failed push
  // reaches the caller with its reason; returns 0.
  VCOM::Byte4Type Fail(VCOM::Byte4Type id, const char* text);
};
