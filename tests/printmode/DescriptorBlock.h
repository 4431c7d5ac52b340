// The descriptor block a print-mode test hands to SetMode for a page, made
// from a settings object's descriptor record the way the settings object
// writes it: the plane set and each slot's planes, passes and printed and
// input resolutions. The colour cartridge is in slot 1.
#pragma once

#include <cstdint>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "printmode/settings/DescriptorRecord.h"

namespace pmtest {

// The block of `descriptor` with `slot2` in slot 2, taking its values from
// `record` when that is the record of `recorded`; a record of another
// descriptor (the table's "no mode fits" entry) leaves the plane set, the
// planes and the passes 0 and every resolution `fallbackDpi`.
inline tagBinaryDescriptorInfo BlockFromRecord(std::int32_t descriptor, tagHPECartridgeType slot2,
                                               const vsd::printmode::DescriptorRecord& record, std::int32_t recorded,
                                               std::uint32_t fallbackDpi) {
  tagBinaryDescriptorInfo info{};
  info.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(descriptor);
  info.Slot1Type = CT_CMY;
  info.Slot2Type = slot2;
  if (record.descriptor == recorded) {
    const vsd::printmode::DescriptorRecord& r = record;
    info.FileType = r.fileType;
    info.Slot1NumberOfPlanes = static_cast<std::uint16_t>(r.slot1.planes);
    info.Slot2NumberOfPlanes = static_cast<std::uint16_t>(r.slot2.planes);
    info.Slot1NumPasses = static_cast<std::uint16_t>(r.slot1.passes);
    info.Slot2NumPasses = static_cast<std::uint16_t>(r.slot2.passes);
    info.Slot1VerticalRes = r.slot1.verticalRes, info.Slot2VerticalRes = r.slot2.verticalRes;
    info.Slot1HorizontalRes = r.slot1.horizontalRes, info.Slot2HorizontalRes = r.slot2.horizontalRes;
    info.Slot1VerticalInputRes = r.slot1.verticalInputRes, info.Slot2VerticalInputRes = r.slot2.verticalInputRes;
    info.Slot1HorizontalInputRes = r.slot1.horizontalInputRes;
    info.Slot2HorizontalInputRes = r.slot2.horizontalInputRes;
  } else {
    info.Slot1VerticalRes = info.Slot2VerticalRes = info.Slot1HorizontalRes = info.Slot2HorizontalRes = fallbackDpi;
    info.Slot1VerticalInputRes = info.Slot2VerticalInputRes = fallbackDpi;
    info.Slot1HorizontalInputRes = info.Slot2HorizontalInputRes = fallbackDpi;
  }
  return info;
}

}  // namespace pmtest
