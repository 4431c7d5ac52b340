// Block and plane decoding of the band codec (see Wicket.h).
#include "scanner/codec/Wicket.h"

#include <climits>
#include <cstdint>

#include "scanner/codec/AnnexTables.h"
#include "scanner/codec/Idct.h"

namespace {
// Fixed-point YCbCr to RGB: rows R, G, B; columns y, Cb, Cr; 1024 = 1.0.
constexpr int YCbCrToRGBMatrix[3][3] = {{1024, 0, 1436}, {1024, -352, -731}, {1024, 1815, 0}};
// Matches the matrix scale, where 1024 = 2^10.
constexpr int kColourShift = 10;
// Added to every channel sum before the shift.
constexpr int kColourRounding = 128;

// The 64-bit value is clamped to 0..255 before the narrowing cast.
inline unsigned char Limit(std::int64_t v) {
  return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
}  // namespace

Wicket::Wicket(int mode)
    : m_Status(0), m_Predictor(), m_LuminanceDequant(), m_ChrominanceDequant(), m_OutputBytes(0),
      m_Mode(mode) {
  // Only mode 1 turns on 0xFF stuffing; a table failure is kept in m_Status and returned by every
  // later plane decode.
  m_Status = m_Huffman.Initialize(mode == 1 ? 1 : 0);
  // Both tables use quality 80 until QualityFactor is called again.
  QualityFactor(kInitialQuality);
}

// The scale is a percentage: 10000 for quality 0 or below, 5000/q below 50, and 200-2q from 50 to
// 100. At quality 80 the scale is 40, so a base entry of 16 becomes (640+50)/100 = 6; quality 50
// keeps the base table.
void Wicket::ScaleTable(const int* base, int quality, int* scaled) {
  int scale = 0;
  if (quality <= 0) {
    scale = 10000;
  } else if (quality < 50) {
    scale = 5000 / quality;
  } else {
    // 200 - 2q, kept at 0 and below for every quality above 100 (they all
    // give tables of ones) so a huge factor cannot overflow.
    scale = quality > 100 ? 0 : 200 - 2 * quality;
  }
  for (int i = 0; i < 64; ++i) {
    int v = (base[i] * scale + 50) / 100;
    // Each entry is limited to 1..255, so no coefficient is ever multiplied by 0.
    if (v > 255) v = 255;
    if (v < 1) v = 1;
    scaled[i] = v;
  }
}

void Wicket::QualityFactor(int quality) { QualityFactor(quality, quality); }

void Wicket::QualityFactor(int luminanceQuality, int chrominanceQuality) {
  ScaleTable(wicket_tables::kLuminanceQuantisation, luminanceQuality, m_LuminanceDequant);
  ScaleTable(wicket_tables::kChrominanceQuantisation, chrominanceQuality, m_ChrominanceDequant);
}

void Wicket::DequantizeBlock(int* block, int component) const {
  const int* table = DequantisationTable(component);
  for (int i = 0; i < 64; ++i) {
    const std::int64_t v = static_cast<std::int64_t>(block[i]) * table[i];
    block[i] = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
  }
}

int Wicket::DecompressBlock(int* out, int component) {
  const int tableSet = component == 0 ? Huffman::kLuminance : Huffman::kChrominance;
  int coefficients[64] = {};
  int difference = 0;
  int result = m_Huffman.DecodeDCSymbol(&difference, tableSet);
  if (result != 0) return result;
  // The predictor wraps as 32-bit arithmetic does; only a hostile band gets
  // that far.
  m_Predictor[component] = static_cast<int>(static_cast<std::uint32_t>(m_Predictor[component]) +
                                            static_cast<std::uint32_t>(difference));
  // The predictor carries over from block to block of the same component and is reset only at the
  // start of a plane.
  coefficients[0] = m_Predictor[component];

  // left stays equal to 64 - position, which is the number of AC positions still open out of
  // 1..63.
  int left = 63;
  int position = 1;
  while (left > 0) {
    int run = 0, value = 0;
    result = m_Huffman.DecodeACSymbol(&run, &value, tableSet);
    if (result != 0) return result;
    if (run < 0) break;  // end of block: the rest stays 0
    // Sixteen zeros may use up exactly the last positions; left 0 then ends the loop.
    if (run == 16) {
      left -= 16;
      if (left < 0) return kTooManyCoefficients;
      position += 16;
      continue;
    }
    // A run and its value take run+1 positions, so position+run must stay at most 63. At position
    // 3 with left 61, run 2 writes zigzag index 5 and leaves position 6 and left 58.
    if (left - run < 1) return kTooManyCoefficients;
    position += run;
    coefficients[wicket_tables::kZigzagToNatural[position]] = value;
    ++position;
    left -= run + 1;
  }
  DequantizeBlock(coefficients, component);
  jpeg_idct(coefficients, out);
  return 0;
}

int Wicket::DecompressOnePlane(const unsigned char* data, int dataSize, unsigned char* destination,
                               int width, int height, int* produced, int* consumed) {
  if (m_Status != 0) return m_Status;
  // Mode 0 gray needs a width that is a multiple of 48, and other modes a multiple of 8; the
  // height must be a multiple of 8 either way.
  const int blockWidth = m_Mode == 0 ? 48 : 8;
  if (width % blockWidth != 0) return kBadWidth;
  if (height % 8 != 0) return kBadHeight;
  m_Huffman.DecodeData(data, dataSize);
  m_Predictor[0] = 0;
  int samples[64];
  for (int y = 0; y < height; y += 8) {
    for (int x = 0; x < width; x += 8) {
      const int result = DecompressBlock(samples, 0);
      if (result != 0) return result;
      // Blocks go left to right, then top to bottom. The destination must hold width*height bytes,
      // and nothing here checks its size.
      unsigned char* at = destination + static_cast<std::size_t>(y) * width + x;
      for (int r = 0; r < 8; ++r) {
        // Undoes the centring by adding 128, then limits the result to a byte.
        for (int c = 0; c < 8; ++c) at[c] = Limit(static_cast<std::int64_t>(samples[r * 8 + c]) + 128);
        at += width;
      }
    }
  }
  m_OutputBytes = width * height;
  if (produced != nullptr) *produced = m_OutputBytes;
  // Bits consumed are rounded up to whole bytes, so 1001 bits count as 126.
  if (consumed != nullptr) *consumed = (m_Huffman.DecodeBitPosition() + 7) / 8;
  return 0;
}

int Wicket::DecompressThreePlanes(const unsigned char* data, int dataSize,
                                  unsigned char* destination, int width, int height,
                                  int* produced, int* consumed) {
  if (m_Status != 0) return m_Status;
  // Height is checked before width here, unlike the gray path, so input bad in both gives
  // kBadHeight.
  if (height % 8 != 0) return kBadHeight;
  const int blockWidth = m_Mode == 0 ? 16 : 8;
  if (width % blockWidth != 0) return kBadWidth;
  m_Huffman.DecodeData(data, dataSize);
  m_Predictor[0] = m_Predictor[1] = m_Predictor[2] = 0;
  int blocks[3 * 64];
  for (int y = 0; y < height; y += 8) {
    for (int x = 0; x < width; x += 8) {
      // Each 8x8 position carries its Y, Cb and Cr blocks one after another, all at full
      // resolution.
      for (int component = 0; component < 3; ++component) {
        const int result = DecompressBlock(blocks + component * 64, component);
        if (result != 0) return result;
      }
      YCbCrToRGB(blocks, destination + (static_cast<std::size_t>(y) * width + x) * 3, width);
    }
  }
  m_OutputBytes = width * height * 3;
  if (produced != nullptr) *produced = m_OutputBytes;
  if (consumed != nullptr) *consumed = (m_Huffman.DecodeBitPosition() + 7) / 8;
  return 0;
}

void Wicket::YCbCrToRGB(const int* blocks, unsigned char* destination, int width) {
  const int* lum = blocks;
  const int* cb = blocks + 64;
  const int* cr = blocks + 128;
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  for (int r = 0; r < 8; ++r) {
    unsigned char* out = destination + r * stride;
    for (int c = 0; c < 8; ++c) {
      const int i = r * 8 + c;
      // Only luminance gets the +128 level shift; the chroma samples are already centred on 0 and
      // are used as they are.
      const std::int64_t y = (static_cast<std::int64_t>(lum[i]) + 128) * (1 << kColourShift);
      const std::int64_t b = cb[i];
      const std::int64_t d = cr[i];
      for (int channel = 0; channel < 3; ++channel) {
        const int* m = YCbCrToRGBMatrix[channel];
        // For Y sample 0, Cb 0 and Cr 10, red is (131072 + 14360 + 128) >> 10 = 142, green is
        // (131072 - 7310 + 128) >> 10 = 120, and blue is 128.
        const std::int64_t v = y + m[1] * b + m[2] * d + kColourRounding;
        // Arithmetic shift of the 64-bit sum, as the fixed-point rule says.
        out[c * 3 + channel] = Limit(v >> kColourShift);
      }
    }
  }
}
