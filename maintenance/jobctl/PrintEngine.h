// The maintenance print engine: runs the jobs of the maintenance program
// against the printer through the status library's Communications object
// and a machine of four states (Idle, Printing, Cancel, Error). Every job
// step's answer passes ErrorHandler, which drains printer errors through
// the handler chain in the Error state.
//
// Threads: the maintenance program's main thread runs the job operations;
// the status library's alert thread runs ErrorHandler(PE_ERROR) when an
// alert arrives. The engine mutex (error-checking, not recursive) is held
// for a whole ErrorHandler call; state changes from inside it proceed, those
// from the other thread wait for it to end.
#pragma once

#include "maintenance/devstat/IPrintEngine.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <pthread.h>

class ConfigData;
class PrintEngineState;

class PrintEngine final : public IPrintEngine {
public:
    PrintEngine();
    ~PrintEngine();
    PrintEngine(const PrintEngine&) = delete;
    PrintEngine& operator=(const PrintEngine&) = delete;

    int Initialize(PrinterDictionary* dictionary, UserIO* userIO, CommTransport* transport,
                   Communications* communications) override;
    void ChangeState(PE_States state) override;
    void RevertState() override;
    int ErrorHandler(PE_ErrCode code) override;
    int PrePrint() override;
    int StartJob() override;
    void StartPage() override {}
    int SendPrintData(unsigned char* data, int length) override;
    void EndPage() override {}
    void EndJob() override;
    void PostPrint() override {}
    int PowerOn() override;
    int TestConnection() override;
    int GetPrinterStatus() override;
    int RegisterForAlerts() override;
    int GetPrinterInfo() override;
    void CancelJob() override;
    // The callback is also the status client's stop check (StopRequest.h)
    // for as long as this engine lives.
    void SetCancelJobPtr(bool (*callback)()) override;
    int GetCurrentState() override;
    int SetCacheData(unsigned char* data, int length) override;
    int SendESCData(unsigned char* data, int length) override;
    bool HasAlignFailedAlert() override;
    void SetFlushOnCancel(bool flush) override;

    PrintEngineState* GetActiveState();
    PE_States CurrentState() const { return m_current.load(); }
    PE_States PreviousState() const { return m_previous.load(); }

    // What the states and the handler chain use.
    Communications* GetCommunications() const { return m_comm; }
    UserIO* GetUserIO() const { return m_userIO; }
    PrinterDictionary* GetDictionary() const { return m_dictionary; }
    bool IsPaused() const { return m_pause.load(); }
    void SetPause(bool pause) { m_pause.store(pause); }
    void SetAlignFailed(bool failed) { m_alignFailed.store(failed); }
    // True when a cancel callback is set and answers true.
    bool CancelRequested();
    // Job data has been passed to the transport since the job started.
    void NoteJobDataSent() { m_jobDataSent.store(true); }

    // Test seam: where the flush reads the time and how it pauses between
    // its passes (the steady clock and a sleep).
    static std::chrono::steady_clock::time_point (*s_now)();
    static void (*s_pause)(std::chrono::milliseconds);

    // Job states that GetCurrentState reports.
    static constexpr int kNoJob = 0;
    static constexpr int kJobPrinting = 1;
    static constexpr int kJobCancelled = 2;

private:
    int Step(int answer) { return ErrorHandler(static_cast<PE_ErrCode>(answer)); }
    // Waits until an ErrorHandler call on another thread has ended; true
    // when the engine has left the Error state by then.
    bool AwaitOtherThreadsErrorHandling();
    void Flush();

    PrinterDictionary* m_dictionary = nullptr;  // not owned
    UserIO* m_userIO = nullptr;                 // not owned
    PrintEngineState* m_states[4] = {};
    std::atomic<PE_States> m_current{Idle};
    std::atomic<PE_States> m_previous{Idle};
    std::atomic<int> m_jobState{kNoJob};
    Communications* m_comm = nullptr;      // not owned
    CommTransport* m_transport = nullptr;  // not owned
    std::unique_ptr<ConfigData> m_config;
    std::atomic<bool (*)()> m_cancelCallback{nullptr};
    pthread_mutex_t m_mutex;
    pthread_mutexattr_t m_mutexAttr;
    bool m_mutexReady = false;
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_alignFailed{false};
    std::atomic<bool> m_flushOnCancel{true};
    std::atomic<bool> m_jobDataSent{false};
};

extern "C" {
IPrintEngine* create_PrintEngine();
// Deletes the engine (null is ignored); returns 0.
int destroy_PrintEngine(IPrintEngine* engine);
}
