// Rows at the ends of the lattice routines' ranges, for holding their
// vector forms to the slow references: full, striped, white, light against
// dark, runs of the levels where the deal changes shape, and random rows,
// each over error rows and running errors preset to the 16-bit extremes
// (so that sums, dots, decays and shares all wrap) or left as the row
// before left them; widths short of, at and past whole groups of eight
// pixels; full spans and spans that start and end inside a group.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace extreme_rows {

inline constexpr std::uint32_t kWidths[] = {1, 7, 8, 9, 16, 23, 41};

// The level of pixel x of ink i.
using Pattern = std::uint8_t (*)(std::uint32_t x, unsigned i, std::mt19937& rng);
inline constexpr Pattern kPatterns[] = {
    [](std::uint32_t, unsigned, std::mt19937&) -> std::uint8_t { return 255; },
    [](std::uint32_t x, unsigned i, std::mt19937&) -> std::uint8_t { return (x + i) % 2 ? 255 : 0; },
    [](std::uint32_t, unsigned, std::mt19937&) -> std::uint8_t { return 0; },
    [](std::uint32_t x, unsigned, std::mt19937&) -> std::uint8_t { return x % 3 ? 1 : 254; },
    // Runs of three pixels of the levels either side of where the two-,
    // four- and eight-phase deals turn, so that phases fall in and out of
    // step with phase 0 from one run to the next.
    [](std::uint32_t x, unsigned i, std::mt19937&) -> std::uint8_t {
      static constexpr std::uint8_t kTurns[] = {1, 4, 12, 13, 15, 16, 17, 23, 24, 31, 32, 33, 255};
      return kTurns[(x / 3 + i) % (sizeof kTurns)];
    },
    [](std::uint32_t, unsigned, std::mt19937& rng) -> std::uint8_t { return std::uint8_t(rng()); },
};

// What the n-th value of the error rows and running errors holds.
using Preset = std::uint16_t (*)(std::size_t n, std::mt19937& rng);
inline constexpr Preset kPresets[] = {
    [](std::size_t, std::mt19937&) -> std::uint16_t { return 0x7FFF; },
    [](std::size_t, std::mt19937&) -> std::uint16_t { return 0x8000; },
    [](std::size_t n, std::mt19937&) -> std::uint16_t { return n % 2 ? 0x7FFF : 0x8000; },
    [](std::size_t n, std::mt19937&) -> std::uint16_t { return n % 3 ? 0x7FF0 + n % 16 : 0x800F - n % 16; },
    [](std::size_t, std::mt19937& rng) -> std::uint16_t { return std::uint16_t(rng()); },
};

// Every pattern over every preset, four rows each: the even ones over
// freshly preset state, the odd ones over what the row before left; a full
// span, a span one pixel in from both ends, a full span again and a random
// one. Each group of four starts one row number further on than the one
// before ended, so that over the groups every kind of span meets every row
// phase in both directions.
// preset(p) presets the routine's state and the reference's alike;
// row(y, first, end) runs row y of `line` on both and compares them,
// false to stop.
template <class PresetFn, class RowFn>
void ForEachRow(std::uint32_t width, unsigned planes, std::vector<std::uint8_t>& line, std::mt19937& rng,
                PresetFn preset, RowFn row) {
  line.assign(std::size_t(planes) * width, 0);
  std::uint32_t y = 0;
  for (const Pattern pattern : kPatterns)
    for (const Preset p : kPresets)
      for (std::uint32_t k = 0; k < 4; ++k, y += k == 4 ? 2 : 1) {
        for (unsigned i = 0; i < planes; ++i)
          for (std::uint32_t x = 0; x < width; ++x) line[std::size_t(i) * width + x] = pattern(x, i, rng);
        if (k % 2 == 0) preset(p);
        std::uint32_t first = 0, end = width;
        if (k == 1 && width > 2) first = 1, end = width - 1;
        if (k == 3) first = rng() % width, end = first + 1 + rng() % (width - first);
        if (!row(y, first, end)) return;
      }
}

}  // namespace extreme_rows
