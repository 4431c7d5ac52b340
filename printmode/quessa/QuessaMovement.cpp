// Paper movement of the Quessa print modes: the per-swath advance with the
// heads' nozzle windows kept in step, the wait limit (shingle range), the
// edge-to-edge windows, step list and zones, and the underfeed factor taken
// from the head-to-head vertical alignment.
#include <algorithm>
#include <cstdint>

#include "engine/core/interfaces/Movement.h"
#include "printmode/quessa/QuessaPrintModeInfo.h"

VCOM::Byte2Type QuessaPrintModeInfo::GetVerticalMovement(std::int32_t position) {
  if (m_pMovement == nullptr) return 0;
  VCOM::Byte2Type advance = 0;
  if (m_fEdgeToEdge != 0) {
    advance = m_pMovement->GetVerticalMovementE2E(position);
    TakeMovementWindows();
  } else {
    advance = m_pMovement->GetVerticalMovement(position);
    TakeModeWindows();
  }
  m_sb4LastVerticalPosition = advance + position;
  return advance;
}

void QuessaPrintModeInfo::CalculateShingleRange() {
  const VCOM::Byte4Type n = ShingleRunCount();
  if (n > 1 && m_bNumSteps != 0) {
    VCOM::Byte4Type sum = 0;
    for (VCOM::Byte4Type i = 0; i < n; ++i) sum += m_b4Steps[i % m_bNumSteps];
    m_b4ShingleRange = sum;
  } else {
    m_b4ShingleRange = m_b4Steps[0];
  }
}

bool QuessaPrintModeInfo::SetupEdge2Edge() {
  if (m_fEdgeToEdge == 0) return true;
  int reference = CL_SLOT1;
  std::int32_t mult = 2;
  if (m_DescriptorInfo.Slot2Type == CT_K && m_bNumberOfQueuesNeeded[CL_SLOT2] != 0) {
    mult = 4;
    if (m_bNumberOfQueuesNeeded[CL_SLOT1] == 0) reference = CL_SLOT2;
  }
  const JobInfo& j = m_JobInfo[reference];
  std::int32_t ratio = j.b2NozzleRes != 0 ? j.b2VerticalRes / j.b2NozzleRes : 0;
  if (ratio == 0) ratio = 1;

  if (!SetEdgeToEdgeWindows()) return false;

  const std::int32_t n = m_bNumSteps;
  std::int32_t maxStep = 0;
  std::int32_t minStep = m_pPrinthead[reference]->GetTotalHeadHeight();
  for (std::int32_t i = 0; i < n; ++i) {
    maxStep = std::max<std::int32_t>(maxStep, static_cast<std::int32_t>(m_b4Steps[i]));
    minStep = std::min<std::int32_t>(minStep, static_cast<std::int32_t>(m_b4Steps[i]));
  }
  const std::int32_t need = (m_ab2E2EBottomMaxNozzle[reference] + 1) * ratio;
  const std::int32_t limit = std::min(maxStep - 2, need - maxStep);
  std::int32_t k = n;
  if (limit > n * mult) k = n * mult;
  // With a single entry there is nothing to spread the limit over: the
  // plain step list serves, as it does for a limit that is no distance.
  if (need <= maxStep || limit < 1 || m_bNumPasses[reference] <= 1 || k < 2) {
    m_bNumE2EBottomSteps = static_cast<VCOM::ByteType>(std::min<std::int32_t>(n, 16));
    for (std::int32_t i = 0; i < m_bNumE2EBottomSteps; ++i) {
      m_ab2E2EBottomSteps[i] = static_cast<VCOM::Byte2Type>(m_b4Steps[i]);
    }
  } else {
    const std::int32_t per = limit / (k - 1);
    const std::int32_t spread = maxStep - minStep;
    std::int32_t v = per, extra = 0;
    if (spread != 0) {
      v = minStep;
      while (v > per) v -= spread;
      extra = v < per ? (per - v) * k / spread : (limit % (k - 1)) / spread;
    }
    std::int32_t entries[16];
    for (std::int32_t i = 0; i < k; ++i) entries[i] = v;
    while (extra > 0) {
      for (std::int32_t i = 3; i < k && extra > 0; i += 2, --extra) entries[i] += spread;
      for (std::int32_t i = 0; i < k && extra > 0; i += 2, --extra) entries[i] += spread;
    }
    entries[1] = maxStep;
    for (std::int32_t i = 0; i < k; ++i) {
      // An entry that comes out without rows would stop the paper.
      if (entries[i] < 1 || entries[i] > 0xFFFF) return false;
      m_ab2E2EBottomSteps[i] = static_cast<VCOM::Byte2Type>(entries[i]);
    }
    m_bNumE2EBottomSteps = static_cast<VCOM::ByteType>(k);
  }
  m_bNumE2ETopSteps = m_bNumE2EBottomSteps;
  std::copy(m_ab2E2EBottomSteps, m_ab2E2EBottomSteps + 16, m_ab2E2ETopSteps);

  const auto r = static_cast<VCOM::Byte4Type>(ratio);
  m_b4E2ETopZoneEnd = 104 * r;
  m_b4E2EJumpZoneEnd = 264 * r;
  m_b4E2EBottomLimit = m_b4BottomRasterLine - 600 * r;
  m_b4E2EBottomZoneStart = m_b4BottomRasterLine - 360 * r;
  return true;
}

std::int32_t QuessaPrintModeInfo::CalcUnderfeedAdjustmentFactor() {
  if (!UnderfeedAdjustEnabled()) return 0;
  const std::int32_t v = m_ab2VerticalAlignment[0];
  if (v < 22 || v > 70) return 0;
  const std::int32_t x = v - 40;
  return x >= 0 ? (x + 1) / 4 : (x - 1) / 4;
}
