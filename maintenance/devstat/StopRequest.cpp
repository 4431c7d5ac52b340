// The process's stop check as the status library sees it: see StopRequest.h.
#include "maintenance/devstat/StopRequest.h"

#include <atomic>

namespace devstat {

// Set on the main thread, read by every thread that waits for the printer.
// Of external linkage, like the classes' static members: both libraries
// define it, and their code binds to libdevstat's one.
extern std::atomic<bool (*)()> g_stopCheck;
std::atomic<bool (*)()> g_stopCheck{nullptr};

void SetStopCheck(bool (*check)())
{
    g_stopCheck.store(check);
}

void ClearStopCheck(bool (*check)())
{
    g_stopCheck.compare_exchange_strong(check, nullptr);
}

bool StopRequested()
{
    bool (*check)() = g_stopCheck.load();
    return check && check();
}

}  // namespace devstat
