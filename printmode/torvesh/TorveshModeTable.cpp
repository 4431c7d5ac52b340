// The rows of the Torvesh mode table and the choice of a row. The rows
// hold each set-up's values without edge-to-edge printing, without the
// dual-head flag and for a sub-family without special rules; the print-mode
// object applies those rules when it takes a row (TorveshModeSetup.cpp).
#include "printmode/torvesh/TorveshModeTable.h"

#include "PrintModeSettings.h"

namespace vsd::torvesh {

// ApplyMode reads kModes[mode], so each row must stand at the index of its Mode value, and rows
// follow ModeSetup's field order. In the first row, steps are slot 1's head height / 8 with
// adjusts -3 and 1, and the swath cycle is {0, 1}. Its bottom-of-page step is 9 over a 135-row
// zone in mode 16, and only the right-to-left shingle table is set, all six entries to 1. A row
// writing fewer swath types than it counts, as the 1200x1200 Alt5 row (12 counted, 2 written),
// leaves the rest from the mode before.
const ModeSetup kModes[kModeCount] = {
    {"CcMmYy_2400x1200_cmK_4800x1200_16passDualHead", 0, 8, 2, {-3, 1}, 2, 2, {0, 1},
     {0, 0}, {9, 135, 16}, {6, 3}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {16, 16}, {2, 2}, 0,
     {{1, 1, 1, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {16, 16}, {{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}}},
    {"CcMmYy_2400x1200_cmK_4800x1200_16pass", 0, 8, 2, {-3, 1}, 2, 2, {0, 1},
     {2, 1}, {9, 135, 16}, {6, 3}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {16, 16}, {2, 2}, 0,
     {{1, 1, 1, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {16, 16}, {{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}}},
    {"CcMmYyK_4800x1200_16pass", 0, 8, 2, {-3, 1}, 40, 40, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
     {0, 0}, {9, 135, 16}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {1, 1}, {2, 2}, 0,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {16, 4}, {{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {0, 1, 2, 3}}},
    {"K_4800x1200_16pass", 1, 8, 2, {-1, 1}, 1, 1, {1},
     {0, 2}, {9, 56, 8}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}, {16, 16}, {2, 2}, 0,
     {{kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 8}, {{0}, {0, 0, 1, 1, 2, 2, 3, 3}}},
    {"CcMmYyK_4800x600_8pass", 0, 8, 1, {0, 0}, 20, 20, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
     {0, 1}, {5, 35, 16}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 8}, {2, 2}, 0,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 4}, {{0, 0, 1, 1, 2, 2, 3, 3}, {1, 3, 0, 2}}},
    {"K_4800x600_8pass", 1, 8, 1, {0, 0}, 1, 1, {1},
     {0, 1}, {5, 35, 8}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}, {8, 8}, {2, 2}, 0,
     {{kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 4}, {{0}, {0, 1, 2, 3}}},
    {"CcMmYycmK_1200x1200_8passDualHead", 0, 4, 2, {-3, 1}, 2, 2, {0, 1},
     {0, 0}, {9, 63, 8}, {6, 3}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 8}, {2, 2}, 0,
     {{1, 1, 1, 2, 2, 2}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 8}, {{0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}}},
    {"CcMmYycmK_1200x1200_8pass", 0, 4, 2, {-3, 1}, 2, 2, {0, 1},
     {2, 1}, {9, 63, 8}, {6, 3}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 8}, {2, 2}, 0,
     {{1, 1, 1, 2, 2, 2}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 8}, {{0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}}},
    {"CcMmYyK_1200x1200_8passDualHeadAlt6", 0, 4, 2, {-3, 1}, 2, 2, {0, 1},
     {0, 0}, {9, 63, 8}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 16}, {2, 2}, 0,
     {{1, 1, 1, 13, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 13, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 8}, {{0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}}},
    {"CcMmYyK_1200x1200_8passDualHeadAlt3", 0, 4, 2, {-3, 1}, 24, 24, {0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1},
     {0, 0}, {9, 63, 8}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 8}, {2, 2}, 0,
     {{1, 1, 1, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 4}, {{0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1}}},
    {"CcMmYyK_1200x1200_8passDualHead", 0, 4, 2, {-3, 1}, 20, 20, {0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0},
     {0, 0}, {9, 63, 8}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 4}, {2, 2}, 0,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 2}, {{0, 0, 0, 0, 1, 1, 1, 1}, {0, 1}}},
    {"CcMmYyK_1200x1200_8pass", 0, 4, 2, {-3, 1}, 20, 20, {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0},
     {0, 0}, {9, 63, 8}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 8}, {2, 2}, 0,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 2}, {{0, 0, 0, 0, 1, 1, 1, 1}, {0, 1}}},
    {"CcMmYy_1200x1200_8pass", 0, 4, 2, {-3, 1}, 1, 1, {0},
     {0, 0}, {9, 63, 8}, {6, 0}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {8, 0}, {2, 2}, 0,
     {{1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {8, 1}, {{0, 0, 0, 0, 1, 1, 1, 1}, {0}}},
    {"CcMmYyK_1200x1200_4passDualHeadAlt5", 0, 2, 2, {-3, 1}, 12, 2, {0, 1},
     {0, 0}, {9, 27, 8}, {6, 1}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {4, 8}, {2, 2}, 0,
     {{1, 1, 1, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {4, 4}, {{0, 1, 1, 0}, {0, 0, 1, 1}}},
    {"CcMmYyK_1200x1200_4passDualHead", 0, 2, 2, {-3, 1}, 12, 12, {0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0},
     {0, 0}, {9, 27, 8}, {6, 1}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {4, 4}, {2, 2}, 0,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {4, 4}, {{0, 1, 1, 0}, {0, 1, 0, 1}}},
    {"CcMmYy_1200x1200_4pass_K_1200x1200_2pass", 0, 2, 2, {-3, 1}, 5, 5, {0, 0, 0, 0, 1},
     {1, 2}, {9, 27, 8}, {6, 1}, {1, 1}, {2, 1}, {1, 1}, {30, 15}, {4, 4}, {2, 2}, 0,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {4, 2}, {{0, 1, 1, 0}, {0, 1}}},
    {"CcMmYyK_1200x1200_4pass", 0, 2, 2, {-3, 1}, 12, 12, {0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0},
     {0, 2}, {9, 27, 8}, {6, 1}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {4, 4}, {2, 2}, 0,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {4, 4}, {{0, 1, 1, 0}, {0, 1, 0, 1}}},
    {"CcMmYy_1200x1200_4pass", 0, 2, 2, {-3, 1}, 1, 1, {0},
     {0, kKeep}, {9, 27, 8}, {6, 0}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {4, 0}, {2, 2}, 0,
     {{1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {4, 1}, {{0, 1, 0, 1}, {0}}},
    {"K_1200x1200_4pass", 1, 2, 2, {-1, 1}, 1, 1, {1},
     {0, 0}, {9, 27, 2}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}, {4, 4}, {2, 2}, 0,
     {{kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 4}, {{0}, {0, 0, 1, 1}}},
    {"CcMmYyK_1200x600_4pass", 0, 4, 2, {-1, 1}, 3, 3, {0, 1, 0},
     {0, 1}, {5, 15, 8}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 4}, {2, 2}, 0,
     {{1, 1, 1, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {4, 2}, {{0, 0, 1, 1}, {0, 1}}},
    {"K_1200x600_2pass", 1, 2, 1, {0, 0}, 1, 1, {1},
     {0, 2}, {5, 15, 4}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 15}, {0, 2}, {2, 2}, 0,
     {{kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 2}, {{0}, {0, 1}}},
    {"K_1200x600_4pass", 1, 4, 1, {0, 0}, 1, 1, {1},
     {0, 0}, {5, 15, 4}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}, {0, 4}, {2, 2}, 0,
     {{kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 2}, {{0}, {0, 1}}},
    {"CCccMMmmYYyyccmmKK_600x600_4passDualHead", 0, 4, 2, {-1, 1}, 2, 2, {0, 1},
     {0, 0}, {5, 15, 8}, {12, 6}, {2, 2}, {2, 1}, {0, 0}, {30, 20}, {4, 4}, {2, 2}, 0,
     {{2, 2, 2, 4, 4, 4}, {1, 1, 1, 2, 2, 2}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CCccMMmmYYyyccmmKK_600x600_4pass", 0, 4, 2, {-1, 1}, 2, 2, {0, 1},
     {0, 0}, {5, 15, 8}, {12, 6}, {2, 2}, {2, 1}, {0, 0}, {30, 20}, {4, 4}, {2, 2}, 0,
     {{2, 2, 2, 4, 4, 4}, {1, 1, 1, 2, 2, 2}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyccmmKK_600x600_4passDualHead", 0, 4, 2, {-1, 1}, 2, 2, {0, 1},
     {0, 0}, {5, 5, 4}, {6, 6}, {1, 2}, {2, 1}, {0, 0}, {30, 20}, {4, 4}, {2, 2}, 0,
     {{2, 2, 2, 4, 4, 4}, {kKeep, kKeep, kKeep, 2, 2, 2}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYycmK_600x600_1pass", 0, 1, 1, {0, 0}, 2, 2, {0, 1},
     {0, 0}, {6, 0, 2}, {6, 3}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {1, 1}, {2, 2}, 1,
     {{1, 1, 1, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CCccMMmmYYyyccmmKK_600x600_2pass", 0, 2, 1, {0, 0}, 2, 2, {0, 1},
     {0, 0}, {5, 5, 4}, {12, 6}, {2, 2}, {2, 1}, {1, 0}, {30, 20}, {2, 2}, {2, 2}, 0,
     {{2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyccmmKK_600x600_2pass", 0, 2, 2, {-3, -1}, 2, 2, {0, 1},
     {0, 0}, {5, 5, 4}, {6, 6}, {1, 2}, {2, 1}, {1, 0}, {30, 20}, {2, 2}, {2, 2}, 0,
     {{2, 2, 2, 2, 2, 2}, {kKeep, kKeep, kKeep, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CCccMMmmYYyyK_600x600_4passDualHeadAlt2", 0, 4, 2, {-1, 1}, 2, 2, {0, 1},
     {0, 0}, {5, 15, 8}, {12, 1}, {2, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 8}, {2, 2}, 0,
     {{8, 9, 12, 14, kKeep, kKeep}, {1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 14, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CCccMMmmYYyyK_600x600_4passDualHeadAlt1", 0, 4, 2, {-1, 1}, 3, 3, {0, 0, 1},
     {0, 1}, {5, 15, 8}, {12, 1}, {2, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 4}, {2, 2}, 0,
     {{8, 9, 12, 13, kKeep, kKeep}, {1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 13, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CCccMMmmYYyyK_600x600_4passDualHead", 0, 4, 2, {-1, 1}, 5, 5, {0, 0, 0, 0, 1},
     {0, 0}, {5, 15, 8}, {12, 1}, {2, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 2}, {2, 2}, 0,
     {{8, 9, 12, 12, kKeep, kKeep}, {1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CCccMMmmYYyyK_600x600_4pass", 0, 4, 2, {-1, 1}, 5, 5, {0, 0, 0, 0, 1},
     {0, 0}, {5, 15, 8}, {12, 1}, {2, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 2}, {2, 2}, 0,
     {{8, 9, 12, 12, kKeep, kKeep}, {1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CCccMMmmYYyy_600x600_4pass", 0, 4, 2, {-1, 1}, 1, 1, {0},
     {0, 0}, {5, 15, 8}, {12, 0}, {2, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 0}, {2, 2}, 0,
     {{8, 9, 12, kKeep, kKeep, kKeep}, {1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyK_600x600_2passDualHeadAlt4", 0, 2, 2, {-3, -1}, 2, 2, {0, 1},
     {0, 0}, {5, 5, 4}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {2, 4}, {2, 2}, 0,
     {{1, 1, 1, 13, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyK_600x600_4passDualHead", 0, 4, 2, {-1, 1}, 3, 3, {0, 0, 1},
     {0, 0}, {5, 5, 4}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 4}, {2, 2}, 0,
     {{2, 2, 2, 13, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyK_600x600_2pass", 0, 4, 2, {-1, 1}, 5, 5, {0, 0, 1, 0, 0},
     {0, 0}, {5, 5, 4}, {6, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {4, 2}, {2, 2}, 0,
     {{2, 2, 2, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYy_600x600_2pass", 0, 2, 2, {-3, -1}, 1, 1, {0},
     {0, 1}, {5, 5, 4}, {6, 0}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {2, 0}, {2, 2}, 0,
     {{15, 16, 2, 13, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyK_600x600_1pass", 0, 1, 1, {0, 0}, 2, 2, {0, 1},
     {0, 0}, {6, 0, 2}, {6, 1}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {1, 2}, {2, 2}, 1,
     {{1, 1, 1, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"K_600x600_2pass", 1, 2, 1, {0, 0}, 1, 1, {1},
     {0, 2}, {6, 6, 2}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}, {0, 2}, {2, 2}, 0,
     {{kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 12, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"K_600x600_1pass", 1, 1, 1, {0, 0}, 1, 1, {1},
     {0, 0}, {6, 0, 1}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {30, 30}, {1, 1}, {2, 2}, 1,
     {{kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyccmmKK_600x600_1passFast", 0, 1, 1, {0, 0}, 2, 2, {0, 1},
     {0, 0}, {5, 5, 4}, {6, 6}, {1, 2}, {2, 1}, {1, 0}, {30, 30}, {1, 1}, {2, 2}, 0,
     {{1, 1, 1, 1, 1, 1}, {kKeep, kKeep, kKeep, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYyK_600x600_1passFast", 0, 1, 1, {0, 0}, 3, 3, {0, 0, 1},
     {0, 0}, {6, 0, 2}, {6, 1}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {1, 1}, {2, 2}, 1,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYy_600x600_1passFast", 0, 1, 1, {0, 0}, 1, 1, {0},
     {0, 0}, {6, 0, 2}, {6, 0}, {1, 1}, {2, 1}, {1, 0}, {30, 30}, {1, 1}, {2, 2}, 1,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"K_600x600_1passFast", 1, 1, 1, {0, 0}, 1, 1, {1},
     {0, 0}, {6, 0, 1}, {0, 1}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {1, 1}, {2, 2}, 1,
     {{kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CMYcmK_300x600_1passDualHead", 0, 1, 1, {0, 0}, 2, 2, {0, 1},
     {0, 0}, {6, 0, 2}, {3, 3}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {1, 1}, {1, 1}, 1,
     {{1, 1, 1, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CMYcmK_300x600_1pass", 0, 1, 1, {0, 0}, 2, 2, {0, 1},
     {0, 0}, {6, 0, 2}, {3, 3}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {1, 1}, {1, 1}, 1,
     {{1, 1, 1, 1, 1, 1}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CMYK_300x600_1passDualHead", 0, 1, 1, {0, 0}, 3, 3, {0, 0, 1},
     {0, 0}, {6, 0, 1}, {3, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {1, 1}, {1, 1}, 1,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CMYK_300x600_1pass", 0, 1, 1, {0, 0}, 2, 2, {0, 1},
     {0, 0}, {6, 0, 1}, {3, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {1, 1}, {1, 1}, 1,
     {{1, 1, 1, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CMY_300x600_1pass", 0, 1, 1, {0, 0}, 1, 1, {0},
     {0, 0}, {6, 0, 1}, {3, 0}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {1, 1}, {1, 1}, 1,
     {{1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"K_300x600_1pass", 1, 1, 1, {0, 0}, 1, 1, {1},
     {0, 0}, {6, 0, 1}, {0, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40}, {1, 1}, {1, 1}, 1,
     {{kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, 1, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {1, 1}, {{0}, {0}}},
    {"CcMmYy_4800x1200_16pass", 0, 8, 2, {-3, 1}, 1, 1, {0},
     {0, 0}, {9, 135, 16}, {6, 0}, {1, 1}, {2, 1}, {0, 0}, {30, 30}, {16, 0}, {2, 2}, 0,
     {{1, 1, 1, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}, {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep}},
     {16, 1}, {{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}, {0}}},
};

namespace {

// True for sub-families 42 to 45 inclusive: 41 and 46 give false, 42 and 45 give true.
bool SplitBlackSubFamily(std::uint32_t subFamily) { return subFamily >= 42 && subFamily <= 45; }

}  // namespace

// Maps the page's descriptor to a row, reading dualHead, alternate and the split-black rule only
// in the cases that use them; for every other descriptor those fields are ignored. The result
// indexes kModes except for kNoMode, which equals kModeCount, one past the last row, so the caller
// must test for it before ApplyMode.
Mode SelectMode(const ModeChoice& c) {
  using vsd::printmode::kModeChoiceBySubFamily;
  // Split black is on for every sub-family under kAlways, only for sub-families 42 to 45 under
  // kListed, and off under any other rule value. It decides only descriptor 41 and descriptor 53
  // without dual head.
  const bool splitBlack = kModeChoiceBySubFamily == vsd::printmode::SubFamilyRule::kAlways ||
                          (kModeChoiceBySubFamily == vsd::printmode::SubFamilyRule::kListed &&
                           SplitBlackSubFamily(c.subFamily));
  // Descriptor values not listed fall to the default and give kNoMode. Several choices may share a
  // row: descriptor 53 with alternate 7 and descriptor 54 on a dual head both give the 1200x1200
  // eight-pass dual-head row.
  switch (c.descriptor) {
    // Black alone at 300x600 in one pass, and dualHead is not read. ApplyMode later sets this
    // row's speed from the sub-family and resets the last direction.
    case 5: return kK_300x600_1pass;
    // Colour without black. Its speed comes from OnePass300Speed with the colour-only list also
    // counted.
    case 6: return kCMY_300x600_1pass;
    // The dual-head row has three swath types {0, 0, 1} where the single-head row has {0, 1}.
    // ApplyMode cuts the dual-head one to two types on edge-to-edge pages.
    case 7: return c.dualHead ? kCMYK_300x600_1passDualHead : kCMYK_300x600_1pass;
    // Black one-pass at 600x600. Edge-to-edge pages get a first step of 80 in ApplyMode.
    case 8: return kK_600x600_1pass;
    // The same row is used whether or not the page is dual-head.
    case 12: return kCcMmYyK_600x600_1pass;
    // Black row with direction 2 on slot 2 and a shingle value of 12 for slot 2's first colour in
    // both the right-to-left and left-to-right tables.
    case 14: return kK_600x600_2pass;
    // Colour-only row whose slot-2 queue and pass counts are 0 and whose slot-2 direction is 1.
    case 19: return kCcMmYy_600x600_2pass;
    // Without dual head, the plain row. With dual head, alternate 4 picks the Alt4 row and every
    // other alternate the row named four-pass dual-head. Their slot-1 pass counts are 2 and 4.
    case 20:
      if (!c.dualHead) return kCcMmYyK_600x600_2pass;
      return c.alternate == 4 ? kCcMmYyK_600x600_2passDualHeadAlt4 : kCcMmYyK_600x600_4passDualHead;
    // Colour-only row with 12 queues on slot 1 and none on slot 2.
    case 33: return kCCccMMmmYYyy_600x600_4pass;
    // Alternates 1 and 2 have their own dual-head rows; any other alternate, including 0, uses the
    // plain dual-head row. The plain dual-head and single-head rows hold the same values apart
    // from their names.
    case 34:
      if (!c.dualHead) return kCCccMMmmYYyyK_600x600_4pass;
      if (c.alternate == 1) return kCCccMMmmYYyyK_600x600_4passDualHeadAlt1;
      if (c.alternate == 2) return kCCccMMmmYYyyK_600x600_4passDualHeadAlt2;
      return kCCccMMmmYYyyK_600x600_4passDualHead;
    // Under the split-black rule, the chosen row has height divisor 2, slot-2 direction 2 and
    // slot-2 speed 15. Otherwise the row has divisor 4 and speed 30.
    case 41: return splitBlack ? kK_1200x600_2pass : kK_1200x600_4pass;
    // dualHead is not read, so single- and dual-head pages share this row.
    case 46: return kCcMmYyK_1200x600_4pass;
    // Black-only row: slot 1 has no queues, and the swath cycle is the single type 1.
    case 48: return kK_1200x1200_4pass;
    // This row writes only slot 1's direction. Slot 2's stays at whatever the previous mode set.
    case 51: return kCcMmYy_1200x1200_4pass;
    // Colour-only eight-pass row, where slot 2 gets 0 queues and 0 passes.
    case 52: return kCcMmYy_1200x1200_8pass;
    case 53:
      // Without dual head, the split-black rule chooses the row whose slot 2 combines rasters,
      // prints at speed 15 and has a two-entry segment order. Otherwise it chooses the CcMmYyK
      // four-pass row.
      if (!c.dualHead) return splitBlack ? kCcMmYy_1200x1200_4pass_K_1200x1200_2pass : kCcMmYyK_1200x1200_4pass;
      // With dual head, alternates 3, 5, 6 and 7 pick other rows. Any other alternate falls to the
      // four-pass dual-head row.
      switch (c.alternate) {
        case 3: return kCcMmYyK_1200x1200_8passDualHeadAlt3;
        case 5: return kCcMmYyK_1200x1200_4passDualHeadAlt5;
        case 6: return kCcMmYyK_1200x1200_8passDualHeadAlt6;
        case 7: return kCcMmYyK_1200x1200_8passDualHead;
        default: return kCcMmYyK_1200x1200_4passDualHead;
      }
    // The dual-head row here is the same one descriptor 53 gives with alternate 7.
    case 54: return c.dualHead ? kCcMmYyK_1200x1200_8passDualHead : kCcMmYyK_1200x1200_8pass;
    case 76: return kK_4800x600_8pass;
    case 78: return kCcMmYyK_4800x600_8pass;
    case 79: return kK_4800x1200_16pass;
    // The only mode ApplyMode checks for high-resolution options: direction 2 on both slots for
    // sub-family 22, and the SegmentOrderOption slot-1 orders.
    case 83: return kCcMmYy_4800x1200_16pass;
    // Its row counts and writes all 40 swath types.
    case 84: return kCcMmYyK_4800x1200_16pass;
    // Both rows hold identical values, and ApplyMode gives either a first step of 80 on
    // edge-to-edge pages.
    case 104: return c.dualHead ? kCMYcmK_300x600_1passDualHead : kCMYcmK_300x600_1pass;
    // Row with 12 and 6 queues and two drops on each slot. ApplyMode sets its slot-2 speed to 30
    // when the dual-head flag is set and 20 otherwise, though this choice does not read dualHead.
    case 105: return kCCccMMmmYYyyccmmKK_600x600_2pass;
    // Both rows hold identical values; the dual-head flag still changes slot-2 speed in ApplyMode.
    case 106: return c.dualHead ? kCCccMMmmYYyyccmmKK_600x600_4passDualHead : kCCccMMmmYYyyccmmKK_600x600_4pass;
    // The two rows differ only in their directions: {0, 0} for dual head and {2, 1} for single
    // head.
    case 108: return c.dualHead ? kCcMmYycmK_1200x1200_8passDualHead : kCcMmYycmK_1200x1200_8pass;
    case 109:
      // As for descriptor 108, the rows differ only in direction, {0, 0} against {2, 1}.
      return c.dualHead ? kCcMmYy_2400x1200_cmK_4800x1200_16passDualHead : kCcMmYy_2400x1200_cmK_4800x1200_16pass;
    // One-pass row with direction 0 on both slots and shingle value 1 in all six right-to-left
    // entries.
    case 110: return kCcMmYycmK_600x600_1pass;
    // Both rows get their slot-2 speed from ApplyMode's dual-head rule, 30 or 20.
    case 111: return c.dualHead ? kCcMmYyccmmKK_600x600_4passDualHead : kCcMmYyccmmKK_600x600_2pass;
    // Unlike the plain black one-pass row, this one has two nozzle types on slot 1.
    case 112: return kK_600x600_1passFast;
    // ApplyMode replaces this row's slot-2 queue count of 0 with kFastColourModeBlackQueues.
    case 113: return kCcMmYy_600x600_1passFast;
    // Three-entry swath cycle {0, 0, 1}. Edge-to-edge pages get a first step of 80.
    case 114: return kCcMmYyK_600x600_1passFast;
    // Fast row with one-pass printing off and 6 queues on each slot.
    case 115: return kCcMmYyccmmKK_600x600_1passFast;
    // Any other descriptor, negative ones included, has no set-up.
    default: return kNoMode;
  }
}

}  // namespace vsd::torvesh
