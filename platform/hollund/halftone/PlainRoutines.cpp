// The plain family-r routines (PlainRoutines.h): each runs its recipe on the
// sweep engine and asks for error rows of its length.
#include "platform/hollund/halftone/PlainRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

// `rows`: the error-row length in multiples of input width x pixel repeat
// (32-bit arithmetic; the element keeps the product small).
#define HOLLUND_SWEEP_ROUTINE(name, rows)                                                                    \
  void name::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row,             \
                     std::uint32_t first, std::uint32_t end) {                                              \
    RunRow<recipes::k##name>(*this, contoneRow, outPlanes, row, first, end);                                 \
  }                                                                                                          \
  int name::Initialize() {                                                                                   \
    const std::uint32_t n = (rows) * mInputWidth * mPixelRepeat;                                             \
    return AllocateErrorBuffers(n, n);                                                                       \
  }

HOLLUND_SWEEP_ROUTINE(K2_100, 1)
HOLLUND_SWEEP_ROUTINE(K2_050, 1)
HOLLUND_SWEEP_ROUTINE(CMY2_100, 1)
HOLLUND_SWEEP_ROUTINE(CMY2_050, 1)
HOLLUND_SWEEP_ROUTINE(CMY2_100Coupled, 1)
HOLLUND_SWEEP_ROUTINE(CMY2_25Coupled, 1)
HOLLUND_SWEEP_ROUTINE(CMYK22_100050, 1)
HOLLUND_SWEEP_ROUTINE(CMYK22_100075, 1)
HOLLUND_SWEEP_ROUTINE(CMYK22_100100, 1)
HOLLUND_SWEEP_ROUTINE(CMYK22_050100_Mixed, 2)
HOLLUND_SWEEP_ROUTINE(CMYKcm22_100050, 3)
HOLLUND_SWEEP_ROUTINE(CMYKcm22_050050, 3)
HOLLUND_SWEEP_ROUTINE(CMYKcm22_100050Coupled, 3)
HOLLUND_SWEEP_ROUTINE(CMYKcm22_025012Coupled, 3)
HOLLUND_SWEEP_ROUTINE(CMYKcm22_050025, 3)

#undef HOLLUND_SWEEP_ROUTINE

}  // namespace hollund_halftone
