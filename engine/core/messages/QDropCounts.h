// Drop counts of both cartridge slots, sent by the swath builder at document start and after every
// page; the exit element adds them up for GetDropCounts. Per slot: cartridge type (a
// tagHPECartridgeType, 1 by default), colour order descriptor (a CD_ value) and six drop counts.
#pragma once

#include "framework/core/QObject.h"

class QDropCounts : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 10;

  QDropCounts();
  // A new QDropCounts (caller owns it) with a copy of the properties.
  VCOM::QObject* Duplicate() override;
};
