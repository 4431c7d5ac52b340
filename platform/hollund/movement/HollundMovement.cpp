// HollundMovement: set-up, the normal and edge-to-edge schedules and the
// underfeed arithmetic.
#include "platform/hollund/movement/HollundMovement.h"

#include <algorithm>
#include <cstdint>
#include <new>

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// The step cycle is repeated as many whole times as fit this many units.
constexpr std::uint32_t kCycleUnits = 312;
// The repeated bottom list stays below this many units.
constexpr std::uint32_t kBottomCycleUnits = 160;
// Units travelled in the bottom zone before the bottom list takes over.
constexpr std::uint32_t kBottomTravelUnits = 300;
// The edge-to-edge window is at most this many nozzles shorter or longer.
constexpr std::int32_t kJumpLimit = 80;
// Rows past the page length that the bottom-of-page step may still reach.
constexpr std::uint32_t kBottomSlack = 6;

// The planner's arithmetic is 32-bit with wrap-around; these keep it so
// without signed overflow.
inline std::int32_t AsSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }
inline std::uint32_t AsUnsigned(std::int32_t v) { return static_cast<std::uint32_t>(v); }

}  // namespace

HollundMovement::HollundMovement()
    : mLastMove(0),
      mMovesThisPage(0),
      mMovesSinceLastSkip(0),
      mSteps{},
      mStepUnderfeed{},
      mTopUnderfeed{},
      mBottomUnderfeed{},
      mPageLength(0),
      mBOPSteps{},
      mBOPDistance(0),
      mBOPZoneStart(0),
      mBOPFinalMoves(0),
      mNumSteps(0),
      mNumBOPSteps(0),
      mUnit(0),
      mBottomTravel(0),
      mE2EBottomStart(0),
      mCurMinNozzles(mMinNozzles),
      mCurMaxNozzles(mMaxNozzles),
      mMinNozzles{},
      mMaxNozzles{},
      mE2ETopEnd(0),
      mE2EJumpEnd(0),
      mE2ELimit(0),
      mE2EFirstMinNozzles{},
      mE2EFirstMaxNozzles{},
      mE2EMinNozzles{},
      mE2EMaxNozzles{},
      mNumTopSteps(0),
      mTopSteps{},
      mNumBottomSteps(0),
      mBottomSteps{},
      mJumpCount(0),
      mTopZone(0),
      mBottomStepsTo300(0),
      mUnderfeedDivisor(0),
      mUnderfeedAccumulator(0),
      mBottomCycleLength(0),
      mCycleLength(0),
      mCycleEntries(0),
      mCurrentStep(0),
      mLastUnderfeed(0),
      mUnderfeedFactor(0),
      mCurrentUnderfeed(0),
      mNumStepUnderfeed(0),
      mNumBottomUnderfeed(0),
      mNumTopUnderfeed(0),
      mInJumpZone(0),
      mCycleValid(0),
      mBOPValid(1),
      mE2EValid(1) {}

void HollundMovement::InitializeMovement(unsigned int* steps, unsigned char count, unsigned short unit,
                                         unsigned short* minNozzles, unsigned short* maxNozzles, int divisor,
                                         unsigned int factor) {
  mCurrentUnderfeed = 0;
  mNumStepUnderfeed = mNumBottomUnderfeed = mNumTopUnderfeed = 0;
  mUnderfeedAccumulator = 0;
  mLastUnderfeed = 0;
  mBottomTravel = 0;
  mTopZone = 0;
  mUnderfeedFactor = factor;
  mUnderfeedDivisor = divisor;
  mNumSteps = count;
  mUnit = unit;
  mMovesThisPage = 0xFFFF;
  mMovesSinceLastSkip = 0xFFFF;
  // The bottom-of-page and edge-to-edge set-ups of this page follow; until
  // then only the cycle decides.
  mBOPValid = 1;
  mE2EValid = 1;
  mCycleValid = 0;
  mCycleEntries = 0;
  if (steps == nullptr || count == 0 || count > kMaxSteps || unit == 0) {
    mNumSteps = 0;
    return;
  }

  std::uint32_t sum = 0;
  for (int i = 0; i < count; ++i) {
    mSteps[i] = steps[i];
    sum += steps[i];
  }
  // Steps that sum to 0 would make the repetition search endless.
  if (sum == 0) return;

  // Repeat the list as many whole times as stay within the cycle, at least
  // once.
  const std::uint32_t cycle = kCycleUnits * unit;
  const std::uint32_t repeats = 2u * static_cast<std::uint64_t>(sum) > cycle ? 1 : cycle / sum;
  const std::uint64_t entries = static_cast<std::uint64_t>(count) * repeats;
  if (entries > kMaxUnderfeed) return;
  mCycleLength = repeats * sum / unit;
  mCycleEntries = static_cast<Byte4Type>(entries);

  for (Byte4Type i = 0; i < mCycleEntries; ++i) {
    mStepUnderfeed[i] = CalculateUnderfeedAdjust(mSteps[i % count], mCycleLength);
  }
  mNumStepUnderfeed = mCycleEntries;
  mLastUnderfeed = 0;
  mUnderfeedAccumulator = 0;

  if (minNozzles != nullptr) std::copy(minNozzles, minNozzles + 2, mMinNozzles);
  if (maxNozzles != nullptr) std::copy(maxNozzles, maxNozzles + 2, mMaxNozzles);
  mCycleValid = 1;
}

void HollundMovement::InitializeBOPMovement(unsigned short* bopSteps, unsigned char bopCount,
                                            unsigned int bopDistance, unsigned char finalMoves,
                                            unsigned int zoneStart, unsigned int pageLength) {
  mBOPDistance = bopDistance;
  mBOPFinalMoves = finalMoves;
  mBOPZoneStart = zoneStart;
  mPageLength = pageLength;
  // A list longer than the table, or one that is not there, is refused
  // rather than copied past the table's end.
  mBOPValid = bopCount <= kMaxSteps && (bopCount == 0 || bopSteps != nullptr) ? 1 : 0;
  if (!mBOPValid) return;
  mNumBOPSteps = bopCount;
  std::copy(bopSteps, bopSteps + bopCount, mBOPSteps);
  // Inside the zone every advance is the first step (an empty list leaves
  // the one already there): with a step of 0 the paper would stand still
  // and the rest of the page would never be printed.
  if (pageLength != 0 && mBOPSteps[0] == 0) mBOPValid = 0;
}

void HollundMovement::InitializeE2EMovement(unsigned int topEnd, unsigned int jumpEnd, unsigned int limit,
                                            unsigned int bottomStart, unsigned short* firstMin,
                                            unsigned short* firstMax, unsigned char bottomCount,
                                            unsigned short* bottomSteps, unsigned short* e2eMin,
                                            unsigned short* e2eMax, unsigned char topCount,
                                            unsigned short* topSteps) {
  mBottomTravel = 0;
  mTopZone = 1;
  mUnderfeedAccumulator = 0;
  mE2EValid = 0;
  if (!mCycleValid || topCount == 0 || topCount > kMaxEdgeSteps || bottomCount == 0 ||
      bottomCount > kMaxEdgeSteps || topSteps == nullptr || bottomSteps == nullptr) {
    return;
  }
  // 300 units must be reachable by the 16-bit running total below.
  const std::uint32_t travel = kBottomTravelUnits * mUnit;
  if (travel > 0xFFFF) return;

  if (firstMin != nullptr) std::copy(firstMin, firstMin + 2, mE2EFirstMinNozzles);
  if (firstMax != nullptr) std::copy(firstMax, firstMax + 2, mE2EFirstMaxNozzles);
  if (e2eMin != nullptr) std::copy(e2eMin, e2eMin + 2, mE2EMinNozzles);
  if (e2eMax != nullptr) std::copy(e2eMax, e2eMax + 2, mE2EMaxNozzles);
  mNumBottomSteps = bottomCount;
  mNumTopSteps = topCount;
  std::uint32_t topSum = 0;
  std::uint32_t bottomSum = 0;
  for (int i = 0; i < topCount; ++i) {
    mTopSteps[i] = topSteps[i];
    topSum += topSteps[i];
  }
  for (int i = 0; i < bottomCount; ++i) {
    mBottomSteps[i] = bottomSteps[i];
    bottomSum += bottomSteps[i];
  }
  // A list that never advances would keep the page in its zone for ever
  // (and the bottom repetition search would not end).
  if (topSum == 0 || bottomSum == 0) return;

  const std::uint32_t bottomCycle = kBottomCycleUnits * mUnit;
  mBottomCycleLength = 2 * bottomSum >= bottomCycle ? bottomSum : (bottomCycle - 1) / bottomSum * bottomSum;
  // Divided by the unit a second time, as the schedule has always had it.
  mCycleLength /= mUnit;

  mNumTopUnderfeed = std::max<Byte4Type>(topCount, mCycleEntries);
  for (Byte4Type i = 0; i < mNumTopUnderfeed; ++i) {
    mTopUnderfeed[i] = CalculateUnderfeedAdjust(mTopSteps[i % topCount], mBottomCycleLength);
  }
  // The bottom table runs on from the total the top table reached.
  mNumBottomUnderfeed = std::max<Byte4Type>(bottomCount, mCycleEntries);
  for (Byte4Type i = 0; i < mNumBottomUnderfeed; ++i) {
    mBottomUnderfeed[i] = CalculateUnderfeedAdjust(mBottomSteps[i % bottomCount], mBottomCycleLength);
  }

  mE2ETopEnd = topEnd;
  mE2EJumpEnd = jumpEnd;
  mE2ELimit = limit;
  mE2EBottomStart = bottomStart;

  // The number of cycle steps whose 16-bit running total first reaches 300
  // units. A total that cannot get there within what the count holds (steps
  // whose low 16 bits wrap it past) fails the set-up instead of searching
  // for ever.
  mBottomStepsTo300 = 0;
  if (travel != 0) {
    Byte2Type total = 0;
    Byte4Type n = 0;
    while (total < travel) {
      if (n == 0xFFFF) return;
      total = static_cast<Byte2Type>(total + mSteps[n % mNumSteps]);
      ++n;
    }
    mBottomStepsTo300 = static_cast<Byte2Type>(n);
  }

  mLastUnderfeed = 0;
  mUnderfeedAccumulator = 0;
  mE2EValid = 1;
}

void HollundMovement::ResetPrinter() {
  mMovesThisPage = 0xFFFF;
  mLastUnderfeed = 0;
}

Byte2Type HollundMovement::GetMaxNozzle(tagHPECartridgeLocationType location) {
  if (location != CL_SLOT1 && location != CL_SLOT2) return 0;
  return static_cast<Byte2Type>(mCurMaxNozzles[location] + AsUnsigned(mJumpCount));
}

Byte2Type HollundMovement::GetMinNozzle(tagHPECartridgeLocationType location) {
  if (location != CL_SLOT1 && location != CL_SLOT2) return 0;
  return mCurMinNozzles[location];
}

int HollundMovement::CalculateUnderfeedAdjust(unsigned int advance) {
  mUnderfeedAccumulator = AsSigned(AsUnsigned(mUnderfeedAccumulator) + advance * mUnderfeedFactor);
  std::int32_t rounded = 0;
  if (mUnderfeedDivisor != 0) {
    // Worked in 64 bits where 32-bit signed division could overflow (a
    // divisor of -1, or |d| of the lowest value); the results are those of
    // the 32-bit arithmetic everywhere else.
    const std::int32_t d =
        static_cast<std::int32_t>(static_cast<std::int64_t>(AsSigned(4u * mCurrentStep)) / mUnderfeedDivisor);
    const std::uint32_t threeAcc = 3u * AsUnsigned(mUnderfeedAccumulator);
    if (d > 0) {
      const std::uint32_t num = threeAcc + AsUnsigned(d / 2);
      rounded = static_cast<std::int32_t>(static_cast<std::int64_t>(AsSigned(num)) / d);
    } else if (d < 0) {
      const std::int64_t magnitude = -static_cast<std::int64_t>(d);
      const std::uint32_t num = 0u - threeAcc - static_cast<std::uint32_t>(magnitude / 2);
      rounded = static_cast<std::int32_t>(static_cast<std::int64_t>(AsSigned(num)) / magnitude);
    }
  }
  const std::int32_t change = AsSigned(AsUnsigned(rounded) - AsUnsigned(mLastUnderfeed));
  mLastUnderfeed = rounded;
  return change;
}

int HollundMovement::CalculateUnderfeedAdjust(unsigned int advance, unsigned int step) {
  mCurrentStep = step;
  // Through the interface, as a derived planner may change the arithmetic.
  Movement& self = *this;
  return self.CalculateUnderfeedAdjust(advance);
}

int HollundMovement::GetUnderfeedAdjust() {
  mLastUnderfeed = AsSigned(AsUnsigned(mLastUnderfeed) + AsUnsigned(mCurrentUnderfeed));
  return mCurrentUnderfeed;
}

std::int32_t HollundMovement::CeilUnits(Byte2Type rows) const {
  return (static_cast<std::int32_t>(rows) + mUnit - 1) / mUnit;
}

Byte2Type HollundMovement::AdjustMovement(Byte2Type ref, Byte2Type value) const {
  Byte2Type v = value;
  if ((ref ^ v) & 1) v = static_cast<Byte2Type>(v + 1);
  if (mUnit != 2) return v;
  // With two rows per unit successive advances keep bit 1 of their sum set.
  if (static_cast<Byte2Type>(mLastMove + v) & 2) return v;
  return static_cast<Byte2Type>(ref < v + 2 ? v - 2 : v + 2);
}

Byte2Type HollundMovement::GetVerticalMovement(int position) {
  const Byte2Type m = ++mMovesThisPage;
  ++mMovesSinceLastSkip;
  mCurrentStep = mCycleLength;
  if (!IsScheduleValid()) {
    mCurrentUnderfeed = 0;
    mLastMove = 1;
    return 1;
  }
  const Byte2Type step = static_cast<Byte2Type>(mSteps[m % mNumSteps]);
  mCurrentUnderfeed = mStepUnderfeed[m % mNumStepUnderfeed];

  const std::uint32_t pos = AsUnsigned(position);
  const Byte2Type bop = mBOPSteps[0];
  Byte2Type advance;
  if (pos + 2u * step < mBOPZoneStart || mPageLength == 0 || position <= 0) {
    advance = step;
  } else if (mBOPZoneStart > pos + step) {
    // Two moves from the zone: two equal halves reach it.
    advance = AdjustMovement(step, std::max(static_cast<Byte2Type>((mBOPZoneStart - pos) / 2), bop));
  } else if (mBOPZoneStart > pos) {
    advance = AdjustMovement(step, std::max(static_cast<Byte2Type>(mBOPZoneStart - pos), bop));
  } else if (pos + bop <= mPageLength + kBottomSlack) {
    advance = bop;
    if (mUnit == 2 && (static_cast<Byte2Type>(bop + mLastMove) & 2) == 0) advance = static_cast<Byte2Type>(bop - 2);
  } else {
    advance = 1;
  }
  mLastMove = advance;
  return advance;
}

void HollundMovement::UseE2EPair() {
  mCurMinNozzles = mE2EMinNozzles;
  mCurMaxNozzles = mE2EMaxNozzles;
}

void HollundMovement::UseNormalPair() {
  mCurMinNozzles = mMinNozzles;
  mCurMaxNozzles = mMaxNozzles;
}

void HollundMovement::ChooseTopStep(Byte2Type m) {
  mCurrentStep = mBottomCycleLength;
  mCurrentUnderfeed = mTopUnderfeed[m % mNumTopUnderfeed];
}

void HollundMovement::ChooseCycleStep(Byte2Type m) {
  mCurrentStep = mCycleLength;
  mCurrentUnderfeed = mStepUnderfeed[m % mNumStepUnderfeed];
}

Byte2Type HollundMovement::GetVerticalMovementE2E(int position) {
  const Byte2Type m = ++mMovesThisPage;
  // The cycle set-up of a page empties the edge-to-edge underfeed tables and
  // keeps the lists of an earlier page: until this page's edge-to-edge
  // set-up there is no edge schedule to follow.
  if (!IsScheduleValid() || mNumTopSteps == 0 || mNumBottomSteps == 0 || mNumTopUnderfeed == 0 ||
      mNumBottomUnderfeed == 0) {
    mCurrentUnderfeed = 0;
    mLastMove = 1;
    return 1;
  }
  const Byte2Type top = static_cast<Byte2Type>(mTopSteps[m % mNumTopSteps]);
  const Byte2Type bottom = static_cast<Byte2Type>(mBottomSteps[m % mNumBottomSteps]);
  const Byte2Type ahead = static_cast<Byte2Type>(mBottomSteps[(m + mBottomStepsTo300) % mNumBottomSteps]);
  const Byte2Type normal = static_cast<Byte2Type>(mSteps[m % mNumSteps]);
  const std::uint32_t pos = AsUnsigned(position);
  const bool zones = mPageLength != 0;

  Byte2Type advance;
  if (zones && position == -1) {
    // Load move: past the part of the window that hangs over the top edge.
    UseE2EPair();
    mJumpCount = 0;
    mTopZone = 1;
    advance = static_cast<Byte2Type>(top + 80u * mUnit);
    ChooseTopStep(m);
  } else if (zones && pos + top < mE2ETopEnd) {
    UseE2EPair();
    mJumpCount = 0;
    mTopZone = 1;
    ChooseTopStep(m);
    advance = top;
  } else if (zones && pos + top < mE2EJumpEnd) {
    // Jump zone: the window grows back by each advance, up to 80 nozzles.
    UseE2EPair();
    mJumpCount = std::min(mJumpCount + CeilUnits(top), kJumpLimit);
    mTopZone = 1;
    ChooseTopStep(m);
    advance = top;
  } else if (zones && mE2EJumpEnd <= pos + normal && pos + normal < mE2EBottomStart) {
    UseNormalPair();
    mJumpCount = 0;
    mTopZone = 1;
    ChooseCycleStep(m);
    advance = normal;
  } else {
    advance = BottomZoneMove(position, normal, bottom, ahead, m);
  }
  mLastMove = advance;
  return advance;
}

Byte2Type HollundMovement::BottomZoneMove(int position, Byte2Type normal, Byte2Type bottom, Byte2Type ahead,
                                          Byte2Type m) {
  // Worked in 64 bits: the rows between a far zone start and the position
  // need not fit 32 signed bits.
  std::int64_t jump = mJumpCount;
  if (mTopZone == 1) {
    if (position > AsSigned(mE2EBottomStart)) {
      // Entering the zone late: the window starts shrunk by the rows printed
      // past the zone start.
      jump = (static_cast<std::int64_t>(AsSigned(mE2EBottomStart)) - position) / mUnit;
    }
    mTopZone = 0;
  }
  UseNormalPair();
  // The window shrinks by the difference between the normal step and the
  // bottom step that lies 300 units ahead; it stays within 80 nozzles either
  // way, so bottom steps larger than the normal ones cannot widen it past
  // the head.
  jump -= CeilUnits(normal) - CeilUnits(ahead);
  mJumpCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(jump, -kJumpLimit, kJumpLimit));
  ChooseCycleStep(m);
  Byte2Type advance = normal;
  if (mBottomTravel >= kBottomTravelUnits * mUnit) {
    advance = bottom;
    mCurrentStep = mBottomCycleLength;
    mCurrentUnderfeed = mBottomUnderfeed[m % mNumBottomUnderfeed];
  }
  mBottomTravel = static_cast<Byte2Type>(mBottomTravel + advance);
  return advance;
}

namespace FACTORY {

const char* const MovementHollundFactory::kClassNames[] = {"HollundMovement", nullptr};

void* MovementHollundFactory::CreateObject(const char* className) {
  switch (FindClass(kClassNames, className)) {
    case 0: return static_cast<Movement*>(new (std::nothrow) HollundMovement);
    default: return nullptr;
  }
}

}  // namespace FACTORY
