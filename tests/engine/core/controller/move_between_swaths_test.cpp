// Family m: a print mode that moves the paper between the swaths of its two
// heads ends the swath step after a head's turn, so the other head builds
// its swath at the next step instead of at the same paper position.
#include <gtest/gtest.h>

#include "tests/engine/core/controller/ControllerRig.h"

namespace vsd::test {
namespace {

TEST(SwathBuildFamilyM, MoveBetweenSwathsEndsTheStepAfterAHeadsTurn) {
  struct Case {
    VCOM::Byte4Type move;
    int turns;  // heads given a turn over the two steps (rows 7 and 15)
    int slot1Turns, slot2Turns;
  };
  // Without the move both heads take their turn at each step; with it the
  // first step ends after slot 1 and the second step is slot 2's.
  const Case cases[] = {{0, 4, 2, 2}, {1, 2, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    StandInMode m = StandInMode::TwoHeads();
    m.moveBetweenSwaths = c.move;
    ControllerRig rig(m);
    rig.descriptor.Slot2NumberOfPlanes = 1;
    ASSERT_EQ(rig.Begin(), 1u);
    rig.BlankLines(0, 15);
    EXPECT_EQ(rig.mode.swathTypeSteps, c.turns);
    EXPECT_EQ(rig.mode.segmentSteps[0], c.slot1Turns);
    EXPECT_EQ(rig.mode.segmentSteps[1], c.slot2Turns);
  }
}

}  // namespace
}  // namespace vsd::test
