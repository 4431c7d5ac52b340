// End of a page. "AbortFlag" carries the caller's abort flag of HPEEndPage; the text form is the
// properties alone.
#include "engine/core/messages/QEndPage.h"

#include <new>

QEndPage::QEndPage()
{
  m_Properties.SetProperty("QObjectType", "QEndPage");
  m_b2TypeId = kTypeId;
  m_Properties.SetProperty("AbortFlag", 0);
}

VCOM::QObject* QEndPage::Duplicate()
{
  QEndPage* copy = new (std::nothrow) QEndPage;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}
