// The ink levels of each patch of the 57- and 149-patch sets.
#include "platform/hollund/coco/CoCoPatchSets.h"

namespace coco_patches {

namespace {

// Splits index with cyan slowest and maps each axis position to its level: with edge 3, index 13
// gives 13 / 9 = 1, 13 / 3 % 3 = 1 and 13 % 3 = 1, so all three inks are at 128.
PatchInks Cube(int index, int edge, const int* levels) {
  int c = index / (edge * edge);
  int m = index / edge % edge;
  int y = index % edge;
  return {static_cast<float>(levels[c]), static_cast<float>(levels[m]), static_cast<float>(levels[y])};
}

// k runs over the twelve sensitivity patches: k / 3 picks the neutral level and k % 3 the ink that
// changes, so k = 5 gives group 1 and ink 2, that is 96, 96, 88.
PatchInks Sensitivity(int k) {
  int group = k / 3;
  int ink = k % 3;
  float level = static_cast<float>(mMonitorNeutralSensCmy[group]);
  PatchInks p{level, level, level};
  float changed = level + mMonitorNeutralSensCmyChanges[group];
  (ink == 0 ? p.c : ink == 1 ? p.m : p.y) = changed;
  return p;
}

}  // namespace

PatchInks Patch57Inks(int index) {
  if (index < kCube57) {
    return Cube(index, 3, kCubeLevels57);
  }
  if (index < kFirstNeutral) {
    // Four patches per ink: index 33 gives (33 - 27) / 4 = 1, magenta, at kSingleInkLevels[2] =
    // 168.
    int ink = (index - kFirstSingleInk) / 4;
    float level = static_cast<float>(kSingleInkLevels[(index - kFirstSingleInk) % 4]);
    return {ink == 0 ? level : 0.0f, ink == 1 ? level : 0.0f, ink == 2 ? level : 0.0f};
  }
  if (index < kFirstSensitivity57) {
    float level = 255.0f * static_cast<float>(kNeutralSteps[index - kFirstNeutral]) / 8.0f;
    return {level, level, level};
  }
  return Sensitivity(index - kFirstSensitivity57);
}

PatchInks Patch149Inks(int index) {
  if (index < kCube149) {
    return Cube(index, 5, kCubeLevels149);
  }
  if (index < kFirstSensitivity149) {
    float level = static_cast<float>(kNeutralLevels149[index - kFirstNeutral149]);
    return {level, level, level};
  }
  return Sensitivity(index - kFirstSensitivity149);
}

}  // namespace coco_patches
