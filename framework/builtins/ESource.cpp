// The test source.
#include "framework/builtins/ESource.h"

#include <new>

#include "framework/core/Pads.h"
#include "framework/core/QObject.h"

namespace VCOM {

ESource::ESource() { m_Properties.SetProperty("EObjectType", "ESource"); }

ESource::~ESource() = default;

int ESource::Initialize()
{
  // The default is one pad; "0" gives none, and Run then returns 0.
  Byte2Type total = 1;
  m_Properties.GetProperty("TotalSourcePads", &total, static_cast<Byte2Type>(1));
  for (Byte2Type i = 0; i < total; ++i) {
    SOURCEPAD* source = new (std::nothrow) SOURCEPAD(this);
    if (source == nullptr || !AddSourcePad(source)) {
      delete source;
      return 0;
    }
  }
  return 1;
}

Byte4Type ESource::DataArrived(QObject* message, Byte2Type sinkPadIndex) { return 0; }

int ESource::Run()
{
  SOURCEPAD* pad = GetSourcePad(0);
  if (pad == nullptr) return 0;
  QObject* message = new (std::nothrow) QObject;
  if (message == nullptr) return 0;
  // One message object is reused: each push sees the same object with "Count" overwritten, so a
  // receiver must not keep it past DataArrived.
  for (Byte2Type count = 0; count < 1000; ++count) {
    message->m_Properties.SetProperty("Count", count);
    pad->Push(message);
  }
  // Deleted only after all 1000 pushes, which share this one object.
  delete message;
  return 1;
}

}  // namespace VCOM
