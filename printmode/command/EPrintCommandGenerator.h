// EPrintCommandGenerator: the last element of the print pipeline.
//
// It creates the printer command object named by the start-of-document
// message ("PrinterCommandClassName") through its framework, turns every
// start-of-page message into the page record and drives the object: the
// page start (at once on raster pages, at the swath-size message on swath
// pages), each swath or raster line, the page and document ends. The object
// hands its commands to the element's SendCommand, which pushes each one as
// a print-command message through source pad 0 towards the exit element.
//
// Failures go downstream as QError messages with the element's type as the
// element name, and the message's result is 0 so that the engine's push
// fails. After a start of document that left no object, every message that
// needs the object is answered with that kept error.
#pragma once

#include "engine/core/interfaces/PrinterCmdRecords.h"
#include "engine/core/messages/QError.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Factory.h"
#include "printmode/command/SendCommand.h"

class QStartDoc;
class QStartPage;
class QSwath;
class QRaster;

namespace VCOM {
class SOURCEPAD;
class SINKPAD;
}  // namespace VCOM

class EPrintCommandGenerator : public VCOM::EObject {
 public:
  EPrintCommandGenerator();
  // Deletes the printer command object.
  ~EPrintCommandGenerator() override;

  // Source pad 0 (given to the SendCommand) and sink pad 0; 1, or 0 when a
  // pad or the print-command message could not be made.
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type sinkPadIndex) override;

  QError m_Error;
  PrinterCommand::tagPrinterCmdPageInfo m_PageInfo;
  VCOM::Byte4Type m_fStartPagePending;
  PrinterCommand* m_pPrinterCommand;  // owned
  VCOM::SOURCEPAD* m_pSourcePad;      // owned by the element's pad list
  VCOM::SINKPAD* m_pSinkPad;          // owned by the element's pad list
  VCOM::Byte4Type m_fBuildSwaths;
  SendCommand m_SendCommand;

 private:
  VCOM::Byte4Type Forward(VCOM::QObject* message);
  // Fills and pushes m_Error; its push result is not used.
  void ReportError(VCOM::Byte4Type id, const char* text);
  // The kept error again, for a message that finds no printer command
  // object; 0.
  VCOM::Byte4Type AnswerWithoutObject();
  // Runs a start of page that is still pending (swath byte size 0); 1 when
  // none was pending, else the page start's result (an error is reported
  // for 0).
  VCOM::Byte4Type RunPendingStartPage();
  // The refused page's error again, for a line or swath of that page; 0.
  VCOM::Byte4Type AnswerRefusedPage();

  VCOM::Byte4Type StartDocument(QStartDoc* message);
  VCOM::Byte4Type StartPage(QStartPage* message);
  VCOM::Byte4Type SwathSize(VCOM::QObject* message);
  VCOM::Byte4Type EndPage(VCOM::QObject* message);
  VCOM::Byte4Type EndDocument(VCOM::QObject* message);
  VCOM::Byte4Type Raster(QRaster* raster, bool binary);
  VCOM::Byte4Type Swath(QSwath* swath);

  bool m_fHasKeptError;  // m_Error holds the failure of the document start
  // The page was refused at its start (its binary lines do not hold the
  // mode's planes): nothing of it reaches the printer command object, and
  // its lines and swaths are answered with the page's error.
  bool m_fPageRefused;
};

namespace FACTORY {

// The printer-command factory of the print-mode plug-in: the element
// "EPrintCommandGenerator" and the objects "SendCommand" and
// "AmbrillPrinterCommand". The caller owns what it makes.
class PCGAmbrillFactory : public VCOM::LibraryFactory {
 public:
  VCOM::EObject* CreateElement(const char* className) override;
  void* CreateObject(const char* className) override;
  static const char* const pchElementNames[];
  static const char* const pchObjectNames[];
};

}  // namespace FACTORY
