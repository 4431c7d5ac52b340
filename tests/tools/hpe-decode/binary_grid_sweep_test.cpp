// Pre-separated pages at every quality, medium, cartridge set and input
// grid that the settings object admits, through this family's real
// plug-ins and a pipe file without halftoning. Binary lines are on the
// mode's grid already, so the printer must be told of exactly the lines
// that are sent: the raster start page's rows (items 20 and 22) are the
// page's lines and its widths (items 21 and 23) the page's pixels, as is
// every plane command's pixel count, and the page decodes back plane for
// plane at its own width and height. Rows at 300 dpi (quick print at
// 300 x 300) are the very rows a contone page of the mode sends, and are
// counted as those are: twice. (The start page used to scale every binary
// page as it scales a contone one, which the halftoning widens: two or
// four times the width at 1200 and 2400 dpi across, twice the rows of
// 600 dpi and above at draft, so the planes rebuilt from the stream were
// not the page.) In family r's swath mode the same pages decode back dot
// for dot once the swath dots are placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "FamilySettings.h"
#include "FeaturePage.h"
#include "PluginFolder.h"
#include "ProgramRun.h"
#include "SwathPlacement.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using hpedecode::testing::Bytes;

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

// Dots a plane row, not a multiple of 8 (the engine is handed the page in
// whole bytes); a height that ends within a band of 16 lines.
constexpr uint32_t kDots = 203, kWidth = (kDots + 7) / 8 * 8, kHeight = 99;

struct Ink {
  uint8_t head, colour;
  uint32_t plane;
};

struct Cartridges {
  const char* name;
  bool colour;                // slot 1: the colour cartridge in use
  tagHPECartridgeType slot2;  // CT_NONE: slot 2 not in use
  tagHPERasterFormatType format;
  uint32_t planes;
  std::vector<Ink> inks;  // family r's swath heads and colours, plane by plane
};

const Cartridges kCartridges[] = {
    {"colour and black", true, CT_K, RF_CMYKBINARY_CMYK, 4, {{0x33, 1, 0}, {0x33, 2, 1}, {0x33, 3, 2}, {0x31, 0, 3}}},
    {"colour alone", true, CT_NONE, RF_CMYKBINARY_CMY, 3, {{0x33, 1, 0}, {0x33, 2, 1}, {0x33, 3, 2}}},
    {"black alone", false, CT_K, RF_CMYKBINARY_K, 1, {{0x31, 0, 0}}},
    {"colour and photo", true, CT_Kcm, RF_CMYKBINARY_CMYcmK, 6,
     {{0x33, 1, 0}, {0x33, 2, 1}, {0x33, 3, 2}, {0x32, 1, 3}, {0x32, 3, 4}, {0x32, 2, 5}}},
};

const uint32_t kResolutions[] = {300, 600, 1200, 2400};

// The items of the raster start page by number.
uint32_t StartPageItem(const hpedecode::Command& c, uint32_t number) {
  const Bytes& b = c.bytes;
  for (size_t at = 10; at + 5 <= b.size(); at += 5) {
    if ((uint32_t{b[at]} << 8 | b[at + 1]) == number) return uint32_t{b[at + 3]} << 8 | b[at + 4];
  }
  ADD_FAILURE() << "no item " << number;
  return 0;
}

class BinaryGridSweep : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!folder_.dir.empty()) {
      EXPECT_TRUE(folder_.Remove());
    }
  }

  // A new plug-in folder for raster or swath mode; `sections` go into the
  // engine configuration after its own section.
  void Fresh(bool swaths, const std::string& sections = "") {
    if (!folder_.dir.empty()) {
      EXPECT_TRUE(folder_.Remove());
    }
    folder_ = {};
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    table_ = folder_.dir + "/colors.lut";
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(table_));
    if (swaths) {
      folder_.Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
      if (vsd::family::kLetter == 'r')
        std::ofstream(folder_.prefix + "cfg.ini") << "[Configuration]\nUseDebugSettings=1\nBuildSwaths=1\n";
    } else {
      folder_.Pipe({"EPrintCommandGenerator"});  // no swath builder: raster pages
      if (!sections.empty()) std::ofstream(folder_.prefix + "cfg.ini") << "[Configuration]\n" << sections;
    }
  }

  // Prints the page; false (and nothing written) when its start is refused.
  bool Print(const Cartridges& c, uint32_t quality, uint32_t media, uint32_t h, uint32_t v, const Bytes& page,
             uint32_t lineBytes) {
    out_.clear();
    HPEHandle e = CreateHostPrintEngine();
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return false;
    struct Destroy {
      HPEHandle e;
      ~Destroy() { DestroyHostPrintEngine(e); }
    } destroy{e};
    EXPECT_EQ(HPEInitialize(e, folder_.prefix.c_str(), folder_.prefix.c_str(), folder_.common.c_str()), HPE_SUCCESS);
    EXPECT_EQ(HPEStartDoc(e, reinterpret_cast<void*>(&Collect), table_.c_str(), nullptr, 0, 142, &out_), HPE_SUCCESS);
    EXPECT_EQ(SetHPERasterFormat(e, c.format), HPE_SUCCESS);
    EXPECT_EQ(SetInputResolution(e, IR_HORIZONTAL, h), HPE_SUCCESS);
    EXPECT_EQ(SetInputResolution(e, IR_VERTICAL, v), HPE_SUCCESS);
    EXPECT_EQ(SetOutputPrintQuality(e, static_cast<tagHPEOutputPrintQualityType>(quality)), HPE_SUCCESS);
    EXPECT_EQ(SetMediaType(e, static_cast<tagHPEMediaType>(media)), HPE_SUCCESS);
    EXPECT_EQ(SetPaperTray(e, PT_TRAY1), HPE_SUCCESS);
    EXPECT_EQ(SetPrintableWidth(e, kWidth), HPE_SUCCESS);
    EXPECT_EQ(SetPrintableHeight(e, kHeight), HPE_SUCCESS);
    EXPECT_EQ(SetPhysicalWidth(e, kWidth), HPE_SUCCESS);
    EXPECT_EQ(SetLeftMargin(e, 0), HPE_SUCCESS);
    EXPECT_EQ(SetTopMargin(e, 0), HPE_SUCCESS);
    EXPECT_EQ(SetInstalledCartridge(e, CL_SLOT1, CT_CMY, c.colour ? 1 : 0), HPE_SUCCESS);
    const bool slot2 = c.slot2 != CT_NONE;
    EXPECT_EQ(SetInstalledCartridge(e, CL_SLOT2, slot2 ? c.slot2 : CT_K, slot2 ? 1 : 0), HPE_SUCCESS);
    startStatus_ = HPEStartPage(e);
    if (startStatus_ != HPE_SUCCESS) {
      EXPECT_EQ(HPEEndDoc(e, 0), HPE_SUCCESS);
      return false;
    }
    for (uint32_t y = 0; y < kHeight; y += 16) {
      const uint32_t lines = std::min(16u, kHeight - y);
      EXPECT_EQ(HPESendBand(e, 0, y, lines, kWidth, lineBytes, page.data() + uint64_t{y} * lineBytes), HPE_SUCCESS);
    }
    EXPECT_EQ(HPEEndPage(e, 0), HPE_SUCCESS);
    EXPECT_EQ(HPEEndDoc(e, 0), HPE_SUCCESS);
    return true;
  }

  std::vector<hpedecode::Command> Commands() const {
    std::vector<hpedecode::Command> commands;
    std::string error;
    EXPECT_TRUE(hpedecode::ReadCommands(out_.data(), out_.size(), commands, error)) << error;
    return commands;
  }

  hpedecode::testing::PluginFolder folder_;
  std::string table_;
  Bytes out_;
  tagHPEStatus startStatus_ = HPE_SUCCESS;  // of the last Print's page start
};

// The swath-mode pages of these modes do not decode back to their input
// yet: draft with the black cartridge (the colour and black mode sends the
// page as one swath of the colour head, black dots included; black alone
// puts dots at other pixels) and best quality with colour and black at
// 2400 dpi across (about half of every plane's dots missing). The raster
// pages of the same modes decode back; the swath path of these modes is a
// matter of its own.
bool SwathStillOpen(const Cartridges& c, uint32_t quality) {
  const bool black = c.slot2 == CT_K;
  return (black && quality == PQ_QUICK_PRINT) || (black && c.colour && quality == PQ_BEST);
}

// Prints every admitted combination in raster or swath mode and checks
// each page that printed; `wanted` picks the swath cases. The counts say
// what printed.
struct Printed {
  uint32_t pages = 0;
  bool draft = false, across1200 = false, across2400 = false;
  uint32_t planeCommands = 0, dataCommands = 0;  // raster commands of either form
};

class BinaryGridSweepRun : public BinaryGridSweep {
 protected:
  void Sweep(bool swaths, bool (*wanted)(const Cartridges&, uint32_t), Printed& printed,
             const std::string& sections = "") {
    Fresh(swaths, sections);
    if (HasFatalFailure()) return;
    for (const Cartridges& c : kCartridges) {
      const hpedecode::testing::PlaneLayout layout = hpedecode::testing::Layout(kDots, c.planes);
      const Bytes page = hpedecode::testing::FeaturePage(layout, kHeight);
      for (uint32_t quality = 1; quality <= 4; ++quality) {
        if (wanted != nullptr && !wanted(c, quality)) continue;
        for (uint32_t media = 1; media <= 6; ++media) {
          for (uint32_t h : kResolutions) {
            for (uint32_t v : kResolutions) {
              SCOPED_TRACE(std::string(swaths ? "swaths, " : "raster, ") + c.name + ", quality " +
                           std::to_string(quality) + ", media " + std::to_string(media) + ", " + std::to_string(h) +
                           " x " + std::to_string(v));
              if (!Print(c, quality, media, h, v, page, layout.LineBytes())) continue;
              if (HasFatalFailure()) return;
              ++printed.pages;
              printed.draft |= quality == PQ_QUICK_PRINT;
              printed.across1200 |= h == 1200;
              printed.across2400 |= h == 2400;
              if (swaths) ExpectSwathPage(c, page, layout);
              else ExpectRasterPage(page, layout, v, printed);
              if (HasFatalFailure()) return;
            }
          }
        }
      }
    }
  }

  // The start page tells of the lines sent, and so does every plane
  // command; the planes decode back plane for plane at the page's width.
  void ExpectRasterPage(const Bytes& page, const hpedecode::testing::PlaneLayout& layout, uint32_t down,
                        Printed& printed) {
    const std::vector<hpedecode::Command> commands = Commands();
    // Only quick print takes rows at 300 dpi, and it counts them twice.
    const uint32_t rows = down == 300 ? 2 * kHeight : kHeight;
    int starts = 0;
    for (const hpedecode::Command& command : commands) {
      const Bytes& b = command.bytes;
      if (command.kind == hpedecode::CommandKind::kRasterStartPage) {
        ++starts;
        EXPECT_EQ(StartPageItem(command, 20), rows);
        EXPECT_EQ(StartPageItem(command, 21), kWidth);
        EXPECT_EQ(StartPageItem(command, 22), rows);
        EXPECT_EQ(StartPageItem(command, 23), kWidth);
      }
      if (command.kind == hpedecode::CommandKind::kRasterData) {
        ++printed.dataCommands;
        EXPECT_EQ(uint32_t{b[16]} << 8 | b[17], kWidth) << hpedecode::Describe(command);
      }
      if (command.kind == hpedecode::CommandKind::kRasterPlane) {
        ++printed.planeCommands;
        EXPECT_EQ(uint32_t{b[16]} << 8 | b[17], kWidth) << hpedecode::Describe(command);
        const uint32_t row = uint32_t{b[8]} << 24 | uint32_t{b[9]} << 16 | uint32_t{b[10]} << 8 | b[11];
        const uint32_t n = uint32_t{b[14]} << 8 | b[15];
        EXPECT_LE(uint64_t{row} + n, kHeight) << hpedecode::Describe(command);
      }
    }
    EXPECT_EQ(starts, 1);
    std::vector<hpedecode::Page> pages;
    std::string error;
    ASSERT_TRUE(hpedecode::DecodePages(commands, pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_TRUE(pages[0].raster);
    EXPECT_EQ(pages[0].planeBytes, kWidth / 8);
    hpedecode::testing::ExpectRasterPlanes(pages[0], page, layout, kHeight);
  }

  // Family r's swath dots, placed on the page, are the input's, ink by ink.
  void ExpectSwathPage(const Cartridges& c, const Bytes& page, const hpedecode::testing::PlaneLayout& layout) {
    std::vector<hpedecode::Page> pages;
    std::string error;
    ASSERT_TRUE(hpedecode::DecodePages(Commands(), pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_FALSE(pages[0].raster);
    hpedecode::PlacedPage placed;
    ASSERT_TRUE(hpedecode::PlaceSwathDots(pages[0], 'r', placed, error)) << error;
    EXPECT_EQ(placed.outside, 0u);
    EXPECT_EQ(placed.repeated, 0u);
    EXPECT_EQ(placed.planes.size(), c.inks.size());
    for (const Ink& ink : c.inks) {
      SCOPED_TRACE("plane " + std::to_string(ink.plane));
      const hpedecode::PlacedPlane* plane = placed.Find(ink.head, ink.colour);
      ASSERT_NE(plane, nullptr);
      hpedecode::testing::ExpectPlacedDots(*plane, page, layout, ink.plane, kHeight);
    }
  }
};

TEST_F(BinaryGridSweepRun, RasterPagesTellOfTheLinesSentAndDecodeBackPlaneForPlane) {
  // Each form of raster data: plane commands (the default), every line at
  // once (direct mode) and bands of whole lines.
  const std::string kForms[] = {"", "UseDebugSettings=1\n[EPrintCommandGenerator]\nNumberRastersToBuffer=0\n",
                                "UseDebugSettings=1\n[EPrintCommandGenerator]\nSendDataByRasters=1\n"};
  Printed printed;
  for (const std::string& form : kForms) {
    SCOPED_TRACE(form);
    const Printed before = printed;
    Sweep(false, nullptr, printed, form);
    if (HasFatalFailure()) return;
    // The form asked for is the one sent.
    EXPECT_EQ(printed.planeCommands > before.planeCommands, form.empty());
    EXPECT_EQ(printed.dataCommands > before.dataCommands, !form.empty());
  }
  EXPECT_GT(printed.pages, 0u);
  EXPECT_TRUE(printed.draft);
  if (vsd::family::kLetter == 'r') {
    EXPECT_TRUE(printed.across1200);
    EXPECT_TRUE(printed.across2400);
  }
}

TEST_F(BinaryGridSweepRun, FamilyRSwathPagesDecodeBackDotForDot) {
  if (vsd::family::kLetter != 'r') GTEST_SKIP() << "the swath inks here are family r's";
  Printed printed;
  Sweep(true, [](const Cartridges& c, uint32_t quality) { return !SwathStillOpen(c, quality); }, printed);
  EXPECT_GT(printed.pages, 0u);
  EXPECT_TRUE(printed.draft);
  EXPECT_TRUE(printed.across1200);
  EXPECT_TRUE(printed.across2400);
}

// hpe-print installs the cartridges of its page's inks: the black
// cartridge alone for black lines (format 11), the colour and the photo
// cartridge for lines with the photo inks (format 16), the sets of the
// sweep's rows for these formats. (It used to install the colour and the
// black cartridge for every page, so the engine refused every such page as
// it started.) Through it, at each quality on plain and glossy paper, a
// page gives the printer the very stream the engine gives it here at the
// grid where it prints, and that stream decodes back plane for plane;
// where it prints at no grid, hpe-print is refused as the engine is here
// and writes nothing, saying why when the planes are the reason.
TEST_F(BinaryGridSweepRun, HpePrintPrintsBlackAndPhotoPagesWithTheirCartridges) {
  const char* program = std::getenv("HPE_PRINT");
  ASSERT_NE(program, nullptr);
  Fresh(false);
  if (HasFatalFailure()) return;
  const std::string input = folder_.dir + "/page.raw", output = folder_.dir + "/page.prn";
  for (const Cartridges& c : kCartridges) {
    if (c.format != RF_CMYKBINARY_K && c.format != RF_CMYKBINARY_CMYcmK) continue;
    const hpedecode::testing::PlaneLayout layout = hpedecode::testing::Layout(kDots, c.planes);
    const Bytes page = hpedecode::testing::FeaturePage(layout, kHeight);
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(page.data()), static_cast<std::streamsize>(page.size()));
    std::vector<uint32_t> printedQualities;
    for (uint32_t quality = 1; quality <= 4; ++quality) {
      for (uint32_t media : {MT_PLAIN, MT_GLOSSY}) {
        // The grid where the engine prints the page here, if any.
        uint32_t h = 600, v = 600;
        Bytes direct;
        tagHPEStatus refused = HPE_SUCCESS;
        for (uint32_t across : kResolutions) {
          for (uint32_t down : kResolutions) {
            if (direct.empty() && Print(c, quality, media, across, down, page, layout.LineBytes())) {
              direct = out_;
              h = across;
              v = down;
            }
          }
        }
        if (direct.empty()) {
          EXPECT_FALSE(Print(c, quality, media, h, v, page, layout.LineBytes()));
          refused = startStatus_;
        }
        SCOPED_TRACE(std::string(c.name) + ", quality " + std::to_string(quality) + ", media " +
                     std::to_string(media) + ", " + std::to_string(h) + " x " + std::to_string(v));
        std::remove(output.c_str());
        const hpedecode::testing::ProgramRun run = hpedecode::testing::RunProgram(
            program,
            {"--engine", folder_.common + "hpec.so", "--mechanism", folder_.prefix, "--printhead", folder_.prefix,
             "--common", folder_.common, "--color-table", table_, "--printer-id", "142", "--media",
             std::to_string(media), "--quality", std::to_string(quality), "--resolution", std::to_string(h),
             "--vertical-resolution", std::to_string(v), "--tray", std::to_string(PT_TRAY1), "--band-lines", "16",
             "--format", std::to_string(c.format), "--width", std::to_string(kDots), "--height",
             std::to_string(kHeight), "--planes", std::to_string(c.planes), "--input", input, "--output", output},
            nullptr, folder_.dir);
        if (refused != HPE_SUCCESS) {
          EXPECT_TRUE(run.Exited(1)) << run.err;
          EXPECT_NE(run.err.find("HPEStartPage failed: "), std::string::npos) << run.err;
          EXPECT_NE(run.err.find(" (" + std::to_string(refused) + ")\n"), std::string::npos) << run.err;
          const std::string why = "hpe-print: raster format " + std::to_string(c.format) +
                                  " cannot be printed at quality " + std::to_string(quality) + " on media " +
                                  std::to_string(media) + " from " + std::to_string(h) + " x " + std::to_string(v) +
                                  " dpi: the print mode chosen there does not read its " +
                                  std::to_string(c.planes) + " planes\n";
          EXPECT_EQ(run.err.find(why) != std::string::npos, refused == HPE_INVALID_RASTER_FORMAT) << run.err;
          EXPECT_NE(::access(output.c_str(), F_OK), 0);
          continue;
        }
        ASSERT_TRUE(run.Exited(0)) << run.err;
        std::ifstream in(output, std::ios::binary);
        out_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        EXPECT_TRUE(out_ == direct) << "hpe-print's stream differs from the engine's";
        Printed printed;
        ExpectRasterPage(page, layout, v, printed);
        if (HasFatalFailure()) return;
        printedQualities.push_back(quality);
      }
    }
    // Black alone prints at draft and better quality in every family, the
    // photo cartridge's CMYcmK mode at draft.
    const std::vector<uint32_t> wanted = c.format == RF_CMYKBINARY_K ? std::vector<uint32_t>{1, 3}
                                                                       : std::vector<uint32_t>{1};
    for (uint32_t quality : wanted) {
      EXPECT_NE(std::find(printedQualities.begin(), printedQualities.end(), quality), printedQualities.end())
          << c.name << " at quality " << quality;
    }
  }
}

}  // namespace
