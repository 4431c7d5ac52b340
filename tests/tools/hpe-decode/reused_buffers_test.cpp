// A page prints the same bytes whatever the engine printed before it. The
// engine keeps its page buffers (the colour layers' pools, the swath
// buffers, the command generator's buffers) from page to page and only
// grows them, and takes new ones from memory other engines let go of, so a
// page that follows a wider, denser one finds them full of that page's
// data. Each case prints a page after such a page, in the same document
// and in a second document on the same engine, and compares its bytes with
// the same page printed after a small one and by a new engine. Family r
// prints swaths here (its debug settings ask for them), the path through
// those buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "FamilySettings.h"
#include "PluginFolder.h"
#include "SamplePage.h"
#include "engine/core/interface/HPEInterface.h"
#include "tools/make-colortable/ColorTableWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

extern "C" void Collect(void* context, const uint8_t* bytes, uint32_t length) {
  static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + length);
}

struct Page {
  uint32_t width, height;
  bool blank;  // white throughout, else the photo-like sample page
};

// Wide and dense: every buffer is written far past what the pages after it
// use. Small: the pages after it find their buffers new.
const Page kDirty{2403, 200, false};
const Page kClean{64, 16, false};
// Widths that are not multiples of 8; the strip is a page's full width.
const Page kPages[] = {{1001, 100, false}, {1999, 64, false}};

class ReusedBuffersTest : public ::testing::TestWithParam<tagHPEOutputPrintQualityType> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(folder_.Make(error)) << error;
    // Family r builds swaths only when its debug settings ask for them.
    if (vsd::family::kLetter == 'r') std::ofstream(folder_.dir + "/vsdcfg.ini") << "[Configuration]\nUseDebugSettings=1\nBuildSwaths=1\n";
    table_ = folder_.dir + "/colors.lut";
    ASSERT_TRUE(vsd::colortable::WriteDefaultColorTable(table_));
  }
  void TearDown() override { ASSERT_TRUE(folder_.Remove()); }

  // Prints one document of `pages` on `h` into `out`; `pageEnds` gets the
  // stream's length after each page. False when the engine refuses a step.
  bool Document(HPEHandle h, const std::vector<Page>& pages, Bytes& out, std::vector<size_t>& pageEnds) {
    if (HPEStartDoc(h, reinterpret_cast<void*>(&Collect), table_.c_str(), nullptr, 0, 142, &out) != HPE_SUCCESS) {
      return false;
    }
    for (const Page& p : pages) {
      const uint32_t rowBytes = p.width * 3;
      Bytes lines(uint64_t{rowBytes} * p.height, 0xFF);
      if (!p.blank) {
        for (uint32_t y = 0; y < p.height; ++y) samplepage::PhotoLine(p.width, p.height, y, &lines[uint64_t{y} * rowBytes]);
      }
      bool ok = SetHPERasterFormat(h, RF_RGBCONTONE_RGBRGB) == HPE_SUCCESS &&
                SetInputResolution(h, IR_HORIZONTAL, 600) == HPE_SUCCESS &&
                SetInputResolution(h, IR_VERTICAL, 600) == HPE_SUCCESS &&
                SetOutputPrintQuality(h, GetParam()) == HPE_SUCCESS && SetMediaType(h, MT_PLAIN) == HPE_SUCCESS &&
                SetPaperTray(h, PT_TRAY1) == HPE_SUCCESS && SetPrintableWidth(h, p.width) == HPE_SUCCESS &&
                SetPrintableHeight(h, p.height) == HPE_SUCCESS && SetPhysicalWidth(h, p.width) == HPE_SUCCESS &&
                SetLeftMargin(h, 0) == HPE_SUCCESS && SetTopMargin(h, 0) == HPE_SUCCESS &&
                SetInstalledCartridge(h, CL_SLOT1, CT_CMY, 1) == HPE_SUCCESS &&
                SetInstalledCartridge(h, CL_SLOT2, CT_K, 1) == HPE_SUCCESS && HPEStartPage(h) == HPE_SUCCESS;
      for (uint32_t y = 0; ok && y < p.height; y += 32) {
        const uint32_t n = p.height - y < 32 ? p.height - y : 32;
        ok = HPESendBand(h, 0, y, n, p.width, rowBytes, lines.data() + uint64_t{y} * rowBytes) == HPE_SUCCESS;
      }
      if (!ok || HPEEndPage(h, 0) != HPE_SUCCESS) return false;
      pageEnds.push_back(out.size());
    }
    return HPEEndDoc(h, 0) == HPE_SUCCESS;
  }

  // A new engine, initialised with this family's plug-ins; null on failure.
  HPEHandle NewEngine() {
    HPEHandle h = CreateHostPrintEngine();
    if (h != nullptr && HPEInitialize(h, folder_.prefix.c_str(), folder_.prefix.c_str(), folder_.common.c_str()) != HPE_SUCCESS) {
      DestroyHostPrintEngine(h);
      return nullptr;
    }
    return h;
  }

  // The bytes of each page of a document of `pages` printed by a new
  // engine; empty when a step is refused.
  std::vector<Bytes> PageBytes(const std::vector<Page>& pages) {
    HPEHandle h = NewEngine();
    if (h == nullptr) return {};
    Bytes out;
    std::vector<size_t> ends;
    const bool ok = Document(h, pages, out, ends);
    DestroyHostPrintEngine(h);
    if (!ok) return {};
    std::vector<Bytes> each;
    size_t from = 0;
    for (size_t end : ends) {
      each.emplace_back(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(end));
      from = end;
    }
    return each;
  }

  hpedecode::testing::PluginFolder folder_;
  std::string table_;
};

TEST_P(ReusedBuffersTest, APageAfterAWiderDenserPageInTheDocumentPrintsTheSameBytes) {
  for (const Page& p : kPages) {
    SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height));
    const std::vector<Bytes> afterClean = PageBytes({kClean, p});
    ASSERT_EQ(afterClean.size(), 2u);
    ASSERT_FALSE(afterClean[1].empty());
    // Twice after the dirty page: the second copy reads what the first left.
    const std::vector<Bytes> afterDirty = PageBytes({kDirty, p, p});
    ASSERT_EQ(afterDirty.size(), 3u);
    EXPECT_TRUE(afterDirty[1] == afterClean[1]);
    EXPECT_TRUE(afterDirty[2] == afterClean[1]);
  }
}

TEST_P(ReusedBuffersTest, ASecondDocumentPrintsWhatANewEnginePrints) {
  for (const Page& p : kPages) {
    SCOPED_TRACE(std::to_string(p.width) + " x " + std::to_string(p.height));
    Bytes fresh;
    std::vector<size_t> ends;
    HPEHandle first = NewEngine();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Document(first, {p}, fresh, ends));
    DestroyHostPrintEngine(first);

    HPEHandle h = NewEngine();
    ASSERT_NE(h, nullptr);
    Bytes dirty, second;
    ASSERT_TRUE(Document(h, {kDirty}, dirty, ends));
    ASSERT_TRUE(Document(h, {p}, second, ends));
    DestroyHostPrintEngine(h);
    EXPECT_FALSE(second.empty());
    EXPECT_TRUE(second == fresh);
  }
}

// Normal quality prints in one pass, best in several, with other pools and
// swath sizes.
INSTANTIATE_TEST_SUITE_P(Qualities, ReusedBuffersTest, ::testing::Values(PQ_NORMAL, PQ_BEST),
                         [](const ::testing::TestParamInfo<tagHPEOutputPrintQualityType>& info) {
                           return std::string(info.param == PQ_NORMAL ? "normal" : "best");
                         });

}  // namespace
