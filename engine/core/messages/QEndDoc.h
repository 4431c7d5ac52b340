// End of a document. "AbortFlag" carries the caller's abort flag of HPEEndDoc; the text form is the
// properties alone.
#pragma once

#include "framework/core/QObject.h"

class QEndDoc : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 4;

  QEndDoc();
  // A new QEndDoc (caller owns it) with a copy of the properties.
  VCOM::QObject* Duplicate() override;
};
