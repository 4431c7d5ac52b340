// Byte-order conversion of the calibration file's multi-byte blocks.
#include "platform/hollund/coco/CoCoByteOrder.h"

#include <algorithm>

#include "platform/hollund/coco/CoCoFileLayout.h"

namespace coco_file {

void ReverseBlockByteOrder(std::uint8_t* file) {
  // Each listed block holds count elements of elementSize bytes from its offset, and each element
  // is reversed in place. A 4-byte value 01 02 03 04 becomes 04 03 02 01.
  for (const BlockInfo& block : mCoCoDataBlockInfo) {
    std::uint8_t* element = file + block.offset;
    for (std::uint32_t i = 0; i < block.count; ++i, element += block.elementSize) {
      std::reverse(element, element + block.elementSize);
    }
  }
}

bool InFileByteOrder(const std::uint8_t* file) {
  const std::uint8_t* version = file + kThresholdBlock;
  // The version is assembled little-endian whatever the host, so it reads as the expected version
  // only before a swap.
  return static_cast<std::uint16_t>(version[0] | (version[1] << 8)) == kThresholdVersion;
}

void ConvertToHostOrder(std::uint8_t* file, bool bigEndianHost) {
  // A little-endian host returns without touching the buffer.
  if (bigEndianHost && InFileByteOrder(file)) {
    ReverseBlockByteOrder(file);
  }
}

}  // namespace coco_file
