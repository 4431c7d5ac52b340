// Vertical head alignment shared by the print modes: both heads' nozzle
// windows placed by the head-to-head alignment value, each colour bank's
// window narrowed by the head's stagger amount.
#include <cstdint>

#include "printmode/settings/PrintModeCommon.h"

void PrintModeCommon::SetupAlignment() {
  // The flag is cleared first, so any early return leaves it false.
  m_fStaggerOutOfRange = false;
  Printhead* head1 = m_pPrinthead[CL_SLOT1];
  Printhead* head2 = m_pPrinthead[CL_SLOT2];
  // Nothing is aligned unless both heads exist and are active.
  if (head1 == nullptr || head2 == nullptr || head1->m_fHeadActive != 1 || head2->m_fHeadActive != 1) return;
  const JobInfo& j = m_JobInfo[CL_SLOT1];
  // A zero nozzle resolution would divide by zero on the next line.
  if (j.b2NozzleRes == 0) return;
  // u scales nozzle rows that a window cannot absorb into a head's vertical adjust.
  const std::int32_t u = j.b2VerticalRes / j.b2NozzleRes;
  const std::int32_t t1 = head1->GetTotalHeadHeight(), c1 = head1->GetCurrentHeadSize();
  const std::int32_t t2 = head2->GetTotalHeadHeight(), c2 = head2->GetCurrentHeadSize();

  // Both windows centred by head 1's spare rows (signed, truncated).
  const std::int32_t h = (t1 - c1) / 2;
  // lo takes the larger half of the spare rows: t1=304 and c1=300 give h=2, lo1=2 and hi1=301.
  // Head 2 reuses head 1's h.
  std::int16_t lo1 = static_cast<std::int16_t>((t1 - c1) - h);
  std::int16_t hi1 = static_cast<std::int16_t>(lo1 + c1 - 1);
  std::int16_t lo2 = static_cast<std::int16_t>((t2 - c2) - h);
  std::int16_t hi2 = static_cast<std::int16_t>(lo2 + c2 - 1);
  std::int32_t shift1 = 0, shift2 = 0;

  std::int32_t v = m_b2VerticalAdjust;
  const std::int32_t nominal = m_bNominalVerticalAdjust;
  // Below nominal, the difference a is split: head 1's window moves up by the larger half and head
  // 2's moves down by the smaller. For example, a=5 gives up 3 and down 2.
  if (v < nominal) {
    const std::int32_t a = nominal - v;
    std::int32_t up = (a + 1) / 2, down = a / 2;
    const std::int32_t room1 = t1 - hi1 - 1;
    // What head 1 has no room for joins head 2's share: with room1 2 and up 3, up becomes 2 and
    // down becomes 3.
    if (room1 < up) {
      down += up - room1;
      up = room1;
    }
    lo1 = static_cast<std::int16_t>(lo1 + up);
    hi1 = static_cast<std::int16_t>(hi1 + up);
    // Head 2's window can only move down to nozzle 0. The remainder, down-oldLo2, times u, goes to
    // head 1's vertical adjust; lo2 2 with down 3 sets that adjust to u.
    if (lo2 < down) {
      const std::int32_t oldLo2 = lo2;
      hi2 = static_cast<std::int16_t>(hi2 - lo2);
      lo2 = 0;
      shift1 = up;
      shift2 = -oldLo2;
      if (down - oldLo2 != 0) head1->SetVerticalAdjust(static_cast<VCOM::Byte2Type>((down - oldLo2) * u));
    } else {
      lo2 = static_cast<std::int16_t>(lo2 - down);
      hi2 = static_cast<std::int16_t>(hi2 - down);
      shift1 = up;
      shift2 = -down;
    }
  } else if (v > nominal) {
    // The value is clamped to m_bMaxVerticalAdjust, and the clamp is written back.
    if (v > m_bMaxVerticalAdjust) {
      v = m_bMaxVerticalAdjust;
      m_b2VerticalAdjust = static_cast<VCOM::Byte2Type>(v);
    }
    const std::int32_t a = v - nominal;
    std::int32_t up = (a + 1) / 2, down = a / 2;
    // This mirrors the case above. Head 1 moves down by at most lo1 rows, the rest joins head 2's
    // upward move, and what head 2 cannot take, times u, goes to head 2's own adjust.
    if (lo1 < down) {
      up += down - lo1;
      down = lo1;
    }
    const std::int32_t room2 = t2 - hi2 - 1;
    const std::int32_t move2 = room2 >= up ? up : room2;
    lo2 = static_cast<std::int16_t>(lo2 + move2);
    hi2 = static_cast<std::int16_t>(hi2 + move2);
    lo1 = static_cast<std::int16_t>(lo1 - down);
    hi1 = static_cast<std::int16_t>(hi1 - down);
    shift1 = -down;
    shift2 = move2;
    if (room2 < up && up - room2 != 0) head2->SetVerticalAdjust(static_cast<VCOM::Byte2Type>((up - room2) * u));
  }

  VCOM::Byte4Type stagger1[3] = {0, 0, 0}, stagger2[3] = {0, 0, 0};
  head1->GetStaggerAmount(stagger1);
  // Head 2's stagger is read only for a Kcm cartridge; otherwise its banks get the whole window.
  if (m_DescriptorInfo.Slot2Type == CT_Kcm) head2->GetStaggerAmount(stagger2);
  for (VCOM::ByteType bank = 0; bank < 3; ++bank) {
    // A stagger key larger than half its head's window would leave the bank
    // a window whose first nozzle lies past its last one.
    if (std::int64_t{lo1} + 2 * std::int64_t{stagger1[bank]} > hi1 ||
        std::int64_t{lo2} + 2 * std::int64_t{stagger2[bank]} > hi2)
      m_fStaggerOutOfRange = true;
    // Each bank's window shrinks by its stagger at both ends; lo1 2, hi1 301 and stagger 10 give
    // 12..291. The window is set even when the flag is raised.
    head1->SetMinNozzleForTheMode(bank, static_cast<VCOM::Byte2Type>(lo1 + stagger1[bank]));
    head1->SetMaxNozzleForTheMode(bank, static_cast<VCOM::Byte2Type>(hi1 - stagger1[bank]));
    head2->SetMinNozzleForTheMode(bank, static_cast<VCOM::Byte2Type>(lo2 + stagger2[bank]));
    head2->SetMaxNozzleForTheMode(bank, static_cast<VCOM::Byte2Type>(hi2 - stagger2[bank]));
  }
  // The whole-head limits and the shifts keep the unstaggered windows.
  head1->SetMinNozzle(static_cast<VCOM::Byte2Type>(lo1));
  head1->SetMaxNozzle(static_cast<VCOM::Byte2Type>(hi1));
  head2->SetMinNozzle(static_cast<VCOM::Byte2Type>(lo2));
  head2->SetMaxNozzle(static_cast<VCOM::Byte2Type>(hi2));
  head1->SetNozzleAdjustAmount(static_cast<short>(shift1));
  head2->SetNozzleAdjustAmount(static_cast<short>(shift2));
}
