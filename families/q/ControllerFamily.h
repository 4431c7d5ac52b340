// Print-controller settings of this family's build.
#pragma once

#include <cstdint>

namespace vsd::family::controller {

// Print-mode ids whose black is folded into the composite colour of the
// slot-1 head when only that head prints colour.
inline constexpr std::int32_t kCompositeBlackModes[3] = {7, 123, 136};

}  // namespace vsd::family::controller
