// The family-r descriptor choice compared cell by cell with its decision
// tables and records, copied here as the tables are written down: every
// quality, media type, sub-family group, printer 266 and page intent of
// every cartridge combination through the real settings object, and the
// record of each chosen descriptor against the written one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QuessaPssRig.h"

namespace quessatest {
namespace {

// Black only (C1 CT_NONE, C2 CT_K).
const char* const kBlackOnly = R"(
| 1 | 122 | 122 | 48 | 122 | 122 | 122 |
| 2 | 123 | 48 | 124 | 48 | 48 | 48 |
| 3 | 48 | 124 | 124 | 124 | 124 | 124 |
| 4 | 48 | 124 | 79 | 124 | 124 | 124 |
)";

// Colour only (C1 CT_CMY, C2 CT_NONE); the last column is media 4, 5 and 6.
const char* const kColourOnly = R"(
| 1 | 6/3 | 6/3 | G1, G2: 49; G3: 65 | 6/3 |
| 2 | 130 | 49 | G1: 93; G2: 65; G3: 81 | 49 |
| 3 | 49 | G1: 93; else 65 | G1: 93; G2: 65; G3: 81 | G1: 93; else 65 |
| 4 | 49 | G1: 93; else 65 | G1: 80; G2: 81; G3: 119 | G1: 93; else 65 |
)";

// Colour and black (C1 CT_CMY, C2 CT_K).
const char* const kColourAndBlack = R"(
| 1 | 126/4 | 126/4 | G1, G2: 49; G3: 65 | PI 1 without selector: 6/3; else 126/4 | 6/3 | 126/4 |
| 2 | 127 | 50 | G1: 93; G2: 65; G3: 81 | PI 1 without selector: 49; else 50 | 49 | 50 |
| 3 | 128 | G1: 125; else 66 | G1: 93; G2: 65; G3: 81 | PI 1 without selector: G1: 93, else 65; otherwise G1: 125, else 66 | G1: 93; else 65 | G1: 125; else 66 |
| 4 | 128 | G1: 125; else 66 | G1: 80; G2: 81; G3: 119 | as for quality 3 | G1: 93; else 65 | G1: 125; else 66 |
)";

// Colour and photo (C1 CT_CMY, C2 CT_Kcm); the last column is media 4, 5 and 6.
const char* const kColourAndPhoto = R"(
| 1 | 104 | 104 | G1, G2: 55; G3: 121 | 104 |
| 2 | 129 | 55 | G1: 100; G2: 69; G3: 118 | 55 |
| 3 | 55 | G1: 100; G2: 69; G3: 121 | G1: 100; G2: 118; G3: 120 | G1: 100; G2: 69; G3: 121 |
| 4 | 55 | G1: 100; G2: 69; G3: 121 | G1: 85; G2: 118; G3: 120 | G1: 100; G2: 69; G3: 121 |
)";

// Records: D | FileType | planes | slot 1: res, passes, planes | slot 2: res, passes, planes.
const char* const kRecords = R"(
| 3 | 11 | 3 | 300 × 300, 1, 3 | 300 × 300, 0, 0 |
| 4 | 12 | 4 | 300 × 300, 1, 3 | 300 × 300, 1, 1 |
| 6 | 11 | 3 | 600 × 300, 1, 3 | 600 × 300, 0, 0 |
| 48 | 10 | 1 | 1200 × 1200, 0, 0 | 1200 × 1200, 4, 1 |
| 49 | 11 | 3 | 1200 × 1200, 4, 3 | 1200 × 1200, 0, 0 |
| 50 | 12 | 4 | 1200 × 1200, 4, 3 | 1200 × 1200, 4, 1 |
| 55 | 15 | 6 | 1200 × 1200, 4, 3 | 1200 × 1200, 4, 3 |
| 65 | 11 | 3 | 1200 × 2400, 8, 3 | 1200 × 2400, 0, 0 |
| 66 | 12 | 4 | 1200 × 2400, 8, 3 | 1200 × 2400, 8, 1 |
| 69 | 15 | 6 | 1200 × 2400, 8, 3 | 1200 × 2400, 8, 3 |
| 79 | 10 | 1 | 1200 × 4800 (1200 × 1200), 0, 0 | 1200 × 4800 (1200 × 1200), 16, 1 |
| 80 | 11 | 3 | 1200 × 4800 (1200 × 1200), 16, 3 | 1200 × 4800 (1200 × 1200), 0, 0 |
| 81 | 11 | 3 | 2400 × 2400, 16, 3 | 2400 × 2400, 0, 0 |
| 85 | 15 | 6 | 1200 × 4800 (1200 × 1200), 16, 3 | 1200 × 4800 (1200 × 1200), 16, 3 |
| 93 | 11 | 3 | 1200 × 1200, 8, 3 | 1200 × 1200, 0, 0 |
| 100 | 15 | 6 | 1200 × 1200, 8, 3 | 1200 × 1200, 8, 3 |
| 104 | 15 | 6 | 600 × 300, 1, 3 | 600 × 300, 1, 3 |
| 118 | 15 | 6 | 2400 × 1200, 16, 3 | 2400 × 1200, 16, 3 |
| 119 | 11 | 3 | 2400 × 2400, 32, 3 | 2400 × 2400, 0, 0 |
| 120 | 15 | 6 | 2400 × 1200, 32, 3 | 2400 × 1200, 32, 3 |
| 121 | 15 | 6 | 2400 × 1200, 8, 3 | 2400 × 1200, 8, 3 |
| 122 | 10 | 1 | 1200 × 300 (600 × 300), 0, 0 | 1200 × 300 (600 × 300), 1, 1 |
| 123 | 10 | 1 | 1200 × 1200 (1200 × 600), 0, 0 | 1200 × 1200 (1200 × 600), 2, 1 |
| 124 | 10 | 1 | 1200 × 1200, 0, 0 | 1200 × 1200, 8, 1 |
| 125 | 12 | 4 | 1200 × 1200, 8, 3 | 1200 × 1200, 8, 1 |
| 126 | 12 | 4 | 600 × 300, 1, 3 | 1200 × 300 (600 × 300), 1, 1 |
| 127 | 12 | 4 | 1200 × 1200, 2, 3 | 1200 × 600, 1, 1 |
| 128 | 12 | 4 | 1200 × 1200, 4, 3 | 1200 × 1200, 2, 1 |
| 129 | 15 | 6 | 1200 × 1200, 2, 3 | 1200 × 1200, 2, 3 |
| 130 | 11 | 3 | 1200 × 1200, 2, 3 | 1200 × 1200, 0, 0 |
)";

// Strips spaces only, not tabs, from both ends; a cell of nothing but spaces gives the empty
// string, and "  49 " gives "49".
std::string Trim(std::string s) {
  const auto a = s.find_first_not_of(' ');
  const auto b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The table's rows, each as its cells after the first (the row label).
std::vector<std::vector<std::string>> Rows(const char* table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(table);
  std::string line;
  // Each raw table starts with a newline, so the first line read is empty and skipped, as is any
  // other blank line.
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> cells;
    // Dropping the leading '|' keeps the split from yielding an empty first cell; "| 2 | 130 | 49
    // |" gives the cells "2", "130", "49".
    std::istringstream cellStream(line.substr(1));
    std::string cell;
    while (std::getline(cellStream, cell, '|')) cells.push_back(Trim(cell));
    // Spaces after the closing '|' would leave one blank cell that is not part of the table, so it
    // is dropped.
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    // The row label is removed (the quality in the mode tables, the descriptor in the records
    // table), so column 0 is media type 1.
    cells.erase(cells.begin());
    rows.push_back(cells);
  }
  return rows;
}

// The facts a cell can branch on: the sub-family group, whether the printer id is 266, which picks
// the number after a slash, and whether the page is photo intent in the RGBRGB contone format,
// which picks the first branch of a "PI 1" cell.
struct Context {
  int group;         // 0 for G1, 1 for G2, 2 for G3
  bool printer266;
  bool photoWithoutSelector;
};

// A cell's descriptor in a context, read the way the cell is written.
int Evaluate(const std::vector<std::vector<std::string>>& rows, int quality, int column, const Context& c);

// Tries the written forms in order: a photo-page prefix, a reference to another quality row, group
// clauses, a slash pair, then a plain number; the first two recurse on the text they select.
int EvaluateText(std::string text, const std::vector<std::vector<std::string>>& rows, int column,
                 const Context& c) {
  const std::string pi = "PI 1 without selector: ";
  if (text.rfind(pi, 0) == 0) {
    text = text.substr(pi.size());
    // A cell whose two branches are themselves group rules separates them with "; otherwise " (12
    // characters); a simpler cell uses "; else " (7 characters).
    std::string::size_type split = text.find("; otherwise ");
    std::string::size_type skip = 12;
    if (split == std::string::npos) split = text.find("; else "), skip = 7;
    // For "PI 1 without selector: 6/3; else 126/4", a photo RGBRGB page goes on to read "6/3" and
    // any other page reads "126/4", each parsed again.
    return EvaluateText(c.photoWithoutSelector ? text.substr(0, split) : text.substr(split + skip), rows, column, c);
  }
  // Reads the named quality's cell in the same column, so row 4's "as for quality 3" gives
  // whatever row 3 gives in this context.
  if (text.rfind("as for quality ", 0) == 0) return Evaluate(rows, std::stoi(text.substr(15)), column, c);
  // The "PI" form is handled above, so a 'G' or an "else" here can only come from group clauses.
  if (text.find('G') != std::string::npos || text.find("else") != std::string::npos) {
    // Clauses "G1: a", "G1, G2: a", "else a", split by ';' or ','-before-else.
    for (std::string::size_type p; (p = text.find(", else")) != std::string::npos;) text.replace(p, 1, ";");
    std::istringstream in(text);
    std::string clause;
    const std::string mine = "G" + std::to_string(c.group + 1);
    while (std::getline(in, clause, ';')) {
      clause = Trim(clause);
      // An "else" clause answers as soon as it is reached, so named groups must come before it:
      // "G1: 93; else 65" gives 93 for G1 and 65 for G2 and G3.
      if (clause.rfind("else ", 0) == 0) return std::stoi(clause.substr(5));
      const auto colon = clause.find(':');
      // The group is looked for only before the colon, so "G1, G2: 49" matches G1 and G2, while G3
      // goes on to "G3: 65".
      if (clause.substr(0, colon).find(mine) != std::string::npos) return std::stoi(clause.substr(colon + 1));
    }
    // A cell with no clause for this group and no else yields -1, which the test then reports as a
    // wrong descriptor.
    return -1;
  }
  const auto slash = text.find('/');
  // "6/3" gives 6 for every printer except 266, which gets 3.
  if (slash != std::string::npos) return std::stoi(c.printer266 ? text.substr(slash + 1) : text.substr(0, slash));
  return std::stoi(text);
}

// Quality 1 to 4 selects row 0 to 3; there is no range check, so the caller must stay within that
// range.
int Evaluate(const std::vector<std::vector<std::string>>& rows, int quality, int column, const Context& c) {
  return EvaluateText(rows[quality - 1][column], rows, column, c);
}

// One slot of a record: the output vertical and horizontal resolution, the input resolutions, then
// passes and planes.
struct SlotValues {
  unsigned v, h, vin, hin, passes, planes;
};

// "1200 × 4800 (1200 × 1200), 16, 3": vertical × horizontal, the input
// resolutions in parentheses where they differ, passes, planes.
SlotValues ParseSlot(const std::string& text) {
  SlotValues s{};
  std::string t = text;
  // Each multiplication sign is a multi-byte UTF-8 sequence; turning it into a space lets a stream
  // read the numbers around it.
  for (const std::string times : {"×"}) {
    for (std::string::size_type p; (p = t.find(times)) != std::string::npos;) t.replace(p, times.size(), " ");
  }
  for (char& ch : t) {
    if (ch == '(' || ch == ')' || ch == ',') ch = ' ';
  }
  std::istringstream in(t);
  std::vector<unsigned> n;
  // After the replacements only digits and spaces remain, so reading stops at the end of the text.
  for (unsigned x; in >> x;) n.push_back(x);
  // Four numbers mean no input resolution is given in parentheses, so input equals output: "300 ×
  // 300, 1, 3" gives 300, 300, 300, 300, 1, 3.
  if (n.size() == 4) return {n[0], n[1], n[0], n[1], n[2], n[3]};
  // Six numbers carry the input resolutions in third and fourth place: "1200 × 4800 (1200 × 1200),
  // 16, 3" gives an input of 1200 × 1200.
  if (n.size() == 6) return {n[0], n[1], n[2], n[3], n[4], n[5]};
  // Any other count marks the test failed but lets it go on with all-zero values.
  ADD_FAILURE() << "unreadable slot cell " << text;
  return s;
}

class QuessaDescriptorTables : public QuessaPssRig {
 protected:
  // Compares the settings object's current descriptor fields with the written record of the
  // descriptor, along with the slot cartridge types and the fade-K option.
  void ExpectRecord(unsigned descriptor, unsigned c1, unsigned c2, const std::string& where) {
    // Built on the first call and kept for every later call and test; if a descriptor appeared
    // twice, only its last line would be kept.
    static const auto full = [] {
      std::map<unsigned, std::vector<std::string>> m;
      std::istringstream in(kRecords);
      std::string line;
      while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream cellStream(line.substr(1));
        std::string cell;
        while (std::getline(cellStream, cell, '|')) cells.push_back(Trim(cell));
        // Unlike Rows, this keeps the label cell, so cells 1 to 4 are FileType, planes, slot 1 and
        // slot 2.
        m[std::stoul(cells.at(0))] = cells;
      }
      return m;
    }();
    const auto it = full.find(descriptor);
    // An ASSERT in a void helper returns from the helper only; the calling test carries on.
    ASSERT_NE(it, full.end()) << where << ": descriptor " << descriptor << " has no record";
    const auto& cells = it->second;
    const SlotValues slots[2] = {ParseSlot(cells.at(3)), ParseSlot(cells.at(4))};
    EXPECT_EQ(Descriptor("FileType"), std::stoul(cells.at(1))) << where;
    EXPECT_EQ(Descriptor("NumberOfPlanes"), std::stoul(cells.at(2))) << where;
    for (int s = 0; s < 2; ++s) {
      const std::string p = s == 0 ? "Slot1" : "Slot2";
      EXPECT_EQ(Descriptor((p + "VerticalRes").c_str()), slots[s].v) << where << p;
      EXPECT_EQ(Descriptor((p + "HorizontalRes").c_str()), slots[s].h) << where << p;
      EXPECT_EQ(Descriptor((p + "VerticalInputRes").c_str()), slots[s].vin) << where << p;
      EXPECT_EQ(Descriptor((p + "HorizontalInputRes").c_str()), slots[s].hin) << where << p;
      EXPECT_EQ(Descriptor((p + "NumPasses").c_str()), slots[s].passes) << where << p;
      EXPECT_EQ(Descriptor((p + "NumberOfPlanes").c_str()), slots[s].planes) << where << p;
    }
    EXPECT_EQ(Descriptor("Slot1Type"), c1) << where;
    EXPECT_EQ(Descriptor("Slot2Type"), c2) << where;
    // Starts at 9, which is neither 0 nor 1, so the check fails if the call leaves it unwritten.
    unsigned fadeK = 9;
    pss.GetFadeKEdgeToEdgeOption(&fadeK);
    // Fade-K is expected to be on exactly when the record gives slot 2 any passes: 1 for
    // descriptor 50 (4 passes), 0 for 49.
    EXPECT_EQ(fadeK, slots[1].passes != 0 ? 1u : 0u) << where;
  }
};

TEST_F(QuessaDescriptorTables, EveryCellOfEveryCombinationWithItsRecord) {
  const struct {
    const char* name;
    const char* table;
    tagHPECartridgeType c1, c2;
    // When set, the table has four media columns, and the last one serves media 4, 5 and 6.
    bool media456Together;
  } combos[] = {{"black only", kBlackOnly, CT_NONE, CT_K, false},
                {"colour only", kColourOnly, CT_CMY, CT_NONE, true},
                {"colour and black", kColourAndBlack, CT_CMY, CT_K, false},
                {"colour and photo", kColourAndPhoto, CT_CMY, CT_Kcm, true}};
  // A printer of each sub-family group, and printer 266 (group G2).
  const struct {
    unsigned id;
    int group;
  } printers[] = {{185, 0}, {237, 0}, {255, 0}, {312, 0}, {268, 1}, {266, 1}, {142, 2}, {152, 2}, {20752, 2}};
  const struct {
    unsigned intent, format;
  } pages[] = {{PI_PHOTO, RF_RGBCONTONE_RGBRGB}, {PI_PHOTO, RF_RGBCONTONE_RGBMRGBM},
               {PI_PHOTO, RF_RGBCONTONE_RRGGBBMM}, {PI_GRAPHIC, RF_RGBCONTONE_RGBRGB}};
  std::set<unsigned> seen;
  // 4 combinations × 4 qualities × 6 media × 9 printers × 4 pages gives 3456 settings checked.
  for (const auto& combo : combos) {
    const auto rows = Rows(combo.table);
    ASSERT_EQ(rows.size(), 4u);
    for (int q = 1; q <= 4; ++q) {
      for (int media = 1; media <= 6; ++media) {
        for (const auto& pr : printers) {
          for (const auto& page : pages) {
            const Context c{pr.group, pr.id == 266,
                            page.intent == PI_PHOTO && page.format == RF_RGBCONTONE_RGBRGB};
            // With media grouped, media 5 and 6 read column 3 just as media 4 does; otherwise
            // media n reads column n − 1.
            const int column = combo.media456Together ? std::min(media, 4) - 1 : media - 1;
            const int expected = Evaluate(rows, q, column, c);
            std::ostringstream where;
            where << combo.name << " quality " << q << " media " << media << " printer " << pr.id << " intent "
                  << page.intent << " format " << page.format;
            // Only these printer and job fields change between passes; all other state stays as
            // earlier passes and the rig left it.
            printer.m_b4PrinterID = pr.id;
            printer.m_Media.m_eMediaType = static_cast<tagHPEMediaType>(media);
            job.m_ePrintQuality = static_cast<tagHPEOutputPrintQualityType>(q);
            job.m_ePageIntent = static_cast<tagHPEPageIntentType>(page.intent);
            job.m_eHPERasterFormat = static_cast<tagHPERasterFormatType>(page.format);
            // A slot counts as in use exactly when it holds a cartridge.
            Cartridges(combo.c1, combo.c1 != CT_NONE ? 1 : 0, combo.c2, combo.c2 != CT_NONE ? 1 : 0);
            pss.GenerateBinaryCMYKDescriptor();
            // The ASSERT ends the test at the first wrong descriptor, so the record is only ever
            // checked for a descriptor the table gave.
            ASSERT_EQ(Descriptor(), static_cast<unsigned>(expected)) << where.str();
            ExpectRecord(static_cast<unsigned>(expected), combo.c1, combo.c2, where.str());
            // ExpectRecord fails on any descriptor with no record, so every descriptor kept here
            // has a record; equal counts at the end then mean each of the 30 written records was
            // chosen by some cell.
            seen.insert(static_cast<unsigned>(expected));
          }
        }
      }
    }
  }
  // Every written record is reached by some cell.
  EXPECT_EQ(seen.size(), Rows(kRecords).size());
}

// Qualities 0 and 5 fall outside rows 1 to 4, and media 7, 9 and 18 outside columns 1 to 6; each
// case must give the same fixed record instead of a table cell.
TEST_F(QuessaDescriptorTables, QualitiesAndMediaOutsideTheTablesChooseNoMode) {
  const struct {
    unsigned quality, media;
  } cases[] = {{0, 1}, {5, 1}, {2, 7}, {3, 9}, {4, 18}};
  for (const auto& c : cases) {
    // Cartridges are set again in each case so that only quality and media differ from the
    // accepted colour-and-black job.
    Cartridges(CT_CMY, 1, CT_K, 1);
    job.m_ePrintQuality = static_cast<tagHPEOutputPrintQualityType>(c.quality);
    printer.m_Media.m_eMediaType = static_cast<tagHPEMediaType>(c.media);
    pss.GenerateBinaryCMYKDescriptor();
    EXPECT_EQ(Descriptor(), 1u) << c.quality << " " << c.media;
    EXPECT_EQ(Descriptor("Slot1Type"), 1u);
    EXPECT_EQ(Descriptor("Slot2Type"), 1u);
    EXPECT_EQ(Descriptor("FileType"), 10u);
  }
}

}  // namespace
}  // namespace quessatest
