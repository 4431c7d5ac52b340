// The print engine's states, job operations and error handling, against a
// scripted Communications object and the stand-in user interface.
#include "maintenance/devstat/AlertHandler.h"
#include "maintenance/jobctl/PrintEngine.h"
#include "maintenance/jobctl/PrintEngineState.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/standins/StandInUserIO.h"
#include "tests/maintenance/support/ScriptedComm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

std::atomic<bool> g_cancel{false};
bool CancelCallback() { return g_cancel.load(); }

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_cancel = false;
        engine.Initialize(&dict, &ui, nullptr, &comm);
        comm.ClearCalls();
    }
    void TearDown() override { unsetenv("BACKEND_EXITING"); }
    // Opens a job: Printing, job state 1.
    void StartedJob()
    {
        ASSERT_EQ(engine.StartJob(), 0);
        comm.ClearCalls();
    }
    Calls UiCalls() { return ui.Calls(); }

    StandInDictionary dict;
    UIO_CMD ui;
    ScriptedComm comm;
    PrintEngine engine;
};

TEST_F(EngineTest, ChangeStateKeepsThePreviousStateAndTheJobState)
{
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
    engine.ChangeState(IPrintEngine::Printing);
    EXPECT_EQ(engine.GetCurrentState(), PrintEngine::kJobPrinting);
    engine.ChangeState(IPrintEngine::Error);
    EXPECT_EQ(engine.PreviousState(), IPrintEngine::Printing);
    EXPECT_EQ(engine.GetCurrentState(), PrintEngine::kJobPrinting) << "Error leaves the job state";
    // To the current state, or to no state at all: nothing changes.
    engine.ChangeState(IPrintEngine::Error);
    engine.ChangeState(static_cast<IPrintEngine::PE_States>(4));
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Error);
    EXPECT_EQ(engine.PreviousState(), IPrintEngine::Printing);
    engine.RevertState();
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Printing);
    engine.CancelJob();
    EXPECT_EQ(engine.GetCurrentState(), PrintEngine::kJobCancelled);
    engine.ChangeState(IPrintEngine::Printing);
    EXPECT_EQ(engine.GetCurrentState(), PrintEngine::kJobCancelled) << "only a job state of 0 becomes 1";
    engine.ChangeState(IPrintEngine::Idle);
    EXPECT_EQ(engine.GetCurrentState(), PrintEngine::kNoJob);
}

TEST_F(EngineTest, ErrorHandlerByCode)
{
    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_SUCCESS), 0);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_NOT_HANDLED), 1);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);

    // An empty queue: into Error and back.
    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_ERROR), 0);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
    EXPECT_EQ(engine.PreviousState(), IPrintEngine::Error);

    engine.ChangeState(IPrintEngine::Error);
    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_SUCCESS), 0);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);

    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_CANCEL), 3);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
    EXPECT_EQ(engine.GetCurrentState(), PrintEngine::kJobCancelled);
}

TEST_F(EngineTest, ACancelCallbackTurnsAnyHandlingIntoCancel)
{
    engine.SetCancelJobPtr(&CancelCallback);
    engine.SetCancelJobPtr(nullptr);  // keeps the callback
    g_cancel = true;
    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_SUCCESS), 3);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
}

TEST_F(EngineTest, PrePrintRunsItsStepsWithAlertHandlingOff)
{
    std::vector<bool> handling;
    comm.OnCall("PowerOn", [&](int) { handling.push_back(AlertHandler::GetInstance()->IsErrorHandlingOn()); });
    EXPECT_EQ(engine.PrePrint(), 0);
    EXPECT_EQ(comm.Calls(), (Calls{"PowerOn", "TestConnection", "LockPrinter", "UnlockPrinter",
                                   "GetPrinterInfo", "RegisterDSA", "QueryPaperStatus", "GetCoCoData"}));
    EXPECT_EQ(handling, std::vector<bool>{false});
    EXPECT_TRUE(AlertHandler::GetInstance()->IsErrorHandlingOn());
}

TEST_F(EngineTest, PrePrintStopsAtAFailureTheHandlersCancel)
{
    // The lock is refused; the user cancels.
    comm.Script("LockPrinter", {-1});
    comm.OnCall("LockPrinter", [&](int) { comm.COMM_PushErrorQueue(COMM_LOCK_REFUSED); });
    ui.LoadScript("ask 1\n");
    EXPECT_EQ(engine.PrePrint(), 3);
    EXPECT_EQ(comm.Calls(), (Calls{"PowerOn", "TestConnection", "LockPrinter"}));
    EXPECT_EQ(UiCalls(), Calls{"AskUser 21 -> 1"});
    EXPECT_TRUE(AlertHandler::GetInstance()->IsErrorHandlingOn());
}

TEST_F(EngineTest, PrePrintClearsThePaperOutWhenThePaperCheckCancels)
{
    comm.Script("QueryPaperStatus", {-1});
    comm.OnCall("QueryPaperStatus", [&](int call) {
        if (call == 0)
            comm.COMM_PushErrorQueue(static_cast<COMM_ErrCode>(45));
    });
    ui.LoadScript("ask 1\n");
    EXPECT_EQ(engine.PrePrint(), 3);
    EXPECT_EQ(comm.Calls(), (Calls{"PowerOn", "TestConnection", "LockPrinter", "UnlockPrinter",
                                   "GetPrinterInfo", "RegisterDSA", "QueryPaperStatus",
                                   "ClearPaperOut", "ClearPaperOut", "UnregisterDSA"}));
}

TEST_F(EngineTest, StartJobOpensTheJobOrUndoesItsSteps)
{
    EXPECT_EQ(engine.StartJob(), 0);
    EXPECT_EQ(comm.Calls(), (Calls{"LockPrinter", "RegisterDSA", "SetupJobParameters", "StartJob"}));
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Printing);
    EXPECT_EQ(engine.GetCurrentState(), 1);

    // A second start is not handled while printing.
    comm.ClearCalls();
    EXPECT_EQ(engine.StartJob(), 1);
    EXPECT_EQ(comm.Calls(), (Calls{"UnregisterDSA", "UnlockPrinter"}));
}

TEST_F(EngineTest, SendPrintDataByState)
{
    unsigned char data[4] = {};
    EXPECT_EQ(engine.SendPrintData(data, 4), 1) << "Idle";
    EXPECT_EQ(comm.Count("SendPrintData"), 0);
    StartedJob();
    EXPECT_EQ(engine.SendPrintData(data, 4), 0);
    EXPECT_EQ(comm.Count("SendPrintData"), 1);
    engine.CancelJob();
    EXPECT_EQ(engine.SendPrintData(data, 4), 3) << "Cancel";
    EXPECT_EQ(comm.Count("SendPrintData"), 1);
}

// Job data the transport could not deliver, and an end of job it refused
// because the data before it never arrived: the job is cancelled, not
// ended as if the printer had it all.
TEST_F(EngineTest, UndeliveredJobDataCancelsTheJob)
{
    struct Case {
        const char* name;
        int sendResult;
        int endResult;
        int sendAnswer;
    } cases[] = {
        {"data refused", -1, 0, 3},
        {"end of job refused", 0, -5, 0},
        {"both delivered", 0, 0, 0},
    };
    for (const Case& c : cases) {
        PrintEngine e;
        ScriptedComm sc;
        e.Initialize(&dict, &ui, nullptr, &sc);
        ASSERT_EQ(e.StartJob(), 0);
        sc.Script("SendPrintData", {c.sendResult});
        sc.Script("EndJob", {c.endResult});
        unsigned char data[4] = {};
        EXPECT_EQ(e.SendPrintData(data, 4), c.sendAnswer) << c.name;
        e.EndJob();
        const bool failed = c.sendResult != 0 || c.endResult != 0;
        EXPECT_EQ(e.GetCurrentState(), failed ? 2 : 0) << c.name;
        EXPECT_EQ(e.CurrentState(), failed ? IPrintEngine::Cancel : IPrintEngine::Idle) << c.name;
    }
}

TEST_F(EngineTest, BackendExitingCancelsAndEndsThePause)
{
    StartedJob();
    engine.SetPause(true);
    setenv("BACKEND_EXITING", " ", 1);
    unsigned char data[4] = {};
    EXPECT_EQ(engine.SendPrintData(data, 4), 3);
    EXPECT_FALSE(engine.IsPaused());
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
    EXPECT_EQ(comm.Count("SendPrintData"), 0);
}

TEST_F(EngineTest, PausedDataWaitsUntilTheAlertHandlingResumes)
{
    StartedJob();
    engine.SetPause(true);
    std::thread alerts([&] {
        // The printer reports it is ready again (code 58, a warning).
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        comm.COMM_PushErrorQueue(static_cast<COMM_ErrCode>(58));
        engine.ErrorHandler(IPrintEngine::PE_ERROR);
    });
    unsigned char data[4] = {};
    EXPECT_EQ(engine.SendPrintData(data, 4), 0);
    alerts.join();
    EXPECT_EQ(comm.Count("SendPrintData"), 1);
    EXPECT_EQ(UiCalls(), Calls{"ShowWarning 57"});
}

// An alert's handling holds the engine in the Error state while it asks
// the user and re-reads the printer; job data the main thread sends
// meanwhile goes out once that handling has ended, instead of being
// dropped behind a success.
TEST_F(EngineTest, DataSentWhileAnAlertIsHandledGoesOutOnceTheHandlingEnds)
{
    StartedJob();
    std::atomic<bool> handling{false};
    std::atomic<bool> release{false};
    comm.OnCall("GetPrinterInfo", [&](int) {
        handling = true;
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ui.LoadScript("ask 0\n");
    comm.COMM_PushErrorQueue(static_cast<COMM_ErrCode>(61));
    std::thread alerts([&] { engine.ErrorHandler(IPrintEngine::PE_ERROR); });
    while (!handling.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(engine.CurrentState(), IPrintEngine::Error);
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    unsigned char data[4] = {1, 2, 3, 4};
    EXPECT_EQ(engine.SendPrintData(data, 4), 0);
    user.join();
    alerts.join();
    EXPECT_EQ(comm.Count("SendPrintData"), 1);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Printing);
    EXPECT_EQ(UiCalls(), Calls{"AskUser 44 -> 0"});
}

TEST_F(EngineTest, APauseThePrinterNeverEndsCancelsTheJob)
{
    StartedJob();
    engine.SetPause(true);
    unsigned char data[4] = {};
    EXPECT_EQ(engine.SendPrintData(data, 4), 3);
    EXPECT_FALSE(engine.IsPaused());
    EXPECT_EQ(comm.Count("SendPrintData"), 0);
}

TEST_F(EngineTest, EndJobWaitsUntilThePrinterReportsTheJobCompleted)
{
    StartedJob();
    // Not completed at the first two questions.
    comm.Script("QueryJobsCompleted", {-1, -1, 0});
    comm.OnCall("QueryJobsCompleted", [&](int call) {
        if (call < 2)
            comm.COMM_PushErrorQueue(COMM_JOBS_NOT_COMPLETED);
    });
    engine.EndJob();
    EXPECT_EQ(comm.Calls(), (Calls{"EndJob", "QueryJobsCompleted", "QueryJobsCompleted",
                                   "QueryJobsCompleted", "UnregisterDSA", "UnlockPrinter"}));
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
    EXPECT_EQ(engine.GetCurrentState(), 0);
    EXPECT_TRUE(AlertHandler::GetInstance()->IsErrorHandlingOn());
}

TEST_F(EngineTest, TheCompletionWaitHasADeadline)
{
    StartedJob();
    comm.OnCall("QueryJobsCompleted", [&](int) { comm.COMM_PushErrorQueue(COMM_JOBS_NOT_COMPLETED); });
    engine.EndJob();
    EXPECT_GT(comm.Count("QueryJobsCompleted"), 2);
    EXPECT_TRUE(comm.Queue().empty());
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
}

TEST_F(EngineTest, FlushOfACancelledJob)
{
    struct Case {
        const char* name;
        bool cancelBeforeEnd;  // else cancelled during the end of the job
        bool flushOnCancel;
        bool dataSent;
        int drainedAfter;  // passes before code 70 arrives; 0 never
        int expectedFlushes;
    } cases[] = {
        {"cancelled before, flag off", true, false, true, 3, 3},
        {"cancelled during, flag off", false, false, true, 3, 0},
        {"cancelled during, flag on", false, true, true, 1, 1},
        {"never drained", true, true, true, 0, 1024},
        {"no job data sent", true, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        PrintEngine e;
        ScriptedComm sc;
        e.Initialize(&dict, &ui, nullptr, &sc);
        ASSERT_EQ(e.StartJob(), 0);
        unsigned char data[4] = {};
        if (c.dataSent)
            e.SendPrintData(data, 4);
        e.SetFlushOnCancel(c.flushOnCancel);
        if (c.cancelBeforeEnd)
            e.CancelJob();
        else
            sc.OnCall("EndJob", [&](int) { e.CancelJob(); });
        sc.OnCall("SendFlushData", [&](int call) {
            sc.COMM_PushErrorQueue(static_cast<COMM_ErrCode>(19));
            if (c.drainedAfter && call + 1 == c.drainedAfter)
                sc.COMM_PushErrorQueue(COMM_FLUSH_DRAINED);
        });
        e.EndJob();
        EXPECT_EQ(sc.Count("SendFlushData"), c.expectedFlushes) << c.name;
        EXPECT_EQ(e.CurrentState(), IPrintEngine::Cancel) << c.name;
        EXPECT_EQ(e.GetCurrentState(), 2) << c.name;
    }
}

// The engine's clock for the flush tests: it moves only when the flush
// pauses or a flush write takes time.
std::chrono::steady_clock::time_point g_now{};
std::chrono::steady_clock::time_point FakeNow() { return g_now; }
void FakePause(std::chrono::milliseconds pause) { g_now += pause; }

class FakeFlushClock {
public:
    FakeFlushClock()
    {
        g_now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        PrintEngine::s_now = &FakeNow;
        PrintEngine::s_pause = &FakePause;
    }
    ~FakeFlushClock()
    {
        PrintEngine::s_now = m_now;
        PrintEngine::s_pause = m_pause;
    }

private:
    std::chrono::steady_clock::time_point (*m_now)() = PrintEngine::s_now;
    void (*m_pause)(std::chrono::milliseconds) = PrintEngine::s_pause;
};

// A printer that takes the flush data (each write 100 ms) but never reports
// the drain: without a stop request every pass is sent; once a stop was
// requested, before the flush or during it, the flush ends 2 s later, and a
// printer that drains meanwhile still ends it at once.
TEST_F(EngineTest, AFlushEndsSoonAfterAStopRequest)
{
    FakeFlushClock clock;
    using std::chrono::milliseconds;
    constexpr milliseconds kWrite{100};
    struct Case {
        const char* name;
        int stopAtPass;    // the stop is requested during this write; -1 before the flush, 0 never
        int drainedAtPass; // 0 never
        int expectedFlushes;
    } cases[] = {
        {"no stop", 0, 0, 1024},
        // Each pass costs 100 ms of writing and the 1 ms pause of the test
        // timings: 2000 / 101 passes begin before the deadline.
        {"stop before the flush", -1, 0, 20},
        {"stop during the 300th write", 300, 0, 300 + 20},
        {"stop, then drained", -1, 5, 5},
    };
    for (const Case& c : cases) {
        g_cancel = false;
        PrintEngine e;
        ScriptedComm sc;
        e.Initialize(&dict, &ui, nullptr, &sc);
        e.SetCancelJobPtr(&CancelCallback);
        ASSERT_EQ(e.StartJob(), 0) << c.name;
        unsigned char data[4] = {};
        e.SendPrintData(data, 4);
        e.CancelJob();
        g_cancel = c.stopAtPass < 0;
        std::chrono::steady_clock::time_point stopAt = g_now;
        sc.OnCall("SendFlushData", [&](int call) {
            g_now += kWrite;
            if (call + 1 == c.stopAtPass) {
                g_cancel = true;
                stopAt = g_now;
            }
            if (c.drainedAtPass && call + 1 == c.drainedAtPass)
                sc.COMM_PushErrorQueue(COMM_FLUSH_DRAINED);
        });
        const auto flushStart = g_now;
        e.EndJob();
        EXPECT_EQ(sc.Count("SendFlushData"), c.expectedFlushes) << c.name;
        if (c.stopAtPass != 0 && !c.drainedAtPass) {
            // The last write begins before the deadline.
            const auto took = std::chrono::duration_cast<milliseconds>(g_now - stopAt).count();
            EXPECT_LT(took, 2000 + kWrite.count() + 1) << c.name;
            EXPECT_GE(took, 2000 - kWrite.count()) << c.name;
        }
        EXPECT_GT(g_now, flushStart) << c.name;
        EXPECT_EQ(e.GetCurrentState(), 2) << c.name;
    }
    g_cancel = false;
}

TEST_F(EngineTest, AFlushThatSendsNothingEndsAtOnce)
{
    StartedJob();
    unsigned char data[4] = {};
    engine.SendPrintData(data, 4);
    engine.CancelJob();
    comm.flushResult = 0;  // the transport dropped the cancel
    engine.EndJob();
    EXPECT_EQ(comm.Count("SendFlushData"), 1);
}

TEST_F(EngineTest, StateAnswersWithoutPrinterTraffic)
{
    // Operations a state does not handle answer 1 and send nothing.
    engine.ChangeState(IPrintEngine::Printing);
    EXPECT_EQ(engine.PowerOn(), 1);
    EXPECT_EQ(engine.GetPrinterInfo(), 1);
    engine.ChangeState(IPrintEngine::Cancel);
    EXPECT_EQ(engine.PowerOn(), 3);
    EXPECT_EQ(engine.TestConnection(), 3);
    EXPECT_EQ(engine.RegisterForAlerts(), 3);
    unsigned char d[1] = {};
    EXPECT_EQ(engine.SetCacheData(d, 1), 1);
    EXPECT_TRUE(comm.Calls().empty());
    engine.ChangeState(IPrintEngine::Error);
    EXPECT_EQ(engine.GetPrinterStatus(), 0);
    EXPECT_EQ(engine.PowerOn(), 1);
    comm.Script("GetPrinterInfo", {-2});
    EXPECT_EQ(engine.GetPrinterInfo(), 2);
    EXPECT_EQ(comm.Calls(), (Calls{"GetPrinterStatus", "GetPrinterInfo"}));
    engine.ChangeState(IPrintEngine::Idle);
    EXPECT_EQ(engine.SetCacheData(d, 1), 0);
    comm.Script("SendESCData", {13});
    EXPECT_EQ(engine.SendESCData(d, 1), 2);
    EXPECT_EQ(engine.SendESCData(d, 1), 0);
}

// The client passes on the transport's answer to the maintenance command:
// the bytes that went out in a packet the printer acknowledged, or -1 when
// it did not take them. Only the whole command counts as sent; 0 is the
// interface's own success.
TEST_F(EngineTest, TheMaintenanceCommandIsSentOnlyWhenAllOfItWentOut)
{
    unsigned char command[13] = {};
    struct Case {
        int answer;
        int result;
    } cases[] = {{13, 0}, {0, 0}, {-1, 2}, {12, 2}, {-3, 2}};
    for (const Case& c : cases) {
        comm.Script("SendESCData", {c.answer});
        EXPECT_EQ(engine.SendESCData(command, sizeof command), c.result) << c.answer;
    }
    EXPECT_EQ(comm.Count("SendESCData"), 5);
}

TEST(EngineExports, CreateAndDestroy)
{
    IPrintEngine* engine = create_PrintEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetCurrentState(), 0);
    EXPECT_EQ(destroy_PrintEngine(engine), 0);
    EXPECT_EQ(destroy_PrintEngine(nullptr), 0);
}

}  // namespace
