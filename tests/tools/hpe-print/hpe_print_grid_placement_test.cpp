// Where a pre-separated page lands. A page of binary lines comes on its
// mode's grid, 300 to 2400 dpi on either axis, and its margins, overspray
// and sizes come in its own pixels (the settings object takes a 0.1-inch
// margin as 120 pixels at 1200 dpi). Printed by hpe-print at every grid the
// input check admits and that prints with the colour and black cartridges
// (family r: 300 x 600 at quick print, 1200 x 1200, 2400 x 1200; families
// q, u and m: 300 x 300 and 600 x 600 at quick print, 600 x 600, 1200 x 1200
// and, on glossy paper, 2400 x 1200, also edge to edge), with margins 0 and
// 0.1 inch, every placing field (PlacementRig.h) must be where the field
// rules put it and where a contone page of the same quality, media and
// margins puts it, within one dot of the finer grid. The carriage start and
// the paper moves also hold the head offset, the alignment and the page's
// first move: they must move by the margin, and be where the contone page
// has them wherever that page prints in the same mode (not at quick print
// at 600 x 600 in families q, u and m, a mode of normal quality, while the
// contone page prints at 300 dpi). Each family's build of this program
// prints with that family's rigs.
//
// The expected values follow the field rules for printer 142 (sub-family
// 5), none of them taken from the code under test: the margins in inches
// (left 1/4800, top 1/9600 sent >> 2); the left margin adds the
// sub-family's adjustment (120 on glossy paper, 96 more edge to edge; none
// in family q); the paper width is the page's width in 1/600; family r's
// raster margins are the page's margins, its items 9 and 11 the page's
// width and height in 1/300. An edge-to-edge page has its margins set to 0;
// its left margin is the edge-to-edge shift (80 at best quality, 0 at
// better) and the adjustment, and its offset the left overspray (16 pixels
// per 300 dpi across: 0.0533 inch, 32 at 600 dpi), the shift and the
// sub-family's 31 for a page at most 5599 rows of 600 dpi tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "FamilySettings.h"
#include "PlacementRig.h"

namespace {

using placement::Fields;
using placement::Inches;
using placement::kRigs;
using placement::Rig;

// The page: 0.16 x 0.4 inch (whole bytes across at 300 dpi, so hpe-print
// sends it as it is), ink on every pixel of every plane; the contone page a
// dark gray of the same size.
constexpr double kWidthInch = 0.16, kHeightInch = 0.4;

struct Case {
  const char* families;
  unsigned across, down, quality, media;
  unsigned format, planes;  // 13 CMYK, 17 CcMmYy, 18 CcMmYyK
  bool edgeToEdge;
  bool contoneMode;  // the contone page prints in the same mode
};
constexpr Case kCases[] = {
    {"r", 300, 600, 1, 1, 13, 4, false, true},      {"r", 1200, 1200, 3, 1, 13, 4, false, true},
    {"r", 2400, 1200, 4, 2, 13, 4, false, true},    {"qum", 300, 300, 1, 1, 13, 4, false, true},
    {"qum", 600, 600, 1, 1, 18, 7, false, false},   {"qum", 600, 600, 2, 1, 18, 7, false, true},
    {"qum", 1200, 1200, 3, 1, 18, 7, false, true},  {"qum", 1200, 1200, 3, 3, 17, 6, false, true},
    {"qum", 1200, 1200, 3, 3, 17, 6, true, true},   {"qum", 2400, 1200, 4, 3, 17, 6, false, true},
    {"qum", 2400, 1200, 4, 3, 17, 6, true, true},
};

std::string Describe(const Case& c) {
  return std::to_string(c.across) + "x" + std::to_string(c.down) + " q" + std::to_string(c.quality) + " m" +
         std::to_string(c.media) + (c.edgeToEdge ? " e2e" : "");
}

// The contone page is printed at the grid the input check admits for it:
// 300 dpi at quick print, 600 above.
unsigned ContoneDpi(const Case& c) { return c.quality == 1 ? 300 : 600; }

// The expected fields of a page of the case with margins of `inch` inch,
// in the printer's units, by the field rules (see the file comment); -1
// where the page has no such field. The carriage start and the paper moves
// are not predicted.
Fields Expected(const Rig& rig, const Case& c, double inch) {
  const bool adjusted = rig.family != 'q' && c.media == 3;
  const double margin = c.edgeToEdge ? 0 : inch;
  const double shift = !c.edgeToEdge ? 0 : c.quality == 4 ? 80 : c.quality == 2 ? 10 : 0;  // 600-dpi dots
  Fields f;
  f.left = margin * 4800 + shift * 8 + (adjusted ? 120 + (c.edgeToEdge ? 96 : 0) : 0);
  f.slot2 = f.left;
  f.top = margin * 9600 / 4;
  if (rig.swath) {
    f.paperWidth = kWidthInch * 600;
    f.offset = c.edgeToEdge ? 32 + shift + (adjusted ? 31 : 0) : 0;
  } else {
    f.rasterLeft = f.rasterTop = margin;
    f.rasterWidth = kWidthInch * 300;
    f.rasterHeight = kHeightInch * 300;
  }
  return f;
}

// One field: its name, its member, its units per inch and the axis whose
// grid sets its tolerance.
struct FieldRule {
  const char* name;
  double Fields::*member;
  double perInch;
  bool across;
};
constexpr FieldRule kPredicted[] = {
    {"job information left margin", &Fields::left, 4800, true},
    {"job information top margin", &Fields::top, 2400, false},
    {"slot-2 start", &Fields::slot2, 4800, true},
    {"paper information width", &Fields::paperWidth, 600, true},
    {"edge-to-edge offset", &Fields::offset, 600, true},
    {"raster start page left margin", &Fields::rasterLeft, 1, true},
    {"raster start page top margin", &Fields::rasterTop, 1, false},
    {"raster start page physical width", &Fields::rasterWidth, 300, true},
    {"raster start page printable height", &Fields::rasterHeight, 300, false},
};
constexpr FieldRule kMoves[] = {
    {"slot-1 carriage start", &Fields::carriage, 4800, true},
    {"pre-position", &Fields::prePosition, 4800, true},
    {"first load-and-move", &Fields::loadMove, 9600, false},
};

// One dot of the finer of the page's grid and 600 dpi, in inches, and a
// hair for the division.
double Dot(const Case& c, bool across) { return 1.0 / std::max(600u, across ? c.across : c.down) + 1e-9; }

class GridPlacement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    ASSERT_TRUE(printer_.Make(why)) << why;
    for (const Case& c : kCases) WriteBinaryPage(c);
    for (unsigned dpi : {300u, 600u}) WriteContonePage(dpi);
  }
  static void TearDownTestSuite() { ASSERT_TRUE(printer_.Remove()); }

  static unsigned Pixels(double inch, unsigned dpi) { return static_cast<unsigned>(inch * dpi + 0.5); }

  static std::string BinaryPath(const Case& c) {
    return printer_.dir() + "/page" + std::to_string(c.across) + "x" + std::to_string(c.down) + "-" +
           std::to_string(c.planes) + ".bin";
  }
  static std::string ContonePath(unsigned dpi) { return printer_.dir() + "/gray" + std::to_string(dpi) + ".ppm"; }

  static void WriteBinaryPage(const Case& c) {
    const unsigned planeBytes = (Pixels(kWidthInch, c.across) + 7) / 8;
    placement::WriteFile(BinaryPath(c),
                         std::string(std::size_t{planeBytes} * c.planes * Pixels(kHeightInch, c.down), '\xFF'));
  }
  static void WriteContonePage(unsigned dpi) {
    const unsigned w = Pixels(kWidthInch, dpi), h = Pixels(kHeightInch, dpi);
    placement::WriteFile(ContonePath(dpi), "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" +
                                               std::string(std::size_t{w} * h * 3, '\x28'));
  }

  // The fields of the case's pre-separated page, or of the contone page of
  // its quality, media and edge to edge, with margins of `inch` inch.
  static bool PrintBinary(const Rig& rig, const Case& c, double inch, Fields& f, std::string& why) {
    const placement::Page page{BinaryPath(c),
                               {"--format", std::to_string(c.format), "--width",
                                std::to_string(Pixels(kWidthInch, c.across)), "--height",
                                std::to_string(Pixels(kHeightInch, c.down)), "--planes", std::to_string(c.planes)},
                               true};
    return printer_.Print(rig, page, c.across, c.down, c.quality, c.media, inch, c.edgeToEdge, f, why);
  }
  static bool PrintContone(const Rig& rig, const Case& c, double inch, Fields& f, std::string& why) {
    const unsigned dpi = ContoneDpi(c);
    return printer_.Print(rig, {ContonePath(dpi), {}, false}, dpi, dpi, c.quality, c.media, inch, c.edgeToEdge, f,
                          why);
  }

  static placement::Printer printer_;
};
placement::Printer GridPlacement::printer_;

// One line of the table: every field in inches.
std::string Row(const std::string& what, const Fields& f) {
  std::string name = what;
  name.resize(std::max<std::size_t>(name.size(), 34), ' ');
  return name + " " + Inches(f.left, 4800) + "  " + Inches(f.top, 2400) + "  " + Inches(f.carriage, 4800) + "  " +
         Inches(f.slot2, 4800) + "  " + Inches(f.paperWidth, 600) + "  " + Inches(f.loadMove, 9600) + "  " +
         Inches(f.prePosition, 4800) + "  " + Inches(f.offset, 600) + "  " + Inches(f.rasterLeft, 1) + "  " +
         Inches(f.rasterTop, 1) + "  " + Inches(f.rasterWidth, 300) + "  " + Inches(f.rasterHeight, 300) + "\n";
}

TEST_F(GridPlacement, APreSeparatedPageLandsWhereAContonePageWithTheSameMarginsLands) {
  std::ostringstream table;
  table << "page                               left    top     carriage slot-2  paper   load    pre-pos offset  "
           "r-left  r-top   r-width r-height\n";
  for (const Rig& rig : kRigs) {
    if (rig.family != vsd::family::kLetter) continue;
    for (const Case& c : kCases) {
      if (std::string(c.families).find(rig.family) == std::string::npos) continue;
      const std::string what = std::string(rig.name) + " " + Describe(c);
      Fields binary[2], contone[2];
      bool printed = true;
      for (int m = 0; m < 2; ++m) {
        const double inch = m == 0 ? 0 : 0.1;
        std::string why;
        const bool ok = PrintBinary(rig, c, inch, binary[m], why) && PrintContone(rig, c, inch, contone[m], why);
        EXPECT_TRUE(ok) << what << " margins " << inch << ": " << why;
        printed = printed && ok;
        const std::string margins = m == 0 ? " @0" : " @0.1";
        table << Row(what + margins, binary[m])
              << Row("  contone " + std::to_string(ContoneDpi(c)) + margins, contone[m]);
      }
      if (!printed) continue;
      for (int m = 0; m < 2; ++m) {
        const double inch = m == 0 ? 0 : 0.1;
        const std::string page = what + (m == 0 ? " margins 0" : " margins 0.1");
        const Fields want = Expected(rig, c, inch);
        for (const FieldRule& r : kPredicted) {
          const double got = binary[m].*r.member, rule = want.*r.member, other = contone[m].*r.member;
          if (rule < 0) {
            EXPECT_LT(got, 0) << page << ": " << r.name << " sent where the page has none";
            continue;
          }
          EXPECT_NEAR(got / r.perInch, rule / r.perInch, Dot(c, r.across)) << page << ": " << r.name;
          EXPECT_NEAR(got / r.perInch, other / r.perInch, Dot(c, r.across)) << page << ": " << r.name
                                                                            << " against the contone page";
        }
      }
      for (const FieldRule& r : kMoves) {
        if (binary[0].*r.member < 0 && !rig.swath) continue;  // no paper moves in raster mode
        const double moved = (binary[1].*r.member - binary[0].*r.member) / r.perInch;
        EXPECT_NEAR(moved, c.edgeToEdge ? 0 : 0.1, Dot(c, r.across)) << what << ": " << r.name << " moves";
        for (int m = 0; m < 2 && c.contoneMode; ++m) {
          EXPECT_NEAR(binary[m].*r.member / r.perInch, contone[m].*r.member / r.perInch, Dot(c, r.across))
              << what << (m == 0 ? " margins 0" : " margins 0.1") << ": " << r.name << " against the contone page";
        }
      }
    }
  }
  std::printf("%s", table.str().c_str());
}

}  // namespace
