// Print-mode ids across the family builds.
//
// Tables in the engine are written once, in the family-u numbering of the
// print-mode ids; a family that renumbers (FamilySettings.h) has no ids 119
// to 121 and numbers every family-u id above 121 three lower. These two
// functions translate between the numberings at compile time or per page.
#pragma once

#include <cstdint>

#include "FamilySettings.h"

namespace vsd {

// This family's id of a family-u print-mode id; -1 when the family has none.
constexpr std::int32_t DescriptorFromFamilyU(std::int32_t u) {
  if (!family::kDescriptorsRenumbered || u < 119) return u;
  return u <= 121 ? -1 : u - 3;
}

// The family-u id of one of this family's print-mode ids.
constexpr std::int32_t DescriptorToFamilyU(std::int32_t own) {
  return (family::kDescriptorsRenumbered && own >= 119) ? own + 3 : own;
}

}  // namespace vsd
