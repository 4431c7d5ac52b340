// Printer command object: the per-sub-family adjustment values of the page
// and the corrections of carriage positions and paper moves that the page
// start, the job information and the swath path share.
#include <algorithm>
#include <iterator>

#include "CommandSettings.h"
#include "printmode/command/AmbrillPrinterCommand.h"
#include "printmode/command/CommandBytes.h"

namespace settings = vsd::family::command;
using command_bytes::InList;

namespace {

// Slot index of a swath record: only slot 2 selects the second entry, so a
// stray value never indexes past the per-slot arrays.
int SlotIndex(tagHPECartridgeLocationType slot) { return slot == CL_SLOT2 ? 1 : 0; }

}  // namespace

// Every slot of the three arrays is zeroed first, so nothing from an earlier page carries over.
// Only the cases below set nonzero values. The photo-head and descriptor-53 rules run after the
// sub-family rows, so they overwrite any B[1], B[2] or C entry those rows set.
void AmbrillPrinterCommand::SetAdjustmentValues() {
  const bool glossy = m_eMediaType == MT_GLOSSY;
  std::fill(std::begin(m_ab2AdjustA), std::end(m_ab2AdjustA), Byte2(0));
  std::fill(std::begin(m_ab4AdjustB), std::end(m_ab4AdjustB), Byte4(0));
  std::fill(std::begin(m_ab2AdjustC), std::end(m_ab2AdjustC), Byte2(0));
  m_ab2AdjustA[0] = glossy ? Byte2(0xFFFC) : Byte2(0);  // -4

  const std::uint32_t s = m_ePrinterSubFamily;
  const Byte4 e = m_fEdgeToEdge;
  const tagHPECartridgeType t = m_DescriptorInfo.Slot2Type;
  const bool photoNormalPlain = t == CT_Kcm && m_eMediaType == MT_PLAIN && m_ePrintQuality == PQ_NORMAL;
  const bool notEnvelope = m_ePaperCharacteristics != 3;

  if (settings::kEarlySubFamilyRows) {
    switch (s) {
      case 5:
        if (glossy && notEnvelope) {
          m_ab4AdjustB[0] = 120;
          // The height limit counts 600-dpi rows (InputScaleOf), exactly.
          m_ab2AdjustA[2] = (e == 1 && vsd::command::AtMost(m_b4PrintableHeight, m_InputScale.rows, 5599)) ? 31 : 0;
        } else {
          m_ab4AdjustB[0] = 0;
          m_ab2AdjustA[2] = e == 1 ? 23 : 0;
        }
        // Edge-to-edge adds 96 on top of the glossy value: 120 + 96 = 216 for glossy non-envelope
        // media, or 96 otherwise.
        if (e == 1) m_ab4AdjustB[0] += 96;
        if (photoNormalPlain) m_ab4AdjustB[2] = 12;
        // The negative value is kept as its 16-bit two's complement: -92 is stored as 65444 and
        // -20 as 65516.
        m_ab2AdjustC[0] = static_cast<Byte2>(e != 0 ? -92 : -20);
        break;
      case 6:
        m_ab4AdjustB[0] = (glossy && notEnvelope) ? 134 : 0;
        if (photoNormalPlain) m_ab4AdjustB[2] = 12;
        m_ab2AdjustC[0] = static_cast<Byte2>(-48);
        break;
      case 7: case 10: case 25: case 26: case 27:
        m_ab4AdjustB[1] = glossy ? 8 : 0;
        m_ab2AdjustC[0] = static_cast<Byte2>(-19);
        break;
      case 9:
        m_ab2AdjustC[0] = static_cast<Byte2>(-19);
        break;
      case 8: case 11:
        m_ab2AdjustC[0] = static_cast<Byte2>(-140);
        break;
      default:
        break;
    }
  }
  const bool descriptor53 = m_DescriptorInfo.CMYKBinaryDescriptor == 53;
  if (InList(settings::kPhotoHeadRow, s)) {
    m_ab4AdjustB[1] = 32;
    m_ab2AdjustC[1] = 24;
    if (t == CT_K) m_ab2AdjustC[2] = 32;
    if (t == CT_Kcm) m_ab2AdjustA[1] = 12;
    if (s == settings::kPhotoRowWithDescriptorRule && descriptor53) m_ab4AdjustB[2] = 16;
  }
  if ((settings::kDescriptor53Any || InList(settings::kDescriptor53Rows, s)) && descriptor53) m_ab4AdjustB[2] = 16;
}

// All four positions of the swath move by the same delta, offset minus back, in 16-bit arithmetic.
// For example, offset 300 at factor 1 gives 300 - 256 = 44. Offset 200 gives 65480, which wraps to
// the same result as moving back by 56.
void AmbrillPrinterCommand::AdjustForHorizontalOffset(SwathInfo* swath) {
  SwathInfo& s = *swath;
  const Byte2 offset = static_cast<Byte2>(m_ab4HorizontalOffset[SlotIndex(s.m_eSlotType)]);
  Byte2 back = static_cast<Byte2>(256 * m_b2ResolutionFactor);
  // Family 5 non-black heads at resolution factor 1 pull back by 128 instead of 256.
  if (m_ePrinterFamily == 5 && s.m_ePrintHead != CT_K && m_b2ResolutionFactor == 1) back = 128;
  const Byte2 delta = static_cast<Byte2>(offset - back);
  s.m_b2LeftPrintPos = static_cast<Byte2>(s.m_b2LeftPrintPos + delta);
  s.m_b2RightPrintPos = static_cast<Byte2>(s.m_b2RightPrintPos + delta);
  s.m_b2NextLeftPrintPos = static_cast<Byte2>(s.m_b2NextLeftPrintPos + delta);
  s.m_b2NextRightPrintPos = static_cast<Byte2>(s.m_b2NextRightPrintPos + delta);
}

namespace {
// Moves a right-to-left pair of positions by the alignment value's distance
// from the middle of its range.
void AlignRightToLeft(std::uint16_t& left, std::uint16_t& right, std::uint16_t a, std::uint16_t half) {
  // Example with maximum 40, so half is 20: a = 25 moves both positions right by 5, and a = 12
  // moves them left by 8.
  if (a >= half) {
    left = static_cast<std::uint16_t>(left + (a - half));
    right = static_cast<std::uint16_t>(right + (a - half));
  } else if (left >= half - a) {
    left = static_cast<std::uint16_t>(left - (half - a));
    right = static_cast<std::uint16_t>(right - (half - a));
  }
}
}  // namespace

// Resolution factor 2 uses the draft value and its maximum. Any other factor uses the first
// non-draft entry of the slot.
void AmbrillPrinterCommand::AdjustForBidiAlign(SwathInfo* swath) {
  SwathInfo& s = *swath;
  const int k = SlotIndex(s.m_eSlotType);
  Byte2 a, maximum;
  if (m_b2ResolutionFactor == 2) {
    a = m_ab2DraftBidi[k];
    maximum = m_ab2MaxDraftBidi[k];
  } else {
    a = m_ab2NonDraftBidi[k][0];
    maximum = m_ab2MaxNonDraftBidi[k][0];
  }
  const Byte2 half = maximum / 2;
  // Only right-to-left passes are shifted. The current pass and the next pass are checked on their
  // own, so a swath can shift just one of them.
  if (s.m_ePrintDirection == PD_RTOL) AlignRightToLeft(s.m_b2LeftPrintPos, s.m_b2RightPrintPos, a, half);
  if (s.m_eNextPrintDirection == PD_RTOL) AlignRightToLeft(s.m_b2NextLeftPrintPos, s.m_b2NextRightPrintPos, a, half);
}

AmbrillPrinterCommand::Byte2 AmbrillPrinterCommand::AdjustSwathEndPosition(const SwathInfo* swath) const {
  const SwathInfo& s = *swath;
  // Family 5 at factor 2 divides by 4; every other case divides by the resolution factor.
  const Byte4 d = (m_ePrinterFamily == 5 && m_b2ResolutionFactor == 2) ? 4 : m_b2ResolutionFactor;
  const tagHPECartridgeType head = s.m_ePrintHead;
  // For colour heads, each colour with a nonzero count ends at offset / d + start + max(count,
  // 60). The largest end, times 8d, is returned. For example, with d = 1, offset 16, start 10 and
  // count 40, the end is 86, which gives 688. If all counts are 0, the result is 0.
  if (head == CT_CMY || head == CT_CMY_PIGMENTED || head == CT_Kcm) {
    // Counts and starts by colour: photo swaths send yellow second.
    const bool photo = head == CT_Kcm;
    const Byte2 counts[3] = {s.m_b2CyanFiregroupCount, photo ? s.m_b2YellowFiregroupCount : s.m_b2MagentaFiregroupCount,
                             photo ? s.m_b2MagentaFiregroupCount : s.m_b2YellowFiregroupCount};
    const Byte2 starts[3] = {s.m_b2CyanStartPos, photo ? s.m_b2YellowStartPos : s.m_b2MagentaStartPos,
                             photo ? s.m_b2MagentaStartPos : s.m_b2YellowStartPos};
    Byte4 end = 0;
    for (int c = 0; c < 3; ++c) {
      if (counts[c] == 0) continue;
      const Byte4 e = m_ab2ColorOffset[0][c] / d + starts[c] + std::max<Byte4>(counts[c], 60);
      end = std::max(end, e);
    }
    return static_cast<Byte2>(end * 8 * d);
  }
  return static_cast<Byte2>(s.m_b2FiregroupCount * 16u * d);
}

// A zero move returns 0 and leaves the running total alone.
AmbrillPrinterCommand::Byte4 AmbrillPrinterCommand::AdjustVertMoveForCarrierSway(SwathInfo& swath) {
  const Byte4 n = swath.m_b4VertMoveBeforePrint;
  if (n == 0) return 0;
  m_b4SwayTotal += n;
  const int k = SlotIndex(swath.m_eSlotType);
  const Byte4 limit = swath.m_ePrintDirection == PD_RTOL ? m_ab4SwayLimitRtoL[k] : m_ab4SwayLimitLtoR[k];
  // The target stays 0 while the total is below the limit. After that it is total + limit, and the
  // return value is the change from the previous target. For example, with limit 10, a total of 4
  // returns 0, and a total of 12 then returns 22.
  const Byte4 target = m_b4SwayTotal < limit ? 0 : m_b4SwayTotal + limit;
  const Byte4 move = target - m_b4SwayPosition;
  m_b4SwayPosition = target;
  return move;
}
