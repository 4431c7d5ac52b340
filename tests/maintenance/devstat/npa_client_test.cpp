// The NPA command client against a scriptable transport: the bytes of every
// command, what replies mean, how replies are waited for and matched, the
// pass-through writes and the reception of alerts.
#include "maintenance/devstat/AlertObject.h"
#include "maintenance/devstat/NPA407Comm.h"
#include "maintenance/devstat/PrinterStatusCodes.h"
#include "maintenance/devstat/StopRequest.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/support/FakeTransport.h"
#include "tests/maintenance/support/TripletBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

namespace {

// The command ids, written down from the command table.
const std::map<int, std::uint32_t> kIds = {
    {1, 0x304},       {2, 0xE0820203},  {3, 0xFF0100},      {4, 0xF07301},    {5, 0xFF800000},
    {6, 0x01},        {7, 0x500},       {8, 0x501},         {9, 0x502},       {10, 0xE07301},
    {12, 0xE0810001}, {13, 0xE0810002}, {14, 0xE0810003},   {15, 0xE0810004}, {19, 0xE0810022},
    {21, 0xE08100FF}, {22, 0xE0820201}, {23, 0xE0820202},   {25, 0xE0830001}, {26, 0xE0810023},
    {27, 0xE0810005},
};

// The id a command packet carries: the listed id whose bytes stand at
// offset 4 (no listed id begins with the bytes of a shorter one).
std::uint32_t CommandId(const Bytes& command)
{
    for (const auto& [index, id] : kIds) {
        Bytes probe = NpaPacket(id, 0);
        std::size_t width = probe.size() - 4;
        if (command.size() >= 4 + width && std::equal(probe.begin() + 4, probe.end(), command.begin() + 4))
            return id;
    }
    return 0;
}

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : m_name(name) { setenv(name, "1", 1); }
    ~ScopedEnv() { unsetenv(m_name); }

private:
    const char* m_name;
};

class NpaClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        comm = NPA407Comm::GetInstance();
        ASSERT_EQ(comm->COMM_SetTransport(&transport), 0);
        ASSERT_EQ(comm->COMM_SetDictionary(&dict), 0);
        comm->COMM_ClearErrorQueue();
        comm->COMM_ClearReplyQueue();
        // By default every command gets an empty good reply with its id.
        Answer(Bytes{});
    }
    void TearDown() override
    {
        transport.WaitDelivered();
        comm->COMM_WaitAlertsHandled(5000);
        comm->COMM_ClearErrorQueue();
    }
    // Every command is answered with this payload and flag.
    void Answer(Bytes payload, unsigned flag = 0x50)
    {
        transport.SetResponder([payload, flag](const Bytes& command) {
            return std::vector<Bytes>{NpaPacket(CommandId(command), flag, payload)};
        });
    }
    std::vector<int> DrainErrors()
    {
        std::vector<int> codes;
        while (comm->COMM_GetErrorQueueSize() > 0)
            codes.push_back(comm->COMM_PopErrorQueue());
        return codes;
    }

    NPA407Comm* comm = nullptr;
    FakeTransport transport;
    StandInDictionary dict;
};

TEST_F(NpaClientTest, CommandBytes)
{
    dict.StoreInt(93, 1);
    dict.StoreInt(5, 0x51);
    struct Case {
        const char* name;
        std::function<int()> call;
        Bytes bytes;
    } cases[] = {
        {"test connection", [&] { return comm->COMM_TestConnection(); },
         {0xA5, 0x00, 0x0C, 0x50, 0x03, 0x04, 'L', 'I', 'N', 'K', 'T', 'E', 'S', 'T', 0x00}},
        {"power on", [&] { return comm->COMM_PowerOn(); },
         {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x83, 0x00, 0x01}},
        {"lock", [&] { return comm->COMM_LockPrinter(); },
         {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x82, 0x02, 0x01}},
        {"unlock", [&] { return comm->COMM_UnlockPrinter(); },
         {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x82, 0x02, 0x02}},
        {"register", [&] { return comm->COMM_RegisterDSA(); },
         {0xA5, 0x00, 0x06, 0x50, 0xE0, 0x73, 0x01, 0x01, 0x10}},
        {"unregister", [&] { return comm->COMM_UnregisterDSA(); },
         {0xA5, 0x00, 0x06, 0x50, 0xE0, 0x73, 0x01, 0x01, 0x00}},
        {"status", [&] { return comm->COMM_GetPrinterStatus(); },
         {0xA5, 0x00, 0x07, 0x50, 0xE0, 0x81, 0x00, 0x02, 0x00, 0x11}},
        {"job parameters", [&] { return comm->COMM_SetupJobParameters(); },
         {0xA5, 0x00, 0x09, 0x50, 0xE0, 0x81, 0x00, 0x23, 0x00, 0x01, 0x30, 0x00}},
        {"start job", [&] { return comm->COMM_StartJob(); },
         {0xA5, 0x00, 0x06, 0x50, 0x05, 0x00, 0x00, 0x00, 0x00}},
        {"jobs completed", [&] { return comm->COMM_QueryJobsCompleted(); },
         {0xA5, 0x00, 0x08, 0x50, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01}},
        {"end job", [&] { return comm->COMM_EndJob(); },
         {0xA5, 0x00, 0x06, 0x50, 0x05, 0x01, 0x00, 0x00, 0x01}},
        {"paper", [&] { return comm->COMM_QueryPaperStatus(); },
         {0xA5, 0x00, 0x07, 0x50, 0xE0, 0x81, 0x00, 0x03, 0x05, 0x02}},
        {"clear paper out", [&] { return comm->COMM_ClearPaperOut(); },
         {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x81, 0x00, 0x04}},
        {"page count", [&] { return comm->COMM_SetPageCount(); },
         {0xA5, 0x00, 0x07, 0x50, 0xE0, 0x81, 0x00, 0x22, 0x00, 0x00}},
        {"colour block", [&] { return comm->COMM_GetCoCoData(); },
         {0xA5, 0x00, 0x07, 0x50, 0xE0, 0x81, 0x00, 0x05, 0x01, 0x16}},
        {"printer info", [&] { return comm->COMM_GetPrinterInfo(); },
         {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x81, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        transport.ClearWrites();
        c.call();
        auto commands = transport.Commands();
        ASSERT_EQ(commands.size(), 1u) << c.name;
        EXPECT_EQ(commands[0], c.bytes) << c.name;
    }
    unsigned char triplets[] = {0x00, 0x01, 0x03, 0x00, 0x01, 0x05};
    transport.ClearWrites();
    EXPECT_EQ(comm->COMM_SetCacheData(triplets, sizeof triplets), 0);
    EXPECT_EQ(transport.Commands().at(0),
              (Bytes{0xA5, 0x00, 0x0B, 0x50, 0xE0, 0x81, 0x00, 0x01, 0x00, 0x01, 0x03, 0x00, 0x01, 0x05}));
}

TEST_F(NpaClientTest, LockByKey93)
{
    struct Case {
        std::optional<int> mode;
        unsigned flag;
        Bytes payload;
        int result;
        std::vector<int> codes;
        Bytes sent;  // empty: nothing is sent
    } cases[] = {
        {std::nullopt, 0x00, {1}, 0, {}, {}},
        {0, 0x00, {1}, 0, {}, {}},
        {1, 0x50, {0}, 0, {}, {0xA5, 0x00, 0x05, 0x50, 0xE0, 0x82, 0x02, 0x01}},
        {2, 0x00, {1}, -1, {40},
         {0xA5, 0x00, 0x0D, 0x50, 0xE0, 0x82, 0x02, 0x03, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xF0, 0x01, 0x01}},
        {2, 0x08, {1}, 0, {}, {}},
        {2, 0x00, {0}, 0, {}, {}},
        {2, 0x00, {}, 0, {}, {}},  // no payload byte: no refusal
        {2, 0xD4, {1}, -3, {}, {}},
    };
    for (const Case& c : cases) {
        dict.Erase(93);
        if (c.mode)
            dict.StoreInt(93, *c.mode);
        Answer(c.payload, c.flag);
        transport.ClearWrites();
        EXPECT_EQ(comm->COMM_LockPrinter(), c.result) << c.mode.value_or(-1) << " flag " << c.flag;
        EXPECT_EQ(DrainErrors(), c.codes);
        auto commands = transport.Commands();
        EXPECT_EQ(commands.size(), c.mode.value_or(0) == 0 ? 0u : 1u);
        if (!c.sent.empty()) {
            ASSERT_FALSE(commands.empty());
            EXPECT_EQ(commands[0], c.sent);
        }
        transport.ClearWrites();
        EXPECT_EQ(comm->COMM_UnlockPrinter(), 0);
        EXPECT_EQ(transport.Commands().size(), c.mode.value_or(0) == 0 ? 0u : 1u);
    }
}

TEST_F(NpaClientTest, RepliesThatCarryAStatus)
{
    struct Case {
        const char* name;
        std::function<int()> call;
        Bytes payload;
        unsigned flag;
        int result;
        std::vector<int> codes;
    } cases[] = {
        {"status 0", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0, 0}, 0x50, 0, {}},
        {"status 1", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0, 1}, 0x50, -1, {3}},
        {"status 2", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0, 2}, 0x50, -1, {4}},
        {"status 3", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0, 3}, 0x50, -1, {1}},
        {"status 4", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0, 4}, 0x50, -1, {2}},
        {"status 9", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0, 9}, 0x50, -1, {}},
        {"status short", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0}, 0x50, -3, {}},
        {"status error reply", [&] { return comm->COMM_GetPrinterStatus(); }, {0, 0, 0, 0}, 0xD4, -3, {}},
        {"jobs none", [&] { return comm->COMM_QueryJobsCompleted(); }, {0, 0}, 0x50, -1, {38}},
        {"jobs one", [&] { return comm->COMM_QueryJobsCompleted(); }, {0, 1}, 0x50, 0, {}},
        {"jobs 256", [&] { return comm->COMM_QueryJobsCompleted(); }, {1, 0}, 0x50, 0, {}},
        {"jobs short", [&] { return comm->COMM_QueryJobsCompleted(); }, {0}, 0x50, -3, {}},
        {"start job ignores", [&] { return comm->COMM_StartJob(); }, {}, 0xD4, 0, {}},
        {"connection error reply", [&] { return comm->COMM_TestConnection(); }, {}, 0xD4, -3, {41}},
    };
    for (const Case& c : cases) {
        Answer(c.payload, c.flag);
        EXPECT_EQ(c.call(), c.result) << c.name;
        EXPECT_EQ(DrainErrors(), c.codes) << c.name;
    }
}

TEST_F(NpaClientTest, PaperStatusStoresTheTypeBySource)
{
    struct Case {
        unsigned char type, source;
        int result;
        std::vector<int> codes;
        int key;  // 0: nothing stored
    } cases[] = {
        {0x00, 0x00, 0, {}, 72},   {0x04, 0x30, 0, {}, 72},    {0x07, 0x32, 0, {}, 73},
        {0xFF, 0x30, -1, {45}, 72}, {0xFF, 0x32, -1, {46}, 73}, {0xFF, 0x31, -1, {}, 0},
        {0xFC, 0x31, -1, {42}, 0},
    };
    for (const Case& c : cases) {
        dict.Erase(72);
        dict.Erase(73);
        Answer({0, 0, 0, c.type, 0, c.source});
        EXPECT_EQ(comm->COMM_QueryPaperStatus(), c.result) << int(c.type) << " " << int(c.source);
        EXPECT_EQ(DrainErrors(), c.codes);
        for (int key : {72, 73})
            EXPECT_EQ(dict.Int(key).has_value(), key == c.key) << key;
        if (c.key) {
            EXPECT_EQ(dict.Int(c.key), c.type);
        }
    }
    Answer({0, 0, 0, 0, 0});
    EXPECT_EQ(comm->COMM_QueryPaperStatus(), -3) << "no source byte";
}

TEST_F(NpaClientTest, ColourCorrectionBlocksPerCartridge)
{
    // Payload: two bytes, the block length, the block.
    Answer({0x01, 0x16, 0x00, 0x03, 0xAA, 0xBB, 0xCC});
    dict.StoreInt(5, 0x51);
    dict.StoreInt(16, 0x31);
    EXPECT_EQ(comm->COMM_GetCoCoData(), 0);
    EXPECT_EQ(transport.Commands().size(), 1u);
    EXPECT_EQ(dict.Bytes(11), (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(dict.Int(12), 3);
    EXPECT_FALSE(dict.Bytes(22));

    transport.ClearWrites();
    dict.StoreInt(16, 0x71);
    EXPECT_EQ(comm->COMM_GetCoCoData(), 0);
    auto commands = transport.Commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(Bytes(commands[1].end() - 2, commands[1].end()), (Bytes{0x01, 0x26}));
    EXPECT_EQ(dict.Bytes(22), (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(dict.Int(23), 3);

    // A block length past the reply stores nothing.
    dict.Clear();
    dict.StoreInt(5, 0x51);
    Answer({0x01, 0x16, 0x01, 0x00, 0xAA});
    EXPECT_EQ(comm->COMM_GetCoCoData(), -3);
    EXPECT_FALSE(dict.Bytes(11));
    EXPECT_FALSE(dict.Int(12));

    dict.Clear();
    transport.ClearWrites();
    EXPECT_EQ(comm->COMM_GetCoCoData(), 0) << "no cartridge types: nothing requested";
    EXPECT_TRUE(transport.Commands().empty());
}

TEST_F(NpaClientTest, PrinterInformationIsDecodedIntoTheDictionary)
{
    dict.StoreInt(79, 0x2A0);
    dict.StoreInt(80, 0x43D);
    dict.StoreInt(88, 1);
    TripletBlock block;
    block.Add(16, 1).Add(17, 0).Add(18, 0, 2).Add(19, 0x043D02A0, 4).Add(20, 2);
    block.Add(272, 0x51).Add(288, 0x31).Add(1044, 200, 2).Add(1024, 50, 2);
    Answer(block.Bytes());
    EXPECT_EQ(comm->COMM_GetPrinterInfo(), 0);
    EXPECT_EQ(dict.Int(3), 0x043D02A0);
    EXPECT_EQ(dict.Int(62), 75);
    EXPECT_TRUE(DrainErrors().empty());

    // A block whose triplets run past the reply is no usable reply.
    Bytes cut = block.Bytes();
    cut.resize(cut.size() - 1);
    Answer(cut);
    dict.StoreInt(0, 0);
    EXPECT_EQ(comm->COMM_GetPrinterInfo(), -3);
    EXPECT_EQ(dict.Int(0), 5);
    EXPECT_EQ(DrainErrors(), std::vector<int>{41});
}

TEST_F(NpaClientTest, NoReplyWithBackendExitingEndsAfterOnePoll)
{
    transport.SetResponder(nullptr);
    ScopedEnv exiting("BACKEND_EXITING");
    dict.StoreInt(0, 0);
    EXPECT_EQ(comm->COMM_TestConnection(), -2);
    EXPECT_EQ(dict.Int(0), 5);
    EXPECT_EQ(DrainErrors(), std::vector<int>{41});
    EXPECT_EQ(comm->COMM_GetPrinterInfo(), -2);
    EXPECT_EQ(DrainErrors(), std::vector<int>{41});
    // The end of a job is sent a second time when the first gets no reply.
    transport.ClearWrites();
    EXPECT_EQ(comm->COMM_EndJob(), 0);
    EXPECT_EQ(transport.Commands().size(), 2u);
}

// A command the transport could not send cannot be answered: no wait for a
// reply, and the end of a job is not sent again but reported, so that the
// engine learns that the job did not happen.
TEST_F(NpaClientTest, ACommandTheTransportCouldNotSendIsNotWaitedFor)
{
    Answer({0, 1});
    transport.refuseWrites = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(comm->COMM_EndJob(), devstat::kCommNotSent);
    EXPECT_EQ(transport.Commands().size(), 1u);
    dict.StoreInt(0, 0);
    EXPECT_NE(comm->COMM_TestConnection(), 0);
    EXPECT_EQ(dict.Int(0), 5);
    EXPECT_EQ(DrainErrors(), std::vector<int>{41});
    // Either would have waited out its reply time-out (5 s, twice for the
    // end of the job).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    transport.refuseWrites = false;
}

// The program's stop request as the client sees it, set by the test.
std::atomic<bool> g_stop{false};
bool TestStop()
{
    return g_stop.load();
}

// Installs the test's stop check for one test and takes it away after.
class StopCheck {
public:
    StopCheck()
    {
        g_stop = false;
        devstat::SetStopCheck(&TestStop);
    }
    ~StopCheck()
    {
        devstat::ClearStopCheck(&TestStop);
        g_stop = false;
    }
};

// A stop request that comes while the client waits for a printer that does
// not answer ends the wait at its next poll, whichever command waits: the
// reply waits of 5 s and of 15 s (power-on), and the end of a job, which is
// then not sent again after its pause of 1 s.
TEST_F(NpaClientTest, AStopRequestEndsEveryWaitForASilentPrinter)
{
    StopCheck check;
    transport.SetResponder(nullptr);
    struct Case {
        const char* name;
        std::function<int()> call;
        int result;
        std::vector<int> codes;
    } cases[] = {
        {"power on", [&] { return comm->COMM_PowerOn(); }, -2, {41}},
        {"connection test", [&] { return comm->COMM_TestConnection(); }, -2, {41}},
        {"printer information", [&] { return comm->COMM_GetPrinterInfo(); }, -2, {41}},
        {"paper status", [&] { return comm->COMM_QueryPaperStatus(); }, -2, {}},
        {"jobs completed", [&] { return comm->COMM_QueryJobsCompleted(); }, -2, {}},
        {"end of job", [&] { return comm->COMM_EndJob(); }, 0, {}},
        {"unregister", [&] { return comm->COMM_UnregisterDSA(); }, 0, {}},
    };
    for (const Case& c : cases) {
        g_stop = false;
        transport.ClearWrites();
        const auto start = std::chrono::steady_clock::now();
        std::thread stopper([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            g_stop = true;
        });
        EXPECT_EQ(c.call(), c.result) << c.name;
        const auto took = std::chrono::steady_clock::now() - start;
        stopper.join();
        // Without the stop the shortest of them waits 5 s.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 3000) << c.name;
        EXPECT_EQ(transport.Commands().size(), 1u) << c.name;
        EXPECT_EQ(DrainErrors(), c.codes) << c.name;
    }
}

// The values command (the user's alignment) answers whether the printer
// took the values: its reply, an error reply, no reply from a printer gone
// or after a stop request (both end the wait at the first empty poll), or a
// command the transport could not send (not waited for).
TEST_F(NpaClientTest, TheValuesCommandAnswersWhetherThePrinterTookThem)
{
    StopCheck check;
    unsigned char triplets[] = {0x00, 0x01, 0x03, 0x04, 0x01, 0x50};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int result;
        std::size_t sent;
    } cases[] = {
        {"answered", [&] { Answer({}); }, devstat::kCommOk, 1},
        {"error reply", [&] { Answer({}, 0xD4); }, devstat::kCommErrorReply, 1},
        {"printer gone", [&] { transport.SetResponder(nullptr); setenv("BACKEND_EXITING", " ", 1); },
         devstat::kCommNoReply, 1},
        {"silent, stop requested", [&] { transport.SetResponder(nullptr); g_stop = true; }, devstat::kCommNoReply, 1},
        {"not sent", [&] { transport.refuseWrites = true; }, devstat::kCommNotSent, 1},
    };
    for (const Case& c : cases) {
        c.arrange();
        transport.ClearWrites();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(comm->COMM_SetCacheData(triplets, sizeof triplets), c.result) << c.name;
        // None waits out the reply time-out of 5 s.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
        EXPECT_EQ(transport.Commands().size(), c.sent) << c.name;
        unsetenv("BACKEND_EXITING");
        g_stop = false;
        transport.refuseWrites = false;
    }
    EXPECT_TRUE(DrainErrors().empty());
}

// After a stop request a printer that answers is still heard: the client
// gives up only on a poll that found no reply.
TEST_F(NpaClientTest, AfterAStopRequestAnAnsweringPrinterIsStillHeard)
{
    StopCheck check;
    g_stop = true;
    Answer({0, 2});
    EXPECT_EQ(comm->COMM_QueryJobsCompleted(), 0);
    EXPECT_EQ(comm->COMM_EndJob(), 0);
    EXPECT_EQ(transport.Commands().size(), 2u);
}

TEST_F(NpaClientTest, ASplitReplyIsJoined)
{
    transport.SetResponder([](const Bytes& command) {
        std::uint32_t id = CommandId(command);
        return std::vector<Bytes>{NpaPacket(id, 0x70, {0, 1}), NpaPacket(id, 0x50, {2, 3})};
    });
    EXPECT_EQ(comm->COMM_QueryJobsCompleted(), 0);
    Bytes payload(comm->LastReply().GetNPADataSize());
    comm->LastReply().GetNPAData(payload.data());
    EXPECT_EQ(payload, (Bytes{0, 1, 2, 3}));
    EXPECT_EQ(comm->LastReply().GetNPAFlag(), 0x50u);
}

TEST_F(NpaClientTest, AnUnfinishedReplyIsReturnedAtItsDeadlineAndItsLateRestAnswersNothing)
{
    // Only the first piece comes in time.
    Bytes late;
    transport.SetResponder([&late](const Bytes& command) {
        std::uint32_t id = CommandId(command);
        late = NpaPacket(id, 0x50, {3});
        return std::vector<Bytes>{NpaPacket(id, 0x70, {1, 2})};
    });
    NPAObject command;
    command.SetNPAID(0xE0810002);
    command.SetNPAFlag(0x50);
    command.SetNPAData(nullptr, 0);
    comm->COMM_SendNPACommand(&command);
    NPAObject reply;
    EXPECT_EQ(comm->COMM_GetNPAResponse(&reply, 1, 50), 0);
    Bytes payload(reply.GetNPADataSize());
    reply.GetNPAData(payload.data());
    EXPECT_EQ(payload, (Bytes{1, 2}));
    EXPECT_EQ(reply.GetNPAFlag(), 0x70u);

    // The rest arrives later; the next command takes its own reply.
    transport.Inject(late);
    transport.WaitDelivered();
    Answer({0, 7});
    EXPECT_EQ(comm->COMM_QueryJobsCompleted(), 0);
    payload.assign(comm->LastReply().GetNPADataSize(), 0);
    comm->LastReply().GetNPAData(payload.data());
    EXPECT_EQ(payload, (Bytes{0, 7}));
}

TEST_F(NpaClientTest, ReplyOfAnotherCommandIsNotTaken)
{
    // A late answer to a connection test, then the status query's own reply.
    transport.SetResponder([](const Bytes& command) {
        return std::vector<Bytes>{NpaPacket(0x304, 0x50, {0, 0, 0, 4}),
                                  NpaPacket(CommandId(command), 0x50, {0, 0, 0, 1})};
    });
    EXPECT_EQ(comm->COMM_GetPrinterStatus(), -1);
    EXPECT_EQ(DrainErrors(), std::vector<int>{3});

    // A reply queued before the command was sent is dropped.
    transport.SetResponder(nullptr);
    transport.Inject(NpaPacket(0xE0810002, 0x50, {0, 0, 0, 0}));
    transport.WaitDelivered();
    ScopedEnv exiting("BACKEND_EXITING");
    EXPECT_EQ(comm->COMM_GetPrinterStatus(), -2);
}

TEST_F(NpaClientTest, PassThroughWritesByWrappingVersion)
{
    unsigned char data[3] = {1, 2, 3};
    struct Case {
        std::optional<int> version;
        unsigned long print, flush;
    } cases[] = {{std::nullopt, 3, 6}, {0, 0, 7}, {16, 3, 6}};
    for (const Case& c : cases) {
        dict.Erase(94);
        if (c.version)
            dict.StoreInt(94, *c.version);
        transport.ClearWrites();
        EXPECT_EQ(comm->COMM_SendPrintData(data, 3), 3);
        EXPECT_EQ(comm->COMM_SendFlushData(data, 2), 2);
        EXPECT_EQ(comm->COMM_SendESCData(data, 1), 1);
        auto writes = transport.Writes();
        ASSERT_EQ(writes.size(), 3u);
        EXPECT_EQ(writes[0].type, c.print);
        EXPECT_EQ(writes[0].bytes, (Bytes{1, 2, 3}));
        EXPECT_EQ(writes[1].type, c.flush);
        EXPECT_EQ(writes[2].type, 2u);
    }
    EXPECT_EQ(comm->COMM_SendPrintData(nullptr, 4), -1);
}

TEST_F(NpaClientTest, ErrorQueueIsFirstInFirstOut)
{
    EXPECT_EQ(comm->COMM_PopErrorQueue(), 0);
    comm->COMM_PushErrorQueue(COMM_NO_COMMUNICATION);
    comm->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(3));
    comm->COMM_PushErrorQueue(COMM_NO_ERROR);
    EXPECT_EQ(comm->COMM_GetErrorQueueSize(), 3);
    EXPECT_EQ(comm->COMM_PopErrorQueue(), 41);
    EXPECT_EQ(comm->COMM_PopErrorQueue(), 3);
    EXPECT_EQ(comm->COMM_GetErrorQueueSize(), 1);
    comm->COMM_ClearErrorQueue();
    EXPECT_EQ(comm->COMM_GetErrorQueueSize(), 0);
    EXPECT_EQ(comm->COMM_PopErrorQueue(), 0);
    EXPECT_EQ(comm->COMM_StartPage(), 0);
    EXPECT_EQ(comm->COMM_EndPage(), 0);
    EXPECT_EQ(comm->COMM_GetJobStatus(), 0);
}

// An observer that answers an alert by asking the printer for its status,
// as the engine's error handling does.
class QueryingObserver : public IObserver {
public:
    explicit QueryingObserver(NPA407Comm* comm) : m_comm(comm) {}
    void Update(COMM_ErrCode code) override
    {
        std::lock_guard<std::mutex> hold(lock);
        codes.push_back(code);
        threads.push_back(std::this_thread::get_id());
        statusResults.push_back(m_comm->COMM_GetPrinterStatus());
    }
    std::mutex lock;
    std::vector<int> codes;
    std::vector<std::thread::id> threads;
    std::vector<int> statusResults;

private:
    NPA407Comm* m_comm;
};

TEST_F(NpaClientTest, AlertsAreQueuedAndHandledOffTheReaderThread)
{
    QueryingObserver observer(comm);
    AlertObject::GetInstance()->Attach(&observer);
    Answer({0, 0, 0, 0});

    Bytes dsa(17, 0);
    dsa[15] = 0x80;
    dsa[16] = 0x01;
    transport.Inject(NpaPacket(0xFF0100, 0x50, {9, 9}));
    transport.Inject(NpaPacket(0xF07301, 0x50, dsa));
    transport.Inject(NpaPacket(0xFF800000, 0x50));
    ASSERT_TRUE(transport.WaitDelivered());
    ASSERT_TRUE(comm->COMM_WaitAlertsHandled(20000));
    AlertObject::GetInstance()->Detach(&observer);

    EXPECT_EQ(observer.codes, (std::vector<int>{57, 47, 59}));
    // Each handler's command got its reply: it did not run on the thread
    // that delivers replies.
    EXPECT_EQ(observer.statusResults, (std::vector<int>{0, 0, 0}));
    for (std::thread::id id : observer.threads)
        EXPECT_NE(id, transport.ReaderThread());
    EXPECT_EQ(DrainErrors(), (std::vector<int>{57, 47, 59}));
    // No alert reached the reply queue.
    transport.SetResponder(nullptr);
    ScopedEnv exiting("BACKEND_EXITING");
    EXPECT_EQ(comm->COMM_QueryJobsCompleted(), -2);
}

TEST_F(NpaClientTest, UnwrappedJobDataWriterBuildsTheWrappedPayload)
{
    unsigned char data[2] = {0x1B, 0x45};
    transport.ClearWrites();
    comm->COMM_WrapPrintDataV3(data, 2);
    comm->COMM_WrapPrintDataV3(data, 2);
    auto commands = transport.Commands();
    ASSERT_EQ(commands.size(), 2u);
    auto expected = [](unsigned char first, std::uint32_t seq) {
        Bytes payload = {first, static_cast<unsigned char>(seq >> 24), static_cast<unsigned char>(seq >> 16),
                         static_cast<unsigned char>(seq >> 8), static_cast<unsigned char>(seq), 0x10, 0x00,
                         0x1B, 0x45};
        for (int i = 0; i < 16; ++i) {
            for (int shift = 24; shift >= 0; shift -= 8)
                payload.push_back(static_cast<unsigned char>(seq >> shift));
        }
        return NpaPacket(0x01, 0x50, payload);
    };
    EXPECT_EQ(commands[0], expected(0x83, 33455859u));
    EXPECT_EQ(commands[1], expected(0x03, 33455860u));
    EXPECT_EQ(commands[0].size(), 4u + 1u + 2u + 71u);
}

TEST(NpaClientExports, OneClientPerProcess)
{
    Communications* client = create_NPA407Comm();
    EXPECT_EQ(client, static_cast<Communications*>(NPA407Comm::GetInstance()));
    EXPECT_EQ(create_NPA407Comm(), client);
    EXPECT_EQ(destroy_NPA407Comm(client), 0);
    EXPECT_EQ(NPA407Comm::m_Instance, NPA407Comm::GetInstance());
}

}  // namespace
