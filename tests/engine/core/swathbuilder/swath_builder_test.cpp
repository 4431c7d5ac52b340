// The swath builder element alone: document objects made by class name and
// their failures, the page set-up it hands to the print controller and the
// print mode, the print heads and swath size it adds, raster pull-up,
// refused rasters, drop counts after every page, message forwarding and its
// factory.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/exit/EProcessedData.h"
#include "engine/core/heads/Rotator.h"
#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/shingling/ShingleManager.h"
#include "engine/core/shingling/Shingler.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QSwath.h"
#include "engine/core/swathbuilder/ESwathBuilder.h"
#include "framework/core/Pads.h"
#include "tests/engine/core/messages/MessageTestSupport.h"
#include "tests/engine/core/swathbuilder/SwathBuilderFixture.h"
#include "tests/support/ElementHarness.h"

namespace vsd::test {
namespace {

// The builder in a harness over the in-process plug-in.
struct Builder {
  // Declared before the harness, so the framework is built first and destroyed last; the harness
  // is given only its raw pointer.
  std::unique_ptr<VCOM::FRAMEWORK> framework = MakeFramework();
  ElementHarness harness{new ESwathBuilder, framework.get()};

  // A failed start is reported by EXPECT only, so the Builder still exists and the test goes on.
  Builder() { EXPECT_EQ(harness.Start(), 1); }
  // The cast holds because the harness is always given an ESwathBuilder.
  ESwathBuilder& Element() { return static_cast<ESwathBuilder&>(harness.Element()); }
  // Output 0 records everything the builder pushes out of its single source pad.
  RecordingSink& Out() { return harness.Output(0); }
  VCOM::Byte4Type Push(VCOM::QObject* m) { return harness.Push(m); }
  // A temporary from a Make helper lives until the end of the full expression, so the message
  // outlives the push.
  VCOM::Byte4Type Push(const std::unique_ptr<VCOM::QObject>& m) { return harness.Push(m.get()); }
  // Takes a named pointer of any derived message type without giving up ownership; a conversion to
  // unique_ptr<QObject> would need a move.
  template <typename T>
  VCOM::Byte4Type Push(const std::unique_ptr<T>& m) {
    return harness.Push(m.get());
  }
  // Start of document with the stand-in objects; the outputs are cleared.
  void StartDocument() {
    // Clearing the output afterwards means each test sees only what its own messages produce.
    EXPECT_EQ(Push(MakeStartDoc()), 1u);
    Out().Clear();
  }
};

// The three properties of a QError, kept as strings so that expected errors can be written as
// literals; operator<< lets gtest print a mismatch.
struct ErrorSeen {
  std::string id, name, text;
  bool operator==(const ErrorSeen& o) const { return id == o.id && name == o.name && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const ErrorSeen& e) {
  return os << "{" << e.id << ", " << e.name << ", " << e.text << "}";
}

// Errors are kept in the order they reached the sink, and every other message type is skipped. An
// empty result means no QError arrived.
std::vector<ErrorSeen> ErrorsIn(RecordingSink& sink) {
  std::vector<ErrorSeen> errors;
  for (std::size_t i = 0; i < sink.Count(); ++i)
    if (sink.Type(i) == "QError")
      errors.push_back({sink.Property(i, "ErrorID"), sink.Property(i, "EObjectName"), sink.Property(i, "ErrorString")});
  return errors;
}

// Gives the type names of all recorded messages in arrival order, so a test can check both which
// messages came out and their sequence.
std::vector<std::string> TypesIn(RecordingSink& sink) {
  std::vector<std::string> types;
  for (std::size_t i = 0; i < sink.Count(); ++i) types.push_back(sink.Type(i));
  return types;
}

// TestObjects is static state shared by every test. It is reset before each test so that a mode or
// failure flag from one test does not reach the next. failDropCounts is cleared again afterwards
// because several tests set it.
class SwathBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Default mode for every test; a test that needs another mode changes it before constructing
    // its Builder.
    TestObjects::mode = StandInMode::TwoPassColour(8);
    // Null here lets a test tell whether a print mode was made during the test itself.
    TestObjects::lastMode = nullptr;
    TestObjects::failDropCounts = false;
  }
  void TearDown() override { TestObjects::failDropCounts = false; }
};

// --- start of document ---------------------------------------------------------

TEST_F(SwathBuilderTest, StartOfDocumentCreatesTheObjectsByTheirClassNames) {
  // The texts are compared literally, exactly as the element sends them.
  const ErrorSeen object{"8", "ESwathBuilder", "Can not allocat in start document."};
  const ErrorSeen counts{"8", "ESwathBuilder", "Can not create QDropCounts object in start document."};
  // Each case names the movement and print-mode classes. Every name the framework cannot make adds
  // one object error, so two empty names give two. A failing drop-count factory gives its own
  // error. The result is 1 only when all three objects were made.
  struct Case {
    const char* movement;
    const char* printMode;
    bool failCounts;
    VCOM::Byte4Type result;
    std::vector<ErrorSeen> errors;
  } cases[] = {
      {"StandInMovement", "StandInPrintMode", false, 1, {}},
      {"NoSuchMovement", "StandInPrintMode", false, 0, {object}},
      {"StandInMovement", "NoSuchPrintMode", false, 0, {object}},
      {"", "", false, 0, {object, object}},
      {"StandInMovement", "StandInPrintMode", true, 0, {counts}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.movement) + " / " + c.printMode);
    TestObjects::failDropCounts = c.failCounts;
    // A fresh Builder per case, so no object from an earlier case is left in the element.
    Builder b;
    // Shows that start-of-document errors carry "ESwathBuilder" as their name whatever the
    // element's Name is.
    b.Element().m_Properties.SetProperty("Name", "builder");
    EXPECT_EQ(b.Push(MakeStartDoc(c.movement, c.printMode)), c.result);
    ASSERT_GE(b.Out().Count(), 1u);
    EXPECT_EQ(b.Out().Type(0), "QStartDoc");  // passed on before anything else
    EXPECT_EQ(ErrorsIn(b.Out()), c.errors);
    ESwathBuilder& e = b.Element();
    // Each document object is present exactly when its class could be made. The print controller
    // is made in every case.
    EXPECT_EQ(e.m_pMovement != nullptr, std::strcmp(c.movement, "StandInMovement") == 0);
    EXPECT_EQ(e.m_pPrintModeInfo != nullptr, std::strcmp(c.printMode, "StandInPrintMode") == 0);
    EXPECT_EQ(e.m_pDropCounts != nullptr, !c.failCounts);
    EXPECT_NE(e.m_pPrintController, nullptr);
    if (c.result == 1) {
      // The controller handed the movement object on to the print mode.
      ASSERT_NE(TestObjects::lastMode, nullptr);
      // The print mode records the movement it was handed, and it must be the same object the
      // element holds.
      EXPECT_EQ(TestObjects::lastMode->movement, e.m_pMovement);
      EXPECT_EQ(e.m_pPrintController->m_pPrintModeInfo, e.m_pPrintModeInfo);
      EXPECT_EQ(e.m_pPrintController->m_pDebugProperties, &e.m_Properties);
    }
  }
}

TEST_F(SwathBuilderTest, WithoutItsDocumentObjectsTheElementRefusesPagesAndRasters) {
  const ErrorSeen refused{"8", "ESwathBuilder", "Can not build swaths without the objects of start document."};
  for (const char* mode : {"NoSuchPrintMode", "StandInPrintMode"}) {
    SCOPED_TRACE(mode);
    Builder b;
    // Each pass lacks exactly one object: first the print mode is unknown with a good movement,
    // then the movement is unknown with a good print mode.
    const char* movement = std::strcmp(mode, "StandInPrintMode") == 0 ? "NoSuchMovement" : "StandInMovement";
    EXPECT_EQ(b.Push(MakeStartDoc(movement, mode)), 0u);
    b.Out().Clear();

    // The page is refused with 0, and QStartPage is not passed on; only the error goes out.
    EXPECT_EQ(b.Push(MakeStartPage()), 0u);
    EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QError"}));
    EXPECT_EQ(ErrorsIn(b.Out()), (std::vector<ErrorSeen>{refused}));
    b.Out().Clear();

    std::vector<VCOM::ByteType> line(24, 0xFF);
    // 24 bytes are three planes of a 64-pixel row, at 8 bytes a plane.
    EXPECT_EQ(b.Push(MakeRaster(0, line, 64)), 0u);
    EXPECT_EQ(ErrorsIn(b.Out()), (std::vector<ErrorSeen>{refused}));
    b.Out().Clear();

    // The page end still reaches the next element, with zero counts.
    EXPECT_EQ(b.Push(MakeEndPage()), 1u);
    EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QEndPage", "QDropCounts"}));
    // The drop-count message goes out with zero counts, since nothing was printed.
    EXPECT_EQ(b.Out().Property(1, "Slot1DropCount1"), "0");
    EXPECT_EQ(b.Push(std::make_unique<QEndDoc>()), 1u);
  }
}

TEST_F(SwathBuilderTest, WithoutADropCountMessageThePageEndSaysSoInsteadOfDroppingTheCounts) {
  // With drop counts failing, the document start gives 0. The page start is then refused, and the
  // page end gives 0 and sends the start-document error where QDropCounts would be.
  TestObjects::failDropCounts = true;
  Builder b;
  EXPECT_EQ(b.Push(MakeStartDoc()), 0u);
  b.Out().Clear();
  EXPECT_EQ(b.Push(MakeStartPage()), 0u);
  b.Out().Clear();
  EXPECT_EQ(b.Push(MakeEndPage()), 0u);
  EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QEndPage", "QError"}));
  EXPECT_EQ(ErrorsIn(b.Out()), (std::vector<ErrorSeen>{
                                   {"8", "ESwathBuilder", "Can not create QDropCounts object in start document."}}));
}

TEST_F(SwathBuilderTest, ASecondDocumentReplacesTheObjectsAndTheElementDeletesThem) {
  // s_iLive counts the StandInMovement objects alive at any time.
  const int before = StandInMovement::s_iLive;
  {
    Builder b;
    b.StartDocument();
    EXPECT_EQ(StandInMovement::s_iLive, before + 1);
    b.StartDocument();
    // Still one more than before after a second document, so the first movement was deleted when
    // it was replaced.
    EXPECT_EQ(StandInMovement::s_iLive, before + 1);
    EXPECT_EQ(TestObjects::lastMode, b.Element().m_pPrintModeInfo);
  }
  // Back to the count before, so destroying the element deleted the last movement.
  EXPECT_EQ(StandInMovement::s_iLive, before);
}

// --- start of page -----------------------------------------------------------------

TEST_F(SwathBuilderTest, PageSetUpReachesTheControllerAndThePrintMode) {
  Builder b;
  // The element's own Compression of 3 is set before the document, while the page asks for 2.
  b.Element().m_Properties.SetProperty("Compression", 3, "ESwathBuilder");
  b.Element().m_Properties.SetProperty("AlternateShingleMode", 0x105, "ESwathBuilder");
  b.StartDocument();
  auto page = MakeStartPage(100, 50);
  VCOM::PROPERTIES& p = page->m_Properties;
  // In the width sums, 8 is the left plus right overspray, 3 + 5. In the height sums, 3 is the top
  // plus bottom overspray, 1 + 2.
  p.SetProperty("LeftOverSprayPixels", 3);
  p.SetProperty("RightOverSprayPixels", 5);
  p.SetProperty("TopOverSprayPixels", 1);
  p.SetProperty("BottomOverSprayPixels", 2);
  p.SetProperty("HorizontalInputResolution", 300);
  p.SetProperty("VerticalInputResolution", 300);
  p.SetProperty("Compression", 2);
  p.SetProperty("NonDraftVerticalAlignment", 20);
  p.SetProperty("Slot1_Cyan_Skew", 7);
  p.SetProperty("Slot2SkewValue", 9);
  p.SetProperty("Slot2_PhotoK_Skew", 10);
  p.SetProperty("DualHeadPrinting", 1);
  p.SetProperty("EdgeToEdge", 1);
  p.SetProperty("FadeKEdgeToEdge", 1);
  p.SetProperty("MediaType", 3);
  p.SetProperty("PrintQuality", 3);
  p.SetProperty("PrinterFamily", 5);
  VCOM::PROPERTIES& d = page->m_DescriptorBlock;
  d.SetProperty("CMYKBinaryDescriptor", 42);
  d.SetProperty("FileType", 6);
  // Slot 2 type 2 gives cartridge CT_Kcm and colour order CD_Kcm.
  d.SetProperty("Slot2Type", 2);
  d.SetProperty("Slot2NumberOfPlanes", 1);
  d.SetProperty("Slot1NumPasses", 2);
  d.SetProperty("Slot2NumPasses", 4);
  d.SetProperty("Slot1HorizontalInputRes", 600);
  d.SetProperty("Slot2HorizontalInputRes", 300);
  d.SetProperty("Slot1VerticalRes", 600);
  d.SetProperty("Slot2VerticalRes", 1200);
  d.SetProperty("Slot1HorizontalRes", 1200);
  d.SetProperty("Slot2VerticalInputRes", 300);
  EXPECT_EQ(b.Push(page), 1u);

  ESwathBuilder& e = b.Element();
  StandInPrintMode& mode = *TestObjects::lastMode;
  // Widths: 100 * 600 / 300 + 8 * 600 / 300 = 216 pixels (27 bytes) and
  // 100 + 8 = 108 pixels (14 bytes). Heights: 50 * 600 / 300 + 3 * 600 / 300
  // = 106, and 50 * 1200 / 300 + 3 * 1200 / 300 = 212 for slot 2, the page's.
  EXPECT_EQ(e.m_ab4SlotRowBytes[0], 27u);
  // A partial byte counts as whole: (108 + 7) / 8 = 14.
  EXPECT_EQ(e.m_ab4SlotRowBytes[1], 14u);
  // The third slot holds nothing on this page.
  EXPECT_EQ(e.m_ab4SlotRowBytes[2], 0u);
  // The row limit is the larger slot height, 212 from slot 2 rather than 106 from slot 1. The
  // print mode is told the same 212.
  EXPECT_EQ(e.m_b4RowLimit, 212u);
  EXPECT_EQ(mode.setModePageRows, 212u);
  // A page line is three slot-1 planes of 27 bytes plus one slot-2 plane of 14, giving 95 bytes.
  EXPECT_EQ(e.m_b4PageLineBytes, 3u * 27 + 14);
  // Descriptor, field by field.
  const tagBinaryDescriptorInfo& info = mode.setModeInfo;
  EXPECT_EQ(static_cast<int>(info.CMYKBinaryDescriptor), 42);
  EXPECT_EQ(info.FileType, 6);
  // Slot1Type is not set on this page's descriptor and comes out as CT_CMY.
  EXPECT_EQ(info.Slot1Type, CT_CMY);
  EXPECT_EQ(info.Slot2Type, CT_Kcm);
  EXPECT_EQ(info.Slot1NumberOfPlanes, 3);
  EXPECT_EQ(info.Slot2NumberOfPlanes, 1);
  EXPECT_EQ(info.Slot1NumPasses, 2);
  EXPECT_EQ(info.Slot2NumPasses, 4);
  EXPECT_EQ(info.Slot1VerticalRes, 600u);
  EXPECT_EQ(info.Slot2VerticalRes, 1200u);
  EXPECT_EQ(info.Slot1HorizontalRes, 1200u);
  EXPECT_EQ(info.Slot2HorizontalRes, 600u);
  EXPECT_EQ(info.Slot1VerticalInputRes, 600u);
  EXPECT_EQ(info.Slot2VerticalInputRes, 300u);
  EXPECT_EQ(info.Slot1HorizontalInputRes, 600u);
  EXPECT_EQ(info.Slot2HorizontalInputRes, 300u);
  // Page values: the photo cartridge takes its skew from "Slot2_PhotoK_Skew";
  // (20 + 4) >> 3 = 3; the element's own "Compression" wins; the low 8 bits
  // of 0x105.
  EXPECT_EQ(mode.skewAdjust[0], 7);
  EXPECT_EQ(mode.skewAdjust[1], 10);
  EXPECT_EQ(mode.setModeVerticalAdjust, 3);
  EXPECT_EQ(static_cast<int>(mode.setModeCompression), 3);
  EXPECT_EQ(mode.setModeAlternate, 5);
  EXPECT_EQ(mode.setModeDualHead, 1u);
  EXPECT_EQ(mode.setModeEdgeToEdge, 1u);
  EXPECT_EQ(mode.setModeMedia, MT_GLOSSY);
  EXPECT_EQ(mode.family, 5u);
  // EdgeToEdge together with FadeKEdgeToEdge reaches the controller as its fade flag.
  EXPECT_EQ(e.m_pPrintController->m_fFadeK, 1u);
  EXPECT_EQ(e.m_pPrintController->m_b2LeftOverSpray, 3);
  EXPECT_EQ(e.m_pPrintController->m_b2RightOverSpray, 5);
  // Quality and media are kept on the element exactly as the page gives them.
  EXPECT_EQ(e.m_ePrintQuality, 3u);
  EXPECT_EQ(e.m_eMediaType, 3u);
  EXPECT_EQ(e.m_aeSlotCartridge[0], CT_CMY);
  EXPECT_EQ(e.m_aeSlotCartridge[1], CT_Kcm);
  EXPECT_EQ(e.m_aeSlotColorOrder[0], CD_CMY);
  EXPECT_EQ(e.m_aeSlotColorOrder[1], CD_Kcm);
}

TEST_F(SwathBuilderTest, SkewValueOfSlotTwoComesFromItsCartridgeType) {
  // Slot 2 of type 2 takes the photo skew of 10; every other type takes Slot2SkewValue, 9. The
  // colour order is Kcm for 2, K for 3 and CMY for 4; types 1 and 5 get none.
  struct Case {
    int slot2Type;
    VCOM::Byte2Type skew;
    tagHPEColorOrderDescriptorType order;
  } cases[] = {{2, 10, CD_Kcm}, {3, 9, CD_K}, {1, 9, CD_NONE}, {4, 9, CD_CMY}, {5, 9, CD_NONE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot2Type);
    Builder b;
    b.StartDocument();
    auto page = MakeStartPage();
    page->m_Properties.SetProperty("Slot2SkewValue", 9);
    page->m_Properties.SetProperty("Slot2_PhotoK_Skew", 10);
    page->m_DescriptorBlock.SetProperty("Slot2Type", c.slot2Type);
    EXPECT_EQ(b.Push(page), 1u);
    EXPECT_EQ(TestObjects::lastMode->skewAdjust[1], c.skew);
    EXPECT_EQ(b.Element().m_aeSlotColorOrder[1], c.order);
  }
}

TEST_F(SwathBuilderTest, BidirectionalAlignmentByFamilyQualityAndMedia) {
  using Row = std::vector<VCOM::Byte2Type>;
  // For family 2, best quality, or better quality on glossy media, takes the Best_Bidi values (31
  // to 33 and 41, 42, 41). Otherwise the NonDraft values are used (11 to 13 and 21 to 23). A black
  // slot 2 repeats 21 three times. The far rows equal the near rows, and both printhead heights
  // are read.
  struct Case {
    const char* what;
    int family, quality, media, slot2Type, slot1HInRes;
    Row near1, near2, far1, far2;
    VCOM::Byte2Type heights[2];
  } cases[] = {
      {"normal", 2, 2, 1, 2, 600, {11, 12, 13}, {21, 22, 23}, {11, 12, 13}, {21, 22, 23}, {70, 80}},
      {"best", 2, 4, 1, 2, 600, {31, 32, 33}, {41, 42, 41}, {31, 32, 33}, {41, 42, 41}, {70, 80}},
      {"better on glossy", 2, 3, 3, 2, 600, {31, 32, 33}, {41, 42, 41}, {31, 32, 33}, {41, 42, 41}, {70, 80}},
      {"better on glossy, black slot 2", 2, 3, 3, 3, 600, {31, 32, 33}, {21, 21, 21}, {31, 32, 33}, {21, 21, 21},
       {70, 80}},
      {"better on plain", 2, 3, 1, 2, 600, {11, 12, 13}, {21, 22, 23}, {11, 12, 13}, {21, 22, 23}, {70, 80}},
      {"normal, black slot 2", 2, 2, 1, 3, 600, {11, 12, 13}, {21, 21, 21}, {11, 12, 13}, {21, 21, 21}, {70, 80}},
      // Family 4: one value per slot; the far values stay for a slot that is
      // not black and not at 300 dpi; no head heights are read.
      {"family 4", 4, 4, 3, 3, 600, {11, 11, 11}, {21, 21, 21}, {51, 51, 51}, {21, 21, 21}, {0, 0}},
      {"family 4, photo slot 2", 4, 2, 1, 2, 600, {11, 11, 11}, {21, 21, 21}, {51, 51, 51}, {61, 61, 61}, {0, 0}},
      {"family 4, 300 dpi", 4, 2, 1, 2, 300, {11, 11, 11}, {21, 21, 21}, {11, 11, 11}, {61, 61, 61}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    b.StartDocument();
    auto page = MakeStartPage();
    VCOM::PROPERTIES& p = page->m_Properties;
    // Each property has its own number, so an output value shows which property it came from. 91
    // and 92 appear in no expected row, so the slot-2 cyan properties are not read in any of these
    // cases.
    const std::pair<const char*, int> values[] = {
        {"Slot1NonDraftBidiAlignment", 11}, {"Slot1_Magenta_NonDraft_Bidi", 12}, {"Slot1_Yellow_NonDraft_Bidi", 13},
        {"Slot2NonDraftBidiAlignment", 21}, {"Slot2_Magenta_NonDraft_Bidi", 22}, {"Slot2_Yellow_NonDraft_Bidi", 23},
        {"Slot1_Cyan_Best_Bidi", 31},       {"Slot1_Magenta_Best_Bidi", 32},     {"Slot1_Yellow_Best_Bidi", 33},
        {"Slot2_Photo_Cyan_Best_Bidi", 41}, {"Slot2_PhotoK_Best_Bidi", 42},      {"Slot1_NonDraft_Bidi_Far", 51},
        {"Slot2_NonDraft_Bidi_Far", 61},    {"Slot1_Color_Printhead_Height", 70}, {"Slot2_Color_Printhead_Height", 80},
        {"Slot2_Cyan_Best_Bidi", 91},       {"Slot2_Cyan_NonDraft_Bidi", 92}};
    for (const auto& v : values) p.SetProperty(v.first, v.second);
    p.SetProperty("PrinterFamily", c.family);
    p.SetProperty("PrintQuality", c.quality);
    p.SetProperty("MediaType", c.media);
    page->m_DescriptorBlock.SetProperty("Slot2Type", c.slot2Type);
    page->m_DescriptorBlock.SetProperty("Slot1HorizontalInputRes", c.slot1HInRes);
    EXPECT_EQ(b.Push(page), 1u);
    StandInPrintMode& mode = *TestObjects::lastMode;
    // Three values per slot are read from each alignment row the print mode received.
    EXPECT_EQ(Row(mode.bidi[0], mode.bidi[0] + 3), c.near1);
    EXPECT_EQ(Row(mode.bidi[1], mode.bidi[1] + 3), c.near2);
    EXPECT_EQ(Row(mode.farBidi[0], mode.farBidi[0] + 3), c.far1);
    EXPECT_EQ(Row(mode.farBidi[1], mode.farBidi[1] + 3), c.far2);
    EXPECT_EQ(mode.setModeHeights[0], c.heights[0]);
    EXPECT_EQ(mode.setModeHeights[1], c.heights[1]);
  }
}

// The print mode's nozzle offset adjustments, all different.
class OffsetPrintMode : public StandInPrintMode {
 public:
  using StandInPrintMode::StandInPrintMode;
  // Eight different values, including -32768, the lowest int16, so a swapped pair or a lost sign
  // shows in the QSwathSize properties.
  void GetNozzleOffsets(std::int16_t* a, std::int16_t* b, std::int16_t* c, std::int16_t* d, std::int16_t* e,
                        std::int16_t* f, std::int16_t* g, std::int16_t* h) override {
    *a = 1, *b = -2, *c = 3, *d = -4, *e = 5, *f = -6, *g = 7, *h = -32768;
  }
};

TEST_F(SwathBuilderTest, StartOfPageCarriesThePrintHeadsAndIsFollowedByTheSwathSize) {
  Builder b;
  b.StartDocument();
  // Replace the print mode by one with nozzle offsets (the element owns it).
  delete b.Element().m_pPrintModeInfo;
  // The replacement is built from the current TestObjects mode, so it has the same heads and
  // passes as the mode it replaces.
  auto* mode = new OffsetPrintMode(TestObjects::mode);
  b.Element().m_pPrintModeInfo = mode;
  // The controller keeps its own print-mode pointer, so it is restarted with the replacement, the
  // element's send-swath object and its movement.
  b.Element().m_pPrintController->StartDocument(&b.Element().m_SendSwath, mode, b.Element().m_pMovement);

  EXPECT_EQ(b.Push(MakeStartPage(64, 16)), 1u);
  // The swath size follows the forwarded page start, and nothing else comes between them.
  ASSERT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QStartPage", "QSwathSize"}));
  Printhead* heads[2] = {};
  mode->GetPrintheads(heads);
  ASSERT_NE(heads[0], nullptr);
  ASSERT_NE(heads[1], nullptr);
  for (int s = 0; s < 2; ++s) {
    void* seen = nullptr;
    // The recorded copy of QStartPage carries each slot's head as a pointer property, compared
    // here by address with the heads the mode gives.
    EXPECT_EQ(b.Out().At(0).copy->m_Properties.GetProperty(s == 0 ? "Slot1PrintHead" : "Slot2PrintHead", &seen,
                                                            nullptr),
              1);
    EXPECT_EQ(seen, heads[s]);
  }
  // A 64-pixel row is 8 bytes; with 8 spare bytes on each side and 80
  // eight-row groups the swath buffer holds (8 + 2 * 8) * 8 * 80 bytes.
  EXPECT_EQ(b.Out().Property(1, "SwathByteSize"), "15360");
  const std::pair<const char*, const char*> offsets[] = {
      {"Slot1_EvenNozzleOffsetAdjustLTOR", "1"}, {"Slot1_EvenNozzleOffsetAdjustRTOL", "-2"},
      {"Slot1_OddNozzleOffsetAdjustLTOR", "3"},  {"Slot1_OddNozzleOffsetAdjustRTOL", "-4"},
      {"Slot2_EvenNozzleOffsetAdjustLTOR", "5"}, {"Slot2_EvenNozzleOffsetAdjustRTOL", "-6"},
      {"Slot2_OddNozzleOffsetAdjustLTOR", "7"},  {"Slot2_OddNozzleOffsetAdjustRTOL", "-32768"}};
  // Each offset goes out as signed decimal text, one property per slot, nozzle parity and
  // direction.
  for (const auto& o : offsets) EXPECT_EQ(b.Out().Property(1, o.first), o.second) << o.first;
}

TEST_F(SwathBuilderTest, BuildSwathsZeroPassesRastersOnUnchangedAndSendsNoSwathSize) {
  Builder b;
  b.StartDocument();
  auto page = MakeStartPage();
  page->m_Properties.SetProperty("BuildSwaths", 0);
  EXPECT_EQ(b.Push(page), 1u);
  // With swath building off, only the page start goes out and QSwathSize is not sent.
  EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QStartPage"}));
  EXPECT_EQ(b.Element().m_fBuildSwaths, 0u);

  std::vector<VCOM::ByteType> line(24, 0x5A);
  std::vector<const VCOM::QObject*> seen;
  // Keeps the pointers of the messages that reach the sink, so forwarding can be checked by
  // identity.
  b.Out().OnArrival([&](VCOM::QObject* m, VCOM::Byte2Type) { seen.push_back(m); });
  auto raster = MakeRaster(3, line, 64);
  EXPECT_EQ(b.Push(raster), 1u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], raster.get());  // the same message, not a copy
  // The row is left as it arrived, and the next expected row still moves on to row + 1.
  EXPECT_EQ(raster->m_b4YStart, 3u);
  EXPECT_EQ(b.Element().m_b4NextRow, 4u);

  EXPECT_EQ(b.Push(MakeEndPage()), 1u);

  // A page without "BuildSwaths" keeps the flag of the page before.
  b.Out().Clear();
  // The third argument false leaves the BuildSwaths property out of the page.
  EXPECT_EQ(b.Push(MakeStartPage(64, 16, false)), 1u);
  EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QStartPage"}));
  EXPECT_EQ(b.Element().m_fBuildSwaths, 0u);
  EXPECT_EQ(b.Push(MakeEndPage()), 1u);
  b.Out().Clear();
  // A page that sets BuildSwaths turns building back on and sends the swath size again.
  EXPECT_EQ(b.Push(MakeStartPage(64, 16)), 1u);
  EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QStartPage", "QSwathSize"}));
  b.Out().Clear();
  // A page without the property now keeps the value 1 from the page before, so QSwathSize is sent.
  EXPECT_EQ(b.Push(MakeStartPage(64, 16, false)), 1u);
  EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QStartPage", "QSwathSize"}));
}

TEST_F(SwathBuilderTest, APageTheControllerCannotSetUpIsRefused) {
  // The print mode is made to fail when giving its heads, so the controller cannot set up the
  // page.
  TestObjects::mode.failHeads = true;
  Builder b;
  b.Element().m_Properties.SetProperty("Name", "swaths");
  b.StartDocument();
  EXPECT_EQ(b.Push(MakeStartPage()), 0u);
  // Page errors use ID 1 and the element's own Name, unlike start-document errors.
  const std::vector<ErrorSeen> failed{{"1", "swaths", "Can not set up the page for swath building."}};
  EXPECT_EQ(ErrorsIn(b.Out()), failed);
  b.Out().Clear();
  std::vector<VCOM::ByteType> line(24, 0xFF);
  // Once its page was refused, every raster of it is refused with the same error.
  EXPECT_EQ(b.Push(MakeRaster(0, line, 64)), 0u);
  EXPECT_EQ(ErrorsIn(b.Out()), failed);
  b.Out().Clear();
  // The page end still gives 1 and still sends drop counts.
  EXPECT_EQ(b.Push(MakeEndPage()), 1u);
  EXPECT_EQ(TypesIn(b.Out()), (std::vector<std::string>{"QEndPage", "QDropCounts"}));
}

// --- rasters -------------------------------------------------------------------

TEST_F(SwathBuilderTest, FastPlainPagesPullRowsUpAcrossWhiteGaps) {
  // Only families 4 and 5 at quality 1 on media 1 pull rows up. For family 4, rows 0, 1, 2, 12, 13
  // become 0, 1, 2, 10, 11 with a pull-up of 2, and each further wide gap adds 2 more (0, 10, 20
  // become 0, 8, 16). Family 5 pulls 4 (15 becomes 11). A later far row, 60 or 100, comes out at
  // its own number and the pull-up drops back to 0.
  struct Case {
    const char* what;
    int family, quality, media;
    std::vector<unsigned> in, out;
    unsigned pullUp;
  } cases[] = {
      {"family 4", 4, 1, 1, {0, 1, 2, 12, 13}, {0, 1, 2, 10, 11}, 2},
      {"family 4 gives back", 4, 1, 1, {0, 1, 2, 12, 13, 60}, {0, 1, 2, 10, 11, 60}, 0},
      {"family 4 small gap", 4, 1, 1, {0, 4}, {0, 4}, 0},
      {"family 4 twice", 4, 1, 1, {0, 10, 20}, {0, 8, 16}, 4},
      {"family 5", 5, 1, 1, {0, 15, 16}, {0, 11, 12}, 4},
      {"family 5 gives back", 5, 1, 1, {0, 15, 16, 100}, {0, 11, 12, 100}, 0},
      {"family 5 below the smallest gap", 5, 1, 1, {0, 9}, {0, 9}, 0},
      {"other family", 2, 1, 1, {0, 20, 300}, {0, 20, 300}, 0},
      {"normal quality", 4, 2, 1, {0, 12}, {0, 12}, 0},
      {"glossy", 4, 1, 3, {0, 12}, {0, 12}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    b.StartDocument();
    auto page = MakeStartPage(64, 400);
    page->m_Properties.SetProperty("PrinterFamily", c.family);
    page->m_Properties.SetProperty("PrintQuality", c.quality);
    page->m_Properties.SetProperty("MediaType", c.media);
    // Rasters pass through unchanged in position, so the rows the element wrote into them can be
    // read at the sink.
    page->m_Properties.SetProperty("BuildSwaths", 0);
    ASSERT_EQ(b.Push(page), 1u);
    std::vector<unsigned> rows;
    b.Out().OnArrival([&](VCOM::QObject* m, VCOM::Byte2Type) {
      // Only binary rasters are recorded; the page messages are skipped.
      if (m->m_b2TypeId == QCMYKBinaryRaster::kTypeId) rows.push_back(static_cast<QRaster*>(m)->m_b4YStart);
    });
    std::vector<VCOM::ByteType> line(24, 0);
    for (unsigned row : c.in) EXPECT_EQ(b.Push(MakeRaster(row, line, 64)), 1u);
    EXPECT_EQ(rows, c.out);
    EXPECT_EQ(b.Element().m_b4RowPullUp, c.pullUp);
    // Page end clears the pull-up.
    b.Push(MakeEndPage());
    EXPECT_EQ(b.Element().m_b4RowPullUp, 0u);
  }
}

TEST_F(SwathBuilderTest, RastersOutOfRangeOrNotFittingThePageAreRefusedWithError1) {
  // A 64-pixel page of 16 rows: 3 planes of 8 bytes, rows up to 16.
  struct Line {
    // One raster: its row, its byte count, and the result the element must give for it.
    unsigned row;
    std::size_t bytes;
    VCOM::Byte4Type result;
  };
  struct Case {
    const char* what;
    unsigned horizontalInputRes;
    std::vector<Line> lines;
    unsigned slot2VerticalRes = 600;
    unsigned printerFamily = 2;
  } cases[] = {
      {"in order", 600, {{0, 24, 1}, {1, 24, 1}, {5, 24, 1}, {16, 24, 1}}},
      {"same row twice", 600, {{0, 24, 1}, {0, 24, 0}, {1, 24, 1}}},
      {"backwards", 600, {{0, 24, 1}, {1, 24, 1}, {2, 24, 1}, {1, 24, 0}, {3, 24, 1}}},
      {"past the page", 600, {{17, 24, 0}, {0, 24, 1}, {4000000000u, 24, 0}}},
      {"short line", 600, {{0, 23, 0}, {0, 24, 1}}},
      // Longer lines are read as far as the page needs.
      {"long line", 600, {{0, 25, 1}, {1, 4096, 1}, {2, 24, 1}}},
      {"blank line", 600, {{0, 0, 1}, {1, 24, 1}}},
      // A page without input resolution has lines of no bytes: any line
      // holds them.
      {"page without input resolution", 0, {{0, 24, 1}, {1, 0, 1}}},
      // Without a slot-2 vertical resolution the page has no row limit: a
      // far row restarts the paper schedule instead of storing blank rows.
      {"no row limit, far row", 600, {{0, 24, 1}, {100000, 24, 1}, {100001, 24, 1}, {100000, 24, 0}}, 0},
      // The paper move of a skip that far wraps as a 32-bit counter would.
      {"no row limit, very far row", 600, {{0, 24, 1}, {4000000000u, 24, 1}}, 0},
      // On family-4 pages the planes are the line's bytes over the queues
      // (10 and 7 bytes here): lines of other lengths are the page's own.
      {"family 4, planes from the line", 600, {{0, 30, 1}, {1, 23, 1}, {2, 24, 1}}, 600, 4},
  };
  // A 40-character name shows that the error carries only the first 32 characters of the Name.
  const std::string longName(40, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    b.Element().m_Properties.SetProperty("Name", longName.c_str());
    b.StartDocument();
    auto page = MakeStartPage(64, 16);
    // A horizontal input resolution of 0 gives lines of no bytes.
    page->m_Properties.SetProperty("HorizontalInputResolution", c.horizontalInputRes);
    page->m_DescriptorBlock.SetProperty("Slot2VerticalRes", c.slot2VerticalRes);
    page->m_Properties.SetProperty("PrinterFamily", c.printerFamily);
    ASSERT_EQ(b.Push(page), 1u);
    for (const Line& l : c.lines) {
      SCOPED_TRACE(l.row);
      b.Out().Clear();
      // Exactly the line's bytes, so that a read or write past them shows.
      std::vector<VCOM::ByteType> line(l.bytes, 0xA5);
      // A refused raster must leave the next expected row where it was.
      const VCOM::Byte4Type nextBefore = b.Element().m_b4NextRow;
      EXPECT_EQ(b.Push(MakeRaster(l.row, line, 64)), l.result);
      if (l.result == 0) {
        EXPECT_EQ(ErrorsIn(b.Out()),
                  (std::vector<ErrorSeen>{{"1", longName.substr(0, 32), "Incoming raster is out of range"}}));
        EXPECT_EQ(b.Element().m_b4NextRow, nextBefore);
      } else {
        EXPECT_EQ(ErrorsIn(b.Out()), std::vector<ErrorSeen>{});
        EXPECT_EQ(b.Element().m_b4NextRow, l.row + 1);
        // An accepted row also becomes the controller's last input row.
        EXPECT_EQ(b.Element().m_pPrintController->m_b4LastInputRow, l.row);
      }
    }
    EXPECT_EQ(b.Push(MakeEndPage()), 1u);
  }
}

// Bytes past the page's line are never read: a page of lines with junk
// after their 24 bytes builds the very swaths of the same page without it.
TEST_F(SwathBuilderTest, LongerLinesBuildTheSwathsOfTheirPagePart) {
  auto build = [](std::size_t junk) {
    Builder b;
    b.StartDocument();
    std::string swaths;
    b.Out().OnArrival([&](VCOM::QObject* m, VCOM::Byte2Type) {
      // Every swath is serialized to text and appended, so two runs can be compared byte for byte.
      if (auto* swath = dynamic_cast<QSwath*>(m)) {
        StringWriter text;
        swath->Serialize(&text);
        swaths += text.text;
      }
    });
    EXPECT_EQ(b.Push(MakeStartPage(64, 16)), 1u);
    for (unsigned row = 0; row < 16; ++row) {
      std::vector<VCOM::ByteType> line(24 + junk, 0xFF);
      // The masked pattern varies by row and byte. The junk after the 24 bytes is 0xFF, which the
      // pattern never produces.
      for (std::size_t i = 0; i < 24; ++i) line[i] = static_cast<VCOM::ByteType>((row * 37 + i * 11) & 0x5A);
      EXPECT_EQ(b.Push(MakeRaster(row, line, 64)), 1u);
    }
    EXPECT_EQ(b.Push(MakeEndPage()), 1u);
    return swaths;
  };
  const std::string exact = build(0);
  // Makes sure swaths were sent at all, so the comparisons below are not between two empty
  // strings.
  EXPECT_NE(exact.find("QSwath"), std::string::npos);
  EXPECT_EQ(build(1), exact);
  EXPECT_EQ(build(500), exact);
}

TEST_F(SwathBuilderTest, AFirstRasterBelowTheTopSkipsTheWhiteRowsBeforeIt) {
  // The mode's first swath comes after row 3; a line stored at row 5
  // without the skip would not reach it.
  for (unsigned first : {0u, 5u}) {
    SCOPED_TRACE(first);
    Builder b;
    b.StartDocument();
    ASSERT_EQ(b.Push(MakeStartPage(64, 16)), 1u);
    std::vector<VCOM::ByteType> line(24, 0xFF);
    EXPECT_EQ(b.Push(MakeRaster(first, line, 64)), 1u);
    EXPECT_EQ(b.Element().m_pPrintController->m_b4LastInputRow, first);
    // The mode records each paper position the controller asks it for. When the first row is 5,
    // the controller asks for a skip to 3 after the initial -1.
    const std::vector<std::int32_t> asked = TestObjects::lastMode->movementPositions;
    const std::vector<std::int32_t> expected = first == 5 ? std::vector<std::int32_t>{-1, 3}
                                                         : std::vector<std::int32_t>{-1};
    EXPECT_EQ(asked, expected);
  }
}

// --- page end ------------------------------------------------------------------

// Rows of a page: cyan full, magenta every other pixel pair, yellow empty.
std::vector<std::vector<VCOM::ByteType>> TestLines(unsigned rows) {
  std::vector<std::vector<VCOM::ByteType>> lines;
  for (unsigned r = 0; r < rows; ++r) {
    std::vector<VCOM::ByteType> line(24, 0);
    // Each cyan byte 0xFF sets 8 dots, giving 64 per row. Each magenta byte 0xCC sets 4 of 8,
    // giving 32 per row. The yellow bytes 16 to 23 stay 0.
    for (int i = 0; i < 8; ++i) line[i] = 0xFF, line[8 + i] = 0xCC;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(SwathBuilderTest, EveryPageEndSendsTheDropCountsOfItsDots) {
  Builder b;
  b.StartDocument();
  // Two pages show that each page end gives only its own page's counts: 16 rows times 64 is 1024,
  // and 16 times 32 is 512.
  for (int pageNo = 0; pageNo < 2; ++pageNo) {
    SCOPED_TRACE(pageNo);
    b.Out().Clear();
    ASSERT_EQ(b.Push(MakeStartPage(64, 16)), 1u);
    auto lines = TestLines(16);
    for (unsigned r = 0; r < lines.size(); ++r) ASSERT_EQ(b.Push(MakeRaster(r, lines[r], 64)), 1u);
    b.Out().Clear();
    EXPECT_EQ(b.Push(MakeEndPage(1)), 1u);
    const std::vector<std::string> types = TypesIn(b.Out());
    ASSERT_GE(types.size(), 2u);
    // The counts come right after QEndPage, as the last message of the page.
    EXPECT_EQ(types[types.size() - 2], "QEndPage");
    EXPECT_EQ(types.back(), "QDropCounts");
    const std::size_t last = types.size() - 1;
    // Every dot printed once over the passes: 16 rows of 64 cyan dots and
    // of 32 magenta dots.
    const std::pair<const char*, const char*> expected[] = {
        {"Slot1CartridgeType", "4"}, {"Slot1ColorOrderDescriptor", "1"},
        {"Slot1DropCount1", "1024"}, {"Slot1DropCount2", "512"},
        {"Slot1DropCount3", "0"},    {"Slot1DropCount4", "0"},
        {"Slot1DropCount5", "0"},    {"Slot1DropCount6", "0"},
        {"Slot2CartridgeType", "1"}, {"Slot2ColorOrderDescriptor", "0"},
        {"Slot2DropCount1", "0"},    {"Slot2DropCount6", "0"}};
    for (const auto& kv : expected) EXPECT_EQ(b.Out().Property(last, kv.first), kv.second) << kv.first;
  }
}

TEST_F(SwathBuilderTest, TheExitElementAddsUpTheDropCountsOfEveryPage) {
  auto framework = MakeFramework();
  ESwathBuilder builder;
  builder.m_pFramework = framework.get();
  EProcessedData exit;
  exit.m_pFramework = framework.get();
  ASSERT_EQ(builder.Initialize(), 1);
  ASSERT_EQ(exit.Initialize(), 1);
  builder.GetSourcePad(0)->m_pPeer = exit.GetSinkPad(0);
  // A source pad without an owner feeds the builder's sink pad, making an in, builder, exit chain
  // with no harness.
  VCOM::SOURCEPAD in(nullptr);
  in.m_pPeer = builder.GetSinkPad(0);

  ASSERT_EQ(in.Push(MakeStartDoc().get()), 1u);
  for (int pageNo = 0; pageNo < 2; ++pageNo) {
    ASSERT_EQ(in.Push(MakeStartPage(64, 16).get()), 1u);
    auto lines = TestLines(8);
    for (unsigned r = 0; r < lines.size(); ++r) ASSERT_EQ(in.Push(MakeRaster(r, lines[r], 64).get()), 1u);
    ASSERT_EQ(in.Push(MakeEndPage().get()), 1u);
  }
  tagDropCounts counts{};
  exit.GetDropCounts(&counts);
  // Summed over two pages of 8 rows each: 2 * 8 * 64 = 1024 cyan dots and 2 * 8 * 32 = 512 magenta
  // dots.
  EXPECT_EQ(counts.Slot[0].ab4DropCount[0], 2u * 8 * 64);
  EXPECT_EQ(counts.Slot[0].ab4DropCount[1], 2u * 8 * 32);
  EXPECT_EQ(counts.Slot[0].ab4DropCount[2], 0u);
  EXPECT_EQ(counts.Slot[1].ab4DropCount[0], 0u);
  EXPECT_EQ(in.Push(std::make_unique<QEndDoc>().get()), 1u);
}

// --- other messages -------------------------------------------------------------------

TEST_F(SwathBuilderTest, OtherMessagesPassOnAndGive1WhateverThePushGives) {
  // Each message is forwarded once. Every type gives 1 except QEOF, which gives whatever the sink
  // gave.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<VCOM::QObject>()> make;
    VCOM::Byte4Type sinkResult;
    VCOM::Byte4Type result;
  } cases[] = {
      {"plain message", [] { return std::make_unique<VCOM::QObject>(); }, 0, 1},
      {"swath", [] { return std::make_unique<QSwath>(); }, 0, 1},
      {"contone raster", [] { return std::make_unique<QRGBContoneRaster>(); }, 0, 1},
      {"error", [] { return std::make_unique<QError>(); }, 0, 1},
      {"end of stream, refused", [] { return std::make_unique<VCOM::QEOF>(); }, 0, 0},
      {"end of stream", [] { return std::make_unique<VCOM::QEOF>(); }, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Builder b;
    b.StartDocument();
    // The sink's result for this case; only an end-of-stream message passes it back.
    b.Out().SetResult(c.sinkResult);
    auto m = c.make();
    EXPECT_EQ(b.Push(m.get()), c.result);
    EXPECT_EQ(b.Out().Count(), 1u);
  }
  Builder b;
  // A null message is accepted with 1, and nothing is passed on.
  EXPECT_EQ(b.Push(static_cast<VCOM::QObject*>(nullptr)), 1u);
  EXPECT_EQ(b.Out().Count(), 0u);
}

TEST_F(SwathBuilderTest, AnElementWithoutItsPadsReportsABrokenPipe) {
  auto framework = MakeFramework();
  // This element is never initialized, so it has no pads.
  ESwathBuilder builder;
  builder.m_pFramework = framework.get();
  VCOM::QObject m;
  EXPECT_EQ(builder.DataArrived(&m, 0), 1u);
  auto eof = std::make_unique<VCOM::QEOF>();
  // Only an end-of-stream message fails without a peer, and the framework counts one failure.
  EXPECT_EQ(builder.DataArrived(eof.get(), 0), 0u);
  EXPECT_EQ(framework->m_i4Failed, 1);
}

// --- factory ---------------------------------------------------------------------

TEST_F(SwathBuilderTest, TheFactoryMakesTheElementAndTheSwathSideClassesByName) {
  auto framework = MakeFramework();
  // The framework names the element after its type and gives it the framework pointer.
  VCOM::EObject* element = framework->CreateElement("ESwathBuilder");
  ASSERT_NE(element, nullptr);
  char type[64];
  element->m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  EXPECT_STREQ(type, "ESwathBuilder");
  element->m_Properties.GetProperty("Name", type, sizeof type, "");
  EXPECT_STREQ(type, "ESwathBuilder");
  EXPECT_EQ(element->m_pFramework, framework.get());
  delete element;

  FACTORY::SwathBuilderFactory factory;
  // Names are matched exactly: an extra character or another letter case gives null.
  EXPECT_EQ(factory.CreateElement("ESwathBuilder2"), nullptr);
  EXPECT_EQ(factory.CreateElement("eswathbuilder"), nullptr);
  delete static_cast<ColorLayer*>(factory.CreateObject("ColorLayer"));
  delete static_cast<ColorLayerDataHeap*>(factory.CreateObject("ColorLayerDataHeap"));
  delete static_cast<PrintController*>(factory.CreateObject("PrintController"));
  delete static_cast<SendSwath*>(factory.CreateObject("SendSwath"));
  delete static_cast<ShingleManager*>(factory.CreateObject("ShingleManager"));
  for (const char* name : {"Rotator4aa", "Rotator8"}) {
    // Rotators and shinglers are made through the framework, which reaches this factory's table.
    Rotator* r = static_cast<Rotator*>(framework->CreateObject(name));
    EXPECT_NE(r, nullptr) << name;
    delete r;
  }
  for (const char* name : {"Shingle100", "Shingle16", "Shingle25", "Shingle33", "Shingle33_1", "Shingle50",
                           "Shingle50_2", "Shingle50_3", "Shingle50AltStartPattern", "ShingleBase"}) {
    Shingler* s = static_cast<Shingler*>(framework->CreateObject(name));
    EXPECT_NE(s, nullptr) << name;
    delete s;
  }
  // Made only by the shingle manager, or not a class of this factory.
  for (const char* name : {"Shingle12", "Shingle50_4", "ColorLayerQueue", "ESwathBuilder", "shinglebase", ""})
    EXPECT_EQ(factory.CreateObject(name), nullptr) << name;
}

}  // namespace
}  // namespace vsd::test
