// Every row of the Torvesh mode tables, set up through SetMode on the real
// heads: steps from the head's height, swath types, directions, bottom of
// page, per-head values, shingle modes and segment orders as the rows give
// them; then the selection cases, the page rules and the family
// differences. The rows are kept as text here and read by the test.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "FamilySettings.h"
#include "ModeRig.h"

namespace pmtest {
namespace {

// Compared below with 'm', 'q' and 'u' to choose the expectations that differ by family: which
// set-ups are selected, how many rows run, the print speeds and the segment-order options.
constexpr char kFamily = vsd::family::kLetter;

// set-up | H | steps | swath types | direction | BOP step, zone, mode | queues | drops | nozzle types |
// combine | speed | passes | factor | one-pass
const char* const kGeometryRows[] = {
    R"(| CcMmYy_2400x1200_cmK_4800x1200_16passDualHead | slot 1 | H/8 - 3, H/8 + 1 | 0 1 | 0/0 | 9, 135, 16 | 6/3 | 1/1 | 2/1 | 0/0 | 30/30 | 16/16 | 2/2 | 0 |)",
    R"(| CcMmYy_2400x1200_cmK_4800x1200_16pass | slot 1 | H/8 - 3, H/8 + 1 | 0 1 | 2/1 | 9, 135, 16 | 6/3 | 1/1 | 2/1 | 0/0 | 30/30 | 16/16 | 2/2 | 0 |)",
    R"(| CcMmYyK_4800x1200_16pass | slot 1 | H/8 - 3, H/8 + 1 | 0 1 0 0 0 0 0 1 0 0 0 1 0 0 0 0 0 1 0 0 0 0 1 0 0 0 1 0 0 0 0 0 1 0 0 0 1 0 0 0 | 0/0 | 9, 135, 16 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 1/1 | 2/2 | 0 |)",
    R"(| K_4800x1200_16pass | slot 2 | H/8 - 1, H/8 + 1 | 1 | 0/2 | 9, 56, 8 | 0/1 | 1/1 | 1/1 | 0/0 | 30/30 | 16/16 | 2/2 | 0 |)",
    R"(| CcMmYyK_4800x600_8pass | slot 1 | H/8 | 0 0 0 1 0 0 0 0 1 0 0 1 0 0 0 0 1 0 0 0 | 0/1 | 5, 35, 16 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 8/8 | 2/2 | 0 |)",
    R"(| K_4800x600_8pass | slot 2 | H/8 | 1 | 0/1 | 5, 35, 8 | 0/1 | 1/1 | 1/1 | 0/0 | 30/30 | 8/8 | 2/2 | 0 |)",
    R"(| CcMmYycmK_1200x1200_8passDualHead | slot 1 | H/4 - 3, H/4 + 1 | 0 1 | 0/0 | 9, 63, 8 | 6/3 | 1/1 | 2/1 | 0/0 | 30/30 | 8/8 | 2/2 | 0 |)",
    R"(| CcMmYycmK_1200x1200_8pass | slot 1 | H/4 - 3, H/4 + 1 | 0 1 | 2/1 | 9, 63, 8 | 6/3 | 1/1 | 2/1 | 0/0 | 30/30 | 8/8 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x1200_8passDualHeadAlt6 | slot 1 | H/4 - 3, H/4 + 1 | 0 1 | 0/0 | 9, 63, 8 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 8/16 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x1200_8passDualHeadAlt3 | slot 1 | H/4 - 3, H/4 + 1 | 0 0 1 0 1 0 0 1 0 0 0 1 0 0 1 0 0 0 1 0 0 1 0 1 | 0/0 | 9, 63, 8 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 8/8 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x1200_8passDualHead | slot 1 | H/4 - 3, H/4 + 1 | 0 0 0 0 1 0 0 1 0 0 0 1 0 0 0 0 0 0 1 0 | 0/0 | 9, 63, 8 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 8/4 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x1200_8pass | slot 1 | H/4 - 3, H/4 + 1 | 0 1 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 1 0 0 | 0/0 | 9, 63, 8 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 8/8 | 2/2 | 0 |)",
    R"(| CcMmYy_1200x1200_8pass | slot 1 | H/4 - 3, H/4 + 1 | 0 | 0/0 | 9, 63, 8 | 6/0 | 1/1 | 2/1 | 0/0 | 30/30 | 8/0 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x1200_4passDualHeadAlt5 | slot 1 | H/2 - 3, H/2 + 1 | 0 1 * * * * * * * * * * | 0/0 | 9, 27, 8 | 6/1 | 1/1 | 2/1 | 1/0 | 30/30 | 4/8 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x1200_4passDualHead | slot 1 | H/2 - 3, H/2 + 1 | 0 0 1 0 0 1 0 1 0 0 1 0 | 0/0 | 9, 27, 8 | 6/1 | 1/1 | 2/1 | 1/0 | 30/30 | 4/4 | 2/2 | 0 |)",
    R"(| CcMmYy_1200x1200_4pass_K_1200x1200_2pass | slot 1 | H/2 - 3, H/2 + 1 | 0 0 0 0 1 | 1/2 | 9, 27, 8 | 6/1 | 1/1 | 2/1 | 1/1 | 30/15 | 4/4 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x1200_4pass | slot 1 | H/2 - 3, H/2 + 1 | 0 0 1 0 0 1 0 1 0 0 1 0 | 0/2 | 9, 27, 8 | 6/1 | 1/1 | 2/1 | 1/0 | 30/30 | 4/4 | 2/2 | 0 |)",
    R"(| CcMmYy_1200x1200_4pass | slot 1 | H/2 - 3, H/2 + 1 | 0 | 0/- | 9, 27, 8 | 6/0 | 1/1 | 2/1 | 1/0 | 30/30 | 4/0 | 2/2 | 0 |)",
    R"(| K_1200x1200_4pass | slot 2 | H/2 - 1, H/2 + 1 | 1 | 0/0 | 9, 27, 2 | 0/1 | 1/1 | 1/1 | 0/0 | 30/30 | 4/4 | 2/2 | 0 |)",
    R"(| CcMmYyK_1200x600_4pass | slot 1 | H/4 - 1, H/4 + 1 | 0 1 0 | 0/1 | 5, 15, 8 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 4/4 | 2/2 | 0 |)",
    R"(| K_1200x600_2pass | slot 2 | H/2 | 1 | 0/2 | 5, 15, 4 | 0/1 | 1/1 | 1/1 | 0/0 | 30/15 | 0/2 | 2/2 | 0 |)",
    R"(| K_1200x600_4pass | slot 2 | H/4 | 1 | 0/0 | 5, 15, 4 | 0/1 | 1/1 | 1/1 | 0/0 | 30/30 | 0/4 | 2/2 | 0 |)",
    R"(| CCccMMmmYYyyccmmKK_600x600_4passDualHead | slot 1 | H/4 - 1, H/4 + 1 | 0 1 | 0/0 | 5, 15, 8 | 12/6 | 2/2 | 2/1 | 0/0 | 30/20 | 4/4 | 2/2 | 0 |)",
    R"(| CCccMMmmYYyyccmmKK_600x600_4pass | slot 1 | H/4 - 1, H/4 + 1 | 0 1 | 0/0 | 5, 15, 8 | 12/6 | 2/2 | 2/1 | 0/0 | 30/20 | 4/4 | 2/2 | 0 |)",
    R"(| CcMmYyccmmKK_600x600_4passDualHead | slot 1 | H/4 - 1, H/4 + 1 | 0 1 | 0/0 | 5, 5, 4 | 6/6 | 1/2 | 2/1 | 0/0 | 30/20 | 4/4 | 2/2 | 0 |)",
    R"(| CcMmYycmK_600x600_1pass | slot 1 | H | 0 1 | 0/0 | 6, 0, 2 | 6/3 | 1/1 | 2/1 | 1/0 | 30/30 | 1/1 | 2/2 | 1 |)",
    R"(| CCccMMmmYYyyccmmKK_600x600_2pass | slot 1 | H/2 | 0 1 | 0/0 | 5, 5, 4 | 12/6 | 2/2 | 2/1 | 1/0 | 30/20 | 2/2 | 2/2 | 0 |)",
    R"(| CcMmYyccmmKK_600x600_2pass | slot 1 | H/2 - 3, H/2 - 1 | 0 1 | 0/0 | 5, 5, 4 | 6/6 | 1/2 | 2/1 | 1/0 | 30/20 | 2/2 | 2/2 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4passDualHeadAlt2 | slot 1 | H/4 - 1, H/4 + 1 | 0 1 | 0/0 | 5, 15, 8 | 12/1 | 2/1 | 2/1 | 0/0 | 30/30 | 4/8 | 2/2 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4passDualHeadAlt1 | slot 1 | H/4 - 1, H/4 + 1 | 0 0 1 | 0/1 | 5, 15, 8 | 12/1 | 2/1 | 2/1 | 0/0 | 30/30 | 4/4 | 2/2 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4passDualHead | slot 1 | H/4 - 1, H/4 + 1 | 0 0 0 0 1 | 0/0 | 5, 15, 8 | 12/1 | 2/1 | 2/1 | 0/0 | 30/30 | 4/2 | 2/2 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4pass | slot 1 | H/4 - 1, H/4 + 1 | 0 0 0 0 1 | 0/0 | 5, 15, 8 | 12/1 | 2/1 | 2/1 | 0/0 | 30/30 | 4/2 | 2/2 | 0 |)",
    R"(| CCccMMmmYYyy_600x600_4pass | slot 1 | H/4 - 1, H/4 + 1 | 0 | 0/0 | 5, 15, 8 | 12/0 | 2/1 | 2/1 | 0/0 | 30/30 | 4/0 | 2/2 | 0 |)",
    R"(| CcMmYyK_600x600_2passDualHeadAlt4 | slot 1 | H/2 - 3, H/2 - 1 | 0 1 | 0/0 | 5, 5, 4 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 2/4 | 2/2 | 0 |)",
    R"(| CcMmYyK_600x600_4passDualHead | slot 1 | H/4 - 1, H/4 + 1 | 0 0 1 | 0/0 | 5, 5, 4 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 4/4 | 2/2 | 0 |)",
    R"(| CcMmYyK_600x600_2pass | slot 1 | H/4 - 1, H/4 + 1 | 0 0 1 0 0 | 0/0 | 5, 5, 4 | 6/1 | 1/1 | 2/1 | 0/0 | 30/30 | 4/2 | 2/2 | 0 |)",
    R"(| CcMmYy_600x600_2pass | slot 1 | H/2 - 3, H/2 - 1 | 0 | 0/1 | 5, 5, 4 | 6/0 | 1/1 | 2/1 | 1/0 | 30/30 | 2/0 | 2/2 | 0 |)",
    R"(| CcMmYyK_600x600_1pass | slot 1 | H | 0 1 | 0/0 | 6, 0, 2 | 6/1 | 1/1 | 2/1 | 1/0 | 30/30 | 1/2 | 2/2 | 1 |)",
    R"(| K_600x600_2pass | slot 2 | H/2 | 1 | 0/2 | 6, 6, 2 | 0/1 | 1/1 | 1/1 | 0/0 | 30/30 | 0/2 | 2/2 | 0 |)",
    R"(| K_600x600_1pass | slot 2 | H | 1 | 0/0 | 6, 0, 1 | 0/1 | 1/1 | 1/1 | 0/0 | 30/30 | 1/1 | 2/2 | 1 |)",
    R"(| CcMmYyccmmKK_600x600_1passFast | slot 1 | H | 0 1 | 0/0 | 5, 5, 4 | 6/6 | 1/2 | 2/1 | 1/0 | 30/30 | 1/1 | 2/2 | 0 |)",
    R"(| CcMmYyK_600x600_1passFast | slot 1 | H | 0 0 1 | 0/0 | 6, 0, 2 | 6/1 | 1/1 | 2/1 | 1/0 | 30/30 | 1/1 | 2/2 | 1 |)",
    R"(| CcMmYy_600x600_1passFast | slot 1 | H | 0 | 0/0 | 6, 0, 2 | 6/0 | 1/1 | 2/1 | 1/0 | 30/30 | 1/1 | 2/2 | 1 |)",
    R"(| K_600x600_1passFast | slot 2 | H | 1 | 0/0 | 6, 0, 1 | 0/1 | 1/1 | 2/1 | 0/0 | 30/30 | 1/1 | 2/2 | 1 |)",
    R"(| CMYcmK_300x600_1passDualHead | slot 1 | H | 0 1 | 0/0 | 6, 0, 2 | 3/3 | 1/1 | 1/1 | 0/0 | 40/40 | 1/1 | 1/1 | 1 |)",
    R"(| CMYcmK_300x600_1pass | slot 1 | H | 0 1 | 0/0 | 6, 0, 2 | 3/3 | 1/1 | 1/1 | 0/0 | 40/40 | 1/1 | 1/1 | 1 |)",
    R"(| CMYK_300x600_1passDualHead | slot 1 | H | 0 0 1 | 0/0 | 6, 0, 1 | 3/1 | 1/1 | 1/1 | 0/0 | 40/40 | 1/1 | 1/1 | 1 |)",
    R"(| CMYK_300x600_1pass | slot 1 | H | 0 1 | 0/0 | 6, 0, 1 | 3/1 | 1/1 | 1/1 | 0/0 | 40/40 | 1/1 | 1/1 | 1 |)",
    R"(| CMY_300x600_1pass | slot 1 | H | 0 | 0/0 | 6, 0, 1 | 3/0 | 1/1 | 1/1 | 0/0 | 40/40 | 1/1 | 1/1 | 1 |)",
    R"(| K_300x600_1pass | slot 2 | H | 1 | 0/0 | 6, 0, 1 | 0/1 | 1/1 | 1/1 | 0/0 | 40/40 | 1/1 | 1/1 | 1 |)",
    R"(| CcMmYy_4800x1200_16pass | slot 1 | H/8 - 3, H/8 + 1 | 0 | 0/0 | 9, 135, 16 | 6/0 | 1/1 | 2/1 | 0/0 | 30/30 | 16/0 | 2/2 | 0 |)",
};

// set-up | shingle RTOL | second RTOL | shingle LTOR | second LTOR | segment order slot 1 | slot 2
const char* const kShingleRows[] = {
    R"(| CcMmYy_2400x1200_cmK_4800x1200_16passDualHead | 1 1 1 1 1 1 | - - - - - - | - - - - - - | - - - - - - | 0 0 0 0 1 1 1 1 2 2 2 2 3 3 3 3 | 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 |)",
    R"(| CcMmYy_2400x1200_cmK_4800x1200_16pass | 1 1 1 1 1 1 | - - - - - - | - - - - - - | - - - - - - | 0 0 0 0 1 1 1 1 2 2 2 2 3 3 3 3 | 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 |)",
    R"(| CcMmYyK_4800x1200_16pass | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 0 0 0 1 1 1 1 2 2 2 2 3 3 3 3 | 0 1 2 3 |)",
    R"(| K_4800x1200_16pass | - - - 12 - - | - - - - - - | - - - 12 - - | - - - - - - | 0 | 0 0 1 1 2 2 3 3 |)",
    R"(| CcMmYyK_4800x600_8pass | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 0 1 1 2 2 3 3 | 1 3 0 2 |)",
    R"(| K_4800x600_8pass | - - - 12 - - | - - - - - - | - - - 12 - - | - - - - - - | 0 | 0 1 2 3 |)",
    R"(| CcMmYycmK_1200x1200_8passDualHead | 1 1 1 2 2 2 | - - - - - - | - - - - - - | - - - - - - | 0 0 0 0 1 1 1 1 | 0 0 0 0 1 1 1 1 |)",
    R"(| CcMmYycmK_1200x1200_8pass | 1 1 1 2 2 2 | - - - - - - | - - - - - - | - - - - - - | 0 0 0 0 1 1 1 1 | 0 0 0 0 1 1 1 1 |)",
    R"(| CcMmYyK_1200x1200_8passDualHeadAlt6 | 1 1 1 13 - - | - - - - - - | - - - 13 - - | - - - - - - | 0 0 0 0 1 1 1 1 | 0 0 0 0 1 1 1 1 |)",
    R"(| CcMmYyK_1200x1200_8passDualHeadAlt3 | 1 1 1 12 - - | - - - - - - | - - - 12 - - | - - - - - - | 0 0 0 0 1 1 1 1 | 0 0 1 1 |)",
    R"(| CcMmYyK_1200x1200_8passDualHead | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 0 0 0 1 1 1 1 | 0 1 |)",
    R"(| CcMmYyK_1200x1200_8pass | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 0 0 0 1 1 1 1 | 0 1 |)",
    R"(| CcMmYy_1200x1200_8pass | 1 1 1 - - - | - - - - - - | - - - - - - | - - - - - - | 0 0 0 0 1 1 1 1 | 0 |)",
    R"(| CcMmYyK_1200x1200_4passDualHeadAlt5 | 1 1 1 12 - - | - - - - - - | - - - 12 - - | - - - - - - | 0 1 1 0 | 0 0 1 1 |)",
    R"(| CcMmYyK_1200x1200_4passDualHead | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 1 1 0 | 0 1 0 1 |)",
    R"(| CcMmYy_1200x1200_4pass_K_1200x1200_2pass | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 1 1 0 | 0 1 |)",
    R"(| CcMmYyK_1200x1200_4pass | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 1 1 0 | 0 1 0 1 |)",
    R"(| CcMmYy_1200x1200_4pass | 1 1 1 - - - | - - - - - - | - - - - - - | - - - - - - | 0 1 0 1 | 0 |)",
    R"(| K_1200x1200_4pass | - - - 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 0 1 1 |)",
    R"(| CcMmYyK_1200x600_4pass | 1 1 1 12 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 0 1 1 | 0 1 |)",
    R"(| K_1200x600_2pass | - - - 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 1 |)",
    R"(| K_1200x600_4pass | - - - 12 - - | - - - - - - | - - - 12 - - | - - - - - - | 0 | 0 1 |)",
    R"(| CCccMMmmYYyyccmmKK_600x600_4passDualHead | 2 2 2 4 4 4 | 1 1 1 2 2 2 | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CCccMMmmYYyyccmmKK_600x600_4pass | 2 2 2 4 4 4 | 1 1 1 2 2 2 | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyccmmKK_600x600_4passDualHead | 2 2 2 4 4 4 | - - - 2 2 2 | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYycmK_600x600_1pass | 1 1 1 1 1 1 | - - - - - - | - - - 1 1 1 | - - - - - - | 0 | 0 |)",
    R"(| CCccMMmmYYyyccmmKK_600x600_2pass | 2 2 2 2 2 2 | 1 1 1 1 1 1 | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyccmmKK_600x600_2pass | 2 2 2 2 2 2 | - - - 1 1 1 | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4passDualHeadAlt2 | 8 9 12 14 - - | 1 1 1 - - - | - - - 14 - - | - - - - - - | 0 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4passDualHeadAlt1 | 8 9 12 13 - - | 1 1 1 - - - | - - - 13 - - | - - - - - - | 0 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4passDualHead | 8 9 12 12 - - | 1 1 1 - - - | - - - 12 - - | - - - - - - | 0 | 0 |)",
    R"(| CCccMMmmYYyyK_600x600_4pass | 8 9 12 12 - - | 1 1 1 - - - | - - - 12 - - | - - - - - - | 0 | 0 |)",
    R"(| CCccMMmmYYyy_600x600_4pass | 8 9 12 - - - | 1 1 1 - - - | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyK_600x600_2passDualHeadAlt4 | 1 1 1 13 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyK_600x600_4passDualHead | 2 2 2 13 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyK_600x600_2pass | 2 2 2 12 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYy_600x600_2pass | 15 16 2 13 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyK_600x600_1pass | 1 1 1 12 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| K_600x600_2pass | - - - 12 - - | - - - - - - | - - - 12 - - | - - - - - - | 0 | 0 |)",
    R"(| K_600x600_1pass | - - - 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyccmmKK_600x600_1passFast | 1 1 1 1 1 1 | - - - 1 1 1 | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYyK_600x600_1passFast | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYy_600x600_1passFast | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| K_600x600_1passFast | - - - 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CMYcmK_300x600_1passDualHead | 1 1 1 1 1 1 | - - - - - - | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CMYcmK_300x600_1pass | 1 1 1 1 1 1 | - - - - - - | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| CMYK_300x600_1passDualHead | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CMYK_300x600_1pass | 1 1 1 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CMY_300x600_1pass | 1 1 1 - - - | - - - - - - | - - - - - - | - - - - - - | 0 | 0 |)",
    R"(| K_300x600_1pass | - - - 1 - - | - - - - - - | - - - 1 - - | - - - - - - | 0 | 0 |)",
    R"(| CcMmYy_4800x1200_16pass | 1 1 1 - - - | - - - - - - | - - - - - - | - - - - - - | 0 0 0 0 1 1 1 1 2 2 2 2 3 3 3 3 | 0 |)",
};

// Splits one table row into trimmed cells. Dropping the first character skips the opening '|', so
// cell 0 is the set-up name. A cell of only spaces becomes "". For example, "| K_600x600_1pass |
// slot 2 | H |" gives {"K_600x600_1pass", "slot 2", "H"}.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  // Every row in both tables begins with '|', so the first getline piece is the name, not an empty
  // cell.
  std::stringstream in(row.substr(1));
  for (std::string cell; std::getline(in, cell, '|');) {
    const auto a = cell.find_first_not_of(' ');
    const auto b = cell.find_last_not_of(' ');
    // When a is npos the cell has no non-space character. Otherwise b - a + 1 keeps the text from
    // the first non-space to the last one inclusive.
    cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
  }
  // getline yields nothing after the closing '|', so an empty last cell can only come from
  // trailing spaces after that bar. It is removed so that the cell indexes used by the tests stay
  // fixed.
  if (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

// Unlike Cells, this skips pieces that are blank after trimming, so doubled spaces add no words.
// With ',' the step cell "H/8 - 3, H/8 + 1" gives {"H/8 - 3", "H/8 + 1"}. With the default
// separator "0 1 * *" gives four words.
std::vector<std::string> Words(const std::string& text, char separator = ' ') {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string w; std::getline(in, w, separator);) {
    const auto a = w.find_first_not_of(' ');
    if (a != std::string::npos) out.push_back(w.substr(a, w.find_last_not_of(' ') - a + 1));
  }
  return out;
}

// "a/b" as two numbers; "-" reads as the given default.
std::pair<long, long> Pair(const std::string& text, long keep = -1) {
  // With no slash, slash is npos and npos + 1 wraps to 0, so both halves read the whole text: "5"
  // gives {5, 5}. Any text other than "-" that is not a number makes std::stol throw, which fails
  // the test.
  const auto slash = text.find('/');
  // "-" is the only text mapped to keep. With the default, "0/-" gives {0, -1}. Passing 1, as the
  // direction column does, gives {0, 1}.
  auto value = [&](const std::string& s) { return s == "-" ? keep : std::stol(s); };
  return {value(text.substr(0, slash)), value(text.substr(slash + 1))};
}

// "H/8 - 3" for a head height.
long Step(const std::string& text, long h) {
  std::string t = text;
  long divisor = 1, adjust = 0;
  std::size_t at = 1;
  // A divisor is present only when the second character is '/'. The digit after it is read as the
  // divisor, and parsing moves past the three characters "H/d".
  if (t.size() > 1 && t[1] == '/') {
    divisor = t[2] - '0';
    at = 3;
  }
  const std::string rest = t.substr(at);
  const auto sign = rest.find_first_of("+-");
  // std::stol skips the space after the sign. With h = 160, "H/4 - 3" gives 40 - 3 = 37 and "H/4 +
  // 1" gives 41, the two steps the descriptor-54 test expects. A plain "H" leaves rest empty and
  // returns h.
  if (sign != std::string::npos) adjust = std::stol(rest.substr(sign + 1)) * (rest[sign] == '-' ? -1 : 1);
  return h / divisor + adjust;
}

// How a page selects each set-up: descriptor, dual-head flag, alternate
// mode, sub-family. A set-up the family never selects is left out.
struct Selection {
  // The descriptor number that is copied into the page settings to select this set-up.
  int descriptor;
  // Dual-head flag (0 or 1), alternate mode and sub-family. Together with the descriptor they tell
  // apart set-ups that share a descriptor, such as the four descriptor-53 rows, which differ in
  // alternate.
  unsigned dual, alternate, subFamily;
};

// Maps each set-up name to the page settings that select it. The table test runs only geometry
// rows found here. The literal holds 47 entries, and the two family checks below add two each. 'u'
// passes both and gets 51; 'm' and 'q' each pass one and get 49. These are the counts the table
// test expects at its end.
std::map<std::string, Selection> Selections() {
  std::map<std::string, Selection> s = {
      {"K_300x600_1pass", {5, 0, 0, 5}},
      {"CMY_300x600_1pass", {6, 0, 0, 5}},
      {"CMYK_300x600_1pass", {7, 0, 0, 5}},
      {"CMYK_300x600_1passDualHead", {7, 1, 0, 5}},
      {"K_600x600_1pass", {8, 0, 0, 5}},
      {"CcMmYyK_600x600_1pass", {12, 0, 0, 5}},
      {"K_600x600_2pass", {14, 0, 0, 5}},
      {"CcMmYy_600x600_2pass", {19, 0, 0, 5}},
      {"CcMmYyK_600x600_2pass", {20, 0, 0, 5}},
      {"CcMmYyK_600x600_2passDualHeadAlt4", {20, 1, 4, 5}},
      {"CcMmYyK_600x600_4passDualHead", {20, 1, 3, 5}},
      {"CCccMMmmYYyy_600x600_4pass", {33, 0, 0, 5}},
      {"CCccMMmmYYyyK_600x600_4pass", {34, 0, 0, 5}},
      {"CCccMMmmYYyyK_600x600_4passDualHeadAlt1", {34, 1, 1, 5}},
      {"CCccMMmmYYyyK_600x600_4passDualHeadAlt2", {34, 1, 2, 5}},
      {"CCccMMmmYYyyK_600x600_4passDualHead", {34, 1, 0, 5}},
      {"CcMmYyK_1200x600_4pass", {46, 0, 0, 5}},
      {"K_1200x1200_4pass", {48, 0, 0, 5}},
      {"CcMmYy_1200x1200_4pass", {51, 0, 0, 5}},
      {"CcMmYy_1200x1200_8pass", {52, 0, 0, 5}},
      {"CcMmYyK_1200x1200_8passDualHeadAlt3", {53, 1, 3, 5}},
      {"CcMmYyK_1200x1200_4passDualHeadAlt5", {53, 1, 5, 5}},
      {"CcMmYyK_1200x1200_8passDualHeadAlt6", {53, 1, 6, 5}},
      {"CcMmYyK_1200x1200_4passDualHead", {53, 1, 0, 5}},
      {"CcMmYyK_1200x1200_8pass", {54, 0, 0, 5}},
      {"CcMmYyK_1200x1200_8passDualHead", {54, 1, 0, 5}},
      {"K_4800x600_8pass", {76, 0, 0, 5}},
      {"CcMmYyK_4800x600_8pass", {78, 0, 0, 5}},
      {"K_4800x1200_16pass", {79, 0, 0, 5}},
      {"CcMmYy_4800x1200_16pass", {83, 0, 0, 5}},
      {"CcMmYyK_4800x1200_16pass", {84, 0, 0, 5}},
      {"CMYcmK_300x600_1pass", {104, 0, 0, 5}},
      {"CMYcmK_300x600_1passDualHead", {104, 1, 0, 5}},
      {"CCccMMmmYYyyccmmKK_600x600_2pass", {105, 0, 0, 5}},
      {"CCccMMmmYYyyccmmKK_600x600_4pass", {106, 0, 0, 5}},
      {"CCccMMmmYYyyccmmKK_600x600_4passDualHead", {106, 1, 0, 5}},
      {"CcMmYycmK_1200x1200_8pass", {108, 0, 0, 5}},
      {"CcMmYycmK_1200x1200_8passDualHead", {108, 1, 0, 5}},
      {"CcMmYy_2400x1200_cmK_4800x1200_16pass", {109, 0, 0, 5}},
      {"CcMmYy_2400x1200_cmK_4800x1200_16passDualHead", {109, 1, 0, 5}},
      {"CcMmYycmK_600x600_1pass", {110, 0, 0, 5}},
      {"CcMmYyccmmKK_600x600_2pass", {111, 0, 0, 5}},
      {"CcMmYyccmmKK_600x600_4passDualHead", {111, 1, 0, 5}},
      {"K_600x600_1passFast", {112, 0, 0, 5}},
      {"CcMmYy_600x600_1passFast", {113, 0, 0, 5}},
      {"CcMmYyK_600x600_1passFast", {114, 0, 0, 5}},
      {"CcMmYyccmmKK_600x600_1passFast", {115, 0, 0, 5}},
  };
  // Black at 1200x600 and the split colour-and-black mode by sub-family.
  if (kFamily != 'm') {
    // These two entries use sub-family 42. Descriptors 41 and 53 without dual head then reach the
    // black 2-pass mode and the split colour-and-black mode.
    s["K_1200x600_2pass"] = {41, 0, 0, 42};
    s["CcMmYy_1200x1200_4pass_K_1200x1200_2pass"] = {53, 0, 0, 42};
  }
  if (kFamily != 'q') {
    // The same two descriptors with sub-family 5 reach the black 4-pass mode and the 4-pass
    // colour-and-black mode instead. Under 'u' all four entries exist, and only the sub-family
    // separates them.
    s["K_1200x600_4pass"] = {41, 0, 0, 5};
    s["CcMmYyK_1200x1200_4pass"] = {53, 0, 0, 5};
  }
  return s;
}

// The slot-2 cartridge a mode's inks name.
tagHPECartridgeType Slot2Of(const std::string& name) {
  // The "cmK" and "ccmmKK" checks come first because those names also contain 'K' and would
  // otherwise give CT_K. "CMYcmK_300x600_1pass" gives CT_Kcm, "CMYK_300x600_1pass" gives CT_K and
  // "CMY_300x600_1pass" gives CT_NONE.
  if (name.find("cmK") != std::string::npos || name.find("ccmmKK") != std::string::npos) return CT_Kcm;
  if (name.find('K') != std::string::npos) return CT_K;
  return CT_NONE;
}

// Adds nothing to ModeRig. The tests below use pm, movement, debug, Page, Head and InfoFor without
// declaring them in this file.
class ModeTableTest : public ModeRig {};

// For each geometry row whose name has a selection, sets up one page and compares the mode and
// both heads with the geometry row and with the shingle row of the same name.
TEST_F(ModeTableTest, EveryRowOfBothTables) {
  // Keyed by name so that a geometry row finds its shingle row whatever order the two tables are
  // in. The later shingles.at throws if a selected name has no shingle row.
  std::map<std::string, std::vector<std::string>> shingles;
  for (const char* row : kShingleRows) {
    const auto c = Cells(row);
    shingles[c[0]] = c;
  }
  const auto selections = Selections();
  int checked = 0;
  for (const char* row : kGeometryRows) {
    const auto g = Cells(row);
    const std::string name = g[0];
    SCOPED_TRACE(name);
    const auto found = selections.find(name);
    // Rows not selected in this family are skipped. For example, under 'q' there is no
    // sub-family-5 entry for K_1200x600_4pass.
    if (found == selections.end()) continue;  // not selected in this family
    const Selection& sel = found->second;
    // A new mode object for every row. The last test shows that a descriptor with no set-up keeps
    // the previous page's mode, so reusing one object could let one row's values pass another
    // row's checks.
    pm = std::make_unique<TorveshPrintModeInfo>();
    pm->SetDebugProperties(&debug);
    pm->StartDocument(&movement);
    PageSettings p;
    p.descriptor = sel.descriptor;
    p.dual = sel.dual;
    p.alternate = sel.alternate;
    p.subFamily = sel.subFamily;
    // The cartridge named by the row decides the slot-2 head height checked just below.
    p.slot2 = Slot2Of(name);
    // Page is expected to return 1 for an accepted page; the last test shows a refused page giving
    // 0. ASSERT stops the whole test here, because nothing after this point would mean anything
    // for a refused row.
    ASSERT_EQ(Page(p), 1u);
    ++checked;

    // "slot 1" means head 0. Any other text means head 1, whose height the row's steps are taken
    // from.
    const int heightSlot = g[1] == "slot 1" ? 0 : 1;
    const long h = Head(heightSlot).GetTotalHeadHeight();
    // Slot 1 is 160 rows high. Slot 2 is 320 rows only with a black cartridge and 160 otherwise.
    // So for K_4800x1200_16pass, "H/8 - 1" gives 320 / 8 - 1 = 39.
    EXPECT_EQ(h, heightSlot == 0 ? 160 : (p.slot2 == CT_K ? 320 : 160));
    const auto steps = Words(g[2], ',');
    ASSERT_EQ(pm->m_bNumSteps, steps.size());
    // Each step is compared with the table formula evaluated for this head's height, not with a
    // stored number, so one row serves heads of either height.
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(long(pm->m_b4Steps[i]), Step(steps[i], h)) << i;
    // The movement recorder must have received exactly one step per mode step.
    EXPECT_EQ(movement.steps.size(), steps.size());

    const auto types = Words(g[3]);
    ASSERT_EQ(pm->m_bNumSwathTypes, types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
      // '*' reads as 0. The 4-pass Alt5 row lists twelve types, of which only the second is 1.
      EXPECT_EQ(long(pm->m_b4SwathTypes[i]), types[i] == "*" ? 0 : std::stol(types[i])) << i;
    }
    // "-" in the direction cell means 1. The 1200x1200 CcMmYy 4-pass row's "0/-" therefore expects
    // 0 for head 0 and 1 for head 1.
    const auto direction = Pair(g[4], 1);
    EXPECT_EQ(long(pm->m_eDirectionType[0]), direction.first);
    EXPECT_EQ(long(pm->m_eDirectionType[1]), direction.second);
    // The BOP cell holds the step, zone and mode in that order. "9, 63, 8" gives step 9, zone 63
    // and mode 8.
    const auto bop = Words(g[5], ',');
    EXPECT_EQ(pm->m_bNumBOPSteps, 1);
    EXPECT_EQ(long(pm->m_b2BOPSteps[0]), std::stol(bop[0]));
    EXPECT_EQ(long(pm->m_b4BOPZone), std::stol(bop[1]));
    EXPECT_EQ(long(pm->m_bBOPMode), std::stol(bop[2]));
    // The single BOP step must also be the only one handed to the movement recorder.
    EXPECT_EQ(movement.bopSteps, std::vector<unsigned>{unsigned(std::stol(bop[0]))});

    auto queues = Pair(g[6]);
    // Under family 'm' this set-up expects one queue on the second head, where the row gives 0.
    if (kFamily == 'm' && name == "CcMmYy_600x600_1passFast") queues.second = 1;
    auto speed = Pair(g[10]);
    const bool dualSpeed = name == "CCccMMmmYYyyccmmKK_600x600_4pass" ||
                           name == "CCccMMmmYYyyccmmKK_600x600_4passDualHead" ||
                           name == "CcMmYyccmmKK_600x600_4passDualHead" ||
                           name == "CCccMMmmYYyyccmmKK_600x600_2pass" || name == "CcMmYyccmmKK_600x600_2pass";
    // For these five set-ups the second-head speed depends on the page rather than the row. It is
    // 30 with dual head and 20 without, so a DualHead row whose table reads 30/20 expects 30/30.
    if (dualSpeed) speed.second = p.dual ? 30 : 20;
    // Kept in the same order as the values array below: queues, drops, nozzle types, combine,
    // speed, passes and resolution factor, columns 6 to 12 of the row.
    const std::pair<long, long> perHead[] = {queues, Pair(g[7]), Pair(g[8]), Pair(g[9]), speed, Pair(g[11]), Pair(g[12])};
    for (int s = 0; s < 2; ++s) {
      SCOPED_TRACE(s);
      const long values[] = {pm->m_bNumberOfQueuesNeeded[s], pm->m_bDrops[s],       pm->m_bNumNozzleTypes[s],
                             long(pm->m_fCombineRasters2To2[s]), pm->m_b2PrintSpeed[s], pm->m_bNumPasses[s],
                             pm->m_bResolutionFactor[s]};
      for (int k = 0; k < 7; ++k) EXPECT_EQ(values[k], s == 0 ? perHead[k].first : perHead[k].second) << k;
      // What the head was given.
      Printhead& head = Head(s);
      // A head counts as active exactly when its queue count is non-zero. The CcMmYy rows with
      // queues "6/0" therefore expect head 1 to be inactive.
      EXPECT_EQ(head.m_fHeadActive, (s == 0 ? queues.first : queues.second) != 0 ? 1 : 0);
      EXPECT_EQ(long(head.GetDrops()), s == 0 ? perHead[1].first : perHead[1].second);
      EXPECT_EQ(long(head.GetNumNozzleTypes()), s == 0 ? perHead[2].first : perHead[2].second);
      // The head must hold the same rotator the mode keeps for that slot.
      EXPECT_EQ(head.GetRotator(), pm->m_pRotator[s]);
    }
    EXPECT_EQ(long(pm->m_fOnePassPrinting), std::stol(g[13]));

    const auto& sh = shingles.at(name);
    // Each pointer addresses one of the mode's two-by-three shingle tables, in the same column
    // order as the shingle row: RTOL, second RTOL, LTOR, second LTOR.
    VCOM::ByteType(*tables[4])[3] = {pm->m_abShingleModeRTOL, pm->m_abSecondShingleModeRTOL,
                                     pm->m_abShingleModeLTOR, pm->m_abSecondShingleModeLTOR};
    for (int t = 0; t < 4; ++t) {
      const auto values = Words(sh[1 + t]);
      ASSERT_EQ(values.size(), 6u);
      for (int i = 0; i < 6; ++i) {
        // Entries the mode does not write keep the constructor's 1.
        EXPECT_EQ(long(tables[t][i / 3][i % 3]), values[i] == "-" ? 1 : std::stol(values[i])) << t << " " << i;
      }
    }
    // Columns 5 and 6 hold the segment orders for slots 0 and 1. The size is checked before the
    // entries, so a short array fails the ASSERT before it is indexed.
    for (int s = 0; s < 2; ++s) {
      const auto order = Words(sh[5 + s]);
      ASSERT_EQ(pm->GetSegmentOrderSize(static_cast<VCOM::ByteType>(s)), order.size());
      for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(long(pm->GetSegmentOrderArray(static_cast<VCOM::ByteType>(s))[i]), std::stol(order[i]));
      }
    }
  }
  // This counts rows that ran, not rows in the table, so a name dropped from Selections fails here
  // instead of passing silently.
  EXPECT_EQ(checked, kFamily == 'u' ? 51 : 49);
}

// The page defaults select the CcMmYyK_1200x1200_8pass row. The test checks its values directly,
// along with the figures that the planner and the shingle range derive from them.
TEST_F(ModeTableTest, TheWorkedModeOfDescriptor54) {
  // An empty PageSettings is expected to select descriptor 54 without dual head.
  ASSERT_EQ(Page({}), 1u);
  EXPECT_EQ(pm->m_bNumSteps, 2);
  // 160 / 4 - 3 = 37 and 160 / 4 + 1 = 41 for the 160-row colour head.
  EXPECT_EQ(pm->m_b4Steps[0], 37u);
  EXPECT_EQ(pm->m_b4Steps[1], 41u);
  // The stored adjustments are the offsets in the row's "H/4 - 3, H/4 + 1", kept apart from the
  // divided height.
  EXPECT_EQ(pm->m_sb4StepAdjust[0], -3);
  EXPECT_EQ(pm->m_sb4StepAdjust[1], 1);
  EXPECT_EQ(pm->m_bNumSwathTypes, 20);
  // The same twenty swath types as the row. The zeros between the ones are the runs that the range
  // comment further down walks.
  const VCOM::Byte4Type types[20] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pm->m_b4SwathTypes[i], types[i]);
  EXPECT_EQ(pm->m_b2BOPSteps[0], 9);
  EXPECT_EQ(pm->m_b4BOPZone, 63u);
  EXPECT_EQ(pm->m_bBOPMode, 8);
  EXPECT_EQ(pm->m_bNumberOfQueuesNeeded[0], 6);
  EXPECT_EQ(pm->m_bNumberOfQueuesNeeded[1], 1);
  EXPECT_EQ(pm->m_bNumNozzleTypes[0], 2);
  EXPECT_EQ(pm->m_bNumPasses[0], 8);
  EXPECT_EQ(pm->m_bNumPasses[1], 8);
  EXPECT_EQ(pm->m_b2SegmentOrderSize[0], 8);
  // The row's slot-2 order is "0 1", so only two entries are in use and the second must be 1.
  EXPECT_EQ(pm->m_b2SegmentOrderSize[1], 2);
  const VCOM::ByteType order[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pm->m_bSegmentOrder[0][i], order[i]);
  EXPECT_EQ(pm->m_bSegmentOrder[1][1], 1);
  // The colour head: 6 queues of 3 colours, two per colour.
  EXPECT_EQ(Head(0).GetNumberOfQueuesPerColor(), 2);
  EXPECT_EQ(Head(1).GetNumberOfQueuesPerColor(), 1);
  // The planner: rows per nozzle pitch 2, advance units per row 8, bottom
  // zone starting 63 rows above the bottom line.
  EXPECT_EQ(movement.unit, 2u);
  EXPECT_EQ(movement.underfeedFactor, 8u);
  // The row's BOP zone of 63 puts the zone start at 6000 - 63 = 5937.
  EXPECT_EQ(movement.bopStart, 6000u - 63u);
  EXPECT_EQ(movement.bopBottom, 6000u);
  // The wait limit: walking the cycle twice, the run of zeros that beats the
  // best so far reaches 9 (entries 27 to 31 after a run of 7 and 4 more), so
  // nine steps: 5 x 37 + 4 x 41.
  EXPECT_EQ(pm->GetShingleRange(), 349u);
}

// Each case sets one page and reads back a tuple of passes for head 0, passes for head 1, swath
// type count and slot-2 segment order size. This is enough to tell the set-ups that share a
// descriptor apart.
TEST_F(ModeTableTest, SelectionCases) {
  auto mode = [&](PageSettings p) {
    EXPECT_EQ(Page(p), 1u);
    return std::make_tuple(pm->m_bNumPasses[0], pm->m_bNumPasses[1], pm->m_bNumSwathTypes,
                           pm->m_b2SegmentOrderSize[1]);
  };
  PageSettings p;
  p.dual = 1;
  // The tuple matches the CcMmYyK_1200x1200_8passDualHead row: passes 8/4, twenty swath types and
  // the two-entry slot-2 order.
  EXPECT_EQ(mode(p), std::make_tuple(8, 4, 20, 2));  // 54 dual: the dual-head 8-pass mode
  p.descriptor = 20;
  p.alternate = 3;
  EXPECT_EQ(std::get<2>(mode(p)), 3);  // 4-pass dual head: swath types 0 0 1
  p.alternate = 4;
  // The tuple matches the Alt4 row: passes 2/4, swath types "0 1" and a one-entry slot-2 order.
  EXPECT_EQ(mode(p), std::make_tuple(2, 4, 2, 1));  // 2-pass dual head, alternate 4
  // The settings are reset here so that the dual and alternate values from the cases above do not
  // carry into the descriptor-53 pages.
  p = {};
  p.descriptor = 53;
  p.subFamily = 44;
  // Read before the next page, so this is the direction left by the alternate-4 page, whose row
  // gives 0/0.
  EXPECT_EQ(pm->m_eDirectionType[0], 0u);
  // Sub-family 44 matches neither descriptor-53 entry in Selections. The second-head speed shows
  // which set-up the family takes: 15 appears only in the split row, while the 4-pass
  // colour-and-black row reads 30/30.
  mode(p);
  // Split colour and black (speeds 30/15) where the family chooses it.
  EXPECT_EQ(pm->m_b2PrintSpeed[1], kFamily == 'm' ? 30 : 15);
  p.subFamily = 13;
  mode(p);
  // With sub-family 13 only 'q' takes the split mode.
  EXPECT_EQ(pm->m_b2PrintSpeed[1], kFamily == 'q' ? 15 : 30);
}

// Edge-to-edge pages change the steps of the one-pass modes and whether they still count as
// one-pass.
TEST_F(ModeTableTest, EdgeToEdgeStepsOfTheOnePassModes) {
  PageSettings p;
  p.descriptor = 8;
  ASSERT_EQ(Page(p), 1u);
  // Descriptor 8 is the black 600x600 one-pass row, whose step "H" gives 320 on the black slot-2
  // head.
  EXPECT_EQ(pm->m_b4Steps[0], 320u);  // the mono head's height
  p.edgeToEdge = 1;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->m_b4Steps[0], 80u);
  // The colour-and-black 300x600 mode also prints in more than one pass.
  p.descriptor = 7;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->m_b4Steps[0], 80u);
  // The row for this set-up gives one-pass 1; edge-to-edge turns it to 0.
  EXPECT_EQ(pm->m_fOnePassPrinting, 0u);
  p.dual = 1;
  p.edgeToEdge = 2;  // the dual-head one reads any value but 0
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->m_b4Steps[0], 80u);
  // The dual-head row lists three swath types, "0 0 1", but edge-to-edge leaves two.
  EXPECT_EQ(pm->m_bNumSwathTypes, 2);
  EXPECT_EQ(pm->m_fOnePassPrinting, 0u);
  p.dual = 0;
  ASSERT_EQ(Page(p), 1u);  // value 2 is not edge-to-edge for the others
  // Without dual head, value 2 falls back to the row: step "H" = 160 on the colour head and
  // one-pass 1.
  EXPECT_EQ(pm->m_b4Steps[0], 160u);
  EXPECT_EQ(pm->m_fOnePassPrinting, 1u);
}

// Speeds for the 300x600 one-pass descriptors vary with the sub-family and the family. For a
// dual-head page the second-head speed of the ccmmKK set-ups follows the same 30-or-20 rule as the
// table test.
TEST_F(ModeTableTest, PrintSpeedsBySubFamilyAndDualHead) {
  struct {
    int descriptor;
    unsigned subFamily;
    unsigned u, q, m;
  } cases[] = {{6, 22, 50, 50, 40}, {7, 22, 40, 40, 40}, {5, 13, 50, 50, 40}, {5, 23, 60, 60, 40},
               {5, 35, 50, 50, 40}, {5, 38, 50, 40, 40}, {5, 33, 40, 50, 40}, {6, 18, 50, 50, 40}};
  for (const auto& c : cases) {
    PageSettings p;
    p.descriptor = c.descriptor;
    p.subFamily = c.subFamily;
    // Descriptor 6 is the colour-only CMY row, so slot 2 is left empty; the other descriptors get
    // the black cartridge.
    p.slot2 = c.descriptor == 6 ? CT_NONE : CT_K;
    ASSERT_EQ(Page(p), 1u);
    const unsigned expected = kFamily == 'u' ? c.u : kFamily == 'q' ? c.q : c.m;
    EXPECT_EQ(pm->m_b2PrintSpeed[0], expected) << c.descriptor << " " << c.subFamily;
    // Both heads must run at the same speed in every case.
    EXPECT_EQ(pm->m_b2PrintSpeed[1], expected);
  }
  PageSettings p;
  p.descriptor = 111;
  p.slot2 = CT_Kcm;
  ASSERT_EQ(Page(p), 1u);
  // Descriptor 111 without dual head keeps the row's 20 on the second head.
  EXPECT_EQ(pm->m_b2PrintSpeed[1], 20);
  p.descriptor = 106;
  p.dual = 1;
  // The slot-2 cartridge stays CT_Kcm from the page above. Adding dual head raises the second-head
  // speed to 30.
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->m_b2PrintSpeed[1], 30);
}

// Descriptor 83 is the colour-only 4800x1200 16-pass row. Outside family 'm' its directions and
// segment order change with the sub-family and with a debug option.
TEST_F(ModeTableTest, HighResolutionColourOptions) {
  PageSettings p;
  p.descriptor = 83;
  p.slot2 = CT_NONE;
  p.subFamily = 22;
  ASSERT_EQ(Page(p), 1u);
  const bool options = kFamily != 'm';
  // With sub-family 22 both directions become 2. Family 'm' keeps the row's 0/0.
  EXPECT_EQ(pm->m_eDirectionType[0], options ? 2u : 0u);
  EXPECT_EQ(pm->m_eDirectionType[1], options ? 2u : 0u);
  const VCOM::ByteType table[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  // A reordering of the row's table in which each of 0 to 3 still appears four times.
  const VCOM::ByteType option2[16] = {0, 3, 3, 0, 1, 2, 2, 1, 2, 1, 1, 2, 3, 0, 0, 3};
  // Set before the page is set up, so that the next Page call can read it.
  debug.SetProperty("SegmentOrderOption", 2u, "ESwathBuilder");
  p.subFamily = 5;
  ASSERT_EQ(Page(p), 1u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pm->m_bSegmentOrder[0][i], options ? option2[i] : table[i]) << i;
  debug.SetProperty("SegmentOrderOption", 4u, "ESwathBuilder");
  ASSERT_EQ(Page(p), 1u);
  // With option 4 the row's own order is expected in every family.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pm->m_bSegmentOrder[0][i], table[i]) << i;
}

// Descriptor 9 has no set-up, so a page using it keeps the previous page's mode, reset to page
// defaults. The first page of a document has nothing to keep, so it is refused.
TEST_F(ModeTableTest, ADescriptorWithoutSetUpKeepsTheModeWithThePageDefaults) {
  ASSERT_EQ(Page({}), 1u);
  PageSettings p;
  p.descriptor = 9;
  ASSERT_EQ(Page(p), 1u);
  // These values match the descriptor-54 mode set up by the first page: step 37, twenty swath
  // types and six queues.
  EXPECT_EQ(pm->m_b4Steps[0], 37u);
  EXPECT_EQ(pm->m_bNumSwathTypes, 20);
  EXPECT_EQ(pm->m_bNumberOfQueuesNeeded[0], 6);
  // Passes, speed and segment order, on the other hand, are expected at defaults (1/1, 30, a
  // single 0) rather than the 8-pass row's values.
  EXPECT_EQ(pm->m_bNumPasses[0], 1);
  EXPECT_EQ(pm->m_bNumPasses[1], 1);
  EXPECT_EQ(pm->m_b2PrintSpeed[0], 30);
  EXPECT_EQ(pm->m_b2SegmentOrderSize[0], 1);
  EXPECT_EQ(pm->m_bSegmentOrder[0][0], 0);
  // On a document's first page there is no mode to keep: the page is refused.
  TorveshPrintModeInfo fresh;
  fresh.StartDocument(&movement);
  VCOM::Byte2Type widths[2] = {640, 640};
  // SetMode is called directly on a new object so that no earlier page exists. A return of 0 is
  // the refusal that Page would otherwise report.
  EXPECT_EQ(fresh.SetMode(InfoFor(9, CT_K), widths, 14, 6000, 0, static_cast<tagHPECompressionType>(3), 0, 0,
                          nullptr, MT_PLAIN),
            0u);
}

}  // namespace
}  // namespace pmtest
