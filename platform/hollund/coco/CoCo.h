// CoCo: the base of family r's colour-correction classes (the colour
// estimator, the ink-mixing model, the corrector). It carries the settings
// of the delta-table safeguards and the numeric toolbox every stage uses on
// its small patch sets: interpolation over evenly spaced samples, cube
// coordinates, CIELAB hue and chroma helpers, least-squares polynomials, a
// Gaussian solver, in-place matrix inversion and moving-average smoothing;
// and the calibration file's byte-order conversion and coefficient-table
// choice.
//
// All arithmetic is single precision. The helpers keep no state; those that
// can fail return 0 (1 on success), those that allocate work buffers free
// them before they return.
#pragma once

#include <cstdint>

#include "platform/hollund/coco/CoCoTypes.h"

class CoCo {
 public:
  CoCo() = default;
  virtual ~CoCo() = default;

  // Delta-table safeguards, fixed at construction.
  // Largest magnitude of a delta, in curve units; also the end-value limit
  // of the grid-line fits.
  signed char mMaxDelta = 30;
  // Largest ratio of a delta to its node's ink level; twice it caps the
  // channel differences.
  float mMaxDeltaRatio = 0.15f;
  // How far a node's ratio may stray from its primary's median ratio.
  float mRatioTolerance = 0.1f;
  // Largest ratio allowed with the sign opposite to its primary's mean ratio.
  float mOppositeRatioLimit = 0.0f;
  // Numerator of the channel difference factors.
  float mChannelFactorBase = 0.15f;

  // The line through (x0, y0) and (x1, y1) at x, extended beyond them; the
  // mean of y0 and y1 when x0 == x1.
  float LinearInterp(float x0, float y0, float x1, float y1, float x);
  // n samples evenly spaced over 0..m, interpolated at x (0 <= x <= m).
  float LinearInterp1DFloat(int n, int m, const float* samples, int x);
  tagLAB LinearInterp1DLab(int n, int m, const tagLAB* samples, int x);

  // Cube coordinates of index in a cube of edge n, first coordinate slowest.
  void GetCubeAxesDexsFrom1DIndex(int index, int n, int* i, int* j, int* k);
  // Edge length n when count is n cubed, else 0.
  int DataNumToCubeDim(int count);
  int isCube(int count);

  // Hue angles are in degrees, except the radians of Get2DPointAngle.
  float NormalizeDegree(float degrees);      // into [0, 360)
  float NormalizeDegreeDiff(float degrees);  // into [-180, 180]
  float Get2DPointAngle(float a, float b);   // [0, 2 pi), four-decimal constants
  void AbToChromaDegree(float a, float b, float* chroma, float* hue);
  void AbFromChromaHue(float chroma, float hue, float* a, float* b);
  void AbFromChromaDegree(float chroma, float hue, float* a, float* b);

  tagLAB LabMul(tagLAB p, float factor);
  tagLAB LabSub(tagLAB p, tagLAB q);

  // Least-squares polynomial of k coefficients (degree k - 1) through the
  // samples (x[s], y[s]); 0 when the system is singular or memory runs out.
  int FitCurve(int count, const std::uint8_t* x, const float* y, int k, float* coefficients);
  // Solves the k x (k + 1) augmented matrix (row-major) in place; 0 when
  // singular.
  int ComputeCurveCoefficients(int k, float* matrix, float* out);
  float GetFittedValue(int k, const float* coefficients, float x);
  // Replaces the n x n matrix (row-major) by its inverse; 0 when a pivot
  // falls below 1e-10 (the matrix is then half transformed) or memory runs
  // out.
  int InvertMatrix(int n, float* matrix);

  // Centred moving average with a radius that shrinks towards the ends (the
  // first and last values never change); the data stay as they were when
  // the window does not fit or memory runs out.
  void SmoothFloatData(float* data, int count, int window);
  void SmoothLabData(int count, int window, tagLAB* data);

  // Expansion of a 57-patch set to the 149-patch set through a fresh
  // NeugModel3 fitted on it: writes the model's input records (the n^3 cube
  // records, then the three single-ink ramps of r records each, in XYZ).
  int FillNeug3ModelWithTestData(int n, int r, const tagCOLOR_VAL* xyz57, tagCOLOR_VAL* out);
  // patches57 holds 57 tagLAB records at any alignment (the calibration
  // file's sets are passed where they lie); 0 when count is not 57, out of
  // memory or the model cannot be set up.
  int GetCmy149From57Data(int count, const void* patches57, tagLAB* out149);

  // Calibration file "coco.lut" (the whole file's buffer).
  // Converts the buffer to host byte order, once per buffer.
  void MakeCoCoBinEndianIndependant(std::uint8_t* cocoBin);
  // Paper index of a media value and the quality class (1 high, 0 normal).
  void GetHostCocoPaerQuality(std::uint8_t media, std::uint8_t quality, std::uint8_t* paperIndex,
                              std::uint8_t* highQuality);
  // The coefficient table for one head or two, this media and quality.
  std::uint8_t* GetCoefficientTable(bool twoHeads, std::uint8_t media, std::uint8_t quality,
                                    std::uint8_t* cocoBin);
};
