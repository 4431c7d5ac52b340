// The records that pass between the engine core and the printer command.
//
// PrinterCommand::tagPrinterCmdSwathInfo describes one built swath: the
// print controller fills one per swath (its positions, paper moves,
// direction and head of the swath that follows it too, so a record goes out
// one swath late), the swath sender copies it field by field into a QSwath
// message, and the printer-command generator copies the message back into
// such a record before it prints the swath. The record mirrors the message's
// members one to one, except that the message keeps the slot types right
// after the print heads while the record keeps them after the next-swath
// positions; a few fields carry other names in the message (see each).
//
// PrinterCommand is the printer-command interface that the command
// generator drives: the records it shares with the engine core, the page
// record the generator fills, and the operations of the interface.
#pragma once

#include <cstdint>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

class SendCommand;

namespace VCOM {
class PROPERTIES;
}

class PrinterCommand {
 public:
  // The page record: the command generator fills it from the start-of-page
  // message (a field filled from one property bears its name) and completes
  // it from the swath-size message. In families q and m it has no
  // RawMediaType, and family m keeps the skew patterns in 16 bits.
  struct tagPrinterCmdPageInfo {
    VCOM::Byte4Type PrintableHeight = 0;  // with the top and bottom oversprays
    VCOM::Byte4Type PrintableWidth = 0;   // with the left and right oversprays
    VCOM::Byte4Type SwathByteSize = 0;    // 0: the page is printed from rasters
    std::int32_t LeftMargin = 0;
    std::int32_t TopMargin = 0;
    tagHPEPaperCharacteristicsType PaperCharacteristics = tagHPEPaperCharacteristicsType(0);
    tagHPEPaperTrayLocationType PaperTrayLocation = PT_NOT_SET;
    tagHPEMediaType MediaType = MT_NOT_SET;
#if !defined(VSD_FAMILY_Q) && !defined(VSD_FAMILY_M)
    tagHPEMediaType RawMediaType = MT_NOT_SET;
#endif
    tagHPEOutputPrintQualityType PrintQuality = PQ_NOT_SET;
    VCOM::Byte4Type QuickPick = 0;
    VCOM::Byte4Type UseBothTrays = 0;
    VCOM::Byte4Type DualHeadPrinting = 0;
    VCOM::Byte4Type EdgeToEdge = 0;
    VCOM::Byte2Type LeftOverSprayPixels = 0;
    VCOM::Byte2Type DraftHorizontalAlignment = 0;
    VCOM::Byte2Type NonDraftHorizontalAlignment = 0;
    VCOM::Byte2Type DraftVerticalAlignment = 0;     // in eighths, rounded
    VCOM::Byte2Type NonDraftVerticalAlignment = 0;  // in eighths, rounded
    VCOM::Byte2Type HorizontalInputResolution = 0;
    VCOM::Byte2Type Slot1DraftBidiAlignment = 0;
    VCOM::Byte2Type Slot2DraftBidiAlignment = 0;
    VCOM::Byte2Type Slot1NonDraftBidi[3] = {};  // per head colour
    VCOM::Byte2Type Slot2NonDraftBidi[3] = {};
#if defined(VSD_FAMILY_M)
    VCOM::Byte2Type Slot1SkewPattern = 0;
    VCOM::Byte2Type Slot2SkewPattern = 0;
#else
    VCOM::ByteType Slot1SkewPattern = 0;
    VCOM::ByteType Slot2SkewPattern = 0;
#endif
    VCOM::Byte2Type Slot1SkewValue = 0;
    VCOM::Byte2Type Slot2SkewValue = 0;
    VCOM::Byte2Type VerticalInputResolution = 0;
    tagHPECompressionType Compression = tagHPECompressionType(0);
    VCOM::Byte4Type MaximumDualHeadMemory = 0xFFFFFFFFu;
    VCOM::Byte4Type CommandType = 44;
    tagPrinterFamily PrinterFamily = PF_NOT_SET;
    tagPrinterSubFamily PrinterSubFamily = PSF_NOT_SET;
    VCOM::Byte2Type Slot1_Vertical_Bidi = 0;
    VCOM::Byte2Type Slot2_Vertical_Bidi = 0;
    VCOM::Byte2Type Slot1NonDraftBidiFar[3] = {};
    VCOM::Byte2Type Slot2NonDraftBidiFar[3] = {};
    std::int16_t Slot1_EvenNozzleOffsetAdjustLTOR = 0;
    std::int16_t Slot2_EvenNozzleOffsetAdjustLTOR = 0;
    std::int16_t Slot1_EvenNozzleOffsetAdjustRTOL = 0;
    std::int16_t Slot2_EvenNozzleOffsetAdjustRTOL = 0;
    std::int16_t Slot1_OddNozzleOffsetAdjustLTOR = 0;
    std::int16_t Slot2_OddNozzleOffsetAdjustLTOR = 0;
    std::int16_t Slot1_OddNozzleOffsetAdjustRTOL = 0;
    std::int16_t Slot2_OddNozzleOffsetAdjustRTOL = 0;
    VCOM::Byte2Type PhysicalWidth = 0;
    VCOM::Byte2Type E2EStartPosOffsetAdjust = 0;
    std::int32_t LeftMarginAdjust = 0;
    std::int32_t TopMarginAdjust = 0;
    std::int32_t TopFormAdjust = 0;
    // Paper-path distances; 0 selects the built-in default.
    VCOM::Byte2Type FrontDistAfterInd = 0;
    VCOM::Byte2Type FrontDistRev = 0;
    VCOM::Byte2Type RearDistAfterInd = 0;
    VCOM::Byte2Type RearDistRev = 0;
    VCOM::Byte2Type TopForm = 0;
    // Head-to-head offsets; 0 selects the built-in default.
    VCOM::Byte4Type HeadToHeadOffsetKcm = 0;
    VCOM::Byte4Type HeadToHeadOffsetK = 0;
    VCOM::Byte2Type PrintHeadSet = 0;
    tagBinaryDescriptorInfo DescriptorInfo{};
    tagHPEDuplexType DuplexType = tagHPEDuplexType(0);
    tagHPEDuplexDryTimeDelayType DuplexDryTimeDelay = tagHPEDuplexDryTimeDelayType(0);
    tagHPEPageIntentType PageIntent = PI_NOT_SET;
    // The job's raster format: the lines of a pre-separated (binary) format
    // come on the mode's grid as they are, contone lines are halftoned onto it.
    VCOM::Byte4Type HPERasterFormat = 0;
  };

  // The swath record. As constructed: compression 3, an empty swath, colour
  // heads (CT_CMY) printing left to right, every other field 0. In family m
  // the record ends at m_b4AdvanceInSteps.
  struct tagPrinterCmdSwathInfo {
    static constexpr int kDotCountCount = 6;

    VCOM::ByteType* m_pbSwathData = nullptr;   // first printed byte in the swath buffer
    VCOM::ByteType* m_pbSwathStart = nullptr;  // the swath buffer (the print controller's)
    VCOM::Byte2Type m_b2Resolution = 0;
    VCOM::Byte2Type m_b2FiregroupCount = 0;
    VCOM::Byte2Type m_b2CyanFiregroupCount = 0;
    VCOM::Byte2Type m_b2YellowFiregroupCount = 0;
    VCOM::Byte2Type m_b2MagentaFiregroupCount = 0;
    // Carriage positions of this and the next swath, in 1/4800 inch.
    VCOM::Byte2Type m_b2LeftPrintPos = 0;
    VCOM::Byte2Type m_b2NextLeftPrintPos = 0;
    VCOM::Byte2Type m_b2NextRightPrintPos = 0;
    VCOM::Byte2Type m_b2RightPrintPos = 0;
    VCOM::Byte2Type m_b2CyanStartPos = 0;
    VCOM::Byte2Type m_b2MagentaStartPos = 0;
    VCOM::Byte2Type m_b2YellowStartPos = 0;
    VCOM::Byte4Type m_ab4DotCount[kDotCountCount] = {};
    // Paper moves in 1/9600 inch.
    VCOM::Byte4Type m_b4NextVertMoveBeforePrint = 0;
    VCOM::Byte4Type m_b4SwathLength = 0;
    VCOM::Byte4Type m_b4VertMoveBeforePrint = 0;
    VCOM::ByteType m_bBytesPerFireGroup = 0;
    tagHPECompressionType m_eCompression = tagHPECompressionType(3);
    VCOM::Byte4Type m_fEmptySwath = 1;
    tagHPECartridgeType m_ePrintHead = CT_CMY;
    tagHPECartridgeType m_eNextPrintHead = CT_CMY;
    tagPrintDirection m_ePrintDirection = PD_LTOR;
    tagPrintDirection m_eNextPrintDirection = PD_LTOR;
    VCOM::Byte4Type m_b4SwathFlags = 0;  // carried by QSwath::m_b4Spare
    VCOM::Byte2Type m_b2SwathNozzelByteSize = 0;
    VCOM::ByteType m_bOverflow = 0;
    VCOM::Byte4Type m_b4SwathByteSize = 0;
    VCOM::Byte2Type m_b2NextFiregroupCount = 0;
    VCOM::Byte2Type m_b2NextCyanFiregroupCount = 0;
    VCOM::Byte2Type m_b2NextYellowFiregroupCount = 0;
    VCOM::Byte2Type m_b2NextMagentaFiregroupCount = 0;
    VCOM::Byte2Type m_b2NextCyanStartPos = 0;
    VCOM::Byte2Type m_b2NextMagentaStartPos = 0;
    tagHPECartridgeLocationType m_eSlotType = CL_SLOT1;
    tagHPECartridgeLocationType m_eNextSlotType = CL_SLOT1;
    VCOM::Byte2Type m_b2NextYellowStartPos = 0;
    VCOM::Byte2Type m_b2CarriageSpeed = 0;      // print speed; QSwath::m_b2PrintSpeed
    VCOM::Byte2Type m_b2NextCarriageSpeed = 0;  // QSwath::m_b2NextPrintSpeed
    VCOM::ByteType m_bNumPasses = 0;
    VCOM::Byte4Type m_b4AdvanceInSteps = 0;  // QSwath::m_fInJumpZone
#if !defined(VSD_FAMILY_M)
    VCOM::ByteType m_bSwathParam5 = 0;  // the slot's skew pattern; QSwath::m_bSkewPattern
#endif
  };

  PrinterCommand() = default;
  virtual ~PrinterCommand() = default;
  PrinterCommand(const PrinterCommand&) = delete;
  PrinterCommand& operator=(const PrinterCommand&) = delete;

  // The operations the command generator drives, in this slot order.
  virtual VCOM::Byte4Type EndPage(VCOM::Byte4Type abortFlag) = 0;
  virtual VCOM::Byte4Type EndDocument(VCOM::Byte4Type abortFlag) = 0;
  // 1 when every buffer of the page could be had, else 0.
  virtual VCOM::Byte4Type StartPage(tagPrinterCmdPageInfo* page) = 0;
  // Keeps the sender (not owned) that every later command goes to.
  virtual VCOM::Byte4Type StartDocument(SendCommand* sender) = 0;
  virtual VCOM::Byte4Type PrintSwath(tagPrinterCmdSwathInfo* swath) = 0;
  // xStart, row, first pixel, end pixel (exclusive), pixels, bytes, data.
  virtual VCOM::Byte4Type SendRasterToPrinter(VCOM::Byte4Type xStart, VCOM::Byte4Type row,
                                              VCOM::Byte4Type firstPixel, VCOM::Byte4Type endPixel,
                                              VCOM::Byte4Type pixels, VCOM::Byte4Type bytes,
                                              VCOM::ByteType* data) = 0;
  virtual void TestInvariant(char* text, VCOM::Byte2Type value) = 0;
  // Keeps the generator's property set (not owned) for the page start.
  virtual void SetDebugProperties(VCOM::PROPERTIES* properties) = 0;
};
