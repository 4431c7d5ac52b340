// QuessaPrintModeInfo: the print-mode object of family r, created by the
// swath builder under the class name "QuessaPMI".
//
// At every page SetMode resets the page values, runs the mode set-up that
// the page's descriptor selects (QuessaModeTable), sets up the Hollund
// paper-advance planner and heads from it and aligns the heads; the swath
// builder then asks it, swath by swath, for advances, directions, swath
// offsets, horizontal shifts, raster-line corrections and queues. What it
// answers like the Torvesh print mode comes from PrintModeCommon; this class
// adds family r's own rules: the job values the command generator reads,
// swath-offset cycles of the 4800-dpi modes, the colour-to-colour
// correction of the colour head, the black head's half-column, raster-line
// and queue rules, and its edge-to-edge schedule.
//
// The first SetMode creates the two heads (the slot-2 head class follows
// that page's slot-2 cartridge and is kept for the object's life) and one
// eight-row rotator per head; the object owns and deletes them.
//
// The operations are in three files: the page set-up and per-swath answers
// (QuessaPrintModeInfo.cpp), the paper movement and edge-to-edge set-up
// (QuessaMovement.cpp), the colour-to-colour and horizontal corrections
// (QuessaAlignment.cpp).
#pragma once

#include <cstdint>

#include "printmode/quessa/QuessaModeTable.h"
#include "printmode/settings/PrintModeCommon.h"

class QuessaPrintModeInfo : public PrintModeCommon {
 public:
  VCOM::Byte4Type TestPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type keep) override;
  // Leaves *out as the caller had it: family r has no skew patterns.
  void GetSkewPattern(tagHPECartridgeLocationType slot, VCOM::ByteType* out) override;
  // 1, also for a descriptor without a set-up; 0 when a head cannot be
  // created or the mode cannot be printed with the heads (a step or an
  // edge-to-edge window that the head size leaves without rows, a stagger
  // amount larger than its bank's window, a row width beyond 16 bits) or
  // the planner cannot follow the schedule it was given (a descriptor
  // without a set-up on the object's first page leaves it no steps).
  VCOM::Byte4Type SetMode(tagBinaryDescriptorInfo info, VCOM::Byte2Type* bytesPerRow, VCOM::Byte2Type verticalAdjust,
                          VCOM::Byte4Type bottomRasterLine, VCOM::Byte4Type edgeToEdge,
                          tagHPECompressionType compression, VCOM::Byte4Type dualHead, VCOM::ByteType alternateMode,
                          VCOM::Byte2Type* verticalAlignment, tagHPEMediaType mediaType) override;
  VCOM::Byte2Type GetVerticalMovement(std::int32_t position) override;
  VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type nozzle, VCOM::ByteType color) override;
  using PrintModeCommon::GetColorLayerQueueNumber;
  void ResetPrinter() override;
  VCOM::ByteType CalculateHorizontalShift(VCOM::ByteType phase, VCOM::ByteType color, VCOM::Byte2Type nozzle,
                                          std::int16_t* shift, tagHPECartridgeLocationType slot) override;
  // -1 (as a byte) for a black slot's column 0 outside the 300-dpi black
  // modes, else 0.
  VCOM::ByteType AdjustRLN(VCOM::ByteType column, tagHPECartridgeLocationType slot) override;
  std::int32_t CalculateSwathOffset(tagHPECartridgeLocationType slot, VCOM::ByteType pass) override;
  std::int32_t CalcUnderfeedAdjustmentFactor() override;
  void SetAlignmentAdjust(VCOM::Byte2Type (*nearBidi)[3], VCOM::Byte2Type (*farBidi)[3],
                          VCOM::Byte4Type* bidiFlags) override;
  void GetNozzleOffsets(std::int16_t* slot1EvenLtoR, std::int16_t* slot1EvenRtoL, std::int16_t* slot1OddLtoR,
                        std::int16_t* slot1OddRtoL, std::int16_t* slot2EvenLtoR, std::int16_t* slot2EvenRtoL,
                        std::int16_t* slot2OddLtoR, std::int16_t* slot2OddRtoL) override;
  VCOM::Byte4Type GetNumOfRastersInOneShingleGroup() override { return m_b2RastersInOneShingleGroup; }
  VCOM::Byte4Type GetTotalNumOfMaskSets() override { return m_bTotalNumOfMaskSets; }
  void CalculateShingleRange() override;

  // Fills m_JobInfo[slot] for the page: the unrounded row bytes, the
  // vertical input resolution as the printed one, a split slot-2 queue's
  // halved unit, a black slot's doubled position units. bytesPerRow[slot]
  // is rounded up in place to a whole number of units; false when that
  // would pass 16 bits.
  bool SetupJobInformation(tagHPECartridgeLocationType slot, VCOM::Byte2Type* bytesPerRow,
                           const VCOM::ByteType* resolutionFactor);
  // The edge-to-edge windows, step lists and zones; false when the head
  // size leaves no edge-to-edge window.
  bool SetupEdge2Edge();
  // Phase and whole-step shift of slot 1's colour 1 or 2 against colour 0.
  void Color2ColorAdjustment(VCOM::Byte2Type (*alignment)[3], VCOM::ByteType colour);

  std::int32_t m_sb4LastVerticalPosition = -1;
  std::int16_t m_asb2ColorPhase[2][2] = {};  // [colour - 1][direction]
  std::int16_t m_asb2ColorShift[2][2] = {};
  VCOM::ByteType m_bSwathOffsetCycleLength[2] = {1, 1};
  VCOM::ByteType m_abSwathOffsetCycle[2][8] = {};
  std::int32_t m_sb4SwathOffsetCounter[2] = {-1, -1};
  VCOM::Byte2Type m_b2RastersInOneShingleGroup = 0;
  VCOM::ByteType m_bTotalNumOfMaskSets = 0;
  VCOM::Byte2Type m_ab2VerticalAlignment[2] = {};

 protected:
  // The Hollund heads; null when one cannot be made.
  virtual Printhead* CreateHead(tagHPECartridgeLocationType slot, tagHPECartridgeType slot2Type);
  virtual Rotator* CreateRotator();

  // Runs the set-up of a table row; false when a step would be below one row.
  bool ApplyMode(const vsd::quessa::ModeSetup& setup, const vsd::quessa::DescriptorEntry& entry,
                 VCOM::Byte2Type* bytesPerRow);
  void SetupMovement();
  bool BlackSlot(tagHPECartridgeLocationType slot) const;
};
