// The family-r paper-advance planner: step cycles and their underfeed
// tables, the normal schedule with its bottom-of-page rules, the
// edge-to-edge schedule with its nozzle window, the set-ups it refuses, and
// the whole planner against a reference written from the rules on random
// set-ups. Expected values are worked by hand from the rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/hollund/movement/HollundMovement.h"
#include "tests/platform/hollund/movement/ReferencePlanner.h"

namespace vsd::test {
namespace {

using VCOM::Byte2Type;

// The print-mode object's per-head pairs: normal 0..311 and 0..319, edge to
// edge 0..(height - 81).
unsigned short kMin[2] = {0, 0};
unsigned short kMax[2] = {311, 319};
unsigned short kE2EMin[2] = {0, 0};
unsigned short kE2EMax[2] = {231, 239};

struct Cycle {
  std::vector<unsigned int> steps;
  unsigned short unit = 1;
  int divisor = 0;
  unsigned int factor = 1;
};

void Plan(HollundMovement& p, Cycle c) {
  p.InitializeMovement(c.steps.data(), static_cast<unsigned char>(c.steps.size()), c.unit, kMin, kMax, c.divisor,
                       c.factor);
}

// --- the field table: every field with its width, in declaration order ------

template <typename T, typename U>
constexpr bool kSame = std::is_same_v<T, U>;
using H = HollundMovement;
static_assert(kSame<decltype(H::mLastMove), std::uint16_t> && kSame<decltype(H::mMovesThisPage), std::uint16_t> &&
              kSame<decltype(H::mMovesSinceLastSkip), std::uint16_t>);
static_assert(kSame<decltype(H::mSteps), std::uint32_t[64]> && kSame<decltype(H::mStepUnderfeed), std::int32_t[64]> &&
              kSame<decltype(H::mTopUnderfeed), std::int32_t[64]> &&
              kSame<decltype(H::mBottomUnderfeed), std::int32_t[64]>);
static_assert(kSame<decltype(H::mPageLength), std::uint32_t> && kSame<decltype(H::mBOPSteps), std::uint16_t[64]> &&
              kSame<decltype(H::mBOPDistance), std::uint32_t> && kSame<decltype(H::mBOPZoneStart), std::uint32_t> &&
              kSame<decltype(H::mBOPFinalMoves), std::uint8_t> && kSame<decltype(H::mNumSteps), std::uint8_t> &&
              kSame<decltype(H::mNumBOPSteps), std::uint8_t>);
static_assert(kSame<decltype(H::mUnit), std::uint16_t> && kSame<decltype(H::mBottomTravel), std::uint16_t> &&
              kSame<decltype(H::mE2EBottomStart), std::uint32_t> &&
              kSame<decltype(H::mCurMinNozzles), std::uint16_t*> && kSame<decltype(H::mCurMaxNozzles), std::uint16_t*> &&
              kSame<decltype(H::mMinNozzles), std::uint16_t[2]> && kSame<decltype(H::mMaxNozzles), std::uint16_t[2]>);
static_assert(kSame<decltype(H::mE2ETopEnd), std::uint32_t> && kSame<decltype(H::mE2EJumpEnd), std::uint32_t> &&
              kSame<decltype(H::mE2ELimit), std::uint32_t> &&
              kSame<decltype(H::mE2EFirstMinNozzles), std::uint16_t[2]> &&
              kSame<decltype(H::mE2EFirstMaxNozzles), std::uint16_t[2]> &&
              kSame<decltype(H::mE2EMinNozzles), std::uint16_t[2]> &&
              kSame<decltype(H::mE2EMaxNozzles), std::uint16_t[2]>);
static_assert(kSame<decltype(H::mNumTopSteps), std::uint8_t> && kSame<decltype(H::mTopSteps), std::uint32_t[16]> &&
              kSame<decltype(H::mNumBottomSteps), std::uint8_t> &&
              kSame<decltype(H::mBottomSteps), std::uint32_t[16]> && kSame<decltype(H::mJumpCount), std::int32_t> &&
              kSame<decltype(H::mTopZone), std::uint32_t> && kSame<decltype(H::mBottomStepsTo300), std::uint16_t>);
static_assert(kSame<decltype(H::mUnderfeedDivisor), std::int32_t> &&
              kSame<decltype(H::mUnderfeedAccumulator), std::int32_t> &&
              kSame<decltype(H::mBottomCycleLength), std::uint32_t> && kSame<decltype(H::mCycleLength), std::uint32_t> &&
              kSame<decltype(H::mCycleEntries), std::uint32_t> && kSame<decltype(H::mCurrentStep), std::uint32_t> &&
              kSame<decltype(H::mLastUnderfeed), std::int32_t> && kSame<decltype(H::mUnderfeedFactor), std::uint32_t> &&
              kSame<decltype(H::mCurrentUnderfeed), std::int32_t>);
static_assert(kSame<decltype(H::mNumStepUnderfeed), std::uint32_t> &&
              kSame<decltype(H::mNumBottomUnderfeed), std::uint32_t> &&
              kSame<decltype(H::mNumTopUnderfeed), std::uint32_t> && kSame<decltype(H::mInJumpZone), std::uint32_t>);

TEST(HollundMovementFields, TheConstructorClearsTheTablesCountersAndUnderfeedState) {
  HollundMovement p;
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(p.mSteps[i], 0u);
    EXPECT_EQ(p.mStepUnderfeed[i], 0);
    EXPECT_EQ(p.mTopUnderfeed[i], 0);
    EXPECT_EQ(p.mBottomUnderfeed[i], 0);
    EXPECT_EQ(p.mBOPSteps[i], 0u);
  }
  EXPECT_EQ(p.mMovesThisPage, 0u);
  EXPECT_EQ(p.mJumpCount, 0);
  EXPECT_EQ(p.mUnderfeedAccumulator, 0);
  EXPECT_EQ(p.mLastUnderfeed, 0);
  EXPECT_EQ(p.mCurrentUnderfeed, 0);
  EXPECT_EQ(p.mPageLength, 0u);
  EXPECT_EQ(p.InJumpZone(), 0u);
  // Before the first edge-to-edge advance the normal pair is in force.
  EXPECT_EQ(p.mCurMinNozzles, p.mMinNozzles);
  EXPECT_EQ(p.mCurMaxNozzles, p.mMaxNozzles);
  // Nothing set up yet: not a schedule to print with.
  EXPECT_EQ(p.IsScheduleValid(), 0u);
}

// --- the slot table: what each operation does through the interface ---------

// The operations that do nothing leave every byte of the object as it was.
TEST(HollundMovementSlots, TheEmptyOperationsChangeNothing) {
  HollundMovement p;
  Plan(p, {{100, 104}, 2, 3, 1});
  unsigned short bop[1] = {6};
  p.InitializeBOPMovement(bop, 1, 40, 2, 960, 1000);
  Movement& m = p;
  unsigned int steps[2] = {7, 9};
  unsigned short list[2] = {5, 5};
  char text[4] = "x";
  const std::vector<std::pair<const char*, std::function<void()>>> empty = {
      {"InitializeMovement(descriptor)", [&] { m.InitializeMovement(steps, 2, static_cast<tagBinaryCMYKDescriptor>(4)); }},
      {"InitializeTOPMovement(2)", [&] { m.InitializeTOPMovement(static_cast<unsigned short>(5), 9u); }},
      {"InitializeTOPMovement(6)", [&] { m.InitializeTOPMovement(1u, 2, list, list, 2, list); }},
      {"InitializeMidMovement", [&] { m.InitializeMidMovement(1u, 2, list, list, 2, list); }},
      {"InitializeTransitionMovement", [&] { m.InitializeTransitionMovement(1u, 2, list, list, 2, list); }},
      {"InitializeStayMovement", [&] { m.InitializeStayMovement(1u, 2, list, list, 2, list); }},
      {"InitializeFinalMovement", [&] { m.InitializeFinalMovement(1u, 2, list, list, 2, list); }},
      {"TestInvariant", [&] { m.TestInvariant(text, 3); }},
  };
  for (const auto& [name, call] : empty) {
    SCOPED_TRACE(name);
    std::vector<unsigned char> before(sizeof p);
    std::memcpy(before.data(), static_cast<const void*>(&p), sizeof p);
    call();
    EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(&p), sizeof p), 0);
  }
}

TEST(HollundMovementSlots, TheReadingOperationsReportTheirFields) {
  HollundMovement p;
  Movement& m = p;
  p.mMovesThisPage = 17;
  p.mMovesSinceLastSkip = 23;
  p.mMinNozzles[0] = 4;
  p.mMinNozzles[1] = 5;
  p.mMaxNozzles[0] = 300;
  p.mMaxNozzles[1] = 310;
  p.mJumpCount = -7;
  EXPECT_EQ(m.GetMovesThisPage(), 17u);
  EXPECT_EQ(m.GetMovesSinceLastSkip(), 23u);
  // The slot-less forms read entry 0 without the jump count.
  EXPECT_EQ(m.GetMaxNozzle(), 300u);
  EXPECT_EQ(m.GetMinNozzle(), 4u);
  EXPECT_EQ(m.GetMaxNozzle(CL_SLOT1), 293u);
  EXPECT_EQ(m.GetMaxNozzle(CL_SLOT2), 303u);
  EXPECT_EQ(m.GetMinNozzle(CL_SLOT2), 5u);
  EXPECT_EQ(m.InJumpZone(), 0u);
  // GetUnderfeedAdjust hands out the chosen increment and books it.
  p.mCurrentUnderfeed = 3;
  p.mLastUnderfeed = 10;
  EXPECT_EQ(m.GetUnderfeedAdjust(), 3);
  EXPECT_EQ(p.mLastUnderfeed, 13);
  // The two-argument form sets the step, then calculates.
  p.mUnderfeedDivisor = 0;
  EXPECT_EQ(m.CalculateUnderfeedAdjust(5u, 77u), -13);
  EXPECT_EQ(p.mCurrentStep, 77u);
  // ResetPrinter restarts the move counter and the reported total only.
  p.mUnderfeedAccumulator = 99;
  m.ResetPrinter();
  EXPECT_EQ(p.mMovesThisPage, 0xFFFFu);
  EXPECT_EQ(p.mLastUnderfeed, 0);
  EXPECT_EQ(p.mUnderfeedAccumulator, 99);
}

// --- cycles and underfeed ----------------------------------------------------

struct CycleCase {
  const char* name;
  Cycle cycle;
  unsigned int repetitions;
  unsigned int entries;
  unsigned int length;  // units
};

class Cycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(Cycles, RepeatTheStepsWithinTheCycle) {
  const CycleCase& c = GetParam();
  HollundMovement p;
  Plan(p, c.cycle);
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.mCycleEntries, c.entries);
  EXPECT_EQ(p.mNumStepUnderfeed, c.entries);
  EXPECT_EQ(p.mCycleLength, c.length);
  unsigned int sum = 0;
  for (unsigned int s : c.cycle.steps) sum += s;
  EXPECT_EQ(c.entries, c.repetitions * c.cycle.steps.size());
  EXPECT_EQ(c.length, c.repetitions * sum / c.cycle.unit);
  EXPECT_EQ(p.GetMovesThisPage(), 0xFFFFu);
  EXPECT_EQ(p.GetMovesSinceLastSkip(), 0xFFFFu);
  EXPECT_EQ(p.mUnderfeedAccumulator, 0);
  EXPECT_EQ(p.mLastUnderfeed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cycles,
    ::testing::Values(
        // S = 204, 312 x 2 = 624: 612 <= 624 < 816, three repetitions.
        CycleCase{"steps_100_104_unit_2", {{100, 104}, 2, 3, 1}, 3, 6, 306},
        // One step above 156 units is used once though below 312 units.
        CycleCase{"single_step_157_units", {{314}, 2, 0, 1}, 1, 1, 157},
        CycleCase{"single_step_200_unit_1", {{200}, 1, 0, 1}, 1, 1, 200},
        // Exactly 156 units: twice.
        CycleCase{"single_step_156_units", {{156}, 1, 0, 1}, 2, 2, 312},
        CycleCase{"steps_10_unit_1", {{10}, 1, 0, 1}, 31, 31, 310},
        // A step list beyond 312 units altogether is still used once.
        CycleCase{"long_list", {{400, 10}, 1, 0, 1}, 1, 2, 410},
        CycleCase{"eight_steps_unit_4", {{20, 20, 20, 20, 20, 20, 20, 20}, 4, 0, 1}, 7, 56, 280}),
    [](const ::testing::TestParamInfo<CycleCase>& i) { return std::string(i.param.name); });

struct UnderfeedCase {
  const char* name;
  int divisor;
  unsigned int factor;
  std::vector<int> table;
};

class Underfeed : public ::testing::TestWithParam<UnderfeedCase> {};

// Steps 100, 104, unit 2, cycle 306: d = 4 x 306 / divisor, and the entries
// are the changes of (3 acc + d / 2) / d with acc = 100, 204, 304, 408, 508,
// 612 times the factor.
TEST_P(Underfeed, TheTableHoldsTheIncrementsOfTheRoundedTotal) {
  const UnderfeedCase& c = GetParam();
  HollundMovement p;
  Plan(p, {{100, 104}, 2, c.divisor, c.factor});
  ASSERT_EQ(p.mNumStepUnderfeed, c.table.size());
  EXPECT_EQ(std::vector<int>(p.mStepUnderfeed, p.mStepUnderfeed + c.table.size()), c.table);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Underfeed,
    ::testing::Values(
        // d = 408: totals 504/408 = 1, 816/408 = 2, 1116/408 = 2, 1428/408 = 3,
        // 1728/408 = 4, 2040/408 = 5.
        UnderfeedCase{"divisor_3", 3, 1, {1, 1, 0, 1, 1, 1}},
        // d = -408: the same magnitudes with the sign of the divisor.
        UnderfeedCase{"divisor_minus_3", -3, 1, {-1, -1, 0, -1, -1, -1}},
        // d = 1224 / 100 = 12: (300 + 6) / 12 = 25, (612 + 6) / 12 = 51, 76, 102, 127, 153.
        UnderfeedCase{"divisor_100", 100, 1, {25, 26, 25, 26, 25, 26}},
        // d = 1224 / 2000 = 0: no correction.
        UnderfeedCase{"divisor_too_large", 2000, 1, {0, 0, 0, 0, 0, 0}},
        UnderfeedCase{"divisor_0", 0, 7, {0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<UnderfeedCase>& i) { return std::string(i.param.name); });

TEST(HollundMovementUnderfeed, DivisorZeroGivesNoCorrection) {
  HollundMovement p;
  Plan(p, {{100, 104}, 2, 0, 50});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.CalculateUnderfeedAdjust(1000u), 0);
  EXPECT_EQ(p.CalculateUnderfeedAdjust(1000u, 10u), 0);
}

TEST(HollundMovementUnderfeed, AfterResetPrinterTheWholeRoundedTotalIsReported) {
  HollundMovement p;
  Plan(p, {{100, 104}, 2, 3, 1});
  // d = 408: acc 100 -> total 1, acc 200 -> (600 + 204) / 408 = 1.
  EXPECT_EQ(p.CalculateUnderfeedAdjust(100u, 306u), 1);
  EXPECT_EQ(p.CalculateUnderfeedAdjust(100u), 0);
  p.ResetPrinter();
  // acc 300: (900 + 204) / 408 = 2, all of it reported again.
  EXPECT_EQ(p.CalculateUnderfeedAdjust(100u), 2);
}

TEST(HollundMovementUnderfeed, AnAdvanceCarriesItsPrecomputedIncrement) {
  HollundMovement p;
  Plan(p, {{100, 104}, 2, 3, 1});
  const std::vector<int> table = {1, 1, 0, 1, 1, 1};
  for (int i = 0; i < 8; ++i) {
    p.GetVerticalMovement(-1);
    EXPECT_EQ(p.GetUnderfeedAdjust(), table[i % 6]) << i;
  }
}

// --- the normal schedule -----------------------------------------------------

TEST(HollundMovementNormal, TheFirstAdvanceUsesStepIndexZero) {
  HollundMovement p;
  Plan(p, {{7, 9, 11}, 1, 0, 1});
  EXPECT_EQ(p.GetMovesThisPage(), 0xFFFFu);
  EXPECT_EQ(p.GetVerticalMovement(-1), 7u);
  EXPECT_EQ(p.GetMovesThisPage(), 0u);
  EXPECT_EQ(p.GetVerticalMovement(6), 9u);
  EXPECT_EQ(p.GetVerticalMovement(15), 11u);
  EXPECT_EQ(p.GetVerticalMovement(26), 7u);
  p.ResetPrinter();
  EXPECT_EQ(p.GetMovesThisPage(), 0xFFFFu);
  EXPECT_EQ(p.GetVerticalMovement(-1), 7u);
  // The second counter runs on.
  EXPECT_EQ(p.GetMovesSinceLastSkip(), 4u);
}

struct BottomCase {
  const char* name;
  unsigned short unit;
  unsigned int step;
  unsigned short lastMove;
  unsigned short bop;
  unsigned int zoneStart;
  unsigned int pageLength;
  int pos;
  unsigned int advance;
};

class Bottom : public ::testing::TestWithParam<BottomCase> {};

TEST_P(Bottom, AdvancesNearTheBottomOfThePage) {
  const BottomCase& c = GetParam();
  HollundMovement p;
  Plan(p, {{c.step}, c.unit, 0, 1});
  unsigned short bop[1] = {c.bop};
  p.InitializeBOPMovement(bop, 1, 30, 3, c.zoneStart, c.pageLength);
  p.mLastMove = c.lastMove;
  EXPECT_EQ(p.GetVerticalMovement(c.pos), c.advance);
  EXPECT_EQ(p.mLastMove, c.advance);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Bottom,
    ::testing::Values(
        // Far from the zone: the step.
        BottomCase{"far", 2, 10, 4, 6, 1000, 1030, 500, 10},
        // No page length, or the top of the page: the step.
        BottomCase{"no_page_length", 2, 10, 4, 6, 507, 0, 500, 10},
        BottomCase{"top_of_page", 2, 10, 4, 6, 7, 30, 0, 10},
        // One move from the zone, 7 rows: 7 takes the step's parity (8);
        // 4 + 8 has bit 1 clear and 10 >= 8 + 2, so 8 + 2.
        BottomCase{"one_move_parity_example", 2, 10, 4, 6, 507, 537, 500, 10},
        // The same with last move 2: 2 + 8 has bit 1 set, 8 stays.
        BottomCase{"one_move_bit_1_set", 2, 10, 2, 6, 507, 537, 500, 8},
        // Unit 1: parity only.
        BottomCase{"one_move_unit_1", 1, 10, 4, 6, 507, 537, 500, 8},
        // The bottom-of-page step when it is larger than the rest.
        BottomCase{"one_move_bop_larger", 1, 10, 4, 9, 505, 537, 500, 10},
        // Two moves from the zone, 15 rows: half is 7, parity 8; 4 + 8: 10
        // < 8 + 2 is false, so 10.
        BottomCase{"two_moves", 2, 10, 4, 6, 515, 545, 500, 10},
        BottomCase{"two_moves_unit_1", 1, 10, 4, 6, 515, 545, 500, 8},
        // In the zone: the bottom-of-page step, 2 less when bit 1 of it
        // plus the last move is clear (unit 2).
        BottomCase{"in_zone", 2, 10, 4, 6, 500, 530, 510, 6},
        BottomCase{"in_zone_bit_1_clear", 2, 10, 2, 6, 500, 530, 510, 4},
        BottomCase{"in_zone_unit_1", 1, 10, 2, 6, 500, 530, 510, 6},
        // The last row the step may reach is the page length + 6.
        BottomCase{"in_zone_last", 1, 10, 2, 6, 500, 530, 530, 6},
        // Past the zone: every advance is 1.
        BottomCase{"past_zone", 1, 10, 2, 6, 500, 530, 531, 1},
        BottomCase{"past_zone_unit_2", 2, 10, 4, 6, 500, 530, 600, 1}),
    [](const ::testing::TestParamInfo<BottomCase>& i) { return std::string(i.param.name); });

// --- the edge-to-edge schedule -------------------------------------------------

// The print-mode object's edge-to-edge set-up for a page of `length` rows.
void PlanE2E(HollundMovement& p, unsigned short u, unsigned int length, std::vector<unsigned short> list) {
  p.InitializeE2EMovement(104u * u, 264u * u, length - 600u * u, length - 360u * u, kE2EMin, kE2EMax,
                          static_cast<unsigned char>(list.size()), list.data(), kE2EMin, kE2EMax,
                          static_cast<unsigned char>(list.size()), list.data());
}

TEST(HollundMovementE2E, TheLoadMoveIsTheTopStepPlus80UnitsAndCountsAsMoveZero) {
  for (unsigned short u : {1, 2}) {
    HollundMovement p;
    Plan(p, {{40u * u}, u, 3, 1});
    unsigned short bop[1] = {static_cast<unsigned short>(4 * u)};
    p.InitializeBOPMovement(bop, 1, 100, 1, 5000, 5100);
    PlanE2E(p, u, 5100, {static_cast<unsigned short>(8 * u), static_cast<unsigned short>(6 * u)});
    ASSERT_EQ(p.IsScheduleValid(), 1u);
    EXPECT_EQ(p.GetVerticalMovementE2E(-1), 8 * u + 80 * u);
    EXPECT_EQ(p.GetMovesThisPage(), 0u);
    EXPECT_EQ(p.mCurrentUnderfeed, p.mTopUnderfeed[0]);
    EXPECT_EQ(p.GetMinNozzle(CL_SLOT1), 0u);
    EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 231u);
    EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 239u);
    // The next move is move 1 of the top list.
    EXPECT_EQ(p.GetVerticalMovementE2E(8 * u + 80 * u - 1), 6u * u);
    EXPECT_EQ(p.GetMovesThisPage(), 1u);
  }
}

// A whole edge-to-edge page: the window grows back through the jump zone,
// the middle prints with the normal pair, the bottom shrinks it; the jump
// count stays within 80 and the jump zone is never reported.
TEST(HollundMovementE2E, AWholePageKeepsTheJumpCountWithin80) {
  HollundMovement p;
  const unsigned short u = 2;
  Plan(p, {{100, 104}, u, 3, 1});
  unsigned short bop[1] = {8};
  const unsigned int length = 6000;
  p.InitializeBOPMovement(bop, 1, 100, 1, length - 100, length);
  PlanE2E(p, u, length, {16, 12});
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  int pos = -1;
  int maxJump = 0, minJump = 0;
  bool sawMiddle = false;
  for (int moves = 0; moves < 2000 && pos < static_cast<int>(length); ++moves) {
    const Byte2Type advance = p.GetVerticalMovementE2E(pos);
    ASSERT_GT(advance, 0u);
    EXPECT_EQ(p.InJumpZone(), 0u);
    EXPECT_GE(p.mJumpCount, -80);
    EXPECT_LE(p.mJumpCount, 80);
    maxJump = std::max(maxJump, p.mJumpCount);
    minJump = std::min(minJump, p.mJumpCount);
    if (p.mCurMaxNozzles == p.mMaxNozzles && p.mJumpCount == 0 && pos > 600) sawMiddle = true;
    pos += advance;
  }
  EXPECT_EQ(maxJump, 80);
  EXPECT_TRUE(sawMiddle);
  EXPECT_LT(minJump, 0);
}

TEST(HollundMovementE2E, TheJumpZoneGrowsTheWindowByTheRoundedUpAdvanceUpTo80) {
  HollundMovement p;
  Plan(p, {{100}, 2, 0, 1});
  unsigned short bop[1] = {8};
  p.InitializeBOPMovement(bop, 1, 100, 1, 9900, 10000);
  PlanE2E(p, 2, 10000, {15});
  // Positions inside the jump zone (208 <= pos + 15 < 528): ceil(15 / 2) = 8.
  int expected = 0;
  for (int pos = 200; pos + 15 < 528; pos += 15) {
    p.GetVerticalMovementE2E(pos);
    expected = std::min(expected + 8, 80);
    EXPECT_EQ(p.mJumpCount, expected) << pos;
    EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 239u + expected);
  }
  EXPECT_EQ(expected, 80);
  // The top zone sets it back to 0.
  p.GetVerticalMovementE2E(10);
  EXPECT_EQ(p.mJumpCount, 0);
}

TEST(HollundMovementE2E, TheMaximumNozzleWrapsAt16BitsWithANegativeJumpCount) {
  HollundMovement p;
  Plan(p, {{100}, 1, 0, 1});
  p.mMaxNozzles[0] = 40;
  p.mMaxNozzles[1] = 319;
  p.mJumpCount = -80;
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT1), 65496u);
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 239u);
  p.mJumpCount = 80;
  p.mMaxNozzles[1] = 65500;
  EXPECT_EQ(p.GetMaxNozzle(CL_SLOT2), 44u);
}

// Bottom steps larger than the normal ones would widen the window in the
// bottom zone on every move; it stops at 80 nozzles.
TEST(HollundMovementE2E, TheBottomZoneHoldsTheJumpCountAtMost80) {
  HollundMovement p;
  Plan(p, {{20}, 1, 0, 1});
  unsigned short bop[1] = {2};
  p.InitializeBOPMovement(bop, 1, 100, 1, 9900, 10000);
  PlanE2E(p, 1, 10000, {60});
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  int pos = 9700;  // past the bottom zone start (9640)
  for (int i = 0; i < 10; ++i) {
    pos += p.GetVerticalMovementE2E(pos);
    EXPECT_LE(p.mJumpCount, 80);
    EXPECT_GE(p.mJumpCount, -80);
  }
  EXPECT_EQ(p.mJumpCount, 80);
}

TEST(HollundMovementE2E, EnteringTheBottomZoneLateStartsTheWindowShrunk) {
  HollundMovement p;
  Plan(p, {{10}, 2, 0, 1});
  unsigned short bop[1] = {8};
  p.InitializeBOPMovement(bop, 1, 100, 1, 9900, 10000);
  PlanE2E(p, 2, 10000, {10});
  // Bottom start 9280; at 9300 the window starts (9280 - 9300) / 2 = -10,
  // and the normal and the bottom step are equal.
  p.GetVerticalMovementE2E(9300);
  EXPECT_EQ(p.mJumpCount, -10);
  EXPECT_EQ(p.mTopZone, 0u);
  EXPECT_EQ(p.mCurMaxNozzles, p.mMaxNozzles);
  // Far below: at least -80.
  HollundMovement q;
  Plan(q, {{10}, 2, 0, 1});
  q.InitializeBOPMovement(bop, 1, 100, 1, 9900, 10000);
  PlanE2E(q, 2, 10000, {10});
  q.GetVerticalMovementE2E(9900);
  EXPECT_EQ(q.mJumpCount, -80);
}

// The cycle set-up of a page empties the edge-to-edge underfeed tables while
// the lists of an earlier page (or of a refused set-up) stay. Edge-to-edge
// advances asked for before this page's edge-to-edge set-up are 1 row with
// no underfeed, not a lookup in an empty table.
TEST(HollundMovementE2E, AdvancesBeforeThePagesEdgeToEdgeSetUpAreOneRow) {
  unsigned short bop[1] = {8};
  const std::vector<std::pair<const char*, std::vector<unsigned short>>> earlier = {
      {"an edge-to-edge page", {16, 12}},
      {"a refused edge-to-edge set-up", {0, 0}},
  };
  for (const auto& [name, list] : earlier) {
    SCOPED_TRACE(name);
    HollundMovement p;
    Plan(p, {{100, 104}, 2, 3, 1});
    p.InitializeBOPMovement(bop, 1, 100, 1, 5900, 6000);
    PlanE2E(p, 2, 6000, list);
    // The next page is not an edge-to-edge page.
    Plan(p, {{100, 104}, 2, 3, 1});
    p.InitializeBOPMovement(bop, 1, 100, 1, 5900, 6000);
    ASSERT_EQ(p.IsScheduleValid(), 1u);
    for (int pos : {-1, 100, 1000, 5950}) {
      EXPECT_EQ(p.GetVerticalMovementE2E(pos), 1u) << pos;
      EXPECT_EQ(p.GetUnderfeedAdjust(), 0) << pos;
    }
    // The page's edge-to-edge set-up makes the schedule whole again.
    PlanE2E(p, 2, 6000, {16, 12});
    EXPECT_EQ(p.GetVerticalMovementE2E(-1), 16u + 160u);
  }
}

TEST(HollundMovementE2E, SetUpValues) {
  HollundMovement p;
  Plan(p, {{100, 104}, 2, 3, 1});
  ASSERT_EQ(p.mCycleLength, 306u);
  PlanE2E(p, 2, 6000, {16, 12});
  ASSERT_EQ(p.IsScheduleValid(), 1u);
  // 2 x 28 < 320: the largest j with 28 j < 320 is 11.
  EXPECT_EQ(p.mBottomCycleLength, 308u);
  // Divided by the unit once more.
  EXPECT_EQ(p.mCycleLength, 153u);
  EXPECT_EQ(p.mNumTopUnderfeed, 6u);
  EXPECT_EQ(p.mNumBottomUnderfeed, 6u);
  // 100, 204, 304, 408, 508, 612 reaches 600 at the sixth step.
  EXPECT_EQ(p.mBottomStepsTo300, 6u);
  EXPECT_EQ(p.mE2ETopEnd, 208u);
  EXPECT_EQ(p.mE2EJumpEnd, 528u);
  EXPECT_EQ(p.mE2ELimit, 4800u);
  EXPECT_EQ(p.mE2EBottomStart, 5280u);
  EXPECT_EQ(p.mTopZone, 1u);
  EXPECT_EQ(p.mUnderfeedAccumulator, 0);
  EXPECT_EQ(p.mLastUnderfeed, 0);
  // d = 4 x 308 / 3 = 410; top list 16, 12, 16, ...: acc 16, 28, 44, 56, 72,
  // 84 give totals (3 acc + 205) / 410 = 0, 0, 0, 0, 1, 1. The bottom list
  // runs on from acc 84: 100, 112, 128, 140, 156, 168 give totals 1 all
  // through, so no increment.
  EXPECT_EQ(std::vector<int>(p.mTopUnderfeed, p.mTopUnderfeed + 6), (std::vector<int>{0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(std::vector<int>(p.mBottomUnderfeed, p.mBottomUnderfeed + 6), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

// --- set-ups the planner refuses ----------------------------------------------------

struct RefusedCase {
  const char* name;
  std::function<void(HollundMovement&)> setUp;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// A refused set-up leaves the schedule invalid; the planner still answers
// every call without looping or leaving its tables (the sanitizers watch).
TEST_P(Refused, MarksTheScheduleInvalidAndStaysSafe) {
  HollundMovement p;
  GetParam().setUp(p);
  EXPECT_EQ(p.IsScheduleValid(), 0u);
  for (int pos : {-1, 0, 50, 100000}) {
    EXPECT_EQ(p.GetVerticalMovement(pos), 1u);
    EXPECT_EQ(p.GetUnderfeedAdjust(), 0);
    EXPECT_EQ(p.GetVerticalMovementE2E(pos), 1u);
    EXPECT_EQ(p.GetUnderfeedAdjust(), 0);
    p.GetMaxNozzle(CL_SLOT2);
    p.GetMinNozzle(CL_SLOT1);
  }
  // A sound set-up afterwards is followed again.
  Plan(p, {{100, 104}, 2, 3, 1});
  unsigned short bop[1] = {6};
  p.InitializeBOPMovement(bop, 1, 40, 2, 960, 1000);
  EXPECT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.GetVerticalMovement(-1), 100u);
}

std::vector<unsigned short> Repeat(unsigned short v, int n) { return std::vector<unsigned short>(n, v); }

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        RefusedCase{"nothing_set_up", [](HollundMovement&) {}},
        RefusedCase{"no_steps", [](HollundMovement& p) { Plan(p, {{}, 1, 3, 1}); }},
        RefusedCase{"null_steps",
                    [](HollundMovement& p) { p.InitializeMovement(nullptr, 3, 1, kMin, kMax, 3, 1); }},
        RefusedCase{"steps_summing_to_0", [](HollundMovement& p) { Plan(p, {{0, 0, 0}, 1, 3, 1}); }},
        RefusedCase{"steps_wrapping_to_0",
                    [](HollundMovement& p) { Plan(p, {{0x80000000u, 0x80000000u}, 1, 3, 1}); }},
        RefusedCase{"unit_0", [](HollundMovement& p) { Plan(p, {{100}, 0, 3, 1}); }},
        // 33 steps of 1 repeat 9 times: 297 entries.
        RefusedCase{"cycle_over_64_entries",
                    [](HollundMovement& p) { Plan(p, {std::vector<unsigned int>(33, 1), 1, 3, 1}); }},
        // 65 steps: more than the table holds.
        RefusedCase{"count_over_64",
                    [](HollundMovement& p) { Plan(p, {std::vector<unsigned int>(65, 100), 1, 3, 1}); }},
        RefusedCase{"bottom_of_page_over_64",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      std::vector<unsigned short> bop = Repeat(6, 65);
                      p.InitializeBOPMovement(bop.data(), 65, 40, 2, 960, 1000);
                    }},
        // In the zone the paper would stand still.
        RefusedCase{"bottom_of_page_step_0",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      unsigned short bop[2] = {0, 6};
                      p.InitializeBOPMovement(bop, 2, 40, 2, 960, 1000);
                    }},
        RefusedCase{"bottom_of_page_list_empty",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      p.InitializeBOPMovement(nullptr, 0, 40, 2, 960, 1000);
                    }},
        RefusedCase{"edge_to_edge_lists_empty",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      PlanE2E(p, 1, 5000, {});
                    }},
        RefusedCase{"edge_to_edge_lists_over_16",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      PlanE2E(p, 1, 5000, Repeat(10, 17));
                    }},
        RefusedCase{"edge_to_edge_top_over_16",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      std::vector<unsigned short> top = Repeat(10, 17), bottom = Repeat(10, 2);
                      p.InitializeE2EMovement(104, 264, 4400, 4640, kE2EMin, kE2EMax, 2, bottom.data(), kE2EMin,
                                              kE2EMax, 17, top.data());
                    }},
        RefusedCase{"edge_to_edge_bottom_empty",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      std::vector<unsigned short> top = Repeat(10, 2);
                      p.InitializeE2EMovement(104, 264, 4400, 4640, kE2EMin, kE2EMax, 0, top.data(), kE2EMin,
                                              kE2EMax, 2, top.data());
                    }},
        RefusedCase{"edge_to_edge_bottom_summing_to_0",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      std::vector<unsigned short> top = Repeat(10, 2), bottom = Repeat(0, 3);
                      p.InitializeE2EMovement(104, 264, 4400, 4640, kE2EMin, kE2EMax, 3, bottom.data(), kE2EMin,
                                              kE2EMax, 2, top.data());
                    }},
        RefusedCase{"edge_to_edge_top_summing_to_0",
                    [](HollundMovement& p) {
                      Plan(p, {{100}, 1, 3, 1});
                      std::vector<unsigned short> top = Repeat(0, 2), bottom = Repeat(10, 3);
                      p.InitializeE2EMovement(104, 264, 4400, 4640, kE2EMin, kE2EMax, 3, bottom.data(), kE2EMin,
                                              kE2EMax, 2, top.data());
                    }},
        // 300 x 219 = 65700: a 16-bit total never gets there.
        RefusedCase{"three_hundred_units_beyond_16_bits",
                    [](HollundMovement& p) {
                      Plan(p, {{30000}, 219, 3, 1});
                      PlanE2E(p, 219, 900000, {1000});
                    }},
        // Steps whose 16-bit total never grows.
        RefusedCase{"steps_of_65536_rows",
                    [](HollundMovement& p) {
                      Plan(p, {{65536}, 1, 3, 1});
                      PlanE2E(p, 1, 900000, {10});
                    }},
        RefusedCase{"edge_to_edge_without_a_cycle",
                    [](HollundMovement& p) {
                      Plan(p, {{0}, 1, 3, 1});
                      PlanE2E(p, 1, 5000, {10});
                    }}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

// Only the first entry of the bottom-of-page list is read, and an empty
// list copies nothing over it: the step of an earlier page stays in force.
// Only a first entry of 0 (a fresh planner's) is refused.
TEST(HollundMovementRefused, AnEmptyBottomOfPageListKeepsTheStepAlreadyThere) {
  HollundMovement p;
  Plan(p, {{10}, 1, 0, 1});
  unsigned short bop[1] = {6};
  p.InitializeBOPMovement(bop, 1, 30, 3, 500, 530);
  Plan(p, {{10}, 1, 0, 1});
  p.InitializeBOPMovement(nullptr, 0, 30, 3, 500, 530);
  EXPECT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.mNumBOPSteps, 0u);
  // In the zone: the step of the earlier page.
  EXPECT_EQ(p.GetVerticalMovement(510), 6u);
}

TEST(HollundMovementRefused, WithoutAPageLengthNoBottomOfPageStepIsNeeded) {
  HollundMovement p;
  Plan(p, {{100}, 1, 3, 1});
  p.InitializeBOPMovement(nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.GetVerticalMovement(5000), 100u);
}

TEST(HollundMovementRefused, TheLargestSoundUnitIsFollowed) {
  HollundMovement p;
  // 300 x 218 = 65400 still fits: 30000, then 65400.
  Plan(p, {{30000, 35400}, 218, 3, 1});
  PlanE2E(p, 218, 900000, {1000});
  EXPECT_EQ(p.IsScheduleValid(), 1u);
  EXPECT_EQ(p.mBottomStepsTo300, 2u);
  // A 16-bit total that wraps on its way counts on until it gets there.
  Plan(p, {{30000}, 218, 3, 1});
  PlanE2E(p, 218, 900000, {1000});
  EXPECT_EQ(p.IsScheduleValid(), 1u);
  unsigned int total = 0, n = 0;
  do {
    total = (total + 30000) & 0xFFFF;
    ++n;
  } while (total < 65400);
  EXPECT_EQ(p.mBottomStepsTo300, n);
}

// --- against the reference -----------------------------------------------------------

TEST(HollundMovementReference, RandomSetUpsAndPagesMatchTheRules) {
  std::mt19937 rng(20261213);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int pages[2] = {0, 0};  // normal, edge to edge
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const unsigned short unit = static_cast<unsigned short>(pick(1, 4));
    std::vector<unsigned int> steps(pick(1, 6));
    for (auto& s : steps) s = static_cast<unsigned int>(pick(1, 90 * unit));
    const int divisor = pick(-12, 12);
    const unsigned int factor = static_cast<unsigned int>(pick(0, 40));
    unsigned short minPair[2] = {static_cast<unsigned short>(pick(0, 5)), static_cast<unsigned short>(pick(0, 5))};
    unsigned short maxPair[2] = {static_cast<unsigned short>(pick(100, 311)), static_cast<unsigned short>(pick(0, 319))};
    unsigned short e2eMin[2] = {0, 0};
    unsigned short e2eMax[2] = {231, static_cast<unsigned short>(pick(0, 239))};
    const unsigned int length = static_cast<unsigned int>(pick(0, 9) == 0 ? 0 : pick(800 * unit, 3000 * unit));
    const unsigned short bop = static_cast<unsigned short>(pick(1, 20));
    const unsigned int distance = static_cast<unsigned int>(pick(0, 200));
    std::vector<unsigned short> list(pick(1, 16));
    for (auto& s : list) s = static_cast<unsigned short>(pick(1, 40 * unit));
    const bool e2e = pick(0, 2) != 0;

    HollundMovement p;
    p.InitializeMovement(steps.data(), static_cast<unsigned char>(steps.size()), unit, minPair, maxPair, divisor,
                         factor);
    if (!p.IsScheduleValid()) continue;  // a cycle over 64 entries: refused, tested above
    ReferencePlanner r;
    std::vector<std::uint32_t> steps32(steps.begin(), steps.end());
    r.Cycle(steps32, unit, minPair, maxPair, divisor, factor);
    ASSERT_EQ(p.mCycleLength, r.cycleLength);
    ASSERT_EQ(p.mCycleEntries, r.cycleEntries);
    ASSERT_EQ(std::vector<int>(p.mStepUnderfeed, p.mStepUnderfeed + p.mNumStepUnderfeed), r.stepUnderfeed);

    unsigned short bopList[1] = {bop};
    p.InitializeBOPMovement(bopList, 1, distance, 2, length - distance, length);
    r.Bottom(bop, length - distance, length);
    if (e2e) {
      p.InitializeE2EMovement(104u * unit, 264u * unit, length - 600u * unit, length - 360u * unit, e2eMin, e2eMax,
                              static_cast<unsigned char>(list.size()), list.data(), e2eMin, e2eMax,
                              static_cast<unsigned char>(list.size()), list.data());
      r.E2E(104u * unit, 264u * unit, length - 360u * unit, list, e2eMin, e2eMax, list);
      ASSERT_EQ(p.IsScheduleValid(), 1u);
      ASSERT_EQ(p.mBottomCycleLength, r.bottomCycleLength);
      ASSERT_EQ(p.mBottomStepsTo300, r.stepsTo300);
      ASSERT_EQ(std::vector<int>(p.mTopUnderfeed, p.mTopUnderfeed + p.mNumTopUnderfeed), r.topUnderfeed);
      ASSERT_EQ(std::vector<int>(p.mBottomUnderfeed, p.mBottomUnderfeed + p.mNumBottomUnderfeed), r.bottomUnderfeed);
    }

    ++pages[e2e ? 1 : 0];
    std::int64_t pos = -1;
    const std::int64_t end = (length == 0 ? 4000 : length) + 20;
    for (int move = 0; move < 3000 && pos < end; ++move) {
      if (pick(0, 200) == 0) {
        p.ResetPrinter();
        r.Reset();
      }
      const Byte2Type got = e2e ? p.GetVerticalMovementE2E(static_cast<int>(pos)) : p.GetVerticalMovement(static_cast<int>(pos));
      const std::uint16_t want = e2e ? r.EdgeToEdge(pos) : r.Normal(pos);
      ASSERT_EQ(got, want) << "move " << move << " at " << pos;
      ASSERT_EQ(p.GetMovesThisPage(), r.moves);
      for (tagHPECartridgeLocationType slot : {CL_SLOT1, CL_SLOT2}) {
        ASSERT_EQ(p.GetMaxNozzle(slot), r.MaxNozzle(slot)) << "move " << move;
        ASSERT_EQ(p.GetMinNozzle(slot), r.MinNozzle(slot)) << "move " << move;
      }
      if (pick(0, 1) == 0) {
        ASSERT_EQ(p.GetUnderfeedAdjust(), r.TakeUnderfeed());
      }
      ASSERT_EQ(p.CalculateUnderfeedAdjust(got), r.Underfeed(got));
      pos += got;
    }
  }
  EXPECT_GT(pages[0], 50);
  EXPECT_GT(pages[1], 100);
}

}  // namespace
}  // namespace vsd::test
