// The four states of the print engine: see PrintEngineState.h.
#include "maintenance/jobctl/PrintEngineState.h"

#include "maintenance/devstat/BackendExiting.h"
#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/PrinterStatusCodes.h"
#include "maintenance/jobctl/EngineTimings.h"
#include "maintenance/jobctl/ErrorHandler.h"
#include "maintenance/jobctl/PrintEngine.h"

#include <thread>

namespace {

// Stands in for an engine without a Communications object: every
// operation answers -3, which the states map to an error.
class NoCommunications final : public Communications {};

}  // namespace

Communications* PrintEngineState::Comm(PrintEngine* engine)
{
    static NoCommunications none;
    Communications* comm = engine ? engine->GetCommunications() : nullptr;
    return comm ? comm : &none;
}

// --- Idle -------------------------------------------------------------------

IdlePrintEngineState* IdlePrintEngineState::GetInstance()
{
    static IdlePrintEngineState instance;
    return &instance;
}

int IdlePrintEngineState::PES_PowerOn(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_PowerOn()); }
int IdlePrintEngineState::PES_TestConnection(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_TestConnection()); }
int IdlePrintEngineState::PES_GetPrinterInfo(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_GetPrinterInfo()); }
int IdlePrintEngineState::PES_RegisterForAlerts(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_RegisterDSA()); }
int IdlePrintEngineState::PES_GetPrinterStatus(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_GetPrinterStatus()); }
int IdlePrintEngineState::PES_LockPrinter(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_LockPrinter()); }
int IdlePrintEngineState::PES_UnlockPrinter(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_UnlockPrinter()); }
int IdlePrintEngineState::PES_SetupJobParameters(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_SetupJobParameters()); }
int IdlePrintEngineState::PES_StartJob(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_StartJob()); }
int IdlePrintEngineState::PES_EndJob(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_EndJob()); }
int IdlePrintEngineState::PES_QueryPaperStatus(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_QueryPaperStatus()); }
int IdlePrintEngineState::PES_GetCoCoData(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_GetCoCoData()); }

int IdlePrintEngineState::PES_SetCacheData(PrintEngine* e, unsigned char* data, int length)
{
    return MapRetVal(Comm(e)->COMM_SetCacheData(data, length));
}

// --- Printing ---------------------------------------------------------------

PrintingPrintEngineState* PrintingPrintEngineState::GetInstance()
{
    static PrintingPrintEngineState instance;
    return &instance;
}

int PrintingPrintEngineState::PES_UnregisterForAlerts(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_UnregisterDSA()); }
int PrintingPrintEngineState::PES_QueryJobsCompleted(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_QueryJobsCompleted()); }
int PrintingPrintEngineState::PES_UnlockPrinter(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_UnlockPrinter()); }
int PrintingPrintEngineState::PES_EndJob(PrintEngine* e)
{
    // The end of a job whose data never reached the printer is refused by
    // the transport: that job is cancelled, not ended.
    const int r = Comm(e)->COMM_EndJob();
    return r == devstat::kCommNotSent ? kCancel : MapRetVal(r);
}

int PrintingPrintEngineState::PES_SendPrintData(PrintEngine* e, unsigned char* data, int length)
{
    // The printer asked to hold job data back; the alert handling ends the
    // pause. Waiting ends also when the transport gives up, the user
    // cancels, or the printer never resumes.
    const auto deadline = std::chrono::steady_clock::now() + jobctl::kPauseDeadline;
    while (e->IsPaused()) {
        if (devstat::BackendExiting() || e->CancelRequested() ||
            std::chrono::steady_clock::now() >= deadline) {
            e->SetPause(false);
            return kCancel;
        }
        std::this_thread::sleep_for(jobctl::kPausePoll);
    }
    e->NoteJobDataSent();
    // Job data the transport could not deliver cannot be made up for: the
    // job is cancelled rather than ended as if the printer had it all.
    const int sent = Comm(e)->COMM_SendPrintData(data, length);
    if (sent < 0)
        return kCancel;
    return MapRetVal(sent);
}

// --- Cancel -----------------------------------------------------------------

CancelPrintEngineState* CancelPrintEngineState::GetInstance()
{
    static CancelPrintEngineState instance;
    return &instance;
}

int CancelPrintEngineState::PES_UnregisterForAlerts(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_UnregisterDSA()); }
int CancelPrintEngineState::PES_QueryJobsCompleted(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_QueryJobsCompleted()); }
int CancelPrintEngineState::PES_UnlockPrinter(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_UnlockPrinter()); }
int CancelPrintEngineState::PES_EndJob(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_EndJob()); }

// --- Error ------------------------------------------------------------------

ErrorPrintEngineState* ErrorPrintEngineState::GetInstance()
{
    static ErrorPrintEngineState instance;
    return &instance;
}

int ErrorPrintEngineState::PES_GetPrinterInfo(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_GetPrinterInfo()); }
int ErrorPrintEngineState::PES_GetPrinterStatus(PrintEngine* e) { return MapRetVal(Comm(e)->COMM_GetPrinterStatus()); }

int ErrorPrintEngineState::PES_QueryJobsCompleted(PrintEngine* e)
{
    std::this_thread::sleep_for(jobctl::kErrorStateRetryWait);
    Comm(e)->COMM_QueryJobsCompleted();
    return kError;
}

int ErrorPrintEngineState::PES_QueryPaperStatus(PrintEngine* e)
{
    std::this_thread::sleep_for(jobctl::kErrorStateRetryWait);
    Comm(e)->COMM_QueryPaperStatus();
    return kError;
}

int ErrorPrintEngineState::PES_ClearPaperStatus(PrintEngine* e)
{
    Comm(e)->COMM_ClearPaperOut();
    return kError;
}

int ErrorPrintEngineState::PES_HandleCommError(PrintEngine* e, COMM_ErrCode)
{
    ErrorHandler chain;
    FatalErrorHandler fatal;
    RecoverableErrorHandler recoverable;
    WarningErrorHandler warning;
    chain.SetSuccessor(&fatal);
    fatal.SetSuccessor(&recoverable);
    recoverable.SetSuccessor(&warning);

    Communications* comm = Comm(e);
    // The wait for a job's completion re-queues its code until the printer
    // reports the job done; past the deadline the code is let go.
    const auto completionDeadline = std::chrono::steady_clock::now() + jobctl::kCompletionDeadline;
    int result = 0;
    while (comm->COMM_GetErrorQueueSize() > 0 && result != kCancel) {
        const int code = comm->COMM_PopErrorQueue();
        if (code == COMM_JOBS_NOT_COMPLETED) {
            if (std::chrono::steady_clock::now() < completionDeadline)
                result = PES_QueryJobsCompleted(e);
        } else if (code != COMM_NO_ERROR) {
            result = chain.HandleErrors(e, static_cast<COMM_ErrCode>(code));
        }
        if (e->CancelRequested())
            result = kCancel;
        if (result == kCancel)
            comm->COMM_ClearErrorQueue();
    }
    return result;
}
