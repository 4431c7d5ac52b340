// A sink that discards every message: the end of a pipeline whose output is
// not wanted. With a nonzero debug level it notes each message's class.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class EDevNull : public EObject {
 public:
  EDevNull();
  ~EDevNull() override;
  // Debug level, then one sink pad; 1.
  int Initialize() override;
  // 0 for a null message, else 1.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;
};

}  // namespace VCOM
