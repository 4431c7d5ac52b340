// Horizontal corrections of the Quessa print modes: the colour-to-colour
// correction of the colour head (colours 1 and 2 against colour 0, as a
// sub-step phase and a whole-step shift per direction), the half-column
// rule by the slot's skew adjust value, and the nozzle offsets family r
// does not use.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "printmode/quessa/QuessaPrintModeInfo.h"

// Copies both slots' three near and far bidirectional values when each array is given, then
// derives the corrections of colours 1 and 2 from slot 1's near values; a null near array leaves
// the earlier values in use.
void QuessaPrintModeInfo::SetAlignmentAdjust(VCOM::Byte2Type (*nearBidi)[3], VCOM::Byte2Type (*farBidi)[3],
                                             VCOM::Byte4Type* bidiFlags) {
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < 3; ++k) {
      if (nearBidi != nullptr) m_ab2NearBidi[s][k] = nearBidi[s][k];
      if (farBidi != nullptr) m_ab2FarBidi[s][k] = farBidi[s][k];
    }
  }
  // Family r asks for no bidirectional correction.
  if (bidiFlags != nullptr) bidiFlags[0] = bidiFlags[1] = 0;
  Color2ColorAdjustment(m_ab2NearBidi, 1);
  Color2ColorAdjustment(m_ab2NearBidi, 2);
}

void QuessaPrintModeInfo::Color2ColorAdjustment(VCOM::Byte2Type (*alignment)[3], VCOM::ByteType colour) {
  // Only colours 1 and 2 are corrected; any other colour or a null table leaves the earlier phases
  // and shifts in place.
  if (alignment == nullptr || colour < 1 || colour > 2) return;
  // Both values carry an offset of 40 that cancels.
  std::int32_t diff = static_cast<std::int16_t>(alignment[0][colour] - alignment[0][0]);
  const std::int32_t sign = diff >= 0 ? 1 : -1;
  const std::int32_t mag = std::abs(diff);
  // A nonzero direction type fixes slot 1 to one direction (see TestPrintDirection); at 1200 and
  // 2400 dpi this moves a middle remainder into direction 0's value alone.
  const bool oneWay = m_eDirectionType[CL_SLOT1] != 0;
  std::int32_t round = 0, extra = 0, div = 1, mult = 1;
  // The horizontal resolution picks div, the alignment units per corrected step, and mult, the
  // phases per whole shift; at 300 dpi nothing is corrected, and an unlisted resolution takes the
  // difference as whole shifts.
  switch (m_JobInfo[CL_SLOT1].b2HorizontalRes) {
    case 300:
      diff = 0;
      break;
    case 600: {
      // At 600 dpi, for example, diff 20 gives r 4, so there is no rounding and base is 1;
      // direction 0 shifts by 1 and direction 1 by -1, with no phase because mult is 1.
      const std::int32_t r = mag % 16;
      div = 16;
      extra = r >= 5 ? 1 : 0;
      round = r >= 12 ? 1 : 0;
      break;
    }
    case 1200: {
      const std::int32_t r = mag % 8;
      div = 8;
      mult = 2;
      // At 1200 dpi, for example, diff -13 printed both ways gives r 5, so round and extra are 1;
      // base -1 becomes t = u = -2, giving direction 0 a shift of -1 and direction 1 a shift of 1,
      // both with phase 0.
      if (r < 3) {
      } else if (r <= 5 && oneWay) {
        extra = 1;
      } else if (r <= 5 && mag == 3) {
      } else {
        round = extra = 1;
      }
      break;
    }
    case 2400: {
      const std::int32_t r = mag % 4;
      div = 4;
      mult = 4;
      if (r < 2) {
      } else if (r == 2 && oneWay) {
        extra = 1;
      } else {
        round = extra = 1;
      }
      break;
    }
    case 4800:
      div = 2;
      mult = 8;
      // A magnitude with bit 1 set moves diff by one up or down, depending on the parity of (diff
      // - 1) / 2, before halving.
      if ((mag & 2) != 0) diff = ((diff - 1) / 2) % 2 != 0 ? diff + 1 : diff - 1;
      break;
    default:
      break;
  }
  // Division truncates toward zero, and round and extra then add one step away from zero; t,
  // negated, serves direction 1 and u serves direction 0, each split into a phase and a whole
  // shift.
  const std::int32_t base = diff / div;
  const std::int32_t t = base + sign * round;
  const std::int32_t u = base + sign * extra;
  const int c = colour - 1;
  m_asb2ColorPhase[c][1] = static_cast<std::int16_t>(-(t % mult));
  m_asb2ColorShift[c][1] = static_cast<std::int16_t>(-(t / mult));
  m_asb2ColorPhase[c][0] = static_cast<std::int16_t>(u % mult);
  m_asb2ColorShift[c][0] = static_cast<std::int16_t>(u / mult);
}

VCOM::ByteType QuessaPrintModeInfo::CalculateHorizontalShift(VCOM::ByteType phase, VCOM::ByteType color,
                                                             VCOM::Byte2Type nozzle, std::int16_t* shift,
                                                             tagHPECartridgeLocationType slot) {
  // A null shift or a slot other than 1 or 2 returns the phase untouched.
  if (shift == nullptr || (slot != CL_SLOT1 && slot != CL_SLOT2)) return phase;
  // A zero bytes-per-unit is read as 1, so the modulo below never divides by zero.
  const std::int32_t step = m_JobInfo[slot].b2BytesPerUnit != 0 ? m_JobInfo[slot].b2BytesPerUnit : 1;
  const tagHPECartridgeType type = slot == CL_SLOT1 ? m_DescriptorInfo.Slot1Type : m_DescriptorInfo.Slot2Type;
  if (type == CT_CMY) {
    if (color == 1 || color == 2) {
      const int direction = m_eCurrentDirection != 0 ? 1 : 0;
      const std::int32_t d = m_asb2ColorPhase[color - 1][direction];
      const std::int32_t a = m_asb2ColorShift[color - 1][direction];
      // Moves the phase back by the colour's phase correction within one unit. When a positive
      // correction wraps past zero the shift gains one, and when a negative one wraps past the
      // unit it loses one. For example, step 2, phase 0, d 1 gives next 1 and shift +1.
      const auto next = static_cast<VCOM::ByteType>(static_cast<VCOM::ByteType>(step - d + phase) % step);
      if (d > 0 && next > phase) *shift = static_cast<std::int16_t>(*shift + 1);
      if (d < 0 && next < phase) *shift = static_cast<std::int16_t>(*shift - 1);
      *shift = static_cast<std::int16_t>(*shift + a);
      phase = next;
    } else if (color >= 3) {
      // Other colours only have their phase brought into the unit's range.
      phase = static_cast<VCOM::ByteType>(static_cast<VCOM::ByteType>(phase + step) % step);
    }
  }

  // The half-column rule by the slot's skew adjust value.
  const VCOM::Byte2Type skew = m_b2SkewAdjust[slot];
  const std::int32_t descriptor = m_DescriptorInfo.CMYKBinaryDescriptor;
  // Skew values 5 to 11 leave the shift alone; black moves only colour 1 left or colour 0 right
  // from nozzle 160, other heads move every colour from nozzle 156.
  if (type == CT_K) {
    if (descriptor == 122 || descriptor == 126) return phase;
    if (skew <= 4 && color == 1 && nozzle >= 160) *shift = static_cast<std::int16_t>(*shift - 1);
    if (skew >= 12 && color == 0 && nozzle >= 160) *shift = static_cast<std::int16_t>(*shift + 1);
  } else {
    if (descriptor == 126) return phase;
    if (skew <= 4 && nozzle >= 156) *shift = static_cast<std::int16_t>(*shift - 1);
    if (skew >= 12 && nozzle >= 156) *shift = static_cast<std::int16_t>(*shift + 1);
  }
  return phase;
}

void QuessaPrintModeInfo::GetNozzleOffsets(std::int16_t* slot1EvenLtoR, std::int16_t* slot1EvenRtoL,
                                           std::int16_t* slot1OddLtoR, std::int16_t* slot1OddRtoL,
                                           std::int16_t* slot2EvenLtoR, std::int16_t* slot2EvenRtoL,
                                           std::int16_t* slot2OddLtoR, std::int16_t* slot2OddRtoL) {
  // Each given output is set to 0; null pointers are skipped.
  for (std::int16_t* out : {slot1EvenLtoR, slot1EvenRtoL, slot1OddLtoR, slot1OddRtoL, slot2EvenLtoR, slot2EvenRtoL,
                            slot2OddLtoR, slot2OddRtoL}) {
    if (out != nullptr) *out = 0;
  }
}
