// What a page's pixel measures. The page commands count 600-dpi pixels (or
// units of the resolution factor); a page comes on its own grid. Checked
// here: the pixel of each grid as a fraction and the one conversion that
// rounds down; on random valid pages, that a contone page's margins,
// overspray, width and height limit are what the factor rules have always
// given (a reference written from those rules), and that a pre-separated
// page on any grid gives the very fields of the page with the same physical
// margins on the grid the factor counts (600 dpi above quick print, 300 at
// it), also where its overspray and width are not whole pixels of that grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "CommandRig.h"
#include "printmode/command/PixelScale.h"

namespace {

using command_test::BE16;
using command_test::Bytes;
using command_test::CommandRig;
using command_test::LE16;
using command_test::PlainPage;
using vsd::command::AtMost;
using vsd::command::Convert;
using vsd::command::GridPixel;
using vsd::command::PixelScale;

TEST(PixelScale, TheGridsPixelInLowestTerms) {
  struct Case {
    std::uint32_t dpi, num, den;
  };
  const Case cases[] = {{300, 2, 1}, {600, 1, 1}, {1200, 1, 2}, {2400, 1, 4}, {4800, 1, 8}, {450, 4, 3}, {0, 1, 1}};
  for (const Case& c : cases) {
    const PixelScale s = GridPixel(c.dpi);
    EXPECT_EQ(s.num, c.num) << c.dpi;
    EXPECT_EQ(s.den, c.den) << c.dpi;
  }
}

TEST(PixelScale, ConversionRoundsDownOnce) {
  const PixelScale at1200 = GridPixel(1200), at2400 = GridPixel(2400), at300 = GridPixel(300);
  EXPECT_EQ(Convert(33, at1200), 16);
  EXPECT_EQ(Convert(-33, at1200), -17);  // toward minus infinity
  EXPECT_EQ(Convert(-32, at1200), -16);
  EXPECT_EQ(Convert(20403, at2400), 5100);
  EXPECT_EQ(Convert(7, at300), 14);
  EXPECT_EQ(Convert(7, at300, PixelScale{2, 1}), 7);        // 300-dpi pixels in units of two
  EXPECT_EQ(Convert(5101, PixelScale{}, PixelScale{2, 1}), 2550);
  EXPECT_EQ(Convert(-(std::int64_t{1} << 40), at300), -(std::int64_t{1} << 41));
  EXPECT_TRUE(AtMost(11198, at1200, 5599));
  EXPECT_FALSE(AtMost(11199, at1200, 5599));
  EXPECT_TRUE(AtMost(2799, at300, 5599));
  EXPECT_FALSE(AtMost(2800, at300, 5599));
}

// The fields a page start sets that place the page.
struct Placed {
  std::uint32_t left, top, carriageLtoR, carriageRtoL, slot2, paperWidth;
  std::uint32_t leftUnits, topUnits;  // m_b4LeftMargin, m_b4TopMargin
  std::uint32_t offset;               // m_bE2EStartOffset x the factor (swath header byte 73)
  std::uint32_t loadMode, shortPage;
};

// Starts the page on `rig`, which may have started others: every field
// read here is set anew by each page start (the load mode by each
// edge-to-edge one).
Placed Start(CommandRig& rig, const PrinterCommand::tagPrinterCmdPageInfo& page) {
  auto copy = page;
  EXPECT_EQ(rig.pcl.StartPage(&copy), 1u);
  const auto sent = rig.Take();
  Placed p{};
  if (sent.size() < 2) return p;
  p.left = LE16(sent[0], 20);
  p.top = LE16(sent[0], 22);
  p.carriageLtoR = LE16(sent[0], 44);
  p.carriageRtoL = LE16(sent[0], 46);
  p.slot2 = LE16(sent[0], 68);
  p.paperWidth = BE16(sent[1], 20);
  p.leftUnits = rig.pcl.m_b4LeftMargin;
  p.topUnits = rig.pcl.m_b4TopMargin;
  p.offset = std::uint32_t{rig.pcl.m_bE2EStartOffset} * rig.pcl.m_b2ResolutionFactor;
  p.loadMode = rig.pcl.m_b4E2ELoadMode;
  p.shortPage = rig.pcl.m_ab2AdjustA[2];
  return p;
}

std::uint32_t Pick(std::mt19937& rng, std::uint32_t lo, std::uint32_t hi) {
  return std::uniform_int_distribution<std::uint32_t>(lo, hi)(rng);
}

// A random page of printer family 4 on the swath path: quality, media,
// edge to edge, sub-family 0 or 5, alignment and adjustments.
PrinterCommand::tagPrinterCmdPageInfo RandomPage(std::mt19937& rng) {
  auto page = PlainPage();
  page.PrintQuality = static_cast<tagHPEOutputPrintQualityType>(Pick(rng, 1, 4));
  page.MediaType = static_cast<tagHPEMediaType>(Pick(rng, 1, 6));
  page.EdgeToEdge = Pick(rng, 0, 1);
  page.PrinterSubFamily = tagPrinterSubFamily(Pick(rng, 0, 1) * 5);
  page.NonDraftHorizontalAlignment = static_cast<VCOM::Byte2Type>(Pick(rng, 0, 224));
  page.E2EStartPosOffsetAdjust = static_cast<VCOM::Byte2Type>(Pick(rng, 0, 255));
  page.LeftMarginAdjust = static_cast<std::int32_t>(Pick(rng, 0, 40)) - 20;
  page.TopMarginAdjust = static_cast<std::int32_t>(Pick(rng, 0, 40)) - 20;
  return page;
}

std::string Describe(const PrinterCommand::tagPrinterCmdPageInfo& p) {
  return "format " + std::to_string(p.HPERasterFormat) + ", " + std::to_string(p.HorizontalInputResolution) + " x " +
         std::to_string(p.VerticalInputResolution) + ", quality " + std::to_string(p.PrintQuality) + ", media " +
         std::to_string(p.MediaType) + ", edge to edge " + std::to_string(p.EdgeToEdge) + ", sub-family " +
         std::to_string(p.PrinterSubFamily) + ", margins " + std::to_string(p.LeftMargin) + " " +
         std::to_string(p.TopMargin) + ", overspray " + std::to_string(p.LeftOverSprayPixels) + ", width " +
         std::to_string(p.PhysicalWidth) + ", height " + std::to_string(p.PrintableHeight);
}

// A contone page at 300 or 600 dpi either way, any quality: the factor
// rules. The resolution factor f is 2 at quick print off glossy paper; the
// quick glossy page is doubled (g); above quick print a page that comes at
// 300 dpi on an axis counts twice there (a, d). Margins 8 and 16 units a
// 600-dpi pixel in 32-bit arithmetic, the edge-to-edge shift (80 at best,
// 10 at normal quality) 8 f; the offset in 8 bits, times f in the header;
// the width in 16 bits; sub-family 5's height limit 5599 rows, counted
// twice where the page comes at 300 down above quick print.
TEST(GridScale, AContonePageKeepsTheFactorRules) {
  std::mt19937 rng(0x600D9A1E);
  CommandRig rig;
  for (int i = 0; i < 4000; ++i) {
    auto page = RandomPage(rng);
    page.HPERasterFormat = Pick(rng, 0, 1) == 0 ? 1 : 8;  // RGB or gray
    page.HorizontalInputResolution = static_cast<VCOM::Byte2Type>(Pick(rng, 1, 2) * 300);
    page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(Pick(rng, 1, 2) * 300);
    page.LeftMargin = static_cast<std::int32_t>(Pick(rng, 0, 3200)) - 200;
    page.TopMargin = static_cast<std::int32_t>(Pick(rng, 0, 700)) - 200;
    page.LeftOverSprayPixels = static_cast<VCOM::Byte2Type>(Pick(rng, 0, 400));
    page.PhysicalWidth = static_cast<VCOM::Byte2Type>(Pick(rng, 1, 20000));
    page.PrintableHeight = Pick(rng, 1, 12000);
    SCOPED_TRACE(Describe(page));
    const Placed got = Start(rig, page);

    const std::uint32_t q = page.PrintQuality;
    const bool glossy = page.MediaType == MT_GLOSSY, quick = q == PQ_QUICK_PRINT;
    const std::uint32_t f = quick && !glossy ? 2 : 1, g = quick && glossy ? 2 : 1;
    const std::uint32_t a = !quick && page.HorizontalInputResolution == 300 ? 2 : 1;
    const std::uint32_t d = !quick && page.VerticalInputResolution == 300 ? 2 : 1;
    const std::uint32_t shift = page.EdgeToEdge ? (q == PQ_BEST ? 80 : q == PQ_NORMAL ? 10 : 0) : 0;
    std::uint32_t left = static_cast<std::uint32_t>(page.LeftMargin) * 8 * f * a + shift * 8 * f;
    std::uint32_t top = static_cast<std::uint32_t>(page.TopMargin) * 16 * f * d;
    left *= g;
    top *= g;
    std::uint8_t o = static_cast<std::uint8_t>(page.LeftOverSprayPixels * g * a);
    const std::uint32_t loadMode = page.EdgeToEdge ? (o != 0 ? 2 : 1) : 1;
    o = static_cast<std::uint8_t>(o + shift + page.E2EStartPosOffsetAdjust);
    // Sub-family 5 (not in family q): 120 more on glossy paper, 96 more edge
    // to edge; the short-page rule of glossy edge-to-edge pages.
#if defined(VSD_FAMILY_Q)
    const bool rows = false;
#else
    const bool rows = page.PrinterSubFamily == 5;
#endif
    const std::uint32_t adjust = rows ? (glossy ? 120 : 0) + (page.EdgeToEdge ? 96 : 0) : 0;
    left += adjust + static_cast<std::uint32_t>(page.LeftMarginAdjust) * 8 * f;
    top += static_cast<std::uint32_t>(page.TopMarginAdjust) * 16;
    const std::uint32_t shortPage =
        !rows || !page.EdgeToEdge ? 0 : !glossy ? 23 : std::uint64_t{page.PrintableHeight} * d <= 5599 ? 31 : 0;

    ASSERT_EQ(got.leftUnits, left);
    ASSERT_EQ(got.topUnits, top);
    ASSERT_EQ(got.left, left & 0xFFFF);
    ASSERT_EQ(got.top, (top & 0xFFFF) >> 2);
    ASSERT_EQ(got.slot2, left & 0xFFFF);
    ASSERT_EQ(got.paperWidth, (page.PhysicalWidth * f * a * g) & 0xFFFFu);
    ASSERT_EQ(got.offset, std::uint32_t{o} * f);
    if (page.EdgeToEdge) ASSERT_EQ(got.loadMode, loadMode);
    ASSERT_EQ(got.shortPage, shortPage);
  }
}

// A pre-separated page at any grid against the page with the same physical
// margins, overspray, width and height on the grid the factor counts: 600
// dpi above quick print, 300 at it. Margins are whole 300-dpi pixels (so
// whole pixels of every grid); the overspray and width carry a part of a
// 600-dpi pixel more, which rounds away.
TEST(GridScale, APreSeparatedPageOnAnyGridGivesTheFieldsOfItsPhysicalPage) {
  std::mt19937 rng(0x0B1A4F);
  const std::uint32_t grids[] = {300, 600, 1200, 2400};
  CommandRig rig, referenceRig;
  for (int i = 0; i < 4000; ++i) {
    auto reference = RandomPage(rng);
    const std::uint32_t r = reference.PrintQuality == PQ_QUICK_PRINT ? 300 : 600;
    const std::int32_t left300 = static_cast<std::int32_t>(Pick(rng, 0, 1300)) - 30;
    const std::int32_t top300 = static_cast<std::int32_t>(Pick(rng, 0, 180)) - 30;
    const std::uint32_t overspray300 = Pick(rng, 0, 100), width300 = Pick(rng, 1, 2550), height300 = Pick(rng, 1, 5000);
    const std::uint32_t across = grids[Pick(rng, 0, 3)], down = grids[Pick(rng, 0, 3)];
    auto page = reference;
    reference.HPERasterFormat = 1;
    reference.HorizontalInputResolution = reference.VerticalInputResolution = static_cast<VCOM::Byte2Type>(r);
    reference.LeftMargin = left300 * static_cast<std::int32_t>(r / 300);
    reference.TopMargin = top300 * static_cast<std::int32_t>(r / 300);
    reference.LeftOverSprayPixels = static_cast<VCOM::Byte2Type>(overspray300 * r / 300);
    reference.PhysicalWidth = static_cast<VCOM::Byte2Type>(width300 * r / 300);
    reference.PrintableHeight = height300 * r / 300;

    page.HPERasterFormat = 13;  // CMYK binary
    page.HorizontalInputResolution = static_cast<VCOM::Byte2Type>(across);
    page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(down);
    const std::uint32_t part = across > 600 ? Pick(rng, 0, across / 600 - 1) : 0;  // less than a 600-dpi pixel
    page.LeftMargin = left300 * static_cast<std::int32_t>(across / 300);
    page.TopMargin = top300 * static_cast<std::int32_t>(down / 300);
    page.LeftOverSprayPixels = static_cast<VCOM::Byte2Type>(overspray300 * across / 300 + part);
    page.PhysicalWidth = static_cast<VCOM::Byte2Type>(width300 * across / 300 + part);
    page.PrintableHeight = height300 * down / 300;
    SCOPED_TRACE(Describe(page) + " against " + Describe(reference));
    const Placed got = Start(rig, page), want = Start(referenceRig, reference);
    ASSERT_EQ(got.leftUnits, want.leftUnits);
    ASSERT_EQ(got.topUnits, want.topUnits);
    ASSERT_EQ(got.left, want.left);
    ASSERT_EQ(got.top, want.top);
    ASSERT_EQ(got.carriageLtoR, want.carriageLtoR);
    ASSERT_EQ(got.carriageRtoL, want.carriageRtoL);
    ASSERT_EQ(got.slot2, want.slot2);
    ASSERT_EQ(got.paperWidth, want.paperWidth);
    ASSERT_EQ(got.offset, want.offset);
    if (page.EdgeToEdge) ASSERT_EQ(got.loadMode, want.loadMode);
    // The contone page at quick print on glossy paper counts its own rows
    // for the height limit, not 600-dpi ones (the table of the page
    // commands' tests has the pre-separated page's rows there).
    const bool quickGlossy = page.PrintQuality == PQ_QUICK_PRINT && page.MediaType == MT_GLOSSY;
    if (!quickGlossy) ASSERT_EQ(got.shortPage, want.shortPage);
  }
}

}  // namespace
