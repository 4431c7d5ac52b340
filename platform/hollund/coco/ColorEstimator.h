// ColorEstimator: the colours the corrected print should have. It takes the
// second reference set of the calibration file (the colours aimed at) and
// applies to each patch the lightness ratio, chroma ratio and hue shift by
// which this cartridge's measured set departs from the first reference
// set, each bounded by a limit that grows or shrinks with the patch's
// amount of ink. All sets are 149-patch sets owned by the caller.
#pragma once

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoTypes.h"

class ColorEstimator : public CoCo {
 public:
  ColorEstimator() = default;
  ~ColorEstimator() override = default;

  // count patches, of which `outside` lie beyond the cube (count - outside
  // must be a cube number). Always 1.
  int EstimateColors(int count, int outside, const tagLAB* firstReference, const tagLAB* measured,
                     const tagLAB* secondReference, tagLAB* out);
  int DoEstimation();

  // Limits of the patch at these ink levels: lightness ratio, chroma ratio,
  // hue shift in degrees.
  float GetMaxLRatio(int c, int m, int y);
  float GetMaxChromaRatio(int c, int m, int y);
  float GetMaxHueShiftDegrees(int c, int m, int y);

  const tagLAB* mFirstReference = nullptr;
  const tagLAB* mSecondReference = nullptr;
  const tagLAB* mMeasured = nullptr;
  tagLAB* mOutput = nullptr;
  int mCount = 0;
  int mEdge = 0;
  int mOutside = 0;
};
