// End of a document. "AbortFlag" carries the caller's abort flag of HPEEndDoc; the text form is the
// properties alone.
#include "engine/core/messages/QEndDoc.h"

#include <new>

QEndDoc::QEndDoc()
{
  m_Properties.SetProperty("QObjectType", "QEndDoc");
  m_b2TypeId = kTypeId;
  m_Properties.SetProperty("AbortFlag", 0);
}

VCOM::QObject* QEndDoc::Duplicate()
{
  QEndDoc* copy = new (std::nothrow) QEndDoc;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}
