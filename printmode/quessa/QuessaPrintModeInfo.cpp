// The Quessa print-mode object's page set-up (SetMode, the mode table's
// rows written into the members, the job values) and its own per-swath
// answers: direction rule, swath offsets, raster-line and queue rules.
#include "printmode/quessa/QuessaPrintModeInfo.h"

#include "engine/core/interfaces/Movement.h"
#include "framework/base/Properties.h"

namespace {

bool ValidSlot(tagHPECartridgeLocationType slot) { return slot == CL_SLOT1 || slot == CL_SLOT2; }

template <std::size_t N>
bool Contains(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace

bool QuessaPrintModeInfo::BlackSlot(tagHPECartridgeLocationType slot) const {
  return (slot == CL_SLOT1 ? m_DescriptorInfo.Slot1Type : m_DescriptorInfo.Slot2Type) == CT_K;
}

VCOM::Byte4Type QuessaPrintModeInfo::SetMode(tagBinaryDescriptorInfo info, VCOM::Byte2Type* bytesPerRow,
                                             VCOM::Byte2Type verticalAdjust, VCOM::Byte4Type bottomRasterLine,
                                             VCOM::Byte4Type edgeToEdge, tagHPECompressionType compression,
                                             VCOM::Byte4Type dualHead, VCOM::ByteType,
                                             VCOM::Byte2Type* verticalAlignment, tagHPEMediaType mediaType) {
  if (bytesPerRow == nullptr) return 0;
  ResetPageDefaults();
  m_eCompressionType = compression;
  m_DescriptorInfo = info;
  m_fEdgeToEdge = edgeToEdge;
  m_b4BottomRasterLine = bottomRasterLine;
  m_fDualHead = dualHead;
  if (verticalAlignment != nullptr) {
    m_ab2VerticalAlignment[0] = verticalAlignment[0];
    m_ab2VerticalAlignment[1] = verticalAlignment[1];
  }
  m_eMediaType = mediaType;
  m_PrinterInfo = {9600, 4800, 2, 120, 3};

  for (Rotator*& rotator : m_pRotator) {
    if (rotator == nullptr) rotator = CreateRotator();
  }
  for (int h = 0; h < 2; ++h) {
    m_bSwathOffsetCycleLength[h] = 1;
    m_abSwathOffsetCycle[h][0] = 0;
    m_sb4SwathOffsetCounter[h] = -1;
  }
  m_b2RastersInOneShingleGroup = 0;
  m_bTotalNumOfMaskSets = 0;

  // The slot-2 head class of the first page stays for the object's life.
  if (m_pPrinthead[CL_SLOT1] == nullptr) {
    m_pPrinthead[CL_SLOT1] = CreateHead(CL_SLOT1, info.Slot2Type);
    if (m_pPrinthead[CL_SLOT1] == nullptr) return 0;
  }
  m_pPrinthead[CL_SLOT1]->SetDebugProperties(m_pDebugProperties);
  m_pPrinthead[CL_SLOT1]->SetStaggerAmount();
  if (m_pPrinthead[CL_SLOT2] == nullptr) {
    m_pPrinthead[CL_SLOT2] = CreateHead(CL_SLOT2, info.Slot2Type);
    if (m_pPrinthead[CL_SLOT2] == nullptr) return 0;
  }
  m_pPrinthead[CL_SLOT2]->SetDebugProperties(m_pDebugProperties);
  if (info.Slot2Type != CT_K) m_pPrinthead[CL_SLOT2]->SetStaggerAmount();
  if (m_pRotator[0] == nullptr || m_pRotator[1] == nullptr) return 0;

  if (const vsd::quessa::DescriptorEntry* entry = vsd::quessa::FindDescriptor(info.CMYKBinaryDescriptor)) {
    if (!ApplyMode(vsd::quessa::kModeSetups[entry->setup], *entry, bytesPerRow)) return 0;
  }

  CalculateShingleRange();
  if (!SetupEdge2Edge()) return 0;
  ApplyDirectionOverride();
  SetupMovement();
  // A schedule the planner cannot follow (a step cycle longer than its
  // table, a list it cannot hold) would print the page in one-row advances:
  // the page is refused instead.
  if (m_pMovement != nullptr && m_pMovement->IsScheduleValid() == 0) return 0;
  ConfigureHeads();

  VCOM::Byte2Type adjust = verticalAdjust;
  const bool bothHeads = m_pPrinthead[0]->m_fHeadActive != 0 && m_pPrinthead[1]->m_fHeadActive != 0;
  if (bothHeads && info.Slot2Type == CT_K) adjust = adjust > 3 ? static_cast<VCOM::Byte2Type>(adjust - 4) : 0;
  SetVerticalAdjust(adjust);
  SetupAlignment();
  return m_fStaggerOutOfRange ? 0 : 1;
}

void QuessaPrintModeInfo::SetupMovement() {
  const JobInfo& slot1 = m_JobInfo[CL_SLOT1];
  m_b4BOPZoneStart = m_b4BottomRasterLine - m_b4BOPZone;
  if (m_pMovement == nullptr) return;
  // A page without a set-up on a new object has no slot-1 resolutions: the
  // unit falls back to 1 and the planner gets no underfeed rows per unit.
  VCOM::Byte2Type unit = slot1.b2NozzleRes != 0 ? static_cast<VCOM::Byte2Type>(slot1.b2VerticalRes / slot1.b2NozzleRes) : 0;
  if (unit == 0) unit = 1;
  const VCOM::Byte4Type rowsFactor =
      slot1.b2VerticalRes != 0 ? static_cast<VCOM::Byte4Type>(m_PrinterInfo.b2PaperAdvanceRes / slot1.b2VerticalRes) : 0;
  m_pMovement->InitializeMovement(m_b4Steps, m_bNumSteps, unit, m_ab2HeadMinNozzle, m_ab2HeadMaxNozzle,
                                  CalcUnderfeedAdjustmentFactor(), rowsFactor);
  m_pMovement->InitializeBOPMovement(m_b2BOPSteps, m_bNumBOPSteps, m_b4BOPZone, m_bBOPMode, m_b4BOPZoneStart,
                                     m_b4BottomRasterLine);
  m_b2MovesAtLastDirection = m_pMovement->GetMovesThisPage();
  if (m_fEdgeToEdge != 0) {
    // The top window and list serve the bottom zone as well.
    m_pMovement->InitializeE2EMovement(m_b4E2ETopZoneEnd, m_b4E2EJumpZoneEnd, m_b4E2EBottomLimit,
                                       m_b4E2EBottomZoneStart, m_ab2E2ETopMinNozzle, m_ab2E2ETopMaxNozzle,
                                       m_bNumE2ETopSteps, m_ab2E2ETopSteps, m_ab2E2ETopMinNozzle,
                                       m_ab2E2ETopMaxNozzle, m_bNumE2ETopSteps, m_ab2E2ETopSteps);
  }
}

bool QuessaPrintModeInfo::ApplyMode(const vsd::quessa::ModeSetup& m, const vsd::quessa::DescriptorEntry& entry,
                                    VCOM::Byte2Type* bytesPerRow) {
  using vsd::quessa::kKept;
  m_bNumSteps = m.onePass != 0 ? 1 : 2;
  const std::int32_t height = m_pPrinthead[m.stepSlot]->GetTotalHeadHeight() / m.stepDivisor;
  for (int i = 0; i < 2; ++i) m_sb4StepAdjust[i] = m.stepAdjust[i];
  for (int i = 0; i < m_bNumSteps; ++i) {
    const std::int32_t step = height + m_sb4StepAdjust[i];
    // A head made smaller by the debug head size leaves no rows to advance.
    if (step < 1) return false;
    m_b4Steps[i] = static_cast<VCOM::Byte4Type>(step);
  }

  switch (m.swathTypes) {
    case 0: m_bNumSwathTypes = 1, m_b4SwathTypes[0] = CL_SLOT1; break;
    case 1: m_bNumSwathTypes = 1, m_b4SwathTypes[0] = CL_SLOT2; break;
    default: m_bNumSwathTypes = 2, m_b4SwathTypes[0] = CL_SLOT1, m_b4SwathTypes[1] = CL_SLOT2; break;
  }
  for (int h = 0; h < 2; ++h) {
    m_bDrops[h] = 1;
    m_bNumPasses[h] = m.passes[h];
    m_bNumNozzleTypes[h] = m.nozzleTypes[h];
    m_bResolutionFactor[h] = m.factors[h];
    m_eQueueSplitType[h] = static_cast<tagQueueSplitType>(m.split[h]);
    const bool slow = Contains(vsd::quessa::kSlowSpeedSubFamilies, static_cast<std::uint32_t>(m_ePrinterSubFamily));
    m_b2PrintSpeed[h] = m.speed[h] != vsd::quessa::kSubFamilySpeed ? m.speed[h] : (slow ? 20 : 30);
  }
  if (entry.slot1Factor != 0) m_bResolutionFactor[CL_SLOT1] = entry.slot1Factor;
  m_eDirectionType[CL_SLOT1] = 0;
  if (!m.slot1DirectionOnly) m_eDirectionType[CL_SLOT2] = 0;
  m_fOnePassPrinting = m.onePass;
  m_fCombineRasters2To2[CL_SLOT1] = 0;
  if (!SetupJobInformation(CL_SLOT1, bytesPerRow, m_bResolutionFactor) ||
      !SetupJobInformation(CL_SLOT2, bytesPerRow, m_bResolutionFactor)) {
    return false;
  }
  if (m.doubleBottom) {
    m_b4BottomRasterLine *= 2;
    m_JobInfo[CL_SLOT1].b2VerticalRes = 600;
    m_JobInfo[CL_SLOT2].b2VerticalRes = 600;
  }
  m_bNumberOfQueuesNeeded[CL_SLOT1] = m.queues[CL_SLOT1];
  m_bNumberOfQueuesNeeded[CL_SLOT2] = m.queues[CL_SLOT2];

  for (int c = 0; c < 3; ++c) {
    if (m.shingleRtoL1[c] != kKept) m_abShingleModeRTOL[CL_SLOT1][c] = m.shingleRtoL1[c];
  }
  for (int c = 0; c < 2; ++c) {
    if (m.shingleRtoL2[c] != kKept) m_abShingleModeRTOL[CL_SLOT2][c] = m.shingleRtoL2[c];
    if (m.shingleLtoR2[c] != kKept) m_abShingleModeLTOR[CL_SLOT2][c] = m.shingleLtoR2[c];
  }

  m_bNumBOPSteps = 1;
  m_b2BOPSteps[0] = m.bopStep;
  m_b4BOPZone = m.bopZone;
  m_bBOPMode = m.bopMode;

  for (int h = 0; h < 2; ++h) {
    m_b2SegmentOrderSize[h] = m.segmentOrderSize[h];
    for (int i = 0; i < m.segmentOrderSize[h]; ++i) m_bSegmentOrder[h][i] = m.segmentOrder[h][i];
  }
  if (m.cycleHeads != 0) {
    for (int h = 0; h < m.cycleHeads; ++h) {
      m_bSwathOffsetCycleLength[h] = 8;
      for (int i = 0; i < 8; ++i) m_abSwathOffsetCycle[h][i] = vsd::quessa::kSwathOffsetCycle[i];
    }
    m_b2RastersInOneShingleGroup = 16;
    m_bTotalNumOfMaskSets = 4;
  }
  return true;
}

bool QuessaPrintModeInfo::SetupJobInformation(tagHPECartridgeLocationType slot, VCOM::Byte2Type* bytesPerRow,
                                              const VCOM::ByteType* resolutionFactor) {
  JobInfo& j = m_JobInfo[slot];
  const bool first = slot == CL_SLOT1;
  const tagBinaryDescriptorInfo& d = m_DescriptorInfo;
  j.bMarginUnits = 8;
  j.b2NozzleRes = 600;
  j.b2FiringRes = static_cast<VCOM::Byte2Type>(resolutionFactor[slot] * 300);
  const auto inputRes = static_cast<VCOM::Byte2Type>(first ? d.Slot1HorizontalInputRes : d.Slot2HorizontalInputRes);
  VCOM::Byte2Type step = j.b2FiringRes != 0 ? static_cast<VCOM::Byte2Type>(inputRes / j.b2FiringRes) : 0;
  VCOM::Byte2Type given = bytesPerRow[slot];
  if (!first && m_eQueueSplitType[CL_SLOT2] == 1) {
    // Each half of a split row holds every other pixel: a row of an odd
    // number of bytes gives its halves the last byte's pixels as well, so a
    // half is rounded up, not down (half a byte short, the engine could
    // store none of the row's halves).
    step = static_cast<VCOM::Byte2Type>(step / 2);
    given = static_cast<VCOM::Byte2Type>((given + 1) / 2);
  }
  j.b2BytesPerUnit = step != 0 ? step : 1;
  // The engine keeps b2BytesPerRow / b2BytesPerUnit bytes of each column
  // phase of a row: a row that ends within a unit (a plane of an odd number
  // of bytes at twice the firing resolution) is counted in whole units, or
  // the pixels of its last byte would never print. Its missing bytes read as
  // blank.
  const std::uint32_t whole = (std::uint32_t{given} + j.b2BytesPerUnit - 1) / j.b2BytesPerUnit * j.b2BytesPerUnit;
  if (whole > 0xFFFFu) return false;
  j.b2BytesPerRow = static_cast<VCOM::Byte2Type>(whole);
  VCOM::Byte2Type& width = bytesPerRow[slot];
  if (step != 0 && width % step != 0) {
    const std::uint32_t rounded = width + step - width % step;
    // Rounded past 16 bits the width would wrap to a row shorter than the
    // raster's.
    if (rounded > 0xFFFFu) return false;
    width = static_cast<VCOM::Byte2Type>(rounded);
  }
  j.b2UnitsPerRow = static_cast<VCOM::Byte2Type>(width / j.b2BytesPerUnit);
  j.b2HorizontalInputRes = inputRes;
  j.b2VerticalInputRes = static_cast<VCOM::Byte2Type>(first ? d.Slot1VerticalInputRes : d.Slot2VerticalInputRes);
  j.b2VerticalRes = j.b2VerticalInputRes;
  j.b2HorizontalRes = static_cast<VCOM::Byte2Type>(first ? d.Slot1HorizontalRes : d.Slot2HorizontalRes);
  VCOM::Byte2Type units = inputRes != 0 ? static_cast<VCOM::Byte2Type>(4800 / inputRes) : 0;
  if (BlackSlot(slot)) units = static_cast<VCOM::Byte2Type>(units * 2);
  j.b2PositionUnitsPerPixel = units;
  return true;
}

VCOM::Byte4Type QuessaPrintModeInfo::TestPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type keep) {
  if (!ValidSlot(slot)) return m_eCurrentDirection;
  const VCOM::Byte2Type moves = m_pMovement != nullptr ? m_pMovement->GetMovesThisPage() : 0;
  const VCOM::Byte4Type type = m_eDirectionType[slot];
  VCOM::Byte4Type direction;
  if (type == 1) {
    direction = 1;
  } else if (type != 0) {
    direction = 0;
  } else if (keep != 0 && moves == m_b2MovesAtLastDirection) {
    direction = m_eLastDirection;
  } else {
    direction = m_eLastDirection == 0 ? 1 : 0;
  }
  m_eCurrentDirection = direction;
  return direction;
}

void QuessaPrintModeInfo::GetSkewPattern(tagHPECartridgeLocationType, VCOM::ByteType*) {}

void QuessaPrintModeInfo::ResetPrinter() {
  if (m_pMovement != nullptr) m_pMovement->ResetPrinter();
  m_b2SwathTypeIndex = 0;
  m_sb4SwathOffsetCounter[0] = -1;
  m_sb4SwathOffsetCounter[1] = -1;
  m_sb4LastVerticalPosition = -1;
}

std::int32_t QuessaPrintModeInfo::CalculateSwathOffset(tagHPECartridgeLocationType slot, VCOM::ByteType pass) {
  if (!ValidSlot(slot)) return 0;
  const std::int32_t counter = ++m_sb4SwathOffsetCounter[slot];
  const VCOM::ByteType length = m_bSwathOffsetCycleLength[slot] != 0 ? m_bSwathOffsetCycleLength[slot] : 1;
  const VCOM::ByteType entry = m_abSwathOffsetCycle[slot][(static_cast<std::uint32_t>(counter) % length) % 8];
  const auto units = static_cast<VCOM::ByteType>(m_JobInfo[slot].b2PositionUnitsPerPixel);
  return static_cast<std::int8_t>(static_cast<VCOM::ByteType>(units * pass + entry));
}

VCOM::ByteType QuessaPrintModeInfo::AdjustRLN(VCOM::ByteType column, tagHPECartridgeLocationType slot) {
  if (!ValidSlot(slot) || !BlackSlot(slot) || column != 0) return 0;
  const std::int32_t d = m_DescriptorInfo.CMYKBinaryDescriptor;
  return d == 122 || d == 126 ? 0 : static_cast<VCOM::ByteType>(-1);
}

VCOM::Byte2Type QuessaPrintModeInfo::GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type nozzle,
                                                              VCOM::ByteType color) {
  if (head == nullptr) return 0;
  const auto q = static_cast<VCOM::Byte2Type>(static_cast<VCOM::ByteType>(head->GetNumberOfQueuesPerColor()) *
                                              static_cast<VCOM::ByteType>(color));
  const tagHPECartridgeLocationType slot = head->GetSlotType();
  if (!ValidSlot(slot) || !BlackSlot(slot)) return q;
  switch (m_DescriptorInfo.CMYKBinaryDescriptor) {
    case 122: case 123: case 126: case 128: case 131: return q;
    case 127: return (m_sb4LastVerticalPosition % 2 != 0) ? q : (q != 1 ? 1 : 0);
    default: break;
  }
  const VCOM::Byte2Type skew = m_b2SkewAdjust[slot];
  if ((skew >= 5 && skew <= 11) || nozzle < 160) return q;
  return q == 0 ? 1 : 0;
}
