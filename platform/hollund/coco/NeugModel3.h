// NeugModel3: the three-ink colour model that expands a 57-patch
// measurement to the 149 patches the correction works on. A cellular
// Neugebauer model in CIE XYZ with the Yule-Nielsen power: the measured
// overprints of the 3 x 3 x 3 cube are its primaries, and the effective
// coverage of each ink inside a cell comes from that ink's measured
// single-ink ramp (dot area by Yule-Nielsen, smoothed, splined over every
// device level).
//
// It is fitted once on one patch set (SetupModel) and then predicts the
// colour of any device colour (DcToXyz, DcToLab). The Lab and XYZ
// conversions use the process-wide system white, which nothing changes.
#pragma once

#include <cstdint>

#include "platform/hollund/coco/CoCo.h"
#include "platform/hollund/coco/CoCoTypes.h"

class NeugModel3 : public CoCo {
 public:
  static float mSystemWhiteX;
  static float mSystemWhiteY;
  static float mSystemWhiteZ;
  static void GetWhiteXyz(float* x, float* y, float* z);
  static void SetWhiteXyz(float x, float y, float z);

  NeugModel3() = default;
  ~NeugModel3() override = default;

  void SetPowers(float power) { mPower = power; }

  // 1 when the model is ready; 0 (model unchanged) when a count is over its
  // limit (3 inks, 3 grid levels, 17 ramp levels, 27 cube records), or when
  // the coverage cannot be computed.
  int SetupModel(int inkCount, int gridCount, const std::uint8_t* gridLevels, int rampCount,
                 const std::uint8_t* rampLevels, const tagCOLOR_VAL* ramps, const tagCOLOR_VAL* cube);
  int ComputeAreaCoverage();
  // Yule-Nielsen dot area of value v between paper w and full ink s.
  float GetBestArea(float v, float w, float s, float p);
  // The spline through n knots with slope conditions from the second
  // derivative d0 at the first knot and the end parameter, at m points.
  int CubicSplineInterpD1(int n, int m, const float* knotX, const float* knotY, float d0, float end,
                          const float* x, float* y);
  int Sp2(int n, int m, const float* knotX, const float* knotY, const float* x, float* y, float* c, float* u,
          float d0, float end);

  void GetLowIndexFromDcLevels(tagCOLOR_DC dc, int* cell);
  void GetCurrentDeltaCoverage(tagCOLOR_DC dc, const int* cell);
  void DcToXyz(tagCOLOR_DC dc, float p, float* x, float* y, float* z);
  void DcToLab(tagCOLOR_DC dc, float p, float* L, float* a, float* b);

  void XyzToLab(float x, float y, float z, float* L, float* a, float* b);
  void LabToXyz(float L, float a, float b, float* x, float* y, float* z);
  float CorrectForSpecialLab2Xyz(float yr, float v, float k, float c, float white);
  float GetColorWhiteRatioFuncValue(float t);

  float mPower = 2.0f;
  int mInkCount = 0;
  int mGridCount = 0;
  int mRampCount = 0;
  int mChannelCount = 3;
  float mCellFraction[3][3] = {};
  std::uint8_t mGridLevels[256] = {};
  std::uint8_t mRampLevels[17] = {};
  tagCOLOR_VAL mRamps[51] = {};
  tagCOLOR_VAL mCube[27] = {};
  float mCoverage[3][3][256] = {};
};
