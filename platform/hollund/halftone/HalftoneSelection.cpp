// The selection and construction rows of the family-r halftoning element
// (see HalftoneSelection.h).
#include "platform/hollund/halftone/HalftoneSelection.h"

#include <new>

#include "platform/hollund/halftone/EightPhaseRoutines.h"
#include "platform/hollund/halftone/LatticeRoutines.h"
#include "platform/hollund/halftone/PlainRoutines.h"
#include "platform/hollund/halftone/SixInkLatticeRoutines.h"

namespace hollund_halftone {
namespace {

// A new routine R with the page's values; its phase-split table filled when
// its base has one.
template <class R>
Halftone* Build(const PageValues& v, const PhaseSplitRule& rule) {
  // Nothrow allocation, so a routine that cannot be had gives null rather than throwing.
  R* r = new (std::nothrow) R;
  // The element's StartPage treats this null like a failed Initialize: it refuses the page with
  // error 8, "Can not create Halftone Buffer."
  if (r == nullptr) return nullptr;
  // Only page values are set here; the error rows stay unallocated until the element calls
  // Initialize, so a routine from Build must not be run before that.
  r->mOutputRowBytes = v.outputRowBytes;
  // The element computes this as the mode's resolution over the input resolution, for example 1200
  // / 300 = 4; it has already checked it against the routine's accepted repeats.
  r->mPixelRepeat = v.pixelRepeat;
  // The input width includes both oversprays: a printable width of 4800 with 16 pixels on each
  // side gives 4832.
  r->mInputWidth = v.inputWidth;
  // The algorithm id only reaches the dot-count file, and several routines share one, for example
  // 3009, 4002 and 6006.
  r->mAlgorithmId = v.algorithmId;
  // One plane-byte count per ink group: a K or CMY routine takes only planeBytes[0], while CMYK
  // and six-ink routines also take planeBytes[1]. For doubled C, M, Y, 1000 input pixels at repeat
  // 2 give 2000 columns, that is ((2000 - 1) >> 3) + 1 = 250 bytes, and the doubled group gets
  // 500.
  for (unsigned g = 0; g < R::kGroups; ++g) r->mPlaneBytes[g] = v.planeBytes[g];
  // if constexpr keeps this call out of single-phase routines, whose mPhaseSplit is a zero-length
  // array; the cast of rule to void that follows keeps those instantiations free of an
  // unused-parameter warning. For P phases it fills 256 x P entries from the row's rule.
  if constexpr (R::kPhases > 1) FillPhaseSplit(r->mPhaseSplit.data(), rule);
  (void)rule;
  // The element holds this pointer in a unique_ptr and deletes it through Halftone's virtual
  // destructor; the base's destructor frees the error rows.
  return r;
}

// The one routine built by its own constructor, which fills its own
// phase-split table.
Halftone* BuildCMY2_50_DovoVovo_8(const PageValues& v, const PhaseSplitRule&) {
  // Only the pixel repeat, output row bytes, input width and group-1 plane bytes reach this
  // constructor; the {8, 32, kEight} rule in its construction row is never read.
  return new (std::nothrow) CMY2_50_DovoVovo_8(v.pixelRepeat, v.outputRowBytes, v.inputWidth, v.planeBytes[0]);
}

// A kAny row matches every page, so in kSelectionRows it must come after its descriptor's
// conditional rows, or those rows would never be reached.
bool Matches(Condition c, std::uint32_t dovoVovo, std::uint32_t alternateModes) {
  switch (c) {
    case Condition::kAny: return true;
    // The DovoVovo tests are exact: a DovoVovo of 3 fulfils none of them and falls through to the
    // descriptor's kAny row.
    case Condition::kDovoVovo1: return dovoVovo == 1;
    case Condition::kDovoVovo2: return dovoVovo == 2;
    case Condition::kDovoVovo16: return dovoVovo == 16;
    // Any nonzero "UseAlternateModes" counts; 1 and 7 select alike.
    case Condition::kAlternate: return alternateModes != 0;
  }
  // Reached only for a value outside the enumerators; a row carrying such a value never matches.
  return false;
}

}  // namespace

// descriptors, N, condition, routine, format, plane rows, C, M, Y at double width
const SelectionRow kSelectionRows[kSelectionRowCount] = {
    {{2, 122}, 300, Condition::kAny, RoutineId::K2_100, kFormatK, 1, false},
    {{123, 0}, 600, Condition::kDovoVovo1, RoutineId::K2_100_DovoVovo_2, kFormatK, 1, false},
    {{123, 0}, 600, Condition::kAny, RoutineId::K2_100, kFormatK, 1, false},
    {{48, 124}, 1200, Condition::kDovoVovo1, RoutineId::K2_050_DovoVovo_4, kFormatK, 1, false},
    {{48, 124}, 1200, Condition::kAny, RoutineId::K2_050, kFormatK, 1, false},
    {{79, 0}, 1200, Condition::kAny, RoutineId::K2_050, kFormatK, 1, false},
    {{3, 6}, 300, Condition::kAny, RoutineId::CMY2_100, kFormatCMY, 3, false},
    {{93, 0}, 1200, Condition::kAny, RoutineId::CMY2_100, kFormatCMY, 3, false},
    {{149, 0}, 600, Condition::kDovoVovo2, RoutineId::CMY2_100, kFormatCMY, 3, false},
    {{149, 0}, 600, Condition::kAny, RoutineId::CMY2_100_DovoVovo_2, kFormatCMY, 3, false},
    {{49, 0}, 1200, Condition::kDovoVovo2, RoutineId::CMY2_100, kFormatCMY, 3, false},
    {{49, 0}, 1200, Condition::kAny, RoutineId::CMY2_100_DovoVovo_4, kFormatCMY, 3, false},
    {{80, 0}, 1200, Condition::kDovoVovo2, RoutineId::CMY2_100Coupled, kFormatCMY, 3, false},
    {{80, 0}, 1200, Condition::kAny, RoutineId::CMY2_100_DovoVovo_4, kFormatCMY, 3, false},
    {{130, 0}, 1200, Condition::kDovoVovo2, RoutineId::CMY2_050, kFormatCMY, 3, false},
    {{130, 0}, 1200, Condition::kAlternate, RoutineId::CMY2_50_DovoVovo_2, kFormatCMY, 3, false},
    {{130, 0}, 1200, Condition::kAny, RoutineId::CMY2_50_DovoVovo_4, kFormatCMY, 3, false},
    {{81, 119}, 2400, Condition::kDovoVovo2, RoutineId::CMY2_25Coupled, kFormatCMY, 3, false},
    {{81, 119}, 2400, Condition::kDovoVovo16, RoutineId::CMY2_25_DovoVovo_16, kFormatCMY, 3, false},
    {{81, 119}, 2400, Condition::kAny, RoutineId::CMY2_25_DovoVovo_4, kFormatCMY, 3, false},
    {{65, 0}, 2400, Condition::kAny, RoutineId::CMY2_50_DovoVovo_8, kFormatCMY, 3, false},
    {{4, 126}, 300, Condition::kAny, RoutineId::CMYK22_100100, kFormatCMY, 4, false},
    {{150, 0}, 600, Condition::kAny, RoutineId::CMYK22_100100_Mixed_DovoVovo_2, kFormatCMY, 4, false},
    {{127, 0}, 600, Condition::kDovoVovo2, RoutineId::CMYK22_050100_Mixed, kFormatCMY, 4, true},
    {{127, 0}, 600, Condition::kAlternate, RoutineId::CMYK22_050100_Mixed_DovoVovo_2, kFormatCMY, 4, true},
    {{127, 0}, 600, Condition::kAny, RoutineId::CMYK22_050100_Mixed_DovoVovo_4, kFormatCMY, 4, true},
    {{125, 0}, 1200, Condition::kAny, RoutineId::CMYK22_100050, kFormatCMYK, 4, false},
    {{50, 0}, 1200, Condition::kDovoVovo2, RoutineId::CMYK22_100050, kFormatCMYK, 4, false},
    {{50, 0}, 1200, Condition::kAny, RoutineId::CMYK22_100050_DovoVovo_4, kFormatCMYK, 4, false},
    {{128, 0}, 1200, Condition::kDovoVovo2, RoutineId::CMYK22_100075, kFormatCMYK, 4, false},
    {{128, 0}, 1200, Condition::kAny, RoutineId::CMYK22_100075_Mixed_DovoVovo_4, kFormatCMYK, 4, false},
    {{66, 0}, 2400, Condition::kAny, RoutineId::CMYK22_050025_DovoVovo_8, kFormatCMYK, 4, false},
    {{100, 0}, 1200, Condition::kAny, RoutineId::CMYKcm22_100050, kFormatCMYcmK, 6, false},
    {{104, 0}, 300, Condition::kAny, RoutineId::CMYKcm22_100050, kFormatCMYcmK, 6, false},
    {{55, 0}, 1200, Condition::kDovoVovo2, RoutineId::CMYKcm22_100050, kFormatCMYcmK, 6, false},
    {{55, 0}, 1200, Condition::kAny, RoutineId::CMYKcm22_100050_DovoVovo_4, kFormatCMYcmK, 6, false},
    {{129, 0}, 1200, Condition::kDovoVovo2, RoutineId::CMYKcm22_050050, kFormatCMYcmK, 6, false},
    {{129, 0}, 1200, Condition::kAlternate, RoutineId::CMYKcm22_050050_DovoVovo_2, kFormatCMYcmK, 6, false},
    {{129, 0}, 1200, Condition::kAny, RoutineId::CMYKcm22_050050_DovoVovo_4, kFormatCMYcmK, 6, false},
    {{85, 0}, 1200, Condition::kAny, RoutineId::CMYKcm22_100050Coupled, kFormatCMYcmK, 6, false},
    {{116, 0}, 2400, Condition::kAny, RoutineId::CMYKcm22_025012Coupled, kFormatCMYcmK, 5, false},
    {{69, 0}, 2400, Condition::kAny, RoutineId::CMYKcm22_050025_DovoVovo_8_4x2, kFormatCMYcmK, 6, false},
    {{121, 0}, 1200, Condition::kAny, RoutineId::CMYKcm22_050025_DovoVovo_8_2x4, kFormatCMYcmK, 6, false},
    {{118, 120}, 1200, Condition::kAny, RoutineId::CMYcm22_050025_DovoVovo_8_2x4, kFormatCMYcmK, 6, false},
};

// routine, name, base ink set, algorithm id, phase split (P, T, deal order),
// pixel repeats taken (a multiple of, at least), builder
const ConstructionRow kConstructionRows[kConstructionRowCount] = {
    {RoutineId::K2_100, "K2_100", InkSet::kK, 1000, {1, 0, DealOrder::kNone}, {1, 1}, &Build<K2_100>},
    {RoutineId::K2_050, "K2_050", InkSet::kK, 1001, {1, 0, DealOrder::kNone}, {1, 1}, &Build<K2_050>},
    {RoutineId::K2_100_DovoVovo_2, "K2_100_DovoVovo_2", InkSet::kK, 1003, {4, 48, DealOrder::kFour}, {1, 1}, &Build<K2_100_DovoVovo_2>},
    {RoutineId::K2_050_DovoVovo_4, "K2_050_DovoVovo_4", InkSet::kK, 1004, {8, 128, DealOrder::kEight}, {1, 1}, &Build<K2_050_DovoVovo_4>},
    {RoutineId::CMY2_050, "CMY2_050", InkSet::kCMY, 3001, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMY2_050>},
    {RoutineId::CMY2_100, "CMY2_100", InkSet::kCMY, 3002, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMY2_100>},
    {RoutineId::CMY2_25_DovoVovo_4, "CMY2_25_DovoVovo_4", InkSet::kCMY, 3003, {4, 32, DealOrder::kFourPaired}, {2, 1}, &Build<CMY2_25_DovoVovo_4>},
    {RoutineId::CMY2_100_DovoVovo_4, "CMY2_100_DovoVovo_4", InkSet::kCMY, 3004, {4, 16, DealOrder::kFour}, {2, 1}, &Build<CMY2_100_DovoVovo_4>},
    {RoutineId::CMY2_50_DovoVovo_8, "CMY2_50_DovoVovo_8", InkSet::kCMY, 3005, {8, 32, DealOrder::kEight}, {4, 1}, &BuildCMY2_50_DovoVovo_8},
    {RoutineId::CMY2_25Coupled, "CMY2_25Coupled", InkSet::kCMY, 3006, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMY2_25Coupled>},
    {RoutineId::CMY2_100Coupled, "CMY2_100Coupled", InkSet::kCMY, 3007, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMY2_100Coupled>},
    {RoutineId::CMY2_25_DovoVovo_16, "CMY2_25_DovoVovo_16", InkSet::kCMY, 3008, {16, 64, DealOrder::kSixteen}, {4, 1}, &Build<CMY2_25_DovoVovo_16>},
    {RoutineId::CMY2_100_DovoVovo_2, "CMY2_100_DovoVovo_2", InkSet::kCMY, 3009, {2, 24, DealOrder::kTwo}, {1, 1}, &Build<CMY2_100_DovoVovo_2>},
    {RoutineId::CMY2_50_DovoVovo_2, "CMY2_50_DovoVovo_2", InkSet::kCMY, 3009, {2, 24, DealOrder::kTwo}, {1, 2}, &Build<CMY2_50_DovoVovo_2>},
    {RoutineId::CMY2_50_DovoVovo_4, "CMY2_50_DovoVovo_4", InkSet::kCMY, 3010, {4, 16, DealOrder::kFour}, {2, 1}, &Build<CMY2_50_DovoVovo_4>},
    {RoutineId::CMYK22_100100, "CMYK22_100100", InkSet::kCMYK, 4000, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYK22_100100>},
    {RoutineId::CMYK22_050100_Mixed, "CMYK22_050100_Mixed", InkSet::kCMYK, 4001, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYK22_050100_Mixed>},
    {RoutineId::CMYK22_050100_Mixed_DovoVovo_2, "CMYK22_050100_Mixed_DovoVovo_2", InkSet::kCMYK, 4002, {2, 24, DealOrder::kTwo}, {1, 1}, &Build<CMYK22_050100_Mixed_DovoVovo_2>},
    {RoutineId::CMYK22_100100_Mixed_DovoVovo_2, "CMYK22_100100_Mixed_DovoVovo_2", InkSet::kCMYK, 4002, {2, 24, DealOrder::kTwo}, {1, 1}, &Build<CMYK22_100100_Mixed_DovoVovo_2>},
    {RoutineId::CMYK22_100075_Mixed_DovoVovo_4, "CMYK22_100075_Mixed_DovoVovo_4", InkSet::kCMYK, 4003, {4, 16, DealOrder::kFour}, {2, 1}, &Build<CMYK22_100075_Mixed_DovoVovo_4>},
    {RoutineId::CMYK22_100050, "CMYK22_100050", InkSet::kCMYK, 4004, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYK22_100050>},
    {RoutineId::CMYK22_100075, "CMYK22_100075", InkSet::kCMYK, 4005, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYK22_100075>},
    {RoutineId::CMYK22_100050_DovoVovo_4, "CMYK22_100050_DovoVovo_4", InkSet::kCMYK, 4006, {4, 16, DealOrder::kFour}, {2, 1}, &Build<CMYK22_100050_DovoVovo_4>},
    {RoutineId::CMYK22_050025_DovoVovo_8, "CMYK22_050025_DovoVovo_8", InkSet::kCMYK, 4007, {8, 32, DealOrder::kEight}, {4, 1}, &Build<CMYK22_050025_DovoVovo_8>},
    {RoutineId::CMYK22_050100_Mixed_DovoVovo_4, "CMYK22_050100_Mixed_DovoVovo_4", InkSet::kCMYK, 4008, {4, 16, DealOrder::kFour}, {1, 1}, &Build<CMYK22_050100_Mixed_DovoVovo_4>},
    {RoutineId::CMYcm22_050025_DovoVovo_8_2x4, "CMYcm22_050025_DovoVovo_8_2x4", InkSet::kCMYKcm, 5000, {8, 32, DealOrder::kEight}, {2, 1}, &Build<CMYcm22_050025_DovoVovo_8_2x4>},
    {RoutineId::CMYKcm22_100050, "CMYKcm22_100050", InkSet::kCMYKcm, 6000, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYKcm22_100050>},
    {RoutineId::CMYKcm22_050050, "CMYKcm22_050050", InkSet::kCMYKcm, 6001, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYKcm22_050050>},
    {RoutineId::CMYKcm22_100050Coupled, "CMYKcm22_100050Coupled", InkSet::kCMYKcm, 6002, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYKcm22_100050Coupled>},
    {RoutineId::CMYKcm22_025012Coupled, "CMYKcm22_025012Coupled", InkSet::kCMYKcm, 6003, {1, 0, DealOrder::kNone}, {1, 1}, &Build<CMYKcm22_025012Coupled>},
    {RoutineId::CMYKcm22_100050_DovoVovo_4, "CMYKcm22_100050_DovoVovo_4", InkSet::kCMYKcm, 6005, {4, 16, DealOrder::kFour}, {2, 1}, &Build<CMYKcm22_100050_DovoVovo_4>},
    {RoutineId::CMYKcm22_050025_DovoVovo_8_4x2, "CMYKcm22_050025_DovoVovo_8_4x2", InkSet::kCMYKcm, 6006, {8, 32, DealOrder::kEight}, {4, 1}, &Build<CMYKcm22_050025_DovoVovo_8_4x2>},
    {RoutineId::CMYKcm22_050025_DovoVovo_8_2x4, "CMYKcm22_050025_DovoVovo_8_2x4", InkSet::kCMYKcm, 6006, {8, 32, DealOrder::kEight}, {2, 1}, &Build<CMYKcm22_050025_DovoVovo_8_2x4>},
    {RoutineId::CMYKcm22_050050_DovoVovo_2, "CMYKcm22_050050_DovoVovo_2", InkSet::kCMYKcm, 6007, {2, 24, DealOrder::kTwo}, {1, 2}, &Build<CMYKcm22_050050_DovoVovo_2>},
    {RoutineId::CMYKcm22_050050_DovoVovo_4, "CMYKcm22_050050_DovoVovo_4", InkSet::kCMYKcm, 6008, {4, 16, DealOrder::kFour}, {2, 1}, &Build<CMYKcm22_050050_DovoVovo_4>},
};

// Scans kSelectionRows in table order and returns the first row that names the descriptor and
// whose condition holds, so row order settles overlaps. Descriptor 130 with DovoVovo 2 gets
// CMY2_050 even when alternate modes are set, because its kDovoVovo2 row comes first. With
// DovoVovo 0 and alternate modes it gets CMY2_50_DovoVovo_2, and otherwise CMY2_50_DovoVovo_4. The
// result points into the static table and is never freed.
const SelectionRow* FindSelectionRow(std::int32_t descriptor, std::uint32_t dovoVovo, std::uint32_t alternateModes) {
  // Rows naming a single descriptor keep 0 in their second slot. Without this test, a page with no
  // "CMYKBinaryDescriptor" (read as 0) would match descriptor 123's rows and get K2_100_DovoVovo_2
  // or K2_100.
  if (descriptor == 0) return nullptr;
  // Both slots are compared, so a row such as {81, 119} serves two descriptors with the same
  // routines: 81 and 119 with DovoVovo 16 both get CMY2_25_DovoVovo_16.
  for (const SelectionRow& row : kSelectionRows)
    if ((row.descriptors[0] == descriptor || row.descriptors[1] == descriptor) &&
        Matches(row.condition, dovoVovo, alternateModes))
      return &row;
  // With no row, the element's StartPage returns 0 and passes nothing on.
  return nullptr;
}

// Indexes kConstructionRows by the routine's enum value without searching. Each row must therefore
// sit at the position of its RoutineId, and routine must be below kConstructionRowCount. The row's
// own routine field is not checked, so the table's order alone decides what is returned.
const ConstructionRow& ConstructionOf(RoutineId routine) { return kConstructionRows[static_cast<std::size_t>(routine)]; }

}  // namespace hollund_halftone
