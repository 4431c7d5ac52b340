// Swath size of the page, sent by the swath builder after page set-up: "SwathByteSize" (-1 until
// set) and, added by the sender, the eight nozzle offset adjustments of both slots.
#pragma once

#include "framework/core/QObject.h"

class QSwathSize : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 13;

  QSwathSize();
  // A new QSwathSize (caller owns it) with a copy of the properties.
  VCOM::QObject* Duplicate() override;
};
