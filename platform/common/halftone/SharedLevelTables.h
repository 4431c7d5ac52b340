// The level tables whose values both platforms use: each platform names
// them among its own tables, and both read this one copy.
#pragma once

#include <array>
#include <cstdint>

namespace halftone_core {

using LevelTable = std::array<std::int32_t, 256>;

// Row of the offsets a level's noise comes from: row 0, and row 2 for
// levels 249-255.
extern const LevelTable Random25;
// Row 0 for levels 0-81, row 1 for 82-122, row 2 for 123-255.
extern const LevelTable Random50_1x2;
// Every level 0: a threshold that is the noise alone.
extern const LevelTable Startup50_1x2;

}  // namespace halftone_core
