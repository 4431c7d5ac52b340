// PaperPlanner: what the paper-advance planners of both print-head
// platforms answer alike under the engine's Movement interface. The print
// modes set a planner up through the cycle, bottom-of-page and edge-to-edge
// set-ups only; the older step-list form and the top-of-page, middle,
// transition, stay and final lists are not used by either platform, and the
// invariant check has nothing to check, so each of these does nothing.
// Each platform's planner keeps its own schedules and underfeed arithmetic.
#pragma once

#include "engine/core/interfaces/Movement.h"

class PaperPlanner : public Movement {
 public:
  void InitializeMovement(unsigned int*, unsigned char, tagBinaryCMYKDescriptor) override {}
  using Movement::InitializeMovement;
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
  void TestInvariant(char*, int) override {}
};
