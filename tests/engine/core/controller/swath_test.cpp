// Swath building: the records and swath bytes of small pages traced by hand
// through the rules (eight-nozzle colour head, 16-byte rows, overflow 8 so
// columns count from 4 bytes before the row, 8 position units per column).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/layers/ColorLayerQueue.h"
#include "framework/base/Properties.h"
#include "tests/engine/core/controller/ControllerRig.h"

namespace vsd::test {
namespace {

using Bytes = std::vector<std::pair<std::size_t, int>>;

// Cyan at row 0 (pixel 0), magenta at row 3 (pixel 15), yellow at row 9
// (pixels 16 and 17); the head prints rows 0..7, then 8..15.
TEST(SwathBuild, OnePassPageRecordsAndBytes) {
  ControllerRig rig(StandInMode::OnePassColour());
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{0, 0x80}});
  rig.BlankLines(1, 2);
  rig.Line(3, {{16 + 1, 0x01}});
  rig.BlankLines(4, 7);
  // The first swath is made at row 7 but not sent; after dots the head may
  // not wait at its next turn.
  EXPECT_EQ(rig.sent.size(), 0u);
  EXPECT_EQ(rig.controller.m_fHeadMayWait, 0u);
  EXPECT_EQ(rig.controller.m_b4NextSwathRow, 15u);
  rig.Line(8, {});
  rig.Line(9, {{32 + 2, 0xC0}});
  rig.BlankLines(10, 15);
  ASSERT_EQ(rig.sent.size(), 1u);
  rig.controller.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 2u);

  const auto& a = rig.sent[0].record;
  // Cyan 4..5 and magenta 5..6 widened to 39 columns; yellow empty.
  EXPECT_EQ(rig.sent[0].dataOffset, 32);
  EXPECT_EQ(a.m_b2Resolution, 600);
  EXPECT_EQ(a.m_b2FiregroupCount, 16);
  EXPECT_EQ(a.m_b2CyanFiregroupCount, 312);
  EXPECT_EQ(a.m_b2MagentaFiregroupCount, 312);
  EXPECT_EQ(a.m_b2YellowFiregroupCount, 0);
  EXPECT_EQ(a.m_b2LeftPrintPos, 256);
  EXPECT_EQ(a.m_b2RightPrintPos, 384);
  EXPECT_EQ(a.m_b2CyanStartPos, 0);
  EXPECT_EQ(a.m_b2MagentaStartPos, 8);
  EXPECT_EQ(a.m_b2YellowStartPos, 65504);  // (0 - 4) * 8 as 16 bits
  EXPECT_EQ(a.m_ab4DotCount[0], 1u);
  EXPECT_EQ(a.m_ab4DotCount[1], 1u);
  EXPECT_EQ(a.m_ab4DotCount[2], 0u);
  EXPECT_EQ(a.m_b4SwathLength, 255u);
  EXPECT_EQ(a.m_b4VertMoveBeforePrint, 128u);  // 8 rows of 16 units
  EXPECT_EQ(a.m_bBytesPerFireGroup, 1);
  EXPECT_EQ(a.m_eCompression, 1u);
  EXPECT_EQ(a.m_fEmptySwath, 0u);
  EXPECT_EQ(a.m_ePrintHead, CT_CMY);
  EXPECT_EQ(a.m_ePrintDirection, PD_LTOR);
  EXPECT_EQ(a.m_b2SwathNozzelByteSize, 16);
  EXPECT_EQ(a.m_bOverflow, 8);
  EXPECT_EQ(a.m_b4SwathByteSize, 20480u);  // (16 + 2 * 8) * 8 * 80
  EXPECT_EQ(a.m_eSlotType, CL_SLOT1);
  EXPECT_EQ(a.m_b2CarriageSpeed, 30);
  EXPECT_EQ(a.m_bNumPasses, 1);
  // Its following-swath fields are the second swath's.
  EXPECT_EQ(a.m_b2NextLeftPrintPos, 384);
  EXPECT_EQ(a.m_b2NextRightPrintPos, 448);
  EXPECT_EQ(a.m_b4NextVertMoveBeforePrint, 128u);
  EXPECT_EQ(a.m_eNextPrintHead, CT_CMY);
  EXPECT_EQ(a.m_eNextPrintDirection, PD_LTOR);
  EXPECT_EQ(a.m_b2NextFiregroupCount, 8);
  EXPECT_EQ(a.m_b2NextCyanFiregroupCount, 0);
  EXPECT_EQ(a.m_b2NextYellowFiregroupCount, 312);
  EXPECT_EQ(a.m_b2NextMagentaFiregroupCount, 0);
  EXPECT_EQ(a.m_b2NextCyanStartPos, 65488);
  EXPECT_EQ(a.m_b2NextMagentaStartPos, 65488);
  EXPECT_EQ(a.m_b2NextYellowStartPos, 0);
  EXPECT_EQ(a.m_eNextSlotType, CL_SLOT1);
  EXPECT_EQ(a.m_b2NextCarriageSpeed, 30);
  // Nozzle k prints row k: cyan row 0 pixel 0 in bit 7 at column 4; magenta
  // (colour offset 32 * 8) row 3 pixel 15 in bit 4 at column 5.
  EXPECT_EQ(NonZero(rig.sent[0].buffer), (Bytes{{32, 0x80}, {256 + 40 + 7, 0x10}}));

  const auto& b = rig.sent[1].record;
  EXPECT_EQ(rig.sent[1].dataOffset, 48);
  EXPECT_EQ(b.m_b2LeftPrintPos, 384);
  EXPECT_EQ(b.m_b2RightPrintPos, 448);
  EXPECT_EQ(b.m_ab4DotCount[2], 2u);
  EXPECT_EQ(b.m_b4VertMoveBeforePrint, 128u);
  // The last record points at itself and turns round.
  EXPECT_EQ(b.m_b2NextLeftPrintPos, 384);
  EXPECT_EQ(b.m_b2NextRightPrintPos, 448);
  EXPECT_EQ(b.m_b2NextYellowFiregroupCount, 312);
  EXPECT_EQ(b.m_b4NextVertMoveBeforePrint, 0u);
  EXPECT_EQ(b.m_eNextPrintDirection, PD_RTOL);
  EXPECT_EQ(b.m_b2NextCarriageSpeed, 30);
  // Yellow (offset 512) row 9 = nozzle 1, bit 6, pixels 0 and 1 of column 6.
  EXPECT_EQ(NonZero(rig.sent[1].buffer), (Bytes{{512 + 48, 0x40}, {512 + 49, 0x40}}));

  VCOM::Byte4Type page[12];
  rig.controller.GetDotCountsForThePage(page);
  EXPECT_EQ(page[0], 1u);
  EXPECT_EQ(page[1], 1u);
  EXPECT_EQ(page[2], 2u);
  EXPECT_EQ(rig.controller.m_bPendingRecords, 0);
}

// Two passes of masks 55 and AA, half a head apart: row 0 (all dots) is
// printed by nozzle 4 with mask 55, then by nozzle 0 with AA.
TEST(SwathBuild, TwoPassPageSplitsTheDots) {
  StandInMode m = StandInMode::TwoPassColour();
  m.slot[0].directionType = 0;  // alternating, starting right to left
  ControllerRig rig(m);
  ASSERT_EQ(rig.Begin(), 1u);
  EXPECT_EQ(rig.controller.m_b4NextSwathRow, 3u);
  rig.Line(0, {{0, 0xFF}});
  rig.BlankLines(1, 7);
  rig.controller.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 2u);
  EXPECT_EQ(NonZero(rig.sent[0].buffer), (Bytes{{33, 0x08}, {35, 0x08}, {37, 0x08}, {39, 0x08}}));
  EXPECT_EQ(NonZero(rig.sent[1].buffer), (Bytes{{32, 0x80}, {34, 0x80}, {36, 0x80}, {38, 0x80}}));
  for (const SentSwath& s : rig.sent) {
    EXPECT_EQ(s.record.m_ab4DotCount[0], 4u);
    EXPECT_EQ(s.record.m_b4VertMoveBeforePrint, 64u);
    EXPECT_EQ(s.record.m_b2LeftPrintPos, 256);
    EXPECT_EQ(s.record.m_b2RightPrintPos, 320);
  }
  EXPECT_EQ(rig.sent[0].record.m_b4NextVertMoveBeforePrint, 64u);
  EXPECT_EQ(rig.sent[1].record.m_b4NextVertMoveBeforePrint, 0u);
  EXPECT_EQ(rig.sent[0].record.m_ePrintDirection, PD_RTOL);
  EXPECT_EQ(rig.sent[0].record.m_eNextPrintDirection, PD_LTOR);
  EXPECT_EQ(rig.sent[1].record.m_ePrintDirection, PD_LTOR);
  EXPECT_EQ(rig.sent[1].record.m_eNextPrintDirection, PD_RTOL);
  EXPECT_EQ(rig.controller.m_ab2SwathCount[0], 2);
}

// A head firing two drop sizes: the second drop's row is ORed into the
// first's and the columns widen to cover both; a row with only the second
// drop is printed from it. Cyan drop 1 holds F0 in byte 0, drop 2 0F in
// byte 1, both on row 0 (nozzle 0, bit 7).
TEST(SwathBuild, TwoDropsAreOredIntoOneRow) {
  struct Case {
    const char* what;
    bool first;
    Bytes bytes;
    VCOM::Byte4Type dots;
  };
  const Case cases[] = {
      {"both drops", true,
       {{32, 0x80}, {33, 0x80}, {34, 0x80}, {35, 0x80}, {44, 0x80}, {45, 0x80}, {46, 0x80}, {47, 0x80}}, 8},
      {"second drop only", false, {{44, 0x80}, {45, 0x80}, {46, 0x80}, {47, 0x80}}, 4},
  };
  for (const Case& c : cases) {
    StandInMode m = StandInMode::OnePassColour();
    m.slot[0].queues = 6;
    m.slot[0].drops = 2;
    for (auto& mode : m.slot[0].secondShingleMode[0]) mode = 1;  // counts every dot
    ControllerRig rig(m);
    rig.descriptor.Slot1NumberOfPlanes = 6;
    ASSERT_EQ(rig.Begin(), 1u);
    if (c.first) {
      rig.Line(0, {{0, 0xF0}, {16 + 1, 0x0F}});
    } else {
      rig.Line(0, {{16 + 1, 0x0F}});
    }
    rig.BlankLines(1, 7);
    rig.controller.EndPage(0);
    ASSERT_EQ(rig.sent.size(), 1u) << c.what;
    EXPECT_EQ(NonZero(rig.sent[0].buffer), c.bytes) << c.what;
    // The two drop counters of cyan are summed in pairs for a two-drop head.
    EXPECT_EQ(rig.sent[0].record.m_ab4DotCount[0], c.dots) << c.what;
  }
}

// Split layers of two planes (8 bytes each from the 16-byte rows), every
// nozzle reading plane 0, one pass, the head moving half its height. Row 0
// holds cyan pixel 0 (plane 0 byte 0, column 4); row 4 magenta pixel 32
// (plane 0 byte 2, column 6). Swath 1 (row 3) prints row 0 with nozzle 4.
// In swath 2 (row 7) nozzle 0 reads row 0 again: its plane 0 has no pass
// left while plane 1 still owes one, so the copy is an empty span at
// column 4. It prints nothing but widens cyan's range to 4..4, and so the
// swath to columns 4..7 (magenta 6..7 from nozzle 4).
TEST(SwathBuild, ExhaustedPlaneOfASplitLayerWidensTheColourRange) {
  StandInMode m = StandInMode::OnePassColour();
  m.advances = {4};
  m.slot[0].job.b2BytesPerUnit = 2;
  ControllerRig rig(m);
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{0, 0x80}});
  rig.BlankLines(1, 3);
  rig.Line(4, {{16 + 4, 0x80}});
  rig.BlankLines(5, 7);
  rig.controller.EndPage(0);
  ASSERT_GE(rig.sent.size(), 2u);

  const SentSwath& first = rig.sent[0];
  EXPECT_EQ(first.dataOffset, 32);
  EXPECT_EQ(first.record.m_b2LeftPrintPos, 4 * 64);
  EXPECT_EQ(first.record.m_b2RightPrintPos, 5 * 64);
  EXPECT_EQ(first.record.m_b2FiregroupCount, 8);
  EXPECT_EQ(first.record.m_b2CyanFiregroupCount, 39 * 8);
  EXPECT_EQ(first.record.m_ab4DotCount[0], 1u);
  EXPECT_EQ(NonZero(first.buffer), (Bytes{{32, 0x08}}));  // row 0 under nozzle 4

  const SentSwath& second = rig.sent[1];
  EXPECT_EQ(second.dataOffset, 4 * 8);
  EXPECT_EQ(second.record.m_b2LeftPrintPos, 4 * 64);
  EXPECT_EQ(second.record.m_b2RightPrintPos, 7 * 64);
  EXPECT_EQ(second.record.m_b2FiregroupCount, (7 - 4) * 8);
  EXPECT_EQ(second.record.m_b2CyanFiregroupCount, 0);  // 4..4, too empty to widen
  EXPECT_EQ(second.record.m_b2CyanStartPos, 0);
  EXPECT_EQ(second.record.m_b2MagentaFiregroupCount, 39 * 8);
  EXPECT_EQ(second.record.m_b2MagentaStartPos, (6 - 4) * 8);
  EXPECT_EQ(second.record.m_b2YellowFiregroupCount, 0);
  EXPECT_EQ(second.record.m_b2YellowStartPos, static_cast<VCOM::Byte2Type>((0 - 4) * 8));
  EXPECT_EQ(second.record.m_ab4DotCount[0], 0u);
  EXPECT_EQ(second.record.m_ab4DotCount[1], 1u);
  // Magenta (colour offset (8 + 2 * 8) * 8, the split rows being 8 bytes)
  // row 4 under nozzle 4 at column 6; the exhausted cyan row writes nothing.
  EXPECT_EQ(NonZero(second.buffer), (Bytes{{192 + 48, 0x08}}));

  // The first record announces the second.
  EXPECT_EQ(first.record.m_b2NextLeftPrintPos, 4 * 64);
  EXPECT_EQ(first.record.m_b2NextRightPrintPos, 7 * 64);
  EXPECT_EQ(first.record.m_b2NextFiregroupCount, 24);
  EXPECT_EQ(first.record.m_b2NextCyanFiregroupCount, 0);
  EXPECT_EQ(first.record.m_b2NextCyanStartPos, 0);
  EXPECT_EQ(first.record.m_b2NextMagentaFiregroupCount, 39 * 8);
  EXPECT_EQ(first.record.m_b2NextMagentaStartPos, 16);
}

// The mono head's layout: two nozzle columns (two fire groups of two bytes
// reading the same rows here, the stand-in having no column offsets),
// multiplier 2 and Rotator4aa, which keeps the pixels of mask AA. Black C0
// on row 0: pixel 0 lands in bit 7 of the first output byte of each fire
// group at column 4, (4 * 8 / 2) * 2 = 32; pixel 1 is not fired.
TEST(SwathBuild, MonoHeadLayout) {
  StandInMode m = StandInMode::TwoHeads();
  m.shape[1] = StandInHeadShape::SmallMono(8);
  ControllerRig rig(m);
  rig.descriptor.Slot2NumberOfPlanes = 1;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{48, 0xC0}});
  rig.BlankLines(1, 7);
  rig.controller.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 1u);
  const SentSwath& s = rig.sent[0];
  EXPECT_EQ(NonZero(s.buffer), (Bytes{{32, 0x80}, {33, 0x80}}));
  EXPECT_EQ(s.dataOffset, 32);  // 4 fire groups per byte * column 4 * 2 bytes
  EXPECT_EQ(s.record.m_eSlotType, CL_SLOT2);
  EXPECT_EQ(s.record.m_ePrintHead, CT_K);
  EXPECT_EQ(s.record.m_b2FiregroupCount, 4);
  EXPECT_EQ(s.record.m_bBytesPerFireGroup, 2);
  EXPECT_EQ(s.record.m_b2LeftPrintPos, 256);
  EXPECT_EQ(s.record.m_b2RightPrintPos, 320);
  // Two reads make the pass; the first counts the two set bits of C0.
  EXPECT_EQ(s.record.m_ab4DotCount[0], 2u);
}

// A page without dots sends nothing, yet every step hands the turn on.
TEST(SwathBuild, EmptySwathsSendNoRecord) {
  for (VCOM::Byte4Type alignment : {0u, 1u}) {
    StandInMode m = StandInMode::TwoHeads();
    m.slot[0].segments = 2;
    m.slot[0].alignmentFlag = alignment;
    ControllerRig rig(m);
    rig.descriptor.Slot2NumberOfPlanes = 1;
    ASSERT_EQ(rig.Begin(), 1u);
    rig.mode.log = true;
    rig.BlankLines(0, 15);
    EXPECT_EQ(rig.controller.m_fHeadMayWait, 1u);
    rig.controller.EndPage(0);
    EXPECT_EQ(rig.sent.size(), 0u);
    // Two swath steps (rows 7 and 15), each giving both heads a turn.
    EXPECT_EQ(rig.mode.swathTypeSteps, 4);
    EXPECT_EQ(rig.mode.segmentSteps[0], 2);
    EXPECT_EQ(rig.mode.segmentSteps[1], 2);
    // An aligned slot still takes its direction for the skipped swath.
    const auto directions = std::count(rig.mode.calls.begin(), rig.mode.calls.end(), "GetPrintDirection");
    EXPECT_EQ(directions, alignment != 0 ? 2 : 0) << alignment;
  }
}

// An alignment shift to the left of more than the row's margin (here 60
// pixels against 32) moves a row's first dots before the swath's first
// column. Those dots are dropped; the rest of the row prints where the same
// shift puts it, exactly as when the row never had the dropped dots, with
// groups rotated alone and in pairs. Even rows hold dots on both sides,
// odd rows only ones that fall before the first column.
TEST(SwathBuild, LeftShiftPastTheMarginDropsOnlyTheDotsBeforeTheFirstColumn) {
  auto run = [](bool edgeDots, bool paired) {
    StandInMode m = StandInMode::OnePassColour(16);
    m.slot[0].horizontalShift = -60;
    ControllerRig rig(m);
    rig.controller.SetPairedRotation(paired);
    EXPECT_EQ(rig.Begin(), 1u);
    for (VCOM::Byte4Type row = 0; row < 48; ++row) {
      if (!edgeDots) {
        if (row % 2 == 0) rig.Line(row, {{9, 0x3C}, {16 + 9, 0x81}, {32 + 9, 0x42}});
        else rig.Line(row, {});
      } else if (row % 2 == 0) {
        rig.Line(row, {{0, 0xA5}, {9, 0x3C}, {16, 0xFF}, {16 + 9, 0x81}, {32 + 1, 0x11}, {32 + 9, 0x42}});
      } else {
        rig.Line(row, {{0, 0xFF}, {16 + 1, 0x81}, {32, 0x01}, {32 + 2, 0xF0}});
      }
    }
    rig.controller.EndPage(0);
    std::vector<std::vector<VCOM::ByteType>> buffers;
    for (const SentSwath& s : rig.sent) buffers.push_back(s.buffer);
    return buffers;
  };
  for (bool paired : {false, true}) {
    const auto expected = run(false, paired);
    ASSERT_FALSE(expected.empty());
    EXPECT_FALSE(NonZero(expected[0]).empty());
    EXPECT_EQ(run(true, paired), expected) << (paired ? "paired" : "alone");
  }
}

// An alignment shift to the right of 100 pixels moves the low half of each
// row's last byte past the colour's area (16 columns of row plus 8 spare on
// each side, the row starting 4 columns in). Those dots are dropped; they
// neither spill into the next colour's area nor, for the last colour where
// the swath buffer ends with its area, take the rest of their fire group
// with them. The rest of the row prints exactly as when the row never had
// the dropped dots, with groups rotated alone and in pairs.
TEST(SwathBuild, RightShiftPastTheColourAreaDropsOnlyTheDotsPastItsEnd) {
  auto run = [](bool edgeDots, bool paired, VCOM::Byte2Type rowGroups) {
    StandInMode m = StandInMode::OnePassColour(16);
    m.slot[0].horizontalShift = 100;
    m.printer.b2ColumnByteSize = rowGroups;
    ControllerRig rig(m);
    rig.controller.SetPairedRotation(paired);
    EXPECT_EQ(rig.Begin(), 1u);
    const VCOM::ByteType last = edgeDots ? 0x3F : 0x30;
    for (VCOM::Byte4Type row = 0; row < 48; ++row) {
      if (row % 3 == 2) {
        rig.Line(row, {});
      } else {
        rig.Line(row, {{9, 0x3C}, {15, last}, {16 + 9, 0x81}, {16 + 15, last}, {32 + 2, 0x42}, {32 + 15, last}});
      }
    }
    rig.controller.EndPage(0);
    std::vector<std::vector<VCOM::ByteType>> buffers;
    for (const SentSwath& s : rig.sent) buffers.push_back(s.buffer);
    return buffers;
  };
  // 80 row groups leave room after the last colour's area; 6 (three colours
  // of two fire-group bytes) end the buffer with it.
  for (VCOM::Byte2Type rowGroups : {VCOM::Byte2Type(80), VCOM::Byte2Type(6)}) {
    for (bool paired : {false, true}) {
      const auto expected = run(false, paired, rowGroups);
      ASSERT_FALSE(expected.empty());
      // Both fire groups of the last colour print.
      const std::size_t yellow = 2 * 32 * 8 * 2;
      bool group[2] = {false, false};
      for (const auto& b : NonZero(expected[0])) {
        if (b.first >= yellow) group[b.first % 2] = true;
      }
      EXPECT_TRUE(group[0] && group[1]) << rowGroups;
      EXPECT_TRUE(run(true, paired, rowGroups) == expected) << (paired ? "paired " : "alone ") << rowGroups;
    }
  }
}

// The right end of a colour's area is where the next colour's area starts
// (the row's 16 columns plus 8 spare on each side, 256 pixels): a shift that
// puts a row's last dot on the area's last pixel keeps every dot, one pixel
// more loses just that dot. The black head counts two fire-group columns per
// byte column, so its area holds twice the pixels and even the largest shift
// a line can take (255 pixels) keeps every dot.
TEST(SwathBuild, RightShiftKeepsEveryDotInsideTheColourArea) {
  struct Case {
    bool black;
    std::int16_t shift;
    int lost;  // dots past the area
  };
  auto dots = [](bool black, std::int16_t shift) {
    StandInMode m = black ? StandInMode::TwoHeads() : StandInMode::OnePassColour(16);
    if (black) m.shape[1] = StandInHeadShape::SmallMono(8);
    m.slot[black ? 1 : 0].horizontalShift = shift;
    ControllerRig rig(m);
    if (black) rig.descriptor.Slot2NumberOfPlanes = 1;
    EXPECT_EQ(rig.Begin(), 1u);
    for (VCOM::Byte4Type row = 0; row < 16; ++row) {
      if (black) rig.Line(row, {{48, 0x80}, {48 + 15, 0x82}});
      else rig.Line(row, {{0, 0x80}, {15, 0x81}, {32, 0x80}, {32 + 15, 0x81}});
    }
    rig.controller.EndPage(0);
    int count = 0;
    for (const SentSwath& s : rig.sent) {
      for (VCOM::ByteType b : s.buffer) count += __builtin_popcount(b);
    }
    return count;
  };
  const int colour = dots(false, 0);
  const int black = dots(true, 0);
  ASSERT_GT(colour, 0);
  ASSERT_GT(black, 0);
  // 96 pixels take the last dot (pixel 159 of the swath) to pixel 255; at 97
  // the last dot of each of the 16 rows in both colours is lost.
  for (const Case& c : {Case{false, 96, 0}, Case{false, 97, 16 * 2}, Case{true, 254, 0}}) {
    const int all = c.black ? black : colour;
    EXPECT_EQ(dots(c.black, c.shift), all - c.lost) << c.black << " " << c.shift;
  }
}

// Rows as wide as a clone block (4800 bytes), the even nozzles shifted 150
// pixels to the right and the odd ones not at all: moving an even nozzle's
// row that far must not clear the last bytes of the odd row cloned just
// before it. Dots print independently of each other, so the swaths of the
// whole page are those of its odd rows ORed with those of its even rows
// (whose dots past the colour's area are dropped either way).
TEST(SwathBuild, ANozzleShiftedFarRightLeavesTheRowBeforeItWhole) {
  constexpr std::size_t kRow = 4800;
  auto run = [&](bool odd, bool even, bool paired) {
    StandInMode m = StandInMode::OnePassColour(16);
    m.slot[0].evenNozzleShift = 150;
    ControllerRig rig(m);
    rig.page.b4Slot1RowPixels = rig.page.b4Slot2RowPixels = kRow * 8;
    rig.bytesPerRow[0] = rig.bytesPerRow[1] = kRow;
    rig.controller.SetPairedRotation(paired);
    EXPECT_EQ(rig.Begin(), 1u);
    for (VCOM::Byte4Type row = 0; row < 48; ++row) {
      if (row % 2 == 1 && odd) {
        rig.Line(row, {{100, 0x18}, {kRow - 2, 0x80}, {kRow - 1, 0x01}, {2 * kRow + kRow - 1, 0xFF}});
      } else if (row % 2 == 0 && even) {
        rig.Line(row, {{100, 0x24}, {kRow - 10, 0xFF}, {kRow - 1, 0x0F}, {2 * kRow + 7, 0x81}});
      } else {
        rig.Line(row, {});
      }
    }
    rig.controller.EndPage(0);
    std::vector<std::vector<VCOM::ByteType>> buffers;
    for (const SentSwath& s : rig.sent) buffers.push_back(s.buffer);
    return buffers;
  };
  for (bool paired : {false, true}) {
    const auto odd = run(true, false, paired);
    const auto even = run(false, true, paired);
    ASSERT_EQ(odd.size(), 3u);
    ASSERT_EQ(even.size(), odd.size());
    auto expected = odd;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(even[i].size(), expected[i].size());
      for (std::size_t k = 0; k < expected[i].size(); ++k) expected[i][k] |= even[i][k];
    }
    // The odd nozzles' last dot: rows 1, 3, 5, 7 in bits 6, 4, 2, 0 at
    // pixel 7 of column 4799 + 4.
    EXPECT_EQ(expected[0][((kRow - 1 + 4) * 8 + 7) * 2], 0x55);
    EXPECT_TRUE(run(true, true, paired) == expected) << (paired ? "paired" : "alone");
  }
}

// Descriptor 20 in one-pass printing: the black head waits while the mode
// lets it (no record), and prints at page end. Edge-to-edge keeps the blank
// rows from being skipped so the rows stay where the trace puts them.
TEST(SwathBuild, BlackHeadWaitsThenPrintsAtPageEnd) {
  StandInMode m = StandInMode::TwoHeads();
  m.onePass = 1;
  m.advances = {8, 4};
  ControllerRig rig(m);
  rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(20);
  rig.descriptor.Slot2NumberOfPlanes = 1;
  rig.page.fEdgeToEdge = 1;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.BlankLines(0, 4);
  rig.Line(5, {{48, 0x80}});
  rig.BlankLines(6, 7);
  EXPECT_EQ(rig.sent.size(), 0u);
  ASSERT_EQ(rig.mode.waitQueries.size(), 1u);
  EXPECT_EQ(rig.mode.waitQueries[0].first, CL_SLOT2);
  // The head's window starts at row 0; row 5 owes its one pass: 5 - 0 - 0.
  EXPECT_EQ(rig.mode.waitQueries[0].second, 5);
  EXPECT_EQ(rig.mode.onePassSwitches, (std::vector<VCOM::Byte4Type>{1}));
  ASSERT_FALSE(rig.mode.dataPresent.empty());
  EXPECT_EQ(rig.mode.dataPresent[0], (std::vector<VCOM::Byte4Type>{0, 1}));
  rig.controller.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 1u);
  const auto& r = rig.sent[0].record;
  EXPECT_EQ(r.m_eSlotType, CL_SLOT2);
  EXPECT_EQ(r.m_ePrintHead, CT_K);
  EXPECT_EQ(r.m_b4VertMoveBeforePrint, 192u);  // 8 + 4 rows
  // Rows 4..11 under the nozzles: row 5 is nozzle 1 (bit 6), column 4.
  EXPECT_EQ(NonZero(rig.sent[0].buffer), (Bytes{{32, 0x40}}));
  VCOM::Byte4Type page[12];
  rig.controller.GetDotCountsForThePage(page);
  EXPECT_EQ(page[6], 1u);
}

// The black head's colour delay moves the row at its top: with a delay of
// 2 rows the head's window starts at row 7 - 0 + (0 - 7 - 2) * 1 = -2, so
// row 5, owing its one pass, allows a move of 5 - (-2) - 0 = 7 (not 5).
TEST(SwathBuild, HeadCantWaitCountsTheColourDelay) {
  StandInMode m = StandInMode::TwoHeads();
  m.onePass = 1;
  m.advances = {8, 4};
  m.shape[1].colourDelays[0] = 2;
  ControllerRig rig(m);
  rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(20);
  rig.descriptor.Slot2NumberOfPlanes = 1;
  rig.page.fEdgeToEdge = 1;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.BlankLines(0, 4);
  rig.Line(5, {{48, 0x80}});
  rig.BlankLines(6, 7);
  ASSERT_EQ(rig.mode.waitQueries.size(), 1u);
  EXPECT_EQ(rig.mode.waitQueries[0].first, CL_SLOT2);
  EXPECT_EQ(rig.mode.waitQueries[0].second, 7);
}

// Narrow colour ranges are widened to 39 columns.
TEST(SwathBuild, ColourRangesWidenTo39Columns) {
  struct Case {
    VCOM::Byte4Type start, end, swathStart;
    VCOM::Byte4Type wantStart, wantEnd, wantSwathStart;
  };
  const Case cases[] = {
      {5, 15, 5, 5, 44, 5},      // near the left: the end moves
      {50, 60, 30, 21, 60, 21},  // further right: the start moves and pulls the swath start
      {50, 60, 10, 21, 60, 10},  // a swath start already left of it stays
      {10, 49, 10, 10, 49, 10},  // 39 columns already
      {7, 7, 7, 7, 7, 7},        // empty
  };
  for (const Case& c : cases) {
    ControllerRig rig(StandInMode::OnePassColour());
    ASSERT_EQ(rig.Begin(), 1u);
    PrintController& ctl = rig.controller;
    ctl.m_ab4ColourStart[0] = c.start;
    ctl.m_ab4ColourEnd[0] = c.end;
    ctl.m_b4SwathStart = c.swathStart;
    ctl.m_b4SwathEnd = 70;
    VCOM::Byte4Type counts[13] = {};
    ctl.BuildSwathHeader(rig.mode.Head(0), 0, counts);
    EXPECT_EQ(ctl.m_ab4ColourStart[0], c.wantStart) << c.start << ".." << c.end;
    EXPECT_EQ(ctl.m_ab4ColourEnd[0], c.wantEnd) << c.start << ".." << c.end;
    EXPECT_EQ(ctl.m_b4SwathStart, c.wantSwathStart) << c.start << ".." << c.end;
    const auto& record = ctl.m_aSwathInfo[ctl.m_bPreviousRecord];
    EXPECT_EQ(record.m_b2CyanFiregroupCount, (c.wantEnd - c.wantStart) * 8);
    EXPECT_EQ(record.m_b2CyanStartPos, static_cast<VCOM::Byte2Type>((c.wantStart - c.wantSwathStart) * 8));
  }
}

// The alternating horizontal shift of the offset modes, read from the left
// print position of swaths that start at column 0.
TEST(SwathBuild, OffsetModeSequences) {
  struct Case {
    std::int32_t descriptor;
    int useOffsetModes;
    std::vector<int> shifts;
  };
  const Case cases[] = {
      {76, 0, {0, 1, 0, 1, 0}},
      {79, 0, {0, 0, 1, 1, 0, 0}},
      {52, 0, {0, 0, 0, 0, 0}},
      {52, 1, {0, 0, 2, 2, 2, 2}},
      {33, 1, {0, 4, 4, 4}},
      {6, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    ControllerRig rig(StandInMode::OnePassColour());
    VCOM::PROPERTIES props;
    props.SetProperty("UseOffsetModes", c.useOffsetModes, "ESwathBuilder");
    rig.controller.SetDebugProperties(&props);
    rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(c.descriptor);
    ASSERT_EQ(rig.Begin(), 1u);
    PrintController& ctl = rig.controller;
    std::vector<int> got;
    for (std::size_t i = 0; i < c.shifts.size(); ++i) {
      ctl.m_b4SwathStart = 0;
      ctl.m_b4SwathEnd = 10;
      VCOM::Byte4Type counts[13] = {};
      ctl.BuildSwathHeader(rig.mode.Head(0), 0, counts);
      got.push_back(ctl.m_aSwathInfo[ctl.m_bPreviousRecord].m_b2LeftPrintPos);
    }
    EXPECT_EQ(got, c.shifts) << c.descriptor << " " << c.useOffsetModes;
  }
}

// "PrintCyanMarker": r = 600, rows of 600 bytes; bit 0 of fire groups 33..182
// and 4683..4832 of the buffer (one-byte fire groups), and the swath widened
// to 0..604.
TEST(SwathBuild, CyanMarker) {
  ControllerRig rig(StandInMode::OnePassColour());
  VCOM::PROPERTIES props;
  props.SetProperty("PrintCyanMarker", 1, "ESwathBuilder");
  rig.controller.SetDebugProperties(&props);
  rig.page.b4Slot1RowPixels = 4800;
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  VCOM::Byte4Type counts[13] = {};
  ctl.BuildSwathHeader(rig.mode.Head(0), 0, counts);
  Bytes expected;
  for (std::size_t i = 33; i < 183; ++i) expected.emplace_back(i, 1);
  for (std::size_t i = 4683; i < 4833; ++i) expected.emplace_back(i, 1);
  std::vector<VCOM::ByteType> buffer(ctl.m_apbSwathBuffer[0].get(), ctl.m_apbSwathBuffer[0].get() + ctl.GetSwathByteSize());
  EXPECT_EQ(NonZero(buffer), expected);
  const auto& record = ctl.m_aSwathInfo[ctl.m_bPreviousRecord];
  EXPECT_EQ(record.m_b2FiregroupCount, 8 * 604);
  EXPECT_EQ(record.m_b2CyanFiregroupCount, 8 * 604);
  EXPECT_EQ(record.m_b2LeftPrintPos, 0);
  EXPECT_EQ(record.m_b2RightPrintPos, 8 * 604 * 8);
}

// Page dot counters by head type and drops.
TEST(SwathBuild, ArrangeDotCounts) {
  struct Case {
    const char* what;
    tagHPECartridgeLocationType slot;
    tagHPECartridgeType type;
    int drops1, drops2;
    std::vector<VCOM::Byte4Type> page;
  };
  const Case cases[] = {
      {"none", CL_SLOT2, CT_NONE, 1, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"black", CL_SLOT2, CT_K, 1, 1, {0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}},
      {"colour one drop", CL_SLOT1, CT_CMY, 1, 1, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
      {"colour two drops", CL_SLOT1, CT_CMY, 2, 1, {3, 7, 11, 15, 19, 23, 0, 0, 0, 0, 0, 0}},
      {"photo, colour two drops", CL_SLOT2, CT_Kcm, 2, 1, {0, 0, 0, 0, 0, 0, 11, 3, 7, 0, 0, 0}},
      {"photo two drops", CL_SLOT2, CT_Kcm, 1, 2, {0, 0, 0, 0, 0, 0, 11, 3, 7, 0, 0, 0}},
      {"photo one drop", CL_SLOT2, CT_Kcm, 1, 1, {0, 0, 0, 0, 0, 0, 3, 1, 2, 4, 5, 6}},
      {"colour, black two drops", CL_SLOT1, CT_CMY, 1, 2, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ControllerRig rig(StandInMode::TwoHeads());
    ASSERT_EQ(rig.Begin(), 1u);
    rig.mode.Head(0)->SetDrops(static_cast<VCOM::ByteType>(c.drops1));
    rig.mode.Head(1)->SetDrops(static_cast<VCOM::ByteType>(c.drops2));
    VCOM::Byte4Type counts[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    rig.controller.ArrangeDotCounts(c.slot, c.type, counts);
    VCOM::Byte4Type page[12];
    rig.controller.GetDotCountsForThePage(page);
    EXPECT_EQ(std::vector<VCOM::Byte4Type>(page, page + 12), c.page) << c.what;
  }
}

// In one-pass printing blank rows at the top of every queue are moved over
// instead of printed: 8 blank rows and an advance of 6 move the paper 6 rows.
// (Row 8 holds cyan, so the cyan queue has 8 blank rows on top; the other
// queues count their whole ring.)
TEST(SwathBuild, OnePassSkipsBlankRows) {
  struct Case {
    VCOM::Byte4Type advance, bottom;
    VCOM::Byte4Type rows;  // rows skipped
  };
  const Case cases[] = {{6, 0, 6}, {10, 0, 8}, {7, 0, 6}, {10, 14, 4}, {10, 10, 0}};
  for (const Case& c : cases) {
    StandInMode m = StandInMode::OnePassColour();
    m.onePass = 1;
    m.advances = {10};
    m.bottomRasterLine = c.bottom;
    ControllerRig rig(m);
    ASSERT_EQ(rig.Begin(), 1u);
    rig.BlankLines(0, 7);
    rig.Line(8, {{0, 0x80}});
    PrintController& ctl = rig.controller;
    ASSERT_EQ(ctl.m_b4NextSwathRow, 9u);
    ctl.m_b4Advance = c.advance;
    const std::size_t advancesAsked = rig.mode.movementPositions.size();
    ctl.Print();
    if (c.rows != 0) {
      EXPECT_EQ(ctl.m_b4VerticalMove, 16 * c.rows) << c.advance << " " << c.bottom;
      EXPECT_EQ(ctl.m_b4CurrentRow, c.rows - 1);
      EXPECT_EQ(ctl.m_b4NextSwathRow, 9 + c.rows);
      EXPECT_EQ(rig.mode.movementPositions.size(), advancesAsked);  // no new advance
    } else {
      // Too close to the bottom: an ordinary step.
      EXPECT_EQ(ctl.m_b4CurrentRow, c.advance - 1);
    }
    EXPECT_EQ(rig.sent.size(), 0u);
  }
}

// HeadCantWait asks the mode only for a black head in a black-waiting mode.
TEST(SwathBuild, HeadCantWaitAsksOnlyInBlackModes) {
  struct Case {
    const char* what;
    std::int32_t descriptor;
    VCOM::Byte4Type onePass, mayWait, notOk;
    int slot;
    VCOM::Byte4Type expected;
    bool asked;
  };
  const Case cases[] = {
      {"black may wait", 20, 1, 1, 0, 1, 0, true},
      {"black must print", 20, 1, 1, 1, 1, 1, true},
      {"colour head", 20, 1, 1, 0, 0, 1, false},
      {"other mode", 6, 1, 1, 0, 1, 1, false},
      {"not one pass", 7, 0, 1, 0, 1, 1, false},
      {"after dots", 34, 1, 0, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    StandInMode m = StandInMode::TwoHeads();
    m.notOkForHeadToWait = c.notOk;
    ControllerRig rig(m);
    rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(c.descriptor);
    rig.descriptor.Slot2NumberOfPlanes = 1;
    ASSERT_EQ(rig.Begin(), 1u);
    rig.mode.Mode().onePass = c.onePass;
    PrintController& ctl = rig.controller;
    ColorLayerQueue** queues = &ctl.m_apQueue[c.slot == 0 ? 0 : 3];
    EXPECT_EQ(ctl.HeadCantWait(rig.mode.Head(c.slot), queues, c.mayWait), c.expected) << c.what;
    EXPECT_EQ(rig.mode.waitQueries.size(), c.asked ? 1u : 0u) << c.what;
    if (c.asked) {
      EXPECT_EQ(rig.mode.waitQueries[0].second, 8) << c.what;  // nothing queued: the head's rows
    }
  }
}

}  // namespace
}  // namespace vsd::test
