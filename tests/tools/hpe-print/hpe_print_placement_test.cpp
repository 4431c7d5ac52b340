// Where a page lands: the same picture with the same margins, sent at
// 300 dpi and at 600 dpi, printed by hpe-print through each family's real
// plug-ins (q, u and m on the swath path, r in raster mode and in swath
// mode), with and without edge to edge, must give the printer the same
// places within one dot of the finer grid. Every placing field of the
// stream is read back by the decoder's command reader and put in inches
// (PlacementRig.h names the fields and their units).
//
// The expected values follow the field rules for printer 142 (sub-family
// 5), none of them taken from the code under test: a page's margins come
// in its own pixels; the left margin adds the sub-family's margin
// adjustment (120 on glossy paper, 96 more edge to edge; none in family q,
// which keeps only the first step of the adjustments); a page that is not
// edge to edge has no edge-to-edge offset. An edge-to-edge glossy page has
// its margins set to 0 by the settings object, which hands out its
// oversprays instead (the left one 32 / 2 pixels per 300 dpi across); its
// left margin is the edge-to-edge shift (10 at normal quality) and the
// adjustment, and its offset the left overspray at 600 dpi, the shift and
// the sub-family's 31 for a page at most 5599 rows of 600 dpi tall. The
// picture is portrait: a landscape edge-to-edge page is not widened by its
// oversprays, and its lines do not fit the halftoning. The carriage start and
// the paper moves hold the head offset,
// the alignment and the picture's own first move besides the margins:
// those parts are the same whatever the resolution, so they are checked
// between the two pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "PlacementRig.h"

namespace {

using placement::Fields;
using placement::Inches;
using placement::kRigs;
using placement::Rig;

// The picture: 0.2 x 0.4 inch, a colour gradient with ink on every line,
// at 300 dpi and pixel for pixel doubled at 600 dpi.
constexpr unsigned kWidth300 = 60, kHeight300 = 120;

class Placement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string why;
    ASSERT_TRUE(printer_.Make(why)) << why;
    for (unsigned across : {300u, 600u}) {
      for (unsigned down : {300u, 600u}) WritePicture(across, down);
    }
  }
  static void TearDownTestSuite() { ASSERT_TRUE(printer_.Remove()); }

  static std::string Picture(unsigned across, unsigned down) {
    return printer_.dir() + "/page" + std::to_string(across) + "x" + std::to_string(down) + ".ppm";
  }

  static void WritePicture(unsigned across, unsigned down) {
    const unsigned kx = across / 300, ky = down / 300;
    const unsigned w = kWidth300 * kx, h = kHeight300 * ky;
    std::string rgb;
    for (unsigned y = 0; y < h; ++y) {
      for (unsigned x = 0; x < w; ++x) {
        const unsigned sx = x / kx, sy = y / ky;
        rgb += static_cast<char>(40 + sx);
        rgb += static_cast<char>(200 - sy * 2);
        rgb += static_cast<char>((sx + sy) & 0x7F);
      }
    }
    placement::WriteFile(Picture(across, down),
                         "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + rgb);
  }

  // Prints the picture at (across, down) dpi with margins of `inch` inch,
  // edge to edge or not, and reads the placing fields of its first page.
  // False when hpe-print or the reading fails (the reason in `why`).
  static bool Print(const Rig& rig, unsigned across, unsigned down, unsigned quality, unsigned media, double inch,
                    bool edgeToEdge, Fields& f, std::string& why) {
    return printer_.Print(rig, {Picture(across, down), {}, false}, across, down, quality, media, inch, edgeToEdge, f,
                          why);
  }

  static placement::Printer printer_;
};
placement::Printer Placement::printer_;

// The expected fields of a page of printer 142 on `media` with
// margins of `inch` inch at normal quality, edge to edge or not, in the
// printer's units, by the field rules (see the file comment). The carriage
// start and the paper moves are not predicted here.
Fields Expected(const Rig& rig, unsigned media, double inch, bool edgeToEdge) {
  const bool adjusted = rig.family != 'q' && media == 3;
  // Edge to edge: no margins; the shift at normal quality, in 600-dpi dots.
  const double margin = edgeToEdge ? 0 : inch, shift = edgeToEdge ? 10 : 0;
  Fields f;
  f.left = margin * 4800 + shift * 8 + (adjusted ? 120 + (edgeToEdge ? 96 : 0) : 0);
  f.top = margin * 9600 / 4;
  if (rig.swath) {
    f.paperWidth = double(kWidth300) / 300 * 600;
    const double overspray600 = 600 / 300 * 32 / 2;
    f.offset = edgeToEdge ? overspray600 + shift + (adjusted ? 31 : 0) : 0;
  } else {
    f.rasterLeft = margin;
    f.rasterTop = margin;
  }
  return f;
}

void ExpectFields(const Fields& got, const Fields& want, const std::string& page) {
  EXPECT_EQ(got.left, want.left) << page << ": job information left margin";
  EXPECT_EQ(got.top, want.top) << page << ": job information top margin";
  EXPECT_EQ(got.paperWidth, want.paperWidth) << page << ": paper information width";
  EXPECT_EQ(got.offset, want.offset) << page << ": edge-to-edge offset";
  EXPECT_NEAR(got.rasterLeft, want.rasterLeft, 1e-9) << page << ": raster start page left margin";
  EXPECT_NEAR(got.rasterTop, want.rasterTop, 1e-9) << page << ": raster start page top margin";
}

// One table over the families, 300 and 600 dpi, glossy at normal quality,
// 0.1-inch margins, with and without edge to edge.
TEST_F(Placement, AGlossyNormalPageAt300LandsWhereTheSamePageAt600Lands) {
  std::ostringstream table;
  table << "family   e2e dpi  left    top     carriage paper   load    pre-pos offset  raster-left raster-top\n";
  for (const bool edgeToEdge : {false, true}) {
    for (const Rig& rig : kRigs) {
      const std::string what = std::string(rig.name) + (edgeToEdge ? " edge to edge" : "");
      Fields at[2];
      bool printed = true;
      for (int i = 0; i < 2; ++i) {
        const unsigned dpi = i == 0 ? 300 : 600;
        std::string why;
        const bool ok = Print(rig, dpi, dpi, 2, 3, 0.1, edgeToEdge, at[i], why);
        EXPECT_TRUE(ok) << what << " at " << dpi << ": " << why;
        printed = printed && ok;
        table << rig.name << std::string(9 - std::string(rig.name).size(), ' ') << (edgeToEdge ? "yes " : "no  ")
              << dpi << "  " << Inches(at[i].left, 4800) << "  " << Inches(at[i].top * 4, 9600) << "  "
              << Inches(at[i].carriage, 4800) << "   " << Inches(at[i].paperWidth, 600) << "  "
              << Inches(at[i].loadMove, 9600) << "  " << Inches(at[i].prePosition, 4800) << "  "
              << Inches(at[i].offset, 600) << "  " << Inches(at[i].rasterLeft, 1) << "      "
              << Inches(at[i].rasterTop, 1) << "\n";
      }
      if (!printed) continue;
      const Fields want = Expected(rig, 3, 0.1, edgeToEdge);
      for (int i = 0; i < 2; ++i) {
        const std::string page = what + " at " + (i == 0 ? "300" : "600");
        const Fields& got = at[i];
        ExpectFields(got, want, page);
        // Every page has a carriage start; swath pages have their paper
        // moves.
        EXPECT_GE(got.carriage, 0) << page;
        if (rig.swath) {
          EXPECT_GE(got.loadMove, 0) << page;
          EXPECT_GE(got.prePosition, 0) << page;
        }
      }
      // The rest of the carriage start and of the paper moves does not
      // depend on the page's resolution: the two pages agree within one dot
      // at 600 dpi (8/4800 across, 16/9600 down).
      EXPECT_NEAR(at[0].carriage, at[1].carriage, 8) << what << ": carriage start";
      EXPECT_NEAR(at[0].prePosition, at[1].prePosition, 8) << what << ": pre-position";
      EXPECT_NEAR(at[0].loadMove, at[1].loadMove, 16) << what << ": first load-and-move";
    }
  }
  std::printf("%s", table.str().c_str());
}

// The other pages whose pixels are 300-dpi ones: glossy pages at normal
// quality that come at 300 dpi one way only (each margin follows its own
// axis), and quick-print pages, which come at 300 dpi and are counted so by
// the resolution factor (plain paper) or by their own doubling (glossy).
// Each lands where the field rules put 0.1-inch margins; the mixed pages'
// carriage start and paper moves agree with the page at 600 dpi both ways.
TEST_F(Placement, EveryPageAt300LandsByTheFieldRules) {
  struct Case {
    unsigned across, down, quality, media;
  };
  const Case cases[] = {
      {300, 600, 2, 3}, {600, 300, 2, 3}, {300, 300, 1, 1}, {300, 300, 1, 3},
  };
  for (const Rig& rig : kRigs) {
    Fields reference;
    for (const Case& c : cases) {
      const std::string page = std::string(rig.name) + " " + std::to_string(c.across) + " x " +
                               std::to_string(c.down) + " quality " + std::to_string(c.quality) + " media " +
                               std::to_string(c.media);
      Fields got;
      std::string why;
      if (!Print(rig, c.across, c.down, c.quality, c.media, 0.1, false, got, why)) {
        ADD_FAILURE() << page << ": " << why;
        continue;
      }
      ExpectFields(got, Expected(rig, c.media, 0.1, false), page);
      if (c.quality != 2) continue;
      if (reference.left < 0) {
        ASSERT_TRUE(Print(rig, 600, 600, 2, 3, 0.1, false, reference, why)) << page << ": " << why;
      }
      EXPECT_NEAR(got.carriage, reference.carriage, 8) << page << ": carriage start";
      EXPECT_NEAR(got.prePosition, reference.prePosition, 8) << page << ": pre-position";
      EXPECT_NEAR(got.loadMove, reference.loadMove, 16) << page << ": first load-and-move";
    }
  }
}

}  // namespace
