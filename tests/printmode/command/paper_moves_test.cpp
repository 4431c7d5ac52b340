// Paper moves of the page flow: loads, ejects, picks and duplex flips in
// their order, advances in steps, edge-to-edge loads and the end of job.
#include <gtest/gtest.h>

#include "CommandRig.h"

namespace {

using command_test::Bytes;
using command_test::CommandRig;
using command_test::PlainPage;

// Tests how the printer command layer emits paper-move commands, checking the exact byte sequences
// it sends. Each test builds a CommandRig, starts a page with Start(), feeds swaths through
// FormFeed and ends pages or the document; rig.Take() collects the commands sent since the
// previous call. Helpers build the expected move commands and swath records so tests compare whole
// command lists. Expected codes depend on printer family, sub-family, duplex type, edge-to-edge
// settings and top margin, and some cases change with the VSD_FAMILY_Q and VSD_FAMILY_M build
// macros.
const Bytes kLoad = {0x1B, 0x2A, 0x07, 0x63};
const Bytes kEject = {0x1B, 0x2A, 0x07, 0x65};
const Bytes kEndOfJob = {0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC};

// Builds an 8-byte move command with `code` at byte 3 and `n` after it, most significant byte
// first; Move(0x66, 420) ends in 0x00 0x00 0x01 0xA4.
Bytes Move(std::uint8_t code, std::uint32_t n) {
  return {0x1B, 0x2A, 0x07, code, std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)};
}

// Starts a swath page and drops its information commands.
void Start(CommandRig& rig, PrinterCommand::tagPrinterCmdPageInfo page) {
  // StartPage must return 1 and send exactly three commands, which Take() discards so later Take()
  // calls hold only paper moves.
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  ASSERT_EQ(rig.Take().size(), 3u);
}

// Print positions are fixed at 100 and 900 so only the move and the step flag vary between tests;
// a nonzero `inSteps` asks for the move to be split into steps.
PrinterCommand::tagPrinterCmdSwathInfo Swath(std::uint32_t move, std::uint32_t inSteps = 0) {
  PrinterCommand::tagPrinterCmdSwathInfo s;
  s.m_b4VertMoveBeforePrint = move;
  s.m_b4AdvanceInSteps = inSteps;
  s.m_b2LeftPrintPos = 100;
  s.m_b2RightPrintPos = 900;
  return s;
}

// The paper moves of a page whose first swath moves by `move`: the
// pre-position command is dropped.
std::vector<Bytes> MovesOfPage(CommandRig& rig, std::uint32_t move) {
  auto s = Swath(move);
  rig.pcl.FormFeed(s);
  rig.pcl.EndPage(0);
  auto sent = rig.Take();
  // at() throws if nothing was sent, so a page that emits no command fails here rather than
  // reading past the list.
  EXPECT_EQ(sent.at(0).at(3), 0x07);  // pre-position first
  sent.erase(sent.begin());
  return sent;
}

TEST(PaperMoves, APageWithoutSwathsLoadsAndEjects) {
  CommandRig rig;
  Start(rig, PlainPage());
  EXPECT_EQ(rig.pcl.EndPage(0), 1u);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{kLoad, kEject}));
}

TEST(PaperMoves, FirstMoveCarriesTheTopMarginLaterMovesDoNot) {
  CommandRig rig;
  auto page = PlainPage();
  // The first move adds the margin: 100 + 320 gives 420, while the second swath's 200 is sent
  // unchanged with the 0x03 code.
  page.TopMargin = 20;  // 320 in paper units
  Start(rig, page);
  auto first = Swath(100);
  rig.pcl.FormFeed(first);
  auto second = Swath(200);
  rig.pcl.FormFeed(second);
  auto sent = rig.Take();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], (Bytes{0x1B, 0x2A, 0x05, 0x07, 0x00, 100, 0x01, 0x00, 0x02}));
  EXPECT_EQ(sent[1], Move(0x66, 420));
  EXPECT_EQ(sent[2], Move(0x03, 200));
  rig.pcl.EndPage(0);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{kEject}));
}

TEST(PaperMoves, TwoPickPagesLoadThenEjectAndPick) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrinterSubFamily = tagPrinterSubFamily(23);
  Start(rig, page);
  // Sub-family 23 keeps the sheet between pages, so the first page's move uses 0x66, the second
  // uses 0x67, and the single eject comes only at EndDocument.
  EXPECT_EQ(MovesOfPage(rig, 50), (std::vector<Bytes>{Move(0x66, 50)}));
  Start(rig, page);
  EXPECT_EQ(MovesOfPage(rig, 60), (std::vector<Bytes>{Move(0x67, 60)}));
  EXPECT_EQ(rig.pcl.EndDocument(0), 1u);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{kEject, kEndOfJob}));
}

TEST(PaperMoves, PickPagesWithoutSwathsStillTakeTheirSheets) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrinterSubFamily = tagPrinterSubFamily(28);
  // With no swaths the second page still sends a 0x67 move of 0 + 16.
  page.TopMargin = 1;  // the zero-length moves carry the margin (16)
  Start(rig, page);
  rig.pcl.EndPage(0);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{kLoad}));
  Start(rig, page);
  rig.pcl.EndPage(0);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{Move(0x67, 16)}));
}

TEST(PaperMoves, Family5DuplexFlipsEveryOtherPage) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrinterFamily = tagPrinterFamily(5);
  page.PrinterSubFamily = tagPrinterSubFamily(1);
  page.DuplexType = tagHPEDuplexType(3);
  // Expected first-move code per page: after the initial 0x66, pages alternate between 0x68 and
  // 0x67.
  const std::uint8_t codes[] = {0x66, 0x68, 0x67, 0x68};
  for (std::uint8_t code : codes) {
    Start(rig, page);
    EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(code, 10)}));
  }
}

TEST(PaperMoves, Family5NonPickSubFamilyEjectsEveryPage) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrinterFamily = tagPrinterFamily(5);
#if defined(VSD_FAMILY_Q) || defined(VSD_FAMILY_M)
  page.PrinterSubFamily = tagPrinterSubFamily(32);
#else
  page.PrinterSubFamily = tagPrinterSubFamily(33);
#endif
  for (int i = 0; i < 2; ++i) {
    Start(rig, page);
    EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(0x66, 10), kEject}));
  }
}

TEST(PaperMoves, Family5PickPagesAtDuplexType2) {
  CommandRig rig;
  auto page = PlainPage();
  page.PrinterFamily = tagPrinterFamily(5);
  page.PrinterSubFamily = tagPrinterSubFamily(1);
  page.DuplexType = tagHPEDuplexType(2);
  Start(rig, page);
#if defined(VSD_FAMILY_M)
  // Family m ejects the page and picks a fresh sheet for the next.
  EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(0x66, 10), kEject}));
  Start(rig, page);
  EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(0x66, 10), kEject}));
  // Sub-families 23, 24 and 28 keep the sheet.
  page.PrinterSubFamily = tagPrinterSubFamily(24);
  Start(rig, page);
  EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(0x66, 10)}));
  Start(rig, page);
  EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(0x67, 10)}));
#else
  EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(0x66, 10)}));
  Start(rig, page);
  EXPECT_EQ(MovesOfPage(rig, 10), (std::vector<Bytes>{Move(0x67, 10)}));
#endif
}

TEST(PaperMoves, AdvancesInStepsOfAtMost80) {
  CommandRig rig;
  Start(rig, PlainPage());
  auto first = Swath(1);
  rig.pcl.FormFeed(first);
  rig.Take();
  auto stepped = Swath(200, 1);
  rig.pcl.FormFeed(stepped);
  // A stepped move of 200 splits as 80 + 80 + 40; 160 splits into exactly two steps with no
  // zero-length step, and an unstepped 200 goes in one command.
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{Move(0x03, 80), Move(0x03, 80), Move(0x03, 40)}));
  auto exact = Swath(160, 1);
  rig.pcl.FormFeed(exact);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{Move(0x03, 80), Move(0x03, 80)}));
  auto whole = Swath(200);
  rig.pcl.FormFeed(whole);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{Move(0x03, 200)}));
  auto none = Swath(0);
  // A zero move sends no command at all.
  rig.pcl.FormFeed(none);
  EXPECT_TRUE(rig.Take().empty());
}

TEST(PaperMoves, ZeroMovesSendNothing) {
  CommandRig rig;
  Start(rig, PlainPage());
  rig.pcl.AdvancePaperCmd(0);
  rig.pcl.LoadPaperMoveCmd(0);
  rig.pcl.EjectPickPaperCmd(0);
  rig.pcl.AutoDuplexPaperCmd(0);
  EXPECT_TRUE(rig.Take().empty());
  // The top margin wraps with the move: 0xFFFFFFF0 + 16 is 0.
  rig.pcl.m_b4TopMargin = 16;
  rig.pcl.LoadPaperMoveCmd(0xFFFFFFF0u);
  EXPECT_TRUE(rig.Take().empty());
  // The duplex move also adds the margin: 4 + 16 gives 20.
  rig.pcl.AutoDuplexPaperCmd(4);
  EXPECT_EQ(rig.Take(), (std::vector<Bytes>{Move(0x68, 20)}));
}

TEST(PaperMoves, EdgeToEdgeLoadsShortenTheFirstMove) {
  struct Case {
    std::uint16_t overspray;
    std::uint32_t move, sent;
  };
  // A nonzero low byte of the overspray selects the shortened load; 400 becomes 400 - 336 = 64, a
  // move of exactly 336 is sent whole, and 0x100 has low byte 0, so 400 is kept.
  const Case cases[] = {
      {5, 400, 64},          // load mode 2: 400 - 336
      {5, 336, 336},         // not above 336: whole
      {0x100, 400, 400},     // low byte 0: load mode 1
  };
  for (const Case& c : cases) {
    CommandRig rig;
    auto page = PlainPage();
    page.EdgeToEdge = 1;
    page.LeftOverSprayPixels = c.overspray;
    Start(rig, page);
    auto s = Swath(c.move);
    rig.pcl.FormFeed(s);
    // Index 1 skips the pre-position command that precedes the first move.
    EXPECT_EQ(rig.Take().at(1), Move(0x66, c.sent)) << c.overspray << " " << c.move;
  }
}

TEST(PaperMoves, CarrierSwayKeepsTheMoveWithTheLimitsOfThePageStart) {
  CommandRig rig;
  auto page = PlainPage();
  page.MediaType = MT_GLOSSY;
  Start(rig, page);
  auto first = Swath(30);
  rig.pcl.FormFeed(first);
  auto second = Swath(70);
  rig.pcl.FormFeed(second);
  auto sent = rig.Take();
  EXPECT_EQ(sent.at(1), Move(0x66, 30));
  EXPECT_EQ(sent.at(2), Move(0x03, 70));
  // The swath passed to FormFeed keeps its move value after the call, so the glossy handling
  // leaves the caller's record unchanged.
  EXPECT_EQ(second.m_b4VertMoveBeforePrint, 70u);
}

TEST(EndOfJob, SentUnlessAborted) {
  // EndDocument returns 1 for every flag; only flag 1 suppresses the end-of-job command, while 0
  // and 2 send it.
  for (std::uint32_t abortFlag : {0u, 1u, 2u}) {
    CommandRig rig;
    EXPECT_EQ(rig.pcl.EndDocument(abortFlag), 1u);
    if (abortFlag == 1)
      EXPECT_TRUE(rig.Take().empty());
    else
      EXPECT_EQ(rig.Take(), (std::vector<Bytes>{kEndOfJob}));
  }
}

TEST(EndOfJob, ARefusedCommandFailsTheDocumentEnd) {
  CommandRig rig;
  // With the sink's result set to 0, the send of the end-of-job command fails and EndDocument
  // reports 0.
  rig.sink.SetResult(0);
  EXPECT_EQ(rig.pcl.EndDocument(0), 0u);
}

}  // namespace
