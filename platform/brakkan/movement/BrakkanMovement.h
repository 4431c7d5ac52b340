// BrakkanMovement: the paper-advance planner of families q, u and m.
//
// The print-mode object sets it up at every page (InitializeMovement,
// InitializeBOPMovement and, on edge-to-edge pages, InitializeE2EMovement)
// and then asks it once per swath how far the paper moves: the normal
// schedule repeats the mode's step list and slows down near the bottom of
// the page so that the last swaths land exactly on it; the edge-to-edge
// schedule starts with a short top window that grows back to the whole head,
// prints the middle with the normal steps and shrinks the window again
// towards the bottom edge. With every advance goes a precomputed underfeed
// correction (the paper drifts a little per cycle of the step list).
//
// A set-up the planner cannot follow (no steps, steps that sum to 0, unit 0,
// a cycle or a list that does not fit its table) leaves IsScheduleValid() at
// 0: the print-mode object then fails the page. The planner itself stays
// safe in that state (every advance is 1, every underfeed 0), so a caller
// that does not look still cannot loop or read past a table.
#pragma once

#include "framework/base/Types.h"
#include "framework/core/Factory.h"
#include "platform/common/movement/PaperPlanner.h"

class BrakkanMovement : public PaperPlanner {
 public:
  // Capacities of the step lists and the underfeed tables.
  static constexpr int kMaxSteps = 64;
  static constexpr int kMaxEdgeSteps = 16;
  static constexpr int kMaxUnderfeed = 64;

  BrakkanMovement();
  ~BrakkanMovement() override = default;

  VCOM::Byte2Type GetVerticalMovement(int position) override;
  VCOM::Byte2Type GetVerticalMovementE2E(int position) override;
  using PaperPlanner::InitializeMovement;
  void InitializeMovement(unsigned int* steps, unsigned char numSteps, unsigned short unit,
                          unsigned short* minNozzles, unsigned short* maxNozzles, int underfeedDivisor,
                          unsigned int underfeedFactor) override;
  void InitializeBOPMovement(unsigned short* bopSteps, unsigned char numBOPSteps, unsigned int bopZone,
                             unsigned char bopMode, unsigned int bopZoneStart,
                             unsigned int bottomRasterLine) override;
  void InitializeE2EMovement(unsigned int topZoneEnd, unsigned int jumpZoneEnd, unsigned int,
                             unsigned int bottomZoneStart, unsigned short*, unsigned short*,
                             unsigned char numBottomSteps, unsigned short* bottomSteps,
                             unsigned short* topMinNozzles, unsigned short* topMaxNozzles,
                             unsigned char numTopSteps, unsigned short* topSteps) override;
  void ResetPrinter() override;
  VCOM::Byte2Type GetMovesSinceLastSkip() override { return m_b2MovesSinceLastSkip; }
  VCOM::Byte2Type GetMaxNozzle() override { return m_pb2CurrentMaxNozzles[0]; }
  VCOM::Byte2Type GetMinNozzle() override { return m_pb2CurrentMinNozzles[0]; }
  VCOM::Byte2Type GetMaxNozzle(tagHPECartridgeLocationType slot) override;
  VCOM::Byte2Type GetMinNozzle(tagHPECartridgeLocationType slot) override;
  VCOM::Byte2Type GetMovesThisPage() override { return m_b2MovesThisPage; }
  int CalculateUnderfeedAdjust(unsigned int advance) override;
  int CalculateUnderfeedAdjust(unsigned int advance, unsigned int cycleLength) override;
  int GetUnderfeedAdjust() override;
  unsigned int InJumpZone() override { return m_fInJumpZone; }
  unsigned int IsScheduleValid() override { return m_fMainValid && m_fEdgeValid ? 1u : 0u; }

  // --- members, in the planner's order (tests read them) ------------------
  VCOM::Byte2Type m_b2LastMove;
  VCOM::Byte2Type m_b2MovesThisPage;  // 0xFFFF: no move yet, the next is move 0
  VCOM::Byte2Type m_b2MovesSinceLastSkip;
  VCOM::Byte4Type m_ab4Steps[kMaxSteps];
  std::int32_t m_ab4StepUnderfeed[kMaxUnderfeed];
  std::int32_t m_ab4TopUnderfeed[kMaxUnderfeed];
  std::int32_t m_ab4BottomUnderfeed[kMaxUnderfeed];
  VCOM::Byte4Type m_b4BottomRasterLine;  // 0 switches the zone rules off
  VCOM::Byte2Type m_ab2BOPSteps[kMaxSteps];
  VCOM::Byte4Type m_b4BOPZoneStart;
  VCOM::ByteType m_bNumSteps;
  VCOM::ByteType m_bNumBOPSteps;
  VCOM::Byte2Type m_b2Unit;  // rows per nozzle pitch
  VCOM::Byte2Type m_b2BottomDistance;
  VCOM::Byte4Type m_b4BottomZoneStart;
  VCOM::Byte2Type* m_pb2CurrentMinNozzles;  // the main or the top pair
  VCOM::Byte2Type* m_pb2CurrentMaxNozzles;
  VCOM::Byte2Type m_ab2MinNozzles[2];
  VCOM::Byte2Type m_ab2MaxNozzles[2];
  VCOM::Byte4Type m_b4TopZoneEnd;
  VCOM::Byte4Type m_b4JumpZoneEnd;
  VCOM::Byte2Type m_ab2TopMinNozzles[2];
  VCOM::Byte2Type m_ab2TopMaxNozzles[2];
  VCOM::ByteType m_bNumTopSteps;
  VCOM::Byte4Type m_ab4TopSteps[kMaxEdgeSteps];
  VCOM::ByteType m_bNumBottomSteps;
  VCOM::Byte4Type m_ab4BottomSteps[kMaxEdgeSteps];
  std::int32_t m_sb4JumpShift;  // added to every maximum nozzle
  VCOM::Byte4Type m_fBottomEntryPending;
  VCOM::Byte2Type m_b2BottomLead;  // steps that together cover 154 nozzle pitches
  std::int32_t m_sb4UnderfeedDivisor;  // 0: no underfeed correction
  VCOM::Byte4Type m_b4UnderfeedAccumulator;
  VCOM::Byte4Type m_b4EdgeCycleLength;  // rows
  VCOM::Byte4Type m_b4CycleLength;      // nozzle pitches
  VCOM::Byte4Type m_b4NumCycleSteps;
  VCOM::Byte4Type m_b4CurrentCycleLength;
  std::int32_t m_sb4LastUnderfeedTotal;
  VCOM::Byte4Type m_b4UnderfeedFactor;  // paper-advance units per row
  std::int32_t m_sb4CurrentUnderfeed;
  VCOM::Byte4Type m_b4NumStepUnderfeed;
  VCOM::Byte4Type m_b4NumBottomUnderfeed;
  VCOM::Byte4Type m_b4NumTopUnderfeed;
  VCOM::Byte4Type m_fInJumpZone;  // never set: the jump zone is not reported
  // Whether the last set-ups can be followed (see the file comment).
  VCOM::Byte4Type m_fMainValid;
  VCOM::Byte4Type m_fEdgeValid;

 private:
  // Rows per nozzle pitch rounded up: (x + unit - 1) / unit.
  std::int32_t CeilPitches(VCOM::Byte2Type rows) const;
  VCOM::Byte2Type AdjustMovement(VCOM::Byte2Type ref, VCOM::Byte2Type value) const;
  VCOM::Byte2Type BOPInZone() const;
  // The bottom row of the edge-to-edge schedule.
  VCOM::Byte2Type BottomMove(int position, VCOM::Byte2Type step, VCOM::Byte2Type leadStep,
                             VCOM::Byte2Type bottomStep, VCOM::Byte2Type m);
};

namespace FACTORY {

// Makes "BrakkanMovement" (the caller owns it and deletes it as a Movement).
class MovementBrakkanFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
