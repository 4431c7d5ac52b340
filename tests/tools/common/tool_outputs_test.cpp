// Each tool that writes a file, run by a user other than the file's owner
// in a folder both may write (without the sticky bit): the tool replaces
// only a file its user may write, as a shell's redirect would. A read-only
// file or another user's file is refused with the system's reason, the
// tool exits with 1 and the file keeps its bytes, owner and mode; a file
// open to every user is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/common/OtherUser.h"
#include "tests/tools/common/ScratchFolder.h"

namespace {

class ToolOutputsTest : public ::testing::Test, protected tooltest::ScratchFolder {
 protected:
  ToolOutputsTest() : ScratchFolder("tooloutputs") {}
  void SetUp() override {
    ASSERT_TRUE(ok());
    ASSERT_TRUE(tooltest::ShareFolder(dir_));
    if (::geteuid() == 0 && !tooltest::CanBecomeOtherUser()) {
      GTEST_SKIP() << "run as root on a system without a nobody account";
    }
  }

  // Runs argv as another user where the test can (see OtherUser.h), its
  // standard input from /dev/null; its exit status (-1: it did not exit),
  // its standard error in `err`.
  static int RunAsOtherUser(std::vector<std::string> args, std::string& err) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      ::close(pipeFds[0]);
      ::dup2(pipeFds[1], STDERR_FILENO);
      std::FILE* in = std::freopen("/dev/null", "r", stdin);
      if (in == nullptr || !tooltest::BecomeOtherUser()) ::_exit(120);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(121);
    }
    ::close(pipeFds[1]);
    err.clear();
    char chunk[512];
    ssize_t got = 0;
    while ((got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0) err.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
};

// A tool from the build tree, placed in `folder` where the other user can
// run it whatever the build tree's permissions (see PlaceForOtherUser);
// "" when it cannot be.
std::string Program(const char* variable, const std::string& folder) {
  const char* path = std::getenv(variable);
  return path != nullptr ? tooltest::PlaceForOtherUser(path, folder) : "";
}

TEST_F(ToolOutputsTest, EachToolRefusesAFileItsUserMayNotWrite) {
  Write("plain.conf", "[INTEGERS]\nCOMPRESSION=1\n");
  ASSERT_EQ(::chmod(Path("plain.conf").c_str(), 0644), 0);
  const std::string bin = Path("bin");
  const std::string samplePage = Program("MAKE_SAMPLE_PAGE", bin), colorTable = Program("MAKE_COLORTABLE", bin),
                    coco = Program("MAKE_COCO", bin), scanconf = Program("VSD_SCANCONF", bin);
  for (const std::string& p : {samplePage, colorTable, coco, scanconf}) ASSERT_NE(p, "") << "a tool not placed";
  // Run from the scratch folder, the tools need nothing of the build tree.
  ASSERT_TRUE(tooltest::OtherUserCanReach({samplePage, colorTable, coco, scanconf}, {Path("plain.conf")}));
  const struct {
    const char* name;
    std::function<std::vector<std::string>(const std::string&)> command;
  } tools[] = {
      {"make-sample-page",
       [&](const std::string& out) { return std::vector<std::string>{samplePage, "gray", "9", "3", out}; }},
      {"make-colortable", [&](const std::string& out) { return std::vector<std::string>{colorTable, out}; }},
      {"make-coco", [&](const std::string& out) { return std::vector<std::string>{coco, "lut", out}; }},
      {"vsd-scanconf",
       [&](const std::string& out) { return std::vector<std::string>{scanconf, "scramble", Path("plain.conf"), out}; }},
  };
  const bool otherUser = tooltest::CanBecomeOtherUser();
  if (!otherUser) std::printf("note: not run as root; another user's file cannot be made, that case is left out\n");
  const struct {
    const char* name;
    mode_t mode;
    bool needsOtherUser;
    bool refused;
  } files[] = {
      {"readonly.out", 0444, false, true},
      {"theirs.out", 0644, true, true},
      {"shared.out", 0666, false, false},
  };
  for (const auto& tool : tools) {
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(tool.name) + " over " + f.name);
      if (f.needsOtherUser && !otherUser) continue;
      const std::string file = std::string(tool.name) + "-" + f.name;
      Write(file, "the owner's file");
      ASSERT_EQ(::chmod(Path(file).c_str(), f.mode), 0);
      struct stat before;
      ASSERT_EQ(::stat(Path(file).c_str(), &before), 0);
      const auto names = Names();
      std::string err;
      const int status = RunAsOtherUser(tool.command(Path(file)), err);
      struct stat after;
      ASSERT_EQ(::stat(Path(file).c_str(), &after), 0);
      EXPECT_EQ(Names(), names);
      EXPECT_EQ(after.st_mode & 07777, f.mode);
      if (f.refused) {
        EXPECT_EQ(status, 1) << err;
        EXPECT_EQ(err, std::string(tool.name) + ": cannot write " + Path(file) + ": Permission denied\n");
        EXPECT_EQ(Read(file), "the owner's file");
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_ino, before.st_ino);
      } else {
        EXPECT_EQ(status, 0) << err;
        EXPECT_NE(Read(file), "the owner's file");
        EXPECT_GT(after.st_size, 0);
      }
    }
  }
}

}  // namespace
