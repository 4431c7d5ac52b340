// The command generator element: messages in, command bytes and errors out.
#include <gtest/gtest.h>

#include <vector>

#include "GeneratorRig.h"
#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwath.h"
#include "engine/core/messages/QSwathSize.h"
#include "printmode/command/AmbrillPrinterCommand.h"

namespace {

using command_test::GeneratorRig;
using command_test::Out;
using Types = std::vector<VCOM::Byte2Type>;

// Type ids of print commands and errors. In OtherMessagesAreForwardedAndGiveOne an error forwards
// as 11 and a print command as 9. The other ids seen are 1 start of document, 2 start of page, 3
// end of page, 4 end of document and 13 swath size.
constexpr VCOM::Byte2Type kCmd = 9, kErr = 11;

// Opens a document of the named class. Only the forwarded start of document should come out, with
// no command yet. The ASSERT returns from this helper only, not from the calling test.
void StartDocument(GeneratorRig& rig, const char* name = "AmbrillPrinterCommand") {
  QStartDoc doc;
  doc.m_Properties.SetProperty("PrinterCommandClassName", name);
  ASSERT_EQ(rig.Push(&doc), 1u);
  EXPECT_EQ(rig.Types(rig.Take()), (Types{1}));
}

// A start-of-page message of a family-4 page like the printer-command
// tests' plain page.
void FillPage(QStartPage& page) {
  // Gives the property and descriptor keys of CommandRig's PlainPage: family 4, 600 dpi, CMY head
  // in slot 1 with a black head, and 3 + 1 planes.
  auto& p = page.m_Properties;
  p.SetProperty("PrintableHeight", 2000);
  p.SetProperty("PrintableWidth", 1000);
  p.SetProperty("HorizontalInputResolution", 600);
  p.SetProperty("PrintQuality", 2);
  p.SetProperty("MediaType", 1);
  p.SetProperty("PaperCharacteristics", 1);
  p.SetProperty("PrinterFamily", 4);
  p.SetProperty("PhysicalWidth", 5100);
  p.SetProperty("NonDraftHorizontalAlignment", 112);
  auto& d = page.m_DescriptorBlock;
  d.SetProperty("FileType", 12);
  d.SetProperty("Slot1Type", 4);
  d.SetProperty("Slot2Type", 3);
  d.SetProperty("Slot1NumberOfPlanes", 3);
  d.SetProperty("Slot2NumberOfPlanes", 1);
  d.SetProperty("Slot1HorizontalRes", 600);
  d.SetProperty("Slot2HorizontalRes", 600);
  d.SetProperty("Slot1VerticalRes", 600);
  d.SetProperty("Slot1HorizontalInputRes", 600);
  d.SetProperty("Slot2HorizontalInputRes", 600);
}

void SetSwathSize(QSwathSize& s, unsigned int bytes) { s.m_Properties.SetProperty("SwathByteSize", bytes); }

// Counts only print commands, leaving out forwarded messages and errors.
std::size_t CountCommands(const std::vector<Out>& out) {
  std::size_t n = 0;
  for (const Out& o : out) n += o.typeId == kCmd;
  return n;
}

TEST(CommandGenerator, UnknownPrinterCommandClass) {
  GeneratorRig rig;
  QStartDoc doc;
  doc.m_Properties.SetProperty("PrinterCommandClassName", "NoSuchPrinterCommand");
  // The creation failure writes to stderr. It is captured and thrown away so the test output stays
  // quiet.
  testing::internal::CaptureStderr();
  EXPECT_EQ(rig.Push(&doc), 0u);
  testing::internal::GetCapturedStderr();
  auto out = rig.Take();
  // For a start of document the error comes before the forwarded message, and the push returns 0.
  ASSERT_EQ(rig.Types(out), (Types{kErr, 1}));
  EXPECT_EQ(out[0].errorId, 8u);
  EXPECT_EQ(out[0].errorText, "Can not create Printer Command Object.");
  EXPECT_EQ(out[0].errorElement, "EPrintCommandGenerator");

  // Later messages get the kept error instead of reaching a missing object.
  QStartPage page;
  FillPage(page);
  EXPECT_EQ(rig.Push(&page), 0u);
  out = rig.Take();
  ASSERT_EQ(rig.Types(out), (Types{2, kErr}));
  EXPECT_EQ(out[1].errorId, 8u);
  QSwathSize size;
  SetSwathSize(size, 100);
  EXPECT_EQ(rig.Push(&size), 0u);
  QCMYKBinaryRaster raster;
  EXPECT_EQ(rig.Push(&raster), 0u);
  QEndPage end;
  EXPECT_EQ(rig.Push(&end), 0u);
  QEndDoc endDoc;
  EXPECT_EQ(rig.Push(&endDoc), 0u);
  out = rig.Take();
  // Afterwards each message is forwarded first and its error follows. The raster line (swath size
  // 13, error; raster error only; end page 3, error; end document 4, error) is the one message
  // that is not forwarded at all.
  EXPECT_EQ(rig.Types(out), (Types{13, kErr, kErr, 3, kErr, 4, kErr}));
}

// The factory also makes objects that are not printer command objects; a
// class name of one of them must not be driven as a printer command object.
TEST(CommandGenerator, AClassThatIsNoPrinterCommandIsRefused) {
  // Each name is tried in a fresh rig. The empty name is among them, so no earlier object can be
  // left behind.
  for (const char* name : {"SendCommand", "EPrintCommandGenerator", ""}) {
    SCOPED_TRACE(name);
    GeneratorRig rig;
    QStartDoc doc;
    doc.m_Properties.SetProperty("PrinterCommandClassName", name);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rig.Push(&doc), 0u);
    testing::internal::GetCapturedStderr();
    auto out = rig.Take();
    ASSERT_EQ(rig.Types(out), (Types{kErr, 1}));
    EXPECT_EQ(out[0].errorId, 8u);
    EXPECT_EQ(out[0].errorText, "Can not create Printer Command Object.");
    // A refused class leaves no printer command object at all, not one of the wrong type.
    EXPECT_EQ(rig.Element().m_pPrinterCommand, nullptr);
    QEndDoc endDoc;
    EXPECT_EQ(rig.Push(&endDoc), 0u);
  }
}

// A page of pre-separated binary lines whose planes are not those of its
// mode (CcMmYyK lines, a CMYK mode) is refused at its start, in raster and
// in swath mode: nothing of it reaches the printer command object, and its
// lines, swaths and swath size get the page's error. The next page that
// fits prints.
TEST(CommandGenerator, BinaryPageOfOtherPlanesThanItsModeIsRefusedWhole) {
  const char* kText = "Raster format 18 (7 planes) does not fit print mode 0 (file type 12, 4 planes).";
  // The same refusal is checked in raster mode (0) and in swath mode (1).
  for (unsigned buildSwaths : {0u, 1u}) {
    SCOPED_TRACE(buildSwaths);
    GeneratorRig rig;
    StartDocument(rig);
    QStartPage page;
    FillPage(page);
    page.m_Properties.SetProperty("BuildSwaths", buildSwaths);
    page.m_Properties.SetProperty("HPERasterFormat", 18);
    EXPECT_EQ(rig.Push(&page), 0u);
    auto out = rig.Take();
    ASSERT_EQ(rig.Types(out), (Types{2, kErr}));
    EXPECT_EQ(out[1].errorId, 28u);
    EXPECT_EQ(out[1].errorText, kText);
    EXPECT_EQ(out[1].errorElement, "EPrintCommandGenerator");

    QSwathSize size;
    SetSwathSize(size, 100);
    EXPECT_EQ(rig.Push(&size), 0u);
    // 7 planes of 125 bytes each: 125 bytes hold 1000 one-bit pixels, matching
    // m_b4PixelsPerRaster.
    std::vector<VCOM::ByteType> line(7 * 125, 0xFF);
    QCMYKBinaryRaster raster;
    raster.m_eHPERasterFormatType = RF_CMYKBINARY_CcMmYyK;
    raster.m_b4PixelsPerRaster = 1000;
    raster.m_b4XEndOffsetPixel = 1000;
    raster.m_b4BytesPerRaster = static_cast<VCOM::Byte4Type>(line.size());
    raster.m_pbRasterData = line.data();
    EXPECT_EQ(rig.Push(&raster), 0u);
    QEndPage end;
    // End of page still returns 1. The refused page gets only errors and the forwarded messages,
    // with no command.
    EXPECT_EQ(rig.Push(&end), 1u);
    out = rig.Take();
    EXPECT_EQ(rig.Types(out), (Types{13, kErr, kErr, 3}));
    EXPECT_EQ(out[1].errorText, kText);
    EXPECT_EQ(out[2].errorText, kText);

    // A page of the mode's planes starts as usual.
    page.m_Properties.SetProperty("HPERasterFormat", 13);
    // The page message is reused with only the raster format changed. In swath mode the page
    // starts at the swath size, so that push is needed before commands can appear.
    EXPECT_NE(rig.Push(&page), 0u);
    if (buildSwaths != 0) EXPECT_NE(rig.Push(&size), 0u);
    out = rig.Take();
    EXPECT_GT(CountCommands(out), 0u);
    for (const Out& o : out) EXPECT_NE(o.typeId, kErr);
  }
}

// In swath mode the start of page is only forwarded. The page stays pending until a swath size
// arrives.
TEST(CommandGenerator, SwathModeStartsThePageAtTheSwathSize) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  EXPECT_EQ(rig.Push(&page), 1u);
  EXPECT_EQ(rig.Types(rig.Take()), (Types{2}));
  EXPECT_EQ(rig.Element().m_fStartPagePending, 1u);

  QSwathSize size;
  SetSwathSize(size, 4096);
  size.m_Properties.SetProperty("Slot1_EvenNozzleOffsetAdjustLTOR", -2);
  size.m_Properties.SetProperty("Slot2_OddNozzleOffsetAdjustRTOL", 7);
  EXPECT_EQ(rig.Push(&size), 1u);
  auto out = rig.Take();
  // The swath size is forwarded first, then the three page-start commands of 86, 28 and 7 bytes.
  ASSERT_EQ(rig.Types(out), (Types{13, kCmd, kCmd, kCmd}));
  EXPECT_EQ(out[1].bytes.size(), 86u);
  // The 16-bit value -2 is written low byte first, as 0xFE 0xFF.
  EXPECT_EQ(out[1].bytes[54], 0xFE);  // slot-1 even left-to-right -2
  EXPECT_EQ(out[1].bytes[55], 0xFF);
  EXPECT_EQ(out[1].bytes[84], 7);     // slot-2 odd right-to-left
  EXPECT_EQ(out[2].bytes.size(), 28u);
  EXPECT_EQ(out[3].bytes.size(), 7u);
  EXPECT_EQ(rig.Element().m_fStartPagePending, 0u);
  EXPECT_EQ(rig.Element().m_PageInfo.SwathByteSize, 4096u);

  QEndPage end;
  EXPECT_EQ(rig.Push(&end), 1u);
  out = rig.Take();
  // With no swaths between start and end of page, only two commands come before the forwarded end
  // of page.
  ASSERT_EQ(rig.Types(out), (Types{kCmd, kCmd, 3}));  // load and eject: no swaths
  EXPECT_EQ(out[0].bytes, (std::vector<std::uint8_t>{0x1B, 0x2A, 0x07, 0x63}));
  QEndDoc endDoc;
  EXPECT_EQ(rig.Push(&endDoc), 1u);
  out = rig.Take();
  ASSERT_EQ(rig.Types(out), (Types{kCmd, 4}));
  // End of document gives one 8-byte command before it is forwarded.
  EXPECT_EQ(out[0].bytes, (std::vector<std::uint8_t>{0x1B, 0x2A, 0x82, 0, 0, 0, 0, 0xAC}));
}

TEST(CommandGenerator, SwathSizeWithoutAPendingPage) {
  GeneratorRig rig;
  StartDocument(rig);
  QSwathSize size;
  SetSwathSize(size, 100);
  // Without a page waiting for its size, the push fails. The message is still forwarded, and the
  // start-of-page error comes last.
  EXPECT_EQ(rig.Push(&size), 0u);
  auto out = rig.Take();
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front().typeId, 13);
  EXPECT_EQ(out.back().typeId, kErr);
  EXPECT_EQ(out.back().errorId, 1u);
  EXPECT_EQ(out.back().errorText, "Error within start page");
}

TEST(CommandGenerator, EndPageRightAfterStartPageStartsItWithoutSwaths) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  ASSERT_EQ(rig.Push(&page), 1u);
  // 999 stands for a size left over from an earlier page. Ending the page must reset it to 0 and
  // start the page with no swaths.
  rig.Element().m_PageInfo.SwathByteSize = 999;  // left from an earlier page
  rig.Take();
  QEndPage end;
  EXPECT_EQ(rig.Push(&end), 1u);
  auto out = rig.Take();
  EXPECT_EQ(rig.Element().m_PageInfo.SwathByteSize, 0u);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front().bytes.size(), 86u);  // the job information of the page start
  EXPECT_EQ(out.back().typeId, 3);
}

// With BuildSwaths 0 the page starts on its own message: it is forwarded, then comes the 86-byte
// job information, and no swath size is awaited.
TEST(CommandGenerator, RasterModeStartsThePageAtOnce) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  page.m_Properties.SetProperty("BuildSwaths", 0);
  EXPECT_EQ(rig.Push(&page), 1u);
  auto out = rig.Take();
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0].typeId, 2);  // forwarded first
  EXPECT_EQ(out[1].bytes.size(), 86u);
  EXPECT_EQ(rig.Element().m_fStartPagePending, 0u);
  EXPECT_EQ(rig.Element().m_fBuildSwaths, 0u);

  // The mode stays for the next page when the key is missing.
  QStartPage next;
  FillPage(next);
  EXPECT_EQ(rig.Push(&next), 1u);
  EXPECT_EQ(rig.Element().m_fBuildSwaths, 0u);
}

// The overspray widens the page record: height 3000 + 20 + 68 = 3088 and width 1000 + 3 + 5 =
// 1008. The margins come from the message fields and not from properties.
TEST(CommandGenerator, PageRecordArithmetic) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  page.m_Properties.SetProperty("PrintableHeight", 3000);
  page.m_Properties.SetProperty("TopOverSprayPixels", 20);
  page.m_Properties.SetProperty("BottomOverSprayPixels", 68);
  page.m_Properties.SetProperty("LeftOverSprayPixels", 3);
  page.m_Properties.SetProperty("RightOverSprayPixels", 5);
  page.m_Properties.SetProperty("DraftVerticalAlignment", 12);
  page.m_Properties.SetProperty("NonDraftVerticalAlignment", 11);
  page.m_sb4LeftMargin = -7;
  page.m_sb4TopMargin = 9;
  ASSERT_EQ(rig.Push(&page), 1u);
  const auto& info = rig.Element().m_PageInfo;
  EXPECT_EQ(info.PrintableHeight, 3088u);
  EXPECT_EQ(info.PrintableWidth, 1008u);
  EXPECT_EQ(info.LeftOverSprayPixels, 3);
  EXPECT_EQ(info.DraftVerticalAlignment, 2);
  EXPECT_EQ(info.NonDraftVerticalAlignment, 1);
  EXPECT_EQ(info.LeftMargin, -7);
  EXPECT_EQ(info.TopMargin, 9);
  // These are the values used when the element has neither property set.
  EXPECT_EQ(info.MaximumDualHeadMemory, 0xFFFFFFFFu);
  EXPECT_EQ(info.CommandType, 44u);

  page.m_Properties.SetProperty("DraftVerticalAlignment", 3);
  // Element properties set between pages take effect on the next start of page.
  rig.Element().m_Properties.SetProperty("MaximumDualHeadMemory", 5000u, "EPrintCommandGenerator");
  rig.Element().m_Properties.SetProperty("CommandType", 7u, "EPrintCommandGenerator");
  ASSERT_EQ(rig.Push(&page), 1u);
  EXPECT_EQ(info.DraftVerticalAlignment, 0);
  EXPECT_EQ(info.MaximumDualHeadMemory, 5000u);
  EXPECT_EQ(info.CommandType, 7u);

  QSwathSize size;
  SetSwathSize(size, 64);
  ASSERT_EQ(rig.Push(&size), 1u);
  const auto out = rig.Take();
  // The swath size produced 13 and then three commands, so the third-from-last output is the
  // 86-byte job information.
  const auto& job = out.at(out.size() - 3).bytes;
  ASSERT_EQ(job.size(), 86u);
  // The height is read little-endian from bytes 16 and 17 and equals the widened 3088.
  EXPECT_EQ(job[16] | (job[17] << 8), 3088);
}

// Each key is given a distinct value, so the array shows which key filled each slot. Family 4 uses
// slot 1's single key for all three entries. Family 5 at quality 3 with slot-2 type 2 picks the
// best keys and the slot-2 photo keys.
TEST(CommandGenerator, BidiKeysByFamilyQualityAndMedia) {
  struct Case {
    int family, quality, media, slot2Type;
    std::uint16_t slot1[3], slot2[3];
  };
  // Values: 1 "Slot1NonDraftBidiAlignment", 2 "Slot1_Magenta_NonDraft_Bidi",
  // 3 "Slot1_Yellow_NonDraft_Bidi", 4-6 the best keys of slot 1; 11
  // "Slot2NonDraftBidiAlignment", 12-13 the slot-2 non-draft colours, 14
  // "Slot2_Photo_Cyan_Best_Bidi", 15 "Slot2_PhotoK_Best_Bidi".
  const Case cases[] = {
      {4, 4, 3, 2, {1, 1, 1}, {11, 11, 11}},
      {5, 3, 3, 2, {4, 5, 6}, {14, 15, 14}},
      {5, 4, 1, 3, {4, 5, 6}, {11, 11, 11}},
      {5, 3, 1, 2, {1, 2, 3}, {11, 12, 13}},
      {5, 2, 3, 3, {1, 2, 3}, {11, 11, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " quality " << c.quality << " media " << c.media);
    GeneratorRig rig;
    StartDocument(rig);
    QStartPage page;
    FillPage(page);
    auto& p = page.m_Properties;
    p.SetProperty("PrinterFamily", c.family);
    p.SetProperty("PrintQuality", c.quality);
    p.SetProperty("MediaType", c.media);
    page.m_DescriptorBlock.SetProperty("Slot2Type", c.slot2Type);
    const char* keys[] = {"Slot1NonDraftBidiAlignment", "Slot1_Magenta_NonDraft_Bidi", "Slot1_Yellow_NonDraft_Bidi",
                          "Slot1_Cyan_Best_Bidi", "Slot1_Magenta_Best_Bidi", "Slot1_Yellow_Best_Bidi"};
    for (int i = 0; i < 6; ++i) p.SetProperty(keys[i], i + 1);
    p.SetProperty("Slot2NonDraftBidiAlignment", 11);
    p.SetProperty("Slot2_Magenta_NonDraft_Bidi", 12);
    p.SetProperty("Slot2_Yellow_NonDraft_Bidi", 13);
    p.SetProperty("Slot2_Photo_Cyan_Best_Bidi", 14);
    p.SetProperty("Slot2_PhotoK_Best_Bidi", 15);
    p.SetProperty("Slot2SkewValue", 6);
    p.SetProperty("Slot2_PhotoK_Skew", 9);
    ASSERT_EQ(rig.Push(&page), 1u);
    const auto& info = rig.Element().m_PageInfo;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(info.Slot1NonDraftBidi[i], c.slot1[i]) << i;
      EXPECT_EQ(info.Slot2NonDraftBidi[i], c.slot2[i]) << i;
    }
    // Only slot-2 type 2 takes the PhotoK skew (9); every other case keeps Slot2SkewValue (6).
    EXPECT_EQ(info.Slot2SkewValue, c.slot2Type == 2 ? 9 : 6);
  }
}

// No document is started here. Every message is still forwarded in order, and each push returns 1
// even though the downstream result is set to 0.
TEST(CommandGenerator, OtherMessagesAreForwardedAndGiveOne) {
  GeneratorRig rig;
  rig.harness.Output().SetResult(0);
  QError error;
  QPrintCommand command;
  QDropCounts counts;
  QCMYKContoneRaster contone;
  VCOM::QObject* messages[] = {&error, &command, &counts, &contone};
  for (VCOM::QObject* m : messages) EXPECT_EQ(rig.Push(m), 1u);
  EXPECT_EQ(rig.Types(rig.Take()), (Types{11, 9, 10, 6}));
  // A null message also returns 1.
  EXPECT_EQ(rig.Push(nullptr), 1u);
}

TEST(CommandGenerator, ARefusingDownstreamElementFailsThePage) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  ASSERT_EQ(rig.Push(&page), 1u);
  // From here the output pad returns 0 for each message, so the page start cannot send its
  // commands.
  rig.harness.Output().SetResult(0);
  QSwathSize size;
  SetSwathSize(size, 64);
  EXPECT_EQ(rig.Push(&size), 0u);
  auto out = rig.Take();
  EXPECT_EQ(out.back().typeId, kErr);
  EXPECT_EQ(out.back().errorText, "Error within start page");
  QEndPage end;
  // After the failed start, end of page and end of document both return 0.
  EXPECT_EQ(rig.Push(&end), 0u);
  QEndDoc endDoc;
  EXPECT_EQ(rig.Push(&endDoc), 0u);
}

TEST(CommandGenerator, APageThatCannotStartSendsNothingOfIt) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  // Input resolution 0 in raster mode makes the page start fail on the start-of-page message
  // itself. The page is forwarded, then the error follows, and no command goes out.
  page.m_Properties.SetProperty("HorizontalInputResolution", 0);
  page.m_Properties.SetProperty("BuildSwaths", 0);
  EXPECT_EQ(rig.Push(&page), 0u);
  auto out = rig.Take();
  ASSERT_EQ(rig.Types(out), (Types{2, kErr}));
  EXPECT_EQ(out[1].errorId, 8u);
  EXPECT_EQ(out[1].errorText, "Failure in PCG start page.");
  EXPECT_EQ(CountCommands(out), 0u);
}

TEST(CommandGenerator, NormalQualityRasterWithoutSlotTwoResolution) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  page.m_Properties.SetProperty("BuildSwaths", 0);
  // The page starts with slot 2's input resolution at 0. The first raster line then fails with
  // error 1, and nothing is forwarded.
  page.m_DescriptorBlock.SetProperty("Slot2HorizontalInputRes", 0);
  ASSERT_EQ(rig.Push(&page), 1u);
  rig.Take();
  QCMYKBinaryRaster raster;
  EXPECT_EQ(rig.Push(&raster), 0u);
  auto out = rig.Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].errorId, 1u);
}

TEST(CommandGenerator, SwathsReachThePrinterCommandAndBadOnesFailThePage) {
  GeneratorRig rig;
  StartDocument(rig);
  QStartPage page;
  FillPage(page);
  ASSERT_EQ(rig.Push(&page), 1u);
  QSwathSize size;
  SetSwathSize(size, 4096);
  ASSERT_EQ(rig.Push(&size), 1u);
  rig.Take();

  std::vector<std::uint8_t> buffer(4096, 0);
  QSwath swath;
  swath.m_pbSwathStart = swath.m_pbSwathData = buffer.data();
  swath.m_b4SwathByteSize = 4096;
  swath.m_ePrintHead = CT_K;
  swath.m_eSlotType = CL_SLOT2;
  swath.m_bBytesPerFireGroup = 80;
  swath.m_b2FiregroupCount = 2;
  swath.m_eCompression = tagHPECompressionType(3);
  swath.m_b2PrintSpeed = 21;
  EXPECT_EQ(rig.Push(&swath), 1u);
  // A swath is held until the next one arrives, so pushing it sends nothing yet.
  EXPECT_TRUE(rig.Take().empty());  // held for the next swath

  QSwath outside;
  outside.m_pbSwathStart = buffer.data();
  // The data starts at 4000 of the 4096-byte buffer while claiming 4096 bytes, so it runs past the
  // buffer's end.
  outside.m_pbSwathData = buffer.data() + 4000;
  outside.m_b4SwathByteSize = 4096;
  outside.m_ePrintHead = CT_K;
  outside.m_bBytesPerFireGroup = 80;
  outside.m_b2FiregroupCount = 2;
  outside.m_eCompression = tagHPECompressionType(3);
  EXPECT_EQ(rig.Push(&outside), 0u);
  // The held swath is still sent before the error for the bad one.
  auto out = rig.Take();
  // The held swath went out (its speed copied from the message), then the error.
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0].bytes.at(3), 0x07);
  EXPECT_EQ(out[0].bytes.at(7), 42);
  EXPECT_EQ(out.back().typeId, kErr);
  EXPECT_EQ(out.back().errorText, "Failure in PCG print swath.");
}

TEST(CommandGenerator, RasterLinesBecomeRasterCommands) {
  GeneratorRig rig;
  StartDocument(rig);
  // With this set to 0, each line's commands come out on the push of that line.
  rig.Element().m_Properties.SetProperty("NumberRastersToBuffer", 0, "EPrintCommandGenerator");
  QStartPage page;
  FillPage(page);
  page.m_Properties.SetProperty("BuildSwaths", 0);
  ASSERT_EQ(rig.Push(&page), 1u);
  auto out = rig.Take();
  // The page start in raster mode gives the forwarded message and two commands. The third output
  // begins with 1B 23 01 00.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(std::vector<std::uint8_t>(out[2].bytes.begin(), out[2].bytes.begin() + 4),
            (std::vector<std::uint8_t>{0x1B, 0x23, 0x01, 0x00}));

  std::vector<std::uint8_t> line(500, 0);
  line[1] = 0x40;
  QCMYKBinaryRaster raster;
  raster.m_b4YStart = 3;
  raster.m_b4XEndOffsetPixel = 16;
  raster.m_b4PixelsPerRaster = 1000;
  raster.m_b4BytesPerRaster = 500;
  raster.m_pbRasterData = line.data();
  EXPECT_EQ(rig.Push(&raster), 1u);
  out = rig.Take();
  // The line with YStart 3 gives four outputs. The first begins 1B 23 01 01, and the second
  // carries the line's one nonzero byte after 0x08.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(out[0].bytes.begin(), out[0].bytes.begin() + 4),
            (std::vector<std::uint8_t>{0x1B, 0x23, 0x01, 0x01}));
  EXPECT_EQ(out[1].bytes, (std::vector<std::uint8_t>{0x08, 0x40}));

  // The page rows are 4 planes of 125 bytes, 500 in all, so a 501-byte line is refused with the
  // raster error and nothing else.
  raster.m_b4BytesPerRaster = 501;  // longer than the page's rows
  std::vector<std::uint8_t> longer(501, 0);
  raster.m_pbRasterData = longer.data();
  EXPECT_EQ(rig.Push(&raster), 0u);
  out = rig.Take();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].errorText, "Failure in PCG raster.");
}

TEST(CommandGenerator, AbortedDocumentHasNoEndOfJob) {
  GeneratorRig rig;
  StartDocument(rig);
  QEndDoc endDoc;
  endDoc.m_Properties.SetProperty("AbortFlag", 1);
  // An aborted document gets no end-of-job command: only the forwarded end of document comes out.
  EXPECT_EQ(rig.Push(&endDoc), 1u);
  EXPECT_EQ(rig.Types(rig.Take()), (Types{4}));
}

TEST(CommandGenerator, FactoryNames) {
  FACTORY::PCGAmbrillFactory f;
  // Each Create function answers only the names of its own kind, and names are matched exactly.
  // SendCommand is no element, and the lower-case printer-command name gives null.
  EXPECT_EQ(f.CreateElement("SendCommand"), nullptr);
  EXPECT_EQ(f.CreateObject("EPrintCommandGenerator"), nullptr);
  EXPECT_EQ(f.CreateObject("ambrillPrinterCommand"), nullptr);
  EXPECT_EQ(f.CreateQObject("QSwath"), nullptr);
  VCOM::EObject* element = f.CreateElement("EPrintCommandGenerator");
  ASSERT_NE(element, nullptr);
  char type[64];
  // The created element names its own type in the EObjectType property.
  element->m_Properties.GetProperty("EObjectType", type, sizeof type, "");
  EXPECT_STREQ(type, "EPrintCommandGenerator");
  delete element;
  auto* pcl = static_cast<PrinterCommand*>(f.CreateObject("AmbrillPrinterCommand"));
  ASSERT_NE(pcl, nullptr);
  delete pcl;
  delete static_cast<SendCommand*>(f.CreateObject("SendCommand"));
}

}  // namespace
