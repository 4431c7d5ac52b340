// The document and page flow against the stand-in plug-ins: what reaches
// the pipeline and in which order, what the settings object is asked, how
// bands become raster messages, which pipeline is built, and the decided
// behaviour after failed pushes and failed document starts.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace enginetest {
namespace {

// A plain use of the fixture: every test calls Init, and most then call StartDoc and Settings, in
// that order, before the first page.
class FlowTest : public EngineFixture {};

// A band of RGB lines, 8 pixels each: white (255) except pixel 2 of every
// line listed in `inked`, which is black.
std::vector<uint8_t> Band(unsigned lines, const std::vector<unsigned>& inked) {
  // 24 bytes per line is 8 pixels times 3 channels, matching the fixture's default RGB format and
  // width; Band(10, …) is 240 bytes.
  std::vector<uint8_t> band(lines * 24, 255);
  // Only byte 6 is set to 0, the first channel of pixel 2 (2 × 3); one byte is enough to keep the
  // line from being dropped as blank.
  for (unsigned l : inked) band[l * 24 + 6] = 0;
  return band;
}

std::string Row(unsigned y) {
  std::string s = "ROW " + std::to_string(y) + " 2 3 24\n";
  std::vector<uint8_t> line(24, 255);
  line[6] = 0;
  s.append(line.begin(), line.end());
  return s;
}

// The recorder's trace and the bytes gathered by CollectCommand are both compared against the same
// seven rows, so the test checks both ends of the pipeline.
TEST_F(FlowTest, OnePageReachesThePipelineInOrderWithBlankLinesDropped) {
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  // Lines 3 to 5 of ten are white: seven lines are sent, y = 100 + 0,1,2,6,7,8,9.
  const std::vector<uint8_t> band = Band(10, {0, 1, 2, 6, 7, 8, 9});
  ASSERT_EQ(HPESendBand(engine_, 0, 100, 10, 8, 24, band.data()), HPE_SUCCESS);
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);

  // The blank lines leave a gap in y, so 102 is followed directly by 106.
  std::vector<std::string> want = {"QStartDoc", "QStartPage"};
  for (unsigned y : {100, 101, 102, 106, 107, 108, 109}) {
    want.push_back("QRGBContoneRaster y=" + std::to_string(y) + " x=0 off=2,3 px=8 bytes=24");
  }
  want.push_back("QEndPage AbortFlag=0");
  want.push_back("QEndDoc AbortFlag=0");
  EXPECT_EQ(ReadLines(messages_), want);

  // The output stream follows the message order, and each kept row comes with its own header; the
  // 8 in PAGE is the printable width.
  std::string bytes = "DOC\nPAGE 8 1\n";
  for (unsigned y : {100, 101, 102, 106, 107, 108, 109}) bytes += Row(y);
  bytes += "ENDPAGE 0\nENDDOC 0\n";
  EXPECT_EQ(output_.bytes, bytes);
}

// A start with an unknown printer id fails after the settings object has been made. It leaves the
// engine in state 1, and the object stays until the next start releases it.
TEST_F(FlowTest, SettingsObjectIsMadeChecksAndIsDeletedAtDocumentEnd) {
  Init();
  ASSERT_EQ(StartDoc(7), kHPEStatusUnknownPrinterId);  // the stand-in knows printer 1 only
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_INVALID_STATE);  // still state 1
  ASSERT_EQ(StartDoc(1), HPE_SUCCESS);
  Settings();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);  // second page: no validation
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  // Only the set-up, check and delete calls are kept, so the expected list does not depend on how
  // many getters the engine calls for each page.
  std::vector<std::string> calls;
  for (const std::string& l : ReadLines(pssTrace_)) {
    // The page getters are the start-of-page test's, the plug-ins the next test's.
    if (l.rfind("Get", 0) != 0 && l.rfind("Plugins", 0) != 0) calls.push_back(l);
  }
  // The three validation calls appear only once although two pages were started. The second ~PSS
  // comes from HPEEndDoc.
  const std::vector<std::string> want = {
      "SetConfigFile", "ValidatePrinterID 7", "~PSS",  // the failed start is released by the next one
      "SetConfigFile", "ValidatePrinterID 1", "MapRequestedPrintQuality", "VerifyPrinterSettings",
      "VerifyJobSettings", "~PSS"};
  EXPECT_EQ(calls, want);
  // Both pages reach the pipeline even though no band was sent between the start and the end of
  // either page.
  const std::vector<std::string> pipeline = {"QStartDoc", "QStartPage", "QEndPage AbortFlag=0", "QStartPage",
                                             "QEndPage AbortFlag=0", "QEndDoc AbortFlag=0"};
  EXPECT_EQ(ReadLines(messages_), pipeline);
}

// The extra line goes into the [EStandinRecorder] section and makes the recorder write the fields
// of the start-of-document message into startdoc.txt.
TEST_F(FlowTest, FourPluginsLoadInOrderAndTheStartOfDocumentCarriesTheirNames) {
  WriteConfig("", "", "StartDocFile=" + dir_ + "/startdoc.txt\n");
  // Keeps Init from writing the default configuration over this one.
  configWritten_ = true;
  Init();
  // These three download bytes must come back as m_b4LengthDownloadData=3 and
  // m_pbDownloadData=7,8,9, in the recorder's start-of-document record.
  const uint8_t download[] = {7, 8, 9};
  ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), "colors.lut", download, 3, 1, &output_),
            HPE_SUCCESS);
  Settings();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  const std::string f = Family();
  bool seen = false;
  // The settings object's trace lists the plug-in names in load order: mechanism flib, then the
  // core (the common prefix's name plus hpec), then head hpeh, then mechanism hpep.
  for (const std::string& l : ReadLines(pssTrace_)) {
    if (l.rfind("Plugins", 0) != 0) continue;
    EXPECT_EQ(l, "Plugins mechflib libvsd" + f + "hpec headhpeh mechhpep");
    seen = true;
  }
  EXPECT_TRUE(seen);
  // The empty values are what the recorder writes for those fields in this set-up. With nothing
  // else set, the CoCo file comes from the mechanism prefix as mech_ + coco.lut.
  const std::vector<std::string> want = {
      "QObjectType=QStartDoc", "SendCommand=", "ColorTableFileName=", "UserContext=",
      "CommonFileName=" + common_ + "hpec", "MovementManagerClassName=BrakkanMovement",
      "PrintModeInfoClassName=StandinPMI", "PrinterCommandClassName=StandinPrinterCommand",
      "DotManagementClassName=BrakkanDotManagement", "ColorTableFilename=colors.lut", "CoCoClassName=",
      "m_b4LengthDownloadData=3", "m_pbDownloadData=7,8,9,", "framework ColorTableFilename=colors.lut",
      "framework CoCoDataFilename=" + mech_ + "coco.lut"};
  EXPECT_EQ(ReadLines(dir_ + "/startdoc.txt"), want);
}

// The colour-correction file named through the engine is the one the
// colour element opens: the framework property it reads at its page set-up.
TEST_F(FlowTest, ColourCorrectionFileNamedThroughTheEngineReachesTheElements) {
  // This uses the same recorder file as the previous test; the line checked here is the
  // framework's CoCoDataFilename.
  WriteConfig("", "", "StartDocFile=" + dir_ + "/startdoc.txt\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  // The name is set after StartDoc but before the first page, which is when the elements read it.
  // It replaces the mech_ + coco.lut default seen in the previous test.
  ASSERT_EQ(SetCocoBinPathName(engine_, "/opt/x/my.lut"), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  const std::vector<std::string> lines = ReadLines(dir_ + "/startdoc.txt");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "framework CoCoDataFilename=/opt/x/my.lut"), lines.end());
}

// LifeTrace sends the recorder's destructor line into the settings object's trace, so both
// destructions are written to one file in the order they happen.
TEST_F(FlowTest, DocumentEndReleasesThePipelineBeforeTheSettingsObject) {
  WriteConfig("", "", "LifeTrace=" + pssTrace_ + "\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  const std::vector<std::string> lines = ReadLines(pssTrace_);
  ASSERT_GE(lines.size(), 2u);
  // The pipeline element must be destroyed second to last and the settings object last; the
  // reverse order fails both checks.
  EXPECT_EQ(lines[lines.size() - 2], "~EStandinRecorder");
  EXPECT_EQ(lines.back(), "~PSS");
}

// The second document calls only SetPaperSize, yet its output still reads PAGE 8 1, so the format
// and width set in the first document remain on the engine.
TEST_F(FlowTest, ASecondDocumentLoadsThePluginsAgain) {
  Init();
  for (int doc = 0; doc < 2; ++doc) {
    ASSERT_EQ(StartDoc(), HPE_SUCCESS);
    if (doc == 0) Settings();
    else ASSERT_EQ(SetPaperSize(engine_, 5), HPE_SUCCESS);
    ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
    ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
    ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  }
  // Each document must set the configuration, build one pipeline and delete the settings object
  // once, so two documents give two of each.
  unsigned configs = 0, pipelines = 0, deletes = 0;
  for (const std::string& l : ReadLines(pssTrace_)) {
    configs += l == "SetConfigFile";
    pipelines += l == "GetPipeline fixed chain";
    deletes += l == "~PSS";
  }
  EXPECT_EQ(configs, 2u);
  EXPECT_EQ(pipelines, 2u);
  EXPECT_EQ(deletes, 2u);
  EXPECT_EQ(output_.bytes, "DOC\nPAGE 8 1\nENDPAGE 0\nENDDOC 0\nDOC\nPAGE 8 1\nENDPAGE 0\nENDDOC 0\n");
}

// An aborted end and a normal end without pages both send nothing to the pipeline or to the
// callback.
TEST_F(FlowTest, DocumentWithoutPages) {
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  EXPECT_EQ(HPEEndDoc(engine_, 1), HPE_SUCCESS);  // abort: nothing at all
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  // The setter succeeds, which shows the document is open, but ending it still builds no pipeline.
  ASSERT_EQ(SetPaperSize(engine_, 1), HPE_SUCCESS);
  EXPECT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);  // no pipeline was built: nothing pushed
  EXPECT_EQ(ReadLines(messages_), std::vector<std::string>{});
  EXPECT_EQ(output_.calls, 0u);
  EXPECT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), "c.lut", nullptr, 0, 1, &output_),
            HPE_SUCCESS);  // state 1 again
}

TEST_F(FlowTest, PipeFileBesideThePluginsReplacesThePipeline) {
  {
    std::ofstream pipe(mech_ + "pipe.dbg");
    // Declares the printer element, names it P, and uses P as both the sink and the source of the
    // chain.
    pipe << "# only the printer, no recorder\nelement EStandinPrinter\nproperty Name P\nsink P\nsource P\n";
  }
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  // Abort flag 1 at the end of the page reaches the printer as ENDPAGE 1.
  ASSERT_EQ(HPEEndPage(engine_, 1), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  EXPECT_EQ(output_.bytes, "DOC\nPAGE 8 1\nENDPAGE 1\nENDDOC 0\n");
  EXPECT_EQ(ReadLines(messages_), std::vector<std::string>{});  // the recorder was not in the pipe
  bool fromFile = false;
  // The settings object's trace records where the pipeline came from: "pipe file" here, "fixed
  // chain" in the other tests.
  for (const std::string& l : ReadLines(pssTrace_)) fromFile |= l == "GetPipeline pipe file";
  EXPECT_TRUE(fromFile);
}

// SetPipefilePath takes a folder and appends pipe.dbg to it. A null pointer and a folder are both
// accepted. A name too long for the buffer is refused, and the last good folder stays in use,
// since the page below runs without the recorder.
TEST_F(FlowTest, SetPipefilePathPointsElsewhere) {
  {
    std::ofstream pipe(dir_ + "/other/pipe.dbg");  // folder missing: file not made
  }
  ASSERT_EQ(std::system(("mkdir '" + dir_ + "/other'").c_str()), 0);
  {
    std::ofstream pipe(dir_ + "/other/pipe.dbg");
    pipe << "element EStandinPrinter\nproperty Name P\nsink P\nsource P\n";
  }
  Init();
  EXPECT_EQ(SetPipefilePath(engine_, nullptr), HPE_SUCCESS);
  EXPECT_EQ(SetPipefilePath(engine_, (dir_ + "/other/").c_str()), HPE_SUCCESS);
  const std::string tooLong(545, 'd');  // 545 + "pipe.dbg" does not fit 549
  EXPECT_EQ(SetPipefilePath(engine_, tooLong.c_str()), HPE_FAILED);
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  EXPECT_EQ(ReadLines(messages_), std::vector<std::string>{});
  // There is no ENDPAGE because the page is still open when the output is checked.
  EXPECT_EQ(output_.bytes, "DOC\nPAGE 8 1\n");
}

// Each pass removes one of the three links, runs one engine, and then resets the fixture by hand
// so the next pass starts in a fresh scratch folder with all links in place.
TEST_F(FlowTest, PluginThatDoesNotLoadGives2) {
  for (const char* missing : {"/mechflib", "/headhpeh", "/mechhpep"}) {
    SCOPED_TRACE(missing);
    ::unlink((dir_ + missing).c_str());
    Init();
    EXPECT_EQ(StartDoc(), HPE_FAILED_TO_LOAD_PLUGINS);
    EXPECT_EQ(StartDoc(), HPE_FAILED_TO_LOAD_PLUGINS);  // the second releases what the first loaded
    // engine_ is cleared so that TearDown, called next, does not destroy the same handle a second
    // time.
    DestroyHostPrintEngine(engine_);
    engine_ = nullptr;
    TearDown();
    SetUp();
  }
}

// The send-command pointer is checked before the colour table name, and a 550-character name is
// refused just as a null one is. Because the last call still succeeds, none of the refused calls
// left state 1.
TEST_F(FlowTest, DocumentStartChecksInOrder) {
  Init();
  EXPECT_EQ(HPEStartDoc(engine_, nullptr, "c.lut", nullptr, 0, 1, nullptr), HPE_INVALID_SENDCOMMAND_POINTER);
  EXPECT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), nullptr, nullptr, 0, 1, nullptr),
            HPE_INVALID_COLOR_TABLE);
  const std::string tooLong(550, 'c');
  EXPECT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), tooLong.c_str(), nullptr, 0, 1, nullptr),
            HPE_INVALID_COLOR_TABLE);
  const uint8_t download[] = {1, 2, 3};
  EXPECT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), "c.lut", download, 3, 1, &output_),
            HPE_SUCCESS);
}

// ReadConfigResult makes the settings object refuse the configuration file, and the engine reports
// this as HPE_FAILED_TO_READ_INI_FILE.
TEST_F(FlowTest, ConfigurationRefusedBySettingsObjectGives3) {
  WriteConfig("", "ReadConfigResult=1\n");
  configWritten_ = true;
  Init();
  EXPECT_EQ(StartDoc(), HPE_FAILED_TO_READ_INI_FILE);
}

// PipelineFails makes the pipeline build fail. The document stays open, so setters and HPEEndDoc
// still work while the page-level calls are refused.
TEST_F(FlowTest, NoPipelineGives1AndThePageDoesNotStart) {
  WriteConfig("", "PipelineFails=1\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  EXPECT_EQ(HPEStartPage(engine_), HPE_FAILED);
  EXPECT_EQ(HPEEndPage(engine_, 0), HPE_INVALID_STATE);  // still state 7
  EXPECT_EQ(SetPaperSize(engine_, 1), HPE_SUCCESS);
  EXPECT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
}

// After one failed build the second HPEStartPage builds again from scratch, so the recorder sees a
// single start of document with nothing left over from the failed attempt.
TEST_F(FlowTest, AHalfBuiltPipelineIsNotBuiltOnAtTheNextPage) {
  WriteConfig("", "PipelineFailures=1\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  EXPECT_EQ(HPEStartPage(engine_), HPE_FAILED);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  const std::vector<std::string> want = {"QStartDoc", "QStartPage", "QEndPage AbortFlag=0", "QEndDoc AbortFlag=0"};
  EXPECT_EQ(ReadLines(messages_), want);
  EXPECT_EQ(output_.bytes, "DOC\nPAGE 8 1\nENDPAGE 0\nENDDOC 0\n");
}

// Each case makes one check fail. The fresh trace must end with that check, which proves the later
// checks were not called. A failed mapping gives HPE_FAILED, and a failed verifier gives its own
// status.
TEST_F(FlowTest, ValidationStopsAtTheFirstFailingCheck) {
  struct Case {
    const char* script;
    tagHPEStatus want;
    const char* lastCheck;
  } cases[] = {
      {"MapResult=1\n", HPE_FAILED, "MapRequestedPrintQuality"},
      {"VerifyPrinterResult=23\n", HPE_INVALID_MEDIA_TYPE, "VerifyPrinterSettings"},
      {"VerifyJobResult=14\n", HPE_INVALID_HORIZONTAL_RESOLUTION, "VerifyJobSettings"},
      {"", HPE_SUCCESS, "VerifyJobSettings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    WriteConfig("", c.script);
    configWritten_ = true;
    ::unlink(pssTrace_.c_str());
    Init();
    ASSERT_EQ(StartDoc(), HPE_SUCCESS);
    EXPECT_EQ(ValidateProperties(engine_), c.want);
    EXPECT_EQ(ReadLines(pssTrace_).back(), c.lastCheck);
    // The engine is destroyed inside the loop so each case runs a new engine against its own
    // configuration.
    DestroyHostPrintEngine(engine_);
    engine_ = nullptr;
  }
}

// Banner paper with edge-to-edge is refused both by ValidateProperties and by HPEStartPage.
// Clearing edge-to-edge alone then lets the page start, so the failure had left the document open.
TEST_F(FlowTest, ValidationFailureKeepsState7) {
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  ASSERT_EQ(SetPaperCharacteristics(engine_, PC_BANNER), HPE_SUCCESS);
  ASSERT_EQ(SetEdgeToEdge(engine_, 1), HPE_SUCCESS);
  EXPECT_EQ(ValidateProperties(engine_), kHPEStatusBannerEdgeToEdge);
  EXPECT_EQ(HPEStartPage(engine_), kHPEStatusBannerEdgeToEdge);
  ASSERT_EQ(SetEdgeToEdge(engine_, 0), HPE_SUCCESS);
  EXPECT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
}

TEST_F(FlowTest, RasterFormatsAndTheirLineBuffers) {
  // (format, width) -> a band of exactly the line buffer's size is taken and
  // one byte more is refused with 13.
  struct Case {
    tagHPERasterFormatType format;
    // bufferBytes is the line buffer's size for the given width. For example, RGBRGB at 100 pixels
    // is 100 × 3 = 300 bytes, XRGB and CMYK contone use 4 bytes per pixel (400), and gray uses 1
    // (100).
    uint32_t width, bufferBytes;
  } cases[] = {
      {RF_RGBCONTONE_RGBRGB, 100, 300},     {RF_RGBCONTONE_XRGBXRGB, 100, 400},
      {RF_RGBCONTONE_GRAY, 100, 100},       {RF_CMYKCONTONE_CMYKCMYKCMYK, 100, 400},
      {RF_CMYKBINARY_K, 100, 13},           {RF_CMYKBINARY_CMY, 100, 38},
      {RF_CMYKBINARY_CMYK, 100, 51},        {RF_CMYKBINARY_CcMmYy, 100, 76},
      {RF_CMYKBINARY_CcMmYyK, 100, 88},     {RF_CMYKBINARY_CcMmYyCcMmKk, 100, 101},
  };
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  // One document holds one page per format; Settings changes the format and width between pages
  // without a new StartDoc.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Settings(c.format, c.width);
    ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
    std::vector<uint8_t> line(c.bufferBytes + 1, 0x11);
    EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, c.width, c.bufferBytes + 1, line.data()), HPE_INVALID_VALUE);
    EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, c.width, c.bufferBytes, line.data()), HPE_SUCCESS);
    // More pixels than the buffer holds are refused as well.
    EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, c.width * 2, c.bufferBytes, line.data()), HPE_INVALID_VALUE);
    ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  }
  // The values 23 and 27 are not in the table above. SetHPERasterFormat accepts them, and only the
  // page start refuses them.
  for (tagHPERasterFormatType bad : {tagHPERasterFormatType(23), tagHPERasterFormatType(27)}) {
    ASSERT_EQ(SetHPERasterFormat(engine_, bad), HPE_SUCCESS);
    EXPECT_EQ(HPEStartPage(engine_), HPE_INVALID_RASTER_FORMAT);
  }
}

// A zero-line band needs no data. A line with null data, an oversized band, and any band outside a
// page are all refused without reaching the recorder.
TEST_F(FlowTest, BandWithoutLinesAndBandsOutsideAPage) {
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  EXPECT_EQ(HPESendBand(engine_, 0, 0, 0, 8, 24, nullptr), HPE_SUCCESS);  // state 4, nothing sent
  EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, 8, 24, nullptr), HPE_INVALID_VALUE);  // no data for a line
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  const std::vector<uint8_t> line(100, 0);
  // Outside a page, a band too large for the 24-byte buffer is refused for its size before the
  // state is checked. Only a band with zero pixels and zero bytes gets HPE_INVALID_STATE.
  EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, 8, 100, line.data()), HPE_INVALID_VALUE);
  EXPECT_EQ(HPESendBand(engine_, 0, 0, 1, 0, 0, line.data()), HPE_INVALID_STATE);
  const std::vector<std::string> want = {"QStartDoc", "QStartPage", "QEndPage AbortFlag=0"};
  EXPECT_EQ(ReadLines(messages_), want);
}

// The printer stand-in refuses one message type, with or without a QError.
struct FailCase {
  const char* what;
  int type;
  int errorId;
};

// Parameterised on FailCase through INSTANTIATE_TEST_SUITE_P below.
class FailedPushTest : public EngineFixture, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedPushTest, FailedPushesAreNeverSuccessAndLeaveNoWayToFreedObjects) {
  const FailCase& c = GetParam();
  WriteConfig("", "", "[EStandinPrinter]\nFailOnType=" + std::to_string(c.type) +
                          "\nFailErrorId=" + std::to_string(c.errorId) + "\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  // A kept error id is returned unchanged as the status, for example 30 for a failed start of
  // document.
  const tagHPEStatus expected = c.errorId != 0 ? static_cast<tagHPEStatus>(c.errorId) : HPE_FAILED;
  const std::vector<uint8_t> band = Band(2, {0, 1});
  switch (c.type) {
    case 1:  // start of document at the first page
    case 2:  // start of page
      EXPECT_EQ(HPEStartPage(engine_), expected);
      // The page never started, so a band is a state error, while the document stays open for
      // HPEEndDoc.
      EXPECT_EQ(HPESendBand(engine_, 0, 0, 0, 0, 0, nullptr), HPE_INVALID_STATE);
      EXPECT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
      break;
    case 5:  // a raster line
      ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
      EXPECT_EQ(HPESendBand(engine_, 0, 0, 2, 8, 24, band.data()), expected);
      EXPECT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
      EXPECT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
      break;
    case 3:  // end of page: the page is over either way
      ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
      ASSERT_EQ(HPESendBand(engine_, 0, 0, 2, 8, 24, band.data()), HPE_SUCCESS);
      EXPECT_EQ(HPEEndPage(engine_, 0), expected);
      EXPECT_EQ(HPESendBand(engine_, 0, 0, 0, 0, 0, nullptr), HPE_INVALID_STATE);
      EXPECT_EQ(HPEEndPage(engine_, 0), HPE_INVALID_STATE);
      EXPECT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
      break;
    case 4:  // end of document: everything is released, no document is open
      ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
      ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
      EXPECT_EQ(HPEEndDoc(engine_, 0), expected);
      EXPECT_EQ(HPEStartPage(engine_), HPE_INVALID_STATE);
      EXPECT_EQ(SetPaperSize(engine_, 1), HPE_INVALID_STATE);
      EXPECT_EQ(HPEEndDoc(engine_, 0), HPE_INVALID_STATE);
      // A new document can start at once, which shows the failed end released the old one.
      EXPECT_EQ(StartDoc(), HPE_SUCCESS);
      break;
  }
}

// Eleven cases: each of the five message types with and without a kept error id, plus a second
// end-of-page id.
INSTANTIATE_TEST_SUITE_P(Pushes, FailedPushTest,
                         ::testing::Values(FailCase{"start doc, kept error", 1, 30}, FailCase{"start doc", 1, 0},
                                           FailCase{"start page, kept error", 2, 31}, FailCase{"start page", 2, 0},
                                           FailCase{"raster, kept error", 5, 32}, FailCase{"raster", 5, 0},
                                           FailCase{"end page, kept error", 3, 33}, FailCase{"end page 47", 3, 47},
                                           FailCase{"end page", 3, 0}, FailCase{"end doc, kept error", 4, 34},
                                           FailCase{"end doc", 4, 0}));

// A failed start-of-document push is sent again at the next HPEStartPage through the pipeline
// already built. The result is one build and two QStartDoc records, and both attempts return the
// kept id 30.
TEST_F(FlowTest, FailedStartOfDocumentPushIsRepeatedAtTheNextPage) {
  WriteConfig("", "", "[EStandinPrinter]\nFailOnType=1\nFailErrorId=30\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  Settings();
  EXPECT_EQ(HPEStartPage(engine_), 30u);
  EXPECT_EQ(HPEStartPage(engine_), 30u);  // the pipeline is not built a second time
  unsigned builds = 0;
  // Counts every GetPipeline line, whatever its origin.
  for (const std::string& l : ReadLines(pssTrace_)) builds += l.rfind("GetPipeline", 0) == 0;
  EXPECT_EQ(builds, 1u);
  const std::vector<std::string> want = {"QStartDoc", "QStartDoc"};
  EXPECT_EQ(ReadLines(messages_), want);
}

// The repeated start of the document carries the caller's download data
// again, byte for byte, though the caller's buffer is gone by then.
TEST_F(FlowTest, RepeatedStartOfDocumentCarriesTheDownloadDataAgain) {
  WriteConfig("", "", "StartDocFile=" + dir_ + "/startdoc.txt\n[EStandinPrinter]\nFailOnType=1\nFailErrorId=30\n");
  configWritten_ = true;
  Init();
  // The data includes a zero byte, so it must be copied by its length and not as a C string.
  std::vector<uint8_t> download = {0xAB, 0x00, 0x7F, 0x01};
  ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), "colors.lut", download.data(), 4, 1,
                        &output_),
            HPE_SUCCESS);
  // The caller's buffer is overwritten right after HPEStartDoc. Finding 171,0,127,1 in the record
  // on both attempts proves the engine kept its own copy.
  download.assign(download.size(), 0xEE);
  Settings();
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(HPEStartPage(engine_), 30u);
    // The file is read again after each attempt, so the repeated push is checked as well as the
    // first.
    const std::vector<std::string> lines = ReadLines(dir_ + "/startdoc.txt");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_b4LengthDownloadData=4"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "m_pbDownloadData=171,0,127,1,"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ColorTableFilename=colors.lut"), lines.end());
  }
}

}  // namespace
}  // namespace enginetest
