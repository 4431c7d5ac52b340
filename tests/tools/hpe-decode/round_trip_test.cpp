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
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_CMY, 1), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, job.slot2, 1), HPE_SUCCESS);
    if (job.verticalAlignment >= 0) {
      ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(3),
                                        static_cast<uint32_t>(job.verticalAlignment)),
                HPE_SUCCESS);
    }
    ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
    for (uint32_t y = 0; y < height; y += 16) {
      const uint32_t lines = height - y < 16 ? height - y : 16;
      ASSERT_EQ(HPESendBand(engine_, 0, y, lines, width, rowBytes, page.data() + uint64_t{y} * rowBytes),
                HPE_SUCCESS);
    }
    ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(GetDropCounts(engine_, &drops_), HPE_SUCCESS);
    ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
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

Bytes FeaturePage(uint32_t width, uint32_t height, uint32_t planes);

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
    const Bytes page = FeaturePage(width, height, c.planes);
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

// A binary page of `planes` planes whose features catch misplaced dots: a
// width that is not a multiple of 8, dots in the first and last column and
// row of every plane, a blank band, one lone dot per plane, every plane
// different.
Bytes FeaturePage(uint32_t width, uint32_t height, uint32_t planes) {
  const uint32_t planeBytes = (width + 7) / 8;
  Bytes page(uint64_t{height} * planeBytes * planes, 0);
  std::mt19937 random(11);
  auto set = [&](uint32_t p, uint32_t x, uint32_t y) {
    page[(uint64_t{y} * planes + p) * planeBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
  };
  for (uint32_t p = 0; p < planes; ++p) {
    for (uint32_t y = 0; y < height; ++y) {
      if (y >= 30 && y < 52) continue;  // the blank band
      if (y >= 58 && y < 75) continue;  // the lone dots' band
      for (uint32_t x = 0; x < width; ++x) {
        if (random() % 100 < 3 + 5 * p) set(p, x, y);
      }
      set(p, 0, y);
      set(p, width - 1, y);
    }
    for (uint32_t x = 0; x < width; x += 3 + p) {
      set(p, x, 0);
      set(p, x, height - 1);
    }
    set(p, 17 + 23 * p, 60 + 2 * p);  // alone in its band
  }
  return page;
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
      {"better, glossy, 1200 dpi, CcMmYy", RF_CMYKBINARY_CcMmYy, 6, {PQ_BETTER, MT_GLOSSY, 1200, 1200}, {}},
      {"normal, plain, CcMmYyK, vertical alignment 80", RF_CMYKBINARY_CcMmYyK, 7,
       {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 80}, {{0x21, 0, "black", 6, kNone}}},
      {"normal, plain, CcMmYyK, vertical alignment 112", RF_CMYKBINARY_CcMmYyK, 7,
       {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 112}, {{0x21, 0, "black", 6, kNone}}},
      {"normal, plain, CcMmYyK, vertical alignment 160", RF_CMYKBINARY_CcMmYyK, 7,
       {PQ_NORMAL, MT_PLAIN, 600, 600, CT_K, 160}, {{0x21, 0, "black", 6, kNone}}},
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
    const Bytes page = FeaturePage(width, height, c.planes);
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
  const Bytes page = FeaturePage(width, height, planes);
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
