// TorveshPrintModeInfo: the print-mode object of families q, u and m,
// created by the swath builder under the class name "TorveshPMI".
//
// At every page SetMode takes the mode set-up that the page's descriptor
// selects (TorveshModeTable), configures the two print heads and the
// paper-advance planner from it and aligns the heads; the swath builder
// then asks it, swath by swath, for advances, directions, shingle modes,
// segments, queues and shifts. The object owns the heads and rotators that
// SetMode creates (rebuilt when a page needs another head class); the
// planner is lent by StartDocument.
//
// The operations are in three files: this object's page set-up and small
// answers (TorveshPrintModeInfo.cpp), the paper movement and edge-to-edge
// set-up (TorveshMovement.cpp), the head alignment (TorveshAlignment.cpp).
#pragma once

#include <cstdint>

#include "engine/core/heads/Printhead.h"
#include "engine/core/interfaces/PrintModeInfo.h"
#include "printmode/torvesh/TorveshModeTable.h"

class TorveshPrintModeInfo : public PrintModeInfo {
 public:
  TorveshPrintModeInfo();
  ~TorveshPrintModeInfo() override;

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
  VCOM::Byte4Type TestPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type flag) override;
  VCOM::Byte4Type GetPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type flag) override;
  VCOM::Byte4Type GetShingleRange() override;
  VCOM::Byte4Type GetSwathTypeToBuild() override;
  void SetSkewAdjust(tagHPECartridgeLocationType slot, VCOM::Byte2Type skew) override;
#if !defined(VSD_FAMILY_M)
  void GetSkewPattern(tagHPECartridgeLocationType slot, VCOM::ByteType* out) override;
#endif
  void SetOnePassPrinting(VCOM::Byte4Type onePass) override;
  VCOM::Byte4Type GetOnePassPrinting() override;
  VCOM::Byte4Type OneHeadPrinting(tagHPECartridgeLocationType slot) override;
  // 0, with the page not set up, when a head cannot be created or the mode
  // cannot be printed with the heads (a division the mode would need is by
  // zero, or an edge-to-edge schedule has no defined form).
  VCOM::Byte4Type SetMode(tagBinaryDescriptorInfo info, VCOM::Byte2Type* rowWidths, VCOM::Byte2Type verticalAdjust,
                          VCOM::Byte4Type bottomRasterLine, VCOM::Byte4Type edgeToEdge,
                          tagHPECompressionType compression, VCOM::Byte4Type dualHead, VCOM::ByteType alternateMode,
                          VCOM::Byte2Type* verticalAlignment, tagHPEMediaType mediaType) override;
  void SetCurrentSegment(tagHPECartridgeLocationType slot, VCOM::ByteType segment) override;
  void IncrementSwathTypeToBuild() override;
  VCOM::Byte2Type GetVerticalMovement(std::int32_t position) override;
  VCOM::Byte2Type GetMovesThisPage() override;
  VCOM::Byte4Type NotOKForHeadToWait(tagHPECartridgeLocationType slot, VCOM::Byte2Type rows) override;
#if defined(VSD_FAMILY_M)
  VCOM::Byte4Type MoveBetweenSwaths() override;
#endif
  void GetPrintheads(Printhead** out) override;
  VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color) override;
  VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color,
                                           VCOM::Byte2Type drop) override;
  VCOM::Byte4Type GetBottomRasterLineNumber() override;
  void IncrementSegment(tagHPECartridgeLocationType slot, VCOM::ByteType step) override;
  VCOM::ByteType GetCurrentSegmentNumber(tagHPECartridgeLocationType slot) override;
  void ResetPrinter() override;
  VCOM::Byte4Type GetDirectionType(tagHPECartridgeLocationType slot) override;
  VCOM::ByteType CalculateHorizontalShift(VCOM::ByteType phase, VCOM::ByteType color, VCOM::Byte2Type nozzle,
                                          std::int16_t* shift, tagHPECartridgeLocationType slot) override;
  VCOM::ByteType AdjustRLN(VCOM::ByteType color, tagHPECartridgeLocationType slot) override;
  std::int32_t CalculateSwathOffset(tagHPECartridgeLocationType slot, VCOM::ByteType factor) override;
  std::int32_t CalculateUnderfeedAdjust(VCOM::Byte4Type advance) override;
  std::int32_t GetUnderfeedAdjust() override;
  std::int32_t CalcUnderfeedAdjustmentFactor() override;
  void SetAlignmentAdjust(VCOM::Byte2Type (*nearBidi)[3], VCOM::Byte2Type (*farBidi)[3],
                          VCOM::Byte4Type* flags) override;
  void GetNozzleOffsets(std::int16_t* slot1EvenLtoR, std::int16_t* slot1EvenRtoL, std::int16_t* slot1OddLtoR,
                        std::int16_t* slot1OddRtoL, std::int16_t* slot2EvenLtoR, std::int16_t* slot2EvenRtoL,
                        std::int16_t* slot2OddLtoR, std::int16_t* slot2OddRtoL) override;
  VCOM::Byte4Type InJumpZone() override;
  void SetDebugProperties(VCOM::PROPERTIES* properties) override;
#if !defined(VSD_FAMILY_M)
  void SetDataPresent(VCOM::Byte4Type* flags) override;
#endif
  void SetupAlignment() override;
  void CalculateShingleRange() override;
  void TestInvariant(char*, std::int32_t) override {}

  // Fills m_JobInfo[slot] for the page, rounding rowWidths[slot] up to a
  // whole number of units in place.
  void SetupJobInformation(tagHPECartridgeLocationType slot, VCOM::Byte2Type* rowWidths,
                           const VCOM::ByteType* factors);

 protected:
  // The platform's heads and the engine's rotators. A head kind follows the
  // slot-2 cartridge: photo for CT_Kcm, else mono; the slot-2 rotator is
  // the four-row one for CT_K. Null when the object cannot be made.
  virtual Printhead* CreateHead(tagHPECartridgeLocationType slot, tagHPECartridgeType slot2Type);
  virtual Rotator* CreateRotator(tagHPECartridgeLocationType slot, tagHPECartridgeType slot2Type);

  // Steps of SetMode.
  void ResetPageDefaults();
  bool MakeHeads(tagHPECartridgeType slot2Type);
  void PrepareHeads(tagHPECompressionType compression);
  // Applies the set-up row with the page's rules; false when the mode's
  // job values would divide by zero.
  bool ApplyMode(vsd::torvesh::Mode mode, VCOM::Byte2Type* rowWidths, VCOM::ByteType alternate);
  void ApplyDirectionOverride();
  void SetupMovement();
  void ConfigureHeads();
#if defined(VSD_FAMILY_M)
  void InitializePrinthead(tagHPECartridgeType type, tagHPECartridgeLocationType slot);
#endif
  // The edge-to-edge schedule; false when the mode's steps give it no
  // defined form.
  bool SetupEdge2Edge();
  void FarBidiAdjustment();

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
  VCOM::ByteType m_bSkewPattern[2] = {};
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
  std::int16_t m_asb2RemainderLTOR[2][3] = {}, m_asb2RemainderRTOL[2][3] = {};
  std::int16_t m_asb2ShiftLTOR[2][3] = {}, m_asb2ShiftRTOL[2][3] = {};
  std::int16_t m_asb2EvenNozzleOffsetLTOR[2][3] = {}, m_asb2EvenNozzleOffsetRTOL[2][3] = {};
  VCOM::Byte4Type m_eCurrentDirection = 1;
  tagPrinterFamily m_ePrinterFamily = PF_NOT_SET;
  tagPrinterSubFamily m_ePrinterSubFamily = PSF_NOT_SET;
  tagHPEMediaType m_eMediaType = MT_PLAIN;
  tagBinaryDescriptorInfo m_DescriptorInfo = {};
  VCOM::ByteType m_bResolutionFactor[2] = {2, 2};
#if !defined(VSD_FAMILY_M)
  VCOM::Byte4Type m_fDataPresent[2] = {1, 1};
#endif

 private:
  // The classes the current heads and rotators were made for.
  bool m_fSlot2Photo = false;
  bool m_fSlot2FourRow = false;
  // Set by SetupAlignment when a stagger amount from the debug keys would
  // turn a bank's nozzle window upside down; SetMode then refuses the page.
  bool m_fStaggerOutOfRange = false;
};
