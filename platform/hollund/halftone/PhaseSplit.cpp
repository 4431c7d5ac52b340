// See PhaseSplit.h.
#include "platform/hollund/halftone/PhaseSplit.h"

#include <cstring>

namespace hollund_halftone {
namespace {

// These are one or two lattice entries that rise together, each up to T.
struct Group {
  std::uint8_t count;
  std::uint8_t entry[2];
};
struct Order {
  std::uint8_t groups;
  Group group[8];
};

// An unknown or kNone order gives zero groups, so every level below T stays 0.
Order OrderOf(DealOrder d) {
  switch (d) {
    case DealOrder::kTwo: return {2, {{1, {0}}, {1, {1}}}};
    case DealOrder::kFour: return {4, {{1, {0}}, {1, {2}}, {1, {1}}, {1, {3}}}};
    case DealOrder::kFourPaired: return {3, {{1, {0}}, {1, {2}}, {2, {1, 3}}}};
    case DealOrder::kEight: return {6, {{1, {0}}, {1, {4}}, {1, {2}}, {1, {6}}, {2, {1, 5}}, {2, {3, 7}}}};
    case DealOrder::kSixteen:
      return {8, {{2, {0, 8}}, {2, {4, 12}}, {2, {2, 10}}, {2, {6, 14}}, {2, {1, 9}}, {2, {5, 13}}, {2, {3, 11}},
                  {2, {7, 15}}}};
    case DealOrder::kNone: break;
  }
  return {0, {}};
}

}  // namespace

void FillPhaseSplit(std::uint8_t* table, const PhaseSplitRule& rule) {
  const unsigned P = rule.phases, T = rule.threshold;
  // Zeroing first leaves level 0, and any entry the deal never reaches, at 0.
  std::memset(table, 0, 256u * P);
  const Order order = OrderOf(rule.order);
  for (unsigned v = 1; v < 256; ++v) {
    std::uint8_t* entry = table + v * P;
    if (v >= T) {
      for (unsigned k = 0; k < P; ++k) entry[k] = static_cast<std::uint8_t>(v);
      continue;
    }
    // For example, with P 4, T 64 and kFourPaired, level 40 deals 160: [0] takes 64, [2] takes 64,
    // and [1, 3] takes 16 each.
    unsigned left = P * v;
    for (unsigned g = 0; g < order.groups && left > 0; ++g) {
      const Group& group = order.group[g];
      // The share is capped at count x T and divided evenly, truncating, so an odd share of 33
      // gives a pair 16 each.
      const unsigned share = left < group.count * T ? left : group.count * T;
      for (unsigned i = 0; i < group.count; ++i) entry[group.entry[i]] = static_cast<std::uint8_t>(share / group.count);
      left -= share;
    }
  }
}

}  // namespace hollund_halftone
