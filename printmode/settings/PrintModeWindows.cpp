// The heads' nozzle windows as both print modes keep them in step with the
// paper movement: each swath's window from the planner on edge-to-edge
// pages or from the mode's banks otherwise, and the edge-to-edge windows a
// page starts from. Also whether the debug keys switch the underfeed
// correction off.
#include <algorithm>

#include "engine/core/interfaces/Movement.h"
#include "framework/base/Properties.h"
#include "printmode/settings/PrintModeCommon.h"

void PrintModeCommon::TakeMovementWindows() {
  for (int s = 0; s < 2; ++s) {
    const auto slot = static_cast<tagHPECartridgeLocationType>(s);
    if (m_pPrinthead[s] == nullptr) continue;
    m_pPrinthead[s]->SetMaxNozzle(m_pMovement->GetMaxNozzle(slot));
    m_pPrinthead[s]->SetMinNozzle(m_pMovement->GetMinNozzle(slot));
  }
}

void PrintModeCommon::TakeModeWindows() {
  for (Printhead* head : m_pPrinthead) {
    if (head == nullptr) continue;
    VCOM::Byte2Type lo = head->GetMinNozzleForTheMode(0), hi = head->GetMaxNozzleForTheMode(0);
    for (VCOM::ByteType bank = 1; bank < 3; ++bank) {
      lo = std::min(lo, head->GetMinNozzleForTheMode(bank));
      hi = std::max(hi, head->GetMaxNozzleForTheMode(bank));
    }
    head->SetMinNozzle(lo);
    head->SetMaxNozzle(hi);
  }
}

bool PrintModeCommon::SetEdgeToEdgeWindows() {
  for (int s = 0; s < 2; ++s) {
    const VCOM::Byte2Type height = m_pPrinthead[s]->GetTotalHeadHeight();
    // The edge-to-edge window leaves the head's last 80 nozzles out; a head
    // made smaller by the debug head size has none.
    if (height < 81) return false;
    m_ab2HeadMinNozzle[s] = 0;
    m_ab2HeadMaxNozzle[s] = static_cast<VCOM::Byte2Type>(height - 1);
    m_ab2E2EBottomMinNozzle[s] = m_ab2E2ETopMinNozzle[s] = 0;
    m_ab2E2EBottomMaxNozzle[s] = m_ab2E2ETopMaxNozzle[s] = static_cast<VCOM::Byte2Type>(height - 81);
  }
  return true;
}

bool PrintModeCommon::UnderfeedAdjustEnabled() const {
  VCOM::Byte4Type enabled = 1;
  if (m_pDebugProperties != nullptr) {
    m_pDebugProperties->GetProperty("UnderfeedAdjustEnabled", &enabled, 1u, "ESwathBuilder");
  }
  return enabled != 0;
}
