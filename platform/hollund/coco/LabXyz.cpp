// NeugModel3's conversions between CIE XYZ and CIELAB against the system
// white, with the linear branch of the CIELAB curve near black.
#include <cmath>

#include "platform/hollund/coco/NeugModel3.h"

// The D65 white scaled to Y = 100.
float NeugModel3::mSystemWhiteX = 95.05f;
float NeugModel3::mSystemWhiteY = 100.0f;
float NeugModel3::mSystemWhiteZ = 108.91f;

void NeugModel3::GetWhiteXyz(float* x, float* y, float* z) {
  *x = mSystemWhiteX;
  *y = mSystemWhiteY;
  *z = mSystemWhiteZ;
}

// The three whites are static, so this changes the white for every NeugModel3 at once; every later
// XyzToLab and LabToXyz call divides by the new values.
void NeugModel3::SetWhiteXyz(float x, float y, float z) {
  mSystemWhiteX = x;
  mSystemWhiteY = y;
  mSystemWhiteZ = z;
}

namespace {

constexpr float kLinearLimit = 0.008856f;
constexpr float kThird = 0.33333334f;

float Power(float x, float p) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(p))); }

}  // namespace

float NeugModel3::GetColorWhiteRatioFuncValue(float t) {
  return t > kLinearLimit ? Power(t, kThird) : 7.787f * t + 16.0f / 116.0f;
}

void NeugModel3::XyzToLab(float x, float y, float z, float* L, float* a, float* b) {
  const float fx = GetColorWhiteRatioFuncValue(x / mSystemWhiteX);
  const float fy = GetColorWhiteRatioFuncValue(y / mSystemWhiteY);
  const float fz = GetColorWhiteRatioFuncValue(z / mSystemWhiteZ);
  *L = 116.0f * fy - 16.0f;
  *a = 500.0f * (fx - fy);
  *b = 200.0f * (fy - fz);
}

void NeugModel3::LabToXyz(float L, float a, float b, float* x, float* y, float* z) {
  const float cubeRoot = (L + 16.0f) / 116.0f;
  float Y = cubeRoot * cubeRoot * cubeRoot * mSystemWhiteY;
  const float fy = Power(Y / mSystemWhiteY, kThird);
  const float fx = fy + a / 500.0f;
  const float fz = fy - b / 200.0f;
  float X = mSystemWhiteX * fx * fx * fx;
  float Z = mSystemWhiteZ * fz * fz * fz;
  // Near black, cubing (L + 16) / 116 no longer inverts L, so Y is taken from the linear law L =
  // 903.3 Y / Yn instead. X and Z above were still cubed, so they are redone below from this Y.
  if (Y / mSystemWhiteY <= kLinearLimit) {
    Y = L * mSystemWhiteY / 903.3f;
  }
  const float yr = Y / mSystemWhiteY;
  X = CorrectForSpecialLab2Xyz(yr, X, 500.0f, a, mSystemWhiteX);
  Z = CorrectForSpecialLab2Xyz(yr, Z, 200.0f, -b, mSystemWhiteZ);
  *x = X < 0.0f ? 0.0f : X;
  *y = Y < 0.0f ? 0.0f : Y;
  *z = Z < 0.0f ? 0.0f : Z;
}

// Undoes the linear branch for X or Z. Each of the four cases pairs the branch Y took (yr against
// the limit) with the branch this channel took (v / white). c / k is the a / 500 or -b / 200
// offset of f.
float NeugModel3::CorrectForSpecialLab2Xyz(float yr, float v, float k, float c, float white) {
  const float ratio = v / white;
  if (yr > kLinearLimit) {
    if (ratio > kLinearLimit) {
      return v;
    }
    return white * (Power(yr, kThird) + c / k - 16.0f / 116.0f) / 7.787f;
  }
  if (ratio > kLinearLimit) {
    const float f = 7.787f * yr + 16.0f / 116.0f + c / k;
    return white * f * f * f;
  }
  return white * (yr + c / (7.787f * k));
}
