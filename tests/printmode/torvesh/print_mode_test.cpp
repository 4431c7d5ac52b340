// The Torvesh print-mode object's answers around the mode table: directions,
// job values, swath types, segments, queues, swath start and offset; the
// paper movement, shingle range, edge-to-edge lists and underfeed factor;
// the head alignment and bidirectional adjustment; the heads it makes and
// the pages it refuses.
#include <tuple>

#include "FamilySettings.h"
#include "ModeRig.h"
#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"
#include "platform/brakkan/heads/BrakkanColorPrintheads.h"
#include "platform/brakkan/heads/BrakkanMonoPrinthead.h"

namespace pmtest {
namespace {

constexpr char kFamily = vsd::family::kLetter;

class PrintModeTest : public ModeRig {};

TEST_F(PrintModeTest, PrinterAndJobValuesOfThePage) {
  PageSettings p;
  p.descriptor = 48;  // black 1200x1200: two input bytes per unit
  p.rowWidths[0] = 1001;
  p.rowWidths[1] = 1001;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(settings.rowWidths[1], 1002);  // rounded in the caller's array
  PrintModeInfo::JobInfo jobs[2];
  pm->GetJobInfo(jobs);
  const PrintModeInfo::JobInfo& j = jobs[1];
  EXPECT_EQ(j.b2BytesPerRow, 1002);
  EXPECT_EQ(j.b2BytesPerUnit, 2);
  EXPECT_EQ(j.b2UnitsPerRow, 501);
  EXPECT_EQ(j.b2FiringRes, 600);
  EXPECT_EQ(j.b2NozzleRes, 600);
  EXPECT_EQ(j.bMarginUnits, 8);
  EXPECT_EQ(j.b2HorizontalInputRes, 1200);
  EXPECT_EQ(j.b2VerticalRes, 1200);
  EXPECT_EQ(j.b2PositionUnitsPerPixel, 4);
  PrintModeInfo::PrinterInfo printer{};
  pm->GetPrinterInfo(&printer);
  EXPECT_EQ(std::make_tuple(printer.b2PaperAdvanceRes, printer.b2HorizontalPositionRes, printer.b2NumberOfHeads,
                            printer.b2ColumnByteSize, printer.bSpareValue),
            std::make_tuple(9600, 4800, 2, 80, 3));
}

TEST_F(PrintModeTest, DirectionOverrideValueIsTheRowOfItsTable) {
  const VCOM::Byte4Type expected[11][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 0}, {1, 2}, {2, 1},
                                           {1, 0}, {2, 0}, {0, 1}, {0, 2}, {0, 0}};
  for (unsigned value = 0; value <= 10; ++value) {
    debug.SetProperty("PrintDirection", value, "ESwathBuilder");
    ASSERT_EQ(Page({}), 1u);  // the mode's own types are 0, 0
    EXPECT_EQ(pm->GetDirectionType(CL_SLOT1), expected[value][0]) << value;
    EXPECT_EQ(pm->GetDirectionType(CL_SLOT2), expected[value][1]) << value;
  }
}

TEST_F(PrintModeTest, DirectionsFollowTheCarriageMovesAndTheDirectionType) {
  ASSERT_EQ(Page({}), 1u);
  // Bidirectional, asked per carriage move: the same move keeps the
  // direction, the next move flips it.
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT1, 1), 1u);
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT2, 1), 1u);
  movement.moves = 1;
  EXPECT_EQ(pm->TestPrintDirection(CL_SLOT1, 1), 0u);
  EXPECT_EQ(pm->TestPrintDirection(CL_SLOT1, 1), 0u);  // testing changes nothing
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT1, 1), 0u);
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT2, 1), 0u);
  // Without the flag every swath flips.
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT1, 0), 1u);
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT1, 0), 0u);
  // Fixed types.
  pm->m_eDirectionType[0] = 1;
  pm->m_eDirectionType[1] = 2;
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT1, 0), 1u);
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT2, 0), 0u);
  EXPECT_EQ(pm->GetPrintDirection(CL_SLOT2, 0), 0u);
}

TEST_F(PrintModeTest, DualHeadPagesRepeatTheDirectionOnTheThirdSwathType) {
  auto repeats = [&](unsigned subFamily) {
    debug.SetProperty("PrintDirection", 3u, "ESwathBuilder");  // both heads bidirectional
    PageSettings p;
    p.descriptor = 53;
    p.subFamily = subFamily;
    EXPECT_EQ(Page(p), 1u);
    pm->IncrementSwathTypeToBuild();
    pm->IncrementSwathTypeToBuild();
    const VCOM::Byte4Type before = pm->m_eLastDirection;
    return pm->TestPrintDirection(CL_SLOT1, 0) == before;
  };
  EXPECT_EQ(repeats(44), kFamily != 'm');
  EXPECT_EQ(repeats(40), kFamily == 'q');
#if !defined(VSD_FAMILY_M)
  // Only while the black head has data.
  VCOM::Byte4Type present[2] = {1, 0};
  repeats(44);
  pm->SetDataPresent(present);
  EXPECT_NE(pm->TestPrintDirection(CL_SLOT1, 0), pm->m_eLastDirection);
#endif
}

TEST_F(PrintModeTest, SwathTypesCycleAndRestart) {
  PageSettings p;
  p.descriptor = 20;
  p.dual = 1;
  p.alternate = 3;  // swath types 0, 0, 1
  ASSERT_EQ(Page(p), 1u);
  std::vector<VCOM::Byte4Type> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(pm->m_b2SwathTypeIndex);
    pm->IncrementSwathTypeToBuild();
  }
  EXPECT_EQ(seen, (std::vector<VCOM::Byte4Type>{0, 1, 2, 0}));
  EXPECT_EQ(pm->GetSwathTypeToBuild(), 0u);
  pm->IncrementSwathTypeToBuild();
  EXPECT_EQ(pm->GetSwathTypeToBuild(), 1u);
  pm->ResetPrinter();
  EXPECT_EQ(pm->m_b2SwathTypeIndex, 0);
  EXPECT_EQ(movement.resets, 1);
  pm->IncrementSwathTypeToBuild();
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->m_b2SwathTypeIndex, 0);
}

TEST_F(PrintModeTest, SegmentsQueuesAndHeads) {
  ASSERT_EQ(Page({}), 1u);  // slot-1 segment order 0 0 0 0 1 1 1 1
  pm->IncrementSegment(CL_SLOT1, 5);
  EXPECT_EQ(pm->GetCurrentSegmentNumber(CL_SLOT1), 1);
  pm->IncrementSegment(CL_SLOT1, 4);  // 9 wraps to 1
  EXPECT_EQ(pm->GetCurrentSegmentNumber(CL_SLOT1), 0);
  pm->SetCurrentSegment(CL_SLOT1, 7);
  EXPECT_EQ(pm->GetCurrentSegmentNumber(CL_SLOT1), 1);

  // Colour head: two queues per colour, two nozzle types, one drop.
  Printhead* heads[2] = {};
  pm->GetPrintheads(heads);
  ASSERT_EQ(heads[0], pm->m_pPrinthead[0]);
  EXPECT_EQ(pm->GetColorLayerQueueNumber(heads[0], 4, 1), 3);
  EXPECT_EQ(pm->GetColorLayerQueueNumber(heads[0], 5, 1), 2);
  EXPECT_EQ(pm->GetColorLayerQueueNumber(heads[0], 5, 2, 2), 5);
  EXPECT_EQ(pm->GetColorLayerQueueNumber(heads[1], 4, 0), 0);

  EXPECT_EQ(pm->OneHeadPrinting(CL_SLOT1), 0u);
  pm->m_bNumberOfQueuesNeeded[1] = 0;
  EXPECT_EQ(pm->OneHeadPrinting(CL_SLOT1), 1u);
  EXPECT_EQ(pm->OneHeadPrinting(CL_SLOT2), 0u);
  pm->m_bNumberOfQueuesNeeded[0] = 0;
  EXPECT_EQ(pm->OneHeadPrinting(CL_SLOT1), 1u);
  EXPECT_EQ(pm->OneHeadPrinting(CL_SLOT2), 1u);
}

TEST_F(PrintModeTest, SwathStartAndTheSignedByteOfTheSwathOffset) {
  PageSettings p;
  p.descriptor = 20;  // 600 dpi input: 8 position units per pixel
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->CalculateSwathOffset(CL_SLOT1, 15), 120);
  EXPECT_EQ(pm->CalculateSwathOffset(CL_SLOT1, 16), -128);  // 128 read as a signed byte
  EXPECT_EQ(pm->CalculateSwathOffset(CL_SLOT1, 33), 8);     // 264: the low byte only
  EXPECT_EQ(pm->CalculateSwathStart(&Head(0), 0), 0u);
  const VCOM::Byte4Type bytes = Head(0).GetFiregroupByteSize();
  EXPECT_EQ(pm->CalculateSwathStart(&Head(0), 2), (640u + 16u) * 2u * bytes * 8u);
}

TEST_F(PrintModeTest, HeadsFollowTheSlot2CartridgeOfEachPage) {
  PageSettings p;
  p.descriptor = 108;
  p.slot2 = CT_Kcm;
  ASSERT_EQ(Page(p), 1u);
  Printhead* colour = pm->m_pPrinthead[0];
  EXPECT_NE(dynamic_cast<BrakkanColorPrinthead*>(colour), nullptr);
  EXPECT_NE(dynamic_cast<BrakkanPhotoPrinthead*>(pm->m_pPrinthead[1]), nullptr);
  EXPECT_NE(dynamic_cast<Rotator8*>(pm->m_pRotator[1]), nullptr);
  // A black cartridge on the next page: a black head and the four-row rotator.
  p.descriptor = 54;
  p.slot2 = CT_K;
  pm->SetSkewAdjust(CL_SLOT2, 9);
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->m_pPrinthead[0], colour);
  EXPECT_NE(dynamic_cast<BrakkanMonoPrinthead*>(pm->m_pPrinthead[1]), nullptr);
  EXPECT_NE(dynamic_cast<Rotator4aa*>(pm->m_pRotator[1]), nullptr);
  EXPECT_EQ(Head(1).GetRotator(), pm->m_pRotator[1]);
  EXPECT_EQ(Head(1).GetTotalHeadHeight(), 320);
  // And back.
  p.descriptor = 108;
  p.slot2 = CT_Kcm;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_NE(dynamic_cast<BrakkanPhotoPrinthead*>(pm->m_pPrinthead[1]), nullptr);
  EXPECT_NE(dynamic_cast<Rotator8*>(pm->m_pRotator[1]), nullptr);
}

// A page whose slot-2 cartridge needs the other rotator gets a new one, and
// the black head kept from the page before points at it at once: a page
// refused before its heads are configured leaves no head with the rotator
// that was deleted.
TEST_F(PrintModeTest, ARebuiltRotatorIsAssignedToItsHeadEvenOnARefusedPage) {
  PageSettings p;
  p.descriptor = 54;
  p.slot2 = CT_K;
  ASSERT_EQ(Page(p), 1u);
  Printhead* black = pm->m_pPrinthead[1];
  ASSERT_NE(dynamic_cast<Rotator4aa*>(Head(1).GetRotator()), nullptr);
  p.descriptor = 51;  // colour alone: slot 2 empty, the same black head class
  p.slot2 = CT_NONE;
  movement.valid = 0;
  EXPECT_EQ(Page(p), 0u);
  EXPECT_EQ(pm->m_pPrinthead[1], black);
  EXPECT_NE(dynamic_cast<Rotator8*>(pm->m_pRotator[1]), nullptr);
  EXPECT_EQ(Head(1).GetRotator(), pm->m_pRotator[1]);
}

TEST_F(PrintModeTest, PagesTheModeCannotPrintAreRefused) {
  // An input resolution below the firing resolution leaves no whole unit.
  VCOM::Byte2Type widths[2] = {640, 640};
  tagBinaryDescriptorInfo info = InfoFor(20, CT_K);
  info.Slot1HorizontalInputRes = 300;
  EXPECT_EQ(pm->SetMode(info, widths, 14, 6000, 0, static_cast<tagHPECompressionType>(3), 0, 0, nullptr, MT_PLAIN),
            0u);
  EXPECT_EQ(pm->SetMode(InfoFor(20, CT_K), nullptr, 14, 6000, 0, static_cast<tagHPECompressionType>(3), 0, 0,
                        nullptr, MT_PLAIN),
            0u);
  // A row width that rounds up past 16 bits would wrap to an empty row.
  {
    PageSettings wide;
    wide.descriptor = 48;  // two input bytes per unit
    wide.rowWidths[1] = 65535;
    EXPECT_EQ(Page(wide), 0u);
    wide.rowWidths[1] = 65534;  // already whole units: printed as it is
    ASSERT_EQ(Page(wide), 1u);
    EXPECT_EQ(settings.rowWidths[1], 65534);
  }
  // A planner that cannot follow the schedule.
  movement.valid = 0;
  EXPECT_EQ(Page({}), 0u);
  movement.valid = 1;
  EXPECT_EQ(Page({}), 1u);
  // A head too small for the mode's step corrections (H/4 - 3 would be negative).
  debug.SetProperty("Slot1HeadSize", 8u, "ESwathBuilder");
  EXPECT_EQ(Page({}), 0u);
  // A head too small for the edge-to-edge window.
  debug.SetProperty("Slot1HeadSize", 80u, "ESwathBuilder");
  PageSettings p;
  p.descriptor = 20;
  ASSERT_EQ(Page(p), 1u);
  p.edgeToEdge = 1;
  EXPECT_EQ(Page(p), 0u);
}

// --- paper movement -----------------------------------------------------

TEST_F(PrintModeTest, ShingleRangeOfTheSwathCycle) {
  const struct {
    std::vector<VCOM::Byte4Type> types, steps;
    VCOM::Byte4Type range;
  } cases[] = {{{1, 0, 0, 1}, {78, 80}, 158}, {{1, 1, 1}, {78, 80}, 80}, {{0, 1, 0, 1}, {78, 80}, 158},
               {{0, 1, 0, 1}, {50}, 100},      {{1}, {64}, 64},          {{}, {30, 70, 50}, 70}};
  for (const auto& c : cases) {
    pm->m_bNumSwathTypes = static_cast<VCOM::ByteType>(c.types.size());
    for (std::size_t i = 0; i < c.types.size(); ++i) pm->m_b4SwathTypes[i] = c.types[i];
    pm->m_bNumSteps = static_cast<VCOM::ByteType>(c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) pm->m_b4Steps[i] = c.steps[i];
    pm->CalculateShingleRange();
    EXPECT_EQ(pm->GetShingleRange(), c.range) << c.types.size();
    EXPECT_EQ(pm->NotOKForHeadToWait(CL_SLOT1, static_cast<VCOM::Byte2Type>(c.range - 1)), 1u);
    EXPECT_EQ(pm->NotOKForHeadToWait(CL_SLOT1, static_cast<VCOM::Byte2Type>(c.range)), 0u);
  }
}

TEST_F(PrintModeTest, NormalAdvanceSetsTheHeadsToTheirModeWindows) {
  ASSERT_EQ(Page({}), 1u);
  const VCOM::Byte2Type mins[3] = {5, 2, 7}, maxs[3] = {150, 170, 160};
  for (VCOM::ByteType b = 0; b < 3; ++b) {
    Head(0).SetMinNozzleForTheMode(b, mins[b]);
    Head(0).SetMaxNozzleForTheMode(b, maxs[b]);
  }
  pm->m_fInJumpZone = 1;
  EXPECT_EQ(pm->GetVerticalMovement(-1), 11);
  EXPECT_EQ(Head(0).GetMinNozzle(), 2);
  EXPECT_EQ(Head(0).GetMaxNozzle(), 170);
  EXPECT_EQ(pm->InJumpZone(), 0u);
  EXPECT_EQ(movement.normalCalls, 1);
  EXPECT_EQ(pm->CalculateUnderfeedAdjust(5), 1005);
  EXPECT_EQ(pm->GetUnderfeedAdjust(), -7);
}

TEST_F(PrintModeTest, EdgeToEdgeAdvanceBySubFamily) {
  struct {
    unsigned subFamily;
    bool u, q, m;
  } cases[] = {{5, true, false, true}, {44, false, false, true}, {33, true, true, true}};
  for (const auto& c : cases) {
    PageSettings p;
    p.descriptor = 20;
    p.edgeToEdge = 1;
    p.subFamily = c.subFamily;
    ASSERT_EQ(Page(p), 1u);
    const bool edge = kFamily == 'u' ? c.u : kFamily == 'q' ? c.q : c.m;
    const VCOM::Byte2Type advance = pm->GetVerticalMovement(10);
    EXPECT_EQ(advance, edge ? 22 : 11) << c.subFamily;
    if (edge) {
      EXPECT_EQ(Head(0).GetMinNozzle(), 3);
      EXPECT_EQ(Head(0).GetMaxNozzle(), 70);
      EXPECT_EQ(Head(1).GetMaxNozzle(), 80);
      EXPECT_EQ(pm->InJumpZone(), 1u);
    }
    // The bottom zone: before the page's bottom line, or past it for the
    // sub-families that print without the edge schedule in family u.
    const bool after = kFamily == 'u' && c.subFamily == 44;
    EXPECT_EQ(movement.bottomZoneStart, after ? 6000u + 360u : 6000u - 360u);
    EXPECT_EQ(movement.bottomLimit, movement.bottomZoneStart);
  }
}

TEST_F(PrintModeTest, EdgeToEdgeListsAndZones) {
  // One pass: the lists are the mode's steps.
  PageSettings p;
  p.descriptor = 8;
  p.edgeToEdge = 1;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(movement.bottomList, std::vector<unsigned>{80});
  EXPECT_EQ(movement.topList, std::vector<unsigned>{80});
  EXPECT_EQ(movement.topZoneEnd, 104u);
  EXPECT_EQ(movement.jumpZoneEnd, 344u);
  EXPECT_EQ(movement.edgeSetups, 1);
  EXPECT_EQ(movement.headMax[1], 319u);
  EXPECT_EQ(pm->m_ab2E2EBottomMaxNozzle[1], 239);

  // Colour and black in four passes (steps 39, 41; head 160; span 80 rows):
  // remainder 39 over 8 entries: quotient 5, the smallest step brought down
  // by 2s to 5, two entries raised by 2, entry 1 the largest step.
  p.descriptor = 20;
  ASSERT_EQ(Page(p), 1u);
  const std::vector<unsigned> expected = {5, 41, 5, 7, 5, 7, 5, 5};
  EXPECT_EQ(movement.bottomList, expected);
  EXPECT_EQ(movement.topList, expected);
  EXPECT_EQ(pm->m_ab2E2ETopMaxNozzle[0], 79);

  // 1200 dpi rows: every bound doubles.
  p.descriptor = 54;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(movement.topZoneEnd, 208u);
  EXPECT_EQ(movement.jumpZoneEnd, 688u);
  EXPECT_EQ(movement.bottomZoneStart, 6000u - 720u);

  // Without edge-to-edge the planner gets no edge set-up.
  const int setups = movement.edgeSetups;
  p.edgeToEdge = 0;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(movement.edgeSetups, setups);
}

TEST_F(PrintModeTest, UnderfeedFactorBySubFamilyAndMedia) {
  const unsigned listed = kFamily == 'u' ? 12 : 18;
  PageSettings p;
  p.subFamily = listed;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->CalcUnderfeedAdjustmentFactor(), 3);
  EXPECT_EQ(movement.underfeedDivisor, 3);
  p.media = MT_GLOSSY;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->CalcUnderfeedAdjustmentFactor(), 4);
  EXPECT_EQ(movement.bopStart, 6000u + 320u);  // glossy: the bottom zone starts past the line
  p.subFamily = 5;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->CalcUnderfeedAdjustmentFactor(), 0);
  debug.SetProperty("UnderfeedAdjustEnabled", 0u, "ESwathBuilder");
  p.subFamily = listed;
  ASSERT_EQ(Page(p), 1u);
  EXPECT_EQ(pm->CalcUnderfeedAdjustmentFactor(), 0);
}

// --- alignment ------------------------------------------------------------

class AlignmentTest : public ModeRig {
 protected:
  void SetUp() override {
    ModeRig::SetUp();
    ASSERT_EQ(Page({}), 1u);  // colour head 160 and black head 320, both printing
  }
  void Windows(int min1, int max1, int min2, int max2) {
    Head(0).SetMinNozzle(static_cast<VCOM::Byte2Type>(min1));
    Head(0).SetMaxNozzle(static_cast<VCOM::Byte2Type>(max1));
    Head(1).SetMinNozzle(static_cast<VCOM::Byte2Type>(min2));
    Head(1).SetMaxNozzle(static_cast<VCOM::Byte2Type>(max2));
  }
  std::tuple<int, int, int, int, int, int> Result() {
    return {Head(0).GetMinNozzle(), Head(0).GetMaxNozzle(), Head(1).GetMinNozzle(), Head(1).GetMaxNozzle(),
            Head(0).GetNozzleAdjustAmount(), Head(1).GetNozzleAdjustAmount()};
  }
};

TEST_F(AlignmentTest, NominalAdjustKeepsTheCentredWindows) {
  EXPECT_EQ(Result(), std::make_tuple(0, 159, 0, 319, 0, 0));
  Windows(10, 149, 10, 309);
  pm->SetVerticalAdjust(14);
  pm->SetupAlignment();
  EXPECT_EQ(Result(), std::make_tuple(10, 149, 10, 309, 0, 0));
  VCOM::Byte4Type stagger[3] = {};
  Head(0).GetStaggerAmount(stagger);
  EXPECT_EQ(Head(0).GetMinNozzleForTheMode(1), 10 + stagger[1]);
  EXPECT_EQ(Head(0).GetMaxNozzleForTheMode(1), 149 - stagger[1]);
  EXPECT_EQ(Head(1).GetMinNozzleForTheMode(2), 10);  // the black head has no stagger
}

TEST_F(AlignmentTest, StaggerThatWouldTurnABankWindowOverRefusesThePage) {
  // The colour head's window is 0..159: a stagger of 79 leaves bank 2 the
  // nozzles 79..80, one of 80 would leave it 80..79.
  debug.SetProperty("StaggerAmountSlot1Bank2", 79u, "ESwathBuilder");
  ASSERT_EQ(Page({}), 1u);
  EXPECT_EQ(Head(0).GetMinNozzleForTheMode(1), 79);
  EXPECT_EQ(Head(0).GetMaxNozzleForTheMode(1), 80);
  debug.SetProperty("StaggerAmountSlot1Bank2", 80u, "ESwathBuilder");
  EXPECT_EQ(Page({}), 0u);
  debug.SetProperty("StaggerAmountSlot1Bank2", 0xFFFFFFFFu, "ESwathBuilder");
  EXPECT_EQ(Page({}), 0u);
  debug.SetProperty("StaggerAmountSlot1Bank2", 0u, "ESwathBuilder");
  EXPECT_EQ(Page({}), 1u);  // back in range, the next page prints again
}

TEST_F(AlignmentTest, LowAdjustMovesHead1UpAndHead2Down) {
  Windows(10, 149, 10, 309);
  pm->SetVerticalAdjust(10);
  pm->SetupAlignment();
  EXPECT_EQ(Result(), std::make_tuple(12, 151, 8, 307, 2, -2));
  // Head 2's window starting at 1 moves by 1; head 1 takes the rest as a
  // vertical adjust of 1 nozzle (2 rows at 1200 dpi).
  Windows(10, 149, 5, 313);
  pm->SetupAlignment();
  EXPECT_EQ(Result(), std::make_tuple(12, 151, 0, 308, 2, -1));
  EXPECT_EQ(Head(0).GetVerticalAdjust(), 2);
}

TEST_F(AlignmentTest, HighAdjustIsClampedAndPushedOntoHead2) {
  pm->SetVerticalAdjust(30);
  pm->SetupAlignment();
  EXPECT_EQ(pm->m_b2VerticalAdjust, 28);
  // Whole-head windows leave no room: head 2 takes all 14 nozzles as a
  // vertical adjust, in rows.
  EXPECT_EQ(Result(), std::make_tuple(0, 159, 0, 319, 0, 0));
  EXPECT_EQ(Head(1).GetVerticalAdjust(), 28);
  Windows(10, 149, 10, 309);
  pm->SetVerticalAdjust(18);
  pm->SetupAlignment();
  EXPECT_EQ(Result(), std::make_tuple(8, 147, 12, 311, -2, 2));
}

TEST_F(AlignmentTest, CentringTruncatesTowardZero) {
  // Head 1's window three nozzles larger than the head: (160 - 163) / 2 is
  // -1, not -2, so head 2's window starts at 1.
  Windows(0, 162, 0, 319);
  pm->SetVerticalAdjust(14);
  pm->SetupAlignment();
  EXPECT_EQ(Head(1).GetMinNozzle(), 1);
  EXPECT_EQ(Head(0).GetMinNozzle(), 0xFFFE);  // -2 in 16 bits
}

TEST_F(AlignmentTest, BidirectionalAdjustmentByResolution) {
  struct Case {
    VCOM::Byte2Type resolution;
    VCOM::Byte4Type directionType;
    VCOM::Byte2Type nearValue, farValue;
    std::int16_t remLtoR, remRtoL, shiftLtoR, shiftRtoL, evenLtoR, evenRtoL;
    VCOM::Byte4Type flag;
  };
  const Case cases[] = {
      {600, 0, 40, 45, 0, 0, 0, 1, 0, 1, 0},       // d 5: right to left rounds up
      {600, 0, 45, 40, 0, 0, 0, -1, 0, -1, 0},     // d -5
      {600, 0, 40, 54, 0, 0, -1, 1, -1, 1, 0},     // d 14: both round
      {600, 0, 40, 43, 0, 0, 0, 0, 0, 0, 0},       // d 3: neither
      {1200, 0, 40, 52, 0, 0, -1, 1, -2, 2, 0},    // d 12, q 1, r 4, bidirectional
      {1200, 1, 40, 52, -1, 0, 0, 1, -1, 2, 1},    // the same for one direction only
      {1200, 0, 40, 43, 0, 0, 0, 0, 0, 0, 0},      // d 3 bidirectional: no rounding
      {1200, 0, 40, 59, -1, 1, -1, 1, -3, 3, 1},   // d 19, q 2, r 3: both round, odd units
      {2400, 0, 40, 46, -2, 2, 0, 0, -2, 2, 1},    // d 6, r 2 bidirectional
      {2400, 1, 40, 46, -1, 2, 0, 0, -1, 2, 1},
      {4800, 0, 40, 46, -2, 2, 0, 0, -2, 2, 1},    // bit 1 of 6 set: d becomes 5
      {4800, 0, 40, 45, -2, 2, 0, 0, -2, 2, 1},    // d 5: q 2
  };
  for (const Case& c : cases) {
    pm->m_JobInfo[0].b2HorizontalInputRes = c.resolution;
    pm->m_eDirectionType[0] = c.directionType;
    VCOM::Byte2Type nearValues[2][3] = {{c.nearValue, 40, 40}, {40, 40, 40}};
    VCOM::Byte2Type farValues[2][3] = {{c.farValue, 40, 40}, {40, 40, 40}};
    VCOM::Byte4Type flags[2] = {9, 9};
    pm->SetAlignmentAdjust(nearValues, farValues, flags);
    SCOPED_TRACE(testing::Message() << c.resolution << " type " << c.directionType << " " << c.nearValue << "/"
                                    << c.farValue);
    EXPECT_EQ(pm->m_asb2RemainderLTOR[0][0], c.remLtoR);
    EXPECT_EQ(pm->m_asb2RemainderRTOL[0][0], c.remRtoL);
    EXPECT_EQ(pm->m_asb2ShiftLTOR[0][0], c.shiftLtoR);
    EXPECT_EQ(pm->m_asb2ShiftRTOL[0][0], c.shiftRtoL);
    EXPECT_EQ(pm->m_asb2EvenNozzleOffsetLTOR[0][0], c.evenLtoR);
    EXPECT_EQ(pm->m_asb2EvenNozzleOffsetRTOL[0][0], c.evenRtoL);
    EXPECT_EQ(flags[0], c.flag);
  }
}

TEST_F(AlignmentTest, OtherResolutionsUseTheLastDivisor) {
  // 1200 in slot 1 leaves divisor 8 and step 2 for slot 2's 300 dpi.
  pm->m_JobInfo[0].b2HorizontalInputRes = 1200;
  pm->m_JobInfo[1].b2HorizontalInputRes = 300;
  VCOM::Byte2Type nearValues[2][3] = {{40, 40, 40}, {40, 40, 40}};
  VCOM::Byte2Type farValues[2][3] = {{40, 40, 40}, {58, 40, 40}};  // d 18: q 2
  VCOM::Byte4Type flags[2] = {};
  pm->SetAlignmentAdjust(nearValues, farValues, flags);
  EXPECT_EQ(pm->m_asb2ShiftLTOR[1][0], -1);
  EXPECT_EQ(pm->m_asb2ShiftRTOL[1][0], 1);
  EXPECT_EQ(pm->m_asb2EvenNozzleOffsetRTOL[1][0], 2);
  EXPECT_EQ(flags[1], 0u);
}

TEST_F(AlignmentTest, NozzleOffsetsOfThePageAndHorizontalShift) {
  pm->m_JobInfo[0].b2HorizontalInputRes = 600;
  pm->m_JobInfo[1].b2HorizontalInputRes = 600;
  VCOM::Byte2Type nearValues[2][3] = {{40, 40, 40}, {40, 40, 40}};
  VCOM::Byte2Type farValues[2][3] = {{45, 40, 40}, {54, 40, 40}};
  pm->SetAlignmentAdjust(nearValues, farValues, nullptr);
  std::int16_t v[8];
  pm->GetNozzleOffsets(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  EXPECT_EQ(std::vector<std::int16_t>(v, v + 8), (std::vector<std::int16_t>{0, 1, 0, 0, -1, 1, 0, 0}));
  pm->m_JobInfo[0].b2HorizontalInputRes = 300;
  pm->GetNozzleOffsets(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  EXPECT_EQ(std::vector<std::int16_t>(v, v + 8), std::vector<std::int16_t>(8, 0));

  // An even nozzle left to right with a negative remainder, two bytes per
  // unit, segment 1: plane (2 + 1 + 1) mod 2 = 0, below the segment, so one
  // position less, then the shift.
  pm->m_eCurrentDirection = 1;
  pm->m_asb2RemainderLTOR[0][0] = -1;
  pm->m_asb2ShiftLTOR[0][0] = 2;
  pm->m_JobInfo[0].b2BytesPerUnit = 2;
  pm->m_bSegmentOrder[0][0] = 1;
  pm->m_b2CurrentSegment[0] = 0;
  std::int16_t shift = 10;
  EXPECT_EQ(pm->CalculateHorizontalShift(7, 0, 4, &shift, CL_SLOT1), 0);
  EXPECT_EQ(shift, 11);
  // An odd nozzle keeps its phase and shift.
  EXPECT_EQ(pm->CalculateHorizontalShift(7, 0, 5, &shift, CL_SLOT1), 7);
  EXPECT_EQ(shift, 11);
}

}  // namespace
}  // namespace pmtest
