// Printer command object: the layouts of the document, page and paper
// commands (see AmbrillPrinterCommand.h). Each is built whole in a local
// buffer and sent with one call.
#include <algorithm>
#include <cstring>

#include "CommandSettings.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/CommandBytes.h"

namespace settings = vsd::family::command;
using command_bytes::InList;
using command_bytes::PutBE16;
using command_bytes::PutBE32;
using command_bytes::PutLE16;

namespace {

// Local alias for the glossy media type. The page, move and paper commands below compare
// m_eMediaType against it.
constexpr std::uint32_t kGlossy = MT_GLOSSY;

// The paper code of the paper information: by paper size on the
// sub-families that report it, else envelopes, hagaki and greeting cards.
std::uint8_t PaperCode(std::uint32_t s, std::uint32_t p, std::uint32_t m) {
  // On sub-families in kPaperCodeBySize, paper characteristic 3 gives 1, 4 gives 3 and 5 gives 2.
  // Characteristics 6 through 20 shift down by two, so 9 gives 7. Anything else gives 0.
  if (InList(settings::kPaperCodeBySize, s)) {
    std::uint8_t code = 0;
    if (p == 3) code = 1;
    else if (p == 4) code = 3;
    else if (p == 5) code = 2;
    else if (p >= 6 && p <= 20) code = static_cast<std::uint8_t>(p - 2);
    // On these sub-families, media 6 forces code 2 unless the paper is characteristic 3, which
    // keeps code 1.
    if (m == 6 && p != 3) code = 2;
    return code;
  }
  // Other sub-families distinguish only characteristics 3 and 4, plus media 6 on sub-family 22.
  // Every other combination gives 0.
  if (p == 3) return 1;
  if (p == 4) return 3;
  if (m == 6 && s == 22) return 2;
  return 0;
}

// Media byte of the paper information. Media 2 gives 1; 3, 7, 8 and 9 give 2; 4 gives 3. Media 5
// gives 3 only on sub-families listed in kIronOnMediaCode. Any other media, or 5 elsewhere, gives
// 0.
std::uint8_t MediaCode(std::uint32_t s, std::uint32_t m) {
  switch (m) {
    case 2: return 1;
    case 3: case 7: case 8: case 9: return 2;
    case 4: return 3;
    case 5: return InList(settings::kIronOnMediaCode, s) ? 3 : 0;
    default: return 0;
  }
}

}  // namespace

// Relative paper advance: a four-byte header followed by n as a big-endian 32-bit count, 8 bytes
// in all. A zero move sends nothing.
void AmbrillPrinterCommand::AdvancePaperCmd(Byte4 n) {
  if (n == 0) return;
  Byte cmd[8] = {0x1B, 0x2A, 0x07, 0x03};
  PutBE32(cmd + 4, n);
  Send(cmd, sizeof cmd);
}

namespace {
// The three paper moves that carry the top margin.
void MoveCmd(std::uint8_t code, std::uint32_t n, std::uint8_t (&cmd)[8]) {
  // Same 8-byte layout as AdvancePaperCmd; only the fourth byte comes from the caller (0x66 load,
  // 0x67 eject-and-pick, 0x68 auto-duplex). The reference-to-array parameter makes the compiler
  // insist on exactly 8 bytes.
  cmd[0] = 0x1B;
  cmd[1] = 0x2A;
  cmd[2] = 0x07;
  cmd[3] = code;
  PutBE32(cmd + 4, n);
}
}  // namespace

void AmbrillPrinterCommand::LoadPaperMoveCmd(Byte4 n) {
  // The top margin set by StartPage is added to the requested move. This makes the first move of a
  // page also carry the margin. A zero total sends nothing.
  const Byte4 v = n + m_b4TopMargin;
  if (v == 0) return;
  Byte cmd[8];
  MoveCmd(0x66, v, cmd);
  Send(cmd, sizeof cmd);
}

// Same margin rule as LoadPaperMoveCmd. FormFeed uses this on pick printers once a sheet is
// already loaded.
void AmbrillPrinterCommand::EjectPickPaperCmd(Byte4 n) {
  const Byte4 v = n + m_b4TopMargin;
  if (v == 0) return;
  Byte cmd[8];
  MoveCmd(0x67, v, cmd);
  Send(cmd, sizeof cmd);
}

// Used in place of the eject-and-pick move for the back side of a family 5, duplex type 3 page.
void AmbrillPrinterCommand::AutoDuplexPaperCmd(Byte4 n) {
  const Byte4 v = n + m_b4TopMargin;
  if (v == 0) return;
  Byte cmd[8];
  MoveCmd(0x68, v, cmd);
  Send(cmd, sizeof cmd);
}

// Bare load with no distance and no margin. EndPage uses it when a page had no first move.
void AmbrillPrinterCommand::LoadPaperCmd() {
  Byte cmd[4] = {0x1B, 0x2A, 0x07, 0x63};
  Send(cmd, sizeof cmd);
}

// EndPage sends this on non-pick printers, and EndDocument sends it when a pick printer still
// holds a sheet.
void AmbrillPrinterCommand::EjectPaperCmd() {
  Byte cmd[4] = {0x1B, 0x2A, 0x07, 0x65};
  Send(cmd, sizeof cmd);
}

void AmbrillPrinterCommand::EndOfJobCmd(Byte4 abortFlag) {
  // Only an abort flag of exactly 1 suppresses the end-of-job command; any other value sends it.
  if (abortFlag == 1) return;
  Byte cmd[8] = {0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC};
  Send(cmd, sizeof cmd);
}

// Bits per pixel for the job information. File types 13, 14, 18, 19 and 24 are 2-bit; every other
// type is 1-bit.
AmbrillPrinterCommand::Byte2 AmbrillPrinterCommand::GetNumberOfBitsPerPixel(std::int32_t fileType) {
  switch (fileType) {
    case 13: case 14: case 18: case 19: case 24: return 2;
    default: return 1;
  }
}

// Plane count by file type. Any type not listed, including 10, counts as one plane.
AmbrillPrinterCommand::Byte2 AmbrillPrinterCommand::GetNumberOfColorPlanes(std::int32_t fileType) {
  switch (fileType) {
    case 11: return 3;
    case 12: return 4;
    case 13: case 15: case 16: return 6;
    case 14: case 17: return 7;
    case 18: case 21: case 25: return 12;
    case 19: return 13;
    case 23: return 9;
    case 24: return 18;
    default: return 1;
  }
}

// Builds a swath whose four edges all sit at slot 1's horizontal offset, truncated to 16 bits. It
// runs the swath through AdjustForBidiAlign for the given direction and returns the corrected left
// edge. It reads m_ab4HorizontalOffset, so it gives a page's value only after StartPage has set
// that offset.
AmbrillPrinterCommand::Byte2 AmbrillPrinterCommand::SlotOneStartPosition(tagPrintDirection direction) {
  SwathInfo s;
  const Byte2 position = static_cast<Byte2>(m_ab4HorizontalOffset[0]);
  s.m_b2LeftPrintPos = s.m_b2NextLeftPrintPos = s.m_b2NextRightPrintPos = s.m_b2RightPrintPos = position;
  s.m_eSlotType = CL_SLOT1;
  s.m_ePrintDirection = direction;
  AdjustForBidiAlign(&s);
  return s.m_b2LeftPrintPos;
}

void AmbrillPrinterCommand::JobInformationCmd(Byte2, Byte2, std::int32_t fileType, Byte2 width, Byte2 height,
                                              Byte4 leftMargin, Byte4 topMargin,
                                              const std::int16_t nozzleAdjust[8]) {
  // 86-byte job information laid out as follows. Bytes 0 to 4 are header. Bytes 5 and 6 hold a
  // marker pair. Byte 7 stays zero. From byte 8 on come 39 little-endian 16-bit fields (8 + 78 =
  // 86). The first two parameters are not used.
  Byte cmd[86] = {0x1B, 0x2A, 0x81, 0x00, 0x56};
  // Sub-family 0 gets one marker pair; every other sub-family gets the other.
  if (m_ePrinterSubFamily != 0) {
    cmd[5] = 'R';
    cmd[6] = 'R';
  } else {
    cmd[5] = 'N';
    cmd[6] = 'S';
  }
  const tagBinaryDescriptorInfo& d = m_DescriptorInfo;
  Byte2 slot1Bidi = m_ab2NonDraftBidi[0][0];
  // On glossy media, slot 1's first non-draft bidi value is sent one lower. A zero value stays
  // zero instead of wrapping to 65535.
  if (m_eMediaType == kGlossy && slot1Bidi != 0) --slot1Bidi;
  // Each field is held as Byte4, but only its low 16 bits reach the command. The top margin is cut
  // to 16 bits and then divided by 4, so 4800 goes out as 1200. File type 10 takes slot 2's
  // vertical resolution instead of slot 1's.
  const Byte4 fields[39] = {
      static_cast<Byte4>(fileType),
      d.Slot1HorizontalRes,
      static_cast<Byte4>(d.Slot1NumberOfPlanes + d.Slot2NumberOfPlanes),
      width,
      height,
      GetNumberOfBitsPerPixel(fileType),
      leftMargin,
      static_cast<Byte4>(static_cast<Byte2>(topMargin) >> 2),
      0,
      m_b2NonDraftHorizontalAlignment,
      m_b2NonDraftVerticalAlignment,
      m_ab2NonDraftBidi[1][0],
      slot1Bidi,
      m_bSkewValue,
      m_ab2DraftBidi[1],
      m_ab2DraftBidi[0],
      fileType == 10 ? d.Slot2VerticalRes : d.Slot1VerticalRes,
      0,
      SlotOneStartPosition(PD_LTOR),
      SlotOneStartPosition(PD_RTOL),
      m_ab2ColorOffset[0][0],
      m_ab2ColorOffset[0][1],
      m_ab2ColorOffset[0][2],
      static_cast<Byte2>(nozzleAdjust[0]),
      static_cast<Byte2>(nozzleAdjust[1]),
      static_cast<Byte2>(nozzleAdjust[2]),
      static_cast<Byte2>(nozzleAdjust[3]),
      d.Slot2HorizontalRes,
      width,
      0,
      m_ab4HorizontalOffset[1],
      m_ab4HorizontalOffset[1],
      m_ab2ColorOffset[1][0],
      m_ab2ColorOffset[1][1],
      m_ab2ColorOffset[1][2],
      static_cast<Byte2>(nozzleAdjust[4]),
      static_cast<Byte2>(nozzleAdjust[5]),
      static_cast<Byte2>(nozzleAdjust[6]),
      static_cast<Byte2>(nozzleAdjust[7]),
  };
  // Field i lands at byte 8 + 2i, so the 39th field ends at byte 85, the last byte of the command.
  for (int i = 0; i < 39; ++i) PutLE16(cmd + 8 + 2 * i, fields[i]);
  Send(cmd, sizeof cmd);
}

void AmbrillPrinterCommand::PageInformationCmd() {
  // The last byte depends on the descriptor's file type and the media. Types 11, 16 and 18 give 2.
  // Types 15, 23, 24 and 25 give 10 on glossy, 6 on plain below better quality, and 14 otherwise.
  // Type 10 gives 1. Any other type gives 2 on glossy and 3 otherwise.
  const std::int32_t f = m_DescriptorInfo.FileType;
  const std::uint32_t m = m_eMediaType;
  Byte code;
  if (f == 11 || f == 16 || f == 18) {
    code = 2;
  } else if (f == 15 || f == 23 || f == 24 || f == 25) {
    if (m == kGlossy) code = 10;
    else if (m == MT_PLAIN && m_ePrintQuality != PQ_BETTER) code = 6;
    else code = 14;
  } else if (f == 10) {
    code = 1;
  } else {
    code = m == kGlossy ? 2 : 3;
  }
  // Seven bytes, of which only the last varies.
  Byte cmd[7] = {0x1B, 0x2A, 0x05, 0x06, 0x02, 0x00, code};
  Send(cmd, sizeof cmd);
}

// Positions the carriage for the first swath. FormFeed calls it before the first move of each
// page.
void AmbrillPrinterCommand::PrePostitionWhilePick(const SwathInfo* swath) {
  const SwathInfo& s = *swath;
  const bool ltor = s.m_ePrintDirection == PD_LTOR;
  Byte2 position;
  if (m_fDualHeadPrinting && s.m_eSlotType != s.m_eNextSlotType && s.m_ePrintDirection == s.m_eNextPrintDirection &&
      s.m_b4NextVertMoveBeforePrint == 0) {
    // The other head follows in the same pass: start where the pair starts.
    position = ltor ? std::min(s.m_b2LeftPrintPos, s.m_b2NextLeftPrintPos)
                    : std::max(s.m_b2RightPrintPos, s.m_b2NextRightPrintPos);
  } else {
    // Otherwise the swath's own leading edge is used: its left edge going left to right, its right
    // edge going right to left.
    position = ltor ? s.m_b2LeftPrintPos : s.m_b2RightPrintPos;
  }
  Byte speedCode;
  const std::uint32_t q = m_ePrintQuality;
  // On glossy media, qualities 3 and 4 give 4, 2 gives 3 and any other gives 2. On other media, 3
  // gives 3, 4 gives 4, 2 gives 2 and any other gives 1.
  if (m_eMediaType == kGlossy)
    speedCode = (q == 3 || q == 4) ? 4 : q == 2 ? 3 : 2;
  else
    speedCode = q == 3 ? 3 : q == 4 ? 4 : q == 2 ? 2 : 1;
  // Nine bytes in all. Bytes 4 and 5 hold the position, big-endian. Byte 6 is the direction: 2 for
  // right-to-left, 1 otherwise. Byte 7 is the carriage speed doubled and truncated to a byte. Byte
  // 8 is the speed code.
  Byte cmd[9] = {0x1B, 0x2A, 0x05, 0x07, 0, 0,
                 static_cast<Byte>(s.m_ePrintDirection == PD_RTOL ? 2 : 1),
                 static_cast<Byte>(s.m_b2CarriageSpeed * 2), speedCode};
  PutBE16(cmd + 4, position);
  Send(cmd, sizeof cmd);
}

// Default front-after, front-reverse and top-form distances, used by PaperInformationCmd when the
// page gives zero for them. Each branch sets a base by sub-family and then overrides it group by
// group, so a later test wins. For example, a g1 sub-family in no other group, on an envelope,
// starts at 5000, 1550, 1305 and ends at 4000, 1550, 1350.
void AmbrillPrinterCommand::PaperDefaults(Byte2* a, Byte2* b, Byte2* t) const {
  const std::uint32_t s = m_ePrinterSubFamily;
  const std::uint32_t p = m_ePaperCharacteristics;
  const std::uint32_t m = m_eMediaType;
  const bool g1 = s == 13 || s == 25 || s == 26 || s == 27;
  const bool g2 = InList(settings::kGroup2, s);
  const bool g3 = InList(settings::kGroup3, s);
  const bool l = s == settings::kSubFamilyL;
  const bool eightOrEleven = s == 8 || s == 11;
  Byte2 A, B, T;

  // Sub-family 6 has its own set here. Sub-families 8 and 11 share one set in every branch.
  if (p == 3) {  // envelope
    if (s == 6) {
      A = 4000, B = 1550, T = 1300;
    } else {
      if (eightOrEleven) A = 1400, B = 1350, T = 1402;
      else A = 5000, B = 1550, T = 1305;
      if (g1) A = 4000, T = 1350;
      if (g2) A = 3800, B = 1000;
    }
    if (g3) B = 1000;
    if (l) A = 4000, B = 1000;
  } else if (p == 4 || InList(settings::kSpecialMedia, m)) {  // hagaki, special media
    const bool hagaki = p == 4;
    if (s == 6) {
      A = 3100, B = 1550, T = 1275;
    } else {
      if (eightOrEleven) A = 1400, B = 1350, T = 1402;
      else A = 3100, B = 1550, T = 1285;
      // A g1 sub-family takes 2050 only for non-hagaki media 2, and 2200 otherwise.
      if (g1) A = (hagaki || m != 2) ? 2200 : 2050, T = 1300;
      if (g2) A = 3800, B = 1000;
    }
    if (g3) {
      B = 1000;
      // A g3 sub-family with non-hagaki media 2 or 3 gets 2650 and 1255. When
      // kG3SpecialNeedsNormalPaper is set, it also requires paper characteristic 1.
      if (!hagaki && (m == 2 || m == 3) && (!settings::kG3SpecialNeedsNormalPaper || p == 1)) A = 2650, T = 1255;
    }
    if (l) A = 2200, B = 1000;
  } else {  // plain
    if (s == 6) {
      A = 2600, B = 2050, T = 1275;
    } else {
      if (eightOrEleven) A = 1400, B = 1350, T = 1402;
      else A = 2400, B = 2050, T = 1285;
      // Sub-family 12 overrides only the front-after distance, and g1 is not tested for it.
      if (s == 12) A = 2600;
      else if (g1) A = 2050, T = 1300;
    }
    // Unlike the other branches, g2 and g3 apply here even to sub-family 6. The g3 front distance
    // comes from settings and depends on the paper characteristic.
    if (g2) A = 3800, B = 1000;
    if (g3) {
      A = static_cast<Byte2>(InList(settings::kG3PlainPapers, p) ? settings::kG3PlainFrontListed
                                                                 : settings::kG3PlainFrontOther);
      B = 1000;
    }
    // Sub-family L wins over the 16 to 22 range. Sub-families 16 through 22 take 2600 only on
    // paper 1 with media 1, and 3100 otherwise.
    if (l) A = 2200, B = 1000;
    else if (s >= 16 && s <= 22) A = (p == 1 && m == 1) ? 2600 : 3100;
  }
  // Family 5 replaces both front distances in every branch but keeps the top form.
  if (m_ePrinterFamily == 5) A = 1600, B = 1500;
  *a = A;
  *b = B;
  *t = T;
}

void AmbrillPrinterCommand::PaperInformationCmd(tagHPEPaperTrayLocationType tray, Byte2 physicalWidth) {
  // 28-byte paper information. Bytes 5 to 9 hold the codes, 10 to 21 hold six big-endian 16-bit
  // values, and 25 and 26 hold the dry time. Bytes 22 to 24 stay zero.
  Byte cmd[28] = {0x1B, 0x2A, 0x07, 0x01, 0x17};
  const std::uint32_t s = m_ePrinterSubFamily;
  const std::uint32_t p = m_ePaperCharacteristics;
  const std::uint32_t m = m_eMediaType;
  cmd[5] = PaperCode(s, p, m);
  // Flag bits are 2 for edge-to-edge, 1 for paper characteristic 2 and 4 for duplex type 2. An
  // edge-to-edge page with duplex type 2 on other paper gives 6.
  cmd[6] = static_cast<Byte>((m_fEdgeToEdge == 1 ? 2 : 0) + (p == 2 ? 1 : 0) + (m_eDuplexType == 2 ? 4 : 0));
  cmd[7] = MediaCode(s, m);
  // Tray 2 gives '2', printer-selected gives '3' and any other tray gives '0'.
  cmd[8] = tray == PT_TRAY2 ? '2' : tray == PT_PRINTER_SELECTED ? '3' : '0';
  // Resolution class: 300 and 450 dpi give 0, 1200 gives 2, 2400 and 4800 give 3, and any other
  // resolution, such as 600, gives 1.
  switch (m_DescriptorInfo.Slot1HorizontalRes) {
    case 300: case 450: cmd[9] = 0; break;
    case 1200: cmd[9] = 2; break;
    case 2400: case 4800: cmd[9] = 3; break;
    default: cmd[9] = 1; break;
  }
  Byte2 a, b, t;
  PaperDefaults(&a, &b, &t);
  // A nonzero distance from the page overrides the default. The two rear distances have no default
  // and go out as given, zero included.
  const Byte2 frontAfter = m_ab2PaperDistance[1] != 0 ? m_ab2PaperDistance[1] : a;
  const Byte2 frontRev = m_ab2PaperDistance[2] != 0 ? m_ab2PaperDistance[2] : b;
  PutBE16(cmd + 10, frontAfter);
  PutBE16(cmd + 12, frontRev);
  PutBE16(cmd + 14, m_ab2PaperDistance[3]);
  PutBE16(cmd + 16, m_ab2PaperDistance[4]);

  // Top form: never below 0 after either signed adjustment.
  std::int32_t top = m_ab2PaperDistance[5] != 0 ? m_ab2PaperDistance[5] : t;
  // Both adjustments are read as signed 16-bit values. The clamp after the first one keeps a later
  // positive adjustment from recovering the loss. Top 1300 with adjustment -1500 gives 0, and then
  // +100 gives 100.
  top += static_cast<std::int16_t>(m_ab2AdjustC[0]);
  if (top < 0) top = 0;
  top += static_cast<std::int16_t>(m_ab2PaperDistance[0]);
  if (top < 0) top = 0;
  PutBE16(cmd + 18, static_cast<std::uint32_t>(top));

  // The width in 600-dpi pixels, rounded down.
  PutBE16(cmd + 20, static_cast<Byte2>(vsd::command::Convert(physicalWidth, m_InputScale.across)));
  const std::uint32_t delay = m_eDuplexDryTimeDelay;
  // Delays 0 to 3 index kDryTime; any higher delay sends 0.
  PutBE16(cmd + 25, delay < 4 ? settings::kDryTime[delay] : 0);
  const std::uint32_t q = m_ePrintQuality;
  // Quality 1 gives 0, 3 and 4 give 2, and any other quality gives 1.
  cmd[27] = q == 1 ? 0 : (q == 3 || q == 4) ? 2 : 1;
  Send(cmd, sizeof cmd);
}
