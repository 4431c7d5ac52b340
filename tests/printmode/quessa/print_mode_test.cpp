// The family-r print-mode object's own rules on the real Hollund heads:
// heads kept for the object's life, pages without a set-up, direction
// overrides and rule, the underfeed factor, the black head's vertical
// adjust, swath-offset cycles, colour-to-colour correction, the half-column
// rule, raster-line and queue corrections, and the edge-to-edge schedule.
#include <gtest/gtest.h>

#include "QuessaModeRig.h"

namespace quessatest {
namespace {

TEST(QuessaPrintMode, HeadsAndRotatorsOfTheFirstPageServeTheWholeDocument) {
  QuessaModeRig rig;
  ASSERT_EQ(rig.Set(127, CT_K), 1u);
  Printhead* first[2];
  rig.mode->GetPrintheads(first);
  Rotator* rotators[2] = {rig.mode->m_pRotator[0], rig.mode->m_pRotator[1]};
  ASSERT_NE(rotators[0], nullptr);
  ASSERT_NE(rotators[1], rotators[0]);
  EXPECT_EQ(first[0]->GetHeadType(), CT_CMY);
  EXPECT_EQ(first[1]->GetHeadType(), CT_K);
  // A photo cartridge on the next page keeps the black head.
  ASSERT_EQ(rig.Set(129, CT_Kcm), 1u);
  Printhead* second[2];
  rig.mode->GetPrintheads(second);
  EXPECT_EQ(second[0], first[0]);
  EXPECT_EQ(second[1], first[1]);
  EXPECT_EQ(second[1]->GetHeadType(), CT_K);
  EXPECT_EQ(rig.mode->m_pRotator[0], rotators[0]);
  EXPECT_EQ(rig.mode->m_pRotator[1], rotators[1]);

  QuessaModeRig photo;
  ASSERT_EQ(photo.Set(129, CT_Kcm), 1u);
  Printhead* heads[2];
  photo.mode->GetPrintheads(heads);
  EXPECT_EQ(heads[1]->GetHeadType(), CT_Kcm);
}

// A first page whose descriptor has no set-up leaves the slot-1 job values
// at zero: the page is still set up, with no division by them.
TEST(QuessaPrintMode, FirstPageWithoutASetUpIsSetUpWithoutDividingByZero) {
  for (int d : {151, 5, 1}) {
    QuessaModeRig rig;
    EXPECT_EQ(rig.Set(d), 1u) << d;
    EXPECT_EQ(rig.movement.unit, 1u) << d;
    EXPECT_EQ(rig.movement.underfeedFactor, 0u) << d;
  }
}

TEST(QuessaPrintMode, PrintDirectionKeyOverridesTheDirectionTypes) {
  const struct {
    unsigned key, slot1, slot2;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 0, 0}, {4, 1, 2}, {5, 2, 1},
               {6, 1, 0}, {7, 2, 0}, {8, 0, 1}, {9, 0, 2}, {10, 0, 0}};
  for (const auto& c : cases) {
    QuessaModeRig rig;
    rig.debug.SetProperty("PrintDirection", c.key, "ESwathBuilder");
    ASSERT_EQ(rig.Set(127), 1u);
    EXPECT_EQ(rig.mode->GetDirectionType(CL_SLOT1), c.slot1) << c.key;
    EXPECT_EQ(rig.mode->GetDirectionType(CL_SLOT2), c.slot2) << c.key;
  }
}

TEST(QuessaPrintMode, UnderfeedFactorFromTheVerticalAlignment) {
  const struct {
    std::uint16_t alignment;
    int factor;
  } cases[] = {{21, 0}, {22, -4}, {38, 0}, {39, 0}, {40, 0}, {41, 0}, {43, 1}, {44, 1}, {70, 7}, {71, 0}};
  for (const auto& c : cases) {
    QuessaModeRig rig;
    Page page;
    page.alignment[0] = c.alignment;
    ASSERT_EQ(rig.Set(page), 1u);
    EXPECT_EQ(rig.movement.underfeedDivisor, c.factor) << c.alignment;
    EXPECT_EQ(rig.mode->CalcUnderfeedAdjustmentFactor(), c.factor) << c.alignment;
  }
  QuessaModeRig off;
  off.debug.SetProperty("UnderfeedAdjustEnabled", 0u, "ESwathBuilder");
  Page page;
  page.alignment[0] = 70;
  ASSERT_EQ(off.Set(page), 1u);
  EXPECT_EQ(off.movement.underfeedDivisor, 0);
}

TEST(QuessaPrintMode, BlackSlotWithBothHeadsLowersTheVerticalAdjust) {
  const struct {
    std::int32_t descriptor;
    std::uint16_t given, expected;
  } cases[] = {{127, 3, 0}, {127, 4, 0}, {127, 10, 6}, {48, 10, 10}, {130, 10, 10}};
  for (const auto& c : cases) {
    QuessaModeRig rig;
    Page page;
    page.descriptor = c.descriptor;
    page.verticalAdjust = c.given;
    ASSERT_EQ(rig.Set(page), 1u);
    EXPECT_EQ(rig.mode->m_b2VerticalAdjust, c.expected) << c.descriptor << " " << c.given;
  }
}

TEST(QuessaPrintMode, SwathOffsetCycleOfThe4800DpiMode) {
  QuessaModeRig rig;
  ASSERT_EQ(rig.Set(80), 1u);
  ASSERT_EQ(rig.mode->m_JobInfo[0].b2PositionUnitsPerPixel, 4);
  const int expected[] = {0, 4, 9, 13, 18, 22, 27, 31};
  for (int pass = 0; pass < 8; ++pass) {
    EXPECT_EQ(rig.mode->CalculateSwathOffset(CL_SLOT1, static_cast<VCOM::ByteType>(pass)), expected[pass]) << pass;
  }
  EXPECT_EQ(rig.mode->CalculateSwathOffset(CL_SLOT1, 8), 32);  // entry 0 again
  EXPECT_EQ(rig.mode->CalculateSwathOffset(CL_SLOT1, 1), 4);
  rig.mode->ResetPrinter();
  EXPECT_EQ(rig.movement.resets, 1);
  EXPECT_EQ(rig.mode->CalculateSwathOffset(CL_SLOT1, 1), 4);
  EXPECT_EQ(rig.mode->CalculateSwathOffset(CL_SLOT1, 1), 4);
  EXPECT_EQ(rig.mode->CalculateSwathOffset(CL_SLOT1, 1), 5);
  // Past a signed byte the offset wraps as the printer reads it.
  EXPECT_EQ(rig.mode->CalculateSwathOffset(CL_SLOT1, 32), -127);
}

TEST(QuessaPrintMode, NoNozzleOffsetsAndNoSkewPattern) {
  for (int d : {2, 80, 127, 129}) {
    QuessaModeRig rig;
    ASSERT_EQ(rig.Set(d), 1u);
    VCOM::Byte2Type nearBidi[2][3] = {{40, 52, 28}, {40, 40, 40}};
    VCOM::Byte4Type flags[2] = {7, 7};
    rig.mode->SetAlignmentAdjust(nearBidi, nearBidi, flags);
    EXPECT_EQ(flags[0], 0u);
    EXPECT_EQ(flags[1], 0u);
    std::int16_t o[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    rig.mode->GetNozzleOffsets(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]);
    for (std::int16_t v : o) EXPECT_EQ(v, 0) << d;
    VCOM::ByteType pattern = 0x5A;
    rig.mode->GetSkewPattern(CL_SLOT2, &pattern);
    EXPECT_EQ(pattern, 0x5A);
  }
}

TEST(QuessaPrintMode, DirectionRuleAlternatesOrKeeps) {
  QuessaModeRig rig;
  ASSERT_EQ(rig.Set(127), 1u);  // direction types 0 and 0
  rig.movement.moves = 0;
  const unsigned alternating[] = {0, 1, 0, 1};
  for (unsigned expected : alternating) EXPECT_EQ(rig.mode->GetPrintDirection(CL_SLOT1, 0), expected);
  // Keep with an unchanged move count repeats the last direction...
  EXPECT_EQ(rig.mode->GetPrintDirection(CL_SLOT2, 1), 1u);
  EXPECT_EQ(rig.mode->GetPrintDirection(CL_SLOT2, 1), 1u);
  // ...and alternates once the paper moved.
  rig.movement.moves = 1;
  EXPECT_EQ(rig.mode->GetPrintDirection(CL_SLOT2, 1), 0u);
  // Direction type 1 is left to right, any other non-zero type right to left.
  rig.debug.SetProperty("PrintDirection", 5u, "ESwathBuilder");
  ASSERT_EQ(rig.Set(127), 1u);
  EXPECT_EQ(rig.mode->TestPrintDirection(CL_SLOT1, 0), 0u);
  EXPECT_EQ(rig.mode->TestPrintDirection(CL_SLOT2, 0), 1u);
}

// Colour-to-colour phase and shift written the way the correction is
// described, compared with the object's over every resolution, alignment
// difference and direction type.
struct PhaseShift {
  int phase[2], shift[2];  // [direction]: 0 right to left, 1 left to right
};

PhaseShift Reference(int resolution, int a0, int ac, bool oneWay) {
  int diff = static_cast<std::int16_t>(ac - a0);
  const int sign = diff >= 0 ? 1 : -1;
  const int mag = diff < 0 ? -diff : diff;
  int round = 0, extra = 0, div = 1, mult = 1;
  if (resolution == 300) {
    diff = 0;
  } else if (resolution == 600) {
    const int r = mag % 16;
    div = 16;
    if (r >= 5 && r <= 11) extra = 1;
    if (r >= 12) round = extra = 1;
  } else if (resolution == 1200) {
    const int r = mag % 8;
    div = 8, mult = 2;
    if (r >= 3 && r <= 5 && oneWay) {
      extra = 1;
    } else if (r >= 3 && r <= 5 && mag == 3) {
    } else if (r >= 3) {
      round = extra = 1;
    }
  } else if (resolution == 2400) {
    const int r = mag % 4;
    div = 4, mult = 4;
    if (r == 2 && oneWay) {
      extra = 1;
    } else if (r >= 2) {
      round = extra = 1;
    }
  } else if (resolution == 4800) {
    div = 2, mult = 8;
    if (mag & 2) diff = (((diff - 1) / 2) % 2 != 0) ? diff + 1 : diff - 1;
  }
  const int base = diff / div;
  const int t = base + sign * round, u = base + sign * extra;
  return {{u % mult, -(t % mult)}, {u / mult, -(t / mult)}};
}

TEST(QuessaPrintMode, ColourToColourCorrectionMatchesItsDescription) {
  // Descriptor with slot-1 horizontal resolution r, printing both ways.
  const struct {
    int descriptor, resolution;
  } modes[] = {{3, 300}, {6, 300}, {127, 1200}, {65, 2400}, {80, 4800}};
  for (const auto& mode : modes) {
    for (unsigned directionKey : {0u, 1u}) {  // type 0 (both ways) or 1
      QuessaModeRig rig;
      if (directionKey != 0) rig.debug.SetProperty("PrintDirection", 1u, "ESwathBuilder");
      ASSERT_EQ(rig.Set(mode.descriptor), 1u);
      ASSERT_EQ(rig.mode->m_JobInfo[0].b2HorizontalRes, mode.resolution);
      for (int value = 0; value <= 80; ++value) {
        VCOM::Byte2Type nearBidi[2][3] = {{40, static_cast<VCOM::Byte2Type>(value), static_cast<VCOM::Byte2Type>(80 - value)},
                                          {40, 40, 40}};
        rig.mode->SetAlignmentAdjust(nearBidi, nullptr, nullptr);
        for (int colour = 1; colour <= 2; ++colour) {
          const PhaseShift e = Reference(mode.resolution, 40, nearBidi[0][colour], directionKey != 0);
          for (int dir = 0; dir < 2; ++dir) {
            EXPECT_EQ(rig.mode->m_asb2ColorPhase[colour - 1][dir], e.phase[dir])
                << mode.resolution << " value " << value << " colour " << colour << " dir " << dir;
            EXPECT_EQ(rig.mode->m_asb2ColorShift[colour - 1][dir], e.shift[dir])
                << mode.resolution << " value " << value << " colour " << colour << " dir " << dir;
          }
        }
      }
    }
  }
  // The two described cases at 1200 dpi, printing both ways.
  QuessaModeRig rig;
  ASSERT_EQ(rig.Set(127), 1u);
  VCOM::Byte2Type five[2][3] = {{40, 45, 40}, {40, 40, 40}};
  rig.mode->SetAlignmentAdjust(five, five, nullptr);
  EXPECT_EQ(rig.mode->m_asb2ColorPhase[0][1], -1);
  EXPECT_EQ(rig.mode->m_asb2ColorShift[0][1], 0);
  EXPECT_EQ(rig.mode->m_asb2ColorPhase[0][0], 1);
  EXPECT_EQ(rig.mode->m_asb2ColorShift[0][0], 0);
  VCOM::Byte2Type three[2][3] = {{40, 43, 40}, {40, 40, 40}};
  rig.mode->SetAlignmentAdjust(three, three, nullptr);
  for (int dir = 0; dir < 2; ++dir) {
    EXPECT_EQ(rig.mode->m_asb2ColorPhase[0][dir], 0);
    EXPECT_EQ(rig.mode->m_asb2ColorShift[0][dir], 0);
  }
}

TEST(QuessaPrintMode, HorizontalShiftOfTheColourHeadFollowsItsPhase) {
  // Descriptor 65: slot-1 step 2 (2400 input, 1200 firing).
  QuessaModeRig rig;
  Page page;
  page.descriptor = 65;
  ASSERT_EQ(rig.Set(page), 1u);
  rig.mode->SetSkewAdjust(CL_SLOT1, 8);  // no half-column correction
  ASSERT_EQ(rig.mode->m_JobInfo[0].b2BytesPerUnit, 2);
  rig.mode->m_asb2ColorPhase[0][1] = -1;
  rig.mode->m_asb2ColorShift[0][1] = -2;
  rig.mode->m_asb2ColorPhase[0][0] = 1;
  rig.mode->m_asb2ColorShift[0][0] = 3;
  rig.mode->m_eCurrentDirection = 1;
  std::int16_t shift = 10;
  // new = (2 + 1 + 0) mod 2 = 1, above 0 but d < 0: no carry; shift - 2.
  EXPECT_EQ(rig.mode->CalculateHorizontalShift(0, 1, 0, &shift, CL_SLOT1), 1);
  EXPECT_EQ(shift, 8);
  // new = (2 + 1 + 1) mod 2 = 0, below 1 with d < 0: one less; shift - 2.
  EXPECT_EQ(rig.mode->CalculateHorizontalShift(1, 1, 0, &shift, CL_SLOT1), 0);
  EXPECT_EQ(shift, 5);
  rig.mode->m_eCurrentDirection = 0;
  // new = (2 - 1 + 0) mod 2 = 1, above 0 with d > 0: one more; shift + 3.
  EXPECT_EQ(rig.mode->CalculateHorizontalShift(0, 1, 0, &shift, CL_SLOT1), 1);
  EXPECT_EQ(shift, 9);
  // Colour 0 unchanged; colour 3 moves the phase by one step only.
  EXPECT_EQ(rig.mode->CalculateHorizontalShift(1, 0, 0, &shift, CL_SLOT1), 1);
  EXPECT_EQ(rig.mode->CalculateHorizontalShift(1, 3, 0, &shift, CL_SLOT1), 1);
  EXPECT_EQ(shift, 9);
}

TEST(QuessaPrintMode, HalfColumnRuleBySkewAdjust) {
  struct Case {
    std::int32_t descriptor;
    tagHPECartridgeLocationType slot;
    std::uint16_t skew;
    std::uint8_t colour;
    std::uint16_t nozzle;
    int change;
  };
  const Case cases[] = {
      {127, CL_SLOT2, 3, 1, 160, -1}, {127, CL_SLOT2, 3, 1, 159, 0},  {127, CL_SLOT2, 3, 0, 200, 0},
      {122, CL_SLOT2, 3, 1, 160, 0},  {126, CL_SLOT2, 3, 1, 160, 0},  {127, CL_SLOT2, 8, 1, 200, 0},
      {127, CL_SLOT2, 12, 0, 160, 1}, {127, CL_SLOT2, 12, 1, 160, 0}, {127, CL_SLOT1, 4, 0, 156, -1},
      {127, CL_SLOT1, 4, 0, 155, 0},  {127, CL_SLOT1, 12, 0, 156, 1}, {127, CL_SLOT1, 11, 0, 300, 0},
      {126, CL_SLOT1, 0, 0, 300, 0},  {129, CL_SLOT2, 0, 1, 156, -1},
  };
  for (const Case& c : cases) {
    QuessaModeRig rig;
    ASSERT_EQ(rig.Set(c.descriptor, c.descriptor == 129 ? CT_Kcm : CT_K), 1u);
    rig.mode->SetSkewAdjust(c.slot, c.skew);
    std::int16_t shift = 0;
    rig.mode->CalculateHorizontalShift(0, c.colour, c.nozzle, &shift, c.slot);
    EXPECT_EQ(shift, c.change) << c.descriptor << " slot " << c.slot << " skew " << c.skew << " colour "
                               << int(c.colour) << " nozzle " << c.nozzle;
  }
}

TEST(QuessaPrintMode, RasterLineCorrectionOfTheBlackSlot) {
  const struct {
    std::int32_t descriptor;
    std::uint8_t column;
    std::uint8_t expected;
  } cases[] = {{127, 0, 0xFF}, {48, 0, 0xFF}, {127, 1, 0}, {122, 0, 0}, {126, 0, 0}};
  for (const auto& c : cases) {
    QuessaModeRig rig;
    ASSERT_EQ(rig.Set(c.descriptor), 1u);
    EXPECT_EQ(rig.mode->AdjustRLN(c.column, CL_SLOT2), c.expected) << c.descriptor;
    EXPECT_EQ(rig.mode->AdjustRLN(c.column, CL_SLOT1), 0) << c.descriptor;
  }
}

TEST(QuessaPrintMode, QueueRuleOfTheBlackSlot) {
  QuessaModeRig rig;
  ASSERT_EQ(rig.Set(127), 1u);
  Printhead* heads[2];
  rig.mode->GetPrintheads(heads);
  const unsigned perColour = heads[1]->GetNumberOfQueuesPerColor();
  ASSERT_EQ(perColour, 1u);
  // Descriptor 127: the row parity of the last advance decides.
  rig.mode->m_sb4LastVerticalPosition = 3;
  EXPECT_EQ(rig.mode->GetColorLayerQueueNumber(heads[1], 0, 1), 1);
  EXPECT_EQ(rig.mode->GetColorLayerQueueNumber(heads[1], 0, 0), 0);
  rig.mode->m_sb4LastVerticalPosition = 4;
  EXPECT_EQ(rig.mode->GetColorLayerQueueNumber(heads[1], 0, 1), 0);
  EXPECT_EQ(rig.mode->GetColorLayerQueueNumber(heads[1], 0, 0), 1);
  EXPECT_EQ(rig.mode->GetColorLayerQueueNumber(heads[1], 0, 0, 2), 2);  // drop type 2 adds one
  // The colour head's queue is the plain one.
  EXPECT_EQ(rig.mode->GetColorLayerQueueNumber(heads[0], 0, 2), heads[0]->GetNumberOfQueuesPerColor() * 2);

  // Other descriptors: the nozzle and skew adjust decide.
  QuessaModeRig other;
  ASSERT_EQ(other.Set(48), 1u);
  other.mode->GetPrintheads(heads);
  EXPECT_EQ(other.mode->GetColorLayerQueueNumber(heads[1], 159, 1), 1);
  EXPECT_EQ(other.mode->GetColorLayerQueueNumber(heads[1], 160, 1), 0);
  EXPECT_EQ(other.mode->GetColorLayerQueueNumber(heads[1], 160, 0), 1);
  other.mode->SetSkewAdjust(CL_SLOT2, 7);
  EXPECT_EQ(other.mode->GetColorLayerQueueNumber(heads[1], 160, 1), 1);

  QuessaModeRig plain;
  ASSERT_EQ(plain.Set(128), 1u);
  plain.mode->GetPrintheads(heads);
  EXPECT_EQ(plain.mode->GetColorLayerQueueNumber(heads[1], 300, 1), 1);
}

TEST(QuessaPrintMode, AdvanceKeepsTheLastVerticalPositionAndTheWindows) {
  QuessaModeRig rig;
  ASSERT_EQ(rig.Set(127), 1u);
  rig.movement.advance = 11;
  EXPECT_EQ(rig.mode->GetVerticalMovement(100), 11);
  EXPECT_EQ(rig.mode->m_sb4LastVerticalPosition, 111);
  EXPECT_EQ(rig.mode->InJumpZone(), 0u);
  rig.mode->ResetPrinter();
  EXPECT_EQ(rig.mode->m_sb4LastVerticalPosition, -1);

  QuessaModeRig edge;
  Page page;
  page.edgeToEdge = 1;
  ASSERT_EQ(edge.Set(page), 1u);
  edge.movement.edgeAdvance = 22;
  EXPECT_EQ(edge.mode->GetVerticalMovement(-1), 22);
  EXPECT_EQ(edge.mode->m_sb4LastVerticalPosition, 21);
  Printhead* heads[2];
  edge.mode->GetPrintheads(heads);
  EXPECT_EQ(heads[0]->GetMinNozzle(), 3);
  EXPECT_EQ(heads[0]->GetMaxNozzle(), 70);
  EXPECT_EQ(heads[1]->GetMinNozzle(), 4);
  EXPECT_EQ(heads[1]->GetMaxNozzle(), 80);
  EXPECT_EQ(edge.mode->InJumpZone(), 0u);
}

// The edge-to-edge list written from its description, for a step pair,
// head height, ratio, passes and multiplier.
std::vector<int> ReferenceEdgeList(std::vector<int> steps, int height, int ratio, int passes, int mult) {
  const int n = static_cast<int>(steps.size());
  int maxStep = 0, minStep = height;
  for (int s : steps) maxStep = std::max(maxStep, s), minStep = std::min(minStep, s);
  const int need = (height - 81 + 1) * ratio;
  const int limit = std::min(maxStep - 2, need - maxStep);
  if (need <= maxStep || limit == 0 || passes <= 1) return steps;
  const int k = limit > n * mult ? n * mult : n;
  if (k == 1) return steps;
  const int per = limit / (k - 1);
  const int spread = maxStep - minStep;
  std::vector<int> list(k);
  int extra = 0;
  if (spread == 0) {
    for (int& e : list) e = per;
  } else {
    int v = minStep;
    while (v > per) v -= spread;
    extra = v < per ? (per - v) * k / spread : (limit % (k - 1)) / spread;
    for (int& e : list) e = v;
  }
  while (extra > 0) {
    for (int i = 3; i < k && extra > 0; i += 2, --extra) list[i] += spread;
    for (int i = 0; i < k && extra > 0; i += 2, --extra) list[i] += spread;
  }
  list[1] = maxStep;
  return list;
}

TEST(QuessaPrintMode, EdgeToEdgeScheduleOfEveryMode) {
  for (int d : {2, 3, 4, 6, 48, 49, 50, 55, 65, 66, 69, 79, 80, 81, 85, 93, 100, 104, 116, 117, 118, 119, 120, 121,
                122, 123, 124, 126, 127, 129, 130, 132}) {
    const bool photo = d == 55 || d == 69 || d == 85 || d == 100 || d == 104 || (d >= 116 && d <= 121) || d == 129;
    QuessaModeRig rig;
    Page page;
    page.descriptor = d;
    page.slot2 = photo ? CT_Kcm : CT_K;
    page.edgeToEdge = 1;
    page.bottom = 9000;
    ASSERT_EQ(rig.Set(page), 1u) << d;
    const QuessaPrintModeInfo& m = *rig.mode;
    const bool blackRef = !photo && m.m_bNumberOfQueuesNeeded[1] != 0;
    const int ref = blackRef && m.m_bNumberOfQueuesNeeded[0] == 0 ? 1 : 0;
    Printhead* heads[2];
    rig.mode->GetPrintheads(heads);
    const int height = heads[ref]->GetTotalHeadHeight();
    int ratio = m.m_JobInfo[ref].b2VerticalRes / 600;
    if (ratio == 0) ratio = 1;
    const std::vector<int> steps(m.m_b4Steps, m.m_b4Steps + m.m_bNumSteps);
    const auto expected = ReferenceEdgeList(steps, height, ratio, m.m_bNumPasses[ref], blackRef ? 4 : 2);
    std::vector<int> bottom(m.m_ab2E2EBottomSteps, m.m_ab2E2EBottomSteps + m.m_bNumE2EBottomSteps);
    std::vector<int> top(m.m_ab2E2ETopSteps, m.m_ab2E2ETopSteps + m.m_bNumE2ETopSteps);
    EXPECT_EQ(bottom, expected) << d;
    EXPECT_EQ(top, expected) << d;
    EXPECT_EQ(rig.movement.edgeSetups, 1) << d;
    EXPECT_EQ(std::vector<int>(rig.movement.bottomList.begin(), rig.movement.bottomList.end()), expected) << d;
    EXPECT_EQ(rig.movement.topZoneEnd, 104u * ratio) << d;
    EXPECT_EQ(rig.movement.jumpZoneEnd, 264u * ratio) << d;
    EXPECT_EQ(rig.movement.bottomLimit, m.m_b4BottomRasterLine - 600u * ratio) << d;
    EXPECT_EQ(rig.movement.bottomZoneStart, m.m_b4BottomRasterLine - 360u * ratio) << d;
    for (int s = 0; s < 2; ++s) {
      const int h = heads[s]->GetTotalHeadHeight();
      EXPECT_EQ(m.m_ab2HeadMaxNozzle[s], h - 1);
      EXPECT_EQ(m.m_ab2E2ETopMaxNozzle[s], h - 81);
      EXPECT_EQ(m.m_ab2E2EBottomMaxNozzle[s], h - 81);
    }
  }
}

// A one-step mode whose edge-to-edge limit is not above the multiplier
// leaves a single entry to spread the limit over: the plain step list
// serves. The black head cut to 162 nozzles gives descriptor 123 (one step,
// two passes) a limit of 2 against a multiplier of 4.
TEST(QuessaPrintMode, SingleEntryEdgeToEdgeListKeepsThePlainStep) {
  QuessaModeRig rig;
  rig.debug.SetProperty("Slot2HeadSize", 162u, "ESwathBuilder");
  Page page;
  page.descriptor = 123;
  page.edgeToEdge = 1;
  ASSERT_EQ(rig.Set(page), 1u);
  EXPECT_EQ(rig.mode->m_bNumE2EBottomSteps, 1);
  EXPECT_EQ(rig.mode->m_ab2E2EBottomSteps[0], 162);
  EXPECT_EQ(rig.movement.topList, std::vector<unsigned>{162});
}

TEST(QuessaPrintMode, DebugHeadSizesThatLeaveNoRowsRefuseThePage) {
  const struct {
    const char* key;
    unsigned size;
    std::uint32_t edgeToEdge;
    unsigned result;
  } cases[] = {
      {"Slot1HeadSize", 8, 0, 0},    // H/8 - 2 is below one row in descriptor 80
      {"Slot1HeadSize", 80, 1, 0},   // no edge-to-edge window
      {"Slot1HeadSize", 200, 1, 1},
      {"Slot1HeadSize", 0, 0, 1},    // refused by the head: its own size stands
  };
  for (const auto& c : cases) {
    QuessaModeRig rig;
    rig.debug.SetProperty(c.key, c.size, "ESwathBuilder");
    Page page;
    page.descriptor = 80;
    page.edgeToEdge = c.edgeToEdge;
    EXPECT_EQ(rig.Set(page), c.result) << c.size;
  }
}

// The planner's verdict on the schedule it was given decides the page: one
// it cannot follow (it would advance one row a swath) is refused, on normal
// and on edge-to-edge pages, and the next page with a schedule it can
// follow prints.
TEST(QuessaPrintMode, ScheduleThePlannerCannotFollowRefusesThePage) {
  for (const std::uint32_t edgeToEdge : {0u, 1u}) {
    SCOPED_TRACE(edgeToEdge != 0 ? "edge to edge" : "normal");
    QuessaModeRig rig;
    Page page;
    page.descriptor = 119;
    page.edgeToEdge = edgeToEdge;
    rig.movement.valid = 0;
    EXPECT_EQ(rig.Set(page), 0u);
    rig.movement.valid = 1;
    EXPECT_EQ(rig.Set(page), 1u);
  }
}

TEST(QuessaPrintMode, StaggerAmountsLargerThanTheWindowRefuseThePage) {
  QuessaModeRig ok;
  ok.debug.SetProperty("StaggerAmountSlot1Bank1", 4u, "ESwathBuilder");
  EXPECT_EQ(ok.Set(127), 1u);
  QuessaModeRig bad;
  bad.debug.SetProperty("StaggerAmountSlot1Bank1", 400u, "ESwathBuilder");
  EXPECT_EQ(bad.Set(127), 0u);
}

}  // namespace
}  // namespace quessatest
