// Build settings of family m: the Brakkan platform and Torvesh print modes, without smart copy.
// Every family folder holds this header with that family's values; the code
// is the same in all four builds. Where only a record's layout differs, the
// VSD_FAMILY_<F> switch of family.cmake is used instead.
#pragma once

#include <cstdint>

namespace vsd::family {

inline constexpr char kLetter = 'm';

// Print-mode ids ("CMYKBinaryDescriptor"): the code names them in the
// family-u numbering. A renumbering family has no ids 119 to 121 and numbers
// every family-u id above 121 three lower (DescriptorNumbering.h).
inline constexpr bool kDescriptorsRenumbered = true;

// Smart copy: the job setting, the start-of-page property "SmartCopy" and
// the colour tables' smart-copy dimension exist only where this is true.
inline constexpr bool kHasSmartCopy = false;

// Start-of-page message: "GrayscaleOutput" directly after
// "ImageSharpeningLevel" rather than after "SmartCopy".
inline constexpr bool kStartPageGrayscaleAfterSharpening = true;

// RGBM pages: true when the page intent picks the bins of the selector
// values (photo page: all photo bin, graphic page: all graphic bin); false
// when selectors 0 and 1 always take the photo bin and all others the
// graphic bin, whatever the page intent.
inline constexpr bool kRgbmBinsByPageIntent = false;

// Highest media type with a "LUT3" media letter ("a" to "i" for 1 to 9,
// "j" to "q" for 11 to 18).
inline constexpr int kLastLetteredMedia = 9;

// Ranges of the engine's job setters and the media-type mapping (index =
// the caller's media type, value = the media type the engine works with).
inline constexpr std::uint32_t kDuplexDryTimeDelayMax = 2;
inline constexpr std::uint32_t kMediaTypeMax = 10;
inline constexpr std::uint32_t kPageIntentMax = 2;
inline constexpr std::uint32_t kMediaTypeMap[kMediaTypeMax + 1] = {0, 1, 2, 3, 4, 5, 6, 3, 3, 3, 10};

}  // namespace vsd::family
