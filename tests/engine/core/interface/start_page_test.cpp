// The start-of-page message: every property in order with its value for a
// fully set job, against a golden file written by hand from the property
// table (one per family layout), and the rules that pick or leave out values.
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace enginetest {
namespace {

class StartPageTest : public EngineFixture {
 protected:
  // Writes the configuration, the PSS text and any extra sections, then initialises the engine and
  // opens a document. It ends by setting the raster format and a printable width of 8, since the
  // state machine test shows HPEStartPage is refused until a setter has run after StartDoc.
  void Configure(const std::string& configuration, const std::string& pss, const std::string& extra = "") {
    WriteConfig(configuration, pss, extra);
    configWritten_ = true;
    Init();
    ASSERT_EQ(StartDoc(), HPE_SUCCESS);
    ASSERT_EQ(SetHPERasterFormat(engine_, RF_RGBCONTONE_RGBRGB), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(engine_, 8), HPE_SUCCESS);
  }
  // Splits each line of the start-page file at its first '=', so "a=b=c" gives key "a" and value
  // "b=c". Lines without '=' are skipped, and emplace keeps the first value if a key repeats.
  std::map<std::string, std::string> Page() {
    std::map<std::string, std::string> m;
    for (const std::string& l : ReadLines(startPage_)) {
      const auto eq = l.find('=');
      if (eq != std::string::npos) m.emplace(l.substr(0, eq), l.substr(eq + 1));
    }
    return m;
  }
  // Matches whole lines of the PSS trace only, so a call name that is merely part of a longer line
  // does not count as asked.
  bool PssAsked(const std::string& call) {
    for (const std::string& l : ReadLines(pssTrace_)) {
      if (l == call) return true;
    }
    return false;
  }
};

// Compares the whole start-page file byte for byte with the golden text, so both the order of the
// properties and each value must match.
TEST_F(StartPageTest, EveryPropertyInOrderMatchesTheGoldenFile) {
  Configure("LeftMarginAdjust=-7\nTopForm=3\nPrintHeadSet=2\nKillK=1\n",
            "PrinterFamily=4\nPrinterSubFamily=5\nCompression=2\nSlot1CartridgeFamily=5\nSlot2CartridgeFamily=3\n"
            "DualPrinting=1\nFadeK=1\nExpandRasters=1\nOverSprays=10,20,30,40\nBuildSwaths=1\nSendRGB=1\n"
            "DovoVovo=6\n",
            "[StandinDescriptor]\nCMYKBinaryDescriptor=12\nFileType=2\n");
  // The three colour bytes go with the CMY cartridge and the two photo bytes with the Kcm one, so
  // each block's length is distinct in the output.
  const uint8_t colour[] = {1, 2, 3}, photo[] = {4, 5};
  ASSERT_EQ(SetInputResolution(engine_, IR_HORIZONTAL, 600), HPE_SUCCESS);
  ASSERT_EQ(SetInputResolution(engine_, IR_VERTICAL, 300), HPE_SUCCESS);
  ASSERT_EQ(SetMediaType(engine_, tagHPEMediaType(7)), HPE_SUCCESS);  // glossy in every family
  ASSERT_EQ(SetOutputPrintQuality(engine_, tagHPEOutputPrintQualityType(5)), HPE_SUCCESS);  // best on glossy
  ASSERT_EQ(SetColorPreference(engine_, CP_NATURAL), HPE_SUCCESS);
  ASSERT_EQ(SetHalftoneAlgorithm(engine_, HA_QUALITY_DIFFUSION), HPE_SUCCESS);
  ASSERT_EQ(SetPageIntent(engine_, PI_GRAPHIC), HPE_SUCCESS);
  ASSERT_EQ(SetImageSharpeningLevel(engine_, tagHPEImageSharpeningLevel(3)), HPE_SUCCESS);
  ASSERT_EQ(SetDuplexType(engine_, tagHPEDuplexType(2)), HPE_SUCCESS);
  ASSERT_EQ(SetDuplexDryTimeDelay(engine_, tagHPEDuplexDryTimeDelayType(1)), HPE_SUCCESS);
  ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(SetLeftMargin(engine_, 25), HPE_SUCCESS);  // the over-spray request zeroes both margins
  ASSERT_EQ(SetTopMargin(engine_, 50), HPE_SUCCESS);
  ASSERT_EQ(SetPrintableHeight(engine_, 1100), HPE_SUCCESS);
  ASSERT_EQ(SetPhysicalWidth(engine_, 2550), HPE_SUCCESS);
  ASSERT_EQ(SetPaperTray(engine_, PT_TRAY1), HPE_SUCCESS);
  ASSERT_EQ(SetPaperCharacteristics(engine_, PC_A4), HPE_SUCCESS);
  // Each alignment id gets its own value (ten times the id, 11 for id 0), so the golden file shows
  // which id fed which property.
  for (auto [id, v] : {std::pair<int, uint32_t>{0, 11}, {7, 70}, {12, 120}, {17, 170}, {23, 230}, {36, 360}}) {
    ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(id), v), HPE_SUCCESS);
  }
  ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_CMY, 1), HPE_SUCCESS);
  ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, CT_Kcm, 1), HPE_SUCCESS);
  ASSERT_EQ(SetUseBothTrays(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(SetGrayscaleOutput(engine_, tagGrayScaleType(0)), HPE_SUCCESS);
  ASSERT_EQ(SetEdgeDetection(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(SetQuickPick(engine_, 0), HPE_SUCCESS);
#if !defined(VSD_FAMILY_M)
  ASSERT_EQ(SetSmartCopy(engine_, tagSmartCopyType(1)), HPE_SUCCESS);
#endif
  ASSERT_EQ(SetPrinterSerialNumber(engine_, "SN123"), HPE_SUCCESS);
  ASSERT_EQ(SetPaperSize(engine_, 7), HPE_SUCCESS);
  ASSERT_EQ(SetPrintMaximumResolution(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(SetPrintheadCoCoData(engine_, CT_CMY, colour, 3), HPE_SUCCESS);
  ASSERT_EQ(SetPrintheadCoCoData(engine_, CT_Kcm, photo, 2), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
#if defined(VSD_FAMILY_M)
  const char* golden = "/golden/startpage_m.txt";
#else
  const char* golden = "/golden/startpage_u.txt";
#endif
  const std::string want = ReadFile(std::string(std::getenv("VSD_TEST_DATA")) + golden);
  // A golden file that reads as empty stops the test here instead of failing as a confusing text
  // mismatch.
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(ReadFile(startPage_), want);
}

// With edge-to-edge off, the PSS value ExpandRasters=1 is not used: expansion and all four
// over-sprays are written as 0, the left margin keeps its 25, and neither PSS query is made.
TEST_F(StartPageTest, EdgeToEdgeOffAsksForNoExpansion) {
  Configure("", "ExpandRasters=1\nOverSprays=1,2,3,4\n");
  ASSERT_EQ(SetLeftMargin(engine_, 25), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  auto p = Page();
  EXPECT_EQ(p["ExpandRasters"], "0");
  // operator[] yields "" for a missing key, so an absent property fails here just like a wrong
  // value.
  for (const char* k : {"TopOverSprayPixels", "LeftOverSprayPixels", "BottomOverSprayPixels", "RightOverSprayPixels"}) {
    EXPECT_EQ(p[k], "0") << k;
  }
  EXPECT_EQ(p["m_sb4LeftMargin"], "25");
  EXPECT_FALSE(PssAsked("GetExpandEdgeToEdgeRasters"));
  EXPECT_FALSE(PssAsked("GetOverSprays"));
}

// Edge-to-edge on with expansion refused by the PSS: the expansion query is made, but the
// over-spray query is not, and the over-sprays stay 0.
TEST_F(StartPageTest, EdgeToEdgeWithoutExpansionAsksNoOverSprays) {
  Configure("", "ExpandRasters=0\nOverSprays=1,2,3,4\n");
  ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  auto p = Page();
  EXPECT_EQ(p["ExpandRasters"], "0");
  EXPECT_EQ(p["TopOverSprayPixels"], "0");
  EXPECT_TRUE(PssAsked("GetExpandEdgeToEdgeRasters"));
  EXPECT_FALSE(PssAsked("GetOverSprays"));
}

// With nothing set, some properties are left out and others get defaults: CoCo on (1), descriptor
// and sub-type 0, and the first slot's cyan skew -1.
TEST_F(StartPageTest, AbsentAndDefaultValues) {
  Configure("", "");
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  auto p = Page();
  // count() is used so that checking for an absent key does not insert it into the map.
  EXPECT_EQ(p.count("PaperSize"), 0u);
  EXPECT_EQ(p.count("HeadToHeadOffsetK"), 0u);
  EXPECT_EQ(p.count("HeadToHeadOffsetKcm"), 0u);
  EXPECT_EQ(p["CoCoOnOff"], "1");
  EXPECT_EQ(p["BinaryCMYKDescriptor"], "0");
  EXPECT_EQ(p["MediaSubType"], "0");
  EXPECT_EQ(p["Slot1_Cyan_Skew"], "-1");
  // SmartCopy and SendRGB are written in every family except M.
  EXPECT_EQ(p.count("SmartCopy"), vsd::family::kLetter == 'm' ? 0u : 1u);
  EXPECT_EQ(p.count("SendRGB"), vsd::family::kLetter == 'm' ? 0u : 1u);
}

// With UseDebugSettings=1, values from the [Alignment] section replace the stored alignment values
// wherever an id has an override key.
TEST_F(StartPageTest, DebugSettingsOverrideAlignmentsFromTheAlignmentSection) {
  Configure("UseDebugSettings=1\n", "",
            "[Alignment]\nSlot1_Cyan_Skew=7\nHorizontalAlignmentValue=44\nHeadToHeadOffsetK=5\nDraftHorizontalAlignment=9\n");
  ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(17), 170), HPE_SUCCESS);
  ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(18), 180), HPE_SUCCESS);
  // Id 0's stored 1 survives even though the section holds DraftHorizontalAlignment=9, as the
  // expectation below checks.
  ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(0), 1), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  auto p = Page();
  EXPECT_EQ(p["Slot1_Cyan_Skew"], "7");
  EXPECT_EQ(p["Slot2_Cyan_Skew"], "180");                // no key: the stored value
  EXPECT_EQ(p["NonDraftHorizontalAlignment"], "44");     // id 1's override key
  EXPECT_EQ(p["DraftHorizontalAlignment"], "1");         // id 0 has no override key
  EXPECT_EQ(p["HeadToHeadOffsetK"], "5");
  // AbsentAndDefaultValues shows both head-to-head offsets absent without debug settings; here
  // both are written, with Kcm at 0 because no key sets it.
  EXPECT_EQ(p["HeadToHeadOffsetKcm"], "0");
}

// Each case checks whether Slot2NonDraftBidiAlignment takes id 7's 70 or id 12's 120. For Kcm on
// media 1, qualities 1 and 2 give 70 and quality 3 gives 120. Kcm on media 2 gives 120, while a K
// cartridge on media 2 at quality 3 gives 70.
TEST_F(StartPageTest, SecondSlotBidiAndBlackOnMediaTen) {
  struct Case {
    tagHPECartridgeType slot2;
    uint32_t media, quality;
    const char* bidi;
  } cases[] = {
      {CT_Kcm, 1, 2, "70"}, {CT_Kcm, 1, 1, "70"}, {CT_Kcm, 1, 3, "120"},
      {CT_Kcm, 2, 2, "120"}, {CT_K, 2, 3, "70"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot2) + " " + std::to_string(c.media) + " " + std::to_string(c.quality));
    // Every case starts from a newly configured engine, so settings from the previous case cannot
    // leak into it.
    Configure("", "");
    ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(7), 70), HPE_SUCCESS);
    ASSERT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(12), 120), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, c.slot2, 1), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(engine_, tagHPEMediaType(c.media)), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(engine_, tagHPEOutputPrintQualityType(c.quality)), HPE_SUCCESS);
    ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
    EXPECT_EQ(Page()["Slot2NonDraftBidiAlignment"], c.bidi);
    DestroyHostPrintEngine(engine_);
    // Cleared after destroying, so engine_ never points at a freed engine between cases.
    engine_ = nullptr;
  }
  // A black cartridge in slot 1 on media 10: the slot is written as unused, while MediaType keeps
  // the 10 that was set.
  Configure("", "");
  ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_K, 1), HPE_SUCCESS);
  ASSERT_EQ(SetMediaType(engine_, tagHPEMediaType(10)), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  auto p = Page();
  EXPECT_EQ(p["Slot1UseCartridge"], "0");
  EXPECT_EQ(p["MediaType"], "10");
}

}  // namespace
}  // namespace enginetest
