// The weight-class maps only the Brakkan routines use (see
// WeightClassMaps.h), written as the level ranges of each class.
#include "platform/brakkan/halftone/WeightClassMaps.h"

namespace brakkan_halftone {
namespace {

constexpr LevelSpan kK2QDSD_6_25[] = {
    {0, 8, Cls(4, 4, 4, 0)},     {9, 22, Cls(3, 0, 3, 0)},     {23, 40, Cls(3, 4, 3, 0)},   {41, 84, Cls(2, 0, 3, 0)},
    {103, 103, Cls(2, 0, 3, 0)}, {121, 121, Cls(2, 0, 3, 0)},  {85, 102, Cls(2, 4, 3, 0)},  {104, 120, Cls(2, 4, 3, 0)},
    {122, 162, Cls(2, 4, 3, 0)}, {164, 170, Cls(2, 4, 3, 0)},  {172, 228, Cls(2, 4, 3, 0)}, {163, 163, Cls(2, 0, 2, 0)},
    {171, 171, Cls(2, 0, 2, 0)}, {229, 255, Cls(2, 0, 2, 0)},
};

constexpr LevelSpan kK2QDSD_25_4x1[] = {
    {0, 3, Cls(0, 0, 4, 0)},
    {4, 25, Cls(4, 0, 4, 0)},
    {26, 58, Cls(4, 0, 4, 4)},
    {59, 255, Cls(3, 0, 3, 0)},
};

// Classes 0-2 and 45-63 keep e - (e >> 3) and e - 3 x (e >> 3): one unit
// more than the shares hand on leaves the running error where bit 3 is set.
constexpr LevelSpan kCcMmYyK22QDSD_50_50_50_2x1[] = {
    {0, 2, OddKeep(4, 0, 4, 0, 1, 3)},    {3, 14, Cls(4, 0, 4, 4)},  {121, 200, Cls(4, 0, 4, 4)},
    {15, 34, Cls(3, 0, 3, 0)},            {201, 255, Cls(3, 0, 3, 0)}, {35, 44, Cls(3, 0, 3, 4)},
    {45, 63, OddKeep(3, 4, 3, 4, 3, 3)},  {64, 120, Cls(3, 4, 2, 0)},
};

// The third class keeps e - 2 x (e >> 2) whatever its shares.
constexpr LevelSpan kCcMmYyKcm22QDSD_50_50_100_1x2KGroup[] = {
    {0, 21, Cls(3, 0, 2, 0)},         {22, 77, Cls(2, 0, 2, 0)},         {81, 117, Cls(2, 0, 2, 0)},
    {158, 160, Cls(2, 0, 2, 0)},      {214, 255, Cls(2, 0, 2, 0)},       {78, 80, OddKeep(3, 0, 2, 3, 2, 2)},
    {118, 157, OddKeep(3, 0, 2, 3, 2, 2)}, {161, 213, OddKeep(3, 0, 2, 3, 2, 2)},
};

constexpr WeightMap MakeThreeLevel(const WeightMap& full) {
  WeightMap m{};
  for (int l = 0; l < 256; ++l) m[l] = full[2 * (l % 128)];
  return m;
}

// Built here, in constant evaluation, so that a malformed map stops the build.
constexpr WeightMap k6_25 = MakeMap(kK2QDSD_6_25);
constexpr WeightMap k25_4x1 = MakeMap(kK2QDSD_25_4x1);
constexpr WeightMap k2x1 = MakeMap(kCcMmYyK22QDSD_50_50_50_2x1);
constexpr WeightMap k1x2KGroup = MakeMap(kCcMmYyKcm22QDSD_50_50_100_1x2KGroup);
constexpr WeightMap kThree = MakeThreeLevel(halftone_core::kMap100);

}  // namespace

const WeightMap kMapK2QDSD_6_25 = k6_25;
const WeightMap kMapK2QDSD_25_4x1 = k25_4x1;
const WeightMap kMapCcMmYyK22QDSD_50_50_50_2x1 = k2x1;
const WeightMap kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup = k1x2KGroup;
const WeightMap kMapThreeLevel = kThree;

}  // namespace brakkan_halftone
