// Colour-table and colour-conversion settings of family m.
// The colour-table reader, the input rasters and the colour element read
// these values; the code is the same in every family.
#pragma once

#include <cstdint>

namespace vsd::family::colour {

// RGBM pages: true when the page intent picks the bins of the selector
// values (photo page: all photo bin, graphic page: all graphic bin); false
// when selectors 0 and 1 always take the photo bin and all others the
// graphic bin, whatever the page intent.
inline constexpr bool kRgbmBinsByPageIntent = false;

// Whether the "LUT3" selection knows the smart-copy dimension "Q". Where it
// does not, the reader has no smart-copy value at all (VSD_FAMILY_M).
inline constexpr bool kSmartCopyDimension = false;

// Highest media type with a "LUT3" media letter ("a" to "i" for 1 to 9,
// "j" to "q" for 11 to 18).
inline constexpr int kLastLetteredMedia = 9;

// Print-mode ids ("CMYKBinaryDescriptor"): the colour code switches on the
// family-u numbering. Families q and m have no ids 119 to 121 and number
// every family-u id above 121 three lower.
inline constexpr bool kDescriptorsRenumbered = true;

// The family's id of a family-u print-mode id; -1 when the family has none.
constexpr std::int32_t DescriptorFromFamilyU(std::int32_t u) {
    if (!kDescriptorsRenumbered || u < 119) {
        return u;
    }
    return u <= 121 ? -1 : u - 3;
}

// The family-u id of one of this family's print-mode ids.
constexpr std::int32_t DescriptorToFamilyU(std::int32_t own) {
    return (kDescriptorsRenumbered && own >= 119) ? own + 3 : own;
}

}  // namespace vsd::family::colour
