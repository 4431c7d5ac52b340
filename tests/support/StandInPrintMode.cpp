// The stand-in print mode and heads (see the header).
#include "tests/support/StandInPrintMode.h"

#include <algorithm>

#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"

namespace vsd::test {

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

// Returns the default member values: slot 1, CT_CMY, 160 nozzles in 20 fire-group bytes of 8 fire
// groups each, three colours, 600 in every resolution.
StandInHeadShape StandInHeadShape::Colour() { return StandInHeadShape{}; }

// Keeps the colour head's geometry and changes only the slot, the cartridge type and the head data
// byte.
StandInHeadShape StandInHeadShape::Photo() {
  StandInHeadShape s;
  s.slot = CL_SLOT2;
  s.type = CT_Kcm;
  s.headData = 0x22;
  return s;
}

// The fire-group layout covers the whole head: 80 bytes times 4 fire groups per byte gives 320,
// the head size.
StandInHeadShape StandInHeadShape::Mono() {
  StandInHeadShape s;
  s.slot = CL_SLOT2;
  s.type = CT_K;
  s.headSize = 320;
  s.firegroupByteSize = 80;
  s.firegroupsPerByte = 4;
  s.resolutionMultiplier = 2;
  s.nozzleColumns = 2;
  s.colours = 1;
  s.readsPerPass = 2;
  s.headData = 0x21;
  return s;
}

// Integer division truncates, so 8 nozzles give one fire-group byte, 24 give three, and 20 give
// only two.
StandInHeadShape StandInHeadShape::SmallColour(Byte2Type nozzles, tagHPECartridgeLocationType slot,
                                               tagHPECartridgeType type) {
  StandInHeadShape s;
  s.slot = slot;
  s.type = type;
  s.headSize = nozzles;
  s.firegroupByteSize = static_cast<Byte2Type>(nozzles / 8);
  if (type == CT_Kcm) s.headData = 0x22;
  return s;
}

// Starts from Mono so the 4-per-byte layout, multiplier 2 and two columns stay; 16 nozzles give 16
// / 4 = 4 fire-group bytes.
StandInHeadShape StandInHeadShape::SmallMono(Byte2Type nozzles) {
  StandInHeadShape s = Mono();
  s.headSize = nozzles;
  s.firegroupByteSize = static_cast<Byte2Type>(nozzles / 4);
  return s;
}

// Copies the shape into the Printhead fields; the current head size starts equal to the full size,
// and each fire group carries one colour.
StandInPrinthead::StandInPrinthead(const StandInHeadShape& shape) {
  m_eSlotType = shape.slot;
  m_eHeadType = shape.type;
  m_b2HeadSize = shape.headSize;
  m_b2CurrentHeadSize = shape.headSize;
  m_b2FiregroupByteSize = shape.firegroupByteSize;
  m_bFiregroupsPerByte = shape.firegroupsPerByte;
  m_b2FiregroupResolutionMultiplier = shape.resolutionMultiplier;
  m_b2NumberOfNozzleColumns = shape.nozzleColumns;
  m_b2NumberOfColorsOnHead = shape.colours;
  m_bReadsPerPass = shape.readsPerPass;
  m_b2VerticalHeadResolution = shape.verticalResolution;
  m_b2HorizontalHeadResolution = shape.horizontalResolution;
  m_b2OffsetResolution = shape.offsetResolution;
  m_b2NumberColorsInFiregroup = 1;
  m_bHeadData = shape.headData;
  for (int c = 0; c < kMaxColors; ++c) m_ab4ColorDelay[c] = shape.colourDelays[c];
  // One map entry per nozzle the fire groups address, holding nozzle + 1.
  const std::size_t entries = static_cast<std::size_t>(shape.firegroupByteSize) * 8;
  // The max with 1 keeps at least one entry, so the map pointers below point at storage even when
  // firegroupByteSize is 0.
  m_map.resize(std::max<std::size_t>(entries, 1));
  for (std::size_t i = 0; i < m_map.size(); ++i) m_map[i] = static_cast<Byte2Type>(i + 1);
  // Both directions share one identity map, so left-to-right and right-to-left lookups give the
  // same nozzle.
  m_pNozzleMapLTOR = m_map.data();
  m_pNozzleMapRTOL = m_map.data();
  for (int c = 0; c < kMaxColors; ++c) {
    // Each colour gets entries + 320 zero offsets, e.g. 8 + 320 = 328 for an 8-nozzle head; these
    // vectors are not resized after this, so the stored pointers stay valid for the head's life.
    m_offsets[c].assign(std::max<std::size_t>(entries, 1) + 320, 0);
    m_apHorzOffset[c] = m_offsets[c].data();
  }
}

// Writes one delay per colour on the head, capped at kMaxColors, so the caller's buffer needs that
// many entries.
void StandInPrinthead::GetColorDelays(int* delays) {
  for (int c = 0; c < m_b2NumberOfColorsOnHead && c < kMaxColors; ++c) delays[c] = static_cast<int>(m_ab4ColorDelay[c]);
}

// Slot 2 gets a small mono shape but keeps 0 queues, so it does not print; with 8 nozzles every
// advance and the shingle range are 8 rows.
StandInMode StandInMode::OnePassColour(Byte2Type nozzles) {
  StandInMode m;
  m.useShapes = true;
  m.shape[0] = StandInHeadShape::SmallColour(nozzles);
  m.shape[1] = StandInHeadShape::SmallMono(nozzles);
  m.slot[0].queues = 3;
  m.advances = {nozzles};
  m.shingleRange = nozzles;
  return m;
}

// Shingle mode 2 is set for all three colours in both directions; the advance halves with integer
// division, 8 giving 4 and 9 giving 4.
StandInMode StandInMode::TwoPassColour(Byte2Type nozzles) {
  StandInMode m = OnePassColour(nozzles);
  m.slot[0].passes = 2;
  for (auto& direction : m.slot[0].shingleMode) std::fill(std::begin(direction), std::end(direction), ByteType(2));
  m.advances = {static_cast<Byte2Type>(nozzles / 2)};
  return m;
}

// The slot 2 head is built with SmallColour, so its fire groups are nozzles / 8 bytes rather than
// the mono layout's nozzles / 4.
StandInMode StandInMode::TwoHeads(Byte2Type nozzles) {
  StandInMode m = OnePassColour(nozzles);
  m.shape[1] = StandInHeadShape::SmallColour(nozzles, CL_SLOT2, CT_K);
  m.shape[1].colours = 1;
  m.slot[1].queues = 1;
  m.swathTypes = {CL_SLOT1, CL_SLOT2};
  return m;
}

StandInPrintMode::StandInPrintMode(StandInMode mode) : m_mode(std::move(mode)) {}

StandInPrintMode::~StandInPrintMode() = default;

// The pointer is kept in a public field so a test can compare it.
void StandInPrintMode::StartDocument(Movement* m) {
  Log("StartDocument");
  movement = m;
}

// Answers the JobInfo computed by the last SetMode that got past failHeads; before that both
// entries are zero.
void StandInPrintMode::GetJobInfo(JobInfo* out) {
  Log("GetJobInfo");
  out[0] = m_job[0];
  out[1] = m_job[1];
}

void StandInPrintMode::GetPrinterInfo(PrinterInfo* out) {
  Log("GetPrinterInfo");
  *out = m_mode.printer;
}

// With 10 units per row, margin 1, colour 2 and one fire-group byte: (10 + 2) * 2 * 1 * 8 = 192;
// colour 0 always starts at 0.
Byte4Type StandInPrintMode::CalculateSwathStart(Printhead* head, ByteType color) {
  const JobInfo& j = m_job[head->GetSlotType() == CL_SLOT2 ? 1 : 0];
  return static_cast<Byte4Type>(j.b2UnitsPerRow + 2 * j.bMarginUnits) * color * head->GetFiregroupByteSize() * 8;
}

// The head is masked to slot 0 or 1, direction 1 picks the second row and any other value the
// first, and colour wraps modulo 3.
ByteType StandInPrintMode::GetShingleMode(ByteType head, ByteType color, Byte4Type direction) {
  return m_mode.slot[head & 1].shingleMode[direction == 1 ? 1 : 0][color % 3];
}

ByteType StandInPrintMode::GetSecondShingleMode(ByteType head, ByteType color, Byte4Type direction) {
  return m_mode.slot[head & 1].secondShingleMode[direction == 1 ? 1 : 0][color % 3];
}

// Direction type 1 gives left to right, any other nonzero value right to left, and 0 the opposite
// of the last direction; lastDirection is not updated here, so testing does not move the sequence.
Byte4Type StandInPrintMode::TestPrintDirection(tagHPECartridgeLocationType slot, Byte4Type) {
  const StandInSlotMode& s = m_mode.slot[slot & 1];
  if (s.directionType == 1) return PD_LTOR;
  if (s.directionType != 0) return PD_RTOL;
  return lastDirection[slot & 1] == PD_LTOR ? PD_RTOL : PD_LTOR;
}

// Storing the answer is what makes the next alternating call flip.
Byte4Type StandInPrintMode::GetPrintDirection(tagHPECartridgeLocationType slot, Byte4Type dualHead) {
  Log("GetPrintDirection");
  const Byte4Type d = TestPrintDirection(slot, dualHead);
  lastDirection[slot & 1] = d;
  return d;
}

// With {CL_SLOT1, CL_SLOT2}, index 0, 1, 2 answers slot 1, 2, 1; an empty list always answers
// CL_SLOT1.
Byte4Type StandInPrintMode::GetSwathTypeToBuild() {
  return m_mode.swathTypes.empty() ? CL_SLOT1 : m_mode.swathTypes[m_swathTypeIndex % m_mode.swathTypes.size()];
}

void StandInPrintMode::SetSkewAdjust(tagHPECartridgeLocationType slot, Byte2Type skew) {
  Log("SetSkewAdjust");
  skewAdjust[slot & 1] = skew;
}

#if !defined(VSD_FAMILY_M)
void StandInPrintMode::GetSkewPattern(tagHPECartridgeLocationType slot, ByteType* out) {
  Log("GetSkewPattern");
  *out = m_mode.slot[slot & 1].skewPattern;
}
#endif

void StandInPrintMode::SetOnePassPrinting(Byte4Type onePass) {
  m_mode.onePass = onePass;
  if (record) onePassSwitches.push_back(onePass);
}

// Answers 1 when this slot holds every queue of both slots: queues 3 and 0 give 1 for slot 1 and 0
// for slot 2; with 0 and 0, both slots answer 1.
Byte4Type StandInPrintMode::OneHeadPrinting(tagHPECartridgeLocationType slot) {
  const Byte4Type sum = static_cast<Byte4Type>(m_mode.slot[0].queues) + m_mode.slot[1].queues;
  return m_mode.slot[slot & 1].queues == sum ? 1 : 0;
}

// The arguments are recorded and the per-page counters, segments and directions reset before the
// failHeads check, so a failing SetMode still resets them.
Byte4Type StandInPrintMode::SetMode(tagBinaryDescriptorInfo info, Byte2Type* rowWidths, Byte2Type verticalAdjust,
                                    Byte4Type bottomRasterLine, Byte4Type edgeToEdge,
                                    tagHPECompressionType compression, Byte4Type dualHead, ByteType alternateMode,
                                    Byte2Type* verticalAlignment, tagHPEMediaType mediaType) {
  Log("SetMode");
  ++setModeCalls;
  setModeInfo = info;
  setModeVerticalAdjust = verticalAdjust;
  setModePageRows = bottomRasterLine;
  setModeEdgeToEdge = edgeToEdge;
  setModeCompression = compression;
  setModeDualHead = dualHead;
  setModeAlternate = alternateMode;
  setModeMedia = mediaType;
  for (int s = 0; s < 2; ++s) {
    setModeHeights[s] = verticalAlignment != nullptr ? verticalAlignment[s] : 0;
  }
  m_advanceIndex = 0;
  m_swathTypeIndex = 0;
  m_segment[0] = m_segment[1] = 0;
  lastDirection[0] = lastDirection[1] = PD_LTOR;
  // Returning here leaves the JobInfo from before and the heads as they were, null before the
  // first successful SetMode.
  if (m_mode.failHeads) return 0;

  for (int s = 0; s < 2; ++s) {
    JobInfo j = m_mode.slot[s].job;
    const Byte2Type unit = j.b2BytesPerUnit != 0 ? j.b2BytesPerUnit : 1;
    // Rounds the caller's width up in place: unit 8 and width 13 give 16 bytes and 2 units; a unit
    // of 0 is treated as 1.
    if (rowWidths[s] % unit != 0) rowWidths[s] = static_cast<Byte2Type>(rowWidths[s] + unit - rowWidths[s] % unit);
    j.b2BytesPerRow = rowWidths[s];
    j.b2UnitsPerRow = static_cast<Byte2Type>(rowWidths[s] / unit);
    m_job[s] = j;
    setModeRowWidths[s] = rowWidths[s];
    // The 64-entry order repeats 0 to segments - 1, e.g. 0, 1, 2, 0, 1, 2 for three segments; 0
    // segments gives all zeros.
    for (ByteType i = 0; i < 64; ++i) m_segmentOrder[s][i] = static_cast<ByteType>(i % std::max<int>(m_mode.slot[s].segments, 1));
  }

  // Heads and rotators are built only once, so later changes to the shapes in Mode() do not change
  // an existing head's geometry.
  if (!m_heads[0]) {
    StandInHeadShape shape1 = m_mode.useShapes ? m_mode.shape[0] : StandInHeadShape::Colour();
    StandInHeadShape shape2 = m_mode.useShapes ? m_mode.shape[1]
                              : info.Slot2Type == CT_Kcm ? StandInHeadShape::Photo()
                                                         : StandInHeadShape::Mono();
    for (int s = 0; s < 2; ++s) {
      if (m_mode.makeHead) {
        m_heads[s] = m_mode.makeHead(s, info);
      } else {
        m_heads[s] = std::make_unique<StandInPrinthead>(s == 0 ? shape1 : shape2);
      }
    }
    m_rotators[0] = std::make_unique<Rotator8>();
    // Only a CT_K slot 2 whose head has multiplier 2 (the mono layout) gets Rotator4aa; the
    // TwoHeads shape has multiplier 1 and gets Rotator8.
    if (info.Slot2Type == CT_K && m_heads[1]->GetFiregroupResolutionMultiplier() == 2) {
      m_rotators[1] = std::make_unique<Rotator4aa>();
    } else {
      m_rotators[1] = std::make_unique<Rotator8>();
    }
  }
  // Runs on every successful SetMode, so queues, drops or passes changed through Mode() between
  // pages take effect on the next SetMode.
  for (int s = 0; s < 2; ++s) {
    Printhead& head = *m_heads[s];
    const StandInSlotMode& sm = m_mode.slot[s];
    head.SetDebugProperties(m_pDebugProperties);
    head.SetStaggerAmount();
#if defined(VSD_FAMILY_M)
    head.ReinitializeHead(head.m_b2NumberOfColorsOnHead, head.m_b2FiregroupByteSize, head.m_bFiregroupsPerByte,
                          sm.queues, head.m_b2FiregroupResolutionMultiplier, head.m_b2NumberOfNozzleColumns, 600,
                          600, 1, sm.combineRasters2To2, sm.printSpeed, sm.passes,
                          static_cast<tagQueueSplitType>(sm.splitType));
#else
    head.InitializePrinthead(sm.queues, sm.combineRasters2To2, sm.printSpeed, sm.passes,
                             static_cast<tagQueueSplitType>(sm.splitType));
#endif
    head.AssignRotator(m_rotators[s].get());
    head.m_fHeadActive = sm.queues != 0 ? 1 : 0;
    head.SetDrops(sm.drops);
    head.SetNumNozzleTypes(sm.nozzleTypes);
  }
  return m_mode.setModeResult;
}

void StandInPrintMode::SetCurrentSegment(tagHPECartridgeLocationType slot, ByteType segment) {
  m_segment[slot & 1] = segment;
}

void StandInPrintMode::IncrementSwathTypeToBuild() {
  ++m_swathTypeIndex;
  ++swathTypeSteps;
}

// The index is clamped to the last entry: advances {8, 4} answer 8, 4, 4, 4, while the count keeps
// rising for GetMovesThisPage; an empty list answers 0 and counts nothing.
Byte2Type StandInPrintMode::GetVerticalMovement(std::int32_t position) {
  if (record) movementPositions.push_back(position);
  if (m_mode.advances.empty()) return 0;
  const std::size_t i = std::min(m_advanceIndex, m_mode.advances.size() - 1);
  ++m_advanceIndex;
  return m_mode.advances[i];
}

Byte4Type StandInPrintMode::NotOKForHeadToWait(tagHPECartridgeLocationType slot, Byte2Type movementLimit) {
  if (record) waitQueries.emplace_back(slot, movementLimit);
  return m_mode.notOkForHeadToWait;
}

// The caller's array needs two entries; both are null until a SetMode gets past failHeads.
void StandInPrintMode::GetPrintheads(Printhead** out) {
  Log("GetPrintheads");
  out[0] = m_heads[0].get();
  out[1] = m_heads[1].get();
}

// Colour 1 with 2 queues per colour, drops 1 and two nozzle types gives queue 3 on row 4 and 2 on
// row 5.
Byte2Type StandInPrintMode::GetColorLayerQueueNumber(Printhead* head, Byte2Type row, ByteType color) {
  Byte2Type q = static_cast<Byte2Type>(color * head->GetNumberOfQueuesPerColor());
  if (row % 2 == 0 && head->GetNumNozzleTypes() == 2) q = static_cast<Byte2Type>(q + head->GetDrops());
  return q;
}

// Drop 2 adds one more queue, so row 5 above with drop 2 gives 3.
Byte2Type StandInPrintMode::GetColorLayerQueueNumber(Printhead* head, Byte2Type row, ByteType color, Byte2Type drop) {
  return static_cast<Byte2Type>(GetColorLayerQueueNumber(head, row, color) + (drop == 2 ? 1 : 0));
}

// Wraps modulo the segment count: with 3 segments, segment 2 plus step 2 gives 1; 0 segments
// behave as 1.
void StandInPrintMode::IncrementSegment(tagHPECartridgeLocationType slot, ByteType step) {
  ++segmentSteps[slot & 1];
  const int size = std::max<int>(m_mode.slot[slot & 1].segments, 1);
  m_segment[slot & 1] = static_cast<Byte2Type>((m_segment[slot & 1] + step) % size);
}

// The raw index is mapped through the order table, the modulo keeping it inside its 64 entries.
ByteType StandInPrintMode::GetCurrentSegmentNumber(tagHPECartridgeLocationType slot) {
  return m_segmentOrder[slot & 1][m_segment[slot & 1] % 64];
}

// Only the advance and swath-type positions restart; segments and last directions keep their
// values.
void StandInPrintMode::ResetPrinter() {
  Log("ResetPrinter");
  ++resetCalls;
  m_advanceIndex = 0;
  m_swathTypeIndex = 0;
}

Byte4Type StandInPrintMode::GetDirectionType(tagHPECartridgeLocationType slot) {
  return m_mode.slot[slot & 1].directionType;
}

// Adds to the value already in shift: horizontalShift 2 and evenNozzleShift 1 turn 0 into 3 for
// nozzle 4 and 2 for nozzle 5.
ByteType StandInPrintMode::CalculateHorizontalShift(ByteType, ByteType, Byte2Type nozzle, std::int16_t* shift,
                                                    tagHPECartridgeLocationType slot) {
  if (shift == nullptr) return 0;
  const StandInSlotMode& s = m_mode.slot[slot & 1];
  *shift = static_cast<std::int16_t>(*shift + s.horizontalShift + (nozzle % 2 == 0 ? s.evenNozzleShift : 0));
  return 0;
}

std::int32_t StandInPrintMode::CalculateSwathOffset(tagHPECartridgeLocationType slot, ByteType) {
  return m_mode.slot[slot & 1].swathOffset;
}

// Copies three values per slot from each table and hands back each slot's alignmentFlag through
// flags.
void StandInPrintMode::SetAlignmentAdjust(Byte2Type (*nearBidi)[3], Byte2Type (*farBidiIn)[3], Byte4Type* flags) {
  Log("SetAlignmentAdjust");
  for (int s = 0; s < 2; ++s) {
    for (int c = 0; c < 3; ++c) {
      bidi[s][c] = nearBidi[s][c];
      farBidi[s][c] = farBidiIn[s][c];
    }
    flags[s] = m_mode.slot[s].alignmentFlag;
  }
}

void StandInPrintMode::GetNozzleOffsets(std::int16_t* a, std::int16_t* b, std::int16_t* c, std::int16_t* d,
                                        std::int16_t* e, std::int16_t* f, std::int16_t* g, std::int16_t* h) {
  *a = *b = *c = *d = *e = *f = *g = *h = 0;
}

#if !defined(VSD_FAMILY_M)
// Keeps the two slot flags of each call, only while recording.
void StandInPrintMode::SetDataPresent(Byte4Type* flags) {
  if (record) dataPresent.push_back({flags[0], flags[1]});
}
#endif

}  // namespace vsd::test
