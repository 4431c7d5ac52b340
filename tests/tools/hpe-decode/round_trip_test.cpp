// The print path end to end with this family's real plug-ins, read back by
// the command-stream decoder. A pre-separated binary CcMmYyK page printed
// through a pipe file without halftoning decodes back to exactly its input
// dots on the raster path (every plane, line by line) and on the swath path
// (every dot at its pixel and row once the decoder places the swath bits
// with the heads' geometry); a photo-like RGB page through the settings
// object's built-in pipeline (halftoning included) decodes to swaths whose
// headers announce the drop counts the engine reports through
// GetDropCounts, and whose segments carry exactly those.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "tools/make-colortable/ColorTableWriter.h"
#include "CommandStream.h"
#include "DotPlanes.h"
#include "FamilySettings.h"
#include "FeaturePage.h"
#include "RowCodes.h"
#include "SamplePage.h"
#include "SwathPlacement.h"
#include "engine/core/exit/DropCounts.h"
#include "engine/core/interface/HPEInterface.h"

namespace {

using Bytes = std::vector<uint8_t>;

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

constexpr uint32_t kPlanes = 7;

struct Job {
  tagHPEOutputPrintQualityType quality = PQ_NORMAL;
  tagHPEMediaType media = MT_PLAIN;
  uint32_t horizontal = 600, vertical = 600;
  tagHPECartridgeType slot2 = CT_K;
  uint32_t colourInUse = 1, slot2InUse = 1;
  uint32_t edgeToEdge = 0;
  uint32_t pageCharacteristics = 0;  // 0: not set
  int64_t verticalAlignment = -1;  // the head-to-head alignment value set; -1: none
};

class RoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = {};
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    dir_ = folder_.dir;
    common_ = folder_.common;
  }
  void TearDown() override {
    if (engine_ != nullptr) DestroyHostPrintEngine(engine_);
    ASSERT_TRUE(folder_.Remove());
  }

  // A pipe file beside the plug-ins replaces the built-in pipeline.
  void Pipe(const std::vector<std::string>& elements) { folder_.Pipe(elements); }

  // One page with colour and black cartridges, lines sent in bands of 16;
  // by default at 600 dpi, quality normal, plain paper.
  void Print(tagHPERasterFormatType format, uint32_t width, uint32_t height, uint32_t rowBytes, const Bytes& page,
             const Job& job = Job{}) {
    Start(format, width, height, job);
    if (::testing::Test::HasFatalFailure()) return;
    for (uint32_t y = 0; y < height; y += 16) {
      const uint32_t lines = height - y < 16 ? height - y : 16;
      ASSERT_EQ(HPESendBand(engine_, 0, y, lines, width, rowBytes, page.data() + uint64_t{y} * rowBytes),
                HPE_SUCCESS);
    }
    ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(GetDropCounts(engine_, &drops_), HPE_SUCCESS);
    ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  }

  // The engine started with a document and the job's settings, its page
  // started and ready for its bands.
  void Start(tagHPERasterFormatType format, uint32_t width, uint32_t height, const Job& job) {
    const std::string table = dir_ + "/colors.lut";
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(table));
    engine_ = CreateHostPrintEngine();
    ASSERT_NE(engine_, nullptr);
    const std::string prefix = dir_ + "/vsd";
    ASSERT_EQ(HPEInitialize(engine_, prefix.c_str(), prefix.c_str(), common_.c_str()), HPE_SUCCESS);
    ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&Collect), table.c_str(), nullptr, 0, 142, &out_),
              HPE_SUCCESS);
    ASSERT_EQ(SetHPERasterFormat(engine_, format), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_HORIZONTAL, job.horizontal), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_VERTICAL, job.vertical), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(engine_, job.quality), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(engine_, job.media), HPE_SUCCESS);
    ASSERT_EQ(SetPaperTray(engine_, PT_TRAY1), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(engine_, width), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableHeight(engine_, height), HPE_SUCCESS);
    ASSERT_EQ(SetPhysicalWidth(engine_, width), HPE_SUCCESS);
    ASSERT_EQ(SetLeftMargin(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(SetTopMargin(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_CMY, job.colourInUse), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, job.slot2, job.slot2InUse), HPE_SUCCESS);
    if (job.edgeToEdge != 0) {
      ASSERT_EQ(SetEdgeToEdge(engine_, job.edgeToEdge), HPE_SUCCESS);
    }
    if (job.pageCharacteristics != 0) {
      ASSERT_EQ(SetPageCharacteristics(engine_, static_cast<tagPageCharacteristicsType>(job.pageCharacteristics)),
                HPE_SUCCESS);
    }
    if (job.verticalAlignment >= 0) {
      ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(3),
                                        static_cast<uint32_t>(job.verticalAlignment)),
                HPE_SUCCESS);
    }
    ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  }

  // An edge-to-edge page of RGB lines on glossy paper, colour and black, at
  // 600 dpi, started and ready for its bands.
  void StartEdgeToEdgeGlossyPage(uint32_t width, uint32_t height) {
    Job job;
    job.media = MT_GLOSSY;
    job.edgeToEdge = 1;
    Start(RF_RGBCONTONE_RGBRGB, width, height, job);
  }

  // The printed file read back: its one page.
  hpedecode::Page Decode() {
    std::vector<hpedecode::Command> commands;
    std::vector<hpedecode::Page> pages;
    std::string error;
    EXPECT_TRUE(hpedecode::ReadCommands(out_.data(), out_.size(), commands, error)) << error;
    EXPECT_TRUE(hpedecode::DecodePages(commands, pages, error)) << error;
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? hpedecode::Page{} : pages[0];
  }

  // A binary CcMmYyK page: random dots of a density per plane, a run of
  // blank lines, a plane blank on the whole page, a dot in the last pixel.
  static Bytes BinaryPage(uint32_t width, uint32_t height) {
    const uint32_t planeBytes = width / 8;
    Bytes page(uint64_t{height} * planeBytes * kPlanes, 0);
    std::mt19937 random(7);
    for (uint32_t y = 0; y < height; ++y) {
      if (y >= 20 && y < 37) continue;
      for (uint32_t p = 0; p < kPlanes; ++p) {
        if (p == 3) continue;
        for (uint32_t x = 0; x < width; ++x) {
          if (random() % 100 < 5 + 6 * p || (x + 1 == width && y % 5 == 0)) {
            page[(uint64_t{y} * kPlanes + p) * planeBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
          }
        }
      }
    }
    return page;
  }

  // hpe-decode on the printed file writes each placed plane as a PBM file
  // holding the same dots.
  void ProgramWritesThePlanes(const hpedecode::PlacedPage& placed) {
    const char* program = std::getenv("HPE_DECODE");
    ASSERT_NE(program, nullptr);
    {
      std::ofstream file(dir_ + "/page.prn", std::ios::binary);
      file.write(reinterpret_cast<const char*>(out_.data()), static_cast<std::streamsize>(out_.size()));
    }
    const std::string command = std::string("'") + program + "' --family " + vsd::family::kLetter + " --planes '" +
                                dir_ + "/plane' '" + dir_ + "/page.prn' > '" + dir_ + "/listing.txt'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const hpedecode::PlacedPlane& plane : placed.planes) {
      char name[32];
      std::snprintf(name, sizeof name, "/plane-1-%02X-%u.pbm", plane.head, plane.colour);
      std::ifstream in(dir_ + name, std::ios::binary);
      ASSERT_TRUE(in.good()) << name;
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string header = "P4\n" + std::to_string(plane.width) + " " + std::to_string(plane.rows) + "\n";
      ASSERT_EQ(bytes.substr(0, header.size()), header) << name;
      EXPECT_EQ(bytes.substr(header.size()), std::string(plane.bits.begin(), plane.bits.end())) << name;
    }
  }

  hpedecode::testing::PluginFolder folder_;
  std::string dir_, common_;
  HPEHandle engine_ = nullptr;
  Bytes out_;
  tagDropCounts drops_{};
};

constexpr uint32_t kWidth = 216, kHeight = 70;

TEST_F(RoundTripTest, BinaryPageOnTheRasterPathDecodesToItsDots) {
  Pipe({"EPrintCommandGenerator"});
  const Bytes page = BinaryPage(kWidth, kHeight);
  const uint32_t planeBytes = kWidth / 8;
  Print(RF_CMYKBINARY_CcMmYyK, kWidth, kHeight, planeBytes * kPlanes, page);
  const hpedecode::Page got = Decode();
  ASSERT_TRUE(got.raster);
  ASSERT_EQ(got.planeCount, kPlanes);
  ASSERT_EQ(got.planeBytes, planeBytes);
  ASSERT_EQ(got.lines, kHeight);
  for (uint32_t p = 0; p < kPlanes; ++p) {
    for (uint32_t y = 0; y < kHeight; ++y) {
      const uint8_t* want = page.data() + (uint64_t{y} * kPlanes + p) * planeBytes;
      const Bytes line(got.planes[p].begin() + y * planeBytes, got.planes[p].begin() + (y + 1) * planeBytes);
      ASSERT_EQ(line, Bytes(want, want + planeBytes)) << "plane " << p << " line " << y;
    }
  }
}

// Raw raster planes (the compressor switched off for the command
// generator) at 600 dpi and at 1200 dpi, where the band's pixel count is
// twice the line's: every plane line is L = B / P bytes and decodes back to
// its input plane.
TEST_F(RoundTripTest, RawRasterPlanesDecodeToTheirDotsAt600And1200Dpi) {
  const struct Case {
    const char* name;
    tagHPERasterFormatType format;
    uint32_t planes;
    Job job;
  } kCases[] = {
      {"600 dpi, CcMmYyK", RF_CMYKBINARY_CcMmYyK, 7, {}},
      {"1200 dpi, glossy, CcMmYy", RF_CMYKBINARY_CcMmYy, 6, {PQ_BETTER, MT_GLOSSY, 1200, 1200}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    engine_ = nullptr;
    out_.clear();
    SetUp();
    Pipe({"EPrintCommandGenerator"});
    // With debug settings on, the pipe file's elements read their sections
    // of the engine configuration.
    std::ofstream(dir_ + "/vsdcfg.ini") << "[Configuration]\nUseDebugSettings=1\n"
                                           "[EPrintCommandGenerator]\nCompressRasters=0\n";
    const uint32_t width = 208, height = 96, planeBytes = width / 8;
    const Bytes page = hpedecode::testing::FeaturePage(hpedecode::testing::Layout(width, c.planes), height);
    Print(c.format, width, height, planeBytes * c.planes, page, c.job);
    if (HasFatalFailure()) return;
    std::vector<hpedecode::Command> commands;
    std::string error;
    ASSERT_TRUE(hpedecode::ReadCommands(out_.data(), out_.size(), commands, error)) << error;
    bool raw = false;
    for (const auto& command : commands) {
      if (command.kind == hpedecode::CommandKind::kRasterPlane && command.bytes.size() > 24) {
        EXPECT_EQ(command.bytes[22], 0) << "a coded plane";
        raw = true;
      }
    }
    EXPECT_TRUE(raw);
    const hpedecode::Page got = Decode();
    ASSERT_TRUE(got.raster);
    ASSERT_EQ(got.planeCount, c.planes);
    ASSERT_EQ(got.planeBytes, planeBytes);
    ASSERT_GE(got.lines, height);
    for (uint32_t p = 0; p < c.planes; ++p) {
      for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* want = page.data() + (uint64_t{y} * c.planes + p) * planeBytes;
        const Bytes line(got.planes[p].begin() + y * planeBytes, got.planes[p].begin() + (y + 1) * planeBytes);
        ASSERT_EQ(line, Bytes(want, want + planeBytes)) << "plane " << p << " line " << y;
      }
    }
  }
}

TEST_F(RoundTripTest, BinaryPageOnTheSwathPathDecodesToItsDots) {
  Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
  const Bytes page = BinaryPage(kWidth, kHeight);
  Print(RF_CMYKBINARY_CcMmYyK, kWidth, kHeight, kWidth / 8 * kPlanes, page);
  const hpedecode::Page got = Decode();
  ASSERT_FALSE(got.raster);
  ASSERT_FALSE(got.swaths.empty());
  // Colour planes go to the colour head, black to the black head.
  const uint64_t planeBytes = kWidth / 8;
  uint64_t colour = 0, black = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t p = 0; p < kPlanes; ++p) {
      const uint64_t dots = hpedecode::CountDots(page.data() + (uint64_t{y} * kPlanes + p) * planeBytes, planeBytes);
      (p == 6 ? black : colour) += dots;
    }
  }
  uint64_t colourHead = 0, blackHead = 0;
  for (const auto& s : got.swaths) {
    for (const auto& g : s.segments) (g.colour == 0 ? blackHead : colourHead) += hpedecode::CountDots(g.bytes.data(), g.bytes.size());
  }
  EXPECT_EQ(colourHead, colour);
  EXPECT_EQ(blackHead, black);
  EXPECT_EQ(got.SwathDots(), colour + black);
}

// Every segment bit the placement saw: the dots of the planes, the ones
// placed twice and those off the page.
uint64_t PlacedBits(const hpedecode::PlacedPage& placed) {
  uint64_t n = placed.outside + placed.repeated;
  for (const auto& p : placed.planes) n += p.Dots();
  return n;
}

// One ink a head prints: the swaths' head code and segment colour, and the
// input planes it fires (a dark and a light drop, or one plane).
struct Ink {
  uint8_t head, colour;
  const char* name;
  uint32_t dark, light;  // light kNone: one plane
};
constexpr uint32_t kNone = 0xFF;

// The dots an ink prints: the OR of its planes; one bit a pixel, rows of
// (width + 7) / 8 bytes.
Bytes InkPlane(const Bytes& page, uint32_t width, uint32_t height, uint32_t planes, const Ink& ink) {
  const uint32_t planeBytes = (width + 7) / 8;
  Bytes out(uint64_t{height} * planeBytes, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t p : {ink.dark, ink.light}) {
      if (p == kNone) continue;
      const uint8_t* in = page.data() + (uint64_t{y} * planes + p) * planeBytes;
      for (uint32_t i = 0; i < planeBytes; ++i) out[uint64_t{y} * planeBytes + i] |= in[i];
    }
  }
  return out;
}

// Pixels where an ink asks for both its drops.
uint64_t BothDrops(const Bytes& page, uint32_t width, uint32_t height, uint32_t planes, const Ink& ink) {
  if (ink.light == kNone) return 0;
  const uint32_t planeBytes = (width + 7) / 8;
  uint64_t n = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* dark = page.data() + (uint64_t{y} * planes + ink.dark) * planeBytes;
    const uint8_t* light = page.data() + (uint64_t{y} * planes + ink.light) * planeBytes;
    for (uint32_t i = 0; i < planeBytes; ++i) n += static_cast<uint64_t>(__builtin_popcount(dark[i] & light[i]));
  }
  return n;
}

// The swath path in modes a binary job reaches: normal quality on plain
// paper (CcMmYyK, shingled over four passes: the passes OR-ed together must
// give the input) and 1200 dpi on glossy paper (CcMmYy
// with the colour cartridge alone, eight passes, each head column firing
// every other input pixel of a split row, two rows a nozzle step). The dark
// and light drops of an ink are fired by nozzles of the two kinds: a pixel
// that asks for both gets both. A head-to-head vertical alignment moves the
// heads' nozzle windows; its value reaches the stream already in steps
// (value + 4) / 8, and every dot still lands on its pixel.
TEST_F(RoundTripTest, BinaryPageOnTheSwathPathDecodesToItsDotsAtTheirPlaces) {
  const Ink kColour[] = {{0x23, 1, "cyan", 0, 1}, {0x23, 2, "magenta", 2, 3}, {0x23, 3, "yellow", 4, 5}};
  const struct Case {
    const char* name;
    tagHPERasterFormatType format;
    uint32_t planes;
    Job job;
    std::vector<Ink> slot2;
  } kCases[] = {
      {"normal, plain, CcMmYyK", RF_CMYKBINARY_CcMmYyK, 7, {}, {{0x21, 0, "black", 6, kNone}}},
      {"normal, plain, CcMmYyK, edge to edge", RF_CMYKBINARY_CcMmYyK, 7,
       {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 1, 1, 1}, {{0x21, 0, "black", 6, kNone}}},
      {"better, glossy, 1200 dpi, CcMmYy", RF_CMYKBINARY_CcMmYy, 6, {PQ_BETTER, MT_GLOSSY, 1200, 1200}, {}},
      {"normal, plain, CcMmYyK, vertical alignment 80", RF_CMYKBINARY_CcMmYyK, 7,
       {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 1, 1, 0, 0, 80}, {{0x21, 0, "black", 6, kNone}}},
      {"normal, plain, CcMmYyK, vertical alignment 112", RF_CMYKBINARY_CcMmYyK, 7,
       {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 1, 1, 0, 0, 112}, {{0x21, 0, "black", 6, kNone}}},
      {"normal, plain, CcMmYyK, vertical alignment 160", RF_CMYKBINARY_CcMmYyK, 7,
       {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 1, 1, 0, 0, 160}, {{0x21, 0, "black", 6, kNone}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    engine_ = nullptr;
    out_.clear();
    SetUp();
    Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
    // The engine takes binary lines of whole bytes: the page is 208 pixels
    // wide, its last 5 columns never set.
    const uint32_t width = 203, height = 96, planeBytes = (width + 7) / 8;
    const Bytes page = hpedecode::testing::FeaturePage(hpedecode::testing::Layout(width, c.planes), height);
    Print(c.format, planeBytes * 8, height, planeBytes * c.planes, page, c.job);
    if (HasFatalFailure()) return;
    const hpedecode::Page got = Decode();
    ASSERT_FALSE(got.swaths.empty());
    hpedecode::PlacedPage placed;
    std::string error;
    ASSERT_TRUE(hpedecode::PlaceSwathDots(got, vsd::family::kLetter, placed, error)) << error;
    EXPECT_EQ(placed.outside, 0u);
    std::vector<Ink> inks(std::begin(kColour), std::end(kColour));
    inks.insert(inks.end(), c.slot2.begin(), c.slot2.end());
    EXPECT_EQ(placed.planes.size(), inks.size());
    for (const Ink& ink : inks) {
      SCOPED_TRACE(ink.name);
      const hpedecode::PlacedPlane* plane = placed.Find(ink.head, ink.colour);
      ASSERT_NE(plane, nullptr);
      EXPECT_EQ(plane->width, planeBytes * 8);
      EXPECT_EQ(plane->repeated, BothDrops(page, width, height, c.planes, ink));
      const Bytes want = InkPlane(page, width, height, c.planes, ink);
      uint64_t wrong = 0, wanted = 0;
      std::string first;
      for (uint32_t y = 0; y < std::max(height, plane->rows); ++y) {
        for (uint32_t x = 0; x < planeBytes * 8; ++x) {
          const bool w = y < height && (want[uint64_t{y} * planeBytes + x / 8] >> (7 - x % 8) & 1) != 0;
          wanted += w ? 1 : 0;
          if (w == plane->Dot(x, y)) continue;
          if (wrong++ == 0) first = "x " + std::to_string(x) + " y " + std::to_string(y) + (w ? " missing" : " invented");
        }
      }
      EXPECT_EQ(wrong, 0u) << "first at " << first << "; " << wanted << " dots wanted, " << plane->Dots() << " placed";
    }
    if (c.planes == 7 && c.job.verticalAlignment < 0) ProgramWritesThePlanes(placed);
  }
}

// A draft page at 300 dpi (CMYK): the mode prints every input line on two
// rows, moves the paper at twice the carriage units (each move sent a few
// units short, which the decoder takes back) and prints black as composite
// colour where the colour rows hold data. So each colour prints its own
// dots and black's on both rows of the line, nothing else, and every black
// dot is printed by the black head or by all three colours.
TEST_F(RoundTripTest, DraftPageAt300DpiPrintsEachLineTwiceAndBlackAsCompositeColour) {
  Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
  const uint32_t width = 203, height = 96, planeBytes = (width + 7) / 8, planes = 4;
  const Bytes page = hpedecode::testing::FeaturePage(hpedecode::testing::Layout(width, planes), height);
  Print(RF_CMYKBINARY_CMYK, planeBytes * 8, height, planeBytes * planes, page,
        Job{PQ_QUICK_PRINT, MT_PLAIN, 300, 300});
  const hpedecode::Page got = Decode();
  ASSERT_FALSE(got.swaths.empty());
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(got, vsd::family::kLetter, placed, error)) << error;
  EXPECT_EQ(placed.outside, 0u);
  EXPECT_EQ(placed.repeated, 0u);
  auto in = [&](uint32_t p, uint32_t x, uint32_t y) {
    return (page[(uint64_t{y} * planes + p) * planeBytes + x / 8] >> (7 - x % 8) & 1) != 0;
  };
  const hpedecode::PlacedPlane* colour[3] = {placed.Find(0x23, 1), placed.Find(0x23, 2), placed.Find(0x23, 3)};
  const hpedecode::PlacedPlane* black = placed.Find(0x21, 0);
  for (const auto* p : colour) ASSERT_NE(p, nullptr);
  uint64_t missing = 0, invented = 0, blackLost = 0;
  for (uint32_t y = 0; y < 2 * height; ++y) {
    for (uint32_t x = 0; x < planeBytes * 8; ++x) {
      const bool k = in(3, x, y / 2);
      bool all = true;
      for (uint32_t c = 0; c < 3; ++c) {
        const bool dot = colour[c]->Dot(x, y), own = in(c, x, y / 2);
        missing += own && !dot ? 1 : 0;
        invented += dot && !own && !k ? 1 : 0;
        all = all && dot;
      }
      const bool blackDot = black != nullptr && black->Dot(x, y);
      invented += blackDot && !k ? 1 : 0;
      blackLost += k && !blackDot && !all ? 1 : 0;
    }
  }
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(invented, 0u);
  EXPECT_EQ(blackLost, 0u);
  for (const auto* p : colour) EXPECT_LE(p->rows, 2 * height);
}

TEST_F(RoundTripTest, HalftonedPageDecodesToTheEnginesDropCounts) {
  const uint32_t width = 160, height = 90;
  Bytes page(uint64_t{width} * 3 * height);
  for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(width, height, y, page.data() + uint64_t{y} * width * 3);
  Print(RF_RGBCONTONE_RGBRGB, width, height, width * 3, page);
  const hpedecode::Page got = Decode();
  ASSERT_FALSE(got.swaths.empty());
  // Per slot: the colour cartridge's six counts pair up per colour (cyan,
  // magenta, yellow), the black cartridge's first count is black.
  const tagSlotDropCounts& colour = drops_.Slot[0];
  const tagSlotDropCounts& black = drops_.Slot[1];
  ASSERT_EQ(colour.b4CartridgeType, uint32_t{CT_CMY});
  ASSERT_EQ(black.b4CartridgeType, uint32_t{CT_K});
  uint64_t reported = 0, headers = 0;
  for (const auto& slot : drops_.Slot) {
    for (uint32_t d : slot.ab4DropCount) reported += d;
  }
  for (const auto& s : got.swaths) headers += s.dots;
  EXPECT_GT(reported, 0u);
  EXPECT_EQ(headers, reported);  // what the swath headers announce
  // What the segments carry, dot for dot. The page is narrow: the swath
  // builder widens short colour ranges to 39 byte columns, which reach past
  // the end of cyan's and magenta's planes into the next colour's; those
  // bytes must go out as zeros, not as the next colour's dots.
  EXPECT_EQ(got.SwathDots(0x21, 0), black.ab4DropCount[0]);
  EXPECT_EQ(got.SwathDots(0x23, 1), uint64_t{colour.ab4DropCount[0]} + colour.ab4DropCount[1]);
  EXPECT_EQ(got.SwathDots(0x23, 2), uint64_t{colour.ab4DropCount[2]} + colour.ab4DropCount[3]);
  EXPECT_EQ(got.SwathDots(0x23, 3), uint64_t{colour.ab4DropCount[4]} + colour.ab4DropCount[5]);
  // Placed at page positions, no dot falls off the page.
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(got, vsd::family::kLetter, placed, error)) << error;
  EXPECT_EQ(placed.outside, 0u);
  EXPECT_EQ(PlacedBits(placed), got.SwathDots());
}

// Every print mode a contone job reaches through the built-in pipeline:
// the page's segments carry exactly the drops the engine reports, slot by
// slot, the swath headers announce as many, and every segment bit lands on
// the page. Each case names its mode by the file type and plane count the
// job information carries (the mode's record).
TEST_F(RoundTripTest, HalftonedPageInEveryModeDecodesToTheEnginesDropCounts) {
  const struct Case {
    const char* name;
    Job job;
    uint16_t fileType, planes;
  } kCases[] = {
      // Black alone.
      {"5: black, draft, plain", {PQ_QUICK_PRINT, MT_PLAIN, 300, 300, CT_K, 0, 1}, 10, 1},
      {"14: black, draft, glossy", {PQ_QUICK_PRINT, MT_GLOSSY, 300, 300, CT_K, 0, 1}, 10, 1},
      {"112: black, draft, 600 dpi", {PQ_QUICK_PRINT, MT_PLAIN, 600, 600, CT_K, 0, 1, 0, 4}, 10, 1},
      {"8: black, normal, plain", {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 0, 1}, 10, 1},
      {"48: black, normal, glossy", {PQ_NORMAL, MT_GLOSSY, 600, 600, CT_K, 0, 1}, 10, 1},
      {"41: black, better, plain", {PQ_BETTER, MT_PLAIN, 600, 600, CT_K, 0, 1}, 10, 1},
      {"79: black, best, glossy", {PQ_BEST, MT_GLOSSY, 600, 600, CT_K, 0, 1}, 10, 1},
      // Colour alone.
      {"6: colour, draft, plain", {PQ_QUICK_PRINT, MT_PLAIN, 300, 300, CT_K, 1, 0}, 11, 3},
      {"33: colour, draft, glossy", {PQ_QUICK_PRINT, MT_GLOSSY, 300, 300, CT_K, 1, 0}, 18, 12},
      {"113: colour, draft, 600 dpi", {PQ_QUICK_PRINT, MT_PLAIN, 600, 600, CT_K, 1, 0, 0, 4}, 16, 6},
      {"19: colour, normal, plain", {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 1, 0}, 16, 6},
      {"52: colour, normal, glossy", {PQ_NORMAL, MT_GLOSSY, 600, 600, CT_K, 1, 0}, 16, 6},
      {"51: colour, better, plain", {PQ_BETTER, MT_PLAIN, 600, 600, CT_K, 1, 0}, 16, 6},
      {"83: colour, best, glossy", {PQ_BEST, MT_GLOSSY, 600, 600, CT_K, 1, 0}, 16, 6},
      // Colour and black.
      {"7: colour and black, draft, plain", {PQ_QUICK_PRINT, MT_PLAIN, 300, 300, CT_K}, 12, 4},
      {"114: colour and black, draft, 600 dpi", {PQ_QUICK_PRINT, MT_PLAIN, 600, 600, CT_K, 1, 1, 0, 4}, 17, 7},
      {"20: colour and black, normal, plain", {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K}, 17, 7},
      {"34: colour and black, normal, coated", {PQ_NORMAL, MT_COATED, 600, 600, CT_K}, 19, 13},
      {"53: colour and black, better, plain", {PQ_BETTER, MT_PLAIN, 600, 600, CT_K}, 17, 7},
      {"54: colour and black, better, coated", {PQ_BETTER, MT_COATED, 600, 600, CT_K}, 17, 7},
      // Colour and photo.
      {"104: photo, draft, plain", {PQ_QUICK_PRINT, MT_PLAIN, 300, 300, CT_Kcm}, 15, 6},
      {"106: photo, draft, glossy", {PQ_QUICK_PRINT, MT_GLOSSY, 300, 300, CT_Kcm}, 24, 18},
      {"115: photo, draft, 600 dpi", {PQ_QUICK_PRINT, MT_PLAIN, 600, 600, CT_Kcm, 1, 1, 0, 4}, 25, 12},
      {"111: photo, normal, plain", {PQ_NORMAL, MT_PLAIN, 600, 600, CT_Kcm}, 25, 12},
      {"108: photo, normal, glossy", {PQ_NORMAL, MT_GLOSSY, 600, 600, CT_Kcm}, 23, 9},
      {"109: photo, best, glossy", {PQ_BEST, MT_GLOSSY, 600, 600, CT_Kcm}, 23, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();
    engine_ = nullptr;
    out_.clear();
    SetUp();
    const uint32_t width = 160, height = c.job.vertical == 300 ? 24 : 48;
    Bytes page(uint64_t{width} * 3 * height);
    for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(width, height, y, page.data() + uint64_t{y} * width * 3);
    Print(RF_RGBCONTONE_RGBRGB, width, height, width * 3, page, c.job);
    if (HasFatalFailure()) return;
    const hpedecode::Page got = Decode();
    ASSERT_FALSE(got.swaths.empty());
    EXPECT_EQ(got.fileType, c.fileType);
    EXPECT_EQ(got.planeCount, c.planes);
    uint64_t reported[2] = {0, 0}, headers = 0, heads[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
      for (uint32_t d : drops_.Slot[s].ab4DropCount) reported[s] += d;
    }
    for (const auto& s : got.swaths) {
      headers += s.dots;
      for (const auto& g : s.segments) heads[s.head == 0x23 ? 0 : 1] += hpedecode::CountDots(g.bytes.data(), g.bytes.size());
    }
    EXPECT_GT(reported[0] + reported[1], 0u);
    EXPECT_EQ(heads[0], reported[0]) << "colour head";
    EXPECT_EQ(heads[1], reported[1]) << "second head";
    EXPECT_EQ(headers, reported[0] + reported[1]);
    hpedecode::PlacedPage placed;
    std::string error;
    ASSERT_TRUE(hpedecode::PlaceSwathDots(got, vsd::family::kLetter, placed, error)) << error;
    EXPECT_EQ(PlacedBits(placed), got.SwathDots());
    // The placement of a page printed by the black head alone is not
    // checked here (the decoder places it from the two heads' alignment).
    if (c.job.colourInUse != 0) {
      EXPECT_EQ(placed.outside, 0u);
    }
  }
}

// Two rows merged into one by the rule of the modes that combine pairs of
// rows, for rows the head splits into two planes (the even columns in the
// first, the odd ones in the second): their union, where both rows have a
// dot at pixel x pixel x + 1 is set as well, and pixel x - 1 when x + 1 was
// already set; worked as the rule is stated for two planes, on 16-bit words
// of both planes with one carry from the second plane into the first.
uint64_t MergedSplitPairDots(const uint8_t* even, const uint8_t* odd, uint32_t bytes) {
  const uint32_t rowBytes = (bytes + 1) / 2;
  std::vector<uint8_t> planes[2][2];  // [line][plane]
  const uint8_t* lines[2] = {even, odd};
  for (int l = 0; l < 2; ++l) {
    for (int p = 0; p < 2; ++p) planes[l][p].assign(rowBytes, 0);
    for (uint32_t x = 0; x < bytes * 8; ++x) {
      if ((lines[l][x / 8] >> (7 - x % 8)) & 1) planes[l][x % 2][x / 16] |= static_cast<uint8_t>(0x80u >> (x / 2) % 8);
    }
  }
  auto word = [&](const std::vector<uint8_t>& row, uint32_t k) {
    return (unsigned{row[k]} << 8 | (k + 1 < rowBytes ? row[k + 1] : 0u)) & 0xFFFFu;
  };
  uint64_t dots = 0;
  unsigned carry = 0;
  for (uint32_t k = 0; k < rowBytes; ++k) {
    const unsigned a0 = word(planes[0][0], k) | ((carry & 128u) << 8), b0 = word(planes[1][0], k);
    const unsigned a1 = word(planes[0][1], k), b1 = word(planes[1][1], k);
    const unsigned t1 = (a1 & b1) >> 1;
    const unsigned r0 = ((a0 | b0) | t1 | (((a0 | b0) & t1) << 1)) & 0xFFFFu;
    const unsigned d0 = a0 & b0;
    const unsigned r1 = ((a1 | b1) | d0 | ((d0 & (a1 | b1)) << 1)) & 0xFFFFu;
    dots += static_cast<uint64_t>(__builtin_popcount(r0 >> 8) + __builtin_popcount(r1 >> 8));
    carry = t1;
  }
  return dots;
}

// The 1200 x 1200 CcMmYyK mode on plain paper merges each pair of rows of
// a colour drop into one before it prints them, so it prints fewer dots
// than the page holds where the two rows collide with no room beside: each
// colour prints exactly its dark and light planes merged pair by pair, and
// black every one of its dots (family q prints black in a mode of its own
// that merges its rows the same way).
TEST_F(RoundTripTest, MergedRowModePrintsThePairsMergedByTheRule) {
  Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
  const uint32_t width = 208, height = 96, planeBytes = width / 8, planes = 7;
  const Bytes page = hpedecode::testing::FeaturePage(hpedecode::testing::Layout(width, planes), height);
  Job job;
  job.quality = PQ_BETTER;
  job.horizontal = job.vertical = 1200;
  Print(RF_CMYKBINARY_CcMmYyK, width, height, planeBytes * planes, page, job);
  if (HasFatalFailure()) return;
  const hpedecode::Page got = Decode();
  auto line = [&](uint32_t y, uint32_t p) { return page.data() + (uint64_t{y} * planes + p) * planeBytes; };
  uint64_t input = 0, merged[3] = {0, 0, 0}, black = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t p = 0; p < planes; ++p) input += hpedecode::CountDots(line(y, p), planeBytes);
    black += hpedecode::CountDots(line(y, 6), planeBytes);
  }
  uint64_t mergedBlack = 0;
  for (uint32_t y = 0; y + 1 < height; y += 2) {
    for (uint32_t p = 0; p < 6; ++p) merged[p / 2] += MergedSplitPairDots(line(y, p), line(y + 1, p), planeBytes);
    mergedBlack += MergedSplitPairDots(line(y, 6), line(y + 1, 6), planeBytes);
  }
  if (vsd::family::kLetter == 'q') black = mergedBlack;
  EXPECT_EQ(got.SwathDots(0x23, 1), merged[0]) << "cyan";
  EXPECT_EQ(got.SwathDots(0x23, 2), merged[1]) << "magenta";
  EXPECT_EQ(got.SwathDots(0x23, 3), merged[2]) << "yellow";
  EXPECT_EQ(got.SwathDots(0x21, 0), black);
  EXPECT_LT(got.SwathDots(), input);  // the merge loses the collisions it has no room for
  uint64_t reported = 0;
  for (const auto& slot : drops_.Slot) {
    for (uint32_t d : slot.ab4DropCount) reported += d;
  }
  EXPECT_EQ(got.SwathDots(), reported);
}

// An edge-to-edge colour page on glossy paper: the settings object asks
// for expanded rasters, and only a portrait page is expanded to the width
// with the overspray that the halftoning takes. A portrait page prints; a
// landscape or square page is refused at its first band with a status
// instead of printing nothing while every call succeeds.
TEST_F(RoundTripTest, EdgeToEdgeColourPagePrintsOrIsRefused) {
  const uint32_t width = 160;
  for (const uint32_t height : {20u, 60u, 160u, 170u}) {
    SCOPED_TRACE("height " + std::to_string(height));
    TearDown();
    engine_ = nullptr;
    out_.clear();
    SetUp();
    Bytes page(uint64_t{width} * 3 * height);
    for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(width, height, y, page.data() + uint64_t{y} * width * 3);
    Job job;
    job.media = MT_GLOSSY;
    job.edgeToEdge = 1;
    if (height > width) {
      Print(RF_RGBCONTONE_RGBRGB, width, height, width * 3, page, job);
      if (HasFatalFailure()) return;
      const hpedecode::Page got = Decode();
      uint64_t reported = 0;
      for (const auto& slot : drops_.Slot) {
        for (uint32_t d : slot.ab4DropCount) reported += d;
      }
      EXPECT_GT(reported, 0u);
      EXPECT_EQ(got.SwathDots(), reported);
      continue;
    }
    StartEdgeToEdgeGlossyPage(width, height);
    if (HasFatalFailure()) return;
    EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, width, width * 3, page.data()), HPE_INVALID_VALUE);
  }
}

// A landscape edge-to-edge page is not expanded, so its lines are narrower
// than the halftoning's line with the overspray and their planes lie
// closer together than it reads them. A line is refused whatever it holds:
// one whose ink lies only at its left, so that the planes the halftoning
// would read stay inside the line, must not be halftoned from the bytes of
// the wrong planes either.
TEST_F(RoundTripTest, EdgeToEdgeLandscapeLineIsRefusedWhereverItsInkLies) {
  const uint32_t width = 800, height = 100;
  for (const uint32_t inked : {width, 100u, 8u}) {
    SCOPED_TRACE("ink in the first " + std::to_string(inked) + " pixels");
    TearDown();
    engine_ = nullptr;
    out_.clear();
    SetUp();
    Bytes line(uint64_t{width} * 3, 255);
    for (uint32_t x = 0; x < inked; ++x) line[3 * x] = 0;  // cyan
    StartEdgeToEdgeGlossyPage(width, height);
    if (HasFatalFailure()) return;
    EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, width, width * 3, line.data()), HPE_INVALID_VALUE);
  }
}

// Best quality on glossy paper, edge to edge, on a page tall enough for the
// bottom zone's schedule: there the colour head's nozzle window grows past
// the head (to nozzle 161 of 160), as the planner's rule gives it. The
// window only admits nozzles the head has, so the page still prints every
// counted drop, and each colour covers every band of 32 printed rows down
// to the page's last.
TEST_F(RoundTripTest, EdgeToEdgeBestGlossyPagePrintsDownToItsLastBand) {
  for (tagHPECartridgeType slot2 : {CT_K, CT_Kcm}) {
    SCOPED_TRACE(slot2 == CT_K ? "colour" : "photo");
    TearDown();
    engine_ = nullptr;
    out_.clear();
    SetUp();
    const uint32_t width = 40, height = 1300;
    Bytes page(uint64_t{width} * 3 * height);
    for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(width, height, y, page.data() + uint64_t{y} * width * 3);
    Job job;
    job.quality = PQ_BEST;
    job.media = MT_GLOSSY;
    job.edgeToEdge = 1;
    job.slot2 = slot2;
    Print(RF_RGBCONTONE_RGBRGB, width, height, width * 3, page, job);
    if (HasFatalFailure()) return;
    const hpedecode::Page got = Decode();
    uint64_t reported = 0;
    for (const auto& slot : drops_.Slot) {
      for (uint32_t d : slot.ab4DropCount) reported += d;
    }
    EXPECT_EQ(got.SwathDots(), reported);
    hpedecode::PlacedPage placed;
    std::string error;
    ASSERT_TRUE(hpedecode::PlaceSwathDots(got, vsd::family::kLetter, placed, error)) << error;
    EXPECT_EQ(PlacedBits(placed), got.SwathDots());
    for (uint8_t c : {1, 2, 3}) {
      const hpedecode::PlacedPlane* plane = placed.Find(0x23, c);
      ASSERT_NE(plane, nullptr);
      uint32_t blankBands = 0, firstBlank = plane->rows;
      for (uint32_t band = 0; band + 32 <= plane->rows; band += 32) {
        bool any = false;
        for (uint32_t y = band; y < band + 32 && !any; ++y) {
          for (uint32_t x = 0; x < plane->width && !any; ++x) any = plane->Dot(x, y);
        }
        if (!any && blankBands++ == 0) firstBlank = band;
      }
      EXPECT_EQ(blankBands, 0u) << "colour " << int(c) << ": first blank band at row " << firstBlank;
    }
  }
}

// Best quality on plain paper prints a 600-dpi page at 1200 x 1200 dpi
// (CcMmYyK, rows combined in pairs). A page of 300 lines prints 600 rows,
// more than the colour head's line queues hold: every colour still covers
// every band of the page, and the segments carry exactly the drops the
// engine reports.
TEST_F(RoundTripTest, HalftonedPageAtBestQualityPrintsColourOnEveryRow) {
  const uint32_t width = 160, height = 300;
  Bytes page(uint64_t{width} * 3 * height);
  for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(width, height, y, page.data() + uint64_t{y} * width * 3);
  Job job;
  job.quality = PQ_BEST;
  Print(RF_RGBCONTONE_RGBRGB, width, height, width * 3, page, job);
  if (HasFatalFailure()) return;
  const hpedecode::Page got = Decode();
  ASSERT_FALSE(got.swaths.empty());
  const tagSlotDropCounts& colour = drops_.Slot[0];
  EXPECT_EQ(got.SwathDots(0x21, 0), drops_.Slot[1].ab4DropCount[0]);
  EXPECT_EQ(got.SwathDots(0x23, 1), uint64_t{colour.ab4DropCount[0]} + colour.ab4DropCount[1]);
  EXPECT_EQ(got.SwathDots(0x23, 2), uint64_t{colour.ab4DropCount[2]} + colour.ab4DropCount[3]);
  EXPECT_EQ(got.SwathDots(0x23, 3), uint64_t{colour.ab4DropCount[4]} + colour.ab4DropCount[5]);
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(got, vsd::family::kLetter, placed, error)) << error;
  EXPECT_EQ(placed.outside, 0u);
  EXPECT_EQ(PlacedBits(placed), got.SwathDots());
  // The photo holds every colour on every line: each band of 16 printed
  // rows has dots of each of them.
  const uint32_t rows = 2 * height;
  for (uint8_t c : {1, 2, 3}) {
    SCOPED_TRACE(int(c));
    const hpedecode::PlacedPlane* plane = placed.Find(0x23, c);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->rows, rows);
    uint32_t blankBands = 0, firstBlank = rows;
    for (uint32_t band = 0; band < rows; band += 16) {
      bool any = false;
      for (uint32_t y = band; y < band + 16 && y < plane->rows && !any; ++y) {
        for (uint32_t x = 0; x < plane->width && !any; ++x) any = plane->Dot(x, y);
      }
      if (!any && blankBands++ == 0) firstBlank = band;
    }
    EXPECT_EQ(blankBands, 0u) << "first blank band at row " << firstBlank;
  }
}

// The photo cartridge in slot 2: a halftoned page prints with both heads,
// the photo head's three banks land on the page, and every segment bit is
// placed.
TEST_F(RoundTripTest, HalftonedPageWithThePhotoCartridgeLandsOnThePage) {
  const uint32_t width = 160, height = 90;
  Bytes page(uint64_t{width} * 3 * height);
  for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(width, height, y, page.data() + uint64_t{y} * width * 3);
  Job job;
  job.slot2 = CT_Kcm;
  Print(RF_RGBCONTONE_RGBRGB, width, height, width * 3, page, job);
  const hpedecode::Page got = Decode();
  hpedecode::PlacedPage placed;
  std::string error;
  ASSERT_TRUE(hpedecode::PlaceSwathDots(got, vsd::family::kLetter, placed, error)) << error;
  EXPECT_EQ(placed.outside, 0u);
  EXPECT_EQ(PlacedBits(placed), got.SwathDots());
  uint64_t headers = 0, reported = 0;
  for (const auto& s : got.swaths) headers += s.dots;
  for (const auto& slot : drops_.Slot) {
    for (uint32_t d : slot.ab4DropCount) reported += d;
  }
  EXPECT_EQ(headers, reported);
  EXPECT_EQ(got.SwathDots(), reported);
  for (uint8_t colour : {1, 2, 3}) {
    const hpedecode::PlacedPlane* photo = placed.Find(0x22, colour);
    ASSERT_NE(photo, nullptr) << int(colour);
    EXPECT_GT(photo->Dots(), 0u);
  }
}

}  // namespace
