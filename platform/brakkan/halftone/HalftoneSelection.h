// The selection table of EHalftoneModule: for each binary descriptor (and,
// for a few, the page's "UseAlternateModes") the routine that halftones the
// page, its pixel repeat (the row's numerator over the horizontal input
// resolution), two-pass flag, level shifts, plane-set code, debug-log
// lines and the page buffers it needs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/status/HPETypes.h"
#include "platform/brakkan/halftone/EHalftoneModule.h"

namespace brakkan_halftone {

enum class AlternateMatch : std::uint8_t {
  kAny,           // the row serves every alternate mode
  kOne,           // alternate mode 1 only
  kTwo,           // alternate mode 2 only
  kNotOne,        // every mode but 1
  kNeitherOneNorTwo,
};

// Bits of SelectionRow::errorRows, by ink slot.
constexpr std::uint16_t SlotBit(InkSlot s) { return static_cast<std::uint16_t>(1u << s); }
inline constexpr std::uint16_t kRowsK = SlotBit(kSlotK);
inline constexpr std::uint16_t kRowsCMYK = SlotBit(kSlotC) | SlotBit(kSlotM) | SlotBit(kSlotY) | kRowsK;
inline constexpr std::uint16_t kRowsCMYcmK = kRowsCMYK | SlotBit(kSlotc) | SlotBit(kSlotm);
inline constexpr std::uint16_t kRowsCcMmYyK = kRowsCMYcmK | SlotBit(kSloty);
inline constexpr std::uint16_t kRowsAll = kRowsCcMmYyK | SlotBit(kSlotcd) | SlotBit(kSlotmd);

struct SelectionRow {
  std::int32_t descriptors[2];  // the descriptors the row serves (0: none)
  AlternateMatch alternate;
  const char* routineName;
  EHalftoneModule::Routine routine;
  std::uint8_t contonePlanes;        // planes of the contone line the routine reads
  std::uint32_t numerator;           // NumPix = numerator / horizontal input resolution
  std::uint16_t twoPass;
  std::uint16_t shiftCMY, shiftcmy, shiftK;
  bool blackOnly;  // sets ShiftK alone; ShiftCMY and Shiftcmy keep the last page's values
  tagHPERasterFormatType planeSetCode;
  const char* debugLines[2];  // written to the debug log (second may be null)
  std::uint8_t planes;        // output planes allocated
  std::uint16_t errorRows;    // error rows allocated, by slot bit
  bool wideColourRows;        // the six colour rows get 4 bytes an output pixel + 8
};

extern const SelectionRow kSelectionRows[];
extern const std::size_t kSelectionRowCount;

// The row of a descriptor and alternate mode; null when there is none.
const SelectionRow* FindSelectionRow(std::int32_t descriptor, std::uint16_t alternateMode);

}  // namespace brakkan_halftone
