// Page-message settings of this family: the start-of-page message carries a
// "SmartCopy" property, and "GrayscaleOutput" follows it.
#pragma once

namespace vsd::family {

inline constexpr bool kStartPageHasSmartCopy = true;
inline constexpr bool kStartPageGrayscaleAfterSharpening = false;

}  // namespace vsd::family
