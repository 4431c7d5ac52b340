// The print modes the Torvesh settings object can choose, each with its
// record (DescriptorRecord.h): plane set, printed and input resolutions,
// passes and bit planes of both cartridge slots.
#pragma once

#include "printmode/settings/DescriptorRecord.h"

namespace vsd::printmode {

// Records of the modes the settings object chooses; 1 means that no mode
// fits the job. Passes of a slot without planes are kept as they are: the
// print modes read them.
inline constexpr DescriptorRecord kDescriptorRecords[] = {
    {1, 10, 0, Same(0, 0, 0, 0), Same(0, 0, 0, 0)},
    {5, 10, 1, {600, 300, 300, 300, 0, 0}, {600, 300, 300, 300, 1, 1}},
    {6, 11, 3, {600, 300, 300, 300, 1, 3}, {600, 300, 300, 300, 1, 0}},
    {7, 12, 4, {600, 300, 300, 300, 1, 3}, {600, 300, 300, 300, 1, 1}},
    {8, 10, 1, Same(600, 600, 0, 0), Same(600, 600, 1, 1)},
    {14, 10, 1, Same(600, 600, 0, 0), Same(600, 600, 2, 1)},
    {19, 16, 6, Same(600, 600, 2, 6), Same(600, 600, 0, 0)},
    {20, 17, 7, Same(600, 600, 2, 6), Same(600, 600, 2, 1)},
    {33, 18, 12, Same(600, 600, 4, 12), Same(600, 600, 0, 0)},
    {34, 19, 13, Same(600, 600, 4, 12), Same(600, 600, 4, 1)},
    {41, 10, 1, Same(600, 1200, 4, 0), Same(600, 1200, 4, 1)},
    {48, 10, 1, Same(1200, 1200, 4, 0), Same(1200, 1200, 4, 1)},
    {51, 16, 6, Same(1200, 1200, 4, 6), Same(1200, 1200, 0, 0)},
    {52, 16, 6, Same(1200, 1200, 8, 6), Same(1200, 1200, 0, 0)},
    {53, 17, 7, Same(1200, 1200, 4, 6), Same(1200, 1200, 4, 1)},
    {54, 17, 7, Same(1200, 1200, 8, 6), Same(1200, 1200, 8, 1)},
    {79, 10, 1, {1200, 4800, 1200, 2400, 0, 0}, {1200, 4800, 1200, 2400, 16, 1}},
    {83, 16, 6, {1200, 4800, 1200, 2400, 16, 6}, {1200, 4800, 1200, 2400, 0, 0}},
    {104, 15, 6, {600, 300, 300, 300, 1, 3}, {600, 300, 300, 300, 1, 3}},
    {106, 24, 18, Same(600, 600, 4, 12), Same(600, 600, 4, 6)},
    {108, 23, 9, Same(1200, 1200, 8, 6), Same(1200, 1200, 8, 3)},
    // The photo slot of this mode takes its data at the printed resolution.
    {109, 23, 9, {1200, 4800, 1200, 2400, 16, 6}, Same(1200, 4800, 16, 3)},
    {111, 25, 12, Same(600, 600, 2, 6), Same(600, 600, 2, 6)},
    // The fast one-pass modes carry the values of their slower siblings.
    {112, 10, 1, Same(600, 600, 0, 0), Same(600, 600, 1, 1)},
    {113, 16, 6, Same(600, 600, 2, 6), Same(600, 600, 0, 0)},
    {114, 17, 7, Same(600, 600, 2, 6), Same(600, 600, 2, 1)},
    {115, 25, 12, Same(600, 600, 2, 6), Same(600, 600, 2, 6)},
};

// The record of a descriptor; that of 1 for a descriptor without one.
constexpr const DescriptorRecord& RecordOf(std::int32_t descriptor) {
  return FindRecord(kDescriptorRecords, descriptor);
}

}  // namespace vsd::printmode
