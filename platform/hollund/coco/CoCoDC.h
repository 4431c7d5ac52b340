// CoCoDC: the check and repair of a cartridge's measured patches before the
// colour correction uses them. It judges the 57 measured patches against the
// calibration file's first reference set: implausible measurements are
// rejected outright; single patches that break the expected progression of
// their ink ramp, the neutral ramp, a cube ramp or a near-neutral group are
// flagged and replaced by estimates from their good neighbours; a patch
// that cannot be repaired rejects the measurement.
//
// The colour-correction entry makes one per bin, calls CMY_CoCoDC, then
// CleanUp, and deletes it. Flags per patch and channel: 0 good, 1 flagged
// (needs repair), -1 repaired. The groups and thresholds are in
// CoCoDCTables.h.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/hollund/coco/CoCoTypes.h"

class CoCoDC {
 public:
  enum MODE { kWhiteFromCubeNeighbours = 0 };

  CoCoDC() = default;

  // 1: the measurement may be used (measured, 57 x 3 floats, may have been
  // repaired in place); 0: rejected, measured untouched. reference is the
  // first reference set and thresholds the threshold block, both as they
  // lie in the calibration file (read by byte copies, at any alignment).
  int CMY_CoCoDC(float* measured, const std::uint8_t* reference, const std::uint8_t* thresholds);

  // Allocates and fills the working arrays; 0 when out of memory.
  int Initialize(const float* measured, const std::uint8_t* reference, int grid, int count);
  // 1 when the block's version is 19.
  int setCMY_Threshold(const std::uint8_t* thresholds);
  int QuickCheck();
  int InitialCheck();
  // 0 nothing flagged, 4 flags set, 3 out of memory.
  int CheckDifference(const int* group, int n, tagLAB limits);
  int CheckTrend(const int* list, int n, tagLAB limits);
  int CheckCMY_Trend();
  int CheckNearNeutral(const int* group);  // always 5
  // 0 nothing to repair, 1 repaired, 2 a flagged channel left unrepaired.
  int FixLab_1D(const int* group, int n);
  int FixALL_CMY();
  int FixNearNeutral(const int* group);
  int FixLab_CMY(int i, int j, int k);
  // 5 done, 2 no estimate.
  int FixWhitePoint(MODE mode);
  int estimate_from_neighbor(int patch, int prev, int next);
  // 2 a channel still flagged, 1 something repaired, 0 nothing flagged.
  int isFixed();
  float deltaE(int patch);
  void Difference(int patch, tagLAB* out);
  void Difference(tagLAB a, tagLAB b, tagLAB* out);
  void copyData(float* measured);
  void CleanUp();

  // State, readable by tests.
  std::unique_ptr<float[]> mWorking;
  std::unique_ptr<float[]> mReference;
  std::unique_ptr<float[]> mDifference;
  std::unique_ptr<float[]> mFixSum;
  std::unique_ptr<float[]> mFixWeight;
  std::unique_ptr<float[]> mInitialDeltaE;
  std::unique_ptr<float[]> mDeltaE;
  std::unique_ptr<float[]> mFlags;
  std::unique_ptr<std::uint32_t[]> mNeighbourCount;
  float mMeanDeltaE = 0;
  float mMaxDeltaE = 0;
  float mStdDeltaE = 0;
  std::uint32_t mAllChannels = 0;
  std::uint16_t mThresholdVersion = 0;
  float mThresholds[55] = {};
  int mCount = 0;
  int mGrid = 0;
  int mGrid2 = 0;
  int mGrid3 = 0;
  int mGridLast = 0;

 private:
  tagLAB Working(int patch) const;
  tagLAB Reference(int patch) const;
  float& Flag(int patch, int channel) { return mFlags[3 * patch + channel]; }
  bool IsFlagged(int patch, int channel) const { return mFlags[3 * patch + channel] == 1.0f; }
  bool AnyFlagged(int patch) const;
  void FlagAll(int patch);
  // Recomputes a patch's difference and current deltaE from its working value.
  void Refresh(int patch);
  void ClearScratch(int patch);
  tagLAB Limits(int first) const { return {mThresholds[first], mThresholds[first + 1], mThresholds[first + 2]}; }
};
