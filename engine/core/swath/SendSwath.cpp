// Record-to-message copy of the swath sender. The copy goes by meaning, not
// by position: the message keeps the slot types next to the print heads and
// names a few fields differently from the record.
#include "engine/core/swath/SendSwath.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "engine/core/messages/QSwath.h"
#include "framework/core/Pads.h"

using VCOM::Byte4Type;

// The sender owns only the swath message; the source pad belongs to the element that passed it in,
// so it is not deleted here.
SendSwath::~SendSwath() { delete m_pSwath; }

Byte4Type SendSwath::Initialize(VCOM::SOURCEPAD* sourcePad) {
  m_pSourcePad = sourcePad;
  // The old message is deleted and the pointer cleared before the new allocation, so a failed
  // allocation leaves a null message and SendSwathData then answers 0 instead of touching a
  // deleted object.
  delete m_pSwath;
  m_pSwath = nullptr;
  try {
    // Plain new reports failure by throwing std::bad_alloc; the catch turns that into the 0
    // result.
    m_pSwath = new QSwath;
  } catch (...) {
    return 0;
  }
  return 1;
}

Byte4Type SendSwath::SendSwathData(const PrinterCommand::tagPrinterCmdSwathInfo* record) {
  if (record == nullptr || m_pSwath == nullptr || m_pSourcePad == nullptr) return 0;
  const PrinterCommand::tagPrinterCmdSwathInfo& r = *record;
  QSwath& s = *m_pSwath;

  // Only the pointers are copied, not the swath bytes, so the message stays valid only while the
  // record's buffer holds this swath.
  s.m_pbSwathData = r.m_pbSwathData;
  s.m_pbSwathStart = r.m_pbSwathStart;
  s.m_b2Resolution = r.m_b2Resolution;
  s.m_b2FiregroupCount = r.m_b2FiregroupCount;
  s.m_b2CyanFiregroupCount = r.m_b2CyanFiregroupCount;
  s.m_b2YellowFiregroupCount = r.m_b2YellowFiregroupCount;
  s.m_b2MagentaFiregroupCount = r.m_b2MagentaFiregroupCount;
  s.m_b2LeftPrintPos = r.m_b2LeftPrintPos;
  s.m_b2NextLeftPrintPos = r.m_b2NextLeftPrintPos;
  s.m_b2NextRightPrintPos = r.m_b2NextRightPrintPos;
  s.m_b2RightPrintPos = r.m_b2RightPrintPos;
  s.m_b2CyanStartPos = r.m_b2CyanStartPos;
  s.m_b2MagentaStartPos = r.m_b2MagentaStartPos;
  s.m_b2YellowStartPos = r.m_b2YellowStartPos;
  // The whole dot-count array is copied; its length comes from the record's array.
  std::copy(std::begin(r.m_ab4DotCount), std::end(r.m_ab4DotCount), s.m_ab4DotCount);
  s.m_b4NextVertMoveBeforePrint = r.m_b4NextVertMoveBeforePrint;
  s.m_b4SwathLength = r.m_b4SwathLength;
  s.m_b4VertMoveBeforePrint = r.m_b4VertMoveBeforePrint;
  s.m_bBytesPerFireGroup = r.m_bBytesPerFireGroup;
  s.m_eCompression = r.m_eCompression;
  s.m_fEmptySwath = r.m_fEmptySwath;
  s.m_ePrintHead = r.m_ePrintHead;
  s.m_eNextPrintHead = r.m_eNextPrintHead;
  s.m_ePrintDirection = r.m_ePrintDirection;
  s.m_eNextPrintDirection = r.m_eNextPrintDirection;
  // The record's swath flags travel in the message's spare field.
  s.m_b4Spare = r.m_b4SwathFlags;
  s.m_b2SwathNozzelByteSize = r.m_b2SwathNozzelByteSize;
  s.m_bOverflow = r.m_bOverflow;
  s.m_b4SwathByteSize = r.m_b4SwathByteSize;
  s.m_b2NextFiregroupCount = r.m_b2NextFiregroupCount;
  s.m_b2NextCyanFiregroupCount = r.m_b2NextCyanFiregroupCount;
  s.m_b2NextYellowFiregroupCount = r.m_b2NextYellowFiregroupCount;
  s.m_b2NextMagentaFiregroupCount = r.m_b2NextMagentaFiregroupCount;
  s.m_b2NextCyanStartPos = r.m_b2NextCyanStartPos;
  s.m_b2NextMagentaStartPos = r.m_b2NextMagentaStartPos;
  s.m_eSlotType = r.m_eSlotType;
  s.m_eNextSlotType = r.m_eNextSlotType;
  s.m_b2NextYellowStartPos = r.m_b2NextYellowStartPos;
  // The record's carriage speeds become the message's print speeds, current and next.
  s.m_b2PrintSpeed = r.m_b2CarriageSpeed;
  s.m_b2NextPrintSpeed = r.m_b2NextCarriageSpeed;
  s.m_bNumPasses = r.m_bNumPasses;
  // The record's advance-in-steps value is carried in the message's jump-zone field.
  s.m_fInJumpZone = r.m_b4AdvanceInSteps;
#if !defined(VSD_FAMILY_M)
  // The skew pattern is copied only when VSD_FAMILY_M is not defined.
  s.m_bSkewPattern = r.m_bSwathParam5;
#endif

  // The same message object goes out for every swath, and the push's result is the caller's
  // result.
  return m_pSourcePad->Push(m_pSwath);
}
