// A tee: hands every message to each of its "TotalSourcePads" source pads
// (2 by default) in pad order, stopping at the first receiver that fails.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class ETee : public EObject {
 public:
  ETee();
  ~ETee() override;
  // One sink pad and "TotalSourcePads" source pads; 1, or 0 when the pads
  // cannot all be had.
  int Initialize() override;
  // The last push result; 1 without source pads.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;
};

}  // namespace VCOM
