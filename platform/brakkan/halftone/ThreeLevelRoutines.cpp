// The plane-pair routines: every ink has a one-drop and a two-drop plane.
// The colour inks (and the K of the CcMmYyK set) run at full strength and
// only ever write their one-drop plane. K, cd and md at double strength
// take the three-level rule: the top bit of the level is a drop always
// printed, the low seven bits are diffused with the dot value 4064 and
// decide between one drop and two. Rows run by their parity alone.
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/RoutineRecipes.h"

namespace brakkan_halftone::recipes {
namespace {

constexpr InkRecipe Colour(std::uint8_t slot, std::uint8_t onePlane) {
  return Ink(slot, onePlane, slot % 2 == 0 ? kDark : kLight, k100, kMapK2QDSD_100);
}

constexpr RoutineRecipe kCcMmYy32QDSD_100_100{
    6,
    {Colour(kSlotC, 0), Colour(kSlotc, 2), Colour(kSlotM, 4), Colour(kSlotm, 6), Colour(kSlotY, 8), Colour(kSloty, 10)},
    0, {}, 6, 12, 12, 0, PassRule::kSerpentine};
constexpr RoutineRecipe kCcMmYyK32QDSD_100_100_100{
    7,
    {Colour(kSlotC, 0), Colour(kSlotc, 2), Colour(kSlotM, 4), Colour(kSlotm, 6), Colour(kSlotY, 8), Colour(kSloty, 10),
     Ink(kSlotK, 12, kBlack, k100, kMapK2QDSD_100)},
    0, {}, 7, 13, 13, 0, PassRule::kSerpentine};
// The black group lies in the planes in the order cd, md, K.
constexpr RoutineRecipe kCCccMMmmYYyyKKccmm33QDSD_100_100_200{
    9,
    {Colour(kSlotC, 0), Colour(kSlotc, 2), Colour(kSlotM, 4), Colour(kSlotm, 6), Colour(kSlotY, 8), Colour(kSloty, 10),
     ThreeLevelInk(kSlotK, 16, 17, kBlack, k200, kMapThreeLevel),
     ThreeLevelInk(kSlotcd, 12, 13, kBlack, k200, kMapThreeLevel),
     ThreeLevelInk(kSlotmd, 14, 15, kBlack, k200, kMapThreeLevel)},
    0, {}, 9, 18, 18, 0, PassRule::kSerpentine};

}  // namespace
}  // namespace brakkan_halftone::recipes

BRAKKAN_HALFTONE_ROUTINE(CcMmYy32QDSD_100_100)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyK32QDSD_100_100_100)
BRAKKAN_HALFTONE_ROUTINE(CCccMMmmYYyyKKccmm33QDSD_100_100_200)
