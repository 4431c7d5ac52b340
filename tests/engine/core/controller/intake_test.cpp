// Raster intake: planes into queues, the split types, shinglers, mask-set
// rotation, composite black, black re-shingling, the mono split, the black
// edge fade and the white-space skips, each traced by hand.
#include <gtest/gtest.h>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerQueue.h"
#include "engine/core/shingling/ShingleManager.h"
#include "tests/engine/core/controller/ControllerRig.h"

namespace vsd::test {
namespace {

using Bytes = std::vector<std::pair<std::size_t, int>>;

// The stored bytes of one queue's line: offset of the span in the row and
// its bytes.
struct Stored {
  std::ptrdiff_t offset = -1;
  std::vector<int> bytes;
  bool operator==(const Stored& o) const { return offset == o.offset && bytes == o.bytes; }
};
std::ostream& operator<<(std::ostream& os, const Stored& s) {
  os << "@" << s.offset << ":";
  for (int b : s.bytes) os << " " << std::hex << b << std::dec;
  return os;
}

Stored Layer(PrintController& ctl, int queue, VCOM::Byte4Type row) {
  ColorLayer* layer = ctl.m_apQueue[queue]->GetColorLayer(row);
  Stored s;
  if (layer->IsEmpty()) return s;
  VCOM::ByteType* base;
  VCOM::ByteType* first;
  VCOM::ByteType* end;
  VCOM::ByteType* limit;
  layer->GetData(&base, &first, &end, &limit);
  s.offset = first - base;
  for (const VCOM::ByteType* b = first; b < end; ++b) s.bytes.push_back(*b);
  return s;
}

StandInMode SixColourQueues(VCOM::Byte4Type splitType) {
  StandInMode m = StandInMode::TwoHeads();
  m.slot[0].queues = 6;
  m.slot[0].splitType = splitType;
  return m;
}

// A head that combines rows two to two merges each odd line with the even
// line before it, both rows keeping the result. Cyan row 0 has pixels 8 and
// 11 (byte 1 = 0x90), row 1 pixel 11 (0x10): the spans widen to bytes 0..2;
// at byte 1 the words 0x9000 (row 0) and 0x1000 give t = 0x0800 and
// r = 0x9800, so pixel 12 joins the dot both rows share: 0x98; the blank
// bytes 0 and 2 are trimmed off again.
TEST(RasterIntake, CombiningRowsTwoToTwo) {
  StandInMode m = StandInMode::OnePassColour();
  m.slot[0].combineRasters2To2 = 1;
  ControllerRig rig(m);
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  rig.Line(0, {{1, 0x90}});
  EXPECT_EQ(Layer(ctl, 0, 0), (Stored{1, {0x90}}));  // an even row waits for its partner
  rig.Line(1, {{1, 0x10}});
  EXPECT_EQ(Layer(ctl, 0, 0), (Stored{1, {0x98}}));
  EXPECT_EQ(Layer(ctl, 0, 1), (Stored{1, {0x98}}));
  // Rows of a colour with data in only one of the pair take the other's.
  rig.Line(2, {{16 + 2, 0x01}});
  rig.Line(3, {});
  EXPECT_EQ(Layer(ctl, 1, 2), (Stored{2, {0x01}}));
  EXPECT_EQ(Layer(ctl, 1, 3), (Stored{2, {0x01}}));
}

// Part k of plane p goes to queue p * (Q / P) + k, over both heads.
TEST(RasterIntake, PlanesToQueues) {
  ControllerRig rig(SixColourQueues(0));
  rig.descriptor.Slot2NumberOfPlanes = 1;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{0, 0x11}, {16 + 1, 0x22}, {32 + 2, 0x33}, {48 + 3, 0x44}});
  PrintController& ctl = rig.controller;
  const Stored expected[7] = {{0, {0x11}}, {0, {0x11}}, {1, {0x22}}, {1, {0x22}},
                              {2, {0x33}}, {2, {0x33}}, {3, {0x44}}};
  for (int q = 0; q < 7; ++q) EXPECT_EQ(Layer(ctl, q, 0), expected[q]) << q;
  EXPECT_EQ(ctl.m_afDataPresent[0], 1u);
  EXPECT_EQ(ctl.m_afDataPresent[1], 1u);
  EXPECT_EQ(ctl.m_b4FirstDataRow, 0u);
  // A blank line stores empty layers everywhere and still counts.
  rig.Line(1, {});
  EXPECT_EQ(ctl.m_b4LastInputRow, 1u);
  for (int q = 0; q < 7; ++q) EXPECT_EQ(Layer(ctl, q, 1), Stored{}) << q;
  EXPECT_EQ(ctl.m_apQueue[6]->GetCurrentQueueSize(), 2);
}

// Split type 2 deals whole rows to the parts: output row mod parts.
TEST(RasterIntake, SplitTypeTwoDealsRows) {
  ControllerRig rig(SixColourQueues(2));
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{0, 0x11}, {16, 0x22}, {32, 0x33}});
  rig.Line(1, {{0, 0x55}, {16, 0x66}, {32, 0x77}});
  PrintController& ctl = rig.controller;
  const Stored row0[6] = {{0, {0x11}}, {}, {0, {0x22}}, {}, {0, {0x33}}, {}};
  const Stored row1[6] = {{}, {0, {0x55}}, {}, {0, {0x66}}, {}, {0, {0x77}}};
  for (int q = 0; q < 6; ++q) {
    EXPECT_EQ(Layer(ctl, q, 0), row0[q]) << q;
    EXPECT_EQ(Layer(ctl, q, 1), row1[q]) << q;
  }
}

// Split type 1 de-interleaves the black plane in place (g = 1): AB CD
// becomes FA in the first half and 1B in the second; each half is a part.
TEST(RasterIntake, SplitTypeOneDeinterleaves) {
  StandInMode m = StandInMode::TwoHeads();
  m.slot[1].queues = 2;
  m.slot[1].splitType = 1;
  ControllerRig rig(m);
  rig.descriptor.Slot2NumberOfPlanes = 1;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{48, 0xAB}, {49, 0xCD}});
  PrintController& ctl = rig.controller;
  EXPECT_EQ(Layer(ctl, 3, 0), (Stored{0, {0xFA}}));
  EXPECT_EQ(Layer(ctl, 4, 0), (Stored{0, {0x1B}}));
  std::vector<VCOM::ByteType> plane(rig.line.begin() + 48, rig.line.end());
  std::vector<VCOM::ByteType> want(16, 0);
  want[0] = 0xFA;
  want[8] = 0x1B;
  EXPECT_EQ(plane, want);
}

TEST(RasterIntake, SplitMonoRasterDataByGroupWidth) {
  struct Case {
    VCOM::Byte2Type g;
    std::vector<VCOM::ByteType> out;
  };
  const Case cases[] = {
      {4, {0x00, 0xAC, 0xE1, 0x00, 0x00, 0xBD, 0xF2, 0x00}},
      {2, {0x00, 0xAF, 0xF0, 0x00, 0x00, 0xB1, 0xB6, 0x00}},
      {1, {0x00, 0xFA, 0xF1, 0x00, 0x00, 0x1B, 0xB4, 0x00}},
      {3, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ControllerRig rig(StandInMode::OnePassColour());
    ASSERT_EQ(rig.Begin(), 1u);
    rig.controller.m_JobInfo[1].b2BytesPerUnit = c.g;
    std::vector<VCOM::ByteType> row = {0x00, 0x00, 0xAB, 0xCD, 0xEF, 0x12, 0x00, 0x00};
    rig.controller.SplitMonoRasterData(4, 2, row.data(), row.data() + 8, row.data(), row.data() + 8);
    EXPECT_EQ(row, c.out) << "g = " << c.g;
  }
  // No marked data, or none that is set: the plane is left alone.
  ControllerRig rig(StandInMode::OnePassColour());
  ASSERT_EQ(rig.Begin(), 1u);
  std::vector<VCOM::ByteType> row = {0x12, 0x00, 0x00, 0x34};
  rig.controller.SplitMonoRasterData(2, 2, row.data(), row.data() + 4, nullptr, nullptr);
  rig.controller.SplitMonoRasterData(2, 2, row.data(), row.data() + 4, row.data() + 1, row.data() + 3);
  EXPECT_EQ(row, (std::vector<VCOM::ByteType>{0x12, 0x00, 0x00, 0x34}));
}

// Two drops: the odd planes get the second shingler with the first's passes.
TEST(RasterIntake, SecondShinglerForOddPlanesOfTwoDropHeads) {
  StandInMode m = SixColourQueues(0);
  m.slot[0].drops = 2;
  for (auto& c : m.slot[0].shingleMode[0]) c = 2;        // two passes
  for (auto& c : m.slot[0].secondShingleMode[0]) c = 1;  // one pass
  ControllerRig rig(m);
  rig.descriptor.Slot1NumberOfPlanes = 6;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{0, 1}, {16, 1}, {32, 1}, {48, 1}, {64, 1}, {80, 1}});
  PrintController& ctl = rig.controller;
  for (int q = 0; q < 6; ++q) {
    const ColorLayer* layer = ctl.m_apQueue[q]->GetColorLayer(0);
    const VCOM::ByteType bank = static_cast<VCOM::ByteType>(q / 2);
    Shingler* want = q % 2 == 1 ? ctl.m_pShingleManager->GetSecondShingler(0, bank, 0)
                                : ctl.m_pShingleManager->GetShingler(0, bank, 0);
    ASSERT_NE(want, nullptr);
    EXPECT_EQ(layer->m_pShingler, want) << q;
    EXPECT_EQ(layer->m_b2Passes, 2) << q;
    EXPECT_EQ(layer->m_bReadsPerPass, 1) << q;
  }
}

// Rows of a complete shingle group take the mask set dots mod sets.
TEST(RasterIntake, MaskSetRotation) {
  StandInMode m = StandInMode::OnePassColour();
  m.rastersPerShingleGroup = 2;
  m.maskSets = 3;
  ControllerRig rig(m);
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  rig.Line(0, {{0, 0x0F}});
  EXPECT_EQ(ctl.m_bShingleGroupRow, 1);
  EXPECT_EQ(ctl.m_b4ShingleGroupDots, 4u);
  rig.Line(1, {{16, 0x01}});  // magenta
  EXPECT_EQ(ctl.m_bShingleGroupRow, 0);
  EXPECT_EQ(ctl.m_b4ShingleGroupDots, 0u);
  rig.Line(2, {{0, 0xFF}});
  for (int q = 0; q < 3; ++q) {
    EXPECT_EQ(ctl.m_apQueue[q]->GetColorLayer(0)->GetShingleMaskSetNum(), 2) << q;  // 5 mod 3
    EXPECT_EQ(ctl.m_apQueue[q]->GetColorLayer(1)->GetShingleMaskSetNum(), 2) << q;
    EXPECT_EQ(ctl.m_apQueue[q]->GetColorLayer(2)->GetShingleMaskSetNum(), 0) << q;
  }
  EXPECT_EQ(ctl.m_b4ShingleGroupDots, 8u);
  // A mode that names no mask sets keeps set 0 instead of dividing by zero.
  ctl.m_bMaskSets = 0;
  rig.Line(3, {{0, 0x01}});
  EXPECT_EQ(ctl.m_apQueue[0]->GetColorLayer(3)->GetShingleMaskSetNum(), 0);
}

// Black ORed into cyan, magenta and yellow where all three hold data.
TEST(RasterIntake, ConvertKToCMY) {
  struct Case {
    const char* what;
    int blackQueues;
    std::vector<int> cyan;
    bool blackLeft;
  };
  const Case cases[] = {
      {"one black queue", 1, {0x81}, false},
      {"two black queues", 2, {0x83}, false},
  };
  for (const Case& c : cases) {
    StandInMode m = StandInMode::TwoHeads();
    m.slot[1].queues = static_cast<VCOM::ByteType>(c.blackQueues);
    ControllerRig rig(m);
    rig.descriptor.Slot2NumberOfPlanes = static_cast<VCOM::Byte2Type>(c.blackQueues);
    ASSERT_EQ(rig.Begin(), 1u);
    if (c.blackQueues == 2) {
      rig.Line(0, {{0, 0x80}, {16, 0x80}, {32, 0x80}, {48, 0x01}, {64, 0x02}});
    } else {
      rig.Line(0, {{0, 0x80}, {16, 0x80}, {32, 0x80}, {48, 0x01}});
    }
    PrintController& ctl = rig.controller;
    ctl.ConvertKToCMY(0, 1);
    EXPECT_EQ(Layer(ctl, 0, 0).bytes, c.cyan) << c.what;
    EXPECT_EQ(Layer(ctl, 1, 0).bytes, c.cyan) << c.what;
    EXPECT_EQ(Layer(ctl, 2, 0).bytes, c.cyan) << c.what;
    EXPECT_EQ(!ctl.m_apQueue[3]->GetColorLayer(0)->IsEmpty(), c.blackLeft) << c.what;
  }
}

// The composite-black modes fold black in at the swath row: one record of
// two dots per colour instead of a colour record and a black one.
TEST(RasterIntake, CompositeBlackModesOfTheFamily) {
#if defined(VSD_FAMILY_Q) || defined(VSD_FAMILY_M)
  const std::int32_t composite[] = {7, 123, 136};
  const std::int32_t plain[] = {6, 126, 139};
#else
  const std::int32_t composite[] = {7, 126, 139};
  const std::int32_t plain[] = {6, 123, 136};
#endif
  for (int folded = 0; folded < 2; ++folded) {
    for (std::int32_t d : folded ? composite : plain) {
      ControllerRig rig(StandInMode::TwoHeads());
      rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(d);
      rig.descriptor.Slot2NumberOfPlanes = 1;
      ASSERT_EQ(rig.Begin(), 1u);
      rig.Line(0, {{0, 0x80}, {16, 0x80}, {32, 0x80}, {48, 0x01}});
      rig.BlankLines(1, 7);
      rig.controller.EndPage(0);
      ASSERT_EQ(rig.sent.size(), folded ? 1u : 2u) << d;
      const VCOM::Byte4Type dots = folded ? 2 : 1;
      EXPECT_EQ(rig.sent[0].record.m_ab4DotCount[0], dots) << d;
      EXPECT_EQ(rig.sent[0].record.m_ab4DotCount[1], dots) << d;
      EXPECT_EQ(rig.sent[0].record.m_ab4DotCount[2], dots) << d;
      if (!folded) {
        // The colour record announces the black swath that follows it.
        EXPECT_EQ(rig.sent[0].record.m_eSlotType, CL_SLOT1) << d;
        EXPECT_EQ(rig.sent[0].record.m_eNextSlotType, CL_SLOT2) << d;
        EXPECT_EQ(rig.sent[0].record.m_eNextPrintHead, CT_K) << d;
        EXPECT_EQ(rig.sent[1].record.m_ab4DotCount[0], 1u) << d;
        EXPECT_EQ(rig.sent[1].record.m_eNextSlotType, CL_SLOT2) << d;
      }
    }
  }
}

// Black-only swath rows of the black modes take the direction-1 shingler;
// descriptor 20 switches one-pass printing on then, and off with colour.
TEST(RasterIntake, BlackReshingling) {
  struct Case {
    std::int32_t descriptor;
    bool colour;
    std::vector<VCOM::Byte4Type> switches;
  };
  const Case cases[] = {{20, false, {1}}, {20, true, {0}}, {7, false, {}}, {6, false, {}}};
  for (const Case& c : cases) {
    StandInMode m = StandInMode::TwoHeads();
    m.advances = {16};
    m.slot[1].shingleMode[1][0] = 2;
    m.shape[0] = StandInHeadShape::SmallColour(16);
    m.shape[1] = StandInHeadShape::SmallColour(16, CL_SLOT2, CT_K);
    m.shape[1].colours = 1;
    ControllerRig rig(m);
    rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(c.descriptor);
    rig.descriptor.Slot2NumberOfPlanes = 1;
    ASSERT_EQ(rig.Begin(), 1u);
    ASSERT_EQ(rig.controller.m_b4NextSwathRow, 15u);
    // The swath row 15 sees rows 8..15 for shingling (range 8); row 12 holds
    // black, and colour when the case has it.
    rig.BlankLines(0, 11);
    if (c.colour) {
      rig.Line(12, {{0, 0x80}, {48, 0x80}});
    } else {
      rig.Line(12, {{48, 0x80}});
    }
    rig.BlankLines(13, 15);
    EXPECT_EQ(rig.mode.onePassSwitches, c.switches) << c.descriptor;
#if defined(VSD_FAMILY_M)
    // Family m's print mode is not told which slots hold data.
    EXPECT_TRUE(rig.mode.dataPresent.empty());
#else
    ASSERT_EQ(rig.mode.dataPresent.size(), 1u);
    EXPECT_EQ(rig.mode.dataPresent[0], (std::vector<VCOM::Byte4Type>{c.colour ? 1u : 0u, 1})) << c.descriptor;
#endif
  }
  // ReassignShingler itself: layers not yet in use of the slot's queues.
  ControllerRig rig(StandInMode::TwoHeads());
  rig.descriptor.Slot2NumberOfPlanes = 1;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.Line(0, {{0, 0x80}, {48, 0x80}});
  PrintController& ctl = rig.controller;
  Shingler* colour = ctl.m_apQueue[0]->GetColorLayer(0)->m_pShingler;
  ctl.ReassignShingler(CL_SLOT2, 1, 0);
  EXPECT_EQ(ctl.m_apQueue[3]->GetColorLayer(0)->m_pShingler, ctl.m_pShingleManager->GetShingler(1, 0, 1));
  EXPECT_NE(ctl.m_pShingleManager->GetShingler(1, 0, 1), ctl.m_pShingleManager->GetShingler(1, 0, 0));
  EXPECT_EQ(ctl.m_apQueue[0]->GetColorLayer(0)->m_pShingler, colour);

  // A line whose passes have begun keeps its shingler; one not yet printed
  // takes the direction-1 shingler.
  StandInMode m = StandInMode::TwoPassColour();
  for (auto& mode : m.slot[0].shingleMode[1]) mode = 4;
  ControllerRig two(m);
  ASSERT_EQ(two.Begin(), 1u);
  two.Line(0, {{0, 0xFF}});
  two.BlankLines(1, 3);  // the first swath prints row 0 once
  two.Line(4, {{0, 0xFF}});
  PrintController& c2 = two.controller;
  Shingler* first = c2.m_pShingleManager->GetShingler(0, 0, 0);
  ASSERT_TRUE(c2.m_apQueue[0]->GetColorLayer(0)->AlreadyInUse());
  c2.ReassignShingler(CL_SLOT1, 5, 0);
  EXPECT_EQ(c2.m_apQueue[0]->GetColorLayer(0)->m_pShingler, first);
  EXPECT_EQ(c2.m_apQueue[0]->GetColorLayer(4)->m_pShingler, c2.m_pShingleManager->GetShingler(0, 0, 1));
  EXPECT_EQ(c2.m_apQueue[0]->GetColorLayer(4)->m_b2Passes, 4);
}

// The nine fade masks from both edges of the black plane.
TEST(RasterIntake, FadeKForEdgeToEdge) {
  struct Case {
    const char* what;
    std::int32_t descriptor;
    VCOM::Byte4Type row;
    VCOM::Byte2Type left, right, resolution;
    Bytes plane;  // changed bytes of the black plane (offsets in the plane)
  };
  const Case cases[] = {
      {"even row, 9 and 10 bytes", 6, 0, 48, 56, 600,
       {{0, 0xAA}, {1, 0x55}, {2, 0xAA}, {3, 0x55}, {4, 0xAA}, {5, 0x55}, {6, 0xAD}, {7, 0xFD},
        {54, 0xAA}, {55, 0xAA}, {56, 0x55}, {57, 0x55}, {58, 0xAA}, {59, 0xAA}, {60, 0x55}, {61, 0x55},
        {62, 0xAA}, {63, 0xAA}}},
      {"odd row", 6, 1, 48, 0, 600,
       {{0, 0x55}, {1, 0xAA}, {2, 0x55}, {3, 0xAA}, {4, 0x55}, {5, 0xAA}, {6, 0xD5}, {7, 0xFD},
        {61, 0x55}, {62, 0xAA}, {63, 0x55}}},
      {"1200 dpi: step 48", 6, 0, 0, 0, 1200,
       {{0, 0xAA}, {1, 0x55}, {2, 0xAA}, {3, 0x55}, {4, 0xAA}, {5, 0x55}, {58, 0x55}, {59, 0xAA},
        {60, 0x55}, {61, 0xAA}, {62, 0x55}, {63, 0xAA}}},
      {"other resolution: step 12", 6, 0, 0, 0, 300, {{0, 0xAA}, {63, 0xAA}}},
  };
  for (const Case& c : cases) {
    StandInMode m = StandInMode::TwoHeads();
    m.slot[1].job.b2HorizontalInputRes = c.resolution;
    ControllerRig rig(m);
    rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(c.descriptor);
    rig.descriptor.Slot2NumberOfPlanes = 1;
    rig.bytesPerRow[0] = rig.bytesPerRow[1] = 64;
    rig.page.b2LeftOverSprayPixels = c.left;
    rig.page.b2RightOverSprayPixels = c.right;
    ASSERT_EQ(rig.Begin(), 1u);
    std::vector<VCOM::ByteType> line(4 * 64, 0xFF);
    rig.controller.FadeKForEdgeToEdge(line.data(), 0, 64, rig.bytesPerRow, c.row);
    Bytes changed;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != 0xFF) changed.emplace_back(i - 3 * 64, line[i]);
    }
    EXPECT_EQ(changed, c.plane) << c.what;
  }
}

// The fade runs in the intake only with edge-to-edge, fade on and a left
// over-spray; descriptor 109 fades two planes after the queues' count.
TEST(RasterIntake, FadeGateAndDescriptor109) {
  struct Case {
    VCOM::Byte4Type edgeToEdge, fade;
    VCOM::Byte2Type left;
    bool faded;
  };
  const Case cases[] = {{1, 1, 48, true}, {0, 1, 48, false}, {1, 0, 48, false}, {1, 1, 0, false}};
  for (const Case& c : cases) {
    ControllerRig rig(StandInMode::TwoHeads());
    rig.descriptor.Slot2NumberOfPlanes = 1;
    rig.page.fEdgeToEdge = c.edgeToEdge;
    rig.page.fFadeKEdgeToEdge = c.fade;
    rig.page.b2LeftOverSprayPixels = c.left;
    ASSERT_EQ(rig.Begin(), 1u);
    rig.Line(0, {{48, 0xFF}});
    EXPECT_EQ(rig.line[48], c.faded ? 0xAA : 0xFF) << c.edgeToEdge << c.fade << c.left;
  }
  // 109: (4 + 1) * 16 .. (4 + 3) * 16 with seven planes in the line.
  ControllerRig rig(StandInMode::TwoHeads());
  rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(109);
  rig.descriptor.Slot2NumberOfPlanes = 4;
  ASSERT_EQ(rig.Begin(), 1u);
  rig.controller.m_b2LeftOverSpray = 0;
  rig.controller.m_b2RightOverSpray = 0;
  std::vector<VCOM::ByteType> line(7 * 16, 0xFF);
  rig.controller.FadeKForEdgeToEdge(line.data(), 0, 0, rig.bytesPerRow, 0);
  Bytes changed;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != 0xFF) changed.emplace_back(i, line[i]);
  }
  EXPECT_EQ(changed, (Bytes{{80, 0xAA}, {81, 0x55}, {82, 0xAA}, {109, 0xAA}, {110, 0x55}, {111, 0xAA}}));
  // A black plane beyond the caller's planes is left alone.
  rig.descriptor.Slot2NumberOfPlanes = 1;
  rig.controller.m_Descriptor.Slot2NumberOfPlanes = 1;
  std::vector<VCOM::ByteType> shortLine(4 * 16, 0xFF);
  rig.controller.FadeKForEdgeToEdge(shortLine.data(), 0, 0, rig.bytesPerRow, 0);
  EXPECT_EQ(shortLine, std::vector<VCOM::ByteType>(4 * 16, 0xFF));
}

// On a family-4 page the plane width becomes the line's bytes over the queue
// count: with seven planes over four queues (28-byte planes in a 112-byte
// line) the 109 black plane would lie at 140..196, past the line's end. The
// fade leaves such a line alone instead of writing past it.
TEST(RasterIntake, FadeStaysInsideTheCallersLine) {
  ControllerRig rig(StandInMode::TwoHeads());
  rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(109);
  rig.descriptor.Slot2NumberOfPlanes = 4;
  rig.page.ePrinterFamily = PF_TORVESH;
  rig.page.fEdgeToEdge = 1;
  rig.page.fFadeKEdgeToEdge = 1;
  rig.page.b2LeftOverSprayPixels = 48;
  ASSERT_EQ(rig.Begin(), 1u);
  std::vector<VCOM::ByteType> line(7 * 16, 0xFF);
  rig.controller.OutputRaster(line.data(), 0, 0, 16, rig.bytesPerRow, static_cast<VCOM::Byte4Type>(line.size()));
  EXPECT_EQ(rig.bytesPerRow[0], 28u);
  EXPECT_EQ(line, std::vector<VCOM::ByteType>(7 * 16, 0xFF));
}

// A family-4 black-only page: the slot-1 head prints nothing but its three
// planes are in the line, so the two black queues make the planes 32 bytes
// wide and the black plane would lie at 96..128 of a 64-byte line. Planes
// past the line's end are stored as blank rows: nothing beyond the line is
// read or split in place.
TEST(RasterIntake, PlanesPastTheCallersLineStayBlank) {
  StandInMode m = StandInMode::TwoHeads();
  m.slot[0].queues = 0;
  m.slot[1].queues = 2;
  m.slot[1].splitType = 1;
  m.swathTypes = {CL_SLOT2};
  ControllerRig rig(m);
  rig.descriptor.Slot2NumberOfPlanes = 1;
  rig.page.ePrinterFamily = PF_TORVESH;
  ASSERT_EQ(rig.Begin(), 1u);
  ASSERT_EQ(rig.controller.m_bQueueCount, 2);
  // The 64-byte line sits in front of bytes that are not the caller's.
  std::vector<VCOM::ByteType> buffer(4 * 64, 0x5A);
  std::fill(buffer.begin(), buffer.begin() + 64, 0xFF);
  rig.controller.OutputRaster(buffer.data(), 0, 0, 16, rig.bytesPerRow, 64);
  EXPECT_EQ(rig.bytesPerRow[0], 32u);
  EXPECT_EQ(std::vector<VCOM::ByteType>(buffer.begin() + 64, buffer.end()), std::vector<VCOM::ByteType>(3 * 64, 0x5A));
  for (int q = 0; q < 2; ++q) EXPECT_TRUE(rig.controller.m_apQueue[q]->GetColorLayer(0)->IsEmpty()) << q;
}

// A gap up to the large-skip limit is filled with blank lines.
TEST(RasterIntake, SkipWhiteSpaceFillsSmallGaps) {
  ControllerRig rig(StandInMode::OnePassColour());
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  EXPECT_EQ(ctl.GetMinimumLargeWhiteSpaceSkip(), 8u);  // (8 + 0) * 1
  rig.Line(0, {{0, 0x80}});
  EXPECT_EQ(ctl.SkipWhiteSpace(5), 5u);
  EXPECT_EQ(ctl.m_apQueue[0]->GetCurrentQueueSize(), 6);
  EXPECT_EQ(rig.mode.resetCalls, 0);
}

// A longer gap prints what is stored, moves the paper a multiple of 4 rows
// and restarts the schedule after it.
TEST(RasterIntake, SkipWhiteSpaceRestartsAfterLargeGaps) {
  ControllerRig rig(StandInMode::OnePassColour());
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  rig.Line(0, {{0, 0x80}});
  // target 21; the stored data prints out through row 7; skip (21 - 8) / 4 * 4
  // = 12 rows; the schedule restarts at row 20.
  EXPECT_EQ(ctl.SkipWhiteSpace(20), 20u);
  EXPECT_EQ(rig.mode.resetCalls, 1);
  EXPECT_EQ(ctl.m_b4CurrentRow, 19u);
  EXPECT_EQ(ctl.m_b4NextSwathRow, 27u);
  EXPECT_EQ(ctl.m_b4VerticalMove, 12u * 16);
  rig.Line(21, {{0, 0x01}});
  rig.BlankLines(22, 27);
  rig.controller.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 2u);
  EXPECT_EQ(rig.sent[0].record.m_b4VertMoveBeforePrint, 128u);
  EXPECT_EQ(rig.sent[0].record.m_b4NextVertMoveBeforePrint, 320u);  // 12 skipped + 8 advanced
  EXPECT_EQ(rig.sent[1].record.m_b4VertMoveBeforePrint, 320u);
  // Rows 20..27 under the nozzles: row 21 is nozzle 1 (bit 6), pixel 7.
  EXPECT_EQ(NonZero(rig.sent[1].buffer), (Bytes{{32 + 7, 0x40}}));
}

// One-pass printing drops the blank rows at the top of every queue in
// fours; without queues the answer is 0xFFFC.
TEST(RasterIntake, SkipEmptyRasters) {
  PrintController bare;
  EXPECT_EQ(bare.SkipEmptyRasters(), 0xFFFCu);
  ControllerRig rig(StandInMode::OnePassColour());
  ASSERT_EQ(rig.Begin(), 1u);
  rig.BlankLines(0, 5);
  rig.Line(6, {{0, 0x80}});
  PrintController& ctl = rig.controller;
  EXPECT_EQ(ctl.SkipEmptyRasters(), 4u);
  for (int q = 0; q < 3; ++q) EXPECT_EQ(ctl.m_apQueue[q]->GetCurrentQueueSize(), 3) << q;
  EXPECT_EQ(ctl.SkipEmptyRasters(), 0u);
}

// Quick plain printing starts the swath early once wide data spans half the
// shingle range: the swath at row 3 takes row 0, the next one row 4.
TEST(RasterIntake, EarlySwath) {
  ControllerRig rig(StandInMode::OnePassColour());
  rig.page.ePrintQuality = 1;
  rig.page.eMediaType = 1;
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  EXPECT_EQ(ctl.m_b4EarlySwathRows, 4u);
  rig.Line(0, {{0, 0x80}});
  rig.BlankLines(1, 3);
  rig.Line(4, {{12, 0x80}});
  EXPECT_EQ(ctl.m_bPendingRecords, 1);
  EXPECT_EQ(ctl.m_b4CurrentRow, 3u);
  EXPECT_EQ(ctl.m_b4NextSwathRow, 11u);
  ctl.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 2u);
  EXPECT_EQ(rig.sent[0].record.m_b4VertMoveBeforePrint, 64u);
  EXPECT_EQ(NonZero(rig.sent[0].buffer), (Bytes{{32, 0x08}}));
  EXPECT_EQ(rig.sent[1].record.m_b4VertMoveBeforePrint, 128u);
  EXPECT_EQ(NonZero(rig.sent[1].buffer), (Bytes{{128, 0x80}}));
}

// With R = 2 each line fills two output rows; the swath row 7 is the second
// row of line 3. Row 0 is never under a nozzle of this mode: the page end
// still finishes, dropping it.
TEST(RasterIntake, TwoOutputRowsPerLine) {
  StandInMode m = StandInMode::OnePassColour();
  m.slot[0].job.b2VerticalRes = 1200;
  ControllerRig rig(m);
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  rig.Line(0, {{0, 0x80}});
  rig.BlankLines(1, 2);
  EXPECT_EQ(ctl.m_b4CurrentRow, 0xFFFFFFFFu);
  EXPECT_EQ(ctl.m_apQueue[0]->GetCurrentQueueSize(), 6);
  rig.Line(3, {});
  EXPECT_EQ(ctl.m_b4CurrentRow, 7u);
  EXPECT_EQ(ctl.m_bPendingRecords, 1);
  ctl.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 1u);
  // Nozzle k prints row 2k - 7: the copy of line 0 on row 1 is nozzle 4.
  EXPECT_EQ(NonZero(rig.sent[0].buffer), (Bytes{{32, 0x08}}));
  EXPECT_EQ(ctl.m_apQueue[0]->GetCurrentQueueSize(), 0);
}

}  // namespace
}  // namespace vsd::test
