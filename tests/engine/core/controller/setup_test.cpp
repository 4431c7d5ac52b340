// Page set-up of the print controller: the calls to the print mode, the
// worked sizes and ratios, reuse across pages, refused pages and the paper
// schedule restart.
#include <gtest/gtest.h>

#include "engine/core/layers/ColorLayerQueue.h"
#include "engine/core/shingling/ShingleManager.h"
#include "tests/engine/core/controller/ControllerRig.h"

namespace vsd::test {
namespace {

TEST(ControllerSetup, StartPageDrivesThePrintModeInOrder) {
  ControllerRig rig(StandInMode::OnePassColour());
  rig.mode.log = true;
  EXPECT_EQ(rig.StartDocument(), 1u);
  rig.page.b4Slot1RowPixels = 1001;  // 126 bytes
  rig.page.b4Slot2RowPixels = 9;     // 2 bytes
  rig.page.b2Slot1SkewValue = 5;
  rig.page.b2Slot2SkewValue = 11;
  rig.page.b2NonDraftVerticalAlignment = 14;
  rig.page.b4PageRows = 6600;
  rig.page.fEdgeToEdge = 1;
  rig.page.fDualHeadPrinting = 1;
  rig.page.bAlternateShingleMode = 3;
  rig.page.ab2ColorPrintheadHeight[0] = 21;
  rig.page.ab2ColorPrintheadHeight[1] = 22;
  rig.page.eMediaType = 3;
  rig.page.ePrinterFamily = 4;
  rig.page.ePrinterSubFamily = 2;
  rig.page.ab2BidiAlignment[1][2] = 7;
  rig.page.ab2FarBidiAlignment[0][1] = 9;
  ASSERT_EQ(rig.StartPage(), 1u);
  EXPECT_EQ(rig.mode.calls,
            (std::vector<std::string>{"StartDocument", "SetSkewAdjust", "SetSkewAdjust", "SetMode", "GetSkewPattern",
                                      "GetSkewPattern", "GetJobInfo", "GetPrinterInfo", "SetAlignmentAdjust",
                                      "GetPrintheads"}));
  EXPECT_EQ(rig.mode.skewAdjust[0], 5);
  EXPECT_EQ(rig.mode.skewAdjust[1], 11);
  EXPECT_EQ(rig.mode.setModeRowWidths[0], 126);
  EXPECT_EQ(rig.mode.setModeRowWidths[1], 2);
  EXPECT_EQ(rig.mode.setModeVerticalAdjust, 14);
  EXPECT_EQ(rig.mode.setModePageRows, 6600u);
  EXPECT_EQ(rig.mode.setModeEdgeToEdge, 1u);
  EXPECT_EQ(rig.mode.setModeCompression, 1u);
  EXPECT_EQ(rig.mode.setModeDualHead, 1u);
  EXPECT_EQ(rig.mode.setModeAlternate, 3);
  EXPECT_EQ(rig.mode.setModeHeights[0], 21);
  EXPECT_EQ(rig.mode.setModeHeights[1], 22);
  EXPECT_EQ(rig.mode.setModeMedia, 3u);
  EXPECT_EQ(rig.mode.family, PF_TORVESH);
  EXPECT_EQ(rig.mode.subFamily, PSF_ORRINDELPLUS);
  EXPECT_EQ(rig.mode.bidi[1][2], 7);
  EXPECT_EQ(rig.mode.farBidi[0][1], 9);
  EXPECT_EQ(rig.controller.m_bCurrentRecord, 0);
  EXPECT_EQ(rig.controller.m_bPreviousRecord, 1);
  EXPECT_EQ(rig.controller.m_fHeadMayWait, 1u);
  EXPECT_EQ(rig.controller.m_b4CurrentRow, 0xFFFFFFFFu);
  EXPECT_EQ(rig.controller.m_b4LastInputRow, 0xFFFFFFFFu);
}

// Queues per head: a colour head of 6 queues gives each colour two queues
// in turn; slot 2's queue follows.
TEST(ControllerSetup, QueuesPerHeadAndColour) {
  StandInMode m = StandInMode::TwoHeads();
  m.slot[0].queues = 6;
  ControllerRig rig(m);
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  ASSERT_EQ(ctl.m_bQueueCount, 7);
  const VCOM::ByteType banks[7] = {0, 0, 1, 1, 2, 2, 0};
  for (int i = 0; i < 7; ++i) {
    ASSERT_NE(ctl.m_apQueue[i], nullptr);
    EXPECT_EQ(ctl.m_apQueue[i]->GetColorBank(), banks[i]) << i;
    EXPECT_EQ(ctl.m_apQueue[i]->GetSlotType(), i < 6 ? CL_SLOT1 : CL_SLOT2) << i;
    // N * queue size (8) + vertical adjust (0) + 16 rows.
    EXPECT_EQ(ctl.m_apQueue[i]->GetMaximumQueueSize(), 24) << i;
  }
  EXPECT_EQ(ctl.m_apQueue[7], nullptr);
}

// S = (W + 2 O) * 8 * 80 with W the widest split row and O the widest overflow.
TEST(ControllerSetup, SwathBufferSize) {
  struct Case {
    VCOM::Byte4Type pixels;
    VCOM::Byte2Type split;
    VCOM::ByteType overflow;
    VCOM::Byte4Type size;
  };
  const Case cases[] = {
      {128, 1, 8, (16 + 16) * 8 * 80},
      {128, 2, 8, (8 + 16) * 8 * 80},
      {4800, 1, 8, (600 + 16) * 8 * 80},
      {4800, 1, 12, (600 + 24) * 8 * 80},
  };
  for (const Case& c : cases) {
    StandInMode m = StandInMode::OnePassColour();
    m.slot[0].job.b2BytesPerUnit = c.split;
    m.slot[0].job.bMarginUnits = c.overflow;
    ControllerRig rig(m);
    rig.page.b4Slot1RowPixels = c.pixels;
    rig.page.b4Slot2RowPixels = 8;
    ASSERT_EQ(rig.Begin(), 1u);
    EXPECT_EQ(rig.controller.GetSwathByteSize(), c.size) << c.pixels << " " << c.split;
    EXPECT_EQ(rig.controller.m_b4HalfRowBytes, c.pixels / 8 / c.split / 2);
  }
}

TEST(ControllerSetup, ColumnScaleFromTheInputResolutions) {
  struct Case {
    VCOM::Byte4Type res1, res2, scale1, scale2, divisor;
  };
  const Case cases[] = {
      {600, 600, 1, 1, 1},   {600, 1200, 1, 2, 1}, {1200, 600, 2, 1, 1},
      {1200, 1800, 2, 3, 2}, {1200, 0, 1, 0, 1},   {0, 600, 0, 1, 1},
      {0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    ControllerRig rig(StandInMode::OnePassColour());
    rig.descriptor.Slot1HorizontalInputRes = c.res1;
    rig.descriptor.Slot2HorizontalInputRes = c.res2;
    ASSERT_EQ(rig.Begin(), 1u);
    const PrintController& ctl = rig.controller;
    EXPECT_EQ(ctl.m_ab4ColumnScale[0], c.scale1) << c.res1 << "/" << c.res2;
    EXPECT_EQ(ctl.m_ab4ColumnScale[1], c.scale2) << c.res1 << "/" << c.res2;
    EXPECT_EQ(ctl.m_ab4ColumnDivisor[0], c.divisor) << c.res1 << "/" << c.res2;
    EXPECT_EQ(ctl.m_ab4ColumnDivisor[1], c.divisor) << c.res1 << "/" << c.res2;
  }
  const VCOM::Byte4Type pairs[][3] = {{600, 1200, 600}, {1800, 1200, 600}, {7, 5, 1}, {300, 300, 300}};
  for (const auto& p : pairs) EXPECT_EQ(PrintController::EuclidsAlgorithm(p), p[2]);
}

// The first swath row is the advance minus one, rounded up to odd.
TEST(ControllerSetup, FirstSwathRowIsOdd) {
  const VCOM::Byte2Type advances[][2] = {{0, 1}, {7, 7}, {8, 7}, {1, 1}, {2, 1}, {160, 159}};
  for (const auto& a : advances) {
    StandInMode m = StandInMode::OnePassColour();
    m.advances = {a[0]};
    ControllerRig rig(m);
    ASSERT_EQ(rig.Begin(), 1u);
    EXPECT_EQ(rig.controller.m_b4Advance, a[0]);
    EXPECT_EQ(rig.controller.m_b4NextSwathRow, a[1]) << a[0];
    EXPECT_EQ(rig.mode.movementPositions, (std::vector<std::int32_t>{-1}));
  }
}

// Same print mode: shingle manager and queue objects are kept; another mode
// gets new ones. Buffers only grow.
TEST(ControllerSetup, PagesReuseWhatTheyCan) {
  ControllerRig rig(StandInMode::OnePassColour());
  ASSERT_EQ(rig.Begin(), 1u);
  PrintController& ctl = rig.controller;
  const VCOM::ByteType* buffer = ctl.m_apbSwathBuffer[0].get();
  ctl.EndPage(0);
  // Identity is told by state, not by address (a freed address may come
  // back): a kept queue keeps a mark the set-up never writes, and a kept
  // shingle manager still holds the previous page's shinglers.
  constexpr VCOM::ByteType kMark = 0xA5;
  ctl.m_apQueue[0]->m_bColorBank = kMark;
  ASSERT_EQ(rig.StartPage(), 1u);
  EXPECT_EQ(ctl.m_apQueue[0]->m_bColorBank, kMark);
  EXPECT_GT(ctl.m_pShingleManager->GetRetiredCount(), 0u);
  EXPECT_EQ(ctl.m_apbSwathBuffer[0].get(), buffer);
  ctl.EndPage(0);

  rig.descriptor.CMYKBinaryDescriptor = static_cast<tagBinaryCMYKDescriptor>(7);
  ASSERT_EQ(rig.StartPage(), 1u);
  EXPECT_EQ(ctl.m_apQueue[0]->m_bColorBank, 0);
  EXPECT_EQ(ctl.m_pShingleManager->GetRetiredCount(), 0u);
  EXPECT_EQ(ctl.m_apbSwathBuffer[0].get(), buffer);
  ctl.EndPage(0);

  // A wider page grows the buffers and the blank row; a dot at its right
  // edge is built without reading or writing past them.
  rig.page.b4Slot1RowPixels = 8 * 5000;
  rig.bytesPerRow[0] = 5000;
  ASSERT_EQ(rig.StartPage(), 1u);
  EXPECT_EQ(ctl.GetSwathByteSize(), (5000u + 16) * 8 * 80);
  EXPECT_NE(ctl.m_apbSwathBuffer[0].get(), buffer);
  rig.Line(0, {{4999, 0x01}});
  rig.BlankLines(1, 7);
  ctl.EndPage(0);
  ASSERT_EQ(rig.sent.size(), 1u);
  EXPECT_EQ(rig.sent[0].record.m_ab4DotCount[0], 1u);
  ctl.EndDocument(0);
  EXPECT_EQ(ctl.m_apQueue[0], nullptr);
  EXPECT_EQ(ctl.m_pShingleManager.get(), nullptr);
  EXPECT_EQ(ctl.m_apbSwathBuffer[0].get(), nullptr);
}

// Pages that cannot be printed are refused (the caller reports error 8) and
// their lines and page end are ignored.
TEST(ControllerSetup, RefusedPages) {
  struct Case {
    const char* what;
    void (*change)(StandInMode&);
  };
  const Case cases[] = {
      {"fewer queues than colours", [](StandInMode& m) { m.slot[0].queues = 2; }},
      {"heads not created", [](StandInMode& m) { m.failHeads = true; }},
      // The mode's own refusal stands, whatever the queues make of the page.
      {"the mode cannot configure the page", [](StandInMode& m) { m.setModeResult = 0; }},
      {"no vertical input resolution", [](StandInMode& m) { m.slot[0].job.b2VerticalInputRes = 0; }},
      {"no nozzle resolution", [](StandInMode& m) { m.slot[0].job.b2NozzleRes = 0; }},
      {"no split factor", [](StandInMode& m) { m.slot[0].job.b2BytesPerUnit = 0; }},
      {"queue set-up refused (32 planes)", [](StandInMode& m) { m.slot[0].job.b2BytesPerUnit = 32; }},
      // Paper and swath positions count slot-1 rows: a black-only mode whose
      // slot 1 has no vertical resolution would never reach a swath row.
      {"no slot-1 rows",
       [](StandInMode& m) {
         m.slot[0].queues = 0;
         m.slot[0].job.b2VerticalRes = 0;
         m.slot[1].queues = 1;
         m.swathTypes = {CL_SLOT2};
       }},
  };
  for (const Case& c : cases) {
    StandInMode m = StandInMode::OnePassColour();
    c.change(m);
    ControllerRig rig(m);
    EXPECT_EQ(rig.Begin(), 0u) << c.what;
    EXPECT_EQ(rig.controller.GetSetUpError(), 1u) << c.what;
    rig.Line(0, {{0, 0xFF}});
    rig.BlankLines(1, 20);
    EXPECT_EQ(rig.controller.SkipWhiteSpace(100), rig.controller.m_b4LastInputRow) << c.what;
    EXPECT_EQ(rig.controller.EndPage(0), 1u) << c.what;
    EXPECT_EQ(rig.sent.size(), 0u) << c.what;
  }
  // The refusal lasts only for that page.
  StandInMode m = StandInMode::OnePassColour();
  m.slot[0].queues = 2;
  ControllerRig rig(m);
  EXPECT_EQ(rig.Begin(), 0u);
  rig.mode.Mode().slot[0].queues = 3;
  EXPECT_EQ(rig.StartPage(), 1u);
}

// ResetPrinter restarts the schedule at an input row.
TEST(ControllerSetup, ResetPrinter) {
  struct Case {
    VCOM::Byte2Type verticalRes;  // 600: R = 1, 1200: R = 2
    VCOM::Byte2Type advance;
    VCOM::Byte4Type row;
    VCOM::Byte4Type current, next;
  };
  const Case cases[] = {
      {600, 8, 100, 99, 107},
      {600, 0, 100, 99, 101},
      {1200, 8, 100, 199, 207},
      {1200, 0, 100, 199, 201},
      {600, 3, 10, 9, 13},
  };
  for (const Case& c : cases) {
    StandInMode m = StandInMode::OnePassColour();
    m.slot[0].job.b2VerticalRes = c.verticalRes;
    ControllerRig rig(m);
    ASSERT_EQ(rig.Begin(), 1u);
    PrintController& ctl = rig.controller;
    rig.mode.Mode().advances = {c.advance};
    ctl.m_ab2SwathCount[0] = 5;
    ctl.m_fHeadMayWait = 0;
    ctl.m_bShingleGroupRow = 3;
    ctl.ResetPrinter(c.row);
    EXPECT_EQ(rig.mode.resetCalls, 1);
    EXPECT_EQ(ctl.m_b4LastInputRow, c.row - 1);
    EXPECT_EQ(ctl.m_b4CurrentRow, c.current);
    EXPECT_EQ(rig.mode.movementPositions.back(), static_cast<std::int32_t>(c.current));
    EXPECT_EQ(ctl.m_b4NextSwathRow, c.next) << c.verticalRes << " " << c.advance;
    EXPECT_EQ(ctl.m_ab2SwathCount[0], 0);
    EXPECT_EQ(ctl.m_fHeadMayWait, 1u);
    EXPECT_EQ(ctl.m_bShingleGroupRow, 0);
  }
}

// The abort flag of EndPage changes nothing.
TEST(ControllerSetup, EndPageAbortBehavesAsEnd) {
  std::vector<std::vector<std::pair<std::size_t, int>>> pages[2];
  for (VCOM::ByteType abort : {0, 1}) {
    ControllerRig rig(StandInMode::OnePassColour());
    ASSERT_EQ(rig.Begin(), 1u);
    rig.Line(0, {{0, 0x80}});
    EXPECT_EQ(rig.controller.SkipWhiteSpace(8), 8u);
    rig.Line(9, {{0, 0x01}});
    rig.controller.EndPage(abort);
    for (const SentSwath& s : rig.sent) pages[abort].push_back(NonZero(s.buffer));
  }
  EXPECT_EQ(pages[0].size(), 2u);
  EXPECT_EQ(pages[0], pages[1]);
}

}  // namespace
}  // namespace vsd::test
