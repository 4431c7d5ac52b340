// The three Hollund heads as the print-mode object and the swath builder see
// them: the value table of their constructors, which class answers each
// virtual operation, the nozzle maps and offsets, the black head's nozzle
// numbering, and the factory. The tables below are the written ones; the
// nozzle maps are derived here a second way and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "framework/base/Properties.h"
#include "platform/hollund/heads/HollundColorPrintheads.h"
#include "platform/hollund/heads/HollundMonoPrinthead.h"
#include "platform/hollund/heads/HollundNozzleTables.h"

namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;

// One head of each kind built side by side; `all` points at the three members of this same object,
// in the order colour, photo, mono, so the loops below reach each head only through the Printhead
// interface.
struct Heads {
  HollundColorPrinthead colour;
  HollundPhotoPrinthead photo;
  HollundMonoPrinthead mono;
  Printhead* all[3] = {&colour, &photo, &mono};
};

// --- the value table ------------------------------------------------------------

struct ValueRow {
  // Label handed to SCOPED_TRACE, so a failing check names the row it came from.
  const char* value;
  // Pulls one value out of a head; the three numbers after it are what the colour, photo and mono
  // heads must give back.
  std::function<long(Printhead&)> read;
  long colour, photo, mono;
};

// Reads one bank's entry after GetColorbankOffset fills the array. The entries start at 9, so an
// entry the call leaves unwritten shows up as 9 and cannot match an expected 0 by chance. For the
// colour head, which 1 gives {108, 54, 0}.
long BankOffset(Printhead& h, int which, int bank) {
  Byte2Type out[3] = {9, 9, 9};
  h.GetColorbankOffset(out, 0, static_cast<VCOM::ByteType>(which));
  return out[bank];
}

// Reads the member directly rather than through GetColorDelays, so these rows show what the
// constructor stored.
long Delay(Printhead& h, int bank) { return h.m_ab4ColorDelay[bank]; }

// Built once on first call as a function-local static. In the rows, only which 1 picks the
// alternate values: the colour head's bank offsets are 108/54 there and 120/60 for which 0 and 2,
// and the head data letter differs only for which 1 (0, 2 and 255 give the same letter). Character
// expectations are compared as their long values.
const std::vector<ValueRow>& ValueTable() {
  static const std::vector<ValueRow> rows = {
      {"head type", [](Printhead& h) { return long{h.GetHeadType()}; }, 4, 2, 3},
      {"cartridge slot", [](Printhead& h) { return long{h.GetSlotType()}; }, 0, 1, 1},
      {"nozzles per colour", [](Printhead& h) { return long{h.GetTotalHeadHeight()}; }, 312, 312, 320},
      {"current head size", [](Printhead& h) { return long{h.m_b2CurrentHeadSize}; }, 312, 312, 320},
      {"colours on the head", [](Printhead& h) { return long{h.GetNumberOfColorsOnHead()}; }, 3, 3, 2},
      {"delay of bank 1", [](Printhead& h) { return Delay(h, 0); }, 0, 0, 0},
      {"delay of bank 2", [](Printhead& h) { return Delay(h, 1); }, 0, 0, 0},
      {"delay of bank 3", [](Printhead& h) { return Delay(h, 2); }, 0, 0, 0},
      {"reads per pass", [](Printhead& h) { return long{h.GetReadsPerPass()}; }, 1, 1, 1},
      {"vertical head resolution", [](Printhead& h) { return long{h.GetVerticalHeadResolution()}; }, 600, 600, 1200},
      {"offset table resolution", [](Printhead& h) { return long{h.m_b2OffsetResolution}; }, 1200, 1200, 1200},
      {"second resolution", [](Printhead& h) { return long{h.m_b2HorizontalHeadResolution}; }, 1200, 1200, 1200},
      {"firegroup byte size", [](Printhead& h) { return long{h.GetFiregroupByteSize()}; }, 40, 40, 40},
      {"firegroups per byte", [](Printhead& h) { return long{h.GetFiregroupsPerByte()}; }, 8, 8, 8},
      {"firegroup resolution multiplier", [](Printhead& h) { return long{h.GetFiregroupResolutionMultiplier()}; },
       1, 1, 1},
      {"nozzle columns tested", [](Printhead& h) { return long{h.m_b2NumberOfNozzleColumns}; }, 1, 1, 1},
      {"colours in a firegroup", [](Printhead& h) { return long{h.GetNumberColorsInFiregroup()}; }, 1, 1, 1},
      {"bank offset 1, which 1", [](Printhead& h) { return BankOffset(h, 1, 0); }, 108, 97, 0},
      {"bank offset 2, which 1", [](Printhead& h) { return BankOffset(h, 1, 1); }, 54, 55, 0},
      {"bank offset 3, which 1", [](Printhead& h) { return BankOffset(h, 1, 2); }, 0, 0, 0},
      {"bank offset 1, which 0", [](Printhead& h) { return BankOffset(h, 0, 0); }, 120, 97, 0},
      {"bank offset 2, which 0", [](Printhead& h) { return BankOffset(h, 0, 1); }, 60, 55, 0},
      {"bank offset 3, which 0", [](Printhead& h) { return BankOffset(h, 0, 2); }, 0, 0, 0},
      {"bank offset 1, which 2", [](Printhead& h) { return BankOffset(h, 2, 0); }, 120, 97, 0},
      {"head data, which 1", [](Printhead& h) { return long{h.GetHeadData(1)}; }, 'S', 'R', 'Q'},
      {"head data, which 0", [](Printhead& h) { return long{h.GetHeadData(0)}; }, '3', '2', '1'},
      {"head data, which 2", [](Printhead& h) { return long{h.GetHeadData(2)}; }, '3', '2', '1'},
      {"head data, which 255", [](Printhead& h) { return long{h.GetHeadData(255)}; }, '3', '2', '1'},
  };
  return rows;
}

// Every row is checked on all three heads, so one table fixes each constructor's values at once.
TEST(HollundHeads, TheConstructorsSetTheValueTable) {
  Heads h;
  for (const ValueRow& row : ValueTable()) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(row.read(h.colour), row.colour);
    EXPECT_EQ(row.read(h.photo), row.photo);
    EXPECT_EQ(row.read(h.mono), row.mono);
  }
  // Sentinel 9s again: a stagger entry the call does not write fails the check against zero.
  Byte4Type stagger[3] = {9, 9, 9};
  h.colour.GetStaggerAmount(stagger);
  EXPECT_EQ(std::vector<Byte4Type>(stagger, stagger + 3), (std::vector<Byte4Type>{0, 0, 0}));
  h.photo.GetStaggerAmount(stagger);
  EXPECT_EQ(std::vector<Byte4Type>(stagger, stagger + 3), (std::vector<Byte4Type>{0, 0, 0}));
  // The fields the family-r classes add.
  EXPECT_EQ(std::vector<Byte2Type>(h.colour.mAltColorbankOffset, h.colour.mAltColorbankOffset + 3),
            (std::vector<Byte2Type>{108, 54, 0}));
  // The alternate letters are the ones GetHeadData(1) returns in the table above, just as the
  // colour head's alternate offsets match its which-1 bank offsets.
  EXPECT_EQ(h.colour.mAltHeadData, 'S');
  EXPECT_EQ(h.photo.mAltHeadData, 'R');
  EXPECT_EQ(h.mono.mAltHeadData, 'Q');
}

// --- nozzle maps, derived a second way ----------------------------------------

// Group g starts at nozzle (3 g mod 20) + 1: its first eight places count
// down from 140 above the start in steps of 20, the last eight from 300
// above it.
std::vector<Byte2Type> SecondColourMap() {
  // Builds 20 groups of 16 entries, 320 in all. Group 0 starts at nozzle 1 and gives 141, 121, …,
  // 1, then 301, 281, …, 161.
  std::vector<Byte2Type> map;
  for (int g = 0; g < 20; ++g) {
    // Since 3 and 20 share no factor, 3g mod 20 takes each value 0..19 exactly once over the 20
    // groups; e.g. g = 1 starts at 4, g = 19 at 57 mod 20 + 1 = 18.
    const int start = (3 * g) % 20 + 1;
    for (int half : {140, 300}) {
      // Offsets 140 down to 0 and 300 down to 160, both in steps of 20, together cover 0..300 in
      // steps of 20, so start plus offset reaches each of 1..320 once.
      for (int k = 0; k < 8; ++k) map.push_back(static_cast<Byte2Type>(start + half - 20 * k));
    }
  }
  return map;
}

TEST(HollundHeads, TheColourMapFollowsTheFireGroups) {
  const std::vector<Byte2Type> map(hollund::HOLLUND_COLOR_NOZZLE_BIT_MAP.begin(),
                                   hollund::HOLLUND_COLOR_NOZZLE_BIT_MAP.end());
  EXPECT_EQ(map, SecondColourMap());
  // Entry 16 is group 1's first: start 4 plus 140 gives 144.
  EXPECT_EQ(map[16], 144u);
  // The last entry is group 19's last: start 18 plus 300 less 7 × 20 gives 178.
  EXPECT_EQ(map[319], 178u);
  const std::vector<Byte2Type> begins = {141, 121, 101, 81, 61, 41, 21, 1, 301, 281};
  EXPECT_EQ(std::vector<Byte2Type>(map.begin(), map.begin() + 10), begins);
  const std::vector<Byte2Type> ends = {318, 298, 278, 258, 238, 218, 198, 178};
  EXPECT_EQ(std::vector<Byte2Type>(map.end() - 8, map.end()), ends);
  // A permutation of 1..320.
  std::vector<Byte2Type> sorted = map;
  // Sorting and comparing with 1..320 shows no nozzle is repeated or left out.
  std::sort(sorted.begin(), sorted.end());
  std::vector<Byte2Type> all(320);
  std::iota(all.begin(), all.end(), Byte2Type{1});
  EXPECT_EQ(sorted, all);
}

// The mono map is the colour map for its first 320 entries and the same map shifted by 320 for the
// second column; sorting shows the 640 entries are exactly 1..640.
TEST(HollundHeads, TheMonoMapIsTheColourMapForEachColumn) {
  const std::vector<Byte2Type> colour = SecondColourMap();
  const auto& mono = hollund::HOLLUND_MONO_NOZZLE_BIT_MAP;
  ASSERT_EQ(mono.size(), 640u);
  std::vector<Byte2Type> sorted(mono.begin(), mono.end());
  for (int i = 0; i < 320; ++i) {
    EXPECT_EQ(mono[i], colour[i]) << i;
    EXPECT_EQ(mono[320 + i], colour[i] + 320) << i;
  }
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 640; ++i) EXPECT_EQ(sorted[i], i + 1);
}

// Colour and photo heads both hand out the colour table, and each head returns the same pointer
// for both print directions; std::equal reads the full table length through that pointer.
TEST(HollundHeads, EachHeadPrintsBothDirectionsWithItsMap) {
  Heads h;
  for (Printhead* head : {static_cast<Printhead*>(&h.colour), static_cast<Printhead*>(&h.photo)}) {
    EXPECT_EQ(head->GetNozzleMap(PD_RTOL), head->GetNozzleMap(PD_LTOR));
    EXPECT_TRUE(std::equal(hollund::HOLLUND_COLOR_NOZZLE_BIT_MAP.begin(), hollund::HOLLUND_COLOR_NOZZLE_BIT_MAP.end(),
                           head->GetNozzleMap(PD_LTOR)));
  }
  EXPECT_EQ(h.mono.GetNozzleMap(PD_RTOL), h.mono.GetNozzleMap(PD_LTOR));
  EXPECT_TRUE(std::equal(hollund::HOLLUND_MONO_NOZZLE_BIT_MAP.begin(), hollund::HOLLUND_MONO_NOZZLE_BIT_MAP.end(),
                         h.mono.GetNozzleMap(PD_LTOR)));
}

// Mono column 0 shifts 27 at 1200 dpi, scaled by resolution/1200 with the fraction dropped: 600
// gives 13.5, read as 13; 300 gives 6.75, read as 6. Mono column 1 and all three colours of the
// other heads shift 0.
TEST(HollundHeads, HorizontalShifts) {
  Heads h;
  struct Case {
    Byte2Type resolution;
    Byte2Type monoColumn0;
  };
  // 27 columns at 1200 dpi, scaled to the requested resolution.
  for (const Case& c : {Case{1200, 27}, Case{2400, 54}, Case{600, 13}, Case{300, 6}}) {
    SCOPED_TRACE(c.resolution);
    // ASSERT ends the test at the first mismatch instead of reporting the same fault for every one
    // of the 320 nozzles.
    for (Byte2Type nozzle = 0; nozzle < 320; ++nozzle) {
      ASSERT_EQ(h.mono.GetNozzleHorzShiftAmt(0, nozzle, c.resolution), c.monoColumn0);
      ASSERT_EQ(h.mono.GetNozzleHorzShiftAmt(1, nozzle, c.resolution), 0u);
      for (VCOM::ByteType colour = 0; colour < 3; ++colour) {
        ASSERT_EQ(h.colour.GetNozzleHorzShiftAmt(colour, nozzle, c.resolution), 0u);
        ASSERT_EQ(h.photo.GetNozzleHorzShiftAmt(colour, nozzle, c.resolution), 0u);
      }
    }
  }
}

// --- nozzle numbering -------------------------------------------------------------

TEST(HollundHeads, NozzleNumbersToRasterLines) {
  // Rule the cases fix: up to 320 nozzles, nozzle mod size (321 with size 200 gives 121); above
  // 320, nozzle n below 320 maps to 2n and n from 320 up to 2(n − 320) + 1, so size 400 with
  // nozzle 500 gives 361.
  struct Case {
    Byte2Type size;
    Byte2Type nozzle;
    Byte2Type mono;
  };
  // Up to 320 nozzles: nozzle mod size. Above: the two columns interleave.
  for (const Case& c : {Case{320, 0, 0}, Case{320, 319, 319}, Case{320, 320, 0}, Case{320, 321, 1},
                        Case{320, 639, 319}, Case{200, 321, 121}, Case{640, 0, 0}, Case{640, 1, 2},
                        Case{640, 319, 638}, Case{640, 320, 1}, Case{640, 321, 3}, Case{640, 639, 639},
                        Case{400, 500, 361}}) {
    SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.nozzle));
    // A fresh head for each case, because the debug property changes its head size; the ASSERT
    // checks that Slot2HeadSize took effect before the mapping is tested.
    HollundMonoPrinthead mono;
    VCOM::PROPERTIES debug;
    debug.SetProperty("Slot2HeadSize", std::to_string(c.size).c_str(), "ESwathBuilder");
    mono.SetDebugProperties(&debug);
    ASSERT_EQ(mono.GetTotalHeadHeight(), c.size);
    EXPECT_EQ(mono.MapNozzleNumToRLN(c.nozzle), c.mono);
  }
  // The colour heads keep nozzle mod size.
  Heads h;
  // These heads have 312 nozzles: 312 wraps to 0 and 321 to 9.
  for (Printhead* head : {static_cast<Printhead*>(&h.colour), static_cast<Printhead*>(&h.photo)}) {
    EXPECT_EQ(head->MapNozzleNumToRLN(311), 311u);
    EXPECT_EQ(head->MapNozzleNumToRLN(312), 0u);
    EXPECT_EQ(head->MapNozzleNumToRLN(321), 9u);
  }
}

// --- the slot table: which class answers each operation ---------------------------

TEST(HollundHeads, BankDelaysAreCopiedForTheHeadsColours) {
  Heads h;
  for (Printhead* head : h.all) {
    head->m_ab4ColorDelay[0] = 5;
    head->m_ab4ColorDelay[1] = 6;
    head->m_ab4ColorDelay[2] = 7;
  }
  // Entries start at −1 so the test can see how many the call writes: three for the three-colour
  // heads, two for mono.
  int out[3] = {-1, -1, -1};
  h.colour.GetColorDelays(out);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{5, 6, 7}));
  std::fill(out, out + 3, -1);
  h.photo.GetColorDelays(out);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{5, 6, 7}));
  std::fill(out, out + 3, -1);
  h.mono.GetColorDelays(out);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{5, 6, -1}));
}

// Banks are numbered from 1 in the property names; Slot1 reaches the colour head (slot type 0) and
// Slot2 the photo head (slot type 1). The mono head also reports slot type 1 but keeps zero
// delays, and its GetStaggerAmount leaves the sentinel 9s untouched, while the colour head reports
// the delays just set.
TEST(HollundHeads, StaggerAmountsReachTheColourAndPhotoHeadsOnly) {
  Heads h;
  VCOM::PROPERTIES debug;
  debug.SetProperty("StaggerAmountSlot1Bank1", "2", "ESwathBuilder");
  debug.SetProperty("StaggerAmountSlot1Bank3", "4", "ESwathBuilder");
  debug.SetProperty("StaggerAmountSlot2Bank2", "3", "ESwathBuilder");
  for (Printhead* head : h.all) {
    head->SetDebugProperties(&debug);
    head->SetStaggerAmount();
  }
  EXPECT_EQ(std::vector<Byte4Type>(h.colour.m_ab4ColorDelay, h.colour.m_ab4ColorDelay + 3),
            (std::vector<Byte4Type>{2, 0, 4}));
  EXPECT_EQ(std::vector<Byte4Type>(h.photo.m_ab4ColorDelay, h.photo.m_ab4ColorDelay + 3),
            (std::vector<Byte4Type>{0, 3, 0}));
  EXPECT_EQ(std::vector<Byte4Type>(h.mono.m_ab4ColorDelay, h.mono.m_ab4ColorDelay + 3),
            (std::vector<Byte4Type>{0, 0, 0}));
  Byte4Type stagger[3] = {9, 9, 9};
  h.mono.GetStaggerAmount(stagger);
  EXPECT_EQ(std::vector<Byte4Type>(stagger, stagger + 3), (std::vector<Byte4Type>{9, 9, 9}));
  h.colour.GetStaggerAmount(stagger);
  EXPECT_EQ(std::vector<Byte4Type>(stagger, stagger + 3), (std::vector<Byte4Type>{2, 0, 4}));
}

// Both SetNozzleMap overloads leave the map pointers, the first offset pointer and the passed
// pattern byte as they were.
TEST(HollundHeads, SettingNozzleMapsChangesNothing) {
  Heads h;
  for (Printhead* head : h.all) {
    Byte2Type* ltor = head->GetNozzleMap(PD_LTOR);
    Byte2Type* offset0 = head->m_apHorzOffset[0];
    head->SetNozzleMap();
    VCOM::ByteType pattern = 0x5A;
    head->SetNozzleMap(12, &pattern);
    EXPECT_EQ(pattern, 0x5A);
    EXPECT_EQ(head->GetNozzleMap(PD_LTOR), ltor);
    EXPECT_EQ(head->GetNozzleMap(PD_RTOL), ltor);
    EXPECT_EQ(head->m_apHorzOffset[0], offset0);
  }
}

// The print-mode object's set-up runs on each head (queues sized by its
// colours), and the heads are deleted through Printhead.
TEST(HollundHeads, ThePrintModeSetUpAcceptsEachHead) {
  // The queue counts (3, 6, 2) are passed to InitializePrinthead; afterwards the maximum nozzle,
  // queue 0's size and the logical head size all follow the head's nozzle count, and
  // unique_ptr<Printhead> deletes each head through the base pointer.
  struct Case {
    std::function<Printhead*()> make;
    VCOM::ByteType queues;
    Byte2Type size;
  };
  for (const Case& c : {Case{[] { return new HollundColorPrinthead; }, 3, 312},
                        Case{[] { return new HollundPhotoPrinthead; }, 6, 312},
                        Case{[] { return new HollundMonoPrinthead; }, 2, 320}}) {
    std::unique_ptr<Printhead> head(c.make());
    ASSERT_EQ(head->InitializePrinthead(c.queues, 0, 20, 1, tagQueueSplitType{}), HPE_SUCCESS);
    EXPECT_EQ(head->GetMaxNozzle(), c.size - 1);
    EXPECT_EQ(head->GetQueueSize(0), c.size);
    EXPECT_EQ(head->GetLogicalHeadSize(), c.size);
  }
}

// --- the factory ---------------------------------------------------------------------

TEST(HollundHeadFactory, MakesEachHeadByItsName) {
  // Names must match exactly: a lower-case first letter, a trailing space, another family's head,
  // another kind of object, an empty name and a null pointer all give null. CreateElement and
  // CreateQObject give null even for a valid head name, and Initialize(nullptr) returns 1.
  FACTORY::HollundHeadFactory factory;
  std::unique_ptr<Printhead> colour(static_cast<Printhead*>(factory.CreateObject("HollundColorPrinthead")));
  std::unique_ptr<Printhead> photo(static_cast<Printhead*>(factory.CreateObject("HollundPhotoPrinthead")));
  std::unique_ptr<Printhead> mono(static_cast<Printhead*>(factory.CreateObject("HollundMonoPrinthead")));
  EXPECT_NE(dynamic_cast<HollundColorPrinthead*>(colour.get()), nullptr);
  EXPECT_NE(dynamic_cast<HollundPhotoPrinthead*>(photo.get()), nullptr);
  EXPECT_NE(dynamic_cast<HollundMonoPrinthead*>(mono.get()), nullptr);
  for (const char* name : {"hollundColorPrinthead", "HollundColorPrinthead ", "BrakkanColorPrinthead",
                           "HollundMovement", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(factory.CreateObject(name), nullptr) << (name ? name : "null");
  }
  EXPECT_EQ(factory.CreateElement("HollundColorPrinthead"), nullptr);
  EXPECT_EQ(factory.CreateQObject("HollundColorPrinthead"), nullptr);
  EXPECT_EQ(factory.Initialize(nullptr), 1);
}

}  // namespace
