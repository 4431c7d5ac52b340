// The print modes the Quessa settings object can choose: the decision
// tables that pick a descriptor from quality, media type, sub-family group
// and printer id for each cartridge combination, and each chosen mode's
// record (DescriptorRecord.h). The family-r print-mode table has set-ups for
// every descriptor here.
#pragma once

#include <cstdint>

#include "printmode/settings/DescriptorRecord.h"

namespace vsd::quessa {

// Sub-family groups the tables tell apart.
enum Group : std::uint8_t { kG1, kG2, kG3 };
inline constexpr std::uint32_t kG1SubFamilies[] = {14, 15, 30, 31, 33};
inline constexpr std::uint32_t kG2SubFamilies[] = {32, 41};
// The printer whose quick modes print at 300 dpi only.
inline constexpr std::uint32_t kQuickAt300PrinterId = 266;

constexpr Group GroupOf(std::uint32_t subFamily) {
  for (std::uint32_t s : kG1SubFamilies) {
    if (s == subFamily) return kG1;
  }
  for (std::uint32_t s : kG2SubFamilies) {
    if (s == subFamily) return kG2;
  }
  return kG3;
}

// One cell: the descriptor per group, and another one for printer id 266
// (0: as the group's).
struct Cell {
  std::int16_t group[3];
  std::int16_t quickAt300;
};
constexpr Cell All(std::int16_t d) { return {{d, d, d}, 0}; }
constexpr Cell All(std::int16_t d, std::int16_t id266) { return {{d, d, d}, id266}; }
constexpr Cell Groups(std::int16_t g1, std::int16_t g2, std::int16_t g3) { return {{g1, g2, g3}, 0}; }

// Columns of a table: media types 1 to 6, then media type 4 for a photo
// page without table selector.
inline constexpr int kPhotoTransparencyColumn = 6;
using Table = Cell[4][7];

// Colour cartridge not printing, black cartridge printing.
inline constexpr Table kBlackOnly = {
    {All(122), All(122), All(48), All(122), All(122), All(122), All(122)},
    {All(123), All(48), All(124), All(48), All(48), All(48), All(48)},
    {All(48), All(124), All(124), All(124), All(124), All(124), All(124)},
    {All(48), All(124), All(79), All(124), All(124), All(124), All(124)},
};

inline constexpr Table kColourOnly = {
    {All(6, 3), All(6, 3), Groups(49, 49, 65), All(6, 3), All(6, 3), All(6, 3), All(6, 3)},
    {All(130), All(49), Groups(93, 65, 81), All(49), All(49), All(49), All(49)},
    {All(49), Groups(93, 65, 65), Groups(93, 65, 81), Groups(93, 65, 65), Groups(93, 65, 65), Groups(93, 65, 65),
     Groups(93, 65, 65)},
    {All(49), Groups(93, 65, 65), Groups(80, 81, 119), Groups(93, 65, 65), Groups(93, 65, 65), Groups(93, 65, 65),
     Groups(93, 65, 65)},
};

inline constexpr Table kColourAndBlack = {
    {All(126, 4), All(126, 4), Groups(49, 49, 65), All(126, 4), All(6, 3), All(126, 4), All(6, 3)},
    {All(127), All(50), Groups(93, 65, 81), All(50), All(49), All(50), All(49)},
    {All(128), Groups(125, 66, 66), Groups(93, 65, 81), Groups(125, 66, 66), Groups(93, 65, 65), Groups(125, 66, 66),
     Groups(93, 65, 65)},
    {All(128), Groups(125, 66, 66), Groups(80, 81, 119), Groups(125, 66, 66), Groups(93, 65, 65),
     Groups(125, 66, 66), Groups(93, 65, 65)},
};

inline constexpr Table kColourAndPhoto = {
    {All(104), All(104), Groups(55, 55, 121), All(104), All(104), All(104), All(104)},
    {All(129), All(55), Groups(100, 69, 118), All(55), All(55), All(55), All(55)},
    {All(55), Groups(100, 69, 121), Groups(100, 118, 120), Groups(100, 69, 121), Groups(100, 69, 121),
     Groups(100, 69, 121), Groups(100, 69, 121)},
    {All(55), Groups(100, 69, 121), Groups(85, 118, 120), Groups(100, 69, 121), Groups(100, 69, 121),
     Groups(100, 69, 121), Groups(100, 69, 121)},
};

using printmode::DescriptorRecord;
using printmode::Same;
using printmode::SlotRecord;

// Records of the modes; 1 means that no mode fits the job. Resolutions are
// (vertical, horizontal, vertical input, horizontal input).
inline constexpr DescriptorRecord kDescriptorRecords[] = {
    {1, 10, 0, Same(0, 0, 0, 0), Same(0, 0, 0, 0)},
    {3, 11, 3, Same(300, 300, 1, 3), Same(300, 300, 0, 0)},
    {4, 12, 4, Same(300, 300, 1, 3), Same(300, 300, 1, 1)},
    {6, 11, 3, Same(600, 300, 1, 3), Same(600, 300, 0, 0)},
    {48, 10, 1, Same(1200, 1200, 0, 0), Same(1200, 1200, 4, 1)},
    {49, 11, 3, Same(1200, 1200, 4, 3), Same(1200, 1200, 0, 0)},
    {50, 12, 4, Same(1200, 1200, 4, 3), Same(1200, 1200, 4, 1)},
    {55, 15, 6, Same(1200, 1200, 4, 3), Same(1200, 1200, 4, 3)},
    {65, 11, 3, Same(1200, 2400, 8, 3), Same(1200, 2400, 0, 0)},
    {66, 12, 4, Same(1200, 2400, 8, 3), Same(1200, 2400, 8, 1)},
    {69, 15, 6, Same(1200, 2400, 8, 3), Same(1200, 2400, 8, 3)},
    {79, 10, 1, {1200, 4800, 1200, 1200, 0, 0}, {1200, 4800, 1200, 1200, 16, 1}},
    {80, 11, 3, {1200, 4800, 1200, 1200, 16, 3}, {1200, 4800, 1200, 1200, 0, 0}},
    {81, 11, 3, Same(2400, 2400, 16, 3), Same(2400, 2400, 0, 0)},
    {85, 15, 6, {1200, 4800, 1200, 1200, 16, 3}, {1200, 4800, 1200, 1200, 16, 3}},
    {93, 11, 3, Same(1200, 1200, 8, 3), Same(1200, 1200, 0, 0)},
    {100, 15, 6, Same(1200, 1200, 8, 3), Same(1200, 1200, 8, 3)},
    {104, 15, 6, Same(600, 300, 1, 3), Same(600, 300, 1, 3)},
    {118, 15, 6, Same(2400, 1200, 16, 3), Same(2400, 1200, 16, 3)},
    {119, 11, 3, Same(2400, 2400, 32, 3), Same(2400, 2400, 0, 0)},
    {120, 15, 6, Same(2400, 1200, 32, 3), Same(2400, 1200, 32, 3)},
    {121, 15, 6, Same(2400, 1200, 8, 3), Same(2400, 1200, 8, 3)},
    {122, 10, 1, {1200, 300, 600, 300, 0, 0}, {1200, 300, 600, 300, 1, 1}},
    {123, 10, 1, {1200, 1200, 1200, 600, 0, 0}, {1200, 1200, 1200, 600, 2, 1}},
    {124, 10, 1, Same(1200, 1200, 0, 0), Same(1200, 1200, 8, 1)},
    {125, 12, 4, Same(1200, 1200, 8, 3), Same(1200, 1200, 8, 1)},
    {126, 12, 4, Same(600, 300, 1, 3), {1200, 300, 600, 300, 1, 1}},
    {127, 12, 4, Same(1200, 1200, 2, 3), Same(1200, 600, 1, 1)},
    {128, 12, 4, Same(1200, 1200, 4, 3), Same(1200, 1200, 2, 1)},
    {129, 15, 6, Same(1200, 1200, 2, 3), Same(1200, 1200, 2, 3)},
    {130, 11, 3, Same(1200, 1200, 2, 3), Same(1200, 1200, 0, 0)},
};

// The record of a descriptor; that of 1 for a descriptor without one.
constexpr const DescriptorRecord& RecordOf(std::int32_t descriptor) {
  return printmode::FindRecord(kDescriptorRecords, descriptor);
}

}  // namespace vsd::quessa
