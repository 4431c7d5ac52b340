// Family r end to end for the decoder's tests: one page printed through a
// plug-in folder of the family's real plug-ins (or a test print-mode
// plug-in in their place), in raster or swath mode, collected and read
// back by the command-stream decoder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "CommandStream.h"
#include "DotPlanes.h"
#include "FeaturePage.h"
#include "PluginFolder.h"
#include "engine/core/exit/DropCounts.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace hpedecode::testing {

extern "C" inline void CollectCommands(void* context, const uint8_t* bytes, uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

enum class Mode { kRaster, kSwath };

struct Job {
  tagHPERasterFormatType format = RF_CMYKBINARY_CMYK;
  tagHPEOutputPrintQualityType quality = PQ_BETTER;
  tagHPEMediaType media = MT_PLAIN;
  uint32_t horizontal = 1200, vertical = 1200;
  tagHPECartridgeType slot2 = CT_K;
  bool colour = true;  // false: the colour cartridge out of use, black alone
};

class FamilyRRig : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { EXPECT_TRUE(folder_.Remove()); }

  // A new plug-in folder (with the print-mode plug-in
  // libvsdr<printMode>.so) and an empty output, for each case of a table.
  void Fresh(const std::string& printMode = "hpep") {
    if (!folder_.dir.empty()) {
      EXPECT_TRUE(folder_.Remove());
    }
    folder_ = {};
    out_.clear();
    drops_ = {};
    std::string error;
    ASSERT_TRUE(folder_.Make(error, printMode)) << error;
  }

  // Swath mode comes from the debug settings; a pipe file of the swath
  // builder and the command generator (or the command generator alone)
  // leaves the colour and halftoning elements out. `sections` go into the
  // engine configuration file after its own section.
  void Configure(Mode mode, bool preSeparated, const std::string& sections = "") {
    if (mode == Mode::kSwath || !sections.empty()) {
      std::ofstream(folder_.prefix + "cfg.ini")
          << "[Configuration]\n"
          << (mode == Mode::kSwath ? "UseDebugSettings=1\nBuildSwaths=1\n" : "") << sections;
    }
    if (!preSeparated) return;
    if (mode == Mode::kSwath) folder_.Pipe({"ESwathBuilder", "EPrintCommandGenerator"});
    else folder_.Pipe({"EPrintCommandGenerator"});
  }

  // One page, lines sent in bands of 16, colour cartridge and `job.slot2`.
  // A `start` other than HPE_SUCCESS is the status the page must be
  // refused with at its start; its lines then find no page to go to.
  void Print(const Job& job, uint32_t width, uint32_t height, uint32_t rowBytes, const Bytes& page,
             tagHPEStatus start = HPE_SUCCESS) {
    PrintDocument(job, {{width, height, rowBytes, &page}}, start);
  }

  // One page of a document: its size and lines.
  struct Sheet {
    uint32_t width, height, rowBytes;
    const Bytes* lines;
  };

  // The sheets one after the other in one document, each with the job's
  // settings and its own size; the drop counts are the last page's. With a
  // `start` other than HPE_SUCCESS every page must be refused with it.
  void PrintDocument(const Job& job, const std::vector<Sheet>& sheets, tagHPEStatus start = HPE_SUCCESS) {
    const std::string table = folder_.dir + "/colors.lut";
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(table));
    HPEHandle h = CreateHostPrintEngine();
    ASSERT_NE(h, nullptr);
    struct Destroy {
      HPEHandle h;
      ~Destroy() { DestroyHostPrintEngine(h); }
    } destroy{h};
    ASSERT_EQ(HPEInitialize(h, folder_.prefix.c_str(), folder_.prefix.c_str(), folder_.common.c_str()), HPE_SUCCESS);
    ASSERT_EQ(HPEStartDoc(h, reinterpret_cast<void*>(&CollectCommands), table.c_str(), nullptr, 0, 142, &out_),
              HPE_SUCCESS);
    ASSERT_EQ(SetHPERasterFormat(h, job.format), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(h, IR_HORIZONTAL, job.horizontal), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(h, IR_VERTICAL, job.vertical), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(h, job.quality), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(h, job.media), HPE_SUCCESS);
    ASSERT_EQ(SetPaperTray(h, PT_TRAY1), HPE_SUCCESS);
    ASSERT_EQ(SetLeftMargin(h, 0), HPE_SUCCESS);
    ASSERT_EQ(SetTopMargin(h, 0), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(h, CL_SLOT1, job.colour ? CT_CMY : CT_NONE, job.colour ? 1 : 0), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(h, CL_SLOT2, job.slot2, 1), HPE_SUCCESS);
    for (const Sheet& s : sheets) {
      ASSERT_EQ(SetPrintableWidth(h, s.width), HPE_SUCCESS);
      ASSERT_EQ(SetPrintableHeight(h, s.height), HPE_SUCCESS);
      ASSERT_EQ(SetPhysicalWidth(h, s.width), HPE_SUCCESS);
      ASSERT_EQ(HPEStartPage(h), start);
      if (start != HPE_SUCCESS) {
        EXPECT_NE(HPESendBand(h, 0, 0, 1, s.width, s.rowBytes, s.lines->data()), HPE_SUCCESS);
        continue;
      }
      for (uint32_t y = 0; y < s.height; y += 16) {
        const uint32_t lines = std::min(16u, s.height - y);
        ASSERT_EQ(HPESendBand(h, 0, y, lines, s.width, s.rowBytes, s.lines->data() + uint64_t{y} * s.rowBytes),
                  HPE_SUCCESS);
      }
      ASSERT_EQ(HPEEndPage(h, 0), HPE_SUCCESS);
      ASSERT_EQ(GetDropCounts(h, &drops_), HPE_SUCCESS);
    }
    ASSERT_EQ(HPEEndDoc(h, 0), HPE_SUCCESS);
  }

  // The printed file read back: its one page.
  hpedecode::Page Decode() {
    const std::vector<hpedecode::Page> pages = DecodeAll();
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty() ? hpedecode::Page{} : pages[0];
  }

  // The printed file read back: all its pages.
  std::vector<hpedecode::Page> DecodeAll() {
    std::vector<hpedecode::Command> commands;
    std::vector<hpedecode::Page> pages;
    std::string error;
    EXPECT_TRUE(hpedecode::ReadCommands(out_.data(), out_.size(), commands, error)) << error;
    EXPECT_TRUE(hpedecode::DecodePages(commands, pages, error)) << error;
    return pages;
  }

  PluginFolder folder_;
  Bytes out_;
  tagDropCounts drops_{};
};

// One ink: the swath head code and segment colour it prints with, and its
// input plane.
struct Ink {
  uint8_t head, colour;
  const char* name;
  uint32_t plane;
};

}  // namespace hpedecode::testing
