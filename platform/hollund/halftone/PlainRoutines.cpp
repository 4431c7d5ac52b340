// The plain family-r routines (PlainRoutines.h): each runs its recipe on the
// sweep engine and asks for error rows of its length.
#include "platform/hollund/halftone/PlainRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/RoutineShell.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

// Error rows of 1, 2 or 3 times input width x pixel repeat (32-bit
// arithmetic; the element keeps the product small).
HOLLUND_ROUTINE_BODY(K2_100, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(K2_050, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMY2_100, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMY2_050, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMY2_100Coupled, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMY2_25Coupled, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYK22_100050, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYK22_100075, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYK22_100100, 1 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYK22_050100_Mixed, 2 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_100050, 3 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_050050, 3 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_100050Coupled, 3 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_025012Coupled, 3 * mInputWidth * mPixelRepeat, false)
HOLLUND_ROUTINE_BODY(CMYKcm22_050025, 3 * mInputWidth * mPixelRepeat, false)

}  // namespace hollund_halftone
