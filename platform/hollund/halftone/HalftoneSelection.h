// The two tables the family-r halftoning element works from, as data.
//
// Selection rows: which routine a page gets, from its "CMYKBinaryDescriptor"
// and, for some descriptors, its "DovoVovo" and "UseAlternateModes"
// properties (tried in the order written; "DovoVovo" is compared exactly,
// "UseAlternateModes" counts when not 0); with the row's numerator N (the
// pixel repeat is N / "HorizontalInputResolution"), the output format and
// the plane rows of the output.
//
// Construction rows: for each routine its base's ink set, its algorithm id
// (the number the dot-count file reports), its phase-split rule, the pixel
// repeats it can take, and how to build it with the page's values. A routine not built yet has no builder:
// the element refuses its pages like an unsupported descriptor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hollund/halftone/Halftone.h"
#include "platform/hollund/halftone/HalftoneBases.h"
#include "platform/hollund/halftone/PhaseSplit.h"

namespace hollund_halftone {

enum class RoutineId : std::uint8_t {
  K2_100, K2_050, K2_100_DovoVovo_2, K2_050_DovoVovo_4,
  CMY2_050, CMY2_100, CMY2_25_DovoVovo_4, CMY2_100_DovoVovo_4, CMY2_50_DovoVovo_8, CMY2_25Coupled,
  CMY2_100Coupled, CMY2_25_DovoVovo_16, CMY2_100_DovoVovo_2, CMY2_50_DovoVovo_2, CMY2_50_DovoVovo_4,
  CMYK22_100100, CMYK22_050100_Mixed, CMYK22_050100_Mixed_DovoVovo_2, CMYK22_100100_Mixed_DovoVovo_2,
  CMYK22_100075_Mixed_DovoVovo_4, CMYK22_100050, CMYK22_100075, CMYK22_100050_DovoVovo_4, CMYK22_050025_DovoVovo_8,
  CMYK22_050100_Mixed_DovoVovo_4, CMYcm22_050025_DovoVovo_8_2x4,
  CMYKcm22_100050, CMYKcm22_050050, CMYKcm22_100050Coupled, CMYKcm22_025012Coupled, CMYKcm22_100050_DovoVovo_4,
  CMYKcm22_050025_DovoVovo_8_4x2, CMYKcm22_050025_DovoVovo_8_2x4, CMYKcm22_050050_DovoVovo_2,
  CMYKcm22_050050_DovoVovo_4,
  kCount
};

enum class Condition : std::uint8_t {
  kAny,         // the descriptor's only row, or its last
  kDovoVovo1,   // "DovoVovo" = 1
  kDovoVovo2,   // "DovoVovo" = 2
  kDovoVovo16,  // "DovoVovo" = 16
  kAlternate,   // "UseAlternateModes" not 0
};

// Output formats (tagHPERasterFormatType values).
enum : std::uint8_t { kFormatK = 11, kFormatCMY = 12, kFormatCMYK = 13, kFormatCMYcmK = 16 };

struct SelectionRow {
  std::int32_t descriptors[2];  // the second 0 when the row has one
  std::uint32_t numerator;      // N
  Condition condition;
  RoutineId routine;
  std::uint8_t format;
  std::uint8_t planes;          // plane rows of the output row
  bool doubleWidthCMY;          // C, M, Y planes at twice the width, K at the page's
};

inline constexpr std::size_t kSelectionRowCount = 44;
extern const SelectionRow kSelectionRows[kSelectionRowCount];

// The row for a page, or null when its descriptor has none.
const SelectionRow* FindSelectionRow(std::int32_t descriptor, std::uint32_t dovoVovo, std::uint32_t alternateModes);

// What the element gives a routine it builds.
struct PageValues {
  std::uint32_t outputRowBytes;
  std::uint32_t pixelRepeat;
  std::uint32_t inputWidth;
  std::uint32_t planeBytes[2];  // group 1 (C, M, Y), group 2 (K, c, m); one value for the K and CMY bases
  std::int32_t algorithmId;
};

// The pixel repeats a routine can take: a lattice steps its error rows one
// entry per column of a phase, so a repeat that does not fill its column
// phases evenly, or that leaves its rows shorter than the columns it walks,
// would run past their ends.
struct RepeatRule {
  std::uint8_t multipleOf;
  std::uint8_t least;
  constexpr bool Takes(std::uint32_t m) const { return m >= least && m % multipleOf == 0; }
};

struct ConstructionRow {
  RoutineId routine;
  const char* name;
  InkSet inks;  // the base's ink set: the contone planes a row holds
  std::int32_t algorithmId;
  PhaseSplitRule phaseSplit;
  RepeatRule repeats;
  // A new routine (owned by the caller) with the page's values and its
  // phase-split table, or null when it cannot be allocated; null for a
  // routine not built yet.
  Halftone* (*build)(const PageValues& values, const PhaseSplitRule& rule);
};

inline constexpr std::size_t kConstructionRowCount = static_cast<std::size_t>(RoutineId::kCount);
extern const ConstructionRow kConstructionRows[kConstructionRowCount];

const ConstructionRow& ConstructionOf(RoutineId routine);

}  // namespace hollund_halftone
