// The engine's debug key log: turned on only by "LogData", written for every
// interface call, and read back entry by entry to the calls that were made.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/keylog/KeyLog.h"

namespace enginetest {
namespace {

// One record read back from the log, with its key, its type tag and its value turned into text so
// that whole runs can be compared with hand-written lists.
struct Entry {
  std::string key;
  KeyLog::KeyValueType type;
  std::string text;  // the value as text; time stamps as "*"
};

// Opens the log with InitInstance(path, 1) and then reads entries from position 0 up to the
// reported end. Each entry takes two GetNextKeyAndValue calls: the first, with null buffers, only
// learns the key and value sizes; the second fills buffers of those sizes. The loop depends on the
// filling call moving pos past the entry while the sizing call leaves it in place. It stops at the
// first entry whose sizes cannot be read, and it records a test failure when an entry's contents
// cannot be read.
std::vector<Entry> ReadLog(const std::string& path) {
  std::vector<Entry> out;
  KeyLog log;
  EXPECT_EQ(log.InitInstance(path.c_str(), 1), 1u);
  unsigned int pos = 0, end = 0;
  EXPECT_EQ(log.GetLogEndPosition(end), 1u);
  while (pos < end) {
    unsigned int keySize = 0, valueSize = 0;
    KeyLog::KeyValueType type;
    if (!log.GetNextKeyAndValue(pos, nullptr, keySize, nullptr, valueSize, type)) break;
    // key.data() is later read as a C string, so keySize has to count the terminator.
    std::vector<char> key(keySize);
    // The one spare, zero-filled byte ends text values even when the stored text has no
    // terminator; vs tells the reader the real capacity.
    std::vector<unsigned char> value(valueSize + 1);
    unsigned int vs = valueSize + 1;
    if (!log.GetNextKeyAndValue(pos, key.data(), keySize, value.data(), vs, type)) {
      ADD_FAILURE() << "unreadable entry at " << pos;
      break;
    }
    Entry e{key.data(), type, ""};
    std::uint32_t u = 0;
    switch (type) {
      case KeyLog::Byte4Type:
      case KeyLog::BoolType:
        // The 4 bytes are read in host order and shown as a decimal, so a switch shows here as 0
        // or 1, not as TRUE or FALSE.
        std::memcpy(&u, value.data(), 4);
        e.text = std::to_string(u);
        break;
      case KeyLog::Sbyte4Type:
        std::memcpy(&u, value.data(), 4);
        // Reinterpreting as signed gives the caller's number back, for example a stored 0xFFFFFFFD
        // becomes "-3".
        e.text = std::to_string(static_cast<std::int32_t>(u));
        break;
      case KeyLog::MethodName:
      case KeyLog::CharTypeBuffer:
        e.text = reinterpret_cast<const char*>(value.data());
        break;
      case KeyLog::ByteBufferData:
        // Bytes become decimals each followed by a comma, for example {0xAB, 0x01} gives "171,1,".
        for (unsigned i = 0; i < valueSize; ++i) e.text += std::to_string(value[i]) + ",";
        break;
      default:
        // An unknown type yields "?", which then fails the comparison against the expected list.
        e.text = "?";
    }
    // Time stamps differ on every run, so only their position in the log is compared.
    if (e.key == "MethodEntryTime" || e.key == "MethodExitTime") e.text = "*";
    out.push_back(e);
  }
  return out;
}

// Adds nothing to EngineFixture; the tests below use its members directly.
class KeyLogEngineTest : public EngineFixture {};

TEST_F(KeyLogEngineTest, AFilterRunReadsBackCallByCall) {
  const std::string logFile = dir_ + "/engine.klg";
  // With time stamps and binary data switched on, every call logs entry and exit stamps, and
  // buffer arguments are logged as well.
  WriteConfig("LogData=1\nLogFile=" + logFile + "\nLogTimeStamp=1\nLogBinaryData=1\n");
  configWritten_ = true;
  Init();
  // These bytes must come back as "171,1," in the pbDownloadData entry.
  const uint8_t download[] = {0xAB, 0x01};
  ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), "colors.lut", download, 2, 1, &output_),
            HPE_SUCCESS);
  ASSERT_EQ(SetHPERasterFormat(engine_, RF_RGBCONTONE_RGBRGB), HPE_SUCCESS);
  ASSERT_EQ(SetPrintableWidth(engine_, 2), HPE_SUCCESS);
  // A negative margin checks that the signed type is logged as Sbyte4Type.
  ASSERT_EQ(SetTopMargin(engine_, -3), HPE_SUCCESS);
  ASSERT_EQ(SetEdgeToEdge(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEStartPage(engine_), HPE_SUCCESS);
  const uint8_t line[] = {0, 0, 0, 255, 255, 255};
  // The arguments are logged in order as b4Xstart 0, b4Ystart 4, b4NumRasters 1, b4PixelsPerRaster
  // 2 and b4BytesPerRaster 6, which is 2 pixels at 3 bytes each.
  ASSERT_EQ(HPESendBand(engine_, 0, 4, 1, 2, 6, line), HPE_SUCCESS);
  ASSERT_EQ(HPEEndPage(engine_, 0), HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 1), HPE_SUCCESS);

  using T = KeyLog::KeyValueType;
  // Short aliases keep the expected table readable.
  const T M = KeyLog::MethodName, C = KeyLog::CharTypeBuffer, U = KeyLog::Byte4Type, S = KeyLog::Sbyte4Type,
          B = KeyLog::BoolType, D = KeyLog::ByteBufferData;
  // The stamp markers, shared by every call record in the table below.
  const Entry in{"MethodEntryTime", U, "*"}, out{"MethodExitTime", U, "*"};
  // The InitializeHPE record comes from Init. StartPage runs ValidateProperties inside itself, so
  // the stamps nest as in, in, out, out. The raster format RF_RGBCONTONE_RGBRGB is logged as its
  // number, 1.
  const std::vector<Entry> want = {
      {"Method", M, "InitializeHPE"}, {"pchMechanismPrefix", C, mech_}, {"pchPrintheadPrefix", C, head_},
      {"pchCommonPrefix", C, common_}, in, out,
      {"Method", M, "StartDoc"}, {"pchColorDataFileName", C, "colors.lut"}, {"b4LengthDownloadData", U, "2"},
      {"pbDownloadData", D, "171,1,"}, {"b4PrinterID", U, "1"}, in, out,
      {"Method", M, "SetHPERasterFormat"}, {"eHPERasterFormat", U, "1"}, in, out,
      {"Method", M, "SetPrintableWidth"}, {"b4PrintableWidth", U, "2"}, in, out,
      {"Method", M, "SetTopMargin"}, {"sb4TopMargin", S, "-3"}, in, out,
      {"Method", M, "SetEdgeToEdge"}, {"fEdgeToEdge", B, "0"}, in, out,
      {"Method", M, "StartPage"}, in, {"Method", M, "ValidateProperties"}, in, out, out,
      {"Method", M, "SendBand"}, {"b4Xstart", U, "0"}, {"b4Ystart", U, "4"}, {"b4NumRasters", U, "1"},
      {"b4PixelsPerRaster", U, "2"}, {"b4BytesPerRaster", U, "6"}, {"pbRasterData", D, "0,0,0,255,255,255,"}, in, out,
      {"Method", M, "EndPage"}, {"fAbortFlag", B, "0"}, in, out,
      // The document end closes the log before the call returns.
      {"Method", M, "EndDoc"}, {"fAbortFlag", B, "1"}, in,
  };
  const std::vector<Entry> got = ReadLog(logFile);
  // The sizes are checked first, so indexing both vectors in the loop stays in range.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // Names the failing index in each message.
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].key, want[i].key);
    EXPECT_EQ(got[i].type, want[i].type);
    EXPECT_EQ(got[i].text, want[i].text);
  }
  struct stat st;
  ASSERT_EQ(::stat(logFile.c_str(), &st), 0);
  // The group and other write bits (022) must both be clear.
  EXPECT_EQ(st.st_mode & 022, 0u);  // nobody else may write it
}

// Every setter's entries as lines of the file, written by hand from the
// argument table: enumerations and numbers as "Byte4Type", margins as
// "Sbyte4Type", the four switches as "BoolType", texts as "CharTypeBuffer".
// A refused call is logged as well; getters and SetPipefilePath write nothing.
TEST_F(KeyLogEngineTest, SetterEntriesLineByLine) {
  const std::string logFile = dir_ + "/engine.klg";
  // With no LogTimeStamp key the file holds no stamp entries. Heads=1 sets the cartridge mapping
  // that the SetInstalledCartridge entry depends on.
  WriteConfig("LogData=1\nLogFile=" + logFile + "\nLogBinaryData=1\nHeads=1\n");
  configWritten_ = true;
  Init();
  // Refused because no document is open, yet still logged; it appears in the expected text with
  // b4PaperSize 3.
  EXPECT_EQ(SetPaperSize(engine_, 3), HPE_INVALID_STATE);
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  const uint8_t block[] = {0x01, 0xAB, 0xFF};
  // Receives GetPaperSize's result, which is not checked; the call is only there to show that
  // getters log nothing.
  uint32_t got = 0;
  // The calls run while the array is initialised, and a braced list is evaluated left to right, so
  // the log order is the array order.
  struct Call {
    tagHPEStatus status;
    // The expected lines without their leading "Key:Method=MethodName:" prefix; an empty string
    // means the call must write nothing.
    const char* lines;
  } calls[] = {
      {SetDuplexType(engine_, tagHPEDuplexType(2)), "SetDuplexType\nKey:eDuplexType=Byte4Type:2\n"},
      {SetDuplexDryTimeDelay(engine_, tagHPEDuplexDryTimeDelayType(1)),
       "SetDuplexDryTimeDelay\nKey:eDuplexDryTimeDelay=Byte4Type:1\n"},
      {SetPaperSize(engine_, 7), "SetPaperSize\nKey:b4PaperSize=Byte4Type:7\n"},
      {SetImageSharpeningLevel(engine_, tagHPEImageSharpeningLevel(5)),
       "SetImageSharpeningLevel\nKey:eImageSharpeningLevel=Byte4Type:5\n"},
      {SetPageCharacteristics(engine_, tagPageCharacteristicsType(3)),
       "SetPageCharacteristics\nKey:ePageCharacteristics=Byte4Type:3\n"},
#if !defined(VSD_FAMILY_M)
      {SetSmartCopy(engine_, tagSmartCopyType(1)), "SetSmartCopy\nKey:eSmartCopy=Byte4Type:1\n"},
#endif
      {SetGrayscaleOutput(engine_, tagGrayScaleType(1)), "SetGrayscaleOutput\nKey:eGrayscaleOutput=Byte4Type:1\n"},
      {SetPaperCharacteristics(engine_, tagHPEPaperCharacteristicsType(8)),
       "SetPaperCharacteristics\nKey:ePaperCharacteristics=Byte4Type:8\n"},
      {SetPaperTray(engine_, tagHPEPaperTrayLocationType(2)), "SetPaperTray\nKey:ePaperTrayLocation=Byte4Type:2\n"},
      {SetMediaType(engine_, tagHPEMediaType(7)), "SetMediaType\nKey:eMediaType=Byte4Type:7\n"},
      {SetMediaType(engine_, tagHPEMediaType(99)), "SetMediaType\nKey:eMediaType=Byte4Type:99\n"},
      {SetPhysicalWidth(engine_, 2550), "SetPhysicalWidth\nKey:b4PhysicalWidth=Byte4Type:2550\n"},
      {SetPrintableWidth(engine_, 2400), "SetPrintableWidth\nKey:b4PrintableWidth=Byte4Type:2400\n"},
      {SetPrintableHeight(engine_, 3300), "SetPrintableHeight\nKey:b4PrintableHeight=Byte4Type:3300\n"},
      {SetTopMargin(engine_, -3), "SetTopMargin\nKey:sb4TopMargin=Sbyte4Type:-3\n"},
      {SetLeftMargin(engine_, 4), "SetLeftMargin\nKey:sb4LeftMargin=Sbyte4Type:4\n"},
      {SetPageIntent(engine_, tagHPEPageIntentType(1)), "SetPageIntent\nKey:ePageIntent=Byte4Type:1\n"},
      {SetColorContent(engine_, tagHPEcolorContentType(2)), "SetColorContent\nKey:eColorContent=Byte4Type:2\n"},
      {SetHalftoneAlgorithm(engine_, tagHPEHalftoneAlgorithmType(3)),
       "SetHalftoneAlgorithm\nKey:eHalftoneAlgorithm=Byte4Type:3\n"},
      // A plain unsigned argument, not one of the four switches.
      {SetPrintMaximumResolution(engine_, 1),
       "SetPrintMaximumResolution\nKey:fPrintMaximumResolution=Byte4Type:1\n"},
      {SetHPERasterFormat(engine_, tagHPERasterFormatType(1)), "SetHPERasterFormat\nKey:eHPERasterFormat=Byte4Type:1\n"},
      {SetColorPreference(engine_, tagHPEColorPreferenceType(3)),
       "SetColorPreference\nKey:eColorPreference=Byte4Type:3\n"},
      {SetOutputPrintQuality(engine_, tagHPEOutputPrintQualityType(5)),
       "SetOutputPrintQuality\nKey:eOutputPrintQuality=Byte4Type:5\n"},
      {SetEdgeToEdge(engine_, 1), "SetEdgeToEdge\nKey:fEdgeToEdge=BoolType:TRUE\n"},
      {SetQuickPick(engine_, 2), "SetQuickPick\nKey:fQuickPick=BoolType:FALSE\n"},
      {SetEdgeDetection(engine_, 0), "SetEdgeDetection\nKey:fEdgeDetection=BoolType:FALSE\n"},
      {SetUseBothTrays(engine_, 1), "SetUseBothTrays\nKey:fUseBothTrays=BoolType:TRUE\n"},
      {SetInputResolution(engine_, IR_VERTICAL, 600),
       "SetInputResolution\nKey:eInputResolutionType=Byte4Type:1\nKey:b4InputResolution=Byte4Type:600\n"},
      {SetAlignmentInformation(engine_, tagHPEAlignmentFieldType(36), 0xFFFFFFFFu),
       "SetAlignmentInformation\nKey:eAlignmentFieldIndex=Byte4Type:36\nKey:b4AlignmentValue=Byte4Type:4294967295\n"},
      // "Heads" 1 turns the photo cartridge into a black one before it is logged.
      {SetInstalledCartridge(engine_, CL_SLOT2, CT_Kcm, 1),
       "SetInstalledCartridge\nKey:eLocation=Byte4Type:1\nKey:eCartridge=Byte4Type:3\nKey:fUseCartridge=BoolType:TRUE\n"},
      {SetPrintheadCoCoData(engine_, CT_CMY, block, 3),
       "SetPrintheadCoCoData\nKey:eCartridge=Byte4Type:4\nKey:b4DataLength=Byte4Type:3\n"
       "Key:pbPrintheadCoCoData=ByteBufferSize:3;ByteBufferData:\n\t01ABFF\n"},
      {SetPrinterSerialNumber(engine_, "SN1"), "SetPrinterSerialNumber\nKey:acPrinterSerialNumber=CharTypeBuffer:SN1\n"},
      {SetCocoBinPathName(engine_, "/x/coco.lut"),
       "SetCoCoBinPathName\nKey:pchCocoBinPathName=CharTypeBuffer:/x/coco.lut\n"},
      {GetPaperSize(engine_, &got), ""},
      {SetPipefilePath(engine_, "/x/"), ""},
      {ValidateProperties(engine_), "ValidateProperties\n"},
      {HPEEndDoc(engine_, 1), "EndDoc\nKey:fAbortFlag=BoolType:TRUE\n"},
  };
  // The records written before the table: initialisation, the refused SetPaperSize, and the
  // fixture's StartDoc, which logs a download length of 0 and no download buffer.
  std::string want = "Key:Method=MethodName:InitializeHPE\nKey:pchMechanismPrefix=CharTypeBuffer:" + mech_ +
                     "\nKey:pchPrintheadPrefix=CharTypeBuffer:" + head_ +
                     "\nKey:pchCommonPrefix=CharTypeBuffer:" + common_ +
                     "\nKey:Method=MethodName:SetPaperSize\nKey:b4PaperSize=Byte4Type:3\n"
                     "Key:Method=MethodName:StartDoc\nKey:pchColorDataFileName=CharTypeBuffer:colors.lut\n"
                     "Key:b4LengthDownloadData=Byte4Type:0\nKey:b4PrinterID=Byte4Type:1\n";
  for (const Call& c : calls) {
    // The prefix is added back in front of each call that logs something.
    if (c.lines[0] != 0) want += std::string("Key:Method=MethodName:") + c.lines;
  }
  // Compares the raw file text. Switches appear as TRUE or FALSE, with SetQuickPick(2) shown as
  // FALSE. A byte buffer shows its size and then its bytes as hex on a tab-indented line, for
  // example 01ABFF.
  EXPECT_EQ(ReadFile(logFile), want);
}

// A document end closes the log; calls after it write nothing until
// HPEInitialize, refused with 4, starts the log again (emptied at its first
// entry) from the configuration read anew.
TEST_F(KeyLogEngineTest, RepeatedInitialisationRestartsAClosedLog) {
  const std::string logFile = dir_ + "/engine.klg";
  // No time stamps and no binary data, so the expected text holds only the method and argument
  // keys.
  WriteConfig("LogData=1\nLogFile=" + logFile + "\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  // The EndDoc record is the last one written to the first file.
  ASSERT_EQ(HPEEndDoc(engine_, 1), HPE_SUCCESS);
  EXPECT_EQ(SetPaperSize(engine_, 1), HPE_INVALID_STATE);  // not logged: the log is closed
  const std::string second = dir_ + "/second.klg";
  // The configuration is rewritten before the repeated initialisation so that it names a second
  // log file.
  WriteConfig("LogData=1\nLogFile=" + second + "\n");
  // Although refused, this call restarts logging into second.klg and writes its own InitializeHPE
  // record there.
  EXPECT_EQ(HPEInitialize(engine_, mech_.c_str(), head_.c_str(), common_.c_str()), HPE_INVALID_STATE);
  // Refused like the earlier call, but now logged, into the second file.
  EXPECT_EQ(SetPaperSize(engine_, 2), HPE_INVALID_STATE);
  const std::string init = "Key:Method=MethodName:InitializeHPE\nKey:pchMechanismPrefix=CharTypeBuffer:" + mech_ +
                           "\nKey:pchPrintheadPrefix=CharTypeBuffer:" + head_ +
                           "\nKey:pchCommonPrefix=CharTypeBuffer:" + common_ + "\n";
  // The first file stops at EndDoc; the unlogged SetPaperSize(1) adds nothing to it.
  EXPECT_EQ(ReadFile(logFile), init +
                                   "Key:Method=MethodName:StartDoc\nKey:pchColorDataFileName=CharTypeBuffer:colors.lut\n"
                                   "Key:b4LengthDownloadData=Byte4Type:0\nKey:b4PrinterID=Byte4Type:1\n"
                                   "Key:Method=MethodName:EndDoc\nKey:fAbortFlag=BoolType:TRUE\n");
  EXPECT_EQ(ReadFile(second), init + "Key:Method=MethodName:SetPaperSize\nKey:b4PaperSize=Byte4Type:2\n");
}

TEST_F(KeyLogEngineTest, ByteBuffersOnlyWithLogBinaryDataAndNoTimeStampsByDefault) {
  const std::string logFile = dir_ + "/engine.klg";
  // Only LogData and LogFile are set, so the two optional kinds of entry are both off.
  WriteConfig("LogData=1\nLogFile=" + logFile + "\n");
  configWritten_ = true;
  Init();
  const uint8_t download[] = {1, 2};
  ASSERT_EQ(HPEStartDoc(engine_, reinterpret_cast<void*>(&CollectCommand), "c.lut", download, 2, 1, &output_),
            HPE_SUCCESS);
  ASSERT_EQ(HPEEndDoc(engine_, 0), HPE_SUCCESS);
  std::vector<std::string> keys;
  for (const Entry& e : ReadLog(logFile)) keys.push_back(e.key);
  // StartDoc still logs b4LengthDownloadData, but not the pbDownloadData buffer. No
  // MethodEntryTime or MethodExitTime keys appear at all.
  const std::vector<std::string> want = {"Method", "pchMechanismPrefix", "pchPrintheadPrefix", "pchCommonPrefix",
                                         "Method", "pchColorDataFileName", "b4LengthDownloadData", "b4PrinterID",
                                         "Method", "fAbortFlag"};
  EXPECT_EQ(keys, want);
}

TEST_F(KeyLogEngineTest, NoLogWithoutLogDataAndNeverThroughALink) {
  const std::string logFile = dir_ + "/engine.klg";
  WriteConfig("LogData=0\nLogFile=" + logFile + "\n");
  configWritten_ = true;
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  struct stat st;
  // With LogData=0 no log file is created.
  EXPECT_NE(::stat(logFile.c_str(), &st), 0);
  DestroyHostPrintEngine(engine_);
  // Cleared once destroyed, so the next Init starts from a fresh handle.
  engine_ = nullptr;

  const std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "keep\n";
  // A symbolic link now sits at the log path; the engine must not write through it to the file it
  // points at.
  ASSERT_EQ(::symlink(victim.c_str(), logFile.c_str()), 0);
  WriteConfig("LogData=1\nLogFile=" + logFile + "\n");
  Init();
  ASSERT_EQ(StartDoc(), HPE_SUCCESS);
  // The linked file keeps its contents after a logged StartDoc.
  EXPECT_EQ(ReadFile(victim), "keep\n");
}

TEST_F(KeyLogEngineTest, DefaultLogNameIsKept) {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // With no LogFile key, the default name is a relative path, so the test works inside dir_.
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  WriteConfig("LogData=1\n");
  configWritten_ = true;
  Init();
  struct stat st;
  // On this platform the default name, backslash included, is an ordinary file name created in the
  // current directory.
  EXPECT_EQ(::stat((dir_ + "/C:\\test.klg").c_str(), &st), 0);
  // The working directory is restored so that later tests resolve relative paths as before.
  ASSERT_EQ(::chdir(cwd), 0);
}

}  // namespace
}  // namespace enginetest
