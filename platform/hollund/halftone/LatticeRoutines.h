// The family-r routines that halftone on a lattice of phases, each a named
// shell over the sweep engine: its base, its recipe (RoutineRecipes.h) and
// the error-row length its Initialize asks for. The element builds them by
// class and fills their phase-split tables (EHalftoneModule.cpp).
#pragma once

#include <cstdint>

#include "platform/hollund/halftone/HalftoneBases.h"
#include "platform/hollund/halftone/RowPairs.h"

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

// Cyan, magenta, yellow on two row phases, at repeat 1 whatever the page's
// (the first row sets it); rows sized by the page's repeat.
HOLLUND_LATTICE_ROUTINE_CLASS(CMY2_100_DovoVovo_2, HalftoneCMY_DovoVovo_2)
HOLLUND_LATTICE_ROUTINE_CLASS(CMY2_50_DovoVovo_2, HalftoneCMY_DovoVovo_2)
// On 2 x 2 phases, rows of half width x repeat.
HOLLUND_LATTICE_ROUTINE_CLASS(CMY2_100_DovoVovo_4, HalftoneCMY_DovoVovo_4)
HOLLUND_LATTICE_ROUTINE_CLASS(CMY2_50_DovoVovo_4, HalftoneCMY_DovoVovo_4)
HOLLUND_LATTICE_ROUTINE_CLASS(CMY2_25_DovoVovo_4, HalftoneCMY_DovoVovo_4)
// On 4 x 4 phases, rows of a quarter of width x repeat.
HOLLUND_LATTICE_ROUTINE_CLASS(CMY2_25_DovoVovo_16, HalftoneCMY_DovoVovo_16)
// C, M, Y and K on 2 x 2 phases, rows of half width x repeat.
HOLLUND_LATTICE_ROUTINE_CLASS(CMYK22_100050_DovoVovo_4, HalftoneCMYK_DovoVovo_4)
HOLLUND_LATTICE_ROUTINE_CLASS(CMYK22_100075_Mixed_DovoVovo_4, HalftoneCMYK_DovoVovo_4)
// C, M, Y and K on two row phases at repeat 1, rows of width x repeat.
HOLLUND_LATTICE_ROUTINE_CLASS(CMYK22_100100_Mixed_DovoVovo_2, HalftoneCMYK_DovoVovo_2)
HOLLUND_LATTICE_ROUTINE_CLASS(CMYK22_050100_Mixed_DovoVovo_2, HalftoneCMYK_DovoVovo_2)

#undef HOLLUND_LATTICE_ROUTINE_CLASS

// C, M, Y at twice black's columns on 2 x 2 phases, black on the row phases,
// at repeat 1; rows of width x repeat. Asked, it halftones the two rows of
// a doubled contone row together.
class CMYK22_050100_Mixed_DovoVovo_4 final : public HalftoneCMYK_DovoVovo_4 {
 public:
  void Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row, std::uint32_t first,
               std::uint32_t end) override;
  int Initialize() override;
  bool HoldRowPairs() override;

 private:
  RowPairHold mPairs;
  bool mHoldPairs = false;
};

// On 4 x 2 phases, rows of a quarter of width x repeat. Built with its page
// values, it deals its levels by its own table, the one the element's rule
// makes for eight phases at threshold 32.
class CMY2_50_DovoVovo_8 final : public HalftoneCMY_DovoVovo_8 {
 public:
  static constexpr std::int32_t kAlgorithmId = 3005;
  CMY2_50_DovoVovo_8(std::uint32_t pixelRepeat, std::uint32_t outputRowBytes, std::uint32_t inputWidth,
                     std::uint32_t planeBytes);
  void Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row, std::uint32_t first,
               std::uint32_t end) override;
  int Initialize() override;
};

}  // namespace hollund_halftone
