// Names one bit of a colour head's calibration block, for the tests that
// damage blocks made by the project's block encoder: bytes count from the
// decoder's byte 0 (the reported block's byte 1), bit 0 is the most
// significant bit of its byte.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/make-coco/CalibrationBlockEncoder.h"

namespace coco_damage {

using vsd::cocowriter::BlockTable;

struct BlockBit {
  int byte;  // from the decoder's byte 0
  int bit;   // 0 = most significant
};
BlockBit DataBit(const BlockTable& table, int row, int col);
BlockBit RowParityBit(const BlockTable& table, int row);
BlockBit ColumnParityBit(const BlockTable& table, int col);

// Inverts one bit of a reported block.
void FlipBit(std::vector<std::uint8_t>& reported, BlockBit bit);

}  // namespace coco_damage
