// Drop counts of both cartridge slots, sent by the swath builder at document start and after every
// page; the exit element adds them up for GetDropCounts. Per slot: cartridge type (a
// tagHPECartridgeType, 1 by default), colour order descriptor (a CD_ value) and six drop counts.
#include "engine/core/messages/QDropCounts.h"

#include <new>

#include "framework/base/FwWrappers.h"

QDropCounts::QDropCounts()
{
  m_Properties.SetProperty("QObjectType", "QDropCounts");
  m_b2TypeId = kTypeId;
  static const char* const kSlots[] = {"Slot1", "Slot2"};
  for (const char* slot : kSlots) {
    char key[40];
    VCOM::fwsnprintf(key, sizeof key, "%sCartridgeType", slot);
    m_Properties.SetProperty(key, 1);
    VCOM::fwsnprintf(key, sizeof key, "%sColorOrderDescriptor", slot);
    m_Properties.SetProperty(key, 0);
    for (int i = 1; i <= 6; ++i) {
      VCOM::fwsnprintf(key, sizeof key, "%sDropCount%d", slot, i);
      m_Properties.SetProperty(key, 0);
    }
  }
}

VCOM::QObject* QDropCounts::Duplicate()
{
  QDropCounts* copy = new (std::nothrow) QDropCounts;
  if (copy != nullptr) copy->Copy(this);
  return copy;
}
