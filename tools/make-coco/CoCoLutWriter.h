// Writes calibration files "coco.lut": the package ships no such file, so
// its callers (make-coco, the tests, the main job) describe one
// (CoCoLutContents) and the writer lays it out byte for byte as the file
// format has it (26540 bytes, multi-byte values little-endian, whatever the
// host), with its own offsets rather than the product's layout table, so
// the two check each other.
//
// DefaultCoCoLutContents() is a complete, usable file:
//   - identity curves and grid-coordinate maps;
//   - the first reference set from NominalPrinter(), the second from
//     TargetPrinter() (InkPrinterModel.h);
//   - model data whose linear coefficients at each node of the 5 x 5 x 5
//     grid are the inverse of the nominal printer's Jacobian there (the ink
//     level change that moves the print by a Lab residual), divisor 100;
//     the product terms are 0 (divisor 1000);
//   - one-head coefficient table (paper p, class q) filled with
//     100 - 4p - 2q, so each table is told apart by its value;
//   - check thresholds of version 19, see DefaultThresholds();
//   - photo-head blocks filled with distinct values (no stage reads them).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/hollund/coco/CoCoTypes.h"

namespace vsd::cocowriter {

inline constexpr std::size_t kCoCoLutSize = 26540;

struct CoCoLutContents {
  std::uint8_t curves[3][256];    // cyan, magenta, yellow
  std::uint8_t gridMaps[3][256];  // cyan, magenta, yellow
  std::array<tagLAB, 57> firstReference;
  std::array<tagLAB, 57> secondReference;
  std::int16_t modelDivisors[6];
  std::int16_t modelCoefficients[125][18];
  std::uint8_t oneHeadCoefficients[8][2][375];  // [paper index][high quality]
  std::array<tagLAB, 49> photoFirstReference;
  std::array<tagLAB, 49> photoSecondReference;
  std::int16_t photoModel[978];
  std::uint8_t twoHeadCoefficients[8][2][605];
  std::uint16_t thresholdVersion;
  float thresholds[55];
  std::uint16_t photoThresholdVersion;
  float photoThresholds[22];
};

// T0 (mean-ΔE limit) 6; single-ink ramp steps T1..T9 6; cube ramp steps
// T13..T21 8; neutral ramp steps T22..T24 6; near-neutral limits T28..T30
// 10; paper limits T31..T33 3. The thresholds no check reads hold 1000 + i.
std::array<float, 55> DefaultThresholds();

CoCoLutContents DefaultCoCoLutContents();

// The file's bytes.
std::vector<std::uint8_t> WriteCoCoLut(const CoCoLutContents& contents);

}  // namespace vsd::cocowriter
