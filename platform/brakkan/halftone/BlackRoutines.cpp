// The black-only routines: one ink, K, read from plane 0 of the line into
// one output plane (plane-set code 11).
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/RoutineRecipes.h"

namespace brakkan_halftone::recipes {
namespace {

// Black's one plane stands first in a black-only line.
constexpr InkRecipe Black(Thresholds t, const WeightMap& map, Decay decay = k31_32) {
  InkRecipe ink = Ink(kSlotK, 0, kBlack, t, map, decay);
  ink.contone = 0;
  return ink;
}

constexpr RoutineRecipe OneInk(InkRecipe ink, std::uint8_t thinned = 0,
                             PassRule passes = PassRule::kSerpentineOrTwice) {
  return RoutineRecipe{1, {ink}, 0, {}, 1, 1, 1, thinned, passes};
}

constexpr RoutineRecipe kK2QDSD_100 = OneInk(Black(k100, kMapK2QDSD_100));
// The fast technique: ConsecDots over the plane after the line.
constexpr RoutineRecipe kK2QDSD_50_Fast = OneInk(Black(k50, kMapK2QDSD_50_Fast), 1);
// The 4x1 aspect variant: its offset always from row 2; no row selects it,
// so it carries its own 25 % shift.
constexpr RoutineRecipe kK2QDSD_25_4x1 = OneInk(WithFixedShift(Black(k25_4x1, kMapK2QDSD_25_4x1), 2));
constexpr RoutineRecipe kK2QDSD_25 = OneInk(Black(k25, kMapK2QDSD_25, kHalf));
// Runs only with the two-pass flag, every line forward then backward.
constexpr RoutineRecipe kK2QDSD_6_25 = OneInk(Black(k6_25, kMapK2QDSD_6_25, kHalf), 0, PassRule::kTwiceOnly);

}  // namespace
}  // namespace brakkan_halftone::recipes

BRAKKAN_HALFTONE_ROUTINE(K2QDSD_100)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_50_Fast)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_25_4x1)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_25)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_6_25)
