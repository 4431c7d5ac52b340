// The tee element.
#include "framework/builtins/ETee.h"

#include <new>

#include "framework/core/Pads.h"

namespace VCOM {

ETee::ETee() { m_Properties.SetProperty("EObjectType", "ETee"); }

ETee::~ETee() = default;

int ETee::Initialize()
{
  SINKPAD* sink = new (std::nothrow) SINKPAD(this, 0);
  if (sink == nullptr || !AddSinkPad(sink)) {
    delete sink;
    return 0;
  }
  unsigned int total = 2;
  m_Properties.GetProperty("TotalSourcePads", &total, 2u);
  for (unsigned int i = 0; i < total; ++i) {
    // Pads are numbered in 16 bits: a count the element cannot hold ends
    // the set-up instead of looping on.
    SOURCEPAD* source = new (std::nothrow) SOURCEPAD(this);
    if (source == nullptr || !AddSourcePad(source)) {
      delete source;
      return 0;
    }
  }
  return 1;
}

Byte4Type ETee::DataArrived(QObject* message, Byte2Type sinkPadIndex)
{
  Byte4Type result = 1;
  for (Byte2Type pad = 0; pad < GetSourcePadCount() && result != 0; ++pad) {
    result = GetSourcePad(pad)->Push(message);
  }
  return result;
}

}  // namespace VCOM
