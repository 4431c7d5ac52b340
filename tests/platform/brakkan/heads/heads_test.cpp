// The three Brakkan heads as the print-mode object and the swath builder see
// them: geometry, nozzle maps by direction, offset tables, the black head's
// skew correction, and the factory. Built for families u, q and m (family m
// sets the fire-group geometry through ReinitializeHead and picks one of two
// precomputed skew corrections).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/brakkan/heads/BrakkanColorPrintheads.h"
#include "platform/brakkan/heads/BrakkanMonoPrinthead.h"
#include "platform/brakkan/heads/BrakkanNozzleTables.h"

namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;

#if defined(VSD_FAMILY_M)
// Picks which family's behaviour the tests expect: family m builds get their own fire-group set-up
// and skew tests below.
constexpr bool kFamilyM = true;
#else
constexpr bool kFamilyM = false;
#endif

// The expected view of one head. ExpectGeometry compares each field with the matching getter or
// member, and bankOffsets with what GetColorbankOffset writes for arguments 0 and 2.
struct Geometry {
  tagHPECartridgeType type;
  tagHPECartridgeLocationType slot;
  int height, reads, vertical, headData;
  int colours, fireBytes, firePerByte, multiplier, columns, offsetRes, horizontalRes, perGroup;
  int bankOffsets[3];
};

// Besides the listed fields, it requires all three colour delays to be 0 and the total head height
// to equal the plain height.
void ExpectGeometry(Printhead& h, const Geometry& g) {
  EXPECT_EQ(h.GetHeadType(), g.type);
  EXPECT_EQ(h.GetSlotType(), g.slot);
  EXPECT_EQ(h.m_b2HeadSize, g.height);
  EXPECT_EQ(h.m_b2CurrentHeadSize, g.height);
  EXPECT_EQ(h.GetReadsPerPass(), g.reads);
  EXPECT_EQ(h.GetVerticalHeadResolution(), g.vertical);
  EXPECT_EQ(h.GetHeadData(7), g.headData);
  EXPECT_EQ(h.GetNumberOfColorsOnHead(), g.colours);
  EXPECT_EQ(h.GetFiregroupByteSize(), g.fireBytes);
  EXPECT_EQ(h.GetFiregroupsPerByte(), g.firePerByte);
  EXPECT_EQ(h.GetFiregroupResolutionMultiplier(), g.multiplier);
  EXPECT_EQ(h.m_b2NumberOfNozzleColumns, g.columns);
  EXPECT_EQ(h.m_b2OffsetResolution, g.offsetRes);
  EXPECT_EQ(h.m_b2HorizontalHeadResolution, g.horizontalRes);
  EXPECT_EQ(h.GetNumberColorsInFiregroup(), g.perGroup);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(h.m_ab4ColorDelay[b], 0u);
  // Prefilled with 9 so that an entry the call leaves unwritten shows up as 9, rather than
  // matching an expected 0 by chance.
  Byte2Type offsets[3] = {9, 9, 9};
  h.GetColorbankOffset(offsets, 0, 2);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(offsets[b], g.bankOffsets[b]);
  EXPECT_EQ(h.GetTotalHeadHeight(), g.height);
}

// The fire-group part as the head's constructor leaves it: family m's
// heads hold 0 until the print-mode object hands it over. The head data
// byte is every family's own (the photo head's 0x22, not the colour base's
// 0x23).
Geometry Constructed(Geometry g) {
  // Only the fire-group fields are zeroed. Type, slot, height, reads, vertical resolution, head
  // data and bank offsets are expected from the constructor in every family.
  if (kFamilyM) {
    g.colours = g.fireBytes = g.firePerByte = g.multiplier = g.columns = g.offsetRes = g.horizontalRes =
        g.perGroup = 0;
  }
  return g;
}

// Colour and photo differ only in type, slot and head data byte. The mono head is twice as tall,
// is read twice per pass, and has one colour and 80 fire-group bytes.
const Geometry kColour = {CT_CMY, CL_SLOT1, 160, 1, 600, 0x23, 3, 20, 8, 1, 1, 600, 600, 1, {97, 55, 0}};
const Geometry kPhoto = {CT_Kcm, CL_SLOT2, 160, 1, 600, 0x22, 3, 20, 8, 1, 1, 600, 600, 1, {97, 55, 0}};
const Geometry kMono = {CT_K, CL_SLOT2, 320, 2, 600, 0x21, 1, 80, 4, 2, 2, 600, 600, 1, {0, 0, 0}};

TEST(BrakkanHeads, ConstructedGeometry) {
  BrakkanColorPrinthead colour;
  BrakkanPhotoPrinthead photo;
  BrakkanMonoPrinthead mono;
  {
    SCOPED_TRACE("colour");
    ExpectGeometry(colour, Constructed(kColour));
  }
  {
    SCOPED_TRACE("photo");
    ExpectGeometry(photo, Constructed(kPhoto));
  }
  {
    SCOPED_TRACE("mono");
    ExpectGeometry(mono, Constructed(kMono));
  }
}

#if defined(VSD_FAMILY_M)
// The print-mode object's per-page set-up hands the rest of the geometry to
// the head (colour and photo 3, 20, 8, 1, 1, 600, 600, 1; black 1, 80, 4, 2,
// 2, 600, 600, 1).
TEST(BrakkanHeads, FamilyMGeometryFromTheModeSetUp) {
  BrakkanColorPrinthead colour;
  BrakkanMonoPrinthead mono;
  ASSERT_EQ(colour.ReinitializeHead(3, 20, 8, 3, 1, 1, 600, 600, 1, 0, 30, 1, tagQueueSplitType{}), HPE_SUCCESS);
  ASSERT_EQ(mono.ReinitializeHead(1, 80, 4, 1, 2, 2, 600, 600, 1, 0, 30, 1, tagQueueSplitType{}), HPE_SUCCESS);
  ExpectGeometry(colour, kColour);
  ExpectGeometry(mono, kMono);
  // Once the mode's set-up has run, the highest nozzle index is the height minus one: 160 - 1 and
  // 320 - 1.
  EXPECT_EQ(colour.GetMaxNozzle(), 159);
  EXPECT_EQ(mono.GetMaxNozzle(), 319);
}
#endif

TEST(BrakkanHeads, ColourMapsByDirectionUntilThePlainMap) {
  BrakkanColorPrinthead colour;
  BrakkanPhotoPrinthead photo;
  for (Printhead* h : std::vector<Printhead*>{&colour, &photo}) {
    // This is a pointer comparison, so the head must hand out the shared table itself. Right to
    // left gets its own map, and every other direction, BIDI and DEFAULT included, falls back to
    // the left-to-right one.
    EXPECT_EQ(h->GetNozzleMap(PD_RTOL), brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_RTOL.data());
    for (tagPrintDirection d : {PD_LTOR, PD_BIDI, PD_DEFAULT}) {
      EXPECT_EQ(h->GetNozzleMap(d), brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT_LTOR.data());
    }
    // First entries pin the table content as well as its identity: 26 for right to left here, and
    // 124 for the plain map below.
    EXPECT_EQ(h->GetNozzleMap(PD_RTOL)[0], 26);
    // With no argument the call switches both directions to the single plain map, on colour and
    // photo alike.
    h->SetNozzleMap();
    EXPECT_EQ(h->GetNozzleMap(PD_RTOL), brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT.data());
    EXPECT_EQ(h->GetNozzleMap(PD_LTOR), brakkan::CORRABEL_COLOR_NOZZLE_BIT_MAP_DVT.data());
    EXPECT_EQ(h->GetNozzleMap(PD_LTOR)[0], 124);
  }
}

TEST(BrakkanHeads, OffsetTablesPerBank) {
  BrakkanColorPrinthead colour;
  BrakkanPhotoPrinthead photo;
  EXPECT_EQ(colour.m_apHorzOffset[0], brakkan::CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET.data());
  EXPECT_EQ(colour.m_apHorzOffset[1], brakkan::CORRABEL_MAGENTA_NOZZLE_HORIZONTAL_OFFSET.data());
  EXPECT_EQ(colour.m_apHorzOffset[2], brakkan::CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET.data());
  // The photo cartridge's second and third banks swap places.
  EXPECT_EQ(photo.m_apHorzOffset[0], brakkan::CORRABEL_CYAN_NOZZLE_HORIZONTAL_OFFSET.data());
  EXPECT_EQ(photo.m_apHorzOffset[1], brakkan::CORRABEL_YELLOW_NOZZLE_HORIZONTAL_OFFSET.data());
  EXPECT_EQ(photo.m_apHorzOffset[2], brakkan::CORRABEL_MAGENTA_NOZZLE_HORIZONTAL_OFFSET.data());
  // Worked from the offset tables: photo bank 1 is yellow, whose nozzle 0 is 0 and nozzle 33 (odd,
  // block 1) is 2; photo bank 2 is magenta, nozzle 0 is 2; cyan nozzle 0 is 2, halved to 1 at 300
  // dpi and doubled to 4 at 1200 dpi.
  if (!kFamilyM) {
    // At 600 dpi the offsets as they stand, at 300 dpi halved (1 stays 1).
    EXPECT_EQ(photo.GetNozzleHorzShiftAmt(1, 0, 600), 0);
    EXPECT_EQ(photo.GetNozzleHorzShiftAmt(1, 33, 600), 2);
    EXPECT_EQ(photo.GetNozzleHorzShiftAmt(2, 0, 600), 2);
    EXPECT_EQ(colour.GetNozzleHorzShiftAmt(0, 0, 300), 1);
    EXPECT_EQ(colour.GetNozzleHorzShiftAmt(0, 33, 300), 1);
    EXPECT_EQ(colour.GetNozzleHorzShiftAmt(0, 0, 1200), 4);
  }
  // Rows of the head: nozzles modulo its height.
  EXPECT_EQ(colour.MapNozzleNumToRLN(170), 10);
  BrakkanMonoPrinthead mono;
  EXPECT_EQ(mono.MapNozzleNumToRLN(330), 10);
  // Nozzle 1 reads column 19 in the plain mono offsets. The mono head has only bank 0, so its bank
  // 1 pointer is null.
  EXPECT_EQ(mono.m_apHorzOffset[0][1], 19);
  EXPECT_EQ(mono.m_apHorzOffset[1], nullptr);
}

TEST(BrakkanHeads, MonoStartsWithThePlainTables) {
  BrakkanMonoPrinthead mono;
  // The mono map is compared by value over all 640 entries rather than by pointer. Both directions
  // share one map, whose first entry is 448.
  EXPECT_EQ(std::vector<int>(mono.GetNozzleMap(PD_RTOL), mono.GetNozzleMap(PD_RTOL) + 640),
            std::vector<int>(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP.begin(), brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP.end()));
  EXPECT_EQ(mono.GetNozzleMap(PD_RTOL), mono.GetNozzleMap(PD_LTOR));
  EXPECT_EQ(mono.GetNozzleMap(PD_LTOR)[0], 448);
  EXPECT_EQ(std::vector<int>(mono.m_apHorzOffset[0], mono.m_apHorzOffset[0] + 640),
            std::vector<int>(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET.begin(),
                             brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET.end()));
  // Prefilled with 7, so delays[1] still reading 7 proves that GetColorDelays writes the first
  // entry alone.
  int delays[3] = {7, 7, 7};
  if (!kFamilyM) {
    mono.GetColorDelays(delays);
    EXPECT_EQ(delays[0], 0);
    EXPECT_EQ(delays[1], 7);  // one bank only
  }
}

// Copies 640 entries into a vector so that tables compare by value with readable failure output.
// They are maybe_unused because only the tests outside family m call them.
[[maybe_unused]] std::vector<int> Table(const Byte2Type* t) { return std::vector<int>(t, t + 640); }
[[maybe_unused]] std::vector<int> Table(const brakkan::MonoTable& t) { return std::vector<int>(t.begin(), t.end()); }

#if defined(VSD_FAMILY_M)

// Family m uses one skewed map for both directions whatever the skew. Skew 0 selects the left
// offset table, and the other values shown, 1 and 7, select the right one.
TEST(BrakkanMonoSkew, FamilyMPicksASide) {
  BrakkanMonoPrinthead mono;
  mono.SetNozzleMap(0);
  EXPECT_EQ(mono.GetNozzleMap(PD_LTOR), brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP_SKEWED.data());
  EXPECT_EQ(mono.GetNozzleMap(PD_RTOL), brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP_SKEWED.data());
  EXPECT_EQ(mono.m_apHorzOffset[0], brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_LEFT.data());
  mono.SetNozzleMap(1);
  EXPECT_EQ(mono.m_apHorzOffset[0], brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_RIGHT.data());
  mono.SetNozzleMap(7);
  EXPECT_EQ(mono.m_apHorzOffset[0], brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET_SKEW_RIGHT.data());
  EXPECT_EQ(mono.GetNozzleMap(PD_LTOR), brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP_SKEWED.data());
}

#else

TEST(BrakkanMonoSkew, SkewEightAndAboveSixteenChangeNothing) {
  // Skews 6, 8 and 10 fall in the 6-to-10 class, which changes nothing; 17 and above lie past the
  // last class; 65535 is the largest Byte2Type.
  for (Byte2Type skew : {6, 8, 10, 17, 100, 65535}) {
    SCOPED_TRACE(skew);
    BrakkanMonoPrinthead mono;
    // Starts at 0x55 so that a pattern the call fails to write cannot read 0 by chance.
    VCOM::ByteType pattern = 0x55;
    mono.SetNozzleMap(skew, &pattern);
    EXPECT_EQ(pattern, 0);
    EXPECT_EQ(Table(mono.GetNozzleMap(PD_LTOR)), Table(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP));
    EXPECT_EQ(Table(mono.GetNozzleMap(PD_RTOL)), Table(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP));
    EXPECT_EQ(Table(mono.m_apHorzOffset[0]), Table(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET));
  }
}

TEST(BrakkanMonoSkew, SkewZero) {
  BrakkanMonoPrinthead mono;
  VCOM::ByteType pattern = 0;
  mono.SetNozzleMap(0, &pattern);
  // Skew 0 is in the 0-to-2 class, whose bands are 2, 1, 1 and 0 half columns: band 0 moves one
  // whole column, bands 1 and 2 move half a column (landing on even nozzles), and band 3 stays.
  EXPECT_EQ(pattern, 0x3C);
  const Byte2Type* offsets = mono.m_apHorzOffset[0];
  const auto& plain = brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET;
  for (int i = 0; i < 640; ++i) {
    // For example, i = 85 is band 1 and odd, so it keeps its plain offset; i = 86 gets one more
    // column; i = 330 is band 0 of the second half.
    const int band = (i % 320) / 80;
    int added = 0;
    if (band == 0) added = 1;                       // 0..79 and 320..399: one column
    if (band == 1 || band == 2) added = i % 2 == 0;  // one column where the adjustment is -1
    EXPECT_EQ(offsets[i], plain[i] + added) << i;
  }
  // Runs 0-3 and 12-15 of every group swap between the first and second
  // quarters, and between the third and fourth; runs 4-11 stay.
  const Byte2Type* map = mono.GetNozzleMap(PD_LTOR);
  const auto& m = brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP;
  EXPECT_EQ(map, mono.GetNozzleMap(PD_RTOL));
  for (int g = 0; g < 10; ++g) {
    for (int j = 0; j < 16; ++j) {
      const int k = 16 * g + j;
      const bool swapped = j < 4 || j >= 12;
      EXPECT_EQ(map[k], swapped ? m[k + 160] : m[k]) << k;
      EXPECT_EQ(map[k + 160], swapped ? m[k] : m[k + 160]) << k;
      EXPECT_EQ(map[k + 320], swapped ? m[k + 480] : m[k + 320]) << k;
      EXPECT_EQ(map[k + 480], swapped ? m[k + 320] : m[k + 480]) << k;
    }
  }
  EXPECT_EQ(map[0], 447);  // the second quarter's first bit: 448 - 1
}

TEST(BrakkanMonoSkew, CorrectionsDoNotAccumulate) {
  // Skew 0 followed by skew 8 must give the plain tables again, so each call rebuilds from the
  // plain tables instead of stacking on the previous correction.
  BrakkanMonoPrinthead mono;
  VCOM::ByteType pattern = 0;
  mono.SetNozzleMap(0, &pattern);
  mono.SetNozzleMap(8, &pattern);
  EXPECT_EQ(pattern, 0);
  EXPECT_EQ(Table(mono.GetNozzleMap(PD_LTOR)), Table(brakkan::CORRABEL_MONO_NOZZLE_BIT_MAP));
  EXPECT_EQ(Table(mono.m_apHorzOffset[0]), Table(brakkan::CORRABEL_MONO_NOZZLE_HORIZONTAL_OFFSET));
  // The same skew twice gives the same tables as once.
  BrakkanMonoPrinthead once;
  // A null pattern pointer is accepted and yields the same tables. Skew 14 is in the 14-to-16
  // class, whose pattern is 0x3C.
  once.SetNozzleMap(14, nullptr);
  mono.SetNozzleMap(14, &pattern);
  mono.SetNozzleMap(14, &pattern);
  EXPECT_EQ(pattern, 0x3C);
  EXPECT_EQ(Table(mono.GetNozzleMap(PD_LTOR)), Table(once.GetNozzleMap(PD_LTOR)));
  EXPECT_EQ(Table(mono.m_apHorzOffset[0]), Table(once.m_apHorzOffset[0]));
}

// The cases sit at both ends of each class: 0-2, 3-5, 6-10, 11-13, 14-16 and 17 upward.
TEST(BrakkanMonoSkew, PatternsOfTheClasses) {
  const struct {
    Byte2Type skew;
    int pattern;
  } cases[] = {{0, 0x3C}, {2, 0x3C}, {3, 0x0F}, {5, 0x0F}, {6, 0}, {10, 0},
               {11, 0xF0}, {13, 0xF0}, {14, 0x3C}, {16, 0x3C}, {17, 0}};
  for (const auto& c : cases) {
    BrakkanMonoPrinthead mono;
    // The method returns the pattern, and the right-to-left map afterwards must equal the map the
    // table builder makes from that pattern.
    EXPECT_EQ(mono.CreateMonoHorzOffsetArray(c.skew), c.pattern) << c.skew;
    EXPECT_EQ(Table(mono.GetNozzleMap(PD_RTOL)), Table(brakkan::BuildMonoSkewedBitMap(c.pattern)));
    // Skews 11..13 move bands 2 and 3 by half a column: the even nozzles
    // there one column more.
    if (c.skew == 11) {
      // Index 160 is in band 2 and even, so it reads the plain 20 plus 1; index 161 is odd and
      // keeps its plain 19; index 0, in band 0, keeps 20.
      EXPECT_EQ(mono.m_apHorzOffset[0][160], 21);
      EXPECT_EQ(mono.m_apHorzOffset[0][161], 19);
      EXPECT_EQ(mono.m_apHorzOffset[0][0], 20);
    }
  }
}

#endif

// Names must match exactly: a one-letter case change, another family's head name or a null name
// all give nullptr. CreateElement makes nothing from a head's name.
TEST(BrakkanHeadFactory, MakesEachHeadByName) {
  FACTORY::BrakkanHeadFactory factory;
  const struct {
    const char* name;
    tagHPECartridgeType type;
    tagHPECartridgeLocationType slot;
  } cases[] = {{"BrakkanColorPrinthead", CT_CMY, CL_SLOT1},
               {"BrakkanPhotoPrinthead", CT_Kcm, CL_SLOT2},
               {"BrakkanMonoPrinthead", CT_K, CL_SLOT2}};
  for (const auto& c : cases) {
    // The unique_ptr owns each created head, so every case deletes its own.
    std::unique_ptr<Printhead> h(static_cast<Printhead*>(factory.CreateObject(c.name)));
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(h->GetHeadType(), c.type);
    EXPECT_EQ(h->GetSlotType(), c.slot);
  }
  EXPECT_EQ(factory.CreateObject("BrakkanColorPrintHead"), nullptr);
  EXPECT_EQ(factory.CreateObject("HollundColorPrinthead"), nullptr);
  EXPECT_EQ(factory.CreateObject(nullptr), nullptr);
  EXPECT_EQ(factory.CreateElement("BrakkanColorPrinthead"), nullptr);
}

}  // namespace
