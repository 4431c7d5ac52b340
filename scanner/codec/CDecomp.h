// The scan pipeline's decompressor interface: one object per scan, started
// with the scan's geometry, then handed one compressed chunk per call.
#pragma once

class CDecomp {
 public:
  static constexpr int DECOMP_ERROR = -1;
  static constexpr int DECOMP_DONE = 1;
  static constexpr int DECOMP_LINE_COMPLETED = 2;
  static constexpr int DECOMP_ERROR_MORE_DATA = 3;

  CDecomp() = default;
  virtual ~CDecomp() = default;
  CDecomp(const CDecomp&) = delete;
  CDecomp& operator=(const CDecomp&) = delete;

  virtual void StartDecomp(int width, int height, int channels, int bitsPerPixel) = 0;
  virtual void EndDecomp() = 0;
  virtual int Decomp(unsigned char* source, int sourceSize, int* consumed,
                     unsigned char* destination, int destinationSize, int* produced) = 0;
  virtual void SetQualityFactor(int) {}
  virtual int GetMaxLinesPerBand() { return 1; }
  virtual int GetNumPadBytesPerLine() { return m_PadBytesPerLine; }

 protected:
  int m_PadBytesPerLine = 0;
};
