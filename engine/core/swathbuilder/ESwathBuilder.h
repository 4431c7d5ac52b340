// ESwathBuilder: the pipeline element that turns binary CMYK raster lines
// into swaths for the print heads.
//
// It sits after dot management and before the printer-command generator.
// At the start of a document it creates, by the class names the
// start-of-document message carries, the paper-movement object and the
// print-mode object, and it creates the print controller that does the
// actual work. At every page start it gathers from the start-of-page message
// and from its own property set what the controller and the print mode need,
// adds the two print heads to the start-of-page message ("Slot1PrintHead",
// "Slot2PrintHead") and tells the command generator the swath buffer size.
// Binary raster lines go to the controller, whose finished swaths leave
// through the element's SendSwath as QSwath messages; after every page end a
// QDropCounts message carries the page's dot counts to the exit element.
// Every other message passes on unchanged.
//
// The element's own property set (section "ESwathBuilder" of the engine
// configuration, loaded when the pipeline is built) is the debug property set
// of the whole swath-building side: the controller and the print mode read
// it, and the print mode hands it on to the print heads.
//
// The movement and print-mode objects come from the platform and print-mode
// plug-ins' factories, which return them as Movement* and PrintModeInfo*
// (through void*).
//
// Outside input is checked here: a raster whose row is out of order or past
// the page, or whose line does not fit the page's rows, is refused with
// error 1; a document whose print-mode or movement object (or drop-count
// message) could not be created refuses its pages with error 8 rather than
// working on without them.
#pragma once

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "engine/core/messages/QError.h"
#include "engine/core/status/HPETypes.h"
#include "engine/core/swath/PrintController.h"
#include "engine/core/swath/SendSwath.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"

class Movement;
class PrintModeInfo;
class QRaster;

class ESwathBuilder : public VCOM::EObject {
 public:
  // "EObjectType" and "Name" := "ESwathBuilder".
  ESwathBuilder();
  // Deletes the print controller, the print-mode object, the movement object
  // and the drop-count message, in this order.
  ~ESwathBuilder() override;

  // One source pad (also handed to the swath sender) and one sink pad;
  // 1 when all of it could be set up, else 0.
  int Initialize() override;
  // Start and end of document and page and binary rasters are handled
  // below; anything else is passed on and 1 returned. The element never
  // keeps a message it receives.
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type padIndex) override;

  QError m_Error;                             // reused for the document-level errors
  PrintController* m_pPrintController;        // owned
  PrintModeInfo* m_pPrintModeInfo;            // owned; created by class name
  Movement* m_pMovement;                      // owned; created by class name
  VCOM::Byte4Type m_b4NextRow;                // raster row expected next
  VCOM::Byte4Type m_b4RowLimit;               // last allowed raster row; 0: no limit
  // Owned; reused for every page. Made by class name "QDropCounts" (type id
  // checked), filled through its properties only.
  VCOM::QObject* m_pDropCounts;
  VCOM::Byte4Type m_ab4SlotRowBytes[3];       // bytes of one row of slot 1 and 2; third stays 0
  tagHPECartridgeType m_aeSlotCartridge[2];
  tagHPEColorOrderDescriptorType m_aeSlotColorOrder[2];
  VCOM::Byte4Type m_ePrintQuality;            // tagHPEOutputPrintQualityType of the page
  VCOM::Byte4Type m_eMediaType;               // tagHPEMediaType of the page
  VCOM::Byte4Type m_b4RowPullUp;              // rows fast plain-paper printing pulled up
  VCOM::SOURCEPAD* m_pSourcePad;              // owned by the element base
  VCOM::SINKPAD* m_pSinkPad;                  // owned by the element base
  VCOM::Byte4Type m_fBuildSwaths;             // 0: binary rasters pass on unchanged
  SendSwath m_SendSwath;

  // Bytes of one raster line as the page's rows lay it out (planes of slot 1
  // then of slot 2), fixed at page start: the controller may rewrite the row
  // widths above on some printers, the bound of the line must not move.
  VCOM::Byte4Type m_b4PageLineBytes;
  // The bytes the controller reads of a line with data (the page line less
  // the plane that some modes pass over).
  VCOM::Byte4Type m_b4PageLineBytesRead;
  // 1 between a start of page that set the controller up and its end.
  VCOM::Byte4Type m_fPageReady;

 private:
  VCOM::Byte4Type StartDocument(VCOM::QObject* message);
  VCOM::Byte4Type StartPage(VCOM::QObject* message);
  VCOM::Byte4Type BinaryRaster(VCOM::QObject* message);
  VCOM::Byte4Type EndPage(VCOM::QObject* message);
  VCOM::Byte4Type EndDocument(VCOM::QObject* message);

  // Through source pad 0; 0 (reported) before Initialize made the pad.
  VCOM::Byte4Type Push(VCOM::QObject* message);
  // Deletes the controller (which gives back the buffers of a document that
  // never ended), then the print-mode and the movement object.
  void ReleaseDocumentObjects();

  // Pushes m_Error with the id, "EObjectName" := the element's "EObjectType"
  // and the text.
  void PushTypeError(VCOM::Byte4Type id, const char* text);
  // A fresh QError with "EObjectName" := the element's "Name" (at most 32
  // characters), pushed and destroyed.
  void PushNameError(VCOM::Byte4Type id, const char* text);
  // 1 when every object the page handling needs exists.
  bool HasDocumentObjects() const;
  // Shortens white gaps on fast plain-paper pages; the row in place.
  void PullUpRow(VCOM::Byte4Type* row);
  // 1 when the line's bytes fit the page's rows (on family-4 pages the rows
  // are cut from the line, so every line fits).
  bool LineFitsPage(const QRaster& raster) const;
};
