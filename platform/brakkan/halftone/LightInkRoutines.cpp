// The light-ink routines: C, c, M, m, Y, y each from its own contone plane,
// and, in all but the 1x2 routine, K into a seventh plane after the six
// that the raster counts. The CcMmYyK routines (black counted, at double
// or equal strength) are the same seven inks with all seven planes
// counted. Inks are diffused side by side; a dark ink and its light ink
// share nothing but the random index.
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/RoutineRecipes.h"

namespace brakkan_halftone::recipes {
namespace {

struct Group {
  Thresholds t;
  const WeightMap* map;
};

constexpr Group k100Group{k100, &kMapK2QDSD_100};
constexpr Group k50Group{k50, &kMapK2QDSD_50_Fast};
constexpr Group k25Group{k25, &kMapK2QDSD_25};
constexpr Group k50_1x2Group{k50_1x2, &kMapCcMmYy22QDSD_50_50_1x2};
constexpr Group k50_2x1Group{k50_2x1, &kMapCcMmYyK22QDSD_50_50_50_2x1};

struct Planes {
  std::uint8_t cleared, counted, thinned;
};

// C, c, M, m, Y, y (and K) into planes of the same index.
constexpr RoutineRecipe Inks(Group dark, Group light, const Group* black, Planes p) {
  RoutineRecipe s{6,
                {Ink(kSlotC, 0, kDark, dark.t, *dark.map), Ink(kSlotc, 1, kLight, light.t, *light.map),
                 Ink(kSlotM, 2, kDark, dark.t, *dark.map), Ink(kSlotm, 3, kLight, light.t, *light.map),
                 Ink(kSlotY, 4, kDark, dark.t, *dark.map), Ink(kSloty, 5, kLight, light.t, *light.map)},
                0,
                {},
                6,
                p.cleared,
                p.counted,
                p.thinned,
                PassRule::kSerpentineOrTwice};
  if (black != nullptr) {
    s.inks[6] = Ink(kSlotK, 6, kBlack, black->t, *black->map);
    s.inkCount = 7;
    s.contonePlanes = 7;
  }
  return s;
}

// For routines that no selection row reaches: shifts of their own that
// match their tables, whatever the last page set.
constexpr RoutineRecipe FixShifts(RoutineRecipe s, std::uint8_t dark, std::uint8_t light, std::uint8_t black) {
  for (std::uint8_t i = 0; i < s.inkCount; ++i) {
    const ShiftGroup g = s.inks[i].shift;
    s.inks[i] = WithFixedShift(s.inks[i], g == kDark ? dark : g == kLight ? light : black);
  }
  return s;
}

// CcMmYy: six planes counted; K, where diffused, in the seventh.
constexpr RoutineRecipe kCcMmYy22QDSD_100_50 = Inks(k100Group, k50Group, &k100Group, {7, 6, 0});
constexpr RoutineRecipe kCcMmYy22QDSD_50_50 = FixShifts(Inks(k50Group, k50Group, &k100Group, {7, 6, 0}), 3, 3, 4);
// K's plane is not cleared between lines: it gathers the page's K dots.
constexpr RoutineRecipe kCcMmYy22QDSD_25_25 = Inks(k25Group, k25Group, &k25Group, {6, 6, 0});
constexpr RoutineRecipe kCcMmYy22QDSD_25_25_Fast = Inks(k25Group, k25Group, &k50Group, {7, 6, 7});
constexpr RoutineRecipe kCcMmYy22QDSD_50_50_1x2 = Inks(k50_1x2Group, k50_1x2Group, nullptr, {6, 6, 0});

// CcMmYyK: all seven planes counted.
constexpr RoutineRecipe kCcMmYyK22QDSD_25_25_50_Fast = Inks(k25Group, k25Group, &k50Group, {7, 7, 7});
constexpr RoutineRecipe kCcMmYyK22QDSD_25_25_50 = Inks(k25Group, k25Group, &k50Group, {7, 7, 0});
constexpr RoutineRecipe kCcMmYyK22QDSD_50_50_100 = Inks(k50Group, k50Group, &k100Group, {7, 7, 0});
constexpr RoutineRecipe kCcMmYyK22QDSD_25_25_25 = Inks(k25Group, k25Group, &k25Group, {7, 7, 0});
constexpr RoutineRecipe kCcMmYyK22QDSD_50_50_50_1x2 = Inks(k50_1x2Group, k50_1x2Group, &k50_1x2Group, {7, 7, 0});
constexpr RoutineRecipe kCcMmYyK22QDSD_50_50_50_2x1 =
    FixShifts(Inks(k50_2x1Group, k50_2x1Group, &k50_2x1Group, {7, 7, 0}), 3, 3, 3);

}  // namespace
}  // namespace brakkan_halftone::recipes

BRAKKAN_HALFTONE_ROUTINE(CcMmYy22QDSD_100_50)
BRAKKAN_HALFTONE_ROUTINE(CcMmYy22QDSD_50_50)
BRAKKAN_HALFTONE_ROUTINE(CcMmYy22QDSD_25_25)
BRAKKAN_HALFTONE_ROUTINE(CcMmYy22QDSD_25_25_Fast)
BRAKKAN_HALFTONE_ROUTINE(CcMmYy22QDSD_50_50_1x2)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyK22QDSD_25_25_50_Fast)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyK22QDSD_25_25_50)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyK22QDSD_50_50_100)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyK22QDSD_25_25_25)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyK22QDSD_50_50_50_1x2)
BRAKKAN_HALFTONE_ROUTINE(CcMmYyK22QDSD_50_50_50_2x1)
