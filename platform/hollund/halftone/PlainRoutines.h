// The family-r routines that sweep a row plainly, each a named shell over
// the sweep engine: its base, its recipe (RoutineRecipes.h) and the error-row
// length its Initialize asks for, in multiples of input width x pixel
// repeat. The element builds them by class (EHalftoneModule.cpp).
#pragma once

#include <cstdint>

#include "platform/hollund/halftone/HalftoneBases.h"

namespace hollund_halftone {

#define HOLLUND_SWEEP_ROUTINE_CLASS(name, base)                                                            \
  class name final : public base {                                                                         \
   public:                                                                                                 \
    void Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row, std::uint32_t first, \
                 std::uint32_t end) override;                                                              \
    int Initialize() override;                                                                             \
  };

// Black, one error row of width x repeat.
HOLLUND_SWEEP_ROUTINE_CLASS(K2_100, HalftoneK)
HOLLUND_SWEEP_ROUTINE_CLASS(K2_050, HalftoneK)
// Cyan, magenta, yellow, rows of width x repeat; the coupled ones decide
// cyan and magenta together at low levels.
HOLLUND_SWEEP_ROUTINE_CLASS(CMY2_100, HalftoneCMY)
HOLLUND_SWEEP_ROUTINE_CLASS(CMY2_050, HalftoneCMY)
HOLLUND_SWEEP_ROUTINE_CLASS(CMY2_100Coupled, HalftoneCMY)
HOLLUND_SWEEP_ROUTINE_CLASS(CMY2_25Coupled, HalftoneCMY)
// C, M, Y and K, rows of width x repeat; the mixed one's of twice that.
HOLLUND_SWEEP_ROUTINE_CLASS(CMYK22_100050, HalftoneCMYK)
HOLLUND_SWEEP_ROUTINE_CLASS(CMYK22_100075, HalftoneCMYK)
HOLLUND_SWEEP_ROUTINE_CLASS(CMYK22_100100, HalftoneCMYK)
HOLLUND_SWEEP_ROUTINE_CLASS(CMYK22_050100_Mixed, HalftoneCMYK)
// Six inks, rows of three times width x repeat.
HOLLUND_SWEEP_ROUTINE_CLASS(CMYKcm22_100050, HalftoneCMYKcm)
HOLLUND_SWEEP_ROUTINE_CLASS(CMYKcm22_050050, HalftoneCMYKcm)
HOLLUND_SWEEP_ROUTINE_CLASS(CMYKcm22_100050Coupled, HalftoneCMYKcm)
HOLLUND_SWEEP_ROUTINE_CLASS(CMYKcm22_025012Coupled, HalftoneCMYKcm)
// Both passes on every row; no page selects it.
HOLLUND_SWEEP_ROUTINE_CLASS(CMYKcm22_050025, HalftoneCMYKcm)

#undef HOLLUND_SWEEP_ROUTINE_CLASS

}  // namespace hollund_halftone
