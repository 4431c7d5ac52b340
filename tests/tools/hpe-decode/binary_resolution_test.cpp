// Pre-separated pages against the input resolutions of the print mode the
// settings object chooses for them, through each family's real plug-ins
// and a pipe file of the command generator alone (no colour conversion or
// halftoning to bring the lines to the mode's grid). Binary lines reach
// the printer as they come, so a page prints only when both its
// resolutions are those the mode reads: a page of another number of dots
// per inch across was accepted and printed twice or half as wide; it is
// now refused at its start with HPE_INVALID_HORIZONTAL_RESOLUTION, as a
// page of another number of lines per inch is with
// HPE_INVALID_VERTICAL_RESOLUTION, and nothing of it reaches the printer.
// A page that matches its mode decodes back plane by plane.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "FamilySettings.h"
#include "FeaturePage.h"
#include "PluginFolder.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using hpedecode::testing::Bytes;

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

// Dots of each plane a line, not a multiple of 8: the last byte of each
// plane is partly blank. The engine is given the page in whole bytes.
constexpr uint32_t kDots = 203, kWidth = (kDots + 7) / 8 * 8, kHeight = 96;

struct Case {
  const char* families;  // the builds whose mode tables the row is written for
  const char* what;      // the mode chosen and the input grid it reads (across x lines)
  tagHPERasterFormatType format;
  uint32_t planes;  // of the format, as many as the mode prints
  tagHPEOutputPrintQualityType quality;
  tagHPEMediaType media;
  bool colour;                // slot 1: the colour cartridge in use
  tagHPECartridgeType slot2;  // CT_NONE: slot 2 not in use
  uint32_t horizontal, vertical;
  tagHPEStatus status;
};

// Printer 142 (sub-family 5 in every family); the input resolutions pass
// the quality's own checks in each row, so only the mode's grid decides.
const Case kCases[] = {
    // Families q, u and m: draft reads 300 x 300 unless both are 600.
    {"qum", "draft colour and black (CMYK, 300 x 300)", RF_CMYKBINARY_CMYK, 4, PQ_QUICK_PRINT, MT_PLAIN, true, CT_K,
     300, 300, HPE_SUCCESS},
    {"qum", "the same mode, 600 across", RF_CMYKBINARY_CMYK, 4, PQ_QUICK_PRINT, MT_PLAIN, true, CT_K, 600, 300,
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"qum", "draft colour alone (CMY, 300 x 300), 600 across", RF_CMYKBINARY_CMY, 3, PQ_QUICK_PRINT, MT_PLAIN, true,
     CT_NONE, 600, 300, HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"qum", "draft black alone (K, 300 x 300), 600 across", RF_CMYKBINARY_K, 1, PQ_QUICK_PRINT, MT_PLAIN, false, CT_K,
     600, 300, HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"qum", "fast draft colour and black (CcMmYyK, 600 x 600)", RF_CMYKBINARY_CcMmYyK, 7, PQ_QUICK_PRINT, MT_PLAIN,
     true, CT_K, 600, 600, HPE_SUCCESS},
    {"qum", "best on glossy (CcMmYy, 2400 x 1200)", RF_CMYKBINARY_CcMmYy, 6, PQ_BEST, MT_GLOSSY, true, CT_K, 2400, 1200,
     HPE_SUCCESS},
    {"qum", "best on plain (CcMmYyK, 1200 x 1200), 2400 across", RF_CMYKBINARY_CcMmYyK, 7, PQ_BEST, MT_PLAIN, true,
     CT_K, 2400, 1200, HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"qum", "best black alone on plain (K, 1200 x 600), 2400 across", RF_CMYKBINARY_K, 1, PQ_BEST, MT_PLAIN, false,
     CT_K, 2400, 600, HPE_INVALID_HORIZONTAL_RESOLUTION},
    // Family r.
    {"r", "draft colour and black (CMYK, 300 x 600)", RF_CMYKBINARY_CMYK, 4, PQ_QUICK_PRINT, MT_PLAIN, true, CT_K, 300,
     600, HPE_SUCCESS},
    {"r", "the same mode, 600 across", RF_CMYKBINARY_CMYK, 4, PQ_QUICK_PRINT, MT_PLAIN, true, CT_K, 600, 600,
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    // Both off: the lines are reported, as before.
    {"r", "the same mode, 600 x 300", RF_CMYKBINARY_CMYK, 4, PQ_QUICK_PRINT, MT_PLAIN, true, CT_K, 600, 300,
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"r", "draft black alone (K, 300 x 600), 600 across", RF_CMYKBINARY_K, 1, PQ_QUICK_PRINT, MT_PLAIN, false, CT_K,
     600, 600, HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"r", "better on plain (CMYK, 1200 x 1200)", RF_CMYKBINARY_CMYK, 4, PQ_BETTER, MT_PLAIN, true, CT_K, 1200, 1200,
     HPE_SUCCESS},
    {"r", "better on coated (CMYK, 2400 x 1200), 1200 across", RF_CMYKBINARY_CMYK, 4, PQ_BETTER, MT_COATED, true, CT_K,
     1200, 1200, HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"r", "best on coated (CMYK, 2400 x 1200)", RF_CMYKBINARY_CMYK, 4, PQ_BEST, MT_COATED, true, CT_K, 2400, 1200,
     HPE_SUCCESS},
    {"r", "best on plain (CMYK, 1200 x 1200), 2400 across", RF_CMYKBINARY_CMYK, 4, PQ_BEST, MT_PLAIN, true, CT_K, 2400,
     1200, HPE_INVALID_HORIZONTAL_RESOLUTION},
};

class BinaryResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    table_ = folder_.dir + "/colors.lut";
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(table_));
    folder_.Pipe({"EPrintCommandGenerator"});
  }
  void TearDown() override {
    Close();
    ASSERT_TRUE(folder_.Remove());
  }
  void Close() {
    if (engine_ != nullptr) DestroyHostPrintEngine(engine_);
    engine_ = nullptr;
  }

  void StartDocument(const Case& c) {
    Close();
    out_.clear();
    engine_ = CreateHostPrintEngine();
    ASSERT_NE(engine_, nullptr);
    HPEHandle h = engine_;
    ASSERT_EQ(HPEInitialize(h, folder_.prefix.c_str(), folder_.prefix.c_str(), folder_.common.c_str()), HPE_SUCCESS);
    ASSERT_EQ(HPEStartDoc(h, reinterpret_cast<void*>(&Collect), table_.c_str(), nullptr, 0, 142, &out_), HPE_SUCCESS);
    ASSERT_EQ(SetHPERasterFormat(h, c.format), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(h, IR_HORIZONTAL, c.horizontal), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(h, IR_VERTICAL, c.vertical), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(h, c.quality), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(h, c.media), HPE_SUCCESS);
    ASSERT_EQ(SetPaperTray(h, PT_TRAY1), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(h, kWidth), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableHeight(h, kHeight), HPE_SUCCESS);
    ASSERT_EQ(SetPhysicalWidth(h, kWidth), HPE_SUCCESS);
    ASSERT_EQ(SetLeftMargin(h, 0), HPE_SUCCESS);
    ASSERT_EQ(SetTopMargin(h, 0), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(h, CL_SLOT1, CT_CMY, c.colour ? 1 : 0), HPE_SUCCESS);
    const bool slot2 = c.slot2 != CT_NONE;
    ASSERT_EQ(SetInstalledCartridge(h, CL_SLOT2, slot2 ? c.slot2 : CT_K, slot2 ? 1 : 0), HPE_SUCCESS);
  }

  std::vector<hpedecode::Command> Commands() const {
    std::vector<hpedecode::Command> commands;
    std::string error;
    EXPECT_TRUE(hpedecode::ReadCommands(out_.data(), out_.size(), commands, error)) << error;
    return commands;
  }

  hpedecode::testing::PluginFolder folder_;
  std::string table_;
  HPEHandle engine_ = nullptr;
  Bytes out_;
};

TEST_F(BinaryResolutionTest, PagePrintsOnlyOnTheGridOfItsMode) {
  int rows = 0;
  for (const Case& c : kCases) {
    if (std::strchr(c.families, vsd::family::kLetter) == nullptr) continue;
    ++rows;
    SCOPED_TRACE(std::string(c.what) + ", input " + std::to_string(c.horizontal) + " x " +
                 std::to_string(c.vertical));
    StartDocument(c);
    if (HasFatalFailure()) return;
    const hpedecode::testing::PlaneLayout layout = hpedecode::testing::Layout(kDots, c.planes);
    const Bytes page = hpedecode::testing::FeaturePage(layout, kHeight);
    ASSERT_EQ(HPEStartPage(engine_), c.status);
    if (c.status != HPE_SUCCESS) {
      // The page never started: its bands find no line buffer.
      EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, kWidth, layout.LineBytes(), page.data()), HPE_INVALID_VALUE);
      ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
      for (const hpedecode::Command& command : Commands()) {
        EXPECT_EQ(command.kind, hpedecode::CommandKind::kEndOfJob) << hpedecode::Describe(command);
      }
      continue;
    }
    const uint32_t lineBytes = layout.LineBytes();
    for (uint32_t y = 0; y < kHeight; y += 16) {
      ASSERT_EQ(HPESendBand(engine_, 0, y, 16, kWidth, lineBytes, page.data() + uint64_t{y} * lineBytes), HPE_SUCCESS);
    }
    ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
    std::vector<hpedecode::Page> pages;
    std::string error;
    ASSERT_TRUE(hpedecode::DecodePages(Commands(), pages, error)) << error;
    ASSERT_EQ(pages.size(), 1u);
    hpedecode::testing::ExpectRasterPlanes(pages[0], page, layout, kHeight);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(rows, 0) << "no case for family " << vsd::family::kLetter;
}

}  // namespace
