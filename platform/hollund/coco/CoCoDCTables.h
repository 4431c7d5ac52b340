// What the patch check (CoCoDC) reads of its threshold block and which
// patches it checks together. The threshold block of the calibration file
// (at 26228) is a 16-bit version, which must be 19, and 55 floats T0..T54.
#pragma once

namespace coco_check {

inline constexpr int kThresholdCount = 55;

// T<first> .. T<first + count - 1> and what the check uses them for; the
// three limits of a row are L, a, b.
struct ThresholdRow {
  int first;
  int count;
  bool read;
  const char* use;
};
inline constexpr ThresholdRow kThresholdRows[] = {
    {0, 1, true, "limit of the mean deltaE; cap of the outlier limits"},
    {1, 3, true, "cyan ramp: step limits"},
    {4, 3, true, "magenta ramp: step limits"},
    {7, 3, true, "yellow ramp: step limits"},
    {10, 3, false, "carried, not read"},
    {13, 3, true, "cube ramps along cyan: step limits"},
    {16, 3, true, "cube ramps along magenta: step limits"},
    {19, 3, true, "cube ramps along yellow: step limits"},
    {22, 3, true, "neutral ramp: step limits"},
    {25, 3, false, "carried, not read"},
    {28, 3, true, "near-neutral groups: limits against the group's neutral patch"},
    {31, 3, true, "paper: limits of its difference"},
    {34, 21, false, "carried, not read"},
};
inline constexpr int kThresholdRowCount = sizeof(kThresholdRows) / sizeof(kThresholdRows[0]);

// Named thresholds.
inline constexpr int kMeanLimit = 0;
inline constexpr int kCyanCubeLimits = 13;
inline constexpr int kMagentaCubeLimits = 16;
inline constexpr int kYellowCubeLimits = 19;
inline constexpr int kNearNeutralLimits = 28;
inline constexpr int kPaperLimits = 31;

// The patch groups of the ramp and near-neutral checks, first member first
// (patch numbers of the 57-patch set), with the first of their three step
// limits. The ramps run from the paper to the full ink; a near-neutral
// group is a neutral patch and its three sensitivity patches.
struct PatchGroup {
  const char* name;
  int count;
  int patches[9];
  int firstLimit;
};
inline constexpr PatchGroup kPatchGroups[] = {
    {"yellow ramp", 7, {0, 35, 36, 1, 37, 38, 2}, 7},
    {"magenta ramp", 7, {0, 31, 32, 3, 33, 34, 6}, 4},
    {"cyan ramp", 7, {0, 27, 28, 9, 29, 30, 18}, 1},
    {"neutral ramp", 9, {0, 39, 40, 41, 13, 42, 43, 44, 26}, 22},
    {"near-neutral 1", 4, {39, 45, 46, 47}, kNearNeutralLimits},
    {"near-neutral 2", 4, {41, 48, 49, 50}, kNearNeutralLimits},
    {"near-neutral 3", 4, {42, 51, 52, 53}, kNearNeutralLimits},
    {"near-neutral 4", 4, {44, 54, 55, 56}, kNearNeutralLimits},
};
inline constexpr int kPatchGroupCount = sizeof(kPatchGroups) / sizeof(kPatchGroups[0]);
// The first four groups are the ramps, checked in this order; the rest the
// near-neutral groups.
inline constexpr int kRampGroups = 4;

}  // namespace coco_check
