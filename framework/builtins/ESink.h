// A printing sink: names the class of every message that reaches it on
// standard output. Used to watch a test pipeline.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class ESink : public EObject {
 public:
  ESink();
  ~ESink() override;
  // One sink pad; 1.
  int Initialize() override;
  // Prints "ESink::DataArrived: <class>"; 1.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;
};

}  // namespace VCOM
