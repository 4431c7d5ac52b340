// Alert observer that starts the engine's error handling: see AlertHandler.h.
#include "maintenance/devstat/AlertHandler.h"

#include "maintenance/devstat/IPrintEngine.h"

AlertHandler* AlertHandler::m_Instance = nullptr;
std::once_flag AlertHandler::s_created;

AlertHandler* AlertHandler::GetInstance()
{
    // Both maintenance libraries carry this definition; the pointer and the
    // once-flag are static members, which bind to one definition in the
    // process, so whichever library's code runs first creates the one
    // instance.
    std::call_once(s_created, [] { m_Instance = new AlertHandler(); });
    return m_Instance;
}

thread_local signed char AlertHandler::t_switchAtArrival = -1;

AlertHandler::ArrivalSwitch::ArrivalSwitch(bool handlingWasOn)
{
    t_switchAtArrival = handlingWasOn ? 1 : 0;
}

AlertHandler::ArrivalSwitch::~ArrivalSwitch()
{
    t_switchAtArrival = -1;
}

void AlertHandler::Update(COMM_ErrCode code)
{
    IPrintEngine* engine = m_engine.load();
    if (!engine || code == COMM_NO_ERROR || !IsErrorHandlingOn() || t_switchAtArrival == 0)
        return;
    engine->ErrorHandler(IPrintEngine::PE_ERROR);
}

void AlertHandler::SetPrintEngine(IPrintEngine* engine)
{
    m_engine.store(engine);
}

void AlertHandler::ClearPrintEngine(IPrintEngine* engine)
{
    m_engine.compare_exchange_strong(engine, nullptr);
}

void AlertHandler::SwitchErrorHandlingOff()
{
    m_offCount.fetch_add(1);
}

void AlertHandler::SwitchErrorHandlingOn()
{
    int count = m_offCount.load();
    while (count > 0 && !m_offCount.compare_exchange_weak(count, count - 1)) {
    }
}

void AlertHandler::toggleErrorHandling()
{
    int count = m_offCount.load();
    while (!m_offCount.compare_exchange_weak(count, count == 0 ? 1 : count - 1)) {
    }
}

bool AlertHandler::IsErrorHandlingOn() const
{
    return m_offCount.load() == 0;
}
