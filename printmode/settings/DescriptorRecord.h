// The record of one print mode as the settings objects write it into the
// descriptor property set: the raster's plane set ("FileType"), the printed
// and the input resolutions, passes and bit planes of both cartridge slots.
// Each print-mode plug-in keeps the table of the modes it can choose; the
// swath builder, the command generator and dot management read the record
// back from every start-of-page message.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vsd::printmode {

struct SlotRecord {
  std::uint32_t verticalRes, horizontalRes;            // printed, dpi
  std::uint32_t verticalInputRes, horizontalInputRes;  // of the raster data, dpi
  std::uint32_t passes;
  std::uint32_t planes;
};

struct DescriptorRecord {
  std::int32_t descriptor;  // "CMYKBinaryDescriptor"
  std::int32_t fileType;
  std::uint32_t planes;     // both slots together
  SlotRecord slot1, slot2;
};

// Shorthands for a slot printing at its own input resolution.
constexpr SlotRecord Same(std::uint32_t v, std::uint32_t h, std::uint32_t passes, std::uint32_t planes) {
  return {v, h, v, h, passes, planes};
}

// The record of a descriptor in a table whose first entry is that of 1 (no
// mode fits); the first entry for a descriptor without one.
template <std::size_t N>
constexpr const DescriptorRecord& FindRecord(const DescriptorRecord (&table)[N], std::int32_t descriptor) {
  for (const DescriptorRecord& r : table) {
    if (r.descriptor == descriptor) return r;
  }
  return table[0];
}

}  // namespace vsd::printmode
