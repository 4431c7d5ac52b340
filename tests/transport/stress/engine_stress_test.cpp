// Stress run of the maintenance job path with the threads it really runs:
// the print engine and the NPA client over the transport object, through
// the USB chain (a pseudo-terminal) and the CUPS chain (descriptors 1 and
// 3), against a printer that misbehaves on the wrapped job data (late,
// early, doubled, lost, stale and wrong-sequence acknowledgements,
// rejections, busy bursts), cuts its bytes into small reads, answers every
// command in one to three fragments and mixes alerts in between. The main
// thread streams job data through the engine and mixes in commands and
// status, ink and information queries through the client; the alerts run
// the engine's handler chain on the client's alert thread (pausing and
// resuming the job, asking the stand-in user, whose script answers "go
// on", and querying the printer from there).
//
// Checked: the printer received every job and command byte once and in
// order; each sequence number was moved on from once, after its real
// acknowledgement; every reply and every alert reached the client exactly
// once; every alert reached the handler chain and the user exactly once;
// every query got its answer; the run ended before its deadline.
//
// VSD_STRESS_ENGINE_JOBS sets the number of jobs per chain (a short run by
// default).
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <map>
#include <string>

#include "maintenance/devstat/NPA407Comm.h"
#include "maintenance/jobctl/PrintEngine.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/standins/StandInUserIO.h"
#include "tests/maintenance/support/PrinterScript.h"
#include "tests/support/npaprinter/PrinterEndpoints.h"
#include "tests/transport/stress/StressSupport.h"
#include "transport/hostlink/Clock.h"
#include "transport/interface/CommTransport.h"
#include "transport/interface/HostDeviceCommunication.h"

namespace {

using namespace stress;

// Every reply the printer sends ends in a number of its own (the last four
// payload bytes; in the information block, the value of a last triplet no
// decoder knows), and every alert starts its payload with one.
constexpr int kMarkerTriplet = 0x7FF0;

// What reached the client through the transport's read callback.
struct Delivered {
    std::mutex lock;
    std::map<std::uint32_t, int> replies;
    std::map<std::uint32_t, int> alerts;
    long other = 0;
};
Delivered g_delivered;

bool IsDeviceStatusAlert(const unsigned char* data, int length)
{
    return length == 24 && data[0] == 0xA5 && data[4] == 0xF0 && data[5] == 0x73 && data[6] == 0x01;
}

// Counts, then hands the packet to the client as the transport would.
int CountingCallback(unsigned char* data, int length)
{
    {
        std::lock_guard<std::mutex> hold(g_delivered.lock);
        if (data != nullptr && IsDeviceStatusAlert(data, length))
            ++g_delivered.alerts[Be32(data + 7)];
        else if (data != nullptr && length >= 9 && data[0] == 0xA5)
            ++g_delivered.replies[Be32(data + length - 4)];
        else
            ++g_delivered.other;
    }
    return NPA407Comm::COMM_GetRawData(data, length);
}

const Bytes kStatusId = {0xE0, 0x81, 0x00, 0x02};

std::string CommandName(const Bytes& packet)
{
    if (packet.size() >= 8 && std::equal(kStatusId.begin(), kStatusId.end(), packet.begin() + 4))
        return "status";
    return printerscript::CommandName(packet);
}

// Alerts the printer raises, with what the user is told of each. The
// device status codes: 8001 "hold the job data back" (code 47), 0000 "ready
// again" (58), 8003 and 8009 conditions the user may clear (2 and 61), after
// which the handler asks the printer for its information.
struct AlertKind {
    const char* name;
    std::vector<unsigned> statuses;   // sent in this order, a few ms apart
    std::vector<std::string> calls;   // what the user interface sees
    int infoQueries;                  // queries the handler chain makes
};
const AlertKind kAlertKinds[] = {
    {"pause", {0x8001, 0x0000}, {"ShowMessage 22 0", "ShowWarning 57"}, 0},
    {"ask 2", {0x8003}, {"AskUser 0 -> 0"}, 1},
    {"ask 61", {0x8009}, {"AskUser 44 -> 0"}, 1},
};

Bytes Alert(std::uint32_t number, unsigned status)
{
    Bytes payload = printerscript::StatusPayload(status);
    const Bytes n = Be32Bytes(number);
    std::copy(n.begin(), n.end(), payload.begin());
    return printerscript::DeviceStatusAlert(payload);
}

// The misbehaving printer's command side and its alerts, with what it sent.
// Both scripts run on the printer's reader thread; the acknowledgement
// script under the model's lock, so it never calls back into the model.
class PrinterSide {
public:
    explicit PrinterSide(FaultCounts& faults) : m_faultyAcks(FaultyAcks(m_ackRandom, faults)) {}

    void Install(vsdsim::NpaPrinterModel& model)
    {
        model.setAckScript([this](std::uint32_t sequence, unsigned arrival) {
            vsdsim::Response r = m_faultyAcks(sequence, arrival);
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_alertsOpen && m_random() % 100 < 6) {
                unsigned delay = m_random() % 6;
                for (const Bytes& alert : NextAlertGroup()) {
                    r.sends.push_back({delay, alert});
                    delay += 2 + m_random() % 5;
                }
            }
            return r;
        });
        model.setCommandScript([this](const Bytes& command) { return Answer(command); });
        model.setMaxPiece(13);
    }

    // Alerts are raised only while a job streams its data.
    void OpenAlerts(bool open)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_alertsOpen = open;
    }
    std::uint32_t AlertsSent()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_alerts;
    }
    std::uint32_t RepliesSent()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_replies;
    }
    std::map<std::string, int> AlertGroups()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_groups;
    }
    long Fragmented()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_fragmented;
    }

private:
    // Under m_lock.
    std::vector<Bytes> NextAlertGroup()
    {
        const AlertKind& kind = kAlertKinds[m_random() % std::size(kAlertKinds)];
        ++m_groups[kind.name];
        std::vector<Bytes> group;
        for (unsigned status : kind.statuses)
            group.push_back(Alert(m_alerts++, status));
        return group;
    }

    std::vector<Bytes> Answer(const Bytes& command)
    {
        const std::string name = CommandName(command);
        if (name == "?")
            return {};
        std::lock_guard<std::mutex> hold(m_lock);
        const std::uint32_t number = m_replies++;
        Bytes id = name == "status" ? kStatusId : printerscript::IdBytes().at(name);
        Bytes payload;
        if (name == "info") {
            TripletBlock b;
            b.Add(16, 1).Add(17, 0).Add(18, 0, 2).Add(19, 0x043D02A0, 4).Add(20, 2);
            b.Add(272, 0x51).Add(288, 0x31).Add(1044, 100, 2).Add(1045, 100, 2).Add(1024, 10, 2);
            b.Add(kMarkerTriplet, number, 4);
            payload = b.Bytes();
        } else {
            if (name == "status")
                payload = {0, 0, 0, 0};
            else if (name == "paper")
                payload = {0, 0, 0, 0, 0, 0x30};
            else if (name == "jobs")
                payload = {0, 1};
            else if (name == "coco")
                payload = {0x01, 0x16, 0x00, 0x00};
            const Bytes n = Be32Bytes(number);
            payload.insert(payload.end(), n.begin(), n.end());
        }
        // One to three fragments; the continuations carry one id byte.
        const unsigned pieces = 1 + m_random() % 3;
        m_fragmented += pieces > 1;
        std::vector<std::size_t> cuts = {0};
        for (unsigned i = 1; i < pieces; ++i)
            cuts.push_back(1 + m_random() % (payload.size() - 1));
        cuts.push_back(payload.size());
        std::sort(cuts.begin(), cuts.end());
        std::vector<Bytes> out;
        for (unsigned i = 0; i < pieces; ++i) {
            const bool last = i + 1 == pieces;
            const Bytes part(payload.begin() + static_cast<long>(cuts[i]),
                             payload.begin() + static_cast<long>(cuts[i + 1]));
            out.push_back(vsdsim::NpaPacket(last ? 0x50 : 0x70, i == 0 ? id : Bytes{id[0]}, part));
            if (!last && m_random() % 4 == 0)
                out.push_back(vsdsim::BusyAlert());
            if (!last && m_alertsOpen && m_random() % 3 == 0) {
                for (const Bytes& alert : NextAlertGroup())
                    out.push_back(alert);
            }
        }
        return out;
    }

    std::mutex m_lock;
    std::mt19937 m_ackRandom{2468};  // the acknowledgement script's own (under the model's lock)
    vsdsim::NpaPrinterModel::AckScript m_faultyAcks;
    std::mt19937 m_random{1357};
    bool m_alertsOpen = false;
    std::uint32_t m_alerts = 0;
    std::uint32_t m_replies = 0;
    long m_fragmented = 0;
    std::map<std::string, int> m_groups;
};

struct EngineFigures {
    long jobs = 0, jobBytes = 0, commands = 0, statusQueries = 0, infoQueries = 0, paperQueries = 0;
    std::uint32_t replies = 0, alerts = 0;
    long fragmented = 0;
    std::size_t advances = 0;
    std::map<std::string, int> groups;
    double seconds = 0;
};

template <class Predicate>
bool WaitFor(Predicate done, int seconds)
{
    for (int i = 0; i < seconds * 200 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

std::map<std::string, int> Tally(const std::vector<std::string>& lines)
{
    std::map<std::string, int> counts;
    for (const std::string& line : lines)
        ++counts[line];
    return counts;
}

void RunEngineUnderFaults(const char* chain, vsdsim::PrinterEndpoint& printer, FaultCounts& faults,
                          EngineFigures& figures)
{
    const long jobs = EnvCount("VSD_STRESS_ENGINE_JOBS", 8);
    Watchdog watchdog(std::chrono::seconds(90 + jobs * 3));
    const auto start = std::chrono::steady_clock::now();
    {
        std::lock_guard<std::mutex> hold(g_delivered.lock);
        g_delivered.replies.clear();
        g_delivered.alerts.clear();
        g_delivered.other = 0;
    }
    hostlink::clock::SetTimeDivisor(40);
    unsetenv("BACKEND_EXITING");
    unsetenv("END_OF_JOB_STOP_IT");
    PrinterSide printerSide(faults);
    printerSide.Install(printer.model());

    CommTransport* transport = create_HDCTransport();
    std::string name = chain;
    ASSERT_EQ(0, transport->CT_Open(name.data()));
    StandInDictionary dict;
    dict.StoreInt(79, 0x2A0);
    dict.StoreInt(80, 0x43D);
    dict.StoreInt(88, 1);
    UIO_CMD ui;
    ui.LoadScript("mode 1\ndefault-ask 0\n");
    NPA407Comm* comm = NPA407Comm::GetInstance();
    PrintEngine engine;
    ASSERT_EQ(0, engine.Initialize(&dict, &ui, transport, comm));
    ASSERT_EQ(0, transport->CT_RegisterReadCallback(&CountingCallback));
    comm->COMM_ClearErrorQueue();
    ASSERT_EQ(0, engine.PrePrint());
    ASSERT_EQ(std::optional<int>(90), dict.Int(62));

    std::mt19937 random(9753);
    Bytes expected;
    long statusQueries = 0, infoQueries = 1, paperQueries = 1, commands = 0;  // PrePrint asked once
    for (long j = 0; j < jobs; ++j) {
        ASSERT_EQ(0, engine.StartJob()) << "job " << j;
        printerSide.OpenAlerts(true);
        Bytes job(1 + random() % 60000);
        for (auto& b : job)
            b = static_cast<unsigned char>(random());
        for (std::size_t at = 0; at < job.size();) {
            switch (random() % 8) {
            case 0: {
                Bytes command = {0x1B, 0x2A, static_cast<unsigned char>(j), static_cast<unsigned char>(commands++)};
                // The transport's count for a command: the payload of its one wrapped packet.
                ASSERT_EQ(4, comm->COMM_SendESCData(command.data(), static_cast<int>(command.size())));
                expected.insert(expected.end(), command.begin(), command.end());
                break;
            }
            case 1:
                ++statusQueries;
                ASSERT_EQ(0, comm->COMM_GetPrinterStatus()) << "status query of job " << j;
                break;
            case 2:
                ++infoQueries;
                ASSERT_EQ(0, comm->COMM_GetPrinterInfo()) << "information query of job " << j;
                ASSERT_EQ(std::optional<int>(90), dict.Int(62)) << "black ink level";
                break;
            case 3:
                ++paperQueries;
                ASSERT_EQ(0, comm->COMM_QueryPaperStatus()) << "paper query of job " << j;
                break;
            default:
                break;
            }
            const std::size_t n = std::min<std::size_t>(job.size() - at, 1 + random() % 6000);
            ASSERT_EQ(0, engine.SendPrintData(job.data() + at, static_cast<int>(n)))
                << "job " << j << " at " << at << " of " << job.size();
            expected.insert(expected.end(), job.begin() + static_cast<long>(at),
                            job.begin() + static_cast<long>(at + n));
            at += n;
        }
        // Every alert raised for this job has been handled before it ends
        // (the end switches alert handling off).
        printerSide.OpenAlerts(false);
        ASSERT_TRUE(WaitFor(
            [&] {
                std::lock_guard<std::mutex> hold(g_delivered.lock);
                return g_delivered.alerts.size() >= printerSide.AlertsSent();
            },
            30))
            << "alerts of job " << j << " on their way";
        ASSERT_TRUE(comm->COMM_WaitAlertsHandled(30000));
        engine.EndJob();
        ASSERT_EQ(IPrintEngine::Idle, engine.CurrentState()) << "job " << j;
        ASSERT_EQ(0, engine.GetCurrentState());
        figures.jobBytes += static_cast<long>(job.size());
    }
    EXPECT_TRUE(printer.model().waitForJobBytes(expected.size(), std::chrono::seconds(30)));
    transport->CT_Close();

    const Bytes got = printer.model().jobStream();
    EXPECT_EQ(expected.size(), got.size());
    if (expected != got) {
        const auto diff = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end());
        ADD_FAILURE() << chain << ": job stream differs from byte " << (diff.first - expected.begin()) << " of "
                      << expected.size();
    }
    ExpectEachSequenceAcknowledgedOnce(printer.model());
    {
        std::lock_guard<std::mutex> hold(g_delivered.lock);
        EXPECT_EQ(printerSide.RepliesSent(), g_delivered.replies.size()) << "replies that reached the client";
        for (const auto& [number, times] : g_delivered.replies)
            EXPECT_EQ(1, times) << "reply " << number;
        EXPECT_EQ(printerSide.AlertsSent(), g_delivered.alerts.size()) << "alerts that reached the client";
        for (const auto& [number, times] : g_delivered.alerts)
            EXPECT_EQ(1, times) << "alert " << number;
        EXPECT_EQ(0, g_delivered.other) << "acknowledgements, busy alerts or fragments that got through";
    }
    // Every alert reached the user once, through its handler.
    std::map<std::string, int> expectedCalls;
    int handlerQueries = 0;
    for (const auto& [group, count] : printerSide.AlertGroups()) {
        for (const AlertKind& kind : kAlertKinds) {
            if (group != kind.name)
                continue;
            for (const std::string& call : kind.calls)
                expectedCalls[call] += count;
            handlerQueries += kind.infoQueries * count;
        }
    }
    EXPECT_EQ(expectedCalls, Tally(ui.Calls()));
    // The printer saw each query once (the handlers' own as well).
    std::map<std::string, int> seen;
    for (const Bytes& c : printer.model().commands())
        ++seen[CommandName(c)];
    EXPECT_EQ(statusQueries, seen["status"]);
    EXPECT_EQ(infoQueries + handlerQueries, seen["info"]);
    EXPECT_EQ(paperQueries, seen["paper"]);
    EXPECT_EQ(jobs, seen["start"]);
    EXPECT_EQ(0, seen["?"]);

    figures.jobs = jobs;
    figures.commands = commands;
    figures.statusQueries = statusQueries;
    figures.infoQueries = infoQueries + handlerQueries;
    figures.paperQueries = paperQueries;
    figures.replies = printerSide.RepliesSent();
    figures.alerts = printerSide.AlertsSent();
    figures.fragmented = printerSide.Fragmented();
    figures.groups = printerSide.AlertGroups();
    figures.advances = printer.model().sequenceAdvances();
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    hostlink::clock::SetTimeDivisor(1);
}

void PrintFigures(const char* chain, const EngineFigures& f, const FaultCounts& faults)
{
    std::string groups;
    for (const auto& [name, count] : f.groups)
        groups += " " + std::to_string(count) + " " + name + ",";
    std::printf("engine stress %s: %ld jobs, %ld job bytes, %ld commands, queries %ld status / %ld information / "
                "%ld paper, %u replies (%ld fragmented), %u alerts (groups:%s), %zu moves to the next sequence "
                "number; faults: %ld rejected, %ld acks lost, %ld wrong sequence, %ld doubled, %ld busy bursts, "
                "%ld early; bytes lost 0 if passed; %.1f s\n",
                chain, f.jobs, f.jobBytes, f.commands, f.statusQueries, f.infoQueries, f.paperQueries, f.replies,
                f.fragmented, f.alerts, groups.c_str(), f.advances, faults.rejected.load(), faults.lost.load(),
                faults.wrong.load(), faults.doubled.load(), faults.busy.load(), faults.early.load(), f.seconds);
}

TEST(EngineStress, UsbChainUnderFaults)
{
    vsdsim::PtyPrinter printer;
    ASSERT_TRUE(printer.ok());
    setenv("USBLP_PORT", printer.devicePath().c_str(), 1);
    FaultCounts faults;
    EngineFigures figures;
    RunEngineUnderFaults("USB", printer, faults, figures);
    unsetenv("USBLP_PORT");
    PrintFigures("USB", figures, faults);
}

TEST(EngineStress, CupsChainUnderFaults)
{
    int output[2];
    int channel[2];
    ASSERT_EQ(0, ::pipe2(output, O_CLOEXEC));
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel));
    LiftAboveStandard(output);
    LiftAboveStandard(channel);
    std::fflush(stdout);
    FaultCounts faults;
    EngineFigures figures;
    {
        DescriptorSwap jobOut(output[1], STDOUT_FILENO);
        DescriptorSwap backChannel(channel[1], 3);
        ASSERT_TRUE(jobOut.ok() && backChannel.ok());
        vsdsim::FdPrinter printer(output[0], channel[0]);
        RunEngineUnderFaults("CUPS", printer, faults, figures);
    }
    PrintFigures("CUPS", figures, faults);
}

}  // namespace
