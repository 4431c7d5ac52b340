// The process's stop check as the status library sees it: see StopRequest.h.
#include "maintenance/devstat/StopRequest.h"

#include <atomic>

namespace devstat {
namespace {

// Set on the main thread, read by every thread that waits for the printer.
std::atomic<bool (*)()> g_check{nullptr};

}  // namespace

void SetStopCheck(bool (*check)())
{
    g_check.store(check);
}

void ClearStopCheck(bool (*check)())
{
    g_check.compare_exchange_strong(check, nullptr);
}

bool StopRequested()
{
    bool (*check)() = g_check.load();
    return check && check();
}

}  // namespace devstat
