// The choice of the binary CMYK descriptor: every cell of the four decision
// tables against a reference that holds the tables as data, the full
// seventeen-key property set of each chosen mode against the records written
// out here, the cartridge normalisations, the dual-head and fade-K options,
// and repeated runs giving the same set.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "FamilySettings.h"
#include "PssRig.h"

namespace pmtest {
namespace {

// The family letter picks which sub-family lists DualHeadSubFamily and MarkTurnsDualOff use ('u',
// 'q' or any other) and the last media number the table test tries: 10 for 'm', else 18.
constexpr char kFamily = vsd::family::kLetter;

// Table cells: a descriptor, or one of these codes for a cell that depends
// on the input.
enum Code : int {
  kX = -1,   // 113 with both input resolutions 600, else 6
  kY = -2,   // 114 with R600, else 7
  kZ = -3,   // 104 with both input resolutions 300, else 115
  kB = -4,   // 112 with R600, else 5
  kPI = -5,  // 8 when the page intent is not photo, else 14
  kPX = -6,  // photo intent without selector: X, else Y
  kP3 = -7,  // photo intent without selector: 33, else 34
  kP5 = -8,  // photo intent without selector: 52, else 54
};

// Rows: quality 1 to 4. Columns: media 1 to 6, then any other media.
constexpr int kBlack[4][7] = {{kB, kB, 14, kB, kB, kB, kB},
                              {kPI, 14, 48, 14, 14, 14, 14},
                              {41, 48, 48, 48, 48, 48, 48},
                              {41, 48, 79, 48, 48, 48, 48}};
// A cell of 1 is descriptor 1, the record of all zeros, which is also the set a freshly
// constructed object holds.
constexpr int kColour[4][7] = {{kX, kX, 33, kX, kX, kX, kX},
                               {19, 33, 52, 33, 33, 33, 33},
                               {51, 52, 52, 52, 52, 52, 1},
                               {51, 52, 83, 52, 52, 52, 1}};
// The fourth column (media 4) is the only one whose cells depend on intent and format. For
// example, at quality 2 with intent 1 and format 1, kP3 resolves to 33; with format 4 it resolves
// to 34.
constexpr int kColourBlack[4][7] = {{kY, kY, 33, kPX, kX, kY, kY},
                                    {20, 34, 52, kP3, 33, 34, 1},
                                    {53, 54, 52, kP5, 52, 54, 1},
                                    {53, 54, 83, kP5, 52, 54, 1}};
// Marks of the colour-and-black table: 'a'/'b' and 'c' turn dual-head
// printing off for some sub-families.
constexpr char kMarks[4][7] = {{0, 0, 0, 0, 0, 0, 0},
                               {0, 0, 0, 0, 0, 0, 0},
                               {'a', 'b', 0, 'b', 'b', 'b', 0},
                               {'c', 'b', 0, 'b', 'b', 'b', 0}};
// Used when slot 2 holds the Kcm cartridge alongside colour. Its quality-1 cells switch on the
// input resolution: 300x300 gives 104, and any other pair, including 600x300, gives 115.
constexpr int kColourPhoto[4][7] = {{kZ, kZ, 106, kZ, kZ, kZ, kZ},
                                    {111, 106, 108, 106, 106, 106, 1},
                                    {108, 108, 108, 108, 108, 108, 1},
                                    {108, 108, 109, 108, 108, 108, 1}};

// The records: printed vertical x horizontal, input vertical x horizontal,
// passes and planes of each slot.
struct Slot {
  // v and h are the printed resolutions; vi and hi are the input resolutions the slot expects.
  unsigned v, h, vi, hi, passes, planes;
};
struct Record {
  // fileType and planes are the set's FileType and NumberOfPlanes keys. The slot types are not
  // stored here because they follow the installed cartridges.
  int d, fileType;
  unsigned planes;
  Slot s1, s2;
};
// Besides giving the expected sets, these records decide the expected fade-K option: it is on
// exactly when slot 2 has a nonzero plane count.
constexpr Record kRecords[] = {
    {1, 10, 0, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    {5, 10, 1, {600, 300, 300, 300, 0, 0}, {600, 300, 300, 300, 1, 1}},
    {6, 11, 3, {600, 300, 300, 300, 1, 3}, {600, 300, 300, 300, 1, 0}},
    {7, 12, 4, {600, 300, 300, 300, 1, 3}, {600, 300, 300, 300, 1, 1}},
    {8, 10, 1, {600, 600, 600, 600, 0, 0}, {600, 600, 600, 600, 1, 1}},
    {14, 10, 1, {600, 600, 600, 600, 0, 0}, {600, 600, 600, 600, 2, 1}},
    {19, 16, 6, {600, 600, 600, 600, 2, 6}, {600, 600, 600, 600, 0, 0}},
    {20, 17, 7, {600, 600, 600, 600, 2, 6}, {600, 600, 600, 600, 2, 1}},
    {33, 18, 12, {600, 600, 600, 600, 4, 12}, {600, 600, 600, 600, 0, 0}},
    {34, 19, 13, {600, 600, 600, 600, 4, 12}, {600, 600, 600, 600, 4, 1}},
    {41, 10, 1, {600, 1200, 600, 1200, 4, 0}, {600, 1200, 600, 1200, 4, 1}},
    {48, 10, 1, {1200, 1200, 1200, 1200, 4, 0}, {1200, 1200, 1200, 1200, 4, 1}},
    {51, 16, 6, {1200, 1200, 1200, 1200, 4, 6}, {1200, 1200, 1200, 1200, 0, 0}},
    {52, 16, 6, {1200, 1200, 1200, 1200, 8, 6}, {1200, 1200, 1200, 1200, 0, 0}},
    {53, 17, 7, {1200, 1200, 1200, 1200, 4, 6}, {1200, 1200, 1200, 1200, 4, 1}},
    {54, 17, 7, {1200, 1200, 1200, 1200, 8, 6}, {1200, 1200, 1200, 1200, 8, 1}},
    {79, 10, 1, {1200, 4800, 1200, 2400, 0, 0}, {1200, 4800, 1200, 2400, 16, 1}},
    {83, 16, 6, {1200, 4800, 1200, 2400, 16, 6}, {1200, 4800, 1200, 2400, 0, 0}},
    {104, 15, 6, {600, 300, 300, 300, 1, 3}, {600, 300, 300, 300, 1, 3}},
    {106, 24, 18, {600, 600, 600, 600, 4, 12}, {600, 600, 600, 600, 4, 6}},
    {108, 23, 9, {1200, 1200, 1200, 1200, 8, 6}, {1200, 1200, 1200, 1200, 8, 3}},
    {109, 23, 9, {1200, 4800, 1200, 2400, 16, 6}, {1200, 4800, 1200, 4800, 16, 3}},
    {111, 25, 12, {600, 600, 600, 600, 2, 6}, {600, 600, 600, 600, 2, 6}},
    {112, 10, 1, {600, 600, 600, 600, 0, 0}, {600, 600, 600, 600, 1, 1}},
    {113, 16, 6, {600, 600, 600, 600, 2, 6}, {600, 600, 600, 600, 0, 0}},
    {114, 17, 7, {600, 600, 600, 600, 2, 6}, {600, 600, 600, 600, 2, 1}},
    {115, 25, 12, {600, 600, 600, 600, 2, 6}, {600, 600, 600, 600, 2, 6}},
};

// A linear search over kRecords. An unknown descriptor records a non-fatal failure and falls back
// to record 1, so the calling test still runs and reports its mismatch against the all-zero set.
const Record& RecordOf(int d) {
  for (const Record& r : kRecords) {
    if (r.d == d) return r;
  }
  ADD_FAILURE() << "no record for " << d;
  return kRecords[0];
}

// The seventeen keys in the order every descriptor set holds them.
Pairs ExpectedSet(int d, unsigned slot1Type, unsigned slot2Type) {
  const Record& r = RecordOf(d);
  auto s = [](unsigned v) { return std::to_string(v); };
  // The set of descriptor 1 reports type 1 in both slots, whatever cartridges the test installed.
  if (d == 1) slot1Type = slot2Type = 1;
  // The order matters because Pairs are compared as vectors against Entries, which keeps the order
  // of the property set.
  return {{"FileType", s(r.fileType)},
          {"CMYKBinaryDescriptor", s(r.d)},
          {"NumberOfPlanes", s(r.planes)},
          {"Slot1Type", s(slot1Type)},
          {"Slot1VerticalRes", s(r.s1.v)},
          {"Slot1HorizontalRes", s(r.s1.h)},
          {"Slot1VerticalInputRes", s(r.s1.vi)},
          {"Slot1HorizontalInputRes", s(r.s1.hi)},
          {"Slot1NumPasses", s(r.s1.passes)},
          {"Slot1NumberOfPlanes", s(r.s1.planes)},
          {"Slot2Type", s(slot2Type)},
          {"Slot2VerticalRes", s(r.s2.v)},
          {"Slot2HorizontalRes", s(r.s2.h)},
          {"Slot2VerticalInputRes", s(r.s2.vi)},
          {"Slot2HorizontalInputRes", s(r.s2.hi)},
          {"Slot2NumPasses", s(r.s2.passes)},
          {"Slot2NumberOfPlanes", s(r.s2.planes)}};
}

struct Input {
  // intent 1 is photo, format 4 or 6 counts as a selector, and h and v are the input resolutions.
  unsigned quality, media, intent, format, h, v;
};

// Turns a table cell into a descriptor. Plain descriptors pass through the default case, and kPX
// recurses into kX or kY. For example, kPX with intent 1, format 1 and 600x600 input gives 113,
// while format 4 gives kY and so 114.
int Resolve(int cell, const Input& in) {
  // Both resolutions must match, so 600x300 counts as neither: kX gives 6 and kZ gives 115 for it.
  const bool r600 = in.h == 600 && in.v == 600;
  const bool r300 = in.h == 300 && in.v == 300;
  const bool selector = in.format == 4 || in.format == 6;
  const bool photoNoSelector = in.intent == 1 && !selector;
  switch (cell) {
    case kX: return r600 ? 113 : 6;
    case kY: return r600 ? 114 : 7;
    case kZ: return r300 ? 104 : 115;
    case kB: return r600 ? 112 : 5;
    case kPI: return in.intent != 1 ? 8 : 14;
    case kPX: return photoNoSelector ? Resolve(kX, in) : Resolve(kY, in);
    case kP3: return photoNoSelector ? 33 : 34;
    case kP5: return photoNoSelector ? 52 : 54;
    default: return cell;
  }
}

bool In(std::initializer_list<unsigned> list, unsigned v) {
  for (unsigned x : list) {
    if (x == v) return true;
  }
  return false;
}

// Whether the sub-family prints dual-head by default, before any table mark can turn that off.
bool DualHeadSubFamily(unsigned sf) {
  switch (kFamily) {
    case 'u': return In({7, 8, 9, 10, 11, 12, 13, 23, 24, 25, 26, 27, 28, 35, 36, 40, 42, 45}, sf);
    case 'q': return In({7, 8, 9, 10, 11, 12, 13, 23, 24, 25, 26, 27, 28, 33, 37, 39, 42}, sf);
    default: return In({7, 8, 9, 10, 11, 12, 13, 23, 24, 25, 26, 27, 28, 33, 37, 38}, sf);
  }
}

// Mark 0 never turns dual-head off. Mark 'c' on family 'q' turns it off for every sub-family.
bool MarkTurnsDualOff(char mark, unsigned sf) {
  if (mark == 'a' || mark == 'b') return In({7, 9, 10, 25, 26}, sf);
  if (mark == 'c') {
    if (kFamily == 'q') return true;
    if (kFamily == 'u') return In({7, 9, 10, 25, 26, 42, 43, 44, 45}, sf);
    return In({7, 9, 10, 25, 26}, sf);
  }
  return false;
}

class DescriptorTest : public PssRig {
 protected:
  // Writes the cartridge members directly. GenerateBinaryCMYKDescriptor rewrites them, so every
  // run must set them again first.
  void Set(unsigned c1, unsigned use1, unsigned c2, unsigned use2) {
    pss.m_eSlot1CartridgeType = tagHPECartridgeType(c1);
    pss.m_fSlot1UseCartridge = use1;
    pss.m_eSlot2CartridgeType = tagHPECartridgeType(c2);
    pss.m_fSlot2UseCartridge = use2;
  }
  void Job(const Input& in) {
    job.m_ePrintQuality = tagHPEOutputPrintQualityType(in.quality);
    printer.m_Media.m_eMediaType = tagHPEMediaType(in.media);
    job.m_ePageIntent = tagHPEPageIntentType(in.intent);
    job.m_eHPERasterFormat = tagHPERasterFormatType(in.format);
    job.m_b4HorizontalInputResolution = in.h;
    job.m_b4VerticalInputResolution = in.v;
  }
  Pairs Set() {
    VCOM::PROPERTIES p;
    pss.GetBinaryCMYKDescriptor(&p);
    return Entries(p);
  }
  // Starts from 99, so a getter that writes nothing fails a comparison against both 0 and 1.
  unsigned Option(tagHPEStatus (PSSBase::*get)(unsigned*)) {
    unsigned v = 99;
    (pss.*get)(&v);
    return v;
  }
};

TEST_F(DescriptorTest, ConstructedSetHoldsTheSeventeenKeysOfNoMode) {
  EXPECT_EQ(Set(), ExpectedSet(1, 1, 1));
}

// Compares the set and both options against the reference for every combination of printer id,
// cartridge pairing, quality, media, intent, format and resolution.
TEST_F(DescriptorTest, EveryCellOfTheFourTablesWithItsRecordAndOptions) {
  const struct {
    const int (*table)[7];
    unsigned c1, c2;
  } combos[] = {{kBlack, CT_NONE, CT_K}, {kColour, CT_CMY, CT_NONE}, {kColourBlack, CT_CMY, CT_K},
                {kColourPhoto, CT_CMY, CT_Kcm}};
  const unsigned lastMedia = kFamily == 'm' ? 10 : 18;
  // Printer ids of a dual-head sub-family and of one that is not.
  // Printer ids of a dual-head sub-family (9) and of one that is not (5).
  for (unsigned id : {20753u, 142u}) {
    // The settings object derives the sub-family from the printer id. The assert stops the test if
    // the id is unknown.
    printer.m_b4PrinterID = id;
    tagPrinterSubFamily sf{};
    ASSERT_EQ(pss.GetPrinterSubFamily(&sf), HPE_SUCCESS);
    for (const auto& combo : combos) {
      // Qualities 0 and 5 lie outside the tables, so they expect descriptor 1 with no mark.
      for (unsigned quality = 0; quality <= 5; ++quality) {
        // Media past 6 share the table's last column.
        for (unsigned media : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u, lastMedia}) {
          for (unsigned intent : {1u, 2u}) {
            for (unsigned format : {1u, 4u, 13u}) {
              for (auto [h, v] : {std::pair<unsigned, unsigned>{600, 600}, {300, 300}, {600, 300}}) {
                const Input in{quality, media, intent, format, h, v};
                // A slot counts as in use exactly when it holds a cartridge.
                Set(combo.c1, combo.c1 != CT_NONE, combo.c2, combo.c2 != CT_NONE);
                Job(in);
                pss.GenerateBinaryCMYKDescriptor();
                // For example, media 3 maps to column 2, and media 0 or 7 maps to column 6.
                const int column = media >= 1 && media <= 6 ? media - 1 : 6;
                int d = 1;
                char mark = 0;
                if (quality >= 1 && quality <= 4) {
                  d = Resolve(combo.table[quality - 1][column], in);
                  if (combo.table == kColourBlack) mark = kMarks[quality - 1][column];
                }
                // For example, sub-family 9 at quality 3 on media 1 with colour and black reads
                // mark 'a'. Because 9 is in {7, 9, 10, 25, 26}, dual-head printing is off even
                // though sub-family 9 prints dual-head by default.
                const bool dual = DualHeadSubFamily(sf) && !MarkTurnsDualOff(mark, sf);
                // Descriptor 19 has zero planes in slot 2, so it expects 0; descriptor 20 has one
                // plane there, so it expects 1.
                const unsigned fadeK = RecordOf(d).s2.planes != 0 ? 1u : 0u;
                if (Set() != ExpectedSet(d, combo.c1, combo.c2) ||
                    Option(&PSSBase::GetDualPrintingOption) != (dual ? 1u : 0u) ||
                    Option(&PSSBase::GetFadeKEdgeToEdgeOption) != fadeK) {
                  ADD_FAILURE() << "id " << id << " slots " << combo.c1 << "/" << combo.c2 << " q" << quality
                                << " mt" << media << " pi" << intent << " rf" << format << " " << h << "x" << v
                                << ": expected " << d << " dual " << dual << " fade " << fadeK << ", got "
                                << Descriptor() << " dual " << Option(&PSSBase::GetDualPrintingOption) << " fade "
                                << Option(&PSSBase::GetFadeKEdgeToEdgeOption);
                  // Stops at the first mismatch so that thousands of combinations do not each add
                  // a failure message.
                  return;
                }
              }
            }
          }
        }
      }
    }
  }
}

// The worked cases, through the whole page check.
TEST_F(DescriptorTest, ColourAndBlackOnPlainMonochromePagesPrintWithBlackAlone) {
  // With colour content 1, the rig's colour-and-black job drops slot 1 and resolves through the
  // black table. At quality 2 on media 1 the cell is kPI, giving 8 for graphic intent and 14 for
  // photo intent.
  job.m_eColorContent = tagHPEcolorContentType(1);
  job.m_ePageIntent = PI_GRAPHIC;
  ASSERT_EQ(Validate(), HPE_SUCCESS);
  EXPECT_EQ(Descriptor(), 8u);
  EXPECT_EQ(pss.m_eSlot1CartridgeType, CT_NONE);
  EXPECT_EQ(Descriptor("Slot1Type"), 1u);
  EXPECT_EQ(Descriptor("Slot2Type"), 3u);
  job.m_ePageIntent = PI_PHOTO;
  ASSERT_EQ(Validate(), HPE_SUCCESS);
  EXPECT_EQ(Descriptor(), 14u);
}

TEST_F(DescriptorTest, EnvelopesDropTheBlackCartridge) {
  // On envelopes the black cartridge is dropped, so quality 2 on media 1 reads the colour table
  // and gives 19. Record 19 has no slot-2 planes, so fade-K is 0.
  printer.m_Media.m_ePaperCharacteristics = PC_ENVELOPE;
  ASSERT_EQ(Validate(), HPE_SUCCESS);
  EXPECT_EQ(Descriptor(), 19u);
  EXPECT_EQ(Descriptor("Slot2Type"), 1u);
  unsigned fadeK = 9;
  pss.GetFadeKEdgeToEdgeOption(&fadeK);
  EXPECT_EQ(fadeK, 0u);
}

TEST_F(DescriptorTest, CartridgeNormalisations) {
  // Empty slots in use stand for their usual cartridge; slots not in use
  // count as empty; the page's kind can leave colour or black out.
  const struct {
    const char* what;
    // pageChar, gray, paper, media and quality set the job's page characteristics, grayscale
    // output, paper characteristics, media type and print quality.
    unsigned c1, use1, c2, use2, pageChar, gray, paper, media, quality;
    unsigned expected1, expected2;
  } cases[] = {
      {"empty slots in use", CT_NONE, 1, CT_NONE, 1, 1, 1, 1, 2, 2, CT_CMY, CT_K},
      {"slots not in use", CT_CMY, 0, CT_Kcm, 0, 1, 1, 1, 2, 2, CT_NONE, CT_NONE},
      {"photo cartridge alone", CT_CMY, 0, CT_Kcm, 1, 1, 1, 1, 2, 2, CT_NONE, CT_Kcm},
      {"page characteristics 2", CT_CMY, 1, CT_K, 1, 2, 1, 1, 2, 2, CT_NONE, CT_K},
      {"page characteristics 2 on glossy", CT_CMY, 1, CT_K, 1, 2, 1, 1, 3, 2, CT_CMY, CT_K},
      {"page characteristics 3, quick", CT_CMY, 1, CT_K, 1, 3, 1, 1, 2, 1, CT_NONE, CT_K},
      {"page characteristics 3, gray 2", CT_CMY, 1, CT_K, 1, 3, 2, 1, 2, 2, CT_NONE, CT_K},
      {"page characteristics 3, normal", CT_CMY, 1, CT_K, 1, 3, 1, 1, 2, 2, CT_CMY, CT_K},
      {"gray output 3", CT_CMY, 1, CT_K, 1, 1, 3, 1, 2, 2, CT_NONE, CT_K},
      {"envelope", CT_CMY, 1, CT_K, 1, 1, 1, 3, 2, 2, CT_CMY, CT_NONE},
      {"envelope, gray: black alone first", CT_CMY, 1, CT_K, 1, 1, 2, 3, 2, 2, CT_NONE, CT_K},
      {"photo with colour stays", CT_CMY, 1, CT_Kcm, 1, 2, 2, 3, 1, 2, CT_CMY, CT_Kcm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Set(c.c1, c.use1, c.c2, c.use2);
    job.m_ePageCharacteristics = tagPageCharacteristicsType(c.pageChar);
    job.m_eGrayscaleOutput = tagGrayScaleType(c.gray);
    printer.m_Media.m_ePaperCharacteristics = tagHPEPaperCharacteristicsType(c.paper);
    printer.m_Media.m_eMediaType = tagHPEMediaType(c.media);
    job.m_ePrintQuality = tagHPEOutputPrintQualityType(c.quality);
    pss.GenerateBinaryCMYKDescriptor();
    EXPECT_EQ(pss.m_eSlot1CartridgeType, c.expected1);
    EXPECT_EQ(pss.m_eSlot2CartridgeType, c.expected2);
  }
}

// All cases use quality 1, graphic intent and format 13. With slot 1 out of use the black table's
// kB gives 112 at 600x600 and 5 at 300x300, while media 3 has a fixed 14. With colour and Kcm, kZ
// gives 104 only at 300x300.
TEST_F(DescriptorTest, QuickPrintWithBlackOrPhoto) {
  const struct {
    unsigned c1, use1, c2, h, v, media, expected;
  } cases[] = {{CT_CMY, 0, CT_K, 600, 600, 1, 112},  {CT_CMY, 0, CT_K, 300, 300, 1, 5},
               {CT_CMY, 0, CT_K, 600, 600, 3, 14},   {CT_CMY, 1, CT_Kcm, 300, 300, 1, 104},
               {CT_CMY, 1, CT_Kcm, 600, 600, 1, 115}, {CT_CMY, 1, CT_Kcm, 600, 300, 2, 115}};
  for (const auto& c : cases) {
    Set(c.c1, c.use1, c.c2, 1);
    Job({1, c.media, 2, 13, c.h, c.v});
    pss.GenerateBinaryCMYKDescriptor();
    EXPECT_EQ(Descriptor(), c.expected) << c.c2 << " " << c.h << "x" << c.v;
  }
}

TEST_F(DescriptorTest, TransparencyAtQuality2DependsOnIntentAndSelector) {
  // Transparency (media 4) at quality 2 is kP3. Only photo intent without a selector reaches 33; a
  // selector format or graphic intent gives 34.
  for (auto [intent, format, expected] : {std::tuple<unsigned, unsigned, unsigned>{1, 1, 33}, {1, 4, 34}, {2, 1, 34}}) {
    Set(CT_CMY, 1, CT_K, 1);
    Job({2, 4, intent, format, 600, 600});
    pss.GenerateBinaryCMYKDescriptor();
    EXPECT_EQ(Descriptor(), expected) << intent << " " << format;
  }
}

// Quality 4 on media 1 is cell 53 with mark 'c'. On family 'q' that mark turns dual-head off
// everywhere. On other families sub-family 8 is in the dual list and not among the sub-families
// that 'c' turns off, so the result is 1.
TEST_F(DescriptorTest, DualHeadPrintingAtBestOnPlainPaper) {
  // Colour content 2 keeps the colour cartridge on plain paper.
  auto run = [&](unsigned id) {
    printer.m_b4PrinterID = id;
    Set(CT_CMY, 1, CT_K, 1);
    Job({4, 1, 2, 13, 1200, 1200});
    pss.GenerateBinaryCMYKDescriptor();
    EXPECT_EQ(Descriptor(), 53u);
    unsigned dual = 9;
    pss.GetDualPrintingOption(&dual);
    return dual;
  };
  const unsigned sub8 = run(152);  // sub-family 8 in every family
  EXPECT_EQ(sub8, kFamily == 'q' ? 0u : 1u);
  // On family 'u', sub-family 42 is in the dual list, but mark 'c' turns it off there.
  if (kFamily == 'u') EXPECT_EQ(run(320), 0u);  // sub-family 42
}

class DebugDualHeadTest : public DescriptorTest {
 protected:
  void SetUp() override {
    DescriptorTest::SetUp();
    // mkstemp only creates a unique empty file. Its descriptor is closed at once, and each Dual
    // call rewrites the file by name.
    char tmpl[] = "/tmp/dualcfgXXXXXX";
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = tmpl;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // Each call writes a new configuration and builds a fresh settings object, so the switch is read
  // anew at SetConfigFile and no earlier configuration carries over.
  unsigned Dual(const std::string& configuration, unsigned id, const Input& in) {
    std::ofstream(path_) << "[Configuration]\nUseDebugSettings=1\n" << configuration;
    TestPSS fresh;
    fresh.SetPrinter(&printer);
    fresh.SetPrintJob(&job);
    EXPECT_EQ(fresh.SetConfigFile(path_.data()), HPE_SUCCESS);
    printer.m_b4PrinterID = id;
    fresh.m_eSlot1CartridgeType = CT_CMY;
    fresh.m_fSlot1UseCartridge = 1;
    fresh.m_eSlot2CartridgeType = CT_K;
    fresh.m_fSlot2UseCartridge = 1;
    Job(in);
    fresh.GenerateBinaryCMYKDescriptor();
    unsigned dual = 99;
    fresh.GetDualPrintingOption(&dual);
    return dual;
  }
  std::string path_;
};

TEST_F(DebugDualHeadTest, ConfigurationSwitchesDualHeadPrinting) {
  const Input normal{2, 1, 2, 13, 600, 600};  // no mark
  const Input better{3, 1, 2, 13, 1200, 1200};  // mark (a)
  // Sub-family 9 (id 20753) prints dual-head by its table.
  EXPECT_EQ(Dual("", 20753, normal), 1u);
  // The configuration can turn off dual-head printing for a sub-family whose table turns it on.
  EXPECT_EQ(Dual("DualHeadPrinting=0\n", 20753, normal), 0u);
  // Sub-family 5 (id 142) does not, unless the configuration says so.
  EXPECT_EQ(Dual("DualHeadPrinting=1\n", 142, normal), 1u);
  // Any value other than 0 is the switch turned on.
  EXPECT_EQ(Dual("DualHeadPrinting=7\n", 142, normal), 1u);
  EXPECT_EQ(Dual("DualHeadPrinting=-1\n", 142, normal), 1u);
  // The marks still turn it off afterwards.
  EXPECT_EQ(Dual("DualHeadPrinting=1\n", 20753, better), 0u);
}

// Generating twice from the same job must give the same set and options. This also shows that
// rewriting the cartridge members on the first run does not change the second.
TEST_F(DescriptorTest, RepeatedRunsGiveTheSameSet) {
  // The inputs cover a normal job, a best-quality glossy photo job at 2400x1200 input, and a quick
  // photo job with a selector format at 300x300.
  const Input inputs[] = {{2, 1, 2, 13, 600, 600}, {4, 3, 1, 13, 2400, 1200}, {1, 2, 1, 4, 300, 300}};
  for (const Input& in : inputs) {
    Set(CT_NONE, 1, CT_NONE, 1);  // the first run rewrites these members
    Job(in);
    pss.GenerateBinaryCMYKDescriptor();
    const Pairs first = Set();
    unsigned dual1 = 0, fade1 = 0;
    pss.GetDualPrintingOption(&dual1);
    pss.GetFadeKEdgeToEdgeOption(&fade1);
    pss.GenerateBinaryCMYKDescriptor();
    EXPECT_EQ(Set(), first);
    unsigned dual2 = 0, fade2 = 0;
    pss.GetDualPrintingOption(&dual2);
    pss.GetFadeKEdgeToEdgeOption(&fade2);
    EXPECT_EQ(dual2, dual1);
    EXPECT_EQ(fade2, fade1);
  }
}

// Colour and black at quality 2 on plain paper resolve to 20, whose slot 2 has one plane, so
// fade-K is 1.
TEST_F(DescriptorTest, WithoutRecordsOnlyTheInitialValuesAreWritten) {
  Set(CT_CMY, 1, CT_K, 1);
  Job({2, 1, 2, 13, 600, 600});
  pss.GenerateBinaryCMYKDescriptor();
  ASSERT_EQ(Descriptor(), 20u);
  unsigned fade = 0;
  pss.GetFadeKEdgeToEdgeOption(&fade);
  // A settings object given no printer, job or records keeps the all-zero set after generating.
  TestPSS bare;
  bare.GenerateBinaryCMYKDescriptor();
  VCOM::PROPERTIES p;
  bare.GetBinaryCMYKDescriptor(&p);
  EXPECT_EQ(Entries(p), ExpectedSet(1, 1, 1));
  EXPECT_EQ(fade, 1u);
}

}  // namespace
}  // namespace pmtest
