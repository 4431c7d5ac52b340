// The Quessa print-mode table as data: one row per mode set-up with its
// geometry (queues, passes, resolution factors, steps, swath types, splits,
// speeds, bottom-of-page schedule) and its shingle modes, segment orders
// and special rules, and the map from page descriptor to set-up. One
// function of the print-mode object (QuessaPrintModeInfo::ApplyMode) writes
// a row into the members.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vsd::quessa {

// Shingle-mode entry the set-up leaves as the previous page left it.
inline constexpr std::uint8_t kKept = 0;
// Print speed that depends on the sub-family (kSlowSpeedSubFamilies).
inline constexpr std::uint16_t kSubFamilySpeed = 0;
inline constexpr std::uint32_t kSlowSpeedSubFamilies[] = {14, 15, 30, 31, 32, 33, 41};

// Swath-offset cycle of the 4800-dpi modes, given to the heads it names.
inline constexpr std::uint8_t kSwathOffsetCycle[8] = {0, 0, 1, 1, 2, 2, 3, 3};

struct ModeSetup {
  const char* name;
  std::uint8_t queues[2];  // 0: head idle
  std::uint8_t passes[2];
  std::uint8_t factors[2];     // resolution factors; firing resolution = 300 x factor
  std::uint8_t stepDivisor;    // step i = head height / divisor + stepAdjust[i]
  std::int8_t stepAdjust[2];
  std::uint8_t stepSlot;       // head whose height the steps divide
  std::uint8_t swathTypes;     // 0: slot 1 only, 1: slot 2 only, 2: slot 1 then slot 2
  std::uint8_t onePass;        // one step instead of two
  std::uint8_t split[2];
  std::uint16_t speed[2];
  std::uint16_t bopStep;
  std::uint32_t bopZone;
  std::uint8_t bopMode;
  bool slot1DirectionOnly;     // slot 2's direction type is left as it stands
  std::uint8_t shingleRtoL1[3];
  std::uint8_t shingleRtoL2[2];
  std::uint8_t shingleLtoR2[2];
  std::uint8_t segmentOrderSize[2];
  std::uint8_t segmentOrder[2][8];
  std::uint8_t nozzleTypes[2];
  bool doubleBottom;           // 300-dpi colour modes: bottom line doubled, 600 rows per inch reported
  std::uint8_t cycleHeads;     // heads with the swath-offset cycle: 0 none, 1 slot 1, 2 both
};

struct DescriptorEntry {
  std::int16_t descriptor;
  std::uint8_t setup;          // row of kModeSetups
  std::uint8_t slot1Factor;    // 0: the set-up's own
};

extern const ModeSetup kModeSetups[];
extern const std::size_t kModeSetupCount;
extern const DescriptorEntry kDescriptorMap[];
extern const std::size_t kDescriptorMapCount;

// The map entry of a descriptor; null when no set-up runs for it (not
// listed, or above 150).
const DescriptorEntry* FindDescriptor(std::int32_t descriptor);

}  // namespace vsd::quessa
