// The shared tuning tables of the Brakkan error-diffusion routines: the
// pseudo-random offsets (rand_nos), the Random tables that pick the offset's
// amplitude for a level, the Startup tables that give a level's base
// threshold, and the ConsecDots thinning table of the fast routines.
//
// Every table is read-only and built once, at compile time, by the rules
// documented in HalftoneTables.cpp; the tests check the properties those rules
// keep and a frozen hash guards the values against silent change. The
// family-r platform owns tables of the same names with other values; the
// few whose values both platforms use are one shared copy.
#pragma once

#include <array>
#include <cstdint>

#include "platform/common/halftone/SharedLevelTables.h"

namespace brakkan_halftone {

using halftone_core::LevelTable;

// Three rows of 1024 offsets: row 0 is the row both platforms share
// (platform/common/halftone/NoiseRow.h), holding each of 1..256 four times;
// row 1 is row 0 x 2, row 2 is row 0 x 4. Entry r x 1024 + i is row r at index i.
inline constexpr unsigned kRandomRowLength = 1024;
extern const std::array<std::int32_t, 3 * kRandomRowLength> rand_nos;

// Row of rand_nos (0, 1 or 2) that a level's random offset comes from.
using halftone_core::Random25;  // the values the family-r platform uses too
extern const LevelTable Random50;
extern const LevelTable Random100;
extern const LevelTable Random200;
using halftone_core::Random50_1x2;

// Base threshold of a level (0 at level 0).
extern const LevelTable Startup6_25_1x1;
extern const LevelTable Startup12_5_1x1;
extern const LevelTable Startup25_1x1;
extern const LevelTable Startup25_4x1;
extern const LevelTable Startup50_2x1;
extern const LevelTable Startup50_1x1;
using halftone_core::Startup50_1x2;  // 0 at every level: the threshold is the offset alone
extern const LevelTable Startup100_1x1;
extern const LevelTable Startup100_1x2;
extern const LevelTable Startup200_1x1;

// A plane byte with every pair of neighbouring pixels (bits 7-6, 5-4, 3-2,
// 1-0) that holds a dot reduced to one dot on the pair's left pixel.
extern const std::array<std::uint8_t, 256> ConsecDots;

}  // namespace brakkan_halftone
