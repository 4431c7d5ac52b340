// The maintenance print engine: see PrintEngine.h.
#include "maintenance/jobctl/PrintEngine.h"

#include "maintenance/devstat/AlertHandler.h"
#include "maintenance/devstat/BackendExiting.h"
#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/StopRequest.h"
#include "maintenance/jobctl/ConfigData.h"
#include "maintenance/jobctl/EngineTimings.h"
#include "maintenance/jobctl/PrintEngineState.h"

#include <cerrno>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Alert handling stays off while the engine runs a command sequence of its
// own; the pair is released on every path out.
class AlertHandlingOff {
public:
    AlertHandlingOff() { AlertHandler::GetInstance()->SwitchErrorHandlingOff(); }
    ~AlertHandlingOff() { AlertHandler::GetInstance()->SwitchErrorHandlingOn(); }
    AlertHandlingOff(const AlertHandlingOff&) = delete;
    AlertHandlingOff& operator=(const AlertHandlingOff&) = delete;
};

// Locks the engine mutex unless the calling thread holds it already.
class EngineLock {
public:
    explicit EngineLock(pthread_mutex_t& mutex) : m_mutex(mutex), m_result(pthread_mutex_lock(&mutex)) {}
    ~EngineLock()
    {
        if (m_result == 0)
            pthread_mutex_unlock(&m_mutex);
    }
    // Locked now, or held already by this thread.
    bool Usable() const { return m_result == 0 || m_result == EDEADLK; }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    pthread_mutex_t& m_mutex;
    int m_result;
};

std::chrono::steady_clock::time_point SteadyNow()
{
    return std::chrono::steady_clock::now();
}

void SleepFor(std::chrono::milliseconds pause)
{
    std::this_thread::sleep_for(pause);
}

}  // namespace

std::chrono::steady_clock::time_point (*PrintEngine::s_now)() = &SteadyNow;
void (*PrintEngine::s_pause)(std::chrono::milliseconds) = &SleepFor;

PrintEngine::PrintEngine()
{
    // Made here rather than in Initialize, so that an engine is never used
    // with a mutex that does not exist yet, nor initialised twice.
    pthread_mutexattr_init(&m_mutexAttr);
    pthread_mutexattr_settype(&m_mutexAttr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&m_mutex, &m_mutexAttr);
    m_states[Idle] = IdlePrintEngineState::GetInstance();
    m_states[Printing] = PrintingPrintEngineState::GetInstance();
    m_states[Cancel] = CancelPrintEngineState::GetInstance();
    m_states[Error] = ErrorPrintEngineState::GetInstance();
}

PrintEngine::~PrintEngine()
{
    // An alert arriving after the engine is gone must not reach it.
    AlertHandler* handler = AlertHandler::GetInstance();
    handler->ClearPrintEngine(this);
    devstat::ClearStopCheck(m_cancelCallback.load());
    pthread_mutex_destroy(&m_mutex);
    pthread_mutexattr_destroy(&m_mutexAttr);
}

int PrintEngine::Initialize(PrinterDictionary* dictionary, UserIO* userIO, CommTransport* transport,
                            Communications* communications)
{
    m_dictionary = dictionary;
    m_userIO = userIO;
    m_transport = transport;
    m_comm = communications;
    m_config = std::make_unique<ConfigData>(dictionary);
    m_config->Initialize();
    if (m_comm) {
        m_comm->COMM_SetTransport(transport);
        m_comm->COMM_SetDictionary(dictionary);
    }
    m_current.store(Idle);
    m_previous.store(Idle);
    m_jobState.store(kNoJob);
    AlertHandler::GetInstance()->SetPrintEngine(this);
    m_pause.store(false);
    m_alignFailed.store(false);
    m_flushOnCancel.store(true);
    return 0;
}

PrintEngineState* PrintEngine::GetActiveState()
{
    return m_states[m_current.load()];
}

void PrintEngine::ChangeState(PE_States state)
{
    if (state < Idle || state > Error || state == m_current.load())
        return;
    EngineLock lock(m_mutex);
    if (!lock.Usable())
        return;
    const PE_States old = m_current.load();
    if (state == old)
        return;  // another thread got there while this one waited
    m_previous.store(old);
    m_states[old]->PES_ExitState(this, state);
    m_states[state]->PES_EnterState(this, old);
    m_current.store(state);
    if (state == Printing && m_jobState.load() == kNoJob)
        m_jobState.store(kJobPrinting);
    else if (state == Cancel)
        m_jobState.store(kJobCancelled);
    else if (state == Idle)
        m_jobState.store(kNoJob);
}

void PrintEngine::RevertState()
{
    ChangeState(m_previous.load());
}

void PrintEngine::CancelJob()
{
    ChangeState(Cancel);
}

bool PrintEngine::CancelRequested()
{
    bool (*callback)() = m_cancelCallback.load();
    return callback && callback();
}

int PrintEngine::ErrorHandler(PE_ErrCode code)
{
    EngineLock lock(m_mutex);
    int answer = code;
    for (;;) {
        if (CancelRequested()) {
            ChangeState(Cancel);
            answer = PE_CANCEL;
            break;
        }
        if (answer == PE_SUCCESS) {
            if (m_current.load() == Error)
                RevertState();
            break;
        }
        if (answer == PE_ERROR) {
            ChangeState(Error);
            answer = m_states[Error]->PES_HandleCommError(this, static_cast<COMM_ErrCode>(-1));
            continue;
        }
        if (answer == PE_CANCEL)
            ChangeState(Cancel);
        break;
    }
    return answer;
}

int PrintEngine::PrePrint()
{
    AlertHandlingOff alertsOff;
    using Op = int (PrintEngineState::*)(PrintEngine*);
    const Op sequence[] = {&PrintEngineState::PES_PowerOn, &PrintEngineState::PES_TestConnection,
                           &PrintEngineState::PES_LockPrinter, &PrintEngineState::PES_UnlockPrinter,
                           &PrintEngineState::PES_GetPrinterInfo};
    for (Op op : sequence) {
        if (int answer = Step((GetActiveState()->*op)(this)))
            return answer;
    }
    Step(GetActiveState()->PES_RegisterForAlerts(this));
    int result = Step(GetActiveState()->PES_QueryPaperStatus(this));
    if (result == PE_CANCEL && m_comm)
        m_comm->COMM_ClearPaperOut();
    Step(GetActiveState()->PES_UnregisterForAlerts(this));
    Step(GetActiveState()->PES_GetCoCoData(this));
    return result;
}

int PrintEngine::StartJob()
{
    using Op = int (PrintEngineState::*)(PrintEngine*);
    const Op sequence[] = {&PrintEngineState::PES_LockPrinter, &PrintEngineState::PES_RegisterForAlerts,
                           &PrintEngineState::PES_SetupJobParameters, &PrintEngineState::PES_StartJob};
    for (Op op : sequence) {
        if (int answer = Step((GetActiveState()->*op)(this))) {
            Step(GetActiveState()->PES_UnregisterForAlerts(this));
            Step(GetActiveState()->PES_UnlockPrinter(this));
            return answer;
        }
    }
    m_jobDataSent.store(false);
    ChangeState(Printing);
    return 0;
}

int PrintEngine::SendPrintData(unsigned char* data, int length)
{
    for (;;) {
        if (devstat::BackendExiting()) {
            m_pause.store(false);
            ChangeState(Cancel);
            return PE_CANCEL;
        }
        // The state's answer (and its pause wait) comes before ErrorHandler
        // takes the mutex, so the alert thread can end the pause meanwhile.
        PrintEngineState* state = GetActiveState();
        int answer = state->PES_SendPrintData(this, data, length);
        // The Error state is current only while an ErrorHandler call runs.
        // Met here, it is the alert thread's: its answer means that the data
        // was not sent, and the handling would end in success, so the data
        // would be lost behind a success. Wait for that handling to end,
        // then send the data in the state it leaves.
        if (state == m_states[Error] && AwaitOtherThreadsErrorHandling())
            continue;
        return ErrorHandler(static_cast<PE_ErrCode>(answer));
    }
}

bool PrintEngine::AwaitOtherThreadsErrorHandling()
{
    // Not when this thread holds the mutex itself (it is the handling).
    const int result = pthread_mutex_lock(&m_mutex);
    if (result != 0)
        return false;
    const bool over = m_current.load() != Error;
    pthread_mutex_unlock(&m_mutex);
    return over;
}

void PrintEngine::Flush()
{
    if (!m_comm)
        return;
    // Before any job data went out the printer has nothing to drain and
    // never reports the end of the drain.
    if (!m_jobDataSent.load())
        return;
    std::vector<unsigned char> zeros(jobctl::kFlushBlockSize, 0);
    // From the first pass that finds a stop requested, the flush has a
    // deadline; the printer that drains in time still ends it sooner.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    for (int pass = 0; pass < jobctl::kFlushPasses; ++pass) {
        if (!deadline && CancelRequested())
            deadline = s_now() + jobctl::kFlushStopLimit;
        if (deadline && s_now() >= *deadline)
            return;
        const int sent = m_comm->COMM_SendFlushData(zeros.data(), jobctl::kFlushBlockSize);
        while (m_comm->COMM_GetErrorQueueSize() > 0) {
            if (m_comm->COMM_PopErrorQueue() == COMM_FLUSH_DRAINED)
                return;
        }
        // A flush write that sent nothing (the transport dropped the cancel
        // because no job data had reached the printer, or it is shutting
        // down) will never be answered.
        if (sent <= 0)
            return;
        s_pause(jobctl::kFlushPassWait);
    }
}

void PrintEngine::EndJob()
{
    if (m_jobState.load() == kJobCancelled) {
        {
            AlertHandlingOff alertsOff;
            Flush();
        }
        Step(GetActiveState()->PES_EndJob(this));
    } else {
        Step(GetActiveState()->PES_EndJob(this));
        AlertHandlingOff alertsOff;
        if (m_jobState.load() != kJobCancelled) {
            // A job not yet completed queues its code; the Error state then
            // waits until the printer reports it completed.
            GetActiveState()->PES_QueryJobsCompleted(this);
            ErrorHandler(PE_ERROR);
        }
        if (m_jobState.load() == kJobCancelled && m_flushOnCancel.load())
            Flush();
    }
    Step(GetActiveState()->PES_UnregisterForAlerts(this));
    Step(GetActiveState()->PES_UnlockPrinter(this));
    if (m_jobState.load() != kJobCancelled)
        ChangeState(Idle);
}

int PrintEngine::PowerOn() { return GetActiveState()->PES_PowerOn(this); }
int PrintEngine::TestConnection() { return GetActiveState()->PES_TestConnection(this); }
int PrintEngine::GetPrinterStatus() { return GetActiveState()->PES_GetPrinterStatus(this); }
int PrintEngine::RegisterForAlerts() { return GetActiveState()->PES_RegisterForAlerts(this); }
int PrintEngine::GetPrinterInfo() { return GetActiveState()->PES_GetPrinterInfo(this); }

int PrintEngine::SetCacheData(unsigned char* data, int length)
{
    return GetActiveState()->PES_SetCacheData(this, data, length);
}

int PrintEngine::SendESCData(unsigned char* data, int length)
{
    if (!m_comm)
        return PE_ERROR;
    // The client answers with the transport's count of the bytes that went
    // out in a packet the printer acknowledged (or below 0 when it did not
    // take them): a command is sent when all of it went out. 0 is the
    // interface's own success.
    const int sent = m_comm->COMM_SendESCData(data, length);
    return sent == 0 || sent == length ? PE_SUCCESS : PE_ERROR;
}

void PrintEngine::SetCancelJobPtr(bool (*callback)())
{
    if (!callback)
        return;
    m_cancelCallback.store(callback);
    // The client's waits for the printer end on the same request as the
    // engine's own.
    devstat::SetStopCheck(callback);
}

int PrintEngine::GetCurrentState() { return m_jobState.load(); }
bool PrintEngine::HasAlignFailedAlert() { return m_alignFailed.load(); }
void PrintEngine::SetFlushOnCancel(bool flush) { m_flushOnCancel.store(flush); }

extern "C" IPrintEngine* create_PrintEngine()
{
    return new PrintEngine();
}

extern "C" int destroy_PrintEngine(IPrintEngine* engine)
{
    delete static_cast<PrintEngine*>(engine);
    return 0;
}
