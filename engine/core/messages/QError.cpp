// A pipeline error: "ErrorID" (a tagHPEStatus value), "EObjectName" (the failing element) and
// "ErrorString". The exit element keeps the last one that reaches it, and the engine turns it into
// the status of the interface call.
#include "engine/core/messages/QError.h"

#include <new>

QError::QError()
{
  m_Properties.SetProperty("QObjectType", "QError");
  m_b2TypeId = kTypeId;
  m_Properties.SetProperty("ErrorID", 0);
  m_Properties.SetProperty("EObjectName", "");
  m_Properties.SetProperty("ErrorString", "");
}

VCOM::QObject* QError::Duplicate()
{
  QError* copy = new (std::nothrow) QError;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}
