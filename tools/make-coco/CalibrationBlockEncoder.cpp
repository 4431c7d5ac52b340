// The encoder of colour-head calibration blocks.
#include "tools/make-coco/CalibrationBlockEncoder.h"

#include <cmath>

#include "platform/hollund/coco/CalibrationBlockKeys.h"

namespace vsd::cocowriter {

namespace {

// Rounds to the nearest code and clamps to 0..255, so 254.6 becomes 255 and -3.0 becomes 0.
std::uint8_t Code(float v) {
  float r = std::round(v);
  return static_cast<std::uint8_t>(std::fmax(0.0f, std::fmin(255.0f, r)));
}

// Bits are counted from the most significant bit of byte 0, so i = 10 reads mask 0x20 of byte 1.
int GetBit(const std::uint8_t* bytes, int i) { return (bytes[i / 8] >> (7 - i % 8)) & 1; }

// Changes only bit i and leaves the other bits of the byte as they were.
void SetBit(std::uint8_t* bytes, int i, int v) {
  std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (i % 8));
  bytes[i / 8] = static_cast<std::uint8_t>(v ? bytes[i / 8] | mask : bytes[i / 8] & ~mask);
}

// Even parity of the table's rows, then the parity of the number of odd
// rows, then the parity of its columns.
void WriteParity(std::uint8_t* block, const BlockTable& t) {
  // The data is rows × cols bits, row-major. The parity area holds rows row bits, one bit for the
  // count of odd rows, then cols column bits. Parity bits past those stay as the zeroed buffer
  // left them.
  const std::uint8_t* data = block + t.offset;
  std::uint8_t* parity = block + t.parityOffset;
  int oddRows = 0;
  for (int r = 0; r < t.rows; ++r) {
    int ones = 0;
    for (int c = 0; c < t.cols; ++c) ones += GetBit(data, r * t.cols + c);
    SetBit(parity, r, ones % 2);
    oddRows += ones % 2;
  }
  SetBit(parity, t.rows, oddRows % 2);
  for (int c = 0; c < t.cols; ++c) {
    int ones = 0;
    for (int r = 0; r < t.rows; ++r) ones += GetBit(data, r * t.cols + c);
    SetBit(parity, t.rows + 1 + c, ones % 2);
  }
}

}  // namespace

// a = 0 gives code 128 and b = 0 gives 96. For example, L 50 → 127.5 → 128, a -20 → -30 + 128 =
// 98, and b 40 → 51 + 96 = 147.
std::array<std::uint8_t, 3> LabToCodes(const tagLAB& lab) {
  return {Code(lab.L * 255.0f / 100.0f), Code(lab.a * 255.0f / 170.0f + 128.0f),
          Code(lab.b * 255.0f / 200.0f + 96.0f)};
}

// patches must hold at least 57 values. leadingByte, headerBytes, headerRest and key keep the
// struct's defaults.
CalibrationBlockContents BlockForPatches(const tagLAB* patches) {
  CalibrationBlockContents contents;
  contents.headerValue = 0x5B3;
  contents.headerNibble = 0x9;
  for (int p = 0; p < 57; ++p) {
    std::array<std::uint8_t, 3> codes = LabToCodes(patches[p]);
    for (int c = 0; c < 3; ++c) contents.codes[p][c] = codes[c];
  }
  return contents;
}

// Header: 11 × 16 bits = 22 bytes, parity 28 bits in bytes 22..25. Patch table k: 6 bytes plus 15
// parity bits in 2 bytes, so 8 bytes each from 26. Key: 258..263, parity 264..265. In total that
// is 266 bytes.
BlockTable HeaderTable() { return {0, 11, 16, 22}; }
BlockTable PatchTable(int k) { return {26 + 8 * k, 6, 8, 32 + 8 * k}; }
BlockTable KeyTable() { return {258, 6, 8, 264}; }

std::vector<std::uint8_t> EncodeCalibrationBlock(const CalibrationBlockContents& contents) {
  std::vector<std::uint8_t> reported(kReportedBlockBytes, 0);
  reported[0] = contents.leadingByte;
  std::uint8_t* block = reported.data() + 1;

  // headerValue 0x5B3 with nibble 0x9 gives byte 0 = 0x5B and byte 1 = 0x39. Bits above the
  // twelfth are dropped.
  block[0] = static_cast<std::uint8_t>(contents.headerValue >> 4);
  block[1] = static_cast<std::uint8_t>(((contents.headerValue & 0xF) << 4) | (contents.headerNibble & 0xF));
  for (int i = 0; i < 4; ++i) block[2 + i] = contents.headerBytes[i];
  for (int i = 0; i < 16; ++i) block[6 + i] = contents.headerRest[i];
  // Header parity is written only after all 22 data bytes are in place.
  WriteParity(block, HeaderTable());

  const std::uint8_t scramble = contents.headerBytes[3];
  // Two patches share a table: the even patch takes bytes 0..2 and the odd one bytes 3..5. Patch 5
  // goes to table 2 at 45..47. Patch 56 fills only half of table 28, so its bytes 3..5 stay 0.
  for (int p = 0; p < 57; ++p) {
    int pair = p / 2;
    std::uint8_t* codes = block + PatchTable(pair).offset + 3 * (p % 2);
    for (int c = 0; c < 3; ++c) {
      int keyByte = calibration_block::KeyByteFor(pair, 3 * (p % 2) + c);
      codes[c] = static_cast<std::uint8_t>(contents.codes[p][c] ^ contents.key[keyByte] ^ scramble);
    }
  }
  // Parity is computed over the scrambled codes, so it must come after them.
  for (int k = 0; k < 29; ++k) WriteParity(block, PatchTable(k));

  for (int i = 0; i < 6; ++i) block[KeyTable().offset + i] = contents.key[i];
  WriteParity(block, KeyTable());
  return reported;
}

}  // namespace vsd::cocowriter
