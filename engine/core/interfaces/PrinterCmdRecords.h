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
// generator drives; this header holds the records it shares with the engine
// core, and the interface's operations join them in this class.
#pragma once

#include "engine/core/status/HPETypes.h"
#include "framework/base/Types.h"

class PrinterCommand {
 public:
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
};
