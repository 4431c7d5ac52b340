// inkcare as delivered (in a private mount namespace over the literal paths,
// or built over a private tree where no namespace can be had) against a
// simulated printer that misbehaves: it rejects or never acknowledges job
// data or the maintenance command of a model without blast files, vanishes
// mid-job or on that command, pauses the job for ever, never reports the
// job done, streams busy alerts, sends stray header bytes before its
// replies, falls silent or stops reading while the user asks the program
// to stop (once or twice), never reports a cancelled job drained, never
// answers or hangs up on the alignment values; and with queue names, PPDs
// and blast files (a FIFO among them) that once made the program refuse a
// valid queue, send a file from outside its folder, hang, or report a job
// done that never happened. Each row says what the user sees, the exit
// status, what the printer received and a generous bound on the time the
// run (or, after a stop request, its end) may take.
#include "tests/maintenance/inkcare/InkcareRun.h"
#include "tests/support/npaprinter/Misbehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sys/stat.h>

namespace {

using namespace inkcare_e2e;
using std::chrono::seconds;
using Holder = std::shared_ptr<void>;

// What reached the printer as job data: the whole blast file, a part of it
// (followed only by flush data), the maintenance command alone, or nothing.
enum class Job { kAll, kPart, kCommand, kNone };
enum class Seen { kNo, kYes, kAny };

const char kAnswers[] = "mode 2\ninput 1\ninput 2\ninput 3\ninput 4\ninput 5\ninput 6\ninput 7\n";

struct Stage {
    vsdsim::PtyPrinter& printer;
    fs::path package;  // the package folder of the private tree
    fs::path ppdDir;
};

struct Row {
    const char* name;
    Lines args;
    const char* blastFile;  // in the package's etc folder; none: no blast file
    std::size_t blastSize;
    // Scripts the printer and prepares files; what it returns lives for the run.
    std::function<Holder(Stage&)> setup;
    // When set, the run gets a stop request (stopSignal) half a second after
    // this holds; from then on the printer reports, as a real one does, that
    // the cancelled job has been drained.
    std::function<bool(vsdsim::PtyPrinter&)> stopWhen;
    Lines ui;      // what the user interface showed, in order
    bool uiExact;  // else only its first and last lines
    Job job;
    Seen endOfJob;  // the end-of-job command reached the printer
    seconds bound;  // the whole run, or from the stop request to the end
    // The stand-in user's answers; mode 1 only tells the user of a pause,
    // mode 2 asks whether to cancel (and the stand-in answers yes).
    const char* uiScript = kAnswers;
    // After the stop request the printer reports the cancelled job drained
    // (a real one does), or never does.
    bool reportsDrain = true;
    // When not 0, a second stop request follows the first after this long;
    // the bound then counts from the second.
    std::chrono::milliseconds secondStop{0};
    // What Run answers: the exit status, or -1 for a run a signal ended.
    int status = 0;
    // The signal of the stop requests.
    int stopSignal = SIGTERM;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

const Bytes kJobsId = {0x05, 0x02};

bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

Holder Scripts(vsdsim::PtyPrinter& printer, vsdsim::NpaPrinterModel::AckScript acks,
               vsdsim::NpaPrinterModel::CommandScript commands = &printerscript::HealthyReplies)
{
    if (acks)
        printer.model().setAckScript(std::move(acks));
    printer.model().setCommandScript(std::move(commands));
    return nullptr;
}

class MisbehavingPrinter : public InkcareRunBase, public ::testing::WithParamInterface<Row> {
protected:
    std::string NamespacedTree() const override { return "e2e-ns-misbehaving"; }
    void SetUp() override { SetUpRun(MountNamespacesWork() ? Paths::kMountNamespace : Paths::kTestBuild); }
};

TEST_P(MisbehavingPrinter, TheUserLearnsWhatHappened)
{
    const Row& row = GetParam();
    if (row.blastFile)
        WriteBlast(row.blastFile, row.blastSize);
    Stage stage{printer, root / "usr/derivazuv/k4tide", root / "etc/cups/ppd"};
    Holder held = row.setup ? row.setup(stage) : nullptr;
    std::atomic<bool> stopped{false};
    std::chrono::steady_clock::time_point stopAt{};
    std::chrono::steady_clock::time_point firstStopAt{};
    std::function<void(pid_t)> watcher;
    if (row.stopWhen) {
        watcher = [&](pid_t child) {
            while (!stopWatcher && !row.stopWhen(printer))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (stopWatcher)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            stopAt = std::chrono::steady_clock::now();
            stopped = true;
            kill(child, row.stopSignal);
            const auto secondAt = stopAt + row.secondStop;
            bool second = row.secondStop.count() == 0;
            while (!stopWatcher) {
                if (!second && std::chrono::steady_clock::now() >= secondAt) {
                    second = true;
                    firstStopAt = stopAt;
                    stopAt = std::chrono::steady_clock::now();
                    kill(child, row.stopSignal);
                }
                if (row.reportsDrain)
                    printer.model().sendToHost(printerscript::DrainedAlert());
                std::this_thread::sleep_for(std::chrono::milliseconds(row.secondStop.count() ? 20 : 100));
            }
        };
    }
    const auto started = std::chrono::steady_clock::now();
    const int status = Run(row.args, row.uiScript, watcher, seconds(300));
    const auto ended = started + lastRunTook;
    EXPECT_EQ(status, row.status);
    if (row.stopWhen) {
        ASSERT_TRUE(stopped.load()) << "the run ended before the stop request";
        const auto stopToEnd = std::chrono::duration_cast<std::chrono::milliseconds>(ended - stopAt);
        if (row.secondStop.count()) {
            ASSERT_NE(firstStopAt, std::chrono::steady_clock::time_point{}) << "the run ended before the second stop";
            std::cout << "[ stop to end ] " << row.name << ": "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(ended - firstStopAt).count()
                      << " ms from the first, ";
        } else {
            std::cout << "[ stop to end ] " << row.name << ": ";
        }
        std::cout << stopToEnd.count() << " ms\n";
        EXPECT_LT(stopToEnd.count(), std::chrono::milliseconds(row.bound).count())
            << "ms: the stop request did not end the run";
    } else {
        EXPECT_LT(lastRunTook, row.bound);
    }

    const Lines ui = fs::exists(root / "ui.log") ? Ui() : Lines();
    if (row.uiExact) {
        EXPECT_EQ(ui, row.ui);
    } else {
        ASSERT_FALSE(ui.empty());
        EXPECT_EQ(ui.front(), row.ui.front());
        EXPECT_EQ(ui.back(), row.ui.back());
    }
    // No values are asked for or sent after a pattern that was not printed;
    // values asked for are sent.
    if (Has(row.ui, "ShowMessage 71 0")) {
        EXPECT_TRUE(Has(Commands(), "setcache"));
    } else if (row.ui.size() >= 2 && row.ui.back() == "ShowMessage 87 0") {
        for (const std::string& line : ui)
            EXPECT_EQ(line.rfind("ReadInput", 0), std::string::npos) << line;
        EXPECT_FALSE(Has(Commands(), "setcache"));
    }

    const Bytes job = printer.model().jobStream();
    switch (row.job) {
    case Job::kAll:
        EXPECT_EQ(job, blast);
        break;
    case Job::kPart: {
        // A part of the blast file, and after it at most the zeros of the
        // flush that cancels the job.
        const std::size_t common =
            static_cast<std::size_t>(std::mismatch(job.begin(), job.begin() + std::min(job.size(), blast.size()),
                                                   blast.begin())
                                         .first -
                                     job.begin());
        EXPECT_LT(common, blast.size());
        EXPECT_TRUE(std::all_of(job.begin() + common, job.end(), [](unsigned char b) { return b == 0; }));
        break;
    }
    case Job::kCommand: {
        // Alignment sends command byte 00, cleaning 01; a packet the
        // printer kept is kept once, however often it was sent.
        const unsigned char kind = row.args.front() == "-a" ? 0x00 : 0x01;
        EXPECT_EQ(job, (Bytes{0x1B, 0x2A, 0x05, 0x20, kind, 0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC}));
        break;
    }
    case Job::kNone:
        EXPECT_TRUE(job.empty()) << job.size() << " bytes reached the printer";
        break;
    }
    if (row.endOfJob != Seen::kAny) {
        EXPECT_EQ(Has(Commands(), "end"), row.endOfJob == Seen::kYes);
    }
}

Holder Ppd(Stage& stage, const std::string& queue, const std::string& prefix)
{
    std::string ppd = kPpd;
    ppd.replace(ppd.find("*ModelPrefix: \"Z515\""), std::string("*ModelPrefix: \"Z515\"").size(),
                "*ModelPrefix: \"" + prefix + "\"");
    WriteFile(stage.ppdDir / (queue + ".ppd"), ppd);
    return nullptr;
}

// The ink levels asked for while the printer sends a cut-off header just
// before its reply: the levels are shown all the same.
Row InkLevelsAfterNoise(const char* name, Bytes noise)
{
    return Row{name, {"-i", "-x", "-d", "Office"}, nullptr, 0,
               [noise](Stage& s) {
                   return Scripts(s.printer, nullptr,
                                  vsdsim::NoiseBeforeReplies(&printerscript::HealthyReplies, noise, 3));
               },
               nullptr, {"SetUIMode 0", "ShowMessage 93 0", "ShowValue 59 6 100", "ShowValue 62 6 90"}, true,
               Job::kNone, Seen::kNo, seconds(60)};
}

// Whether the printer has received the command of this name (at least
// `times` times).
bool Received(vsdsim::PtyPrinter& p, const std::string& name, long times = 1)
{
    long count = 0;
    for (const Bytes& c : p.model().commands())
        count += printerscript::CommandName(c) == name;
    return count >= times;
}

// The healthy printer's answers until the named command, then silence.
Holder SilentFrom(Stage& s, const std::string& name)
{
    return Scripts(s.printer, nullptr,
                   vsdsim::FallSilentAt(&printerscript::HealthyReplies, printerscript::IdBytes().at(name)));
}

// A FIFO where the blast file is looked for: opening it for reading would
// wait for a writer that never comes.
Holder FifoAt(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
    return nullptr;
}

const Lines kCleaned = {"ShowMessage 88 0", "ShowMessage 89 0"};
const Lines kCleaningFailed = {"ShowMessage 88 0", "ShowMessage 90 0"};
const Lines kAlignmentFailed = {"ShowMessage 82 0", "ShowMessage 87 0"};
// The pattern printed and every value asked for, then the values not taken.
const Lines kValuesNotTaken = {"ShowMessage 82 0",     "ShowMessage 71 0",     "ReadInput 75 -> 1",
                               "ReadInput 76 -> 2",    "ReadInput 77 -> 3",    "ReadInput 78 -> 4",
                               "ReadInput 79 -> 5",    "ReadInput 80 -> 6",    "ReadInput 81 -> 7",
                               "ShowMessage 87 0"};
const Lines kClean = {"-c", "-d", "Office"};
const Lines kAlign = {"-a", "-d", "Office"};

INSTANTIATE_TEST_SUITE_P(
    Rows, MisbehavingPrinter,
    ::testing::Values(
        Row{"RejectsEveryPacketWhileCleaning", kClean, "Z515cln.out", 5000,
            [](Stage& s) { return Scripts(s.printer, vsdsim::RejectEverything()); }, nullptr, kCleaningFailed, true,
            Job::kNone, Seen::kNo, seconds(90)},
        Row{"RejectsEveryPacketWhileAligning", {"-a", "-d", "Office"}, "Z515algn.out", 3000,
            [](Stage& s) { return Scripts(s.printer, vsdsim::RejectEverything()); }, nullptr, kAlignmentFailed, true,
            Job::kNone, Seen::kNo, seconds(90)},
        Row{"VanishesMidCleaning", kClean, "Z515cln.out", 2048 * 20,
            [](Stage& s) {
                return Holder(std::make_shared<vsdsim::VanishAfter>(s.printer, 2048, std::chrono::seconds(60)));
            },
            nullptr, kCleaningFailed, true, Job::kPart, Seen::kNo, seconds(120)},
        Row{"NeverAcknowledges", kClean, "Z515cln.out", 5000,
            [](Stage& s) { return Scripts(s.printer, vsdsim::NeverAcknowledge()); }, nullptr, kCleaningFailed, true,
            Job::kPart, Seen::kNo, seconds(240)},
        Row{"StrayStartByteBeforeReplies", kClean, "Z515cln.out", 5000,
            [](Stage& s) {
                return Scripts(s.printer, nullptr, vsdsim::NoiseBeforeReplies(&printerscript::HealthyReplies, {0xA5}, 3));
            },
            nullptr, kCleaned, true, Job::kAll, Seen::kYes, seconds(90)},
        Row{"HeaderBeyondAnyPacketBeforeReplies", kClean, "Z515cln.out", 5000,
            [](Stage& s) {
                return Scripts(s.printer, nullptr,
                               vsdsim::NoiseBeforeReplies(&printerscript::HealthyReplies, {0xA5, 0xFF, 0xFF}, 3));
            },
            nullptr, kCleaned, true, Job::kAll, Seen::kYes, seconds(90)},
        InkLevelsAfterNoise("InkLevelsAfterAHeaderCutAfterItsLength", {0xA5, 0x00}),
        InkLevelsAfterNoise("InkLevelsAfterAHeaderOf67BytesCut", {0xA5, 0x00, 0x40}),
        InkLevelsAfterNoise("InkLevelsAfterAHeaderOfTheLongestPacketCut", {0xA5, 0x7F, 0xF0}),
        InkLevelsAfterNoise("InkLevelsAfterThreeStrayStartBytes", {0xA5, 0xA5, 0xA5}),
        Row{"PausesTheJobForEverThenAStopRequest", kClean, "Z515cln.out", 2048 * 40, nullptr,
            [](vsdsim::PtyPrinter& p) {
                if (!p.model().waitForJobBytes(2048, std::chrono::milliseconds(10)))
                    return false;
                // The printer asks the host to hold the job back, and never
                // lets it go on.
                p.model().sendToHost(printerscript::DeviceStatusAlert(printerscript::StatusPayload(0x8001)));
                std::this_thread::sleep_for(std::chrono::seconds(1));
                return true;
            },
            {"ShowMessage 88 0", "ShowMessage 22 0", "ShowMessage 90 0"}, true, Job::kPart, Seen::kAny, seconds(20),
            "mode 1\n"},
        Row{"NeverReportsTheJobDoneThenAStopRequest", kClean, "Z515cln.out", 5000,
            [](Stage& s) {
                return Scripts(s.printer, nullptr,
                               vsdsim::ReplacePayload(&printerscript::HealthyReplies, kJobsId, {0, 0}));
            },
            [](vsdsim::PtyPrinter& p) {
                Lines names;
                for (const Bytes& c : p.model().commands())
                    names.push_back(printerscript::CommandName(c));
                return std::count(names.begin(), names.end(), "jobs") >= 2;
            },
            kCleaningFailed, true, Job::kAll, Seen::kYes, seconds(20)},
        Row{"StreamsBusyAlertsThenAStopRequest", kClean, "Z515cln.out", 5000,
            [](Stage& s) {
                Scripts(s.printer, vsdsim::NeverAcknowledge());
                return Holder(std::make_shared<vsdsim::BusyStream>(s.printer.model(), std::chrono::milliseconds(300)));
            },
            [](vsdsim::PtyPrinter& p) { return p.model().waitForJobBytes(1, std::chrono::milliseconds(10)); },
            kCleaningFailed, true, Job::kPart, Seen::kAny, seconds(20)},
        Row{"BlastFileIsADirectory", kClean, nullptr, 0,
            [](Stage& s) {
                fs::create_directories(s.package / "etc/Z515cln.out");
                return Holder();
            },
            nullptr, kCleaningFailed, true, Job::kNone, Seen::kAny, seconds(90)},
        Row{"ModelPrefixLeadsOutOfThePackage", kClean, nullptr, 0,
            [](Stage& s) {
                // A readable file where "../secret-" would lead.
                WriteFile(s.package / "secret-cln.out", "not printer data");
                return Ppd(s, "Office", "../secret-");
            },
            nullptr, {}, true, Job::kNone, Seen::kNo, seconds(60)},
        Row{"QueueNameWithBrackets", {"-s", "-d", "HP(1)"}, nullptr, 0,
            [](Stage& s) { return Ppd(s, "HP(1)", "Z515"); }, nullptr, {"ShowMessage 66 0"}, true, Job::kNone,
            Seen::kNo, seconds(60)},
        Row{"QueueNameWithShellCharacters", {"-s", "-d", "R&D;x$[2]*~"}, nullptr, 0,
            [](Stage& s) { return Ppd(s, "R&D;x$[2]*~", "Z515"); }, nullptr, {"ShowMessage 66 0"}, true, Job::kNone,
            Seen::kNo, seconds(60)},
        // A model without blast files: the maintenance command is what
        // the printer must take.
        Row{"NeverAcknowledgesTheCleaningCommand", kClean, nullptr, 0,
            [](Stage& s) { return Scripts(s.printer, vsdsim::NeverAcknowledge()); }, nullptr, kCleaningFailed, true,
            Job::kCommand, Seen::kAny, seconds(120)},
        Row{"RejectsTheCleaningCommand", kClean, nullptr, 0,
            [](Stage& s) { return Scripts(s.printer, vsdsim::RejectEverything()); }, nullptr, kCleaningFailed, true,
            Job::kNone, Seen::kAny, seconds(90)},
        Row{"HangsUpOnTheCleaningCommand", kClean, nullptr, 0,
            [](Stage& s) {
                Scripts(s.printer, vsdsim::NeverAcknowledge());
                return Holder(std::make_shared<vsdsim::VanishAfter>(s.printer, 1, std::chrono::seconds(60)));
            },
            nullptr, kCleaningFailed, true, Job::kCommand, Seen::kNo, seconds(120)},
        Row{"NeverAcknowledgesTheAlignmentCommand", kAlign, nullptr, 0,
            [](Stage& s) { return Scripts(s.printer, vsdsim::NeverAcknowledge()); }, nullptr, kAlignmentFailed, true,
            Job::kCommand, Seen::kAny, seconds(120)},
        Row{"RejectsTheAlignmentCommand", kAlign, nullptr, 0,
            [](Stage& s) { return Scripts(s.printer, vsdsim::RejectEverything()); }, nullptr, kAlignmentFailed, true,
            Job::kNone, Seen::kAny, seconds(90)},
        Row{"HangsUpOnTheAlignmentCommand", kAlign, nullptr, 0,
            [](Stage& s) {
                Scripts(s.printer, vsdsim::NeverAcknowledge());
                return Holder(std::make_shared<vsdsim::VanishAfter>(s.printer, 1, std::chrono::seconds(60)));
            },
            nullptr, kAlignmentFailed, true, Job::kCommand, Seen::kNo, seconds(120)},
        Row{"StopWhileTheCleaningCommandIsNotAcknowledged", kClean, nullptr, 0,
            [](Stage& s) { return Scripts(s.printer, vsdsim::NeverAcknowledge()); },
            [](vsdsim::PtyPrinter& p) { return p.model().waitForJobBytes(1, std::chrono::milliseconds(10)); },
            kCleaningFailed, true, Job::kCommand, Seen::kAny, seconds(8)},
        // A stop request while the printer does not answer: every wait
        // for it ends at its next poll and the job is cancelled (the end
        // of the job and the unregistration still go out and wait one poll
        // each). Waiting out the printer instead takes 13-25 s from the
        // stop, except for the ink levels, whose one query leaves about
        // 4.5 s: that row alone needs the tight bound. The others leave
        // room for a loaded machine and the sanitizers' slower exit.
        Row{"StopDuringThePowerOnQuery", kClean, "Z515cln.out", 5000,
            [](Stage& s) { return SilentFrom(s, "power"); },
            [](vsdsim::PtyPrinter& p) { return Received(p, "power"); }, {"ShowMessage 90 0"}, true, Job::kNone,
            Seen::kNo, seconds(8)},
        Row{"StopDuringTheInkLevelQuery", {"-i", "-d", "Office"}, nullptr, 0,
            [](Stage& s) { return SilentFrom(s, "info"); },
            [](vsdsim::PtyPrinter& p) { return Received(p, "info"); },
            {"ShowMessage 93 0", "ShowMessage 61 0", "ShowMessage 65 0"}, true, Job::kNone, Seen::kNo, seconds(3)},
        Row{"StopDuringTheConnectionRecheck", kClean, "Z515cln.out", 5000,
            [](Stage& s) { return SilentFrom(s, "info"); },
            [](vsdsim::PtyPrinter& p) { return Received(p, "info", 2); }, {"ShowMessage 90 0"}, true, Job::kNone,
            Seen::kNo, seconds(8)},
        Row{"StopDuringTheEndOfJobQuery", kClean, "Z515cln.out", 5000,
            [](Stage& s) { return SilentFrom(s, "end"); },
            [](vsdsim::PtyPrinter& p) { return Received(p, "end"); }, kCleaningFailed, true, Job::kAll, Seen::kYes,
            seconds(8)},
        Row{"StopWhenThePrinterStopsReadingMidJob", kClean, "Z515cln.out", 2048 * 200,
            [](Stage& s) {
                return Holder(std::make_shared<vsdsim::StopReadingAfter>(s.printer, 4096, std::chrono::seconds(60)));
            },
            [](vsdsim::PtyPrinter& p) { return p.inputHeld(); }, kCleaningFailed, true, Job::kPart, Seen::kAny,
            seconds(8)},
        // The stop request comes while the cancelled job is flushed to a
        // printer that takes the flush data but never reports it drained:
        // the flush ends about 2 s after the stop, and a second stop
        // request ends the program there and then.
        Row{"StopWhileThePrinterNeverReportsTheDrain", kClean, "Z515cln.out", 2048 * 200, nullptr,
            [](vsdsim::PtyPrinter& p) { return p.model().waitForJobBytes(4096, std::chrono::milliseconds(10)); },
            kCleaningFailed, true, Job::kPart, Seen::kAny, seconds(8), kAnswers, false},
        Row{"ASecondStopRequestWhileThePrinterNeverReportsTheDrain", kClean, "Z515cln.out", 2048 * 200, nullptr,
            [](vsdsim::PtyPrinter& p) { return p.model().waitForJobBytes(4096, std::chrono::milliseconds(10)); },
            {"ShowMessage 88 0"}, true, Job::kPart, Seen::kAny, seconds(1), kAnswers, false,
            std::chrono::milliseconds(300), -1},
        // A closing terminal hangs up twice in quick succession: the job is
        // still cancelled and ended in good order, and the user told.
        Row{"TwoHangupsWhileThePrinterNeverReportsTheDrain", kClean, "Z515cln.out", 2048 * 200, nullptr,
            [](vsdsim::PtyPrinter& p) { return p.model().waitForJobBytes(4096, std::chrono::milliseconds(10)); },
            kCleaningFailed, true, Job::kPart, Seen::kAny, seconds(8), kAnswers, false,
            std::chrono::milliseconds(20), 0, SIGHUP},
        // The alignment values the user entered must reach the printer: a
        // printer that never answers the values command, or hangs up on
        // it, did not take them.
        Row{"NeverAnswersTheAlignmentValues", kAlign, nullptr, 0, [](Stage& s) { return SilentFrom(s, "setcache"); },
            nullptr, kValuesNotTaken, true, Job::kCommand, Seen::kYes, seconds(60)},
        Row{"HangsUpOnTheAlignmentValues", kAlign, nullptr, 0,
            [](Stage& s) {
                SilentFrom(s, "setcache");
                return Holder(std::make_shared<vsdsim::VanishAtCommand>(
                    s.printer, printerscript::IdBytes().at("setcache"), std::chrono::seconds(60)));
            },
            nullptr, kValuesNotTaken, true, Job::kCommand, Seen::kYes, seconds(60)},
        Row{"StopWhileTheAlignmentValuesAreNotAnswered", kAlign, nullptr, 0,
            [](Stage& s) { return SilentFrom(s, "setcache"); },
            [](vsdsim::PtyPrinter& p) {
                // The stop comes half a second after this, within the
                // values command's wait of 5 s.
                return Received(p, "setcache");
            },
            kValuesNotTaken, true, Job::kCommand, Seen::kYes, seconds(3)},
        // Nothing is read from a blast file that is no regular file.
        Row{"CleaningBlastFileIsAFifo", kClean, nullptr, 0,
            [](Stage& s) { return FifoAt(s.package / "etc/Z515cln.out"); }, nullptr, kCleaningFailed, true,
            Job::kNone, Seen::kAny, seconds(60)},
        Row{"AlignmentBlastFileIsAFifo", kAlign, nullptr, 0,
            [](Stage& s) { return FifoAt(s.package / "etc/Z515algn.out"); }, nullptr, kAlignmentFailed, true,
            Job::kNone, Seen::kAny, seconds(60)}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
