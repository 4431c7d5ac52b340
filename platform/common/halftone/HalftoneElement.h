// HalftoneElement: what the halftoning elements of both print-head
// platforms do alike around their routines. It makes the element's one
// source and one sink pad, passes every message that is not a page start,
// a page end or a contone raster straight on, and hands those three to the
// platform's element. It also keeps the element's one error message
// ("EObjectName" "EHalftoneError"): a page that cannot be halftoned sends
// it, and the page's lines then carry that error on instead of being
// halftoned; a line before any page says there is no set-up.
//
// Each platform's element chooses its routine at the page start, runs it on
// every contone line and settles the page at its end.
#pragma once

#include "engine/core/messages/QError.h"
#include "engine/core/messages/QRaster.h"
#include "framework/base/Types.h"
#include "framework/core/EObject.h"
#include "framework/core/Pads.h"

class QStartPage;
class QEndPage;

namespace halftone_core {

class HalftoneElement : public VCOM::EObject {
 public:
  // Makes one source and one sink pad; 1 when both pads were made.
  int Initialize() override;
  VCOM::Byte4Type DataArrived(VCOM::QObject* message, VCOM::Byte2Type pad) override;

  VCOM::SOURCEPAD* m_pSourcePad = nullptr;  // owned by the EObject base
  VCOM::SINKPAD* m_pSinkPad = nullptr;      // owned by the EObject base

 protected:
  // Names the element and its error message.
  HalftoneElement();

  // Pushes through source pad 0; 0 with the broken-pipe report when there
  // is none.
  VCOM::Byte4Type Push(VCOM::QObject* message);
  void SetError(VCOM::Byte4Type id, const char* text);
  // Sends error `id` for the page being set up and keeps it for the page's
  // lines; 0.
  VCOM::Byte4Type SendPageError(VCOM::Byte4Type id, const char* text);
  // Sends error `id` for one line; 0.
  VCOM::Byte4Type FailLine(VCOM::Byte4Type id, const char* text);
  // A line while no page is set up: sends the kept error of the page that
  // failed, or, before any page, error 4; 0.
  VCOM::Byte4Type CarryPageError();

  QError m_Error;

 private:
  // The platform's page protocol. A page start comes here with the last
  // page's kept error already forgotten.
  virtual VCOM::Byte4Type StartPage(QStartPage* page) = 0;
  virtual VCOM::Byte4Type EndPage(QEndPage* end) = 0;
  virtual VCOM::Byte4Type ContoneLine(QCMYKContoneRaster* raster) = 0;

  bool m_fErrorKept = false;  // m_Error holds the error of the page that failed
};

}  // namespace halftone_core
