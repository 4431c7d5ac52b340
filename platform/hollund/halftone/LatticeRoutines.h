// The family-r routines that halftone on a lattice of phases, each a named
// shell over the sweep engine: its base, its recipe (RoutineRecipes.h) and
// the error-row length its Initialize asks for. The element builds them by
// class and fills their phase-split tables (EHalftoneModule.cpp).
#pragma once

#include <cstdint>

#include "platform/hollund/halftone/HalftoneBases.h"

namespace hollund_halftone {

#define HOLLUND_LATTICE_ROUTINE_CLASS(name, base)                                                          \
  class name final : public base {                                                                         \
   public:                                                                                                 \
    void Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row, std::uint32_t first, \
                 std::uint32_t end) override;                                                              \
    int Initialize() override;                                                                             \
  };

// Black on two column phases x two row phases, one output column per input
// pixel; rows of width x repeat.
HOLLUND_LATTICE_ROUTINE_CLASS(K2_100_DovoVovo_2, HalftoneK_DovoVovo_2)
// Black on four column phases x two row phases; rows of a quarter of
// width x repeat (the base sizes them).
HOLLUND_LATTICE_ROUTINE_CLASS(K2_050_DovoVovo_4, HalftoneK_DovoVovo_4)

#undef HOLLUND_LATTICE_ROUTINE_CLASS

}  // namespace hollund_halftone
