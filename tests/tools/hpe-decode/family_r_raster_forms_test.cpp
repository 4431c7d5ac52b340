// Family r's default colour page (halftoned, three 1200-dpi colour planes
// beside a 600-dpi black plane, so a raster line's planes are not equally
// long) in each form of raster data the debug settings choose: plane
// commands (the default), every line at once row-coded against the line
// before (direct mode) and bands of whole lines. Each form decodes to the
// same planes, and each plane holds the drops the engine counts for its ink
// when the page goes out in swaths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DotPlanes.h"
#include "FamilyRRig.h"
#include "SamplePage.h"

namespace {

using hpedecode::testing::Bytes;
using hpedecode::testing::Job;
using hpedecode::testing::Mode;
using FamilyRRasterForms = hpedecode::testing::FamilyRRig;

TEST_F(FamilyRRasterForms, DefaultColourPageDecodesAlikeInEveryForm) {
  const Job job{RF_RGBCONTONE_RGBRGB, PQ_NORMAL, MT_PLAIN, 600, 600, CT_K};
  // Drop-count entries of each plane's ink: cyan, magenta, yellow on the
  // colour cartridge; black's two nozzle columns.
  const struct {
    const char* name;
    int slot;
    std::vector<int> drops;
  } kInks[] = {{"cyan", 0, {0}}, {"magenta", 0, {1}}, {"yellow", 0, {2}}, {"black", 1, {0, 1}}};
  const struct Form {
    const char* name;
    std::string sections;
  } kForms[] = {
      {"plane commands", ""},
      {"direct mode", "UseDebugSettings=1\n[EPrintCommandGenerator]\nNumberRastersToBuffer=0\n"},
      {"whole-line bands", "UseDebugSettings=1\n[EPrintCommandGenerator]\nSendDataByRasters=1\n"},
  };
  // Widths whose black plane is half a colour plane, and not (203: colour
  // planes of 51 bytes, black 26); heights ending within a band and not.
  const struct Size {
    uint32_t width, height;
  } kSizes[] = {{203, 45}, {200, 48}};
  for (const Size& s : kSizes) {
    SCOPED_TRACE("width " + std::to_string(s.width));
    Bytes page(uint64_t{s.width} * 3 * s.height);
    for (uint32_t y = 0; y < s.height; ++y)
      samplepage::PhotoLine(s.width, s.height, y, page.data() + uint64_t{y} * s.width * 3);

    Fresh();
    Configure(Mode::kSwath, false);
    Print(job, s.width, s.height, s.width * 3, page);
    if (HasFatalFailure()) return;
    const tagDropCounts drops = drops_;

    hpedecode::Page first;
    for (const Form& f : kForms) {
      SCOPED_TRACE(f.name);
      Fresh();
      Configure(Mode::kRaster, false, f.sections);
      Print(job, s.width, s.height, s.width * 3, page);
      if (HasFatalFailure()) return;
      const hpedecode::Page got = Decode();
      ASSERT_TRUE(got.raster);
      ASSERT_EQ(got.planeCount, 4u);
      ASSERT_EQ(got.lines, 2 * s.height);
      for (uint32_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(kInks[p].name);
        uint64_t counted = 0;
        for (int d : kInks[p].drops) counted += drops.Slot[kInks[p].slot].ab4DropCount[d];
        EXPECT_GT(counted, 0u);
        EXPECT_EQ(got.RasterDots(p), counted);
      }
      if (first.planes.empty()) {
        first = got;
        continue;
      }
      EXPECT_EQ(got.planeBytes, first.planeBytes);
      EXPECT_EQ(got.planes, first.planes);
    }
  }
}

}  // namespace
