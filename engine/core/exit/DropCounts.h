// The drop-count record that GetDropCounts hands to the caller: for each
// cartridge slot (slot 1 first) its cartridge type, colour order and six
// drop counts, 16 unsigned 32-bit values in the order of the QDropCounts
// properties. A plain record, so a C caller can hold one.
#pragma once

#include <stdint.h>

typedef struct tagSlotDropCounts {
  uint32_t b4CartridgeType;         // a tagHPECartridgeType value
  uint32_t b4ColorOrderDescriptor;  // a CD_ value (tagHPEColorOrderDescriptorType)
  uint32_t ab4DropCount[6];         // drop counts 1 to 6
} tagSlotDropCounts;

typedef struct tagDropCounts {
  tagSlotDropCounts Slot[2];
} tagDropCounts;

#ifdef __cplusplus
static_assert(sizeof(tagDropCounts) == 16 * sizeof(uint32_t), "16 packed 32-bit values");
#endif
