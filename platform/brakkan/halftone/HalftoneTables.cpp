// The tuning tables of the Brakkan error diffusion (see HalftoneTables.h),
// each generated at compile time by the rule written above it, so that the
// values can be re-derived and checked rather than trusted as a blob.
#include "platform/brakkan/halftone/HalftoneTables.h"

#include <cstddef>

#include "platform/common/halftone/NoiseRow.h"

namespace brakkan_halftone {
namespace {

// ---- rand_nos -------------------------------------------------------------
// Row 0 is the offset row both platforms share (NoiseRow.h); rows 1 and 2
// are row 0 doubled and quadrupled.
static_assert(kRandomRowLength == halftone_core::kNoiseRowLength, "the rows are the shared row's length");
constexpr std::int32_t kRowFactors[] = {1, 2, 4};

// ---- Random tables --------------------------------------------------------
// Each level takes row 0 unless a range below names row 1 or row 2.
using halftone_core::RowRange;
using halftone_core::RowsOfRanges;

constexpr RowRange kRandom50[] = {{174, 175, 1}, {245, 246, 1}, {125, 139, 2}, {168, 173, 2}, {247, 255, 2}};
constexpr RowRange kRandom100[] = {{87, 87, 1},    {122, 123, 1}, {132, 133, 1}, {168, 168, 1}, {63, 69, 2},
                                   {84, 86, 2},    {124, 131, 2}, {169, 171, 2}, {186, 192, 2}};
constexpr RowRange kRandom200[] = {{61, 61, 1},   {66, 66, 1},   {84, 84, 1},   {189, 189, 1}, {194, 194, 1},
                                   {212, 212, 1}, {32, 34, 2},   {42, 43, 2},   {62, 65, 2},   {85, 85, 2},
                                   {93, 96, 2},   {160, 162, 2}, {170, 171, 2}, {190, 193, 2}, {213, 213, 2},
                                   {221, 224, 2}};

// ---- Startup tables -------------------------------------------------------
// A Startup table is the straight line through its anchor levels: between
// two neighbouring anchors (l0, v0) and (l1, v1) level l takes
// v0 + (v1 - v0) x (l - l0) / (l1 - l0), the division truncating toward
// zero. The anchors are 0 at level 0, the documented values at levels 1-4,
// 16, 32, 64, 128, 192 and 255, and each table's largest value at its
// level; so every table keeps those values, stays within them, and falls
// back where they do (levels 2-3 of Startup25_1x1, the top of
// Startup50_1x1, the drop of Startup200_1x1 from level 127 to 128).
using halftone_core::Anchor;
using halftone_core::Interpolate;

constexpr Anchor kStartup6_25_1x1[] = {{0, 0},    {1, 15},    {2, 15},    {3, 17},    {4, 29},   {16, 61},
                                       {32, 101}, {64, 165},  {128, 283}, {192, 419}, {228, 495}, {255, 479}};
constexpr Anchor kStartup12_5_1x1[] = {{0, 0},    {1, 15},    {2, 29},    {3, 31},    {4, 47},   {16, 101},
                                       {32, 165}, {64, 283},  {128, 481}, {192, 703}, {253, 907}, {255, 907}};
constexpr Anchor kStartup25_1x1[] = {{0, 0},    {1, 29},    {2, 47},    {3, 45},     {4, 61},    {16, 165},
                                     {32, 283}, {64, 481},  {128, 823}, {192, 1157}, {248, 1331}, {255, 1169}};
constexpr Anchor kStartup25_4x1[] = {{0, 0},    {1, 79},    {2, 159},    {3, 239},    {4, 159},   {16, 573},
                                     {32, 720}, {64, 974},  {128, 1477}, {192, 1874}, {255, 2231}};
constexpr Anchor kStartup50_2x1[] = {{0, 0},     {1, 71},     {2, 143},    {3, 143},    {4, 191},   {16, 571},
                                     {32, 1064}, {64, 1151},  {128, 2843}, {192, 3532}, {255, 4016}};
constexpr Anchor kStartup50_1x1[] = {{0, 0},    {1, 47},    {2, 61},     {3, 77},     {4, 101},   {16, 283},
                                     {32, 481}, {64, 911},  {128, 1161}, {192, 1761}, {244, 2233}, {255, 1573}};
constexpr Anchor kStartup100_1x1[] = {{0, 0},    {1, 61},     {2, 101},    {3, 123},    {4, 165},   {16, 481},
                                      {32, 911}, {64, 1161},  {128, 1485}, {192, 1895}, {255, 3823}};
constexpr Anchor kStartup100_1x2[] = {{0, 0},     {1, 45},     {2, 90},     {3, 136},    {4, 181},   {16, 725},
                                      {32, 1085}, {64, 2107},  {128, 3805}, {192, 5227}, {255, 6502}};
constexpr Anchor kStartup200_1x1[] = {{0, 0},     {1, 101},    {2, 165},   {3, 213},   {4, 283},   {16, 911},
                                      {32, 1163}, {64, 1493},  {127, 3813}, {128, 1},  {192, 1467}, {255, 3807}};

// ---- ConsecDots -----------------------------------------------------------
constexpr std::array<std::uint8_t, 256> MakeConsecDots() {
  std::array<std::uint8_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned out = 0;
    for (unsigned pair = 0; pair < 4; ++pair) {
      const unsigned shift = 2 * pair;
      if ((b >> shift) & 3u) out |= 2u << shift;
    }
    t[b] = static_cast<std::uint8_t>(out);
  }
  return t;
}

}  // namespace

constexpr std::array<std::int32_t, 3 * kRandomRowLength> kRandNos = halftone_core::MakeNoiseRows(kRowFactors);
const std::array<std::int32_t, 3 * kRandomRowLength> rand_nos = kRandNos;

const LevelTable Random50 = RowsOfRanges(kRandom50);
const LevelTable Random100 = RowsOfRanges(kRandom100);
const LevelTable Random200 = RowsOfRanges(kRandom200);

const LevelTable Startup6_25_1x1 = Interpolate(kStartup6_25_1x1);
const LevelTable Startup12_5_1x1 = Interpolate(kStartup12_5_1x1);
const LevelTable Startup25_1x1 = Interpolate(kStartup25_1x1);
const LevelTable Startup25_4x1 = Interpolate(kStartup25_4x1);
const LevelTable Startup50_2x1 = Interpolate(kStartup50_2x1);
const LevelTable Startup50_1x1 = Interpolate(kStartup50_1x1);
const LevelTable Startup100_1x1 = Interpolate(kStartup100_1x1);
const LevelTable Startup100_1x2 = Interpolate(kStartup100_1x2);
const LevelTable Startup200_1x1 = Interpolate(kStartup200_1x1);

const std::array<std::uint8_t, 256> ConsecDots = MakeConsecDots();

}  // namespace brakkan_halftone
