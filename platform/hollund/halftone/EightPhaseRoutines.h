// The family-r routines that halftone C, M, Y at half the dot and the other
// inks at a quarter on eight phases: each a named shell over the sweep
// engine with its base, its recipe (RoutineRecipes.h) and the error-row
// length its Initialize asks for. The element builds them by class and fills
// their phase-split tables (HalftoneSelection.cpp); the base's destructor
// frees their rows.
//
// Tiles of 4 columns x 2 rows take pixel repeats that are multiples of 4,
// tiles of 2 columns x 4 rows even ones: only then does each phase step its
// rows one entry per column it serves. The element refuses other repeats.
#pragma once

#include <cstdint>

#include "platform/hollund/halftone/HalftoneBases.h"

namespace hollund_halftone {

#define HOLLUND_EIGHT_PHASE_ROUTINE_CLASS(name, base)                                                      \
  class name final : public base {                                                                         \
   public:                                                                                                 \
    void Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row, std::uint32_t first, \
                 std::uint32_t end) override;                                                              \
    int Initialize() override;                                                                             \
  };

// C, M, Y and K on 4 x 2 tiles; rows of a quarter of width x repeat.
HOLLUND_EIGHT_PHASE_ROUTINE_CLASS(CMYK22_050025_DovoVovo_8, HalftoneCMYK_DovoVovo_8)
// Six inks on 2 x 4 tiles, rows of half width x repeat; the planes lie C, M,
// Y, c, m, K, the dot counts stay in contone order.
HOLLUND_EIGHT_PHASE_ROUTINE_CLASS(CMYKcm22_050025_DovoVovo_8_2x4, HalftoneCMYKcm_DovoVovo_8)
// The same six inks on 4 x 2 tiles, rows of a quarter of width x repeat.
HOLLUND_EIGHT_PHASE_ROUTINE_CLASS(CMYKcm22_050025_DovoVovo_8_4x2, HalftoneCMYKcm_DovoVovo_8)
// The 2 x 4 routine without black: the K plane of its output row stays
// clear, and the base's K rows and count are never used.
HOLLUND_EIGHT_PHASE_ROUTINE_CLASS(CMYcm22_050025_DovoVovo_8_2x4, HalftoneCMYKcm_DovoVovo_8)

#undef HOLLUND_EIGHT_PHASE_ROUTINE_CLASS

}  // namespace hollund_halftone
