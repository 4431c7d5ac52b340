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

inline constexpr RoutineSpec kK2QDSD_100 = OneInk(Black(k100, kMapK2QDSD_100));

}  // namespace
}  // namespace brakkan_halftone::specs

using brakkan_halftone::RunLine;
namespace specs = brakkan_halftone::specs;

VCOM::Byte4Type EHalftoneModule::K2QDSD_100(VCOM::ByteType* line, VCOM::Byte4Type row, VCOM::Byte4Type first,
                                            VCOM::Byte4Type end) {
  return RunLine<specs::kK2QDSD_100>(m_State, line, row, first, end);
}
