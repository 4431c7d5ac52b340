// Where a page lands: the same picture with the same margins, sent at
// 300 dpi and at 600 dpi, printed by hpe-print through each family's real
// plug-ins (q, u and m on the swath path, r in raster mode and in swath
// mode), with and without edge to edge, must give the printer the same
// places within one dot of the finer grid. Every placing field of the
// stream is read back by the decoder's command reader and put in inches:
// the job information's left margin (1/4800 inch), top margin (its margin
// in 1/9600 inch, sent >> 2) and slot-1 carriage start (1/4800), the paper
// information's width (1/600), the first load-and-move (1/9600) and
// pre-position (1/4800), the edge-to-edge offset of the first swath header
// (1/600), and family r's raster start page margins (in pixels of the
// mode's input resolution, which the page start names).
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
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using hpedecode::Command;
using hpedecode::CommandKind;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

unsigned Le16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }

// The dpi a raster start page's resolution code names.
double CodeDpi(unsigned code) { return code == 0 ? 300 : code == 2 ? 1200 : code == 3 ? 2400 : 600; }

// The placing fields of a page's stream, in the units the printer reads
// them in; -1 where the stream has no such field.
struct Fields {
  double left = -1, top = -1, carriage = -1, paperWidth = -1, loadMove = -1, prePosition = -1, offset = -1;
  double rasterLeft = -1, rasterTop = -1;  // inches
};

// A family and the path its pages take.
struct Rig {
  char family;
  bool swath;   // family r: debug settings asking for swaths
  const char* name;
};
constexpr Rig kRigs[] = {
    {'q', true, "q"}, {'u', true, "u"}, {'m', true, "m"}, {'r', false, "r raster"}, {'r', true, "r swath"},
};

// The picture: 0.2 x 0.4 inch, a colour gradient with ink on every line,
// at 300 dpi and pixel for pixel doubled at 600 dpi.
constexpr unsigned kWidth300 = 60, kHeight300 = 120;

class Placement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/hpeprintplaceXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::string error;
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(dir_ + "/colors.lut", vsd::colortable::TableFormat::Lut3,
                                                         &error))
        << error;
    const char* lib = std::getenv("VSD_LIB_DIR");
    ASSERT_NE(lib, nullptr);
    for (const Rig& rig : kRigs) {
      const std::string folder = dir_ + "/" + Folder(rig);
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      for (const char* c : {"flib", "hpep", "hpeh"}) {
        const std::string target = std::string(lib) + "/libvsd" + rig.family + c + ".so";
        ASSERT_EQ(::symlink(target.c_str(), (folder + "/vsd" + c).c_str()), 0) << target;
      }
      if (rig.family == 'r' && rig.swath) {
        WriteFile(folder + "/vsdcfg.ini", "[Configuration]\nUseDebugSettings=1\nBuildSwaths=1\n");
      }
    }
    for (unsigned across : {300u, 600u}) {
      for (unsigned down : {300u, 600u}) WritePicture(across, down);
    }
  }
  static void TearDownTestSuite() { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

  static std::string Folder(const Rig& rig) { return std::string(1, rig.family) + (rig.swath ? "s" : "r"); }
  static std::string Picture(unsigned across, unsigned down) {
    return dir_ + "/page" + std::to_string(across) + "x" + std::to_string(down) + ".ppm";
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
    WriteFile(Picture(across, down), "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + rgb);
  }

  // Prints the picture at (across, down) dpi with margins of `inch` inch,
  // edge to edge or not, and reads the placing fields of its first page.
  // False when hpe-print or the reading fails (the reason in `why`).
  static bool Print(const Rig& rig, unsigned across, unsigned down, unsigned quality, unsigned media, double inch,
                    bool edgeToEdge, Fields& f, std::string& why) {
    const char* program = std::getenv("HPE_PRINT");
    const char* lib = std::getenv("VSD_LIB_DIR");
    if (program == nullptr || lib == nullptr) {
      why = "HPE_PRINT or VSD_LIB_DIR unset";
      return false;
    }
    const std::string folder = dir_ + "/" + Folder(rig), out = dir_ + "/out.prn", log = dir_ + "/log";
    std::remove(out.c_str());
    const long left = std::lround(inch * across), top = std::lround(inch * down);
    std::string command = std::string("'") + program + "' --engine '" + lib + "/libvsd" + rig.family +
                          "hpec.so' --mechanism '" + folder + "/vsd' --printhead '" + folder + "/vsd' --common '" +
                          lib + "/libvsd" + rig.family + "' --color-table '" + dir_ + "/colors.lut'" +
                          " --printer-id 142 --tray 2 --media " + std::to_string(media) + " --quality " +
                          std::to_string(quality) + " --resolution " + std::to_string(across) +
                          " --vertical-resolution " + std::to_string(down) + " --left-margin " +
                          std::to_string(left) + " --top-margin " + std::to_string(top) +
                          " --edge-to-edge " + (edgeToEdge ? "1" : "0") +
                          " --input '" + Picture(across, down) + "' --output '" +
                          out + "' > '" + log + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
      why = "hpe-print failed: " + ReadFile(log);
      return false;
    }
    const std::string bytes = ReadFile(out);
    std::vector<Command> commands;
    if (!hpedecode::ReadCommands(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), commands, why)) {
      return false;
    }
    f = Fields();
    for (const Command& c : commands) {
      const auto& b = c.bytes;
      switch (c.kind) {
        case CommandKind::kJobInformation:
          if (f.left < 0) {
            f.left = Le16(b, 20);
            f.top = Le16(b, 22);
            f.carriage = Le16(b, 44);
          }
          break;
        case CommandKind::kPaperInformation:
          if (f.paperWidth < 0) f.paperWidth = hpedecode::Be16(b, 20);
          break;
        case CommandKind::kLoadPaperMove:
          if (f.loadMove < 0) f.loadMove = hpedecode::Be32(b, 4);
          break;
        case CommandKind::kPrePosition:
          if (f.prePosition < 0) f.prePosition = hpedecode::Be16(b, 4);
          break;
        case CommandKind::kSwathHeader:
          if (f.offset < 0) f.offset = b.at(73);
          break;
        case CommandKind::kRasterStartPage:
          if (f.rasterLeft < 0) {
            // Items of five bytes from byte 10: number, 2, value.
            unsigned item[64] = {};
            for (size_t at = 10; at + 5 <= b.size(); at += 5) {
              const unsigned n = hpedecode::Be16(b, at);
              if (n < 64) item[n] = hpedecode::Be16(b, at + 3);
            }
            f.rasterLeft = item[18] / CodeDpi(item[7]);
            f.rasterTop = item[19] / CodeDpi(item[6]);
          }
          break;
        default: break;
      }
    }
    return true;
  }

  static std::string dir_;
};
std::string Placement::dir_;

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

std::string Inches(double units, double perInch) {
  if (units < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", units / perInch);
  return text;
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
