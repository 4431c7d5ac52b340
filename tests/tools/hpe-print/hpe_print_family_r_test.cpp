// The sample print filter driving family r through its real plug-ins (the
// Hollund platform and the Quessa print mode beside the framework library,
// the family-r engine core loaded by path): colour and gray pages through
// the settings object's built-in pipeline, pre-separated binary pages
// through a pipe file, each in raster mode (the family's default) and in
// swath mode (debug settings asking for swaths), at every quality and on
// plain, coated and glossy paper, transparencies, iron-on transfers,
// greeting cards and envelopes; the colour correction from a calibration file and a colour
// cartridge's calibration block made by the project's writer; and the
// program's answers to bad option values. The decoder's listing tells the
// page's print mode by its job information: file type and plane count of
// the mode the settings object picks for printer 142 (sub-family 5) with
// colour and black cartridges installed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned kWidth = 72, kHeight = 40;

enum class Image { kColour, kGray };
enum class Mode { kRaster, kSwath };

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Str(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

class FamilyR : public ::testing::Test {
 protected:
  // The default colour table takes a while to write: one for all tests.
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/hpeprintrtableXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    tableDir_ = tmpl;
    std::string error;
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(tableDir_ + "/colors.lut",
                                                         vsd::colortable::TableFormat::Lut3, &error))
        << error;
  }
  static void TearDownTestSuite() { ASSERT_EQ(std::system(("rm -rf '" + tableDir_ + "'").c_str()), 0); }

  void SetUp() override {
    char tmpl[] = "/tmp/hpeprintrXXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    const char* lib = std::getenv("VSD_LIB_DIR");
    ASSERT_NE(lib, nullptr);
    lib_ = lib;
    // Two plug-in folders: one for the built-in pipeline, one with a pipe
    // file that leaves the contone and halftoning elements out.
    for (const char* folder : {"builtin", "piped"}) {
      ASSERT_EQ(::mkdir((dir_ + "/" + folder).c_str(), 0700), 0);
      for (const char* c : {"flib", "hpep", "hpeh"}) {
        const std::string target = lib_ + "/libvsdr" + c + ".so";
        ASSERT_EQ(::symlink(target.c_str(), (dir_ + "/" + folder + "/vsd" + c).c_str()), 0) << target;
      }
    }
    // A smooth colour page with a grey ramp along its bottom, and its gray
    // twin.
    std::string rgb, gray;
    for (unsigned y = 0; y < kHeight; ++y) {
      for (unsigned x = 0; x < kWidth; ++x) {
        const unsigned char r = static_cast<unsigned char>(x * 255 / (kWidth - 1));
        const unsigned char g = static_cast<unsigned char>(y * 255 / (kHeight - 1));
        const unsigned char b = static_cast<unsigned char>((x + y) * 2);
        if (y >= kHeight - 8) {
          rgb += {static_cast<char>(r), static_cast<char>(r), static_cast<char>(r)};
        } else {
          rgb += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
        }
        gray += static_cast<char>((r + g + b) / 3);
      }
    }
    const std::string size = std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    WriteFile(dir_ + "/page.ppm", "P6\n" + size + rgb);
    WriteFile(dir_ + "/page.pgm", "P5\n" + size + gray);
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Debug settings asking for swaths, or none (raster mode).
  void SetMode(const std::string& folder, Mode mode) const {
    const std::string cfg = Path(folder + "/vsdcfg.ini");
    if (mode == Mode::kSwath) {
      WriteFile(cfg, "[Configuration]\nUseDebugSettings=1\nBuildSwaths=1\n");
    } else {
      std::remove(cfg.c_str());
    }
  }

  // hpe-print with the family-r engine, the folder's prefixes, the printer
  // (142 unless given) and the given options; its exit status. Its
  // messages go to "log".
  int Print(const std::string& output, const std::vector<std::string>& options,
            const std::string& folder = "builtin", unsigned printerId = 142) const {
    const char* program = std::getenv("HPE_PRINT");
    if (program == nullptr) return -1;
    std::string command = std::string("'") + program + "' --engine '" + lib_ + "/libvsdrhpec.so' --mechanism '" +
                          Path(folder + "/vsd") + "' --printhead '" + Path(folder + "/vsd") + "' --common '" + lib_ +
                          "/libvsdr' --color-table '" + tableDir_ + "/colors.lut" +
                          "' --printer-id " + std::to_string(printerId) + " --tray 2 --output '" + Path(output) + "'";
    for (const std::string& o : options) command += " '" + o + "'";
    command += " > '" + Path("log") + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() const { return ReadFile(Path("log")); }

  // The decoder's listing of a printed file.
  std::string Decode(const std::string& file) const {
    const char* program = std::getenv("HPE_DECODE");
    if (program == nullptr) return {};
    const std::string command =
        std::string("'") + program + "' '" + Path(file) + "' > '" + Path("listing") + "' 2> /dev/null";
    (void)std::system(command.c_str());
    return ReadFile(Path("listing"));
  }

  static std::string tableDir_;
  std::string dir_, lib_;
};

std::string FamilyR::tableDir_;

std::string ResolutionOf(unsigned quality) { return quality == 1 ? "300" : "600"; }

// The media of a case: a media type, and for transparencies the page
// intent photo (which picks the colour cartridge alone), for envelopes the
// paper characteristics that say so (plain media type).
struct Media {
  const char* name;
  unsigned mediaType;
  int pageIntent;            // -1: not given
  int paperCharacteristics;  // -1: not given
};
constexpr Media kPlain{"plain", 1, -1, -1};
constexpr Media kGlossy{"glossy", 3, -1, -1};
constexpr Media kTransparency{"transparency", 4, 1, -1};
constexpr Media kIronOn{"iron-on", 5, -1, -1};
constexpr Media kEnvelope{"envelope", 1, -1, 3};
constexpr Media kCoated{"coated", 2, -1, -1};
constexpr Media kFilm{"transparency without photo intent", 4, -1, -1};
constexpr Media kGreetingCard{"greeting card", 6, -1, -1};

struct PageCase {
  Image image;
  Mode mode;
  unsigned quality;
  Media media;
  unsigned fileType;  // of the mode the settings object picks
  unsigned planes;
  unsigned resolution = 0;  // of the job information; 0: not checked
};

std::vector<std::string> OptionsOf(const PageCase& c, const std::string& input) {
  std::vector<std::string> o = {"--input",   input,
                                "--quality", std::to_string(c.quality),
                                "--resolution", ResolutionOf(c.quality),
                                "--media",   std::to_string(c.media.mediaType)};
  if (c.media.pageIntent >= 0) o.insert(o.end(), {"--page-intent", std::to_string(c.media.pageIntent)});
  if (c.media.paperCharacteristics >= 0) {
    o.insert(o.end(), {"--paper-characteristics", std::to_string(c.media.paperCharacteristics)});
  }
  return o;
}

// Colour and black on plain paper print with both cartridges (four planes,
// file type 12): quality 1 at 600 x 300, 2 at 1200 x 1200 with black at
// 1200 x 600, 3 and 4 at 1200 x 1200. Glossy paper, transparencies for
// photos and iron-on transfers print with the colour cartridge alone (three
// planes, file type 11), and so do envelopes, which drop the black one.
// Every quality, every medium, both page kinds and both output modes are
// each met more than once, without the whole cross product. Coated paper,
// transparencies without the photo intent and greeting cards at qualities 3
// and 4 print with both cartridges at 2400 x 1200 through the eight-phase
// sweep routine.
const PageCase kPageCases[] = {
    {Image::kColour, Mode::kRaster, 1, kPlain, 12, 4},       {Image::kColour, Mode::kRaster, 2, kPlain, 12, 4},
    {Image::kColour, Mode::kRaster, 3, kPlain, 12, 4},       {Image::kColour, Mode::kRaster, 4, kGlossy, 11, 3},
    {Image::kColour, Mode::kRaster, 1, kTransparency, 11, 3}, {Image::kColour, Mode::kRaster, 3, kIronOn, 11, 3},
    {Image::kColour, Mode::kRaster, 2, kEnvelope, 11, 3},    {Image::kGray, Mode::kRaster, 4, kPlain, 12, 4},
    {Image::kGray, Mode::kRaster, 2, kGlossy, 11, 3},        {Image::kColour, Mode::kSwath, 1, kGlossy, 11, 3},
    {Image::kColour, Mode::kSwath, 2, kPlain, 12, 4},        {Image::kColour, Mode::kSwath, 3, kTransparency, 11, 3},
    {Image::kColour, Mode::kSwath, 4, kIronOn, 11, 3},       {Image::kColour, Mode::kSwath, 4, kEnvelope, 11, 3},
    {Image::kGray, Mode::kSwath, 3, kEnvelope, 11, 3},
    {Image::kColour, Mode::kRaster, 3, kCoated, 12, 4, 2400}, {Image::kGray, Mode::kSwath, 4, kCoated, 12, 4, 2400},
    {Image::kColour, Mode::kSwath, 4, kFilm, 12, 4, 2400},    {Image::kGray, Mode::kRaster, 3, kGreetingCard, 12, 4, 2400},
};

TEST_F(FamilyR, EveryPageClassPrintsInItsMode) {
  for (const PageCase& c : kPageCases) {
    const std::string what = std::string(c.image == Image::kColour ? "colour" : "gray") +
                             (c.mode == Mode::kRaster ? " raster" : " swath") + " quality " +
                             std::to_string(c.quality) + " " + c.media.name;
    SetMode("builtin", c.mode);
    const std::vector<std::string> options = OptionsOf(c, Path(c.image == Image::kColour ? "page.ppm" : "page.pgm"));
    std::remove(Path("out.prn").c_str());
    ASSERT_EQ(Print("out.prn", options), 0) << what << "\n" << Log();
    EXPECT_NE(Log().find("pages 1 bands 1 bytes "), std::string::npos) << what << "\n" << Log();
    // Every class the settings object names (movement, print mode, printer
    // command, dot management, colour correction) has its maker among the
    // plug-ins.
    EXPECT_EQ(Log().find("Could not instantiate"), std::string::npos) << what << "\n" << Log();
    const std::string listing = Decode("out.prn");
    const std::string job = "job-information file-type " + std::to_string(c.fileType) + " resolution " +
                            (c.resolution != 0 ? std::to_string(c.resolution) + " " : "");
    EXPECT_NE(listing.find(job), std::string::npos) << what << "\n" << listing;
    EXPECT_NE(listing.find(" planes " + std::to_string(c.planes) + " "), std::string::npos) << what << "\n" << listing;
    EXPECT_NE(listing.find("end-of-job"), std::string::npos) << what << "\n" << listing;
    if (c.mode == Mode::kRaster) {
      EXPECT_NE(listing.find("raster-start-page"), std::string::npos) << what << "\n" << listing;
      EXPECT_EQ(listing.find(" swath "), std::string::npos) << what << "\n" << listing;
    } else {
      EXPECT_NE(listing.find(" swath "), std::string::npos) << what << "\n" << listing;
      EXPECT_EQ(listing.find("raster-"), std::string::npos) << what << "\n" << listing;
    }
  }
}

// Pre-separated CMYK lines (format 13) through a pipe file into the command
// generator, or the swath builder and the generator: at quality 1 the mode
// takes 300 pixels per inch across and 600 lines per inch, at quality 3
// 1200 both ways. In raster mode every dot comes back in its plane.
TEST_F(FamilyR, BinaryPagesPrintInRasterAndSwathMode) {
  struct Case {
    unsigned quality, width, height;
    const char* across;
    const char* down;
  };
  for (const Case& c : {Case{1, 60, 20, "300", "600"}, Case{3, 203, 40, "1200", "1200"}}) {
    const unsigned planeBytes = (c.width + 7) / 8;
    Bytes page(std::size_t{c.height} * 4 * planeBytes);
    std::mt19937 random(c.quality);
    for (unsigned char& b : page) b = static_cast<unsigned char>(random() & random());
    // The bits right of a width that is not a multiple of 8 are blank.
    for (unsigned y = 0; y < c.height * 4; ++y) {
      if (c.width % 8 != 0) page[std::size_t{y} * planeBytes + planeBytes - 1] &= 0xFF00 >> (c.width % 8);
    }
    WriteFile(Path("page.cmyk"), std::string(page.begin(), page.end()));
    std::array<unsigned, 4> dots{};
    for (std::size_t i = 0; i < page.size(); ++i) dots[i / planeBytes % 4] += std::bitset<8>(page[i]).count();

    const std::vector<std::string> options = {
        "--input", Path("page.cmyk"), "--format", "13", "--width", std::to_string(c.width), "--height",
        std::to_string(c.height), "--planes", "4", "--quality", std::to_string(c.quality), "--resolution", c.across,
        "--vertical-resolution", c.down, "--media", "1"};
    for (Mode mode : {Mode::kRaster, Mode::kSwath}) {
      const std::string what =
          "quality " + std::to_string(c.quality) + (mode == Mode::kRaster ? " raster" : " swath");
      SetMode("piped", mode);
      WriteFile(Path("piped/vsdpipe.dbg"),
                mode == Mode::kRaster
                    ? "element EPrintCommandGenerator\nproperty Name G\nsink G\nsource G\n"
                    : "element ESwathBuilder\nproperty Name S\nelement EPrintCommandGenerator\nproperty Name G\n"
                      "connect S 0 G 0\nsink S\nsource G\n");
      std::remove(Path("out.prn").c_str());
      ASSERT_EQ(Print("out.prn", options, "piped"), 0) << what << "\n" << Log();
      const std::string listing = Decode("out.prn");
      EXPECT_NE(listing.find("job-information file-type 12 "), std::string::npos) << what << "\n" << listing;
      if (mode == Mode::kRaster) {
        const std::string counts = "dots: " + std::to_string(dots[0]) + " " + std::to_string(dots[1]) + " " +
                                   std::to_string(dots[2]) + " " + std::to_string(dots[3]) + "\n";
        EXPECT_NE(listing.find(counts), std::string::npos) << what << " " << counts << listing;
      } else {
        EXPECT_NE(listing.find(" swath "), std::string::npos) << what << "\n" << listing;
      }
    }
  }
}

// Whether the settings object admits a contone input resolution, across or
// down, at a quality (page characteristics left as they are): 300 at quick
// print, 600 above it, and 300 as well at normal quality on glossy paper.
// It checks the two directions each on its own.
bool Admitted(unsigned media, unsigned quality, unsigned resolution) {
  if (quality == 1) return resolution == 300;
  return resolution == 600 || (quality == 2 && media == 3 && resolution == 300);
}

// A print mode: its file type and planes, and its slot-1 input resolutions
// across and down (the halftoning widens a line by across / the page's
// resolution, the lines reach the printer at down / the page's resolution).
struct ModeRecord {
  unsigned descriptor, fileType, planes, across, down;
};
constexpr ModeRecord kModeRecords[] = {
    {6, 11, 3, 300, 600},     {49, 11, 3, 1200, 1200},  {50, 12, 4, 1200, 1200},  {65, 11, 3, 2400, 1200},
    {66, 12, 4, 2400, 1200},  {81, 11, 3, 2400, 2400},  {93, 11, 3, 1200, 1200},  {119, 11, 3, 2400, 2400},
    {126, 12, 4, 300, 600},   {127, 12, 4, 1200, 1200}, {128, 12, 4, 1200, 1200},
};
// The mode the settings object picks for colour and black cartridges in
// sub-family 5 (printer 142), page intent not photo: by media (rows, plain to
// greeting card) and quality (columns, quick to best).
constexpr unsigned kModesOf142[6][4] = {
    {126, 127, 128, 128}, {126, 50, 66, 66}, {65, 81, 81, 119},
    {126, 50, 66, 66},    {6, 49, 65, 65},   {126, 50, 66, 66},
};

// Every media at every quality and every input resolution the settings
// object admits (across and down, 300 one way and 600 the other included)
// prints through hpe-print in raster mode (the family's default) and reads
// back whole: the mode's planes, each with dots, from a page with a patch
// of each ink, at the size the mode gives the page, which its start page
// tells the printer. The normal-quality glossy page at 300 dpi also prints
// in the modes that the two other sub-family groups pick for it (printers
// 208 and 268), and in swath mode.
TEST_F(FamilyR, EveryMediaQualityAndAdmittedResolutionPrintsAndDecodes) {
  const char* decoder = std::getenv("HPE_DECODE");
  ASSERT_NE(decoder, nullptr);
  // Cyan, magenta, yellow and black patches across a page whose width is
  // no multiple of 8.
  constexpr unsigned kPageWidth = 30, kPageHeight = 6;
  const unsigned char patches[4][3] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
  std::string rgb;
  for (unsigned y = 0; y < kPageHeight; ++y) {
    for (unsigned x = 0; x < kPageWidth; ++x) rgb.append(reinterpret_cast<const char*>(patches[x * 4 / kPageWidth]), 3);
  }
  WriteFile(Path("patches.ppm"),
            "P6\n" + std::to_string(kPageWidth) + " " + std::to_string(kPageHeight) + "\n255\n" + rgb);

  struct Case {
    unsigned media, quality, across, down, printerId, descriptor;
    Mode mode;
  };
  std::vector<Case> cases;
  for (unsigned media = 1; media <= 6; ++media) {
    for (unsigned quality = 1; quality <= 4; ++quality) {
      for (unsigned across : {300u, 600u}) {
        for (unsigned down : {300u, 600u}) {
          if (Admitted(media, quality, across) && Admitted(media, quality, down)) {
            cases.push_back(
                {media, quality, across, down, 142, kModesOf142[media - 1][quality - 1], Mode::kRaster});
          }
        }
      }
    }
  }
  // One resolution pair per media and quality, four (300 or 600 each way)
  // for glossy paper at normal quality.
  ASSERT_EQ(cases.size(), 27u);
  // Sub-families 31 (group 1) and 32 (group 2) print glossy paper at normal
  // quality in modes 93 and 65.
  cases.push_back({3, 2, 300, 300, 208, 93, Mode::kRaster});
  cases.push_back({3, 2, 300, 300, 268, 65, Mode::kRaster});
  for (unsigned printerId : {142u, 208u, 268u}) {
    cases.push_back(
        {3, 2, 300, 300, printerId, printerId == 142 ? 81u : printerId == 208 ? 93u : 65u, Mode::kSwath});
  }

  for (const Case& c : cases) {
    const std::string what = "media " + std::to_string(c.media) + " quality " + std::to_string(c.quality) + " at " +
                             std::to_string(c.across) + " x " + std::to_string(c.down) + " printer " +
                             std::to_string(c.printerId) +
                             (c.mode == Mode::kRaster ? " raster" : " swath");
    const ModeRecord* mode = nullptr;
    for (const ModeRecord& m : kModeRecords) {
      if (m.descriptor == c.descriptor) mode = &m;
    }
    ASSERT_NE(mode, nullptr) << what;
    SetMode("builtin", c.mode);
    std::remove(Path("out.prn").c_str());
    // A case that fails goes on to the next: the table tells every one.
    const int printed = Print("out.prn",
                              {"--input", Path("patches.ppm"), "--media", std::to_string(c.media), "--quality",
                               std::to_string(c.quality), "--resolution", std::to_string(c.across),
                               "--vertical-resolution", std::to_string(c.down)},
                              "builtin", c.printerId);
    EXPECT_EQ(printed, 0) << what << "\n" << Log();
    if (printed != 0) continue;
    EXPECT_NE(Log().find("pages 1 bands 1 bytes "), std::string::npos) << what << "\n" << Log();

    const std::string decode = std::string("'") + decoder + "' --family r '" + Path("out.prn") +
                               "' > '" + Path("listing") + "' 2>&1";
    const int decoded = std::system(decode.c_str());
    EXPECT_EQ(decoded, 0) << what << "\n" << ReadFile(Path("listing"));
    if (decoded != 0) continue;
    const std::string listing = ReadFile(Path("listing"));
    const std::string job = "job-information file-type " + std::to_string(mode->fileType) + " resolution " +
                            std::to_string(mode->across) + " planes " + std::to_string(mode->planes) + " ";
    EXPECT_NE(listing.find(job), std::string::npos) << what << "\n" << listing;
    EXPECT_EQ(listing.find("outside the page"), std::string::npos) << what << "\n" << listing;

    if (c.mode == Mode::kRaster) {
      // The page at the mode's resolutions: its lines widened by the
      // halftoning, its rows as many as the mode's lines per input row.
      const unsigned lines = kPageHeight * mode->down / c.down;
      const unsigned bytes = (kPageWidth * mode->across / c.across + 7) / 8;
      const std::string page = "page 1: raster, " + std::to_string(mode->planes) + " planes of " +
                               std::to_string(lines) + " lines x " + std::to_string(bytes) + " bytes, dots:";
      const std::size_t at = listing.find(page);
      EXPECT_NE(at, std::string::npos) << what << " " << page << "\n" << listing;
      if (at == std::string::npos) continue;
      std::istringstream counts(listing.substr(at + page.size(), listing.find('\n', at) - at - page.size()));
      unsigned planes = 0;
      for (unsigned long long dots = 0; counts >> dots; ++planes) EXPECT_GT(dots, 0u) << what << " plane " << planes;
      EXPECT_EQ(planes, mode->planes) << what << "\n" << listing;
      // The start page gives the printer the lines it then sends: item 21
      // their pixels, item 22 their number.
      const std::string stream = ReadFile(Path("out.prn"));
      const std::size_t start = stream.find(std::string("\x1B\x23\x01\x00", 4));
      ASSERT_NE(start, std::string::npos) << what;
      auto item = [&](unsigned number) -> long {
        auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(stream.at(i))); };
        const std::size_t length =
            byte(start + 4) << 24 | byte(start + 5) << 16 | byte(start + 6) << 8 | byte(start + 7);
        for (std::size_t i = start + 10; i + 5 <= start + length; i += 5) {
          if ((byte(i) << 8 | byte(i + 1)) == number) return static_cast<long>(byte(i + 3) << 8 | byte(i + 4));
        }
        return -1;
      };
      EXPECT_EQ(item(21), static_cast<long>(kPageWidth * mode->across / c.across)) << what;
      EXPECT_EQ(item(22), static_cast<long>(lines)) << what;
    } else {
      // Each ink of the colour head placed on the page (the modes print
      // with the colour cartridge alone).
      ASSERT_EQ(mode->planes, 3u) << what;
      for (unsigned colour = 1; colour <= 3; ++colour) {
        const std::string ink = "head 0x33 colour " + std::to_string(colour) + ": ";
        const std::size_t at = listing.find(ink);
        EXPECT_NE(at, std::string::npos) << what << " " << ink << "\n" << listing;
        if (at != std::string::npos) {
          EXPECT_GT(std::stoull(listing.substr(at + ink.size())), 0u) << what << " " << ink << "\n" << listing;
        }
      }
    }
  }
}

class FamilyRCorrection : public FamilyR {
 protected:
  void SetUp() override {
    FamilyR::SetUp();
    using namespace vsd::cocowriter;
    WriteFile(Path("coco.lut"), Str(WriteCoCoLut(DefaultCoCoLutContents())));
    // A cartridge whose inks print a tenth lighter than the nominal one.
    const auto lighter = PatchSet57(Varied(NominalPrinter(), 0.9f, 0.9f, 0.9f));
    WriteFile(Path("lighter.bin"), Str(EncodeCalibrationBlock(BlockForPatches(lighter.data()))));
  }
  // The colour page at normal quality on plain paper, with these options.
  std::string PrintColour(std::vector<std::string> options, Mode mode = Mode::kRaster) {
    SetMode("builtin", mode);
    options.insert(options.end(), {"--input", Path("page.ppm"), "--quality", "2", "--resolution", "600"});
    std::remove(Path("out.prn").c_str());
    EXPECT_EQ(Print("out.prn", options), 0) << Log();
    return ReadFile(Path("out.prn"));
  }
};

TEST_F(FamilyRCorrection, ACalibratedCartridgeChangesThePageAndNothingElseDoes) {
  const std::string plain = PrintColour({});
  ASSERT_FALSE(plain.empty());
  const std::string corrected = PrintColour({"--coco-file", Path("coco.lut"), "--coco-block", "4:" + Path("lighter.bin")});
  ASSERT_FALSE(corrected.empty());
  EXPECT_NE(corrected, plain);
  // No block: nothing to correct from.
  EXPECT_EQ(PrintColour({"--coco-file", Path("coco.lut")}), plain);
  // A block for the photo cartridge alone: the colour tables are corrected
  // only from the colour cartridge's block.
  EXPECT_EQ(PrintColour({"--coco-file", Path("coco.lut"), "--coco-block", "2:" + Path("lighter.bin")}), plain);
  // No calibration file under the prefix, none named: no correction.
  EXPECT_EQ(PrintColour({"--coco-block", "4:" + Path("lighter.bin")}), plain);
  // The file where the engine looks by default, "coco.lut" under the
  // mechanism prefix, corrects as the named one does, and the pigmented
  // colour cartridge's block is the colour block too.
  ASSERT_EQ(::symlink(Path("coco.lut").c_str(), Path("builtin/vsdcoco.lut").c_str()), 0);
  EXPECT_EQ(PrintColour({"--coco-block", "5:" + Path("lighter.bin")}), corrected);
  ASSERT_EQ(std::remove(Path("builtin/vsdcoco.lut").c_str()), 0);
  // A named file reached through a link corrects as the file does.
  ASSERT_EQ(::symlink(Path("coco.lut").c_str(), Path("link.lut").c_str()), 0);
  EXPECT_EQ(PrintColour({"--coco-file", Path("link.lut"), "--coco-block", "4:" + Path("lighter.bin")}), corrected);

  // The same in swath mode.
  const std::string plainSwaths = PrintColour({}, Mode::kSwath);
  ASSERT_FALSE(plainSwaths.empty());
  EXPECT_NE(PrintColour({"--coco-file", Path("coco.lut"), "--coco-block", "4:" + Path("lighter.bin")}, Mode::kSwath),
            plainSwaths);
}

// Every refusal names what was wrong, exits non-zero and leaves the file at
// the output path as it was.
TEST_F(FamilyRCorrection, BadValuesAreRefusedClearly) {
  WriteFile(Path("empty.bin"), "");
  WriteFile(Path("empty.lut"), "");
  WriteFile(Path("huge.bin"), std::string(65537, 'x'));
  ASSERT_EQ(::symlink("/dev/null", Path("null.lut").c_str()), 0);
  ASSERT_EQ(::mkfifo(Path("pipe.lut").c_str(), 0600), 0);  // no writer: an open for reading would wait
  const std::string longName = "/" + std::string(549, 'n');
  const struct {
    std::vector<std::string> options;
    int status;
    std::string message;
  } cases[] = {
      {{"--coco-block", "3:" + Path("lighter.bin")}, 1,
       "SetPrintheadCoCoData (cartridge type 3, " + Path("lighter.bin") + ") failed: HPE_INVALID_INDEX (12)"},
      {{"--coco-block", Path("lighter.bin")}, 2, "bad value for --coco-block: " + Path("lighter.bin") + " (TYPE:FILE)"},
      {{"--coco-block", "x:" + Path("lighter.bin")}, 2, "bad value for --coco-block"},
      {{"--coco-block", "4:"}, 2, "bad value for --coco-block: 4: (TYPE:FILE)"},
      {{"--coco-block", "4:" + Path("none.bin")}, 1, "cannot open calibration block " + Path("none.bin")},
      {{"--coco-block", "4:" + Path("empty.bin")}, 1, "calibration block " + Path("empty.bin") + " is empty"},
      {{"--coco-block", "4:" + Path("huge.bin")}, 1, "is larger than 65536 bytes"},
      {{"--coco-file", ""}, 2, "bad value for --coco-file: a file name of 1 to 549 characters"},
      {{"--coco-file", longName}, 2, "bad value for --coco-file: a file name of 1 to 549 characters"},
      {{"--coco-file", Path("none.lut")}, 1, "cannot open colour-correction file " + Path("none.lut")},
      // An empty file corrects nothing: the page would print uncorrected.
      {{"--coco-file", Path("empty.lut")}, 1, "colour-correction file " + Path("empty.lut") + " is empty"},
      // Nor does a file of another kind that gives no byte, as for a block.
      {{"--coco-file", "/dev/null"}, 1, "colour-correction file /dev/null is empty"},
      {{"--coco-file", Path("null.lut")}, 1, "colour-correction file " + Path("null.lut") + " is empty"},
      {{"--coco-block", "4:/dev/null"}, 1, "calibration block /dev/null is empty"},
      // The engine reads the file by name after it is checked: a pipe
      // would have nothing left for it.
      {{"--coco-file", Path("pipe.lut")}, 1, "colour-correction file " + Path("pipe.lut") + " is a pipe"},
      // A folder opens for reading but gives the engine nothing to correct from.
      {{"--coco-file", Path("builtin")}, 1, "cannot read colour-correction file " + Path("builtin")},
      {{"--paper-characteristics", "envelope"}, 2, "bad value for --paper-characteristics: envelope"},
      {{"--vertical-resolution", "0"}, 2, "bad value for --vertical-resolution: 0"},
      {{"--media", "19"}, 1, "SetMediaType failed"},
      // Contone pages above quality 2 come at 600 pixels per inch.
      {{"--quality", "3", "--resolution", "300"}, 1, "HPEStartPage failed: HPE_INVALID_VERTICAL_RESOLUTION (15)"},
  };
  for (const auto& c : cases) {
    WriteFile(Path("out.prn"), "kept");
    std::vector<std::string> options = c.options;
    options.insert(options.begin(), {"--input", Path("page.ppm"), "--resolution", "600"});
    EXPECT_EQ(Print("out.prn", options), c.status) << c.message << "\n" << Log();
    EXPECT_NE(Log().find("hpe-print: "), std::string::npos) << Log();
    EXPECT_NE(Log().find(c.message), std::string::npos) << c.message << "\n" << Log();
    EXPECT_EQ(ReadFile(Path("out.prn")), "kept") << c.message;
  }
}

}  // namespace
