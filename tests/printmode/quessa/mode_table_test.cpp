// The family-r mode table through SetMode on the real Hollund heads: every
// descriptor of the map against Tables A and B as they are written down
// (copied here and read cell by cell), the full example of the two-pass
// CMYK mode, and the descriptors that share, or differ by one value from,
// another's set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "QuessaModeRig.h"

namespace quessatest {
namespace {

// Table A: descriptor | set-up | queues | passes | factors | steps | swath
// types | 1P | split | speed | BOP.
const char* const kTableA = R"(
| 2 | `SetupK_300x300_1pass` | 0, 2 | 0, 1 | 1, 1 | H of slot 2 | 1 | 1 | 0, 0 | 60, 60 | 9, 0, 2 |
| 3 | `SetupCMY_300x300_1Pass` | 3, 0 | 1, 0 | 1, 1 | H | 0 | 1 | 0, 0 | 40, 40 | 9, 0, 2 |
| 4 | `SetupCMYK_300x300_1Pass` | 3, 2 | 1, 1 | 1, 1 | H | 0, 1 | 1 | 0, 0 | 40, 40 | 9, 0, 2 |
| 6 | `SetupCMY_300x600_1Pass` | 3, 0 | 1, 0 | 1, 1 | H | 0 | 1 | 0, 0 | 40, 40 | 9, 0, 2 |
| 48 | `SetupK_1200x1200_4pass` | 0, 2 | 0, 4 | 4, 2 | H/2 − 1, H/2 + 1 of slot 2 | 1 | 0 | 0, 1 | 30, 30 | 9, 27, 8 |
| 49, 149 | `SetupCMY_1200x1200_4pass` | 3, 0 | 4, 0 | 4 (2 for 149), 2 | H/2 − 1, H/2 + 1 | 0 | 0 | 0, 0 | 20, 20 | 9, 27, 8 |
| 50, 128, 150 | `SetupCMYK_1200x1200_4pass` | 3, 2 | 4, 4 | 4 (2 for 150), 2 | H/2 − 1, H/2 + 1 | 0, 1 | 0 | 0, 1 | 20, 20 | 9, 27, 8 |
| 55 | `SetupCMYcmK_1200x1200_4pass` | 3, 3 | 4, 4 | 4, 4 | H/2 − 1, H/2 + 1 | 0, 1 | 0 | 0, 0 | 20, 20 | 9, 27, 8 |
| 65 | `SetupCMY_2400x1200_8pass` | 3, 0 | 8, 0 | 4, 2 | H/4 − 1, H/4 + 1 | 0 | 0 | 0, 0 | s, s | 5, 35, 16 |
| 66, 125 | `SetupCMYK_1200x1200_8pass` | 3, 2 | 8, 8 | 4, 2 | H/4 − 1, H/4 + 1 | 0, 1 | 0 | 0, 1 | 20, 20 | 9, 63, 8 |
| 69 | `SetupCMYcmK_2400x1200_8pass` | 3, 3 | 8, 8 | 4, 4 | H/4 − 1, H/4 + 1 | 0, 1 | 0 | 0, 0 | s, s | 5, 35, 16 |
| 79 | `SetupK_2400x1200_16pass` | 0, 2 | 0, 16 | 4, 2 | H/8 − 1, H/8 + 1 of slot 2 | 1 | 0 | 0, 1 | 30, 30 | 9, 135, 8 |
| 80 | `SetupCMY_1200x1200_To_4800x1200_16pass` | 3, 0 | 16, 0 | 4, 2 | H/8 − 2, H/8 + 2 | 0 | 0 | 0, 0 | s, s | 9, 135, 8 |
| 81 | `SetupCMY_2400x2400_16pass` | 3, 0 | 16, 0 | 4, 2 | H/4 − 3, H/4 + 1 | 0 | 0 | 0, 0 | s, s | 5, 135, 16 |
| 85 | `SetupCMYcmK_1200x1200_To_4800x1200_16pass` | 3, 3 | 16, 16 | 4, 4 | H/8 − 2, H/8 + 2 | 0, 1 | 0 | 0, 0 | s, s | 9, 135, 8 |
| 93 | `SetupCMY_1200x1200_8pass` | 3, 0 | 8, 0 | 4, 2 | H/4 − 1, H/4 + 1 | 0 | 0 | 0, 0 | s, s | 5, 35, 8 |
| 100 | `SetupCMYcmK_1200x1200_8pass` | 3, 3 | 8, 8 | 4, 4 | H/4 − 1, H/4 + 1 | 0, 1 | 0 | 0, 0 | s, s | 5, 35, 8 |
| 104 | `SetupCMYcmK_300x600_1pass` | 3, 3 | 1, 1 | 1, 1 | H | 0, 1 | 1 | 0, 0 | 40, 40 | 6, 0, 2 |
| 116 | `SetupCMYcm_2400x2400_16pass` | 3, 3 | 16, 16 | 4, 4 | H/4 − 3, H/4 + 1 | 0, 1 | 0 | 0, 0 | 20, 20 | 5, 135, 16 |
| 117 | `SetupCMY_1200x2400_16pass` | 3, 0 | 16, 0 | 4, 2 | H/4 − 3, H/4 + 1 | 0 | 0 | 0, 0 | 20, 20 | 5, 135, 16 |
| 118 | `SetupCMYcm_1200x2400_16pass` | 3, 3 | 16, 16 | 4, 4 | H/4 − 3, H/4 + 1 | 0, 1 | 0 | 0, 0 | s, s | 5, 135, 16 |
| 119 | `SetupCMY_2400x2400_32pass` | 3, 0 | 32, 0 | 4, 2 | H/8, H/8 | 0 | 0 | 0, 0 | s, s | 5, 135, 16 |
| 120 | `SetupCMYcm_1200x2400_32pass` | 3, 3 | 32, 32 | 4, 4 | H/8, H/8 | 0, 1 | 0 | 0, 0 | s, s | 5, 135, 16 |
| 121 | `SetupCMYcmK_1200x2400_8pass` | 3, 3 | 16, 16 | 4, 4 | H/2 − 3, H/2 + 1 | 0, 1 | 0 | 0, 0 | s, s | 5, 135, 16 |
| 122 | `SetupK_300x1200_1pass` | 0, 2 | 0, 1 | 1, 1 | H of slot 2 | 1 | 1 | 0, 0 | 60, 60 | 9, 0, 2 |
| 123 | `SetupK_600x1200_2pass` | 0, 2 | 0, 2 | 2, 2 | H of slot 2 | 1 | 1 | 0, 2 | 30, 30 | 9, 0, 2 |
| 124 | `SetupK_1200x1200_8pass` | 0, 2 | 0, 8 | 4, 2 | H/4 − 1, H/4 + 1 of slot 2 | 1 | 0 | 0, 1 | 30, 30 | 9, 27, 8 |
| 126 | `SetupCMY_300x600_K_300x1200_1Pass` | 3, 2 | 1, 1 | 1, 1 | H | 0, 1 | 1 | 0, 0 | 40, 40 | 9, 0, 2 |
| 127, 131 | `SetupCMYK_1200x1200_2pass` | 3, 2 | 2, 2 | 4, 2 | H − 1, H + 1 | 0, 1 | 0 | 0, 2 | 20, 20 | 9, 9, 8 |
| 129 | `SetupCMYcmK_1200x1200_2pass` | 3, 3 | 2, 2 | 4, 4 | H − 1, H + 1 | 0, 1 | 0 | 0, 0 | 20, 20 | 9, 9, 8 |
| 130 | `SetupCMY_1200x1200_2pass` | 3, 0 | 2, 0 | 4, 2 | H − 1, H + 1 | 0 | 0 | 0, 0 | 20, 20 | 9, 9, 8 |
| 132 | `SetupK_1200x1200_2pass` | 0, 2 | 2, 2 | 4, 2 | H − 1, H + 1 of slot 2 | 1 | 0 | 0, 1 | 30, 30 | 9, 27, 2 |
)";

// Table B: descriptor | slot 1 right-to-left | slot 2 right-to-left | slot 2
// left-to-right | segment order slot 1; slot 2 | other.
const char* const kTableB = R"(
| 2 | kept | 1/1 | 1/1 | 1:0; 1:0 | nozzle types 0, 1 |
| 3 | 1/1/1 | 1/1 | 1/1 | 1:0; 1:0 | nozzle types 1, 0; `m_b4BottomRasterLine` doubled, both `b2VerticalRes` := 600 after `SetupJobInformation` |
| 4 | 1/1/1 | kept | kept | 1:0; 1:0 | `m_b4BottomRasterLine` doubled, both `b2VerticalRes` := 600 after `SetupJobInformation` |
| 6 | 1/1/1 | 1/1 | 1/1 | 1:0; 1:0 | nozzle types 1, 0 |
| 48 | kept | 2/2 | 2/2 | 1:0; 1:0 | |
| 49, 149 | 2/2/2 | kept | kept | 1:0; 1:0 | |
| 50, 128, 150 | 2/2/2 | 2/2 | 1/1 | 1:0; 1:0 | |
| 55 | 2/2/2 | 2/2 | kept | 1:0; 1:0 | |
| 65 | 2/2/2 | kept | kept | 4:0,0,1,1; 1:0 | |
| 66, 125 | 4/4/4 | 4/4 | 2/2 | 1:0; 1:0 | |
| 69 | 2/2/2 | 2/2 | kept | 4:0,0,1,1; 4:0,0,1,1 | |
| 79 | kept | 11/11 | 11/11 | 1:0; 1:0 | |
| 80 | 17/18/19 | kept | kept | 1:0; 1:0 | swath-offset cycle of slot 1: 8 entries 0,0,1,1,2,2,3,3; 16 rasters in one shingle group; 4 mask sets |
| 81 | 2/2/2 | kept | kept | 8:0,0,1,1,1,1,0,0; 1:0 | |
| 85 | 17/18/19 | 17/18 | kept | 1:0; 1:0 | swath-offset cycle of both slots: 8 entries 0,0,1,1,2,2,3,3; 16 rasters in one shingle group; 4 mask sets |
| 93 | 4/4/4 | kept | kept | 1:0; 1:0 | |
| 100 | 4/4/4 | 4/4 | kept | 1:0; 1:0 | |
| 104 | 1/1/1 | 1/1 | kept | 1:0; 1:0 | |
| 116 | 2/2/2 | 2/2 | kept | 8:0,0,1,1,1,1,0,0; 8:0,0,1,1,1,1,0,0 | |
| 117 | 4/4/4 | kept | kept | 1:0; 1:0 | |
| 118 | 4/4/4 | 4/4 | kept | 1:0; 1:0 | |
| 119 | 4/4/4 | kept | kept | 8:0,0,1,1,1,1,0,0; 1:0 | |
| 120 | 11/11/11 | 11/11 | kept | 1:0; 1:0 | |
| 121 | 2/2/2 | 2/2 | kept | 1:0; 1:0 | |
| 122 | kept | 1/1 | 1/1 | 1:0; 1:0 | nozzle types 0, 1 |
| 123 | kept | 2/2 | 2/2 | 1:0; 1:0 | |
| 124 | kept | 4/4 | 4/4 | 1:0; 1:0 | |
| 126 | 1/1/1 | kept | kept | 1:0; 1:0 | |
| 127, 131 | 1/1/1 | 2/2 | 1/1 | 1:0; 1:0 | |
| 129 | 1/1/1 | 1/1 | kept | 1:0; 1:0 | |
| 130 | 1/1/1 | kept | kept | 1:0; 1:0 | |
| 132 | kept | 1/1 | 1/1 | 1:0; 1:0 | |
)";

// Strips only spaces, not tabs, from both ends, so " 9, 0, 2 " becomes "9, 0, 2"; a cell of
// nothing but spaces, or an empty one, gives an empty string.
std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  const auto b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Splits a table into rows of trimmed cells. Each raw table begins with a newline, so the first
// line is empty and is skipped.
std::vector<std::vector<std::string>> Rows(const char* table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cells;
    // Dropping the leading '|' makes cell 0 the descriptor column. After the final '|' getline
    // extracts nothing and stops, so no empty cell is added at the end. In Table A, cells 2 to 10
    // are therefore queues through BOP, the indexes Lookup reads.
    std::istringstream cellStream(line.substr(1));
    std::string cell;
    while (std::getline(cellStream, cell, '|')) cells.push_back(Trim(cell));
    rows.push_back(cells);
  }
  return rows;
}

// Numbers of a cell, whatever separates them.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> out;
  std::string t;
  // Every non-digit becomes a space, so signs, slashes and letters are lost. "H/2 − 1" gives {2,
  // 1} and "4 (2 for 149), 2" gives {4, 2, 149, 2}. No result is ever negative.
  for (char c : text) t += (c >= '0' && c <= '9') ? c : ' ';
  std::istringstream in(t);
  for (int x; in >> x;) out.push_back(x);
  return out;
}

// Substring test used for the markers in the steps, speed and "other" cells.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the two tables say about one descriptor.
struct Expected {
  // Every two-element array is indexed by slot: 0 for slot 1, 1 for slot 2.
  int queues[2], passes[2], factors[2];
  // Absolute step sizes in the order the table lists them, already worked out from the head
  // heights.
  std::vector<std::uint32_t> steps;
  std::vector<std::uint32_t> swathTypes;
  int onePass, split[2], speed[2];
  int bop[3];
  int rtol1[3], rtol2[2], ltor2[2];  // -1: kept
  // Segment-order entries of each slot, with the leading count left out.
  std::vector<int> segments[2];
  // 1 for both slots unless Table B's last cell names "nozzle types".
  int nozzleTypes[2];
  // Set when Table B marks the bottom raster line as doubled; the vertical resolution is then
  // expected to be 600.
  bool doubled;
  // Number of slots, counted from slot 1, that get the eight-entry swath-offset cycle: 0, 1 for
  // "of slot 1", or 2 for "of both slots".
  int cycleHeads;
};

// "H/2 − 1, H/2 + 1 of slot 2" with H the named head's total height.
std::vector<std::uint32_t> Steps(const std::string& cell, int h1, int h2) {
  // A trailing "of slot 2" means every term uses the second head's height; any other cell uses the
  // first head's.
  const int h = Contains(cell, "of slot 2") ? h2 : h1;
  std::vector<std::uint32_t> steps;
  // When " of slot" is absent, find gives npos and substr keeps the whole cell.
  std::istringstream in(cell.substr(0, cell.find(" of slot")));
  std::string part;
  while (std::getline(in, part, ',')) {
    part = Trim(part);
    int value = h;
    // Every term is taken to start with the single letter H, which is dropped here.
    std::string rest = part.substr(1);
    // A "/n" divides the height and its digits are skipped. With h = 312, "H/4 − 3" gives 312 / 4
    // = 78, leaves "− 3", and ends as 75.
    if (!rest.empty() && rest[0] == '/') {
      const auto n = Numbers(rest);
      value = h / n[0];
      rest = rest.substr(1 + std::to_string(n[0]).size());
    }
    rest = Trim(rest);
    if (!rest.empty()) {
      // The tables use the Unicode minus sign, not ASCII '-'. Numbers cannot see signs, so the
      // direction comes from this prefix test. For example, "H − 1" and "H + 1" with h = 312 give
      // 311 and 313.
      const bool minus = rest.rfind("\u2212", 0) == 0;
      // at(0) throws if an offset has no digits, which fails the test instead of reading garbage.
      const int amount = Numbers(rest).at(0);
      value += minus ? -amount : amount;
    }
    steps.push_back(static_cast<std::uint32_t>(value));
  }
  return steps;
}

// "kept" becomes -1 in each of the n entries, so the caller substitutes what earlier pages left
// behind. Otherwise "17/18/19" gives 17, 18, 19. at throws when the cell has fewer than n numbers.
void Shingles(const std::string& cell, int* out, int n) {
  if (cell == "kept") {
    for (int i = 0; i < n; ++i) out[i] = -1;
    return;
  }
  const auto v = Numbers(cell);
  for (int i = 0; i < n; ++i) out[i] = v.at(i);
}

// Collects everything both tables say about one descriptor. Steps depend on h1 and h2, and the "s"
// speeds depend on subFamily.
Expected Lookup(int descriptor, int h1, int h2, unsigned subFamily) {
  // Value-initialisation zeroes every field, so a descriptor missing from a table reads as all
  // zeros.
  Expected e{};
  bool found = false;
  // A row can list several descriptors, such as "50, 128, 150". A matching row is read in full,
  // and a later matching row would overwrite scalar fields.
  for (const auto& a : Rows(kTableA)) {
    const auto ds = Numbers(a[0]);
    if (std::find(ds.begin(), ds.end(), descriptor) == ds.end()) continue;
    found = true;
    // Takes the first two numbers of a cell as the slot 1 and slot 2 values.
    auto pair = [](const std::string& c, int* out) {
      const auto v = Numbers(c);
      out[0] = v.at(0), out[1] = v.at(1);
    };
    pair(a[2], e.queues);
    pair(a[3], e.passes);
    const auto f = Numbers(a[4]);  // "4 (2 for 149), 2"
    // For descriptor 150 the cell "4 (2 for 150), 2" gives {4, 2, 150, 2}: the size is 4 and f[2]
    // matches, so slot 1 gets 2. For 50 and 128 it gets 4. A plain "1, 1" has two numbers and uses
    // f[0].
    e.factors[0] = f.size() == 4 && f[2] == descriptor ? f[1] : f[0];
    e.factors[1] = f.back();
    e.steps = Steps(a[5], h1, h2);
    for (int t : Numbers(a[6])) e.swathTypes.push_back(static_cast<std::uint32_t>(t));
    // The one-pass cell is always a single digit, so stoi suffices.
    e.onePass = std::stoi(a[7]);
    pair(a[8], e.split);
    // Sub-families 14, 15, 30 to 33 and 41 take the slower speed.
    const bool slow = subFamily == 14 || subFamily == 15 || (subFamily >= 30 && subFamily <= 33) || subFamily == 41;
    // Only the "s, s" cells contain a letter s, so numeric speed cells never match. Such a row
    // expects 20 on sub-family 30 and 30 on sub-family 5.
    if (Contains(a[9], "s")) {
      e.speed[0] = e.speed[1] = slow ? 20 : 30;
    } else {
      pair(a[9], e.speed);
    }
    // The three BOP numbers are steps, zone and mode in that order, as the assertions read them.
    const auto b = Numbers(a[10]);
    std::copy(b.begin(), b.end(), e.bop);
  }
  // A descriptor missing from Table A is reported here but not fatal, so the checks below still
  // run against zeros.
  EXPECT_TRUE(found) << descriptor;
  for (const auto& b : Rows(kTableB)) {
    const auto ds = Numbers(b[0]);
    if (std::find(ds.begin(), ds.end(), descriptor) == ds.end()) continue;
    Shingles(b[1], e.rtol1, 3);
    Shingles(b[2], e.rtol2, 2);
    Shingles(b[3], e.ltor2, 2);
    // "4:0,0,1,1; 1:0" splits at ';' into one part per slot. The first number of each part is its
    // count, so {4, 0, 0, 1, 1} gives the entries {0, 0, 1, 1}.
    std::istringstream in(b[4]);
    std::string part;
    for (int s = 0; s < 2 && std::getline(in, part, ';'); ++s) {
      const auto v = Numbers(part);
      e.segments[s].assign(v.begin() + 1, v.end());
      // Checks the table against itself: the written count must match the entries listed after it.
      EXPECT_EQ(static_cast<int>(e.segments[s].size()), v.at(0));
    }
    e.nozzleTypes[0] = e.nozzleTypes[1] = 1;
    if (Contains(b[5], "nozzle types")) {
      // Reading from the phrase onward keeps earlier digits out. Of "nozzle types 1, 0;
      // `m_b4BottomRasterLine` …" only 1 and 0 are used, even though later digits follow.
      const auto v = Numbers(b[5].substr(b[5].find("nozzle types")));
      e.nozzleTypes[0] = v.at(0), e.nozzleTypes[1] = v.at(1);
    }
    e.doubled = Contains(b[5], "doubled");
    // "of both slots" is tested first; rows 80 and 85 give 1 and 2.
    e.cycleHeads = Contains(b[5], "of both slots") ? 2 : Contains(b[5], "of slot 1") ? 1 : 0;
  }
  return e;
}

// Descriptors of the map; 2 and 122 to 124, 132 print with black in slot 2.
const int kDescriptors[] = {2,   3,   4,   6,   48,  49,  149, 50,  128, 150, 55,  65,  66,  125, 69,  79,  80, 81,  85,
                            93,  100, 104, 116, 117, 118, 119, 120, 121, 122, 123, 124, 126, 127, 131, 129, 130, 132};

// One parameter set: a descriptor, the sub-family the rig is built for, and whether earlier pages
// are printed before it.
struct ModeRun {
  int descriptor;
  // Goes both to the rig and to Lookup, where it picks the speed of the "s" rows.
  unsigned subFamily;
  bool afterOtherPages;  // pages of 85 and 79 first, so that kept entries show
};

// Value-parameterised fixture with no set-up of its own; each run builds its own rig.
class QuessaModeTable : public ::testing::TestWithParam<ModeRun> {};

TEST_P(QuessaModeTable, SetModeWritesTheRowsOfBothTables) {
  const ModeRun run = GetParam();
  // Descriptors 55, 69, 85, 100, 104, 116 to 121 and 129 get a CT_Kcm cartridge in slot 2; every
  // other descriptor gets CT_K. The same choice is used for the preceding pages.
  const tagHPECartridgeType slot2 = (run.descriptor == 55 || run.descriptor == 69 || run.descriptor == 85 ||
                                     run.descriptor == 100 || run.descriptor == 104 || (run.descriptor >= 116 &&
                                     run.descriptor <= 121) || run.descriptor == 129)
                                        ? CT_Kcm
                                        : CT_K;
  QuessaModeRig rig(run.subFamily);
  // Values that "kept" cells resolve to. A fresh object is expected to hold 1 in every shingle
  // entry.
  int kept1[3] = {1, 1, 1}, kept2r[2] = {1, 1}, kept2l[2] = {1, 1};
  // Page 85 leaves slot 1 at 17/18/19. Page 79 then keeps slot 1 and writes slot 2 as 11/11 in
  // both directions, over 85's 17/18. A later "kept" cell must show exactly these values.
  if (run.afterOtherPages) {
    ASSERT_EQ(rig.Set(85, slot2), 1u);
    ASSERT_EQ(rig.Set(79, slot2), 1u);
    kept1[0] = 17, kept1[1] = 18, kept1[2] = 19;
    kept2r[0] = kept2r[1] = 11;
    kept2l[0] = kept2l[1] = 11;
  }
  Page page;
  page.descriptor = run.descriptor;
  page.slot2 = slot2;
  // A bottom line of 5000 lets the doubled rows be told apart by expecting 10000.
  page.bottom = 5000;
  ASSERT_EQ(rig.Set(page), 1u);
  const QuessaPrintModeInfo& m = *rig.mode;
  Printhead* heads[2];
  rig.mode->GetPrintheads(heads);
  const int h1 = heads[0]->GetTotalHeadHeight(), h2 = heads[1]->GetTotalHeadHeight();
  // The colour head is 312 tall and slot 2's CT_K head is 320, so "H of slot 2" gives 320 while a
  // plain "H" gives 312.
  ASSERT_EQ(h1, 312);
  ASSERT_EQ(h2, slot2 == CT_K ? 320 : 312);
  // Lookup must come after the heights are read, because the expected steps are derived from them.
  const Expected e = Lookup(run.descriptor, h1, h2, run.subFamily);

  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s == 0 ? "slot 1" : "slot 2");
    EXPECT_EQ(m.m_bNumberOfQueuesNeeded[s], e.queues[s]);
    EXPECT_EQ(m.m_bNumPasses[s], e.passes[s]);
    EXPECT_EQ(m.m_bResolutionFactor[s], e.factors[s]);
    // The firing resolution follows the factor: factor 4 gives 1200 and factor 1 gives 300.
    EXPECT_EQ(m.m_JobInfo[s].b2FiringRes, e.factors[s] * 300);
    EXPECT_EQ(static_cast<int>(m.m_eQueueSplitType[s]), e.split[s]);
    EXPECT_EQ(m.m_b2PrintSpeed[s], e.speed[s]);
    EXPECT_EQ(m.m_bDrops[s], 1);
    EXPECT_EQ(m.m_bNumNozzleTypes[s], e.nozzleTypes[s]);
    EXPECT_EQ(m.m_b2SegmentOrderSize[s], e.segments[s].size());
    for (std::size_t i = 0; i < e.segments[s].size(); ++i) EXPECT_EQ(m.m_bSegmentOrder[s][i], e.segments[s][i]);
    // A head with no queues, such as slot 1 for descriptor 2 (queues 0, 2), must be inactive.
    EXPECT_EQ(heads[s]->m_fHeadActive, e.queues[s] != 0 ? 1 : 0);
    // cycleHeads 1 enables the cycle for s = 0 only; cycleHeads 2 enables it for both slots.
    const bool cycle = e.cycleHeads > s;
    EXPECT_EQ(m.m_bSwathOffsetCycleLength[s], cycle ? 8 : 1);
    if (cycle) {
      const std::uint8_t expected[8] = {0, 0, 1, 1, 2, 2, 3, 3};
      EXPECT_TRUE(std::equal(expected, expected + 8, m.m_abSwathOffsetCycle[s]));
    }
    // Undoubled rows expect the output vertical resolution to equal the input one.
    EXPECT_EQ(m.m_JobInfo[s].b2VerticalRes, e.doubled ? 600 : m.m_JobInfo[s].b2VerticalInputRes);
  }
  EXPECT_EQ(m.m_fCombineRasters2To2[0], 0u);
  EXPECT_EQ(m.m_bNumSteps, e.steps.size());
  EXPECT_EQ(std::vector<std::uint32_t>(m.m_b4Steps, m.m_b4Steps + m.m_bNumSteps), e.steps);
  // Steps are checked twice: in the mode's members and in what the rig's movement planner
  // received.
  EXPECT_EQ(rig.movement.steps, e.steps);
  EXPECT_EQ(std::vector<std::uint32_t>(m.m_b4SwathTypes, m.m_b4SwathTypes + m.m_bNumSwathTypes), e.swathTypes);
  EXPECT_EQ(static_cast<int>(m.m_fOnePassPrinting), e.onePass);
  EXPECT_EQ(m.m_bNumBOPSteps, 1);
  EXPECT_EQ(m.m_b2BOPSteps[0], e.bop[0]);
  EXPECT_EQ(m.m_b4BOPZone, static_cast<unsigned>(e.bop[1]));
  EXPECT_EQ(m.m_bBOPMode, e.bop[2]);
  // The planner must receive the same BOP zone and mode as the members hold.
  EXPECT_EQ(rig.movement.bopZone, static_cast<unsigned>(e.bop[1]));
  EXPECT_EQ(rig.movement.bopMode, static_cast<unsigned>(e.bop[2]));
  EXPECT_EQ(m.m_b4BottomRasterLine, e.doubled ? 10000u : 5000u);
  // Rasters per shingle group and mask sets are non-zero only for rows that have a swath-offset
  // cycle.
  EXPECT_EQ(m.m_b2RastersInOneShingleGroup, e.cycleHeads != 0 ? 16 : 0);
  EXPECT_EQ(m.m_bTotalNumOfMaskSets, e.cycleHeads != 0 ? 4 : 0);

  for (int c = 0; c < 3; ++c) {
    // A negative expected value means "kept", so the value from the fresh object or from the
    // earlier pages applies.
    EXPECT_EQ(m.m_abShingleModeRTOL[0][c], e.rtol1[c] < 0 ? kept1[c] : e.rtol1[c]) << "slot 1 colour " << c;
    EXPECT_EQ(m.m_abShingleModeLTOR[0][c], 1) << "the colour head's left-to-right entries are never written";
    // The second shingle arrays stay 1 in every run.
    EXPECT_EQ(m.m_abSecondShingleModeRTOL[0][c], 1);
    EXPECT_EQ(m.m_abSecondShingleModeLTOR[1][c], 1);
  }
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(m.m_abShingleModeRTOL[1][c], e.rtol2[c] < 0 ? kept2r[c] : e.rtol2[c]) << "slot 2 colour " << c;
    EXPECT_EQ(m.m_abShingleModeLTOR[1][c], e.ltor2[c] < 0 ? kept2l[c] : e.ltor2[c]) << "slot 2 colour " << c;
  }
  // After pages 85 and 79 the direction types may carry over, so they are checked only on a fresh
  // object.
  if (!run.afterOtherPages) {
    // Only the two colour-only modes leave slot 2's direction type as the
    // object had it (1 from construction).
    const bool slot1Only = run.descriptor == 49 || run.descriptor == 149 || run.descriptor == 130;
    EXPECT_EQ(m.m_eDirectionType[0], 0u);
    EXPECT_EQ(m.m_eDirectionType[1], slot1Only ? 1u : 0u);
  }
}

// Each of the 37 descriptors runs on sub-family 5 (fast) and 30 (slow), both fresh and after other
// pages: 148 runs in all.
std::vector<ModeRun> AllRuns() {
  std::vector<ModeRun> runs;
  for (int d : kDescriptors) {
    for (unsigned sf : {5u, 30u}) {
      for (bool after : {false, true}) runs.push_back({d, sf, after});
    }
  }
  return runs;
}

// The name suffix lets a failing run be found, for example d127_sf30_after.
INSTANTIATE_TEST_SUITE_P(EveryDescriptor, QuessaModeTable, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<ModeRun>& info) {
                           return "d" + std::to_string(info.param.descriptor) + "_sf" +
                                  std::to_string(info.param.subFamily) + (info.param.afterOtherPages ? "_after" : "");
                         });

TEST(QuessaModeExample, TwoPassCmykModeInFull) {
  QuessaModeRig rig;
  // Uses the Page defaults, which the rig takes as descriptor 127.
  Page page;  // descriptor 127, row widths 301 and 150
  ASSERT_EQ(rig.Set(page), 1u);
  const QuessaPrintModeInfo& m = *rig.mode;
  EXPECT_EQ(m.m_bNumSteps, 2);
  // The two step adjusts move the 312-row height down and up by one, giving 311 and 313.
  EXPECT_EQ(m.m_sb4StepAdjust[0], -1);
  EXPECT_EQ(m.m_sb4StepAdjust[1], 1);
  EXPECT_EQ(m.m_b4Steps[0], 311u);
  EXPECT_EQ(m.m_b4Steps[1], 313u);
  EXPECT_EQ(m.m_bNumSwathTypes, 2);
  EXPECT_EQ(m.m_b4SwathTypes[0], 0u);
  EXPECT_EQ(m.m_b4SwathTypes[1], 1u);
  EXPECT_EQ(m.m_bResolutionFactor[0], 4);
  EXPECT_EQ(m.m_bResolutionFactor[1], 2);
  EXPECT_EQ(m.m_eDirectionType[0], 0u);
  EXPECT_EQ(m.m_eDirectionType[1], 0u);
  EXPECT_EQ(m.m_fOnePassPrinting, 0u);
  EXPECT_EQ(m.m_bNumberOfQueuesNeeded[0], 3);
  EXPECT_EQ(m.m_bNumberOfQueuesNeeded[1], 2);
  // The job values both slots get (record 127: slot 1 1200 x 1200, slot 2
  // 1200 rows at 600 columns per inch, black).
  const struct {
    std::uint16_t firing, bytesPerRow, bytesPerUnit, unitsPerRow, hIn, vIn, v, h, positionUnits;
  } job[2] = {{1200, 301, 1, 301, 1200, 1200, 1200, 1200, 4}, {600, 150, 1, 150, 600, 1200, 1200, 600, 16}};
  for (int s = 0; s < 2; ++s) {
    const auto& j = m.m_JobInfo[s];
    EXPECT_EQ(j.bMarginUnits, 8);
    EXPECT_EQ(j.b2NozzleRes, 600);
    EXPECT_EQ(j.b2FiringRes, job[s].firing);
    EXPECT_EQ(j.b2BytesPerRow, job[s].bytesPerRow);
    EXPECT_EQ(j.b2BytesPerUnit, job[s].bytesPerUnit);
    EXPECT_EQ(j.b2UnitsPerRow, job[s].unitsPerRow);
    EXPECT_EQ(j.b2HorizontalInputRes, job[s].hIn);
    EXPECT_EQ(j.b2VerticalInputRes, job[s].vIn);
    EXPECT_EQ(j.b2VerticalRes, job[s].v);
    EXPECT_EQ(j.b2HorizontalRes, job[s].h);
    EXPECT_EQ(j.b2PositionUnitsPerPixel, job[s].positionUnits);
  }
  PrintModeInfo::PrinterInfo printer{};
  rig.mode->GetPrinterInfo(&printer);
  EXPECT_EQ(printer.b2PaperAdvanceRes, 9600);
  EXPECT_EQ(printer.b2HorizontalPositionRes, 4800);
  EXPECT_EQ(printer.b2NumberOfHeads, 2);
  EXPECT_EQ(printer.b2ColumnByteSize, 120);
  EXPECT_EQ(printer.bSpareValue, 3);
  // The planner: unit 1200 / 600, 9600 / 1200 paper units per row.
  EXPECT_EQ(rig.movement.unit, 2u);
  EXPECT_EQ(rig.movement.underfeedFactor, 8u);
  EXPECT_EQ(rig.movement.bopStart, 6000u - 9u);
}

// The whole state a set-up leaves, for comparing two descriptors' pages.
std::vector<long> Snapshot(const QuessaPrintModeInfo& m) {
  std::vector<long> v;
  // Casting every element to long lets members of mixed widths and enum types be compared in one
  // flat vector.
  auto add = [&](const auto* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<long>(p[i]));
  };
  v.push_back(m.m_bNumSteps);
  add(m.m_b4Steps, 2);
  add(m.m_sb4StepAdjust, 2);
  v.push_back(m.m_bNumSwathTypes);
  add(m.m_b4SwathTypes, 2);
  v.push_back(m.m_fOnePassPrinting);
  add(m.m_eDirectionType, 2);
  add(m.m_bNumberOfQueuesNeeded, 2);
  add(m.m_bNumPasses, 2);
  add(m.m_bResolutionFactor, 2);
  add(m.m_eQueueSplitType, 2);
  add(m.m_b2PrintSpeed, 2);
  add(m.m_bNumNozzleTypes, 2);
  // Each shingle array is two slots by three colours, flattened into 6 values.
  add(&m.m_abShingleModeRTOL[0][0], 6);
  add(&m.m_abShingleModeLTOR[0][0], 6);
  v.push_back(m.m_b2BOPSteps[0]);
  v.push_back(m.m_b4BOPZone);
  v.push_back(m.m_bBOPMode);
  add(m.m_b2SegmentOrderSize, 2);
  // All 8 entries of each segment order are compared, not just the entries within the size, so
  // leftovers from a set-up also show.
  add(&m.m_bSegmentOrder[0][0], 8);
  add(&m.m_bSegmentOrder[1][0], 8);
  add(m.m_bSwathOffsetCycleLength, 2);
  v.push_back(m.m_b2RastersInOneShingleGroup);
  v.push_back(m.m_bTotalNumOfMaskSets);
  v.push_back(m.m_b4BottomRasterLine);
  // Only the job fields that a descriptor's set-up changes go into the snapshot.
  for (const auto& j : m.m_JobInfo) {
    v.insert(v.end(), {j.b2FiringRes, j.b2BytesPerRow, j.b2BytesPerUnit, j.b2UnitsPerRow, j.b2VerticalRes,
                       j.b2PositionUnitsPerPixel});
  }
  return v;
}

// Takes infoDescriptor's descriptor block and overwrites only its number. Two descriptors then
// reach SetMode with the same block and the same other inputs, so any difference in the snapshot
// comes from the descriptor number alone.
std::vector<long> PageOf(int descriptor, int infoDescriptor, unsigned subFamily = 5) {
  QuessaModeRig rig(subFamily);
  // The block of infoDescriptor with descriptor's number.
  tagBinaryDescriptorInfo info = InfoFor(infoDescriptor, CT_K);
  info.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(descriptor);
  // Row widths of 301 and 150 bytes, the same as in the two-pass example.
  std::uint16_t rows[2] = {301, 150};
  std::uint16_t alignment[2] = {40, 40};
  EXPECT_EQ(rig.mode->SetMode(info, rows, 14, 6000, 0, static_cast<tagHPECompressionType>(3), 1, 0, alignment,
                              MT_PLAIN),
            1u);
  return Snapshot(*rig.mode);
}

TEST(QuessaModeEquivalents, SharedSetUpsGiveTheSameMembers) {
  // Each pair shares one Table A row and one set-up, so all snapshot members must match exactly.
  EXPECT_EQ(PageOf(131, 127), PageOf(127, 127));
  EXPECT_EQ(PageOf(125, 66), PageOf(66, 66));
  EXPECT_EQ(PageOf(128, 50), PageOf(50, 50));
}

// Descriptors 150 and 149 differ from 50 and 49 only in the colour head's factor: 2 instead of 4.
TEST(QuessaModeEquivalents, SiblingsDifferOnlyInTheColourHeadFactor) {
  for (auto pair : {std::pair<int, int>{150, 50}, {149, 49}}) {
    QuessaModeRig a, b;
    ASSERT_EQ(a.Set(pair.first), 1u);
    ASSERT_EQ(b.Set(pair.second), 1u);
    EXPECT_EQ(a.mode->m_bResolutionFactor[0], 2);
    EXPECT_EQ(b.mode->m_bResolutionFactor[0], 4);
    EXPECT_EQ(a.mode->m_JobInfo[0].b2FiringRes, 600);
    // Two input columns a firing column: the row of 301 bytes counts in
    // whole units, its last byte's pixels in the first column phase.
    EXPECT_EQ(a.mode->m_JobInfo[0].b2BytesPerUnit, 2);
    // A row of 301 bytes at 2 bytes a unit is 150.5 units. It counts as 151 whole units, which is
    // 302 bytes.
    EXPECT_EQ(a.mode->m_JobInfo[0].b2BytesPerRow, 302);
    EXPECT_EQ(a.mode->m_JobInfo[0].b2UnitsPerRow, 151);
    EXPECT_EQ(b.mode->m_JobInfo[0].b2BytesPerRow, 301);
    // Everything else alike: make the one difference equal and compare.
    a.mode->m_bResolutionFactor[0] = 4;
    a.mode->m_JobInfo[0].b2FiringRes = 1200;
    a.mode->m_JobInfo[0].b2BytesPerUnit = b.mode->m_JobInfo[0].b2BytesPerUnit;
    a.mode->m_JobInfo[0].b2BytesPerRow = b.mode->m_JobInfo[0].b2BytesPerRow;
    a.mode->m_JobInfo[0].b2UnitsPerRow = b.mode->m_JobInfo[0].b2UnitsPerRow;
    EXPECT_EQ(Snapshot(*a.mode), Snapshot(*b.mode)) << pair.first;
  }
}

// Descriptor 66: both slots take 2400 columns an inch; the colour head fires
// at 1200 (two bytes a unit), the black head at 600 with its row split in
// two halves (four bytes a unit, halved with the row). A row, or a half,
// that ends within a unit counts in whole units, so the engine keeps the
// last byte's column phase; the caller's widths are rounded to the unit.
TEST(QuessaModeEquivalents, RowsEndingWithinAUnitCountInWholeUnits) {
  // Slot 1 rounds each width up to 2 bytes: 201 becomes 202 bytes in 101 units. Slot 2's
  // single-byte row gives 2 bytes in 1 unit.
  const struct {
    std::uint16_t rows[2];
    std::uint16_t bytesPerRow[2], unitsPerRow[2], rounded[2];
  } kCases[] = {
      {{300, 300}, {300, 150}, {150, 150}, {300, 300}},
      {{301, 301}, {302, 152}, {151, 151}, {302, 302}},
      {{303, 303}, {304, 152}, {152, 152}, {304, 304}},
      {{201, 1}, {202, 2}, {101, 1}, {202, 2}},
  };
  for (const auto& c : kCases) {
    QuessaModeRig rig;
    Page page;
    page.descriptor = 66;
    page.rowBytes[0] = c.rows[0];
    page.rowBytes[1] = c.rows[1];
    ASSERT_EQ(rig.Set(page), 1u);
    for (int s = 0; s < 2; ++s) {
      SCOPED_TRACE("rows " + std::to_string(c.rows[0]) + ", " + std::to_string(c.rows[1]) + ", slot " +
                   std::to_string(s + 1));
      const auto& j = rig.mode->m_JobInfo[s];
      EXPECT_EQ(j.b2BytesPerUnit, 2);
      EXPECT_EQ(j.b2BytesPerRow, c.bytesPerRow[s]);
      EXPECT_EQ(j.b2UnitsPerRow, c.unitsPerRow[s]);
      // The rig records the widths as they come back to the caller, rounded to the unit.
      EXPECT_EQ(rig.rows[s], c.rounded[s]);
    }
  }
}

// Table B marks rows 3 and 4 as doubled and not row 2, so a bottom line of 3000 must become 6000
// for those two only.
TEST(QuessaModeEquivalents, BottomLineDoubledOnlyInThe300DpiColourModes) {
  for (int d : {2, 3, 4}) {
    QuessaModeRig rig;
    Page page;
    page.descriptor = d;
    page.bottom = 3000;
    ASSERT_EQ(rig.Set(page), 1u);
    const bool doubled = d != 2;
    EXPECT_EQ(rig.mode->m_b4BottomRasterLine, doubled ? 6000u : 3000u) << d;
    for (const auto& j : rig.mode->m_JobInfo) EXPECT_EQ(j.b2VerticalRes, doubled ? 600 : j.b2VerticalInputRes) << d;
  }
}

// Descriptors 5, 7, 151 and 1 have no row in the map, yet SetMode still returns 1.
TEST(QuessaModeEquivalents, ModesWithoutSetUpRunNone) {
  for (int d : {5, 7, 151, 1}) {
    QuessaModeRig rig;
    // A page of 127 first, so anything that carries over shows 127's values: step 311, 3 queues,
    // firing at 1200.
    ASSERT_EQ(rig.Set(127), 1u);
    const auto before = Snapshot(*rig.mode);
    ASSERT_EQ(rig.Set(d), 1u) << d;
    const auto after = Snapshot(*rig.mode);
    // The page values SetMode resets differ; the mode's steps, swath
    // types, queues and job values stand from the page before.
    EXPECT_EQ(rig.mode->m_b4Steps[0], 311u) << d;
    EXPECT_EQ(rig.mode->m_bNumberOfQueuesNeeded[0], 3) << d;
    EXPECT_EQ(rig.mode->m_JobInfo[0].b2FiringRes, 1200) << d;
    EXPECT_EQ(rig.mode->m_bNumPasses[0], 1) << d;  // reset, not set up again
    // The snapshot still changes, because SetMode resets some members on every page.
    EXPECT_NE(before, after);
  }
}

TEST(QuessaModeEquivalents, KeptSlot2ShingleModesAndResetCycles) {
  QuessaModeRig rig;
  // Page 48 writes 2/2 into slot 2 in both directions. Page 4 keeps slot 2, so those 2s must
  // remain.
  ASSERT_EQ(rig.Set(48), 1u);
  ASSERT_EQ(rig.Set(4), 1u);
  EXPECT_EQ(rig.mode->m_abShingleModeRTOL[1][0], 2);
  EXPECT_EQ(rig.mode->m_abShingleModeRTOL[1][1], 2);
  EXPECT_EQ(rig.mode->m_abShingleModeLTOR[1][0], 2);

  QuessaModeRig cycles;
  ASSERT_EQ(cycles.Set(80), 1u);
  EXPECT_EQ(cycles.mode->GetNumOfRastersInOneShingleGroup(), 16u);
  EXPECT_EQ(cycles.mode->GetTotalNumOfMaskSets(), 4u);
  // Descriptor 127 has no swath-offset cycle, so the cycle that 80 left must be reset: length 1,
  // entry 0, and group and mask-set counts of 0.
  ASSERT_EQ(cycles.Set(127), 1u);
  EXPECT_EQ(cycles.mode->m_bSwathOffsetCycleLength[0], 1);
  EXPECT_EQ(cycles.mode->m_abSwathOffsetCycle[0][0], 0);
  EXPECT_EQ(cycles.mode->GetNumOfRastersInOneShingleGroup(), 0u);
  EXPECT_EQ(cycles.mode->GetTotalNumOfMaskSets(), 0u);
}

TEST(QuessaModeEquivalents, SubFamilySpeedsOfTheMarkedModes) {
  // Every descriptor here has an "s, s" speed cell, so both slots must run at 20 on sub-family 30
  // and at 30 on sub-family 5.
  for (int d : {65, 69, 80, 81, 85, 93, 100, 118, 119, 120, 121}) {
    for (unsigned sf : {30u, 5u}) {
      QuessaModeRig rig(sf);
      ASSERT_EQ(rig.Set(d, CT_Kcm), 1u);
      EXPECT_EQ(rig.mode->m_b2PrintSpeed[0], sf == 30 ? 20 : 30) << d << " " << sf;
      EXPECT_EQ(rig.mode->m_b2PrintSpeed[1], sf == 30 ? 20 : 30) << d << " " << sf;
    }
  }
}

}  // namespace
}  // namespace quessatest
