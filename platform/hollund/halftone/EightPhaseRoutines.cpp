// The eight-phase family-r routines (EightPhaseRoutines.h): each runs its
// recipe on the sweep engine and asks for error rows of its length.
#include "platform/hollund/halftone/EightPhaseRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

// `shift`: the error rows hold (width x repeat) >> shift slots, one per
// column a phase serves (32-bit arithmetic; the element keeps the product
// small).
#define HOLLUND_EIGHT_PHASE_ROUTINE(name, shift)                                                             \
  void name::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row,             \
                     std::uint32_t first, std::uint32_t end) {                                              \
    RunRow<recipes::k##name>(*this, contoneRow, outPlanes, row, first, end);                                 \
  }                                                                                                          \
  int name::Initialize() {                                                                                   \
    const std::uint32_t n = (mInputWidth * mPixelRepeat) >> (shift);                                         \
    return AllocateErrorBuffers(n, n);                                                                       \
  }

HOLLUND_EIGHT_PHASE_ROUTINE(CMYK22_050025_DovoVovo_8, 2)
HOLLUND_EIGHT_PHASE_ROUTINE(CMYKcm22_050025_DovoVovo_8_2x4, 1)
HOLLUND_EIGHT_PHASE_ROUTINE(CMYKcm22_050025_DovoVovo_8_4x2, 2)
HOLLUND_EIGHT_PHASE_ROUTINE(CMYcm22_050025_DovoVovo_8_2x4, 1)

#undef HOLLUND_EIGHT_PHASE_ROUTINE

}  // namespace hollund_halftone
