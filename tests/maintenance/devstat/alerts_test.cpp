// Alert decoding, the observer set and the alert handler's switch.
#include "maintenance/devstat/AlertDecoding.h"
#include "maintenance/devstat/AlertHandler.h"
#include "maintenance/devstat/AlertObject.h"
#include "maintenance/devstat/IPrintEngine.h"
#include "maintenance/devstat/Observer.h"
#include "transport/npa/NPAObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using devstat::DecodeAlert;

// Builds a payload of the given size filled with 0xEE, with the status big-endian at bytes 15-16
// and, when second is 0 or more, a second status big-endian at bytes 17-18. The size must be at
// least 17, or 19 with a second status, because these bytes are written without a bounds check.
std::vector<unsigned char> DsaPayload(std::size_t size, unsigned status, int second = -1)
{
    std::vector<unsigned char> p(size, 0xEE);
    p[15] = static_cast<unsigned char>(status >> 8);
    p[16] = static_cast<unsigned char>(status);
    if (second >= 0) {
        p[17] = static_cast<unsigned char>(second >> 8);
        p[18] = static_cast<unsigned char>(second);
    }
    return p;
}

struct DsaCase {
    unsigned status;
    int code;
};

TEST(AlertDecoding, DeviceStatusCodesOfALongPayload)
{
    // Each pair maps a first status to its expected code. 0x0000 has a code of its own (58), while
    // 0x1234, 0x8000 and 0x4019, next to known values, all give 0.
    const DsaCase cases[] = {
        {0x8001, 47}, {0x8002, 49}, {0x8003, 2},  {0x8004, 48}, {0x8005, 60}, {0x8006, 50},
        {0x8007, 51}, {0x8008, 52}, {0x8009, 61}, {0x800A, 62}, {0x0808, 70}, {0x4010, 56},
        {0x0000, 58}, {0x4011, 63}, {0x4012, 64}, {0x4013, 35}, {0x4014, 34}, {0x4015, 65},
        {0x4016, 66}, {0x4017, 67}, {0x4018, 68}, {0x4020, 69}, {0x2051, 54}, {0x205C, 55},
        {0x2002, 53}, {0x1234, 0},  {0x8000, 0},  {0x4019, 0},
    };
    for (const DsaCase& c : cases) {
        auto p = DsaPayload(17, c.status);
        // 0xF07301 is the device status alert id, and every payload here has 17 bytes, so only the
        // first status can be read.
        EXPECT_EQ(DecodeAlert(0xF07301, p.data(), p.size()), c.code) << std::hex << c.status;
    }
}

TEST(AlertDecoding, SecondStatusIsLookedAtOnlyWhenThePayloadHoldsIt)
{
    // 17 bytes: bytes 17-18 do not exist, an unknown status gives 0.
    auto shortOne = DsaPayload(17, 0x1234);
    EXPECT_EQ(DecodeAlert(0xF07301, shortOne.data(), shortOne.size()), 0);
    auto withSecond = DsaPayload(19, 0x1234, 0x4015);
    EXPECT_EQ(DecodeAlert(0xF07301, withSecond.data(), withSecond.size()), 65);
    auto otherSecond = DsaPayload(19, 0x1234, 0x4016);
    EXPECT_EQ(DecodeAlert(0xF07301, otherSecond.data(), otherSecond.size()), 0);
    // A known first status wins over the second.
    auto known = DsaPayload(19, 0x8001, 0x4015);
    EXPECT_EQ(DecodeAlert(0xF07301, known.data(), known.size()), 47);
}

TEST(AlertDecoding, ShortPayloadFlagsADrainedJob)
{
    struct Case {
        std::vector<unsigned char> payload;
        int code;
    } cases[] = {
        {{0, 8, 0, 8, 0, 0, 0, 0, 0, 0}, 70},
        {{0, 8, 0, 9, 0, 0, 0, 0, 0, 0}, 0},
        {{1, 8, 1, 8}, 70},
        {std::vector<unsigned char>(16, 8), 70},
        {{0, 8, 0}, 0},  // too short to hold byte 3
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeAlert(0xF07301, c.payload.data(), c.payload.size()), c.code)
            << "size " << c.payload.size();
}

TEST(AlertDecoding, PlainAlertsIgnoreTheirPayload)
{
    unsigned char payload[20] = {0, 8, 0, 8};
    // 0xFF0100 gives 57 and 0xFF800000 gives 59 whatever the payload, even a null one or one only
    // 3 bytes long.
    EXPECT_EQ(DecodeAlert(0xFF0100, payload, sizeof payload), 57);
    EXPECT_EQ(DecodeAlert(0xFF0100, nullptr, 0), 57);
    EXPECT_EQ(DecodeAlert(0xFF800000, payload, 3), 59);
    // An unknown id gives 0 even with a payload that would give 70 under the device status id.
    EXPECT_EQ(DecodeAlert(0xE0810002, payload, sizeof payload), 0);
    EXPECT_EQ(DecodeAlert(0xF07301, nullptr, 0), 0);
}

TEST(AlertObject, DecodesTheHeldPacket)
{
    // GetInstance returns the same object each time, so this subject is shared with every other
    // test.
    AlertObject* subject = AlertObject::GetInstance();
    EXPECT_EQ(AlertObject::GetInstance(), subject);
    EXPECT_EQ(subject->GetAlertType(nullptr), 0);

    struct Case {
        unsigned id;
        std::vector<unsigned char> payload;
        int code;
    } cases[] = {
        {0xFF0100, {}, 57},
        {0xFF800000, {1, 2, 3}, 59},
        {0xF07301, DsaPayload(17, 0x8001), 47},
        {0xF07301, DsaPayload(19, 0x1234, 0x4015), 65},
        {0xF07301, {0, 8, 0, 8}, 70},
        {0xF07301, {}, 0},
        {0xE0810002, DsaPayload(17, 0x8001), 0},
    };
    for (Case& c : cases) {
        NPAObject packet;
        packet.SetNPAID(c.id);
        packet.SetNPAData(c.payload.data(), static_cast<unsigned>(c.payload.size()));
        EXPECT_EQ(subject->GetAlertType(&packet), c.code) << std::hex << c.id;
        // ParseAlert afterwards returns the code of the packet just given to GetAlertType.
        EXPECT_EQ(subject->ParseAlert(), c.code);
    }
    // Ends with the same null call the test began with, so the shared instance is left as it was
    // after that call.
    subject->GetAlertType(nullptr);
}

class CountingObserver : public IObserver {
public:
    // Records every code it is notified of, in order, so duplicates would show as repeated
    // entries.
    void Update(COMM_ErrCode code) override { seen.push_back(code); }
    std::vector<int> seen;
};

TEST(Subject, AnObserverAttachedTwiceIsNotifiedOnce)
{
    ISubject subject;
    CountingObserver a;
    CountingObserver b;
    subject.Attach(&a);
    subject.Attach(&a);
    subject.Attach(&b);
    // Attaching null must be harmless: the Notify below reaches only a and b.
    subject.Attach(nullptr);
    subject.Notify(static_cast<COMM_ErrCode>(57));
    EXPECT_EQ(a.seen, std::vector<int>{57});
    EXPECT_EQ(b.seen, std::vector<int>{57});

    // A code of 0 is passed on like any other.
    subject.Detach(&b);
    subject.Notify(COMM_NO_ERROR);
    EXPECT_EQ(a.seen, (std::vector<int>{57, 0}));
    EXPECT_EQ(b.seen, std::vector<int>{57});
}

// Records the error-handling requests that reach it; every other operation
// is left unreachable.
class RecordingEngine : public IPrintEngine {
public:
    int Initialize(PrinterDictionary*, UserIO*, CommTransport*, Communications*) override { return 0; }
    void ChangeState(PE_States) override {}
    void RevertState() override {}
    // Records the code of each error-handling request and reports 0; the alert tests check only
    // this list.
    int ErrorHandler(PE_ErrCode code) override
    {
        requests.push_back(code);
        return 0;
    }
    int PrePrint() override { return 0; }
    int StartJob() override { return 0; }
    void StartPage() override {}
    int SendPrintData(unsigned char*, int) override { return 0; }
    void EndPage() override {}
    void EndJob() override {}
    void PostPrint() override {}
    int PowerOn() override { return 0; }
    int TestConnection() override { return 0; }
    int GetPrinterStatus() override { return 0; }
    int RegisterForAlerts() override { return 0; }
    int GetPrinterInfo() override { return 0; }
    void CancelJob() override {}
    void SetCancelJobPtr(bool (*)()) override {}
    int GetCurrentState() override { return 0; }
    int SetCacheData(unsigned char*, int) override { return 0; }
    int SendESCData(unsigned char*, int) override { return 0; }
    bool HasAlignFailedAlert() override { return false; }
    void SetFlushOnCancel(bool) override {}

    std::vector<int> requests;
};

// The handler is one per process; each test leaves it without an engine
// and with handling on.
class AlertHandlerTest : public ::testing::Test {
protected:
    // The handler is a process-wide singleton, so the engine pointer is cleared and handling
    // switched back on. Off requests nest, so one On call may not be enough; the loop repeats
    // until the handler reports on.
    void TearDown() override
    {
        handler->SetPrintEngine(nullptr);
        while (!handler->IsErrorHandlingOn())
            handler->SwitchErrorHandlingOn();
    }
    AlertHandler* handler = AlertHandler::GetInstance();
    RecordingEngine engine;
};

TEST_F(AlertHandlerTest, IsOnePerProcess)
{
    EXPECT_EQ(AlertHandler::GetInstance(), handler);
}

TEST_F(AlertHandlerTest, CallsTheEngineOnlyWhenSetCodeNonZeroAndSwitchedOn)
{
    handler->Update(static_cast<COMM_ErrCode>(57));
    EXPECT_TRUE(engine.requests.empty()) << "no engine yet";

    handler->SetPrintEngine(&engine);
    // A code of 0 (COMM_NO_ERROR) never reaches the engine, even with one set.
    handler->Update(COMM_NO_ERROR);
    EXPECT_TRUE(engine.requests.empty()) << "code 0";

    handler->toggleErrorHandling();
    EXPECT_FALSE(handler->IsErrorHandlingOn());
    handler->Update(static_cast<COMM_ErrCode>(57));
    EXPECT_TRUE(engine.requests.empty()) << "switched off";

    handler->toggleErrorHandling();
    EXPECT_TRUE(handler->IsErrorHandlingOn());
    handler->Update(static_cast<COMM_ErrCode>(57));
    // Alert code 57 reaches the engine as a single PE_ERROR request, not as 57 itself.
    EXPECT_EQ(engine.requests, std::vector<int>{IPrintEngine::PE_ERROR});
}

TEST_F(AlertHandlerTest, AnAlertThatArrivedWhileSwitchedOffIsNotActedOnLater)
{
    handler->SetPrintEngine(&engine);
    {
        // An Update made inside an ArrivalSwitch(false) scope produces no request, either at once
        // or after the scope ends.
        AlertHandler::ArrivalSwitch arrivedOff(false);
        handler->Update(static_cast<COMM_ErrCode>(57));
    }
    EXPECT_TRUE(engine.requests.empty());
    {
        AlertHandler::ArrivalSwitch arrivedOn(true);
        handler->SwitchErrorHandlingOff();
        // Within ArrivalSwitch(true), an alert that arrives while handling is off is not replayed
        // when handling comes back on; only the Update made after switching on produces the one
        // request.
        handler->Update(static_cast<COMM_ErrCode>(57));
        handler->SwitchErrorHandlingOn();
        EXPECT_TRUE(engine.requests.empty()) << "switched off since";
        handler->Update(static_cast<COMM_ErrCode>(57));
    }
    EXPECT_EQ(engine.requests, std::vector<int>{IPrintEngine::PE_ERROR});
}

TEST_F(AlertHandlerTest, InterleavedOffOnPairsNeverInvertTheSwitch)
{
    // Two callers switch off in turn and back on in the other order: with a
    // plain flip the switch would end on while one caller still wants it off.
    handler->SwitchErrorHandlingOff();  // caller A
    handler->SwitchErrorHandlingOff();  // caller B
    handler->SwitchErrorHandlingOn();   // caller A done
    EXPECT_FALSE(handler->IsErrorHandlingOn());
    handler->SwitchErrorHandlingOn();   // caller B done
    EXPECT_TRUE(handler->IsErrorHandlingOn());
    // A stray "on" never drives it below on.
    handler->SwitchErrorHandlingOn();
    // The stray On left no spare credit: a single toggle now turns handling off.
    handler->toggleErrorHandling();
    EXPECT_FALSE(handler->IsErrorHandlingOn());
}

TEST_F(AlertHandlerTest, PairsFromTwoThreadsLeaveHandlingOn)
{
    handler->SetPrintEngine(&engine);
    std::atomic<bool> go{false};
    auto worker = [&] {
        // Both workers spin until go is set, so their off/on pairs overlap as closely as possible.
        while (!go.load()) {
        }
        for (int i = 0; i < 2000; ++i) {
            handler->SwitchErrorHandlingOff();
            handler->SwitchErrorHandlingOn();
        }
    };
    std::thread a(worker);
    std::thread b(worker);
    go = true;
    a.join();
    b.join();
    // After 4000 off/on pairs in total, the count of off requests must be back to zero.
    EXPECT_TRUE(handler->IsErrorHandlingOn());
}

}  // namespace
