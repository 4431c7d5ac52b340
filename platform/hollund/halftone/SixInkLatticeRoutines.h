// The six-ink family-r routines that halftone on a lattice of phases
// (C, M, Y, K, light cyan, light magenta in; planes C, M, Y, c, m, K out),
// each a named shell over the sweep engine: its base, its recipe and the
// error-row length its Initialize asks for. The element builds them by
// class and fills their phase-split tables (HalftoneSelection.cpp).
#pragma once

#include <cstdint>

#include "platform/hollund/halftone/HalftoneBases.h"

namespace hollund_halftone {

#define HOLLUND_SIX_INK_LATTICE_CLASS(name, base)                                                          \
  class name final : public base {                                                                         \
   public:                                                                                                 \
    void Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row, std::uint32_t first, \
                 std::uint32_t end) override;                                                              \
    int Initialize() override;                                                                             \
  };

// All six inks on 2 x 2 phases (even rows phases 0 and 2, odd rows 1 and
// 3; even columns of a row the first of its pair); rows of half width x
// repeat. C, M and Y at full tone, K, c and m at half.
HOLLUND_SIX_INK_LATTICE_CLASS(CMYKcm22_100050_DovoVovo_4, HalftoneCMYKcm_DovoVovo_4)
// The same lattice with every ink at half tone.
HOLLUND_SIX_INK_LATTICE_CLASS(CMYKcm22_050050_DovoVovo_4, HalftoneCMYKcm_DovoVovo_4)
// One row phase per row and one step per input pixel at repeat 1 whatever
// the page's (the first row sets it); its dot lands on column 2x of the
// page's planes left to right, 2x + 1 right to left. Every ink at full
// tone; rows of half width x repeat, which is width at the repeat 2 the
// planes need.
HOLLUND_SIX_INK_LATTICE_CLASS(CMYKcm22_050050_DovoVovo_2, HalftoneCMYKcm_DovoVovo_2)

#undef HOLLUND_SIX_INK_LATTICE_CLASS

}  // namespace hollund_halftone
