// The eight-phase family-r routines (EightPhaseRoutines.h): each runs its
// recipe on the sweep engine and asks for error rows of its length.
#include "platform/hollund/halftone/EightPhaseRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/RoutineShell.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

// The error rows hold (width x repeat) >> 1 or >> 2 slots, one per column a
// phase serves (32-bit arithmetic; the element keeps the product small).
HOLLUND_ROUTINE_BODY(CMYK22_050025_DovoVovo_8, (mInputWidth * mPixelRepeat) >> 2, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_050025_DovoVovo_8_2x4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_050025_DovoVovo_8_4x2, (mInputWidth * mPixelRepeat) >> 2, false)
HOLLUND_ROUTINE_BODY(CMYcm22_050025_DovoVovo_8_2x4, (mInputWidth * mPixelRepeat) >> 1, false)

}  // namespace hollund_halftone
