// The nine-ink routines: C, c, M, m, Y, y and the black group K, cd, md,
// each ink from its own contone plane with its own error row. The
// CcMmYyKKccmm set gives the black group plane pairs (three levels at
// double strength, or two-level and thinned in the fast routine); the
// CcMmYyKcm set gives every ink one plane. Both lay the black group out
// as cd, md, K.
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/RoutineRecipes.h"

namespace brakkan_halftone::recipes {
namespace {

constexpr InkRecipe Colour(std::uint8_t slot, Thresholds t, const WeightMap& map) {
  return Ink(slot, slot, slot % 2 == 0 ? kDark : kLight, t, map);
}

constexpr RoutineRecipe NineInks(Thresholds colour, const WeightMap& colourMap, InkRecipe k, InkRecipe cd, InkRecipe md,
                               std::uint8_t planes, std::uint8_t thinned, PassRule passes) {
  return RoutineRecipe{9,
                     {Colour(kSlotC, colour, colourMap), Colour(kSlotc, colour, colourMap),
                      Colour(kSlotM, colour, colourMap), Colour(kSlotm, colour, colourMap),
                      Colour(kSlotY, colour, colourMap), Colour(kSloty, colour, colourMap), k, cd, md},
                     0,
                     {},
                     9,
                     planes,
                     planes,
                     thinned,
                     passes};
}

// CcMmYyKKccmm: planes 6/7 cd, 8/9 md, 10/11 K; rows by parity alone.
constexpr RoutineRecipe kCcMmYyKKccmm23QDSD_50_50_200 =
    NineInks(k50, kMapK2QDSD_50_Fast, ThreeLevelInk(kSlotK, 10, 11, kBlack, k200, kMapThreeLevel),
             ThreeLevelInk(kSlotcd, 6, 7, kBlack, k200, kMapThreeLevel),
             ThreeLevelInk(kSlotmd, 8, 9, kBlack, k200, kMapThreeLevel), 12, 0, PassRule::kSerpentine);
constexpr RoutineRecipe kCcMmYyKKccmm23QDSD_25_25_50_Fast =
    NineInks(k25, kMapK2QDSD_25, Ink(kSlotK, 10, kBlack, k50, kMapK2QDSD_50_Fast),
             Ink(kSlotcd, 6, kBlack, k50, kMapK2QDSD_50_Fast), Ink(kSlotmd, 8, kBlack, k50, kMapK2QDSD_50_Fast), 12, 12,
             PassRule::kSerpentine);

// CcMmYyKcm: planes 6 cd, 7 md, 8 K.
constexpr RoutineRecipe kCcMmYyKcm22QDSD_25_25_50 =
    NineInks(k25, kMapK2QDSD_25, Ink(kSlotK, 8, kBlack, k50, kMapK2QDSD_50_Fast),
             Ink(kSlotcd, 6, kBlack, k50, kMapK2QDSD_50_Fast), Ink(kSlotmd, 7, kBlack, k50, kMapK2QDSD_50_Fast), 9, 0,
             PassRule::kSerpentineOrTwice);
constexpr RoutineRecipe kCcMmYyKcm22QDSD_50_50_100_1x2 =
    NineInks(k50_1x2, kMapCcMmYy22QDSD_50_50_1x2, Ink(kSlotK, 8, kBlack, k100_1x2, kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup),
             Ink(kSlotcd, 6, kBlack, k100_1x2, kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup),
             Ink(kSlotmd, 7, kBlack, k100_1x2, kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup), 9, 0,
             PassRule::kSerpentineOrTwice);

}  // namespace
}  // namespace brakkan_halftone::recipes

BRAKKAN_HALFTONE_ROUTINE(CcMmYyKKccmm23QDSD_50_50_200)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyKKccmm23QDSD_25_25_50_Fast)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyKcm22QDSD_25_25_50)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyKcm22QDSD_50_50_100_1x2)
