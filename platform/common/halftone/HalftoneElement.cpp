// The page protocol both halftoning elements share (see HalftoneElement.h).
#include "platform/common/halftone/HalftoneElement.h"

#include <cstdint>
#include <new>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartPage.h"

namespace halftone_core {
namespace {

// The routines of both platforms shift negative errors right and narrow
// sums to 16 bits; both must be the two's-complement operations the
// arithmetic is defined by.
static_assert((-7 >> 1) == -4 && (-1 >> 4) == -1, "right shifts of negative values must be arithmetic");
// Casting 40000 through 16 bits must give 40000 - 65536 = -25536, since the 16-bit error sums
// depend on this modular wrap.
static_assert(static_cast<std::int16_t>(static_cast<std::uint16_t>(40000)) == -25536,
              "narrowing to 16 bits must wrap");

}  // namespace

HalftoneElement::HalftoneElement() {
  m_Properties.SetProperty("EObjectType", "EHalftoneModule");
  m_Properties.SetProperty("EObjectName", "EHalftoneModule");
  m_Error.m_Properties.SetProperty("EObjectName", "EHalftoneError");
}

// A pad the base refuses is deleted here and its pointer nulled. A pad the base accepts is left to
// the base to own. The result is 1 only when both pads exist.
int HalftoneElement::Initialize() {
  m_pSourcePad = new (std::nothrow) VCOM::SOURCEPAD(this);
  if (m_pSourcePad != nullptr && !AddSourcePad(m_pSourcePad)) {
    delete m_pSourcePad;
    m_pSourcePad = nullptr;
  }
  m_pSinkPad = new (std::nothrow) VCOM::SINKPAD(this, 0);
  if (m_pSinkPad != nullptr && !AddSinkPad(m_pSinkPad)) {
    delete m_pSinkPad;
    m_pSinkPad = nullptr;
  }
  return m_pSourcePad != nullptr && m_pSinkPad != nullptr ? 1 : 0;
}

VCOM::Byte4Type HalftoneElement::Push(VCOM::QObject* message) {
  VCOM::SOURCEPAD* pad = GetSourcePad(0);
  if (pad == nullptr) {
    ErrorMessage("SourcePad: No sink pad (broken pipe)\n");
    return 0;
  }
  return pad->Push(message);
}

// A null message is ignored with 1. An EOF message is forwarded whatever its type. Document start
// and end return the push result. Other unhandled types are pushed, but 1 is returned whatever the
// push gives.
VCOM::Byte4Type HalftoneElement::DataArrived(VCOM::QObject* message, VCOM::Byte2Type) {
  if (message == nullptr) return 1;
  if (message->GetEOF() != 0) return Push(message);
  switch (message->m_b2TypeId) {
    case 1:  // QStartDoc
    case 4:  // QEndDoc
      return Push(message);
    case QStartPage::kTypeId:
      // Cleared before StartPage so that an earlier page's failure is not carried into this page.
      // If this page also fails, SendPageError sets it again.
      m_fErrorKept = false;
      return StartPage(static_cast<QStartPage*>(message));
    case QEndPage::kTypeId:
      return EndPage(static_cast<QEndPage*>(message));
    case QCMYKContoneRaster::kTypeId:
      return ContoneLine(static_cast<QCMYKContoneRaster*>(message));
    default:
      Push(message);
      return 1;
  }
}

void HalftoneElement::SetError(VCOM::Byte4Type id, const char* text) {
  m_Error.m_Properties.SetProperty("ErrorID", static_cast<unsigned int>(id));
  m_Error.m_Properties.SetProperty("ErrorString", text);
}

// The push result is ignored: the caller always gets 0.
VCOM::Byte4Type HalftoneElement::SendPageError(VCOM::Byte4Type id, const char* text) {
  SetError(id, text);
  m_fErrorKept = true;
  Push(&m_Error);
  return 0;
}

// Unlike SendPageError, this leaves m_fErrorKept as it is, so later lines are halftoned normally.
VCOM::Byte4Type HalftoneElement::FailLine(VCOM::Byte4Type id, const char* text) {
  SetError(id, text);
  Push(&m_Error);
  return 0;
}

VCOM::Byte4Type HalftoneElement::CarryPageError() {
  // Before any page there is no error yet to carry.
  if (!m_fErrorKept) SetError(4, "Raster without a page set-up");
  // Marking error 4 as kept means later lines before a page re-send the same message without
  // rewriting it.
  m_fErrorKept = true;
  Push(&m_Error);
  return 0;
}

}  // namespace halftone_core
