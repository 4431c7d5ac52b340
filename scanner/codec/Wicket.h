// Block layer of the band codec: quantisation tables scaled by quality,
// block decoding (DC prediction, run-length AC in zigzag order), the inverse
// transform and the fixed-point YCbCr to RGB conversion, over whole gray or
// colour planes written straight into the caller's band buffer.
#pragma once

#include "scanner/codec/Huffman.h"

class Wicket {
 public:
  static constexpr int kBadWidth = 769;
  static constexpr int kBadHeight = 770;
  static constexpr int kTooManyCoefficients = 771;
  static constexpr int kInitialQuality = 80;

  // mode 1: the byte after each 0xFF is skipped and blocks are 8 pixels
  // wide; mode 0: no skipping, gray bands 48 and colour bands 16 pixels.
  explicit Wicket(int mode);

  void QualityFactor(int quality);
  void QualityFactor(int luminanceQuality, int chrominanceQuality);
  // Scales an example table (natural order) by a quality factor.
  static void ScaleTable(const int* base, int quality, int* scaled);

  // Multiplies by the component's table (0 luminance, 1 and 2 chrominance);
  // a product an int cannot hold is limited to the int range.
  void DequantizeBlock(int* block, int component) const;
  // Decodes one block of the component and transforms it into 64 samples
  // centred on 0 (row-major).
  int DecompressBlock(int* out, int component);

  // width and height already padded; line stride width (gray) or width x 3
  // (colour) bytes. 0 or the first failure's code.
  int DecompressOnePlane(const unsigned char* data, int dataSize, unsigned char* destination,
                         int width, int height, int* produced, int* consumed);
  int DecompressThreePlanes(const unsigned char* data, int dataSize, unsigned char* destination,
                            int width, int height, int* produced, int* consumed);

  // Three blocks (Y, Cb, Cr, 64 samples each) to 8 lines of 8 RGB pixels.
  static void YCbCrToRGB(const int* blocks, unsigned char* destination, int width);

  int Status() const { return m_Status; }
  const int* DequantisationTable(int component) const {
    return component == 0 ? m_LuminanceDequant : m_ChrominanceDequant;
  }

 private:
  int m_Status;
  int m_Predictor[3];
  int m_LuminanceDequant[64];
  int m_ChrominanceDequant[64];
  int m_OutputBytes;
  Huffman m_Huffman;
  int m_Mode;
};
