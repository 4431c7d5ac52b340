// HollundMovement: the paper-advance planner of family r.
//
// The swath builder creates it by name ("HollundMovement") and hands it to
// the Quessa print-mode object, which sets it up at every page (cycle,
// bottom of page and, on edge-to-edge pages, the edge-to-edge lists) and
// then asks it once per swath how far the paper moves. The normal schedule
// repeats the mode's steps and lands the last swaths on the bottom of the
// page; the edge-to-edge schedule prints the top edge with a shortened
// nozzle window that grows back through the jump zone, the middle with the
// normal steps, and shrinks the window again towards the bottom edge. Every
// advance carries a precomputed underfeed correction.
//
// A set-up the planner cannot follow (no steps or steps that sum to 0, unit
// 0, a cycle longer than its table, a bottom-of-page list over 64 entries
// or, with a page length, a first bottom-of-page step of 0, an edge-to-edge
// list that is empty, longer than 16 entries or sums to 0, 300 units that a
// 16-bit total never reaches) leaves IsScheduleValid() at
// 0 and the print-mode object fails the page. The planner stays safe in
// that state: every advance is 1 row with no underfeed, nothing loops and
// no table is read or written past its end. Edge-to-edge advances asked for
// before the page's edge-to-edge set-up are 1 row with no underfeed too.
#pragma once

#include <cstdint>

#include "framework/base/Types.h"
#include "framework/core/Factory.h"
#include "platform/common/movement/PaperPlanner.h"

class HollundMovement : public PaperPlanner {
 public:
  // Capacities of the step lists and the underfeed tables.
  static constexpr int kMaxSteps = 64;
  static constexpr int kMaxEdgeSteps = 16;
  static constexpr int kMaxUnderfeed = 64;

  HollundMovement();
  ~HollundMovement() override = default;

  VCOM::Byte2Type GetVerticalMovement(int position) override;
  VCOM::Byte2Type GetVerticalMovementE2E(int position) override;
  using PaperPlanner::InitializeMovement;
  void InitializeMovement(unsigned int* steps, unsigned char count, unsigned short unit, unsigned short* minNozzles,
                          unsigned short* maxNozzles, int divisor, unsigned int factor) override;
  void InitializeBOPMovement(unsigned short* bopSteps, unsigned char bopCount, unsigned int bopDistance,
                             unsigned char finalMoves, unsigned int zoneStart, unsigned int pageLength) override;
  void InitializeE2EMovement(unsigned int topEnd, unsigned int jumpEnd, unsigned int limit, unsigned int bottomStart,
                             unsigned short* firstMin, unsigned short* firstMax, unsigned char bottomCount,
                             unsigned short* bottomSteps, unsigned short* e2eMin, unsigned short* e2eMax,
                             unsigned char topCount, unsigned short* topSteps) override;
  void ResetPrinter() override;
  VCOM::Byte2Type GetMovesSinceLastSkip() override { return mMovesSinceLastSkip; }
  VCOM::Byte2Type GetMaxNozzle() override { return mCurMaxNozzles[0]; }
  VCOM::Byte2Type GetMinNozzle() override { return mCurMinNozzles[0]; }
  VCOM::Byte2Type GetMaxNozzle(tagHPECartridgeLocationType location) override;
  VCOM::Byte2Type GetMinNozzle(tagHPECartridgeLocationType location) override;
  VCOM::Byte2Type GetMovesThisPage() override { return mMovesThisPage; }
  int CalculateUnderfeedAdjust(unsigned int advance) override;
  int CalculateUnderfeedAdjust(unsigned int advance, unsigned int step) override;
  int GetUnderfeedAdjust() override;
  unsigned int InJumpZone() override { return mInJumpZone; }
  unsigned int IsScheduleValid() override { return mCycleValid && mBOPValid && mE2EValid ? 1u : 0u; }

  // --- fields, in the planner's order (tests read them) ---------------------
  VCOM::Byte2Type mLastMove;
  VCOM::Byte2Type mMovesThisPage;  // 0xFFFF: no move yet, the next is move 0
  VCOM::Byte2Type mMovesSinceLastSkip;
  VCOM::Byte4Type mSteps[kMaxSteps];
  std::int32_t mStepUnderfeed[kMaxUnderfeed];
  std::int32_t mTopUnderfeed[kMaxUnderfeed];
  std::int32_t mBottomUnderfeed[kMaxUnderfeed];
  VCOM::Byte4Type mPageLength;  // 0 switches the bottom-of-page rules and edge zones off
  VCOM::Byte2Type mBOPSteps[kMaxSteps];
  VCOM::Byte4Type mBOPDistance;
  VCOM::Byte4Type mBOPZoneStart;
  VCOM::ByteType mBOPFinalMoves;
  VCOM::ByteType mNumSteps;
  VCOM::ByteType mNumBOPSteps;
  VCOM::Byte2Type mUnit;  // rows per nozzle step
  VCOM::Byte2Type mBottomTravel;
  VCOM::Byte4Type mE2EBottomStart;
  VCOM::Byte2Type* mCurMinNozzles;  // the normal or the edge-to-edge pair
  VCOM::Byte2Type* mCurMaxNozzles;
  VCOM::Byte2Type mMinNozzles[2];
  VCOM::Byte2Type mMaxNozzles[2];
  VCOM::Byte4Type mE2ETopEnd;
  VCOM::Byte4Type mE2EJumpEnd;
  VCOM::Byte4Type mE2ELimit;
  VCOM::Byte2Type mE2EFirstMinNozzles[2];
  VCOM::Byte2Type mE2EFirstMaxNozzles[2];
  VCOM::Byte2Type mE2EMinNozzles[2];
  VCOM::Byte2Type mE2EMaxNozzles[2];
  VCOM::ByteType mNumTopSteps;
  VCOM::Byte4Type mTopSteps[kMaxEdgeSteps];
  VCOM::ByteType mNumBottomSteps;
  VCOM::Byte4Type mBottomSteps[kMaxEdgeSteps];
  std::int32_t mJumpCount;  // added to the highest nozzle; within -80..80
  VCOM::Byte4Type mTopZone;
  VCOM::Byte2Type mBottomStepsTo300;
  std::int32_t mUnderfeedDivisor;  // 0: no underfeed correction
  std::int32_t mUnderfeedAccumulator;
  VCOM::Byte4Type mBottomCycleLength;  // rows
  VCOM::Byte4Type mCycleLength;        // units
  VCOM::Byte4Type mCycleEntries;
  VCOM::Byte4Type mCurrentStep;
  std::int32_t mLastUnderfeed;
  VCOM::Byte4Type mUnderfeedFactor;
  std::int32_t mCurrentUnderfeed;
  VCOM::Byte4Type mNumStepUnderfeed;
  VCOM::Byte4Type mNumBottomUnderfeed;
  VCOM::Byte4Type mNumTopUnderfeed;
  VCOM::Byte4Type mInJumpZone;  // never set: the jump zone is not reported
  // Whether each of the last set-ups can be followed (see the file comment).
  VCOM::Byte4Type mCycleValid;
  VCOM::Byte4Type mBOPValid;
  VCOM::Byte4Type mE2EValid;

 private:
  // (x + unit - 1) / unit, signed.
  std::int32_t CeilUnits(VCOM::Byte2Type rows) const;
  VCOM::Byte2Type AdjustMovement(VCOM::Byte2Type ref, VCOM::Byte2Type value) const;
  void UseE2EPair();
  void UseNormalPair();
  void ChooseTopStep(VCOM::Byte2Type m);
  void ChooseCycleStep(VCOM::Byte2Type m);
  VCOM::Byte2Type BottomZoneMove(int position, VCOM::Byte2Type normal, VCOM::Byte2Type bottom,
                                 VCOM::Byte2Type ahead, VCOM::Byte2Type m);
};

namespace FACTORY {

// Makes "HollundMovement" (the caller owns it and deletes it as a Movement).
class MovementHollundFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
