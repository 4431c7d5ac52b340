// The paper-advance planner: step cycles and their underfeed tables, the
// normal schedule with its bottom-of-page rules, the edge-to-edge schedule,
// and set-ups it refuses. Expected values are worked by hand from the
// planner's rules or come from the reference arithmetic below, written
// separately from the planner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/brakkan/movement/BrakkanMovement.h"

namespace {

using VCOM::Byte2Type;

// A planner set up with a step list, unit, underfeed divisor and factor;
// main nozzle windows 0..159 (slot 1) and 0..319 (slot 2).
struct PlanArgs {
  std::vector<unsigned int> steps;
  unsigned short unit = 1;
  int divisor = 0;
  unsigned int factor = 16;
};

void Plan(BrakkanMovement& p, PlanArgs plan) {
  unsigned short minimum[2] = {0, 0};
  unsigned short maximum[2] = {159, 319};
  p.InitializeMovement(plan.steps.data(), static_cast<unsigned char>(plan.steps.size()), plan.unit, minimum,
                       maximum, plan.divisor, plan.factor);
}

// --- reference arithmetic ----------------------------------------------------

// Repetitions of the list that fill one head height of 160 pitches.
std::uint64_t RefRepeats(std::uint64_t total, std::uint64_t unit) {
  if (2 * total > 160 * unit) return 1;
  std::uint64_t k = 2;
  while ((k + 1) * total <= 160 * unit) ++k;
  return k;
}

// Rounded 3 * accumulated / d, with the sign of the divisor, as the
// underfeed total reached after the advances so far.
std::int64_t RefTotal(std::int64_t accumulated, std::int64_t cycle, std::int64_t divisor) {
  if (divisor == 0) return 0;
  const std::int64_t d = (12 * cycle) / divisor;
  if (d == 0) return 0;
  if (d > 0) return (3 * accumulated + d / 2) / d;
  return (-3 * accumulated - (-d) / 2) / (-d);
}

// The changes of the total over `count` advances taken cyclically from `steps`.
std::vector<int> RefUnderfeed(const std::vector<unsigned int>& steps, std::size_t count, std::int64_t cycle,
                              int divisor, unsigned int factor, std::int64_t startTotal = 0) {
  std::vector<int> out;
  std::int64_t accumulated = 0;
  std::int64_t last = startTotal;
  for (std::size_t i = 0; i < count; ++i) {
    accumulated += static_cast<std::int64_t>(steps[i % steps.size()]) * factor;
    const std::int64_t total = RefTotal(accumulated, cycle, divisor);
    out.push_back(static_cast<int>(total - last));
    last = total;
  }
  return out;
}

// --- cycles and underfeed ----------------------------------------------------

struct CycleCase {
  const char* name;
  PlanArgs plan;
  unsigned int cycleLength;  // pitches
  unsigned int entries;
};

class Cycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, RepeatTheListOverOneHeadHeight) {
  const CycleCase& c = GetParam();
  BrakkanMovement p;
  Plan(p, c.plan);
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.m_b4CycleLength, c.cycleLength);
  EXPECT_EQ(p.m_b4NumCycleSteps, c.entries);
  EXPECT_EQ(p.m_b4NumStepUnderfeed, c.entries);

  // The same from the reference: repetitions, cycle and underfeed table.
  std::uint64_t total = 0;
  for (unsigned int s : c.plan.steps) total += s;
  const std::uint64_t k = RefRepeats(total, c.plan.unit);
  EXPECT_EQ(p.m_b4CycleLength, k * total / c.plan.unit);
  EXPECT_EQ(p.m_b4NumCycleSteps, (k == 1 ? 1 : k + 1) * c.plan.steps.size());
  const std::vector<int> expected =
      RefUnderfeed(c.plan.steps, c.entries, c.cycleLength, c.plan.divisor, c.plan.factor);
  EXPECT_EQ(std::vector<int>(p.m_ab4StepUnderfeed, p.m_ab4StepUnderfeed + c.entries), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cycles,
    ::testing::Values(
        // 2a > 160 x unit: one entry.
        CycleCase{"one_long_step", {{200}, 1, 3, 16}, 200, 1},
        // A sum of exactly 80 x unit: two lists, three lists of underfeed.
        CycleCase{"sum_of_half_a_head", {{40, 40}, 1, 3, 16}, 160, 6},
        CycleCase{"sum_of_half_a_head_unit_2", {{80, 80}, 2, 4, 8}, 160, 6},
        // Steps 37 and 41, unit 2: four lists, 156 pitches, ten entries.
        CycleCase{"steps_37_41", {{37, 41}, 2, 3, 8}, 156, 10},
        CycleCase{"eight_passes", {{20}, 1, 4, 16}, 160, 9},
        CycleCase{"three_of_uneven_steps", {{5, 7, 9}, 1, 3, 16}, 147, 24},
        CycleCase{"negative_divisor", {{5, 7, 9}, 1, -3, 16}, 147, 24},
        CycleCase{"odd_total_unit_2", {{100}, 2, 3, 8}, 150, 4}),
    [](const ::testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

// Steps 5, 7, 9 at factor 16 and divisor 3: cycle 147, d = 12 x 147 / 3 = 588;
// totals (3 x accumulated + 294) / 588 after 80, 192, 336, 416, 528, 672, 752,
// 864, 1008 are 0, 1, 2, 2, 3, 3, 4, 4, 5.
TEST(Underfeed, HandWorkedSequence) {
  BrakkanMovement p;
  Plan(p, {{5, 7, 9}, 1, 3, 16});
  EXPECT_EQ(std::vector<int>(p.m_ab4StepUnderfeed, p.m_ab4StepUnderfeed + 9),
            (std::vector<int>{0, 1, 1, 0, 1, 0, 1, 0, 1}));
  // A negative divisor turns every change round.
  BrakkanMovement n;
  Plan(n, {{5, 7, 9}, 1, -3, 16});
  for (int i = 0; i < 24; ++i) EXPECT_EQ(n.m_ab4StepUnderfeed[i], -p.m_ab4StepUnderfeed[i]) << i;
}

TEST(Underfeed, DivisorZeroMakesEveryUnderfeedZero) {
  BrakkanMovement p;
  Plan(p, {{37, 41}, 2, 0, 8});
  unsigned short topMin[2] = {0, 0};
  unsigned short topMax[2] = {79, 239};
  unsigned short top[2] = {30, 31};
  unsigned short bottom[2] = {7, 9};
  p.InitializeE2EMovement(100, 300, 0, 5000, nullptr, nullptr, 2, bottom, topMin, topMax, 2, top);
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(p.m_ab4StepUnderfeed[i], 0);
    EXPECT_EQ(p.m_ab4TopUnderfeed[i], 0);
    EXPECT_EQ(p.m_ab4BottomUnderfeed[i], 0);
  }
  for (int i = 0; i < 12; ++i) {
    p.GetVerticalMovement(10 * i);
    EXPECT_EQ(p.GetUnderfeedAdjust(), 0);
  }
}

// The move reports its precomputed entry; once reported, a later
// calculation gives only what is left of the total.
TEST(Underfeed, ReportedUnderfeedCountsTowardsTheTotal) {
  BrakkanMovement p;
  Plan(p, {{5, 7, 9}, 1, 3, 16});
  EXPECT_EQ(p.GetVerticalMovement(-1), 5);
  EXPECT_EQ(p.GetUnderfeedAdjust(), 0);
  EXPECT_EQ(p.GetVerticalMovement(4), 7);
  EXPECT_EQ(p.GetUnderfeedAdjust(), 1);
  EXPECT_EQ(p.m_sb4LastUnderfeedTotal, 1);
  // The same advances calculated again reach a total of 1 after 80 + 112,
  // which was reported already: together they change nothing.
  EXPECT_EQ(p.CalculateUnderfeedAdjust(5), -1);
  EXPECT_EQ(p.CalculateUnderfeedAdjust(7), 1);
  EXPECT_EQ(p.CalculateUnderfeedAdjust(9), 1);
  // Without the report the two give the whole total.
  BrakkanMovement q;
  Plan(q, {{5, 7, 9}, 1, 3, 16});
  q.m_b4CurrentCycleLength = 147;
  EXPECT_EQ(q.CalculateUnderfeedAdjust(5), 0);
  EXPECT_EQ(q.CalculateUnderfeedAdjust(7), 1);
}

// The table repeats every entry count: steps 37 and 41 give ten entries.
TEST(Underfeed, MovesTakeTheirEntryCyclically) {
  BrakkanMovement p;
  Plan(p, {{37, 41}, 2, 3, 8});
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(p.GetVerticalMovement(100), i % 2 == 0 ? 37 : 41);
    EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4StepUnderfeed[i % 10]) << i;
  }
}

// --- normal schedule -------------------------------------------------------------

TEST(NormalSchedule, FirstMoveAfterSetUpOrResetUsesStepZero) {
  BrakkanMovement p;
  Plan(p, {{5, 7, 9}, 1, 3, 16});
  EXPECT_EQ(p.GetMovesThisPage(), 0xFFFF);
  EXPECT_EQ(p.GetMovesSinceLastSkip(), 0xFFFF);
  EXPECT_EQ(p.GetVerticalMovement(-1), 5);
  EXPECT_EQ(p.GetMovesThisPage(), 0);
  EXPECT_EQ(p.GetVerticalMovement(4), 7);
  EXPECT_EQ(p.GetVerticalMovement(11), 9);
  EXPECT_EQ(p.GetVerticalMovement(20), 5);
  EXPECT_EQ(p.GetMovesSinceLastSkip(), 3);
  p.GetUnderfeedAdjust();
  p.ResetPrinter();
  EXPECT_EQ(p.m_sb4LastUnderfeedTotal, 0);
  EXPECT_EQ(p.GetMovesThisPage(), 0xFFFF);
  EXPECT_EQ(p.GetVerticalMovement(-1), 5);
  EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4StepUnderfeed[0]);
  // The skip counter is the set-up's, not the page's.
  EXPECT_EQ(p.GetMovesSinceLastSkip(), 4);
}

struct BopCase {
  const char* name;
  unsigned short unit;
  unsigned int step;
  Byte2Type lastMove;
  int position;
  unsigned int zoneStart;
  unsigned int bottomLine;
  unsigned short bopStep;
  Byte2Type expected;
};

class BottomOfPage : public ::testing::TestWithParam<BopCase> {};

TEST_P(BottomOfPage, AdvanceNearTheBottom) {
  const BopCase& c = GetParam();
  BrakkanMovement p;
  Plan(p, {{c.step}, c.unit, 3, 16});
  unsigned short bop[1] = {c.bopStep};
  p.InitializeBOPMovement(bop, 1, 77, 9, c.zoneStart, c.bottomLine);
  p.m_b2LastMove = c.lastMove;
  EXPECT_EQ(p.GetVerticalMovement(c.position), c.expected);
  EXPECT_EQ(p.m_b2LastMove, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BottomOfPage,
    ::testing::Values(
        BopCase{"far_from_the_zone", 2, 37, 0, 100, 1000, 1100, 6, 37},
        // No bottom raster line: the plain step even inside the zone.
        BopCase{"no_bottom_line", 2, 37, 0, 1050, 1000, 0, 6, 37},
        // Position -1 or 0 never enters the rules.
        BopCase{"start_of_page", 2, 37, 0, -1, 10, 1100, 6, 37},
        BopCase{"position_zero", 2, 37, 0, 0, 10, 1100, 6, 37},
        // Two moves from the zone: half of 70 is 35, same parity as 37;
        // 0 + 35 has bit 1 set.
        BopCase{"two_moves", 2, 37, 0, 930, 1000, 1100, 6, 35},
        // 41 + 35 = 76 has bit 1 clear, 37 < 35 + 2 is false: 35 + 2.
        BopCase{"two_moves_phase_up", 2, 37, 41, 930, 1000, 1100, 6, 37},
        // Half of 74 is 37; 39 + 37 = 76 has bit 1 clear, 37 < 39: 37 - 2.
        BopCase{"two_moves_phase_down", 2, 37, 39, 926, 1000, 1100, 6, 35},
        // One move: 20 rows left, made odd like 37: 21; 0 + 21 has bit 1
        // clear and 37 < 23 is false: 23.
        BopCase{"one_move", 2, 37, 0, 980, 1000, 1100, 6, 23},
        BopCase{"one_move_in_phase", 2, 37, 1, 980, 1000, 1100, 6, 21},
        // Four rows left but at least the bottom step 6, made odd: 7.
        BopCase{"one_move_at_least_the_bottom_step", 1, 37, 0, 996, 1000, 1100, 6, 7},
        // In the zone: 6 after a last move of 1 (7 has bit 1 set), 4 after
        // 3 (9 has it clear); with unit 1 always 6.
        BopCase{"in_zone_keeps_the_step", 2, 37, 1, 1000, 1000, 1100, 6, 6},
        BopCase{"in_zone_takes_two_off", 2, 37, 3, 1000, 1000, 1100, 6, 4},
        BopCase{"in_zone_unit_1", 1, 37, 3, 1000, 1000, 1100, 6, 6},
        BopCase{"in_zone_up_to_six_rows_below", 1, 37, 3, 1100, 1000, 1100, 6, 6},
        // Past the bottom line + 6: every advance is 1.
        BopCase{"past_the_bottom", 1, 37, 3, 1101, 1000, 1100, 6, 1},
        BopCase{"past_the_bottom_unit_2", 2, 37, 3, 1200, 1000, 1100, 6, 1}),
    [](const ::testing::TestParamInfo<BopCase>& i) { return std::string(i.param.name); });

// --- edge-to-edge schedule ---------------------------------------------------------

// Steps 10 (unit 1), top steps 4, bottom steps 2; top zone to 20, jump zone
// to 60, bottom zone from 200; top windows 0..79 and 0..239.
class EdgeToEdge : public ::testing::Test {
 protected:
  void SetUpPlanner(unsigned int bottomLine, unsigned short unit = 1, unsigned short topStep = 4) {
    Plan(p, {{10u * unit}, unit, 3, 16});
    unsigned short bop[1] = {6};
    p.InitializeBOPMovement(bop, 1, 0, 0, 250, bottomLine);
    unsigned short topMin[2] = {0, 0};
    unsigned short topMax[2] = {79, 239};
    unsigned short top[1] = {topStep};
    unsigned short bottom[1] = {2};
    p.InitializeE2EMovement(20, 60, 0, 200, nullptr, nullptr, 1, bottom, topMin, topMax, 1, top);
    ASSERT_EQ(p.IsScheduleValid(), 1u);
  }
  BrakkanMovement p;
};

TEST_F(EdgeToEdge, SetUp) {
  SetUpPlanner(300);
  // Bottom total 2: the largest k with 2k < 160 is 79.
  EXPECT_EQ(p.m_b4EdgeCycleLength, 158u);
  EXPECT_EQ(p.m_b4NumTopUnderfeed, 17u);
  EXPECT_EQ(p.m_b4NumBottomUnderfeed, 17u);
  // 16 steps of 10 reach 154.
  EXPECT_EQ(p.m_b2BottomLead, 16);
  EXPECT_EQ(p.m_fBottomEntryPending, 1u);
  EXPECT_EQ(p.m_sb4LastUnderfeedTotal, 0);
  EXPECT_EQ(p.m_b4UnderfeedAccumulator, 0u);
  // The top table starts from nothing; the bottom one continues from the
  // total the top table reached.
  const std::vector<int> top = RefUnderfeed({4}, 17, 158, 3, 16);
  EXPECT_EQ(std::vector<int>(p.m_ab4TopUnderfeed, p.m_ab4TopUnderfeed + 17), top);
  std::int64_t reached = 0;
  for (int v : top) reached += v;
  EXPECT_EQ(std::vector<int>(p.m_ab4BottomUnderfeed, p.m_ab4BottomUnderfeed + 17),
            RefUnderfeed({2}, 17, 158, 3, 16, reached));
}

TEST_F(EdgeToEdge, TopJumpMiddleAndBottom) {
  SetUpPlanner(300);
  // Start of page: the top window, 80 pitches more, the count restarts.
  EXPECT_EQ(p.GetVerticalMovementE2E(-1), 84);
  EXPECT_EQ(p.GetMovesThisPage(), 0xFFFF);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 79);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 239);
  EXPECT_EQ(p.GetMinNozzle(CL_SLOT1), 0);
  EXPECT_EQ(p.m_b4CurrentCycleLength, 158u);
  EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4TopUnderfeed[65535 % 17]);
  // Top zone: 10 + 4 < 20.
  EXPECT_EQ(p.GetVerticalMovementE2E(10), 4);
  EXPECT_EQ(p.GetMovesThisPage(), 0);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 79);
  EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4TopUnderfeed[0]);
  // Jump zone: the window grows by the advance, the shift only on the
  // per-slot query.
  EXPECT_EQ(p.GetVerticalMovementE2E(30), 4);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 83);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 243);
  EXPECT_EQ(p.GetMaxNozzle(), 79);
  EXPECT_EQ(p.GetMinNozzle(), 0);
  EXPECT_EQ(p.GetVerticalMovementE2E(40), 4);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 87);
  for (int i = 0; i < 30; ++i) p.GetVerticalMovementE2E(40);
  EXPECT_EQ(p.m_sb4JumpShift, 80);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 159);
  EXPECT_EQ(p.InJumpZone(), 0u);
  // Middle: 60 <= 110 < 200, the main window.
  EXPECT_EQ(p.GetVerticalMovementE2E(100), 10);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 159);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 319);
  EXPECT_EQ(p.m_b4CurrentCycleLength, 160u);
  const Byte2Type m = p.GetMovesThisPage();
  EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4StepUnderfeed[m % 17]);
  // Bottom, entered 50 rows late: -50, then 10 - 2 pitches less per move.
  EXPECT_EQ(p.GetVerticalMovementE2E(250), 10);
  EXPECT_EQ(p.m_sb4JumpShift, -58);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 101);
  EXPECT_EQ(p.GetMinNozzle(CL_SLOT1), 0);
  EXPECT_EQ(p.GetVerticalMovementE2E(260), 10);
  EXPECT_EQ(p.m_sb4JumpShift, -66);
  EXPECT_EQ(p.GetVerticalMovementE2E(270), 10);
  EXPECT_EQ(p.GetVerticalMovementE2E(280), 10);
  EXPECT_EQ(p.m_sb4JumpShift, -80);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 79);
  // Once 154 rows are advanced in the zone the bottom steps take over.
  int position = 290;
  for (int i = 4; i < 16; ++i) {
    EXPECT_EQ(p.GetVerticalMovementE2E(position), 10) << i;
    position += 10;
  }
  EXPECT_EQ(p.m_b2BottomDistance, 160);
  EXPECT_EQ(p.GetVerticalMovementE2E(position), 2);
  EXPECT_EQ(p.m_b4CurrentCycleLength, 158u);
  EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4BottomUnderfeed[p.GetMovesThisPage() % 17]);
  EXPECT_EQ(p.m_sb4JumpShift, -80);
  EXPECT_EQ(p.InJumpZone(), 0u);
}

TEST_F(EdgeToEdge, JumpShiftCountsPitchesRoundedUp) {
  // Unit 2, top step 5: 3 pitches per move.
  SetUpPlanner(300, 2, 5);
  EXPECT_EQ(p.GetVerticalMovementE2E(-1), 165);
  EXPECT_EQ(p.GetVerticalMovementE2E(30), 5);
  EXPECT_EQ(p.m_sb4JumpShift, 3);
  EXPECT_EQ(p.GetVerticalMovementE2E(30), 5);
  EXPECT_EQ(p.m_sb4JumpShift, 6);
}

TEST_F(EdgeToEdge, WithoutABottomLineEveryMoveIsABottomMove) {
  SetUpPlanner(0);
  // Position -1 is an ordinary position; the pending entry waits for a
  // position past the zone start.
  EXPECT_EQ(p.GetVerticalMovementE2E(-1), 10);
  EXPECT_EQ(p.m_sb4JumpShift, -8);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 151);
  EXPECT_EQ(p.m_fBottomEntryPending, 0u);
  EXPECT_EQ(p.GetVerticalMovementE2E(30), 10);
  EXPECT_EQ(p.m_sb4JumpShift, -16);
}

TEST(NormalSchedule, WithoutABottomLineAlwaysThePlainStep) {
  BrakkanMovement p;
  Plan(p, {{37, 41}, 2, 3, 8});
  unsigned short bop[1] = {6};
  p.InitializeBOPMovement(bop, 1, 0, 0, 100, 0);
  for (int position : {-1, 0, 50, 99, 100, 500, 100000}) {
    const Byte2Type a = p.GetVerticalMovement(position);
    EXPECT_TRUE(a == 37 || a == 41) << position;
  }
}

TEST(EdgeCycle, HalfAHeadOfBottomStepsIsOneList) {
  // 2 x 80 is not below 160: one list, while the normal schedule repeats it.
  BrakkanMovement p;
  Plan(p, {{40, 40}, 1, 3, 16});
  unsigned short topMin[2] = {0, 0};
  unsigned short topMax[2] = {79, 239};
  unsigned short top[1] = {10};
  unsigned short bottom[2] = {40, 40};
  p.InitializeE2EMovement(20, 60, 0, 200, nullptr, nullptr, 2, bottom, topMin, topMax, 1, top);
  EXPECT_EQ(p.m_b4EdgeCycleLength, 80u);
  EXPECT_EQ(p.m_b4CycleLength, 160u);
  // Bottom steps 30 and 20: 50, the largest multiple below 160 is 150.
  unsigned short bottom2[2] = {30, 20};
  p.InitializeE2EMovement(20, 60, 0, 200, nullptr, nullptr, 2, bottom2, topMin, topMax, 1, top);
  EXPECT_EQ(p.m_b4EdgeCycleLength, 150u);
}

// --- refused set-ups -----------------------------------------------------------------

TEST(RefusedSetUp, MainScheduleTheTablesCannotHold) {
  struct Case {
    const char* name;
    std::vector<unsigned int> steps;
    unsigned short unit;
  };
  const std::vector<Case> cases = {
      {"no_steps", {}, 1},
      {"steps_sum_to_zero", {0, 0, 0}, 1},
      {"unit_zero", {20}, 0},
      // One row per move repeats 160 times: 161 underfeed entries.
      {"cycle_too_long", {1}, 1},
      {"list_too_long", std::vector<unsigned int>(65, 100), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrakkanMovement p;
    Plan(p, {{37, 41}, 2, 3, 8});
    ASSERT_EQ(p.IsScheduleValid(), 1u);
    Plan(p, {c.steps, c.unit, 3, 16});
    EXPECT_EQ(p.IsScheduleValid(), 0u);
    // The planner stays safe: advances of one row, no underfeed.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(p.GetVerticalMovement(i), 1);
      EXPECT_EQ(p.GetUnderfeedAdjust(), 0);
      EXPECT_EQ(p.GetVerticalMovementE2E(i - 1), 1);
    }
    // A later good set-up is followed again.
    Plan(p, {{37, 41}, 2, 3, 8});
    EXPECT_EQ(p.IsScheduleValid(), 1u);
    EXPECT_EQ(p.GetVerticalMovement(100), 37);
  }
}

TEST(RefusedSetUp, EdgeListsThePlannerCannotFollow) {
  struct Case {
    const char* name;
    std::vector<unsigned short> top;
    std::vector<unsigned short> bottom;
  };
  const std::vector<Case> cases = {
      {"no_top_steps", {}, {2}},
      {"no_bottom_steps", {4}, {}},
      {"top_steps_sum_to_zero", {0, 0}, {2}},
      {"bottom_steps_sum_to_zero", {4}, {0}},
      {"top_list_too_long", std::vector<unsigned short>(17, 4), {2}},
      {"bottom_list_too_long", {4}, std::vector<unsigned short>(17, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrakkanMovement p;
    Plan(p, {{10}, 1, 3, 16});
    unsigned short topMin[2] = {0, 0};
    unsigned short topMax[2] = {79, 239};
    std::vector<unsigned short> top = c.top;
    std::vector<unsigned short> bottom = c.bottom;
    top.push_back(0);
    bottom.push_back(0);
    p.InitializeE2EMovement(20, 60, 0, 200, nullptr, nullptr, static_cast<unsigned char>(c.bottom.size()),
                            bottom.data(), topMin, topMax, static_cast<unsigned char>(c.top.size()), top.data());
    EXPECT_EQ(p.IsScheduleValid(), 0u);
    EXPECT_EQ(p.GetVerticalMovementE2E(-1), 1);
    // The next page's set-up starts afresh.
    Plan(p, {{10}, 1, 3, 16});
    EXPECT_EQ(p.IsScheduleValid(), 1u);
  }
}

// With 426 rows per pitch the bottom lead (154 x 426) is beyond what the
// 16-bit step sum can reach: the search stops and the set-up fails.
TEST(RefusedSetUp, BottomLeadOutOfReach) {
  BrakkanMovement p;
  Plan(p, {{60000}, 426, 3, 16});
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  unsigned short topMin[2] = {0, 0};
  unsigned short topMax[2] = {79, 239};
  unsigned short top[1] = {100};
  unsigned short bottom[1] = {100};
  p.InitializeE2EMovement(20, 60, 0, 200, nullptr, nullptr, 1, bottom, topMin, topMax, 1, top);
  EXPECT_EQ(p.IsScheduleValid(), 0u);
}

TEST(Factory, MakesTheBrakkanPlannerByName) {
  FACTORY::MovementBrakkanFactory factory;
  std::unique_ptr<Movement> m(static_cast<Movement*>(factory.CreateObject("BrakkanMovement")));
  ASSERT_NE(m, nullptr);
  EXPECT_NE(dynamic_cast<BrakkanMovement*>(m.get()), nullptr);
  EXPECT_EQ(factory.CreateObject("HollundMovement"), nullptr);
  EXPECT_EQ(factory.CreateObject("BrakkanMovement "), nullptr);
  EXPECT_EQ(factory.CreateObject(nullptr), nullptr);
  EXPECT_EQ(factory.CreateElement("BrakkanMovement"), nullptr);
}

// The interface's set-ups that the planner does not use change nothing.
TEST(Interface, UnusedSetUpsDoNothing) {
  BrakkanMovement p;
  Plan(p, {{37, 41}, 2, 3, 8});
  unsigned int steps[1] = {5};
  unsigned short pair[2] = {1, 2};
  Movement& m = p;
  m.InitializeMovement(steps, 1, static_cast<tagBinaryCMYKDescriptor>(6));
  m.InitializeTOPMovement(3, 4);
  m.InitializeTOPMovement(1, 1, pair, pair, 1, pair);
  m.InitializeMidMovement(1, 1, pair, pair, 1, pair);
  m.InitializeTransitionMovement(1, 1, pair, pair, 1, pair);
  m.InitializeStayMovement(1, 1, pair, pair, 1, pair);
  m.InitializeFinalMovement(1, 1, pair, pair, 1, pair);
  m.TestInvariant(nullptr, 0);
  EXPECT_EQ(m.GetVerticalMovement(100), 37);
  EXPECT_EQ(m.GetVerticalMovement(137), 41);
  EXPECT_EQ(m.InJumpZone(), 0u);
  EXPECT_EQ(m.GetMaxNozzle(CL_ENDOF), 0);
}

}  // namespace

namespace {

// Worked by hand: steps 10 and 11 reach 154 pitches after 15 steps, an odd
// lead, so the bottom step that lies the lead ahead is the other entry of a
// two-step bottom list than the one of the move itself. The window shrinks
// by the normal step less the lead-ahead bottom step.
TEST(EdgeToEdgeBottom, WindowShrinksByTheStepLessTheBottomStepTheLeadAhead) {
  BrakkanMovement p;
  Plan(p, {{10, 11}, 1, 3, 16});
  unsigned short bop[1] = {6};
  p.InitializeBOPMovement(bop, 1, 0, 0, 250, 300);
  unsigned short topMin[2] = {0, 0};
  unsigned short topMax[2] = {79, 239};
  unsigned short top[1] = {4};
  unsigned short bottom[2] = {2, 4};
  p.InitializeE2EMovement(20, 60, 0, 200, nullptr, nullptr, 2, bottom, topMin, topMax, 1, top);
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.m_b2BottomLead, 15);
  // Bottom total 6: the largest multiple below 160 is 156.
  EXPECT_EQ(p.m_b4EdgeCycleLength, 156u);

  EXPECT_EQ(p.GetVerticalMovementE2E(-1), 84);
  // Moves 0..3 at 250, 260, 271, 281: entering 50 rows late gives -50, then
  // 10 - 4, 11 - 2, 10 - 4, 11 - 2 pitches less, down to -80.
  const int positions[4] = {250, 260, 271, 281};
  const Byte2Type advances[4] = {10, 11, 10, 11};
  const int shifts[4] = {-56, -65, -71, -80};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.GetVerticalMovementE2E(positions[i]), advances[i]);
    EXPECT_EQ(p.m_sb4JumpShift, shifts[i]);
    EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 159 + shifts[i]);
    EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 319 + shifts[i]);
    EXPECT_EQ(p.GetMinNozzle(CL_SLOT2), 0);
  }
  // Moves 4..14 keep the normal steps (147 rows after move 13, 157 after
  // 14); then the bottom steps of the move itself: 4 at move 15, 2 at 16.
  int position = 292;
  for (int m = 4; m <= 14; ++m) {
    const Byte2Type expected = m % 2 == 0 ? 10 : 11;
    EXPECT_EQ(p.GetVerticalMovementE2E(position), expected) << m;
    position += expected;
  }
  EXPECT_EQ(p.m_b2BottomDistance, 157);
  EXPECT_EQ(p.GetVerticalMovementE2E(position), 4);
  EXPECT_EQ(p.m_b4CurrentCycleLength, 156u);
  EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4BottomUnderfeed[15]);
  EXPECT_EQ(p.GetVerticalMovementE2E(position + 4), 2);
  EXPECT_EQ(p.m_sb4CurrentUnderfeed, p.m_ab4BottomUnderfeed[0]);
  EXPECT_EQ(p.m_sb4JumpShift, -80);
}

}  // namespace

namespace {

// The jump shift stays within 80 pitches either way. A bottom list whose
// steps are larger than the normal ones (4 against 12 here, 8 pitches a
// move) would widen the window by 8 pitches a move past the whole head.
TEST(EdgeToEdgeBottom, ShiftNeverExceedsEighty) {
  BrakkanMovement p;
  Plan(p, {{4}, 1, 3, 16});
  unsigned short bop[1] = {6};
  p.InitializeBOPMovement(bop, 1, 0, 0, 5000, 0);
  unsigned short topMin[2] = {0, 0};
  unsigned short topMax[2] = {79, 239};
  unsigned short top[1] = {4};
  unsigned short bottom[1] = {12};
  p.InitializeE2EMovement(20, 60, 0, 1000, nullptr, nullptr, 1, bottom, topMin, topMax, 1, top);
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  int position = 100;
  for (int move = 1; move <= 12; ++move) {
    position += p.GetVerticalMovementE2E(position);
    EXPECT_EQ(p.m_sb4JumpShift, std::min(8 * move, 80)) << move;
  }
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 239);
}

// A bottom zone that starts past 2^31 rows, with the zone rules off, enters
// the zone at once; the rows between it and the position do not fit 32
// signed bits, and the window is as small as it gets.
TEST(EdgeToEdgeBottom, FarZoneStartShrinksTheWindowFully) {
  BrakkanMovement p;
  Plan(p, {{10}, 1, 3, 16});
  unsigned short topMin[2] = {0, 0};
  unsigned short topMax[2] = {79, 239};
  unsigned short top[1] = {4};
  unsigned short bottom[1] = {2};
  p.InitializeE2EMovement(20, 60, 0, 0x80000001u, nullptr, nullptr, 1, bottom, topMin, topMax, 1, top);
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.GetVerticalMovementE2E(5), 10);
  EXPECT_EQ(p.m_sb4JumpShift, -80);
  EXPECT_EQ(p.GetVerticalMovementE2E(15), 10);
  EXPECT_EQ(p.m_sb4JumpShift, -80);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 239);
}

}  // namespace
