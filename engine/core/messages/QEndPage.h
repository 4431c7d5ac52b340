// End of a page. "AbortFlag" carries the caller's abort flag of HPEEndPage; the text form is the
// properties alone.
#pragma once

#include "framework/core/QObject.h"

class QEndPage : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 3;

  QEndPage();
  // A new QEndPage (caller owns it) with a copy of the properties.
  VCOM::QObject* Duplicate() override;
};
