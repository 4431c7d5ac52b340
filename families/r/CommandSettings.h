// Printer-command values of family r (the family-u values: both share one build of the printer command).
// Every family folder holds this header with that family's numbering of the
// printer sub-families in the paper, page and swath commands; the command
// code is the same in all builds.
#pragma once

#include <cstdint>

namespace vsd::family::command {

// Sub-family and value lists end at the first 0 (no list holds 0).
inline constexpr int kListLength = 20;
using List = std::uint32_t[kListLength];

// Printer family 5 picks sheets on every sub-family but this one.
inline constexpr std::uint32_t kFamily5NonPickSubFamily = 33;

// Paper information: sub-families whose paper code follows the paper size
// (T), whose iron-on media have media code 3 (M5), and the groups that
// change the default paper-path distances (G2, G3, L).
inline constexpr List kPaperCodeBySize = {42, 43, 44, 45};
inline constexpr List kIronOnMediaCode = {42, 44};
inline constexpr List kGroup2 = {23, 24, 28, 35, 36, 40, 43, 45};
inline constexpr List kGroup3 = {38, 39, 42, 44};
inline constexpr std::uint32_t kSubFamilyL = 37;

// Media types of the special-media class of the distances.
inline constexpr List kSpecialMedia = {2, 3, 4, 5, 6};
// G3, special media: coated and glossy move the front distance to 2650 and
// the top form to 1255 (only on paper characteristics 1 when true).
inline constexpr bool kG3SpecialNeedsNormalPaper = false;
// G3, plain media: front distance kG3PlainFrontListed for the listed paper
// characteristics, kG3PlainFrontOther for the rest.
inline constexpr List kG3PlainPapers = {5, 6};
inline constexpr std::uint32_t kG3PlainFrontListed = 3100;
inline constexpr std::uint32_t kG3PlainFrontOther = 2600;

// Duplex dry-time bytes by "DuplexDryTimeDelay" (0 to 3; above: 00 00).
inline constexpr std::uint16_t kDryTime[4] = {0x0000, 0xFFFE, 0x0000, 0xFFFF};

// Page end: when true every eject lets go of the sheet, so that the next
// page picks a fresh one, and a printer-family-5 pick page at duplex type 2
// keeps its side and is ejected unless its sub-family is listed.
inline constexpr bool kEjectReleasesSheet = false;
inline constexpr List kDuplex2KeepsSheet = {};

// Swath header byte 8: on glossy media these sub-families send one quality
// code higher.
inline constexpr List kGlossyQualityShift = {12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 35, 40};
// Swath header byte 56 in printer family 4: black swaths halve the pass
// code except on these sub-families.
inline constexpr List kKeepBlackPasses = {12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 35, 37, 38, 39, 40};
// "NumOfPasses" is read as a 32-bit value when true, else 16-bit.
inline constexpr bool kNumOfPassesWide = false;

// Adjustment values per sub-family: whether the rows of sub-families 5 to
// 11 and 25 to 27 exist; the sub-families of the photo-head row, and the one
// of them whose slot-1 start moves for descriptor 53; the sub-families where
// descriptor 53 moves the slot-1 start (every one when kDescriptor53Any).
inline constexpr bool kEarlySubFamilyRows = true;
inline constexpr List kPhotoHeadRow = {38, 44};
inline constexpr std::uint32_t kPhotoRowWithDescriptorRule = 44;
inline constexpr List kDescriptor53Rows = {42, 43, 45};
inline constexpr bool kDescriptor53Any = false;

// Delta-row coding: the band coding always allows the run-length form
// (family q), or rows never use it (family m); else the caller decides.
inline constexpr bool kBandAlwaysRunLength = false;
inline constexpr bool kRowsNeverRunLength = false;

// Raster path: rows buffered into one band by default.
inline constexpr std::uint32_t kRastersToBuffer = 16;

// Raster start-page command: its items in the order sent (the count field
// always says 28); glossy media coded by the raw media type (7, 8, 9) when
// true, else always 2; the sub-family whose page lengths (items 19, 20)
// leave out the resolution factor, except for the two listed descriptors.
inline constexpr int kRasterStartPageItemCount = 30;
inline constexpr std::uint16_t kRasterStartPageItems[kRasterStartPageItemCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 30, 34, 36, 38};
inline constexpr bool kRasterGlossyByRawMedia = true;
inline constexpr std::uint32_t kRasterUnscaledLengthSubFamily = 41;
inline constexpr std::int32_t kRasterScaledLengthDescriptors[2] = {122, 104};
// Plane commands: planes of 2/7 of the line whenever the two horizontal
// input resolutions differ, whatever their ratio.
inline constexpr bool kRasterPlanesInSevenths = false;

}  // namespace vsd::family::command
