// The engine core of this family with the real Torvesh print-mode plug-in
// (the platform plug-in and the pipeline's elements are still the
// stand-ins, through a pipe file): the printer id and the job are checked by
// the real settings object, the start-of-document message carries its class
// names and every start-of-page message its descriptor block; each page
// starts from the caller's settings, whatever the settings object made of
// the previous page.
#include <map>
#include <string>
#include <vector>

#include "tests/engine/core/interface/EngineFixture.h"

namespace {

using enginetest::ReadLines;

class TorveshEngineTest : public enginetest::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(::unlink((dir_ + "/mechhpep").c_str()), 0);
    Link(libDir_ + "/libvsd" + enginetest::Family() + "hpep.so", dir_ + "/mechhpep");
    startDoc_ = dir_ + "/startdoc.txt";
    std::ofstream pipe(mech_ + "pipe.dbg");
    pipe << "element EStandinRecorder\nproperty Name R\nproperty Trace " << messages_ << "\nproperty StartPageFile "
         << startPage_ << "\nproperty StartDocFile " << startDoc_
         << "\nelement EStandinPrinter\nproperty Name P\nconnect R 0 P 0\nsink R\nsource P\n";
  }

  // A job every check accepts: binary CMYK at 600 dpi, quality 2 on plain
  // paper, colour and black cartridges.
  void Job() {
    ASSERT_EQ(SetHPERasterFormat(engine_, RF_CMYKBINARY_CMYK), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_HORIZONTAL, 600), HPE_SUCCESS);
    ASSERT_EQ(SetInputResolution(engine_, IR_VERTICAL, 600), HPE_SUCCESS);
    ASSERT_EQ(SetOutputPrintQuality(engine_, PQ_NORMAL), HPE_SUCCESS);
    ASSERT_EQ(SetMediaType(engine_, MT_PLAIN), HPE_SUCCESS);
    ASSERT_EQ(SetPaperTray(engine_, PT_TRAY1), HPE_SUCCESS);
    ASSERT_EQ(SetPageIntent(engine_, PI_GRAPHIC), HPE_SUCCESS);
    ASSERT_EQ(SetColorContent(engine_, tagHPEcolorContentType(2)), HPE_SUCCESS);
    ASSERT_EQ(SetLeftMargin(engine_, 25), HPE_SUCCESS);
    ASSERT_EQ(SetTopMargin(engine_, 50), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableWidth(engine_, 16), HPE_SUCCESS);
    ASSERT_EQ(SetPrintableHeight(engine_, 100), HPE_SUCCESS);
    ASSERT_EQ(SetPhysicalWidth(engine_, 2550), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT1, CT_CMY, 1), HPE_SUCCESS);
    ASSERT_EQ(SetInstalledCartridge(engine_, CL_SLOT2, CT_K, 1), HPE_SUCCESS);
  }

  // The last start-of-page message: its main properties, its descriptor
  // block in order, and its margin members.
  struct Page {
    std::map<std::string, std::string> properties;
    std::vector<std::string> descriptor;
    std::map<std::string, std::string> members;
  };
  Page LastPage() {
    Page page;
    int part = 0;
    for (const std::string& l : ReadLines(startPage_)) {
      if (l == "[descriptor]" || l == "[members]") {
        ++part;
        continue;
      }
      const auto eq = l.find('=');
      if (part == 1) page.descriptor.push_back(l);
      else if (eq != std::string::npos) (part == 0 ? page.properties : page.members)[l.substr(0, eq)] = l.substr(eq + 1);
    }
    return page;
  }

  std::string startDoc_;
};

TEST_F(TorveshEngineTest, UnknownPrinterIdFailsTheDocumentStart) {
  Init();
  EXPECT_EQ(StartDoc(0), kHPEStatusUnknownPrinterId);
  EXPECT_EQ(HPEEndDoc(engine_, 1), HPE_INVALID_STATE);
  EXPECT_EQ(StartDoc(1), kHPEStatusUnknownPrinterId);
  EXPECT_EQ(StartDoc(142), HPE_SUCCESS);
  EXPECT_EQ(HPEEndDoc(engine_, 1), HPE_SUCCESS);
}

TEST_F(TorveshEngineTest, PageCarriesTheClassNamesAndTheDescriptorBlock) {
  Init();
  ASSERT_EQ(StartDoc(142), HPE_SUCCESS);
  Job();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  std::map<std::string, std::string> doc;
  for (const std::string& l : ReadLines(startDoc_)) {
    const auto eq = l.find('=');
    if (eq != std::string::npos) doc[l.substr(0, eq)] = l.substr(eq + 1);
  }
  EXPECT_EQ(doc["CoCoClassName"], "");
  EXPECT_EQ(doc["MovementManagerClassName"], "BrakkanMovement");
  EXPECT_EQ(doc["PrintModeInfoClassName"], "TorveshPMI");
  EXPECT_EQ(doc["PrinterCommandClassName"], "AmbrillPrinterCommand");
  EXPECT_EQ(doc["DotManagementClassName"], "BrakkanDotManagement");

  // Colour and black at quality 2 on plain paper: CcMmYyK 600x600, 2 passes.
  const Page page = LastPage();
  const std::vector<std::string> descriptor = {
      "FileType=17",         "CMYKBinaryDescriptor=20",  "NumberOfPlanes=7",       "Slot1Type=4",
      "Slot1VerticalRes=600", "Slot1HorizontalRes=600",  "Slot1VerticalInputRes=600", "Slot1HorizontalInputRes=600",
      "Slot1NumPasses=2",    "Slot1NumberOfPlanes=6",    "Slot2Type=3",            "Slot2VerticalRes=600",
      "Slot2HorizontalRes=600", "Slot2VerticalInputRes=600", "Slot2HorizontalInputRes=600", "Slot2NumPasses=2",
      "Slot2NumberOfPlanes=1"};
  EXPECT_EQ(page.descriptor, descriptor);
  auto p = page.properties;
  EXPECT_EQ(p["PrinterFamily"], "4");
  EXPECT_EQ(p["PrinterSubFamily"], "5");
  EXPECT_EQ(p["Compression"], "3");
  EXPECT_EQ(p["Slot1CartridgeFamily"], "5");
  EXPECT_EQ(p["Slot1PrintDirection"], "3");
  EXPECT_EQ(p["DualHeadPrinting"], "0");
  EXPECT_EQ(p["FadeKEdgeToEdge"], "1");
  EXPECT_EQ(p["BuildSwaths"], "1");
  EXPECT_EQ(p["PrintQuality"], "2");
  EXPECT_EQ(p["ExpandRasters"], "0");
  EXPECT_EQ(page.members.at("m_sb4LeftMargin"), "25");
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  EXPECT_EQ(output_.bytes, "DOC\nPAGE 16 13\nENDPAGE 0\nENDDOC 0\n");
}

TEST_F(TorveshEngineTest, RefusedJobFailsThePageStartWithItsStatus) {
  Init();
  ASSERT_EQ(StartDoc(142), HPE_SUCCESS);
  Job();
  ASSERT_EQ(SetHPERasterFormat(engine_, RF_RGBCONTONE_RGBRGB), HPE_SUCCESS);
  ASSERT_EQ(SetInputResolution(engine_, IR_VERTICAL, 300), HPE_SUCCESS);
  EXPECT_EQ(HPEStartPage(engine_), HPE_INVALID_VERTICAL_RESOLUTION);
  ASSERT_EQ(SetPaperCharacteristics(engine_, PC_BANNER), HPE_SUCCESS);
  ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
  EXPECT_EQ(HPEStartPage(engine_), kHPEStatusBannerEdgeToEdge);
}

TEST_F(TorveshEngineTest, EdgeToEdgeZeroesTheMarginsOfItsOwnPageOnly) {
  Init();
  ASSERT_EQ(StartDoc(151), HPE_SUCCESS);  // sub-family 7: wide horizontal overspray
  Job();
  ASSERT_EQ(SetMediaType(engine_, MT_GLOSSY), HPE_SUCCESS);
  // Contone input: the glossy mode takes binary lines only at 1200 dpi.
  ASSERT_EQ(SetHPERasterFormat(engine_, RF_RGBCONTONE_RGBRGB), HPE_SUCCESS);
  ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  Page page = LastPage();
  EXPECT_EQ(page.properties["ExpandRasters"], "1");
  EXPECT_EQ(page.properties["TopOverSprayPixels"], "20");
  EXPECT_EQ(page.properties["LeftOverSprayPixels"], "48");
  EXPECT_EQ(page.properties["BottomOverSprayPixels"], "68");
  EXPECT_EQ(page.properties["RightOverSprayPixels"], "48");
  EXPECT_EQ(page.members["m_sb4LeftMargin"], "0");
  EXPECT_EQ(page.members["m_sb4TopMargin"], "0");
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);

  // The same settings again: the page is printed as the first was.
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  EXPECT_EQ(LastPage().members["m_sb4LeftMargin"], "0");
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);

  // Without edge-to-edge the caller's margins are back.
  ASSERT_EQ(SetEdgeToEdge(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  page = LastPage();
  EXPECT_EQ(page.properties["ExpandRasters"], "0");
  EXPECT_EQ(page.members["m_sb4LeftMargin"], "25");
  EXPECT_EQ(page.members["m_sb4TopMargin"], "50");
  int32_t left = 0;
  ASSERT_EQ(GetLeftMargin(engine_, &left), HPE_SUCCESS);
  EXPECT_EQ(left, 25);
}

TEST_F(TorveshEngineTest, NormalisedMediaLastsForItsPageOnly) {
  Init();
  ASSERT_EQ(StartDoc(142), HPE_SUCCESS);
  Job();
  ASSERT_EQ(SetMediaType(engine_, MT_GLOSSY), HPE_SUCCESS);
  ASSERT_EQ(SetHPERasterFormat(engine_, RF_RGBCONTONE_RGBRGB), HPE_SUCCESS);
  ASSERT_EQ(SetPaperCharacteristics(engine_, PC_ENVELOPE), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  EXPECT_EQ(LastPage().properties["MediaType"], "1");  // envelopes print as plain paper
  tagHPEMediaType media{};
  ASSERT_EQ(GetMediaType(engine_, &media), HPE_SUCCESS);
  EXPECT_EQ(media, MT_GLOSSY);  // the caller's setting is kept
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);

  ASSERT_EQ(SetPaperCharacteristics(engine_, PC_NORMAL), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  Page page = LastPage();
  EXPECT_EQ(page.properties["MediaType"], "3");
  EXPECT_EQ(page.descriptor[1], "CMYKBinaryDescriptor=52");  // colour and black, normal, glossy
}

}  // namespace
