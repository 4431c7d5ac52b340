// The Torvesh print modes as data: one row per mode set-up with the values
// it gives the print-mode object (paper-advance steps as a fraction of a
// head's height, the swath-type cycle, directions, bottom-of-page step, the
// per-head queues, drops, nozzle types, speeds and passes, the shingle mode
// tables and the segment orders), the page rules that modify some rows, and
// the choice of a mode from the page's descriptor. TorveshPrintModeInfo
// applies a row at every SetMode.
#pragma once

#include <cstdint>

namespace vsd::torvesh {

// A table entry the mode leaves as it was.
inline constexpr std::int16_t kKeep = -1;

enum Mode : std::uint8_t {
  kCcMmYy_2400x1200_cmK_4800x1200_16passDualHead,
  kCcMmYy_2400x1200_cmK_4800x1200_16pass,
  kCcMmYyK_4800x1200_16pass,
  kK_4800x1200_16pass,
  kCcMmYyK_4800x600_8pass,
  kK_4800x600_8pass,
  kCcMmYycmK_1200x1200_8passDualHead,
  kCcMmYycmK_1200x1200_8pass,
  kCcMmYyK_1200x1200_8passDualHeadAlt6,
  kCcMmYyK_1200x1200_8passDualHeadAlt3,
  kCcMmYyK_1200x1200_8passDualHead,
  kCcMmYyK_1200x1200_8pass,
  kCcMmYy_1200x1200_8pass,
  kCcMmYyK_1200x1200_4passDualHeadAlt5,
  kCcMmYyK_1200x1200_4passDualHead,
  kCcMmYy_1200x1200_4pass_K_1200x1200_2pass,
  kCcMmYyK_1200x1200_4pass,
  kCcMmYy_1200x1200_4pass,
  kK_1200x1200_4pass,
  kCcMmYyK_1200x600_4pass,
  kK_1200x600_2pass,
  kK_1200x600_4pass,
  kCCccMMmmYYyyccmmKK_600x600_4passDualHead,
  kCCccMMmmYYyyccmmKK_600x600_4pass,
  kCcMmYyccmmKK_600x600_4passDualHead,
  kCcMmYycmK_600x600_1pass,
  kCCccMMmmYYyyccmmKK_600x600_2pass,
  kCcMmYyccmmKK_600x600_2pass,
  kCCccMMmmYYyyK_600x600_4passDualHeadAlt2,
  kCCccMMmmYYyyK_600x600_4passDualHeadAlt1,
  kCCccMMmmYYyyK_600x600_4passDualHead,
  kCCccMMmmYYyyK_600x600_4pass,
  kCCccMMmmYYyy_600x600_4pass,
  kCcMmYyK_600x600_2passDualHeadAlt4,
  kCcMmYyK_600x600_4passDualHead,
  kCcMmYyK_600x600_2pass,
  kCcMmYy_600x600_2pass,
  kCcMmYyK_600x600_1pass,
  kK_600x600_2pass,
  kK_600x600_1pass,
  kCcMmYyccmmKK_600x600_1passFast,
  kCcMmYyK_600x600_1passFast,
  kCcMmYy_600x600_1passFast,
  kK_600x600_1passFast,
  kCMYcmK_300x600_1passDualHead,
  kCMYcmK_300x600_1pass,
  kCMYK_300x600_1passDualHead,
  kCMYK_300x600_1pass,
  kCMY_300x600_1pass,
  kK_300x600_1pass,
  kCcMmYy_4800x1200_16pass,
  kModeCount,
  kNoMode = kModeCount,  // a descriptor without a set-up
};

struct ModeSetup {
  const char* name;
  std::uint8_t heightSlot;     // the head whose total height H the steps divide
  std::uint8_t heightDivisor;  // steps are H / this plus an adjust (1, 2, 4 or 8)
  std::uint8_t numSteps;
  std::int8_t stepAdjust[2];
  std::uint8_t numSwathTypes;
  std::uint8_t writtenSwathTypes;  // entries past these keep their values
  std::uint8_t swathTypes[40];
  std::int16_t direction[2];  // 0 both ways, 1 left to right, 2 right to left; kKeep
  struct {
    std::uint16_t step;  // the single bottom-of-page step
    std::uint16_t zone;  // rows
    std::uint8_t mode;
  } bop;
  std::uint8_t queues[2];
  std::uint8_t drops[2];
  std::uint8_t nozzleTypes[2];
  std::uint8_t combine[2];
  std::uint16_t speed[2];
  std::uint8_t passes[2];
  std::uint8_t factor[2];
  std::uint8_t onePass;
  // Shingle modes: right to left, second right to left, left to right,
  // second left to right; slot 1 colours 0-2, then slot 2 colours 0-2.
  std::int16_t shingle[4][6];
  std::uint8_t segmentSize[2];
  std::uint8_t segment[2][16];
};

extern const ModeSetup kModes[kModeCount];

// What the choice of a set-up reads besides the descriptor.
struct ModeChoice {
  std::int32_t descriptor;
  bool dualHead;
  std::uint8_t alternate;
  std::uint32_t subFamily;
};

// The set-up of a page; kNoMode for a descriptor that has none.
Mode SelectMode(const ModeChoice& choice);

}  // namespace vsd::torvesh
