// The selection rows of EHalftoneModule (see HalftoneSelection.h).
#include "platform/brakkan/halftone/HalftoneSelection.h"

namespace brakkan_halftone {
namespace {

using M = EHalftoneModule;
using A = AlternateMatch;

// Lets the table write each plane-set code as a plain number; the value is cast unchanged, with no
// check that the enum names it.
constexpr tagHPERasterFormatType Code(int v) { return static_cast<tagHPERasterFormatType>(v); }

}  // namespace

// FindSelectionRow searches this table front to back. Each row names up to two descriptors. A
// second descriptor of 0 is a filler that never matches, because FindSelectionRow refuses
// descriptor 0. A descriptor sits either in one kAny row or in a group of rows whose alternate
// rules split the modes without overlap (52, 54 and 108: one, two, neither; 83 and 109: one, not
// one). So any mode value finds exactly one row, and reordering rows changes no result; a new row
// must keep that split. The inner brace pair holds the debug-log lines for the row, and a null one
// is skipped.
const SelectionRow kSelectionRows[] = {
    // Black only: ShiftK alone.
    {{5, 0}, A::kAny, "K2QDSD_100", &M::K2QDSD_100, 1, 300, 0, 0, 0, 4, true, Code(11),
     {"BinaryDescriptor = K_300x600_1Pass", nullptr}, 1, kRowsK, false},
    {{8, 14}, A::kAny, "K2QDSD_100", &M::K2QDSD_100, 1, 600, 0, 0, 0, 4, true, Code(11),
     {"BinaryDescriptor = K_600x600_1Pass", "BinaryDescriptor = K_600x600_2Pass"}, 1, kRowsK, false},
    {{112, 0}, A::kAny, "K2QDSD_50_Fast", &M::K2QDSD_50_Fast, 1, 600, 0, 0, 0, 3, true, Code(11),
     {"BinaryDescriptor = K_600x600_1Pass", "BinaryDescriptor = K_600x600_2Pass"}, 1, kRowsK, false},
    {{41, 0}, A::kAny, "K2QDSD_25", &M::K2QDSD_25, 1, 1200, 1, 0, 0, 2, true, Code(11),
     {"BinaryDescriptor = K_1200x600_4Pass", nullptr}, 1, kRowsK, false},
    {{48, 0}, A::kAny, "K2QDSD_25", &M::K2QDSD_25, 1, 1200, 0, 0, 0, 2, true, Code(11),
     {"BinaryDescriptor = K_1200x1200_4Pass", nullptr}, 1, kRowsK, false},
    {{79, 0}, A::kAny, "K2QDSD_6_25", &M::K2QDSD_6_25, 1, 2400, 1, 0, 0, 0, true, Code(11),
     {"BinaryDescriptor = K_4800x1200_16Pass", nullptr}, 1, kRowsK, false},

    // Full strength, merged dark and light levels.
    {{6, 0}, A::kAny, "CMY22QDSD_100", &M::CMY22QDSD_100, 6, 300, 0, 4, 4, 4, false, Code(12),
     {"BinaryDescriptor = CMY_300x600_1Pass", nullptr}, 4, kRowsCMYK, false},
    {{7, 0}, A::kAny, "CMYK22QDSD_100_100", &M::CMYK22QDSD_100_100, 7, 300, 0, 4, 4, 4, false, Code(13),
     {"BinaryDescriptor = CMYK_300x600_1Pass", nullptr}, 4, kRowsCMYK, false},
    {{104, 0}, A::kAny, "CMYKcm22QDSD_100_100", &M::CMYKcm22QDSD_100_100, 9, 300, 0, 4, 4, 4, false, Code(16),
     {"BinaryDescriptor = CMYcmK_300x600_1Pass", nullptr}, 6, kRowsCMYcmK, false},

    // Light-ink sets.
    {{19, 0}, A::kAny, "CcMmYy22QDSD_100_50", &M::CcMmYy22QDSD_100_50, 7, 600, 0, 4, 3, 4, false, Code(17),
     {"BinaryDescriptor = CcMmYy_600x600_2Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{51, 0}, A::kAny, "CcMmYy22QDSD_25_25", &M::CcMmYy22QDSD_25_25, 7, 1200, 0, 2, 2, 3, false, Code(17),
     {"BinaryDescriptor = CcMmYyK_1200x1200_4Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{52, 0}, A::kOne, "CcMmYy22QDSD_50_50_1x2", &M::CcMmYy22QDSD_50_50_1x2, 6, 600, 0, 3, 3, 3, false, Code(17),
     {"BinaryDescriptor = CcMmYyK_1200x1200_8Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{52, 0}, A::kNeitherOneNorTwo, "CcMmYy22QDSD_25_25", &M::CcMmYy22QDSD_25_25, 7, 1200, 0, 2, 2, 2, false, Code(17),
     {"BinaryDescriptor = CcMmYyK_1200x1200_8Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{113, 0}, A::kAny, "CcMmYy22QDSD_25_25_Fast", &M::CcMmYy22QDSD_25_25_Fast, 7, 600, 0, 2, 2, 3, false, Code(17),
     {"BinaryDescriptor = CcMmYy_600x600_2Pass", nullptr}, 7, kRowsCcMmYyK, false},

    // Coupled light cyan and light magenta.
    {{83, 0}, A::kOne, "CcMmYy22QDSD_12_5_25_Coupled", &M::CcMmYy22QDSD_12_5_25_Coupled, 7, 2400, 0, 1, 2, 1, false, Code(17),
     {"BinaryDescriptor = CcMmYyK_4800x1200_16Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{83, 0}, A::kNotOne, "CcMmYy22QDSD_25_50_Coupled", &M::CcMmYy22QDSD_25_50_Coupled, 7, 1200, 0, 2, 3, 2, false, Code(17),
     {"BinaryDescriptor = CcMmYyK_4800x1200_16Pass", nullptr}, 7, kRowsCcMmYyK, false},

    // Plane pairs: one and two drops.
    {{33, 0}, A::kAny, "CcMmYy32QDSD_100_100", &M::CcMmYy32QDSD_100_100, 6, 600, 0, 4, 4, 4, false, Code(19),
     {"BinaryDescriptor = CCccMMmmYYyy_600x600_4Pass", nullptr}, 13, kRowsCcMmYyK, true},
    {{52, 0}, A::kTwo, "CcMmYy32QDSD_100_100", &M::CcMmYy32QDSD_100_100, 6, 600, 0, 4, 4, 4, false, Code(19),
     {"BinaryDescriptor = CcMmYyK_1200x1200_8Pass", nullptr}, 13, kRowsCcMmYyK, false},
    {{34, 0}, A::kAny, "CcMmYyK32QDSD_100_100_100", &M::CcMmYyK32QDSD_100_100_100, 7, 600, 0, 4, 4, 4, false, Code(20),
     {"BinaryDescriptor = CCccMMmmYYyyK_600x600_4Pass", nullptr}, 13, kRowsCcMmYyK, true},
    {{54, 0}, A::kTwo, "CcMmYyK32QDSD_100_100_100", &M::CcMmYyK32QDSD_100_100_100, 7, 600, 0, 4, 4, 4, false, Code(20),
     {"BinaryDescriptor = CcMmYyK_1200x1200_8Pass", nullptr}, 13, kRowsCcMmYyK, false},
    {{106, 0}, A::kAny, "CCccMMmmYYyyKKccmm33QDSD_100_100_200", &M::CCccMMmmYYyyKKccmm33QDSD_100_100_200, 9, 600, 0, 4, 4, 5, false, Code(23),
     {"BinaryDescriptor = CCccMMmmYYyycmK_600x600_4Pass", nullptr}, 18, kRowsAll, false},
    {{108, 0}, A::kTwo, "CCccMMmmYYyyKKccmm33QDSD_100_100_200", &M::CCccMMmmYYyyKKccmm33QDSD_100_100_200, 9, 600, 0, 4, 4, 5, false, Code(26),
     {"BinaryDescriptor = CcMmYycmK_1200x1200_8Pass", nullptr}, 18, kRowsAll, false},

    // CcMmYyK, black at double strength.
    {{20, 0}, A::kAny, "CcMmYyK22QDSD_50_50_100", &M::CcMmYyK22QDSD_50_50_100, 7, 600, 0, 3, 3, 4, false, Code(18),
     {"BinaryDescriptor = CcMmYyK_600x600_2Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{53, 0}, A::kAny, "CcMmYyK22QDSD_25_25_50", &M::CcMmYyK22QDSD_25_25_50, 7, 1200, 0, 2, 2, 3, false, Code(18),
     {"BinaryDescriptor = CcMmYyK_1200x1200_4Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{114, 0}, A::kAny, "CcMmYyK22QDSD_25_25_50_Fast", &M::CcMmYyK22QDSD_25_25_50_Fast, 7, 600, 0, 2, 2, 3, false, Code(18),
     {"BinaryDescriptor = CcMmYyK_600x600_2Pass", nullptr}, 7, kRowsCcMmYyK, false},

    // CcMmYyK, black at equal strength.
    {{54, 0}, A::kOne, "CcMmYyK22QDSD_50_50_50_1x2", &M::CcMmYyK22QDSD_50_50_50_1x2, 7, 600, 0, 3, 3, 3, false, Code(18),
     {"BinaryDescriptor = CcMmYyK_1200x1200_8Pass", nullptr}, 7, kRowsCcMmYyK, false},
    {{54, 0}, A::kNeitherOneNorTwo, "CcMmYyK22QDSD_25_25_25", &M::CcMmYyK22QDSD_25_25_25, 7, 1200, 0, 2, 2, 2, false, Code(18),
     {"BinaryDescriptor = CcMmYyK_1200x1200_8Pass", nullptr}, 7, kRowsCcMmYyK, false},

    // CcMmYyKKccmm: three-level or thinned black group.
    {{111, 0}, A::kAny, "CcMmYyKKccmm23QDSD_50_50_200", &M::CcMmYyKKccmm23QDSD_50_50_200, 9, 600, 0, 3, 3, 5, false, Code(25),
     {"BinaryDescriptor = CcMmYyccmmKK_600x600_2Pass", nullptr}, 12, kRowsAll, false},
    {{115, 0}, A::kAny, "CcMmYyKKccmm23QDSD_25_25_50_Fast", &M::CcMmYyKKccmm23QDSD_25_25_50_Fast, 9, 600, 0, 2, 2, 3, false, Code(25),
     {"BinaryDescriptor = CcMmYyccmmKK_600x600_2Pass", nullptr}, 12, kRowsAll, false},

    // CcMmYyKcm.
    {{108, 0}, A::kOne, "CcMmYyKcm22QDSD_50_50_100_1x2", &M::CcMmYyKcm22QDSD_50_50_100_1x2, 9, 600, 0, 3, 3, 4, false, Code(24),
     {"BinaryDescriptor = CcMmYycmK_1200x1200_8Pass", nullptr}, 9, kRowsAll, false},
    {{108, 0}, A::kNeitherOneNorTwo, "CcMmYyKcm22QDSD_25_25_50", &M::CcMmYyKcm22QDSD_25_25_50, 9, 1200, 0, 2, 2, 3, false, Code(24),
     {"BinaryDescriptor = CcMmYycmK_1200x1200_8Pass", nullptr}, 9, kRowsAll, false},

    // Coupled CcMmYyKcm: two pairs.
    {{109, 0}, A::kOne, "CcMmYyKcm22QDSD_25_50_100_Coupled", &M::CcMmYyKcm22QDSD_25_50_100_Coupled, 9, 1200, 0, 2, 3, 4, false, Code(24),
     {"BinaryDescriptor = CcMmYycmK_4800x1200_16Pass", nullptr}, 9, kRowsAll, false},
    {{109, 0}, A::kNotOne, "CcMmYyKcm22QDSD_6_25_12_5_25_Coupled", &M::CcMmYyKcm22QDSD_6_25_12_5_25_Coupled, 9, 2400, 1, 0, 1, 2, false, Code(24),
     {"BinaryDescriptor = CcMmYycmK_4800x1200_16Pass", nullptr}, 9, kRowsAll, false},
};

// Taken from the array's size, so adding or removing a row above changes the search bound with no
// other edit.
const std::size_t kSelectionRowCount = sizeof kSelectionRows / sizeof kSelectionRows[0];

namespace {

// Tests the page's UseAlternateModes value against a row's rule. Mode 0 passes kAny, kNotOne and
// kNeitherOneNorTwo; mode 1 passes only kAny and kOne; mode 2 passes kAny, kTwo and kNotOne.
bool Matches(AlternateMatch m, std::uint16_t mode) {
  switch (m) {
    case AlternateMatch::kAny: return true;
    case AlternateMatch::kOne: return mode == 1;
    case AlternateMatch::kTwo: return mode == 2;
    case AlternateMatch::kNotOne: return mode != 1;
    case AlternateMatch::kNeitherOneNorTwo: return mode != 1 && mode != 2;
  }
  // Reached only for a value outside the five named rules, which then matches no row; it also
  // keeps every path returning a value.
  return false;
}

}  // namespace

// Returns the first row, in table order, whose descriptor pair holds the descriptor and whose rule
// accepts the mode, or null. Traced for descriptor 52: mode 1 gives CcMmYy22QDSD_50_50_1x2, mode 2
// gives CcMmYy32QDSD_100_100, and mode 0 or 3 gives CcMmYy22QDSD_25_25. EHalftoneModule calls it
// twice per page with the same arguments, once to take the routine and once to size the buffers,
// so both calls see the same row.
const SelectionRow* FindSelectionRow(std::int32_t descriptor, std::uint16_t alternateMode) {
  // Without this check, a page with no descriptor (StartPage reads 0 when the property is absent)
  // would match the first row whose unused second slot is 0. That is the K2QDSD_100 row for
  // descriptor 5, so the page would be halftoned as black only.
  if (descriptor == 0) return nullptr;
  for (std::size_t i = 0; i < kSelectionRowCount; ++i) {
    const SelectionRow& r = kSelectionRows[i];
    // Either slot may hold the descriptor; 14 only ever appears second, beside 8, and reaches the
    // same row.
    if ((r.descriptors[0] == descriptor || r.descriptors[1] == descriptor) && Matches(r.alternate, alternateMode))
      return &r;
  }
  // Null makes HalftoneGetRoutine return 0, and StartPage then fails the page with error 27 while
  // still passing its page start on.
  return nullptr;
}

}  // namespace brakkan_halftone
