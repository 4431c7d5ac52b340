// Print-mode plug-in values of family r (Quessa settings object): the
// printers this build drives with their sub-families, the media it accepts
// and which sub-families print with both heads at once. The shared settings
// code reads these tables in every family; the Quessa decision tables and
// mode set-ups switch on the sub-families.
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
    {69, 8},     {142, 5},    {147, 6},    {151, 7},    {152, 8},    {158, 10},   {178, 12},   {185, 30},
    {208, 31},   {237, 33},   {255, 14},   {266, 41},   {268, 32},   {271, 32},   {284, 32},   {312, 31},
    {336, 34},   {337, 34},   {20745, 6},  {20752, 11}, {20753, 9},  {20759, 30}, {20775, 32}, {20787, 30},
};

// Accepted media types run from 1 up to this one; the list's end marker is
// the next number.
inline constexpr std::uint32_t kLastMediaType = 18;

// Sub-families whose printers drive both cartridges in one pass of the
// carriage ("DualHeadPrinting" 1).
inline constexpr std::uint32_t kDualHeadSubFamilies[] = {7, 8, 9, 10, 11, 14, 30, 31, 32, 33, 34, 41};

}  // namespace vsd::printmode
