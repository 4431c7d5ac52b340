// The phase-split table of a lattice routine: for each input level v, the
// level each of its P lattices diffuses (entry v x P + k for lattice k).
// Level 0 gives 0 everywhere, a level at or above the threshold T gives
// itself everywhere, and a level between deals P x v out group after group
// in the routine's deal order, the entries of a group rising together until
// each holds T.
#pragma once

#include <cstdint>

namespace hollund_halftone {

// The deal orders, by the P and T of the routines that use them.
enum class DealOrder : std::uint8_t {
  kNone,    // a plain routine: no table
  kTwo,     // P 2: [0], [1]
  kFour,    // P 4: [0], [2], [1], [3]
  kFourPaired,  // P 4: [0], [2], [1, 3]
  kEight,   // P 8: [0], [4], [2], [6], [1, 5], [3, 7]
  kSixteen, // P 16: [0, 8], [4, 12], [2, 10], [6, 14], [1, 9], [5, 13], [3, 11], [7, 15]
};

struct PhaseSplitRule {
  std::uint8_t phases;     // P
  std::uint8_t threshold;  // T
  DealOrder order;
};

// Clears the 256 x rule.phases bytes of `table` and fills them by the rule.
void FillPhaseSplit(std::uint8_t* table, const PhaseSplitRule& rule);

}  // namespace hollund_halftone
