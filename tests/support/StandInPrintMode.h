// A print-mode object and print heads for tests of the swath-building side.
//
// StandInPrintMode implements PrintModeInfo with modes simple enough to
// follow by hand: the test states per slot the queues, drops, passes, split
// and shingle modes, the JobInfo values, the list of paper advances, the
// cyclic list of swath types and the print direction, and the stand-in
// answers exactly that. It builds its heads on the first SetMode as the
// platform does (slot 1 a colour head, slot 2 the photo head for a "CT_Kcm"
// cartridge, else the mono head; Rotator8, or Rotator4aa for a "CT_K" slot
// 2) and sets them up on every SetMode with InitializePrinthead (or
// ReinitializeHead in family m), AssignRotator, the in-use flag, SetDrops and
// SetNumNozzleTypes. The heads have the platform's shapes (slot, type, head
// size, fire groups, resolutions) unless a test gives a smaller head, an
// identity nozzle map (entry i holds nozzle i + 1) and zero horizontal
// offsets.
//
// What the controller asked is recorded: the SetMode arguments, every
// position given to GetVerticalMovement, the flags of SetDataPresent, the
// one-pass switches, NotOKForHeadToWait arguments, and (when `log` is on) a
// list of call names in order. Used by the print-controller tests and
// meant for the swath builder element's and the engine's tests too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/heads/Printhead.h"
#include "engine/core/heads/Rotator.h"
#include "engine/core/interfaces/PrintModeInfo.h"

namespace vsd::test {

// The geometry a platform head's constructor sets.
struct StandInHeadShape {
  tagHPECartridgeLocationType slot = CL_SLOT1;
  tagHPECartridgeType type = CT_CMY;
  VCOM::Byte2Type headSize = 160;
  VCOM::Byte2Type firegroupByteSize = 20;
  VCOM::ByteType firegroupsPerByte = 8;
  VCOM::Byte2Type resolutionMultiplier = 1;
  VCOM::Byte2Type nozzleColumns = 1;
  VCOM::Byte2Type colours = 3;
  VCOM::ByteType readsPerPass = 1;
  VCOM::Byte2Type verticalResolution = 600;
  VCOM::Byte2Type horizontalResolution = 600;
  VCOM::Byte2Type offsetResolution = 600;
  VCOM::ByteType headData = 0x23;
  VCOM::Byte4Type colourDelays[3] = {0, 0, 0};

  // The platform's colour (slot 1), photo and mono (slot 2) heads.
  static StandInHeadShape Colour();
  static StandInHeadShape Photo();
  static StandInHeadShape Mono();
  // A colour-type head of `nozzles` nozzles (a multiple of 8): one fire group
  // of one byte per eight nozzles.
  static StandInHeadShape SmallColour(VCOM::Byte2Type nozzles, tagHPECartridgeLocationType slot = CL_SLOT1,
                                      tagHPECartridgeType type = CT_CMY);
  // A black head of `nozzles` nozzles with the mono head's fire-group layout
  // (4 fire groups per byte, multiplier 2, two columns).
  static StandInHeadShape SmallMono(VCOM::Byte2Type nozzles);
};

class StandInPrinthead : public Printhead {
 public:
  explicit StandInPrinthead(const StandInHeadShape& shape);
  void GetColorDelays(int* delays) override;

 private:
  std::vector<VCOM::Byte2Type> m_map;
  std::vector<VCOM::Byte2Type> m_offsets[kMaxColors];
};

// One slot of a stand-in mode.
struct StandInSlotMode {
  VCOM::ByteType queues = 0;  // 0: the head does not print
  VCOM::ByteType drops = 1;
  VCOM::ByteType nozzleTypes = 1;
  VCOM::ByteType passes = 1;
  VCOM::Byte2Type printSpeed = 30;
  VCOM::Byte4Type combineRasters2To2 = 0;
  VCOM::Byte4Type splitType = 0;
  // Shingle mode per colour for direction 0 and 1, and the second shingler's.
  VCOM::ByteType shingleMode[2][3] = {{1, 1, 1}, {1, 1, 1}};
  VCOM::ByteType secondShingleMode[2][3] = {{0, 0, 0}, {0, 0, 0}};
  // JobInfo values; b2BytesPerRow and b2UnitsPerRow follow from the row
  // width that SetMode receives (rounded up to b2BytesPerUnit).
  PrintModeInfo::JobInfo job = {600, 600, 600, 600, 600, 600, 0, 8, 0, 1, 8};
  // 0 alternates (starting right to left), 1 always left to right, 2 always
  // right to left.
  VCOM::Byte4Type directionType = 1;
  VCOM::ByteType skewPattern = 0;
  std::int32_t swathOffset = 0;  // CalculateSwathOffset for every segment
  VCOM::Byte4Type alignmentFlag = 0;
  VCOM::ByteType segments = 1;  // segment order 0, 1, ..., segments - 1
  // Added to every nozzle's horizontal shift (in pixels), as a print
  // mode's alignment correction adds its whole-step shift.
  std::int16_t horizontalShift = 0;
  // Added to the even nozzles' shift only, as a mode whose alignment moves
  // one nozzle column against the other.
  std::int16_t evenNozzleShift = 0;
};

struct StandInMode {
  StandInSlotMode slot[2];
  // Heads used instead of the platform shapes (when set).
  bool useShapes = false;
  StandInHeadShape shape[2] = {StandInHeadShape::Colour(), StandInHeadShape::Mono()};
  // GetVerticalMovement answers these in turn; the last repeats.
  std::vector<VCOM::Byte2Type> advances = {8};
  std::vector<VCOM::Byte4Type> swathTypes = {CL_SLOT1};
  VCOM::Byte4Type shingleRange = 8;
  VCOM::Byte4Type bottomRasterLine = 0;
  VCOM::Byte4Type onePass = 0;
  VCOM::Byte4Type notOkForHeadToWait = 0;
  VCOM::Byte4Type moveBetweenSwaths = 0;  // family m: the answer of MoveBetweenSwaths
  std::int32_t underfeed = 0;
  VCOM::Byte4Type rastersPerShingleGroup = 0;
  VCOM::Byte4Type maskSets = 0;
  VCOM::Byte4Type setModeResult = 1;
  bool failHeads = false;  // SetMode builds no heads and returns 0
  // When set, the heads of slots 1 and 2 come from here (a platform's own
  // heads) instead of the stand-in heads; the stand-in still sets them up
  // on every SetMode.
  std::function<std::unique_ptr<Printhead>(int slot, const tagBinaryDescriptorInfo& info)> makeHead;
  PrintModeInfo::PrinterInfo printer = {9600, 4800, 2, 80, 3};

  // Slot 1 only, colour head, one queue per colour, one pass of shingle
  // mode 1, advance = head size.
  static StandInMode OnePassColour(VCOM::Byte2Type nozzles = 8);
  // The same head printing every row in two passes (shingle mode 2, masks
  // 55 and AA), advancing half a head.
  static StandInMode TwoPassColour(VCOM::Byte2Type nozzles = 8);
  // Both heads: colour in slot 1 and a black head in slot 2 of the same
  // height, one queue each colour, swath types slot 1 then slot 2.
  static StandInMode TwoHeads(VCOM::Byte2Type nozzles = 8);
};

class StandInPrintMode : public PrintModeInfo {
 public:
  explicit StandInPrintMode(StandInMode mode);
  ~StandInPrintMode() override;

  StandInMode& Mode() { return m_mode; }
  Printhead* Head(int slot) { return m_heads[slot].get(); }

  // --- what the controller asked ---------------------------------------------
  bool log = false;
  // Off: the per-swath answers below are not kept, so the stand-in itself
  // allocates nothing while pages run (for allocation counts).
  bool record = true;
  std::vector<std::string> calls;
  std::vector<std::int32_t> movementPositions;
  std::vector<std::vector<VCOM::Byte4Type>> dataPresent;
  std::vector<VCOM::Byte4Type> onePassSwitches;
  std::vector<std::pair<VCOM::Byte4Type, VCOM::Byte2Type>> waitQueries;  // slot, movement
  Movement* movement = nullptr;
  tagBinaryDescriptorInfo setModeInfo = {};
  VCOM::Byte2Type setModeRowWidths[2] = {};
  VCOM::Byte2Type setModeVerticalAdjust = 0;
  VCOM::Byte4Type setModePageRows = 0;
  VCOM::Byte4Type setModeEdgeToEdge = 0;
  tagHPECompressionType setModeCompression = {};
  VCOM::Byte4Type setModeDualHead = 0;
  VCOM::ByteType setModeAlternate = 0;
  VCOM::Byte2Type setModeHeights[2] = {};
  tagHPEMediaType setModeMedia = {};
  VCOM::Byte2Type skewAdjust[2] = {};
  VCOM::Byte2Type bidi[2][3] = {};
  VCOM::Byte2Type farBidi[2][3] = {};
  int setModeCalls = 0;
  int resetCalls = 0;
  int swathTypeSteps = 0;   // IncrementSwathTypeToBuild calls
  int segmentSteps[2] = {};  // IncrementSegment calls per slot
  tagPrinterFamily family = PF_NOT_SET;
  tagPrinterSubFamily subFamily = PSF_NOT_SET;
  VCOM::Byte4Type lastDirection[2] = {1, 1};

  // --- PrintModeInfo ------------------------------------------------------------
  void StartDocument(Movement* m) override;
  void GetJobInfo(JobInfo* out) override;
  void GetPrinterInfo(PrinterInfo* out) override;
  void SetVerticalAdjust(VCOM::Byte2Type) override {}
  void SetPrinterFamily(tagPrinterFamily f) override { family = f; }
  tagPrinterFamily GetPrinterFamily() override { return family; }
  void SetPrinterSubFamily(tagPrinterSubFamily f) override { subFamily = f; }
  tagPrinterSubFamily GetPrinterSubFamily() override { return subFamily; }
  VCOM::Byte4Type CalculateSwathStart(Printhead* head, VCOM::ByteType color) override;
  VCOM::ByteType GetShingleMode(VCOM::ByteType head, VCOM::ByteType color, VCOM::Byte4Type direction) override;
  VCOM::ByteType GetSecondShingleMode(VCOM::ByteType head, VCOM::ByteType color, VCOM::Byte4Type direction) override;
  VCOM::ByteType* GetSegmentOrderArray(VCOM::ByteType head) override { return m_segmentOrder[head & 1]; }
  VCOM::Byte2Type GetSegmentOrderSize(VCOM::ByteType head) override { return m_mode.slot[head & 1].segments; }
  VCOM::Byte4Type TestPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type dualHead) override;
  VCOM::Byte4Type GetPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type dualHead) override;
  VCOM::Byte4Type GetShingleRange() override { return m_mode.shingleRange; }
  VCOM::Byte4Type GetSwathTypeToBuild() override;
  void SetSkewAdjust(tagHPECartridgeLocationType slot, VCOM::Byte2Type skew) override;
#if !defined(VSD_FAMILY_M)
  void GetSkewPattern(tagHPECartridgeLocationType slot, VCOM::ByteType* out) override;
#endif
  void SetOnePassPrinting(VCOM::Byte4Type onePass) override;
  VCOM::Byte4Type GetOnePassPrinting() override { return m_mode.onePass; }
  VCOM::Byte4Type OneHeadPrinting(tagHPECartridgeLocationType slot) override;
  VCOM::Byte4Type SetMode(tagBinaryDescriptorInfo info, VCOM::Byte2Type* rowWidths, VCOM::Byte2Type verticalAdjust,
                          VCOM::Byte4Type bottomRasterLine, VCOM::Byte4Type edgeToEdge,
                          tagHPECompressionType compression, VCOM::Byte4Type dualHead, VCOM::ByteType alternateMode,
                          VCOM::Byte2Type* verticalAlignment, tagHPEMediaType mediaType) override;
  void SetCurrentSegment(tagHPECartridgeLocationType slot, VCOM::ByteType segment) override;
  void IncrementSwathTypeToBuild() override;
  VCOM::Byte2Type GetVerticalMovement(std::int32_t position) override;
  VCOM::Byte2Type GetMovesThisPage() override { return static_cast<VCOM::Byte2Type>(m_advanceIndex); }
  VCOM::Byte4Type NotOKForHeadToWait(tagHPECartridgeLocationType slot, VCOM::Byte2Type movement) override;
#if defined(VSD_FAMILY_M)
  VCOM::Byte4Type MoveBetweenSwaths() override { return m_mode.moveBetweenSwaths; }
#endif
  void GetPrintheads(Printhead** out) override;
  VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color) override;
  VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color,
                                           VCOM::Byte2Type drop) override;
  VCOM::Byte4Type GetBottomRasterLineNumber() override { return m_mode.bottomRasterLine; }
  void IncrementSegment(tagHPECartridgeLocationType slot, VCOM::ByteType step) override;
  VCOM::ByteType GetCurrentSegmentNumber(tagHPECartridgeLocationType slot) override;
  void ResetPrinter() override;
  VCOM::Byte4Type GetDirectionType(tagHPECartridgeLocationType slot) override;
  VCOM::ByteType CalculateHorizontalShift(VCOM::ByteType phase, VCOM::ByteType color, VCOM::Byte2Type nozzle,
                                          std::int16_t* shift, tagHPECartridgeLocationType slot) override;
  VCOM::ByteType AdjustRLN(VCOM::ByteType, tagHPECartridgeLocationType) override { return 0; }
  std::int32_t CalculateSwathOffset(tagHPECartridgeLocationType slot, VCOM::ByteType factor) override;
  std::int32_t CalculateUnderfeedAdjust(VCOM::Byte4Type) override { return 0; }
  std::int32_t GetUnderfeedAdjust() override { return m_mode.underfeed; }
  std::int32_t CalcUnderfeedAdjustmentFactor() override { return 0; }
  void SetAlignmentAdjust(VCOM::Byte2Type (*nearBidi)[3], VCOM::Byte2Type (*farBidiIn)[3],
                          VCOM::Byte4Type* flags) override;
  void GetNozzleOffsets(std::int16_t* a, std::int16_t* b, std::int16_t* c, std::int16_t* d, std::int16_t* e,
                        std::int16_t* f, std::int16_t* g, std::int16_t* h) override;
  VCOM::Byte4Type InJumpZone() override { return 0; }
  void SetDebugProperties(VCOM::PROPERTIES* properties) override { m_pDebugProperties = properties; }
  VCOM::Byte4Type GetNumOfRastersInOneShingleGroup() override { return m_mode.rastersPerShingleGroup; }
  VCOM::Byte4Type GetTotalNumOfMaskSets() override { return m_mode.maskSets; }
#if !defined(VSD_FAMILY_M)
  void SetDataPresent(VCOM::Byte4Type* flags) override;
#endif
  void SetupAlignment() override {}
  void CalculateShingleRange() override {}
  void TestInvariant(char*, std::int32_t) override {}

 private:
  void Log(const char* name) {
    if (log) calls.emplace_back(name);
  }

  StandInMode m_mode;
  VCOM::PROPERTIES* m_pDebugProperties = nullptr;
  std::unique_ptr<Printhead> m_heads[2];
  std::unique_ptr<Rotator> m_rotators[2];
  JobInfo m_job[2] = {};
  std::size_t m_advanceIndex = 0;
  std::size_t m_swathTypeIndex = 0;
  VCOM::Byte2Type m_segment[2] = {};
  VCOM::ByteType m_segmentOrder[2][64] = {};
};

}  // namespace vsd::test
