// The maintenance tasks against a recording engine, the stand-in
// dictionary and user interface, and files in a private package tree.
#include "maintenance/PackagePaths.h"
#include "maintenance/inkcare/CommandLine.h"
#include "maintenance/inkcare/InfoTasks.h"
#include "maintenance/inkcare/InkcarePaths.h"
#include "maintenance/inkcare/PPDFile.h"
#include "maintenance/inkcare/PrintJob.h"
#include "maintenance/inkcare/SystemManager.h"
#include "maintenance/inkcare/TaskFactory.h"
#include "tests/maintenance/inkcare/FakeEngine.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/standins/StandInUserIO.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Calls = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

const std::string kEtc = std::string(maintenance::kInstallRoot) + "k4tide/etc/";

std::vector<int> g_pauses;
void RecordPause(std::chrono::milliseconds pause)
{
    g_pauses.push_back(static_cast<int>(pause.count()));
}

class TasksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // directory_iterator throws on a folder that does not exist, so the folder is created
        // first. Only its entries are removed, which leaves each test an empty etc folder without
        // the blast files, FIFOs or sockets an earlier test left there.
        fs::create_directories(kEtc);
        for (const auto& entry : fs::directory_iterator(kEtc))
            fs::remove_all(entry.path());
        // Every blast file name in these tests starts with this prefix, as in "Z515ABcln.out".
        // BlastFileNamesByInkSet destroys the instance to show what happens when no prefix is
        // available.
        SystemManager::CreateWithPrefix("Z515AB");
        // With s_pause pointing at RecordPause, each pause a BlastJob asks for is appended to
        // g_pauses in milliseconds. The chunk test compares that list exactly, so g_pauses is
        // cleared on the next line.
        BlastJob::s_pause = &RecordPause;
        g_pauses.clear();
        SystemManager::_isSigTerm = false;
        // Keys 5 and 16 hold the two cartridge kinds. The InkSetFromTheCartridgeKinds table maps
        // 0x51 with 0x31 to ink set 2, the default that tests without their own kinds rely on.
        dict.StoreInt(5, 0x51);
        dict.StoreInt(16, 0x31);  // black and colour: ink set 2
    }
    void TearDown() override
    {
        // Both singletons are destroyed so the next test's CreateWithPrefix and CreateInstance
        // start from nothing. clearerr drops the end-of-input state that
        // ManualAlignmentStopsWhenTheInputHasEnded leaves on stdin. The environment variable set
        // by the stop test is removed.
        SystemManager::DestroyInstance();
        CommandLine::DestroyInstance();
        clearerr(stdin);
        unsetenv("END_OF_JOB_STOP_IT");
    }
    // Byte i of the file is i * 7 truncated to a char, so byte 40 is 280 - 256 = 24. Neighbouring
    // chunks differ, and a dropped or reordered chunk shows when the file is compared with
    // engine.data_.
    static void WriteBlast(const std::string& name, std::size_t size)
    {
        std::ofstream out(kEtc + name, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i * 7));
    }
    // Keeps only the ShowMessage calls and cuts the 12-character prefix and the last two
    // characters. "ShowMessage 88 0" becomes substr(12, 16 - 14), which is "88".
    Calls Messages()
    {
        Calls shown;
        for (const std::string& c : ui.Calls()) {
            if (c.rfind("ShowMessage ", 0) == 0)
                shown.push_back(c.substr(12, c.size() - 14));
        }
        return shown;
    }

    // The dictionary supplies the stored keys the tasks read. ui records each user-interface call
    // as a string, and engine records the calls made to it.
    StandInDictionary dict;
    UIO_CMD ui;
    FakeEngine engine;
};

TEST_F(TasksTest, InkSetFromTheCartridgeKinds)
{
    struct Case {
        std::optional<int> slot1, slot2;
        int inkset;
    } cases[] = {
        {0x51, 0x31, 2}, {0x5F, 0x71, 3}, {0x50, 0x20, 1}, {0x20, 0x3F, 0},
        {0x10, 0x71, 4}, {0x80, 0x8F, 4}, {std::nullopt, 0x31, 0}, {0x51, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // Both keys are erased first, so a case that leaves a slot empty does not see the previous
        // case's kind.
        dict.Erase(5);
        dict.Erase(16);
        if (c.slot1)
            dict.StoreInt(5, *c.slot1);
        if (c.slot2)
            dict.StoreInt(16, *c.slot2);
        CleanJob job(&dict, &engine, &ui);
        // An absent slot is printed as -1 in the failure message.
        EXPECT_EQ(job.GetInkset(), c.inkset) << c.slot1.value_or(-1) << " " << c.slot2.value_or(-1);
    }
}

TEST_F(TasksTest, ABlastFileIsSentInPacedChunksAndTheJobEnded)
{
    // 2048 * 100 + 5 = 204805 bytes gives 100 full chunks of 2048 bytes and a last chunk of 5,
    // which makes 101 sends.
    WriteBlast("Z515ABcln.out", 2048 * 100 + 5);
    CleanJob job(&dict, &engine, &ui);
    job.PerformTask();
    ASSERT_EQ(engine.sends, 101);
    EXPECT_EQ(engine.calls.front(), "PrePrint");
    EXPECT_EQ(engine.calls[2], "SetFlushOnCancel 0");
    // The sends fill calls[3] through calls[103], which is 101 entries, so EndJob must come
    // directly after the last one, at index 104.
    EXPECT_EQ(engine.calls[3], "SendPrintData 2048");
    EXPECT_EQ(engine.calls[103], "SendPrintData 5");
    EXPECT_EQ(engine.calls[104], "EndJob");
    EXPECT_EQ(engine.calls.back(), "SetFlushOnCancel 1");
    // There is one pause per chunk: 120 ms after each of the 100 full chunks and 50 ms after the
    // short last one.
    std::vector<int> expected(100, 120);
    expected.push_back(50);
    EXPECT_EQ(g_pauses, expected);
    // The file is read back and compared byte for byte, so every chunk must have reached the
    // engine, in order and unchanged.
    std::ifstream in(kEtc + "Z515ABcln.out", std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(engine.data_, file);
    // 88 then 89 is the successful cleaning sequence; the failing cases in this file end in 90
    // instead.
    EXPECT_EQ(Messages(), (Calls{"88", "89"}));
}

TEST_F(TasksTest, BlastFileNamesByInkSet)
{
    struct Case {
        int slot1, slot2;
        const char* clean;
        const char* align;
    } cases[] = {
        {0x20, 0x31, "kcln.out", "kaln.out"},
        {0x51, 0x20, "ccln.out", "caln.out"},
        {0x51, 0x31, "cln.out", "algn.out"},
        {0x51, 0x71, "phcl.out", "phal.out"},
    };
    // Each case sets both kinds and checks the suffix the cleaning and alignment jobs choose. The
    // 0x51/0x31 case is ink set 2, which gives the plain "cln.out" and "algn.out".
    for (const Case& c : cases) {
        dict.StoreInt(5, c.slot1);
        dict.StoreInt(16, c.slot2);
        CleanJob clean(&dict, &engine, &ui);
        ASSERT_EQ(clean.SetBlastFile(), PrintJob::kDone);
        EXPECT_EQ(clean.BlastFile(), kEtc + "Z515AB" + c.clean);
        ManualAlignment align(&dict, &engine, &ui);
        ASSERT_EQ(align.SetBlastFile(), PrintJob::kDone);
        EXPECT_EQ(align.BlastFile(), kEtc + "Z515AB" + c.align);
    }
    // Without the SystemManager instance, and so without its prefix, SetBlastFile returns
    // kNotPossible.
    SystemManager::DestroyInstance();
    CleanJob noRun(&dict, &engine, &ui);
    EXPECT_EQ(noRun.SetBlastFile(), PrintJob::kNotPossible);
}

TEST_F(TasksTest, AnEmptyBlastFileStillEndsTheJobAndSucceeds)
{
    // A zero-length file yields no SendPrintData at all, yet the opened job is still ended exactly
    // once and the task reports success.
    WriteBlast("Z515ABcln.out", 0);
    CleanJob job(&dict, &engine, &ui);
    job.PerformTask();
    EXPECT_EQ(engine.sends, 0);
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "EndJob"), 1);
    EXPECT_EQ(Messages(), (Calls{"88", "89"}));
}

// A blast file that is there but cannot be read sent nothing (or part of
// the job): the task fails, it never reports success.
TEST_F(TasksTest, ABlastFileThatCannotBeReadFails)
{
    struct Case {
        const char* name;
        // make builds, at the blast file's path, the entry that cannot be read as a file.
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a directory", [](const std::string& path) { fs::create_directories(path); }},
        {"a socket",
         [](const std::string& path) {
             // A socket's address holds at most 107 characters, and the
             // private tree lies as deep as the build folder does: the
             // socket is bound through the folder's descriptor, whose
             // name is short wherever the tree is.
             const fs::path file(path);
             const int folder = open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
             // A failed ASSERT inside this lambda returns only from the lambda. The loop then goes
             // on to run the job against whatever is at the path.
             ASSERT_GE(folder, 0);
             const std::string shortPath =
                 "/proc/self/fd/" + std::to_string(folder) + "/" + file.filename().string();
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // snprintf would silently truncate a longer path, so the length is checked first. The
             // address also needs room for the terminating NUL.
             ASSERT_LT(shortPath.size(), sizeof address.sun_path);
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", shortPath.c_str());
             // bind creates the socket entry in the folder. Closing the socket afterwards leaves
             // that entry on disk, which is what the job later meets.
             const int bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
             close(s);
             close(folder);
             ASSERT_EQ(bound, 0) << path;
             struct stat info;
             // stat through the real, long path confirms that the entry bound through /proc is the
             // one the job will open.
             ASSERT_EQ(stat(path.c_str(), &info), 0);
             ASSERT_TRUE(S_ISSOCK(info.st_mode));
         }},
        // Opening a FIFO for reading would wait for a writer for ever.
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    };
    for (const Case& c : cases) {
        // The previous case's directory, socket or FIFO is still at the path, so remove_all clears
        // it before the next kind is made.
        fs::remove_all(kEtc + "Z515ABcln.out");
        c.make(kEtc + "Z515ABcln.out");
        // A new engine and a reset UI per case make the send count, the EndJob count and Messages
        // reflect this case only.
        FakeEngine fresh;
        ui.Reset();
        CleanJob job(&dict, &fresh, &ui);
        job.PerformTask();
        EXPECT_EQ(fresh.sends, 0) << c.name;
        EXPECT_EQ(std::count(fresh.calls.begin(), fresh.calls.end(), "EndJob"), 1) << c.name;
        // The start message 88 is still shown, but the task ends with 90, the failure message.
        EXPECT_EQ(Messages(), (Calls{"88", "90"})) << c.name;
    }
}

// Job data the engine could not deliver, and a job the engine could not end
// (its data never reached the printer): the task fails; an alignment then
// asks for no values and sends none.
TEST_F(TasksTest, JobDataThatWasNotDeliveredFailsTheTask)
{
    WriteBlast("Z515ABcln.out", 2048 * 3);
    WriteBlast("Z515ABalgn.out", 2048 * 3);
    struct Case {
        const char* name;
        // sendAnswer is what the engine returns for each SendPrintData. cancelAtEndJob makes the
        // engine leave the job cancelled at EndJob. sends is the number of sends expected before
        // the stream stops.
        int sendAnswer;
        bool cancelAtEndJob;
        int sends;
    } cases[] = {
        {"refused data", IPrintEngine::PE_CANCEL, false, 1},
        {"not handled", IPrintEngine::PE_NOT_HANDLED, false, 1},
        {"end of job refused", 0, true, 3},
    };
    for (const Case& c : cases) {
        FakeEngine cleaning;
        cleaning.sendAnswer = c.sendAnswer;
        cleaning.cancelAtEndJob = c.cancelAtEndJob;
        ui.Reset();
        CleanJob clean(&dict, &cleaning, &ui);
        clean.PerformTask();
        EXPECT_EQ(cleaning.sends, c.sends) << c.name;
        EXPECT_EQ(Messages(), (Calls{"88", "90"})) << c.name;

        FakeEngine aligning;
        aligning.sendAnswer = c.sendAnswer;
        aligning.cancelAtEndJob = c.cancelAtEndJob;
        ui.Reset();
        // The script could answer any prompt, so the ReadInput check below proves that no prompt
        // was asked, not just that none was answered.
        ui.LoadScript("default-input 1\n");
        ManualAlignment align(&dict, &aligning, &ui);
        align.PerformTask();
        // 82 is the alignment's first message and 87 its failure message, as in the other
        // alignment cases.
        EXPECT_EQ(Messages(), (Calls{"82", "87"})) << c.name;
        EXPECT_TRUE(aligning.cache.empty()) << c.name;
        for (const std::string& call : ui.Calls())
            EXPECT_EQ(call.rfind("ReadInput", 0), std::string::npos) << c.name << ": " << call;
    }
}

TEST(ModelPrefix, OnlyPrefixesThatStayInThePackageFolderAreUsed)
{
    // No accepted prefix contains "/" or "..", and every rejected one contains at least one of
    // them, including "x..y", where ".." sits inside a name.
    for (const char* good : {"Z515", "Z515AB", "", "a.b", "Z-1_x"})
        EXPECT_TRUE(PPDFile::IsUsableModelPrefix(good)) << good;
    for (const char* bad : {"../", "../../etc/passwd", "..", "a/b", "/abs", "x..y", "Z515/"})
        EXPECT_FALSE(PPDFile::IsUsableModelPrefix(bad)) << bad;
}

TEST_F(TasksTest, NoInkSetSendsNothingButEndsTheOpenedJob)
{
    // Two cartridges of kind 0x10 give neither task an ink set to work with.
    dict.StoreInt(5, 0x10);
    dict.StoreInt(16, 0x10);
    CleanJob clean(&dict, &engine, &ui);
    clean.PerformTask();
    ManualAlignment align(&dict, &engine, &ui);
    align.PerformTask();
    EXPECT_EQ(Messages(), (Calls{"10", "10"}));
    EXPECT_EQ(engine.sends, 0);
    EXPECT_TRUE(engine.esc.empty());
    // Each task opened a job before finding no ink set, and each ended it, so EndJob appears twice
    // although nothing was sent.
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "EndJob"), 2);
}

TEST_F(TasksTest, AFailedStartReportsAndOpensNoJob)
{
    // A non-zero PrePrint result fails the cleaning before StartJob. For the alignment, PrePrint
    // succeeds and StartJob returns 2.
    engine.prePrint = 3;
    CleanJob clean(&dict, &engine, &ui);
    clean.PerformTask();
    engine.prePrint = 0;
    engine.startJob = 2;
    ManualAlignment align(&dict, &engine, &ui);
    align.PerformTask();
    EXPECT_EQ(Messages(), (Calls{"90", "87"}));
    // The recorded calls stop at the failed step. No EndJob follows because no job was opened, and
    // neither start message (88 or 82) is shown.
    EXPECT_EQ(engine.calls, (Calls{"PrePrint", "PrePrint", "StartJob"}));
}

TEST_F(TasksTest, APrinterThatCancelsOrAStopRequestEndsTheStream)
{
    WriteBlast("Z515ABcln.out", 2048 * 10);
    // The engine cancels after its third send, so 7 of the 10 chunks are never sent.
    engine.cancelAfterSends = 3;
    CleanJob printerCancels(&dict, &engine, &ui);
    printerCancels.PerformTask();
    EXPECT_EQ(engine.sends, 3);
    EXPECT_EQ(Messages(), (Calls{"88", "90"}));

    FakeEngine second;
    // The stop flag is set before the task starts. No chunk is sent, the job is cancelled, and
    // EndJob is the second-to-last call; in the chunk test the last call is SetFlushOnCancel 1.
    SystemManager::_isSigTerm = true;
    CleanJob stopped(&dict, &second, &ui);
    stopped.PerformTask();
    EXPECT_EQ(second.sends, 0);
    EXPECT_NE(std::find(second.calls.begin(), second.calls.end(), "CancelJob"), second.calls.end());
    EXPECT_EQ(second.calls[second.calls.size() - 2], "EndJob");
    // TearDown unsets this variable so later tests start without it.
    EXPECT_NE(getenv("END_OF_JOB_STOP_IT"), nullptr) << "the stop reaches the transport";
}

// Counts how many times the transport callback was called, so each case can expect 0 or 1.
int g_transportStops = 0;
void CountTransportStop() { ++g_transportStops; }

// The transport learns of a stop request whether it came before the
// transport was loaded (during start-up) or after: its waits would
// otherwise run their full time-outs.
TEST_F(TasksTest, StopRequestReachesTheTransportWhenEverItCame)
{
    struct Case {
        const char* name;
        bool stopBefore;
        bool stopAfter;
        int stops;
    } cases[] = {{"no stop", false, false, 0},
                 {"stop during start-up", true, false, 1},
                 {"stop once loaded", false, true, 1}};
    for (const Case& c : cases) {
        SystemManager::_isSigTerm = false;
        // The callback is disconnected first so a SIGTERM in the "stop during start-up" case finds
        // no transport and can only be remembered.
        SystemManager::ConnectTransportStop(nullptr);
        g_transportStops = 0;
        // OnStopSignal is called directly rather than through raise, so no signal handler needs to
        // be installed here.
        if (c.stopBefore)
            SystemManager::OnStopSignal(SIGTERM);
        // Connecting the callback after a remembered stop must call it at once; a stop that comes
        // later calls it when it arrives. In both cases the count is 1.
        SystemManager::ConnectTransportStop(&CountTransportStop);
        if (c.stopAfter)
            SystemManager::OnStopSignal(SIGTERM);
        EXPECT_EQ(g_transportStops, c.stops) << c.name;
        EXPECT_EQ(SystemManager::StopRequested(), c.stopBefore || c.stopAfter) << c.name;
    }
    // Nothing is left connected for later tests.
    SystemManager::ConnectTransportStop(nullptr);
}

TEST_F(TasksTest, WithoutABlastFileTheMaintenanceCommandIsSent)
{
    // SetUp emptied the etc folder, so there is no blast file and the job sends its command
    // through the escape data instead.
    CleanJob clean(&dict, &engine, &ui);
    clean.PerformTask();
    EXPECT_EQ(engine.esc, (Bytes{0x1B, 0x2A, 0x05, 0x20, 0x01, 0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC}));
    EXPECT_EQ(Messages(), (Calls{"88", "89"}));

    FakeEngine failing;
    // The command is sent, but the engine reports the alignment as failed, so the task ends with
    // 87 and not 86.
    failing.alignFailed = true;
    ui.Reset();
    ui.LoadScript("default-input 0\n");
    ManualAlignment align(&dict, &failing, &ui);
    align.PerformTask();
    // This sequence differs from the cleaning one only in its fifth byte.
    EXPECT_EQ(failing.esc, (Bytes{0x1B, 0x2A, 0x05, 0x20, 0x00, 0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC}));
    EXPECT_EQ(Messages(), (Calls{"82", "87"})) << "the alignment failed alert reports failure";
}

// A maintenance command that the printer did not take (never acknowledged,
// rejected, the printer hung up, or a stop request ended the wait), and a
// job that the engine left cancelled: the task fails, and an alignment asks
// for no values. A command not taken cancels the job before it is ended,
// as job data that was not delivered does.
TEST_F(TasksTest, AMaintenanceCommandThePrinterDidNotTakeFailsTheTask)
{
    struct Case {
        const char* name;
        int escAnswer;
        bool cancelAtEndJob;
    } cases[] = {
        {"command not taken", IPrintEngine::PE_ERROR, false},
        {"job left cancelled", IPrintEngine::PE_SUCCESS, true},
    };
    for (const Case& c : cases) {
        FakeEngine cleaning;
        cleaning.escAnswer = c.escAnswer;
        cleaning.cancelAtEndJob = c.cancelAtEndJob;
        ui.Reset();
        CleanJob clean(&dict, &cleaning, &ui);
        clean.PerformTask();
        EXPECT_EQ(Messages(), (Calls{"88", "90"})) << c.name;
        // Only the calls before the first EndJob are searched. A CancelJob is expected there only
        // when the command itself failed, not when the job was cancelled at its end.
        auto end = std::find(cleaning.calls.begin(), cleaning.calls.end(), "EndJob");
        ASSERT_NE(end, cleaning.calls.end()) << c.name;
        const bool cancelledFirst = std::find(cleaning.calls.begin(), end, "CancelJob") != end;
        EXPECT_EQ(cancelledFirst, c.escAnswer != IPrintEngine::PE_SUCCESS) << c.name;

        FakeEngine aligning;
        aligning.escAnswer = c.escAnswer;
        aligning.cancelAtEndJob = c.cancelAtEndJob;
        ui.Reset();
        ui.LoadScript("default-input 1\n");
        ManualAlignment align(&dict, &aligning, &ui);
        align.PerformTask();
        EXPECT_EQ(Messages(), (Calls{"82", "87"})) << c.name;
        EXPECT_TRUE(aligning.cache.empty()) << c.name;
        for (const std::string& call : ui.Calls())
            EXPECT_EQ(call.rfind("ReadInput", 0), std::string::npos) << c.name << ": " << call;
    }
}

TEST_F(TasksTest, ManualAlignmentAsksUntilEachAnswerIsValid)
{
    dict.StoreInt(5, 0x20);  // black only: prompts 75 (up to 20) and 76 (up to 10)
    // "7a", an empty answer and "21" are rejected for prompt 75 before "20" is taken. "11" is
    // rejected for prompt 76, and "010" is taken as 10.
    ui.LoadScript("input 7a\ninput \ninput 21\ninput 20\ninput 11\ninput 010\n");
    ManualAlignment job(&dict, &engine, &ui);
    job.PerformTask();
    Calls reads;
    for (const std::string& c : ui.Calls()) {
        if (c.rfind("ReadInput", 0) == 0)
            reads.push_back(c);
    }
    EXPECT_EQ(reads, (Calls{"ReadInput 75 -> 7a", "ReadInput 75 -> ", "ReadInput 75 -> 21",
                            "ReadInput 75 -> 20", "ReadInput 76 -> 11", "ReadInput 76 -> 010"}));
    // 71 is shown once before the first prompt. 72 follows each of the four rejected answers, and
    // 86 closes the successful run.
    EXPECT_EQ(Messages(), (Calls{"82", "71", "72", "72", "72", "72", "86"}));
    // 20 x 4 = 0x50 for 0x0304, 10 x 8 = 0x50 for 0x0302.
    EXPECT_EQ(engine.cache, (Bytes{0x00, 0x02, 0x03, 0x04, 0x01, 0x50, 0x03, 0x02, 0x01, 0x50}));
}

// The values entered are done only when the engine got them to the
// printer: an exchange that failed (no answer, the printer gone), a
// cancelled one, or an engine that could not send them in its state all
// report failure after the values were asked for and sent.
TEST_F(TasksTest, AlignmentValuesThePrinterDidNotTakeFailTheAlignment)
{
    struct Case {
        const char* name;
        int cacheAnswer;
        const char* last;
    } cases[] = {
        {"taken", IPrintEngine::PE_SUCCESS, "86"},
        {"not handled in the engine's state", IPrintEngine::PE_NOT_HANDLED, "87"},
        {"exchange failed", IPrintEngine::PE_ERROR, "87"},
        {"cancelled", IPrintEngine::PE_CANCEL, "87"},
    };
    for (const Case& c : cases) {
        FakeEngine aligning;
        // cacheAnswer is what SetCacheData returns. Only PE_SUCCESS lets the alignment end with
        // 86.
        aligning.cacheAnswer = c.cacheAnswer;
        ui.Reset();
        ui.LoadScript("default-input 1\n");
        ManualAlignment align(&dict, &aligning, &ui);
        align.PerformTask();
        EXPECT_EQ(Messages(), (Calls{"82", "71", c.last})) << c.name;
        // Ink set 2: seven values, the list sent once.
        EXPECT_EQ(aligning.cache.size(), 30u) << c.name;
        // The values list is sent exactly once, even when the engine fails it: there is no retry.
        EXPECT_EQ(std::count(aligning.calls.begin(), aligning.calls.end(), "SetCacheData 30"), 1) << c.name;
    }
}

TEST_F(TasksTest, ManualAlignmentStopsWhenTheInputHasEnded)
{
    dict.StoreInt(5, 0x20);
    ui.LoadScript("default-input x\n");
    // Reading from /dev/null meets end of input at once. fgetc sets stdin's end-of-file flag, and
    // TearDown clears it again.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    std::fgetc(stdin);  // the user interface met the end of the input
    ManualAlignment job(&dict, &engine, &ui);
    job.PerformTask();
    // "x" is rejected once (72). The end of input then ends the task with 87, and no values are
    // sent.
    EXPECT_EQ(Messages(), (Calls{"82", "71", "72", "87"}));
    EXPECT_TRUE(engine.cache.empty());
}

// The stop handler as the program installs it: the first request of any of
// the three signals only sets the flag; a second interrupt or termination
// request ends the process by that signal. A hangup never does: a closing
// terminal delivers two of them, and the job must still end in good order.
// Each pair runs in a child of its own.
TEST(StopSignals, ASecondStopRequestEndsTheProgram)
{
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int first : signals) {
        for (int second : signals) {
            SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
            // A hangup never ends the child, so only an interrupt or termination request as the
            // second signal is expected to kill it.
            const bool ends = second != SIGHUP;
            // The child writes one flag byte to the pipe after each request it survives. The
            // parent can then tell how far the child got before it ended.
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(ready[0]);
                struct sigaction action = {};
                action.sa_handler = &SystemManager::OnStopSignal;
                sigemptyset(&action.sa_mask);
                action.sa_flags = SA_RESTART;
                for (int s : signals)
                    sigaction(s, &action, nullptr);
                // The fork copied the parent's flag, so it is cleared here before the first
                // request.
                SystemManager::_isSigTerm = false;
                // Still here after each request it survives, with the flag set.
                for (int request : {first, second}) {
                    // raise does not return until the handler has run, so the flag is read after
                    // the handler has set it.
                    raise(request);
                    const char flag = SystemManager::_isSigTerm.load() ? 'y' : 'n';
                    if (write(ready[1], &flag, 1) != 1)
                        _exit(3);
                }
                // _exit skips atexit handlers and the flushing of stdio buffers inherited from the
                // test process.
                _exit(0);
            }
            // The parent closes its copy of the write end, so read sees end of file once the child
            // has ended, whether it exited or was killed.
            close(ready[1]);
            char flags[3] = {};
            ssize_t got = 0;
            // Reads until end of file or three bytes. The buffer leaves room for a third byte, so
            // extra output would also change the compared string.
            for (ssize_t n; got < 3 && (n = read(ready[0], flags + got, sizeof flags - got)) > 0;)
                got += n;
            close(ready[0]);
            // When the second request ends the child, its second write never happens and only "y"
            // arrives.
            EXPECT_EQ(std::string(flags, got), ends ? "y" : "yy");
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (ends) {
                ASSERT_TRUE(WIFSIGNALED(status)) << "the second request did not end the program";
                EXPECT_EQ(WTERMSIG(status), second);
            } else {
                ASSERT_TRUE(WIFEXITED(status)) << "a repeated hangup ended the program";
                EXPECT_EQ(WEXITSTATUS(status), 0);
            }
        }
    }
}

TEST(ManualAlignmentValues, TripletListsPerInkSet)
{
    const unsigned answers[7] = {1, 2, 3, 4, 5, 6, 7};  // prompts 75-81
    // The list is 14 bytes for ink set 1, 30 for ink set 2 and 34 for ink set 3. The 30 matches
    // the cache size that the alignment tests expect for ink set 2.
    EXPECT_EQ(ManualAlignment::ValuesList(1, answers),
              std::string("\x00\x03\x03\x03\x01\x18\x03\x05\x01\x04\x03\x07\x01\x08", 14));
    EXPECT_EQ(ManualAlignment::ValuesList(2, answers),
              std::string("\x00\x07\x03\x03\x01\x18\x03\x05\x01\x04\x03\x07\x01\x08"
                          "\x03\x02\x01\x28\x03\x04\x01\x10\x03\x00\x01\x68\x03\x01\x01\x70",
                          30));
    EXPECT_EQ(ManualAlignment::ValuesList(3, answers),
              std::string("\x00\x08\x03\x03\x01\x18\x03\x05\x01\x04\x03\x07\x01\x08"
                          "\x03\x27\x01\x10\x03\x28\x01\x14\x03\x2A\x01\x38\x03\x20\x01\x58"
                          "\x03\x21\x01\x68",
                          34));
    // The highest accepted answers still fit in a byte: 14 * 8 + 56 = 168 and 20 * 8 + 32 = 192.
    const unsigned high[7] = {20, 20, 10, 20, 20, 14, 20};
    std::string list = ManualAlignment::ValuesList(3, high);
    EXPECT_EQ(static_cast<unsigned char>(list[33]), 14 * 8 + 56);
    EXPECT_EQ(static_cast<unsigned char>(list[29]), 20 * 8 + 32);
}

TEST_F(TasksTest, OtherAlignmentMethodsOnlyTell)
{
    TaskFactory factory;
    struct Case {
        std::optional<int> method;
        const char* message;  // nullptr: no task
    } cases[] = {{1, "83"}, {2, "85"}, {std::nullopt, nullptr}};
    for (const Case& c : cases) {
        ui.Reset();
        // Key 91 selects the alignment method and is erased first, so the nullopt case sees no
        // method at all.
        dict.Erase(91);
        if (c.method)
            dict.StoreInt(91, *c.method);
        MaintenanceTask* task = factory.CreateMaintenanceTask(CommandLine::TASK_ALIGN, &dict, &engine, &ui);
        if (!c.message) {
            EXPECT_EQ(task, nullptr);
            continue;
        }
        ASSERT_NE(task, nullptr);
        task->PerformTask();
        EXPECT_EQ(Messages(), Calls{c.message});
    }
    // The tasks for methods 1 and 2 only show their message and never call the engine.
    EXPECT_TRUE(engine.calls.empty());
    // Method 0 gives the interactive ManualAlignment. TASK_HELP gives no task, and TASK_TESTPAGE
    // gives a TestPage.
    dict.StoreInt(91, 0);
    EXPECT_NE(dynamic_cast<ManualAlignment*>(
                  factory.CreateMaintenanceTask(CommandLine::TASK_ALIGN, &dict, &engine, &ui)),
              nullptr);
    EXPECT_EQ(factory.CreateMaintenanceTask(CommandLine::TASK_HELP, &dict, &engine, &ui), nullptr);
    EXPECT_NE(dynamic_cast<TestPage*>(factory.CreateMaintenanceTask(CommandLine::TASK_TESTPAGE, &dict, &engine, &ui)),
              nullptr);
}

TEST_F(TasksTest, InkLevels)
{
    struct Case {
        int slot1, slot2;
        std::vector<int> levels;  // keys 62-71
        Calls shown;
    } cases[] = {
        {0x51, 0x31, {30, 40, 15, 70, 0, 0, 0, 0, 0, 0}, {"ShowValue 59 6 15", "ShowValue 62 6 30"}},
        {0x51, 0x20, {30, 40, 15, 70, 0, 0, 0, 0, 0, 0}, {"ShowValue 59 6 15", "ShowMessage 64 0"}},
        {0x20, 0x71, {30, 40, 15, 70, 60, 55, 90, 0, 0, 0}, {"ShowMessage 60 0", "ShowValue 63 6 55"}},
        {0x80, 0x8F, {}, {"ShowMessage 61 0", "ShowMessage 65 0", "ShowMessage 59 0"}},
        // Remanufactured (-3) ranks above every percentage.
        {0x51, 0x31, {-3, -3, 20, -3, 0, 0, 0, 0, 0, 0}, {"ShowValue 59 6 20", "ShowValue 62 6 -3"}},
    };
    for (const Case& c : cases) {
        ui.Reset();
        dict.StoreInt(5, c.slot1);
        dict.StoreInt(16, c.slot2);
        // Keys 62-71 are erased so levels from the previous case cannot reach this one. The
        // 0x80/0x8F case stores no levels at all.
        for (int key = 62; key <= 71; ++key)
            dict.Erase(key);
        for (std::size_t i = 0; i < c.levels.size(); ++i)
            dict.StoreInt(62 + static_cast<int>(i), c.levels[i]);
        InkLevels task(&dict, &engine, &ui);
        task.PerformTask();
        // Every case first shows message 93, whatever the kinds and levels are.
        Calls expected = {"ShowMessage 93 0"};
        expected.insert(expected.end(), c.shown.begin(), c.shown.end());
        EXPECT_EQ(ui.Calls(), expected) << std::hex << c.slot1 << " " << c.slot2;
    }
    // Five cases and five GetPrinterInfo calls: each InkLevels task asks the engine once.
    EXPECT_EQ(engine.calls, Calls(5, "GetPrinterInfo"));
}

TEST_F(TasksTest, PrinterStatus)
{
    const std::pair<std::optional<int>, Calls> cases[] = {
        {0, {"ShowMessage 66 0"}}, {3, {"ShowMessage 67 0"}}, {4, {"ShowMessage 68 0"}},
        {1, {"ShowMessage 69 0"}}, {2, {"ShowMessage 70 0"}}, {5, {"ShowMessage 36 0"}},
        {9, {}},                   {std::nullopt, {}},
    };
    for (const auto& [status, shown] : cases) {
        ui.Reset();
        // Key 0 is erased so the nullopt case sees no status. Both that case and status 9 show
        // nothing.
        dict.Erase(0);
        if (status)
            dict.StoreInt(0, *status);
        PrinterStatus task(&dict, &engine, &ui);
        task.PerformTask();
        EXPECT_EQ(ui.Calls(), shown) << status.value_or(-1);
    }
}

TEST_F(TasksTest, PrinterInformation)
{
    // Clear leaves only the six keys stored below, so the task reports exactly these.
    dict.Clear();
    dict.StoreInt(0, 2);
    dict.StoreInt(5, 0x42);
    dict.StoreInt(16, 0x71);
    dict.StoreInt(88, 4);
    dict.StoreInt(62, 75);
    dict.StoreInt(71, 255);
    PrinterInfo task(&dict, &engine, &ui);
    task.PerformTask();
    EXPECT_EQ(ui.Calls(), (Calls{"ShowValue 95 1 2", "ShowValue 100 1 16", "ShowValue 101 1 113",
                                 "ShowValue 112 1 4", "ShowValue 113 1 75", "ShowValue 122 1 255"}));
    ui.Reset();
    dict.StoreInt(5, 0x20);
    dict.StoreInt(16, 0x55);
    PrinterInfo again(&dict, &engine, &ui);
    again.PerformTask();
    // Only the two cartridge kinds change between the runs, so only entries 1 and 2 are checked.
    EXPECT_EQ(ui.Calls()[1], "ShowValue 100 1 32");
    EXPECT_EQ(ui.Calls()[2], "ShowValue 101 1 16");
}

TEST_F(TasksTest, NonInteractiveCleaningShowsThePrinterInformationFirst)
{
    // argc 5 covers the four options after the program name; argv also ends with nullptr.
    char a0[] = "inkcare", a1[] = "-c", a2[] = "-x", a3[] = "-d", a4[] = "q";
    char* argv[] = {a0, a1, a2, a3, a4, nullptr};
    ASSERT_NE(CommandLine::CreateInstance(5, argv), nullptr);
    WriteBlast("Z515ABcln.out", 10);
    CleanJob job(&dict, &engine, &ui);
    job.PerformTask();
    Calls calls = ui.Calls();
    ASSERT_FALSE(calls.empty());
    // 81 is 0x51, the kind SetUp stores in key 5. It comes first because key 0 is absent here.
    EXPECT_EQ(calls.front(), "ShowValue 100 1 81") << "key 0 is not stored, key 5 is";
}

TEST_F(TasksTest, TestPageThroughLp)
{
    // A stand-in lp that records its arguments and answers from a file.
    const std::string bin = fs::path(inkcare::kLpCommand).parent_path();
    // A shell script at kLpCommand writes each argument on its own line to lp.args and copies
    // lp.answer to standard error.
    fs::create_directories(bin);
    const std::string record = bin + "/lp.args";
    const std::string answer = bin + "/lp.answer";
    {
        std::ofstream lp(inkcare::kLpCommand);
        lp << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record << "'\ncat '" << answer << "' >&2\n";
    }
    // The script is made executable so the task can run it as lp.
    chmod(inkcare::kLpCommand, 0755);
    char a0[] = "inkcare", a1[] = "-t", a2[] = "-d", a3[] = "Office";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    ASSERT_NE(CommandLine::CreateInstance(4, argv), nullptr);

    // The answer is written before each page, since the script reads it at run time.
    std::ofstream(answer) << "request id is Office-1 (1 file(s))\n";
    TestPage page(&dict, &engine, &ui);
    page.PerformTask();
    std::ifstream in(record);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The task passes exactly three arguments: -d, the queue name from the command line, and the
    // test page in kEtc.
    EXPECT_EQ(args, "-d\nOffice\n" + kEtc + "testpage.pdf\n");

    std::ofstream(answer) << "lp: Destination \"Office\" is not accepting jobs.\n";
    TestPage refused(&dict, &engine, &ui);
    refused.PerformTask();
    // ui is not reset between the two pages. 91 comes from the queued page and 92 from the one
    // refused with "not accepting jobs".
    EXPECT_EQ(Messages(), (Calls{"91", "92"}));
    // Neither page makes any engine call.
    EXPECT_TRUE(engine.calls.empty()) << "the test page does not use the engine";
}

TEST_F(TasksTest, TestPageFailsWhenLpDidNotQueueIt)
{
    // lp reports an unknown queue, an unreadable file or a missing scheduler
    // with a non-zero exit status and without the "not accepting jobs" text.
    const std::string bin = fs::path(inkcare::kLpCommand).parent_path();
    fs::create_directories(bin);
    const std::string status = bin + "/lp.status";
    {
        std::ofstream lp(inkcare::kLpCommand);
        // $3 is the page's path, the third argument seen in TestPageThroughLp. The error text is
        // printed every time, but the exit status comes from lp.status.
        lp << "#!/bin/sh\necho 'lp: Error - unable to access \"'\"$3\"'\" - No such file or directory' >&2\n"
           << "exit $(cat '" << status << "')\n";
    }
    chmod(inkcare::kLpCommand, 0755);
    char a0[] = "inkcare", a1[] = "-t", a2[] = "-d", a3[] = "Office";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    ASSERT_NE(CommandLine::CreateInstance(4, argv), nullptr);

    struct Case {
        const char* exitStatus;
        const char* message;
    };
    // Status 1 must give 92. Status 0 gives 91 even though the error text was printed, so only the
    // exit status decides. ui is not reset, so only the last message is checked.
    for (const Case& c : {Case{"1", "92"}, Case{"0", "91"}}) {
        std::ofstream(status) << c.exitStatus << "\n";
        TestPage page(&dict, &engine, &ui);
        page.PerformTask();
        Calls shown = Messages();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.message) << "lp exit status " << c.exitStatus;
    }
}

}  // namespace
