// The maintenance program's run: reads the command line, finds the queue's
// USB printer and model prefix, loads the five components, hands them to
// the print engine and creates the one task.
#pragma once

#include <atomic>
#include <memory>
#include <string>

class CommandLine;
class DLClassLoader;
class IPrintEngine;
class PrinterDictionary;
class TaskFactory;
class UserIO;

class SystemManager {
public:
    // Start-up codes.
    static constexpr int kComponentMissing = 1;
    static constexpr int kNoUsbPrinter = 2;
    static constexpr int kNoModelPrefix = 8;
    // Longest wait for the device-listing program.
    static constexpr int kListingWaitMs = 20000;

    // The existing instance, or a new one after a successful start-up; none
    // when start-up ended with a code.
    static SystemManager* CreateInstance(int argc, char** argv);
    static SystemManager* GetInstance();
    static void DestroyInstance();

    void PerformTask();
    std::string GetPrefix() const { return m_prefix; }

    // Set by the stop handler (SIGINT, SIGTERM, SIGHUP); read before each
    // chunk of a blast file.
    static std::atomic<bool> _isSigTerm;
    // The stop handler itself: only sets the flag, passes the request to
    // the transport's lock-free stop flag and gives SIGINT and SIGTERM their
    // default action, so a second such request ends the program at once (a
    // repeated hangup does not: a closing terminal sends two).
    static void OnStopSignal(int signal);
    // Passes a stop request on to the transport (END_OF_JOB_STOP_IT); on
    // the main thread, never inside the signal handler.
    static void ForwardStopRequest();
    // The engine's cancel callback: true once a stop was requested.
    static bool StopRequested();
    // Hands the transport's stop request (HDCRequestStop) to the stop
    // handler once the transport is loaded. A stop requested before that
    // is passed on at once, so no wait of the transport outlasts it.
    static void ConnectTransportStop(void (*stop)());

    // A run whose start-up happened elsewhere: only the model prefix is
    // known (used by tests of the tasks).
    static SystemManager* CreateWithPrefix(const std::string& prefix);

    ~SystemManager();

private:
    SystemManager() = default;
    int Initialize(int argc, char** argv);
    int SetDestination(const std::string& queue);
    int SetPrefix(const std::string& queue);
    int LoadComponents();

    static SystemManager* s_instance;
    // The transport's stop request (HDCRequestStop), looked up once the
    // components are loaded, so that the signal handler can call it.
    static std::atomic<void (*)()> s_transportStop;
    CommandLine* m_commandLine = nullptr;
    std::unique_ptr<TaskFactory> m_factory;
    std::string m_prefix;
    IPrintEngine* m_engine = nullptr;
    PrinterDictionary* m_dictionary = nullptr;
    UserIO* m_ui = nullptr;
    // Never deleted: the components live to the end of the process.
    DLClassLoader* m_loaders[5] = {};
};
