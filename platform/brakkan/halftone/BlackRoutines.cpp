// The black-only routines: one ink, K, read from plane 0 of the line into
// one output plane (plane-set code 11).
#include "platform/brakkan/halftone/EHalftoneModule.h"
#include "platform/brakkan/halftone/RoutineSpecs.h"

namespace brakkan_halftone::specs {
namespace {

// Black's one plane stands first in a black-only line.
constexpr InkSpec Black(Thresholds t, const WeightMap& map, Decay decay = k31_32) {
  InkSpec ink = Ink(kSlotK, 0, kBlack, t, map, decay);
  ink.contone = 0;
  return ink;
}

constexpr RoutineSpec OneInk(InkSpec ink, std::uint8_t thinned = 0,
                             PassRule passes = PassRule::kSerpentineOrTwice) {
  return RoutineSpec{1, {ink}, 0, {}, 1, 1, 1, thinned, passes};
}

constexpr RoutineSpec kK2QDSD_100 = OneInk(Black(k100, kMapK2QDSD_100));
// The fast technique: ConsecDots over the plane after the line.
constexpr RoutineSpec kK2QDSD_50_Fast = OneInk(Black(k50, kMapK2QDSD_50_Fast), 1);
// The 4x1 aspect variant: its offset always from row 2; no row selects it,
// so it carries its own 25 % shift.
constexpr RoutineSpec kK2QDSD_25_4x1 = OneInk(WithFixedShift(Black(k25_4x1, kMapK2QDSD_25_4x1), 2));
constexpr RoutineSpec kK2QDSD_25 = OneInk(Black(k25, kMapK2QDSD_25, kHalf));
// Runs only with the two-pass flag, every line forward then backward.
constexpr RoutineSpec kK2QDSD_6_25 = OneInk(Black(k6_25, kMapK2QDSD_6_25, kHalf), 0, PassRule::kTwiceOnly);

}  // namespace
}  // namespace brakkan_halftone::specs

BRAKKAN_HALFTONE_ROUTINE(K2QDSD_100)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_50_Fast)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_25_4x1)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_25)
BRAKKAN_HALFTONE_ROUTINE(K2QDSD_6_25)
