// The sample print filter program printing a page of pre-separated binary
// CMYK from a raw file. A pipe file beside the mechanism prefix replaces the
// pipeline: it loads the stand-in two-pass print mode and movement, chains
// the swath builder into a recorder, and the swath stream the recorder
// wrote must be the one worked out by hand for this page in the swath
// builder's golden file. Raw files of the wrong shape are refused before the
// engine sees anything.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "HpePrintRunner.h"
#include "engine/core/interface/HPEInterface.h"
#include "framework/core/Framework.h"
#include "tests/engine/core/swathbuilder/SwathReview.h"
#include "tests/tools/common/ScratchFolder.h"

namespace hpeprinttest {
namespace {

// Rows of cyan, magenta and yellow bytes, 8 pixels each: the golden file's
// page (cyan FF FF FF F0, magenta 81 on row 2, no yellow).
const std::string kPage("\xFF\x00\x00\xFF\x00\x00\xFF\x81\x00\xF0\x00\x00", 12);

// From the line `from` to the end.
std::string From(const std::string& text, const std::string& from) {
  const std::size_t at = text.find("\n" + from + "\n");
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}

class HpePrintSwathTest : public HpePrintRunner {
 protected:
  // The stand-in settings object describes the two-pass colour mode of the
  // golden file, reading `planes` planes of a line; the pipe file records
  // what leaves the swath builder.
  void WriteEngineFiles(int planes = 3) const {
    Write("mcfg.ini",
          "[Configuration]\n[StandinPSS]\nPrinterFamily=2\n"
          "[StandinDescriptor]\nCMYKBinaryDescriptor=1\nFileType=0\nSlot1Type=4\nSlot2Type=1\n"
          "Slot1NumberOfPlanes=" + std::to_string(planes) + "\nSlot2NumberOfPlanes=0\nSlot1NumPasses=2\n"
          "Slot2NumPasses=0\nSlot1VerticalRes=600\nSlot1HorizontalRes=600\nSlot1VerticalInputRes=600\n"
          "Slot1HorizontalInputRes=600\nSlot2VerticalRes=600\nSlot2HorizontalRes=600\n"
          "Slot2VerticalInputRes=600\nSlot2HorizontalInputRes=600\n");
    Write("mpipe.dbg", "plugin " + lib_ + "/libvsdswathstandinu.so\n" +
                           "element ESwathBuilder\nproperty Name swaths\n"
                           "element ESerialize\nproperty Name recorder\nproperty Filename " +
                           Path("swaths.txt") +
                           "\nproperty Passthrough 1\n"
                           "connect swaths 0 recorder 0\nsink swaths\nsource recorder\n");
  }
  // A page of `planes` planes of 13 pixels (two bytes a plane), 4 lines.
  void WritePage(int planes) const {
    std::string page;
    for (int i = 0; i < 4 * 2 * planes; ++i) page += static_cast<char>(0x80 >> (i % 8));
    Write("page.raw", page);
  }
  int RunFormat(int format, int planes) const {
    return Run(Options({"--format", std::to_string(format), "--width", "13", "--height", "4", "--planes",
                        std::to_string(planes)}));
  }
  std::vector<std::string> Options(std::vector<std::string> extra) const {
    std::vector<std::string> o = {"--color-table", "colors.lut", "--printer-id", "1", "--input", Path("page.raw"),
                                  "--resolution", "600"};
    o.insert(o.end(), extra.begin(), extra.end());
    return o;
  }
};

TEST_F(HpePrintSwathTest, ABinaryPageGivesTheHandWorkedSwathStream) {
  const char* source = std::getenv("VSD_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WriteEngineFiles();
  Write("page.raw", kPage);
  // Bands of 3 and 1 lines: the second band starts at row 3.
  ASSERT_EQ(Run(Options({"--format", "12", "--width", "8", "--height", "4", "--planes", "3", "--band-lines", "3"})),
            0)
      << Read("stderr");
  // No command generator in the chain: no printer command byte.
  EXPECT_EQ(Read("out.prn"), "");
  EXPECT_EQ(Summary().rfind("pages 1 bands 2 bytes 0 seconds ", 0), 0u) << Summary();

  // From the swath size to the end of the document (the start messages are
  // the engine's own, not the hand-written ones of the golden file).
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin((lib_ + "/libvsduhpec").c_str()), 1);
  const std::string review = From(vsd::test::ReviewForm(framework, Path("swaths.txt").c_str()), "QSwathSize");
  const std::string golden =
      From(vsd::test::GoldenBody(std::string(source) + "/tests/engine/core/swathbuilder/data/swath_page.golden"),
           "QSwathSize");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(review, golden);
}

// Three planes of 5 pixels: the engine takes the lines as 8 pixels wide,
// and the bits of the three padding pixels, set in the file, never print.
// The page prints exactly as the 8-pixel page whose padding bits are clear.
TEST_F(HpePrintSwathTest, AWidthThatIsNotAMultipleOf8PrintsWithBlankPadding) {
  WriteEngineFiles();
  VCOM::FRAMEWORK framework;
  ASSERT_EQ(framework.AddPlugin((lib_ + "/libvsduhpec").c_str()), 1);
  auto print = [&](const std::string& page, const char* width) {
    Write("page.raw", page);
    std::remove(Path("swaths.txt").c_str());
    EXPECT_EQ(Run(Options({"--format", "12", "--width", width, "--height", "4", "--planes", "3"})), 0)
        << Read("stderr");
    EXPECT_EQ(Summary().rfind("pages 1 bands 1 bytes 0 seconds ", 0), 0u) << Summary();
    return From(vsd::test::ReviewForm(framework, Path("swaths.txt").c_str()), "QSwathSize");
  };
  const std::string clear("\xF8\x00\x00\xF8\x00\x00\xF8\x80\x00\xF0\x00\x00", 12);
  const std::string junk("\xFF\x07\x00\xFF\x00\x03\xF9\x81\x00\xF0\x00\x06", 12);
  const std::string wide = print(clear, "8");
  ASSERT_NE(wide.find("QSwath\n"), std::string::npos) << wide;
  EXPECT_EQ(print(junk, "5"), wide);
}

TEST_F(HpePrintSwathTest, RefusesARawPageOfTheWrongShapeBeforeTheEngineRuns) {
  WriteEngineFiles();
  const std::string input = Path("page.raw");
  struct Case {
    std::string bytes;
    std::vector<std::string> options;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {kPage.substr(0, 11), {"--format", "12", "--width", "8", "--height", "4", "--planes", "3"}, 1,
       "hpe-print: " + input + ": file holds 11 bytes, 4 lines of 3 bytes need 12\n"},
      {kPage + std::string(1, '\0'), {"--format", "12", "--width", "8", "--height", "4", "--planes", "3"}, 1,
       "hpe-print: " + input + ": file holds more than 4 lines of 3 bytes\n"},
      // 9 pixels take two bytes per plane: 24 bytes wanted.
      {kPage, {"--format", "12", "--width", "9", "--height", "4", "--planes", "3"}, 1,
       "hpe-print: " + input + ": file holds 12 bytes, 4 lines of 6 bytes need 24\n"},
      {kPage, {"--format", "12", "--width", "8", "--height", "4"}, 2,
       "hpe-print: raster format 12 needs --width, --height and --planes\n"},
      {kPage, {"--format", "1", "--width", "8"}, 2,
       "hpe-print: --width, --height and --planes belong to a binary CMYK format (11 to 22)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Write("page.raw", c.bytes);
    std::remove(Path("out.prn").c_str());
    EXPECT_EQ(Run(Options(c.options)), c.status);
    EXPECT_EQ(Read("stderr"), c.message);
    EXPECT_EQ(Read("stdout"), "");
    EXPECT_FALSE(Exists("out.prn"));
  }
  // Out-of-range shape values are refused as option values.
  for (const char* bad : {"0", "17"}) {
    EXPECT_EQ(Run(Options({"--format", "12", "--width", "8", "--height", "4", "--planes", bad})), 2);
    EXPECT_EQ(Read("stderr").rfind(std::string("hpe-print: bad value for --planes: ") + bad + "\n", 0), 0u);
  }
  EXPECT_FALSE(Exists("out.prn"));
}

TEST_F(HpePrintSwathTest, HelpDescribesTheRawInput) {
  ASSERT_EQ(Run({"--help"}), 0);
  const std::string text = Read("stdout");
  EXPECT_EQ(text.rfind("usage: hpe-print ", 0), 0u) << text;
  EXPECT_NE(text.find("every line is N one-bit planes"), std::string::npos) << text;
  EXPECT_NE(text.find("Formats 14, 15 and 19 to 22 are refused"), std::string::npos) << text;
  EXPECT_NE(text.find("Pages print with the colour and black cartridges, format 11 (K) with the black\n"
                      "cartridge alone, format 16 (CMYcmK) with the colour and the photo cartridge."),
            std::string::npos)
      << text;
  EXPECT_EQ(Read("stderr"), "");
}

// The engine holds a line of each binary format in a buffer of
// (planes x width) / 8 + 1 bytes, with 1, 3, 4, 3, 4, 6, 6, 7, 6, 7, 6 and 8
// planes for the formats 11 to 22; the formats are named for 1, 3, 4, 6, 7,
// 6, 6, 7, 12, 13, 9 and 12 one-bit planes. Where the name holds more, no
// band fits and the engine refuses each with HPE_INVALID_VALUE: such a
// format is refused before the job starts, saying why, and the engine never
// runs. Every other format prints through a mode of its planes.
TEST_F(HpePrintSwathTest, FormatsWhoseLinesTheEngineCannotHoldAreRefusedUpFront) {
  const struct Format {
    int format, planes, held;
  } kFormats[] = {{11, 1, 1},  {12, 3, 3},  {13, 4, 4},  {14, 6, 3},  {15, 7, 4},  {16, 6, 6},
                  {17, 6, 6},  {18, 7, 7},  {19, 12, 6}, {20, 13, 7}, {21, 9, 6},  {22, 12, 8}};
  for (const Format& f : kFormats) {
    SCOPED_TRACE("format " + std::to_string(f.format));
    // The stand-in mode reads the format's planes, so only the engine's line
    // buffer can stand in the way.
    WriteEngineFiles(f.planes);
    WritePage(f.planes);
    std::remove(Path("swaths.txt").c_str());
    std::remove(Path("out.prn").c_str());
    const int status = RunFormat(f.format, f.planes);
    if (f.planes <= f.held) {
      EXPECT_EQ(status, 0) << Read("stderr");
      EXPECT_EQ(Summary().rfind("pages 1 bands 1 ", 0), 0u) << Summary();
      EXPECT_TRUE(Exists("swaths.txt"));
      continue;
    }
    EXPECT_EQ(status, 2);
    EXPECT_EQ(Read("stderr"), "hpe-print: raster format " + std::to_string(f.format) +
                                  " cannot be printed: its lines hold " + std::to_string(f.planes) +
                                  " planes, the engine takes lines of at most " + std::to_string(f.held) +
                                  " planes in this format\n");
    EXPECT_FALSE(Exists("swaths.txt"));
    EXPECT_FALSE(Exists("out.prn"));
  }
}

// The value of the first "key=" line of a recording, or "-" when none.
std::string RecordedValue(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "-";
  const std::size_t from = at + key.size() + 2;
  return text.substr(from, text.find('\n', from) - from);
}

// The settings object chooses the print mode from the installed cartridges,
// and a pre-separated page prints only in a mode that reads its planes, so
// the filter installs the cartridges of the page's inks, as a print queue
// would: black lines alone go to the black cartridge alone (slot 1 empty),
// lines with light cyan and light magenta to the colour and the photo
// cartridge, every other page to the colour and the black cartridge. The
// engine hands the cartridges it was given to the pipeline in the page
// start, which the recorder keeps.
TEST_F(HpePrintSwathTest, EachFormatIsPrintedWithTheCartridgesOfItsInks) {
  const struct Format {
    int format, planes;
    tagHPECartridgeType slot1;
    int use1;
    tagHPECartridgeType slot2;
    int use2;
  } kFormats[] = {
      {11, 1, CT_NONE, 0, CT_K, 1},   {12, 3, CT_CMY, 1, CT_K, 1},   {13, 4, CT_CMY, 1, CT_K, 1},
      {16, 6, CT_CMY, 1, CT_Kcm, 1},  {17, 6, CT_CMY, 1, CT_K, 1},   {18, 7, CT_CMY, 1, CT_K, 1},
  };
  for (const Format& f : kFormats) {
    SCOPED_TRACE("format " + std::to_string(f.format));
    WriteEngineFiles(f.planes);
    WritePage(f.planes);
    std::remove(Path("swaths.txt").c_str());
    ASSERT_EQ(RunFormat(f.format, f.planes), 0) << Read("stderr");
    const std::string recorded = Read("swaths.txt");
    ASSERT_NE(recorded.find("\nQStartPage\n"), std::string::npos) << recorded;
    const std::string page = From(recorded, "QStartPage");
    EXPECT_EQ(RecordedValue(page, "Slot1CartridgeType"), std::to_string(f.slot1));
    EXPECT_EQ(RecordedValue(page, "Slot1UseCartridge"), std::to_string(f.use1));
    EXPECT_EQ(RecordedValue(page, "Slot2CartridgeType"), std::to_string(f.slot2));
    EXPECT_EQ(RecordedValue(page, "Slot2UseCartridge"), std::to_string(f.use2));
  }
}

// A pre-separated page whose planes the chosen mode does not read is
// refused as it starts (the stand-in mode reads 3 planes, the page holds
// 6): the message names the format, quality, media and resolution it was
// refused at, and the output file that stood there stays as it was, with
// no scratch file beside it.
TEST_F(HpePrintSwathTest, APageRefusedForItsPlanesSaysWhereAndLeavesTheOutputAlone) {
  WriteEngineFiles(3);
  WritePage(6);
  Write("out.prn", "before");
  for (const char* name : {"stderr", "stdout", "swaths.txt"}) Write(name, "");  // written by every run
  const std::set<std::string> names = tooltest::NamesIn(Path(""));
  EXPECT_EQ(Run(Options({"--format", "16", "--width", "13", "--height", "4", "--planes", "6", "--quality", "3",
                         "--media", "2", "--vertical-resolution", "300"})),
            1);
  EXPECT_EQ(Read("stderr"),
            "hpe-print: HPEStartPage failed: HPE_INVALID_RASTER_FORMAT (28)\n"
            "hpe-print: raster format 16 cannot be printed at quality 3 on media 2 from 600 x 300 dpi: the print "
            "mode chosen there does not read its 6 planes\n");
  EXPECT_EQ(Read("out.prn"), "before");
  EXPECT_EQ(tooltest::NamesIn(Path("")), names);  // no scratch file left
}

}  // namespace
}  // namespace hpeprinttest
