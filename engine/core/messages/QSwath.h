// One swath on its way from the swath builder to the printer-command
// generator: the fields of the print controller's swath record, copied
// member by member by the swath sender, and the swath buffer they describe.
// The builder owns the buffer; a swath read back from its text form owns the
// buffer it allocated and frees it when destroyed. In family m the record,
// and so this message, ends at m_fInJumpZone.
#pragma once

#include "engine/core/status/HPETypes.h"
#include "framework/core/QObject.h"

class QSwath : public VCOM::QObject {
 public:
  static constexpr VCOM::Byte2Type kTypeId = 8;
  static constexpr int kDotCountCount = 6;

  // Sets the type id; every field starts at 0 (pointers null).
  QSwath();
  ~QSwath() override;

  // A new QSwath (caller owns it) with a copy of the properties only.
  VCOM::QObject* Duplicate() override;
  int Serialize(VCOM::SWrite* writer) override;
  // 0 when the base part, the size or the swath block is missing or
  // malformed; the swath then has no buffer and a byte size of 0.
  int Deserialize(VCOM::SRead* reader) override;
  int Write(VCOM::SWrite* writer) override;

  VCOM::ByteType* m_pbSwathData;   // first printed byte inside the buffer
  VCOM::ByteType* m_pbSwathStart;  // the swath buffer (not owned, see above)
  VCOM::Byte2Type m_b2Resolution;
  VCOM::Byte2Type m_b2FiregroupCount;
  VCOM::Byte2Type m_b2CyanFiregroupCount;
  VCOM::Byte2Type m_b2YellowFiregroupCount;
  VCOM::Byte2Type m_b2MagentaFiregroupCount;
  VCOM::Byte2Type m_b2LeftPrintPos;
  VCOM::Byte2Type m_b2NextLeftPrintPos;
  VCOM::Byte2Type m_b2NextRightPrintPos;
  VCOM::Byte2Type m_b2RightPrintPos;
  VCOM::Byte2Type m_b2CyanStartPos;
  VCOM::Byte2Type m_b2MagentaStartPos;
  VCOM::Byte2Type m_b2YellowStartPos;
  VCOM::Byte4Type m_ab4DotCount[kDotCountCount];
  VCOM::Byte4Type m_b4NextVertMoveBeforePrint;
  VCOM::Byte4Type m_b4SwathLength;
  VCOM::Byte4Type m_b4VertMoveBeforePrint;
  VCOM::ByteType m_bBytesPerFireGroup;
  tagHPECompressionType m_eCompression;
  VCOM::Byte4Type m_fEmptySwath;
  tagHPECartridgeType m_ePrintHead;
  tagHPECartridgeLocationType m_eSlotType;
  tagHPECartridgeType m_eNextPrintHead;
  tagHPECartridgeLocationType m_eNextSlotType;
  tagPrintDirection m_ePrintDirection;
  tagPrintDirection m_eNextPrintDirection;
  VCOM::Byte4Type m_b4Spare;
  VCOM::Byte2Type m_b2SwathNozzelByteSize;
  VCOM::ByteType m_bOverflow;
  VCOM::Byte4Type m_b4SwathByteSize;
  VCOM::Byte2Type m_b2NextFiregroupCount;
  VCOM::Byte2Type m_b2NextCyanFiregroupCount;
  VCOM::Byte2Type m_b2NextYellowFiregroupCount;
  VCOM::Byte2Type m_b2NextMagentaFiregroupCount;
  VCOM::Byte2Type m_b2NextCyanStartPos;
  VCOM::Byte2Type m_b2NextMagentaStartPos;
  VCOM::Byte2Type m_b2NextYellowStartPos;
  VCOM::Byte2Type m_b2PrintSpeed;
  VCOM::Byte2Type m_b2NextPrintSpeed;
  VCOM::ByteType m_bNumPasses;
  VCOM::Byte4Type m_fInJumpZone;
#if !defined(VSD_FAMILY_M)
  VCOM::ByteType m_bSkewPattern;
#endif

 private:
  void ReleaseOwned();

  VCOM::ByteType* m_pbOwnedSwath;  // the buffer Deserialize allocated, if any
};
