// The fixture of the runs of inkcare as a user runs it: a private tree of
// its paths (the package's libraries with the stand-in dictionary and user
// interface, a stand-in device-listing program and lp, the queue's PPD, a
// per-model configuration, blast files) and the simulated printer on a
// pseudo-terminal linked where the program looks for the USB printer; the
// program runs as built for tests or, as delivered, in a private mount
// namespace over the literal paths.
#pragma once

#include "tests/maintenance/support/PrinterScript.h"
#include "tests/support/npaprinter/PrinterEndpoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace inkcare_e2e {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

inline std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline Lines ReadLines(const fs::path& path)
{
    Lines lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline void WriteFile(const fs::path& path, const std::string& text, bool executable = false)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    if (executable)
        fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

inline bool Contains(const Lines& lines, const std::string& line)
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
// as delivered, with the literal paths of a private mount namespace, or as
// installed by `cmake --install` into a staging tree whose paths it was
// built over (VSD_INSTALLED_ROOT and VSD_INSTALLED_INKCARE name them).
enum class Paths { kTestBuild, kMountNamespace, kInstalled };

inline bool MountNamespacesWork()
{
    return std::system("unshare -m --propagation private true >/dev/null 2>&1") == 0;
}

class InkcareRunBase : public ::testing::Test {
protected:
    // The private tree of the runs in a mount namespace, one per program.
    virtual std::string NamespacedTree() const { return "e2e-ns"; }

    void SetUpRun(Paths paths)
    {
        ASSERT_TRUE(printer.ok());
        // The tree the program was built over, in the build tree that runs
        // this test (the sanitizer trees each have their own).
        const fs::path build = Env("VSD_BINARY_DIR");
        ASSERT_FALSE(build.empty());
        namespaced = paths == Paths::kMountNamespace;
        const bool installed = paths == Paths::kInstalled;
        const fs::path lib = Env("VSD_LIB_DIR");
        if (installed) {
            // The staging tree holds the package as installed: only what
            // lies outside the package is added to it.
            program = Env("VSD_INSTALLED_INKCARE");
            root = Env("VSD_INSTALLED_ROOT");
            ASSERT_FALSE(program.empty() || root.empty());
            ASSERT_TRUE(fs::is_regular_file(program)) << program;
            for (const char* record : {"ui.log", "lsusbdevice.args", "lp.args", "stdout", "stderr"})
                fs::remove(root / record);
        } else {
            program = namespaced ? build / "bin/inkcare" : build / "tests/inkcare_testpaths";
            // The test build's paths are built into it: one tree for every
            // program that runs it (the tests share it one at a time).
            root = build / "tests/maintenance/inkcare" / (namespaced ? NamespacedTree() : std::string("e2e"));
            fs::remove_all(root);
        }
        const fs::path package = root / "usr/derivazuv/k4tide";
        fs::create_directories(package / "lib");
        for (const char* outside : {"libmodeldict.so", "libpanelio.so"})
            Link(lib / outside, package / "lib" / outside);
        if (!installed) {
            for (const char* own : {"libdevstat.so", "libhostlink.so"})
                Link(lib / own, package / "lib" / own);
            Link(namespaced ? build / "lib/libjobctl.so" : build / "tests/e2e-lib/libjobctl.so",
                 package / "lib/libjobctl.so");
        }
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
        Link(printer.devicePath(), root / "dev/usb/lp0");
        printer.model().setCommandScript(&printerscript::HealthyReplies);
    }

    // A link made anew: a staging tree keeps the links of an earlier run.
    static void Link(const fs::path& target, const fs::path& link)
    {
        fs::remove(link);
        fs::create_symlink(target, link);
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
            std::function<void(pid_t)> watcher = nullptr, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        stopWatcher = false;
        const auto started = std::chrono::steady_clock::now();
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
        const int polls = static_cast<int>(limit / std::chrono::milliseconds(50));
        for (int i = 0; i < polls; ++i) {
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
        lastRunTook = std::chrono::steady_clock::now() - started;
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
            "cp '" + (root / "etc/cups/ppd").string() + "'/*.ppd /etc/cups/ppd/\n"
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
    std::chrono::steady_clock::duration lastRunTook{};
};

class InkcareRun : public InkcareRunBase, public ::testing::WithParamInterface<Paths> {
protected:
    void SetUp() override
    {
        if (GetParam() == Paths::kMountNamespace && !MountNamespacesWork())
            GTEST_SKIP() << "no private mount namespace here (unshare -m refused); the same cases run "
                            "with the test build's paths";
        SetUpRun(GetParam());
    }
};

}  // namespace inkcare_e2e
