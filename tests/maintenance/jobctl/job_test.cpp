// Whole maintenance jobs through the engine and the real NPA client over a
// scripted printer transport: the commands in their order, the job data,
// and alerts that arrive in the middle of a job running the handler chain.
#include "maintenance/devstat/NPA407Comm.h"
#include "maintenance/devstat/StopRequest.h"
#include "maintenance/jobctl/PrintEngine.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/standins/StandInUserIO.h"
#include "tests/maintenance/support/FakeTransport.h"
#include "tests/maintenance/support/TripletBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace {

using Calls = std::vector<std::string>;

// Command ids the scripted printer answers, by what it answers.
constexpr std::uint32_t kPrinterInfo = 0xE08100FF;
constexpr std::uint32_t kPaperStatus = 0xE0810003;
constexpr std::uint32_t kJobsCompleted = 0x502;
constexpr std::uint32_t kCoCoData = 0xE0810005;

const std::map<std::uint32_t, const char*> kNames = {
    {0x304, "test"},         {0xE0830001, "power"},   {0xE0820201, "lock"},   {0xE0820202, "unlock"},
    {0xE07301, "dsa"},       {0xE08100FF, "info"},    {0xE0810003, "paper"},  {0xE0810005, "coco"},
    {0xE0810023, "params"},  {0x500, "start"},        {0x501, "end"},         {0x502, "jobs"},
    {0xE0810002, "status"},  {0xE0810004, "clear"},
};

std::uint32_t IdOf(const Bytes& command)
{
    for (const auto& [id, name] : kNames) {
        Bytes probe = NpaPacket(id, 0);
        if (command.size() >= probe.size() && std::equal(probe.begin() + 4, probe.end(), command.begin() + 4))
            return id;
    }
    return 0;
}

Bytes HealthyInfo()
{
    TripletBlock b;
    b.Add(16, 1).Add(17, 0).Add(18, 0, 2).Add(19, 0x043D02A0, 4).Add(20, 2);
    b.Add(272, 0x51).Add(288, 0x31).Add(1044, 100, 2).Add(1045, 100, 2).Add(1024, 20, 2);
    return b.Bytes();
}

Bytes DeviceStatus(unsigned status)
{
    Bytes payload(17, 0);
    payload[15] = static_cast<unsigned char>(status >> 8);
    payload[16] = static_cast<unsigned char>(status);
    return NpaPacket(0xF07301, 0x50, payload);
}

class JobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        comm = NPA407Comm::GetInstance();
        dict.StoreInt(79, 0x2A0);
        dict.StoreInt(80, 0x43D);
        dict.StoreInt(88, 1);
        dict.StoreInt(93, 1);  // the model wants the printer locked
        ui.LoadScript("mode 1\n");
        transport.SetResponder([this](const Bytes& command) {
            std::uint32_t id = IdOf(command);
            {
                std::lock_guard<std::mutex> hold(lock);
                commands.push_back(kNames.count(id) ? kNames.at(id) : "?");
            }
            Bytes payload;
            if (id == kPrinterInfo)
                payload = HealthyInfo();
            else if (id == kPaperStatus)
                payload = {0, 0, 0, 0, 0, 0x30};
            else if (id == kJobsCompleted)
                payload = {0, 1};
            else if (id == kCoCoData)
                payload = {0x01, 0x16, 0x00, 0x02, 0xC0, 0xC0};
            return std::vector<Bytes>{NpaPacket(id, 0x50, payload)};
        });
        ASSERT_EQ(engine.Initialize(&dict, &ui, &transport, comm), 0);
        comm->COMM_ClearErrorQueue();
    }
    void TearDown() override
    {
        transport.WaitDelivered();
        comm->COMM_WaitAlertsHandled(10000);
        comm->COMM_ClearErrorQueue();
    }
    Calls Commands()
    {
        std::lock_guard<std::mutex> hold(lock);
        return commands;
    }
    void ClearCommands()
    {
        std::lock_guard<std::mutex> hold(lock);
        commands.clear();
    }
    std::vector<FakeTransport::Write> WritesOfType(unsigned long type)
    {
        std::vector<FakeTransport::Write> out;
        for (auto& w : transport.Writes()) {
            if (w.type == type)
                out.push_back(w);
        }
        return out;
    }
    // Delivers the alert and waits until its handling is over.
    void Alert(const Bytes& packet)
    {
        transport.Inject(packet);
        ASSERT_TRUE(transport.WaitDelivered());
        ASSERT_TRUE(comm->COMM_WaitAlertsHandled(10000));
    }

    std::mutex lock;
    Calls commands;
    StandInDictionary dict;
    UIO_CMD ui;
    FakeTransport transport;
    NPA407Comm* comm = nullptr;
    PrintEngine engine;
};

TEST_F(JobTest, AFullJob)
{
    ASSERT_EQ(engine.PrePrint(), 0);
    EXPECT_EQ(Commands(), (Calls{"power", "test", "lock", "unlock", "info", "dsa", "paper", "coco"}));
    EXPECT_EQ(dict.Int(62), 80);
    EXPECT_EQ(dict.Int(72), 0);
    EXPECT_EQ(dict.Bytes(11), (Bytes{0xC0, 0xC0}));

    ClearCommands();
    ASSERT_EQ(engine.StartJob(), 0);
    unsigned char chunk[100];
    for (int i = 0; i < 5; ++i) {
        std::fill(std::begin(chunk), std::end(chunk), static_cast<unsigned char>(i));
        ASSERT_EQ(engine.SendPrintData(chunk, sizeof chunk), 0);
    }
    engine.EndJob();
    EXPECT_EQ(Commands(), (Calls{"lock", "dsa", "params", "start", "end", "jobs", "dsa", "unlock"}));
    auto data = WritesOfType(3);
    ASSERT_EQ(data.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data[i].bytes, Bytes(100, static_cast<unsigned char>(i)));
    EXPECT_EQ(engine.GetCurrentState(), 0);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(JobTest, AFatalAlertMidJobCancelsItAndTheEndFlushesThePrinter)
{
    ASSERT_EQ(engine.StartJob(), 0);
    unsigned char chunk[64] = {};
    ASSERT_EQ(engine.SendPrintData(chunk, sizeof chunk), 0);

    Alert(DeviceStatus(0x8007));  // code 51: fatal
    EXPECT_EQ(ui.Calls(), Calls{"ShowFatal 33"});
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
    EXPECT_EQ(engine.GetCurrentState(), 2);
    EXPECT_EQ(engine.SendPrintData(chunk, sizeof chunk), 3);

    // The printer reports the drain after the second flush block.
    std::atomic<int> flushes{0};
    transport.SetWriteHook([&](const Bytes&, unsigned long type) {
        if (type == 6 && ++flushes == 2) {
            Bytes drained = {0, 8, 0, 8};
            transport.Inject(NpaPacket(0xF07301, 0x50, drained));
        }
    });
    ClearCommands();
    engine.EndJob();
    transport.SetWriteHook(nullptr);
    EXPECT_GE(flushes.load(), 2);
    EXPECT_LT(flushes.load(), 1024);
    for (auto& w : WritesOfType(6))
        EXPECT_EQ(w.bytes, Bytes(4096, 0));
    EXPECT_EQ(Commands(), (Calls{"end", "dsa", "unlock"}));
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
}

TEST_F(JobTest, ABusyPrinterPausesTheJobUntilItIsReady)
{
    ASSERT_EQ(engine.StartJob(), 0);
    Alert(DeviceStatus(0x8001));  // busy: pause, message in mode 1
    EXPECT_TRUE(engine.IsPaused());
    EXPECT_EQ(ui.Calls(), Calls{"ShowMessage 22 0"});

    unsigned char chunk[8] = {7};
    std::thread sender([&] { EXPECT_EQ(engine.SendPrintData(chunk, sizeof chunk), 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(WritesOfType(3).empty()) << "held back while paused";
    Alert(DeviceStatus(0x0000));  // ready: warning, pause ends
    sender.join();
    EXPECT_FALSE(engine.IsPaused());
    EXPECT_EQ(WritesOfType(3).size(), 1u);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Printing);
    EXPECT_EQ(ui.Calls(), (Calls{"ShowMessage 22 0", "ShowWarning 57"}));
    engine.EndJob();
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
}

TEST_F(JobTest, AnAlertThatNeedsThePrinterIsHandledWithItsReplies)
{
    // Code 40 (lock refused) is recoverable: going on re-reads the printer
    // information, which needs a reply while the alert is being handled.
    ui.LoadScript("ask 0\n");
    ASSERT_EQ(engine.StartJob(), 0);
    ClearCommands();
    Bytes payload(17, 0);
    comm->COMM_PushErrorQueue(COMM_LOCK_REFUSED);
    Alert(NpaPacket(0xFF0100, 0x50));  // code 57 reaches no link
    EXPECT_EQ(Commands(), Calls{"info"});
    EXPECT_EQ(ui.Calls(), Calls{"AskUser 21 -> 0"});
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Printing);
    EXPECT_EQ(comm->COMM_GetErrorQueueSize(), 0);
}

TEST_F(JobTest, AlertsDuringPrePrintAreLeftToItsOwnHandling)
{
    // Alert handling is off while the printer is prepared: the code waits
    // in the queue for the engine's next error handling.
    transport.SetWriteHook([&](const Bytes& bytes, unsigned long type) {
        if (type == 1 && IdOf(bytes) == 0xE0830001)
            transport.Inject(DeviceStatus(0x4016));  // code 66: fatal
    });
    EXPECT_EQ(engine.PrePrint(), 0);
    transport.SetWriteHook(nullptr);
    ASSERT_TRUE(transport.WaitDelivered());
    ASSERT_TRUE(comm->COMM_WaitAlertsHandled(10000));
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_EQ(comm->COMM_GetErrorQueueSize(), 1);
    EXPECT_EQ(engine.ErrorHandler(IPrintEngine::PE_ERROR), 3);
    EXPECT_EQ(ui.Calls(), Calls{"ShowFatal 53"});
}

std::atomic<bool> g_stop{false};
bool StopAsked()
{
    return g_stop.load();
}
bool NeverStop()
{
    return false;
}

// The engine hands the program's cancel callback on to its client: a stop
// requested while the client waits for a printer that fell silent ends the
// wait (15 s for the power-on) at once, and the preparation is cancelled.
// An engine that goes takes its callback with it.
TEST_F(JobTest, AStopRequestEndsTheWaitForASilentPrinter)
{
    g_stop = false;
    engine.SetCancelJobPtr(&StopAsked);
    transport.SetResponder(nullptr);
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        g_stop = true;
    });
    EXPECT_EQ(engine.PrePrint(), IPrintEngine::PE_CANCEL);
    const auto took = std::chrono::steady_clock::now() - start;
    stopper.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 3000);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
    EXPECT_TRUE(devstat::StopRequested());
    {
        PrintEngine other;
        other.SetCancelJobPtr(&NeverStop);
        EXPECT_FALSE(devstat::StopRequested()) << "the latest engine's callback counts";
    }
    EXPECT_FALSE(devstat::StopRequested()) << "a callback whose engine has gone";
    g_stop = false;
}

}  // namespace
