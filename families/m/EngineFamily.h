// Engine interface values of family m: the accepted ranges of the
// job setters and the media-type mapping (index = the caller's media type,
// value = the media type the engine works with).
#pragma once

#include <cstdint>

namespace vsd::family {

inline constexpr std::uint32_t kDuplexDryTimeDelayMax = 2;
inline constexpr std::uint32_t kMediaTypeMax = 10;
inline constexpr std::uint32_t kPageIntentMax = 2;
inline constexpr bool kHasSmartCopy = false;
inline constexpr std::uint32_t kMediaTypeMap[kMediaTypeMax + 1] = {0, 1, 2, 3, 4, 5, 6, 3, 3, 3, 10};

}  // namespace vsd::family
