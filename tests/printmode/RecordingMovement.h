// A paper-advance planner stand-in for the print-mode objects' tests: it
// records the set-ups a print mode gives it and answers the advances,
// nozzle windows and move counts a test scripts.
#pragma once

#include <vector>

#include "platform/common/movement/PaperPlanner.h"

namespace pmtest {

// Records the set-ups it is given and answers the advances and nozzle
// windows a test scripts; the set-ups the platforms' planners do not use
// it ignores as they do.
class RecordingMovement : public PaperPlanner {
 public:
  VCOM::Byte2Type GetVerticalMovement(int) override { ++normalCalls; return advance; }
  VCOM::Byte2Type GetVerticalMovementE2E(int) override { ++edgeCalls; return edgeAdvance; }
  using PaperPlanner::InitializeMovement;
  void InitializeMovement(unsigned int* s, unsigned char n, unsigned short u, unsigned short* mins,
                          unsigned short* maxs, int divisor, unsigned int factor) override {
    steps.assign(s, s + n);
    unit = u;
    headMin[0] = mins[0], headMin[1] = mins[1], headMax[0] = maxs[0], headMax[1] = maxs[1];
    underfeedDivisor = divisor;
    underfeedFactor = factor;
  }
  void InitializeBOPMovement(unsigned short* s, unsigned char n, unsigned int zone, unsigned char mode,
                             unsigned int start, unsigned int bottom) override {
    bopSteps.assign(s, s + n);
    bopZone = zone, bopMode = mode, bopStart = start, bopBottom = bottom;
  }
  void InitializeE2EMovement(unsigned int top, unsigned int jump, unsigned int limit, unsigned int bottomStart,
                             unsigned short*, unsigned short*, unsigned char nb, unsigned short* b, unsigned short*,
                             unsigned short*, unsigned char nt, unsigned short* t) override {
    ++edgeSetups;
    topZoneEnd = top, jumpZoneEnd = jump, bottomLimit = limit, bottomZoneStart = bottomStart;
    bottomList.assign(b, b + nb);
    topList.assign(t, t + nt);
  }
  void ResetPrinter() override { ++resets; }
  VCOM::Byte2Type GetMovesSinceLastSkip() override { return 0; }
  VCOM::Byte2Type GetMaxNozzle() override { return 0; }
  VCOM::Byte2Type GetMinNozzle() override { return 0; }
  VCOM::Byte2Type GetMaxNozzle(tagHPECartridgeLocationType s) override { return edgeMax[s]; }
  VCOM::Byte2Type GetMinNozzle(tagHPECartridgeLocationType s) override { return edgeMin[s]; }
  VCOM::Byte2Type GetMovesThisPage() override { return moves; }
  int CalculateUnderfeedAdjust(unsigned int a) override { return static_cast<int>(a) + 1000; }
  int CalculateUnderfeedAdjust(unsigned int, unsigned int) override { return 0; }
  int GetUnderfeedAdjust() override { return -7; }
  unsigned int InJumpZone() override { return jumpZone; }
  unsigned int IsScheduleValid() override { return valid; }

  std::vector<unsigned> steps;
  unsigned unit = 0, headMin[2] = {}, headMax[2] = {};
  int underfeedDivisor = -1;
  unsigned underfeedFactor = 0;
  std::vector<unsigned> bopSteps;
  unsigned bopZone = 0, bopMode = 0, bopStart = 0, bopBottom = 0;
  int edgeSetups = 0;
  unsigned topZoneEnd = 0, jumpZoneEnd = 0, bottomLimit = 0, bottomZoneStart = 0;
  std::vector<unsigned> bottomList, topList;
  VCOM::Byte2Type advance = 11, edgeAdvance = 22, moves = 0;
  VCOM::Byte2Type edgeMin[2] = {3, 4}, edgeMax[2] = {70, 80};
  unsigned jumpZone = 1;
  unsigned valid = 1;
  int normalCalls = 0, edgeCalls = 0, resets = 0;
};

}  // namespace pmtest
