// Taking a row of the Torvesh mode table for a page: the row's values, the
// page's rules that change some rows (edge-to-edge steps, dual-head and
// sub-family print speeds, the 4800-dpi colour mode's options) and the job
// values of both slots.
#include <iterator>

#include "PrintModeSettings.h"
#include "framework/base/Properties.h"
#include "printmode/torvesh/TorveshPrintModeInfo.h"

using namespace vsd::torvesh;

namespace {

// Linear scan of a fixed-size array. N comes from the array's type, so only a real array, not a
// pointer, can be passed. An absent value gives false.
template <std::size_t N>
bool Contains(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::uint32_t v : list) {
    if (v == value) return true;
  }
  return false;
}

// The print speed of the 300x600 one-pass modes for the sub-family.
VCOM::Byte2Type OnePass300Speed(std::uint32_t subFamily, bool colourOnly) {
  using namespace vsd::printmode;
  // With sub-family speeds switched off, every sub-family prints these modes at 40.
  if (!kSubFamilySpeeds) return 40;
  // The speed-50 lists are checked first, so a sub-family in both a 50 list and the 60 list gets
  // 50. The colour-only list counts only when colourOnly is set, as for the CMY mode.
  if (Contains(kSpeed50SubFamilies, subFamily) ||
      (colourOnly && Contains(kSpeed50ColourOnlySubFamilies, subFamily))) {
    return 50;
  }
  return Contains(kSpeed60SubFamilies, subFamily) ? 60 : 40;
}

// Slot-1 segment orders of the 4800-dpi colour mode for "SegmentOrderOption" 1 to 3.
constexpr VCOM::ByteType kSegmentOptions[3][16] = {
    {0, 0, 3, 3, 1, 1, 2, 2, 2, 2, 1, 1, 3, 3, 0, 0},
    {0, 3, 3, 0, 1, 2, 2, 1, 2, 1, 1, 2, 3, 0, 0, 3},
    {0, 2, 1, 3, 2, 0, 3, 1, 1, 3, 0, 2, 3, 1, 2, 0},
};

}  // namespace

// Copies the row of mode into the members, then applies the page rules on top. Returns false when
// a step would be zero or negative, or when a slot's job information has zero bytes per unit.
// Members written before an early false stay as written.
bool TorveshPrintModeInfo::ApplyMode(Mode mode, VCOM::Byte2Type* rowWidths, VCOM::ByteType) {
  const ModeSetup& m = kModes[mode];
  const std::uint32_t subFamily = m_ePrinterSubFamily;
  const bool edgeToEdge = m_fEdgeToEdge == 1;

  // Steps: a fraction of the head's height, corrected.
  const std::int32_t base = m_pPrinthead[m.heightSlot]->GetTotalHeadHeight() / m.heightDivisor;
  m_bNumSteps = m.numSteps;
  for (int i = 0; i < 2; ++i) m_sb4StepAdjust[i] = m.stepAdjust[i];
  // Integer division: for a head height of 320 and divisor 8, base is 40, and adjusts of -3 and 1
  // give steps 37 and 41.
  for (int i = 0; i < m.numSteps; ++i) {
    const std::int32_t step = base + m.stepAdjust[i];
    // A head too small for the mode's corrections would advance backwards.
    if (step <= 0) return false;
    m_b4Steps[i] = static_cast<VCOM::Byte4Type>(step);
  }
  switch (mode) {
    case kCcMmYyK_600x600_1pass: case kK_600x600_2pass: case kK_600x600_1pass:
    case kCcMmYyccmmKK_600x600_1passFast: case kCcMmYyK_600x600_1passFast: case kCcMmYy_600x600_1passFast:
    case kK_600x600_1passFast: case kCMYcmK_300x600_1passDualHead: case kCMYcmK_300x600_1pass:
    case kCMYK_300x600_1pass: case kCMY_300x600_1pass: case kK_300x600_1pass:
      if (edgeToEdge) m_b4Steps[0] = 80;
      break;
    // Unlike the cases above, any nonzero edge-to-edge flag counts here, not just 1.
    case kCMYK_300x600_1passDualHead:
      if (m_fEdgeToEdge != 0) m_b4Steps[0] = 80;
      break;
    default:
      break;
  }

  m_bNumSwathTypes = m.numSwathTypes;
  for (int i = 0; i < m.writtenSwathTypes; ++i) m_b4SwathTypes[i] = m.swathTypes[i];
  m_fOnePassPrinting = m.onePass;
  if (mode == kCMYK_300x600_1pass && edgeToEdge) m_fOnePassPrinting = 0;
  // Dual-head edge-to-edge also replaces the row's three-entry swath cycle {0, 0, 1} with two
  // types, 0 then 1.
  if (mode == kCMYK_300x600_1passDualHead && m_fEdgeToEdge != 0) {
    m_fOnePassPrinting = 0;
    m_bNumSwathTypes = 2;
    m_b4SwathTypes[0] = 0;
    m_b4SwathTypes[1] = 1;
  }
  if (mode == kK_300x600_1pass) m_eLastDirection = 0;

  for (int s = 0; s < 2; ++s) {
    if (m.direction[s] != kKeep) m_eDirectionType[s] = static_cast<VCOM::Byte4Type>(m.direction[s]);
  }
  const bool highResOptions = vsd::printmode::kHighResolutionOptions && mode == kCcMmYy_4800x1200_16pass;
  // Sub-family 22 prints this mode in direction 2 on both slots, overriding the row's values.
  if (highResOptions && subFamily == 22) m_eDirectionType[0] = m_eDirectionType[1] = 2;

  m_bNumBOPSteps = 1;
  m_b2BOPSteps[0] = m.bop.step;
  m_b4BOPZone = m.bop.zone;
  m_bBOPMode = m.bop.mode;

  for (int s = 0; s < 2; ++s) {
    m_bNumberOfQueuesNeeded[s] = m.queues[s];
    m_bDrops[s] = m.drops[s];
    m_bNumNozzleTypes[s] = m.nozzleTypes[s];
    m_fCombineRasters2To2[s] = m.combine[s];
    m_b2PrintSpeed[s] = m.speed[s];
    m_bNumPasses[s] = m.passes[s];
    m_bResolutionFactor[s] = m.factor[s];
  }
  if (mode == kCcMmYy_600x600_1passFast) m_bNumberOfQueuesNeeded[1] = vsd::printmode::kFastColourModeBlackQueues;
  switch (mode) {
    case kCCccMMmmYYyyccmmKK_600x600_4pass: case kCCccMMmmYYyyccmmKK_600x600_4passDualHead:
    case kCcMmYyccmmKK_600x600_4passDualHead: case kCCccMMmmYYyyccmmKK_600x600_2pass:
    case kCcMmYyccmmKK_600x600_2pass:
      m_b2PrintSpeed[1] = m_fDualHead != 0 ? 30 : 20;
      break;
    case kK_300x600_1pass: case kCMYK_300x600_1pass: case kCMYK_300x600_1passDualHead:
      m_b2PrintSpeed[0] = m_b2PrintSpeed[1] = OnePass300Speed(subFamily, false);
      break;
    case kCMY_300x600_1pass:
      m_b2PrintSpeed[0] = m_b2PrintSpeed[1] = OnePass300Speed(subFamily, true);
      break;
    default:
      break;
  }

  // Each table is two rows of three. Shingle entry i goes to row i / 3 (slot) and column i % 3
  // (colour), so i = 4 lands at [1][1], slot 2 colour 1. kKeep entries leave the old value.
  VCOM::ByteType (*tables[4])[3] = {m_abShingleModeRTOL, m_abSecondShingleModeRTOL, m_abShingleModeLTOR,
                                    m_abSecondShingleModeLTOR};
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 6; ++i) {
      if (m.shingle[t][i] != kKeep) tables[t][i / 3][i % 3] = static_cast<VCOM::ByteType>(m.shingle[t][i]);
    }
  }

  for (int s = 0; s < 2; ++s) {
    m_b2SegmentOrderSize[s] = m.segmentSize[s];
    for (int i = 0; i < m.segmentSize[s]; ++i) m_bSegmentOrder[s][i] = m.segment[s][i];
  }
  // A missing debug object, or an option outside 1 to 3 (including the default 0), keeps the row's
  // slot-1 order.
  if (highResOptions && m_pDebugProperties != nullptr) {
    VCOM::Byte2Type option = 0;
    m_pDebugProperties->GetProperty("SegmentOrderOption", &option, static_cast<VCOM::Byte2Type>(0), "ESwathBuilder");
    if (option >= 1 && option <= 3) {
      // Option 2 copies kSegmentOptions[1]. Only slot 1's 16 entries change, and the order size
      // set above stays.
      for (int i = 0; i < 16; ++i) m_bSegmentOrder[0][i] = kSegmentOptions[option - 1][i];
    }
  }

  SetupJobInformation(CL_SLOT1, rowWidths, m_bResolutionFactor);
  SetupJobInformation(CL_SLOT2, rowWidths, m_bResolutionFactor);
  return m_JobInfo[0].b2BytesPerUnit != 0 && m_JobInfo[1].b2BytesPerUnit != 0;
}
