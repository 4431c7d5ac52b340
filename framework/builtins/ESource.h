// A test source: each Run sends one plain message a thousand times through
// its first source pad, with "Count" from 0 to 999, to exercise a pipeline.
#pragma once

#include "framework/core/EObject.h"

namespace VCOM {

class ESource : public EObject {
 public:
  ESource();
  ~ESource() override;
  // "TotalSourcePads" source pads (1 by default); 1, or 0 when the pads
  // cannot be had.
  int Initialize() override;
  // Takes no input: 0.
  Byte4Type DataArrived(QObject* message, Byte2Type sinkPadIndex) override;
  // The 1000 pushes; push results are not used. 1, or 0 without a source
  // pad or when the message cannot be had.
  int Run() override;
};

}  // namespace VCOM
