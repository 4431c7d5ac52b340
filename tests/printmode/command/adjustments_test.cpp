// The per-sub-family adjustment values of each family build and the
// position corrections of swaths and carriage start positions.
#include <gtest/gtest.h>

#include "CommandRig.h"

namespace {

using command_test::CommandRig;

// The page inputs that SetAdjustmentValues reads, then the expected A, B and C arrays. The
// expected values are signed and are cast to the members' unsigned widths when compared. For
// example, -4 becomes 65532 in a 16-bit A.
struct AdjustCase {
  std::uint32_t subFamily, media, paper, edgeToEdge, height, slot2Type, quality, descriptor;
  std::int32_t a[3], b[3], c[3];
};

// Each case gets a fresh object.
void ExpectAdjustments(const AdjustCase& k) {
  SCOPED_TRACE(testing::Message() << "sub-family " << k.subFamily << " media " << k.media << " slot-2 type "
                                  << k.slot2Type << " descriptor " << k.descriptor);
  AmbrillPrinterCommand pcl;
  // Values of an earlier page must not survive.
  for (int i = 0; i < 3; ++i) pcl.m_ab2AdjustA[i] = pcl.m_ab2AdjustC[i] = 77, pcl.m_ab4AdjustB[i] = 77;
  pcl.m_ePrinterSubFamily = tagPrinterSubFamily(k.subFamily);
  pcl.m_eMediaType = tagHPEMediaType(k.media);
  pcl.m_ePaperCharacteristics = tagHPEPaperCharacteristicsType(k.paper);
  pcl.m_fEdgeToEdge = k.edgeToEdge;
  pcl.m_b4PrintableHeight = k.height;
  pcl.m_DescriptorInfo.Slot2Type = tagHPECartridgeType(k.slot2Type);
  pcl.m_ePrintQuality = tagHPEOutputPrintQualityType(k.quality);
  pcl.m_DescriptorInfo.CMYKBinaryDescriptor = tagBinaryCMYKDescriptor(k.descriptor);
  // The fields are set directly, so this tests only SetAdjustmentValues and none of the page-start
  // parsing.
  pcl.SetAdjustmentValues();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pcl.m_ab2AdjustA[i], std::uint16_t(k.a[i])) << "A" << i;
    EXPECT_EQ(pcl.m_ab4AdjustB[i], std::uint32_t(k.b[i])) << "B" << i;
    EXPECT_EQ(pcl.m_ab2AdjustC[i], std::uint16_t(k.c[i])) << "C" << i;
  }
}

TEST(AdjustmentValues, PerSubFamilyOfThisFamily) {
  // sub-family, media, paper, e2e, height, slot-2 type, quality, descriptor; A; B; C
  const AdjustCase common[] = {
      {0, 1, 1, 0, 3000, 3, 2, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {0, 3, 1, 0, 3000, 3, 2, 0, {-4, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  // The two common cases are checked in every build, whatever the family macro. Media 3 at
  // sub-family 0 gives A0 = -4 and everything else 0.
  for (const auto& k : common) ExpectAdjustments(k);
#if defined(VSD_FAMILY_Q)
  const AdjustCase cases[] = {
      {5, 3, 1, 1, 5000, 2, 2, 0, {-4, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {8, 1, 1, 0, 3000, 3, 2, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {0, 1, 1, 0, 3000, 3, 2, 53, {0, 0, 0}, {0, 0, 16}, {0, 0, 0}},
      {41, 1, 1, 0, 3000, 2, 2, 0, {0, 12, 0}, {0, 32, 0}, {0, 24, 0}},
      {41, 1, 1, 0, 3000, 3, 2, 53, {0, 0, 0}, {0, 32, 16}, {0, 24, 32}},
      {44, 1, 1, 0, 3000, 2, 2, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
#else
  // The first two rows differ only in height: 5599 gives A2 = 31 and 5600 gives 0, so 5600 is the
  // first height outside the short-page rule. The third row, with paper 3, gets A2 = 23.
  const AdjustCase cases[] = {
      // Sub-family 5: glossy non-envelope pages short enough get 31, the
      // rest of edge-to-edge pages 23; edge to edge adds 96 to B0.
      {5, 3, 1, 1, 5599, 3, 2, 0, {-4, 0, 31}, {216, 0, 0}, {-92, 0, 0}},
      {5, 3, 1, 1, 5600, 3, 2, 0, {-4, 0, 0}, {216, 0, 0}, {-92, 0, 0}},
      {5, 3, 3, 1, 3000, 3, 2, 0, {-4, 0, 23}, {96, 0, 0}, {-92, 0, 0}},
      {5, 1, 1, 0, 3000, 2, 2, 0, {0, 0, 0}, {0, 0, 12}, {-20, 0, 0}},
      {5, 1, 1, 0, 3000, 2, 3, 0, {0, 0, 0}, {0, 0, 0}, {-20, 0, 0}},
      {6, 3, 1, 0, 3000, 3, 2, 0, {-4, 0, 0}, {134, 0, 0}, {-48, 0, 0}},
      {6, 1, 1, 0, 3000, 2, 2, 0, {0, 0, 0}, {0, 0, 12}, {-48, 0, 0}},
      {7, 3, 1, 0, 3000, 3, 2, 0, {-4, 0, 0}, {0, 8, 0}, {-19, 0, 0}},
      {26, 1, 1, 0, 3000, 3, 2, 0, {0, 0, 0}, {0, 0, 0}, {-19, 0, 0}},
      {9, 3, 1, 0, 3000, 3, 2, 0, {-4, 0, 0}, {0, 0, 0}, {-19, 0, 0}},
      {11, 1, 1, 0, 3000, 3, 2, 0, {0, 0, 0}, {0, 0, 0}, {-140, 0, 0}},
      {0, 1, 1, 0, 3000, 3, 2, 53, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
#endif
  // The build-specific table runs after the common cases. The photo sub-family tables follow for
  // family M, or for a build that is neither Q nor M.
  for (const auto& k : cases) ExpectAdjustments(k);
#if defined(VSD_FAMILY_M)
  // The same inputs give different values by build. For example, sub-family 35 with descriptor 53
  // sets B1 = 32, C1 = 24 and C2 = 32 here.
  const AdjustCase photo[] = {
      {35, 1, 1, 0, 3000, 3, 2, 53, {0, 0, 0}, {0, 32, 0}, {0, 24, 32}},
      {35, 1, 1, 0, 3000, 2, 2, 0, {0, 12, 0}, {0, 32, 0}, {0, 24, 0}},
      {38, 1, 1, 0, 3000, 2, 2, 53, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {43, 1, 1, 0, 3000, 2, 2, 53, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& k : photo) ExpectAdjustments(k);
#elif !defined(VSD_FAMILY_Q)
  const AdjustCase photo[] = {
      {38, 1, 1, 0, 3000, 3, 2, 53, {0, 0, 0}, {0, 32, 0}, {0, 24, 32}},
      {44, 1, 1, 0, 3000, 2, 2, 53, {0, 12, 0}, {0, 32, 16}, {0, 24, 0}},
      {43, 1, 1, 0, 3000, 2, 2, 53, {0, 0, 0}, {0, 0, 16}, {0, 0, 0}},
      {42, 1, 1, 0, 3000, 2, 2, 52, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& k : photo) ExpectAdjustments(k);
#endif
}

TEST(BidiAlign, OnlyRightToLeftPositionsMove) {
  // One object serves all cases. Each case sets the only alignment value it uses, slot 1's first
  // entry, before calling.
  AmbrillPrinterCommand pcl;
  struct Case {
    std::uint16_t a;
    tagPrintDirection direction, next;
    std::uint16_t left, nextLeft;
    std::uint16_t wantLeft, wantRight, wantNextLeft;
  };
  // Range 80, middle 40: A 50 moves right by 10, A 30 left by 10 unless the
  // left position is below 10.
  const Case cases[] = {
      {50, PD_RTOL, PD_LTOR, 100, 200, 110, 1010, 200},
      {30, PD_RTOL, PD_LTOR, 100, 200, 90, 990, 200},
      {30, PD_RTOL, PD_RTOL, 9, 10, 9, 1000, 0},
      {50, PD_LTOR, PD_RTOL, 100, 200, 100, 1000, 210},
      {40, PD_RTOL, PD_RTOL, 100, 200, 100, 1000, 200},
  };
  for (const Case& c : cases) {
    pcl.m_ab2NonDraftBidi[0][0] = c.a;
    PrinterCommand::tagPrinterCmdSwathInfo s;
    s.m_b2LeftPrintPos = c.left;
    s.m_b2RightPrintPos = 1000;
    s.m_b2NextLeftPrintPos = c.nextLeft;
    s.m_b2NextRightPrintPos = 2000;
    s.m_ePrintDirection = c.direction;
    s.m_eNextPrintDirection = c.next;
    pcl.AdjustForBidiAlign(&s);
    EXPECT_EQ(s.m_b2LeftPrintPos, c.wantLeft) << c.a;
    EXPECT_EQ(s.m_b2RightPrintPos, c.wantRight) << c.a;
    EXPECT_EQ(s.m_b2NextLeftPrintPos, c.wantNextLeft) << c.a;
  }
}

// Slot 2 uses index 1 of both tables. With the resolution factor left at its default, the
// non-draft value 60 applies (60 - 40 = +20, so 100 becomes 120). With factor 2 the draft value 20
// applies instead (20 - 40 = -20, so 100 becomes 80).
TEST(BidiAlign, DraftValuesAtQuickPrintAndSlotTwo) {
  AmbrillPrinterCommand pcl;
  pcl.m_ab2NonDraftBidi[1][0] = 60;
  pcl.m_ab2DraftBidi[1] = 20;
  PrinterCommand::tagPrinterCmdSwathInfo s;
  s.m_eSlotType = CL_SLOT2;
  s.m_ePrintDirection = PD_RTOL;
  s.m_b2LeftPrintPos = 100;
  pcl.AdjustForBidiAlign(&s);
  EXPECT_EQ(s.m_b2LeftPrintPos, 120);
  pcl.m_b2ResolutionFactor = 2;
  s.m_b2LeftPrintPos = 100;
  pcl.AdjustForBidiAlign(&s);
  EXPECT_EQ(s.m_b2LeftPrintPos, 80);
}

// Expected position = 1000 + the slot's offset - a carriage margin. The margin depends on family,
// head and resolution factor: 256 for family 4 CMY or family 5 K at factor 1, 128 for family 5 Kcm
// at factor 1, and double at factor 2.
TEST(HorizontalOffset, SlotOffsetLessTheCarriageMargin) {
  struct Case {
    std::uint32_t family;
    tagHPECartridgeType head;
    std::uint16_t factor;
    tagHPECartridgeLocationType slot;
    std::uint16_t want;
  };
  const Case cases[] = {
      {4, CT_CMY, 1, CL_SLOT1, 1000 + 5000 - 256},
      {4, CT_K, 2, CL_SLOT1, 1000 + 5000 - 512},
      {5, CT_Kcm, 1, CL_SLOT1, 1000 + 5000 - 128},
      {5, CT_K, 1, CL_SLOT1, 1000 + 5000 - 256},
      {5, CT_Kcm, 2, CL_SLOT1, 1000 + 5000 - 512},
      {4, CT_CMY, 1, CL_SLOT2, 1000 + 300 - 256},
  };
  for (const Case& c : cases) {
    AmbrillPrinterCommand pcl;
    // Only the low 16 bits of the offset count, so the slot-1 offset adds 5000 and the 0x10000
    // part is dropped.
    pcl.m_ab4HorizontalOffset[0] = 0x10000u + 5000;  // only the low 16 bits count
    pcl.m_ab4HorizontalOffset[1] = 300;
    pcl.m_ePrinterFamily = tagPrinterFamily(c.family);
    pcl.m_b2ResolutionFactor = c.factor;
    PrinterCommand::tagPrinterCmdSwathInfo s;
    s.m_ePrintHead = c.head;
    s.m_eSlotType = c.slot;
    s.m_b2LeftPrintPos = s.m_b2RightPrintPos = s.m_b2NextLeftPrintPos = s.m_b2NextRightPrintPos = 1000;
    pcl.AdjustForHorizontalOffset(&s);
    EXPECT_EQ(s.m_b2LeftPrintPos, c.want);
    EXPECT_EQ(s.m_b2RightPrintPos, c.want);
    EXPECT_EQ(s.m_b2NextLeftPrintPos, c.want);
    EXPECT_EQ(s.m_b2NextRightPrintPos, c.want);
  }
}

// The sway total carries over between calls. 60 stays below the limit 100 and returns 0. Adding 50
// makes 110, which passes the limit and returns 210. A later move of 0 returns 0 again and leaves
// the total at 110.
TEST(CarrierSway, LimitsHoldTheMoveBackUntilPassed) {
  AmbrillPrinterCommand pcl;
  pcl.m_ab4SwayLimitLtoR[0] = 100;
  PrinterCommand::tagPrinterCmdSwathInfo s;
  s.m_ePrintDirection = PD_LTOR;
  s.m_b4VertMoveBeforePrint = 60;
  EXPECT_EQ(pcl.AdjustVertMoveForCarrierSway(s), 0u);  // total 60 below the limit
  s.m_b4VertMoveBeforePrint = 50;
  EXPECT_EQ(pcl.AdjustVertMoveForCarrierSway(s), 210u);  // total 110: target 210
  s.m_b4VertMoveBeforePrint = 0;
  EXPECT_EQ(pcl.AdjustVertMoveForCarrierSway(s), 0u);
  EXPECT_EQ(pcl.m_b4SwayTotal, 110u);
}

// The rig's CommandRig has already started the document, so StartPage can be called directly with
// the plain page.
TEST(StartPage, HorizontalAlignmentAndStartPositionShift) {
  // Horizontal alignment 300 is limited to 224 and shifts the slot-1 start by
  // 224 - 112; a photo head uses the Kcm offset with its adjustment.
  CommandRig rig;
  auto page = command_test::PlainPage();
  page.NonDraftHorizontalAlignment = 300;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  EXPECT_EQ(rig.pcl.m_b2NonDraftHorizontalAlignment, 224);
  // Alignment 300 is clamped to 224, and the slot-1 offset is 5368 plus the shift 224 - 112 = 112.
  EXPECT_EQ(rig.pcl.m_ab4HorizontalOffset[0], 5368u + 112u);
  page.NonDraftHorizontalAlignment = 12;
  page.DescriptorInfo.Slot2Type = CT_Kcm;
  page.HeadToHeadOffsetKcm = 6000;
  ASSERT_EQ(rig.pcl.StartPage(&page), 1u);
  // Alignment 12 makes the shift 12 - 112 = -100, applied to the Kcm head-to-head offset 6000.
  EXPECT_EQ(rig.pcl.m_ab4HorizontalOffset[0], 6000u - 100u);
}

}  // namespace
