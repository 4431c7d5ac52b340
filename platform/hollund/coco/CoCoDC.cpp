// CoCoDC's order of checks, its set-up and statistics, the plausibility
// checks, the paper repair and the final verdict.
#include "platform/hollund/coco/CoCoDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/hollund/coco/CoCoDCTables.h"
#include "platform/hollund/coco/CoCoFileLayout.h"
#include "platform/hollund/coco/CoCoMemory.h"

namespace {

constexpr int kPatches = 57;
constexpr int kCubeEdge = 3;
constexpr int kWorse = 4;      // a check set flags
constexpr int kNoMemory = 3;   // a check ran out of memory
constexpr int kUnrepaired = 2;  // a repair left a flag
// FixWhitePoint's success code, distinct from the 1 that the other repairs return.
constexpr int kWhiteDone = 5;

}  // namespace

// Order: set-up and whole-set checks, then the paper repair, then each ramp group checked and
// repaired at once, then the cube trend, then the near-neutral groups, then the verdict. Repaired
// values and -1 flags are what the later checks see.
int CoCoDC::CMY_CoCoDC(float* measured, const std::uint8_t* reference, const std::uint8_t* thresholds) {
  // Every rejection after allocation frees the working arrays through this.
  auto fail = [this] {
    CleanUp();
    return 0;
  };
  // Returns before any allocation, so there is nothing to free.
  if (!measured || !reference || !thresholds) {
    return 0;
  }
  // The short-circuit order matters: the checks read the arrays Initialize allocates, and
  // InitialCheck needs the thresholds.
  if (!Initialize(measured, reference, kCubeEdge, kPatches) || !setCMY_Threshold(thresholds) || !QuickCheck() ||
      !InitialCheck()) {
    return fail();
  }
  // Only InitialCheck can have flagged the paper here. A success (kWhiteDone) carries on with the
  // paper's flags still set.
  if (AnyFlagged(0) && FixWhitePoint(kWhiteFromCubeNeighbours) == kUnrepaired) {
    return fail();
  }
  // The first kRampGroups groups are ramps, each checked step by step against its own limits. The
  // rest are near-neutral groups.
  for (int g = 0; g < coco_check::kRampGroups; ++g) {
    const coco_check::PatchGroup& group = coco_check::kPatchGroups[g];
    int result = CheckDifference(group.patches, group.count, Limits(group.firstLimit));
    if (result == kNoMemory || (result == kWorse && FixLab_1D(group.patches, group.count) == kUnrepaired)) {
      return fail();
    }
  }
  int trend = CheckCMY_Trend();
  if (trend == kNoMemory || (trend == kWorse && FixALL_CMY() == kUnrepaired)) {
    return fail();
  }
  for (int g = coco_check::kRampGroups; g < coco_check::kPatchGroupCount; ++g) {
    const int* group = coco_check::kPatchGroups[g].patches;
    // CheckNearNeutral always returns 5, so only the repair's result decides.
    CheckNearNeutral(group);
    if (FixNearNeutral(group) == kUnrepaired) {
      return fail();
    }
  }
  // 0 means no flag was ever set, so the working values still equal measured and nothing is copied
  // back.
  int fixed = isFixed();
  if (fixed == kUnrepaired) {
    return fail();
  }
  if (fixed == 1) {
    copyData(measured);
  }
  CleanUp();
  return 1;
}

int CoCoDC::Initialize(const float* measured, const std::uint8_t* reference, int grid, int count) {
  // Three floats (L, a, b) per patch for the per-channel arrays, and one value per patch for the
  // rest.
  const std::size_t values = 3 * static_cast<std::size_t>(count);
  mWorking = TryAllocate<float>(values);
  mReference = TryAllocate<float>(values);
  mDifference = TryAllocate<float>(values);
  mFixSum = TryAllocate<float>(values);
  mFixWeight = TryAllocate<float>(values);
  mFlags = TryAllocate<float>(values);
  mInitialDeltaE = TryAllocate<float>(static_cast<std::size_t>(count));
  mDeltaE = TryAllocate<float>(static_cast<std::size_t>(count));
  mNeighbourCount = TryAllocate<std::uint32_t>(static_cast<std::size_t>(count));
  // If any allocation fails, CleanUp releases those that succeeded.
  if (!mWorking || !mReference || !mDifference || !mFixSum || !mFixWeight || !mFlags || !mInitialDeltaE ||
      !mDeltaE || !mNeighbourCount) {
    CleanUp();
    return 0;
  }
  mCount = count;
  mGrid = grid;
  // These serve the cube index grid2 * i + grid * j + k and the edge tests against grid - 1.
  mGrid2 = grid * grid;
  mGrid3 = grid * grid * grid;
  mGridLast = grid - 1;
  // While set, a patch flagged in one channel by a check is flagged in all three.
  mAllChannels = 1;
  std::memcpy(mWorking.get(), measured, sizeof(float) * values);
  // Copied byte-wise, so reference may lie at any alignment in the file buffer.
  std::memcpy(mReference.get(), reference, sizeof(float) * values);

  float sum = 0.0f;
  float squares = 0.0f;
  mMaxDeltaE = 0.0f;
  for (int p = 0; p < count; ++p) {
    Refresh(p);
    // Kept apart because repairs later rewrite mDeltaE, while the checks compare against the
    // unrepaired values.
    mInitialDeltaE[p] = mDeltaE[p];
    sum += mDeltaE[p];
    squares += mDeltaE[p] * mDeltaE[p];
    mMaxDeltaE = std::max(mMaxDeltaE, mDeltaE[p]);
  }
  mMeanDeltaE = sum / static_cast<float>(count);
  // Equal deltaE values cancel to a tiny negative radicand in single
  // precision; the spread is then 0, not the root of a negative number.
  float radicand = (squares - mMeanDeltaE * mMeanDeltaE * static_cast<float>(count)) / static_cast<float>(count - 1);
  mStdDeltaE = std::sqrt(std::max(0.0f, radicand));
  return 1;
}

int CoCoDC::setCMY_Threshold(const std::uint8_t* thresholds) {
  // The block holds a 16-bit version at byte 0, then kThresholdCount floats from byte 2, read at
  // any alignment. The values are loaded even when the version does not match.
  mThresholdVersion = coco_file::ReadU16(thresholds, 0);
  for (int i = 0; i < coco_check::kThresholdCount; ++i) {
    mThresholds[i] = coco_file::ReadFloat(thresholds, 2 + 4 * static_cast<std::size_t>(i));
  }
  return mThresholdVersion == coco_file::kThresholdVersion ? 1 : 0;
}

namespace {

// A run of checked patches: rejected on two bad patches in a row or on more
// than `allowed` bad patches.
class BadRun {
 public:
  explicit BadRun(int allowed) : allowed_(allowed) {}
  void Add(bool bad) {
    // Two bad patches in a row latch the rejection. With allowed 2, the run bad, good, bad, good,
    // bad is rejected by its count of 3.
    rejected_ |= bad && previousBad_;
    previousBad_ = bad;
    bad_ += bad ? 1 : 0;
  }
  bool Rejected() const { return rejected_ || bad_ > allowed_; }

 private:
  int allowed_;
  int bad_ = 0;
  bool previousBad_ = false;
  bool rejected_ = false;
};

bool InRange(const tagLAB& p) { return p.L >= 30.0f && p.L <= 100.0f; }

}  // namespace

int CoCoDC::QuickCheck() {
  // Paper and yellow: only exactly two failures reject.
  const tagLAB paper = Working(0);
  const tagLAB yellowHalf = Working(1);
  const tagLAB yellowFull = Working(2);
  int failures = (paper.L < 80.0f ? 1 : 0) +
                 (yellowHalf.L < 75.0f || yellowHalf.a > 0.0f || yellowHalf.b < 0.0f ? 1 : 0) +
                 (yellowFull.L < 70.0f || yellowFull.a > 0.0f || yellowFull.b < 0.0f ? 1 : 0);
  if (failures == 2) {
    return 0;
  }
  BadRun neutrals(4);
  // The 18 patches 39 to 56 count as bad when chroma exceeds 10 (a² + b² > 100) or L is below 30.
  for (int p = 39; p <= 56; ++p) {
    const tagLAB v = Working(p);
    neutrals.Add(v.a * v.a + v.b * v.b > 100.0f || v.L < 30.0f);
  }
  if (neutrals.Rejected()) {
    return 0;
  }
  struct Series {
    int patches[6];
    float aSign;  // the sign a and b may not have: +1 means > 0 is bad
    float bSign;
  };
  // Patches 1, 2, 3, 6, 9 and 18 are the cube's single-ink patches at levels 128 and 255 under the
  // cube indexing that CheckCMY_Trend uses. For example, yellow a = 2 gives 2 * 1 > 0, which is
  // bad.
  const Series series[3] = {
      {{35, 36, 1, 37, 38, 2}, 1.0f, -1.0f},   // yellow: a > 0 or b < 0 is bad
      {{31, 32, 3, 33, 34, 6}, -1.0f, 1.0f},   // magenta: a < 0 or b > 0
      {{27, 28, 9, 29, 30, 18}, 1.0f, 1.0f},   // cyan: a > 0 or b > 0
  };
  for (const Series& s : series) {
    BadRun run(2);
    for (int p : s.patches) {
      const tagLAB v = Working(p);
      run.Add(!InRange(v) || v.a * s.aSign > 0.0f || v.b * s.bSign > 0.0f);
    }
    if (run.Rejected()) {
      return 0;
    }
  }
  return 1;
}

int CoCoDC::InitialCheck() {
  const float meanLimit = mThresholds[coco_check::kMeanLimit];
  if (mMeanDeltaE > meanLimit) {
    return 0;
  }
  // Example: mean 2, limit 5, spread 1 gives min(8, 10) = 8. Every patch whose initial deltaE
  // exceeds 8 has all three channels flagged.
  const float outlier = std::min(mMeanDeltaE + meanLimit + mStdDeltaE, 2.0f * meanLimit);
  for (int p = 0; p < mCount; ++p) {
    if (mInitialDeltaE[p] > outlier) {
      FlagAll(p);
    }
  }
  // The paper is also judged channel by channel against the paper limits.
  const tagLAB limits = Limits(coco_check::kPaperLimits);
  if (std::fabs(mDifference[0]) > limits.L || std::fabs(mDifference[1]) > limits.a ||
      std::fabs(mDifference[2]) > limits.b) {
    FlagAll(0);
  }
  return 1;
}

int CoCoDC::FixWhitePoint(MODE mode) {
  if (mode != kWhiteFromCubeNeighbours) {
    return kUnrepaired;
  }
  // Patches 1, 3 and 9 are the cube patches one ink step from the paper. Each counts only if its
  // current deltaE is under mean + spread and it has no flag.
  const float limit = mMeanDeltaE + mStdDeltaE;
  tagLAB sum = {0, 0, 0};
  int taken = 0;
  for (int neighbour : {1, 3, 9}) {
    if (mDeltaE[neighbour] < limit && !AnyFlagged(neighbour)) {
      sum.L += mDifference[3 * neighbour];
      sum.a += mDifference[3 * neighbour + 1];
      sum.b += mDifference[3 * neighbour + 2];
      ++taken;
    }
  }
  if (taken == 0) {
    return kUnrepaired;
  }
  const tagLAB average = {sum.L / taken, sum.a / taken, sum.b / taken};
  const tagLAB limits = Limits(coco_check::kPaperLimits);
  // An average beyond the paper limits is not used, and the measurement is rejected.
  if (std::fabs(average.L) > limits.L || std::fabs(average.a) > limits.a || std::fabs(average.b) > limits.b) {
    return kUnrepaired;
  }
  // The paper keeps its flags: only a later repair of the cube clears them.
  mWorking[0] = mReference[0] + average.L;
  mWorking[1] = mReference[1] + average.a;
  mWorking[2] = mReference[2] + average.b;
  Refresh(0);
  return kWhiteDone;
}

int CoCoDC::isFixed() {
  int result = 0;
  // Any channel still at 1 decides at once. Otherwise any -1 makes the result 1.
  for (int i = 0; i < 3 * mCount; ++i) {
    if (mFlags[i] == 1.0f) {
      return kUnrepaired;
    }
    if (mFlags[i] != 0.0f) {
      result = 1;
    }
  }
  return result;
}

// The same value Refresh stores, computed without storing it.
float CoCoDC::deltaE(int patch) {
  tagLAB d;
  Difference(patch, &d);
  return std::sqrt(d.L * d.L + d.a * d.a + d.b * d.b);
}

void CoCoDC::Difference(int patch, tagLAB* out) { Difference(Working(patch), Reference(patch), out); }

void CoCoDC::Difference(tagLAB a, tagLAB b, tagLAB* out) { *out = {a.L - b.L, a.a - b.a, a.b - b.b}; }

void CoCoDC::copyData(float* measured) {
  std::memcpy(measured, mWorking.get(), sizeof(float) * 3 * static_cast<std::size_t>(mCount));
}

// Leaves the object as it was before Initialize. Every exit of CMY_CoCoDC that passed Initialize
// calls this.
void CoCoDC::CleanUp() {
  mWorking.reset();
  mReference.reset();
  mDifference.reset();
  mFixSum.reset();
  mFixWeight.reset();
  mInitialDeltaE.reset();
  mDeltaE.reset();
  mFlags.reset();
  mNeighbourCount.reset();
  mMeanDeltaE = mMaxDeltaE = mStdDeltaE = 0.0f;
  mAllChannels = 0;
  mThresholdVersion = 0;
  std::fill(std::begin(mThresholds), std::end(mThresholds), 0.0f);
  mCount = mGrid = mGrid2 = mGrid3 = mGridLast = 0;
}

tagLAB CoCoDC::Working(int patch) const {
  return {mWorking[3 * patch], mWorking[3 * patch + 1], mWorking[3 * patch + 2]};
}

tagLAB CoCoDC::Reference(int patch) const {
  return {mReference[3 * patch], mReference[3 * patch + 1], mReference[3 * patch + 2]};
}

bool CoCoDC::AnyFlagged(int patch) const {
  return IsFlagged(patch, 0) || IsFlagged(patch, 1) || IsFlagged(patch, 2);
}

void CoCoDC::FlagAll(int patch) { Flag(patch, 0) = Flag(patch, 1) = Flag(patch, 2) = 1.0f; }

// Must follow every write to mWorking, or the differences that neighbours' estimates use and the
// deltaE values go stale.
void CoCoDC::Refresh(int patch) {
  tagLAB d;
  Difference(patch, &d);
  mDifference[3 * patch] = d.L;
  mDifference[3 * patch + 1] = d.a;
  mDifference[3 * patch + 2] = d.b;
  mDeltaE[patch] = std::sqrt(d.L * d.L + d.a * d.a + d.b * d.b);
}

// estimate_from_neighbor only adds, so this resets a patch's sums once its repair is done.
void CoCoDC::ClearScratch(int patch) {
  for (int c = 0; c < 3; ++c) {
    mFixSum[3 * patch + c] = 0.0f;
    mFixWeight[3 * patch + c] = 0.0f;
  }
  mNeighbourCount[patch] = 0;
}
