// A whole maintenance job through the real transport chain (HDCTransport,
// USB chain with buffering and NPA wrapping) to the simulated printer on a
// pseudo-terminal, with alerts sent by the printer in the middle of the job
// running the engine's handler chain.
#include "maintenance/devstat/NPA407Comm.h"
#include "maintenance/jobctl/PrintEngine.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/standins/StandInUserIO.h"
#include "tests/maintenance/support/PrinterScript.h"
#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "transport/interface/HostDeviceCommunication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

using Bytes = std::vector<unsigned char>;
using Calls = std::vector<std::string>;

using printerscript::CommandName;
using printerscript::DeviceStatusAlert;
using printerscript::StatusPayload;

// Fixture that runs the real transport chain against the simulated printer on a pseudo-terminal:
// the printer answers every command with healthy replies, every packet is acknowledged, and the
// engine is initialized on the opened transport with a dictionary holding the keys the
// configuration reader fills from DEVICE_PID, DEVICE_VID and INK_STYLE.
class ChainJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.ok());
        // USBLP_PORT is pointed at the pseudo-terminal before the transport is created and opened
        // below.
        setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
        printer.model().setCommandScript(&printerscript::HealthyReplies);
        // Each acknowledgement answers the packet's sequence; exchange(true) returns false only on
        // its first call, so the drain alert is queued once however many packets the flush sends.
        printer.model().setAckScript([this](std::uint32_t sequence, unsigned) {
            vsdsim::Response response = vsdsim::Response::AckAfter(sequence);
            // Once the job is cancelled, the printer reports the drain after
            // the first wrapped packet of the flush.
            if (flushing.load() && !drained.exchange(true))
                response.sends.push_back({20, printerscript::DrainedAlert()});
            return response;
        });
        transport = create_HDCTransport();
        char usb[] = "USB";
        ASSERT_EQ(transport->CT_Open(usb), 0);
        dict.StoreInt(79, 0x2A0);
        dict.StoreInt(80, 0x43D);
        dict.StoreInt(88, 1);
        ui.LoadScript("mode 1\n");
        comm = NPA407Comm::GetInstance();
        ASSERT_EQ(engine.Initialize(&dict, &ui, transport, comm), 0);
        // The error queue is emptied after initialization so each test starts with no codes
        // waiting.
        comm->COMM_ClearErrorQueue();
    }
    void TearDown() override
    {
        // Pending alert handling gets up to 10000 ms to finish before the transport it may use is
        // closed.
        comm->COMM_WaitAlertsHandled(10000);
        transport->CT_Close();
        unsetenv("USBLP_PORT");
    }
    // Names of the command packets the printer received, in arrival order.
    Calls Commands()
    {
        Calls names;
        for (const Bytes& c : printer.model().commands())
            names.push_back(CommandName(c));
        return names;
    }
    // codesBefore is the number of user-interface calls already made; the loop polls up to 500
    // times 10 ms for a further call, and the assertion still checks that handling finished even
    // if none appeared.
    void Alert(const Bytes& packet, std::size_t codesBefore)
    {
        printer.model().sendToHost(packet);
        // Wait until the alert has been announced and handled.
        for (int i = 0; i < 500 && ui.Calls().size() <= codesBefore; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(comm->COMM_WaitAlertsHandled(10000));
    }

    vsdsim::PtyPrinter printer;
    // Set by a test just before its fatal alert, so only the acknowledgements of the later flush
    // can carry the drain.
    std::atomic<bool> flushing{false};
    std::atomic<bool> drained{false};
    CommTransport* transport = nullptr;
    StandInDictionary dict;
    UIO_CMD ui;
    NPA407Comm* comm = nullptr;
    PrintEngine engine;
};

// A deterministic byte pattern whose high bits also vary with the position, so lost, repeated or
// reordered chunks change the job stream; for i = 300, (9300 ^ 1) = 9301, whose low byte is 85.
Bytes JobData(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>((i * 31) ^ (i >> 8));
    return data;
}

TEST_F(ChainJobTest, AJobWithAPauseAndResumeReachesThePrinterWhole)
{
    ASSERT_EQ(engine.PrePrint(), 0);
    EXPECT_EQ(Commands(), (Calls{"power", "test", "info", "dsa", "paper", "coco"}));
    EXPECT_EQ(dict.Int(62), 90);

    ASSERT_EQ(engine.StartJob(), 0);
    const Bytes data = JobData(20000);
    // The first 8000 bytes go out in four chunks before the printer reports busy.
    for (std::size_t at = 0; at < 8000; at += 2000)
        ASSERT_EQ(engine.SendPrintData(const_cast<unsigned char*>(data.data()) + at, 2000), 0);

    // Busy: the engine holds data back until the printer is ready again.
    Alert(DeviceStatusAlert(StatusPayload(0x8001)), 0);
    EXPECT_TRUE(engine.IsPaused());
    // The ready status arrives 50 ms later, so the sends below wait behind the pause and go out
    // once the handler chain ends it.
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        printer.model().sendToHost(DeviceStatusAlert(StatusPayload(0x0000)));
    });
    for (std::size_t at = 8000; at < data.size(); at += 2000)
        ASSERT_EQ(engine.SendPrintData(const_cast<unsigned char*>(data.data()) + at, 2000), 0);
    resume.join();
    engine.EndJob();
    // All 20000 bytes must arrive within 20 s and match byte for byte.
    ASSERT_TRUE(printer.model().waitForJobBytes(data.size(), std::chrono::seconds(20)));
    EXPECT_EQ(printer.model().jobStream(), data);
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Idle);
    EXPECT_EQ(ui.Calls(), (Calls{"ShowMessage 22 0", "ShowWarning 57"}));
    Calls commands = Commands();
    // Only the last six commands are compared, since PrePrint's commands come first.
    EXPECT_EQ(Calls(commands.end() - 6, commands.end()), (Calls{"dsa", "params", "start", "end", "jobs", "dsa"}));
}

TEST_F(ChainJobTest, AFatalAlertCancelsTheJobAndTheEndFlushesUntilThePrinterHasDrained)
{
    ASSERT_EQ(engine.StartJob(), 0);
    const Bytes data = JobData(6000);
    ASSERT_EQ(engine.SendPrintData(const_cast<unsigned char*>(data.data()), 6000), 0);
    // The whole job must reach the printer before the fatal alert arrives.
    ASSERT_TRUE(printer.model().waitForJobBytes(data.size(), std::chrono::seconds(20)));

    flushing = true;
    Alert(DeviceStatusAlert(StatusPayload(0x4013)), 0);  // code 35: fatal
    EXPECT_EQ(ui.Calls(), Calls{"ShowFatal 45"});
    EXPECT_EQ(engine.GetCurrentState(), 2);
    // Once cancelled, further job data is refused with 3 and not sent.
    EXPECT_EQ(engine.SendPrintData(const_cast<unsigned char*>(data.data()), 100), 3);

    // Ending the cancelled job flushes; the drain alert, queued on the first flush
    // acknowledgement, stops it.
    engine.EndJob();
    EXPECT_TRUE(drained.load()) << "the flush reached the printer";
    // The job stays cancelled after its end instead of returning to Idle.
    EXPECT_EQ(engine.CurrentState(), IPrintEngine::Cancel);
    // The flush stopped at the drain: far fewer than its 1024 blocks.
    EXPECT_LT(printer.model().bytesFromHost(), 6000u + 50u * 4096u);
}

}  // namespace
