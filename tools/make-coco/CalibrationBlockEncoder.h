// Writes a colour head's calibration block as the printer reports it: one
// leading byte the decoder skips, then the 266 bytes of parity-protected
// tables (header, 29 patch tables, key table), built from the block format.
// Only the pairing of key bytes with codes comes from the product
// (calibration_block::KeyByteFor): the format leaves it to the
// implementation and both sides must agree.
//
// Lab values become codes by the inverse of the decoding (L = 100 code/255,
// a = 170 (code - 128)/255, b = 200 (code - 96)/255), rounded to the
// nearest code, so a decoded value lies within half a code step of what was
// encoded (when it is inside the codes' range).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hollund/coco/CoCoTypes.h"

namespace vsd::cocowriter {

inline constexpr int kBlockBytes = 266;
inline constexpr int kReportedBlockBytes = 1 + kBlockBytes;

struct CalibrationBlockContents {
  std::uint8_t leadingByte = 0;   // the reported block's byte 0
  std::uint16_t headerValue = 0;  // 12 bits: header byte 0 and the upper half of byte 1
  std::uint8_t headerNibble = 0;  // the lower half of header byte 1
  std::uint8_t headerBytes[4] = {0x21, 0x43, 0x65, 0x5A};  // header bytes 2..5; byte 5 scrambles
  std::uint8_t headerRest[16] = {};                         // header bytes 6..21
  std::uint8_t key[6] = {0x3C, 0xA5, 0x0F, 0x96, 0x71, 0xE8};
  std::uint8_t codes[57][3] = {};  // L, a, b code of each patch, before scrambling
};

// The code of each channel nearest to the Lab value.
std::array<std::uint8_t, 3> LabToCodes(const tagLAB& lab);

// A block carrying these 57 patches, with the default header and key.
CalibrationBlockContents BlockForPatches(const tagLAB* patches);

// The reported block (kReportedBlockBytes bytes).
std::vector<std::uint8_t> EncodeCalibrationBlock(const CalibrationBlockContents& contents);

// One table of the block: its place, its shape and where its parity bytes
// start (offsets from the decoder's byte 0, the reported block's byte 1).
struct BlockTable {
  int offset;
  int rows;
  int cols;
  int parityOffset;
};
BlockTable HeaderTable();
BlockTable PatchTable(int k);  // k = 0..28
BlockTable KeyTable();

}  // namespace vsd::cocowriter
