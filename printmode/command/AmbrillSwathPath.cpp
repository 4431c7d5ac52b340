// Printer command object: the swath path (swath queue, position
// corrections, swath header, segments and end of print).
#include "printmode/command/AmbrillPrinterCommand.h"

void AmbrillPrinterCommand::ResetSwath(tagSWATH& slot) {
  slot.m_fFree = 1;
  SwathInfo& s = slot.m_SwathInfo;
  s.m_pbSwathData = nullptr;
  s.m_pbSwathStart = nullptr;
  s.m_b2Resolution = s.m_b2FiregroupCount = s.m_b2CyanFiregroupCount = s.m_b2YellowFiregroupCount =
      s.m_b2MagentaFiregroupCount = 0;
  s.m_b2LeftPrintPos = s.m_b2NextLeftPrintPos = s.m_b2NextRightPrintPos = s.m_b2RightPrintPos = 0;
  s.m_b2CyanStartPos = s.m_b2MagentaStartPos = s.m_b2YellowStartPos = 0;
  for (Byte4& count : s.m_ab4DotCount) count = 0;
  s.m_b4NextVertMoveBeforePrint = s.m_b4SwathLength = s.m_b4VertMoveBeforePrint = 0;
  s.m_bBytesPerFireGroup = 0;
  s.m_eCompression = tagHPECompressionType(3);
  s.m_fEmptySwath = 1;
  s.m_eNextPrintHead = CT_CMY;
  s.m_ePrintDirection = PD_LTOR;
  s.m_eNextPrintDirection = PD_LTOR;
  s.m_b4SwathFlags = 0;
  slot.m_eHeadType = CT_CMY;
  for (tagSEGMENTHEADER& segment : slot.m_aSegment) {
    segment.m_b4Size = 0;
    segment.m_b4DataSize = 0;
    segment.m_eCompression = tagHPECompressionType(1);
  }
  for (int c = 0; c < 3; ++c) {
    slot.m_ab2FiregroupCount[c] = 0;
    slot.m_abSegmentCount[c] = 0;
  }
  for (Byte& color : slot.m_abSegmentColor) color = 0xFF;
}

AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::PrintSwath(SwathInfo*) { return 1; }

void AmbrillPrinterCommand::SendSwathsToPrinter(SwathInfo*) {}
