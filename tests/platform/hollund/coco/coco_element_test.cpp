// The colour correction where it runs: the engine's colour element of
// family r loads the platform plug-in, makes "HollundCoCo" by name at
// document start and corrects every bin of its colour table at a page
// start, from a calibration file "coco.lut" and the page's calibration
// block, both made by the test fixtures.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/image/colortable/InputRaster.h"
#include "engine/image/elements/EColorInline.h"
#include "platform/hollund/coco/CoCoUncompress.h"
#include "tests/platform/hollund/support/BlockDamage.h"
#include "tools/make-coco/CalibrationBlockEncoder.h"
#include "tools/make-coco/CoCoLutWriter.h"
#include "tools/make-coco/InkPrinterModel.h"
#include "tests/support/ElementHarness.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using namespace vsd::cocowriter;
using namespace coco_damage;
using Bins = std::vector<std::vector<std::uint8_t>>;

constexpr int kBinBytes = 3 * 17 * 17 * 17;

std::string PluginPath() {
  const char* dir = std::getenv("VSD_LIB_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/libvsdrhpeh";
}

// Grid bins of the three-ink set 'b' (printer family 6), one per
// preference: a plain subtractive conversion with a little black
// generation, the second a shade darker, so the two bins differ.
std::vector<std::uint8_t> MakeTable() {
  vsd::colortable::Lut3Writer w({{'D', "b"}, {'F', "NV"}, {'C', "MN"}});
  for (int shade : {0, 20}) {
    std::vector<std::uint8_t> bin =
        vsd::colortable::MakeBin('U', [shade](int r, int g, int b, unsigned planes, std::uint8_t* out) {
          const int rgb[3] = {r, g, b};
          for (unsigned p = 0; p < planes; ++p) out[p] = std::uint8_t(std::min(255, 255 - rgb[p] + shade * int(p + 1) / 3));
        });
    const int id = w.AddBin(bin, 'U');
    EXPECT_GE(id, 0) << w.error();
    const char f = shade == 0 ? 'N' : 'V';
    EXPECT_TRUE(w.Set(std::string{'b', f, 'M'}, id));
    EXPECT_TRUE(w.Set(std::string{'b', f, 'N'}, id));
  }
  return w.Build();
}

class Element : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "cocoelementXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Write("table.lut", MakeTable());
    Write("coco.lut", WriteCoCoLut(DefaultCoCoLutContents()));
    ASSERT_EQ(framework_.AddPlugin(PluginPath().c_str()), 1);
    framework_.m_Properties.SetProperty("ColorTableFilename", (dir_ + "/table").c_str());
    framework_.m_Properties.SetProperty("CoCoDataFilename", (dir_ + "/coco.lut").c_str());
  }
  void TearDown() override {
    for (const char* f : {"table.lut", "coco.lut"}) std::remove((dir_ + "/" + f).c_str());
    ::rmdir(dir_.c_str());
  }
  void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen((dir_ + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  // One document of one page through a fresh colour element; the bins the
  // element holds once the page has started.
  Bins RunPage(unsigned cocoOnOff, const std::vector<std::uint8_t>& block, int preference = CP_AUTOMATIC) {
    auto* element = new EColorInline;
    vsd::test::ElementHarness h(element, &framework_);
    element->m_Properties.SetProperty("Name", "colour");
    EXPECT_EQ(h.Start(), 1);
    QStartDoc doc;
    doc.m_Properties.SetProperty("CoCoClassName", "HollundCoCo");
    h.Push(&doc);
    EXPECT_NE(element->m_pCoCo, nullptr);

    QStartPage page;
    VCOM::PROPERTIES& p = page.m_Properties;
    p.SetProperty("HPERasterFormat", 1);
    p.SetProperty("PrinterFamily", 6);
    p.SetProperty("PrinterSubFamily", int(PSF_ORRINDEL));
    p.SetProperty("PrintableWidth", 8u);
    p.SetProperty("VerticalInputResolution", 600u);
    p.SetProperty("UseAlternateModes", 0u);
    p.SetProperty("ColorPreference", preference);
    p.SetProperty("PageIntent", int(PI_PHOTO));
    p.SetProperty("MediaType", 2);
    p.SetProperty("RawMediaType", 2);
    p.SetProperty("PrintQuality", int(PQ_BETTER));
    p.SetProperty("CoCoOnOff", cocoOnOff);
    p.SetProperty("CoCoTest", 0u);
    page.m_DescriptorBlock.SetProperty("CMYKBinaryDescriptor", 6);
    std::vector<std::uint8_t> colour = block;
    page.m_pbColorCoCoData = colour.empty() ? nullptr : colour.data();
    page.m_b4ColorCoCoDataLength = std::uint32_t(colour.size());
    h.Push(&page);
    EXPECT_EQ(element->m_eInkSet, 'b');

    Bins bins;
    if (element->m_pInputRaster) {
      element->m_pInputRaster->ResetEnum();
      while (unsigned char* bin = element->m_pInputRaster->EnumBin()) bins.emplace_back(bin, bin + kBinBytes);
    }
    QEndPage end;
    h.Push(&end);
    return bins;
  }

  std::vector<std::uint8_t> Block(const InkPrinter& printer) {
    std::array<tagLAB, 57> set = PatchSet57(printer);
    return EncodeCalibrationBlock(BlockForPatches(set.data()));
  }

  std::string dir_;
  VCOM::FRAMEWORK framework_;
};

InkPrinter Lighter() { return Varied(NominalPrinter(), 0.9f, 0.9f, 0.9f); }

TEST_F(Element, ALighterCartridgeGetsMoreInkInEveryBin) {
  for (int preference : {int(CP_AUTOMATIC), int(CP_VIVID)}) {
    const Bins plain = RunPage(0, {}, preference);
    ASSERT_FALSE(plain.empty());
    const Bins corrected = RunPage(1, Block(Lighter()), preference);
    ASSERT_EQ(corrected.size(), plain.size());
    for (std::size_t b = 0; b < plain.size(); ++b) {
      int moved = 0;
      for (int i = 0; i < kBinBytes; ++i) {
        const int change = int(corrected[b][i]) - int(plain[b][i]);
        ASSERT_GE(change, 0) << "bin " << b << " entry " << i;
        // The guards hold deltas to 30 off the grey axis (up to 127 on it),
        // scaled by the coefficient 94 of this paper and quality.
        ASSERT_LE(change, 120) << "bin " << b << " entry " << i;
        moved += change != 0;
      }
      EXPECT_GT(moved, kBinBytes / 4) << "bin " << b;
    }
  }
}

TEST_F(Element, BinsStayAsTheyAreWhenNothingIsToBeCorrected) {
  const Bins plain = RunPage(0, {});
  ASSERT_FALSE(plain.empty());
  // "CoCoOnOff" 0.
  EXPECT_EQ(RunPage(0, Block(Lighter())), plain);
  // A damaged block.
  std::vector<std::uint8_t> damaged = Block(Lighter());
  FlipBit(damaged, DataBit(PatchTable(9), 1, 1));
  FlipBit(damaged, DataBit(PatchTable(9), 4, 6));
  EXPECT_EQ(RunPage(1, damaged), plain);
  // A block the check rejects (paper far off).
  std::array<tagLAB, 57> set = PatchSet57(Lighter());
  set[0].L -= 6;
  EXPECT_EQ(RunPage(1, EncodeCalibrationBlock(BlockForPatches(set.data()))), plain);
  // A block too short for the decoder.
  std::vector<std::uint8_t> shortBlock = Block(Lighter());
  shortBlock.resize(200);
  EXPECT_EQ(RunPage(1, shortBlock), plain);

  // Identical references, both what a faithful cartridge's block gives.
  std::vector<std::uint8_t> faithful = Block(NominalPrinter());
  std::vector<tagLAB> decoded(149);
  CoCoUncompress decoder;
  short status = 0;
  ASSERT_EQ(decoder.Uncompress(faithful.data() + 1, &decoded[0].L, 0, &status, PSF_ORRINDEL), 1);
  CoCoLutContents same = DefaultCoCoLutContents();
  std::copy(decoded.begin(), decoded.begin() + 57, same.firstReference.begin());
  same.secondReference = same.firstReference;
  Write("coco.lut", WriteCoCoLut(same));
  EXPECT_EQ(RunPage(1, faithful), plain);
}

}  // namespace
