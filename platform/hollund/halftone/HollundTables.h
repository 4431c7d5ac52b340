// The read-only tuning tables of the family-r error diffusion: the
// threshold offsets (rand_nos), the noise-row tables that pick a level's
// row of offsets (Random*), and the threshold bases by level (Startup*).
//
// Each table is built once, at compile time, by the rule written above it
// in HollundTables.cpp, which keeps every entry, range and maximum the
// tables are documented by; the tests check those and a frozen hash guards
// the rest. Tables whose values equal the Brakkan platform's are that one
// shared copy (platform/common/halftone/SharedLevelTables.h).
#pragma once

#include <array>
#include <cstdint>

#include "platform/common/halftone/SharedLevelTables.h"

namespace hollund_halftone {

using halftone_core::LevelTable;

// Four rows of 1024 offsets, entry r x 1024 + i being row r at column i:
// row 0 holds each of 1..256 four times (the row both platforms share),
// rows 1, 2 and 3 are row 0 x 2, x 4 and x 6.
inline constexpr unsigned kNoiseRowLength = 1024;
inline constexpr unsigned kNoiseRows = 4;
extern const std::array<std::int32_t, kNoiseRows * kNoiseRowLength> rand_nos;

// The row of rand_nos (0..3) whose offset a level's threshold takes.
extern const LevelTable Random100;
extern const LevelTable Random50;
using halftone_core::Random25;
using halftone_core::Random50_1x2;

// The threshold base of a level (0 at level 0).
extern const LevelTable Startup12_5_1x1;
extern const LevelTable Startup25_1x1;
extern const LevelTable Startup50_1x1;
extern const LevelTable Startup100_1x1;
using halftone_core::Startup50_1x2;

}  // namespace hollund_halftone
