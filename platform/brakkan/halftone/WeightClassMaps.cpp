// The weight-class maps of the Brakkan routines (see WeightClassMaps.h),
// written as the level ranges of each class.
#include "platform/brakkan/halftone/WeightClassMaps.h"

namespace brakkan_halftone {
namespace {

constexpr LevelSpan kK2QDSD_100[] = {
    {0, 1, Cls(3, 0, 3, 0)},     {254, 255, Cls(3, 0, 3, 0)},  {2, 2, Cls(3, 4, 3, 0)},     {253, 253, Cls(3, 4, 3, 0)},
    {3, 5, Cls(2, 0, 3, 0)},     {250, 252, Cls(2, 0, 3, 0)},  {6, 14, Cls(2, 4, 3, 0)},    {82, 83, Cls(2, 4, 3, 0)},
    {172, 173, Cls(2, 4, 3, 0)}, {241, 249, Cls(2, 4, 3, 0)},  {15, 32, Cls(2, 0, 2, 0)},   {63, 66, Cls(2, 0, 2, 0)},
    {72, 78, Cls(2, 0, 2, 0)},   {84, 117, Cls(2, 0, 2, 0)},   {138, 171, Cls(2, 0, 2, 0)}, {177, 183, Cls(2, 0, 2, 0)},
    {189, 192, Cls(2, 0, 2, 0)}, {223, 240, Cls(2, 0, 2, 0)},  {33, 33, Cls(2, 4, 2, 0)},   {222, 222, Cls(2, 4, 2, 0)},
    {34, 40, Cls(2, 4, 2, 4)},   {50, 62, Cls(2, 4, 2, 4)},    {67, 69, Cls(2, 4, 2, 4)},   {118, 124, Cls(2, 4, 2, 4)},
    {131, 137, Cls(2, 4, 2, 4)}, {186, 188, Cls(2, 4, 2, 4)},  {193, 205, Cls(2, 4, 2, 4)}, {215, 221, Cls(2, 4, 2, 4)},
    {41, 49, Cls(2, 3, 3, 4)},   {206, 214, Cls(2, 3, 3, 4)},  {70, 71, Cls(2, 3, 3, 0)},   {184, 185, Cls(2, 3, 3, 0)},
    {79, 81, Cls(2, 4, 3, 4)},   {174, 176, Cls(2, 4, 3, 4)},  {125, 130, Cls(2, 3, 2, 0)},
};

constexpr LevelSpan kK2QDSD_50_Fast[] = {
    {0, 1, Cls(4, 4, 4, 0)},     {2, 2, Cls(3, 0, 3, 0)},      {3, 4, Cls(3, 4, 3, 0)},     {5, 10, Cls(2, 0, 3, 0)},
    {11, 28, Cls(2, 4, 3, 0)},   {164, 167, Cls(2, 4, 3, 0)},  {29, 64, Cls(2, 0, 2, 0)},   {126, 133, Cls(2, 0, 2, 0)},
    {144, 157, Cls(2, 0, 2, 0)}, {168, 235, Cls(2, 0, 2, 0)},  {65, 66, Cls(2, 4, 2, 0)},   {67, 81, Cls(2, 4, 2, 4)},
    {100, 125, Cls(2, 4, 2, 4)}, {134, 139, Cls(2, 4, 2, 4)},  {236, 248, Cls(2, 4, 2, 4)}, {82, 99, Cls(2, 3, 3, 4)},
    {140, 143, Cls(2, 3, 3, 0)}, {158, 163, Cls(2, 4, 3, 4)},  {249, 255, Cls(2, 3, 2, 0)},
};

constexpr LevelSpan kK2QDSD_25[] = {
    {0, 2, Cls(4, 4, 4, 0)},     {3, 4, Cls(3, 0, 3, 0)},     {5, 9, Cls(3, 4, 3, 0)},     {10, 20, Cls(2, 0, 3, 0)},
    {21, 57, Cls(2, 4, 3, 0)},   {58, 127, Cls(2, 0, 2, 0)},  {251, 255, Cls(2, 0, 2, 0)}, {128, 132, Cls(2, 4, 2, 0)},
    {133, 162, Cls(2, 4, 2, 4)}, {200, 250, Cls(2, 4, 2, 4)}, {163, 199, Cls(2, 3, 3, 4)},
};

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

constexpr LevelSpan kCcMmYy22QDSD_50_50_1x2[] = {
    {0, 4, Cls(2, 0, 3, 0)},
    {5, 25, Cls(2, 0, 2, 0)},
    {26, 255, Cls(2, 4, 2, 4)},
};

constexpr LevelSpan kCcMmYy22QDSD_12_5_25_CoupledDark[] = {
    {0, 4, Cls(4, 4, 4, 0)},     {5, 11, Cls(3, 0, 3, 0)},     {12, 20, Cls(3, 4, 3, 0)},   {21, 42, Cls(2, 0, 3, 0)},
    {43, 114, Cls(2, 4, 3, 0)},  {115, 208, Cls(2, 0, 2, 0)},  {218, 255, Cls(2, 0, 2, 0)}, {209, 217, Cls(2, 3, 3, 4)},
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
constexpr WeightMap kFull = MakeMap(kK2QDSD_100);
constexpr WeightMap k50Fast = MakeMap(kK2QDSD_50_Fast);
constexpr WeightMap k25 = MakeMap(kK2QDSD_25);
constexpr WeightMap k6_25 = MakeMap(kK2QDSD_6_25);
constexpr WeightMap k25_4x1 = MakeMap(kK2QDSD_25_4x1);
constexpr WeightMap k50_1x2 = MakeMap(kCcMmYy22QDSD_50_50_1x2);
constexpr WeightMap k12_5Dark = MakeMap(kCcMmYy22QDSD_12_5_25_CoupledDark);
constexpr WeightMap k2x1 = MakeMap(kCcMmYyK22QDSD_50_50_50_2x1);
constexpr WeightMap k1x2KGroup = MakeMap(kCcMmYyKcm22QDSD_50_50_100_1x2KGroup);
constexpr WeightMap kThree = MakeThreeLevel(kFull);

}  // namespace

const WeightMap kMapK2QDSD_100 = kFull;
const WeightMap kMapK2QDSD_50_Fast = k50Fast;
const WeightMap kMapK2QDSD_25 = k25;
const WeightMap kMapK2QDSD_6_25 = k6_25;
const WeightMap kMapK2QDSD_25_4x1 = k25_4x1;
const WeightMap kMapCcMmYy22QDSD_50_50_1x2 = k50_1x2;
const WeightMap kMapCcMmYy22QDSD_12_5_25_CoupledDark = k12_5Dark;
const WeightMap kMapCcMmYyK22QDSD_50_50_50_2x1 = k2x1;
const WeightMap kMapCcMmYyKcm22QDSD_50_50_100_1x2KGroup = k1x2KGroup;
const WeightMap kMapThreeLevel = kThree;

}  // namespace brakkan_halftone
