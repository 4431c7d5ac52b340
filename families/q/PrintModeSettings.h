// Print-mode plug-in values of family q (Torvesh settings object): the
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
    {247, 33},
    {257, 33},
    {264, 35},
    {267, 34},
    {269, 33},
    {270, 36},
    {278, 33},
    {285, 40},
    {310, 37},
    {320, 39},
    {321, 41},
    {322, 42},
    {328, 42},
    {5223, 18},
    {5225, 33},
    {20497, 17},
    {20745, 6},
    {20752, 11},
    {20753, 9},
    {20754, 13},
    {20755, 26},
    {20756, 28},
    {20757, 27},
    {21761, 35},
    {22273, 34},
};

// Accepted media types run from 1 up to this one; the list's end marker is
// the next number.
inline constexpr std::uint32_t kLastMediaType = 18;

// Sub-families whose printers drive both cartridges in one pass of the
// carriage ("DualHeadPrinting" 1) unless the print mode says otherwise.
inline constexpr std::uint32_t kDualHeadSubFamilies[] = {7, 8, 9, 10, 11, 12, 13, 23, 24, 25, 26, 27, 28, 33, 37, 39, 42};

// Best quality on plain paper with colour and black cartridges: sub-families
// that print it with one head at a time. When kAllSingleHeadAtBestPlain is
// true the list is not consulted: every sub-family does.
inline constexpr bool kAllSingleHeadAtBestPlain = true;
inline constexpr std::uint32_t kSingleHeadAtBestPlainSubFamilies[] = {0};

// --- print modes ----------------------------------------------------------

// Which sub-families a rule of the print modes applies to: those numbered
// 42 to 45, every one, or none.
enum class SubFamilyRule { kListed, kAlways, kNever };

// Black at 1200x600 in two passes (descriptor 41) and the colour head in
// four passes with black in two (descriptor 53 without dual-head printing).
inline constexpr SubFamilyRule kModeChoiceBySubFamily = SubFamilyRule::kAlways;

// Print speeds of the 300x600 one-pass modes: 40 unless kSubFamilySpeeds,
// then 50 for the first list (and, in the colour-only mode, also for
// kSpeed50ColourOnlySubFamilies) and 60 for the second.
inline constexpr bool kSubFamilySpeeds = true;
inline constexpr std::uint32_t kSpeed50SubFamilies[] = {13, 25, 26, 27, 33, 34, 35, 36, 37, 39, 40, 41, 42};
inline constexpr std::uint32_t kSpeed50ColourOnlySubFamilies[] = {18, 19, 21, 22};
inline constexpr std::uint32_t kSpeed60SubFamilies[] = {23, 24, 28};

// Queues of the black head in the fast one-pass colour mode.
inline constexpr std::uint8_t kFastColourModeBlackQueues = 0;

// The 4800x1200 colour mode's sub-family-22 directions and its
// "SegmentOrderOption" debug key.
inline constexpr bool kHighResolutionOptions = true;

// Edge-to-edge pages follow the edge-to-edge schedule for every sub-family
// but 42 to 45, only for sub-family 33, or always.
enum class EdgeToEdgeSchedule { kAllButListed, kOnly33, kAlways };
inline constexpr EdgeToEdgeSchedule kEdgeToEdgeSchedule = EdgeToEdgeSchedule::kOnly33;
// Sub-families 42 to 45 put the edge-to-edge bottom zone past the page's
// bottom line instead of before it.
inline constexpr bool kBottomZoneAfterPageFor42To45 = false;

// Sub-families for which a dual-head page's direction repeats on the third
// swath type when the black head has data.
inline constexpr SubFamilyRule kRepeatDirectionRule = SubFamilyRule::kAlways;

// Sub-families whose paper advance gets an underfeed correction.
inline constexpr std::uint32_t kUnderfeedSubFamilies[] = {18, 22, 27, 33, 34, 35, 36, 37, 39, 40, 41, 42};

}  // namespace vsd::printmode
