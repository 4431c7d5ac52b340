// The raster path: start-page command, lines sent directly or in bands of
// whole lines or planes, missing lines filled, plane geometry, dot counts
// and page ends; checked against bytes worked out from the raster command
// rules, and coded planes rebuilt by a decoder written from the row-code
// rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "CommandRig.h"
#include "printmode/command/RowScans.h"

namespace {

using command_test::BE16;
using command_test::Bytes;
using command_test::CommandRig;
using command_test::PlainPage;

std::uint32_t BE32(const Bytes& b, std::size_t at) { return (BE16(b, at) << 16) | BE16(b, at + 2); }

#if defined(VSD_FAMILY_M)
constexpr std::uint32_t kDefaultBand = 32;
#else
constexpr std::uint32_t kDefaultBand = 16;
#endif

// A raster page of 1000 pixels, 3 + 1 planes (rows up to 500 bytes).
PrinterCommand::tagPrinterCmdPageInfo RasterPage() {
  auto p = PlainPage(0);
  p.LeftMargin = 10;
  p.TopMargin = 20;
  p.DescriptorInfo.Slot1VerticalInputRes = 600;
  return p;
}

struct RasterRig : CommandRig {
  // band: "NumberRastersToBuffer"; byLines: "SendDataByRasters".
  RasterRig(int band, int byLines = 0, int compress = 1,
            PrinterCommand::tagPrinterCmdPageInfo page = RasterPage()) {
    if (band >= 0) debug.SetProperty("NumberRastersToBuffer", band, "EPrintCommandGenerator");
    debug.SetProperty("SendDataByRasters", byLines, "EPrintCommandGenerator");
    debug.SetProperty("CompressRasters", compress, "EPrintCommandGenerator");
    EXPECT_EQ(pcl.StartPage(&page), 1u);
    start = Take();
  }
  std::uint32_t Line(std::uint32_t row, const Bytes& line, std::uint32_t first = 0, std::uint32_t end = 1000) {
    Bytes copy = line;
    return pcl.SendRasterToPrinter(0, row, first, end, 1000, static_cast<std::uint32_t>(copy.size()), copy.data());
  }
  std::vector<Bytes> start;
};

Bytes Items(std::initializer_list<std::pair<int, int>> items, std::uint32_t length) {
  Bytes b = {0x1B, 0x23, 0x01, 0x00, 0, 0, std::uint8_t(length >> 8), std::uint8_t(length), 0x00, 0x1C};
  for (const auto& [number, value] : items)
    b.insert(b.end(), {std::uint8_t(number >> 8), std::uint8_t(number), 0x02, std::uint8_t(value >> 8),
                       std::uint8_t(value)});
  return b;
}

TEST(RasterPath, StartPageCommand) {
  RasterRig rig(-1);
  ASSERT_EQ(rig.start.size(), 2u);
  EXPECT_EQ(rig.start[0].size(), 86u);  // job information first
#if defined(VSD_FAMILY_M)
  const Bytes want = Items({{1, 12}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 1}, {8, 2}, {9, 2550}, {10, 0},
                            {11, 1000}, {34, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 10}, {19, 20},
                            {20, 2000}, {21, 1000}, {22, 2000}, {23, 1000}, {24, 0}, {36, 32}, {26, 1}, {30, 3},
                            {38, 0}},
                           150);
#else
  const Bytes want = Items({{1, 12}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}, {7, 1}, {8, 2}, {9, 2550}, {10, 0},
                            {11, 1000}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 10}, {19, 20},
                            {20, 2000}, {21, 1000}, {22, 2000}, {23, 1000}, {24, 0}, {25, 0}, {26, 1}, {30, 3},
                            {34, 0}, {36, 16}, {38, 0}},
                           160);
#endif
  EXPECT_EQ(rig.start[1], want);
  EXPECT_EQ(rig.pcl.m_b4RasterWidth, 1000u);
}

// The value of item `number` in a start-page command.
int Item(const Bytes& cmd, int number) {
  for (std::size_t at = 10; at + 5 <= cmd.size(); at += 5)
    if (static_cast<int>(BE16(cmd, at)) == number) return static_cast<int>(BE16(cmd, at + 3));
  return -1;
}

TEST(RasterPath, StartPageItemsOfQuickGlossyPages) {
  auto page = RasterPage();
  page.PrintQuality = PQ_QUICK_PRINT;
  page.MediaType = MT_GLOSSY;
  page.DescriptorInfo.Slot1VerticalInputRes = 1200;  // vertical factor 2
  page.DuplexType = tagHPEDuplexType(2);
  page.DuplexDryTimeDelay = tagHPEDuplexDryTimeDelayType(1);
  page.PaperCharacteristics = tagHPEPaperCharacteristicsType(2);
  page.EdgeToEdge = 1;
  page.PaperTrayLocation = PT_PRINTER_SELECTED;
  page.PageIntent = PI_PHOTO;
  RasterRig rig(-1, 0, 1, page);
  const Bytes& cmd = rig.start.at(1);
  EXPECT_EQ(Item(cmd, 9), 5100);   // not halved at quick print
  EXPECT_EQ(Item(cmd, 11), 2000);
  EXPECT_EQ(Item(cmd, 18), 20);    // doubled
  EXPECT_EQ(Item(cmd, 21), 2000);
  EXPECT_EQ(Item(cmd, 23), 2000);
  EXPECT_EQ(Item(cmd, 19), 20 * 2 * 2);  // vertical factor 2, f = 2
  EXPECT_EQ(Item(cmd, 20), 2000 * 2 * 2);
  EXPECT_EQ(Item(cmd, 22), 2000 * 2 * 2);
  EXPECT_EQ(Item(cmd, 6), 2);
  EXPECT_EQ(Item(cmd, 3), 3);
  EXPECT_EQ(Item(cmd, 5), 3);
  EXPECT_EQ(Item(cmd, 8), 1);
  EXPECT_EQ(Item(cmd, 26), 0);
  EXPECT_EQ(Item(cmd, 34), 1);
  EXPECT_EQ(Item(cmd, 4), 2);
#if defined(VSD_FAMILY_M)
  EXPECT_EQ(Item(cmd, 38), 0);
#else
  EXPECT_EQ(Item(cmd, 38), 0xFFFE);
#endif
  EXPECT_EQ(rig.pcl.m_b2ResolutionFactor, 2);
  EXPECT_EQ(rig.pcl.m_fRasterDuplex, 1u);
  EXPECT_EQ(rig.pcl.m_b4RasterWidth, 2000u);
}

// Above quick print the factors count from a page at 600 dpi; glossy paper
// also takes normal-quality pages at 300 dpi, which the halftoning widens to
// the mode's input resolution across. Such a page's lines (and its rows)
// are twice what the factors say, where it comes at 300: its sizes double
// across or down, and its physical width or printable height are sent in
// 300-dpi units as they come, not halved. The page: 1000 x 2000 pixels,
// physical width 5100, margins 10 and 20, three planes.
TEST(RasterPath, StartPageItemsOfNormalGlossyPagesAt300) {
  struct Case {
    std::uint32_t across, down;      // the page's input resolutions
    std::uint32_t modeAcross, modeDown;  // the mode's slot-1 input resolutions
    int item9, item11, item18, item19, item20, item21;
  };
  // hf = modeAcross / 600 and vf = modeDown / 600, each doubled where the
  // page comes at 300: item 9 = 5100 or 5100 / 2, item 11 = 2000 or
  // 2000 / 2, item 18 = 10 x across factor, item 19 = 20 x down factor,
  // item 20 = 2000 x down factor, item 21 = 1000 x across factor.
  const Case cases[] = {
      {300, 300, 2400, 2400, 5100, 2000, 80, 160, 16000, 8000},  // 2400 dpi both ways
      {300, 300, 1200, 2400, 5100, 2000, 40, 160, 16000, 4000},  // 1200 across, 2400 down
      {300, 300, 1200, 1200, 5100, 2000, 40, 80, 8000, 4000},
      {300, 600, 2400, 2400, 5100, 1000, 80, 80, 8000, 8000},    // 300 across alone
      {600, 300, 2400, 2400, 2550, 2000, 40, 160, 16000, 4000},  // 300 down alone
      {600, 600, 2400, 2400, 2550, 1000, 40, 80, 8000, 4000},    // as the factors say
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.across) + " x " + std::to_string(c.down) + " into " +
                             std::to_string(c.modeAcross) + " x " + std::to_string(c.modeDown);
    auto page = RasterPage();
    page.MediaType = MT_GLOSSY;
    page.HorizontalInputResolution = static_cast<VCOM::Byte2Type>(c.across);
    page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(c.down);
    page.DescriptorInfo.FileType = 11;
    page.DescriptorInfo.Slot2NumberOfPlanes = 0;
    page.DescriptorInfo.Slot1HorizontalInputRes = page.DescriptorInfo.Slot2HorizontalInputRes = c.modeAcross;
    page.DescriptorInfo.Slot1VerticalInputRes = page.DescriptorInfo.Slot2VerticalInputRes = c.modeDown;
    RasterRig rig(0, 0, 1, page);  // lines sent as they come
    const Bytes& cmd = rig.start.at(1);
    EXPECT_EQ(Item(cmd, 9), c.item9) << what;
    EXPECT_EQ(Item(cmd, 11), c.item11) << what;
    EXPECT_EQ(Item(cmd, 18), c.item18) << what;
    EXPECT_EQ(Item(cmd, 19), c.item19) << what;
    EXPECT_EQ(Item(cmd, 20), c.item20) << what;
    EXPECT_EQ(Item(cmd, 22), c.item20) << what;
    EXPECT_EQ(Item(cmd, 21), c.item21) << what;
    EXPECT_EQ(Item(cmd, 23), c.item21) << what;
    EXPECT_EQ(rig.pcl.m_b4RasterWidth, static_cast<std::uint32_t>(c.item21)) << what;
    // A line of the page's width in its three planes is taken, one a byte
    // wider in each plane is not.
    const std::uint32_t lineBytes = static_cast<std::uint32_t>(c.item21) / 8 * 3;
    EXPECT_EQ(rig.Line(0, Bytes(lineBytes, 0x5A)), 1u) << what;
    EXPECT_EQ(rig.Line(1, Bytes(lineBytes + 3, 0x5A)), 0u) << what;
  }
}

// The sub-family whose items 19 and 20 leave out the length factor.
#if defined(VSD_FAMILY_Q)
constexpr int kUnscaledSubFamily = 38;
#elif defined(VSD_FAMILY_M)
constexpr int kUnscaledSubFamily = 39;
#else
constexpr int kUnscaledSubFamily = 41;
#endif

// The sub-family whose items 19 and 20 leave out the length factor (outside
// two modes) leaves out the doubling down of a page at 300 dpi there too,
// as it does for the quick glossy page; item 22 still counts the rows the
// page sends. Page and mode as above: 300 x 300 into 2400 x 2400, top
// margin 20, printable height 2000.
TEST(RasterPath, StartPageLengthItemsOfNormalGlossyPagesAt300InTheUnscaledSubFamily) {
  auto page = RasterPage();
  page.MediaType = MT_GLOSSY;
  page.HorizontalInputResolution = page.VerticalInputResolution = 300;
  page.PrinterSubFamily = tagPrinterSubFamily(kUnscaledSubFamily);
  page.DescriptorInfo.CMYKBinaryDescriptor = tagBinaryCMYKDescriptor(81);
  page.DescriptorInfo.FileType = 11;
  page.DescriptorInfo.Slot2NumberOfPlanes = 0;
  page.DescriptorInfo.Slot1HorizontalInputRes = page.DescriptorInfo.Slot2HorizontalInputRes = 2400;
  page.DescriptorInfo.Slot1VerticalInputRes = page.DescriptorInfo.Slot2VerticalInputRes = 2400;
  RasterRig rig(0, 0, 1, page);
  const Bytes& cmd = rig.start.at(1);
  EXPECT_EQ(Item(cmd, 11), 2000);
  EXPECT_EQ(Item(cmd, 19), 20 * 4);
  EXPECT_EQ(Item(cmd, 20), 2000 * 4);
  EXPECT_EQ(Item(cmd, 22), 2000 * 4 * 2);
  EXPECT_EQ(Item(cmd, 21), 1000 * 4 * 2);
}

// Pre-separated binary lines come on the mode's grid (the settings object
// admits such a page only at the mode's input resolutions), so the start
// page tells of them as they are: the page's width across (items 21, 23 and
// every plane command's pixels), its height down (items 20, 22), its
// margins unscaled (items 18, 19). A contone page of the same record is
// widened by the halftoning and keeps the factors: across hf x m, down
// vf x f (items 19 and 20 without f in the unscaled sub-family). Rows at
// 300 dpi (quick print at 300 x 300) are the rows a contone page of that
// mode sends as well, one a line: binary ones are counted as those are,
// down by vf x f, across as they come. Items 9 and 11 count 300-dpi
// pixels: a contone page's physical width and printable height as they come
// at quick print, halved above it; a pre-separated page's at its own grid,
// 300 / grid each, rounded down (5100 at 2400 dpi is 637). The page: 1000 x
// 2000 pixels, physical width 5100, margins 10 and 20, colour and black
// (3 + 1 planes).
TEST(RasterPath, StartPageOfPreSeparatedPagesTellsOfTheLinesAsTheyCome) {
  struct Case {
    const char* what;
    tagHPEOutputPrintQualityType quality;
    tagHPEMediaType media;
    std::uint32_t across, down;  // the mode's input resolutions, also the binary page's
    int subFamily;
    // Contone items 18 to 23 by the factors.
    int item18, item19, item20, item21, item22;
    bool rowsOfContone;  // binary rows counted as contone ones (items 19, 20, 22)
  };
  const Case cases[] = {
      // hf 2, vf 2, m 1, f 1.
      {"better, 1200 x 1200", PQ_BETTER, MT_PLAIN, 1200, 1200, 0, 20, 40, 4000, 2000, 4000, false},
      // hf 4, vf 2.
      {"best, 2400 x 1200", PQ_BEST, MT_COATED, 2400, 1200, 0, 40, 40, 4000, 4000, 4000, false},
      // hf 1, vf 1, f 2 (quick print off glossy paper).
      {"draft, 300 x 600", PQ_QUICK_PRINT, MT_PLAIN, 300, 600, 0, 10, 40, 4000, 1000, 4000, false},
      // The same, items 19 and 20 without f.
      {"draft, 300 x 600, unscaled sub-family", PQ_QUICK_PRINT, MT_PLAIN, 300, 600, kUnscaledSubFamily, 10, 20, 2000,
       1000, 4000, false},
      // hf 1, m 2, vf 1, f 2 (quick print on glossy paper): 1200 x 1200
      // binary lines, contone ones at 300.
      {"draft glossy, 1200 x 1200", PQ_QUICK_PRINT, MT_GLOSSY, 1200, 1200, 0, 40, 80, 8000, 4000, 8000, false},
      // hf 1, vf 1, f 2: rows at 300 dpi, binary and contone alike.
      {"draft, 300 x 300", PQ_QUICK_PRINT, MT_PLAIN, 300, 300, 0, 10, 40, 4000, 1000, 4000, true},
      {"draft, 300 x 300, unscaled sub-family", PQ_QUICK_PRINT, MT_PLAIN, 300, 300, kUnscaledSubFamily, 10, 20, 2000,
       1000, 4000, true},
      // hf 1, vf 1, f 2: a mode of 600-dpi lines at quick print.
      {"draft, 600 x 600", PQ_QUICK_PRINT, MT_PLAIN, 600, 600, 0, 10, 40, 4000, 1000, 4000, false},
  };
  for (const Case& c : cases) {
    for (const std::uint32_t format : {1u, 13u}) {  // RGB contone, CMYK binary
      const bool binary = format == 13;
      SCOPED_TRACE(std::string(c.what) + (binary ? ", binary" : ", contone"));
      auto page = RasterPage();
      page.HPERasterFormat = format;
      page.PrintQuality = c.quality;
      page.MediaType = c.media;
      page.PrinterSubFamily = tagPrinterSubFamily(c.subFamily);
      page.DescriptorInfo.CMYKBinaryDescriptor = tagBinaryCMYKDescriptor(126);
      // A contone page comes at 300 dpi at draft, else at 600.
      const std::uint32_t contoneIn = c.quality == PQ_QUICK_PRINT ? 300 : 600;
      page.HorizontalInputResolution = static_cast<VCOM::Byte2Type>(binary ? c.across : contoneIn);
      page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(binary ? c.down : contoneIn);
      page.DescriptorInfo.Slot1HorizontalInputRes = page.DescriptorInfo.Slot2HorizontalInputRes = c.across;
      page.DescriptorInfo.Slot1VerticalInputRes = page.DescriptorInfo.Slot2VerticalInputRes = c.down;
      RasterRig rig(-1, 0, 1, page);  // bands of plane commands
      const Bytes& cmd = rig.start.at(1);
      const bool quick = c.quality == PQ_QUICK_PRINT;
      EXPECT_EQ(Item(cmd, 9), binary ? static_cast<int>(5100 * 300 / c.across) : quick ? 5100 : 2550);
      EXPECT_EQ(Item(cmd, 11), binary ? static_cast<int>(2000 * 300 / c.down) : quick ? 2000 : 1000);
      const int width = binary ? 1000 : c.item21;
      EXPECT_EQ(Item(cmd, 18), binary ? 10 : c.item18);
      const bool scaledRows = !binary || c.rowsOfContone;
      EXPECT_EQ(Item(cmd, 19), scaledRows ? c.item19 : 20);
      EXPECT_EQ(Item(cmd, 20), scaledRows ? c.item20 : 2000);
      EXPECT_EQ(Item(cmd, 21), width);
      EXPECT_EQ(Item(cmd, 22), scaledRows ? c.item22 : 2000);
      EXPECT_EQ(Item(cmd, 23), width);
      EXPECT_EQ(rig.pcl.m_b4RasterWidth, static_cast<std::uint32_t>(width));
      // A band of lines of the width told, in four planes of whole bytes:
      // every plane command carries that width.
      const std::uint32_t lineBytes = static_cast<std::uint32_t>(width) / 8 * 4;
      for (std::uint32_t row = 0; row < kDefaultBand; ++row) ASSERT_EQ(rig.Line(row, Bytes(lineBytes, 0x81)), 1u);
      int planes = 0;
      for (const Bytes& command : rig.Take()) {
        if (command.size() < 24 || command[3] != 0x05) continue;
        ++planes;
        EXPECT_EQ(static_cast<int>(BE16(command, 16)), width);
      }
      EXPECT_EQ(planes, 4);
    }
  }
}

TEST(RasterPath, FileTypeAndMediaItems) {
  struct Case {
    std::int32_t fileType;
    std::uint32_t in2, media, raw;
    int item1, item4;
  };
#if defined(VSD_FAMILY_Q) || defined(VSD_FAMILY_M)
  const int glossyRaw8 = 2;
#else
  const int glossyRaw8 = 5;
#endif
  const Case cases[] = {
      {12, 600, 1, 1, 0x0C, 0}, {12, 300, 2, 1, 0x2F, 1}, {9, 600, 3, 8, 0x11, glossyRaw8},
      {25, 600, 4, 1, 25, 3},   {26, 600, 5, 1, 17, 7},   {10, 600, 6, 1, 10, 6},
  };
  for (const Case& c : cases) {
    auto page = RasterPage();
    page.DescriptorInfo.FileType = c.fileType;
    page.DescriptorInfo.Slot2HorizontalInputRes = c.in2;
    page.MediaType = tagHPEMediaType(c.media);
#if !defined(VSD_FAMILY_Q) && !defined(VSD_FAMILY_M)
    page.RawMediaType = tagHPEMediaType(c.raw);
#endif
    RasterRig rig(-1, 0, 1, page);
    EXPECT_EQ(Item(rig.start.at(1), 1), c.item1) << c.fileType;
    EXPECT_EQ(Item(rig.start.at(1), 4), c.item4) << c.media;
  }
}

const Bytes kDotCountHeader = {0x1B, 0x23, 0x01, 0x03, 0x00, 0x00, 0x00, 0x0E, 0x00, 0x01};

TEST(RasterPath, DirectModeCodesEachLineAgainstTheLastOne) {
  RasterRig rig(0);
  Bytes line(500, 0);
  line[3] = 0xFF;
  ASSERT_EQ(rig.Line(5, line, 24, 32), 1u);
  auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], (Bytes{0x1B, 0x23, 0x01, 0x01, 0, 0, 0, 25, 0, 0, 0, 5, 0, 0, 0, 1, 0x03, 0xE8, 0, 24, 0, 32, 3}));
  EXPECT_EQ(sent[1], (Bytes{0x18, 0xFF}));  // offset 3, one byte, against zeros
  EXPECT_EQ(sent[2], kDotCountHeader);
  EXPECT_EQ(sent[3], (Bytes{0, 0, 0, 8}));

  ASSERT_EQ(rig.Line(6, line, 24, 32), 1u);
  sent = rig.Take();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(BE32(sent[0], 4), 0x17u);  // an empty code: the same line again
  EXPECT_EQ(sent[0][22], 3);
  EXPECT_TRUE(sent[1].empty());
  EXPECT_EQ(sent[3], (Bytes{0, 0, 0, 8}));
}

TEST(RasterPath, WholeLineBandsFillMissingLines) {
  RasterRig rig(16, 1);
  Bytes line(400, 0x01);  // 400 dots per line
  for (std::uint32_t row = 0; row <= 4; ++row) ASSERT_EQ(rig.Line(10 + row, line, 8, 16), 1u);
  ASSERT_EQ(rig.Line(18, line, 4, 24), 1u);  // rows 15, 16, 17 missing
  EXPECT_TRUE(rig.Take().empty());
  EXPECT_EQ(rig.pcl.m_b4BufferedRasters, 9u);
  ASSERT_EQ(rig.pcl.EndPage(0), 1u);
  EXPECT_TRUE(rig.Take().empty());  // the page end waits for the next page or the document end
  ASSERT_EQ(rig.pcl.EndDocument(0), 1u);
  auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[0], (Bytes{0x1B, 0x23, 0x01, 0x01, 0x00, 0x00, 0x0E, 0x27, 0, 0, 0, 10, 0, 0, 0, 9, 0x03, 0xE8,
                            0, 4, 0, 24, 0}));  // 9 x 400 + 23 bytes, rows from 10
  Bytes data;
  for (int k = 0; k < 9; ++k) {
    const Bytes& l = (k >= 5 && k <= 7) ? Bytes(400, 0) : line;
    data.insert(data.end(), l.begin(), l.end());
  }
  EXPECT_EQ(sent[1], data);
  EXPECT_EQ(sent[2], (Bytes{0x1B, 0x23, 0x01, 0x03, 0, 0, 0, 46, 0, 9}));
  Bytes counts;
  for (int k = 0; k < 9; ++k) counts.insert(counts.end(), {0, 0, std::uint8_t((k >= 5 && k <= 7) ? 0 : 1), std::uint8_t((k >= 5 && k <= 7) ? 0 : 0x90)});
  EXPECT_EQ(sent[3], counts);
  EXPECT_EQ(sent[4], (Bytes{0x1B, 0x23, 0x01, 0x02, 0x00}));
  EXPECT_EQ(sent[5].at(1), 0x2A);  // end of job
}

TEST(RasterPath, AGapAtAFullBandStartsTheNextBandAtTheLine) {
  RasterRig rig(16, 1);
  Bytes line(400, 0x80);
  for (std::uint32_t row = 0; row < 14; ++row) ASSERT_EQ(rig.Line(row, line), 1u);
  ASSERT_EQ(rig.Line(19, line), 1u);  // expected 14: two zero lines fill the band
  auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(BE16(sent[0], 14), 16u);
  EXPECT_EQ(BE32(sent[0], 8), 0u);
  EXPECT_EQ(Bytes(sent[1].end() - 800, sent[1].end()), Bytes(800, 0));
  EXPECT_EQ(rig.pcl.m_b4BufferedRasters, 1u);
  EXPECT_EQ(rig.pcl.m_b4BandYStart, 19u);
}

// A decoder of the row codes of a coded plane: per line its length in two
// bytes, then the code against the line before (the seed).
bool DecodeBand(const Bytes& data, std::size_t lines, Bytes& seed, std::vector<Bytes>* rows) {
  std::size_t at = 0;
  for (std::size_t k = 0; k < lines; ++k) {
    if (at + 2 > data.size()) return false;
    const std::size_t n = (data[at] << 8) | data[at + 1];
    at += 2;
    std::size_t c = at, o = 0;
    at += n;
    if (at > data.size()) return false;
    while (c < at) {
      const unsigned cmd = data[c++];
      const bool run = cmd & 0x80;
      auto field = [&](unsigned v, unsigned limit) {
        std::size_t out = v;
        if (v == limit)
          while (c < at) {
            const unsigned e = data[c++];
            out += e;
            if (e != 255) break;
          }
        return out;
      };
      const std::size_t offset = field(run ? (cmd >> 5) & 3 : (cmd >> 3) & 15, run ? 3 : 15);
      const std::size_t count = field(run ? cmd & 31 : cmd & 7, run ? 31 : 7) + 1;
      o += offset;
      if (o + count > seed.size()) return false;
      if (!run) {
        std::memcpy(seed.data() + o, data.data() + c, count);
        c += count;
        o += count;
      } else {
        for (std::size_t done = 0; done < count; c += 2) {
          const std::size_t r = data[c] + 1u;
          std::memset(seed.data() + o, data[c + 1], r);
          o += r;
          done += r;
        }
      }
    }
    rows->push_back(seed);
  }
  return at == data.size();
}

TEST(RasterPath, PlaneBandsOf16With20Lines) {
  RasterRig rig(16);
  std::mt19937 rng(8);
  std::vector<Bytes> lines;
  for (int k = 0; k < 20; ++k) {
    Bytes l(400, 0);
    for (int i = 0; i < 100; ++i) l[i] = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0);  // plane 0
    for (int i = 200; i < 230; ++i) l[i] = 0x0F;                                                // plane 2
    lines.push_back(l);
  }
  for (int k = 0; k < 15; ++k) ASSERT_EQ(rig.Line(k, lines[k]), 1u);
  EXPECT_TRUE(rig.Take().empty());
  ASSERT_EQ(rig.Line(15, lines[15]), 1u);
  auto first = rig.Take();
  for (int k = 16; k < 20; ++k) ASSERT_EQ(rig.Line(k, lines[k]), 1u);
  EXPECT_TRUE(rig.Take().empty());
  rig.pcl.EndPage(0);
  rig.pcl.EndDocument(0);
  auto second = rig.Take();

  // Plane 0 and 2: header, dot counts, codes; planes 1 and 3: empty.
  ASSERT_EQ(first.size(), 3u + 1u + 3u + 1u);
  ASSERT_EQ(second.size(), 8u + 2u);
  EXPECT_EQ(second[8], (Bytes{0x1B, 0x23, 0x01, 0x02, 0x00}));
  Bytes seeds[2] = {Bytes(100, 0), Bytes(100, 0)};
  for (int band = 0; band < 2; ++band) {
    const auto& sent = band == 0 ? first : second;
    const std::size_t n = band == 0 ? 16 : 4;
    const std::size_t from = band == 0 ? 0 : 16;
    std::size_t i = 0;
    for (int plane = 0; plane < 4; ++plane) {
      const Bytes& h = sent[i++];
      EXPECT_EQ(BE32(h, 8), from);
      EXPECT_EQ(BE16(h, 14), n);
      EXPECT_EQ(h[23], plane);
      if (plane == 1 || plane == 3) {
        ASSERT_EQ(h.size(), 24u);
        EXPECT_EQ(BE32(h, 4), 24u);
        EXPECT_EQ(BE32(h, 18), 0u);
        EXPECT_EQ(h[22], 2);
        continue;
      }
      const Bytes& counts = sent[i++];
      const Bytes& data = sent[i++];
      EXPECT_EQ(h[22], 2);
      EXPECT_EQ(BE32(h, 4), 24 + 4 * n + data.size());
      std::vector<Bytes> rows;
      ASSERT_TRUE(DecodeBand(data, n, seeds[plane / 2], &rows));
      for (std::size_t k = 0; k < n; ++k) {
        const Bytes want(lines[from + k].begin() + plane * 100, lines[from + k].begin() + plane * 100 + 100);
        EXPECT_EQ(rows[k], want) << "plane " << plane << " line " << from + k;
        std::uint32_t dots = 0;
        for (auto v : want) dots += __builtin_popcount(v);
        EXPECT_EQ(BE32(counts, 4 * k), dots);
      }
      if (plane == 2) {
        EXPECT_EQ(BE16(h, 18), 0u);
        EXPECT_EQ(BE16(h, 20), 30u * 8u);
      }
    }
  }
}

// Full bands of lines as long as the page's rows, every plane coded: the
// last plane of the last line ends where the band's lines end (a plane of
// 125 bytes: a mask word and a short rest); each plane decodes back to its
// rows, the seed carried from band to band.
TEST(RasterPath, CodedPlanesOfFullLinesInFullBands) {
  RasterRig rig(3);
  std::mt19937 rng(14);
  std::vector<Bytes> lines;
  Bytes line(500, 0);
  for (int k = 0; k < 6; ++k) {
    if (k != 4)  // line 4 repeats line 3
      for (std::size_t i = 0; i < line.size();) {
        const std::size_t n = std::min<std::size_t>(1 + rng() % 90, line.size() - i);
        const int kind = static_cast<int>(rng() % 3);
        const std::uint8_t v = static_cast<std::uint8_t>(1 + rng() % 255);
        for (std::size_t j = i; j < i + n; ++j)
          if (kind != 0) line[j] = kind == 1 ? v : static_cast<std::uint8_t>(rng());
        i += n;
      }
    lines.push_back(line);
  }
  Bytes seeds[4] = {Bytes(125, 0), Bytes(125, 0), Bytes(125, 0), Bytes(125, 0)};
  for (int band = 0; band < 2; ++band) {
    for (int k = 3 * band; k < 3 * band + 3; ++k) ASSERT_EQ(rig.Line(k, lines[k]), 1u);
    const auto sent = rig.Take();
    std::size_t at = 0;
    for (std::size_t p = 0; p < 4; ++p) {
      SCOPED_TRACE(testing::Message() << "band " << band << ", plane " << p);
      ASSERT_LT(at + 2, sent.size());
      const Bytes& h = sent[at];
      const Bytes& data = sent[at + 2];
      at += 3;
      ASSERT_EQ(h.size(), 24u);
      EXPECT_EQ(h[23], p);
      EXPECT_EQ(h[22], 2);
      std::vector<Bytes> rows;
      ASSERT_TRUE(DecodeBand(data, 3, seeds[p], &rows));
      for (std::size_t k = 0; k < 3; ++k) {
        const Bytes& l = lines[3 * band + k];
        EXPECT_EQ(rows[k], Bytes(l.begin() + 125 * p, l.begin() + 125 * (p + 1))) << "line " << 3 * band + k;
      }
    }
    EXPECT_EQ(at, sent.size());
  }
}

TEST(RasterPath, PlaneExtentsAndNumbers) {
  struct Case {
    std::uint16_t slot1Planes, slot2Planes;
    std::vector<int> numbers;
  };
  const Case cases[] = {{3, 3, {0, 1, 2, 4, 5, 6}}, {0, 1, {3}}, {3, 1, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    auto page = RasterPage();
    page.DescriptorInfo.Slot1NumberOfPlanes = c.slot1Planes;
    page.DescriptorInfo.Slot2NumberOfPlanes = c.slot2Planes;
    RasterRig rig(1, 0, 0, page);
    const std::size_t planes = c.numbers.size();
    Bytes line(planes * 10, 0);
    line[0] = 0x01;                  // plane 0: first byte only
    if (planes > 1) line[19] = 0x02;  // plane 1: last byte only
    ASSERT_EQ(rig.Line(0, line), 1u);
    auto sent = rig.Take();
    std::vector<int> numbers;
    for (const Bytes& cmd : sent)
      if (cmd.size() == 24 && cmd[3] == 0x05) numbers.push_back(cmd[23]);
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(BE16(sent[0], 18), 0u);
    EXPECT_EQ(BE16(sent[0], 20), 8u);
    if (planes > 1) {
      EXPECT_EQ(BE16(sent[3], 18), 72u);  // S = E = 9
      EXPECT_EQ(BE16(sent[3], 20), 80u);
      EXPECT_EQ(sent[3][22], 0);          // raw
      EXPECT_EQ(sent[5], Bytes(line.begin() + 10, line.begin() + 20));
    }
  }
}

TEST(RasterPath, PlaneLengthsWithANarrowBlackPlane) {
  auto page = RasterPage();
  page.DescriptorInfo.Slot1HorizontalInputRes = 1200;  // q = 2
  RasterRig rig(1, 0, 0, page);
  ASSERT_EQ(rig.Line(0, Bytes(700, 0xFF)), 1u);
  auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 12u);
  const std::size_t lengths[4] = {200, 200, 200, 100};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(sent[3 * p + 2].size(), lengths[p]) << p;
    EXPECT_EQ(BE32(sent[3 * p], 4), 24u + 4u + lengths[p]) << p;
  }
}

TEST(RasterPath, PageEnds) {
  {
    auto page = RasterPage();
    page.DuplexType = tagHPEDuplexType(2);
    RasterRig rig(16, 0, 1, page);
    rig.pcl.EndPage(0);
    EXPECT_EQ(rig.Take(), (std::vector<Bytes>{{0x1B, 0x23, 0x01, 0x02, 0x02}}));
  }
  {
    RasterRig rig(16);
    ASSERT_EQ(rig.Line(0, Bytes(400, 1)), 1u);
    rig.pcl.EndPage(1);  // aborted: the held line is dropped
    EXPECT_EQ(rig.Take(), (std::vector<Bytes>{{0x1B, 0x23, 0x01, 0x02, 0x01}}));
    rig.pcl.EndDocument(1);
    EXPECT_TRUE(rig.Take().empty());
  }
  {
    // A second raster page ends the first after its job information.
    RasterRig rig(16);
    rig.pcl.EndPage(0);
    auto page = RasterPage();
    ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
    auto sent = rig.Take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].size(), 86u);
    EXPECT_EQ(sent[1], (Bytes{0x1B, 0x23, 0x01, 0x02, 0x02}));
    EXPECT_EQ(Bytes(sent[2].begin(), sent[2].begin() + 4), (Bytes{0x1B, 0x23, 0x01, 0x00}));
  }
}

TEST(RasterPath, DefaultBandAndRefusedLines) {
  RasterRig rig(-1);
  EXPECT_EQ(rig.pcl.m_b4NumberRastersToBuffer, kDefaultBand);
  EXPECT_EQ(rig.Line(0, Bytes(501, 1)), 0u);  // longer than the page's rows
  ASSERT_EQ(rig.Line(1, Bytes(400, 1)), 1u);
  EXPECT_EQ(rig.Line(2, Bytes(300, 1)), 0u);  // not the band's length
  EXPECT_EQ(rig.pcl.m_b4BufferedRasters, 1u);
  EXPECT_TRUE(rig.Take().empty());

  CommandRig outside;  // no raster page started
  Bytes line(10, 1);
  EXPECT_EQ(outside.pcl.SendRasterToPrinter(0, 0, 0, 80, 80, 10, line.data()), 0u);
}

TEST(RasterPath, BandSizesThatWouldWrapFailThePageBeforeSending) {
  for (int band : {70000, 0x7FFFFFFF}) {
    CommandRig rig;
    rig.debug.SetProperty("NumberRastersToBuffer", band, "EPrintCommandGenerator");
    auto page = RasterPage();
    EXPECT_EQ(rig.pcl.StartPage(&page), 0u) << band;
    EXPECT_TRUE(rig.Take().empty()) << band;
  }
}

// Dot counts of any length from any start within a word, against a count
// of every bit; lengths past the point where partial sums are gathered.
TEST(RasterPath, DotCountsOfAnyLengthAndStart) {
  const bool wide = row_scans::WideScans();
  for (bool plain : {true, false}) {  // the plain count, and the wide one where the processor has it
    if (!row_scans::UsePlainRowScans(plain)) continue;
    std::mt19937 rng(12);
    for (int full = 0; full < 2; ++full) {  // random bytes, then every bit set
      Bytes data(2100, 0xFF);
      if (full == 0)
        for (auto& b : data) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0xFF : rng());
      for (std::size_t bytes = 0; bytes <= 2090; bytes += bytes < 300 ? 1 : 37) {
        for (std::size_t start = 0; start < 8; ++start) {
          std::uint32_t want = 0;
          for (std::size_t i = 0; i < bytes; ++i)
            for (int bit = 0; bit < 8; ++bit) want += (data[start + i] >> bit) & 1;
          ASSERT_EQ(AmbrillPrinterCommand::CountRasterDots(static_cast<std::uint32_t>(bytes), data.data() + start),
                    want)
              << bytes << " bytes from " << start << (full ? ", every bit set" : "") << (plain ? ", plain" : ", wide");
        }
      }
    }
  }
  row_scans::UsePlainRowScans(!wide);
}

// The extent and dot counts of each plane in bands of random sparse lines,
// for plane lengths around the word size, against a byte-by-byte walk of
// the lines: first non-zero byte, the byte after the last one (the last
// byte itself when that is non-zero), dots per line.
TEST(RasterPath, PlaneExtentsAndCountsOfRandomBands) {
  std::mt19937 rng(13);
  const std::uint32_t kLines = 3;
  for (std::size_t lp : {1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 25u, 40u, 125u}) {
    for (int trial = 0; trial < 12; ++trial) {
      RasterRig rig(kLines, 0, 0);
      std::vector<Bytes> lines;
      for (std::uint32_t k = 0; k < kLines; ++k) {
        Bytes line(4 * lp, 0);
        const int marks = static_cast<int>(rng() % 4);
        for (int m = 0; m < marks; ++m) line[rng() % line.size()] = static_cast<std::uint8_t>(1 + rng() % 255);
        lines.push_back(line);
        ASSERT_EQ(rig.Line(k, line), 1u);
      }
      const auto sent = rig.Take();
      std::size_t at = 0;
      for (std::size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(testing::Message() << "plane length " << lp << ", trial " << trial << ", plane " << p);
        std::size_t s = lp, e = 0;
        std::uint32_t total = 0;
        Bytes counts;
        for (const Bytes& line : lines) {
          const std::uint8_t* plane = line.data() + p * lp;
          std::size_t first = 0, last = lp;
          while (first < lp && plane[first] == 0) ++first;
          std::size_t end = 0;
          if (first < lp) {
            while (plane[last - 1] == 0) --last;
            end = last == lp ? lp - 1 : last;
          }
          std::uint32_t dots = 0;
          for (std::size_t i = 0; i < lp; ++i) dots += __builtin_popcount(plane[i]);
          counts.insert(counts.end(), {0, 0, std::uint8_t(dots >> 8), std::uint8_t(dots)});
          s = std::min(s, first);
          e = std::max(e, end);
          total += dots;
        }
        ASSERT_LT(at, sent.size());
        const Bytes& h = sent[at++];
        ASSERT_EQ(h.size(), 24u);
        if (total == 0) {
          EXPECT_EQ(BE32(h, 18), 0u);
          continue;
        }
        EXPECT_EQ(BE16(h, 18), s * 8);
        EXPECT_EQ(BE16(h, 20), e == s ? s * 8 + 8 : e * 8);
        ASSERT_LT(at + 1, sent.size());
        EXPECT_EQ(sent[at], counts);
        Bytes rows;  // uncoded: the plane's rows one after the other
        for (const Bytes& line : lines) rows.insert(rows.end(), line.begin() + p * lp, line.begin() + (p + 1) * lp);
        EXPECT_EQ(sent[at + 1], rows);
        at += 2;
      }
      EXPECT_EQ(at, sent.size());
    }
  }
}

}  // namespace
