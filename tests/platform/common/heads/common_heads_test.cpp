// The head bases shared by both platforms: what their constructors set, the
// bank delays they report and the stagger amounts of the colour heads.
#include <gtest/gtest.h>

#include <string>

#include "framework/base/Properties.h"
#include "platform/common/heads/ColorPrinthead.h"
#include "platform/common/heads/MonoPrinthead.h"

namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;

// A fresh colour head writes zero stagger into all three banks, replacing the 9s the array starts
// with, and reports fixed bank offsets for the arguments 1 and 2 and fixed head data.
TEST(ColorPrinthead, ConstructorValues) {
  ColorPrinthead h;
  Byte4Type stagger[3] = {9, 9, 9};
  h.GetStaggerAmount(stagger);
  EXPECT_EQ(stagger[0], 0u);
  EXPECT_EQ(stagger[1], 0u);
  EXPECT_EQ(stagger[2], 0u);
  Byte2Type offsets[3] = {};
  h.GetColorbankOffset(offsets, 1, 2);
  EXPECT_EQ(offsets[0], 97);
  EXPECT_EQ(offsets[1], 55);
  EXPECT_EQ(offsets[2], 0);
  EXPECT_EQ(h.GetHeadData(0), 0x23);
}

// A fresh mono head writes zero into all three bank offsets, overwriting the 9s.
TEST(MonoPrinthead, ConstructorValues) {
  MonoPrinthead h;
  Byte2Type offsets[3] = {9, 9, 9};
  h.GetColorbankOffset(offsets, 0, 0);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], 0);
  EXPECT_EQ(offsets[2], 0);
  EXPECT_EQ(h.GetHeadData(3), 0x21);
  // The base's stagger operations do nothing.
  Byte4Type stagger[3] = {9, 9, 9};
  h.GetStaggerAmount(stagger);
  // The 9 that survives shows the call wrote nothing; only the first entry is checked.
  EXPECT_EQ(stagger[0], 9u);
}

// GetColorDelays copies only the first m_b2NumberOfColorsOnHead delays (5, 6, 7) and leaves the
// rest of the output at -1, checked for 0 to 3 banks on both heads.
TEST(HeadBases, DelaysOfTheBanksTheHeadHas) {
  ColorPrinthead colour;
  MonoPrinthead mono;
  // The casts give the braced list one element type, Printhead*.
  for (Printhead* h : {static_cast<Printhead*>(&colour), static_cast<Printhead*>(&mono)}) {
    h->m_ab4ColorDelay[0] = 5;
    h->m_ab4ColorDelay[1] = 6;
    h->m_ab4ColorDelay[2] = 7;
    for (int banks = 0; banks <= 3; ++banks) {
      h->m_b2NumberOfColorsOnHead = static_cast<Byte2Type>(banks);
      int out[3] = {-1, -1, -1};
      h->GetColorDelays(out);
      for (int b = 0; b < 3; ++b) EXPECT_EQ(out[b], b < banks ? 5 + b : -1) << banks;
    }
  }
}

// The stagger keys of the head's slot, each added once to its bank's delay
// whatever the number of pages (calls).
TEST(ColorPrinthead, StaggerIsAddedOnceToTheDelays) {
  ColorPrinthead h;
  h.m_eSlotType = CL_SLOT1;
  h.m_ab4ColorDelay[0] = 3;
  h.m_ab4ColorDelay[2] = 1;
  // Only keys in the "ESwathBuilder" group for the head's own slot count, so the Standard and
  // Slot2 keys for bank 2 leave its delay at 0.
  VCOM::PROPERTIES debug;
  debug.SetProperty("StaggerAmountSlot1Bank1", "2", "ESwathBuilder");
  debug.SetProperty("StaggerAmountSlot1Bank3", "4", "ESwathBuilder");
  debug.SetProperty("StaggerAmountSlot1Bank2", "9", "Standard");
  debug.SetProperty("StaggerAmountSlot2Bank2", "9", "ESwathBuilder");
  h.SetDebugProperties(&debug);
  // Three calls still give 3 + 2 = 5 and 1 + 4 = 5, not 9 and 13, because each key is added once.
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    h.SetStaggerAmount();
    EXPECT_EQ(h.m_ab4ColorDelay[0], 5u);
    EXPECT_EQ(h.m_ab4ColorDelay[1], 0u);
    EXPECT_EQ(h.m_ab4ColorDelay[2], 5u);
    Byte4Type stagger[3] = {};
    h.GetStaggerAmount(stagger);
    EXPECT_EQ(stagger[0], 2u);
    EXPECT_EQ(stagger[1], 0u);
    EXPECT_EQ(stagger[2], 4u);
  }
  // A new value replaces the old one; a removed key keeps the amount held.
  debug.SetProperty("StaggerAmountSlot1Bank1", "7", "ESwathBuilder");
  // The delay becomes 3 + 7 = 10 rather than 5 + 7, so the earlier amount of 2 is no longer
  // counted.
  h.SetStaggerAmount();
  EXPECT_EQ(h.m_ab4ColorDelay[0], 10u);
  debug.Reset();
  h.SetStaggerAmount();
  EXPECT_EQ(h.m_ab4ColorDelay[0], 10u);
  EXPECT_EQ(h.m_ab4ColorDelay[2], 5u);
  EXPECT_EQ(h.m_ab4StaggerAmount[0], 7u);
}

// CL_ENDOF reads the Slot2 keys just like CL_SLOT2; the Slot1 key is ignored, and two calls still
// leave bank 2 at 3.
TEST(ColorPrinthead, EveryOtherSlotReadsTheSlotTwoKeys) {
  for (tagHPECartridgeLocationType slot : {CL_SLOT2, CL_ENDOF}) {
    ColorPrinthead h;
    h.m_eSlotType = slot;
    VCOM::PROPERTIES debug;
    debug.SetProperty("StaggerAmountSlot1Bank1", "2", "ESwathBuilder");
    debug.SetProperty("StaggerAmountSlot2Bank2", "3", "ESwathBuilder");
    h.SetDebugProperties(&debug);
    h.SetStaggerAmount();
    h.SetStaggerAmount();
    EXPECT_EQ(h.m_ab4ColorDelay[0], 0u);
    EXPECT_EQ(h.m_ab4ColorDelay[1], 3u);
  }
}

// With no debug properties set, SetStaggerAmount leaves both the delays and the held amounts as
// they were.
TEST(ColorPrinthead, WithoutDebugPropertiesNothingChanges) {
  ColorPrinthead h;
  h.m_ab4ColorDelay[1] = 4;
  h.SetStaggerAmount();
  EXPECT_EQ(h.m_ab4ColorDelay[1], 4u);
  EXPECT_EQ(h.m_ab4StaggerAmount[1], 0u);
}

}  // namespace
