// Printer command object: the swath commands (ESC * T): the 90-byte swath
// header, the segment command with its data, and the end of print.
#include <algorithm>
#include <iterator>

#include "CommandSettings.h"
#include "framework/base/Properties.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/CommandBytes.h"

namespace settings = vsd::family::command;
using command_bytes::InList;
using command_bytes::PutBE16;
using command_bytes::PutBE32;

// Density code by dot density in percent (0 to 100).
const std::uint8_t Ambrill_DENSITY_DEFINE[101] = {
    0,  1,  2,  3,  3,  4,  4,  5,  5,  5,                                  // 0-9
    6,  6,  6,  6,  6,  7,  7,  7,  7,  7,                                  // 10-19
    8,  8,  8,  8,  8,  8,  9,  9,  9,  9,  9,  9,  9,                      // 20-32
    10, 10, 10, 10, 10, 10, 10, 10, 10,                                     // 33-41
    11, 11, 11, 11, 11, 11, 11, 11, 11,                                     // 42-50
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,                             // 51-61
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,                         // 62-73
    14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14,                     // 74-86
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,                 // 87-100
};

namespace {

constexpr const char* kSection = "EPrintCommandGenerator";

// Density code of dots over nozzles; densities past 100 % (counts the
// nozzles cannot hold) take the last code.
std::uint8_t DensityCode(std::uint32_t dots, std::uint32_t nozzles) {
  // A swath with no nozzles gets code 0, so the division below never sees zero.
  if (nozzles == 0) return 0;
  // Example: 3200 dots over 6400 nozzles gives 50 percent, which the table turns into code 11.
  const std::uint32_t percent = dots * 100u / nozzles;
  // Clamping to 100 keeps the index inside the 101-entry table.
  return Ambrill_DENSITY_DEFINE[std::min<std::uint32_t>(percent, 100)];
}

}  // namespace

// The base is 0x20 for family 4, 0x40 for family 6, and otherwise 0x30 or 0x50 by head set; CT_K
// adds 1, CT_Kcm adds 2 and any other head adds 3, so a Kcm head on family 6 gives 0x42.
AmbrillPrinterCommand::Byte AmbrillPrinterCommand::HeadCode(tagHPECartridgeType head) const {
  Byte base;
  if (m_ePrinterFamily == 4) base = 0x20;
  else if (m_ePrinterFamily == 6) base = 0x40;
  else base = m_b2PrintHeadSet == 1 ? 0x50 : 0x30;
  return static_cast<Byte>(base + (head == CT_K ? 1 : head == CT_Kcm ? 2 : 3));
}

// The segment list is written both into the header and into segmentColors, where
// SendSegmentsToPrinter reads each segment's colour byte.
void AmbrillPrinterCommand::BuildPrintCommandHeader(const SwathInfo* swath, const Byte2* fg, const Byte* segmentCounts,
                                                    Byte secondSlotParam, Byte* segmentColors, const SwathInfo* next) {
  const SwathInfo& s = *swath;
  const tagHPECartridgeType head = s.m_ePrintHead;
  const bool colour = head == CT_CMY || head == CT_CMY_PIGMENTED;
  const bool photo = head == CT_Kcm;
  const bool black = !colour && !photo;
  // The first eight bytes are ESC * T, subcommand 0, then the header's own size (90) in four
  // bytes, high byte first; every field not set below stays zero.
  Byte cmd[90] = {0x1B, 0x2A, 0x54, 0x00, 0x00, 0x00, 0x00, 0x5A};

  const std::uint32_t q = m_ePrintQuality;
  Byte quality = q == 1 ? 1 : q == 2 ? 2 : q == 3 ? 3 : 4;
  if (m_eMediaType == MT_GLOSSY && InList(settings::kGlossyQualityShift, m_ePrinterSubFamily))
    quality = q == 1 ? 2 : q == 2 ? 3 : 4;
  cmd[8] = quality;
  cmd[9] = s.m_ePrintDirection == PD_LTOR ? 1 : 2;
  cmd[10] = static_cast<Byte>(s.m_b2CarriageSpeed * 2);
  cmd[11] = HeadCode(head);
  // A black head puts its one fire-group count at bytes 12-13; colour and photo heads put three
  // counts at bytes 14-19.
  if (black) {
    PutBE16(cmd + 12, fg[0]);
  } else {
    PutBE16(cmd + 14, fg[0]);
    PutBE16(cmd + 16, fg[1]);
    PutBE16(cmd + 18, fg[2]);
  }
  PutBE16(cmd + 20, s.m_b2LeftPrintPos);
  if (!black) {
    // These start positions are set by EnqueueSwath when the swath is queued.
    const Byte2* starts = colour ? m_ab2CmyStartPos : m_ab2KcmStartPos;
    for (int c = 0; c < 3; ++c) PutBE16(cmd + 22 + 2 * c, starts[c]);
  }
  PutBE16(cmd + 28, s.m_b2NextLeftPrintPos);
  PutBE16(cmd + 30, s.m_b2NextRightPrintPos);
  cmd[32] = s.m_eNextPrintDirection == PD_LTOR ? 1 : 2;
  cmd[33] = static_cast<Byte>(s.m_b2NextCarriageSpeed * 2);
  // When the next swath starts a dual-head pair, the family's pair code (head base plus 5)
  // replaces the next head's code.
  if (m_fDualHeadPrinting == 1 && next != nullptr && IsPairStart(*next))
    cmd[34] = m_ePrinterFamily == 4 ? 0x25 : m_ePrinterFamily == 6 ? 0x45 : 0x35;
  else
    cmd[34] = HeadCode(s.m_eNextPrintHead);
  // Media types 2 to 6 go out as 1 to 5; any other type goes out as 0.
  switch (m_eMediaType) {
    case 2: cmd[35] = 1; break;
    case 3: cmd[35] = 2; break;
    case 4: cmd[35] = 3; break;
    case 5: cmd[35] = 4; break;
    case 6: cmd[35] = 5; break;
    default: cmd[35] = 0; break;
  }
  cmd[36] = s.m_bNumPasses;
  cmd[37] = static_cast<Byte>(m_fDualHeadPrinting);

  if (black) {
    cmd[39] = DensityCode(s.m_ab4DotCount[0], fg[0] * 640u);
    PutBE32(cmd + 40, s.m_ab4DotCount[0]);
  } else {
    // Each colour's dots are split over two counters; a colour head reads them as pairs (0,1),
    // (2,3), (4,5), and a photo head as (0,3), (2,5), (1,4).
    static constexpr int kColourP[3] = {0, 2, 4}, kColourQ[3] = {1, 3, 5};
    static constexpr int kPhotoP[3] = {0, 2, 1}, kPhotoQ[3] = {3, 5, 4};
    const int* pIndex = colour ? kColourP : kPhotoP;
    const int* qIndex = colour ? kColourQ : kPhotoQ;
    Byte density[3];
    for (int i = 0; i < 3; ++i) {
      const Byte4 p = s.m_ab4DotCount[pIndex[i]], qq = s.m_ab4DotCount[qIndex[i]];
      // Colour planes count 160 nozzles per fire group, while the black plane counts 640.
      density[i] = DensityCode(p + qq, fg[i] * 160u);
      PutBE32(cmd + 44 + 4 * i, p);
      PutBE32(cmd + 60 + 4 * i, qq);
    }
    // Densities go two to a byte as 4-bit codes, which the table's maximum of 15 fits: codes 11, 7
    // and 5 give 0x57 here and 0xB0 below.
    cmd[38] = static_cast<Byte>(density[2] * 16 + density[1]);
    cmd[39] = static_cast<Byte>(density[0] * 16);
  }

  Byte pass;
  if (m_ePrinterFamily == 4) {
    pass = m_b2ResolutionFactor == 2 ? 2 : 4;
    // Family 4 halves the passes for a black head unless the subfamily keeps them: 4 becomes 2.
    if (head == CT_K && !InList(settings::kKeepBlackPasses, m_ePrinterSubFamily)) pass = static_cast<Byte>(pass / 2);
  } else if (m_ePrinterFamily == 6) {
    std::uint32_t passes = 0;
    if (m_pDebugProperties != nullptr) {
      if (settings::kNumOfPassesWide) {
        // The property's width depends on the family setting; passes stays 0 without debug
        // properties, so 8 passes are used only at best quality with the property set to 8.
        m_pDebugProperties->GetProperty("NumOfPasses", &passes, 0u, kSection);
      } else {
        Byte2 narrow = 0;
        m_pDebugProperties->GetProperty("NumOfPasses", &narrow, Byte2(0), kSection);
        passes = narrow;
      }
    }
    pass = m_b2ResolutionFactor == 2 ? 2 : (m_ePrintQuality == PQ_BEST && passes == 8) ? 8 : 4;
  } else {
    pass = m_b2ResolutionFactor == 2 ? 2 : head == CT_K ? 4 : 8;
  }
  cmd[56] = pass;

#if defined(VSD_FAMILY_M)
  cmd[72] = secondSlotParam;
#else
  cmd[72] = s.m_eSlotType == CL_SLOT2 ? secondSlotParam : 0;
#endif
  cmd[73] = static_cast<Byte>(m_bE2EStartOffset * m_b2ResolutionFactor + m_ab2AdjustA[2]);

  // The segment list, also kept for the segment commands.
  Byte list[kSegmentsPerSwath];
  // 0xFF marks entries with no segment, the same value ResetSwath uses.
  std::fill(std::begin(list), std::end(list), Byte(0xFF));
  int entries = 0;
  if (black) {
    cmd[74] = static_cast<Byte>(segmentCounts[0] + segmentCounts[1]);
    // Only families 5 and 6 list the second black count, although byte 74 adds both counts.
    const int colours = (m_ePrinterFamily == 5 || m_ePrinterFamily == 6) ? 2 : 1;
    for (int c = 0; c < colours; ++c)
      for (int k = 0; k < segmentCounts[c] && entries < kSegmentsPerSwath; ++k) list[entries++] = static_cast<Byte>(c);
  } else {
    cmd[74] = static_cast<Byte>(segmentCounts[0] + segmentCounts[1] + segmentCounts[2]);
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < segmentCounts[c] && entries < kSegmentsPerSwath; ++k)
        list[entries++] = static_cast<Byte>(c + 1);
  }
  std::copy(std::begin(list), std::end(list), cmd + 75);
  std::copy(std::begin(list), std::end(list), segmentColors);
  Send(cmd, sizeof cmd);
}

// Segments are numbered across colours in order, so segment k is sent with colour byte k of the
// list the header wrote.
void AmbrillPrinterCommand::SendSegmentsToPrinter(tagSWATH& slot) {
  int k = 0;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < slot.m_abSegmentCount[c] && k < kSegmentBuffersPerSwath; ++i, ++k)
      SegmentHeaderCmd(slot.m_aSegment[k], slot.m_abSegmentColor[k]);
}

void AmbrillPrinterCommand::SegmentHeaderCmd(tagSEGMENTHEADER& segment, Byte color) {
  Byte cmd[16] = {0x1B, 0x2A, 0x54, 0x01};
  // The length field counts the 16-byte command plus the coded data; bytes 8-11 hold the uncoded
  // size.
  PutBE32(cmd + 4, segment.m_b4DataSize + 16);
  PutBE32(cmd + 8, segment.m_b4Size);
  // Compression 2 goes out as 1, compression 3 as 2, and anything else as 0.
  cmd[12] = segment.m_eCompression == 2 ? 1 : segment.m_eCompression == 3 ? 2 : 0;
  cmd[13] = color;
  Send(cmd, sizeof cmd);
  Send(segment.m_pbData, segment.m_b4DataSize);
}

void AmbrillPrinterCommand::EndPrintCmd(Byte4 paired) {
  // The last byte is 8 for the first swath of a pair and 1 otherwise.
  Byte cmd[8] = {0x1B, 0x2A, 0x54, 0x02, 0x00, 0x00, 0x00, static_cast<Byte>(paired == 1 ? 8 : 1)};
  Send(cmd, sizeof cmd);
}
