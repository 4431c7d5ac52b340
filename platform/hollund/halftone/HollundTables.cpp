// The family-r tuning tables (see HollundTables.h), each generated at
// compile time by the rule written above it.
#include "platform/hollund/halftone/HollundTables.h"

#include <cstddef>

#include "platform/common/halftone/NoiseRow.h"

namespace hollund_halftone {
namespace {

// ---- rand_nos -------------------------------------------------------------
// Row 0 is the shared offset row (NoiseRow.h); row r > 0 is row 0 times
// 2, 4 and 6.
static_assert(kNoiseRowLength == halftone_core::kNoiseRowLength, "the rows are the shared row's length");
constexpr std::int32_t kRowFactors[kNoiseRows] = {1, 2, 4, 6};

// ---- Random tables --------------------------------------------------------
// Each level takes row 0 unless a range below names another row.
using halftone_core::RowRange;
using halftone_core::RowsOfRanges;

constexpr RowRange kRandom100[] = {{62, 62, 1},   {63, 86, 2},   {87, 111, 1}, {112, 143, 3},
                                   {144, 168, 1}, {169, 192, 2}, {193, 193, 1}};
constexpr RowRange kRandom50[] = {{124, 125, 1}, {126, 173, 2}, {174, 223, 1}, {224, 255, 3}};

// ---- Startup tables -------------------------------------------------------
// A Startup table is the straight line through its anchors: between two
// neighbouring anchors (l0, v0) and (l1, v1) level l takes
// v0 + (v1 - v0) x (l - l0) / (l1 - l0), the division truncating toward
// zero. The anchors are every documented low level (0..8, or 0..15 for the
// full-coverage table), the table's largest value at its level, and level
// 255; so each table keeps those values, never passes its largest, and
// falls back after it where the documented level 255 is lower.
using halftone_core::Anchor;
using halftone_core::Interpolate;

constexpr Anchor kStartup12_5_1x1[] = {{0, 0},  {1, 15}, {2, 29}, {3, 31},    {4, 47},   {5, 39},
                                       {6, 45}, {7, 53}, {8, 61}, {253, 907}, {255, 907}};
constexpr Anchor kStartup25_1x1[] = {{0, 0},  {1, 29}, {2, 47},  {3, 45},     {4, 61},    {5, 63},
                                     {6, 77}, {7, 91}, {8, 101}, {248, 1331}, {255, 1169}};
constexpr Anchor kStartup50_1x1[] = {{0, 0},   {1, 47},  {2, 62},  {3, 78},     {4, 102},   {5, 104},
                                     {6, 123}, {7, 146}, {8, 166}, {223, 1906}, {255, 1286}};
constexpr Anchor kStartup100_1x1[] = {{0, 0},    {1, 62},    {2, 102},   {3, 123},   {4, 166},  {5, 208},
                                      {6, 213},  {7, 247},   {8, 283},   {9, 318},   {10, 353}, {11, 385},
                                      {12, 419}, {13, 454},  {14, 486},  {15, 454},  {255, 3824}};

}  // namespace

constexpr std::array<std::int32_t, kNoiseRows * kNoiseRowLength> kRandNos = halftone_core::MakeNoiseRows(kRowFactors);
const std::array<std::int32_t, kNoiseRows * kNoiseRowLength> rand_nos = kRandNos;

const LevelTable Random100 = RowsOfRanges(kRandom100);
const LevelTable Random50 = RowsOfRanges(kRandom50);

const LevelTable Startup12_5_1x1 = Interpolate(kStartup12_5_1x1);
const LevelTable Startup25_1x1 = Interpolate(kStartup25_1x1);
const LevelTable Startup50_1x1 = Interpolate(kStartup50_1x1);
const LevelTable Startup100_1x1 = Interpolate(kStartup100_1x1);

}  // namespace hollund_halftone
