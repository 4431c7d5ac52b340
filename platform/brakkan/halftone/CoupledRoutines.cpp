// The coupled routines: where light cyan and light magenta (and, in the
// nine-ink set, cd and md) are both at most 47, the pair takes one
// threshold test at the sum of its levels with the pair's own tables; the
// ink with the larger running error gets the dot (on a tie the second),
// but only an ink whose level is not 0; only the winner loses the dot
// value, and both errors are split by the class of the sum. The inks of a
// pair halve their error at level 0, as every ink of the CcMmYy set does.
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/RoutineRecipes.h"

namespace brakkan_halftone::recipes {
namespace {

// Contone order C, c, M, m, Y, y, K, cd, md: the pairs (c, m) and (cd, md).
constexpr PairRecipe kLightPair{1, 3};
constexpr PairRecipe kBlackPair{7, 8};

constexpr RoutineRecipe SevenCoupled(Thresholds dark, const WeightMap& darkMap, Thresholds light,
                                   const WeightMap& lightMap) {
  return RoutineRecipe{7,
                     {Ink(kSlotC, 0, kDark, dark, darkMap, kHalf), Ink(kSlotc, 1, kLight, light, lightMap, kHalf),
                      Ink(kSlotM, 2, kDark, dark, darkMap, kHalf), Ink(kSlotm, 3, kLight, light, lightMap, kHalf),
                      Ink(kSlotY, 4, kDark, dark, darkMap, kHalf), Ink(kSloty, 5, kLight, light, lightMap, kHalf),
                      Ink(kSlotK, 6, kBlack, dark, darkMap, kHalf)},
                     1,
                     {kLightPair},
                     7,
                     6,
                     6,
                     0,
                     PassRule::kSerpentineOrTwice};
}

// K lies in the seventh plane, outside the count, and gathers the page's
// K dots: only the six counted planes are cleared.
constexpr RoutineRecipe kCcMmYy22QDSD_25_50_Coupled = SevenCoupled(k25, kMapK2QDSD_25, k50, kMapK2QDSD_50_Fast);
constexpr RoutineRecipe kCcMmYy22QDSD_12_5_25_Coupled =
    SevenCoupled(k12_5, kMapCcMmYy22QDSD_12_5_25_CoupledDark, k25, kMapK2QDSD_25);

struct GroupRecipe {
  Thresholds t;
  const WeightMap* map;
  Decay decay;
};

constexpr RoutineRecipe NineCoupled(GroupRecipe dark, GroupRecipe pairLight, GroupRecipe y, GroupRecipe k, GroupRecipe pairBlack) {
  return RoutineRecipe{
      9,
      {Ink(kSlotC, 0, kDark, dark.t, *dark.map, dark.decay),
       Ink(kSlotc, 1, kLight, pairLight.t, *pairLight.map, pairLight.decay),
       Ink(kSlotM, 2, kDark, dark.t, *dark.map, dark.decay),
       Ink(kSlotm, 3, kLight, pairLight.t, *pairLight.map, pairLight.decay),
       Ink(kSlotY, 4, kDark, dark.t, *dark.map, dark.decay), Ink(kSloty, 5, kLight, y.t, *y.map, y.decay),
       Ink(kSlotK, 8, kBlack, k.t, *k.map, k.decay),
       Ink(kSlotcd, 6, kBlack, pairBlack.t, *pairBlack.map, pairBlack.decay),
       Ink(kSlotmd, 7, kBlack, pairBlack.t, *pairBlack.map, pairBlack.decay)},
      2,
      {kLightPair, kBlackPair},
      9,
      9,
      9,
      0,
      PassRule::kSerpentineOrTwice};
}

constexpr GroupRecipe k25Halve{k25, &kMapK2QDSD_25, kHalf};
constexpr GroupRecipe k50Halve{k50, &kMapK2QDSD_50_Fast, kHalf};
constexpr GroupRecipe k100Halve{k100, &kMapK2QDSD_100, kHalf};
constexpr RoutineRecipe kCcMmYyKcm22QDSD_25_50_100_Coupled =
    NineCoupled(k25Halve, k50Halve, k50Halve, k100Halve, k100Halve);

// Only the paired inks halve here; the others decay by 31/32.
constexpr RoutineRecipe kCcMmYyKcm22QDSD_6_25_12_5_25_Coupled =
    NineCoupled({k6_25, &kMapK2QDSD_6_25, k31_32}, {k12_5, &kMapCcMmYy22QDSD_12_5_25_CoupledDark, kHalf},
                {k12_5, &kMapCcMmYy22QDSD_12_5_25_CoupledDark, k31_32}, {k25, &kMapK2QDSD_25, k31_32},
                {k25, &kMapK2QDSD_25, kHalf});

}  // namespace
}  // namespace brakkan_halftone::recipes

BRAKKAN_HALFTONE_ROUTINE(CcMmYy22QDSD_25_50_Coupled)
BRAKKAN_HALFTONE_ROUTINE(CcMmYy22QDSD_12_5_25_Coupled)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyKcm22QDSD_25_50_100_Coupled)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyKcm22QDSD_6_25_12_5_25_Coupled)
