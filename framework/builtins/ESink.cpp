// The printing sink.
#include "framework/builtins/ESink.h"

#include <cstdio>
#include <new>

#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace VCOM {

ESink::ESink() { m_Properties.SetProperty("EObjectType", "ESink"); }

ESink::~ESink() = default;

int ESink::Initialize()
{
  // One sink pad, numbered 0; no other set-up is done.
  SINKPAD* sink = new (std::nothrow) SINKPAD(this, 0);
  if (sink == nullptr || !AddSinkPad(sink)) {
    delete sink;
    return 0;
  }
  return 1;
}

Byte4Type ESink::DataArrived(QObject* message, Byte2Type sinkPadIndex)
{
  // The buffer starts empty, so a null message prints an empty name; longer names are cut to 31
  // characters.
  char type[32] = "";
  if (message != nullptr) message->m_Properties.GetProperty("QObjectType", type, sizeof type, "");
  std::printf("ESink::DataArrived: %s\n", type);
  // Every call counts as accepted, null message included.
  return 1;
}

}  // namespace VCOM
