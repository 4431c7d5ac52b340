// Bit positions of a calibration block's tables, and the bit flip.
#include "tests/platform/hollund/support/BlockDamage.h"

namespace coco_damage {

BlockBit DataBit(const BlockTable& table, int row, int col) {
  int i = row * table.cols + col;
  return {table.offset + i / 8, i % 8};
}

BlockBit RowParityBit(const BlockTable& table, int row) { return {table.parityOffset + row / 8, row % 8}; }

BlockBit ColumnParityBit(const BlockTable& table, int col) {
  int i = table.rows + 1 + col;
  return {table.parityOffset + i / 8, i % 8};
}

void FlipBit(std::vector<std::uint8_t>& reported, BlockBit bit) {
  reported.at(1 + static_cast<std::size_t>(bit.byte)) ^= static_cast<std::uint8_t>(0x80 >> bit.bit);
}

}  // namespace coco_damage
