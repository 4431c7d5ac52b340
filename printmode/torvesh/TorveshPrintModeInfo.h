// TorveshPrintModeInfo: the print-mode object of families q, u and m,
// created by the swath builder under the class name "TorveshPMI".
//
// At every page SetMode takes the mode set-up that the page's descriptor
// selects (TorveshModeTable), configures the two print heads and the
// paper-advance planner from it and aligns the heads; the swath builder
// then asks it, swath by swath, for advances, directions, shingle modes,
// segments, queues and shifts. The object owns the heads and rotators that
// SetMode creates (rebuilt when a page needs another head class); the
// planner is lent by StartDocument. What it answers like the family-r
// print mode comes from PrintModeCommon.
//
// The operations are in three files: this object's page set-up and small
// answers (TorveshPrintModeInfo.cpp), the paper movement and edge-to-edge
// set-up (TorveshMovement.cpp), the bidirectional alignment
// (TorveshAlignment.cpp).
#pragma once

#include <cstdint>

#include "printmode/settings/PrintModeCommon.h"
#include "printmode/torvesh/TorveshModeTable.h"

class TorveshPrintModeInfo : public PrintModeCommon {
 public:
  VCOM::Byte4Type TestPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type flag) override;
#if !defined(VSD_FAMILY_M)
  void GetSkewPattern(tagHPECartridgeLocationType slot, VCOM::ByteType* out) override;
#endif
  // 0, with the page not set up, when a head cannot be created or the mode
  // cannot be printed with the heads (a division the mode would need is by
  // zero, or an edge-to-edge schedule has no defined form).
  VCOM::Byte4Type SetMode(tagBinaryDescriptorInfo info, VCOM::Byte2Type* rowWidths, VCOM::Byte2Type verticalAdjust,
                          VCOM::Byte4Type bottomRasterLine, VCOM::Byte4Type edgeToEdge,
                          tagHPECompressionType compression, VCOM::Byte4Type dualHead, VCOM::ByteType alternateMode,
                          VCOM::Byte2Type* verticalAlignment, tagHPEMediaType mediaType) override;
  VCOM::Byte2Type GetVerticalMovement(std::int32_t position) override;
#if defined(VSD_FAMILY_M)
  VCOM::Byte4Type MoveBetweenSwaths() override;
#endif
  VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color) override;
  using PrintModeCommon::GetColorLayerQueueNumber;
  void ResetPrinter() override;
  VCOM::ByteType CalculateHorizontalShift(VCOM::ByteType phase, VCOM::ByteType color, VCOM::Byte2Type nozzle,
                                          std::int16_t* shift, tagHPECartridgeLocationType slot) override;
  VCOM::ByteType AdjustRLN(VCOM::ByteType color, tagHPECartridgeLocationType slot) override;
  std::int32_t CalculateSwathOffset(tagHPECartridgeLocationType slot, VCOM::ByteType factor) override;
  std::int32_t CalcUnderfeedAdjustmentFactor() override;
  void SetAlignmentAdjust(VCOM::Byte2Type (*nearBidi)[3], VCOM::Byte2Type (*farBidi)[3],
                          VCOM::Byte4Type* flags) override;
  void GetNozzleOffsets(std::int16_t* slot1EvenLtoR, std::int16_t* slot1EvenRtoL, std::int16_t* slot1OddLtoR,
                        std::int16_t* slot1OddRtoL, std::int16_t* slot2EvenLtoR, std::int16_t* slot2EvenRtoL,
                        std::int16_t* slot2OddLtoR, std::int16_t* slot2OddRtoL) override;
  void CalculateShingleRange() override;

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
  bool MakeHeads(tagHPECartridgeType slot2Type);
  void PrepareHeads(tagHPECompressionType compression);
  // Applies the set-up row with the page's rules; false when the mode's
  // job values would divide by zero.
  bool ApplyMode(vsd::torvesh::Mode mode, VCOM::Byte2Type* rowWidths, VCOM::ByteType alternate);
  void SetupMovement();
#if defined(VSD_FAMILY_M)
  void InitializeHead(tagHPECartridgeLocationType slot) override;
  void InitializePrinthead(tagHPECartridgeType type, tagHPECartridgeLocationType slot);
#endif
  // The edge-to-edge schedule; false when the mode's steps give it no
  // defined form.
  bool SetupEdge2Edge();
  void FarBidiAdjustment();

 public:
  VCOM::ByteType m_bSkewPattern[2] = {};
  std::int16_t m_asb2RemainderLTOR[2][3] = {}, m_asb2RemainderRTOL[2][3] = {};
  std::int16_t m_asb2ShiftLTOR[2][3] = {}, m_asb2ShiftRTOL[2][3] = {};
  std::int16_t m_asb2EvenNozzleOffsetLTOR[2][3] = {}, m_asb2EvenNozzleOffsetRTOL[2][3] = {};

 private:
  // The classes the current heads and rotators were made for.
  bool m_fSlot2Photo = false;
  bool m_fSlot2FourRow = false;
};
