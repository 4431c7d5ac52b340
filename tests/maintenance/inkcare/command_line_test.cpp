// The command line, the queue names accepted, the USB printer number in
// the device-listing output and the program runner.
#include "maintenance/inkcare/CommandLine.h"
#include "maintenance/inkcare/SystemCommand.h"
#include "maintenance/inkcare/UsbPrinterNumber.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The command line of the arguments, or none when they were refused.
struct Parsed {
    bool accepted;
    int task;
    std::string destination;
    int mode;
};

Parsed Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "inkcare");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    CommandLine::DestroyInstance();
    CommandLine* line = CommandLine::CreateInstance(static_cast<int>(args.size()), argv.data());
    Parsed parsed{line != nullptr, -1, "", -1};
    if (line)
        parsed = {true, line->GetTask(), line->GetDestination(), line->GetMode()};
    CommandLine::DestroyInstance();
    return parsed;
}

TEST(CommandLine, OptionsAndTheirStatus)
{
    struct Case {
        std::vector<std::string> args;
        bool accepted;  // the last option's status is 0
        int task;
        std::string destination;
    } cases[] = {
        {{"-h"}, true, CommandLine::TASK_HELP, ""},
        {{"-a", "-h", "-d", "q"}, true, CommandLine::TASK_ALIGN, "q"},
        {{"-d", "q", "-a", "-c"}, false, 0, ""},  // a second task option came last: 3
        {{"-a", "-c", "-d", "q"}, true, CommandLine::TASK_ALIGN, "q"},
        {{"--destination", "office", "--inklevels"}, true, CommandLine::TASK_INKLEVELS, "office"},
        {{"-p", "-dq2", "-z"}, true, CommandLine::TASK_PRINTERINFO, "q2"},
        {{"--clean", "--mode", "-d", "q"}, true, CommandLine::TASK_CLEAN, "q"},
        {{"-t", "-s", "-d", "q"}, true, CommandLine::TASK_TESTPAGE, "q"},
    };
    for (Case& c : cases) {
        Parsed p = Parse(c.args);
        EXPECT_EQ(p.accepted, c.accepted) << ::testing::PrintToString(c.args);
        if (c.accepted) {
            EXPECT_EQ(p.task, c.task) << ::testing::PrintToString(c.args);
            EXPECT_EQ(p.destination, c.destination);
        }
    }
    EXPECT_EQ(Parse({"--clean", "--mode", "-d", "q"}).mode, CommandLine::UI_NONINTERACTIVE);
    EXPECT_EQ(Parse({"-c", "-d", "q"}).mode, CommandLine::UI_DEFAULT);
}

TEST(CommandLine, NoArgumentsIsRefused)
{
    char name[] = "inkcare";
    char* argv[] = {name, nullptr};
    CommandLine::DestroyInstance();
    EXPECT_EQ(CommandLine::CreateInstance(1, argv), nullptr);
}

TEST(CommandLine, ValidityAndTheUsageText)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    CommandLine::DisplayHelp(out);
    std::rewind(out);
    std::string text;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out))
        text.append(buffer, n);
    std::fclose(out);
    EXPECT_EQ(text,
              "USAGE:\n"
              "\tinkcare -d [printer queue name] [options]\n"
              "OPTIONS:\n"
              "\t-a, --align\n\t\tAlign the cartridges\n"
              "\t-c, --clean\n\t\tClean the cartridges\n"
              "\t-i, --inklevels\n\t\tDisplay ink the ink levels of each cartridge\n"
              "\t-s, --status\n\t\tDisplay the printer status (idle, printing, busy, etc.)\n"
              "\t-t, --testpage\n\t\tPrints the test page.\n"
              "\t-h, --help\n\t\tDisplays this help\n");
}

TEST(CommandLine, QueueNamesAreTakenAsCupsTakesThem)
{
    // Names a CUPS scheduler takes: shell characters included, since the
    // name reaches other programs as an argument of its own.
    for (const char* good : {"q", "Office_Printer-2", "lab.printer", "a@b", "x+y=z", "%d", "R&D", "HP(1)",
                             "Office[2]", "a$b", "x;y", "Printer~1", "ab*", "a;rm", "$(id)", "`id`", "a|b",
                             "a&b", "a>b", "a*", "{x}!"})
        EXPECT_TRUE(CommandLine::IsAcceptableQueueName(good)) << good;
    // Names it refuses.
    for (const char* bad : {"", "a/b", "../x", "a b", "a\tb", "q\n", "a\\b", "a'b", "a\"b", "a#b", "a?b"})
        EXPECT_FALSE(CommandLine::IsAcceptableQueueName(bad)) << bad;
    EXPECT_FALSE(CommandLine::IsAcceptableQueueName(std::string(128, 'q')));
    EXPECT_TRUE(CommandLine::IsAcceptableQueueName(std::string(127, 'q')));
}

TEST(CommandLine, QueueNamesInUtf8AreAccepted)
{
    // CUPS names queues in UTF-8; only the delete character and the control
    // characters below the blank are refused among single bytes.
    for (const char* good : {"B\xC3\xBCrodrucker", "\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA", "Caf\xC3\xA9-2"})
        EXPECT_TRUE(CommandLine::IsAcceptableQueueName(good)) << good;
    for (const char* bad : {"a\x7F", "a\x1B", "\x01"})
        EXPECT_FALSE(CommandLine::IsAcceptableQueueName(bad));
}

TEST(UsbPrinterNumber, FromTheDeviceListingOutput)
{
    struct Case {
        const char* output;
        int number;  // 0: none
    } cases[] = {
        {"Printer#3:", 3},
        {"Printer#3:\n", 3},
        {"usb 1: Printer#12: Model\n", 12},  // the first ":" stands before the marker
        {"Printer#1", 1},
        {"Printer#2x:", 2},
        {"Printer#0:", 0},
        {"Printer#-1:", 0},
        {"Printer#:", 0},
        {"Printer#abc:", 0},
        {"Printer#9999999:", 0},
        {"no printer here", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        std::optional<int> n = inkcare::ParsePrinterNumber(c.output);
        EXPECT_EQ(n.value_or(0), c.number) << c.output;
    }
    EXPECT_EQ(inkcare::UsbDeviceNode(3).substr(inkcare::UsbDeviceNode(3).size() - 4), "/lp2");
}

TEST(SystemCommand, ArgumentsReachTheProgramUnchangedAndOutputIsBounded)
{
    std::string output;
    // A queue name full of shell characters is one argument, never code.
    ASSERT_EQ(SystemCommand::Execute({"printf", "%s|", "a;echo hacked", "$(id)"}, output), SystemCommand::kOk);
    EXPECT_EQ(output, "a;echo hacked|$(id)|");

    ASSERT_EQ(SystemCommand::Execute({"sh", "-c", "echo out; echo err >&2"}, output), SystemCommand::kOk);
    EXPECT_EQ(output, "out\n");
    ASSERT_EQ(SystemCommand::Execute({"sh", "-c", "echo out; echo err >&2"}, output,
                                     SystemCommand::Streams::kBothOutputs),
              SystemCommand::kOk);
    EXPECT_NE(output.find("err"), std::string::npos);

    ASSERT_EQ(SystemCommand::Execute({"head", "-c", "100000", "/dev/zero"}, output), SystemCommand::kOk);
    EXPECT_EQ(output.size(), SystemCommand::kOutputLimit);

    EXPECT_EQ(SystemCommand::Execute({"/nonexistent/program"}, output), SystemCommand::kCannotStart);
    EXPECT_EQ(SystemCommand::Execute({}, output), SystemCommand::kCannotStart);
}

// A program that never ends is killed when the wait runs out or a stop is
// requested, whether it keeps its output open or closed it; a program that
// ends in time is answered as before. Each program writes its process id
// first, so the test can see that it is gone.
TEST(SystemCommand, AWaitEndsAtItsLimitOrAtAStopRequestAndTheProgramIsKilled)
{
    char dir[] = "/tmp/systemcommandXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pidFile = std::string(dir) + "/pid";
    std::atomic<bool> stop{false};
    struct Case {
        const char* name;
        const char* script;  // run by sh with the pid file as $1
        SystemCommand::Wait wait;
        bool stopLater;
        int result;
    };
    const Case cases[] = {
        {"silent, time runs out", "echo $$ > \"$1\"; exec sleep 600", {300, nullptr}, false,
         SystemCommand::kTimedOut},
        {"output closed, time runs out", "echo $$ > \"$1\"; exec sleep 600 >&-", {300, nullptr}, false,
         SystemCommand::kTimedOut},
        {"some output, stopped", "echo $$ > \"$1\"; echo Printer; exec sleep 600", {-1, &stop}, true,
         SystemCommand::kStopped},
        {"stopped before it began", "echo $$ > \"$1\"; exec sleep 600", {-1, &stop}, false,
         SystemCommand::kStopped},
        {"ends in time", "echo $$ > \"$1\"; echo 'Printer#2:'", {60000, &stop}, false, SystemCommand::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(pidFile.c_str());
        stop = std::string(c.name) == "stopped before it began";
        std::thread stopper;
        if (c.stopLater) {
            stopper = std::thread([&] {
                // Once the program runs, a stop request arrives.
                for (int i = 0; i < 2000 && access(pidFile.c_str(), F_OK) != 0; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                stop = true;
            });
        }
        std::string output = "left over";
        EXPECT_EQ(SystemCommand::Execute({"sh", "-c", c.script, "sh", pidFile}, output,
                                         SystemCommand::Streams::kStandardOutput, nullptr, c.wait),
                  c.result);
        if (stopper.joinable())
            stopper.join();
        if (c.result == SystemCommand::kOk) {
            EXPECT_EQ(output, "Printer#2:\n");
            continue;
        }
        EXPECT_EQ(output, "");
        std::ifstream in(pidFile);
        pid_t pid = 0;
        if (in >> pid) {
            // Killed and reaped: no such process is left.
            EXPECT_NE(kill(pid, 0), 0);
            EXPECT_EQ(errno, ESRCH);
        }
    }
    std::remove(pidFile.c_str());
    rmdir(dir);
}

}  // namespace
