// Test-only encoder of the scanner's compressed bands, written from the
// band format's rules: 16-byte big-endian header, 8x8 blocks over the padded
// band, Huffman codes generated from the standard example tables, extra bits
// with the sign rule, byte stuffing in mode 1. It keeps the quantised
// coefficients so a test can decode them again with its own reference.
#pragma once

#include <cstdint>
#include <vector>

namespace band_test {

using Bytes = std::vector<std::uint8_t>;

// Writes codes most significant bit first; in stuffing mode every 0xFF byte
// is followed by stuffByte.
class BitWriter {
 public:
  BitWriter(bool stuffing, std::uint8_t stuffByte = 0x00) : m_stuffing(stuffing), m_stuff(stuffByte) {}
  void Put(std::uint32_t bits, int count);
  // Pads the last byte with 1 bits and adds `trailer` zero bytes, so the
  // decoder can look 16 bits ahead at the last code.
  Bytes Finish(int trailer = 2);

 private:
  void Emit(std::uint8_t byte);
  bool m_stuffing;
  std::uint8_t m_stuff;
  std::uint32_t m_acc = 0;
  int m_count = 0;
  Bytes m_out;
};

struct Code {
  std::uint32_t bits = 0;
  int length = 0;
};

// Canonical codes of one table set, by DC category and by run/size symbol.
struct CodeSet {
  Code dc[16];
  Code ac[256];
};
const CodeSet& LuminanceCodes();
const CodeSet& ChrominanceCodes();

// Symbol-level writing, for hand-made blocks.
class SymbolWriter {
 public:
  explicit SymbolWriter(BitWriter& bits) : m_bits(bits) {}
  void Dc(int difference, bool chroma);
  void Ac(int run, int value, bool chroma);  // run 0..15, value != 0
  void EndOfBlock(bool chroma);
  void SixteenZeros(bool chroma);
  // A whole block of quantised coefficients in zigzag order.
  void Block(const int* zigzag, int& predictor, bool chroma);

 private:
  void PutValue(int value, int size);
  BitWriter& m_bits;
};

int Category(int value);

// Header + data.
Bytes MakeChunk(int height, int width, int quality, const Bytes& data);
// Quantisation table of the quality (natural order), from the scaling rule.
void ScaledTable(bool chroma, int quality, int* out);

struct EncodedBand {
  Bytes chunk;
  int paddedWidth = 0;
  int paddedHeight = 0;
  // Per block position in raster order, per component (1 or 3), 64
  // quantised coefficients in natural order.
  std::vector<std::vector<int>> blocks;
};

struct EncodeOptions {
  int mode = 1;
  int quality = 80;
  std::uint8_t stuffByte = 0x00;
};

// pixels: width x height samples (gray) or RGB triplets (colour), rows of
// width samples without padding. The band is padded by repeating its last
// column and row.
EncodedBand EncodeGray(const std::uint8_t* pixels, int width, int height, const EncodeOptions& o);
EncodedBand EncodeColour(const std::uint8_t* rgb, int width, int height, const EncodeOptions& o);

// The test's own decoder of EncodedBand::blocks: dequantisation, a
// floating-point inverse transform and conversion, over the padded band.
std::vector<std::uint8_t> ReferenceDecode(const EncodedBand& band, bool colour, int quality);

}  // namespace band_test
