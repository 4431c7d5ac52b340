// PrintModeInfo: the print-mode object as the swath-building side drives it.
//
// The print-mode plug-in of each family implements this interface; the
// swath builder creates the object by class name at the start of a document
// (and deletes it, before the movement object, through the virtual
// destructor), and its print controller asks it for every decision that
// depends on the mode: per page SetSkewAdjust for both slots, SetMode,
// GetSkewPattern, GetJobInfo, GetPrinterInfo, SetAlignmentAdjust and
// GetPrintheads; per swath the paper advance, directions, shingle modes,
// segments, queue numbers and horizontal shifts. The object owns the print
// heads and rotators that SetMode builds; the controller only reads them.
//
// Platform plug-ins are built against this header: the operations keep
// their slot order. Family m's object has no GetSkewPattern and no
// SetDataPresent and answers MoveBetweenSwaths after NotOKForHeadToWait.
#pragma once

#include <cstdint>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

class Movement;
class Printhead;
namespace VCOM {
class PROPERTIES;
}

class PrintModeInfo {
 public:
  // The mode's values for one cartridge slot; GetJobInfo fills one record
  // for slot 1 and one for slot 2.
  struct JobInfo {
    VCOM::Byte2Type b2HorizontalInputRes;  // selects the black edge fade step
    VCOM::Byte2Type b2VerticalInputRes;    // b2VerticalRes / this = output rows per input row
    VCOM::Byte2Type b2HorizontalRes;
    VCOM::Byte2Type b2VerticalRes;
    VCOM::Byte2Type b2FiringRes;      // swath columns per inch: 4800 / this = position units per column
    VCOM::Byte2Type b2NozzleRes;      // b2VerticalRes / this = output rows per nozzle step
    VCOM::Byte2Type b2BytesPerRow;    // bytes of one head row before the split
    VCOM::ByteType bMarginUnits;      // spare bytes on each side of a row
    VCOM::Byte2Type b2UnitsPerRow;    // the swath's nozzle byte size
    VCOM::Byte2Type b2BytesPerUnit;   // split factor: b2BytesPerRow / this = bytes of one split row
    VCOM::Byte2Type b2PositionUnitsPerPixel;
  };

  // The printer's fixed values.
  struct PrinterInfo {
    VCOM::Byte2Type b2PaperAdvanceRes;        // paper-move units per inch (9600)
    VCOM::Byte2Type b2HorizontalPositionRes;  // carriage position units per inch (4800)
    VCOM::Byte2Type b2NumberOfHeads;          // entries of the GetPrintheads array (2)
    VCOM::Byte2Type b2ColumnByteSize;         // eight-row groups per swath buffer (80)
    VCOM::ByteType bSpareValue;
  };

  PrintModeInfo() = default;
  PrintModeInfo(const PrintModeInfo&) = delete;
  PrintModeInfo& operator=(const PrintModeInfo&) = delete;

  virtual ~PrintModeInfo() = 0;
  // Keeps the movement object (not owned) for the document.
  virtual void StartDocument(Movement* movement) = 0;
  // Two records, slot 1 then slot 2.
  virtual void GetJobInfo(JobInfo* out) = 0;
  virtual void GetPrinterInfo(PrinterInfo* out) = 0;
  virtual void SetVerticalAdjust(VCOM::Byte2Type adjust) = 0;
  virtual void SetPrinterFamily(tagPrinterFamily family) = 0;
  virtual tagPrinterFamily GetPrinterFamily() = 0;
  virtual void SetPrinterSubFamily(tagPrinterSubFamily subFamily) = 0;
  virtual tagPrinterSubFamily GetPrinterSubFamily() = 0;
  // Byte offset of the colour's data inside the swath buffer.
  virtual VCOM::Byte4Type CalculateSwathStart(Printhead* head, VCOM::ByteType color) = 0;
  // Direction 1 selects the mode's second table; 0 means no shingler.
  virtual VCOM::ByteType GetShingleMode(VCOM::ByteType head, VCOM::ByteType color, VCOM::Byte4Type direction) = 0;
  virtual VCOM::ByteType GetSecondShingleMode(VCOM::ByteType head, VCOM::ByteType color,
                                              VCOM::Byte4Type direction) = 0;
  virtual VCOM::ByteType* GetSegmentOrderArray(VCOM::ByteType head) = 0;
  virtual VCOM::Byte2Type GetSegmentOrderSize(VCOM::ByteType head) = 0;
  // The direction (tagPrintDirection) the slot's next swath prints in;
  // TestPrintDirection does not remember it, GetPrintDirection does.
  virtual VCOM::Byte4Type TestPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type dualHead) = 0;
  virtual VCOM::Byte4Type GetPrintDirection(tagHPECartridgeLocationType slot, VCOM::Byte4Type dualHead) = 0;
  // Rows a swath of the mode spans for shingling.
  virtual VCOM::Byte4Type GetShingleRange() = 0;
  // The slot (tagHPECartridgeLocationType) whose turn it is.
  virtual VCOM::Byte4Type GetSwathTypeToBuild() = 0;
  virtual void SetSkewAdjust(tagHPECartridgeLocationType slot, VCOM::Byte2Type skew) = 0;
#if !defined(VSD_FAMILY_M)
  virtual void GetSkewPattern(tagHPECartridgeLocationType slot, VCOM::ByteType* out) = 0;
#endif
  virtual void SetOnePassPrinting(VCOM::Byte4Type onePass) = 0;
  virtual VCOM::Byte4Type GetOnePassPrinting() = 0;
  // Non-zero when only that head prints in the mode.
  virtual VCOM::Byte4Type OneHeadPrinting(tagHPECartridgeLocationType slot) = 0;
  // Selects the page's mode and sets up the heads (built on the first call
  // and kept for the document). rowWidths (two entries, bytes) may be
  // rounded up in place. 1 on success, 0 when a head cannot be created.
  virtual VCOM::Byte4Type SetMode(tagBinaryDescriptorInfo info, VCOM::Byte2Type* rowWidths,
                                  VCOM::Byte2Type verticalAdjust, VCOM::Byte4Type bottomRasterLine,
                                  VCOM::Byte4Type edgeToEdge, tagHPECompressionType compression,
                                  VCOM::Byte4Type dualHead, VCOM::ByteType alternateMode,
                                  VCOM::Byte2Type* verticalAlignment, tagHPEMediaType mediaType) = 0;
  virtual void SetCurrentSegment(tagHPECartridgeLocationType slot, VCOM::ByteType segment) = 0;
  virtual void IncrementSwathTypeToBuild() = 0;
  // Paper advance in output rows before the next swath; position -1 at page start.
  virtual VCOM::Byte2Type GetVerticalMovement(std::int32_t position) = 0;
  virtual VCOM::Byte2Type GetMovesThisPage() = 0;
  // Non-zero when the head must print now, given the largest movement its
  // queues allow.
  virtual VCOM::Byte4Type NotOKForHeadToWait(tagHPECartridgeLocationType slot, VCOM::Byte2Type movement) = 0;
#if defined(VSD_FAMILY_M)
  // 1 when the paper moves after the current head's swath.
  virtual VCOM::Byte4Type MoveBetweenSwaths() = 0;
#endif
  // out[0] the slot-1 head, out[1] the slot-2 head (owned by this object).
  virtual void GetPrintheads(Printhead** out) = 0;
  // Index, within the head's queues, of the queue holding that nozzle row
  // and colour; the second form adds 1 for drop type 2.
  virtual VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color) = 0;
  virtual VCOM::Byte2Type GetColorLayerQueueNumber(Printhead* head, VCOM::Byte2Type row, VCOM::ByteType color,
                                                   VCOM::Byte2Type drop) = 0;
  // Last printable output row of the page, 0 when none is set.
  virtual VCOM::Byte4Type GetBottomRasterLineNumber() = 0;
  virtual void IncrementSegment(tagHPECartridgeLocationType slot, VCOM::ByteType step) = 0;
  virtual VCOM::ByteType GetCurrentSegmentNumber(tagHPECartridgeLocationType slot) = 0;
  // Restarts the movement schedule and the swath-type cycle.
  virtual void ResetPrinter() = 0;
  virtual VCOM::Byte4Type GetDirectionType(tagHPECartridgeLocationType slot) = 0;
  // May correct *shift; returns the plane of the split layer that holds
  // the nozzle's columns.
  virtual VCOM::ByteType CalculateHorizontalShift(VCOM::ByteType phase, VCOM::ByteType color, VCOM::Byte2Type nozzle,
                                                  std::int16_t* shift, tagHPECartridgeLocationType slot) = 0;
  // Row correction, read by the controller as a signed byte.
  virtual VCOM::ByteType AdjustRLN(VCOM::ByteType color, tagHPECartridgeLocationType slot) = 0;
  // Horizontal offset of the swath in 1/4800 inch.
  virtual std::int32_t CalculateSwathOffset(tagHPECartridgeLocationType slot, VCOM::ByteType factor) = 0;
  virtual std::int32_t CalculateUnderfeedAdjust(VCOM::Byte4Type advance) = 0;
  virtual std::int32_t GetUnderfeedAdjust() = 0;
  virtual std::int32_t CalcUnderfeedAdjustmentFactor() = 0;
  // near and far: per slot the cyan, magenta, yellow values; flags: one per slot.
  virtual void SetAlignmentAdjust(VCOM::Byte2Type (*nearBidi)[3], VCOM::Byte2Type (*farBidi)[3],
                                  VCOM::Byte4Type* flags) = 0;
  virtual void GetNozzleOffsets(std::int16_t* slot1EvenLtoR, std::int16_t* slot1EvenRtoL,
                                std::int16_t* slot1OddLtoR, std::int16_t* slot1OddRtoL,
                                std::int16_t* slot2EvenLtoR, std::int16_t* slot2EvenRtoL,
                                std::int16_t* slot2OddLtoR, std::int16_t* slot2OddRtoL) = 0;
  virtual VCOM::Byte4Type InJumpZone() = 0;
  // Keeps the swath builder's property set (not owned).
  virtual void SetDebugProperties(VCOM::PROPERTIES* properties) = 0;
  // 0: no mask-set rotation.
  virtual VCOM::Byte4Type GetNumOfRastersInOneShingleGroup() { return 0; }
  virtual VCOM::Byte4Type GetTotalNumOfMaskSets() { return 0; }
#if !defined(VSD_FAMILY_M)
  // flags: the two per-slot data-present flags.
  virtual void SetDataPresent(VCOM::Byte4Type* flags) = 0;
#endif
  virtual void SetupAlignment() = 0;
  virtual void CalculateShingleRange() = 0;
  virtual void TestInvariant(char*, std::int32_t) = 0;
};

// Pure, yet every derived destructor runs it.
inline PrintModeInfo::~PrintModeInfo() = default;
