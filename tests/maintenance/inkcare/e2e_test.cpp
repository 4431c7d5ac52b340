// inkcare run as a user runs it, over a private tree of its paths: the
// package's libraries with the stand-in dictionary and user interface, a
// stand-in device-listing program and lp, the queue's PPD, a per-model
// configuration, blast files, and the simulated printer on a
// pseudo-terminal linked where the program looks for the USB printer. Each
// case checks what the user interface showed, what the printer received and
// the exit status.
#include "tests/maintenance/support/PrinterScript.h"
#include "tests/support/npaprinter/PrinterEndpoints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Lines ReadLines(const fs::path& path)
{
    Lines lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void WriteFile(const fs::path& path, const std::string& text, bool executable = false)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"Z515.PPD\"\n"
    "*Manufacturer: \"Test\"\n*Product: \"(Z515)\"\n*ModelName: \"Z515\"\n"
    "*ShortNickName: \"Z515\"\n*NickName: \"Z515\"\n*PSVersion: \"(3010.000) 0\"\n"
    "*ModelPrefix: \"Z515\"\n";

// How the program finds its files: through the test build's private paths,
// or as delivered, with the literal paths of a private mount namespace.
enum class Paths { kTestBuild, kMountNamespace };

bool MountNamespacesWork()
{
    return std::system("unshare -m --propagation private true >/dev/null 2>&1") == 0;
}

class InkcareRun : public ::testing::TestWithParam<Paths> {
protected:
    void SetUp() override
    {
        if (GetParam() == Paths::kMountNamespace && !MountNamespacesWork())
            GTEST_SKIP() << "no private mount namespace here (unshare -m refused); the same cases run "
                            "with the test build's paths";
        ASSERT_TRUE(printer.ok());
        // The tree the program was built over, in the build tree that runs
        // this test (the sanitizer trees each have their own).
        const fs::path build = Env("VSD_BINARY_DIR");
        ASSERT_FALSE(build.empty());
        namespaced = GetParam() == Paths::kMountNamespace;
        program = namespaced ? build / "bin/inkcare" : build / "tests/inkcare_testpaths";
        root = build / "tests/maintenance/inkcare" / (namespaced ? "e2e-ns" : "e2e");
        fs::remove_all(root);
        const fs::path package = root / "usr/derivazuv/k4tide";
        fs::create_directories(package / "lib");
        for (const char* lib : {"libmodeldict.so", "libpanelio.so", "libdevstat.so", "libhostlink.so"})
            fs::create_symlink(fs::path(Env("VSD_LIB_DIR")) / lib, package / "lib" / lib);
        fs::create_symlink(namespaced ? build / "lib/libjobctl.so" : build / "tests/e2e-lib/libjobctl.so",
                           package / "lib/libjobctl.so");
        WriteFile(package / "bin/.scripts/lsusbdevice",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (root / "lsusbdevice.args").string() +
                      "'\necho 'Printer#1:'\n",
                  true);
        WriteFile(root / "etc/cups/ppd/Office.ppd", kPpd);
        // Hexadecimal values: product 0x2A0, vendor 0x43D, manual alignment.
        WriteFile(package / "etc/Z515.conf",
                  "DEVICE_PID=2A0\nDEVICE_VID=43D\nINK_STYLE=1\nALIGNMENT_METHOD=0\n");
        WriteFile(package / "etc/testpage.pdf", "%PDF-1.4\n");
        WriteFile(root / "bin/lp",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (root / "lp.args").string() +
                      "'\necho 'request id is Office-1 (1 file(s))'\n",
                  true);
        fs::create_directories(root / "dev/usb");
        fs::create_symlink(printer.devicePath(), root / "dev/usb/lp0");
        printer.model().setCommandScript(&printerscript::HealthyReplies);
    }

    void WriteBlast(const std::string& name, std::size_t size)
    {
        blast.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            blast[i] = static_cast<unsigned char>(i * 13 + 1);
        WriteFile(root / "usr/derivazuv/k4tide/etc" / name, std::string(blast.begin(), blast.end()));
    }

    // Runs the program with the arguments and waits for it; on the way the
    // watcher may act on the running program's process id.
    int Run(const Lines& args, const std::string& uiScript = "mode 2\n",
            std::function<void(pid_t)> watcher = nullptr)
    {
        WriteFile(root / "ui.script", uiScript);
        std::vector<std::string> argv = {program.string()};
        if (namespaced)
            argv = NamespacedCommand();
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t child = fork();
        if (child == 0) {
            setenv("VSD_PANELIO_SCRIPT", (root / "ui.script").c_str(), 1);
            setenv("VSD_PANELIO_LOG", (root / "ui.log").c_str(), 1);
            int in = open("/dev/null", O_RDONLY);
            int out = open((root / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((root / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> cargv;
            for (std::string& a : argv)
                cargv.push_back(a.data());
            cargv.push_back(nullptr);
            execvp(cargv[0], cargv.data());
            _exit(111);
        }
        std::atomic<bool> done{false};
        std::thread watch;
        if (watcher)
            watch = std::thread([&] { watcher(child); });
        int status = 0;
        // Bounded: a run that hangs is killed and fails the case.
        for (int i = 0; i < 1200; ++i) {
            if (waitpid(child, &status, WNOHANG) == child) {
                done = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!done) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        stopWatcher = true;
        if (watch.joinable())
            watch.join();
        EXPECT_TRUE(done.load()) << "the run did not end";
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // unshare, then a shell that lays the prepared tree over the literal
    // paths (overlays on /usr, /etc and /dev, private to the namespace) and
    // runs the delivered program with the remaining arguments.
    std::vector<std::string> NamespacedCommand()
    {
        const std::string t = (root / "ns").string();
        fs::create_directories(t);
        const std::string script =
            "set -e\n"
            "T=" + t + "\n"
            "mount -t tmpfs tmpfs \"$T\"\n"
            "for d in usr etc dev; do mkdir -p \"$T/$d-up\" \"$T/$d-work\"; done\n"
            "mkdir -p \"$T/pts\"\n"
            "mount -t overlay overlay -o lowerdir=/usr,upperdir=$T/usr-up,workdir=$T/usr-work /usr\n"
            "mount -t overlay overlay -o lowerdir=/etc,upperdir=$T/etc-up,workdir=$T/etc-work /etc\n"
            "mount --bind /dev/pts \"$T/pts\"\n"
            "mount -t overlay overlay -o lowerdir=/dev,upperdir=$T/dev-up,workdir=$T/dev-work /dev\n"
            "mount --bind \"$T/pts\" /dev/pts\n"
            "cp -a '" + (root / "usr/derivazuv").string() + "' /usr/\n"
            "mkdir -p /etc/cups/ppd /dev/usb\n"
            "cp '" + (root / "etc/cups/ppd/Office.ppd").string() + "' /etc/cups/ppd/\n"
            "ln -s '" + printer.devicePath() + "' /dev/usb/lp0\n"
            "export PATH='" + (root / "bin").string() + "':$PATH\n"
            "exec \"$0\" \"$@\"\n";
        return {"unshare", "-m", "--propagation", "private", "sh", "-c", script, program.string()};
    }
    // The package folder as the program sees it.
    fs::path PackageDir() const
    {
        return namespaced ? fs::path("/usr/derivazuv/k4tide") : root / "usr/derivazuv/k4tide";
    }

    Lines Ui() { return ReadLines(root / "ui.log"); }
    Lines Commands()
    {
        Lines names;
        for (const Bytes& c : printer.model().commands())
            names.push_back(printerscript::CommandName(c));
        return names;
    }

    vsdsim::PtyPrinter printer;
    bool namespaced = false;
    fs::path program;
    fs::path root;
    Bytes blast;
    std::atomic<bool> stopWatcher{false};
};

TEST_P(InkcareRun, InkLevelsNonInteractive)
{
    EXPECT_EQ(Run({"-i", "-x", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), (Lines{"SetUIMode 0", "ShowMessage 93 0", "ShowValue 59 6 100", "ShowValue 62 6 90"}));
    EXPECT_EQ(Commands(), Lines{"info"});
    EXPECT_EQ(ReadLines(root / "lsusbdevice.args"), (Lines{"-q", "Office", "-o", "Printer#%n:"}));
    EXPECT_EQ(ReadFile(root / "stdout"), "");
}

TEST_P(InkcareRun, StatusAndPrinterInformation)
{
    EXPECT_EQ(Run({"-s", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), Lines{"ShowMessage 66 0"});
    fs::remove(root / "ui.log");
    EXPECT_EQ(Run({"--printerinfo", "--destination", "Office"}), 0);
    Lines ui = Ui();
    ASSERT_GE(ui.size(), 4u);
    EXPECT_EQ(ui[0], "ShowValue 95 1 0");
    EXPECT_EQ(ui[1], "ShowValue 96 1 0");
    EXPECT_TRUE(Contains(ui, "ShowValue 100 1 81"));
    EXPECT_TRUE(Contains(ui, "ShowValue 112 1 1"));
    EXPECT_TRUE(Contains(ui, "ShowValue 113 1 90"));
}

TEST_P(InkcareRun, CleaningStreamsTheBlastFile)
{
    WriteBlast("Z515cln.out", 5000);
    EXPECT_EQ(Run({"-c", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), (Lines{"ShowMessage 88 0", "ShowMessage 89 0"}));
    ASSERT_TRUE(printer.model().waitForJobBytes(blast.size(), std::chrono::seconds(5)));
    EXPECT_EQ(printer.model().jobStream(), blast);
    Lines commands = Commands();
    EXPECT_EQ(Lines(commands.begin(), commands.begin() + 6), (Lines{"power", "test", "info", "dsa", "paper", "coco"}));
    EXPECT_EQ(Lines(commands.end() - 6, commands.end()), (Lines{"dsa", "params", "start", "end", "jobs", "dsa"}));
}

TEST_P(InkcareRun, ManualAlignmentSendsTheAnswers)
{
    WriteBlast("Z515algn.out", 3000);
    EXPECT_EQ(Run({"-a", "-d", "Office"}, "input 1\ninput 2\ninput 3\ninput 4\ninput 5\ninput 6\ninput 77\ninput 7\n"), 0);
    Lines ui = Ui();
    ASSERT_FALSE(ui.empty());
    EXPECT_EQ(ui.front(), "ShowMessage 82 0");
    EXPECT_TRUE(Contains(ui, "ShowMessage 72 0")) << "77 is above the limit of prompt 81";
    EXPECT_EQ(ui.back(), "ShowMessage 86 0");
    // Ink set 2 (colour and black): seven values as triplets.
    const Bytes expected = {0xA5, 0x00, 0x23, 0x50, 0xE0, 0x81, 0x00, 0x01, 0x00, 0x07, 0x03, 0x03,
                            0x01, 0x18, 0x03, 0x05, 0x01, 0x04, 0x03, 0x07, 0x01, 0x08, 0x03, 0x02,
                            0x01, 0x28, 0x03, 0x04, 0x01, 0x10, 0x03, 0x00, 0x01, 0x68, 0x03, 0x01,
                            0x01, 0x70};
    auto commands = printer.model().commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), expected);
    EXPECT_EQ(printer.model().jobStream(), blast);
}

TEST_P(InkcareRun, TestPageGoesThroughLp)
{
    EXPECT_EQ(Run({"-t", "-d", "Office"}), 0);
    EXPECT_EQ(Ui(), Lines{"ShowMessage 91 0"});
    EXPECT_EQ(ReadLines(root / "lp.args"),
              (Lines{"-d", "Office", (PackageDir() / "etc/testpage.pdf").string()}));
    EXPECT_TRUE(Commands().empty());
}

TEST_P(InkcareRun, AnInterruptDuringCleaningCancelsAndFlushes)
{
    WriteBlast("Z515cln.out", 2048 * 40);
    EXPECT_EQ(Run({"-c", "-d", "Office"}, "mode 2\n",
                  [this](pid_t child) {
                      while (!stopWatcher && !printer.model().waitForJobBytes(4096, std::chrono::milliseconds(50))) {
                      }
                      kill(child, SIGINT);
                      // The printer reports the drain while the flush runs.
                      while (!stopWatcher) {
                          printer.model().sendToHost(printerscript::DrainedAlert());
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      }
                  }),
              0);
    EXPECT_EQ(Ui(), (Lines{"ShowMessage 88 0", "ShowMessage 90 0"}));
    Bytes job = printer.model().jobStream();
    EXPECT_LT(job.size(), blast.size() + 64 * 4096);
    EXPECT_TRUE(std::equal(blast.begin(), blast.begin() + 4096, job.begin()));
}

TEST_P(InkcareRun, AFatalAlertMidJob)
{
    WriteBlast("Z515cln.out", 2048 * 40);
    EXPECT_EQ(Run({"-c", "-d", "Office"}, "mode 2\n",
                  [this](pid_t) {
                      while (!stopWatcher && !printer.model().waitForJobBytes(4096, std::chrono::milliseconds(50))) {
                      }
                      printer.model().sendToHost(printerscript::DeviceStatusAlert(printerscript::StatusPayload(0x4013)));
                      while (!stopWatcher) {
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                          printer.model().sendToHost(printerscript::DrainedAlert());
                      }
                  }),
              0);
    Lines ui = Ui();
    ASSERT_FALSE(ui.empty());
    EXPECT_TRUE(Contains(ui, "ShowFatal 45"));
    EXPECT_EQ(ui.back(), "ShowMessage 90 0");
}

TEST_P(InkcareRun, StartUpFailuresEndQuietlyWithStatusZero)
{
    // No arguments: nothing at all.
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(ReadFile(root / "stdout"), "");
    EXPECT_FALSE(fs::exists(root / "ui.log"));
    // Help prints the usage only.
    EXPECT_EQ(Run({"-h"}), 0);
    EXPECT_EQ(ReadFile(root / "stdout").rfind("USAGE:\n\tinkcare -d [printer queue name] [options]\n", 0), 0u);
    // A queue name no queue can have never reaches another program.
    fs::remove(root / "lsusbdevice.args");
    EXPECT_EQ(Run({"-s", "-d", "Office;touch x"}), 0);
    EXPECT_FALSE(fs::exists(root / "lsusbdevice.args"));
    // The listing program knows no printer number for the queue.
    WriteFile(root / "usr/derivazuv/k4tide/bin/.scripts/lsusbdevice", "#!/bin/sh\necho 'Printer#0:'\n", true);
    EXPECT_EQ(Run({"-s", "-d", "Office"}), 0);
    EXPECT_EQ(ReadFile(root / "stdout"),
              "This option is not available because the printer is currently not communicating or busy.\n");
    // A component that cannot be loaded.
    WriteFile(root / "usr/derivazuv/k4tide/bin/.scripts/lsusbdevice", "#!/bin/sh\necho 'Printer#1:'\n", true);
    fs::remove(root / "usr/derivazuv/k4tide/lib/libpanelio.so");
    EXPECT_EQ(Run({"-s", "-d", "Office"}), 0);
    EXPECT_EQ(ReadFile(root / "stderr").rfind("ERROR: ", 0), 0u);
    EXPECT_FALSE(fs::exists(root / "ui.log"));
}

// A device-listing program that never ends: a stop request (SIGTERM) ends
// the wait, the program is killed, and inkcare ends quietly at once.
TEST_P(InkcareRun, AStopRequestEndsTheWaitForAListingProgramThatNeverEnds)
{
    const fs::path pidFile = root / "listing.pid";
    WriteFile(root / "usr/derivazuv/k4tide/bin/.scripts/lsusbdevice",
              "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 600\n", true);
    EXPECT_EQ(Run({"-s", "-d", "Office"}, "mode 2\n",
                  [&](pid_t child) {
                      while (!stopWatcher && !fs::exists(pidFile))
                          std::this_thread::sleep_for(std::chrono::milliseconds(20));
                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      kill(child, SIGTERM);
                  }),
              0);
    EXPECT_EQ(ReadFile(root / "stdout"), "");
    EXPECT_FALSE(fs::exists(root / "ui.log"));
    std::ifstream in(pidFile);
    pid_t pid = 0;
    ASSERT_TRUE(in >> pid);
    // The listing program went with the run (its orphan is reaped by init).
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = kill(pid, 0) != 0;
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
}

INSTANTIATE_TEST_SUITE_P(Paths, InkcareRun, ::testing::Values(Paths::kTestBuild, Paths::kMountNamespace),
                         [](const ::testing::TestParamInfo<Paths>& info) {
                             return info.param == Paths::kTestBuild ? "TestBuildPaths" : "MountNamespace";
                         });

}  // namespace
