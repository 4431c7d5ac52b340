// The alert subject: decodes each alert packet that the NPA client receives
// into a printer error code and notifies the observers (the alert handler).
// One instance per process, shared by the status and print-engine libraries.
#pragma once

#include <mutex>

#include "maintenance/devstat/Observer.h"

class NPAObject;

class AlertObject : public ISubject {
public:
    static AlertObject* GetInstance();

    // Keeps the packet (not owned) and returns its code.
    COMM_ErrCode GetAlertType(NPAObject* packet);
    // 0 when no packet is held; otherwise the code of the held packet.
    COMM_ErrCode ParseAlert();
    COMM_ErrCode ParseDSAAlert();

private:
    AlertObject() = default;

    static AlertObject* _instance;
    static std::once_flag s_created;
    NPAObject* m_packet = nullptr;
};
