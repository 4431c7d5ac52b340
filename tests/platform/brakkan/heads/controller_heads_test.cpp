// The engine core's print controller builds swaths with the Brakkan colour
// head (a stand-in print mode drives it): one pass, advance of a whole head,
// so nozzle n prints row n of the first swath. Dots are put in pixel 0 of
// cyan rows whose nozzles have no horizontal offset (odd nozzles of the
// 32-nozzle blocks 0, 2 and 4), and the bits they land on follow from the
// nozzle maps by hand: byte = 4 columns of overflow x 8 pixels x 20 bytes
// per column + fire group g, bit 7 - j for map position 8g + j.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/base/Properties.h"
#include "platform/brakkan/heads/BrakkanColorPrintheads.h"
#include "platform/brakkan/heads/BrakkanMonoPrinthead.h"
#include "tests/engine/core/controller/ControllerRig.h"

namespace vsd::test {
namespace {

using Bytes = std::vector<std::pair<std::size_t, int>>;

// Rows 1, 31, 65, 95, 129 and 159: nozzles 2, 32, 66, 96, 130 and 160.
const VCOM::Byte4Type kRows[] = {1, 31, 65, 95, 129, 159};

StandInMode BrakkanColourMode() {
  StandInMode m = StandInMode::OnePassColour(160);
  m.makeHead = [](int slot, const tagBinaryDescriptorInfo&) -> std::unique_ptr<Printhead> {
    if (slot == 0) return std::make_unique<BrakkanColorPrinthead>();
    return std::make_unique<BrakkanMonoPrinthead>();
  };
  return m;
}

// Feeds rows 0..159 with a cyan dot in pixel 0 of each row of kRows, and
// ends the page.
void PrintPage(ControllerRig& rig) {
  VCOM::Byte4Type row = 0;
  for (VCOM::Byte4Type dotRow : kRows) {
    if (dotRow > row) rig.BlankLines(row, dotRow - 1);
    rig.Line(dotRow, {{0, 0x80}});
    row = dotRow + 1;
  }
  if (row <= 159) rig.BlankLines(row, 159);
  rig.controller.EndPage(0);
}

TEST(BrakkanHeadSwaths, LeftToRightMap) {
  ControllerRig rig(BrakkanColourMode());
  ASSERT_EQ(rig.Begin(), 1u);
  PrintPage(rig);
  ASSERT_EQ(rig.sent.size(), 1u);
  const auto& r = rig.sent[0].record;
  EXPECT_EQ(r.m_ePrintHead, CT_CMY);
  EXPECT_EQ(r.m_ePrintDirection, PD_LTOR);
  EXPECT_EQ(r.m_ab4DotCount[0], 6u);
  // Nozzle 96 at position 8 (group 1), 160 at 24, 66 at 39, 130 at 55,
  // 32 at 56, 2 at 87.
  EXPECT_EQ(NonZero(rig.sent[0].buffer),
            (Bytes{{641, 0x80}, {643, 0x80}, {644, 0x01}, {646, 0x01}, {647, 0x80}, {650, 0x01}}));
}

TEST(BrakkanHeadSwaths, RightToLeftMap) {
  StandInMode m = BrakkanColourMode();
  m.slot[0].directionType = 2;
  ControllerRig rig(m);
  ASSERT_EQ(rig.Begin(), 1u);
  PrintPage(rig);
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].record.m_ePrintDirection, PD_RTOL);
  // Nozzle 2 at position 6, 66 at 22, 130 at 38, 32 at 41, 96 at 57,
  // 160 at 73.
  EXPECT_EQ(NonZero(rig.sent[0].buffer),
            (Bytes{{640, 0x02}, {642, 0x02}, {644, 0x02}, {645, 0x40}, {647, 0x40}, {649, 0x40}}));
}

TEST(BrakkanHeadSwaths, PlainMapForBothDirections) {
  for (VCOM::Byte4Type direction : {1u, 2u}) {
    StandInMode m = BrakkanColourMode();
    m.slot[0].directionType = direction;
    ControllerRig rig(m);
    ASSERT_EQ(rig.Begin(), 1u);
    rig.mode.Head(0)->SetNozzleMap();
    PrintPage(rig);
    ASSERT_EQ(rig.sent.size(), 1u);
    // Nozzle 2 at position 87, 66 at 83, 130 at 95, 32 at 138, 160 at 146,
    // 96 at 150.
    EXPECT_EQ(NonZero(rig.sent[0].buffer), (Bytes{{650, 0x11}, {651, 0x01}, {657, 0x20}, {658, 0x22}}))
        << direction;
  }
}

// A stagger key moves the cyan bank by its rows on every page alike: the
// second page's swaths are the first page's.
TEST(BrakkanHeadSwaths, StaggerIsTheSameOnEveryPage) {
  VCOM::PROPERTIES debug;
  debug.SetProperty("StaggerAmountSlot1Bank1", "2", "ESwathBuilder");
  ControllerRig rig(BrakkanColourMode());
  rig.mode.SetDebugProperties(&debug);
  ASSERT_EQ(rig.Begin(), 1u);
  PrintPage(rig);
  const std::vector<SentSwath> first = rig.sent;
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(rig.mode.Head(0)->m_ab4ColorDelay[0], 2u);

  rig.sent.clear();
  ASSERT_EQ(rig.StartPage(), 1u);
  EXPECT_EQ(rig.mode.Head(0)->m_ab4ColorDelay[0], 2u);
  PrintPage(rig);
  ASSERT_EQ(rig.sent.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(NonZero(rig.sent[i].buffer), NonZero(first[i].buffer)) << i;
    EXPECT_EQ(rig.sent[i].record.m_ab4DotCount[0], first[i].record.m_ab4DotCount[0]) << i;
    EXPECT_EQ(rig.sent[i].record.m_b4VertMoveBeforePrint, first[i].record.m_b4VertMoveBeforePrint) << i;
  }
  VCOM::Byte4Type dots = 0;
  for (const SentSwath& s : rig.sent) dots += s.record.m_ab4DotCount[0];
  EXPECT_EQ(dots, 6u);

  // Without the stagger the dots land elsewhere.
  ControllerRig plain(BrakkanColourMode());
  ASSERT_EQ(plain.Begin(), 1u);
  PrintPage(plain);
  EXPECT_NE(NonZero(plain.sent[0].buffer), NonZero(first[0].buffer));
}

}  // namespace
}  // namespace vsd::test
