// The Torvesh settings object of this family build: printer ids and
// sub-families, the quality mapping, the printer and job checks with their
// statuses, the normalisations, overspray and edge-to-edge answers, class
// names and configuration.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "FamilySettings.h"
#include "PssRig.h"

namespace pmtest {
namespace {

constexpr char kFamily = vsd::family::kLetter;

// The printer-id table as the product's documentation gives it, one column
// per family; 0 marks an id the family refuses.
struct IdRow {
  unsigned id, u, q, m;
};
constexpr IdRow kIds[] = {
    {69, 8, 8, 8},        {142, 5, 5, 5},       {147, 6, 6, 6},       {151, 7, 7, 7},       {152, 8, 8, 8},
    {158, 10, 10, 10},    {178, 12, 12, 12},    {184, 23, 23, 23},    {185, 24, 24, 24},    {186, 16, 16, 16},
    {187, 20, 20, 20},    {192, 25, 25, 25},    {193, 7, 7, 7},       {233, 18, 18, 18},    {234, 19, 19, 19},
    {245, 21, 21, 21},    {246, 22, 0, 0},      {247, 35, 33, 33},    {257, 35, 33, 33},    {264, 38, 35, 35},
    {267, 37, 34, 34},    {269, 36, 33, 33},    {270, 39, 36, 36},    {278, 36, 33, 33},    {285, 43, 40, 37},
    {310, 40, 37, 37},    {319, 45, 0, 0},      {320, 42, 39, 33},    {321, 44, 41, 35},    {322, 45, 42, 37},
    {327, 0, 0, 37},      {328, 45, 42, 0},     {414, 0, 0, 38},      {5223, 18, 18, 18},   {5225, 35, 33, 33},
    {20497, 17, 17, 17},  {20745, 6, 6, 6},     {20752, 11, 11, 11},  {20753, 9, 9, 9},    {20754, 13, 13, 13},
    {20755, 26, 26, 26},  {20756, 28, 28, 28},  {20757, 27, 27, 27},  {21761, 38, 35, 35},  {22273, 37, 34, 34},
};

// Any family letter other than 'u' or 'q' reads the m column; for example, a 'q' build given the
// row {285, 43, 40, 37} expects sub-family 40.
unsigned Column(const IdRow& r) { return kFamily == 'u' ? r.u : kFamily == 'q' ? r.q : r.m; }

// The fixture adds nothing to PssRig, so every test below works on the rig's printer, job,
// framework and pss objects and its Validate and Descriptor helpers.
class PssTest : public PssRig {};

// Both calls are checked for every table row: ValidatePrinterID takes the id as its argument,
// while GetPrinterSubFamily takes none.
TEST_F(PssTest, EveryPrinterIdOfTheTableGivesItsSubFamilyOrIsRefused) {
  for (const IdRow& row : kIds) {
    SCOPED_TRACE(row.id);
    const unsigned expected = Column(row);
    // The id is written into the printer record because GetPrinterSubFamily has no id parameter
    // and is expected to answer for this record.
    printer.m_b4PrinterID = row.id;
    // Starting from PSF_NOT_SET makes a getter that reports success but never writes the value
    // fail the comparison below.
    tagPrinterSubFamily sub = PSF_NOT_SET;
    if (expected == 0) {
      EXPECT_EQ(pss.ValidatePrinterID(row.id), kHPEStatusUnknownPrinterId);
      EXPECT_EQ(pss.GetPrinterSubFamily(&sub), kHPEStatusUnknownPrinterId);
    } else {
      EXPECT_EQ(pss.ValidatePrinterID(row.id), HPE_SUCCESS);
      EXPECT_EQ(pss.GetPrinterSubFamily(&sub), HPE_SUCCESS);
      EXPECT_EQ(sub, expected);
    }
  }
  // Ids between and around the listed ones are unknown.
  for (unsigned id : {0u, 1u, 68u, 70u, 143u, 415u, 5224u, 22274u, 0xFFFFFFFFu}) {
    EXPECT_EQ(pss.ValidatePrinterID(id), kHPEStatusUnknownPrinterId) << id;
  }
}

// The overridden getter reports the unknown id, but the base getter still gives the value stored
// by the last successful lookup.
TEST_F(PssTest, RefusedIdKeepsTheSubFamilyOfTheLastKnownOne) {
  printer.m_b4PrinterID = 20753;
  tagPrinterSubFamily sub = PSF_NOT_SET;
  ASSERT_EQ(pss.GetPrinterSubFamily(&sub), HPE_SUCCESS);
  printer.m_b4PrinterID = 0;
  EXPECT_EQ(pss.GetPrinterSubFamily(&sub), kHPEStatusUnknownPrinterId);
  // A null output pointer gives HPE_FAILED, not the unknown-id status, so the pointer check and
  // the id check report different things.
  EXPECT_EQ(pss.GetPrinterSubFamily(nullptr), HPE_FAILED);
  // The family's own getter of the base answers the stored value.
  EXPECT_EQ(pss.PSSCommon::GetPrinterSubFamily(&sub), HPE_SUCCESS);
  // The table gives 9 for id 20753 in every column, so the base getter still holds the value from
  // before id 0 was set.
  EXPECT_EQ(sub, 9u);
}

// The job's requested quality and the printer's media decide the quality written into
// m_ePrintQuality.
TEST_F(PssTest, RequestedQualityMapsToTheQualityInUse) {
  const struct {
    unsigned requested, media, before, inUse;
  } cases[] = {{1, 1, 0, 1}, {4, 3, 0, 4}, {5, 3, 0, 4}, {5, 1, 0, 2}, {5, 2, 0, 2}, {0, 1, 0, 0}, {0, 1, 3, 3}, {6, 1, 2, 2}};
  for (const auto& c : cases) {
    // Raw numbers are cast to the enum types, so the rows hold the enums' numeric values and not
    // their names.
    job.m_eRequestedPrintQuality = tagHPEOutputPrintQualityType(c.requested);
    job.m_ePrintQuality = tagHPEOutputPrintQualityType(c.before);
    printer.m_Media.m_eMediaType = tagHPEMediaType(c.media);
    EXPECT_EQ(pss.MapRequestedPrintQuality(), HPE_SUCCESS);
    EXPECT_EQ(job.m_ePrintQuality, c.inUse) << c.requested << " on " << c.media;
  }
  // A new job that asks for no quality has none in use: the printer check fails.
  job.m_eRequestedPrintQuality = PQ_NOT_SET;
  job.m_ePrintQuality = PQ_NOT_SET;
  // With nothing requested and nothing in use, the mapping has no quality to keep, and the rig's
  // Validate fails as a whole.
  EXPECT_EQ(Validate(), HPE_FAILED);
}

// One change to the accepted job, and the status of the three checks.
struct Case {
  const char* what;
  // A plain function pointer accepts the captureless lambdas of the table below.
  void (*change)(Printer&, PrintJob&);
  tagHPEStatus status;
};

// The first entry leaves the set-up unchanged and must pass. Each later entry changes only what
// its label names, so the status it expects comes from that change alone.
const Case kCases[] = {
    {"accepted as set up", [](Printer&, PrintJob&) {}, HPE_SUCCESS},
    {"manual tray", [](Printer& p, PrintJob&) { p.m_Media.m_ePaperTray = PT_MANUAL; }, HPE_INVALID_PAPER_TRAY},
    {"printer-selected tray", [](Printer& p, PrintJob&) { p.m_Media.m_ePaperTray = PT_PRINTER_SELECTED; },
     HPE_INVALID_PAPER_TRAY},
    {"paper characteristics 21", [](Printer& p, PrintJob&) { p.m_Media.m_ePaperCharacteristics = PC_ENDOF; },
     HPE_INVALID_MEDIA_TYPE},
    {"media type past the family's list",
     [](Printer& p, PrintJob&) { p.m_Media.m_eMediaType = tagHPEMediaType(kFamily == 'm' ? 11 : 19); },
     HPE_INVALID_MEDIA_TYPE},
    {"media type 0", [](Printer& p, PrintJob&) { p.m_Media.m_eMediaType = MT_NOT_SET; }, HPE_INVALID_MEDIA_TYPE},
    {"horizontal resolution unset", [](Printer&, PrintJob& j) { j.m_b4HorizontalInputResolution = 0xFFFFFFFFu; },
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"vertical resolution unset", [](Printer&, PrintJob& j) { j.m_b4VerticalInputResolution = 0xFFFFFFFFu; },
     HPE_INVALID_VERTICAL_RESOLUTION},
    // Margins are limited in 300-dpi pixels times the resolution's factor.
    {"left -60 at 600 dpi", [](Printer& p, PrintJob&) { p.m_Media.m_sb4LeftMargin = -60; }, HPE_SUCCESS},
    {"left -61 at 600 dpi", [](Printer& p, PrintJob&) { p.m_Media.m_sb4LeftMargin = -61; }, HPE_INVALID_LEFT_MARGIN},
    {"left -30 at 300 dpi",
     [](Printer& p, PrintJob& j) {
       // At 300 across the factor is 1, so -30 is exactly the 30-pixel limit that appears as -60
       // at 600 dpi.
       p.m_Media.m_sb4LeftMargin = -30;
       j.m_b4HorizontalInputResolution = 300;
       j.m_b4VerticalInputResolution = 300;  // the rows per inch of the 300-dpi mode
       // Quick print is chosen so that a 300 x 300 binary job gets through the resolution checks,
       // and the margin is then the only thing under test.
       j.m_eRequestedPrintQuality = PQ_QUICK_PRINT;
     },
     HPE_SUCCESS},
    {"left -31 at 300 dpi",
     [](Printer& p, PrintJob& j) {
       // Only the horizontal resolution changes here, which gives factor 1 and a limit of 30, so
       // -31 is one past it.
       p.m_Media.m_sb4LeftMargin = -31;
       j.m_b4HorizontalInputResolution = 300;
     },
     HPE_INVALID_LEFT_MARGIN},
    {"left 5161 at 600 dpi", [](Printer& p, PrintJob&) { p.m_Media.m_sb4LeftMargin = 5161; }, HPE_INVALID_LEFT_MARGIN},
    {"top 300 at 600 dpi", [](Printer& p, PrintJob&) { p.m_Media.m_sb4TopMargin = 300; }, HPE_SUCCESS},
    {"top 301 at 600 dpi", [](Printer& p, PrintJob&) { p.m_Media.m_sb4TopMargin = 301; }, HPE_INVALID_TOP_MARGIN},
    {"top unset", [](Printer& p, PrintJob&) { p.m_Media.m_sb4TopMargin = -2147483647; }, HPE_INVALID_TOP_MARGIN},
    // Glossy paper at quality 2 halves the margins before the comparison.
    // (Contone input: the glossy mode reads binary lines at 1200 dpi.)
    {"glossy quality 2 top 400",
     [](Printer& p, PrintJob& j) {
       // Glossy paper at the set-up's quality 2 halves the margins: a top of 400 becomes 200,
       // which is under the 300 allowed at 600 dpi.
       p.m_Media.m_eMediaType = MT_GLOSSY;
       p.m_Media.m_sb4TopMargin = 400;
       // Contone input is used because binary 600 x 600 on glossy at quality 2 is refused for its
       // vertical resolution, as a later entry shows.
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
     },
     HPE_SUCCESS},
    {"glossy quality 2 left -121",
     [](Printer& p, PrintJob& j) {
       p.m_Media.m_eMediaType = MT_GLOSSY;
       p.m_Media.m_sb4LeftMargin = -121;  // halved toward zero: -60
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
     },
     HPE_SUCCESS},
    {"binary 600x600 quality 2 on glossy: the glossy mode reads 1200",
     [](Printer& p, PrintJob&) { p.m_Media.m_eMediaType = MT_GLOSSY; },
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"glossy quality 3 top 400",
     [](Printer& p, PrintJob& j) {
       // Quality 3 does no halving, so the same top of 400 is compared whole against 300 and
       // refused.
       p.m_Media.m_eMediaType = MT_GLOSSY;
       p.m_Media.m_sb4TopMargin = 400;
       j.m_eRequestedPrintQuality = PQ_BETTER;
     },
     HPE_INVALID_TOP_MARGIN},
    // The order of the size checks: the first failure is reported.
    {"printable width 5221", [](Printer& p, PrintJob&) { p.m_Media.m_b4PrintableWidth = 5221; },
     HPE_INVALID_PRINTABLE_WIDTH},
    {"printable width unset and top refused",
     [](Printer& p, PrintJob&) {
       // With the width unset and the top margin far too large, the status that comes back is the
       // top margin's, not the width's.
       p.m_Media.m_b4PrintableWidth = 0xFFFFFFFFu;
       p.m_Media.m_sb4TopMargin = 9999;
     },
     HPE_INVALID_TOP_MARGIN},
    {"printable height 10201", [](Printer& p, PrintJob&) { p.m_Media.m_b4PrintableHeight = 10201; },
     HPE_INVALID_PRINTABLE_HEIGHT},
    {"physical width 5221", [](Printer& p, PrintJob&) { p.m_Media.m_b4PhysicalWidth = 5221; },
     HPE_INVALID_PHYSICAL_WIDTH},
    // Cartridges.
    {"both slots empty",
     [](Printer& p, PrintJob&) {
       // With no cartridge in either slot, the cartridge check fails no matter what the use flags
       // say.
       p.m_Cartridge.m_eSlot1CartridgeType = CT_NONE;
       p.m_Cartridge.m_eSlot2CartridgeType = CT_NONE;
     },
     HPE_INVALID_CARTRIDGE},
    {"colour not in use, black in use", [](Printer& p, PrintJob&) { p.m_Cartridge.m_fSlot1UseCartridge = 0; },
     HPE_SUCCESS},
    {"neither in use",
     [](Printer& p, PrintJob&) {
       // Both slots hold cartridges, but with neither flagged for use the printer check refuses
       // the job just as it does for empty slots.
       p.m_Cartridge.m_fSlot1UseCartridge = 0;
       p.m_Cartridge.m_fSlot2UseCartridge = 0;
     },
     HPE_INVALID_CARTRIDGE},
    {"colour cartridge in slot 2", [](Printer& p, PrintJob&) { p.m_Cartridge.m_eSlot2CartridgeType = CT_CMY; },
     HPE_INVALID_CARTRIDGE},
    {"black cartridge in slot 1", [](Printer& p, PrintJob&) { p.m_Cartridge.m_eSlot1CartridgeType = CT_K; },
     HPE_INVALID_CARTRIDGE},
    {"pigmented colour", [](Printer& p, PrintJob&) { p.m_Cartridge.m_eSlot1CartridgeType = CT_CMY_PIGMENTED; },
     HPE_INVALID_CARTRIDGE},
    // Job normalisations and input resolutions.
    {"banner with edge-to-edge",
     [](Printer& p, PrintJob& j) {
       // Banner paper together with edge-to-edge returns a status of its own; the next entry shows
       // that banner paper alone passes.
       p.m_Media.m_ePaperCharacteristics = PC_BANNER;
       j.m_fEdgeToEdge = 1;
     },
     kHPEStatusBannerEdgeToEdge},
    {"banner without edge-to-edge", [](Printer& p, PrintJob&) { p.m_Media.m_ePaperCharacteristics = PC_BANNER; },
     HPE_SUCCESS},
    {"contone 300x300 quality 2 on plain",
     [](Printer&, PrintJob& j) {
       // Contone 300 x 300 at quality 2 is refused for its vertical resolution on plain paper,
       // while the next entry accepts the same job on glossy.
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
       j.m_b4HorizontalInputResolution = j.m_b4VerticalInputResolution = 300;
     },
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"contone 300x300 quality 2 on glossy",
     [](Printer& p, PrintJob& j) {
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
       j.m_b4HorizontalInputResolution = j.m_b4VerticalInputResolution = 300;
       p.m_Media.m_eMediaType = MT_GLOSSY;
     },
     HPE_SUCCESS},
    {"contone 300x600 quality 2: horizontal refused after vertical passed",
     [](Printer&, PrintJob& j) {
       // The vertical resolution stays at the set-up's value. The label says vertical passes here,
       // so the horizontal 300 is what gets refused.
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
       j.m_b4HorizontalInputResolution = 300;
     },
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"contone 600x600 quick print on hagaki",
     [](Printer&, PrintJob& j) {
       // Page characteristics 3, which the label calls hagaki, accepts contone 600 x 600 at quick
       // print. The set-up's page, in the next entry, refuses it for vertical resolution.
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
       j.m_eRequestedPrintQuality = PQ_QUICK_PRINT;
       j.m_ePageCharacteristics = tagPageCharacteristicsType(3);
     },
     HPE_SUCCESS},
    {"contone 600x600 quick print on letter",
     [](Printer&, PrintJob& j) {
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
       j.m_eRequestedPrintQuality = PQ_QUICK_PRINT;
     },
     HPE_INVALID_VERTICAL_RESOLUTION},
    // The resolution checks pass 600 x 300 at quick print; the draft mode
    // chosen for it reads 300 dots across, and binary lines reach it as
    // they come: a page twice as wide as its mode's is refused.
    {"binary 600x300 quick print: the draft mode reads 300 across",
     [](Printer&, PrintJob& j) {
       // Only the rows per inch drop to 300; the 600 across then fails in the mode chosen
       // afterwards, not in the resolution checks.
       j.m_b4VerticalInputResolution = 300;
       j.m_eRequestedPrintQuality = PQ_QUICK_PRINT;
     },
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"binary 600x600 quick print: the fast draft mode reads 600 x 600",
     [](Printer&, PrintJob& j) { j.m_eRequestedPrintQuality = PQ_QUICK_PRINT; }, HPE_SUCCESS},
    {"binary 600x300 quality 2", [](Printer&, PrintJob& j) { j.m_b4VerticalInputResolution = 300; },
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"binary 300x300 quality 2: horizontal first",
     [](Printer&, PrintJob& j) { j.m_b4HorizontalInputResolution = j.m_b4VerticalInputResolution = 300; },
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"binary 2400x1200 best on glossy",
     [](Printer& p, PrintJob& j) {
       // Best quality on glossy accepts 2400 across; the two entries after this refuse the same
       // job on plain and on coated paper.
       j.m_b4HorizontalInputResolution = 2400;
       j.m_b4VerticalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BEST;
       p.m_Media.m_eMediaType = MT_GLOSSY;
     },
     HPE_SUCCESS},
    // Best quality off glossy paper prints 1200 dots across, not the 2400
    // the resolution checks admit.
    {"binary 2400x1200 best on plain: the mode reads 1200 across",
     [](Printer&, PrintJob& j) {
       j.m_b4HorizontalInputResolution = 2400;
       j.m_b4VerticalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BEST;
     },
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    {"binary 2400x1200 best on coated: the mode reads 1200 across",
     [](Printer& p, PrintJob& j) {
       j.m_b4HorizontalInputResolution = 2400;
       j.m_b4VerticalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BEST;
       p.m_Media.m_eMediaType = MT_COATED;
     },
     HPE_INVALID_HORIZONTAL_RESOLUTION},
    // Plain paper at the better qualities passes 600 or 1200 rows per inch
    // through the resolution checks; the chosen mode then takes only the
    // rows per inch it reads (black alone 600, colour 1200), since binary
    // lines reach it as they come.
    {"binary 1200x600 better on plain: the colour and black mode reads 1200",
     [](Printer&, PrintJob& j) {
       // With both cartridges in use, better quality on plain paper takes 1200 rows per inch, so
       // the set-up's 600 rows are refused.
       j.m_b4HorizontalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
     },
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"binary 1200x1200 better on plain",
     [](Printer&, PrintJob& j) {
       j.m_b4HorizontalInputResolution = 1200;
       j.m_b4VerticalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
     },
     HPE_SUCCESS},
    {"binary 1200x600 better on plain, black alone",
     [](Printer& p, PrintJob& j) {
       // Clearing the colour flag leaves black alone, which accepts the 600 rows that both
       // cartridges together refuse.
       j.m_b4HorizontalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
       p.m_Cartridge.m_fSlot1UseCartridge = 0;
     },
     HPE_SUCCESS},
    {"binary 1200x1200 better on plain, black alone: the black mode reads 600",
     [](Printer& p, PrintJob& j) {
       // The reverse of the entry above: black alone refuses the 1200 rows that both cartridges
       // together accept.
       j.m_b4HorizontalInputResolution = 1200;
       j.m_b4VerticalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
       p.m_Cartridge.m_fSlot1UseCartridge = 0;
     },
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"binary 1200x1200 better on plain, colour alone",
     [](Printer& p, PrintJob& j) {
       // Colour alone behaves like colour and black together: it accepts 1200 rows and, in the
       // next entry, refuses 600.
       j.m_b4HorizontalInputResolution = 1200;
       j.m_b4VerticalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
       p.m_Cartridge.m_fSlot2UseCartridge = 0;
     },
     HPE_SUCCESS},
    {"binary 1200x600 better on plain, colour alone",
     [](Printer& p, PrintJob& j) {
       j.m_b4HorizontalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
       p.m_Cartridge.m_fSlot2UseCartridge = 0;
     },
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"binary 300x600 quick print: the 300-dpi mode",
     [](Printer&, PrintJob& j) {
       // 300 across at quick print gets the 300-dpi mode, which refuses the set-up's 600 rows per
       // inch.
       j.m_b4HorizontalInputResolution = 300;
       j.m_eRequestedPrintQuality = PQ_QUICK_PRINT;
     },
     HPE_INVALID_VERTICAL_RESOLUTION},
    {"contone 600x600 best on plain: halftoning makes the mode's rows",
     [](Printer&, PrintJob& j) {
       // Contone input at best quality on plain paper passes at 600 x 600, while binary input must
       // already match the mode's rows.
       j.m_eHPERasterFormat = RF_RGBCONTONE_RGBRGB;
       j.m_eRequestedPrintQuality = PQ_BEST;
     },
     HPE_SUCCESS},
    {"binary 1200x600 better on coated",
     [](Printer& p, PrintJob& j) {
       // Coated paper at better quality refuses 600 rows just as plain paper does with both
       // cartridges.
       j.m_b4HorizontalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
       p.m_Media.m_eMediaType = MT_COATED;
     },
     HPE_INVALID_VERTICAL_RESOLUTION},
    // No print mode for the combination.
    {"colour only, quality 3, media 0 after the checks",
     [](Printer& p, PrintJob& j) {
       // Every check passes for this job, but no print mode exists for colour alone, better
       // quality and this media number, so Validate returns the generic HPE_FAILED. The media
       // number differs between the m build and the others.
       j.m_b4HorizontalInputResolution = 1200;
       j.m_b4VerticalInputResolution = 1200;
       j.m_eRequestedPrintQuality = PQ_BETTER;
       p.m_Media.m_eMediaType = tagHPEMediaType(kFamily == 'm' ? 9 : 11);
       p.m_Cartridge.m_fSlot2UseCartridge = 0;
     },
     HPE_FAILED},
};

// Each case gets a fresh Printer and PrintJob attached to pss. The checks write normalisations
// back into these records, so reusing them would let one case change the next.
TEST_F(PssTest, CasesOfThePrinterAndJobChecks) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Printer p;
    PrintJob j;
    pss.SetPrinter(&p);
    pss.SetPrintJob(&j);
    // Media and cartridge types are copied from the fixture, but both use flags are set to 1, so
    // every case starts with both cartridges in use whatever the fixture holds.
    p.m_b4PrinterID = printer.m_b4PrinterID;
    p.m_Media = printer.m_Media;
    p.m_Cartridge.m_eSlot1CartridgeType = printer.m_Cartridge.m_eSlot1CartridgeType;
    p.m_Cartridge.m_eSlot2CartridgeType = printer.m_Cartridge.m_eSlot2CartridgeType;
    p.m_Cartridge.m_fSlot1UseCartridge = 1;
    p.m_Cartridge.m_fSlot2UseCartridge = 1;
    // The whole accepted job is copied, and then the case's change is applied to the copy only.
    j = job;
    c.change(p, j);
    EXPECT_EQ(Validate(), c.status);
  }
}

// Binary quick print at 600 x 300 passes the input-resolution checks of
// the quality; what refuses it is the draft mode chosen for it, which reads
// 300 dots across.
TEST_F(PssTest, BinaryQuickPrintAt600By300PassesTheQualityChecksButNotItsMode) {
  job.m_b4VerticalInputResolution = 300;
  job.m_eRequestedPrintQuality = PQ_QUICK_PRINT;
  // The three steps run one at a time, in mapping, printer, job order, to show which one refuses
  // this job.
  ASSERT_EQ(pss.MapRequestedPrintQuality(), HPE_SUCCESS);
  ASSERT_EQ(pss.VerifyPrinterSettings(), HPE_SUCCESS);
  // The base job check accepts 600 x 300 at quick print, so the refusal below comes only from the
  // family's override.
  EXPECT_EQ(pss.PSSCommon::VerifyJobSettings(), HPE_SUCCESS);
  EXPECT_EQ(pss.VerifyJobSettings(), HPE_INVALID_HORIZONTAL_RESOLUTION);
  // The descriptor is read after the failed check, and its Slot1HorizontalInputRes of 300 is the
  // width the chosen mode reads.
  EXPECT_EQ(Descriptor(), 7u);
  EXPECT_EQ(Descriptor("Slot1HorizontalInputRes"), 300u);
}

TEST_F(PssTest, ChecksWithoutRecordsFail) {
  // A PSS with no printer, job or framework attached fails each check and getter with HPE_FAILED.
  // Each setter also refuses a null record, so such a state cannot be set on purpose.
  PSS bare;
  EXPECT_EQ(bare.MapRequestedPrintQuality(), HPE_FAILED);
  EXPECT_EQ(bare.VerifyPrinterSettings(), HPE_FAILED);
  EXPECT_EQ(bare.VerifyJobSettings(), HPE_FAILED);
  unsigned v = 0;
  EXPECT_EQ(bare.GetExpandEdgeToEdgeRasters(&v), HPE_FAILED);
  EXPECT_EQ(bare.GetOverSprays(&v, &v, &v, &v), HPE_FAILED);
  EXPECT_EQ(bare.SetPrinter(nullptr), HPE_FAILED);
  EXPECT_EQ(bare.SetPrintJob(nullptr), HPE_FAILED);
  EXPECT_EQ(bare.SetFramework(nullptr), HPE_FAILED);
}

TEST_F(PssTest, JobNormalisationsRewriteThePageRecords) {
  // Banner paper has no length.
  printer.m_Media.m_ePaperCharacteristics = PC_BANNER;
  // A successful check on banner paper writes 0 into the printable height.
  ASSERT_EQ(Validate(), HPE_SUCCESS);
  EXPECT_EQ(printer.m_Media.m_b4PrintableHeight, 0u);
  job.m_fEdgeToEdge = 1;
  // The height is restored to 3300 before the edge-to-edge run. The check that returns the banner
  // status still zeroes it, so that rewrite happens before the status is reported.
  printer.m_Media.m_b4PrintableHeight = 3300;
  EXPECT_EQ(Validate(), kHPEStatusBannerEdgeToEdge);
  EXPECT_EQ(printer.m_Media.m_b4PrintableHeight, 0u);

  // Envelopes are printed as plain paper.
  printer.m_Media.m_ePaperCharacteristics = PC_ENVELOPE;
  // Both the media type and the raw media type are set to glossy, and an envelope rewrites both of
  // them to plain.
  printer.m_Media.m_eMediaType = printer.m_Media.m_eRawMediaType = MT_GLOSSY;
  job.m_fEdgeToEdge = 0;
  ASSERT_EQ(Validate(), HPE_SUCCESS);
  EXPECT_EQ(printer.m_Media.m_eMediaType, MT_PLAIN);
  EXPECT_EQ(printer.m_Media.m_eRawMediaType, MT_PLAIN);

  // Iron-on transfers on small pages too; on letter pages they stay.
  printer.m_Media.m_ePaperCharacteristics = PC_NORMAL;
  // Page characteristics 2, 3 and 4 turn iron-on transfer into plain, while 1 and 5 keep it. The
  // media is set again on each pass because the rewrite changes the printer record.
  for (unsigned pch : {1u, 2u, 4u, 5u}) {
    printer.m_Media.m_eMediaType = printer.m_Media.m_eRawMediaType = MT_IRON_ON_TRANSFER;
    job.m_ePageCharacteristics = tagPageCharacteristicsType(pch);
    ASSERT_EQ(Validate(), HPE_SUCCESS);
    EXPECT_EQ(printer.m_Media.m_eMediaType, pch >= 2 && pch <= 4 ? MT_PLAIN : MT_IRON_ON_TRANSFER) << pch;
  }
}

TEST_F(PssTest, SharpeningLevel11BecomesTwelveExceptForFinePhotos) {
  const struct {
    unsigned intent, quality, media, level;
  } cases[] = {{2, 3, 1, 12}, {1, 3, 1, 11}, {1, 1, 3, 12}, {1, 2, 1, 12}, {1, 2, 3, 11}, {1, 4, 3, 11}};
  for (const auto& c : cases) {
    job.m_ePageIntent = tagHPEPageIntentType(c.intent);
    job.m_ePrintQuality = tagHPEOutputPrintQualityType(c.quality);
    printer.m_Media.m_eMediaType = tagHPEMediaType(c.media);
    job.m_eImageSharpeningLevel = tagHPEImageSharpeningLevel(11);
    // The base job check is called directly and its status is ignored; only the rewrite of the
    // sharpening level is under test.
    pss.PSSCommon::VerifyJobSettings();
    EXPECT_EQ(job.m_eImageSharpeningLevel, c.level) << c.intent << " " << c.quality << " " << c.media;
  }
}

TEST_F(PssTest, IronOnFilmPrintsAsGlossyWithTheColourCartridgeAlone) {
  // Media 10 is set in both the type and the raw type, with a Kcm cartridge in slot 2.
  printer.m_Media.m_eMediaType = printer.m_Media.m_eRawMediaType = tagHPEMediaType(10);
  printer.m_Cartridge.m_eSlot2CartridgeType = CT_Kcm;
  job.m_fEdgeToEdge = 1;
  job.m_eRequestedPrintQuality = PQ_BEST;
  job.m_b4HorizontalInputResolution = 2400;
  job.m_b4VerticalInputResolution = 1200;
  // The printer check already leaves the black inks out on film.
  ASSERT_EQ(pss.MapRequestedPrintQuality(), HPE_SUCCESS);
  // The printer check already clears the slot-2 use flag kept inside pss, before the job check
  // runs.
  ASSERT_EQ(pss.VerifyPrinterSettings(), HPE_SUCCESS);
  EXPECT_EQ(pss.m_fSlot2UseCartridge, 0u);
  // The job check then rewrites the records: media becomes glossy, slot 1 holds CMY in use, slot 2
  // holds none and is not in use, and edge-to-edge is switched off.
  ASSERT_EQ(pss.VerifyJobSettings(), HPE_SUCCESS);
  EXPECT_EQ(printer.m_Media.m_eMediaType, MT_GLOSSY);
  EXPECT_EQ(printer.m_Media.m_eRawMediaType, MT_GLOSSY);
  EXPECT_EQ(printer.m_Cartridge.m_eSlot1CartridgeType, CT_CMY);
  EXPECT_EQ(printer.m_Cartridge.m_fSlot1UseCartridge, 1u);
  EXPECT_EQ(printer.m_Cartridge.m_eSlot2CartridgeType, CT_NONE);
  EXPECT_EQ(printer.m_Cartridge.m_fSlot2UseCartridge, 0u);
  EXPECT_EQ(job.m_fEdgeToEdge, 0u);
  EXPECT_EQ(Descriptor(), 83u);  // colour only, best, glossy
}

TEST_F(PssTest, OverSpraysAt600DpiAndAfterTheSubFamilyOverride) {
  unsigned top = 9, left = 9, bottom = 9, right = 9;
  // Nonzero margins are set so the test can show that GetOverSprays zeroes them; the overspray
  // values do not depend on them.
  printer.m_Media.m_sb4LeftMargin = 25;
  printer.m_Media.m_sb4TopMargin = 50;
  ASSERT_EQ(pss.GetOverSprays(&top, &left, &bottom, &right), HPE_SUCCESS);
  // k = 2: top 2x20/2, bottom top + 2x24, left 2x32/2, right left + 2x16.
  EXPECT_EQ(top, 20u);
  EXPECT_EQ(left, 32u);
  EXPECT_EQ(bottom, 68u);
  EXPECT_EQ(right, 64u);
  EXPECT_EQ(printer.m_Media.m_sb4LeftMargin, 0);
  EXPECT_EQ(printer.m_Media.m_sb4TopMargin, 0);

  // Sub-family 7 (id 151) widens the horizontal overspray for the document.
  printer.m_b4PrinterID = 151;
  unsigned expand = 9;
  ASSERT_EQ(pss.GetExpandEdgeToEdgeRasters(&expand), HPE_SUCCESS);
  ASSERT_EQ(pss.GetOverSprays(&top, &left, &bottom, &right), HPE_SUCCESS);
  EXPECT_EQ(left, 48u);
  EXPECT_EQ(right, 48u);
  EXPECT_EQ(top, 20u);
  EXPECT_EQ(bottom, 68u);
  // After switching to id 142 (sub-family 5) and repeating both calls, the left overspray is still
  // 48.
  printer.m_b4PrinterID = 142;
  ASSERT_EQ(pss.GetExpandEdgeToEdgeRasters(&expand), HPE_SUCCESS);
  ASSERT_EQ(pss.GetOverSprays(&top, &left, &bottom, &right), HPE_SUCCESS);
  EXPECT_EQ(left, 48u);

  // At 300 dpi, k = 1 and the halving rounds down.
  job.m_b4HorizontalInputResolution = 300;
  ASSERT_EQ(pss.GetOverSprays(&top, &left, &bottom, &right), HPE_SUCCESS);
  EXPECT_EQ(top, 10u);
  EXPECT_EQ(left, 24u);
  EXPECT_EQ(bottom, 34u);
  EXPECT_EQ(right, 24u);
}

TEST_F(PssTest, ClosedOverSprayGateReportsNothingButStillZeroesTheMargins) {
  // Closing the gate makes GetOverSprays return HPE_FAILED.
  pss.m_b4OverSprayGate = 0;
  printer.m_Media.m_sb4LeftMargin = 25;
  printer.m_Media.m_sb4TopMargin = 50;
  unsigned top = 7, left = 7, bottom = 7, right = 7;
  EXPECT_EQ(pss.GetOverSprays(&top, &left, &bottom, &right), HPE_FAILED);
  // All four outputs still hold their starting 7s (4 x 7 = 28), so nothing is written when the
  // gate is closed.
  EXPECT_EQ(top + left + bottom + right, 28u);
  // The margins are zeroed even though the call failed, so callers cannot rely on a failure
  // leaving the media record unchanged.
  EXPECT_EQ(printer.m_Media.m_sb4LeftMargin, 0);
  EXPECT_EQ(printer.m_Media.m_sb4TopMargin, 0);
  EXPECT_EQ(pss.GetOverSprays(nullptr, &left, &bottom, &right), HPE_FAILED);
}

TEST_F(PssTest, ExpandedEdgeToEdgeRastersOnPhotoMediaWithTheColourCartridge) {
  const struct {
    unsigned media, useColour, expected;
  } cases[] = {{3, 1, 1}, {7, 1, 1}, {8, 1, 1}, {9, 1, 1}, {1, 1, 0}, {2, 1, 0}, {10, 1, 0}, {3, 0, 0}};
  for (const auto& c : cases) {
    printer.m_Media.m_eMediaType = tagHPEMediaType(c.media);
    printer.m_Cartridge.m_fSlot1UseCartridge = c.useColour;
    unsigned expand = 9;
    EXPECT_EQ(pss.GetExpandEdgeToEdgeRasters(&expand), HPE_SUCCESS);
    EXPECT_EQ(expand, c.expected) << c.media << " " << c.useColour;
  }
  EXPECT_EQ(pss.GetExpandEdgeToEdgeRasters(nullptr), HPE_FAILED);
}

TEST_F(PssTest, FixedAnswersOfTheFamily) {
  // The outputs are value-initialised so that each one has a known value before the call.
  tagPrinterFamily family{};
  tagHPECompressionType compression{};
  tagCartridgeFamily cartridge{};
  tagPrintDirection direction{};
  unsigned v = 9;
  EXPECT_EQ(pss.GetPrinterFamily(&family), HPE_SUCCESS);
  EXPECT_EQ(family, PF_TORVESH);
  EXPECT_EQ(pss.GetCompressionType(&compression), HPE_SUCCESS);
  EXPECT_EQ(compression, 3u);
  for (auto slot : {CL_SLOT1, CL_SLOT2}) {
    EXPECT_EQ(pss.GetCartridgeFamily(slot, &cartridge), HPE_SUCCESS);
    EXPECT_EQ(cartridge, CF_BRAKKAN);
    EXPECT_EQ(pss.GetPrintDirection(slot, &direction), HPE_SUCCESS);
    EXPECT_EQ(direction, PD_DEFAULT);
  }
  EXPECT_EQ(pss.GetCartridgeFamily(CL_ENDOF, &cartridge), HPE_INVALID_INDEX);
  EXPECT_EQ(pss.GetPrintDirection(CL_ENDOF, &direction), HPE_INVALID_INDEX);
  EXPECT_EQ(pss.GetBuildSwaths(&v), HPE_SUCCESS);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(pss.GetDovoVovo(&v), HPE_SUCCESS);
  EXPECT_EQ(v, 0u);
#if !defined(VSD_FAMILY_M)
  v = 9;
  EXPECT_EQ(pss.GetSendRGB(&v), HPE_SUCCESS);
  EXPECT_EQ(v, 0u);
#endif
  EXPECT_EQ(pss.GetDualPrintingOption(&v), HPE_SUCCESS);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(pss.GetBuildSwaths(nullptr), HPE_FAILED);
  // The base answers of the two slots the family overrides.
  EXPECT_EQ(pss.PSSCommon::GetCompressionType(&compression), HPE_SUCCESS);
  EXPECT_EQ(compression, 1u);
  EXPECT_EQ(pss.PSSCommon::GetExpandEdgeToEdgeRasters(&v), HPE_SUCCESS);
  EXPECT_EQ(v, 1u);
}

TEST_F(PssTest, ClassNamesComeFromTheRegisteredKeysOrTheirDefaults) {
  char name[550];
  ASSERT_EQ(pss.Initialize(), HPE_SUCCESS);
  EXPECT_EQ(pss.GetPrinterCommandClassName(name, sizeof name), HPE_SUCCESS);
  // With no keys registered, each getter falls back to its default name; the CoCo name defaults to
  // an empty string.
  EXPECT_STREQ(name, "VarrowPrinterCommand");  // nothing registered
  EXPECT_EQ(pss.GetPrintModeInfoClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_STREQ(name, "TorveshPMI");
  EXPECT_EQ(pss.GetMovementManagerClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_STREQ(name, "BrakkanMovement");
  EXPECT_EQ(pss.GetDotManagementClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_STREQ(name, "BrakkanDotManagement");
  EXPECT_EQ(pss.GetCoCoClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_STREQ(name, "");

  // Both keys are registered under "HPEP", and the PMI value is 80 characters long to test the
  // length limit.
  framework.m_Properties.SetProperty("PCG", "AmbrillPrinterCommand", "HPEP");
  framework.m_Properties.SetProperty("PMI", std::string(80, 'p').c_str(), "HPEP");
  // Initialize runs again after the keys are set, and the names read afterwards are the registered
  // ones.
  ASSERT_EQ(pss.Initialize(), HPE_SUCCESS);
  EXPECT_EQ(pss.GetPrinterCommandClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_STREQ(name, "AmbrillPrinterCommand");
  EXPECT_EQ(pss.GetPrintModeInfoClassName(name, sizeof name), HPE_SUCCESS);
  EXPECT_EQ(std::string(name), std::string(63, 'p'));  // names are kept to 63 characters

  // The caller's size bounds the copy.
  std::memset(name, 'x', sizeof name);
  // A size of 6 holds five characters plus the terminator, so "AmbrillPrinterCommand" comes back
  // as "Ambri".
  EXPECT_EQ(pss.GetPrinterCommandClassName(name, 6), HPE_SUCCESS);
  EXPECT_STREQ(name, "Ambri");
  // A size of 1 still succeeds and writes only the terminator, but a size of 0 or a null buffer
  // fails.
  EXPECT_EQ(pss.GetPrinterCommandClassName(name, 1), HPE_SUCCESS);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(pss.GetPrinterCommandClassName(name, 0), HPE_FAILED);
  EXPECT_EQ(pss.GetPrinterCommandClassName(nullptr, 10), HPE_FAILED);
}

// Each test gets its own empty temporary file whose path is kept in path_. TearDown deletes it,
// and Write replaces its whole contents.
class ConfigTest : public PssRig {
 protected:
  void SetUp() override {
    PssRig::SetUp();
    char tmpl[] = "/tmp/psscfgXXXXXX";
    // mkstemp creates a file with a unique name in place of the XXXXXX; only the name is needed,
    // so the descriptor is closed right away.
    const int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = tmpl;
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // The temporary ofstream truncates the file, writes the text, and flushes and closes when the
  // statement ends.
  void Write(const std::string& text) { std::ofstream(path_) << text; }
  std::string path_;
};

TEST_F(ConfigTest, UseDebugSettingsComesFromSectionConfiguration) {
  // The same key appears in two sections; only the value under [Configuration] may be taken, so 1
  // is expected, not 3.
  Write("[Other]\nUseDebugSettings=3\n[Configuration]\nUseDebugSettings=1\n");
  EXPECT_EQ(pss.SetConfigFile(path_.data()), HPE_SUCCESS);
  EXPECT_EQ(pss.m_b2UseDebugSettings, 1u);

  // A separate TestPSS is used so that the setting already read by pss cannot affect what this
  // object reports.
  TestPSS missing;
  std::string none = path_ + ".absent";
  EXPECT_EQ(missing.SetConfigFile(none.data()), HPE_SUCCESS);  // no file is no error
  EXPECT_EQ(missing.m_b2UseDebugSettings, 0u);
  // A name that cannot be kept whole is refused, not cut into another.
  std::string tooLong(600, 'c');
  EXPECT_EQ(missing.SetConfigFile(tooLong.data()), HPE_FAILED_TO_READ_INI_FILE);
  EXPECT_EQ(missing.SetConfigFile(nullptr), HPE_FAILED_TO_READ_INI_FILE);
}

TEST_F(ConfigTest, PluginPathsNeedAllThree) {
  char a[] = "a", b[] = "b";
  // The call fails when any of the three paths is null; with all three given it succeeds.
  EXPECT_EQ(pss.SetPluginPaths(a, b, nullptr), HPE_FAILED);
  EXPECT_EQ(pss.SetPluginPaths(a, b, a), HPE_SUCCESS);
}

}  // namespace
}  // namespace pmtest
