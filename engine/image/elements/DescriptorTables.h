// Descriptor tables of the contone image elements, in the family-u
// numbering of the print-mode ids (tagBinaryCMYKDescriptor); a page's id is
// translated to that numbering before the look-up (DescriptorNumbering.h).
//
// A row names a printer family, a value and the descriptors it applies to;
// the first row that lists the printer family and the descriptor wins.
//   kInkSetRows:      value = ink-set letter of the colour table
//   kLineRepeatRows:  value = nominal vertical resolution of the colour
//                     element's line repeat count
//   kRowFactorRows:   value = nominal vertical resolution of the expansion
//                     element's row factor
// In the two resolution tables the value kCountOne means "1 without
// dividing" and kAlternate "600 when UseAlternateModes is 2, else 1200".
#pragma once

#include <cstdint>
#include <iterator>

namespace image_elements {

struct DescriptorRow {
  std::int32_t printerFamily;
  std::int32_t value;
  const std::int32_t* descriptors;
  std::uint32_t count;
};

inline constexpr std::int32_t kCountOne = 1;
inline constexpr std::int32_t kAlternate = 0;

#define VSD_IMAGE_ROW(fam, val, list) DescriptorRow{fam, val, list, std::uint32_t(std::size(list))}

// Ink-set letters.
inline constexpr std::int32_t kInk4A[] = {5, 8, 14, 41, 48, 79, 112};
inline constexpr std::int32_t kInk4B[] = {6, 19, 33, 51, 52, 83, 113};
inline constexpr std::int32_t kInk4C[] = {7, 20, 34, 53, 54, 114};
inline constexpr std::int32_t kInk4D[] = {104, 106, 108, 109, 111, 115};
inline constexpr std::int32_t kInk5F[] = {2, 48, 79, 122, 123, 124};
inline constexpr std::int32_t kInk5G[] = {3, 6, 49, 65, 80, 81, 93, 103, 119, 130, 149};
inline constexpr std::int32_t kInk5H[] = {4, 50, 66, 125, 126, 127, 128, 150};
inline constexpr std::int32_t kInk5I[] = {55, 69, 85, 100, 104, 116, 118, 120, 121, 129, 133};
inline constexpr std::int32_t kInk6A[] = {48, 79, 122, 123, 135};
inline constexpr std::int32_t kInk6b[] = {6, 49, 65, 80, 93, 145};
inline constexpr std::int32_t kInk6c[] = {66, 131, 139, 144, 148};

inline constexpr DescriptorRow kInkSetRows[] = {
    VSD_IMAGE_ROW(4, 'A', kInk4A), VSD_IMAGE_ROW(4, 'B', kInk4B), VSD_IMAGE_ROW(4, 'C', kInk4C),
    VSD_IMAGE_ROW(4, 'D', kInk4D), VSD_IMAGE_ROW(5, 'F', kInk5F), VSD_IMAGE_ROW(5, 'G', kInk5G),
    VSD_IMAGE_ROW(5, 'H', kInk5H), VSD_IMAGE_ROW(5, 'I', kInk5I), VSD_IMAGE_ROW(6, 'A', kInk6A),
    VSD_IMAGE_ROW(6, 'b', kInk6b), VSD_IMAGE_ROW(6, 'c', kInk6c),
};

// Resolutions shared by both tables for printer family 4.
inline constexpr std::int32_t kRes4One[] = {5, 6, 7, 104};
inline constexpr std::int32_t kRes4_600[] = {8, 14, 19, 20, 33, 34, 41, 106, 111, 112, 113, 114, 115};
inline constexpr std::int32_t kRes4_1200[] = {48, 51, 53, 79, 83, 109};
inline constexpr std::int32_t kRes4Alt[] = {52, 54, 108};
inline constexpr std::int32_t kRes5_300[] = {2, 3, 4};
inline constexpr std::int32_t kRes5_600[] = {6, 104, 122, 126};
inline constexpr std::int32_t kRes5_1200[] = {48,  49,  50,  55,  65,  66,  69,  79,  80,  85,  93, 100,
                                              103, 123, 124, 125, 127, 128, 129, 130, 133, 149, 150};

// Line repeat count of the colour element.
inline constexpr std::int32_t kRep5_2400[] = {81, 116, 118, 119, 120, 121};
inline constexpr std::int32_t kRep6_600[] = {6, 139};
inline constexpr std::int32_t kRep6_1200[] = {48, 49, 65, 66, 79, 80, 93, 122, 123, 131, 135, 144, 148};
inline constexpr std::int32_t kRep6_2400[] = {145};

inline constexpr DescriptorRow kLineRepeatRows[] = {
    VSD_IMAGE_ROW(4, kCountOne, kRes4One), VSD_IMAGE_ROW(4, 600, kRes4_600),   VSD_IMAGE_ROW(4, 1200, kRes4_1200),
    VSD_IMAGE_ROW(4, kAlternate, kRes4Alt), VSD_IMAGE_ROW(5, 300, kRes5_300),  VSD_IMAGE_ROW(5, 600, kRes5_600),
    VSD_IMAGE_ROW(5, 1200, kRes5_1200),    VSD_IMAGE_ROW(5, 2400, kRep5_2400), VSD_IMAGE_ROW(6, 600, kRep6_600),
    VSD_IMAGE_ROW(6, 1200, kRep6_1200),    VSD_IMAGE_ROW(6, 2400, kRep6_2400),
};

// Row factor of the expansion element.
inline constexpr std::int32_t kFac5_2400[] = {81, 116, 117, 118, 119, 120, 121};
inline constexpr std::int32_t kFac6_1200[] = {131};
inline constexpr std::int32_t kFac6_2400[] = {141, 142, 145, 146};

inline constexpr DescriptorRow kRowFactorRows[] = {
    VSD_IMAGE_ROW(4, kCountOne, kRes4One), VSD_IMAGE_ROW(4, 600, kRes4_600),   VSD_IMAGE_ROW(4, 1200, kRes4_1200),
    VSD_IMAGE_ROW(4, kAlternate, kRes4Alt), VSD_IMAGE_ROW(5, 300, kRes5_300),  VSD_IMAGE_ROW(5, 600, kRes5_600),
    VSD_IMAGE_ROW(5, 1200, kRes5_1200),    VSD_IMAGE_ROW(5, 2400, kFac5_2400), VSD_IMAGE_ROW(6, 1200, kFac6_1200),
    VSD_IMAGE_ROW(6, 2400, kFac6_2400),
};

#undef VSD_IMAGE_ROW

}  // namespace image_elements
