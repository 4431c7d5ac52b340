// The maintenance program's run: see SystemManager.h.
#include "maintenance/inkcare/SystemManager.h"

#include "maintenance/PackagePaths.h"
#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/IPrintEngine.h"
#include "maintenance/devstat/PrinterDictionary.h"
#include "maintenance/devstat/UserIO.h"
#include "maintenance/inkcare/CommandLine.h"
#include "maintenance/inkcare/DLClassLoader.h"
#include "maintenance/inkcare/InkcarePaths.h"
#include "maintenance/inkcare/MaintenanceTask.h"
#include "maintenance/inkcare/PPDFile.h"
#include "maintenance/inkcare/SystemCommand.h"
#include "maintenance/inkcare/TaskFactory.h"
#include "maintenance/inkcare/UsbPrinterNumber.h"
#include "transport/interface/CommTransport.h"
#include "transport/interface/SharedEnvironment.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

SystemManager* SystemManager::s_instance = nullptr;
std::atomic<bool> SystemManager::_isSigTerm{false};

namespace {

constexpr int kModelPrefixKey = 124;
const char kNotCommunicating[] =
    "This option is not available because the printer is currently not communicating or busy.";

std::string PackageDir()
{
    return std::string(maintenance::kInstallRoot) + maintenance::kPackageName;
}

}  // namespace

std::atomic<void (*)()> SystemManager::s_transportStop{nullptr};

void SystemManager::OnStopSignal(int)
{
    _isSigTerm.store(true);
    // The transport's waits (acknowledgements, busy printers, queued job
    // data) end on it; the function only sets a lock-free flag.
    if (void (*stop)() = s_transportStop.load())
        stop();
    // The first request ends the task in good order (the job cancelled and
    // flushed for a short while); a second interrupt or termination request
    // ends the program at once. A hangup is no request a user repeats: a
    // closing terminal often delivers two (the shell passes its own on to
    // its jobs, and the system sends one more when the shell exits), and
    // the job must still be ended in good order then.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int stopSignal : {SIGINT, SIGTERM})
        sigaction(stopSignal, &action, nullptr);
}

bool SystemManager::StopRequested()
{
    return _isSigTerm.load();
}

void SystemManager::ConnectTransportStop(void (*stop)())
{
    // Stored first: a signal from here on reaches the transport through the
    // handler, and one that came before is seen below.
    s_transportStop.store(stop);
    if (stop && _isSigTerm.load())
        stop();
}

void SystemManager::ForwardStopRequest()
{
    // The transport's print thread reads it: set under the transport's lock.
    hdcenv::Set("END_OF_JOB_STOP_IT", " ");
}

SystemManager* SystemManager::CreateInstance(int argc, char** argv)
{
    if (s_instance)
        return s_instance;
    s_instance = new SystemManager();
    if (s_instance->Initialize(argc, argv) != 0)
        DestroyInstance();
    return s_instance;
}

SystemManager* SystemManager::CreateWithPrefix(const std::string& prefix)
{
    if (!s_instance)
        s_instance = new SystemManager();
    s_instance->m_prefix = prefix;
    return s_instance;
}

SystemManager* SystemManager::GetInstance()
{
    return s_instance;
}

void SystemManager::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

SystemManager::~SystemManager()
{
    if (m_commandLine)
        CommandLine::DestroyInstance();
    m_factory.reset();
    unsetenv("USBLP_PORT");
}

int SystemManager::Initialize(int argc, char** argv)
{
    m_commandLine = CommandLine::CreateInstance(argc, argv);
    if (!m_commandLine || !m_commandLine->IsValid())
        return 0;
    const std::string queue = m_commandLine->GetDestination();
    if (int code = SetDestination(queue))
        return code;
    if (int code = SetPrefix(queue))
        return code;
    if (int code = LoadComponents())
        return code;
    if (m_commandLine->GetMode() == CommandLine::UI_NONINTERACTIVE)
        m_ui->SetUIMode(0);
    m_factory = std::make_unique<TaskFactory>();
    m_factory->CreateMaintenanceTask(m_commandLine->GetTask(), m_dictionary, m_engine, m_ui);
    return 0;
}

int SystemManager::SetDestination(const std::string& queue)
{
    const std::vector<std::string> argv = {PackageDir() + inkcare::kDeviceListing, "-q", queue, "-o",
                                           "Printer#%n:"};
    std::string output;
    // A listing program that never ends must neither keep this program
    // alive nor outlast a stop request.
    const SystemCommand::Wait wait{kListingWaitMs, &_isSigTerm};
    const int listed = SystemCommand::Execute(argv, output, SystemCommand::Streams::kStandardOutput, nullptr, wait);
    if (listed == SystemCommand::kStopped)
        return kNoUsbPrinter;
    std::optional<int> number;
    if (listed == SystemCommand::kOk)
        number = inkcare::ParsePrinterNumber(output);
    else if (listed != SystemCommand::kTimedOut)
        return kNoUsbPrinter;
    if (!number) {
        std::printf("%s\n", kNotCommunicating);
        std::fflush(stdout);
        return kNoUsbPrinter;
    }
    setenv("USBLP_PORT", inkcare::UsbDeviceNode(*number).c_str(), 1);
    return 0;
}

int SystemManager::SetPrefix(const std::string& queue)
{
    PPDFile ppd(queue);
    if (ppd.GetAttribute("ModelPrefix", m_prefix) != 0)
        return kNoModelPrefix;
    if (!PPDFile::IsUsableModelPrefix(m_prefix)) {
        m_prefix.clear();
        return kNoModelPrefix;
    }
    return 0;
}

int SystemManager::LoadComponents()
{
    const std::string dir = PackageDir() + maintenance::kLibDir;
    struct Component {
        const char* file;
        const char* className;
    };
    const Component components[5] = {
        {"libmodeldict.so", "PrinterDictionary"}, {"libpanelio.so", "UIO_CMD"},
        {"libdevstat.so", "NPA407Comm"},          {"libhostlink.so", "HDCTransport"},
        {"libjobctl.so", "PrintEngine"},
    };
    void* objects[5] = {};
    for (int i = 0; i < 5; ++i) {
        m_loaders[i] = new DLClassLoader(dir, components[i].file, components[i].className);
        objects[i] = m_loaders[i]->CreateObject();
        if (i == 3 && objects[i]) {
            char usb[] = "USB";
            static_cast<CommTransport*>(objects[i])->CT_Open(usb);
        }
    }
    for (void* object : objects) {
        if (!object)
            return kComponentMissing;
    }
    m_dictionary = static_cast<PrinterDictionary*>(objects[0]);
    m_ui = static_cast<UserIO*>(objects[1]);
    auto* comm = static_cast<Communications*>(objects[2]);
    auto* transport = static_cast<CommTransport*>(objects[3]);
    m_engine = static_cast<IPrintEngine*>(objects[4]);
    if (!m_prefix.empty())
        m_dictionary->StoreData(kModelPrefixKey, m_prefix.data(), static_cast<int>(m_prefix.size()));
    m_engine->Initialize(m_dictionary, m_ui, transport, comm);
    // A stop request ends the engine's own waits (a paused job, a job the
    // printer does not report done) and, through the engine, the status
    // client's waits for replies, by its cancel callback; the transport's
    // waits end by its stop flag.
    m_engine->SetCancelJobPtr(&SystemManager::StopRequested);
    ConnectTransportStop(reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "HDCRequestStop")));
    return 0;
}

void SystemManager::PerformTask()
{
    if (m_factory) {
        if (MaintenanceTask* task = m_factory->GetMaintenanceTask())
            task->PerformTask();
    }
}
