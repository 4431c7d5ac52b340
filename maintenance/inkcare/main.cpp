// inkcare: the maintenance program for one CUPS print queue. It aligns or
// cleans the cartridges, prints a test page, or shows ink levels, status and
// printer information, through the package's status and print-engine
// libraries. Its exit status is always 0.
#include "maintenance/inkcare/SystemManager.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    struct sigaction action = {};
    action.sa_handler = &SystemManager::OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);

    if (SystemManager* manager = SystemManager::CreateInstance(argc, argv)) {
        manager->PerformTask();
        SystemManager::DestroyInstance();
    }
    // The components and the transport's threads live to the end of the
    // process; leaving without running static destructors keeps those
    // threads from meeting objects that are being torn down.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}
