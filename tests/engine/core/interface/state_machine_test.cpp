// Every exported call in every engine state, from one table: the call is
// accepted (0) exactly in the states the interface lists and refused with 4
// in all others; a null handle gives 43 from every call that returns a status.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace enginetest {
namespace {

using Call = std::function<tagHPEStatus(HPEHandle)>;

// One table row: an exported call, the states in which it must return HPE_SUCCESS, and the status
// it must return in every other state.
struct Row {
  const char* name;
  Call call;
  std::set<int> accepted;  // states in which the call gives 0
  tagHPEStatus refused;    // what it gives in the others
};

// These are exactly the states Reach can build; there is no state 6 in the table.
const std::set<int> kAll = {0, 1, 2, 3, 4, 5, 7};
// Setters are accepted before a page starts or after one ends (2, 5, 7), and refused before a
// document is open (0, 1) and inside a page (3, 4).
const std::set<int> kSetter = {2, 5, 7};
// Every state from an opened document onward.
const std::set<int> kDocumentOpen = {2, 3, 4, 5, 7};

// Global buffers let the captureless lambdas pass real data: two CoCo bytes, and the 24-byte line
// handed to HPESendBand.
uint8_t g_block[2] = {1, 2};
std::vector<uint8_t> g_line(24, 0);

// Built anew on each call; both table tests walk the same rows.
std::vector<Row> Rows() {
  std::vector<Row> rows = {
      {"HPEInitialize", [](HPEHandle h) { return HPEInitialize(h, "/nonexistent/m", "/nonexistent/h", "/nonexistent/c"); },
       {0}, HPE_INVALID_STATE},
      {"HPEStartPage", [](HPEHandle h) { return HPEStartPage(h); }, {5, 7}, HPE_INVALID_STATE},
      {"HPESendBand without bytes", [](HPEHandle h) { return HPESendBand(h, 0, 0, 0, 0, 0, nullptr); }, {3, 4},
       HPE_INVALID_STATE},
      // Outside a page the line buffer is empty, so any bytes are too many.
      {"HPESendBand with a line", [](HPEHandle h) { return HPESendBand(h, 0, 0, 1, 8, 24, g_line.data()); }, {3, 4},
       HPE_INVALID_VALUE},
      {"HPEEndPage", [](HPEHandle h) { return HPEEndPage(h, 0); }, {3, 4}, HPE_INVALID_STATE},
      {"HPEEndDoc", [](HPEHandle h) { return HPEEndDoc(h, 0); }, {2, 5, 7}, HPE_INVALID_STATE},
      {"ValidateProperties", [](HPEHandle h) { return ValidateProperties(h); }, kDocumentOpen, HPE_INVALID_STATE},
      {"GetDropCounts", [](HPEHandle h) { tagDropCounts d; return GetDropCounts(h, &d); }, kDocumentOpen,
       HPE_INVALID_STATE},
      {"SetPipefilePath", [](HPEHandle h) { return SetPipefilePath(h, "/nonexistent/"); }, kAll, HPE_SUCCESS},
      {"SetCocoBinPathName", [](HPEHandle h) { return SetCocoBinPathName(h, "/x/coco.lut"); }, kSetter,
       HPE_INVALID_STATE},
      {"GetCocoBinPathName", [](HPEHandle h) { char* p; return GetCocoBinPathName(h, &p); }, kAll, HPE_SUCCESS},
      {"SetInputResolution", [](HPEHandle h) { return SetInputResolution(h, IR_VERTICAL, 300); }, kSetter,
       HPE_INVALID_STATE},
      {"GetInputResolution", [](HPEHandle h) { uint32_t v; return GetInputResolution(h, IR_VERTICAL, &v); }, kAll,
       HPE_SUCCESS},
      {"SetAlignmentInformation", [](HPEHandle h) { return SetAlignmentInformation(h, tagHPEAlignmentFieldType(36), 5); },
       kSetter, HPE_INVALID_STATE},
      {"GetAlignmentInformation",
       [](HPEHandle h) { uint32_t v; return GetAlignmentInformation(h, tagHPEAlignmentFieldType(36), &v); }, kAll,
       HPE_SUCCESS},
      {"SetInstalledCartridge", [](HPEHandle h) { return SetInstalledCartridge(h, CL_SLOT2, CT_K, 1); }, kSetter,
       HPE_INVALID_STATE},
      {"GetInstalledCartridge",
       [](HPEHandle h) { tagHPECartridgeType t; uint32_t u; return GetInstalledCartridge(h, CL_SLOT2, &t, &u); }, kAll,
       HPE_SUCCESS},
      {"SetPrintheadCoCoData", [](HPEHandle h) { return SetPrintheadCoCoData(h, CT_CMY, g_block, 2); }, kSetter,
       HPE_INVALID_STATE},
      {"GetPrintheadCoCoData",
       [](HPEHandle h) { uint8_t* d; uint32_t n; return GetPrintheadCoCoData(h, CT_Kcm, &d, &n); }, kAll, HPE_SUCCESS},
      {"SetPrinterSerialNumber", [](HPEHandle h) { return SetPrinterSerialNumber(h, "SN42"); }, kSetter,
       HPE_INVALID_STATE},
      {"GetPrinterSerialNumber", [](HPEHandle h) { char* p; return GetPrinterSerialNumber(h, &p); }, kAll,
       HPE_SUCCESS},
  };
  // One valid value per simple Set/Get pair.
#define VSD_PAIR(Name, Type, value)                                                                          \
  rows.push_back({"Set" #Name, [](HPEHandle h) { return Set##Name(h, static_cast<Type>(value)); }, kSetter,  \
                  HPE_INVALID_STATE});                                                                       \
  rows.push_back({"Get" #Name, [](HPEHandle h) { Type v; return Get##Name(h, &v); }, kAll, HPE_SUCCESS});
  // Each pair adds two rows. The setter row is accepted in kSetter states and refused with
  // HPE_INVALID_STATE elsewhere; the getter row is accepted in every state. For example,
  // VSD_PAIR(MediaType, tagHPEMediaType, 1) adds "SetMediaType" with SetMediaType(h, 1) and
  // "GetMediaType".
  VSD_PAIR(DuplexType, tagHPEDuplexType, 1)
  VSD_PAIR(DuplexDryTimeDelay, tagHPEDuplexDryTimeDelayType, 2)
  VSD_PAIR(ImageSharpeningLevel, tagHPEImageSharpeningLevel, 12)
  VSD_PAIR(PageCharacteristics, tagPageCharacteristicsType, 9)
#if !defined(VSD_FAMILY_M)
  VSD_PAIR(SmartCopy, tagSmartCopyType, 1)
#endif
  VSD_PAIR(GrayscaleOutput, tagGrayScaleType, 0)
  VSD_PAIR(PaperCharacteristics, tagHPEPaperCharacteristicsType, 1)
  VSD_PAIR(PaperTray, tagHPEPaperTrayLocationType, 4)
  VSD_PAIR(MediaType, tagHPEMediaType, 1)
  VSD_PAIR(PhysicalWidth, uint32_t, 100)
  VSD_PAIR(PrintableWidth, uint32_t, 8)
  VSD_PAIR(PrintableHeight, uint32_t, 0)
  VSD_PAIR(TopMargin, int32_t, -3)
  VSD_PAIR(LeftMargin, int32_t, 4)
  VSD_PAIR(PageIntent, tagHPEPageIntentType, 2)
  VSD_PAIR(ColorContent, tagHPEcolorContentType, 3)
  VSD_PAIR(HalftoneAlgorithm, tagHPEHalftoneAlgorithmType, 4)
  VSD_PAIR(PrintMaximumResolution, uint32_t, 1)
  VSD_PAIR(HPERasterFormat, tagHPERasterFormatType, 1)
  VSD_PAIR(ColorPreference, tagHPEColorPreferenceType, 3)
  VSD_PAIR(OutputPrintQuality, tagHPEOutputPrintQualityType, 2)
  VSD_PAIR(EdgeToEdge, uint32_t, 0)
  VSD_PAIR(QuickPick, uint32_t, 1)
  VSD_PAIR(EdgeDetection, uint32_t, 1)
  VSD_PAIR(UseBothTrays, uint32_t, 1)
#undef VSD_PAIR
  // The paper size is set in every state from 7 on; before, its getter
  // says it was never set.
  rows.push_back({"SetPaperSize", [](HPEHandle h) { return SetPaperSize(h, 5); }, kSetter, HPE_INVALID_STATE});
  // Reach sets paper size 5 before stopping at 7, 3, 4 or 5, so only in 0, 1 and 2 does the getter
  // report it as not set.
  rows.push_back({"GetPaperSize", [](HPEHandle h) { uint32_t v; return GetPaperSize(h, &v); }, {3, 4, 5, 7},
                  kHPEStatusPaperSizeNotSet});
  return rows;
}

// Fixture that rebuilds an engine in any chosen state, so each table entry is checked on an engine
// no earlier call has touched.
class StateMachineTest : public EngineFixture {
 protected:
  // A fresh engine in the given state. A setter (the paper size) leads to 7.
  void Reach(int state) {
    // Drops the previous engine; on the first call engine_ may be null, which the null-handle test
    // shows DestroyHostPrintEngine ignores.
    DestroyHostPrintEngine(engine_);
    engine_ = CreateHostPrintEngine();
    ASSERT_NE(engine_, nullptr);
    // Each state is reached by continuing the steps of the one before it. The order is 0 created,
    // 1 initialised, 2 document open, 7 after setters, 3 page started, 4 after an empty band, 5
    // page ended, so 7 comes before 3.
    if (state == 0) return;
    ASSERT_EQ(HPEInitialize(engine_, mech_.c_str(), head_.c_str(), common_.c_str()), HPE_SUCCESS);
    if (state == 1) return;
    ASSERT_EQ(StartDoc(), HPE_SUCCESS);
    if (state == 2) return;
    ASSERT_EQ(SetHPERasterFormat(engine_, RF_RGBCONTONE_RGBRGB), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(engine_, 8), HPE_SUCCESS);
    ASSERT_EQ(SetPaperSize(engine_, 5), HPE_SUCCESS);
    if (state == 7) return;
    ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
    if (state == 3) return;
    if (state == 4) {
      ASSERT_EQ(HPESendBand(engine_, 0, 0, 0, 0, 0, nullptr), HPE_SUCCESS);
      return;
    }
    ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);  // 5
  }
};

TEST_F(StateMachineTest, EveryCallInEveryState) {
  WriteConfig();
  configWritten_ = true;
  for (const Row& row : Rows()) {
    for (int state : kAll) {
      SCOPED_TRACE(std::string(row.name) + " in state " + std::to_string(state));
      Reach(state);
      // An ASSERT inside Reach leaves only Reach, so the test checks for a fatal failure here and
      // stops instead of calling into a half-built engine.
      if (HasFatalFailure()) return;
      const tagHPEStatus want = row.accepted.count(state) != 0 ? HPE_SUCCESS : row.refused;
      EXPECT_EQ(row.call(engine_), want);
    }
  }
}

// No engine or configuration is needed: every row, getters included, must return
// HPE_INVALID_HPE_POINTER (43) when the handle is null.
TEST_F(StateMachineTest, NullHandleGives43FromEveryStatusCall) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.call(nullptr), HPE_INVALID_HPE_POINTER);
  }
  EXPECT_EQ(HPEStartDoc(nullptr, reinterpret_cast<void*>(&CollectCommand), "c", nullptr, 0, 1, nullptr),
            HPE_INVALID_HPE_POINTER);
  DestroyHostPrintEngine(nullptr);  // ignored
}

TEST_F(StateMachineTest, TransitionsOfTheLifecycle) {
  WriteConfig();
  configWritten_ = true;
  Reach(2);
  EXPECT_EQ(HPEStartPage(engine_), HPE_INVALID_STATE);  // a setter must come first
  EXPECT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);        // 2 -> 1
  EXPECT_EQ(StartDoc(), HPE_SUCCESS);                   // 1 -> 2
  // Media type 99 is refused with HPE_INVALID_VALUE.
  EXPECT_EQ(SetMediaType(engine_, tagHPEMediaType(99)), HPE_INVALID_VALUE);
  EXPECT_EQ(HPEStartPage(engine_), HPE_INVALID_STATE);  // the refused value left state 2
  // A second initialisation is refused once the engine has left state 0.
  EXPECT_EQ(HPEInitialize(engine_, mech_.c_str(), head_.c_str(), common_.c_str()), HPE_INVALID_STATE);
}

// The mechanism prefix is accepted up to 541 characters and refused at 542; the printhead and
// common prefixes are accepted up to 545 and refused at 546.
TEST_F(StateMachineTest, InitialisationRefusesNullAndOverlongPrefixes) {
  const std::string longPrefix(542, 'p');  // + "pipe.dbg" is 550 characters: one too many
  const std::string fits(541, 'p');
  const std::string longHead(546, 'h'), longCommon(546, 'c'), head(545, 'h'), common(545, 'c');
  struct Case {
    const char *mech, *head, *common;
    tagHPEStatus want;
  } cases[] = {
      {nullptr, "h", "c", HPE_INVALID_MECHANISM_PREFIX},
      {"m", nullptr, "c", HPE_INVALID_PRINTHEAD_PREFIX},
      {"m", "h", nullptr, HPE_INVALID_COMMON_PREFIX},
      {longPrefix.c_str(), "h", "c", HPE_INVALID_MECHANISM_PREFIX},
      {"m", longHead.c_str(), "c", HPE_INVALID_PRINTHEAD_PREFIX},
      {"m", "h", longCommon.c_str(), HPE_INVALID_COMMON_PREFIX},
      {fits.c_str(), head.c_str(), common.c_str(), HPE_SUCCESS},
  };
  // Each case gets its own engine so a refusal cannot affect the next case.
  for (const Case& c : cases) {
    HPEHandle h = CreateHostPrintEngine();
    EXPECT_EQ(HPEInitialize(h, c.mech, c.head, c.common), c.want);
    // A refused initialisation leaves state 0: it may be tried again.
    if (c.want != HPE_SUCCESS) {
      EXPECT_EQ(HPEInitialize(h, "m", "h", "c"), HPE_SUCCESS);
    }
    DestroyHostPrintEngine(h);
  }
}

}  // namespace
}  // namespace enginetest
