// Job, paper and page information, pre-position and plane counts, checked
// against bytes worked out by hand from the command layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "CommandRig.h"

namespace {

using command_test::BE16;
using command_test::Bytes;
using command_test::CommandRig;
using command_test::LE16;
using command_test::PlainPage;

TEST(JobInformation, GoldenForAFamily4SwathPage) {
  CommandRig rig;
  auto page = PlainPage();
  page.LeftMargin = 10;
  page.TopMargin = 20;
  page.NonDraftHorizontalAlignment = 300;  // above the limit: sent as 224
  page.NonDraftVerticalAlignment = 2;
  page.Slot1DraftBidiAlignment = 30;
  page.Slot2DraftBidiAlignment = 50;
  page.Slot1NonDraftBidi[0] = 50;
  page.Slot1NonDraftBidi[1] = 40;
  page.Slot1NonDraftBidi[2] = 30;
  page.Slot2NonDraftBidi[0] = page.Slot2NonDraftBidi[1] = page.Slot2NonDraftBidi[2] = 60;
  page.Slot1_EvenNozzleOffsetAdjustLTOR = 1;
  page.Slot1_EvenNozzleOffsetAdjustRTOL = -1;
  page.Slot1_OddNozzleOffsetAdjustLTOR = 2;
  page.Slot1_OddNozzleOffsetAdjustRTOL = -2;
  page.Slot2_EvenNozzleOffsetAdjustLTOR = 3;
  page.Slot2_EvenNozzleOffsetAdjustRTOL = -3;
  page.Slot2_OddNozzleOffsetAdjustLTOR = 4;
  page.Slot2_OddNozzleOffsetAdjustRTOL = -4;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 3u);

  // Left margin 10 x 8 = 80, top 20 x 16 = 320; slot-1 start = black head
  // offset 5368 + 80 + (224 - 112) = 5560; right to left it moves by the
  // bidi value 50 less half its range 40: 5570.
  const Bytes golden = {
      0x1B, 0x2A, 0x81, 0x00, 0x56, 'N',  'S',  0x00,  // header, sub-family 0
      0x0C, 0x00, 0x58, 0x02, 0x04, 0x00,              // file type 12, 600 dpi, 4 planes
      0xE8, 0x03, 0xD0, 0x07, 0x01, 0x00,              // width 1000, height 2000, 1 bit
      0x50, 0x00, 0x50, 0x00, 0x00, 0x00,              // left 80, top 320 >> 2, 0
      0xE0, 0x00, 0x02, 0x00, 0x3C, 0x00,              // horizontal 224, vertical 2, slot-2 bidi 60
      0x32, 0x00, 0x08, 0x00, 0x32, 0x00,              // slot-1 bidi 50, skew 8, slot-2 draft 50
      0x1E, 0x00, 0x58, 0x02, 0x00, 0x00,              // slot-1 draft 30, vertical res 600, 0
      0xB8, 0x15, 0xC2, 0x15,                          // starts 5560, 5570
      0x61, 0x00, 0x37, 0x00, 0x00, 0x00,              // colour offsets 97, 55, 0
      0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0xFE, 0xFF,  // slot-1 nozzle adjustments
      0x58, 0x02, 0xE8, 0x03, 0x00, 0x00,              // slot-2 res, width again, 0
      0x50, 0x00, 0x50, 0x00,                          // left margin twice
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // slot-2 colour offsets
      0x03, 0x00, 0xFD, 0xFF, 0x04, 0x00, 0xFC, 0xFF,  // slot-2 nozzle adjustments
  };
  ASSERT_EQ(golden.size(), 86u);
  EXPECT_EQ(sent[0], golden);
}

TEST(JobInformation, ModeLettersGlossyBidiAndFileType10) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrinterSubFamily = tagPrinterSubFamily(7);
  page.MediaType = MT_GLOSSY;
  page.Slot1NonDraftBidi[0] = 50;
  page.DescriptorInfo.FileType = 10;
  page.DescriptorInfo.Slot1VerticalRes = 1200;
  page.DescriptorInfo.Slot2VerticalRes = 300;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  const Bytes job = rig.Take().at(0);
  EXPECT_EQ(job[5], 'R');
  EXPECT_EQ(job[6], 'R');
  // Glossy: the slot-1 value gets -4 (adjustment) and is sent less 1.
  EXPECT_EQ(LE16(job, 32), 45u);
  EXPECT_EQ(LE16(job, 40), 300u);  // file type 10 sends the slot-2 vertical resolution
}

TEST(JobInformation, QuickDescriptorsForceNormalQuality) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrintQuality = PQ_BEST;
  page.DescriptorInfo.CMYKBinaryDescriptor = tagBinaryCMYKDescriptor(112);
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(rig.pcl.m_ePrintQuality, PQ_NORMAL);
  EXPECT_EQ(rig.Take().at(1).at(27), 1);  // paper information quality code of normal
}

TEST(PaperInformation, GoldenForAPlainPage) {
  CommandRig rig;
  auto page = PlainPage();
  page.PaperTrayLocation = PT_TRAY2;
  page.RearDistAfterInd = 100;
  page.RearDistRev = 200;
  page.TopFormAdjust = -5;
  page.DuplexDryTimeDelay = tagHPEDuplexDryTimeDelayType(3);
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 3u);
  // Plain class, sub-family 0: A 2400, B 2050, T 1285; top form 1285 - 5.
  // Dry time delay 3 gives FF FF in families q and u, 00 00 in family m.
#if defined(VSD_FAMILY_M)
  const std::uint8_t dry = 0x00;
#else
  const std::uint8_t dry = 0xFF;
#endif
  const Bytes golden = {0x1B, 0x2A, 0x07, 0x01, 0x17, 0x00, 0x00, 0x00, '2',  0x01,
                        0x09, 0x60, 0x08, 0x02, 0x00, 0x64, 0x00, 0xC8, 0x05, 0x00,
                        0x13, 0xEC, 0x00, 0x00, 0x00, dry,  dry,  0x01};
  EXPECT_EQ(sent[1], golden);
  EXPECT_EQ(sent[2], (Bytes{0x1B, 0x2A, 0x05, 0x06, 0x02, 0x00, 0x03}));
}

TEST(PaperInformation, CodesFlagsAndTray) {
  struct Case {
    std::uint32_t paper, media, subFamily, edgeToEdge, duplex, tray, res, quality;
    std::uint8_t paperCode, flags, mediaCode, trayByte, resCode, qualityCode;
  };
  // Family u numbering of the paper-size sub-families (42-45), family q's
  // (39-42) and family m's (38).
#if defined(VSD_FAMILY_M)
  const std::uint32_t bySize = 38, ironOn = 38;
  const std::uint8_t ironOnCode = 0;
#elif defined(VSD_FAMILY_Q)
  const std::uint32_t bySize = 39, ironOn = 41;
  const std::uint8_t ironOnCode = 3;
#else
  const std::uint32_t bySize = 42, ironOn = 44;
  const std::uint8_t ironOnCode = 3;
#endif
  const Case cases[] = {
      {3, 1, 0, 0, 1, 2, 300, 1, 1, 0, 0, '0', 0, 0},        // envelope
      {4, 2, 0, 1, 2, 4, 1200, 3, 3, 2 + 4, 1, '3', 2, 2},   // hagaki, edge to edge, duplex 2
      {2, 3, 0, 0, 1, 1, 2400, 4, 0, 1, 2, '0', 3, 2},       // banner on glossy
      {1, 6, 22, 0, 1, 3, 4800, 2, 2, 0, 0, '2', 3, 1},      // greeting card, sub-family 22
      {1, 6, 21, 0, 1, 3, 450, 2, 0, 0, 0, '2', 0, 1},       // greeting card elsewhere
      {9, 4, bySize, 0, 1, 3, 600, 2, 7, 0, 3, '2', 1, 1},   // size 9 gives 9 - 2
      {3, 6, bySize, 0, 1, 3, 600, 2, 1, 0, 0, '2', 1, 1},   // envelope stays 1
      {5, 6, bySize, 0, 1, 3, 600, 2, 2, 0, 0, '2', 1, 1},   // greeting card forces 2
      {1, 5, ironOn, 0, 1, 3, 600, 2, 0, 0, ironOnCode, '2', 1, 1},
      {1, 8, 0, 0, 1, 3, 600, 2, 0, 0, 2, '2', 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "paper " << c.paper << " media " << c.media << " sub-family " << c.subFamily);
    CommandRig rig;
    auto page = PlainPage();
    page.PaperCharacteristics = tagHPEPaperCharacteristicsType(c.paper);
    page.MediaType = tagHPEMediaType(c.media);
    page.PrinterSubFamily = tagPrinterSubFamily(c.subFamily);
    page.EdgeToEdge = c.edgeToEdge;
    page.DuplexType = tagHPEDuplexType(c.duplex);
    page.PaperTrayLocation = tagHPEPaperTrayLocationType(c.tray);
    page.DescriptorInfo.Slot1HorizontalRes = c.res;
    page.PrintQuality = tagHPEOutputPrintQualityType(c.quality);
    ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
    const Bytes info = rig.Take().at(1);
    EXPECT_EQ(info[5], c.paperCode);
    EXPECT_EQ(info[6], c.flags);
    EXPECT_EQ(info[7], c.mediaCode);
    EXPECT_EQ(info[8], c.trayByte);
    EXPECT_EQ(info[9], c.resCode);
    EXPECT_EQ(info[27], c.qualityCode);
  }
}

// The default distances A, B and T of each paper class, by sub-family
// group, worked out from the class rules.
struct DistanceCase {
  std::uint32_t family, subFamily, paper, media;
  std::uint32_t a, b, t;
};

void ExpectDistances(const DistanceCase& c) {
  SCOPED_TRACE(testing::Message() << "family " << c.family << " sub-family " << c.subFamily << " paper " << c.paper
                                  << " media " << c.media);
  CommandRig rig;
  auto page = PlainPage();
  page.PrinterFamily = tagPrinterFamily(c.family);
  page.PrinterSubFamily = tagPrinterSubFamily(c.subFamily);
  page.PaperCharacteristics = tagHPEPaperCharacteristicsType(c.paper);
  page.MediaType = tagHPEMediaType(c.media);
  // Quality 2 keeps the resolution factor 1; sub-families with their own
  // top-form adjustment are avoided.
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  const Bytes info = rig.Take().at(1);
  EXPECT_EQ(BE16(info, 10), c.a);
  EXPECT_EQ(BE16(info, 12), c.b);
  EXPECT_EQ(BE16(info, 18), c.t);
}

TEST(PaperInformation, DefaultDistancesByClassAndGroup) {
#if defined(VSD_FAMILY_M)
  const std::uint32_t g2 = 33, g3 = 35, l = 34;
#elif defined(VSD_FAMILY_Q)
  const std::uint32_t g2 = 33, g3 = 35, l = 34;
#else
  const std::uint32_t g2 = 35, g3 = 38, l = 37;
#endif
  const DistanceCase cases[] = {
      // envelope
      {4, 0, 3, 1, 5000, 1550, 1305},
      {4, 13, 3, 1, 4000, 1550, 1350},
      {4, g2, 3, 1, 3800, 1000, 1305},
      {4, g3, 3, 1, 5000, 1000, 1305},
      {4, l, 3, 1, 4000, 1000, 1305},
      // hagaki
      {4, 0, 4, 1, 3100, 1550, 1285},
      {4, 13, 4, 1, 2200, 1550, 1300},
      {4, g3, 4, 3, 3100, 1000, 1285},
      {4, l, 4, 1, 2200, 1000, 1285},
      // special media
      {4, 0, 1, 4, 3100, 1550, 1285},
      {4, 13, 1, 2, 2050, 1550, 1300},
      {4, 13, 1, 4, 2200, 1550, 1300},
      {4, g2, 1, 3, 3800, 1000, 1285},
      {4, g3, 1, 2, 2650, 1000, 1255},
      {4, l, 1, 6, 2200, 1000, 1285},
      // plain
      {4, 0, 1, 1, 2400, 2050, 1285},
      {4, 12, 1, 1, 2600, 2050, 1285},
      {4, 13, 1, 1, 2050, 2050, 1300},
      {4, g2, 1, 1, 3800, 1000, 1285},
      {4, l, 1, 1, 2200, 1000, 1285},
      {4, 16, 1, 1, 2600, 2050, 1285},
      {4, 20, 2, 1, 3100, 2050, 1285},
      // printer family 5: A and B fixed, T from the class
      {5, 0, 1, 1, 1600, 1500, 1285},
      {5, 0, 3, 1, 1600, 1500, 1305},
  };
  for (const DistanceCase& c : cases) ExpectDistances(c);
}

TEST(PaperInformation, FamilyDifferencesOfTheDistances) {
#if defined(VSD_FAMILY_M)
  const DistanceCase cases[] = {
      // Iron-on is plain in family m; G3 special media needs paper 1 for 2650.
      {4, 0, 1, 5, 2400, 2050, 1285},
      {4, 35, 2, 3, 3100, 1000, 1285},
      {4, 35, 1, 3, 2650, 1000, 1255},
      // G3 plain: 2600 for paper 1 and 2, else 3100.
      {4, 36, 2, 1, 2600, 1000, 1285},
      {4, 36, 5, 1, 3100, 1000, 1285},
  };
#elif defined(VSD_FAMILY_Q)
  const DistanceCase cases[] = {
      {4, 0, 1, 5, 3100, 1550, 1285},
      {4, 36, 2, 3, 2650, 1000, 1255},
      {4, 39, 5, 1, 3100, 1000, 1285},
      {4, 41, 2, 1, 2600, 1000, 1285},
  };
#else
  const DistanceCase cases[] = {
      {4, 0, 1, 5, 3100, 1550, 1285},
      {4, 39, 2, 3, 2650, 1000, 1255},
      {4, 38, 5, 1, 3100, 1000, 1285},
      {4, 44, 2, 1, 2600, 1000, 1285},
  };
#endif
  for (const DistanceCase& c : cases) ExpectDistances(c);
}

TEST(PaperInformation, GivenDistancesAndTheTopFormFloor) {
  CommandRig rig;
  auto page = PlainPage();
  page.FrontDistAfterInd = 1234;
  page.FrontDistRev = 0;
  page.TopForm = 10;
  page.TopFormAdjust = -11;  // 10 - 11 < 0: sent as 0
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  Bytes info = rig.Take().at(1);
  EXPECT_EQ(BE16(info, 10), 1234u);
  EXPECT_EQ(BE16(info, 12), 2050u);
  EXPECT_EQ(BE16(info, 18), 0u);

  // Sub-family 8 adjusts the top form by -140 first: 100 - 140 < 0 gives 0,
  // then + 30 (family q has no such adjustment: 130).
  page.PrinterSubFamily = tagPrinterSubFamily(8);
  page.TopForm = 100;
  page.TopFormAdjust = 30;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  info = rig.Take().at(1);
#if defined(VSD_FAMILY_Q)
  EXPECT_EQ(BE16(info, 18), 130u);
#else
  EXPECT_EQ(BE16(info, 18), 30u);
#endif
}

TEST(PaperInformation, WidthAtQuickPrint) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrintQuality = PQ_QUICK_PRINT;  // resolution factor 2 on plain paper
  page.PhysicalWidth = 5100;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(BE16(rig.Take().at(1), 20), 10200u);
  page.MediaType = MT_GLOSSY;  // factor 1, doubled for quick glossy
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(BE16(rig.Take().at(1), 20), 10200u);
}

// A page edge to edge, with margins, left overspray and physical width in
// its own pixels, and the fields its page start gives: job information
// 20-21 (left) and 22-23 (top), paper information 20-21 (width), and the
// edge-to-edge offset in units of the factor (the swath header multiplies
// it by the factor).
struct OwnPixels {
  unsigned format;  // 1 RGB contone, 13 CMYK binary
  unsigned across, down, quality, media;
  int left, top;
  unsigned overspray, width;
  unsigned wantLeft, wantTop, wantWidth, wantOffset;
};

void ExpectPlaced(const OwnPixels& c) {
  SCOPED_TRACE("format " + std::to_string(c.format) + ", " + std::to_string(c.across) + " x " +
               std::to_string(c.down) + " quality " + std::to_string(c.quality) + " media " +
               std::to_string(c.media) + " overspray " + std::to_string(c.overspray));
  CommandRig rig;
  auto page = PlainPage();
  page.HPERasterFormat = c.format;
  page.LeftMargin = c.left;
  page.TopMargin = c.top;
  page.LeftOverSprayPixels = static_cast<VCOM::Byte2Type>(c.overspray);
  page.EdgeToEdge = 1;
  page.PhysicalWidth = static_cast<VCOM::Byte2Type>(c.width);
  page.HorizontalInputResolution = static_cast<VCOM::Byte2Type>(c.across);
  page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(c.down);
  page.PrintQuality = static_cast<tagHPEOutputPrintQualityType>(c.quality);
  page.MediaType = static_cast<tagHPEMediaType>(c.media);
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  const auto sent = rig.Take();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(LE16(sent[0], 20), c.wantLeft);
  EXPECT_EQ(LE16(sent[0], 22), c.wantTop);
  EXPECT_EQ(LE16(sent[0], 68), c.wantLeft);  // slot 2 starts at the left margin
  EXPECT_EQ(BE16(sent[1], 20), c.wantWidth);
  EXPECT_EQ(rig.pcl.m_bE2EStartOffset, c.wantOffset);
  EXPECT_EQ(rig.pcl.m_b4E2ELoadMode, 2u);
}

// A page's margins, left overspray and physical width come in its own
// pixels. The resolution factor counts them at 300 dpi at quick print (the
// factor 2 on plain paper, the quick glossy doubling) and at 600 dpi above
// it, where glossy paper also takes pages at 300 dpi, either way: such a
// page's pixels count twice on their own axis, so that it lands where the
// same page at 600 dpi lands. The edge-to-edge shift (10 at normal quality,
// 80 at best, 0 at quick print) is the printer's and never scales. The
// page: margins 10 and 20, left overspray 16, physical width 5100, edge to
// edge, family-4 sub-family 0 (no margin adjustment). Left: 10 x 8 x scale
// + shift x 8; top: (20 x 16 x scale) >> 2; width 5100 x scale; offset
// 16 x scale + shift.
TEST(StartPage, MarginsOversprayAndWidthCountThePagesOwnPixels) {
  const OwnPixels cases[] = {
      {1, 600, 600, 2, 3, 10, 20, 16, 5100, 80 + 80, 80, 5100, 16 + 10},
      {1, 300, 300, 2, 3, 10, 20, 16, 5100, 160 + 80, 160, 10200, 32 + 10},
      {1, 300, 600, 2, 3, 10, 20, 16, 5100, 160 + 80, 80, 10200, 32 + 10},
      {1, 600, 300, 2, 3, 10, 20, 16, 5100, 80 + 80, 160, 5100, 16 + 10},
      {1, 300, 300, 4, 3, 10, 20, 16, 5100, 160 + 640, 160, 10200, 32 + 80},
      {1, 600, 600, 4, 3, 10, 20, 16, 5100, 80 + 640, 80, 5100, 16 + 80},
      {1, 300, 300, 2, 1, 10, 20, 16, 5100, 160 + 80, 160, 10200, 32 + 10},  // any media above quick print
      // Factor 2 (the offset is doubled in the swath header).
      {1, 300, 300, 1, 1, 10, 20, 16, 5100, 160, 160, 10200, 16},
      {1, 300, 300, 1, 3, 10, 20, 16, 5100, 160, 160, 10200, 32},  // quick glossy doubling
  };
  for (const OwnPixels& c : cases) ExpectPlaced(c);
}

// A pre-separated page (binary raster format) comes on its mode's grid,
// 300 to 2400 dpi on either axis, at any quality: its margins, overspray and
// width count its own pixels, 600 / grid 600-dpi pixels each (a half at
// 1200, a quarter at 2400, two at 300), whatever the resolution factor and
// the quick glossy doubling count. Each page has the physical margins,
// overspray and width of the 600-dpi page of the first row (margins 10
// and 20, overspray 16, width 5100 at 600 dpi), so every field is that
// page's: left 80 + shift x 8, top 320 >> 2, width 5100, offset 16 + shift
// in 600-dpi dots (8 units of the factor 2 at quick print off glossy
// paper). What a grid cannot make whole rounds down: an overspray of 33 at
// 1200 dpi is 16 at 600, a width of 10201 is 5100.
TEST(StartPage, APreSeparatedPageCountsItsOwnGrid) {
  const OwnPixels cases[] = {
      {13, 600, 600, 2, 1, 10, 20, 16, 5100, 80 + 80, 80, 5100, 16 + 10},
      {13, 1200, 1200, 3, 3, 20, 40, 32, 10200, 80, 80, 5100, 16},
      {13, 1200, 1200, 3, 3, 20, 40, 33, 10201, 80, 80, 5100, 16},  // rounded down
      {13, 2400, 1200, 4, 3, 40, 40, 64, 20400, 80 + 640, 80, 5100, 16 + 80},
      {13, 2400, 1200, 4, 2, 40, 40, 64, 20400, 80 + 640, 80, 5100, 16 + 80},
      {13, 1200, 600, 3, 1, 20, 20, 32, 10200, 80, 80, 5100, 16},
      {13, 300, 600, 1, 1, 5, 20, 8, 2550, 80, 80, 5100, 8},  // factor 2 across, 600-dpi rows down
      {13, 300, 300, 1, 1, 5, 10, 8, 2550, 80, 80, 5100, 8},  // factor 2
      {13, 600, 600, 1, 3, 10, 20, 16, 5100, 80, 80, 5100, 16},  // quick glossy: no doubling of 600-dpi pixels
      {13, 2400, 1200, 1, 3, 40, 40, 64, 20400, 80, 80, 5100, 16},
  };
  for (const OwnPixels& c : cases) ExpectPlaced(c);
}

// A pre-separated page's negative margins on grids finer than 600 dpi are
// whole 600-dpi units as well, and wrap as the printer expects.
TEST(StartPage, ANegativeMarginOnAFineGridWraps) {
  struct Case {
    unsigned across, down;
    int left, top;
    std::int32_t leftUnits, topUnits;
  };
  const Case cases[] = {{1200, 1200, -2, -1, -8, -8}, {2400, 1200, -1, -3, -2, -24}, {300, 600, -3, -1, -48, -16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.across) + " x " + std::to_string(c.down));
    CommandRig rig;
    auto page = PlainPage();
    page.HPERasterFormat = 13;
    page.PrintQuality = c.across == 300 ? PQ_QUICK_PRINT : PQ_BETTER;
    page.HorizontalInputResolution = static_cast<VCOM::Byte2Type>(c.across);
    page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(c.down);
    page.LeftMargin = c.left;
    page.TopMargin = c.top;
    ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
    EXPECT_EQ(rig.pcl.m_b4LeftMargin, static_cast<std::uint32_t>(c.leftUnits));
    EXPECT_EQ(rig.pcl.m_b4TopMargin, static_cast<std::uint32_t>(c.topUnits));
  }
}

// A pre-separated page on an odd grid, with the widest margins and
// widths a page can hold, gets its fields exactly, wrapped to their sizes.
TEST(StartPage, APreSeparatedPageOnAnOddGridCountsExactly) {
  struct Case {
    unsigned dpi;
    std::int32_t margin;
  };
  const Case cases[] = {{1, INT32_MAX}, {1, INT32_MIN}, {7, INT32_MIN}, {0xFFFF, INT32_MAX}, {0xFFFF, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, margin " + std::to_string(c.margin));
    CommandRig rig;
    auto page = PlainPage();
    page.HPERasterFormat = 13;
    page.PrintQuality = PQ_BETTER;
    page.HorizontalInputResolution = page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(c.dpi);
    page.LeftMargin = page.TopMargin = c.margin;
    page.LeftMarginAdjust = page.TopMarginAdjust = 0;
    page.PhysicalWidth = 0xFFFF;
    page.LeftOverSprayPixels = 0xFFFF;
    page.PrintableHeight = 0xFFFFFFFFu;
    ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
    // 600 / dpi 600-dpi pixels a pixel, rounded down toward minus infinity.
    auto units = [&](std::int64_t perPixel) {
      const std::int64_t n = std::int64_t{c.margin} * perPixel * 600;
      return static_cast<std::uint32_t>(n >= 0 ? n / c.dpi : -((-n + c.dpi - 1) / c.dpi));
    };
    EXPECT_EQ(rig.pcl.m_b4TopMargin, units(16));
    EXPECT_EQ(rig.pcl.m_b4LeftMargin - rig.pcl.m_ab4AdjustB[0], units(8));
  }
}

// A page's negative margin at 300 dpi wraps as the printer expects, at
// twice the 600-dpi units.
TEST(StartPage, ANegativeMarginAt300WrapsAtTwiceTheUnits) {
  CommandRig rig;
  auto page = PlainPage();
  page.MediaType = MT_GLOSSY;
  page.HorizontalInputResolution = page.VerticalInputResolution = 300;
  page.LeftMargin = -3;
  page.TopMargin = -1;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(rig.pcl.m_b4LeftMargin, static_cast<std::uint32_t>(-3 * 16));
  EXPECT_EQ(rig.pcl.m_b4TopMargin, static_cast<std::uint32_t>(-1 * 32));
}

// Sub-family 5 moves a short glossy edge-to-edge page's first swath by 31
// (swath header byte 73) while it is at most 5599 rows tall, rows of
// 600 dpi: a page at 300 dpi down above quick print counts each row twice;
// across alone does not count; the contone quick glossy page keeps its own
// rows. A pre-separated page counts its rows at its own grid, at any
// quality: 600 / grid rows of 600 dpi each, exactly (11198 rows at 1200 dpi
// are 5599 rows of 600 dpi, 11199 are more).
TEST(StartPage, TheShortGlossyPageLimitCountsRowsAt600) {
#if defined(VSD_FAMILY_Q)
  const unsigned kShort = 0;  // this family keeps no sub-family rows here
#else
  const unsigned kShort = 31;
#endif
  struct Case {
    unsigned across, down, quality, height;
    bool isShort;  // height x (600 / down above quick print) <= 5599
    bool preSeparated = false;
  };
  const Case cases[] = {
      {600, 600, 2, 5599, true},  {600, 600, 2, 5600, false}, {300, 300, 2, 2799, true},
      {300, 300, 2, 2800, false}, {600, 300, 2, 2800, false}, {300, 600, 2, 5600, false},
      {300, 600, 2, 5599, true},  {300, 300, 4, 2800, false}, {300, 300, 1, 2800, true},
      {300, 300, 1, 5600, false},
      // Pre-separated pages: height x 600 / down <= 5599.
      {600, 600, 2, 5599, true, true},      {600, 600, 2, 5600, false, true},
      {1200, 1200, 3, 11198, true, true},   {1200, 1200, 3, 11199, false, true},
      {2400, 1200, 4, 11198, true, true},   {2400, 1200, 4, 11200, false, true},
      {1200, 1200, 1, 11198, true, true},   {1200, 1200, 1, 11200, false, true},
      {600, 600, 1, 5599, true, true},      {600, 600, 1, 5600, false, true},
      {300, 300, 1, 2799, true, true},      {300, 300, 1, 2800, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.across) + " x " + std::to_string(c.down) + " quality " + std::to_string(c.quality) +
                 " height " + std::to_string(c.height) + (c.preSeparated ? " pre-separated" : ""));
    CommandRig rig;
    auto page = PlainPage();
    if (c.preSeparated) page.HPERasterFormat = 13;
    page.PrinterSubFamily = tagPrinterSubFamily(5);
    page.MediaType = MT_GLOSSY;
    page.EdgeToEdge = 1;
    page.PrintableHeight = c.height;
    page.HorizontalInputResolution = static_cast<VCOM::Byte2Type>(c.across);
    page.VerticalInputResolution = static_cast<VCOM::Byte2Type>(c.down);
    page.PrintQuality = static_cast<tagHPEOutputPrintQualityType>(c.quality);
    ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
    EXPECT_EQ(rig.pcl.m_ab2AdjustA[2], c.isShort ? kShort : 0u);
  }
}

TEST(PageInformation, CodeByFileTypeMediaAndQuality) {
  struct Case {
    std::int32_t fileType;
    std::uint32_t media, quality;
    std::uint8_t code;
  };
  const Case cases[] = {
      {11, 3, 2, 2}, {16, 1, 2, 2}, {18, 1, 2, 2}, {15, 3, 2, 10}, {23, 1, 2, 6},
      {24, 1, 3, 14}, {25, 2, 2, 14}, {10, 3, 2, 1}, {12, 1, 2, 3}, {12, 3, 2, 2},
      {26, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileType);
    CommandRig rig;
    auto page = PlainPage();
    page.DescriptorInfo.FileType = c.fileType;
    page.MediaType = tagHPEMediaType(c.media);
    page.PrintQuality = tagHPEOutputPrintQualityType(c.quality);
    ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
    EXPECT_EQ(rig.Take().at(2), (Bytes{0x1B, 0x2A, 0x05, 0x06, 0x02, 0x00, c.code}));
  }
}

TEST(PlaneCounts, BitsAndPlanesByFileType) {
  const std::int32_t types[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
  const int bits[] = {1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1};
  const int planes[] = {1, 3, 4, 6, 7, 6, 6, 7, 12, 13, 1, 12, 1, 9, 18, 12, 1};
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(AmbrillPrinterCommand::GetNumberOfBitsPerPixel(types[i]), bits[i]) << types[i];
    EXPECT_EQ(AmbrillPrinterCommand::GetNumberOfColorPlanes(types[i]), planes[i]) << types[i];
  }
}

TEST(PrePosition, PositionDirectionSpeedAndQualityCode) {
  CommandRig rig;
  auto page = PlainPage();
  page.DualHeadPrinting = 1;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  rig.Take();

  PrinterCommand::tagPrinterCmdSwathInfo s;
  s.m_b2LeftPrintPos = 1000;
  s.m_b2RightPrintPos = 3000;
  s.m_b2NextLeftPrintPos = 900;
  s.m_b2NextRightPrintPos = 3100;
  s.m_b2CarriageSpeed = 25;
  s.m_ePrintDirection = PD_LTOR;
  s.m_eNextPrintDirection = PD_LTOR;
  s.m_eSlotType = CL_SLOT1;
  s.m_eNextSlotType = CL_SLOT2;
  s.m_b4NextVertMoveBeforePrint = 0;
  rig.pcl.PrePostitionWhilePick(&s);
  // A pair of heads in one pass starts at the smaller left position.
  EXPECT_EQ(rig.Take().at(0), (Bytes{0x1B, 0x2A, 0x05, 0x07, 0x03, 0x84, 0x01, 50, 0x02}));

  s.m_ePrintDirection = s.m_eNextPrintDirection = PD_RTOL;
  rig.pcl.PrePostitionWhilePick(&s);
  EXPECT_EQ(rig.Take().at(0), (Bytes{0x1B, 0x2A, 0x05, 0x07, 0x0C, 0x1C, 0x02, 50, 0x02}));

  s.m_b4NextVertMoveBeforePrint = 4;  // not a pair: its own right position
  rig.pcl.PrePostitionWhilePick(&s);
  EXPECT_EQ(rig.Take().at(0), (Bytes{0x1B, 0x2A, 0x05, 0x07, 0x0B, 0xB8, 0x02, 50, 0x02}));

  // Speed codes by media and quality.
  const std::uint32_t qualities[] = {1, 2, 3, 4};
  const std::uint8_t plain[] = {1, 2, 3, 4}, glossy[] = {2, 3, 4, 4};
  for (int glossyMedia = 0; glossyMedia < 2; ++glossyMedia) {
    for (int i = 0; i < 4; ++i) {
      rig.pcl.m_eMediaType = glossyMedia ? MT_GLOSSY : MT_PLAIN;
      rig.pcl.m_ePrintQuality = tagHPEOutputPrintQualityType(qualities[i]);
      rig.pcl.PrePostitionWhilePick(&s);
      EXPECT_EQ(rig.Take().at(0).at(8), glossyMedia ? glossy[i] : plain[i]);
    }
  }
}

TEST(StartPage, APageWithoutInputResolutionFailsBeforeSending) {
  CommandRig rig;
  auto page = PlainPage();
  page.HorizontalInputResolution = 0;
  EXPECT_EQ(rig.pcl.StartPage(&page), 0u);
  EXPECT_TRUE(rig.Take().empty());
}

TEST(StartPage, ASwathSizeWhoseBuffersCannotBeSizedSendsNothing) {
  CommandRig rig;
  auto page = PlainPage(0xFFFFFFF0u);  // x 6 / 5 does not fit 32 bits
  EXPECT_EQ(rig.pcl.StartPage(&page), 0u);
  EXPECT_TRUE(rig.Take().empty());
}

TEST(StartPage, ARefusedCommandFailsThePage) {
  CommandRig rig;
  rig.sink.SetResult(0);
  auto page = PlainPage();
  EXPECT_EQ(rig.pcl.StartPage(&page), 0u);
}

TEST(StartPage, BuffersAreKeptAndGrownOnlyWhenNeeded) {
  CommandRig rig;
  auto page = PlainPage(1000);
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(rig.pcl.m_b4CompressBufferSize, 1200u);
  const auto* segment = rig.pcl.m_aSwath[1].m_aSegment[2].m_pbData;
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(rig.pcl.m_aSwath[1].m_aSegment[2].m_b4Capacity, AmbrillPrinterCommand::kSegmentBufferSize);
  EXPECT_EQ(rig.pcl.m_aSwath[1].m_aSegment[3].m_pbData, nullptr);
  page = PlainPage(500);
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(rig.pcl.m_b4CompressBufferSize, 1200u);
  EXPECT_EQ(rig.pcl.m_b4SwathByteSize, 500u);
  page = PlainPage(2000);
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(rig.pcl.m_b4CompressBufferSize, 2400u);
}

}  // namespace
