// OneHeadCoCo: the correction of a colour head, from its calibration block
// to the edited colour-table bin. Every stage object and work set lives for
// the one call that needs it.
#include <cstddef>
#include <memory>
#include <new>

#include "platform/hollund/coco/CoCoDC.h"
#include "platform/hollund/coco/CoCoFileLayout.h"
#include "platform/hollund/coco/CoCoMemory.h"
#include "platform/hollund/coco/CoCoPatchSets.h"
#include "platform/hollund/coco/CoCoUncompress.h"
#include "platform/hollund/coco/ColorCorrector.h"
#include "platform/hollund/coco/ColorEstimator.h"

namespace {

// Each ink has a 5 x 5 x 5 delta grid, so kPlane = 125 and the three planes make 375 deltas. The
// output table has 17 nodes per axis, which is 4913 entries per plane.
constexpr int kEdge = 5;
constexpr int kPlane = kEdge * kEdge * kEdge;
constexpr int kDeltaCount = 3 * kPlane;
constexpr int kNeutralGrid = 17;
constexpr int kTableEntries = 17 * 17 * 17;

}  // namespace

int OneHeadCoCo::GetMemory() {
  // Any earlier buffer is freed first, so repeated calls do not stack allocations. A zero patch
  // count leaves mDeltaData null and fails.
  ReleaseMemory();
  if (mPatchCount == 0) {
    return 0;
  }
  // One tagLAB per patch; the three delta planes use the first 375 floats.
  mDeltaData = new (std::nothrow) float[static_cast<std::size_t>(mPatchCount) * 3]();
  return mDeltaData != nullptr ? 1 : 0;
}

void OneHeadCoCo::ReleaseMemory() {
  delete[] mDeltaData;
  mDeltaData = nullptr;
}

int OneHeadCoCo::CorrectColors(const std::uint8_t* cocoBin, const tagLAB* target, const tagLAB* estimated,
                               signed char* deltaTable) {
  // The sizes are fixed for the 149-patch set before GetMemory, which sizes its buffer from
  // mPatchCount.
  mPatchCount = coco_patches::kCount149;
  mTableEntries = kTableEntries;
  mCubeEdge = kEdge;
  mNeutralGrid = kNeutralGrid;
  mExtraCount = coco_patches::kOutsideCube149;
  if (!GetMemory()) {
    return 0;
  }
  mTargetColors = target;
  mEstimatedColors = estimated;
  // The three planes lie end to end in mDeltaData, 125 floats each.
  float* cyan = mDeltaData;
  float* magenta = cyan + kPlane;
  float* yellow = magenta + kPlane;
  if (!ComputeDeltaValuesByModel(mCubeEdge, cocoBin, target, estimated, cyan, magenta, yellow)) {
    return 0;
  }

  // The grey axis: half the model's delta, half the neutral correction; a
  // refinement that cannot be made leaves the model's deltas.
  tagLAB neutral[kEdge];
  // Each step runs only if the one before it succeeded. CorrectNeutralColors reads mNeutralTarget
  // and mNeutralEstimated, which the two moves fill.
  if (MoveNeutralDataToNeutralBuf(mCubeEdge, mExtraCount, mNeutralGrid, target, mNeutralTarget) &&
      MoveNeutralDataToNeutralBuf(mCubeEdge, mExtraCount, mNeutralGrid, estimated, mNeutralEstimated) &&
      CorrectNeutralColors(mCubeEdge + mExtraCount, mCubeEdge, neutral)) {
    // This is the stride along the grey diagonal of the 5-cube: 25 + 5 + 1 = 31, giving nodes 31,
    // 62, 93 and 124 for q = 1..4. Node 0 is not blended. neutral[q] carries the cyan, magenta and
    // yellow changes in its L, a and b fields.
    const int diagonal = mCubeEdge * mCubeEdge + mCubeEdge + 1;
    for (int q = 1; q < mCubeEdge; ++q) {
      const int node = diagonal * q;
      cyan[node] = 0.5f * cyan[node] + 0.5f * neutral[q].L;
      magenta[node] = 0.5f * magenta[node] + 0.5f * neutral[q].a;
      yellow[node] = 0.5f * yellow[node] + 0.5f * neutral[q].b;
    }
  }
  // SafeguardDeltaTable writes deltaTable from the 375 float deltas, and its result is this call's
  // result.
  return SafeguardDeltaTable(kDeltaCount, mDeltaData, deltaTable);
}

int OneHeadCoCo::CreateDefaultDeltaTable(std::uint8_t* cocoBin, const std::uint8_t* block, signed char* deltaTable,
                                         tagPrinterSubFamily subFamily) {
  const std::size_t setSize = coco_patches::kCount149;
  auto estimate = TryAllocate<tagLAB>(setSize);
  auto firstExpanded = TryAllocate<tagLAB>(setSize);
  auto secondExpanded = TryAllocate<tagLAB>(setSize);
  auto measured = TryAllocate<tagLAB>(setSize);
  auto measuredExpanded = TryAllocate<tagLAB>(setSize);
  if (!estimate || !firstExpanded || !secondExpanded || !measured || !measuredExpanded) {
    return 0;
  }
  // The table is zeroed first, so a failure before CorrectColors leaves every delta at zero.
  for (int i = 0; i < kDeltaCount; ++i) deltaTable[i] = 0;

  {
    std::unique_ptr<CoCoUncompress> decoder(new (std::nothrow) CoCoUncompress);
    short status = 0;
    // The block is decoded into measured as a flat run of floats starting at the first L. The
    // status is not read afterwards.
    if (!decoder || !decoder->Uncompress(block, &measured[0].L, 0, &status, subFamily)) {
      return 0;
    }
  }
  {
    std::unique_ptr<CoCoDC> check(new (std::nothrow) CoCoDC);
    if (!check) {
      return 0;
    }
    // The measured set is checked against the first reference and the threshold block in the
    // cocoBin. A rejected measurement stops the correction and leaves the zeroed table.
    const int accepted = check->CMY_CoCoDC(&measured[0].L, cocoBin + coco_file::kFirstReference,
                                           cocoBin + coco_file::kThresholdBlock);
    // CleanUp runs whether or not the check accepted, before the object is destroyed.
    check->CleanUp();
    if (!accepted) {
      return 0;
    }
  }
  // All three 57-patch sets are expanded to 149 patches the same way, so the estimator compares
  // them patch by patch.
  if (!GetCmy149From57Data(coco_patches::kCount57, measured.get(), measuredExpanded.get()) ||
      !GetCmy149From57Data(coco_patches::kCount57, cocoBin + coco_file::kFirstReference, firstExpanded.get()) ||
      !GetCmy149From57Data(coco_patches::kCount57, cocoBin + coco_file::kSecondReference, secondExpanded.get())) {
    return 0;
  }
  {
    std::unique_ptr<ColorEstimator> estimator(new (std::nothrow) ColorEstimator);
    if (!estimator || !estimator->EstimateColors(coco_patches::kCount149, coco_patches::kOutsideCube149,
                                                 firstExpanded.get(), measuredExpanded.get(), secondExpanded.get(),
                                                 estimate.get())) {
      return 0;
    }
  }
  // The second reference is passed as the target and the estimate as the estimated colours.
  return CorrectColors(cocoBin, secondExpanded.get(), estimate.get(), deltaTable);
}

int OneHeadCoCo::MakeCoCoTable(std::uint8_t media, std::uint8_t quality, std::uint8_t* cocoBin,
                               const signed char* deltaTable, std::uint8_t* tableBin) {
  auto grid = TryAllocate<tagLAB>(kPlane);
  if (!grid) {
    return 0;
  }
  // Each delta is scaled by its node's coefficient / 100; for example, delta 10 with coefficient
  // 50 gives 5.0.
  const std::uint8_t* coefficients = GetCoefficientTable(false, media, quality, cocoBin);
  for (int i = 0; i < kPlane; ++i) {
    grid[i] = {static_cast<float>(deltaTable[i] * coefficients[i]) / 100.0f,
               static_cast<float>(deltaTable[kPlane + i] * coefficients[kPlane + i]) / 100.0f,
               static_cast<float>(deltaTable[2 * kPlane + i] * coefficients[2 * kPlane + i]) / 100.0f};
  }
  // These are three consecutive 256-entry maps, one per ink, taking a table entry's level to the
  // level used in the grid lookup.
  const std::uint8_t* mapC = cocoBin + coco_file::kGridMaps;
  const std::uint8_t* mapM = mapC + 256;
  const std::uint8_t* mapY = mapM + 256;
  std::uint8_t* cyan = tableBin;
  std::uint8_t* magenta = cyan + kTableEntries;
  std::uint8_t* yellow = magenta + kTableEntries;
  // The last entry of each plane (the darkest node) is left as it is.
  for (int n = 0; n < kTableEntries - 1; ++n) {
    float d1, d2, d3;
    TetrahedralInterp3DLab(mapC[cyan[n]], mapM[magenta[n]], mapY[yellow[n]], 64, 255, kEdge, grid.get(), &d1, &d2,
                           &d3);
    // Zero entries stay zero, so an ink absent from an entry is never added. The other entries
    // move by the interpolated delta, truncated toward zero and clamped to 0..255. The lookup
    // comes before the updates, so all three deltas use the unchanged entries.
    if (cyan[n] != 0) cyan[n] = static_cast<std::uint8_t>(SetIntDataToRange(static_cast<int>(cyan[n] + d1), 0, 255));
    if (magenta[n] != 0)
      magenta[n] = static_cast<std::uint8_t>(SetIntDataToRange(static_cast<int>(magenta[n] + d2), 0, 255));
    if (yellow[n] != 0)
      yellow[n] = static_cast<std::uint8_t>(SetIntDataToRange(static_cast<int>(yellow[n] + d3), 0, 255));
  }
  return 1;
}
