// The family-r settings object: printer ids and sub-families, the quality
// mapping, the configuration keys, the overspray of its sub-families and
// the job cases its descriptor choice turns on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "QuessaPssRig.h"

namespace quessatest {
namespace {

// The printer ids of family r with their sub-families.
constexpr struct {
  unsigned id, subFamily;
} kIds[] = {{69, 8},    {142, 5},   {147, 6},   {151, 7},    {152, 8},    {158, 10},   {178, 12},   {185, 30},
            {208, 31},  {237, 33},  {255, 14},  {266, 41},   {268, 32},   {271, 32},   {284, 32},   {312, 31},
            {336, 34},  {337, 34},  {20745, 6}, {20752, 11}, {20753, 9},  {20759, 30}, {20775, 32}, {20787, 30}};

using QuessaPss = QuessaPssRig;

TEST_F(QuessaPss, AcceptsTheFamilyPrinterIdsWithTheirSubFamilies) {
  for (const auto& e : kIds) {
    EXPECT_EQ(pss.ValidatePrinterID(e.id), HPE_SUCCESS) << e.id;
    printer.m_b4PrinterID = e.id;
    tagPrinterSubFamily sf{};
    ASSERT_EQ(pss.GetPrinterSubFamily(&sf), HPE_SUCCESS) << e.id;
    EXPECT_EQ(static_cast<unsigned>(sf), e.subFamily) << e.id;
  }
  // Ids of the other families and none at all.
  for (unsigned id : {0u, 100u, 184u, 246u, 328u, 414u, 22273u}) {
    EXPECT_EQ(static_cast<unsigned>(pss.ValidatePrinterID(id)), 49u) << id;
    printer.m_b4PrinterID = id;
    tagPrinterSubFamily sf{};
    EXPECT_EQ(static_cast<unsigned>(pss.GetPrinterSubFamily(&sf)), 49u) << id;
  }
  EXPECT_EQ(pss.GetPrinterSubFamily(nullptr), HPE_FAILED);
}

TEST_F(QuessaPss, ReportsTheFamilyValuesAndClassNamesOfItsOwn) {
  tagPrinterFamily family{};
  ASSERT_EQ(pss.GetPrinterFamily(&family), HPE_SUCCESS);
  EXPECT_EQ(static_cast<unsigned>(family), 5u);
  for (auto slot : {CL_SLOT1, CL_SLOT2}) {
    tagCartridgeFamily cf{};
    ASSERT_EQ(pss.GetCartridgeFamily(slot, &cf), HPE_SUCCESS);
    EXPECT_EQ(static_cast<unsigned>(cf), 6u);
  }
  unsigned swaths = 9;
  pss.GetBuildSwaths(&swaths);
  EXPECT_EQ(swaths, 0u);
  tagHPECompressionType compression{};
  pss.GetCompressionType(&compression);
  EXPECT_EQ(static_cast<unsigned>(compression), 3u);
  // The base Initialize changes nothing; the names stand from construction.
  EXPECT_EQ(pss.Initialize(), HPE_SUCCESS);
  char name[550];
  const struct {
    tagHPEStatus (PSS::*get)(char*, unsigned short);
    const char* expected;
  } names[] = {{&PSS::GetMovementManagerClassName, "HollundMovement"},
               {&PSS::GetPrintModeInfoClassName, "QuessaPMI"},
               {&PSS::GetPrinterCommandClassName, "AmbrillPrinterCommand"},
               {&PSS::GetDotManagementClassName, "HollundDotManagement"},
               {&PSS::GetCoCoClassName, "HollundCoCo"}};
  for (const auto& n : names) {
    ASSERT_EQ((pss.*n.get)(name, sizeof name), HPE_SUCCESS);
    EXPECT_STREQ(name, n.expected);
  }
}

TEST_F(QuessaPss, MapsAutomaticQualityToNormalOnEveryMedia) {
  for (unsigned media = 1; media <= 18; ++media) {
    printer.m_Media.m_eMediaType = static_cast<tagHPEMediaType>(media);
    job.m_ePrintQuality = PQ_NOT_SET;
    job.m_eRequestedPrintQuality = PQ_ENDOF;
    ASSERT_EQ(pss.MapRequestedPrintQuality(), HPE_SUCCESS);
    EXPECT_EQ(job.m_ePrintQuality, PQ_NORMAL) << media;
  }
  for (unsigned q = 1; q <= 4; ++q) {
    job.m_eRequestedPrintQuality = static_cast<tagHPEOutputPrintQualityType>(q);
    pss.MapRequestedPrintQuality();
    EXPECT_EQ(static_cast<unsigned>(job.m_ePrintQuality), q);
  }
  for (unsigned q : {0u, 6u}) {
    job.m_ePrintQuality = PQ_BEST;
    job.m_eRequestedPrintQuality = static_cast<tagHPEOutputPrintQualityType>(q);
    pss.MapRequestedPrintQuality();
    EXPECT_EQ(job.m_ePrintQuality, PQ_BEST) << q;
  }
  TestPSS detached;
  EXPECT_EQ(detached.MapRequestedPrintQuality(), HPE_FAILED);
}

// A configuration file in the test's own temporary folder.
std::string WriteConfig(const std::string& body) {
  char pattern[] = "/tmp/quessa-cfg-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return {};
  close(fd);
  std::ofstream(pattern) << "[Configuration]\n" << body;
  return pattern;
}

TEST_F(QuessaPss, ReadsBuildSwathsAndDovoVovoOnlyWithDebugSettings) {
  const struct {
    const char* body;
    unsigned swaths, dovo;
  } cases[] = {
      {"UseDebugSettings=0\nBuildSwaths=1\nDovoVovo=1\n", 0, 0},
      {"UseDebugSettings=1\nBuildSwaths=1\nDovoVovo=1\n", 1, 1},
      {"UseDebugSettings=1\n", 0, 0},  // absent keys keep the values
  };
  for (const auto& c : cases) {
    TestPSS fresh;
    const std::string path = WriteConfig(c.body);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fresh.SetConfigFile(const_cast<char*>(path.c_str())), HPE_SUCCESS) << c.body;
    EXPECT_EQ(fresh.m_fBuildSwaths, c.swaths) << c.body;
    EXPECT_EQ(fresh.m_fDovoVovo, c.dovo) << c.body;
    std::remove(path.c_str());
  }
}

TEST_F(QuessaPss, EvenOverSprayForSubFamily33AndWideForItsListedOnes) {
  const struct {
    unsigned id;
    unsigned top, left, bottom, right;
  } cases[] = {
      {237, 24, 24, 24, 24},  // sub-family 33
      {151, 20, 48, 68, 48},  // sub-family 7
      {142, 20, 32, 68, 64},  // sub-family 5: the common factors
  };
  for (const auto& c : cases) {
    TestPSS fresh;
    printer.m_b4PrinterID = c.id;
    fresh.SetPrinter(&printer);
    fresh.SetPrintJob(&job);
    job.m_b4HorizontalInputResolution = 600;
    unsigned expand = 0;
    ASSERT_EQ(fresh.GetExpandEdgeToEdgeRasters(&expand), HPE_SUCCESS);
    unsigned top = 0, left = 0, bottom = 0, right = 0;
    ASSERT_EQ(fresh.GetOverSprays(&top, &left, &bottom, &right), HPE_SUCCESS);
    EXPECT_EQ(top, c.top) << c.id;
    EXPECT_EQ(left, c.left) << c.id;
    EXPECT_EQ(bottom, c.bottom) << c.id;
    EXPECT_EQ(right, c.right) << c.id;
  }
}

// The cases the descriptor choice turns on, each through the engine's
// three page checks of the real object. Formats 1 and 4 are contone input,
// which the halftoning brings to the mode's grid whatever it is.
TEST_F(QuessaPss, JobCasesChooseTheirDescriptorsAndCartridges) {
  struct Case {
    const char* what;
    unsigned id;
    unsigned quality;  // requested
    unsigned media;
    unsigned paper;
    unsigned colour;  // colour content
    unsigned intent;
    unsigned format;
    tagHPECartridgeType slot2;
    unsigned descriptor, slot1Type, slot2Type, fadeK;
  };
  const Case cases[] = {
      {"colour and black, normal, plain", 142, 2, 1, 1, 2, 2, 1, CT_K, 127, 4, 3, 1},
      {"the same on envelopes drops black", 142, 2, 1, 3, 2, 2, 1, CT_K, 130, 4, 1, 0},
      {"colour content 1 on plain prints black alone", 142, 2, 1, 1, 1, 2, 1, CT_K, 123, 1, 3, 1},
      {"quick on plain", 142, 1, 1, 1, 2, 2, 1, CT_K, 126, 4, 3, 1},
      {"quick on plain for printer 266", 266, 1, 1, 1, 2, 2, 1, CT_K, 4, 4, 3, 1},
      {"better transparency, photo, selector", 142, 3, 4, 1, 2, 1, 4, CT_K, 66, 4, 3, 1},
      {"better transparency, photo, selector, G1", 185, 3, 4, 1, 2, 1, 4, CT_K, 125, 4, 3, 1},
      {"better transparency, photo, no selector", 142, 3, 4, 1, 2, 1, 1, CT_K, 65, 4, 3, 0},
      {"better transparency, photo, no selector, G1", 185, 3, 4, 1, 2, 1, 1, CT_K, 93, 4, 3, 0},
      {"glossy best, sub-family 30, black", 185, 4, 3, 1, 2, 2, 1, CT_K, 80, 4, 3, 0},
      {"glossy best, sub-family 30, photo", 185, 4, 3, 1, 2, 2, 1, CT_Kcm, 85, 4, 2, 1},
      {"glossy best, sub-family 5, black", 142, 4, 3, 1, 2, 2, 1, CT_K, 119, 4, 3, 0},
      {"glossy best, sub-family 5, photo", 142, 4, 3, 1, 2, 2, 1, CT_Kcm, 120, 4, 2, 1},
      {"iron-on, better", 142, 3, 5, 1, 2, 2, 1, CT_K, 65, 4, 3, 0},
      {"iron-on, better, G1", 185, 3, 5, 1, 2, 2, 1, CT_K, 93, 4, 3, 0},
      {"automatic quality is normal", 142, 5, 3, 1, 2, 2, 1, CT_K, 81, 4, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPSS fresh;
    Printer& p = printer;
    PrintJob& j = job;
    p.m_Cartridge.m_eSlot1CartridgeType = CT_CMY;
    p.m_Cartridge.m_fSlot1UseCartridge = 1;
    p.m_Cartridge.m_fSlot2UseCartridge = 1;
    p.m_b4PrinterID = c.id;
    p.m_Media.m_eMediaType = p.m_Media.m_eRawMediaType = static_cast<tagHPEMediaType>(c.media);
    p.m_Media.m_ePaperCharacteristics = static_cast<tagHPEPaperCharacteristicsType>(c.paper);
    p.m_Cartridge.m_eSlot2CartridgeType = c.slot2;
    j.m_eRequestedPrintQuality = static_cast<tagHPEOutputPrintQualityType>(c.quality);
    j.m_eColorContent = static_cast<tagHPEcolorContentType>(c.colour);
    j.m_ePageIntent = static_cast<tagHPEPageIntentType>(c.intent);
    j.m_eHPERasterFormat = static_cast<tagHPERasterFormatType>(c.format);
    // Input resolutions the page checks take at each quality.
    const unsigned q = c.quality == 5 ? 2 : c.quality;
    j.m_b4HorizontalInputResolution = j.m_b4VerticalInputResolution = q == 1 ? 300 : 600;
    fresh.SetPrinter(&p);
    fresh.SetPrintJob(&j);
    tagHPEStatus s = fresh.MapRequestedPrintQuality();
    if (s == HPE_SUCCESS) s = fresh.VerifyPrinterSettings();
    if (s == HPE_SUCCESS) s = fresh.VerifyJobSettings();
    ASSERT_EQ(s, HPE_SUCCESS);
    VCOM::PROPERTIES d;
    fresh.GetBinaryCMYKDescriptor(&d);
    unsigned v = 0;
    d.GetProperty("CMYKBinaryDescriptor", &v, 0u);
    EXPECT_EQ(v, c.descriptor);
    d.GetProperty("Slot1Type", &v, 0u);
    EXPECT_EQ(v, c.slot1Type);
    d.GetProperty("Slot2Type", &v, 0u);
    EXPECT_EQ(v, c.slot2Type);
    unsigned fadeK = 9;
    fresh.GetFadeKEdgeToEdgeOption(&fadeK);
    EXPECT_EQ(fadeK, c.fadeK);
  }
}

// Pre-separated lines reach the mode as they come, one line a row and one
// dot a column of the mode's input grid: a binary job whose lines per inch
// differ from the chosen mode's is refused (15) rather than printed
// squeezed, one whose dots per inch across differ (its lines matching) is
// refused (14) rather than printed twice or half as wide; a contone job is
// brought to the grid by the halftoning and passes.
TEST_F(QuessaPss, BinaryJobsOnAnotherGridThanTheModeAreRefused) {
  struct Case {
    const char* what;
    unsigned id, quality, media, format, horizontal, vertical;
    unsigned descriptor;
    tagHPEStatus status;
  };
  const Case cases[] = {
      {"normal, plain: 1200 lines a mode, 600 the job", 142, 2, 1, 11, 600, 600, 127, HPE_INVALID_VERTICAL_RESOLUTION},
      {"the same job in contone", 142, 2, 1, 1, 600, 600, 127, HPE_SUCCESS},
      {"quick, plain: 600 lines both", 142, 1, 1, 11, 300, 600, 126, HPE_SUCCESS},
      {"quick, plain: 300 lines the job", 142, 1, 1, 11, 300, 300, 126, HPE_INVALID_VERTICAL_RESOLUTION},
      {"quick, plain, printer 266: 300 lines both", 266, 1, 1, 11, 300, 300, 4, HPE_SUCCESS},
      {"better, plain: 1200 lines both", 142, 3, 1, 11, 1200, 1200, 128, HPE_SUCCESS},
      {"better, glossy, sub-family 5: 2400 lines a mode", 142, 3, 3, 11, 1200, 1200, 81,
       HPE_INVALID_VERTICAL_RESOLUTION},
      {"quick, plain: 300 dots across a mode, 600 the job", 142, 1, 1, 11, 600, 600, 126,
       HPE_INVALID_HORIZONTAL_RESOLUTION},
      {"quick, plain, printer 266: 300 dots across a mode, 600 the job", 266, 1, 1, 11, 600, 300, 4,
       HPE_INVALID_HORIZONTAL_RESOLUTION},
      {"better, coated: 2400 dots across a mode, 1200 the job", 142, 3, 2, 11, 1200, 1200, 66,
       HPE_INVALID_HORIZONTAL_RESOLUTION},
      {"best, coated: 2400 dots across both", 142, 4, 2, 11, 2400, 1200, 66, HPE_SUCCESS},
      {"best, plain: 1200 dots across a mode, 2400 the job", 142, 4, 1, 11, 2400, 1200, 128,
       HPE_INVALID_HORIZONTAL_RESOLUTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPSS fresh;
    printer.m_b4PrinterID = c.id;
    printer.m_Media.m_eMediaType = printer.m_Media.m_eRawMediaType = static_cast<tagHPEMediaType>(c.media);
    job.m_eRequestedPrintQuality = static_cast<tagHPEOutputPrintQualityType>(c.quality);
    job.m_eHPERasterFormat = static_cast<tagHPERasterFormatType>(c.format);
    job.m_b4HorizontalInputResolution = c.horizontal;
    job.m_b4VerticalInputResolution = c.vertical;
    fresh.SetPrinter(&printer);
    fresh.SetPrintJob(&job);
    tagHPEStatus s = fresh.MapRequestedPrintQuality();
    if (s == HPE_SUCCESS) s = fresh.VerifyPrinterSettings();
    if (s == HPE_SUCCESS) s = fresh.VerifyJobSettings();
    EXPECT_EQ(s, c.status);
    VCOM::PROPERTIES d;
    fresh.GetBinaryCMYKDescriptor(&d);
    unsigned v = 0;
    d.GetProperty("CMYKBinaryDescriptor", &v, 0u);
    EXPECT_EQ(v, c.descriptor);
  }
}

TEST_F(QuessaPss, UseFlagsNormaliseTheCartridgesForTheNextCallToo) {
  job.m_ePrintQuality = PQ_NORMAL;
  // An empty slot 1 in use counts as the colour cartridge.
  Cartridges(CT_NONE, 1, CT_K, 1);
  pss.GenerateBinaryCMYKDescriptor();
  EXPECT_EQ(Descriptor(), 127u);
  EXPECT_EQ(pss.m_eSlot1CartridgeType, CT_CMY);
  // A slot whose use flag is 0 counts as none, whatever it holds, and the
  // normalised type is what the next call starts from.
  pss.m_fSlot1UseCartridge = 0;
  pss.GenerateBinaryCMYKDescriptor();
  EXPECT_EQ(Descriptor(), 123u);
  EXPECT_EQ(pss.m_eSlot1CartridgeType, CT_NONE);
  pss.m_fSlot1UseCartridge = 2;  // in use, yet not the flag value that fills an empty slot
  pss.GenerateBinaryCMYKDescriptor();
  EXPECT_EQ(Descriptor(), 123u);
  // No cartridge at all, or the photo cartridge alone: no mode.
  Cartridges(CT_NONE, 0, CT_NONE, 0);
  pss.GenerateBinaryCMYKDescriptor();
  EXPECT_EQ(Descriptor(), 1u);
  Cartridges(CT_NONE, 0, CT_Kcm, 1);
  pss.GenerateBinaryCMYKDescriptor();
  EXPECT_EQ(Descriptor(), 1u);
  EXPECT_EQ(Descriptor("Slot2Type"), 1u);
}

TEST_F(QuessaPss, NoModeWithoutRecordsOrOutsideTheQualitiesAndMedia) {
  TestPSS detached;
  detached.GenerateBinaryCMYKDescriptor();
  VCOM::PROPERTIES d;
  detached.GetBinaryCMYKDescriptor(&d);
  unsigned v = 0;
  d.GetProperty("CMYKBinaryDescriptor", &v, 0u);
  EXPECT_EQ(v, 1u);
  EXPECT_EQ(detached.VerifyJobSettings(), HPE_FAILED);
  Cartridges(CT_CMY, 1, CT_K, 1);
  for (unsigned media : {7u, 10u, 18u}) {
    job.m_ePrintQuality = PQ_NORMAL;
    printer.m_Media.m_eMediaType = static_cast<tagHPEMediaType>(media);
    pss.GenerateBinaryCMYKDescriptor();
    EXPECT_EQ(Descriptor(), 1u) << media;
  }
  printer.m_Media.m_eMediaType = MT_PLAIN;
  job.m_ePrintQuality = PQ_NOT_SET;
  pss.GenerateBinaryCMYKDescriptor();
  EXPECT_EQ(Descriptor(), 1u);
}

}  // namespace
}  // namespace quessatest
