// Page-message settings of family m: no smart copy, so the start-of-page
// message has no "SmartCopy" property and "GrayscaleOutput" moves to just
// after "ImageSharpeningLevel".
#pragma once

namespace vsd::family {

inline constexpr bool kStartPageHasSmartCopy = false;
inline constexpr bool kStartPageGrayscaleAfterSharpening = true;

}  // namespace vsd::family
