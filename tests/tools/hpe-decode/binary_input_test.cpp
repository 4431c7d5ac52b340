// Pre-separated binary pages against the print mode the settings object
// chooses for them, through this family's real plug-ins, on the swath path
// (swath builder and command generator) and on the raster path (command
// generator alone). The mode comes from quality, media and cartridges, not
// from the raster format, so the two can disagree: a page whose format
// holds the mode's planes prints every input dot; any other is refused at
// its start with HPE_INVALID_RASTER_FORMAT, and nothing of it reaches the
// printer (formerly such pages printed with their lines cut into the wrong
// planes, or blank, while every call succeeded).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "CommandStream.h"
#include "DotPlanes.h"
#include "FamilySettings.h"
#include "RowCodes.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

constexpr uint32_t kWidth = 208, kHeight = 40, kPlaneBytes = kWidth / 8;

struct Job {
  tagHPEOutputPrintQualityType quality;
  tagHPEMediaType media;
  uint32_t resolution;
  bool colour;               // slot 1: the colour cartridge in use
  tagHPECartridgeType slot2;  // CT_NONE: slot 2 not in use
  uint32_t rowsPerLine;      // printed rows of one input line
};

// The draft modes print 300-dpi lines on two 600-dpi rows.
constexpr Job kNormalPlain{PQ_NORMAL, MT_PLAIN, 600, true, CT_K, 1};             // CcMmYyK, 2 passes
constexpr Job kBetterGlossy{PQ_BETTER, MT_GLOSSY, 1200, true, CT_K, 1};          // CcMmYy, 8 passes
constexpr Job kDraft{PQ_QUICK_PRINT, MT_PLAIN, 300, true, CT_K, 2};              // CMYK at 300 dpi
constexpr Job kBlackOnly{PQ_NORMAL, MT_PLAIN, 600, false, CT_K, 1};              // K
constexpr Job kColourOnlyDraft{PQ_QUICK_PRINT, MT_PLAIN, 300, true, CT_NONE, 2};  // CMY at 300 dpi
constexpr Job kColourOnly{PQ_NORMAL, MT_PLAIN, 600, true, CT_NONE, 1};           // CcMmYy, 2 passes
constexpr Job kPhotoDraft{PQ_QUICK_PRINT, MT_PLAIN, 300, true, CT_Kcm, 2};       // CMYcmK at 300 dpi

struct Case {
  const char* name;
  tagHPERasterFormatType format;
  uint32_t planes;  // of the format
  Job job;
  bool prints;
  bool compositeBlack;  // the mode also prints black dots with the three colours
};

const Case kCases[] = {
    {"CcMmYyK in the CcMmYyK mode", RF_CMYKBINARY_CcMmYyK, 7, kNormalPlain, true, false},
    {"CcMmYy in the 1200-dpi CcMmYy mode", RF_CMYKBINARY_CcMmYy, 6, kBetterGlossy, true, false},
    {"CMYK in the draft CMYK mode", RF_CMYKBINARY_CMYK, 4, kDraft, true, true},
    {"K in the black mode", RF_CMYKBINARY_K, 1, kBlackOnly, true, false},
    {"CMY in the draft CMY mode", RF_CMYKBINARY_CMY, 3, kColourOnlyDraft, true, false},
    {"CMYcmK in the draft photo mode", RF_CMYKBINARY_CMYcmK, 6, kPhotoDraft, true, false},
    // Fewer planes than the mode reads: lines cut short, planes shifted.
    {"CMYK in the CcMmYyK mode", RF_CMYKBINARY_CMYK, 4, kNormalPlain, false, false},
    {"CcMmYy in the CcMmYyK mode", RF_CMYKBINARY_CcMmYy, 6, kNormalPlain, false, false},
    {"K in the CcMmYyK mode", RF_CMYKBINARY_K, 1, kNormalPlain, false, false},
    {"CMY in the draft CMYK mode", RF_CMYKBINARY_CMY, 3, kDraft, false, false},
    // More planes than the mode reads: black never printed, or a blank page.
    {"CcMmYyK in the 1200-dpi CcMmYy mode", RF_CMYKBINARY_CcMmYyK, 7, kBetterGlossy, false, false},
    {"CMYK in the black mode", RF_CMYKBINARY_CMYK, 4, kBlackOnly, false, false},
    // As many planes, another set: black would print as light yellow.
    {"CMYcmK in the CcMmYy mode", RF_CMYKBINARY_CMYcmK, 6, kColourOnly, false, false},
    {"CcMmYy in the draft photo mode", RF_CMYKBINARY_CcMmYy, 6, kPhotoDraft, false, false},
};

class BinaryInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    dir_ = folder_.dir;
    common_ = folder_.common;
    table_ = dir_ + "/colors.lut";
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(table_));
  }
  void TearDown() override {
    Close();
    ASSERT_TRUE(folder_.Remove());
  }
  void Close() {
    if (engine_ != nullptr) DestroyHostPrintEngine(engine_);
    engine_ = nullptr;
  }

  // A pipe file beside the plug-ins replaces the built-in pipeline.
  void Pipe(const std::vector<std::string>& elements) { folder_.Pipe(elements); }

  void StartDocument() {
    out_.clear();
    engine_ = CreateHostPrintEngine();
    ASSERT_NE(engine_, nullptr);
    const std::string prefix = dir_ + "/vsd";
    ASSERT_EQ(HPEInitialize(engine_, prefix.c_str(), prefix.c_str(), common_.c_str()), HPE_SUCCESS);
    ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&Collect), table_.c_str(), nullptr, 0, 142, &out_),
              HPE_SUCCESS);
  }

  void SetJob(tagHPERasterFormatType format, const Job& job) {
    ASSERT_EQ(SetHPERasterFormat(engine_, format), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_HORIZONTAL, job.resolution), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_VERTICAL, job.resolution), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(engine_, job.quality), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(engine_, job.media), HPE_SUCCESS);
    ASSERT_EQ(SetPaperTray(engine_, PT_TRAY1), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(engine_, kWidth), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableHeight(engine_, kHeight), HPE_SUCCESS);
    ASSERT_EQ(SetPhysicalWidth(engine_, kWidth), HPE_SUCCESS);
    ASSERT_EQ(SetLeftMargin(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(SetTopMargin(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_CMY, job.colour ? 1 : 0), HPE_SUCCESS);
    const bool slot2 = job.slot2 != CT_NONE;
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, slot2 ? job.slot2 : CT_K, slot2 ? 1 : 0), HPE_SUCCESS);
  }

  // The page's lines in bands of 16; every call must succeed.
  void SendPage(const Bytes& page, uint32_t planes) {
    const uint32_t lineBytes = kPlaneBytes * planes;
    for (uint32_t y = 0; y < kHeight; y += 16) {
      const uint32_t lines = kHeight - y < 16 ? kHeight - y : 16;
      ASSERT_EQ(HPESendBand(engine_, 0, y, lines, kWidth, lineBytes, page.data() + uint64_t{y} * lineBytes),
                HPE_SUCCESS);
    }
    ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  }

  std::vector<hpedecode::Command> Commands() const {
    std::vector<hpedecode::Command> commands;
    std::string error;
    EXPECT_TRUE(hpedecode::ReadCommands(out_.data(), out_.size(), commands, error)) << error;
    return commands;
  }
  std::vector<hpedecode::Page> Pages() const {
    std::vector<hpedecode::Page> pages;
    std::string error;
    EXPECT_TRUE(hpedecode::DecodePages(Commands(), pages, error)) << error;
    return pages;
  }

  // Random dots in every plane of every line.
  static Bytes RandomPage(uint32_t planes) {
    Bytes page(uint64_t{kHeight} * kPlaneBytes * planes);
    std::mt19937 random(planes);
    for (uint8_t& b : page) b = static_cast<uint8_t>(random() & random());
    return page;
  }

  hpedecode::testing::PluginFolder folder_;
  std::string dir_, common_, table_;
  HPEHandle engine_ = nullptr;
  Bytes out_;
};

// The swath and the raster path, each through a pipe file without the
// contone and halftoning elements.
const std::vector<std::string> kSwathPath = {"ESwathBuilder", "EPrintCommandGenerator"};
const std::vector<std::string> kRasterPath = {"EPrintCommandGenerator"};

TEST_F(BinaryInputTest, PagePrintsOnlyInAModeOfItsPlanes) {
  for (const auto* path : {&kSwathPath, &kRasterPath}) {
    const bool swaths = path == &kSwathPath;
    Pipe(*path);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (swaths ? ", swath path" : ", raster path"));
      Close();
      StartDocument();
      SetJob(c.format, c.job);
      if (HasFatalFailure()) return;
      const Bytes page = RandomPage(c.planes);
      if (!c.prints) {
        EXPECT_EQ(HPEStartPage(engine_), HPE_INVALID_RASTER_FORMAT);
        // The page never started: its bands find no line buffer.
        EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, kWidth, kPlaneBytes * c.planes, page.data()), HPE_INVALID_VALUE);
        ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
        // Nothing of the page reached the printer: the job's end alone.
        for (const hpedecode::Command& command : Commands()) {
          EXPECT_EQ(command.kind, hpedecode::CommandKind::kEndOfJob) << hpedecode::Describe(command);
        }
        continue;
      }
      ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
      SendPage(page, c.planes);
      ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
      const std::vector<hpedecode::Page> pages = Pages();
      ASSERT_EQ(pages.size(), 1u);
      const hpedecode::Page& got = pages[0];
      EXPECT_EQ(got.planeCount, c.planes);
      const uint64_t dots = hpedecode::CountDots(page.data(), page.size());
      if (!swaths) {
        // Each plane carries the dots of its input plane.
        ASSERT_TRUE(got.raster);
        ASSERT_EQ(got.planes.size(), c.planes);
        for (uint32_t p = 0; p < c.planes; ++p) {
          uint64_t want = 0;
          for (uint32_t y = 0; y < kHeight; ++y) {
            want += hpedecode::CountDots(page.data() + (uint64_t{y} * c.planes + p) * kPlaneBytes, kPlaneBytes);
          }
          EXPECT_EQ(got.RasterDots(p), want) << "plane " << p;
        }
      } else if (c.compositeBlack) {
        EXPECT_GT(got.SwathDots(), dots * c.job.rowsPerLine);
      } else {
        // Each input dot is fired once on each of its rows.
        EXPECT_EQ(got.SwathDots(), dots * c.job.rowsPerLine);
      }
    }
  }
}

// A refused page leaves the document open: with the format of the mode's
// planes the next page prints.
TEST_F(BinaryInputTest, RefusedPageLeavesTheDocumentToTheNextPage) {
  Pipe(kSwathPath);
  StartDocument();
  SetJob(RF_CMYKBINARY_CMYK, kNormalPlain);
  ASSERT_EQ(HPEStartPage(engine_), HPE_INVALID_RASTER_FORMAT);
  ASSERT_EQ(SetHPERasterFormat(engine_, RF_CMYKBINARY_CcMmYyK), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  const Bytes page = RandomPage(7);
  SendPage(page, 7);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  const std::vector<hpedecode::Page> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].SwathDots(), hpedecode::CountDots(page.data(), page.size()));
}

// A page the print mode cannot set up fails at its start, and nothing of it
// reaches the printer: here a stagger key (read from the configuration file
// under "UseDebugSettings") that would leave a bank of the colour head a
// window whose first nozzle lies past its last. The same page without the
// key prints.
TEST_F(BinaryInputTest, PageTheModeRefusesFailsAtItsStart) {
  Pipe(kSwathPath);
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "stagger 80" : "stagger 79");
    {
      std::ofstream config(folder_.prefix + "cfg.ini");
      config << "[Configuration]\nUseDebugSettings=1\n[ESwathBuilder]\nStaggerAmountSlot1Bank2="
             << (refused ? 80 : 79) << "\n";
    }
    Close();
    StartDocument();
    SetJob(RF_CMYKBINARY_CcMmYyK, kNormalPlain);
    if (HasFatalFailure()) return;
    const Bytes page = RandomPage(7);
    if (!refused) {
      ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
      SendPage(page, 7);
      ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
      const std::vector<hpedecode::Page> pages = Pages();
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_GT(pages[0].SwathDots(), 0u);
      continue;
    }
    EXPECT_EQ(HPEStartPage(engine_), HPE_FAILED);
    EXPECT_NE(HPESendBand(engine_, 0, 0, 1, kWidth, kPlaneBytes * 7, page.data()), HPE_SUCCESS);
    ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
    for (const hpedecode::Command& command : Commands()) {
      EXPECT_NE(command.kind, hpedecode::CommandKind::kSwathHeader) << hpedecode::Describe(command);
    }
  }
}

// Raster jobs of two pages whose plane sets differ. Each page's last band
// is still held when the next page starts and goes out after that page's
// job information: it must keep its own page's planes, so both pages decode
// back to exactly their input lines.
TEST_F(BinaryInputTest, TwoPageRasterJobsKeepEachPagesPlanes) {
  const struct PageOf {
    tagHPERasterFormatType format;
    uint32_t planes;
    Job job;
  } kSevenPlanes{RF_CMYKBINARY_CcMmYyK, 7, kNormalPlain}, kFourPlanes{RF_CMYKBINARY_CMYK, 4, kDraft},
      kSixPlanes{RF_CMYKBINARY_CcMmYy, 6, kColourOnly};
  const struct {
    const char* name;
    PageOf first, second;
  } kJobs[] = {{"7 then 4", kSevenPlanes, kFourPlanes},
               {"4 then 7", kFourPlanes, kSevenPlanes},
               {"6 then 7", kSixPlanes, kSevenPlanes}};
  Pipe(kRasterPath);
  for (const auto& j : kJobs) {
    SCOPED_TRACE(j.name);
    Close();
    StartDocument();
    std::vector<Bytes> sent;
    for (const PageOf& p : {j.first, j.second}) {
      SetJob(p.format, p.job);
      if (HasFatalFailure()) return;
      ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
      sent.push_back(RandomPage(p.planes));
      SendPage(sent.back(), p.planes);
      if (HasFatalFailure()) return;
    }
    ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
    const std::vector<hpedecode::Page> pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const uint32_t planes = i == 0 ? j.first.planes : j.second.planes;
      const hpedecode::Page& got = pages[i];
      ASSERT_TRUE(got.raster);
      ASSERT_EQ(got.planeCount, planes);
      ASSERT_EQ(got.planeBytes, kPlaneBytes);
      ASSERT_EQ(got.lines, kHeight);
      ASSERT_EQ(got.planes.size(), planes);
      for (uint32_t p = 0; p < planes; ++p) {
        for (uint32_t y = 0; y < kHeight; ++y) {
          const uint8_t* want = sent[i].data() + (uint64_t{y} * planes + p) * kPlaneBytes;
          const Bytes line(got.planes[p].begin() + uint64_t{y} * kPlaneBytes,
                           got.planes[p].begin() + uint64_t{y + 1} * kPlaneBytes);
          ASSERT_EQ(line, Bytes(want, want + kPlaneBytes)) << "plane " << p << " line " << y;
        }
      }
    }
  }
}

}  // namespace
