// The one observer of printer alerts: it starts the print engine's error
// handling for every alert code, unless the engine has switched alert
// handling off around a command sequence of its own. One instance per
// process; the status library and the print-engine library share it.
#pragma once

#include <mutex>

#include "maintenance/devstat/Observer.h"

#include <atomic>

class IPrintEngine;

class AlertHandler : public IObserver {
public:
    static AlertHandler* GetInstance();

    // Calls the engine's ErrorHandler(PE_ERROR) when an engine is set, the
    // code is not 0 and handling is on; otherwise does nothing.
    void Update(COMM_ErrCode code) override;

    void SetPrintEngine(IPrintEngine* engine);
    IPrintEngine* GetPrintEngine() const { return m_engine.load(); }
    // Forgets the engine when it is the one set (an engine going away).
    void ClearPrintEngine(IPrintEngine* engine);

    // Switching off is counted, so pairs issued by different threads cannot
    // interleave into an inverted switch: handling is on only when every
    // "off" has had its "on".
    void SwitchErrorHandlingOff();
    void SwitchErrorHandlingOn();
    // Flips the switch for a single caller: off when on, on again when off.
    void toggleErrorHandling();
    bool IsErrorHandlingOn() const;

    // Alerts are announced on a thread of their own, a little after they
    // arrived. While one of these is alive on a thread, the announcements
    // made there act only when handling was on at the alert's arrival as
    // well as now: an alert that came in while the engine had handling off
    // is left to the engine's own handling.
    class ArrivalSwitch {
    public:
        explicit ArrivalSwitch(bool handlingWasOn);
        ~ArrivalSwitch();
        ArrivalSwitch(const ArrivalSwitch&) = delete;
        ArrivalSwitch& operator=(const ArrivalSwitch&) = delete;
    };

private:
    // -1 no arrival recorded on this thread, 0 off, 1 on.
    static thread_local signed char t_switchAtArrival;

    AlertHandler() = default;

    static AlertHandler* m_Instance;
    static std::once_flag s_created;
    std::atomic<IPrintEngine*> m_engine{nullptr};
    std::atomic<int> m_offCount{0};
};
