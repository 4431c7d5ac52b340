// Print-mode plug-in values of family u (Torvesh settings object): the
// printers this build drives, the media it accepts and which sub-families
// print with both heads at once. The code is the same in families q, u and m;
// only these tables differ.
#pragma once

#include <cstdint>

namespace vsd::printmode {

struct PrinterIdEntry {
  std::uint32_t id;
  std::uint32_t subFamily;  // the start-of-page "PrinterSubFamily"
};

// Printer ids the settings object accepts, with the sub-family each one
// reports. An id not listed is refused at document start.
inline constexpr PrinterIdEntry kPrinterIds[] = {
    {69, 8},
    {142, 5},
    {147, 6},
    {151, 7},
    {152, 8},
    {158, 10},
    {178, 12},
    {184, 23},
    {185, 24},
    {186, 16},
    {187, 20},
    {192, 25},
    {193, 7},
    {233, 18},
    {234, 19},
    {245, 21},
    {246, 22},
    {247, 35},
    {257, 35},
    {264, 38},
    {267, 37},
    {269, 36},
    {270, 39},
    {278, 36},
    {285, 43},
    {310, 40},
    {319, 45},
    {320, 42},
    {321, 44},
    {322, 45},
    {328, 45},
    {5223, 18},
    {5225, 35},
    {20497, 17},
    {20745, 6},
    {20752, 11},
    {20753, 9},
    {20754, 13},
    {20755, 26},
    {20756, 28},
    {20757, 27},
    {21761, 38},
    {22273, 37},
};

// Accepted media types run from 1 up to this one; the list's end marker is
// the next number.
inline constexpr std::uint32_t kLastMediaType = 18;

// Sub-families whose printers drive both cartridges in one pass of the
// carriage ("DualHeadPrinting" 1) unless the print mode says otherwise.
inline constexpr std::uint32_t kDualHeadSubFamilies[] = {7, 8, 9, 10, 11, 12, 13, 23, 24, 25, 26, 27, 28, 35, 36, 40, 42, 45};

// Best quality on plain paper with colour and black cartridges: sub-families
// that print it with one head at a time. When kAllSingleHeadAtBestPlain is
// true the list is not consulted: every sub-family does.
inline constexpr bool kAllSingleHeadAtBestPlain = false;
inline constexpr std::uint32_t kSingleHeadAtBestPlainSubFamilies[] = {7, 9, 10, 25, 26, 42, 43, 44, 45};

}  // namespace vsd::printmode
