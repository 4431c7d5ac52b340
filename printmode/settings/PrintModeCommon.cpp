// The answers both print-mode objects share: job and printer values,
// shingle modes, segments, swath types, the remembered direction, drop-type
// queues, the page defaults every set-up starts from and the heads' set-up
// for a mode.
#include "printmode/settings/PrintModeCommon.h"

#include <algorithm>
#include <cstring>

#include "engine/core/interfaces/Movement.h"
#include "framework/base/Properties.h"

namespace {

// Only these two slots index the per-slot arrays.
bool ValidSlot(tagHPECartridgeLocationType slot) { return slot == CL_SLOT1 || slot == CL_SLOT2; }

}  // namespace

PrintModeCommon::PrintModeCommon() {
  // memset sets every byte of the four shingle-mode tables to 1.
  std::memset(m_abShingleModeRTOL, 1, sizeof m_abShingleModeRTOL);
  std::memset(m_abSecondShingleModeRTOL, 1, sizeof m_abSecondShingleModeRTOL);
  std::memset(m_abShingleModeLTOR, 1, sizeof m_abShingleModeLTOR);
  std::memset(m_abSecondShingleModeLTOR, 1, sizeof m_abSecondShingleModeLTOR);
  m_JobInfo[0].b2BytesPerUnit = 1;
  m_JobInfo[1].b2BytesPerUnit = 1;
}

// The object owns both heads and both rotators. The movement object from StartDocument is not
// deleted here.
PrintModeCommon::~PrintModeCommon() {
  delete m_pPrinthead[0];
  delete m_pRotator[0];
  delete m_pPrinthead[1];
  delete m_pRotator[1];
}

void PrintModeCommon::StartDocument(Movement* movement) { m_pMovement = movement; }

// out needs room for two entries, slot 1 then slot 2.
void PrintModeCommon::GetJobInfo(JobInfo* out) {
  if (out == nullptr) return;
  out[0] = m_JobInfo[0];
  out[1] = m_JobInfo[1];
}

void PrintModeCommon::GetPrinterInfo(PrinterInfo* out) {
  if (out != nullptr) *out = m_PrinterInfo;
}

void PrintModeCommon::SetVerticalAdjust(VCOM::Byte2Type adjust) { m_b2VerticalAdjust = adjust; }

void PrintModeCommon::SetPrinterFamily(tagPrinterFamily family) { m_ePrinterFamily = family; }

tagPrinterFamily PrintModeCommon::GetPrinterFamily() { return m_ePrinterFamily; }

void PrintModeCommon::SetPrinterSubFamily(tagPrinterSubFamily subFamily) { m_ePrinterSubFamily = subFamily; }

tagPrinterSubFamily PrintModeCommon::GetPrinterSubFamily() { return m_ePrinterSubFamily; }

// These are the per-slot values every page set-up starts from: one pass, one drop, one nozzle type
// and a one-entry segment order holding segment 0.
void PrintModeCommon::ResetPageDefaults() {
  m_b2SwathTypeIndex = 0;
  for (int s = 0; s < 2; ++s) {
    m_b2CurrentSegment[s] = 0;
    m_bNumPasses[s] = 1;
    m_eQueueSplitType[s] = static_cast<tagQueueSplitType>(0);
    m_b2PrintSpeed[s] = 30;
    m_bDrops[s] = 1;
    m_bNumNozzleTypes[s] = 1;
    m_b2SegmentOrderSize[s] = 1;
    m_bSegmentOrder[s][0] = 0;
    m_fCombineRasters2To2[s] = 0;
  }
  m_eLastDirection = 1;
#if defined(VSD_FAMILY_M)
  m_b4MoveBetweenSwaths = 0;
#endif
}

void PrintModeCommon::ApplyDirectionOverride() {
  VCOM::Byte2Type value = 0;
  // Without debug properties the value stays 0, and the direction types are left as they are.
  if (m_pDebugProperties != nullptr) {
    m_pDebugProperties->GetProperty("PrintDirection", &value, static_cast<VCOM::Byte2Type>(0), "ESwathBuilder");
  }
  // Index = the key's value: direction types of slot 1 and slot 2.
  static constexpr VCOM::Byte4Type kTypes[10][2] = {{9, 9}, {1, 1}, {2, 2}, {0, 0}, {1, 2},
                                                    {2, 1}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};
  // Values of 0 or above 9 change nothing. For example, 4 gives slot 1 type 1 and slot 2 type 2.
  if (value == 0 || value > 9) return;
  m_eDirectionType[CL_SLOT1] = kTypes[value][0];
  m_eDirectionType[CL_SLOT2] = kTypes[value][1];
}

// Both heads must exist. A head is active only when its slot needs at least one queue.
void PrintModeCommon::ConfigureHeads() {
  for (int s = 0; s < 2; ++s) {
    Printhead* head = m_pPrinthead[s];
    InitializeHead(static_cast<tagHPECartridgeLocationType>(s));
    head->AssignRotator(m_pRotator[s]);
    head->m_fHeadActive = m_bNumberOfQueuesNeeded[s] != 0 ? 1 : 0;
    head->SetDrops(m_bDrops[s]);
    head->SetNumNozzleTypes(m_bNumNozzleTypes[s]);
  }
}

#if !defined(VSD_FAMILY_M)
void PrintModeCommon::InitializeHead(tagHPECartridgeLocationType slot) {
  m_pPrinthead[slot]->InitializePrinthead(m_bNumberOfQueuesNeeded[slot], m_fCombineRasters2To2[slot],
                                          m_b2PrintSpeed[slot], m_bNumPasses[slot], m_eQueueSplitType[slot]);
}
#endif

VCOM::Byte4Type PrintModeCommon::CalculateSwathStart(Printhead* head, VCOM::ByteType color) {
  if (head == nullptr || !ValidSlot(head->GetSlotType())) return 0;
  const JobInfo& j = m_JobInfo[head->GetSlotType()];
  // For example, 100 units per row, 4 margin units, colour 2 and a 2-byte firegroup give
  // (100+8)*2*2*8 = 3456. Colour 0 always starts at 0.
  return (static_cast<VCOM::Byte4Type>(j.b2UnitsPerRow) + 2u * j.bMarginUnits) * color * head->GetFiregroupByteSize() *
         8u;
}

VCOM::ByteType PrintModeCommon::GetShingleMode(VCOM::ByteType head, VCOM::ByteType color, VCOM::Byte4Type direction) {
  if (head > 1 || color > 2) return 0;
  // Direction 1 selects the left-to-right table, and any other value the right-to-left one.
  return direction == 1 ? m_abShingleModeLTOR[head][color] : m_abShingleModeRTOL[head][color];
}

VCOM::ByteType PrintModeCommon::GetSecondShingleMode(VCOM::ByteType head, VCOM::ByteType color,
                                                     VCOM::Byte4Type direction) {
  if (head > 1 || color > 2) return 0;
  return direction == 1 ? m_abSecondShingleModeLTOR[head][color] : m_abSecondShingleModeRTOL[head][color];
}

VCOM::ByteType* PrintModeCommon::GetSegmentOrderArray(VCOM::ByteType head) {
  return head <= 1 ? m_bSegmentOrder[head] : nullptr;
}

VCOM::Byte2Type PrintModeCommon::GetSegmentOrderSize(VCOM::ByteType head) {
  return head <= 1 ? m_b2SegmentOrderSize[head] : 0;
}

VCOM::Byte4Type PrintModeCommon::GetPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type flag) {
  // The move count is read before TestPrintDirection runs and is stored with its answer, so the
  // remembered pair belongs to this call.
  const VCOM::Byte2Type moves = m_pMovement != nullptr ? m_pMovement->GetMovesThisPage() : 0;
  const VCOM::Byte4Type direction = TestPrintDirection(slot, flag);
  m_b2MovesAtLastDirection = moves;
  m_eLastDirection = direction;
  return direction;
}

VCOM::Byte4Type PrintModeCommon::GetShingleRange() { return m_b4ShingleRange; }

// The index is taken modulo 64 before the table is read.
VCOM::Byte4Type PrintModeCommon::GetSwathTypeToBuild() { return m_b4SwathTypes[m_b2SwathTypeIndex % 64]; }

void PrintModeCommon::SetSkewAdjust(tagHPECartridgeLocationType slot, VCOM::Byte2Type skew) {
  if (ValidSlot(slot)) m_b2SkewAdjust[slot] = skew;
}

#if !defined(VSD_FAMILY_M)
void PrintModeCommon::SetDataPresent(VCOM::Byte4Type* flags) {
  if (flags == nullptr) return;
  m_fDataPresent[0] = flags[0];
  m_fDataPresent[1] = flags[1];
}
#endif

void PrintModeCommon::SetOnePassPrinting(VCOM::Byte4Type onePass) { m_fOnePassPrinting = onePass; }

VCOM::Byte4Type PrintModeCommon::GetOnePassPrinting() { return m_fOnePassPrinting; }

VCOM::Byte4Type PrintModeCommon::OneHeadPrinting(tagHPECartridgeLocationType slot) {
  if (!ValidSlot(slot)) return 0;
  // Answers 1 when this slot needs every queue of both slots. When neither slot needs any, both
  // answer 1.
  return m_bNumberOfQueuesNeeded[slot] == m_bNumberOfQueuesNeeded[0] + m_bNumberOfQueuesNeeded[1] ? 1 : 0;
}

void PrintModeCommon::SetCurrentSegment(tagHPECartridgeLocationType slot, VCOM::ByteType segment) {
  if (ValidSlot(slot)) m_b2CurrentSegment[slot] = segment;
}

void PrintModeCommon::IncrementSwathTypeToBuild() {
  ++m_b2SwathTypeIndex;
  // The index wraps at m_bNumSwathTypes; with zero types it stays at 0.
  if (m_b2SwathTypeIndex >= m_bNumSwathTypes) m_b2SwathTypeIndex = 0;
}

VCOM::Byte2Type PrintModeCommon::GetMovesThisPage() {
  return m_pMovement != nullptr ? m_pMovement->GetMovesThisPage() : 0;
}

VCOM::Byte4Type PrintModeCommon::NotOKForHeadToWait(tagHPECartridgeLocationType, VCOM::Byte2Type rows) {
  // The slot is ignored; the answer is 1 whenever rows is below the shingle range.
  return rows < m_b4ShingleRange ? 1 : 0;
}

void PrintModeCommon::GetPrintheads(Printhead** out) {
  if (out == nullptr) return;
  out[0] = m_pPrinthead[0];
  out[1] = m_pPrinthead[1];
}

VCOM::Byte2Type PrintModeCommon::GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color,
                                                          VCOM::Byte2Type drop) {
  const VCOM::Byte2Type queue = GetColorLayerQueueNumber(head, row, color);
  // Drop type 2 uses the queue after the one the three-argument overload returns.
  return drop == 2 ? static_cast<VCOM::Byte2Type>(queue + 1) : queue;
}

VCOM::Byte4Type PrintModeCommon::GetBottomRasterLineNumber() { return m_b4BottomRasterLine; }

// For example, order size 4, current 3 and step 2 give segment 1. Size 0 leaves the current
// segment unchanged.
void PrintModeCommon::IncrementSegment(tagHPECartridgeLocationType slot, VCOM::ByteType step) {
  if (!ValidSlot(slot) || m_b2SegmentOrderSize[slot] == 0) return;
  m_b2CurrentSegment[slot] =
      static_cast<VCOM::Byte2Type>((m_b2CurrentSegment[slot] + step) % m_b2SegmentOrderSize[slot]);
}

VCOM::ByteType PrintModeCommon::GetCurrentSegmentNumber(tagHPECartridgeLocationType slot) {
  if (!ValidSlot(slot)) return 0;
  // Maps the position in the segment order to the segment number stored there.
  return m_bSegmentOrder[slot][m_b2CurrentSegment[slot] % 64];
}

VCOM::Byte4Type PrintModeCommon::GetDirectionType(tagHPECartridgeLocationType slot) {
  return ValidSlot(slot) ? m_eDirectionType[slot] : 0;
}

VCOM::Byte4Type PrintModeCommon::InJumpZone() { return m_fInJumpZone; }

void PrintModeCommon::SetDebugProperties(VCOM::PROPERTIES* properties) { m_pDebugProperties = properties; }

// Without a movement object, both underfeed answers are 0.
std::int32_t PrintModeCommon::CalculateUnderfeedAdjust(VCOM::Byte4Type advance) {
  return m_pMovement != nullptr ? m_pMovement->CalculateUnderfeedAdjust(advance) : 0;
}

std::int32_t PrintModeCommon::GetUnderfeedAdjust() {
  return m_pMovement != nullptr ? m_pMovement->GetUnderfeedAdjust() : 0;
}

// Walks the list twice, so a zero run that wraps from end to start is counted whole; types 0,1,0,0
// give 3. An all-zero list is capped at z, and with no types the loop never runs and 0 is
// returned.
VCOM::Byte4Type PrintModeCommon::ShingleRunCount() const {
  const VCOM::Byte4Type z = m_bNumSwathTypes;
  VCOM::Byte4Type run = 0, best = 0;
  for (VCOM::Byte4Type i = 0; i < 2 * z; ++i) {
    if (m_b4SwathTypes[i % z] == 0) {
      ++run;
    } else if (run > best) {
      best = run;
      run = 0;
    }
  }
  return std::min(std::max(run, best), z);
}
