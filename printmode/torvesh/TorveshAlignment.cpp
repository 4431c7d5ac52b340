// Bidirectional alignment of the Torvesh print modes: the alignment values
// turned into whole-unit shifts, sub-unit remainders and even-nozzle offsets
// for each print direction.
#include <cstdint>
#include <cstdlib>

#include "printmode/torvesh/TorveshPrintModeInfo.h"

// Copies the near and far alignment values of both slots and all three colours (only from the
// arrays given), recomputes every shift through FarBidiAdjustment, then sets each slot's flag to 1
// exactly when any colour of that slot has a sub-unit remainder in either direction.
void TorveshPrintModeInfo::SetAlignmentAdjust(VCOM::Byte2Type (*nearBidi)[3], VCOM::Byte2Type (*farBidi)[3],
                                              VCOM::Byte4Type* flags) {
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < 3; ++k) {
      if (nearBidi != nullptr) m_ab2NearBidi[s][k] = nearBidi[s][k];
      if (farBidi != nullptr) m_ab2FarBidi[s][k] = farBidi[s][k];
    }
  }
  FarBidiAdjustment();
  if (flags == nullptr) return;
  for (int s = 0; s < 2; ++s) {
    flags[s] = 0;
    for (int k = 0; k < 3; ++k) {
      if (m_asb2RemainderLTOR[s][k] != 0 || m_asb2RemainderRTOL[s][k] != 0) flags[s] = 1;
    }
  }
}

void TorveshPrintModeInfo::FarBidiAdjustment() {
  std::int32_t divisor = 1, step = 1;
  for (int s = 0; s < 2; ++s) {
    const VCOM::Byte4Type directionType = m_eDirectionType[s];
    const VCOM::Byte2Type resolution = m_JobInfo[s].b2HorizontalInputRes;
    for (int k = 0; k < 3; ++k) {
      // Alignment values are centred on 40, so d is the far-minus-near difference in raw units;
      // for example near 40 and far 63 give d = 23.
      const auto nearValue = static_cast<std::int16_t>(m_ab2NearBidi[s][k] - 40);
      const auto farValue = static_cast<std::int16_t>(m_ab2FarBidi[s][k] - 40);
      std::int32_t d = farValue - nearValue;
      const std::int32_t m = std::abs(d);
      const std::int32_t g = farValue >= nearValue ? 1 : -1;
      std::int32_t q = 0, r = 0;
      std::int32_t sl = 0, sr = 0, el = 0, er = 0, rl = 0, rr = 0;
      // One divided form of d per resolution: whole units, the tail, and
      // whether the tail rounds one way, the other, or only for one direction.
      auto split = [&](std::int32_t div, std::int32_t stp) {
        divisor = div;
        step = stp;
        q = d / divisor;
        r = m % divisor;
      };
      // Whole units q either stay as they are for both directions, gain one unit toward d's sign
      // only right to left, or gain it for both; the per-direction totals are then split by step
      // into shifts and remainders.
      auto rows = [&](bool none, bool rightOnly) {
        if (none) {
          sl = sr = q;
        } else if (rightOnly) {
          sl = q;
          sr = q + g;
          er = g;
        } else {
          sl = sr = q + g;
          el = er = g;
        }
        rl = sl % step;
        rr = sr % step;
      };
      switch (resolution) {
        // At 600 the step is 1, so there is never a remainder. For d = 23: q = 1 and r = 7 fall in
        // the right-only band, so the left-to-right shift is -1, the right-to-left shift is 2 and
        // the even-nozzle offsets are -1 and 2.
        case 600:
          split(16, 1);
          rows(r < 5, r <= 11);
          rl = rr = 0;
          break;
        case 1200: {
          // At 1200 each shift counts two units, and odd totals leave a remainder. For d = 13 with
          // a nonzero direction type: q = 1 and r = 5, so sl = 1 and sr = 2, which gives a
          // left-to-right remainder of -1 and a right-to-left shift of 1.
          split(8, 2);
          const bool middle = r >= 3 && r <= 5;
          rows(r < 3 || (middle && directionType == 0 && m == 3), middle && directionType != 0);
          break;
        }
        case 2400:
          split(4, 4);
          rows(r <= 1, r == 2 && directionType != 0);
          break;
        case 4800:
          // For 4800, d is moved by one before halving whenever bit 1 of |d| is set; for example d
          // = 6 becomes 5, so q = 2.
          if ((m & 2) != 0) {
            const std::int32_t x = d > 0 ? d - 1 : d;
            d = (x & 2) != 0 ? d + 1 : d - 1;
          }
          split(2, 8);
          rows(true, false);
          break;
        default:
          q = d / divisor;
          rows(true, false);
          break;
      }
      // Left-to-right values are stored negated, so one set of numbers moves the two directions
      // opposite ways.
      m_asb2RemainderLTOR[s][k] = static_cast<std::int16_t>(-rl);
      m_asb2RemainderRTOL[s][k] = static_cast<std::int16_t>(rr);
      m_asb2ShiftLTOR[s][k] = static_cast<std::int16_t>(-(sl / step));
      m_asb2ShiftRTOL[s][k] = static_cast<std::int16_t>(sr / step);
      m_asb2EvenNozzleOffsetLTOR[s][k] = static_cast<std::int16_t>(-(q + el));
      m_asb2EvenNozzleOffsetRTOL[s][k] = static_cast<std::int16_t>(q + er);
    }
  }
}

VCOM::ByteType TorveshPrintModeInfo::CalculateHorizontalShift(VCOM::ByteType phase, VCOM::ByteType color,
                                                              VCOM::Byte2Type nozzle, std::int16_t* shift,
                                                              tagHPECartridgeLocationType slot) {
  // Odd nozzles, a missing output, colours above 2, slots other than the two cartridges and a zero
  // bytes-per-unit all return the phase untouched.
  if (nozzle % 2 != 0 || shift == nullptr || color > 2 || (slot != CL_SLOT1 && slot != CL_SLOT2)) return phase;
  const bool leftToRight = m_eCurrentDirection != 0;
  const std::int32_t rem = leftToRight ? m_asb2RemainderLTOR[slot][color] : m_asb2RemainderRTOL[slot][color];
  const std::int32_t sh = leftToRight ? m_asb2ShiftLTOR[slot][color] : m_asb2ShiftRTOL[slot][color];
  const std::int32_t units = m_JobInfo[slot].b2BytesPerUnit;
  if (units == 0) return phase;
  const std::int32_t segment = GetCurrentSegmentNumber(slot);
  // The new phase is the segment moved back by the remainder, modulo units. With units 2,
  // remainder -1 and segment 1, t is 0, which is below the segment, so the shift loses one.
  const std::int32_t t = static_cast<VCOM::ByteType>((units - rem) + segment) % units;
  if (rem > 0 && t > segment) *shift = static_cast<std::int16_t>(*shift + 1);
  if (rem < 0 && t < segment) *shift = static_cast<std::int16_t>(*shift - 1);
  *shift = static_cast<std::int16_t>(*shift + sh);
  return static_cast<VCOM::ByteType>(t);
}

void TorveshPrintModeInfo::GetNozzleOffsets(std::int16_t* slot1EvenLtoR, std::int16_t* slot1EvenRtoL,
                                            std::int16_t* slot1OddLtoR, std::int16_t* slot1OddRtoL,
                                            std::int16_t* slot2EvenLtoR, std::int16_t* slot2EvenRtoL,
                                            std::int16_t* slot2OddLtoR, std::int16_t* slot2OddRtoL) {
  // A 300 horizontal input resolution on slot 1 zeroes the even offsets of both slots; odd offsets
  // are always 0, and only colour 0's values are reported.
  const bool none = m_JobInfo[CL_SLOT1].b2HorizontalInputRes == 300;
  std::int16_t* out[2][4] = {{slot1EvenLtoR, slot1EvenRtoL, slot1OddLtoR, slot1OddRtoL},
                             {slot2EvenLtoR, slot2EvenRtoL, slot2OddLtoR, slot2OddRtoL}};
  for (int s = 0; s < 2; ++s) {
    const std::int16_t values[4] = {none ? std::int16_t(0) : m_asb2EvenNozzleOffsetLTOR[s][0],
                                    none ? std::int16_t(0) : m_asb2EvenNozzleOffsetRTOL[s][0], 0, 0};
    for (int i = 0; i < 4; ++i) {
      if (out[s][i] != nullptr) *out[s][i] = values[i];
    }
  }
}
