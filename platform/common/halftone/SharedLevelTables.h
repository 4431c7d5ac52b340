// The level tables whose values both platforms use: each platform names
// them among its own tables, and both read this one copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halftone_core {

using LevelTable = std::array<std::int32_t, 256>;

// A point a tuning table passes through: its value at a level.
struct Anchor {
  int level;
  std::int32_t value;
};

// The table that is the straight line through its anchors (levels rising,
// the first at 0, the last at 255): between (l0, v0) and (l1, v1) level l
// takes v0 + (v1 - v0) x (l - l0) / (l1 - l0), the division truncating
// toward zero. Each platform chooses its own anchors.
template <std::size_t N>
constexpr LevelTable Interpolate(const Anchor (&a)[N]) {
  LevelTable t{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    const int l0 = a[i].level, l1 = a[i + 1].level;
    const std::int32_t v0 = a[i].value, v1 = a[i + 1].value;
    for (int l = l0; l <= l1; ++l) t[l] = v0 + (v1 - v0) * (l - l0) / (l1 - l0);
  }
  return t;
}

// Levels lo..hi of a table that names, for each level, the row of offsets
// its noise comes from.
struct RowRange {
  int lo, hi, row;
};

// The table in which each level takes row 0 unless one of `ranges` names
// another row for it (a later range over an earlier one).
template <std::size_t N>
constexpr LevelTable RowsOfRanges(const RowRange (&ranges)[N]) {
  LevelTable t{};
  for (const RowRange& r : ranges)
    for (int l = r.lo; l <= r.hi; ++l) t[l] = r.row;
  return t;
}

// Row of the offsets a level's noise comes from: row 0, and row 2 for
// levels 249-255.
extern const LevelTable Random25;
// Row 0 for levels 0-81, row 1 for 82-122, row 2 for 123-255.
extern const LevelTable Random50_1x2;
// Every level 0: a threshold that is the noise alone.
extern const LevelTable Startup50_1x2;

}  // namespace halftone_core
