// The six-ink lattice routines (SixInkLatticeRoutines.h): each runs its
// recipe (RoutineRecipes.h) on the sweep engine and asks for error rows of
// half width x repeat.
#include "platform/hollund/halftone/SixInkLatticeRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

// `repeatOne`: the routine works at repeat 1 from its first row on.
#define HOLLUND_SIX_INK_LATTICE(name, repeatOne)                                                             \
  void name::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row,             \
                     std::uint32_t first, std::uint32_t end) {                                              \
    if (repeatOne) mPixelRepeat = 1;                                                                         \
    RunRow<recipes::k##name>(*this, contoneRow, outPlanes, row, first, end);                                 \
  }                                                                                                          \
  int name::Initialize() {                                                                                   \
    const std::uint32_t n = (mInputWidth * mPixelRepeat) >> 1;                                               \
    return AllocateErrorBuffers(n, n);                                                                       \
  }

HOLLUND_SIX_INK_LATTICE(CMYKcm22_100050_DovoVovo_4, false)
HOLLUND_SIX_INK_LATTICE(CMYKcm22_050050_DovoVovo_4, false)
HOLLUND_SIX_INK_LATTICE(CMYKcm22_050050_DovoVovo_2, true)

#undef HOLLUND_SIX_INK_LATTICE

}  // namespace hollund_halftone
