// CoCoDC's progression checks (single-ink, neutral and cube ramps,
// near-neutral groups) and the repairs of the patches they flag.
#include <algorithm>
#include <cmath>

#include "platform/hollund/coco/CoCoDC.h"
#include "platform/hollund/coco/CoCoDCTables.h"
#include "platform/hollund/coco/CoCoMemory.h"

namespace {

constexpr int kWorse = 4;
constexpr int kNoMemory = 3;
constexpr int kUnrepaired = 2;
constexpr int kNearNeutralDone = 5;

float Channel(const tagLAB& v, int c) { return c == 0 ? v.L : c == 1 ? v.a : v.b; }

}  // namespace

// Step k (k >= 1) goes from group[k - 1] to group[k], so slot 0 of each step array stays unused.
// Patches whose initial deltaE is under the mean are never judged.
int CoCoDC::CheckDifference(const int* group, int n, tagLAB limits) {
  // The steps of the group, measured and reference.
  auto measuredSteps = TryAllocate<tagLAB>(static_cast<std::size_t>(n));
  auto referenceSteps = TryAllocate<tagLAB>(static_cast<std::size_t>(n));
  if (!measuredSteps || !referenceSteps) {
    return kNoMemory;
  }
  // Applies when the previous patch is already flagged: the current one is then flagged only if
  // its initial deltaE exceeds this cap.
  const float cap = std::min(3.0f * mStdDeltaE + mMeanDeltaE, mThresholds[coco_check::kMeanLimit]);
  int result = 0;
  for (int k = 1; k < n; ++k) {
    const int prev = group[k - 1];
    const int cur = group[k];
    if (mInitialDeltaE[cur] < mMeanDeltaE) {
      continue;
    }
    tagLAB& ms = measuredSteps[k];
    tagLAB& rs = referenceSteps[k];
    Difference(Working(cur), Working(prev), &ms);
    Difference(Reference(cur), Reference(prev), &rs);
    // Only a step that turns against the reference's direction (or stops)
    // in some channel is looked at.
    bool turned = false;
    for (int c = 0; c < 3; ++c) {
      // A product <= 0 means the steps have opposite signs, or one of them is zero.
      turned |= Channel(ms, c) * Channel(rs, c) <= 0.0f;
    }
    if (turned) {
      for (int c = 0; c < 3; ++c) {
        // Example: an L limit of 3, a measured step of -1 and a reference step of +4 give |-5| >
        // 3. The patch with the larger initial deltaE is flagged, and on a tie it is cur.
        if (std::fabs(Channel(ms, c) - Channel(rs, c)) <= Channel(limits, c)) {
          continue;
        }
        if (!IsFlagged(prev, c)) {
          Flag(mInitialDeltaE[prev] > mInitialDeltaE[cur] ? prev : cur, c) = 1.0f;
        } else if (mInitialDeltaE[cur] > cap) {
          Flag(cur, c) = 1.0f;
        }
        // Set for every channel past its limit, even when the cap left both patches unflagged.
        result = kWorse;
      }
    }
    if (mAllChannels && AnyFlagged(cur)) {
      FlagAll(cur);
    }
  }
  return result;
}

int CoCoDC::CheckTrend(const int* list, int n, tagLAB limits) {
  int result = 0;
  // The list is cut into runs of mGrid patches, each its own ramp, so no step crosses runs. 27
  // patches with grid 3 make 9 runs of 3.
  for (int start = 0; start < n; start += mGrid) {
    int r = CheckDifference(list + start, std::min(mGrid, n - start), limits);
    if (r == kNoMemory) {
      return kNoMemory;
    }
    if (r == kWorse) {
      result = kWorse;
    }
  }
  return result;
}

int CoCoDC::CheckCMY_Trend() {
  // Every ink ramp of the 27-patch cube, at the levels 0, 128, 255 of that
  // ink and fixed levels of the other two.
  int yellow[27];
  int magenta[27];
  int cyan[27];
  // The cube index is 9 * cyan + 3 * magenta + yellow. So yellow ramps step by 1, magenta by 3 and
  // cyan by 9.
  int n = 0;
  for (int base = 0; base < 27; base += 3, n += 3) {
    yellow[n] = base;
    yellow[n + 1] = base + 1;
    yellow[n + 2] = base + 2;
  }
  n = 0;
  for (int c = 0; c < 3; ++c) {
    for (int y = 0; y < 3; ++y, n += 3) {
      magenta[n] = 9 * c + y;
      magenta[n + 1] = 9 * c + 3 + y;
      magenta[n + 2] = 9 * c + 6 + y;
    }
  }
  n = 0;
  for (int y = 0; y < 3; ++y) {
    for (int m = 0; m < 3; ++m, n += 3) {
      cyan[n] = 3 * m + y;
      cyan[n + 1] = 9 + 3 * m + y;
      cyan[n + 2] = 18 + 3 * m + y;
    }
  }
  const struct {
    const int* list;
    int firstLimit;
  } passes[3] = {{yellow, coco_check::kYellowCubeLimits},
                 {magenta, coco_check::kMagentaCubeLimits},
                 {cyan, coco_check::kCyanCubeLimits}};
  int result = 0;
  for (const auto& pass : passes) {
    int r = CheckTrend(pass.list, 27, Limits(pass.firstLimit));
    if (r == kNoMemory) {
      return kNoMemory;
    }
    if (r == kWorse) {
      result = kWorse;
    }
  }
  return result;
}

// -1 means no neighbour on that side. mNeighbourCount counts every existing neighbour, but only
// channels flagged exactly 0 add to the sum and weight, so repaired neighbours do not count. The
// sums accumulate across calls until ClearScratch.
int CoCoDC::estimate_from_neighbor(int patch, int prev, int next) {
  for (int neighbour : {prev, next}) {
    if (neighbour < 0) {
      continue;
    }
    ++mNeighbourCount[patch];
    for (int c = 0; c < 3; ++c) {
      if (mFlags[3 * neighbour + c] == 0.0f) {
        mFixSum[3 * patch + c] += mDifference[3 * neighbour + c];
        mFixWeight[3 * patch + c] += 1.0f;
      }
    }
  }
  return 1;
}

int CoCoDC::FixLab_1D(const int* group, int n) {
  // The ramp's first patch has no predecessor to estimate from, so a flag on it rejects the
  // measurement.
  if (AnyFlagged(group[0])) {
    return kUnrepaired;
  }
  bool flagged = false;
  bool unrepaired = false;
  for (int k = 1; k < n; ++k) {
    const int cur = group[k];
    if (!AnyFlagged(cur)) {
      continue;
    }
    flagged = true;
    estimate_from_neighbor(cur, group[k - 1], k + 1 < n ? group[k + 1] : -1);
    for (int c = 0; c < 3; ++c) {
      if (!IsFlagged(cur, c)) {
        continue;
      }
      const float weight = mFixWeight[3 * cur + c];
      if (weight > 0.0f) {
        // Reference plus the good neighbours' mean difference. Neighbour L differences of 1.0 and
        // 2.0 give reference L + 1.5.
        mWorking[3 * cur + c] = mFixSum[3 * cur + c] / weight + mReference[3 * cur + c];
        Flag(cur, c) = -1.0f;
      } else {
        unrepaired = true;
      }
    }
    ClearScratch(cur);
    Refresh(cur);
  }
  // An unrepaired channel outranks a repair.
  return unrepaired ? kUnrepaired : flagged ? 1 : 0;
}

int CoCoDC::FixALL_CMY() {
  bool repaired = false;
  for (int i = 0; i < mGrid; ++i) {
    for (int j = 0; j < mGrid; ++j) {
      for (int k = 0; k < mGrid; ++k) {
        // Visited in index order. Patches repaired earlier carry -1 and do not count as good
        // neighbours for later ones.
        if (!AnyFlagged(mGrid2 * i + mGrid * j + k)) {
          continue;
        }
        if (!FixLab_CMY(i, j, k)) {
          return kUnrepaired;
        }
        repaired = true;
      }
    }
  }
  return repaired ? 1 : 0;
}

int CoCoDC::FixLab_CMY(int i, int j, int k) {
  const int p = mGrid2 * i + mGrid * j + k;
  // One or two neighbours per axis: a corner patch gets 3, the centre patch 6.
  estimate_from_neighbor(p, i > 0 ? p - mGrid2 : -1, i < mGridLast ? p + mGrid2 : -1);
  estimate_from_neighbor(p, j > 0 ? p - mGrid : -1, j < mGridLast ? p + mGrid : -1);
  estimate_from_neighbor(p, k > 0 ? p - 1 : -1, k < mGridLast ? p + 1 : -1);
  // Integer halving: 3 neighbours need 1 good, 5 need 2.
  const float needed = static_cast<float>(mNeighbourCount[p] / 2);
  bool all = true;
  for (int c = 0; c < 3; ++c) {
    if (!IsFlagged(p, c)) {
      continue;
    }
    const float weight = mFixWeight[3 * p + c];
    // At least half the neighbours good in this channel (never none: every
    // cube patch has a neighbour on each axis).
    if (weight >= needed && weight > 0.0f) {
      mWorking[3 * p + c] = mFixSum[3 * p + c] / weight + mReference[3 * p + c];
      Flag(p, c) = -1.0f;
    } else {
      all = false;
    }
  }
  ClearScratch(p);
  Refresh(p);
  // 0 when any flagged channel is left, which makes FixALL_CMY reject.
  return all ? 1 : 0;
}

int CoCoDC::CheckNearNeutral(const int* group) {
  // group[0] is the neutral patch, and group[1] to group[3] are compared with it channel by
  // channel.
  const tagLAB neutral = Working(group[0]);
  const tagLAB limits = Limits(coco_check::kNearNeutralLimits);
  for (int s = 1; s <= 3; ++s) {
    const int p = group[s];
    if (mInitialDeltaE[p] < mMeanDeltaE) {
      continue;
    }
    const tagLAB v = Working(p);
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(Channel(v, c) - Channel(neutral, c)) > Channel(limits, c)) {
        Flag(p, c) = 1.0f;
      }
    }
    if (mAllChannels && AnyFlagged(p)) {
      FlagAll(p);
    }
  }
  return kNearNeutralDone;
}

int CoCoDC::FixNearNeutral(const int* group) {
  bool flagged = false;
  bool unrepaired = false;
  for (int s = 1; s <= 3; ++s) {
    const int p = group[s];
    // A check flags all three channels while mAllChannels is set, so the L flag marks a newly
    // flagged patch.
    if (!IsFlagged(p, 0)) {
      continue;
    }
    flagged = true;
    for (int c = 0; c < 3; ++c) {
      if (!IsFlagged(p, c)) {
        continue;
      }
      float sum = 0.0f;
      int good = 0;
      for (int m = 0; m < 4; ++m) {
        const int member = group[m];
        // The other members good in this channel, the neutral patch included, supply the estimate.
        if (member != p && mFlags[3 * member + c] == 0.0f) {
          sum += mDifference[3 * member + c];
          ++good;
        }
      }
      // With no good member the channel falls back to its reference and is still marked -1. The
      // return value of 2 makes the caller reject the measurement.
      if (good == 0) {
        unrepaired = true;
      }
      mWorking[3 * p + c] = mReference[3 * p + c] + (good > 0 ? sum / static_cast<float>(good) : 0.0f);
      Flag(p, c) = -1.0f;
    }
    Refresh(p);
  }
  return unrepaired ? kUnrepaired : flagged ? 1 : 0;
}
