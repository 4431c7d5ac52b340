// The SANE configuration file: "usb VENDOR PRODUCT PATH" entries, skipped
// lines, lookups, and where the file is found by the library's name.
#include <gtest/gtest.h>

#include "scanner/config/SaneConfLocation.h"
#include "scanner/config/SaneConfReader.h"
#include "tests/scanner/config/ConfigFiles.h"

using config_test::TempFile;

namespace {
TEST(SaneConf, EntriesAndSkippedLines) {
  TempFile file;
  file.WritePlain(
      "# scanners\n"
      "\n"
      "usb 0x1a2b 3c /etc/a.conf\n"
      "usb 0x1a2b\n"
      "   usb 0x0001 0x0002   /etc/b.conf   \n"
      "usb 0x1a2b 0x3c /etc/second.conf\n"
      "USB 1 2 /etc/upper.conf\n"
      "usb zz 2 /etc/bad.conf\n"
      "#usb 5 6 /etc/comment.conf\n");
  SaneConfReader r;
  ASSERT_TRUE(r.LoadConf(file.path()));
  // Kept entries: "3c" read as hex without a prefix, the indented line with blanks around it, and
  // the repeated vendor/product pair. Dropped: the comment, the blank line, the line without a
  // path, upper-case USB, the non-numeric vendor and "#usb".
  ASSERT_EQ(r.Scanners().size(), 3u);
  EXPECT_EQ(r.Scanners()[0].vendor, 0x1A2B);
  EXPECT_EQ(r.Scanners()[0].product, 0x3C);
  EXPECT_STREQ(r.GetFeatureFile(0x1A2B, 0x3C), "/etc/a.conf") << "the first of two entries wins";
  EXPECT_STREQ(r.GetFeatureFile(1, 2), "/etc/b.conf");
  EXPECT_EQ(r.GetFeatureFile(5, 6), nullptr);
  EXPECT_EQ(r.isFound(0x1A2B, 0x3C), 1);
  // Vendor and product are matched in their own places, so the swapped pair is not found.
  EXPECT_EQ(r.isFound(0x3C, 0x1A2B), 0);
}

TEST(SaneConf, MissingOrEmptyFilesAreNoError) {
  SaneConfReader r;
  // An entry added before loading survives each of the three loads below, and each of those loads
  // still reports success.
  r.Add(7, 8, "/etc/kept.conf");
  EXPECT_TRUE(r.LoadConf("/nonexistent/sane.conf"));
  TempFile empty;
  EXPECT_TRUE(r.LoadConf(empty.path()));
  TempFile endMark;
  endMark.WriteStored("\xFF");
  EXPECT_TRUE(r.LoadConf(endMark.path()));
  ASSERT_EQ(r.Scanners().size(), 1u);
  EXPECT_STREQ(r.GetFeatureFile(7, 8), "/etc/kept.conf");
}

TEST(SaneConf, AVeryLongPathIsReadWhole) {
  // 3001 characters come back unshortened.
  const std::string path = "/" + std::string(3000, 'p');
  SaneConfReader r;
  r.ParseText("usb 1 2 " + path + "\n");
  ASSERT_NE(r.GetFeatureFile(1, 2), nullptr);
  EXPECT_EQ(std::string(r.GetFeatureFile(1, 2)), path);
}

TEST(SaneConfLocation, NameComesFromTheFirstFrameNamingALibsaneLibrary) {
  const struct {
    std::vector<std::string> frames;
    std::string expected;
  } cases[] = {
      {{"/usr/bin/scanimage(main+0x10) [0x1]",
        "/usr/lib/x86_64-linux-gnu/sane/libsane-Vostrik08.so.1(sane_Vostrik08_init+0x2f) [0x2]",
        "/usr/lib/libsane-other.so.1(+0x1) [0x3]"},
       "/etc/sane.d/Vostrik08.conf"},
      {{"/opt/LIBSANE-Mixed.so(+0x1) [0x2]"}, "/etc/sane.d/Mixed.conf"},
      {{"libsane-NoDir(+0x1)"}, "/etc/sane.d/NoDir(+0x1).conf"},
      {{"/usr/bin/scanimage(main) [0x1]"}, "/etc/sane.d/Vostrik08_1_0_0.conf"},
      {{}, "/etc/sane.d/Vostrik08_1_0_0.conf"},
  };
  for (const auto& c : cases) EXPECT_EQ(scanconf::SaneConfPathFromFrames(c.frames), c.expected);
}

TEST(SaneConfLocation, OnlyTheFirstTenFramesAreSearched) {
  std::vector<std::string> frames(10, "/usr/bin/front(+0x1)");
  // The eleventh frame is not searched, while a match in the tenth (index 9) is used.
  frames.push_back("/usr/lib/libsane-Late.so(+0x1)");
  EXPECT_EQ(scanconf::SaneConfPathFromFrames(frames), "/etc/sane.d/Vostrik08_1_0_0.conf");
  frames[9] = "/usr/lib/libsane-Ninth.so(+0x1)";
  EXPECT_EQ(scanconf::SaneConfPathFromFrames(frames), "/etc/sane.d/Ninth.conf");
}

TEST(SaneConfLocation, ALongLibraryNameIsKeptWhole) {
  const std::string name(300, 'n');
  EXPECT_EQ(scanconf::SaneConfPathFromFrames({"/lib/libsane-" + name + ".so(+0x1)"}),
            "/etc/sane.d/" + name + ".conf");
}

// No frame of this test program names a libsane library, so the fixed path is returned.
TEST(SaneConfLocation, ATestProgramFallsBackToTheFixedPath) {
  EXPECT_EQ(scanconf::SaneConfPath(), "/etc/sane.d/Vostrik08_1_0_0.conf");
}
}  // namespace
