// MonoPrinthead: base of the black heads of both platforms (one bank, head
// data 0x21). The platform heads set the geometry and nozzle tables.
#pragma once

#include "engine/core/heads/Printhead.h"

class MonoPrinthead : public Printhead {
 public:
  MonoPrinthead();

  // The delays of the banks the head has (one).
  void GetColorDelays(int* delays) override;
};
