// Feature-file parsing: sections, "=" splitting as strtok does, the atoi and
// atof conversions, long lines, and the load's failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "scanner/config/FlatFileReader.h"
#include "scanner/config/SaneConfReader.h"
#include "tests/scanner/config/ConfigFiles.h"

using config_test::TempFile;

namespace {
TEST(FeatureFile, SectionDecidesTheTypeAndLinesBeforeAnySectionAreIgnored) {
  FlatFileReader reader;
  reader.ParseText("KEY=7\n[INTEGERS]\nKEY=7\n");
  EXPECT_EQ(reader.GetIntOption("KEY"), 7);
  EXPECT_EQ(reader.GetStringOption("KEY"), nullptr);

  FlatFileReader onlyBefore;
  onlyBefore.ParseText("KEY=7\n");
  EXPECT_EQ(onlyBefore.GetIntOption("KEY"), 0);

  FlatFileReader strings;
  strings.ParseText("[STRINGS]\nKEY=7\n[DOUBLES]\nD=2.5\n[INTEGERS]\nI=3\n");
  ASSERT_NE(strings.GetStringOption("KEY"), nullptr);
  EXPECT_STREQ(strings.GetStringOption("KEY"), "7");
  EXPECT_DOUBLE_EQ(strings.GetDoubleOption("D"), 2.5);
  EXPECT_EQ(strings.GetIntOption("I"), 3);
  EXPECT_EQ(strings.GetIntOption("D"), 0);
}

TEST(FeatureFile, EqualsSignsSplitLikeStrtok) {
  FlatFileReader r;
  r.ParseText(
      "[INTEGERS]\n"
      "A=1=B=2\n"
      "C==3\n"
      "=4\n"
      "LONE\n"
      "E=5=F\n"
      "G = 6\n"
      "  H=8  \n"
      "# X=9\n"
      "Y=#10\n"
      "Z=12abc\n"
      "W=abc\n");
  const struct {
    const char* key;
    int value;
  } cases[] = {{"A", 1}, {"B", 2}, {"C", 3}, {"E", 5}, {"F", 0}, {"G", 0}, {"G ", 6},
               {"H", 8}, {"X", 0}, {"# X", 0}, {"Y", 0}, {"Z", 12}, {"W", 0}, {"4", 0}};
  for (const auto& c : cases) EXPECT_EQ(r.GetIntOption(c.key), c.value) << c.key;

  // Blanks around "=" stay in the text; "#" inside a line is text too.
  FlatFileReader s;
  s.ParseText("[STRINGS]\nP = /usr/lib/x.so\nQ=a#b\nEMPTY=\n");
  ASSERT_NE(s.GetStringOption("P "), nullptr);
  EXPECT_STREQ(s.GetStringOption("P "), " /usr/lib/x.so");
  EXPECT_STREQ(s.GetStringOption("Q"), "a#b");
  EXPECT_EQ(s.GetStringOption("EMPTY"), nullptr);
}

TEST(FeatureFile, ALaterValueReplacesAndSectionsCanReturn) {
  FlatFileReader r;
  r.ParseText("[INTEGERS]\nK=1\n[STRINGS]\nK=s\n[INTEGERS]\r\nK=2\n");
  EXPECT_EQ(r.GetIntOption("K"), 2);
  EXPECT_STREQ(r.GetStringOption("K"), "s");
  // A section name must match exactly (case and all).
  FlatFileReader lower;
  lower.ParseText("[integers]\nK=1\n[ INTEGERS]\nL=1\n");
  EXPECT_EQ(lower.GetIntOption("K"), 0);
  EXPECT_EQ(lower.GetIntOption("L"), 0);
}

TEST(FeatureFile, LinesLongerThanTheBufferComeInPiecesOf4095) {
  // A 5000-character line: the first 4095 characters are one line, the
  // rest ("KEY=9" at its start) another.
  std::string line(4095, 'x');
  line += "KEY=9";
  FlatFileReader r;
  r.ParseText("[INTEGERS]\n" + line + "\n");
  EXPECT_EQ(r.GetIntOption("KEY"), 9);
}

TEST(FeatureFile, SetterReturnsOneForNewAndTwoForReplaced) {
  FlatFileReader r;
  EXPECT_EQ(r.SetIntOption("X", 1), 1);
  EXPECT_EQ(r.SetIntOption("X", 2), 2);
  EXPECT_EQ(r.GetIntOption("X"), 2);
  EXPECT_EQ(r.SetDoubleOption("X", 1.0), 1) << "each type has its own map";
  EXPECT_EQ(r.SetStringOption("X", "a"), 1);
  EXPECT_EQ(r.SetStringOption("X", "b"), 2);
  EXPECT_STREQ(r.GetStringOption("X"), "b");
  EXPECT_EQ(r.GetStringOption("absent"), nullptr);
  EXPECT_EQ(r.GetDoubleOption("absent"), 0.0);
}

TEST(FeatureFile, LoadsAScrambledFile) {
  TempFile file;
  file.WritePlain("# model\n[INTEGERS]\nCOMPRESSION=1\n[DOUBLES]\nBOTTOMRIGHTX=215.9\n[STRINGS]\nSCLIB=/x.so\n");
  FlatFileReader r;
  ASSERT_EQ(r.LoadConfig(file.path()), 1);
  EXPECT_EQ(r.GetIntOption("COMPRESSION"), 1);
  EXPECT_DOUBLE_EQ(r.GetDoubleOption("BOTTOMRIGHTX"), 215.9);
  EXPECT_STREQ(r.GetStringOption("SCLIB"), "/x.so");
}

TEST(FeatureFile, LoadResults) {
  FlatFileReader missing;
  EXPECT_EQ(missing.LoadConfig("/nonexistent/feature.conf"), 0);
  EXPECT_EQ(missing.LoadConfig(nullptr), 0);

  TempFile empty;
  FlatFileReader r;
  EXPECT_EQ(r.LoadConfig(empty.path()), 0) << "an empty file is refused";

  // A first stored byte 0xFF ends the text at once: an empty, valid load.
  TempFile endMark;
  endMark.WriteStored(std::string("\xFF") + "garbage");
  FlatFileReader e;
  EXPECT_EQ(e.LoadConfig(endMark.path()), 1);

  // What follows a stored 0xFF is never read.
  TempFile cut;
  std::string stored;
  for (char c : std::string("[INTEGERS]\nA=1\n")) stored.push_back(static_cast<char>(c - 0x80));
  stored.push_back('\xFF');
  for (char c : std::string("B=2\n")) stored.push_back(static_cast<char>(c - 0x80));
  cut.WriteStored(stored);
  FlatFileReader c;
  ASSERT_EQ(c.LoadConfig(cut.path()), 1);
  EXPECT_EQ(c.GetIntOption("A"), 1);
  EXPECT_EQ(c.GetIntOption("B"), 0);
}

TEST(FeatureFile, OnlyRegularFilesOfConfigurationSizeAreRead) {
  // Every path below holds (or streams) a valid scrambled text ending in a
  // stored 0xFF, so a reader that opened it would load it.
  std::string stored;
  for (char c : std::string("[INTEGERS]\nA=1\n")) stored.push_back(static_cast<char>(c - 0x80));
  stored.push_back('\xFF');

  char dir[] = "/tmp/scanner-paths-test-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A writer that stays: the FIFO has the text and never an end of file.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, stored.data(), stored.size()), static_cast<ssize_t>(stored.size()));
  const std::string lonelyFifo = std::string(dir) + "/lonely";  // no writer: an open would block
  ASSERT_EQ(::mkfifo(lonelyFifo.c_str(), 0600), 0);

  TempFile atLimit, overLimit;
  std::string big = stored.substr(0, stored.size() - 1);
  big.resize(static_cast<std::size_t>(scanconf::kMaxConfigFileSize) - 1, static_cast<char>('\n' - 0x80));
  big.push_back('\xFF');
  atLimit.WriteStored(big);
  big.insert(big.begin(), static_cast<char>('\n' - 0x80));
  overLimit.WriteStored(big);

  const struct {
    std::string path;
    int loaded;
  } cases[] = {
      {atLimit.path(), 1}, {overLimit.path(), 0}, {fifo, 0}, {lonelyFifo, 0}, {"/dev/zero", 0}, {dir, 0},
  };
  for (const auto& c : cases) {
    FlatFileReader r;
    EXPECT_EQ(r.LoadConfig(c.path.c_str()), c.loaded) << c.path;
    EXPECT_EQ(r.GetIntOption("A"), c.loaded) << c.path;
    // The SANE configuration reader refuses the same paths, as a missing file.
    SaneConfReader conf;
    EXPECT_TRUE(conf.LoadConf(c.path.c_str())) << c.path;
  }
  ::close(writer);
  ::unlink(fifo.c_str());
  ::unlink(lonelyFifo.c_str());
  ::rmdir(dir);
}

TEST(FeatureFile, LoadingLeavesNoTemporaryFileBehind) {
  ::unlink("/tmp/Temp.conf");
  TempFile file;
  file.WritePlain("[INTEGERS]\nA=1\n");
  FlatFileReader r;
  ASSERT_EQ(r.LoadConfig(file.path()), 1);
  EXPECT_NE(::access("/tmp/Temp.conf", F_OK), 0);
}
}  // namespace
