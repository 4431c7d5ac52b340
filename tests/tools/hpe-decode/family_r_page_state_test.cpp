// Family r in raster mode, two pages in one document: page B printed after a
// wider, denser page A goes out exactly as B printed alone, from its job
// information and its raster start page on, and decodes to B's own dots;
// A keeps its dots too. Every raster page starts from blank seed rows and
// an empty band, so nothing of A reaches B's commands.
//
// What does lie between B's job information and B's raster start page is
// the end of page A: a page end leaves the raster page open, and the next
// page start sends its job information first, then the held last band of
// the open page (coded against that page's own seed rows) and its
// end-page command with "more pages" (02), then its own raster start page.
// A page whose height fills whole bands leaves only that end-page command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FamilyRRig.h"
#include "SamplePage.h"

namespace {

using hpedecode::Command;
using hpedecode::CommandKind;
using hpedecode::testing::Bytes;
using hpedecode::testing::Job;
using hpedecode::testing::Mode;
using FamilyRPageState = hpedecode::testing::FamilyRRig;

constexpr uint32_t kBandLines = 16;  // the engine's default band of raster lines

std::vector<Command> Commands(const Bytes& out) {
  std::vector<Command> commands;
  std::string error;
  EXPECT_TRUE(hpedecode::ReadCommands(out.data(), out.size(), commands, error)) << error;
  return commands;
}

// The index of the first command of `kind` at or after `from`; size() when
// there is none.
size_t Find(const std::vector<Command>& c, CommandKind kind, size_t from = 0) {
  while (from < c.size() && c[from].kind != kind) ++from;
  return from;
}

// The index of the last command of `kind`; size() when there is none.
size_t FindLast(const std::vector<Command>& c, CommandKind kind) {
  for (size_t k = c.size(); k > 0; --k) {
    if (c[k - 1].kind == kind) return k - 1;
  }
  return c.size();
}

// A page's lines: the bytes of a pre-separated page of `planes` planes of
// `width` dots, or of an RGB page, `height` lines; `dense` fills them with
// a busy pattern, else with the sample photo (RGB) or the feature page
// below a first line of one dot per plane.
Bytes Lines(bool rgb, uint32_t width, uint32_t height, uint32_t planes, bool dense) {
  if (!rgb) {
    const hpedecode::testing::PlaneLayout layout = hpedecode::testing::Layout(width, planes);
    if (!dense) {
      // A first line of one dot per plane codes as a short difference from
      // a blank seed row and shows a seed row that is not blank.
      Bytes page = hpedecode::testing::FeaturePage(layout, height);
      std::fill(page.begin(), page.begin() + layout.LineBytes(), 0);
      for (uint32_t p = 0; p < planes; ++p) page[layout.Offset(p) + 1] = 0x10;
      return page;
    }
    Bytes page(uint64_t{height} * layout.LineBytes());
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 37 + (i >> 5));
    return page;
  }
  Bytes page(uint64_t{width} * 3 * height);
  for (uint32_t y = 0; y < height; ++y) samplepage::PhotoLine(width, height, y, page.data() + uint64_t{y} * width * 3);
  if (dense) {
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(page[i] / 3 + i % 7);
  }
  return page;
}

TEST_F(FamilyRPageState, PageAfterAnotherGoesOutAsAloneAndDecodesToItsOwnDots) {
  const struct Case {
    const char* name;
    bool rgb;
    Job job;
    uint32_t planes;  // of a pre-separated page
    uint32_t widthA, heightA, widthB, heightB;
    uint32_t rowsPerLine;  // raster rows the mode prints per input line
  } kCases[] = {
      // Four equal 1200-dpi planes, A's last band held over to B's start.
      {"pre-separated CMYK, A ends within a band", false, {}, 4, 616, 45, 208, 80, 1},
      {"pre-separated CMYK, A fills whole bands", false, {}, 4, 616, 48, 208, 80, 1},
      // The default colour mode: halftoned, two 1200-dpi rows per 600-dpi
      // line, colour planes twice as wide as black's.
      {"halftoned colour, A ends within a band", true, {RF_RGBCONTONE_RGBRGB, PQ_NORMAL, MT_PLAIN, 600, 600, CT_K}, 0,
       301, 37, 203, 40, 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes a = Lines(c.rgb, c.widthA, c.heightA, c.planes, true);
    const Bytes b = Lines(c.rgb, c.widthB, c.heightB, c.planes, false);
    const uint32_t rowBytesA = c.rgb ? 3 * c.widthA : c.planes * c.widthA / 8;
    const uint32_t rowBytesB = c.rgb ? 3 * c.widthB : c.planes * c.widthB / 8;
    const Sheet sheetA{c.widthA, c.heightA, rowBytesA, &a}, sheetB{c.widthB, c.heightB, rowBytesB, &b};

    auto print = [&](const std::vector<Sheet>& sheets, std::vector<hpedecode::Page>& pages) {
      Fresh();
      Configure(Mode::kRaster, !c.rgb);
      PrintDocument(c.job, sheets);
      pages = DecodeAll();
      return Commands(out_);
    };
    std::vector<hpedecode::Page> alonePagesA, alonePagesB, bothPages;
    const std::vector<Command> aloneA = print({sheetA}, alonePagesA);
    const std::vector<Command> aloneB = print({sheetB}, alonePagesB);
    const std::vector<Command> both = print({sheetA, sheetB}, bothPages);
    if (HasFatalFailure()) return;

    // B's commands: its job information, then from its raster start page
    // to the end of the document, byte for byte as when printed alone.
    const size_t infoB = FindLast(both, CommandKind::kJobInformation);
    const size_t startB = Find(both, CommandKind::kRasterStartPage, infoB);
    ASSERT_EQ(Find(aloneB, CommandKind::kJobInformation), 0u);
    ASSERT_EQ(Find(aloneB, CommandKind::kRasterStartPage), 1u);
    ASSERT_LT(startB, both.size());
    EXPECT_EQ(both[infoB].bytes, aloneB[0].bytes);
    ASSERT_EQ(both.size() - startB, aloneB.size() - 1);
    for (size_t k = startB; k < both.size(); ++k) {
      EXPECT_EQ(both[k].bytes, aloneB[k - startB + 1].bytes) << "command " << k << ": " << hpedecode::Describe(both[k]);
    }

    // Between them: A's held last band, as A alone sends it at its end,
    // and A's end-page command with more pages to come.
    const uint32_t rowsA = c.heightA * c.rowsPerLine, heldLines = rowsA % kBandLines;
    const size_t endA = startB - 1;
    ASSERT_EQ(both[endA].kind, CommandKind::kRasterEndPage);
    EXPECT_EQ(both[endA].bytes, (std::vector<uint8_t>{0x1B, 0x23, 0x01, 0x02, 0x02}));
    const size_t lastEndA = FindLast(aloneA, CommandKind::kRasterEndPage);
    size_t tailA = lastEndA;
    while (tailA > 0 && aloneA[tailA - 1].kind == CommandKind::kRasterPlane &&
           hpedecode::Be32(aloneA[tailA - 1].bytes, 8) == rowsA - heldLines && heldLines != 0)
      --tailA;
    ASSERT_EQ(endA - infoB - 1, lastEndA - tailA);
    for (size_t k = infoB + 1; k < endA; ++k) {
      EXPECT_EQ(both[k].kind, CommandKind::kRasterPlane);
      EXPECT_EQ(hpedecode::Be16(both[k].bytes, 14), heldLines);
      EXPECT_EQ(both[k].bytes, aloneA[tailA + k - infoB - 1].bytes) << "command " << k;
    }
    if (heldLines != 0) {
      EXPECT_GT(endA, infoB + 1);
    }

    // Each page decodes to its own dots.
    ASSERT_EQ(alonePagesA.size(), 1u);
    ASSERT_EQ(alonePagesB.size(), 1u);
    ASSERT_EQ(bothPages.size(), 2u);
    EXPECT_EQ(bothPages[0].lines, alonePagesA[0].lines);
    EXPECT_EQ(bothPages[0].planes, alonePagesA[0].planes);
    EXPECT_EQ(bothPages[1].lines, alonePagesB[0].lines);
    EXPECT_EQ(bothPages[1].planes, alonePagesB[0].planes);
  }
}

}  // namespace
