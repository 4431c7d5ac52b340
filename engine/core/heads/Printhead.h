// Printhead: one print head (one cartridge slot) as the swath builder sees
// it: nozzle count and geometry, how its colours are split into queues of
// raster lines, each colour's vertical delay, the nozzles in use, its
// fire-group layout, nozzle maps for both print directions, horizontal
// nozzle offsets and the rotator that turns raster rows into its nozzle
// order.
//
// The print-head platform plug-in derives the concrete heads and fills the
// public members in their constructors; the print-mode object owns the
// heads, configures them for each page's mode (InitializePrinthead, or
// ReinitializeHead in family m) and deletes them through this class; the
// print controller only reads them. The eight virtual operations keep their
// slot order because platform heads built against this header override
// them; the destructor comes after them.
#pragma once

#include "engine/core/heads/Rotator.h"
#include "engine/core/status/HPEStatus.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

namespace VCOM {
class PROPERTIES;
}

// How a colour's nozzles are split over its queues. The head only stores the
// value the print mode gives it; the raster intake reads it (1 de-interleaves
// a plane's columns, 2 deals whole rows to the parts in turn, any other value
// gives every part the whole plane).
enum tagQueueSplitType : VCOM::Byte4Type {};

class Printhead {
 public:
  // Array sizes of the per-queue, per-colour and per-mode members.
  static constexpr int kMaxQueues = 12;
  static constexpr int kMaxColors = 3;
  static constexpr int kModeCount = 3;
  // The tallest head: the largest nozzle table a platform head has (640
  // nozzles of the black cartridge). A debug head size above it is refused.
  static constexpr VCOM::Byte2Type kMaxHeadHeight = 640;

  // Sets the colour-bank offsets and the head data byte to 0; every other
  // member starts at 0 (null for pointers) until the derived constructor,
  // the set-up operation or the print-mode object sets it.
  Printhead();
  // A head holds pointers into its own tables; it is never copied.
  Printhead(const Printhead&) = delete;
  Printhead& operator=(const Printhead&) = delete;

  // --- virtual operations, in slot order --------------------------------
  // Platform heads copy m_ab4ColorDelay of each colour on the head.
  virtual void GetColorDelays(int* delays);
  // The raster line of the nozzle within the head: nozzle mod m_b2HeadSize.
  virtual VCOM::Byte2Type MapNozzleNumToRLN(VCOM::Byte2Type nozzle);
  // Colour heads add their configured stagger amounts to their delays.
  virtual void SetStaggerAmount();
  virtual void GetStaggerAmount(VCOM::Byte4Type* amounts);
  // Copies the three colour-bank offsets; the byte arguments are unused.
  virtual void GetColorbankOffset(VCOM::Byte2Type* offsets, VCOM::ByteType, VCOM::ByteType);
  virtual VCOM::ByteType GetHeadData(VCOM::ByteType);
  // Colour and photo heads point both nozzle maps at their bit map.
  virtual void SetNozzleMap();
#if defined(VSD_FAMILY_M)
  // The mono head picks one of its precomputed skewed tables (0 or 1).
  virtual void SetNozzleMap(VCOM::ByteType side);
#else
  // The mono head builds its offsets for the skew and stores a result byte.
  virtual void SetNozzleMap(VCOM::Byte2Type skew, VCOM::ByteType* result);
#endif
  // Virtual: the print-mode object deletes its heads through a Printhead
  // pointer, which must run the platform head's destructor too.
  virtual ~Printhead();

  // --- set-up -------------------------------------------------------------
  // Both return HPE_SUCCESS, or HPE_INVALID_VALUE and leave the head as it
  // was when the mode's values do not fit the head: no colours or more than
  // three, more than kMaxQueues queues, a head size of 0, or a head size
  // plus a colour delay beyond a 16-bit line count. The print-mode object
  // does not look at the result; the refusal keeps the queue-size array
  // from being written past its end.
#if defined(VSD_FAMILY_M)
  tagHPEStatus ReinitializeHead(VCOM::Byte2Type numColors, VCOM::Byte2Type firegroupByteSize,
                                VCOM::ByteType firegroupsPerByte, VCOM::ByteType queuesNeeded,
                                VCOM::Byte2Type firegroupResolutionMultiplier, VCOM::Byte2Type nozzleColumns,
                                VCOM::Byte2Type offsetResolution, VCOM::Byte2Type horizontalResolution,
                                VCOM::Byte2Type colorsInFiregroup, VCOM::Byte4Type combineRasters2To2,
                                VCOM::Byte2Type printSpeed, VCOM::ByteType numPasses,
                                tagQueueSplitType splitType);
#else
  tagHPEStatus InitializePrinthead(VCOM::ByteType queuesNeeded, VCOM::Byte4Type combineRasters2To2,
                                   VCOM::Byte2Type printSpeed, VCOM::ByteType numPasses,
                                   tagQueueSplitType splitType);
#endif
  // Not owned; read by GetTotalHeadHeight and the colour heads.
  void SetDebugProperties(VCOM::PROPERTIES* properties) { m_pDebugProperties = properties; }
  // Not owned.
  void AssignRotator(Rotator* rotator) { m_pRotator = rotator; }
  Rotator* GetRotator() const { return m_pRotator; }

  // --- accessors (one member each, no checks) ------------------------------
  VCOM::ByteType GetFiregroupsPerByte() const { return m_bFiregroupsPerByte; }
  VCOM::Byte2Type GetFiregroupByteSize() const { return m_b2FiregroupByteSize; }
  VCOM::Byte2Type GetFiregroupResolutionMultiplier() const { return m_b2FiregroupResolutionMultiplier; }
  VCOM::Byte2Type GetNumberOfColorsOnHead() const { return m_b2NumberOfColorsOnHead; }
  VCOM::Byte2Type GetNumberColorsInFiregroup() const { return m_b2NumberColorsInFiregroup; }
  VCOM::Byte2Type GetVerticalAdjust() const { return m_b2VerticalAdjust; }
  void SetVerticalAdjust(VCOM::Byte2Type adjust) { m_b2VerticalAdjust = adjust; }
  VCOM::ByteType GetNumberOfQueuesPerColor() const { return m_bNumberOfQueuesPerColor; }
  tagQueueSplitType GetQueueSplitType() const { return m_eQueueSplitType; }
  // The right-to-left map for PD_RTOL, the left-to-right map otherwise.
  VCOM::Byte2Type* GetNozzleMap(tagPrintDirection direction) const {
    return direction == PD_RTOL ? m_pNozzleMapRTOL : m_pNozzleMapLTOR;
  }
  VCOM::ByteType GetReadsPerPass() const { return m_bReadsPerPass; }
  VCOM::ByteType GetNumberOfQueuesNeeded() const { return m_bNumberOfQueuesNeeded; }
  void SetNumberOfQueuesNeeded(VCOM::ByteType queues) { m_bNumberOfQueuesNeeded = queues; }
  VCOM::ByteType GetNumNozzleTypes() const { return m_bNumNozzleTypes; }
  void SetNumNozzleTypes(VCOM::ByteType types) { m_bNumNozzleTypes = types; }
  // queue is below kMaxQueues.
  VCOM::Byte2Type GetQueueSize(VCOM::ByteType queue) const { return m_ab2QueueSize[queue]; }
  VCOM::Byte2Type GetMinNozzle() const { return m_b2MinNozzle; }
  void SetMinNozzle(VCOM::Byte2Type nozzle) { m_b2MinNozzle = nozzle; }
  VCOM::Byte2Type GetMaxNozzle() const { return m_b2MaxNozzle; }
  void SetMaxNozzle(VCOM::Byte2Type nozzle) { m_b2MaxNozzle = nozzle; }
  VCOM::ByteType GetDrops() const { return m_bDrops; }
  void SetDrops(VCOM::ByteType drops) { m_bDrops = drops; }
  VCOM::Byte4Type CombineRasters2To2() const { return m_b4CombineRasters2To2; }
  VCOM::Byte2Type GetLogicalHeadSize() const { return m_b2LogicalHeadSize; }
  short GetNozzleAdjustAmount() const { return m_sb2NozzleAdjustAmount; }
  void SetNozzleAdjustAmount(short amount) { m_sb2NozzleAdjustAmount = amount; }
  // mode is below kModeCount.
  VCOM::Byte2Type GetMinNozzleForTheMode(VCOM::ByteType mode) const { return m_ab2MinNozzleForTheMode[mode]; }
  void SetMinNozzleForTheMode(VCOM::ByteType mode, VCOM::Byte2Type nozzle) {
    m_ab2MinNozzleForTheMode[mode] = nozzle;
  }
  VCOM::Byte2Type GetMaxNozzleForTheMode(VCOM::ByteType mode) const { return m_ab2MaxNozzleForTheMode[mode]; }
  void SetMaxNozzleForTheMode(VCOM::ByteType mode, VCOM::Byte2Type nozzle) {
    m_ab2MaxNozzleForTheMode[mode] = nozzle;
  }
  tagHPECartridgeType GetHeadType() const { return m_eHeadType; }
  tagHPECartridgeLocationType GetSlotType() const { return m_eSlotType; }
  VCOM::Byte2Type GetVerticalHeadResolution() const { return m_b2VerticalHeadResolution; }
  VCOM::Byte2Type GetPrintSpeed() const { return m_b2PrintSpeed; }
  VCOM::ByteType GetNumPasses() const { return m_bNumPasses; }

  // --- computing operations --------------------------------------------------
  // m_b2MaxNozzle - m_b2MinNozzle + 1 (16-bit), also stored as the current size.
  VCOM::Byte2Type GetCurrentHeadSize();
  // Lets "Slot1HeadSize" / "Slot2HeadSize" of section "ESwathBuilder" of the
  // debug property set replace the head size (for good); returns the size.
  // A value of 0 or above kMaxHeadHeight is ignored.
  VCOM::Byte2Type GetTotalHeadHeight();
  // 1 when no nozzle column holds the nozzle inside the nozzle window.
  VCOM::ByteType IsNozzleNotInRange(VCOM::Byte2Type nozzle);
  // The colour's horizontal offset of the nozzle, scaled from the offset
  // resolution to the given one (colour 0-2, resolution not 0).
  VCOM::Byte2Type GetNozzleHorzShiftAmt(VCOM::ByteType color, VCOM::Byte2Type nozzle,
                                        VCOM::Byte2Type resolution);
  void TestInvariant(char*, int) {}

  // --- members, in declaration order ----------------------------------------
  VCOM::ByteType m_fHeadActive;
  VCOM::Byte2Type m_b2VerticalAdjust;
  VCOM::ByteType m_bReadsPerPass;
  VCOM::ByteType m_bNumberOfQueuesNeeded;
  VCOM::Byte2Type m_ab2QueueSize[kMaxQueues];
  VCOM::Byte4Type m_ab4ColorDelay[kMaxColors];
  VCOM::Byte2Type* m_pNozzleMapLTOR;
  VCOM::Byte2Type* m_pNozzleMapRTOL;
  VCOM::Byte2Type* m_apHorzOffset[kMaxColors];
  VCOM::Byte2Type m_b2MinNozzle;
  VCOM::Byte2Type m_b2MaxNozzle;
  VCOM::Byte2Type m_b2FiregroupResolutionMultiplier;
  VCOM::Byte2Type m_b2NumberOfNozzleColumns;
  VCOM::ByteType m_bDrops;
  VCOM::Byte4Type m_b4CombineRasters2To2;
  VCOM::Byte2Type m_ab2MinNozzleForTheMode[kModeCount];
  VCOM::Byte2Type m_ab2MaxNozzleForTheMode[kModeCount];
  short m_sb2NozzleAdjustAmount;
  VCOM::ByteType m_bNumNozzleTypes;
  VCOM::ByteType m_bNumberOfQueuesPerColor;
  VCOM::Byte2Type m_b2NumberColorsInFiregroup;
  tagHPECartridgeType m_eHeadType;
  tagHPECartridgeLocationType m_eSlotType;
  tagQueueSplitType m_eQueueSplitType;
  VCOM::Byte2Type m_b2FiregroupByteSize;
  VCOM::Byte2Type m_b2HeadSize;
  VCOM::Byte2Type m_b2CurrentHeadSize;
  VCOM::Byte2Type m_b2LogicalHeadSize;
  VCOM::Byte2Type m_b2NumberOfColorsOnHead;
  VCOM::Byte2Type m_b2VerticalHeadResolution;
  VCOM::Byte2Type m_b2HorizontalHeadResolution;
  VCOM::Byte2Type m_b2OffsetResolution;
  VCOM::ByteType m_bFiregroupsPerByte;
  Rotator* m_pRotator;
  VCOM::Byte2Type m_b2PrintSpeed;
  VCOM::ByteType m_bNumPasses;
  VCOM::Byte2Type m_b2NozzleNumberModulus;
  VCOM::Byte2Type m_ab2ColorbankOffset[kMaxColors];
  VCOM::ByteType m_bHeadData;
  VCOM::PROPERTIES* m_pDebugProperties;

 private:
  // Steps shared by InitializePrinthead and ReinitializeHead.
  tagHPEStatus CheckMode(VCOM::ByteType queuesNeeded, VCOM::Byte2Type numColors) const;
  void PrepareForMode(VCOM::ByteType queuesNeeded, VCOM::Byte4Type combineRasters2To2,
                      VCOM::Byte2Type printSpeed, VCOM::ByteType numPasses, tagQueueSplitType splitType);
};
