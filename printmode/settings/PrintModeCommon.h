// PrintModeCommon: what the print-mode objects of both plug-ins (Torvesh of
// families q, u and m, Quessa of family r) do alike under the engine's
// PrintModeInfo interface.
//
// It holds the members the two share (mode values the set-ups write, the
// heads and rotators, the per-slot job records, the movement object lent by
// StartDocument) and answers the swath builder's questions that do not
// depend on the family: job and printer values, shingle modes, segments,
// swath types, the remembered print direction, queues for drop types, the
// vertical head alignment. The page set-up, the paper movement, the
// direction rule and the horizontal corrections are each family's own.
//
// The object owns the heads and rotators its SetMode creates and deletes
// them with itself; the movement object is only borrowed.
#pragma once

#include <cstdint>

#include "engine/core/heads/Printhead.h"
#include "engine/core/interfaces/PrintModeInfo.h"

class PrintModeCommon : public PrintModeInfo {
 public:
  PrintModeCommon();
  ~PrintModeCommon() override;

  void StartDocument(Movement* movement) override;
  void GetJobInfo(JobInfo* out) override;
  void GetPrinterInfo(PrinterInfo* out) override;
  void SetVerticalAdjust(VCOM::Byte2Type adjust) override;
  void SetPrinterFamily(tagPrinterFamily family) override;
  tagPrinterFamily GetPrinterFamily() override;
  void SetPrinterSubFamily(tagPrinterSubFamily subFamily) override;
  tagPrinterSubFamily GetPrinterSubFamily() override;
  VCOM::Byte4Type CalculateSwathStart(Printhead* head, VCOM::ByteType color) override;
  VCOM::ByteType GetShingleMode(VCOM::ByteType head, VCOM::ByteType color, VCOM::Byte4Type direction) override;
  VCOM::ByteType GetSecondShingleMode(VCOM::ByteType head, VCOM::ByteType color, VCOM::Byte4Type direction) override;
  VCOM::ByteType* GetSegmentOrderArray(VCOM::ByteType head) override;
  VCOM::Byte2Type GetSegmentOrderSize(VCOM::ByteType head) override;
  // The family's TestPrintDirection, remembered as the last direction.
  VCOM::Byte4Type GetPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type flag) override;
  VCOM::Byte4Type GetShingleRange() override;
  VCOM::Byte4Type GetSwathTypeToBuild() override;
  void SetSkewAdjust(tagHPECartridgeLocationType slot, VCOM::Byte2Type skew) override;
  void SetOnePassPrinting(VCOM::Byte4Type onePass) override;
  VCOM::Byte4Type GetOnePassPrinting() override;
  VCOM::Byte4Type OneHeadPrinting(tagHPECartridgeLocationType slot) override;
  void SetCurrentSegment(tagHPECartridgeLocationType slot, VCOM::ByteType segment) override;
  void IncrementSwathTypeToBuild() override;
  VCOM::Byte2Type GetMovesThisPage() override;
  VCOM::Byte4Type NotOKForHeadToWait(tagHPECartridgeLocationType slot, VCOM::Byte2Type rows) override;
  void GetPrintheads(Printhead** out) override;
  // The three-argument queue, plus 1 for drop type 2.
  VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color,
                                           VCOM::Byte2Type drop) override;
  using PrintModeInfo::GetColorLayerQueueNumber;
  VCOM::Byte4Type GetBottomRasterLineNumber() override;
  void IncrementSegment(tagHPECartridgeLocationType slot, VCOM::ByteType step) override;
  VCOM::ByteType GetCurrentSegmentNumber(tagHPECartridgeLocationType slot) override;
  VCOM::Byte4Type GetDirectionType(tagHPECartridgeLocationType slot) override;
  std::int32_t CalculateUnderfeedAdjust(VCOM::Byte4Type advance) override;
  std::int32_t GetUnderfeedAdjust() override;
  VCOM::Byte4Type InJumpZone() override;
  void SetDebugProperties(VCOM::PROPERTIES* properties) override;
#if !defined(VSD_FAMILY_M)
  void SetDataPresent(VCOM::Byte4Type* flags) override;
#endif
  // Places both heads' nozzle windows by the head-to-head vertical
  // alignment value and the heads' stagger amounts.
  void SetupAlignment() override;
  void TestInvariant(char*, std::int32_t) override {}

 protected:
  // The per-page values every SetMode starts from before its mode set-up.
  void ResetPageDefaults();
  // The number of slot-1 swaths in a row in the mode's swath cycle (at most
  // the cycle's length), which the shingle range spans.
  VCOM::Byte4Type ShingleRunCount() const;
  // The heads take the planner's nozzle windows of the swath (edge-to-edge
  // pages).
  void TakeMovementWindows();
  // Each head takes the window that spans all its banks for the mode.
  void TakeModeWindows();
  // Both heads' whole and edge-to-edge windows (the edge-to-edge ones
  // without the head's last 80 nozzles); false when a head is too short.
  bool SetEdgeToEdgeWindows();
  // Whether "UnderfeedAdjustEnabled" (section "ESwathBuilder") of the debug
  // properties, 1 without them, leaves the underfeed correction on.
  bool UnderfeedAdjustEnabled() const;
  // The "PrintDirection" debug key's direction types, when it names any.
  void ApplyDirectionOverride();
  // Prepares each head for the mode and lends it its rotator.
  void ConfigureHeads();
  // Prepares one head for the mode's queues, passes, speed and split
  // (family m's heads also take their geometry, so its print mode says how).
#if defined(VSD_FAMILY_M)
  virtual void InitializeHead(tagHPECartridgeLocationType slot) = 0;
#else
  virtual void InitializeHead(tagHPECartridgeLocationType slot);
#endif

 public:
  // Members in declaration order; slot arrays hold slot 1 first.
  VCOM::Byte4Type m_fInJumpZone = 0;
  VCOM::PROPERTIES* m_pDebugProperties = nullptr;  // not owned
  VCOM::ByteType m_bNumSteps = 0;
  VCOM::ByteType m_bNumSwathTypes = 0;
  VCOM::Byte2Type m_b2SwathTypeIndex = 0;
  VCOM::Byte2Type m_b2MovesAtLastDirection = 0;
  VCOM::Byte4Type m_b4SwathTypes[64] = {};
  VCOM::Byte4Type m_fOnePassPrinting = 1;
  VCOM::Byte4Type m_eLastDirection = 1;
#if defined(VSD_FAMILY_M)
  VCOM::Byte4Type m_b4MoveBetweenSwaths = 0;
#endif
  VCOM::Byte4Type m_eDirectionType[2] = {1, 1};
  VCOM::Byte4Type m_b4ShingleRange = 0;
  VCOM::Byte4Type m_b4Steps[64] = {};
  std::int32_t m_sb4StepAdjust[2] = {};
  VCOM::Byte4Type m_b4BottomRasterLine = 0;
  VCOM::ByteType m_bNumBOPSteps = 0;
  VCOM::Byte2Type m_b2BOPSteps[64] = {};
  VCOM::Byte4Type m_b4BOPZone = 0;
  VCOM::Byte4Type m_b4BOPZoneStart = 0;
  VCOM::ByteType m_bBOPMode = 0;
  tagHPECompressionType m_eCompressionType = static_cast<tagHPECompressionType>(3);
  Printhead* m_pPrinthead[2] = {nullptr, nullptr};  // owned
  VCOM::ByteType m_bNumberOfQueuesNeeded[2] = {};
  JobInfo m_JobInfo[2] = {};
  PrinterInfo m_PrinterInfo = {};
  VCOM::Byte2Type m_b2VerticalAdjust = 14;
  VCOM::ByteType m_bNominalVerticalAdjust = 14;
  VCOM::ByteType m_bMaxVerticalAdjust = 28;
  VCOM::ByteType m_abShingleModeRTOL[2][3];
  VCOM::ByteType m_abSecondShingleModeRTOL[2][3];
  VCOM::ByteType m_abShingleModeLTOR[2][3];
  VCOM::ByteType m_abSecondShingleModeLTOR[2][3];
  Movement* m_pMovement = nullptr;  // not owned
  VCOM::Byte2Type m_b2SkewAdjust[2] = {};
  Rotator* m_pRotator[2] = {nullptr, nullptr};  // owned
  VCOM::ByteType m_bDrops[2] = {1, 1};
  VCOM::ByteType m_bNumNozzleTypes[2] = {1, 1};
  VCOM::Byte4Type m_fCombineRasters2To2[2] = {};
  tagQueueSplitType m_eQueueSplitType[2] = {};
  VCOM::Byte2Type m_b2PrintSpeed[2] = {30, 30};
  VCOM::ByteType m_bNumPasses[2] = {1, 1};
  VCOM::Byte4Type m_fEdgeToEdge = 0;
  VCOM::Byte4Type m_fDualHead = 0;
  VCOM::Byte2Type m_b2SegmentOrderSize[2] = {1, 1};
  VCOM::ByteType m_bSegmentOrder[2][64] = {};
  VCOM::Byte2Type m_b2CurrentSegment[2] = {};
  VCOM::Byte4Type m_b4E2EBottomZoneStart = 0, m_b4E2ETopZoneEnd = 0, m_b4E2EJumpZoneEnd = 0, m_b4E2EBottomLimit = 0;
  VCOM::Byte2Type m_ab2E2EBottomMinNozzle[2] = {0, 0}, m_ab2E2EBottomMaxNozzle[2] = {160, 160};
  VCOM::Byte2Type m_ab2E2ETopMinNozzle[2] = {0, 0}, m_ab2E2ETopMaxNozzle[2] = {160, 160};
  VCOM::Byte2Type m_ab2HeadMinNozzle[2] = {}, m_ab2HeadMaxNozzle[2] = {};
  VCOM::Byte2Type m_ab2E2EBottomSteps[16] = {}, m_ab2E2ETopSteps[16] = {};
  VCOM::ByteType m_bNumE2EBottomSteps = 0, m_bNumE2ETopSteps = 0;
  VCOM::Byte2Type m_ab2NearBidi[2][3] = {}, m_ab2FarBidi[2][3] = {};
  VCOM::Byte4Type m_eCurrentDirection = 1;
  tagPrinterFamily m_ePrinterFamily = PF_NOT_SET;
  tagPrinterSubFamily m_ePrinterSubFamily = PSF_NOT_SET;
  tagHPEMediaType m_eMediaType = MT_PLAIN;
  tagBinaryDescriptorInfo m_DescriptorInfo = {};
  VCOM::ByteType m_bResolutionFactor[2] = {2, 2};
#if !defined(VSD_FAMILY_M)
  VCOM::Byte4Type m_fDataPresent[2] = {1, 1};
#endif

 protected:
  // Set by SetupAlignment when a stagger amount from the debug keys would
  // turn a bank's nozzle window upside down; SetMode then refuses the page.
  bool m_fStaggerOutOfRange = false;
};
