// Engine interface values of family r (the same as family u): the accepted ranges of the
// job setters and the media-type mapping (index = the caller's media type,
// value = the media type the engine works with).
#pragma once

#include <cstdint>

namespace vsd::family {

inline constexpr std::uint32_t kDuplexDryTimeDelayMax = 3;
inline constexpr std::uint32_t kMediaTypeMax = 18;
inline constexpr std::uint32_t kPageIntentMax = 3;
inline constexpr bool kHasSmartCopy = true;
inline constexpr std::uint32_t kMediaTypeMap[kMediaTypeMax + 1] = {0, 1, 2, 3, 4, 5, 6, 3, 3, 3, 10, 1, 1, 3, 2, 2, 1, 1, 1};

}  // namespace vsd::family
