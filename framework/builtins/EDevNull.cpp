// The discarding sink.
#include "framework/builtins/EDevNull.h"

#include <new>

#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace VCOM {

EDevNull::EDevNull() { m_Properties.SetProperty("EObjectType", "EDevNull"); }

EDevNull::~EDevNull() = default;

int EDevNull::Initialize()
{
  EObject::Initialize();
  // The one sink pad is numbered 0; it is deleted here only when the element refused it.
  SINKPAD* pad = new (std::nothrow) SINKPAD(this, 0);
  if (pad == nullptr || !AddSinkPad(pad)) {
    delete pad;
    return 0;
  }
  return 1;
}

Byte4Type EDevNull::DataArrived(QObject* message, Byte2Type sinkPadIndex)
{
  if (message == nullptr) {
    ErrorMessage("DataArrived(%d): QObject pointer is NULL\n", sinkPadIndex);
    return 0;
  }
  // The class name is fetched only for the debug note, cut to 31 characters, with a placeholder
  // for a message without "QObjectType".
  if (m_iDebugLevel != 0) {
    char type[32];
    message->m_Properties.GetProperty("QObjectType", type, sizeof type, "[No QObject Type]");
    Message(1, "DataArrived(%d): QObjectType = %s\n", sinkPadIndex, type);
  }
  // Every non-null message counts as accepted, although nothing is kept.
  return 1;
}

}  // namespace VCOM
