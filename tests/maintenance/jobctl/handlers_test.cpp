// The error-handler chain: which link takes which code, what the user is
// shown or asked, what the links answer and which engine flags they move,
// and the message ids by code and configuration.
#include "maintenance/jobctl/ErrorHandler.h"
#include "maintenance/jobctl/MessageMapping.h"
#include "maintenance/jobctl/PrintEngine.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/standins/StandInUserIO.h"
#include "tests/maintenance/support/ScriptedComm.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Calls = std::vector<std::string>;

// Process-wide flag that StopAsked reads; the stop test sets it from inside the scripted printer
// callback and clears it again at its end, so no other test starts with a stop pending.
std::atomic<bool> g_stop{false};
// A plain function, so that its address can be passed to SetCancelJobPtr.
bool StopAsked()
{
    return g_stop.load();
}

// The loop bound comes from the table's size, so codes 0 through 72 are each checked, and a row
// added to the table is checked with no other change.
TEST(MessageMapping, EveryCodeWithDefaultConfiguration)
{
    // Index = printer code, value = message id (-1: none), with keys 96-98
    // absent (96 counts as 0, 97 and 98 as -1).
    const int expected[] = {
        -1, 20, 0,  19, 21, 12, 10, 10, 11, 11,  // 0-9
        15, 13, 13, 14, 14, 16, 2,  2,  2,  3,   // 10-19
        3,  3,  4,  4,  4,  5,  6,  7,  8,  9,   // 20-29
        -1, -1, -1, -1, 46, 45, 47, 48, -1, 27,  // 30-39
        21, 36, 41, 42, -1, 22, 23, 22, 23, 28,  // 40-49
        32, 33, 49, 34, 37, 35, 17, -1, 57, 21,  // 50-59
        50, 44, -1, 51, 52, -1, 53, 54, 55, 56,  // 60-69
        -1, 58, -1,                              // 70-72
    };
    jobctl::MessageConfig config;
    for (int code = 0; code < static_cast<int>(std::size(expected)); ++code)
        EXPECT_EQ(jobctl::MessageForCode(code, config), expected[code]) << "code " << code;
}

// Each row sets the three configuration values and lists the expected ids for the five codes whose
// message depends on them; the other codes keep their default ids.
TEST(MessageMapping, CodesThatDependOnTheConfiguration)
{
    struct Case {
        int aio, recovery, cancel;
        int code2, code45, code47, code49, code54;
    } cases[] = {
        {0, -1, -1, 0, 22, 22, 28, 37},
        {1, 0, 0, 1, 24, 24, 29, 38},
        {3, 2, 1, 1, 25, 25, 30, 39},
        {0, 5, 1, 0, 26, 26, 31, 40},
        {0, 0, -1, 0, 22, 22, 28, 37},  // only both 0 gives the first row
        {0, 2, 2, 0, 22, 22, 28, 37},
    };
    for (const Case& c : cases) {
        // The braces fill MessageConfig in field order, aio then recovery then cancel. For
        // example, row {1, 0, 0} turns code 2 from 0 into 1 and code 45 from 22 into 24.
        jobctl::MessageConfig config{c.aio, c.recovery, c.cancel};
        EXPECT_EQ(jobctl::MessageForCode(2, config), c.code2);
        EXPECT_EQ(jobctl::MessageForCode(45, config), c.code45) << c.recovery << "," << c.cancel;
        EXPECT_EQ(jobctl::MessageForCode(47, config), c.code47);
        EXPECT_EQ(jobctl::MessageForCode(49, config), c.code49);
        EXPECT_EQ(jobctl::MessageForCode(54, config), c.code54);
    }
}

// SetUp puts the engine in the Error state and then clears the call log, so calls made during
// setup are not counted. It links the chain as base, fatal, recoverable, warning, so a code passes
// down the links until one of them takes it.
class HandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No transport is given. Printer calls go to comm, which records them and answers from its
        // script.
        engine.Initialize(&dict, &ui, nullptr, &comm);
        engine.ChangeState(IPrintEngine::Error);
        comm.ClearCalls();
        chain.SetSuccessor(&fatal);
        fatal.SetSuccessor(&recoverable);
        recoverable.SetSuccessor(&warning);
    }
    // The cast lets tests pass plain numbers, including 99, which lies past the mapping table.
    int Handle(int code) { return chain.HandleErrors(&engine, static_cast<COMM_ErrCode>(code)); }

    StandInDictionary dict;
    UIO_CMD ui;
    ScriptedComm comm;
    PrintEngine engine;
    ErrorHandler chain;
    FatalErrorHandler fatal;
    RecoverableErrorHandler recoverable;
    WarningErrorHandler warning;
};

// The configuration is read from the dictionary on every call. Storing key 96 alone moves code 2
// from 0 to 1. Key 97 without key 98 leaves code 45 at 22, because an absent 98 counts as -1. Once
// both are 0, code 45 gives 24.
TEST_F(HandlersTest, MapUIOErrorReadsTheConfigurationFromTheDictionary)
{
    EXPECT_EQ(chain.MapUIOError(&engine, static_cast<COMM_ErrCode>(2)), 0);
    dict.StoreInt(96, 2);
    EXPECT_EQ(chain.MapUIOError(&engine, static_cast<COMM_ErrCode>(2)), 1);
    dict.StoreInt(97, 0);
    EXPECT_EQ(chain.MapUIOError(&engine, static_cast<COMM_ErrCode>(45)), 22);
    dict.StoreInt(98, 0);
    EXPECT_EQ(chain.MapUIOError(&engine, static_cast<COMM_ErrCode>(45)), 24);
    EXPECT_EQ(chain.MapUIOError(&engine, static_cast<COMM_ErrCode>(57)), -1);
}

TEST_F(HandlersTest, FatalCodesCancelTheJob)
{
    // Every code here answers 3 and shows exactly one fatal message with its default id. None of
    // them touches the printer or the alignment flag.
    const int codes[] = {34, 35, 36, 37, 39, 49, 50, 51, 52, 53, 54, 55, 59, 63, 64, 66, 67, 68, 69, 71};
    for (int code : codes) {
        // The log is reset for each code, so each expectation sees only that code's calls.
        ui.Reset();
        EXPECT_EQ(Handle(code), 3) << code;
        EXPECT_EQ(ui.Calls(), Calls{"ShowFatal " + std::to_string(jobctl::MessageForCode(code, {}))})
            << code;
    }
    EXPECT_FALSE(engine.HasAlignFailedAlert());
    EXPECT_TRUE(comm.Calls().empty());
}

// Codes 56 and 60 are fatal and also set the alignment-failed alert. The flag is cleared between
// them to show that 60 sets it by itself; 60 also ends the pause.
TEST_F(HandlersTest, AlignmentAndCarriageFailuresMarkTheAlignmentFailed)
{
    EXPECT_EQ(Handle(56), 3);
    EXPECT_TRUE(engine.HasAlignFailedAlert());
    engine.SetAlignFailed(false);
    engine.SetPause(true);
    EXPECT_EQ(Handle(60), 3);
    EXPECT_TRUE(engine.HasAlignFailedAlert());
    EXPECT_FALSE(engine.IsPaused());
    EXPECT_EQ(ui.Calls(), (Calls{"ShowFatal 17", "ShowFatal 50"}));
}

TEST_F(HandlersTest, NoCommunicationThatClearsOnTheSecondTryShowsNothing)
{
    // The first GetPrinterInfo fails with -2 and the second succeeds. Before the second try, the
    // re-check must take both queued codes off the queue without handling them.
    comm.Script("GetPrinterInfo", {-2, 0});
    comm.OnCall("GetPrinterInfo", [&](int call) {
        if (call == 0) {
            comm.COMM_PushErrorQueue(static_cast<COMM_ErrCode>(20));  // dropped
            comm.COMM_PushErrorQueue(COMM_NO_COMMUNICATION);
        }
    });
    EXPECT_EQ(Handle(41), 0);
    EXPECT_EQ(comm.Count("GetPrinterInfo"), 2);
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(comm.Queue().empty());
}

// Every try queues the no-communication code again, so all five tries fail. The code then ends as
// fatal with id 36, the pause is ended and the alignment-failed alert is set.
TEST_F(HandlersTest, NoCommunicationAfterFiveTriesIsFatal)
{
    comm.OnCall("GetPrinterInfo", [&](int) { comm.COMM_PushErrorQueue(COMM_NO_COMMUNICATION); });
    engine.SetPause(true);
    EXPECT_EQ(Handle(41), 3);
    EXPECT_EQ(comm.Count("GetPrinterInfo"), 5);
    EXPECT_EQ(ui.Calls(), Calls{"ShowFatal 36"});
    EXPECT_FALSE(engine.IsPaused());
    EXPECT_TRUE(engine.HasAlignFailedAlert());
}

// A stop request while the printer does not answer ends the re-check at
// once: the job is cancelled on the user's word, without the tries left and
// without the message that the printer does not communicate.
TEST_F(HandlersTest, AStopRequestEndsTheConnectionRecheck)
{
    g_stop = false;
    // The flag turns true inside the first printer call, so the stop check made after that try
    // ends the re-check.
    engine.SetCancelJobPtr(&StopAsked);
    comm.OnCall("GetPrinterInfo", [&](int) {
        comm.COMM_PushErrorQueue(COMM_NO_COMMUNICATION);
        g_stop = true;
    });
    EXPECT_EQ(Handle(41), 3);
    EXPECT_EQ(comm.Count("GetPrinterInfo"), 1);
    EXPECT_TRUE(ui.Calls().empty());
    g_stop = false;
}

// The answer comes from the script line "ask N". The printer field lists the client calls
// expected, in order.
TEST_F(HandlersTest, RecoverableCodesAskTheUser)
{
    struct Case {
        int code;
        int answer;  // 0 go on, 1 cancel
        int result;
        Calls printer;
    } cases[] = {
        {1, 1, 3, {}},
        {1, 0, 0, {"GetPrinterInfo"}},
        {40, 0, 0, {"GetPrinterInfo"}},
        {62, 0, 0, {"GetPrinterInfo"}},
        {7, 0, 0, {}},
        {14, 1, 3, {}},
        {42, 1, 3, {"ClearPaperOut"}},
        {46, 0, 2, {"QueryPaperStatus"}},
    };
    for (const Case& c : cases) {
        ui.Reset();
        // Comm calls are cleared for each case, so each case's printer list stands alone.
        comm.ClearCalls();
        ui.LoadScript("ask " + std::to_string(c.answer) + "\n");
        EXPECT_EQ(Handle(c.code), c.result) << c.code;
        EXPECT_EQ(ui.Calls(), Calls{"AskUser " + std::to_string(jobctl::MessageForCode(c.code, {})) +
                                    " -> " + std::to_string(c.answer)})
            << c.code;
        EXPECT_EQ(comm.Calls(), c.printer) << c.code;
    }
    // A failing re-query in the Error state answers 2.
    ui.Reset();
    ui.LoadScript("ask 0\n");
    comm.Script("GetPrinterInfo", {-1});
    EXPECT_EQ(Handle(3), 2);
}

// The "mode N" script line picks how a busy code is shown. In mode 1, code 47 shows a message and
// pauses. Code 58 ends the pause with warning 57. In mode 2, code 48 asks the user but still
// answers 2.
TEST_F(HandlersTest, BusyPrinterPausesTheJobAndTheReadySignalResumesIt)
{
    ui.LoadScript("mode 1\n");
    EXPECT_EQ(Handle(47), 2);
    EXPECT_TRUE(engine.IsPaused());
    EXPECT_EQ(Handle(58), 0);
    EXPECT_FALSE(engine.IsPaused());
    ui.LoadScript("mode 2\nask 1\n");
    EXPECT_EQ(Handle(48), 2) << "the answer is not used";
    EXPECT_TRUE(engine.IsPaused());
    EXPECT_EQ(ui.Calls(), (Calls{"ShowMessage 22 0", "ShowWarning 57", "AskUser 23 -> 1"}));
}

// The first loop's codes map to warning ids 2, 3, 5 and 9. Each code in the second loop has id -1
// or lies past the table, so it answers 0 and shows nothing.
TEST_F(HandlersTest, WarningsAndCodesNoLinkTakes)
{
    for (int code : {16, 21, 25, 29})
        EXPECT_EQ(Handle(code), 0) << code;
    for (int code : {57, 65, 70, 0, 38, 99})
        EXPECT_EQ(Handle(code), 0) << code;
    EXPECT_EQ(ui.Calls(), (Calls{"ShowWarning 2", "ShowWarning 3", "ShowWarning 5", "ShowWarning 9"}));
    EXPECT_TRUE(comm.Calls().empty());
}

// From Printing, ErrorHandler takes codes off the queue in order. 16 warns, 0 shows nothing, and 5
// asks the user (id 12). The cancel answer returns 3, drops 17 and 18 unhandled and leaves the
// engine in Cancel.
TEST_F(HandlersTest, TheErrorStateDrainsTheQueueUntilACancel)
{
    ui.LoadScript("ask 1\n");
    for (int code : {16, 0, 5, 17, 18})
        comm.COMM_PushErrorQueue(static_cast<COMM_ErrCode>(code));
    engine.ChangeState(IPrintEngine::Printing);
    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_ERROR), 3);
    EXPECT_TRUE(comm.Queue().empty()) << "a cancel empties the queue";
    EXPECT_EQ(ui.Calls(), (Calls{"ShowWarning 2", "AskUser 12 -> 1"}));
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
}

}  // namespace
