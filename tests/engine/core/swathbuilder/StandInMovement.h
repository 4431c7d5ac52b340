// A paper-movement object for tests: the swath builder only creates it,
// hands it to the print mode and deletes it, so every operation answers a
// fixed value. Instances are counted so a test can see that the element
// deletes what it created.
#pragma once

#include "engine/core/interfaces/Movement.h"

namespace vsd::test {

// Every override ignores its arguments. The Initialize methods do nothing and each getter answers
// 0, so code using this object sees no vertical movement, a nozzle range of 0 to 0 and no jump
// zone.
class StandInMovement : public Movement {
 public:
  // An inline static, so all test files that include this header share one counter. The
  // constructor adds 1 and the destructor takes 1 away, so after the element has deleted every
  // movement it made, the counter is back at its earlier value.
  static inline int s_iLive = 0;

  StandInMovement() { ++s_iLive; }
  // Being an override, it runs when the element deletes the object through a Movement pointer, and
  // the count drops then too.
  ~StandInMovement() override { --s_iLive; }

  VCOM::Byte2Type GetVerticalMovement(int) override { return 0; }
  VCOM::Byte2Type GetVerticalMovementE2E(int) override { return 0; }
  void InitializeMovement(unsigned int*, unsigned char, tagBinaryCMYKDescriptor) override {}
  void InitializeMovement(unsigned int*, unsigned char, unsigned short, unsigned short*, unsigned short*, int,
                          unsigned int) override {}
  void InitializeBOPMovement(unsigned short*, unsigned char, unsigned int, unsigned char, unsigned int,
                             unsigned int) override {}
  void InitializeTOPMovement(unsigned short, unsigned int) override {}
  void InitializeTOPMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                             unsigned short*) override {}
  void InitializeMidMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                             unsigned short*) override {}
  void InitializeTransitionMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                                    unsigned short*) override {}
  void InitializeStayMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                              unsigned short*) override {}
  void InitializeFinalMovement(unsigned int, unsigned char, unsigned short*, unsigned short*, unsigned char,
                               unsigned short*) override {}
  void InitializeE2EMovement(unsigned int, unsigned int, unsigned int, unsigned int, unsigned short*,
                             unsigned short*, unsigned char, unsigned short*, unsigned short*, unsigned short*,
                             unsigned char, unsigned short*) override {}
  void ResetPrinter() override {}
  VCOM::Byte2Type GetMovesSinceLastSkip() override { return 0; }
  VCOM::Byte2Type GetMaxNozzle() override { return 0; }
  VCOM::Byte2Type GetMinNozzle() override { return 0; }
  // The slot-specific nozzle getters answer 0 for every cartridge location, like the plain ones
  // above.
  VCOM::Byte2Type GetMaxNozzle(tagHPECartridgeLocationType) override { return 0; }
  VCOM::Byte2Type GetMinNozzle(tagHPECartridgeLocationType) override { return 0; }
  VCOM::Byte2Type GetMovesThisPage() override { return 0; }
  // Both underfeed calculations and the stored adjustment answer 0, so no page length is
  // corrected.
  int CalculateUnderfeedAdjust(unsigned int) override { return 0; }
  int CalculateUnderfeedAdjust(unsigned int, unsigned int) override { return 0; }
  int GetUnderfeedAdjust() override { return 0; }
  unsigned int InJumpZone() override { return 0; }
  // Checks nothing, so an invariant test through this object never fails.
  void TestInvariant(char*, int) override {}
};

}  // namespace vsd::test
