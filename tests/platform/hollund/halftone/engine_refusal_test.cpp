// A contone page whose input resolution is finer than its halftoning mode's
// grid, through the engine with the real family-r settings object: the
// settings accept 600-dpi input for a quality-1 job at page characteristics
// 2 to 4, but those jobs print modes of 300 output pixels an inch, where a
// pixel would get 300 / 600 = 0 output pixels. The halftoning element
// refuses the page, and the caller of HPEStartPage and HPESendBand sees the
// refusal instead of a blank page reported as printed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "engine/core/interface/HPEInterface.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

extern "C" void Collect(void* context, const std::uint8_t* bytes, std::uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

constexpr std::uint32_t kWidth = 64, kLines = 4;

struct Job {
  const char* name;
  std::uint32_t pageCharacteristics;
  bool colour;                // slot 1: the colour cartridge in use
  tagHPECartridgeType slot2;  // CT_NONE: slot 2 not in use
};

const Job kJobs[] = {
    {"black text page, colour and black", 2, true, CT_K},
    {"page characteristics 3, colour and black", 3, true, CT_K},
    {"page characteristics 4, colour and black", 4, true, CT_K},
    {"page characteristics 4, colour only", 4, true, CT_NONE},
    {"page characteristics 4, photo cartridge", 4, true, CT_Kcm},
    {"page characteristics 2, black only", 2, false, CT_K},
};

class HalftoneRefusalThroughEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    // The halftoning element first, as the built-in chain has it after the
    // contone stages, which need a colour file this test does not make.
    folder_.Pipe({"EHalftoneModule", "EDotManagement", "ESwathBuilder", "EPrintCommandGenerator"});
  }
  void TearDown() override {
    if (engine_ != nullptr) DestroyHostPrintEngine(engine_);
    EXPECT_TRUE(folder_.Remove());
  }

  void Start(const Job& job, std::uint32_t resolution) {
    engine_ = CreateHostPrintEngine();
    ASSERT_NE(engine_, nullptr);
    ASSERT_EQ(HPEInitialize(engine_, folder_.prefix.c_str(), folder_.prefix.c_str(), folder_.common.c_str()),
              HPE_SUCCESS);
    ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&Collect), "none", nullptr, 0, 142, &out_), HPE_SUCCESS);
    ASSERT_EQ(SetHPERasterFormat(engine_, RF_CMYKCONTONE_CCCMMMYYYKKK), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_HORIZONTAL, resolution), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_VERTICAL, resolution), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(engine_, PQ_QUICK_PRINT), HPE_SUCCESS);
    ASSERT_EQ(SetPageCharacteristics(engine_, tagPageCharacteristicsType(job.pageCharacteristics)), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(engine_, MT_PLAIN), HPE_SUCCESS);
    ASSERT_EQ(SetPaperTray(engine_, PT_TRAY1), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(engine_, kWidth), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableHeight(engine_, kLines), HPE_SUCCESS);
    ASSERT_EQ(SetPhysicalWidth(engine_, kWidth), HPE_SUCCESS);
    ASSERT_EQ(SetLeftMargin(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(SetTopMargin(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_CMY, job.colour ? 1 : 0), HPE_SUCCESS);
    const bool slot2 = job.slot2 != CT_NONE;
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, slot2 ? job.slot2 : CT_K, slot2 ? 1 : 0), HPE_SUCCESS);
    // Every check before the halftoning element takes the job.
    ASSERT_EQ(ValidateProperties(engine_), HPE_SUCCESS);
  }

  void Stop() {
    DestroyHostPrintEngine(engine_);
    engine_ = nullptr;
  }

  hpedecode::testing::PluginFolder folder_;
  HPEHandle engine_ = nullptr;
  Bytes out_;
};

TEST_F(HalftoneRefusalThroughEngine, RefusesSixHundredDpiInputInThreeHundredDpiModes) {
  const Bytes band(std::size_t{kWidth} * 4 * kLines, 0x80);
  for (const Job& job : kJobs) {
    SCOPED_TRACE(job.name);
    // At 300 dpi the same job's page starts: the refusal is the
    // resolution's. (Its rows would need the colour stages' planes.)
    Start(job, 300);
    if (HasFatalFailure()) return;
    EXPECT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
    EXPECT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
    Stop();

    Start(job, 600);
    if (HasFatalFailure()) return;
    EXPECT_EQ(HPEStartPage(engine_), HPE_INVALID_HALFTONE_ALGORITHM);
    // The page never started: its rows are refused too.
    EXPECT_NE(HPESendBand(engine_, 0, 0, kLines, kWidth, kWidth * 4, band.data()), HPE_SUCCESS);
    Stop();
  }
}

}  // namespace
