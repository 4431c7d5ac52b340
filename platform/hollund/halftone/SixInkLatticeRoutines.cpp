// The six-ink lattice routines (SixInkLatticeRoutines.h): their recipes,
// written with the blocks of RoutineRecipes.h, run on the sweep engine.
#include "platform/hollund/halftone/SixInkLatticeRoutines.h"

#include "platform/hollund/halftone/RoutineRecipes.h"
#include "platform/hollund/halftone/SweepEngine.h"

namespace hollund_halftone {

namespace recipes {

constexpr SweepRecipe SixInkLattice(Tone cmy, Tone kcm, std::uint8_t K, std::uint8_t R,
                                    Columns columns = Columns::kRepeat) {
  return Lattice(Plain({Cyan(cmy), Magenta(cmy), Yellow(cmy), SixInkBlack(kcm), LightCyan(kcm), LightMagenta(kcm)},
                       columns),
                 K, R);
}

inline constexpr SweepRecipe kCMYKcm22_100050_DovoVovo_4 = SixInkLattice(k100, k50, 2, 2);
inline constexpr SweepRecipe kCMYKcm22_050050_DovoVovo_4 = SixInkLattice(k50, k50, 2, 2);
// Two row phases, one column per input pixel, its dot on one column of
// each pair.
inline constexpr SweepRecipe kCMYKcm22_050050_DovoVovo_2 =
    SixInkLattice(k100, k100, 1, 2, Columns::kPairByDirection);

}  // namespace recipes

// `repeatOne`: the routine works at repeat 1 from its first row on.
#define HOLLUND_SIX_INK_LATTICE(name, repeatOne)                                                             \
  void name::Convert(const std::uint8_t* contoneRow, std::uint8_t* outPlanes, std::uint32_t row,             \
                     std::uint32_t first, std::uint32_t end) {                                              \
    if (repeatOne) mPixelRepeat = 1;                                                                         \
    RunRow<recipes::k##name>(*this, contoneRow, outPlanes, row, first, end);                                 \
  }                                                                                                          \
  int name::Initialize() {                                                                                   \
    const std::uint32_t n = (mInputWidth * mPixelRepeat) >> 1;                                               \
    return AllocateErrorBuffers(n, n);                                                                       \
  }

HOLLUND_SIX_INK_LATTICE(CMYKcm22_100050_DovoVovo_4, false)
HOLLUND_SIX_INK_LATTICE(CMYKcm22_050050_DovoVovo_4, false)
HOLLUND_SIX_INK_LATTICE(CMYKcm22_050050_DovoVovo_2, true)

#undef HOLLUND_SIX_INK_LATTICE

}  // namespace hollund_halftone
