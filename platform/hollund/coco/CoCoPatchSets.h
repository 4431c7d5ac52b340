// The two patch sets of family r's colour correction and what each patch
// prints. The 57-patch set is what a colour head's calibration block
// measures and what the calibration file's reference sets hold; every later
// stage works on the 149-patch set expanded from it.
//
// 57-patch set:
//   0..26   the cube of cyan, magenta, yellow at {0, 128, 255},
//           index 9c + 3m + y (cyan slowest): 0 the paper, 13 all at 128,
//           26 all at 255
//   27..38  cyan, then magenta, then yellow alone at 42, 84, 168, 210
//   39..44  neutral (equal inks) at steps 1, 2, 3, 5, 6, 7 of eight equal
//           steps of 0..255
//   45..56  neutral sensitivity: for the neutral levels 32, 96, 160, 224,
//           the neutral patch with cyan, magenta, yellow in turn lowered by
//           6, 8, 12, 16 levels (patch 45 + 3g + ink)
// 149-patch set:
//   0..124   the cube at {0, 64, 128, 192, 255}, index 25c + 5m + y
//   125..136 neutral at the multiples of 16 from 16 to 240 that are not
//            multiples of 64
//   137..148 patches 45..56 of the 57-patch set
#pragma once

namespace coco_patches {

inline constexpr int kCount57 = 57;
inline constexpr int kCount149 = 149;
inline constexpr int kCube57 = 27;    // edge 3
inline constexpr int kCube149 = 125;  // edge 5
inline constexpr int kOutsideCube149 = kCount149 - kCube149;

inline constexpr int kCubeLevels57[3] = {0, 128, 255};
inline constexpr int kCubeLevels149[5] = {0, 64, 128, 192, 255};
// Levels of the single-ink patches 27..38 (per ink).
inline constexpr int kSingleInkLevels[4] = {42, 84, 168, 210};
inline constexpr int kFirstSingleInk = 27;
// The steps (of eight over 0..255) of the neutral patches 39..44.
inline constexpr int kNeutralSteps[6] = {1, 2, 3, 5, 6, 7};
inline constexpr int kFirstNeutral = 39;
// The nine-point neutral ramp of the 57-patch set, taken as evenly spaced
// over 0..255.
inline constexpr int kNeutralRamp57[9] = {0, 39, 40, 41, 13, 42, 43, 44, 26};
// Levels of the neutral patches 125..136 of the 149-patch set.
inline constexpr int kNeutralLevels149[12] = {16, 32, 48, 80, 96, 112, 144, 160, 176, 208, 224, 240};
inline constexpr int kFirstNeutral149 = 125;
// Neutral-sensitivity patches: their neutral levels and the change of the
// one ink that differs.
inline constexpr int kFirstSensitivity57 = 45;
inline constexpr int kFirstSensitivity149 = 137;
inline constexpr int mMonitorNeutralSensCmy[4] = {32, 96, 160, 224};
inline constexpr float mMonitorNeutralSensCmyChanges[4] = {-6.0f, -8.0f, -12.0f, -16.0f};

// The ink levels a patch prints. The neutral patches 39..44 stand at
// fractions of eight steps (31.875, 63.75, ...), so levels are floats.
struct PatchInks {
  float c;
  float m;
  float y;
};

PatchInks Patch57Inks(int index);
PatchInks Patch149Inks(int index);

}  // namespace coco_patches
