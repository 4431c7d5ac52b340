// An element that hands every message on unchanged: the engine's entry
// element (made under the name "EDS") and a place to watch messages pass.
// A nonzero "Debug" turns on a trace line before and after each push.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class EPassthrough : public EObject {
 public:
  EPassthrough();
  ~EPassthrough() override;
  // One source pad and one sink pad; the trace flag from "Debug". 1.
  int Initialize() override;
  // The result of pushing the message on; 0 before Initialize.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;

  SOURCEPAD* m_pSourcePad;  // owned by the pad array; null until Initialize
  Byte4Type m_fTrace;
};

}  // namespace VCOM
