// The full-strength colour routines of the single-pass 300 dpi modes: each
// of C, M and Y takes one level merged from its dark and light planes,
// (3 x dark + light) >> 2, beside K and, in the CMYKcm set, cd and md. All
// inks use the full-strength tables and the K2QDSD_100 map; rows run by
// their parity alone.
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/RoutineRecipes.h"

namespace brakkan_halftone::recipes {
namespace {

constexpr InkRecipe Merged(std::uint8_t darkSlot, std::uint8_t plane) {
  InkRecipe ink = Ink(darkSlot, plane, kDark, k100, kMapK2QDSD_100);
  ink.lightContone = static_cast<std::int8_t>(darkSlot + 1);
  return ink;
}

constexpr InkRecipe Full(std::uint8_t slot, std::uint8_t plane) { return Ink(slot, plane, kBlack, k100, kMapK2QDSD_100); }

// cd and md keep their errors in the rows of c and m (the only rows this
// set has beside C, M, Y and K) and count as themselves.
constexpr InkRecipe InRowsOf(InkRecipe ink, std::uint8_t slot) {
  ink.slot = slot;
  return ink;
}

constexpr RoutineRecipe kCMY22QDSD_100{
    3, {Merged(kSlotC, 0), Merged(kSlotM, 1), Merged(kSlotY, 2)}, 0, {}, 6, 3, 3, 0, PassRule::kSerpentine};
constexpr RoutineRecipe kCMYK22QDSD_100_100{
    4, {Merged(kSlotC, 0), Merged(kSlotM, 1), Merged(kSlotY, 2), Full(kSlotK, 3)}, 0, {}, 7, 4, 4, 0,
    PassRule::kSerpentine};
constexpr RoutineRecipe kCMYKcm22QDSD_100_100{
    6,
    {Merged(kSlotC, 0), Merged(kSlotM, 1), Merged(kSlotY, 2), Full(kSlotK, 5), InRowsOf(Full(kSlotcd, 3), kSlotc),
     InRowsOf(Full(kSlotmd, 4), kSlotm)},
    0, {}, 9, 6, 6, 0, PassRule::kSerpentine};

}  // namespace
}  // namespace brakkan_halftone::recipes

BRAKKAN_HALFTONE_ROUTINE(CMY22QDSD_100)
BRAKKAN_HALFTONE_ROUTINE(CMYK22QDSD_100_100)
BRAKKAN_HALFTONE_ROUTINE(CMYKcm22QDSD_100_100)
