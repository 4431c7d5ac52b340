// Job and page setters: accepted ranges (with this family's differences),
// refused values that change nothing, the media-type mapping, the
// configuration overrides, the colour-correction blocks, the texts, and the
// getters' special results.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FamilySettings.h"
#include "EngineFixture.h"

namespace enginetest {
namespace {

class SettingsTest : public EngineFixture {
 protected:
  // Writes the configuration (empty by default), creates the engine and opens a document, since
  // setters such as SetPaperSize are refused with no document open.
  void Open(const std::string& configuration = "") {
    WriteConfig(configuration);
    configWritten_ = true;
    Init();
    ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  }
};

// True for a family without smart copy; it selects that family's narrower limits and its own
// media-type results.
constexpr bool kM = !vsd::family::kHasSmartCopy;

// A ranged setter: the first and last accepted values and the refused ones
// around them; a refused value leaves the stored one.
struct RangeCase {
  const char* name;
  // Takes the value as uint32_t so that the enumeration types of all setters fit one table.
  tagHPEStatus (*set)(HPEHandle, uint32_t);
  // Checks the getter's status itself and returns the stored value.
  uint32_t (*get)(HPEHandle);
  uint32_t low, high;
};

// Builds a RangeCase from captureless lambdas that convert to and from Type; because they capture
// nothing they convert to the plain function pointers in the struct.
#define VSD_RANGE(Name, Type, low, high)                                                   \
  RangeCase {                                                                            \
    #Name, [](HPEHandle h, uint32_t v) { return Set##Name(h, static_cast<Type>(v)); },   \
        [](HPEHandle h) {                                                                \
          Type v{};                                                                      \
          EXPECT_EQ(Get##Name(h, &v), HPE_SUCCESS);                                      \
          return static_cast<uint32_t>(v);                                               \
        },                                                                               \
        low, high                                                                        \
  }

TEST_F(SettingsTest, RangesOfTheSetters) {
  Open();
  const RangeCase cases[] = {
      VSD_RANGE(DuplexType, tagHPEDuplexType, 1, 3),
      VSD_RANGE(DuplexDryTimeDelay, tagHPEDuplexDryTimeDelayType, 1, kM ? 2 : 3),
      VSD_RANGE(ImageSharpeningLevel, tagHPEImageSharpeningLevel, 1, 12),
      VSD_RANGE(PaperCharacteristics, tagHPEPaperCharacteristicsType, 1, 20),
      VSD_RANGE(PaperTray, tagHPEPaperTrayLocationType, 1, 4),
      VSD_RANGE(PageIntent, tagHPEPageIntentType, 1, kM ? 2 : 3),
      VSD_RANGE(ColorContent, tagHPEcolorContentType, 1, 3),
      VSD_RANGE(HalftoneAlgorithm, tagHPEHalftoneAlgorithmType, 1, 4),
      VSD_RANGE(HPERasterFormat, tagHPERasterFormatType, 1, 27),
      VSD_RANGE(ColorPreference, tagHPEColorPreferenceType, 1, 3),
      VSD_RANGE(OutputPrintQuality, tagHPEOutputPrintQualityType, 1, 5),
  };
  // For each setter: store low, store high, then try three bad values. Each bad value must be
  // refused and leave high stored. For example, DuplexType refuses 0, 4 and 0xFFFFFFFF and keeps
  // 3.
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.set(engine_, c.low), HPE_SUCCESS);
    EXPECT_EQ(c.get(engine_), c.low);
    EXPECT_EQ(c.set(engine_, c.high), HPE_SUCCESS);
    EXPECT_EQ(c.get(engine_), c.high);
    for (uint32_t bad : {0u, c.high + 1, 0xFFFFFFFFu}) {  // -1 is refused as a large unsigned value
      EXPECT_EQ(c.set(engine_, bad), HPE_INVALID_VALUE);
      EXPECT_EQ(c.get(engine_), c.high);
    }
  }
}

// Widths refuse 0, but the height accepts 0. Page characteristics, grayscale and smart copy accept
// any number, and a negative top margin is kept as it is.
TEST_F(SettingsTest, UncheckedValuesAndWidths) {
  Open();
  EXPECT_EQ(SetPrintableWidth(engine_, 0), HPE_INVALID_VALUE);
  EXPECT_EQ(SetPhysicalWidth(engine_, 0), HPE_INVALID_VALUE);
  EXPECT_EQ(SetPrintableHeight(engine_, 0), HPE_SUCCESS);
  EXPECT_EQ(SetPageCharacteristics(engine_, tagPageCharacteristicsType(12345)), HPE_SUCCESS);
  EXPECT_EQ(SetGrayscaleOutput(engine_, tagGrayScaleType(77)), HPE_SUCCESS);
  EXPECT_EQ(SetTopMargin(engine_, -20), HPE_SUCCESS);
  int32_t top = 0;
  EXPECT_EQ(GetTopMargin(engine_, &top), HPE_SUCCESS);
  EXPECT_EQ(top, -20);
#if !defined(VSD_FAMILY_M)
  EXPECT_EQ(SetSmartCopy(engine_, tagSmartCopyType(9)), HPE_SUCCESS);
  tagSmartCopyType smart{};
  EXPECT_EQ(GetSmartCopy(engine_, &smart), HPE_SUCCESS);
  EXPECT_EQ(smart, 9u);
#endif
}

TEST_F(SettingsTest, MediaTypeMapping) {
  Open();
  // caller's value -> mapped media type; 0: refused (both fields kept).
  struct Case {
    // v is the caller's value, u the stored result on families with smart copy, and m the result
    // on the other family; 0 means the value is refused. For example, 7 becomes 3 on both, while
    // 11 becomes 1 on one and is refused on the other.
    uint32_t v, u, m;
  } cases[] = {{1, 1, 1},   {6, 6, 6},   {7, 3, 3},   {8, 3, 3},   {9, 3, 3},  {10, 10, 10},
               {11, 1, 0},  {12, 1, 0},  {13, 3, 0},  {14, 2, 0},  {15, 2, 0}, {16, 1, 0},
               {17, 1, 0},  {18, 1, 0},  {19, 0, 0},  {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    const uint32_t want = kM ? c.m : c.u;
    // A known value is stored first; since a refusal must leave 3, that is what MT_GLOSSY stores.
    ASSERT_EQ(SetMediaType(engine_, MT_GLOSSY), HPE_SUCCESS);
    EXPECT_EQ(SetMediaType(engine_, tagHPEMediaType(c.v)), want != 0 ? HPE_SUCCESS : HPE_INVALID_VALUE);
    tagHPEMediaType got{};
    EXPECT_EQ(GetMediaType(engine_, &got), HPE_SUCCESS);
    EXPECT_EQ(got, want != 0 ? want : 3u);
  }
}

TEST_F(SettingsTest, SelectorsAndTheirErrors) {
  Open();
  uint32_t v = 0;
  // Index 2 is out of range for the resolution selector, while IR_HORIZONTAL and IR_VERTICAL keep
  // separate values.
  EXPECT_EQ(SetInputResolution(engine_, tagHPEInputResolutionType(2), 600), HPE_INVALID_INDEX);
  EXPECT_EQ(SetInputResolution(engine_, IR_HORIZONTAL, 600), HPE_SUCCESS);
  EXPECT_EQ(SetInputResolution(engine_, IR_VERTICAL, 300), HPE_SUCCESS);
  EXPECT_EQ(GetInputResolution(engine_, IR_HORIZONTAL, &v), HPE_SUCCESS);
  EXPECT_EQ(v, 600u);
  EXPECT_EQ(GetInputResolution(engine_, IR_VERTICAL, &v), HPE_SUCCESS);
  EXPECT_EQ(v, 300u);
  EXPECT_EQ(GetInputResolution(engine_, tagHPEInputResolutionType(2), &v), HPE_INVALID_INDEX);

  // 36 is the last valid alignment index, and an index never set reads back as 0xFFFFFFFF.
  EXPECT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(37), 1), HPE_INVALID_INDEX);
  EXPECT_EQ(GetAlignmentInformation(engine_, tagHPEAlignmentFieldType(36), &v), HPE_SUCCESS);
  EXPECT_EQ(v, 0xFFFFFFFFu);  // never set
  EXPECT_EQ(SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(36), 9), HPE_SUCCESS);
  EXPECT_EQ(GetAlignmentInformation(engine_, tagHPEAlignmentFieldType(36), &v), HPE_SUCCESS);
  EXPECT_EQ(v, 9u);
  EXPECT_EQ(GetAlignmentInformation(engine_, tagHPEAlignmentFieldType(37), &v), HPE_INVALID_INDEX);

  tagHPECartridgeType type{};
  uint32_t use = 0;
  // A bad slot gives HPE_INVALID_INDEX and a bad cartridge type gives HPE_INVALID_VALUE. The
  // getter fails when either result pointer is null.
  EXPECT_EQ(SetInstalledCartridge(engine_, tagHPECartridgeLocationType(2), CT_K, 1), HPE_INVALID_INDEX);
  EXPECT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, tagHPECartridgeType(6), 1), HPE_INVALID_VALUE);
  EXPECT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, CT_NOT_SET, 1), HPE_INVALID_VALUE);
  EXPECT_EQ(GetInstalledCartridge(engine_, tagHPECartridgeLocationType(2), &type, &use), HPE_INVALID_INDEX);
  EXPECT_EQ(GetInstalledCartridge(engine_, CL_SLOT1, nullptr, &use), HPE_FAILED);
  EXPECT_EQ(GetInstalledCartridge(engine_, CL_SLOT1, &type, nullptr), HPE_FAILED);
  // A black cartridge on media type 10 reports no use; the stored flag stays.
  ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_K, 1), HPE_SUCCESS);
  // Media type 10 makes the black cartridge report no use.
  ASSERT_EQ(SetMediaType(engine_, tagHPEMediaType(10)), HPE_SUCCESS);
  EXPECT_EQ(GetInstalledCartridge(engine_, CL_SLOT1, &type, &use), HPE_SUCCESS);
  EXPECT_EQ(type, CT_K);
  EXPECT_EQ(use, 0u);
  // Leaving media type 10 shows that the stored flag of 1 was kept.
  ASSERT_EQ(SetMediaType(engine_, MT_PLAIN), HPE_SUCCESS);
  EXPECT_EQ(GetInstalledCartridge(engine_, CL_SLOT1, &type, &use), HPE_SUCCESS);
  EXPECT_EQ(use, 1u);
}

// Every getter refuses a null result pointer with HPE_FAILED. The colour-correction getter fails
// when either of its two pointers is null.
TEST_F(SettingsTest, GettersWithoutAResultPointerGive1) {
  Open();
  EXPECT_EQ(GetDuplexType(engine_, nullptr), HPE_FAILED);
  EXPECT_EQ(GetMediaType(engine_, nullptr), HPE_FAILED);
  EXPECT_EQ(GetPaperSize(engine_, nullptr), HPE_FAILED);
  EXPECT_EQ(GetInputResolution(engine_, IR_VERTICAL, nullptr), HPE_FAILED);
  EXPECT_EQ(GetAlignmentInformation(engine_, tagHPEAlignmentFieldType(0), nullptr), HPE_FAILED);
  EXPECT_EQ(GetPrinterSerialNumber(engine_, nullptr), HPE_FAILED);
  EXPECT_EQ(GetCocoBinPathName(engine_, nullptr), HPE_FAILED);
  EXPECT_EQ(GetDropCounts(engine_, nullptr), HPE_FAILED);
  uint8_t* d = nullptr;
  uint32_t n = 0;
  EXPECT_EQ(GetPrintheadCoCoData(engine_, CT_CMY, nullptr, &n), HPE_FAILED);
  EXPECT_EQ(GetPrintheadCoCoData(engine_, CT_CMY, &d, nullptr), HPE_FAILED);
}

TEST_F(SettingsTest, PaperSizeNeverSetAndPersistingAcrossDocuments) {
  WriteConfig();
  configWritten_ = true;
  Init();
  uint32_t v = 0;
  // Before any paper size is stored, the getter returns this special status instead of a value.
  EXPECT_EQ(GetPaperSize(engine_, &v), kHPEStatusPaperSizeNotSet);
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  ASSERT_EQ(SetPaperSize(engine_, 5), HPE_SUCCESS);
  ASSERT_EQ(SetOutputPrintQuality(engine_, PQ_BEST), HPE_SUCCESS);
  // Settings stored in one document are still in place after EndDoc and a new StartDoc.
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  EXPECT_EQ(GetPaperSize(engine_, &v), HPE_SUCCESS);
  EXPECT_EQ(v, 5u);
  tagHPEOutputPrintQualityType q{};
  EXPECT_EQ(GetOutputPrintQuality(engine_, &q), HPE_SUCCESS);
  EXPECT_EQ(q, PQ_BEST);
}

TEST_F(SettingsTest, EdgeToEdgeFollowsTheConfigurationFileAsItIsNow) {
  Open();
  uint32_t v = 9;
  ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
  EXPECT_EQ(GetEdgeToEdge(engine_, &v), HPE_SUCCESS);
  EXPECT_EQ(v, 1u);
  // key value -> what SetEdgeToEdge(1) and SetEdgeToEdge(0) store
  struct Case {
    const char* key;
    // EdgeToEdge=2 forces 0 and EdgeToEdge=1 forces 1. Any other value, such as 7, keeps the
    // caller's value.
    uint32_t forOne, forZero;
  } cases[] = {{"EdgeToEdge=2\n", 0, 0}, {"EdgeToEdge=1\n", 1, 1}, {"EdgeToEdge=7\n", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    WriteConfig(c.key);  // edited between calls: read again by the setter
    ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
    EXPECT_EQ(GetEdgeToEdge(engine_, &v), HPE_SUCCESS);
    EXPECT_EQ(v, c.forOne);
    ASSERT_EQ(SetEdgeToEdge(engine_, 0), HPE_SUCCESS);
    EXPECT_EQ(GetEdgeToEdge(engine_, &v), HPE_SUCCESS);
    EXPECT_EQ(v, c.forZero);
  }
}

TEST_F(SettingsTest, HeadsKeyForcesTheBlackCartridge) {
  struct Case {
    const char* heads;
    // The table shows that 1 and 49 turn Kcm into K, 3 and 51 turn K into Kcm, and 2 or no key
    // change nothing. CMY is stored unchanged even with Heads=1.
    tagHPECartridgeType given, stored;
  } cases[] = {
      {"Heads=1\n", CT_Kcm, CT_K},  {"Heads=49\n", CT_Kcm, CT_K},   {"Heads=3\n", CT_K, CT_Kcm},
      {"Heads=51\n", CT_K, CT_Kcm}, {"Heads=1\n", CT_CMY, CT_CMY}, {"Heads=2\n", CT_K, CT_K},
      {"", CT_Kcm, CT_Kcm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heads);
    // Each case starts a new engine with its own configuration, and that engine is destroyed at
    // the end of the case.
    Open(c.heads);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, c.given, 1), HPE_SUCCESS);
    tagHPECartridgeType type{};
    uint32_t use = 0;
    EXPECT_EQ(GetInstalledCartridge(engine_, CL_SLOT1, &type, &use), HPE_SUCCESS);
    EXPECT_EQ(type, c.stored);
    DestroyHostPrintEngine(engine_);
    engine_ = nullptr;
  }
}

TEST_F(SettingsTest, ColourCorrectionBlocks) {
  Open();
  const uint8_t colour[] = {1, 2, 3};
  const uint8_t photo[] = {9, 8};
  // A null block or a zero length fails, and cartridges K and 3 have no block and are refused by
  // index.
  EXPECT_EQ(SetPrintheadCoCoData(engine_, CT_CMY, nullptr, 3), HPE_FAILED);
  EXPECT_EQ(SetPrintheadCoCoData(engine_, CT_CMY, colour, 0), HPE_FAILED);
  EXPECT_EQ(SetPrintheadCoCoData(engine_, CT_K, colour, 3), HPE_INVALID_INDEX);
  ASSERT_EQ(SetPrintheadCoCoData(engine_, CT_CMY_PIGMENTED, colour, 3), HPE_SUCCESS);
  ASSERT_EQ(SetPrintheadCoCoData(engine_, CT_Kcm, photo, 2), HPE_SUCCESS);
  // CT_CMY and CT_CMY_PIGMENTED share one colour block, so the 2-byte write replaces the 3-byte
  // one. CT_Kcm keeps a separate block.
  ASSERT_EQ(SetPrintheadCoCoData(engine_, CT_CMY, colour, 2), HPE_SUCCESS);  // replaces the colour block
  EXPECT_EQ(SetPrintheadCoCoData(engine_, tagHPECartridgeType(3), photo, 2), HPE_INVALID_INDEX);
  uint8_t* d = nullptr;
  uint32_t n = 0;
  ASSERT_EQ(GetPrintheadCoCoData(engine_, CT_CMY_PIGMENTED, &d, &n), HPE_SUCCESS);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(std::memcmp(d, colour, 2), 0);
  EXPECT_NE(d, colour);  // a copy
  ASSERT_EQ(GetPrintheadCoCoData(engine_, CT_Kcm, &d, &n), HPE_SUCCESS);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(std::memcmp(d, photo, 2), 0);
  // CT_NONE has no block.
  EXPECT_EQ(GetPrintheadCoCoData(engine_, CT_NONE, &d, &n), HPE_INVALID_INDEX);
}

TEST_F(SettingsTest, SerialNumberAndColourCorrectionFileNames) {
  Open();
  char* text = nullptr;
  // At most 16 characters are accepted, null is refused, and a refused call keeps the stored
  // number.
  EXPECT_EQ(SetPrinterSerialNumber(engine_, "0123456789ABCDEF"), HPE_SUCCESS);  // 16
  EXPECT_EQ(SetPrinterSerialNumber(engine_, "0123456789ABCDEFG"), HPE_FAILED);  // 17
  EXPECT_EQ(SetPrinterSerialNumber(engine_, nullptr), HPE_FAILED);
  ASSERT_EQ(GetPrinterSerialNumber(engine_, &text), HPE_SUCCESS);
  EXPECT_STREQ(text, "0123456789ABCDEF");

  // The getter gives the printer record's name, empty until one is set (the
  // engine's own data file name, mechanism prefix + "coco.lut", is another).
  ASSERT_EQ(GetCocoBinPathName(engine_, &text), HPE_SUCCESS);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(SetCocoBinPathName(engine_, "/opt/x/my.lut"), HPE_SUCCESS);
  ASSERT_EQ(GetCocoBinPathName(engine_, &text), HPE_SUCCESS);
  EXPECT_STREQ(text, "/opt/x/my.lut");
  // A repeated initialisation forms the data file name again, not the record's.
  EXPECT_EQ(HPEInitialize(engine_, mech_.c_str(), head_.c_str(), common_.c_str()), HPE_INVALID_STATE);
  ASSERT_EQ(GetCocoBinPathName(engine_, &text), HPE_SUCCESS);
  // The record's name survives the refused initialisation.
  EXPECT_STREQ(text, "/opt/x/my.lut");
  // 549 characters are accepted and 550 are refused.
  const std::string fits(549, 'a'), tooLong(550, 'b');
  EXPECT_EQ(SetCocoBinPathName(engine_, tooLong.c_str()), HPE_FAILED);  // both names unchanged
  ASSERT_EQ(GetCocoBinPathName(engine_, &text), HPE_SUCCESS);
  EXPECT_STREQ(text, "/opt/x/my.lut");
  EXPECT_EQ(SetCocoBinPathName(engine_, nullptr), HPE_FAILED);
  EXPECT_EQ(SetCocoBinPathName(engine_, fits.c_str()), HPE_SUCCESS);
  ASSERT_EQ(GetCocoBinPathName(engine_, &text), HPE_SUCCESS);
  EXPECT_EQ(std::string(text), fits);
}

TEST_F(SettingsTest, DropCountsComeFromTheExitElement) {
  WriteConfig();
  configWritten_ = true;
  Init();
  tagDropCounts counts;
  // Without an open document, both drop counts and ValidateProperties are refused.
  EXPECT_EQ(GetDropCounts(engine_, &counts), HPE_INVALID_STATE);  // no document open
  EXPECT_EQ(ValidateProperties(engine_), HPE_INVALID_STATE);
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  // Filling with 0xEE proves that the getter writes every field.
  std::memset(&counts, 0xEE, sizeof counts);
  EXPECT_EQ(GetDropCounts(engine_, &counts), HPE_SUCCESS);
  // Each slot reports cartridge type 1, colour order 0 and zero counts.
  for (const tagSlotDropCounts& slot : counts.Slot) {
    EXPECT_EQ(slot.b4CartridgeType, 1u);
    EXPECT_EQ(slot.b4ColorOrderDescriptor, 0u);
    for (uint32_t d : slot.ab4DropCount) EXPECT_EQ(d, 0u);
  }
}

}  // namespace
}  // namespace enginetest
