// make-sample-page writes its page and, when the write fails, destroys
// nothing it does not own. A regular file is replaced only by a whole page
// (a failed write leaves it as it was); a symbolic link keeps pointing at
// its file; a device node, a link to a device and a pipe are written
// directly and are still there after a failed write. Every failure names
// its reason. A page it writes is the generator's page byte for byte.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SamplePage.h"
#include "tests/tools/common/ScratchFolder.h"

extern char** environ;

namespace {

// The gray page the cases print: 1,200 x 1,000 bytes, far more than a
// pipe holds.
constexpr const char* kWidth = "1200";
constexpr const char* kHeight = "1000";

class MakeSamplePage : public ::testing::Test, protected tooltest::ScratchFolder {
 protected:
  MakeSamplePage() : ScratchFolder("makesamplepage") {}
  void SetUp() override {
    ASSERT_TRUE(ok());
    const char* program = std::getenv("MAKE_SAMPLE_PAGE");
    ASSERT_NE(program, nullptr);
    program_ = program;
  }

  mode_t Kind(const std::string& name) const {
    struct stat st;
    return ::lstat(Path(name).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
  }

  // Runs the program on the gray page; a non-zero `sizeLimit` caps every
  // file it writes (its signal ignored, so the write fails as on a full
  // disk), and a pipe's reader gone makes its write fail rather than end
  // it. Its messages go to "<dir>/err" (outside the folder's names: the
  // folder is compared before and after). Exit status, or -1.
  int Run(const std::string& output, rlim_t sizeLimit) const {
    std::vector<std::string> args = {program_, "gray", kWidth, kHeight, output};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string err = errFile_;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGPIPE, SIG_IGN);
      if (sizeLimit != 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {sizeLimit, sizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(e, 2);
      ::execve(argv[0], argv.data(), environ);
      ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  std::string Messages() const {
    std::ifstream in(errFile_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string program_, errFile_ = "/tmp/makesamplepage-" + std::to_string(::getpid()) + ".err";
};

// The generator's gray page, as the program writes it.
std::string GrayPage() {
  const uint32_t w = 1200, h = 1000;
  std::string page = "P5\n# vsd sample page\n1200 1000\n255\n";
  std::vector<uint8_t> line(w);
  for (uint32_t y = 0; y < h; ++y) {
    samplepage::GrayLine(w, h, y, line.data());
    page.append(line.begin(), line.end());
  }
  return page;
}

TEST_F(MakeSamplePage, OutputCases) {
  const std::string page = GrayPage();
  const std::string older = "the older page";
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    // Prepares the folder; returns the output path, "" when the case
    // cannot be set up here.
    std::function<std::string()> setUp;
    rlim_t sizeLimit;
    bool readerLeaves;  // a reader opens the pipe and closes it unread
    int status;
    std::string message;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"no file", [&] { return Path("out.pgm"); }, 0, false, 0, "",
       [&] { EXPECT_EQ(Read("out.pgm"), page); }},
      {"file, written", [&] { Write("out.pgm", older); return Path("out.pgm"); }, 0, false, 0, "",
       [&] { EXPECT_EQ(Read("out.pgm"), page); }},
      {"file, write fails",
       [&] { Write("out.pgm", older); return Path("out.pgm"); }, 4096, false, 1,
       "make-sample-page: writing " + Path("out.pgm") + " failed: File too large\n",
       [&] { EXPECT_EQ(Read("out.pgm"), older); }},
      {"link to a file, written",
       [&] {
         Write("target.pgm", older);
         EXPECT_EQ(::symlink(Path("target.pgm").c_str(), Path("link.pgm").c_str()), 0);
         return Path("link.pgm");
       },
       0, false, 0, "",
       [&] {
         EXPECT_EQ(Kind("link.pgm"), S_IFLNK);
         EXPECT_EQ(Read("target.pgm"), page);
       }},
      {"link to a file, write fails",
       [&] {
         Write("target.pgm", older);
         EXPECT_EQ(::symlink(Path("target.pgm").c_str(), Path("link.pgm").c_str()), 0);
         return Path("link.pgm");
       },
       4096, false, 1, "make-sample-page: writing " + Path("link.pgm") + " failed: File too large\n",
       [&] {
         EXPECT_EQ(Kind("link.pgm"), S_IFLNK);
         EXPECT_EQ(Read("target.pgm"), older);
       }},
      {"link to /dev/full",
       [&] {
         EXPECT_EQ(::symlink("/dev/full", Path("full-link").c_str()), 0);
         return Path("full-link");
       },
       0, false, 1, "make-sample-page: writing " + Path("full-link") + " failed: No space left on device\n",
       [&] { EXPECT_EQ(Kind("full-link"), S_IFLNK); }},
      {"device node whose writes fail",
       [&]() -> std::string {
         if (!root || ::mknod(Path("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) return "";
         const int fd = ::open(Path("full").c_str(), O_WRONLY);
         if (fd < 0) return "";
         ::close(fd);
         return Path("full");
       },
       0, false, 1, "make-sample-page: writing " + Path("full") + " failed: No space left on device\n",
       [&] { EXPECT_EQ(Kind("full"), S_IFCHR); }},
      {"pipe whose reader leaves",
       [&] {
         EXPECT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
         return Path("fifo");
       },
       0, true, 1, "make-sample-page: writing " + Path("fifo") + " failed: Broken pipe\n",
       [&] { EXPECT_EQ(Kind("fifo"), S_IFIFO); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = c.setUp();
    if (output.empty()) {
      std::printf("[  SKIPPED ] %s: cannot be set up here\n", c.name);
      continue;
    }
    std::set<std::string> expected = Names();
    expected.insert(output.substr(dir_.size() + 1));
    std::thread reader;
    if (c.readerLeaves) {
      // The page is larger than the pipe holds: the program is still
      // writing when the reader has gone.
      reader = std::thread([&] { ::close(::open(output.c_str(), O_RDONLY)); });
    }
    EXPECT_EQ(Run(output, c.sizeLimit), c.status) << Messages();
    if (reader.joinable()) reader.join();
    EXPECT_EQ(Messages(), c.message);
    c.check();
    EXPECT_EQ(Names(), expected);  // nothing removed, no scratch file left
    for (const char* n : {"out.pgm", "target.pgm", "link.pgm", "full-link", "full", "fifo"}) {
      std::remove(Path(n).c_str());
    }
  }
  std::remove(errFile_.c_str());
}

}  // namespace
