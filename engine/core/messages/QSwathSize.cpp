// Swath size of the page, sent by the swath builder after page set-up: "SwathByteSize" (-1 until
// set) and, added by the sender, the eight nozzle offset adjustments of both slots.
#include "engine/core/messages/QSwathSize.h"

#include <new>

QSwathSize::QSwathSize()
{
  m_Properties.SetProperty("QObjectType", "QSwathSize");
  m_b2TypeId = kTypeId;
  m_Properties.SetProperty("SwathByteSize", -1);
}

VCOM::QObject* QSwathSize::Duplicate()
{
  QSwathSize* copy = new (std::nothrow) QSwathSize;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}
