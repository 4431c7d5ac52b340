// Where the sample print filter writes, and what it leaves there when a
// print fails. A regular output file is replaced only by a whole print: a
// refused setting, a failed write or a full disk leave the file that stood
// there as it was, and no scratch file beside it; a failed write says why.
// A print ended by a signal leaves no scratch file either. A symbolic link
// keeps pointing at its file. A device node or a pipe is written directly
// and never removed. An output that is a file the print reads (the input,
// the colour table, the colour-correction data, the engine's libraries and
// files) is refused before anything is opened, so that file survives. On
// standard output the print is the command stream alone: the summary line
// goes to standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>

#include <functional>
#include <random>
#include <set>
#include <thread>

#include "HpePrintRunner.h"
#include "tests/tools/common/OtherUser.h"
#include "tests/tools/common/ScratchFolder.h"

namespace hpeprinttest {
namespace {

constexpr uint32_t kWidth = 256, kHeight = 40;

class HpePrintOutputTest : public HpePrintRunner {
 protected:
  void SetUp() override {
    HpePrintRunner::SetUp();
    Write("mcfg.ini", "[Configuration]\n");
    std::mt19937 random(5);
    std::string pixels(kWidth * kHeight, '\0');
    for (char& c : pixels) c = static_cast<char>(random() % 200);  // never white: every row prints
    Write("in.pnm", "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n" + pixels);
  }
  void TearDown() override {
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
    HpePrintRunner::TearDown();
  }

  // Starts the program with `output`; a non-zero `sizeLimit` caps the size
  // of every file it writes (writes past it fail, as on a full disk, unless
  // the limit's signal is left to end the program: `ignoreSizeSignal`
  // false). Its standard output goes to `stdoutFd` when given, else to
  // "<dir>/stdout"; no core file is written.
  pid_t Start(const std::string& output, std::vector<std::string> extra, rlim_t sizeLimit = 0,
              bool ignoreSizeSignal = true, int stdoutFd = -1) {
    std::vector<std::string> args = {program_,     "--engine",    lib_ + "/libvsduhpec.so", "--mechanism",
                                     Path("m"),    "--printhead", Path("h"),                "--common",
                                     lib_ + "/libvsdu", "--color-table", "colors.lut",       "--printer-id",
                                     "1",          "--input",     Path("in.pnm"),           "--output",
                                     output};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Run as another user, the program finds the engine's libraries beside
    // the placed ones (the loader looks there first).
    std::vector<std::string> variables;
    const std::string libraryPath = "LD_LIBRARY_PATH=";
    for (char** e = environ; *e != nullptr; ++e) {
      if (!asOtherUser_ || libraryPath.compare(0, std::string::npos, *e, libraryPath.size()) != 0) {
        variables.emplace_back(*e);
      }
    }
    if (asOtherUser_) variables.push_back(libraryPath + lib_);
    std::vector<char*> env;
    for (std::string& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    const std::string out = Path("stdout"), err = Path("stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const struct rlimit noCore = {0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      // The signals the cases send take their default action, whatever the
      // test was started with (a background job starts with its interrupts
      // ignored).
      sigset_t ending;
      sigemptyset(&ending);
      for (int s : {SIGINT, SIGTERM, SIGXFSZ}) {
        ::signal(s, SIG_DFL);
        sigaddset(&ending, s);
      }
      ::sigprocmask(SIG_UNBLOCK, &ending, nullptr);
      if (sizeLimit != 0) {
        const struct rlimit limit = {sizeLimit, sizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (ignoreSizeSignal) ::signal(SIGXFSZ, SIG_IGN);
      }
      const int o = stdoutFd >= 0 ? stdoutFd : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(o, 1);
      ::dup2(e, 2);
      if (asOtherUser_ && !tooltest::BecomeOtherUser()) ::_exit(126);
      ::execve(argv[0], argv.data(), env.data());
      ::_exit(127);
    }
    return pid;
  }

  // Runs the program (see Start); its exit status, -1 when it did not exit.
  int RunTo(const std::string& output, std::vector<std::string> extra, rlim_t sizeLimit = 0) {
    const pid_t pid = Start(output, std::move(extra), sizeLimit);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // The names in a folder.
  static std::set<std::string> Names(const std::string& dir) { return tooltest::NamesIn(dir); }

  static bool IsCharDevice(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  }

  std::string mounted_;
  bool asOtherUser_ = false;  // the program runs as another user (OtherUser.h)
};

// The print the page gives: its bytes in a plain output file.
TEST_F(HpePrintOutputTest, APrintReplacesTheFileAtItsOutputWhole) {
  Write("out.prn", "an older print");
  ASSERT_EQ(::chmod(Path("out.prn").c_str(), 0640), 0);
  ASSERT_EQ(RunTo(Path("out.prn"), {}), 0) << Read("stderr");
  const std::string print = Read("out.prn");
  EXPECT_EQ(print.rfind("DOC\nPAGE ", 0), 0u);
  EXPECT_NE(print.find("ENDDOC 0\n"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(Path("out.prn").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the file keeps its permissions
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"in.pnm", "out.prn", "mcfg.ini", "mflib", "mhpep", "hhpeh",
                                                "stdout", "stderr"}));
}

// Run by a user other than the output file's owner, in a folder both may
// write (no sticky bit), the print replaces only a file its user may
// write, as a shell's redirect would: a read-only file or another user's
// file is refused with the system's reason and keeps its bytes, owner and
// mode; a file open to everyone is printed.
TEST_F(HpePrintOutputTest, AFileItsUserMayNotWriteIsRefusedAndKept) {
  ASSERT_TRUE(tooltest::ShareFolder(dir_));
  for (const char* f : {"in.pnm", "mcfg.ini"}) ASSERT_EQ(::chmod(Path(f).c_str(), 0644), 0);
  const bool otherUser = tooltest::CanBecomeOtherUser();
  if (::geteuid() == 0 && !otherUser) GTEST_SKIP() << "run as root on a system without a nobody account";
  // The program and the engine's libraries are run from the scratch
  // folder, whatever the build tree's permissions: the libraries' own
  // search path leads into the build tree, the loader is pointed at the
  // placed ones.
  const std::string engine = Path("engine");
  program_ = tooltest::PlaceForOtherUser(program_, engine);
  ASSERT_NE(program_, "");
  for (const char* lib : {"libvsduhpec.so", "libvsduflib.so", "libvsdstandinuhpep.so", "libvsdstandinuhpeh.so"}) {
    ASSERT_NE(tooltest::PlaceForOtherUser(lib_ + "/" + lib, engine), "") << lib;
  }
  lib_ = engine;
  for (const char* kind : {"hpec", "flib"}) {
    const std::string name = std::string("libvsdu") + kind;
    ASSERT_EQ(::symlink((name + ".so").c_str(), (engine + "/" + name).c_str()), 0);
  }
  const struct {
    const char* link;
    const char* lib;
  } prefixed[] = {{"mflib", "libvsduflib.so"}, {"mhpep", "libvsdstandinuhpep.so"}, {"hhpeh", "libvsdstandinuhpeh.so"}};
  for (const auto& p : prefixed) {
    ASSERT_EQ(std::remove(Path(p.link).c_str()), 0);
    ASSERT_EQ(::symlink((engine + "/" + p.lib).c_str(), Path(p.link).c_str()), 0);
  }
  ASSERT_TRUE(tooltest::OtherUserCanReach({program_}, {engine + "/libvsduhpec", engine + "/libvsduflib.so",
                                                       Path("mhpep"), Path("hhpeh"), Path("in.pnm")}));
  asOtherUser_ = true;
  const struct {
    const char* name;
    mode_t mode;
    bool needsOtherUser;
    bool refused;
  } cases[] = {
      {"readonly.prn", 0444, false, true},
      {"theirs.prn", 0644, true, true},
      {"shared.prn", 0666, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsOtherUser && !otherUser) continue;
    Write(c.name, "the owner's file");
    ASSERT_EQ(::chmod(Path(c.name).c_str(), c.mode), 0);
    struct stat before, after;
    ASSERT_EQ(::stat(Path(c.name).c_str(), &before), 0);
    const int status = RunTo(Path(c.name), {});
    ASSERT_EQ(::stat(Path(c.name).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.mode);
    if (c.refused) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(Read("stderr"), "hpe-print: cannot write " + Path(c.name) + ": Permission denied\n");
      EXPECT_EQ(Read(c.name), "the owner's file");
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_ino, before.st_ino);
    } else {
      EXPECT_EQ(status, 0) << Read("stderr");
      EXPECT_EQ(Read(c.name).rfind("DOC\nPAGE ", 0), 0u);
    }
  }
  // Nothing left beside the outputs.
  std::set<std::string> names = {"in.pnm", "mcfg.ini", "mflib",        "mhpep",      "hhpeh", "engine",
                                 "stdout", "stderr",   "readonly.prn", "shared.prn"};
  if (otherUser) names.insert("theirs.prn");
  EXPECT_EQ(Names(dir_), names);
}

TEST_F(HpePrintOutputTest, OutputCases) {
  ASSERT_EQ(RunTo(Path("reference.prn"), {}), 0) << Read("stderr");
  const std::string print = Read("reference.prn");
  ASSERT_GT(print.size(), 8192u);
  const std::string image = Read("in.pnm");
  const bool root = ::geteuid() == 0;

  struct Case {
    const char* name;
    // Prepares the folder; returns the output path, or "" when the case
    // cannot be set up here.
    std::function<std::string()> setUp;
    std::vector<std::string> options;
    rlim_t sizeLimit;
    int status;
    std::string message;  // what standard error begins with
    std::function<void(const std::string& output)> check;
  };
  const std::string older = "an older print";
  const Case cases[] = {
      {"existing file, refused setting",
       [&] { Write("out.prn", older); return Path("out.prn"); },
       {"--media", "99"}, 0, 1, "hpe-print: SetMediaType failed",
       [&](const std::string& out) { EXPECT_EQ(Read("out.prn"), older); }},
      {"existing file, write fails",
       [&] { Write("out.prn", older); return Path("out.prn"); },
       {}, 4096, 1, "hpe-print: writing " + Path("out.prn") + " failed: File too large\n",
       [&](const std::string& out) { EXPECT_EQ(Read("out.prn"), older); }},
      {"no file, write fails",
       [&] { std::remove(Path("out.prn").c_str()); return Path("out.prn"); },
       {}, 4096, 1, "hpe-print: writing " + Path("out.prn") + " failed: File too large\n",
       [&](const std::string& out) { EXPECT_FALSE(Exists("out.prn")); }},
      {"symbolic link to a device whose writes fail",
       [&] {
         EXPECT_EQ(::symlink("/dev/full", Path("full-link").c_str()), 0);
         return Path("full-link");
       },
       {}, 0, 1, "hpe-print: writing " + Path("full-link") + " failed: No space left on device\n",
       [&](const std::string& out) {
         struct stat st;
         ASSERT_EQ(::lstat(out.c_str(), &st), 0);
         EXPECT_TRUE(S_ISLNK(st.st_mode));
       }},
      {"symbolic link, print",
       [&] {
         Write("target.prn", older);
         EXPECT_EQ(::symlink(Path("target.prn").c_str(), Path("link.prn").c_str()), 0);
         return Path("link.prn");
       },
       {}, 0, 0, "",
       [&](const std::string& out) {
         char to[4096] = {};
         ASSERT_GT(::readlink(out.c_str(), to, sizeof to - 1), 0);  // still a link
         EXPECT_EQ(std::string(to), Path("target.prn"));
         EXPECT_EQ(Read("target.prn"), print);
       }},
      {"symbolic link, refused setting",
       [&] {
         Write("target.prn", older);
         EXPECT_EQ(::symlink(Path("target.prn").c_str(), Path("link.prn").c_str()), 0);
         return Path("link.prn");
       },
       {"--media", "99"}, 0, 1, "hpe-print: SetMediaType failed",
       [&](const std::string& out) {
         struct stat st;
         ASSERT_EQ(::lstat(out.c_str(), &st), 0);
         EXPECT_TRUE(S_ISLNK(st.st_mode));
         EXPECT_EQ(Read("target.prn"), older);
       }},
      {"output is the input", [&] { return Path("in.pnm"); }, {}, 0, 2,
       "hpe-print: " + Path("in.pnm") + " is the input file",
       [&](const std::string& out) { EXPECT_EQ(Read("in.pnm"), image); }},
      {"output is a link to the input",
       [&] {
         EXPECT_EQ(::symlink(Path("in.pnm").c_str(), Path("image-link").c_str()), 0);
         return Path("image-link");
       },
       {}, 0, 2, "hpe-print: " + Path("image-link") + " is the input file",
       [&](const std::string& out) { EXPECT_EQ(Read("in.pnm"), image); }},
      {"pipe",
       [&] {
         EXPECT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
         return Path("fifo");
       },
       {}, 0, 0, "",
       [&](const std::string& out) {
         struct stat st;
         ASSERT_EQ(::lstat(out.c_str(), &st), 0);
         EXPECT_TRUE(S_ISFIFO(st.st_mode));
       }},
      {"device node that takes every byte",
       [&]() -> std::string {
         if (!root || ::mknod(Path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) return "";
         const int fd = ::open(Path("null").c_str(), O_WRONLY);
         if (fd < 0) return "";
         ::close(fd);
         return Path("null");
       },
       {}, 0, 0, "", [&](const std::string& out) { EXPECT_TRUE(IsCharDevice(out)); }},
      {"device node whose writes fail",
       [&]() -> std::string {
         if (!root || ::mknod(Path("full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) return "";
         const int fd = ::open(Path("full").c_str(), O_WRONLY);
         if (fd < 0) return "";
         ::close(fd);
         return Path("full");
       },
       {}, 0, 1, "hpe-print: writing " + Path("full") + " failed: No space left on device\n",
       [&](const std::string& out) { EXPECT_TRUE(IsCharDevice(out)); }},
      {"full disk",
       [&]() -> std::string {
         const std::string small = Path("small");
         if (!root || ::mkdir(small.c_str(), 0700) != 0) return "";
         if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=4k") != 0) return "";
         mounted_ = small;
         std::ofstream(small + "/out.prn") << older;
         return small + "/out.prn";
       },
       {}, 0, 1, "hpe-print: writing " + Path("small/out.prn") + " failed: No space left on device\n",
       [&](const std::string& out) {
         EXPECT_EQ(Read("small/out.prn"), older);
         EXPECT_EQ(Names(Path("small")), std::set<std::string>{"out.prn"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string output = c.setUp();
    if (output.empty()) {
      std::printf("[  SKIPPED ] %s: cannot be set up here\n", c.name);
      continue;
    }
    const std::set<std::string> before = Names(dir_);
    std::string piped;
    std::thread reader;
    if (std::string(c.name) == "pipe") {
      reader = std::thread([&] {
        std::ifstream in(output, std::ios::binary);
        piped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      });
    }
    EXPECT_EQ(RunTo(output, c.options, c.sizeLimit), c.status) << Read("stderr");
    if (reader.joinable()) {
      // A program that never opened the pipe leaves the reader waiting:
      // a writer that opens and closes it ends the read.
      const int release = ::open(output.c_str(), O_WRONLY | O_NONBLOCK);
      if (release >= 0) ::close(release);
      reader.join();
      EXPECT_EQ(piped, print);
    }
    EXPECT_EQ(Read("stderr").rfind(c.message, 0), 0u) << Read("stderr");
    c.check(output);
    EXPECT_EQ(Names(dir_), before);  // no scratch file left, nothing removed
    if (!mounted_.empty()) {
      EXPECT_EQ(::umount2(mounted_.c_str(), MNT_DETACH), 0);
      mounted_.clear();
    }
    for (const char* n :
         {"out.prn", "target.prn", "link.prn", "image-link", "fifo", "null", "full", "full-link", "small"}) {
      std::remove(Path(n).c_str());
    }
  }
}

// Every file the print reads is refused as its output, by any name that
// leads to it; the file stays as it was and nothing is left beside it.
// The libraries are copies, so that a print that wrongly went ahead
// replaced nothing of the build.
TEST_F(HpePrintOutputTest, AnOutputThatIsAFileThePrintReadsIsRefused) {
  auto copy = [&](const std::string& from, const std::string& name) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(Path(name), std::ios::binary) << in.rdbuf();
  };
  copy(lib_ + "/libvsduhpec.so", "engine.so");
  ASSERT_EQ(::mkdir(Path("c").c_str(), 0700), 0);
  copy(lib_ + "/libvsduflib.so", "c/vflib");
  copy(lib_ + "/libvsdstandinuhpeh.so", "c/vhpeh");
  ASSERT_EQ(::symlink((lib_ + "/libvsdstandinuhpep.so").c_str(), Path("c/vhpep").c_str()), 0);
  Write("table.lut", "a colour table");
  Write("coco.lut", "a calibration file");
  Write("colour.bin", "a colour cartridge's block");
  Write("photo.bin", "a photo cartridge's block");
  Write("mpipe.dbg", "element EStandinPrinter\nproperty Name P\nsink P\nsource P\n");
  ASSERT_EQ(::symlink(Path("colour.bin").c_str(), Path("block-link").c_str()), 0);
  Write("stdout", "");
  Write("stderr", "");
  const std::vector<std::string> blocks = {"--coco-block", "4:" + Path("colour.bin"), "--coco-block",
                                           "2:" + Path("photo.bin")};
  const std::vector<std::string> copies = {"--mechanism", Path("c/v"), "--printhead", Path("c/v")};
  const struct {
    const char* output;
    std::vector<std::string> options;
    const char* what;
  } cases[] = {
      {"table.lut", {"--color-table", Path("table.lut")}, "colour table"},
      // The engine's reader adds ".lut" to a name without it, of any case.
      {"table.lut", {"--color-table", Path("table")}, "colour table"},
      {"table.lut", {"--color-table", Path("table.LUT")}, "colour table"},
      {"coco.lut", {"--coco-file", Path("coco.lut")}, "colour-correction file"},
      {"colour.bin", blocks, "calibration block of cartridge type 4"},
      {"photo.bin", blocks, "calibration block of cartridge type 2"},
      {"block-link", blocks, "calibration block of cartridge type 4"},
      {"engine.so", {"--engine", Path("engine.so")}, "engine core"},
      {"c/vflib", copies, "framework library"},
      {"c/vhpeh", copies, "print-head plug-in"},
      {"mcfg.ini", {}, "engine configuration"},
      {"mpipe.dbg", {}, "pipe file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string before = Read(c.output);
    const std::set<std::string> names = Names(dir_);
    EXPECT_EQ(RunTo(Path(c.output), c.options), 2) << Read("stderr");
    EXPECT_EQ(Read("stderr"),
              "hpe-print: " + Path(c.output) + " is the " + c.what + "; the output must be another\n");
    EXPECT_TRUE(Read(c.output) == before) << "the file was changed";
    EXPECT_EQ(Names(dir_), names);
    EXPECT_EQ(Names(Path("c")), (std::set<std::string>{"vflib", "vhpeh", "vhpep"}));
  }
}

// The output on standard output, a pipe here: what comes through it is the
// print a file receives, with the built-in chain and with a pipe file
// (whose reading the framework notes on standard output), and the summary
// line ends standard error.
TEST_F(HpePrintOutputTest, OnStandardOutputThePrintIsTheCommandStreamAlone) {
  for (bool pipeFile : {false, true}) {
    SCOPED_TRACE(pipeFile ? "pipe file" : "built-in chain");
    if (pipeFile) Write("mpipe.dbg", "element EStandinPrinter\nproperty Name P\nsink P\nsource P\n");
    ASSERT_EQ(RunTo(Path("reference.prn"), {}), 0) << Read("stderr");
    const std::string print = Read("reference.prn");
    ASSERT_GT(print.size(), 8192u);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = Start("/dev/stdout", {}, 0, true, out[1]);
    ::close(out[1]);
    std::string piped;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(out[0], buffer, sizeof buffer)) > 0) piped.append(buffer, static_cast<size_t>(got));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Read("stderr");
    EXPECT_EQ(piped.size(), print.size());
    EXPECT_TRUE(piped == print);
    std::string errors = Read("stderr");
    ASSERT_FALSE(errors.empty());
    errors.pop_back();
    const std::string last = errors.substr(errors.rfind('\n') == std::string::npos ? 0 : errors.rfind('\n') + 1);
    EXPECT_EQ(last.rfind("pages 1 bands 1 bytes " + std::to_string(print.size()) + " seconds ", 0), 0u) << last;
  }
}

// A print ended by a signal while its output is open leaves the file at
// the output as it was and no scratch file, and still ends by that signal:
// terminated or interrupted while it waits for the rest of its image (its
// input a pipe that holds only the image's header), or past its file-size
// limit while it writes.
TEST_F(HpePrintOutputTest, APrintEndedByASignalLeavesNoScratchFile) {
  const std::string header = "P5\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
  ASSERT_EQ(::mkfifo(Path("in.fifo").c_str(), 0600), 0);
  Write("stdout", "");
  Write("stderr", "");
  const struct {
    const char* name;
    int signal;
    bool bySizeLimit;
  } cases[] = {
      {"terminated", SIGTERM, false},
      {"interrupted", SIGINT, false},
      {"past the file-size limit", SIGXFSZ, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("out.prn", "an older print");
    const std::set<std::string> names = Names(dir_);
    pid_t child = 0;
    if (c.bySizeLimit) {
      child = Start(Path("out.prn"), {}, 4096, false);
    } else {
      // The pipe is held open for writing, so the program's read of the
      // image waits rather than ending; by this test only, so that a
      // program the signal did not end reads the image's end once the
      // test lets go of it, and fails the case rather than hanging it.
      const int image = ::open(Path("in.fifo").c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(image, 0);
      ASSERT_EQ(::write(image, header.data(), header.size()), static_cast<ssize_t>(header.size()));
      const int watch = ::inotify_init1(IN_CLOEXEC);
      ASSERT_GE(watch, 0);
      ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
      child = Start(Path("out.prn"), {"--input", Path("in.fifo")}, 0, false);
      ASSERT_GT(child, 0);
      const int exited = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
      ASSERT_GE(exited, 0);
      bool scratch = false;
      while (!scratch) {
        pollfd fds[2] = {{watch, POLLIN, 0}, {exited, POLLIN, 0}};
        ASSERT_GT(::poll(fds, 2, -1), 0);
        ASSERT_EQ(fds[1].revents, 0) << "the program ended before it opened its output: " << Read("stderr");
        alignas(inotify_event) char events[4096];
        const ssize_t got = ::read(watch, events, sizeof events);
        ASSERT_GT(got, 0);
        for (ssize_t at = 0; at < got;) {
          const auto* e = reinterpret_cast<const inotify_event*>(events + at);
          if (e->len != 0 && std::string(e->name).rfind("out.prn.", 0) == 0) scratch = true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      }
      ASSERT_EQ(::kill(child, c.signal), 0);
      ::close(exited);
      ::close(watch);
      ::close(image);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n"
                                     << Read("stderr");
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(Read("out.prn"), "an older print");
    EXPECT_EQ(Names(dir_), names);
  }
}

// A binary page whose plane count is not its format's is refused: format
// 18 (CcMmYyK) has seven planes.
TEST_F(HpePrintOutputTest, APlaneCountOtherThanTheFormatsIsRefused) {
  Write("page.raw", std::string(24 * 7 * 3, '\x0F'));
  struct Case {
    const char* format;
    const char* planes;
    int status;
    std::string message;
  } cases[] = {
      {"18", "1", 2, "hpe-print: raster format 18 has 7 planes, not 1\n"},
      {"18", "6", 2, "hpe-print: raster format 18 has 7 planes, not 6\n"},
      {"11", "3", 2, "hpe-print: raster format 11 has 1 planes, not 3\n"},
      {"22", "7", 2, "hpe-print: raster format 22 has 12 planes, not 7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + "/" + c.planes);
    Write("out.prn", "an older print");
    std::vector<std::string> args = {"--color-table", "colors.lut", "--printer-id", "1", "--input",
                                     Path("page.raw"), "--format", c.format, "--width", "24",
                                     "--height", "3", "--planes", c.planes};
    EXPECT_EQ(Run(args), c.status);
    EXPECT_EQ(Read("stderr"), c.message);
    EXPECT_EQ(Read("out.prn"), "an older print");
  }
}

}  // namespace
}  // namespace hpeprinttest
