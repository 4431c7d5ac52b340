// The lattice family-r routines (LatticeRoutines.h): each runs its recipe on
// the sweep engine and asks for error rows of its length.
#include "platform/hollund/halftone/LatticeRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

#define HOLLUND_LATTICE_ROUTINE(name, length)                                                                \
  void name::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row,             \
                     std::uint32_t first, std::uint32_t end) {                                              \
    RunRow<recipes::k##name>(*this, contoneRow, outPlanes, row, first, end);                                 \
  }                                                                                                          \
  int name::Initialize() {                                                                                   \
    const std::uint32_t n = (length);                                                                        \
    return AllocateErrorBuffers(n);                                                                          \
  }

HOLLUND_LATTICE_ROUTINE(K2_100_DovoVovo_2, mInputWidth * mPixelRepeat)
HOLLUND_LATTICE_ROUTINE(K2_050_DovoVovo_4, mInputWidth * mPixelRepeat)

#undef HOLLUND_LATTICE_ROUTINE

}  // namespace hollund_halftone
