// The pass-through element.
#include "framework/builtins/EPassthrough.h"

#include <cstdio>
#include <new>

#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace VCOM {

// Tracing stays off until Initialize reads "Debug".
EPassthrough::EPassthrough() : m_pSourcePad(nullptr), m_fTrace(0)
{
  m_Properties.SetProperty("EObjectType", "EPassthrough");
}

EPassthrough::~EPassthrough() = default;

int EPassthrough::Initialize()
{
  SOURCEPAD* source = new (std::nothrow) SOURCEPAD(this);
  if (source == nullptr || !AddSourcePad(source)) {
    delete source;
    return 0;
  }
  // The pointer is kept so that DataArrived needs no pad lookup; the pad array still owns the pad.
  m_pSourcePad = source;
  SINKPAD* sink = new (std::nothrow) SINKPAD(this, 0);
  if (sink == nullptr || !AddSinkPad(sink)) {
    delete sink;
    return 0;
  }
  unsigned int trace = 0;
  // An absent "Debug" leaves 0; any nonzero text, such as "2", turns the trace on.
  m_Properties.GetProperty("Debug", &trace, 0u);
  m_fTrace = trace;
  return 1;
}

Byte4Type EPassthrough::DataArrived(QObject* message, Byte2Type sinkPadIndex)
{
  // The buffers start empty, so the trace prints empty texts for a null message or an element
  // without "Name".
  char name[32] = "";
  char type[32] = "";
  if (m_fTrace) {
    m_Properties.GetProperty("Name", name, sizeof name, "");
    if (message != nullptr) message->m_Properties.GetProperty("QObjectType", type, sizeof type, "");
    std::printf("EPassthrough::%s: %s\n", name, type);
  }
  const Byte4Type result = m_pSourcePad != nullptr ? m_pSourcePad->Push(message) : 0;
  // The result is printed as signed, so a push result of 4294967295 shows as -1.
  if (m_fTrace) std::printf("EPassthrough::%s: %s, rv=%d\n", name, type, static_cast<int>(result));
  return result;
}

}  // namespace VCOM
