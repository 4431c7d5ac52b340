// The tools' output file when things go wrong. A tool ended by a signal
// while it writes (terminated, interrupted, hung up, past its file-size
// limit) leaves the file that stood at its output as it was and no scratch
// file beside it, and still ends by that signal; a signal the tool was
// started ignoring stays ignored. A write that fails says why, in the
// system's words, whether the bytes went through Write() or straight to
// file(). An existing file the tool may not write is refused as a shell's
// redirect would refuse it, even where the folder would let a rename
// through, and stays as it was.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/common/OtherUser.h"
#include "tests/tools/common/ScratchFolder.h"
#include "tools/common/OutputFile.h"

namespace {

class OutputFileTest : public ::testing::Test, protected tooltest::ScratchFolder {
 protected:
  OutputFileTest() : ScratchFolder("tooloutput") {}
  void SetUp() override { ASSERT_TRUE(ok()); }
};

// A child that stops in the middle of writing its output. It tells the
// test over `ready` once its scratch file holds bytes, then waits for a
// byte on `go` and commits. Under a file-size limit its own write goes
// past the limit.
[[noreturn]] void WriteAndWait(const std::string& path, bool sizeLimit, int ready, int go) {
  const struct rlimit noCore = {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (sizeLimit) {
    const struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  vsdtools::OutputFile out;
  std::string error;
  if (!out.Open(path, vsdtools::NonRegular::kWriteDirectly, error)) ::_exit(3);
  const std::string bytes(sizeLimit ? 65536 : 1000, 'n');
  if (!out.Write(bytes.data(), bytes.size()) || std::fflush(out.file()) != 0) ::_exit(4);
  char c = 'r';
  if (::write(ready, &c, 1) != 1 || ::read(go, &c, 1) != 1) ::_exit(5);
  ::_exit(out.Commit() ? 0 : 6);
}

TEST_F(OutputFileTest, ASignalThatEndsTheToolLeavesNoScratchFile) {
  const struct {
    const char* name;
    int signal;
    bool bySizeLimit;  // raised by the tool's own write, not sent
  } cases[] = {
      {"terminated", SIGTERM, false},
      {"interrupted", SIGINT, false},
      {"hung up", SIGHUP, false},
      {"quit", SIGQUIT, false},
      {"past the file-size limit", SIGXFSZ, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("out.prn", "the older print");
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The signal takes its default action, whatever the test was started
      // with (a background job starts with its interrupts ignored).
      ::signal(c.signal, SIG_DFL);
      sigset_t only;
      sigemptyset(&only);
      sigaddset(&only, c.signal);
      ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
      WriteAndWait(Path("out.prn"), c.bySizeLimit, ready[1], go[0]);
    }
    ::close(ready[1]);
    ::close(go[0]);
    if (!c.bySizeLimit) {
      char r = 0;
      ASSERT_EQ(::read(ready[0], &r, 1), 1);
      EXPECT_EQ(Names().size(), 2u);  // the output and its scratch file
      ASSERT_EQ(::kill(child, c.signal), 0);
    }
    // Closed before the wait: a child the signal did not end reads the end
    // of `go` and exits, failing the case rather than hanging it.
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(Names(), std::set<std::string>{"out.prn"});
    EXPECT_EQ(Read("out.prn"), "the older print");
  }
}

// A tool with several outputs open: the signal removes the scratch file of
// every one still open, whichever was opened first, and the output
// committed before it (the middle one of three) stays written.
TEST_F(OutputFileTest, ASignalRemovesTheScratchFileOfEveryOutputStillOpen) {
  const char* const names[] = {"a.prn", "b.prn", "c.prn"};
  for (const char* n : names) Write(n, "the older print");
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGTERM, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTERM);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    vsdtools::OutputFile outs[3];
    std::string error;
    for (int i = 0; i < 3; ++i) {
      if (!outs[i].Open(Path(names[i]), vsdtools::NonRegular::kRefuse, error) || !outs[i].Write("new", 3)) ::_exit(3);
    }
    if (!outs[1].Commit()) ::_exit(4);
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) != 1) ::_exit(5);
    ::_exit(6);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char r = 0;
  ASSERT_EQ(::read(ready[0], &r, 1), 1);
  EXPECT_EQ(Names().size(), 5u);  // the three outputs, two scratch files
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  ::close(go[1]);  // a child the signal did not end exits
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(ready[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(Names(), (std::set<std::string>{"a.prn", "b.prn", "c.prn"}));
  EXPECT_EQ(Read("a.prn"), "the older print");
  EXPECT_EQ(Read("b.prn"), "new");
  EXPECT_EQ(Read("c.prn"), "the older print");
}

TEST_F(OutputFileTest, ASignalTheToolWasStartedIgnoringStaysIgnored) {
  Write("out.prn", "the older print");
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGINT, SIG_IGN);
    WriteAndWait(Path("out.prn"), false, ready[1], go[0]);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The signal is pending before the child can return from its read.
  ASSERT_EQ(::kill(child, SIGINT), 0);
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(ready[0]);
  ::close(go[1]);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("out.prn"), std::string(1000, 'n'));
  EXPECT_EQ(Names(), std::set<std::string>{"out.prn"});
}

// /dev/full takes no byte: a write too large for the stream's buffer
// fails at once, a small one when it is flushed.
TEST_F(OutputFileTest, AFailedWriteSaysWhy) {
  const std::string large(65536, 'x'), small(10, 'x');
  {
    vsdtools::OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open("/dev/full", vsdtools::NonRegular::kWriteDirectly, error)) << error;
    EXPECT_TRUE(out.Reason().empty());
    EXPECT_FALSE(out.Write(large.data(), large.size()));
    EXPECT_EQ(out.Reason(), "No space left on device");
    EXPECT_FALSE(out.Write(small.data(), small.size()));  // nothing more after a failure
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.Reason(), "No space left on device");
  }
  {
    vsdtools::OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open("/dev/full", vsdtools::NonRegular::kWriteDirectly, error)) << error;
    EXPECT_TRUE(out.Write(small.data(), small.size()));
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(out.Reason(), "No space left on device");
  }
}

// Under a file-size limit (its signal ignored, as a full disk would not
// send one) a write past the limit fails with "File too large"; bytes
// written straight to file() whose failure the caller did not check still
// fail the commit, and the older file stays.
TEST_F(OutputFileTest, AWritePastTheSizeLimitFailsTheCommit) {
  Write("out.prn", "the older print");
  for (bool throughFile : {false, true}) {
    SCOPED_TRACE(throughFile ? "through file()" : "through Write()");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit limit = {4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      vsdtools::OutputFile out;
      std::string error;
      if (!out.Open(Path("out.prn"), vsdtools::NonRegular::kWriteDirectly, error)) ::_exit(3);
      const std::string bytes(65536, 'n');
      if (throughFile) {
        (void)std::fwrite(bytes.data(), 1, bytes.size(), out.file());
      } else if (out.Write(bytes.data(), bytes.size())) {
        ::_exit(4);
      }
      if (out.Commit()) ::_exit(5);
      const std::string want = throughFile ? "" : "File too large";
      if (!want.empty() && out.Reason() != want) ::_exit(6);
      if (out.Reason().empty()) ::_exit(7);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read("out.prn"), "the older print");
    EXPECT_EQ(Names(), std::set<std::string>{"out.prn"});
  }
}

// Writes `bytes` to `path` through an output file in a forked child that
// runs as another user where it can (see OtherUser.h). What happened, as
// the child saw it: "written", or "refused: " and the error of Open, or
// "failed: " and the reason of the failed write or commit.
std::string WriteAsOtherUser(const std::string& path, const std::string& bytes) {
  int result[2];
  if (::pipe(result) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(result[0]);
    std::string said;
    if (!tooltest::BecomeOtherUser()) {
      said = "could not become another user";
    } else {
      vsdtools::OutputFile out;
      std::string error;
      if (!out.Open(path, vsdtools::NonRegular::kWriteDirectly, error)) said = "refused: " + error;
      else if (!out.Write(bytes.data(), bytes.size()) || !out.Commit()) said = "failed: " + out.Reason();
      else said = "written";
    }
    const ssize_t wrote = ::write(result[1], said.data(), said.size());
    ::_exit(wrote == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  ::close(result[1]);
  std::string said;
  char chunk[512];
  ssize_t got = 0;
  while ((got = ::read(result[0], chunk, sizeof chunk)) > 0) said.append(chunk, static_cast<std::size_t>(got));
  ::close(result[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "the child did not exit cleanly: " + said;
  }
  return said;
}

struct FileState {
  std::string bytes;
  uid_t owner;
  mode_t mode;
};

// In a folder every user may write, without the sticky bit (a group's
// shared folder), a user may rename a file over anyone's. The output file
// replaces only what its user may write, as a shell's redirect does: a
// read-only file, another user's file and a link to either are refused
// with the system's reason and kept as they were (bytes, owner, mode); a
// file its user may write is replaced and keeps its mode. Another user's
// file needs the test to run as root (it then writes as nobody).
TEST_F(OutputFileTest, AFileTheToolMayNotWriteIsRefusedAndKept) {
  ASSERT_TRUE(tooltest::ShareFolder(dir_));
  const bool otherUser = tooltest::CanBecomeOtherUser();
  if (::geteuid() == 0 && !otherUser) GTEST_SKIP() << "run as root on a system without a nobody account";
  if (!otherUser) {
    std::printf("note: not run as root; another user's file cannot be made, those cases are left out\n");
  }
  const struct {
    const char* name;
    mode_t mode;
    const char* linkTo;    // a symbolic link to this file instead
    bool needsOtherUser;   // refused only when written by another user
    bool refused;
  } cases[] = {
      {"readonly.prn", 0444, nullptr, false, true},
      {"private.prn", 0600, nullptr, true, true},
      {"theirs.prn", 0644, nullptr, true, true},
      {"link.prn", 0444, "readonly-target.prn", false, true},
      {"shared.prn", 0666, nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsOtherUser && !otherUser) continue;
    const std::string file = c.linkTo != nullptr ? c.linkTo : c.name;
    Write(file, "the owner's file");
    ASSERT_EQ(::chmod(Path(file).c_str(), c.mode), 0);
    if (c.linkTo != nullptr) {
      ASSERT_EQ(::symlink(Path(file).c_str(), Path(c.name).c_str()), 0);
    }
    struct stat before;
    ASSERT_EQ(::stat(Path(file).c_str(), &before), 0);
    const std::set<std::string> names = Names();

    const std::string said = WriteAsOtherUser(Path(c.name), "the tool's file");

    struct stat after;
    ASSERT_EQ(::stat(Path(file).c_str(), &after), 0);
    EXPECT_EQ(Names(), names);  // no scratch file left, nothing added
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    if (c.refused) {
      EXPECT_EQ(said, "refused: cannot write " + Path(c.name) + ": Permission denied");
      EXPECT_EQ(Read(file), "the owner's file");
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_ino, before.st_ino);
    } else {
      EXPECT_EQ(said, "written");
      EXPECT_EQ(Read(file), "the tool's file");
    }
  }
}

// A device or a pipe is still written directly by another user, as before.
TEST_F(OutputFileTest, ADeviceOrPipeTheToolMayWriteIsStillWritten) {
  ASSERT_TRUE(tooltest::ShareFolder(dir_));
  EXPECT_EQ(WriteAsOtherUser("/dev/null", "the tool's file"), "written");
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(Path("pipe").c_str(), 0666), 0);  // whatever the umask
  std::string received;
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // The writer's open waits for this reader; the reader's for a writer.
    std::ifstream in(Path("pipe"), std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::_exit(got == "the tool's file" ? 0 : 1);
  }
  EXPECT_EQ(WriteAsOtherUser(Path("pipe"), "the tool's file"), "written");
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Names(), std::set<std::string>{"pipe"});
}

}  // namespace
