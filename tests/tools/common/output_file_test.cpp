// The tools' output file when things go wrong. A tool ended by a signal
// while it writes (terminated, interrupted, hung up, past its file-size
// limit) leaves the file that stood at its output as it was and no scratch
// file beside it, and still ends by that signal; a signal the tool was
// started ignoring stays ignored. A write that fails says why, in the
// system's words, whether the bytes went through Write() or straight to
// file().
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

}  // namespace
