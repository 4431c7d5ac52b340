// The Torvesh print-mode object's page set-up (SetMode and its steps) and
// its own per-swath answers: direction rule, skew pattern, queues, swath
// offset.
#include "printmode/torvesh/TorveshPrintModeInfo.h"

#include "PrintModeSettings.h"
#include "engine/core/interfaces/Movement.h"
#include "framework/base/Properties.h"

namespace {

// Only the two cartridge slots count; any other value is rejected by the callers.
bool ValidSlot(tagHPECartridgeLocationType slot) { return slot == CL_SLOT1 || slot == CL_SLOT2; }

}  // namespace

// Returns 1 for a page that is set up and 0 for a refused one. Each step below reads fields
// written by the steps before it.
VCOM::Byte4Type TorveshPrintModeInfo::SetMode(tagBinaryDescriptorInfo info, VCOM::Byte2Type* rowWidths,
                                              VCOM::Byte2Type verticalAdjust, VCOM::Byte4Type bottomRasterLine,
                                              VCOM::Byte4Type edgeToEdge, tagHPECompressionType compression,
                                              VCOM::Byte4Type dualHead, VCOM::ByteType alternateMode,
                                              VCOM::Byte2Type*, tagHPEMediaType mediaType) {
  // A null width array refuses the page before any state of the earlier page is reset.
  if (rowWidths == nullptr) return 0;
  ResetPageDefaults();
  m_DescriptorInfo = info;
  m_eCompressionType = compression;
  m_b4BottomRasterLine = bottomRasterLine;
  m_fEdgeToEdge = edgeToEdge;
  m_fDualHead = dualHead;
  m_eMediaType = mediaType;
  m_PrinterInfo = {9600, 4800, 2, 80, 3};

  // Heads must exist before PrepareHeads, which calls them without a null check.
  if (!MakeHeads(info.Slot2Type)) return 0;
  PrepareHeads(compression);
  // With kNoMode no set-up row is applied, and the page goes on with the values ResetPageDefaults
  // left.
  const vsd::torvesh::Mode mode = vsd::torvesh::SelectMode(
      {info.CMYKBinaryDescriptor, dualHead != 0, alternateMode, static_cast<std::uint32_t>(m_ePrinterSubFamily)});
  if (mode != vsd::torvesh::kNoMode && !ApplyMode(mode, rowWidths, alternateMode)) return 0;

  // What the planner needs of the mode: a step schedule that advances, and
  // whole rows per nozzle pitch. A page whose mode cannot give them is not
  // printed rather than planned with a division by zero.
  VCOM::Byte4Type stepSum = 0;
  for (VCOM::ByteType i = 0; i < m_bNumSteps; ++i) stepSum += m_b4Steps[i];
  const JobInfo& slot1 = m_JobInfo[CL_SLOT1];
  // A vertical resolution of at least the nozzle resolution keeps the rows-per-pitch quotient,
  // used later by SetupMovement, at 1 or more.
  if (m_bNumSteps == 0 || stepSum == 0 || slot1.b2NozzleRes == 0 || slot1.b2VerticalRes < slot1.b2NozzleRes) {
    return 0;
  }

  // Shingle range and edge-to-edge lists come from the mode's steps. They, and the BOP zone start,
  // must be stored before SetupMovement hands them to the planner.
  CalculateShingleRange();
  if (!SetupEdge2Edge()) return 0;
  ApplyDirectionOverride();
  // On glossy media the BOP zone starts 320 rows after the bottom raster line. Otherwise it starts
  // m_b4BOPZone rows before it.
  m_b4BOPZoneStart = mediaType == MT_GLOSSY ? bottomRasterLine + 320 : bottomRasterLine - m_b4BOPZone;
  SetupMovement();
  // A schedule the planner cannot follow is not printed.
  if (m_pMovement != nullptr && m_pMovement->IsScheduleValid() == 0) return 0;
  ConfigureHeads();
  SetVerticalAdjust(verticalAdjust);
  SetupAlignment();
  // A stagger found out of range during alignment refuses the page even though every step above
  // has run.
  return m_fStaggerOutOfRange ? 0 : 1;
}

bool TorveshPrintModeInfo::MakeHeads(tagHPECartridgeType slot2Type) {
  // A page whose slot-2 cartridge needs another head class or rotator than
  // the ones made for an earlier page gets new ones: the old head would
  // print the page with the wrong geometry.
  const bool photo = slot2Type == CT_Kcm;
  const bool fourRow = slot2Type == CT_K;
  // The slot-2 rotator is replaced only when the four-row choice differs from the one it was made
  // for.
  if (m_pRotator[1] != nullptr && m_fSlot2FourRow != fourRow) {
    delete m_pRotator[1];
    m_pRotator[1] = nullptr;
  }
  // The slot-2 head is replaced only when the photo choice differs.
  if (m_pPrinthead[1] != nullptr && m_fSlot2Photo != photo) {
    delete m_pPrinthead[1];
    m_pPrinthead[1] = nullptr;
  }
  if (m_pRotator[1] == nullptr) {
    m_pRotator[1] = CreateRotator(CL_SLOT2, slot2Type);
    m_fSlot2FourRow = fourRow;
    // A head kept from an earlier page must not go on pointing at the
    // rotator just replaced, even when this page is refused before the
    // heads are configured.
    if (m_pPrinthead[1] != nullptr) m_pPrinthead[1]->AssignRotator(m_pRotator[1]);
  }
  // Slot-1 objects are made once and kept across pages; nothing here replaces them.
  if (m_pRotator[0] == nullptr) m_pRotator[0] = CreateRotator(CL_SLOT1, slot2Type);
  if (m_pPrinthead[0] == nullptr) m_pPrinthead[0] = CreateHead(CL_SLOT1, slot2Type);
  // A new slot-2 head records which class it was made for, so the next page can compare.
  if (m_pPrinthead[1] == nullptr) {
    m_pPrinthead[1] = CreateHead(CL_SLOT2, slot2Type);
    m_fSlot2Photo = photo;
  }
  // Any object missing refuses the page. Objects already made stay owned and are reused on the
  // next call.
  return m_pRotator[0] != nullptr && m_pRotator[1] != nullptr && m_pPrinthead[0] != nullptr &&
         m_pPrinthead[1] != nullptr;
}

void TorveshPrintModeInfo::PrepareHeads(tagHPECompressionType compression) {
  // Compression type 3 keeps the heads' existing nozzle maps.
  const bool keepMaps = compression == 3;
  Printhead* colour = m_pPrinthead[CL_SLOT1];
  colour->SetDebugProperties(m_pDebugProperties);
  colour->SetStaggerAmount();
  if (!keepMaps) colour->SetNozzleMap();
  Printhead* second = m_pPrinthead[CL_SLOT2];
  second->SetDebugProperties(m_pDebugProperties);
  // A slot 2 that is not CT_K is prepared like slot 1, with stagger and map.
  if (m_DescriptorInfo.Slot2Type != CT_K) {
    second->SetStaggerAmount();
    if (!keepMaps) second->SetNozzleMap();
    return;
  }
#if !defined(VSD_FAMILY_M)
  // For a CT_K slot 2, descriptors 5 to 7 get no map here. Other descriptors pick a map from the
  // skew adjust and store the returned pattern for GetSkewPattern.
  const std::int32_t d = m_DescriptorInfo.CMYKBinaryDescriptor;
  if (d != 5 && d != 6 && d != 7) {
    VCOM::ByteType pattern = 0;
    second->SetNozzleMap(m_b2SkewAdjust[CL_SLOT2], &pattern);
    m_bSkewPattern[CL_SLOT2] = pattern;
  }
#endif
}

void TorveshPrintModeInfo::SetupMovement() {
  // Without a planner nothing is initialised, and GetVerticalMovement then returns 0 advances.
  if (m_pMovement == nullptr) return;
  const JobInfo& slot1 = m_JobInfo[CL_SLOT1];
  // Never zero here, because SetMode refused pages whose vertical resolution is below the nozzle
  // resolution.
  const auto unit = static_cast<unsigned short>(slot1.b2VerticalRes / slot1.b2NozzleRes);
  m_pMovement->InitializeMovement(m_b4Steps, m_bNumSteps, unit, m_ab2HeadMinNozzle, m_ab2HeadMaxNozzle,
                                  CalcUnderfeedAdjustmentFactor(),
                                  m_PrinterInfo.b2PaperAdvanceRes / slot1.b2VerticalRes);
  m_pMovement->InitializeBOPMovement(m_b2BOPSteps, m_bNumBOPSteps, m_b4BOPZone, m_bBOPMode, m_b4BOPZoneStart,
                                     m_b4BottomRasterLine);
  // The planner's move count right after initialisation is the reference TestPrintDirection
  // compares against when it is given a flag.
  m_b2MovesAtLastDirection = m_pMovement->GetMovesThisPage();
  // Edge-to-edge zones and lists reach the planner only on edge-to-edge pages.
  if (m_fEdgeToEdge != 0) {
    m_pMovement->InitializeE2EMovement(m_b4E2ETopZoneEnd, m_b4E2EJumpZoneEnd, m_b4E2EBottomLimit,
                                       m_b4E2EBottomZoneStart, m_ab2E2EBottomMinNozzle, m_ab2E2EBottomMaxNozzle,
                                       m_bNumE2EBottomSteps, m_ab2E2EBottomSteps, m_ab2E2ETopMinNozzle,
                                       m_ab2E2ETopMaxNozzle, m_bNumE2ETopSteps, m_ab2E2ETopSteps);
  }
}

#if defined(VSD_FAMILY_M)
void TorveshPrintModeInfo::InitializeHead(tagHPECartridgeLocationType slot) {
  InitializePrinthead(slot == CL_SLOT1 ? m_DescriptorInfo.Slot1Type : m_DescriptorInfo.Slot2Type, slot);
}

void TorveshPrintModeInfo::InitializePrinthead(tagHPECartridgeType type, tagHPECartridgeLocationType slot) {
  Printhead* head = m_pPrinthead[slot];
  // Slot 2 with no cartridge, or any CT_K cartridge, is treated as mono.
  const bool mono = (slot == CL_SLOT2 && type == CT_NONE) || type == CT_K;
  const std::int32_t d = m_DescriptorInfo.CMYKBinaryDescriptor;
  // Skew below 5 selects map 0 and above 11 map 1. Values 5 to 11, and descriptors 5 to 7, leave
  // the head's map as it is.
  if (mono && d != 5 && d != 6 && d != 7) {
    const VCOM::Byte2Type skew = m_b2SkewAdjust[CL_SLOT2];
    if (skew < 5) head->SetNozzleMap(static_cast<VCOM::ByteType>(0));
    else if (skew > 11) head->SetNozzleMap(static_cast<VCOM::ByteType>(1));
  }
  // Mono heads get multiplier 2 and their own row and nozzle counts; the others get 1.
  const VCOM::Byte2Type multiplier = mono ? 2 : 1;
  head->ReinitializeHead(mono ? 1 : 3, mono ? 80 : 20, mono ? 4 : 8, m_bNumberOfQueuesNeeded[slot], multiplier,
                         multiplier, 600, 600, 1, m_fCombineRasters2To2[slot], m_b2PrintSpeed[slot],
                         m_bNumPasses[slot], m_eQueueSplitType[slot]);
}

VCOM::Byte4Type TorveshPrintModeInfo::MoveBetweenSwaths() { return m_b4MoveBetweenSwaths; }
#endif

void TorveshPrintModeInfo::SetupJobInformation(tagHPECartridgeLocationType slot, VCOM::Byte2Type* rowWidths,
                                               const VCOM::ByteType* factors) {
  JobInfo& j = m_JobInfo[slot];
  const bool first = slot == CL_SLOT1;
  j.bMarginUnits = 8;
  j.b2NozzleRes = 600;
  // For example a factor of 2 gives a firing resolution of 600.
  j.b2FiringRes = static_cast<VCOM::Byte2Type>(factors[slot] * 300);
  j.b2HorizontalInputRes =
      static_cast<VCOM::Byte2Type>(first ? m_DescriptorInfo.Slot1HorizontalInputRes : m_DescriptorInfo.Slot2HorizontalInputRes);
  j.b2VerticalInputRes =
      static_cast<VCOM::Byte2Type>(first ? m_DescriptorInfo.Slot1VerticalInputRes : m_DescriptorInfo.Slot2VerticalInputRes);
  j.b2HorizontalRes =
      static_cast<VCOM::Byte2Type>(first ? m_DescriptorInfo.Slot1HorizontalRes : m_DescriptorInfo.Slot2HorizontalRes);
  j.b2VerticalRes =
      static_cast<VCOM::Byte2Type>(first ? m_DescriptorInfo.Slot1VerticalRes : m_DescriptorInfo.Slot2VerticalRes);
  // For example 1200/600 gives 2 bytes per unit. A zero firing resolution gives 0, which refuses
  // the page.
  j.b2BytesPerUnit = j.b2FiringRes != 0 ? static_cast<VCOM::Byte2Type>(j.b2HorizontalInputRes / j.b2FiringRes) : 0;
  // Without a whole unit per row the mode cannot be printed; ApplyMode
  // refuses the page.
  if (j.b2BytesPerUnit == 0) return;
  VCOM::Byte2Type& width = rowWidths[slot];
  // The width is rounded up to whole units in the caller's array, for example 1001 with 2 bytes
  // per unit becomes 1002, giving 501 units per row.
  if (width % j.b2BytesPerUnit != 0) {
    const std::uint32_t rounded = width + j.b2BytesPerUnit - width % j.b2BytesPerUnit;
    // Rounded past 16 bits the width would wrap to a row shorter than the
    // raster's; such a page is refused like one without a whole unit.
    if (rounded > 0xFFFFu) {
      j.b2BytesPerUnit = 0;
      return;
    }
    width = static_cast<VCOM::Byte2Type>(rounded);
  }
  j.b2UnitsPerRow = static_cast<VCOM::Byte2Type>(width / j.b2BytesPerUnit);
  j.b2BytesPerRow = width;
  // The input resolution is nonzero here, since bytes per unit is nonzero. For example 600 gives 8
  // position units per pixel.
  j.b2PositionUnitsPerPixel = static_cast<VCOM::Byte2Type>(4800 / j.b2HorizontalInputRes);
}

VCOM::Byte4Type TorveshPrintModeInfo::TestPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type flag) {
  // An invalid slot leaves the current direction unchanged and returns it.
  if (!ValidSlot(slot)) return m_eCurrentDirection;
  const VCOM::Byte4Type type = m_eDirectionType[slot];
  VCOM::Byte4Type direction;
  // A nonzero direction type fixes the direction: type 1 gives 1, any other nonzero type gives 0.
  if (type != 0) {
    direction = type == 1 ? 1 : 0;
  } else {
    bool repeat = false;
    // With a flag, the last direction repeats only when the planner's move count still equals the
    // recorded one. Without a planner it never repeats.
    if (flag != 0) {
      repeat = m_pMovement != nullptr && m_pMovement->GetMovesThisPage() == m_b2MovesAtLastDirection;
    } else {
#if !defined(VSD_FAMILY_M)
      using vsd::printmode::SubFamilyRule;
      const std::uint32_t sf = m_ePrinterSubFamily;
      const bool subFamily = vsd::printmode::kRepeatDirectionRule == SubFamilyRule::kAlways ||
                             (vsd::printmode::kRepeatDirectionRule == SubFamilyRule::kListed && sf >= 42 && sf <= 45);
      // Without a flag, the last direction repeats only for descriptor 53, swath type 2, data
      // present for slot 2 and the sub-family rule. In family M it never repeats this way.
      repeat = m_DescriptorInfo.CMYKBinaryDescriptor == 53 && m_b2SwathTypeIndex == 2 && m_fDataPresent[1] == 1 &&
               subFamily;
#endif
    }
    // Otherwise directions alternate: 0 becomes 1, and any nonzero last direction becomes 0.
    direction = repeat ? m_eLastDirection : (m_eLastDirection == 0 ? 1 : 0);
  }
  m_eCurrentDirection = direction;
  return direction;
}

#if !defined(VSD_FAMILY_M)
void TorveshPrintModeInfo::GetSkewPattern(tagHPECartridgeLocationType slot, VCOM::ByteType* out) {
  if (ValidSlot(slot) && out != nullptr) *out = m_bSkewPattern[slot];
}
#endif

VCOM::Byte2Type TorveshPrintModeInfo::GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row,
                                                               VCOM::ByteType color) {
  if (head == nullptr) return 0;
  // For example colour 2 with 4 queues per colour gives queue 8. Even rows of a head with two
  // nozzle types add the head's drop count.
  VCOM::Byte2Type queue = static_cast<VCOM::Byte2Type>(color * head->GetNumberOfQueuesPerColor());
  if (row % 2 == 0 && head->GetNumNozzleTypes() == 2) queue = static_cast<VCOM::Byte2Type>(queue + head->GetDrops());
  return queue;
}

void TorveshPrintModeInfo::ResetPrinter() {
  // The swath type index restarts at 0 even when no planner is lent.
  if (m_pMovement != nullptr) m_pMovement->ResetPrinter();
  m_b2SwathTypeIndex = 0;
}

VCOM::ByteType TorveshPrintModeInfo::AdjustRLN(VCOM::ByteType, tagHPECartridgeLocationType) { return 0; }

// For example 8 position units per pixel times factor 20 is 160, which returns -96. An invalid
// slot returns 0.
std::int32_t TorveshPrintModeInfo::CalculateSwathOffset(tagHPECartridgeLocationType slot, VCOM::ByteType factor) {
  if (!ValidSlot(slot)) return 0;
  // The product's low byte, read as a signed byte.
  const auto low = static_cast<VCOM::ByteType>(m_JobInfo[slot].b2PositionUnitsPerPixel * factor);
  return static_cast<std::int8_t>(low);
}

