// Alert subject: see AlertObject.h.
#include "maintenance/devstat/AlertObject.h"

#include "maintenance/devstat/AlertDecoding.h"
#include "transport/npa/NPAObject.h"

#include <vector>

AlertObject* AlertObject::_instance = nullptr;
std::once_flag AlertObject::s_created;

AlertObject* AlertObject::GetInstance()
{
    // Both maintenance libraries carry this definition; the pointer and the
    // once-flag are static members, which bind to one definition in the
    // process, so whichever library's code runs first creates the one
    // instance.
    std::call_once(s_created, [] { _instance = new AlertObject(); });
    return _instance;
}

COMM_ErrCode AlertObject::GetAlertType(NPAObject* packet)
{
    m_packet = packet;
    return ParseAlert();
}

COMM_ErrCode AlertObject::ParseAlert()
{
    if (!m_packet)
        return COMM_NO_ERROR;
    if (m_packet->GetNPAID() == devstat::kDeviceStatusAlertId)
        return ParseDSAAlert();
    return devstat::DecodeAlert(m_packet->GetNPAID(), nullptr, 0);
}

COMM_ErrCode AlertObject::ParseDSAAlert()
{
    if (!m_packet)
        return COMM_NO_ERROR;
    std::vector<unsigned char> payload(m_packet->GetNPADataSize());
    if (!payload.empty())
        m_packet->GetNPAData(payload.data());
    return devstat::DecodeDeviceStatusAlert(payload.data(), payload.size());
}
