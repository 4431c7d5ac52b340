// A pipeline error: "ErrorID" (a tagHPEStatus value), "EObjectName" (the failing element) and
// "ErrorString". The exit element keeps the last one that reaches it, and the engine turns it into
// the status of the interface call.
#pragma once

#include "framework/core/QObject.h"

class QError : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 11;

  QError();
  // A new QError (caller owns it) with a copy of the properties.
  VCOM::QObject* Duplicate() override;
};
