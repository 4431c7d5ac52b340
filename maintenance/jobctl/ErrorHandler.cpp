// The error-handler chain: see ErrorHandler.h.
#include "maintenance/jobctl/ErrorHandler.h"

#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/PrinterDictionary.h"
#include "maintenance/devstat/UserIO.h"
#include "maintenance/jobctl/EngineTimings.h"
#include "maintenance/jobctl/MessageMapping.h"
#include "maintenance/jobctl/PrintEngine.h"
#include "maintenance/jobctl/PrintEngineState.h"

#include <initializer_list>
#include <thread>

namespace {

// The three answers a link gives. The engine's ErrorHandler loop stops on go on, runs the Error
// state again on handled so draining continues, and moves to Cancel on cancel.
constexpr int kGoOn = IPrintEngine::PE_SUCCESS;
constexpr int kHandled = IPrintEngine::PE_ERROR;
constexpr int kCancel = IPrintEngine::PE_CANCEL;

// Both ends count: InRange(c, 34, 37) accepts 34, 35, 36 and 37.
bool InRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

// A linear search of a short literal list; an empty list matches nothing.
bool OneOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes) {
        if (c == code)
            return true;
    }
    return false;
}

// With no user interface the message is dropped, but the caller still answers cancel.
void ShowFatal(PrintEngine* engine, int message)
{
    if (UserIO* ui = engine->GetUserIO())
        ui->ShowFatal(message);
}

// Non-zero when the user chooses to cancel; without a user interface the
// job is cancelled, since nobody can clear the condition.
int Ask(PrintEngine* engine, int message)
{
    UserIO* ui = engine->GetUserIO();
    return ui ? ui->AskUser(message) : 1;
}

}  // namespace

// The base link handles no code itself; as the head of the chain it only forwards.
int ErrorHandler::HandleErrors(PrintEngine* engine, COMM_ErrCode code)
{
    return PassOn(engine, code);
}

// With no successor, the code leaves the end of the chain answered as go on, so an unknown code
// never stops the job.
int ErrorHandler::PassOn(PrintEngine* engine, COMM_ErrCode code)
{
    return m_successor ? m_successor->HandleErrors(engine, code) : kGoOn;
}

// Starts from MessageConfig's defaults. Each dictionary key overrides its field only when FetchInt
// returns 0, so a missing key or a null engine keeps the default.
int ErrorHandler::MapUIOError(PrintEngine* engine, COMM_ErrCode code)
{
    jobctl::MessageConfig config;
    if (PrinterDictionary* dict = engine ? engine->GetDictionary() : nullptr) {
        int value = 0;
        if (dict->FetchInt(96, &value) == 0)
            config.aioDevices = value;
        if (dict->FetchInt(97, &value) == 0)
            config.recoveryMethod = value;
        if (dict->FetchInt(98, &value) == 0)
            config.cancelMethod = value;
    }
    return jobctl::MessageForCode(code, config);
}

int FatalErrorHandler::HandleErrors(PrintEngine* engine, COMM_ErrCode code)
{
    const int c = code;
    // Lost communication is not shown at once: the printer is rechecked, and only a connection
    // that stays lost ends the job.
    if (c == COMM_NO_COMMUNICATION)
        return RecheckConnection(engine);
    // Codes 56 and 60 also mark the alignment as failed, and 60 also ends any pause; both then
    // reach the fatal message below.
    if (c == 56) {
        engine->SetAlignFailed(true);
    } else if (c == 60) {
        engine->SetPause(false);
        engine->SetAlignFailed(true);
    } else if (!(InRange(c, 34, 37) || c == 39 || InRange(c, 49, 55) || c == 59 || c == 63 ||
                 c == 64 || InRange(c, 66, 69) || c == 71)) {
        // Codes outside the fatal sets go on to the recoverable link.
        return PassOn(engine, code);
    }
    ShowFatal(engine, MapUIOError(engine, code));
    return kCancel;
}

int FatalErrorHandler::RecheckConnection(PrintEngine* engine)
{
    Communications* comm = engine->GetCommunications();
    // The loop runs at most kRecheckTries times, and not at all without a Communications object,
    // which goes straight to the fatal path.
    for (int attempt = 0; comm && attempt < jobctl::kRecheckTries; ++attempt) {
        // Each try waits for the printer; after a stop request the user is
        // not kept waiting for the tries left.
        if (engine->CancelRequested())
            return kCancel;
        // last starts as the info query's return. Draining overwrites it with each popped code and
        // stops on the first lost-communication code so that code decides. For example, a queue of
        // [a, lost, b] gives lost and a retry; [a] gives a and go on.
        int last = comm->COMM_GetPrinterInfo();
        while (comm->COMM_GetErrorQueueSize() > 0) {
            last = comm->COMM_PopErrorQueue();
            if (last == COMM_NO_COMMUNICATION)
                break;
        }
        if (last != COMM_NO_COMMUNICATION)
            return kGoOn;
        std::this_thread::sleep_for(jobctl::kRecheckWait);
    }
    // Every try failed: end the pause, flag the alignment failure and show the lost-communication
    // message.
    engine->SetPause(false);
    engine->SetAlignFailed(true);
    ShowFatal(engine, MapUIOError(engine, COMM_NO_COMMUNICATION));
    return kCancel;
}

int RecoverableErrorHandler::HandleErrors(PrintEngine* engine, COMM_ErrCode code)
{
    const int c = code;
    // Going on re-queries printer info through the active state, and its answer becomes the link's
    // answer.
    if (InRange(c, 1, 6) || OneOf(c, {8, 10, 11, 13, 15, 40, 61, 62})) {
        if (Ask(engine, MapUIOError(engine, code)) != 0)
            return kCancel;
        return engine->GetActiveState()->PES_GetPrinterInfo(engine);
    }
    // These codes only ask the user; going on answers go on without a re-query.
    if (OneOf(c, {7, 9, 12, 14}))
        return Ask(engine, MapUIOError(engine, code)) != 0 ? kCancel : kGoOn;
    // Cancelling also clears the paper-out condition; going on answers the active state's paper
    // query.
    if (InRange(c, 42, 46)) {
        if (Ask(engine, MapUIOError(engine, code)) != 0) {
            engine->GetActiveState()->PES_ClearPaperStatus(engine);
            return kCancel;
        }
        return engine->GetActiveState()->PES_QueryPaperStatus(engine);
    }
    if (c == 47 || c == 48) {
        // Sets the pause that the Printing state's send waits on, and answers handled so draining
        // continues.
        engine->SetPause(true);
        UserIO* ui = engine->GetUserIO();
        const int message = MapUIOError(engine, code);
        if (ui) {
            const int mode = ui->GetUIMode();
            // Modes 0 and 1 only show the message; other modes ask, and the answer is ignored.
            if (mode == 0 || mode == 1)
                ui->ShowMessage(message, 0);
            else
                ui->AskUser(message);
        }
        return kHandled;
    }
    return PassOn(engine, code);
}

int WarningErrorHandler::HandleErrors(PrintEngine* engine, COMM_ErrCode code)
{
    const int c = code;
    // Warning codes are 16 to 29 and 58; any other code is passed on.
    if (!InRange(c, 16, 29) && c != 58)
        return PassOn(engine, code);
    if (c == 58)
        engine->SetPause(false);
    if (UserIO* ui = engine->GetUserIO())
        ui->ShowWarning(MapUIOError(engine, code));
    // Warnings never stop the job.
    return kGoOn;
}
