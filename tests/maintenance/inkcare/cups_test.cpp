// The test page goes through the real lp command to a real cupsd, which
// the test starts on a private socket with its own configuration: a queue
// on a file device takes the page, a queue that rejects jobs makes the task
// report failure.
#include "maintenance/PackagePaths.h"
#include "maintenance/inkcare/CommandLine.h"
#include "maintenance/inkcare/PrintJob.h"
#include "tests/maintenance/standins/StandInUserIO.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs `command -v` through the shell with its output discarded, so it is true only when the shell
// finds the program and exits 0.
bool OnPath(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a private cupsd for the test's lifetime and points the CUPS client tools at it through
// CUPS_SERVER. The destructor stops the server and clears that variable again.
class CupsServer {
public:
    explicit CupsServer(const fs::path& dir) : m_dir(dir)
    {
        // Wipes spool and state left by an earlier run, so queues from that run do not come back.
        fs::remove_all(dir);
        for (const char* sub : {"spool", "cache", "state", "log", "run"})
            fs::create_directories(dir / sub);
        m_socket = dir / "run/cups.sock";
        std::ofstream(dir / "cupsd.conf") << "Listen " << m_socket.string() << "\nLogLevel warn\n"
                                          << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
        std::ofstream(dir / "cups-files.conf")
            << "ServerRoot " << dir.string() << "\nRequestRoot " << (dir / "spool").string() << "\nCacheDir "
            << (dir / "cache").string() << "\nStateDir " << (dir / "state").string() << "\nTempDir "
            << (dir / "spool").string() << "\nErrorLog " << (dir / "log/error_log").string()
            << "\nAccessLog " << (dir / "log/access_log").string() << "\nPageLog "
            << (dir / "log/page_log").string() << "\nFileDevice Yes\n";
        m_pid = fork();
        if (m_pid == 0) {
            // -f keeps cupsd in the foreground, so the forked child is the server itself and the
            // destructor's SIGTERM and waitpid reach it.
            execlp("cupsd", "cupsd", "-f", "-c", (dir / "cupsd.conf").c_str(), "-s",
                   (dir / "cups-files.conf").c_str(), static_cast<char*>(nullptr));
            // _exit leaves the child without running the parent's exit handlers when exec fails.
            _exit(111);
        }
        setenv("CUPS_SERVER", m_socket.c_str(), 1);
        // Waits at most 100 × 50 ms = 5 s for the socket. A timeout does not throw; Running()
        // reports it instead.
        for (int i = 0; i < 100 && !fs::exists(m_socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~CupsServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        unsetenv("CUPS_SERVER");
    }
    // Only checks that the fork succeeded and that the socket exists; a server that has since died
    // but left its socket still counts as running.
    bool Running() const { return m_pid > 0 && fs::exists(m_socket); }
    int Admin(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

private:
    fs::path m_dir;
    fs::path m_socket;
    pid_t m_pid = -1;
};

TEST(CupsTestPage, ARealQueueTakesThePageAndARejectingOneRefusesIt)
{
    if (!OnPath("cupsd") || !OnPath("lp") || !OnPath("lpadmin") || !OnPath("cupsreject"))
        GTEST_SKIP() << "no CUPS server and client installed (cupsd, lp, lpadmin, cupsreject)";
    const fs::path base = fs::path(maintenance::kInstallRoot).parent_path().parent_path();
    const fs::path etc = fs::path(maintenance::kInstallRoot) / "k4tide/etc";
    fs::create_directories(etc);
    std::ofstream(etc / "testpage.pdf") << "%PDF-1.4\n%%EOF\n";

    CupsServer cups(base / "cupsd");
    ASSERT_TRUE(cups.Running()) << "cupsd did not start";
    ASSERT_EQ(cups.Admin("lpadmin -p Office -v file:///dev/null -E"), 0);
    ASSERT_EQ(cups.Admin("lpadmin -p Closed -v file:///dev/null -E"), 0);
    // Closed keeps its queue but refuses jobs, so lp fails for it.
    ASSERT_EQ(cups.Admin("cupsreject Closed"), 0);

    UIO_CMD ui;
    for (const char* queue : {"Office", "Closed"}) {
        char a0[] = "inkcare", a1[] = "-t", a2[] = "-d";
        std::string name = queue;
        char* argv[] = {a0, a1, a2, name.data(), nullptr};
        // CommandLine holds one instance, so the previous one is destroyed before each
        // CreateInstance. argc 4 matches the four non-null argv entries.
        CommandLine::DestroyInstance();
        ASSERT_NE(CommandLine::CreateInstance(4, argv), nullptr);
        TestPage page(nullptr, nullptr, &ui);
        page.PerformTask();
    }
    CommandLine::DestroyInstance();
    // Office yields message 91 and Closed yields 92, in loop order.
    EXPECT_EQ(ui.Calls(), (std::vector<std::string>{"ShowMessage 91 0", "ShowMessage 92 0"}));
}

}  // namespace
