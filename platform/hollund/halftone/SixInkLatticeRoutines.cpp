// The six-ink lattice routines (SixInkLatticeRoutines.h): each runs its
// recipe (RoutineRecipes.h) on the sweep engine and asks for error rows of
// half width x repeat.
#include "platform/hollund/halftone/SixInkLatticeRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/RoutineShell.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

HOLLUND_ROUTINE_BODY(CMYKcm22_100050_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_050050_DovoVovo_4, (mInputWidth * mPixelRepeat) >> 1, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_050050_DovoVovo_2, (mInputWidth * mPixelRepeat) >> 1, true)

}  // namespace hollund_halftone
