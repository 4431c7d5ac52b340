// The print mode of a page as the swath-building side receives it.
//
// The settings object chooses a print-mode id for the job and writes it,
// with the planes, passes and resolutions of both cartridge slots, into the
// descriptor block of every start-of-page message. The swath builder reads
// the block into a tagBinaryDescriptorInfo (a missing key reads as 0) and
// hands it to the print controller, which passes a copy to the print-mode
// object's SetMode for every page.
#pragma once

#include <cstdint>

#include "engine/core/status/HPETypes.h"

// The page's print-mode id ("CMYKBinaryDescriptor"), signed 32-bit. The
// values are used by number.
enum tagBinaryCMYKDescriptor : std::int32_t {};

struct tagBinaryDescriptorInfo {
  tagBinaryCMYKDescriptor CMYKBinaryDescriptor;  // "CMYKBinaryDescriptor"
  std::int32_t FileType;                         // "FileType": plane set of the raster
  tagHPECartridgeType Slot1Type;
  tagHPECartridgeType Slot2Type;
  std::uint16_t Slot1NumberOfPlanes;
  std::uint16_t Slot2NumberOfPlanes;
  std::uint16_t Slot1NumPasses;
  std::uint16_t Slot2NumPasses;
  std::uint32_t Slot1VerticalRes;
  std::uint32_t Slot2VerticalRes;
  std::uint32_t Slot1HorizontalRes;
  std::uint32_t Slot2HorizontalRes;
  std::uint32_t Slot1VerticalInputRes;
  std::uint32_t Slot2VerticalInputRes;
  std::uint32_t Slot1HorizontalInputRes;
  std::uint32_t Slot2HorizontalInputRes;
};
