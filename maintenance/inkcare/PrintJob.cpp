// Alignment, cleaning and test-page tasks: see PrintJob.h.
#include "maintenance/inkcare/PrintJob.h"

#include "maintenance/PackagePaths.h"
#include "maintenance/devstat/IPrintEngine.h"
#include "maintenance/devstat/PrinterDictionary.h"
#include "maintenance/devstat/UserIO.h"
#include "maintenance/inkcare/CommandLine.h"
#include "maintenance/inkcare/InfoTasks.h"
#include "maintenance/inkcare/InkcarePaths.h"
#include "maintenance/inkcare/Messages.h"
#include "maintenance/inkcare/SystemCommand.h"
#include "maintenance/inkcare/SystemManager.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string EtcDir()
{
    return std::string(maintenance::kInstallRoot) + maintenance::kPackageName + maintenance::kEtcDir;
}

void SleepFor(std::chrono::milliseconds pause)
{
    std::this_thread::sleep_for(pause);
}

const char* const kAlignmentFiles[5] = {"kaln.out", "caln.out", "algn.out", "phal.out", nullptr};
const char* const kCleaningFiles[5] = {"kcln.out", "ccln.out", "cln.out", "phcl.out", nullptr};

constexpr auto kSlowChunkPause = std::chrono::milliseconds(120);
constexpr auto kFastChunkPause = std::chrono::milliseconds(50);

}  // namespace

// --- PrintJob ----------------------------------------------------------------

void PrintJob::Show(int message)
{
    if (m_ui)
        m_ui->ShowMessage(message, 0);
}

int PrintJob::InitJob()
{
    if (!m_engine)
        return kNotPossible;
    if (m_engine->PrePrint() != 0)
        return kNotPossible;
    return m_engine->StartJob() == 0 ? kDone : kNotPossible;
}

void PrintJob::DisplayPrinterInfo()
{
    CommandLine* commandLine = CommandLine::GetInstance();
    if (!commandLine || commandLine->GetMode() != CommandLine::UI_NONINTERACTIVE)
        return;
    PrinterInfo info(m_dictionary, m_engine, m_ui);
    info.PerformTask();
}

// --- BlastJob ----------------------------------------------------------------

void (*BlastJob::s_pause)(std::chrono::milliseconds) = &SleepFor;

BlastJob::BlastJob(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui, unsigned char commandByte)
    : PrintJob(dictionary, engine, ui),
      m_command{0x1B, 0x2A, 0x05, 0x20, commandByte, 0x1B, 0x2A, 0x82, 0x00, 0x00, 0x00, 0x00, 0xAC}
{
}

int BlastJob::GetInkset()
{
    int slot1 = 0;
    int slot2 = 0;
    // A slot that cannot be read holds no known cartridge.
    if (!m_dictionary || m_dictionary->FetchInt(5, &slot1) != 0)
        slot1 = 0;
    if (!m_dictionary || m_dictionary->FetchInt(16, &slot2) != 0)
        slot2 = 0;
    const unsigned kind1 = static_cast<unsigned>(slot1) >> 4;
    const unsigned kind2 = static_cast<unsigned>(slot2) >> 4;
    if (kind1 == 0x5)
        m_inkset = kind2 == 0x3 ? kBlackAndColour : kind2 == 0x7 ? kPhotoAndColour : kColourOnly;
    else
        m_inkset = kind2 == 0x3 ? kBlackOnly : kNoInkSet;
    return m_inkset;
}

int BlastJob::SetBlastFileFrom(const char* const fileNames[5])
{
    SystemManager* manager = SystemManager::GetInstance();
    if (!manager)
        return kNotPossible;
    const int inkset = GetInkset();
    if (inkset < 0 || inkset >= kNoInkSet || !fileNames[inkset])
        return kNotPossible;
    m_blastFile = EtcDir() + manager->GetPrefix() + fileNames[inkset];
    return kDone;
}

bool BlastJob::BlastFileExist() const
{
    struct stat info;
    return !m_blastFile.empty() && stat(m_blastFile.c_str(), &info) == 0;
}

int BlastJob::Print()
{
    return BlastFileExist() ? SendFile() : SendCmd();
}

namespace {

// Opens the blast file for reading when it is a regular file. The open does
// not block: a FIFO (or a device) at the path would otherwise hold it until
// something writes to the other end, and no stop request could end it.
// Nothing but a regular file holds printer data.
std::FILE* OpenBlastFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file)
        close(fd);
    return file;
}

}  // namespace

int BlastJob::SendFile()
{
    std::FILE* file = OpenBlastFile(m_blastFile);
    if (!file || !m_engine) {
        if (file)
            std::fclose(file);
        // The job that InitJob opened is ended on every path. A blast file
        // that exists but cannot be opened, or is no regular file, sent
        // nothing: that is a failure, not an empty file.
        if (m_engine)
            m_engine->EndJob();
        return m_engine ? kFailed : kDone;
    }
    int result = kDone;
    unsigned char chunk[kChunkSize];
    for (int index = 0;; ++index) {
        if (SystemManager::_isSigTerm.load()) {
            SystemManager::ForwardStopRequest();
            result = kFailed;
            m_engine->CancelJob();
            break;
        }
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) {
            // A read that failed (a directory, an unreadable file) is no end
            // of file: the printer got part of the job at most.
            if (std::ferror(file)) {
                result = kFailed;
                m_engine->CancelJob();
            }
            break;
        }
        // Data the engine could not deliver ends the stream as a failure.
        if (m_engine->SendPrintData(chunk, static_cast<int>(got)) != 0 || m_engine->GetCurrentState() == 2) {
            result = kFailed;
            break;
        }
        s_pause(index < kSlowChunks ? kSlowChunkPause : kFastChunkPause);
    }
    m_engine->EndJob();
    std::fclose(file);
    // A job that could not be ended (its data never reached the printer)
    // is left cancelled by the engine.
    if (m_engine->GetCurrentState() == 2)
        result = kFailed;
    return result;
}

int BlastJob::SendCmd()
{
    if (!m_engine) {
        std::printf("Failed to get valid print engine ");
        std::fflush(stdout);
        return kNotPossible;
    }
    // A command the printer did not take (never acknowledged, rejected, the
    // printer gone, or the wait for it ended by a stop request) did nothing:
    // the job is cancelled, as for job data that was not delivered, rather
    // than ended as if the printer had it.
    const bool taken = m_engine->SendESCData(m_command, sizeof m_command) == IPrintEngine::PE_SUCCESS;
    if (!taken)
        m_engine->CancelJob();
    m_engine->EndJob();
    // A job the engine left cancelled (a stop request, an error the user
    // cancelled) did not do its work either.
    if (!taken || m_engine->GetCurrentState() == 2 || m_engine->HasAlignFailedAlert())
        return kFailed;
    return kDone;
}

// --- Alignment ---------------------------------------------------------------

int AlignmentJob::SetBlastFile()
{
    int result = SetBlastFileFrom(kAlignmentFiles);
    m_alignmentInkset = m_inkset;
    return result;
}

void AlignmentJob::PerformTask()
{
    Show(inkcare::msg::kAlignmentNotAvailable);
}

void ScanbackAlignment::PerformTask()
{
    Show(inkcare::msg::kScanbackAlignment);
}

namespace {

struct PromptRow {
    int message;
    unsigned limit;
};

// The prompts of each ink set, in order.
const std::vector<PromptRow> kPrompts[4] = {
    {{75, 20}, {76, 10}},
    {{75, 20}, {76, 20}, {77, 10}},
    {{75, 20}, {76, 20}, {77, 10}, {78, 20}, {79, 10}, {80, 14}, {81, 14}},
    {{75, 20}, {76, 20}, {77, 10}, {78, 20}, {79, 20}, {80, 14}, {81, 20}},
};

// A non-empty text of the digits 0-9 whose value fits an int and is at most
// the limit.
bool ParseAnswer(const char* text, unsigned limit, unsigned& value)
{
    std::size_t length = strnlen(text, UserIO::kInputBufferSize);
    if (length == 0)
        return false;
    unsigned long long v = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
        if (v > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            return false;
    }
    if (v > limit)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

void PutTriplet(std::string& list, int id, int value)
{
    list += static_cast<char>((id >> 8) & 0xFF);
    list += static_cast<char>(id & 0xFF);
    list += static_cast<char>(1);
    list += static_cast<char>(value & 0xFF);
}

}  // namespace

bool ManualAlignment::Prompt(int message, unsigned limit, unsigned& value)
{
    char answer[UserIO::kInputBufferSize];
    for (;;) {
        std::memset(answer, 0, sizeof answer);
        m_ui->ReadInput(message, answer);
        answer[sizeof answer - 1] = '\0';
        if (ParseAnswer(answer, limit, value))
            return true;
        Show(inkcare::msg::kAlignmentBadValue);
        // The user interface reads the process's standard input: once that
        // has ended no valid answer can come, and asking again would never
        // stop.
        if (std::feof(stdin))
            return false;
    }
}

std::string ManualAlignment::ValuesList(int inkset, const unsigned answers[7])
{
    auto a = [answers](int prompt) { return static_cast<int>(answers[prompt - 75]); };
    struct Triplet {
        int id;
        int value;
    };
    Triplet triplets[8] = {};
    std::size_t count = 0;
    auto add = [&](int id, int value) { triplets[count++] = {id, value}; };
    switch (inkset) {
    case kBlackOnly:
        add(0x0304, a(75) * 4);
        add(0x0302, a(76) * 8);
        break;
    case kColourOnly:
        add(0x0303, a(77) * 8);
        add(0x0305, a(75) * 4);
        add(0x0307, a(76) * 4);
        break;
    case kBlackAndColour:
        add(0x0303, a(77) * 8);
        add(0x0305, a(75) * 4);
        add(0x0307, a(76) * 4);
        add(0x0302, a(79) * 8);
        add(0x0304, a(78) * 4);
        add(0x0300, a(80) * 8 + 56);
        add(0x0301, a(81) * 8 + 56);
        break;
    case kPhotoAndColour:
        add(0x0303, a(77) * 8);
        add(0x0305, a(75) * 4);
        add(0x0307, a(76) * 4);
        add(0x0327, a(78) * 4);
        add(0x0328, a(79) * 4);
        add(0x032A, 56);
        add(0x0320, a(81) * 8 + 32);
        add(0x0321, a(80) * 8 + 56);
        break;
    default:
        return std::string();
    }
    std::string list;
    list += static_cast<char>((count >> 8) & 0xFF);
    list += static_cast<char>(count & 0xFF);
    for (std::size_t i = 0; i < count; ++i)
        PutTriplet(list, triplets[i].id, triplets[i].value);
    return list;
}

void ManualAlignment::PerformTask()
{
    if (InitJob() != kDone) {
        Show(inkcare::msg::kAlignmentFailed);
        return;
    }
    if (SetBlastFile() != kDone) {
        // The job InitJob opened is ended before giving up.
        m_engine->EndJob();
        Show(inkcare::msg::kNoBlastFile);
        return;
    }
    DisplayPrinterInfo();
    Show(inkcare::msg::kAlignmentPrinting);
    if (Print() != kDone) {
        Show(inkcare::msg::kAlignmentFailed);
        return;
    }
    if (!m_ui || m_alignmentInkset < 0 || m_alignmentInkset >= kNoInkSet)
        return;
    Show(inkcare::msg::kAlignmentEnterValues);
    const std::vector<PromptRow>& prompts = kPrompts[m_alignmentInkset];
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        if (!Prompt(prompts[i].message, prompts[i].limit, m_values[i])) {
            Show(inkcare::msg::kAlignmentFailed);
            return;
        }
    }
    std::string list = ValuesList(m_alignmentInkset, m_values);
    // Values the printer did not take (no answer, the printer gone, or the
    // engine not idle to send them) leave the old alignment in place.
    if (m_engine->SetCacheData(reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size())) !=
        IPrintEngine::PE_SUCCESS) {
        Show(inkcare::msg::kAlignmentFailed);
        return;
    }
    Show(inkcare::msg::kAlignmentDone);
}

// --- Cleaning ----------------------------------------------------------------

int CleanJob::SetBlastFile()
{
    return SetBlastFileFrom(kCleaningFiles);
}

void CleanJob::PerformTask()
{
    if (InitJob() != kDone) {
        Show(inkcare::msg::kCleaningFailed);
        return;
    }
    if (SetBlastFile() != kDone) {
        m_engine->EndJob();
        Show(inkcare::msg::kNoBlastFile);
        return;
    }
    DisplayPrinterInfo();
    Show(inkcare::msg::kCleaning);
    m_engine->SetFlushOnCancel(false);
    Show(Print() == kDone ? inkcare::msg::kCleaningDone : inkcare::msg::kCleaningFailed);
    m_engine->SetFlushOnCancel(true);
}

// --- Test page ---------------------------------------------------------------

TestPage::TestPage(PrinterDictionary* dictionary, IPrintEngine* engine, UserIO* ui)
    : PrintJob(dictionary, engine, ui), m_file(EtcDir() + "testpage.pdf")
{
}

int TestPage::Print()
{
    CommandLine* commandLine = CommandLine::GetInstance();
    if (!commandLine || m_file.empty())
        return kNotPossible;
    std::string output;
    const std::vector<std::string> argv = {inkcare::kLpCommand, "-d", commandLine->GetDestination(), m_file};
    int exitStatus = -1;
    if (SystemCommand::Execute(argv, output, SystemCommand::Streams::kBothOutputs, &exitStatus) !=
        SystemCommand::kOk)
        return kNotPossible;
    // lp ends with a non-zero status whenever it did not queue the page (an
    // unknown queue, a missing or unreadable file, no scheduler): reporting
    // the page as printed then would be false.
    if (exitStatus != 0)
        return kNotPossible;
    return output.find("not accepting jobs") != std::string::npos ? kNotPossible : kDone;
}

void TestPage::PerformTask()
{
    Show(Print() == kDone ? inkcare::msg::kTestPagePrinted : inkcare::msg::kTestPageFailed);
}
