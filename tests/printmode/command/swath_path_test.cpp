// The swath path: queue timing, dual-head pairs, the swath header, segment
// and end-of-print commands, and swaths that do not fit their buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>

#include "CommandRig.h"

namespace {

using command_test::BE16;
using command_test::Bytes;
using command_test::CommandRig;
using command_test::PlainPage;
using Swath = PrinterCommand::tagPrinterCmdSwathInfo;

const Bytes kEndPrint = {0x1B, 0x2A, 0x54, 0x02, 0, 0, 0, 0x01};
const Bytes kEndPrintPaired = {0x1B, 0x2A, 0x54, 0x02, 0, 0, 0, 0x08};

// A swath buffer and a record pointing into it.
struct SwathBuffer {
  Bytes data = Bytes(8192, 0);
  Swath Black(std::uint16_t groups, std::uint16_t left) {
    Swath s;
    s.m_pbSwathStart = data.data();
    s.m_pbSwathData = data.data();
    s.m_b4SwathByteSize = static_cast<std::uint32_t>(data.size());
    s.m_ePrintHead = CT_K;
    s.m_eSlotType = CL_SLOT2;
    s.m_bBytesPerFireGroup = 80;
    s.m_b2FiregroupCount = groups;
    s.m_b2LeftPrintPos = left;
    s.m_eCompression = tagHPECompressionType(3);
    s.m_fEmptySwath = 0;
    return s;
  }
  // A colour swath of 20-byte fire groups with planes 160 bytes apart.
  Swath Colour(std::uint16_t cyan, std::uint16_t left) {
    Swath s = Black(0, left);
    s.m_ePrintHead = CT_CMY;
    s.m_eSlotType = CL_SLOT1;
    s.m_bBytesPerFireGroup = 20;
    s.m_b2SwathNozzelByteSize = 1;
    s.m_b2CyanFiregroupCount = cyan;
    return s;
  }
};

struct SwathRig : CommandRig {
  explicit SwathRig(PrinterCommand::tagPrinterCmdPageInfo page = PlainPage(8192)) {
    EXPECT_EQ(pcl.StartPage(&page), 1u);
    Take();
  }
};

// The commands of one swath as sent: [paper commands...], header, segment
// headers with their data, end of print.
struct Sent {
  std::vector<Bytes> before, segments;
  Bytes header, end;
};
std::vector<Sent> Split(const std::vector<Bytes>& commands) {
  std::vector<Sent> out;
  Sent cur;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const Bytes& c = commands[i];
    const bool swathCmd = c.size() >= 4 && c[0] == 0x1B && c[1] == 0x2A && c[2] == 0x54;
    if (swathCmd && c[3] == 0) {
      cur.header = c;
    } else if (swathCmd && c[3] == 1) {
      cur.segments.push_back(c);
      cur.segments.push_back(commands.at(++i));
    } else if (swathCmd && c[3] == 2) {
      cur.end = c;
      out.push_back(cur);
      cur = Sent();
    } else {
      cur.before.push_back(c);
    }
  }
  if (!cur.before.empty()) out.push_back(cur);
  return out;
}

TEST(SwathPath, GoldenBlackSwathOfAFamily4Page) {
  SwathRig rig;
  SwathBuffer buffer;
  buffer.data[0] = 0xAA;
  Swath s = buffer.Black(2, 1000);
  s.m_b2RightPrintPos = 1200;
  s.m_b2NextLeftPrintPos = 2000;
  s.m_b2NextRightPrintPos = 2600;
  s.m_eNextPrintHead = CT_CMY;
  s.m_eNextSlotType = CL_SLOT1;
  s.m_eNextPrintDirection = PD_RTOL;
  s.m_b4VertMoveBeforePrint = 100;
  s.m_b2CarriageSpeed = 20;
  s.m_b2NextCarriageSpeed = 30;
  s.m_bNumPasses = 4;
  s.m_ab4DotCount[0] = 100;
#if !defined(VSD_FAMILY_M)
  s.m_bSwathParam5 = 7;
  const std::uint8_t secondSlot = 7;
#else
  const std::uint8_t secondSlot = 0;  // family m keeps the page start's value
#endif
  ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
  EXPECT_TRUE(rig.Take().empty());  // held until the next swath or the page end
  ASSERT_EQ(rig.pcl.EndPage(0), 1u);
  const auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 7u);

  // Slot 2: left 1000 + slot offset 0 - 256 = 744, right 744 + 2 x 16;
  // page end: the swath is its own next.
  EXPECT_EQ(sent[0], (Bytes{0x1B, 0x2A, 0x05, 0x07, 0x02, 0xE8, 0x01, 0x28, 0x02}));
  EXPECT_EQ(sent[1], (Bytes{0x1B, 0x2A, 0x07, 0x66, 0, 0, 0, 100}));
  Bytes header = {0x1B, 0x2A, 0x54, 0x00, 0x00, 0x00, 0x00, 0x5A,  // 0-7
                  0x02, 0x01, 0x28, 0x21,                          // quality, direction, speed, head
                  0x00, 0x02, 0, 0, 0, 0, 0, 0,                    // 2 black fire groups
                  0x02, 0xE8, 0, 0, 0, 0, 0, 0,                    // left 744
                  0x02, 0xE8, 0x03, 0x08,                          // next left 744, right 776
                  0x01, 0x3C, 0x21, 0x00, 0x04, 0x00,              // next dir, speed, head, media, passes, dual
                  0x00, 0x05,                                      // densities: 100 x 100 / 1280 = 7 %
                  0, 0, 0, 100};                                   // dots
  header.resize(90, 0);
  header[56] = 2;  // 4 passes halved for a black swath
  header[72] = secondSlot;
  header[74] = 1;
  header[75] = 0;
  for (int i = 76; i < 90; ++i) header[i] = 0xFF;
  EXPECT_EQ(sent[2], header);
  // Coder A on 160 bytes with only the first set: 8 units of b = 80, 25
  // bytes, padded to 28 with bit 22 in the last header.
  EXPECT_EQ(sent[3], (Bytes{0x1B, 0x2A, 0x54, 0x01, 0, 0, 0, 44, 0, 0, 0, 28, 2, 0, 0, 0}));
  Bytes coded = {0x81, 0, 0, 0xAA};
  for (int i = 0; i < 6; ++i) coded.insert(coded.end(), {0x80, 0, 0});
  coded.insert(coded.end(), {0xC0, 0, 0, 0, 0, 0});
  EXPECT_EQ(sent[4], coded);
  EXPECT_EQ(sent[5], kEndPrint);
  EXPECT_EQ(sent[6], (Bytes{0x1B, 0x2A, 0x07, 0x65}));
}

// A colour swath of a family-4 page, the whole stream worked out by hand:
// plane distance (1 + 0) x 8 x 20 = 160 bytes; cyan 60 fire groups from
// byte 0, magenta 60 from 160 + 2 x 20; slot 1 at 5368 - 256 from the
// record's position.
TEST(SwathPath, GoldenColourSwathOfAFamily4Page) {
  SwathRig rig;
  SwathBuffer buffer;
  buffer.data[5] = 0x11;  // cyan, first unit, sixth byte
  Swath s = buffer.Colour(60, 1000);
  s.m_b2MagentaFiregroupCount = 60;
  s.m_b2MagentaStartPos = 2;
  s.m_b4VertMoveBeforePrint = 300;
  s.m_b2CarriageSpeed = 25;
  s.m_bNumPasses = 2;
  const std::uint32_t dots[6] = {1000, 200, 5000, 4600, 7, 9};
  std::copy(std::begin(dots), std::end(dots), s.m_ab4DotCount);
  ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
  ASSERT_EQ(rig.pcl.EndPage(0), 1u);
  const auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 9u);

  // Left 1000 + 5368 - 256 = 6112 (17 E0); end max(97 + 0 + 60,
  // 55 + 2 + 60) x 8 = 1256, right 7368 (1C C8).
  EXPECT_EQ(sent[0], (Bytes{0x1B, 0x2A, 0x05, 0x07, 0x17, 0xE0, 0x01, 0x32, 0x02}));
  EXPECT_EQ(sent[1], (Bytes{0x1B, 0x2A, 0x07, 0x66, 0x00, 0x00, 0x01, 0x2C}));
  const Bytes header = {
      0x1B, 0x2A, 0x54, 0x00, 0x00, 0x00, 0x00, 0x5A,  // header, 90 bytes
      0x02, 0x01, 0x32, 0x23,                          // quality 2, left to right, speed 50, colour head
      0x00, 0x00, 0x00, 0x3C, 0x00, 0x3C, 0x00, 0x00,  // no black; cyan 60, magenta 60, yellow 0
      0x17, 0xE0,                                      // left 6112
      0x00, 0x61, 0x00, 0x39, 0x00, 0x00,              // starts 97 + 0, 55 + 2, none
      0x17, 0xE0, 0x1C, 0xC8,                          // the page's last swath is its own next
      0x01, 0x00, 0x23, 0x00, 0x02, 0x00,              // next direction, speed, head; plain; 2 passes; single
      0x0F,                                            // yellow 0 %: 0; magenta 9600 / 9600: 15
      0x60,                                            // cyan 1200 / 9600 = 12 %: 6
      0x00, 0x00, 0x00, 0x00,                          // no black dots
      0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x13, 0x88,  // P: cyan 1000, magenta 5000,
      0x00, 0x00, 0x00, 0x07,                          //    yellow 7
      0x04, 0x00, 0x00, 0x00,                          // 4 passes for a colour swath
      0x00, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x11, 0xF8,  // Q: cyan 200, magenta 4600,
      0x00, 0x00, 0x00, 0x09,                          //    yellow 9
      0x00, 0x00,                                      // slot 1; no edge-to-edge offset
      0x02, 0x01, 0x02,                                // two segments: colours 1 and 2
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(header.size(), 90u);
  EXPECT_EQ(sent[2], header);

  // Cyan: 60 units of 20 bytes; the first holds 0x11 at its sixth byte,
  // examined seventh (bit 13): 00 20 00 11; 59 empty units 00 00 00; 181
  // bytes padded to 184, bit 22 in the last header.
  EXPECT_EQ(sent[3], (Bytes{0x1B, 0x2A, 0x54, 0x01, 0, 0, 0, 200, 0, 0, 0, 184, 0x02, 0x01, 0, 0}));
  Bytes cyan = {0x00, 0x20, 0x00, 0x11};
  for (int i = 0; i < 58; ++i) cyan.insert(cyan.end(), {0, 0, 0});
  cyan.insert(cyan.end(), {0x40, 0, 0, 0, 0, 0});
  EXPECT_EQ(sent[4], cyan);
  // Magenta: 60 empty units, 180 bytes, a multiple of 4.
  EXPECT_EQ(sent[5], (Bytes{0x1B, 0x2A, 0x54, 0x01, 0, 0, 0, 196, 0, 0, 0, 180, 0x02, 0x02, 0, 0}));
  EXPECT_EQ(sent[6], Bytes(180, 0));
  EXPECT_EQ(sent[7], kEndPrint);
  EXPECT_EQ(sent[8], (Bytes{0x1B, 0x2A, 0x07, 0x65}));
}

// Planes 160 bytes (8 fire groups) apart hold fewer than the 60 fire groups
// a colour is read for; the next planes are full of dots. Each colour's
// segment carries its own plane and blank fire groups after it, never the
// next colour's dots.
TEST(SwathPath, ColourReadPastItsPlaneTakesNoneOfTheNextColoursDots) {
  SwathRig rig;
  SwathBuffer buffer;
  buffer.data[5] = 0x11;                                                        // cyan, first unit, sixth byte
  std::fill(buffer.data.begin() + 160, buffer.data.begin() + 320, 0xFF);        // magenta's whole plane
  std::fill(buffer.data.begin() + 320, buffer.data.begin() + 480, 0xFF);        // yellow's, not printed
  std::fill(buffer.data.begin() + 480, buffer.data.begin() + 1400, 0xFF);       // past the planes
  Swath s = buffer.Colour(60, 1000);
  s.m_b2MagentaFiregroupCount = 60;
  ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
  ASSERT_EQ(rig.pcl.EndPage(0), 1u);
  const auto sent = Split(rig.Take());
  ASSERT_FALSE(sent.empty());
  ASSERT_EQ(sent[0].segments.size(), 4u);
  // Cyan exactly as in the golden swath above: one dot, 59 empty units.
  EXPECT_EQ(sent[0].segments[0], (Bytes{0x1B, 0x2A, 0x54, 0x01, 0, 0, 0, 200, 0, 0, 0, 184, 0x02, 0x01, 0, 0}));
  Bytes cyan = {0x00, 0x20, 0x00, 0x11};
  for (int i = 0; i < 58; ++i) cyan.insert(cyan.end(), {0, 0, 0});
  cyan.insert(cyan.end(), {0x40, 0, 0, 0, 0, 0});
  EXPECT_EQ(sent[0].segments[1], cyan);
  // Magenta: its 8 full units (header 0F FF FF and 20 bytes each), then 52
  // empty units: 8 x 23 + 52 x 3 = 340 bytes, a multiple of 4.
  EXPECT_EQ(sent[0].segments[2], (Bytes{0x1B, 0x2A, 0x54, 0x01, 0, 0, 0x01, 0x64, 0, 0, 0x01, 0x54, 0x02, 0x02, 0, 0}));
  Bytes magenta;
  for (int i = 0; i < 8; ++i) {
    magenta.insert(magenta.end(), {0x0F, 0xFF, 0xFF});
    magenta.insert(magenta.end(), 20, 0xFF);
  }
  for (int i = 0; i < 52; ++i) magenta.insert(magenta.end(), {0, 0, 0});
  EXPECT_EQ(sent[0].segments[3], magenta);
}

TEST(SwathPath, WithoutDualHeadEachSwathWaitsForItsSuccessor) {
  SwathRig rig;
  SwathBuffer buffer;
  Swath first = buffer.Black(4, 1000), second = buffer.Black(4, 3000), third = buffer.Black(4, 5000);
  first.m_b4VertMoveBeforePrint = 10;
  second.m_b4VertMoveBeforePrint = 20;
  third.m_b4VertMoveBeforePrint = 30;
  second.m_ePrintDirection = PD_RTOL;
  ASSERT_EQ(rig.pcl.PrintSwath(&first), 1u);
  EXPECT_TRUE(rig.Take().empty());

  ASSERT_EQ(rig.pcl.PrintSwath(&second), 1u);
  auto sent = Split(rig.Take());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].before.at(1), (Bytes{0x1B, 0x2A, 0x07, 0x66, 0, 0, 0, 10}));
  // Its next values are the second swath's, corrected: 3000 - 256 = 2744,
  // right 2744 + 4 x 16; direction right to left.
  EXPECT_EQ(BE16(sent[0].header, 20), 744u);
  EXPECT_EQ(BE16(sent[0].header, 28), 2744u);
  EXPECT_EQ(BE16(sent[0].header, 30), 2808u);
  EXPECT_EQ(sent[0].header[32], 2);

  ASSERT_EQ(rig.pcl.PrintSwath(&third), 1u);
  sent = Split(rig.Take());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].before, (std::vector<Bytes>{{0x1B, 0x2A, 0x07, 0x03, 0, 0, 0, 20}}));
  EXPECT_EQ(BE16(sent[0].header, 20), 2744u);
  EXPECT_EQ(sent[0].header[9], 2);
  EXPECT_EQ(BE16(sent[0].header, 28), 4744u);

  ASSERT_EQ(rig.pcl.EndPage(0), 1u);
  sent = Split(rig.Take());
  ASSERT_EQ(sent.size(), 2u);  // the third swath, then the eject
  EXPECT_EQ(BE16(sent[0].header, 20), 4744u);
  EXPECT_EQ(BE16(sent[0].header, 28), 4744u);  // its own values as the next
  EXPECT_EQ(BE16(sent[0].header, 30), 4808u);
  EXPECT_EQ(sent[0].end, kEndPrint);
  EXPECT_EQ(sent[1].before, (std::vector<Bytes>{{0x1B, 0x2A, 0x07, 0x65}}));
}

// A slot-1 colour swath whose next swath is the black head's in the same
// direction with no paper move, then that black swath, then another colour
// swath.
void PushPair(SwathRig& rig, SwathBuffer& buffer, std::vector<Bytes>* afterPair) {
  Swath colour = buffer.Colour(60, 1000);
  colour.m_eNextSlotType = CL_SLOT2;
  colour.m_eNextPrintHead = CT_K;
  colour.m_b2NextLeftPrintPos = 900;
  colour.m_b2NextRightPrintPos = 1500;
  colour.m_b2NextFiregroupCount = 10;
  Swath black = buffer.Black(10, 900);
  black.m_eNextSlotType = CL_SLOT1;
  Swath next = buffer.Colour(60, 1000);
  next.m_b4VertMoveBeforePrint = 50;
  ASSERT_EQ(rig.pcl.PrintSwath(&colour), 1u);
  ASSERT_EQ(rig.pcl.PrintSwath(&black), 1u);
  EXPECT_TRUE(rig.Take().empty());
  ASSERT_EQ(rig.pcl.PrintSwath(&next), 1u);
  *afterPair = rig.Take();
}

TEST(SwathPath, DualHeadPairsGoOutTogether) {
  auto page = PlainPage(8192);
  page.DualHeadPrinting = 1;
  SwathRig rig(page);
  SwathBuffer buffer;
  std::vector<Bytes> commands;
  PushPair(rig, buffer, &commands);
  const auto sent = Split(commands);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].end, kEndPrintPaired);
  EXPECT_EQ(sent[1].end, kEndPrint);
  EXPECT_EQ(sent[0].header[11], 0x23);  // colour head
  EXPECT_EQ(sent[1].header[11], 0x21);  // black head
  EXPECT_EQ(sent[0].header[37], 1);
  // The second half follows without a paper move.
  EXPECT_TRUE(sent[1].before.empty());
  // The pre-position of the pair starts at the smaller left position:
  // black 900 + 0 - 256 = 644 against colour 1000 + 5368 - 256.
  EXPECT_EQ(BE16(sent[0].before.at(0), 4), 644u);
}

TEST(SwathPath, APairOverTheMemoryCapIsNotAnnounced) {
  auto page = PlainPage(8192);
  page.DualHeadPrinting = 1;
  page.MaximumDualHeadMemory = 100;  // the colour swath alone codes to 180
  SwathRig rig(page);
  SwathBuffer buffer;
  std::vector<Bytes> commands;
  PushPair(rig, buffer, &commands);
  const auto sent = Split(commands);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].end, kEndPrint);
  EXPECT_EQ(sent[1].end, kEndPrint);
}

TEST(SwathPath, PairCodeOfTheNextSwath) {
  // A held swath whose successor starts a pair names the pair in byte 34.
  auto page = PlainPage(8192);
  page.DualHeadPrinting = 1;
  SwathRig rig(page);
  SwathBuffer buffer;
  Swath single = buffer.Black(4, 1000);
  single.m_eNextSlotType = CL_SLOT2;
  single.m_ePrintDirection = PD_LTOR;
  single.m_eNextPrintDirection = PD_RTOL;  // not a pair
  Swath pairStart = buffer.Colour(60, 2000);
  pairStart.m_b4VertMoveBeforePrint = 8;
  pairStart.m_eNextSlotType = CL_SLOT2;
  ASSERT_EQ(rig.pcl.PrintSwath(&single), 1u);
  ASSERT_EQ(rig.pcl.PrintSwath(&pairStart), 1u);
  const auto sent = Split(rig.Take());
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[34], 0x25);
}

TEST(SwathPath, ColourCountsRaisedTo60AndStartPositions) {
  SwathRig rig;
  SwathBuffer buffer;
  Swath s = buffer.Colour(12, 1000);
  s.m_b2CyanStartPos = 3;
  s.m_b2MagentaFiregroupCount = 80;
  s.m_b2MagentaStartPos = 1;
  ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
  ASSERT_EQ(rig.pcl.EndPage(0), 1u);
  const auto sent = Split(rig.Take());
  const Bytes& h = sent.at(0).header;
  EXPECT_EQ(BE16(h, 14), 60u);
  EXPECT_EQ(BE16(h, 16), 80u);
  EXPECT_EQ(BE16(h, 18), 0u);
  // Start positions: colour offset 97 or 55 plus the start; none for yellow.
  EXPECT_EQ(BE16(h, 22), 100u);
  EXPECT_EQ(BE16(h, 24), 56u);
  EXPECT_EQ(BE16(h, 26), 0u);
  // Left 1000 + 5368 - 256 = 6112; the end counts 60 cyan fire groups:
  // max(97 + 3 + 60, 55 + 1 + 80) x 8.
  EXPECT_EQ(BE16(h, 20), 6112u);
  EXPECT_EQ(BE16(h, 30), 6112u + 160u * 8u);
  EXPECT_EQ(h[74], 2);
  EXPECT_EQ(Bytes(h.begin() + 75, h.begin() + 78), (Bytes{1, 2, 0xFF}));
  ASSERT_EQ(sent[0].segments.size(), 4u);
  EXPECT_EQ(sent[0].segments[0][13], 1);
  EXPECT_EQ(sent[0].segments[2][13], 2);
}

TEST(SwathPath, DensityCodes) {
  struct Case {
    std::uint32_t p, q;
    std::uint8_t code;
  };
  // 60 fire groups of 160 nozzles: 9600.
  const Case cases[] = {{2400, 2400, 11}, {2448, 2448, 12}, {0, 0, 0}, {96, 0, 1}, {9600, 9600, 15}};
  for (const Case& c : cases) {
    SwathRig rig;
    SwathBuffer buffer;
    Swath s = buffer.Colour(60, 1000);
    s.m_b2YellowFiregroupCount = 60;
    s.m_ab4DotCount[0] = c.p;
    s.m_ab4DotCount[1] = c.q;
    s.m_ab4DotCount[4] = c.p;  // yellow
    ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
    rig.pcl.EndPage(0);
    const Bytes h = Split(rig.Take()).at(0).header;
    EXPECT_EQ(h[39], c.code * 16) << c.p;
    EXPECT_EQ(h[38], (c.p * 100 / 9600 >= 1 ? Ambrill_DENSITY_DEFINE[std::min(100u, c.p * 100 / 9600)] : 0) * 16)
        << c.p;
  }
  // The table's edges.
  EXPECT_EQ(Ambrill_DENSITY_DEFINE[50], 11);
  EXPECT_EQ(Ambrill_DENSITY_DEFINE[51], 12);
  EXPECT_EQ(Ambrill_DENSITY_DEFINE[100], 15);
}

TEST(SwathPath, PhotoSwathsSendYellowSecond) {
  SwathRig rig;
  SwathBuffer buffer;
  Swath s = buffer.Colour(60, 1000);
  s.m_ePrintHead = CT_Kcm;
  s.m_b2YellowFiregroupCount = 70;
  s.m_ab4DotCount[2] = 0x01020304;  // P1 of a photo swath
  s.m_ab4DotCount[3] = 0x05060708;  // Q0
  ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
  rig.pcl.EndPage(0);
  const Bytes h = Split(rig.Take()).at(0).header;
  EXPECT_EQ(h[11], 0x22);
  EXPECT_EQ(BE16(h, 16), 70u);  // yellow as the second colour
  EXPECT_EQ(BE16(h, 24), 55u);  // its start with the second offset
  EXPECT_EQ(Bytes(h.begin() + 48, h.begin() + 52), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Bytes(h.begin() + 60, h.begin() + 64), (Bytes{5, 6, 7, 8}));
}

TEST(SwathPath, WordCodingAndTheRawFallback) {
  SwathRig rig;
  SwathBuffer buffer;
  std::mt19937 rng(5);
  for (std::size_t i = 0; i < 720; ++i) buffer.data[i] = static_cast<std::uint8_t>(rng() | 1);
  Swath raw = buffer.Black(7, 1000);  // rounded up to 9 fire groups
  raw.m_eCompression = tagHPECompressionType(2);
  raw.m_eNextPrintHead = CT_K;
  Swath zeros = buffer.Black(3, 1000);
  zeros.m_pbSwathData = buffer.data.data() + 2000;
  zeros.m_eCompression = tagHPECompressionType(2);
  ASSERT_EQ(rig.pcl.PrintSwath(&raw), 1u);
  EXPECT_EQ(raw.m_b2FiregroupCount, 9);
  ASSERT_EQ(rig.pcl.PrintSwath(&zeros), 1u);
  rig.pcl.EndPage(0);
  const auto sent = Split(rig.Take());
  ASSERT_EQ(sent.size(), 3u);
  // Random bytes do not shrink: raw, coding byte 0, 720 bytes.
  const Bytes& seg = sent[0].segments.at(0);
  EXPECT_EQ(seg[12], 0);
  EXPECT_EQ(command_test::BE16(seg, 10), 720u);
  EXPECT_EQ(sent[0].segments.at(1), Bytes(buffer.data.begin(), buffer.data.begin() + 720));
  // Zeros do: two word-coded blocks of one mask each.
  const Bytes& coded = sent[1].segments.at(0);
  EXPECT_EQ(coded[12], 1);
  EXPECT_EQ(command_test::BE16(coded, 10), 240u);
  EXPECT_EQ(sent[1].segments.at(1), (Bytes{0xFF, 0xFF, 0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xBF}));
}

TEST(SwathPath, PassCodes) {
  struct Case {
    std::uint32_t family, quality;
    tagHPECartridgeType head;
    std::uint8_t code;
  };
  const Case cases[] = {
      {4, 2, CT_CMY, 4}, {4, 1, CT_CMY, 2}, {4, 1, CT_K, 1},
      {6, 2, CT_CMY, 4}, {6, 1, CT_CMY, 2},
      {5, 2, CT_K, 4}, {5, 2, CT_CMY, 8}, {5, 1, CT_K, 2},
  };
  for (const Case& c : cases) {
    auto page = PlainPage(8192);
    page.PrinterFamily = tagPrinterFamily(c.family);
    page.PrinterSubFamily = tagPrinterSubFamily(33);
    page.PrintQuality = tagHPEOutputPrintQualityType(c.quality);
    SwathRig rig(page);
    SwathBuffer buffer;
    Swath s = c.head == CT_K ? buffer.Black(4, 1000) : buffer.Colour(60, 1000);
    ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
    rig.pcl.EndPage(0);
    EXPECT_EQ(Split(rig.Take()).at(0).header[56], c.code) << c.family << " " << c.quality;
  }
  // Family 6 at best quality follows "NumOfPasses".
  auto page = PlainPage(8192);
  page.PrinterFamily = tagPrinterFamily(6);
  page.PrintQuality = PQ_BEST;
  CommandRig rig;
  rig.debug.SetProperty("NumOfPasses", 8, "EPrintCommandGenerator");
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  rig.Take();
  SwathBuffer buffer;
  Swath s = buffer.Colour(60, 1000);
  ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
  rig.pcl.EndPage(0);
  EXPECT_EQ(Split(rig.Take()).at(0).header[56], 8);
}

TEST(SwathPath, BlackPassesKeptOnListedSubFamilies) {
#if defined(VSD_FAMILY_Q)
  const std::uint32_t kept = 0, halved = 35;
#elif defined(VSD_FAMILY_M)
  const std::uint32_t kept = 36, halved = 12;
#else
  const std::uint32_t kept = 37, halved = 36;
#endif
  for (std::uint32_t sub : {kept, halved}) {
    if (sub == 0) continue;
    auto page = PlainPage(8192);
    page.PrinterSubFamily = tagPrinterSubFamily(sub);
    SwathRig rig(page);
    SwathBuffer buffer;
    Swath s = buffer.Black(4, 1000);
    ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
    rig.pcl.EndPage(0);
    EXPECT_EQ(Split(rig.Take()).at(0).header[56], sub == kept ? 4 : 2) << sub;
  }
}

TEST(SwathPath, GlossyQualityShift) {
#if defined(VSD_FAMILY_Q)
  const std::uint32_t shifted = 37, plain = 12;
#elif defined(VSD_FAMILY_M)
  const std::uint32_t shifted = 38, plain = 12;
#else
  const std::uint32_t shifted = 35, plain = 36;
#endif
  for (std::uint32_t sub : {shifted, plain}) {
    auto page = PlainPage(8192);
    page.PrinterSubFamily = tagPrinterSubFamily(sub);
    page.MediaType = MT_GLOSSY;
    SwathRig rig(page);
    SwathBuffer buffer;
    Swath s = buffer.Colour(60, 1000);
    ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
    rig.pcl.EndPage(0);
    const Bytes h = Split(rig.Take()).at(0).header;
    EXPECT_EQ(h[8], sub == shifted ? 3 : 2) << sub;
    EXPECT_EQ(h[35], 2);  // glossy media code
  }
}

TEST(SwathPath, SwathsOutsideTheirBuffersFailThePage) {
  SwathRig rig;
  SwathBuffer buffer;
  // 60 fire groups of cyan from the end of the buffer.
  Swath s = buffer.Colour(10, 1000);
  s.m_pbSwathData = buffer.data.data() + buffer.data.size() - 100;
  EXPECT_EQ(rig.pcl.PrintSwath(&s), 0u);
  // A record without its buffer.
  Swath none = buffer.Black(4, 1000);
  none.m_pbSwathStart = nullptr;
  EXPECT_EQ(rig.pcl.PrintSwath(&none), 0u);
  // A plane larger than the coder's buffer (page swath size 64).
  SwathRig small(PlainPage(64));
  Swath big = buffer.Black(4, 1000);
  EXPECT_EQ(small.pcl.PrintSwath(&big), 0u);
  // What fits still goes out.
  Swath fine = buffer.Black(4, 1000);
  EXPECT_EQ(rig.pcl.PrintSwath(&fine), 1u);
}

TEST(SwathPath, AdjustmentsInTheHeader) {
  // Sub-family 5, glossy edge-to-edge page: byte 73 carries the edge offset
  // plus 31; a slot-2 swath carries its skew byte in 72.
  auto page = PlainPage(8192);
  page.PrinterSubFamily = tagPrinterSubFamily(5);
  page.MediaType = MT_GLOSSY;
  page.EdgeToEdge = 1;
  page.LeftOverSprayPixels = 4;
  page.Slot2SkewValue = 3;  // out of range: 0xF0 for slot 2
  SwathRig rig(page);
  SwathBuffer buffer;
  Swath s = buffer.Black(4, 1000);
  ASSERT_EQ(rig.pcl.PrintSwath(&s), 1u);
  rig.pcl.EndPage(0);
  const Bytes h = Split(rig.Take()).at(0).header;
#if defined(VSD_FAMILY_Q)
  EXPECT_EQ(h[73], 4 + 10);
  EXPECT_EQ(h[72], 0);  // the swath's own skew byte (0) replaced the page's
#elif defined(VSD_FAMILY_M)
  EXPECT_EQ(h[73], 4 + 10 + 31);
  EXPECT_EQ(h[72], 0xF0);  // family m keeps the page's value
#else
  EXPECT_EQ(h[73], 4 + 10 + 31);
  EXPECT_EQ(h[72], 0);
#endif
}

}  // namespace
