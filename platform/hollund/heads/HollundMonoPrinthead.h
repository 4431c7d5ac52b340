// HollundMonoPrinthead: the black cartridge of family r (slot 2), two
// columns of 320 nozzles. The head reports 320 nozzles per column; should
// its size be set above 320 (the debug head size), nozzle numbers
// interleave the two columns.
#pragma once

#include "framework/base/Types.h"
#include "platform/common/heads/MonoPrinthead.h"

class HollundMonoPrinthead : public MonoPrinthead {
 public:
  HollundMonoPrinthead();
  ~HollundMonoPrinthead() override = default;

  // Up to 320 nozzles: nozzle mod the head size. Above: nozzle 0..319 is
  // row 2 x nozzle of the first column, a larger nozzle row 2 x nozzle - 639
  // of the second (16-bit).
  VCOM::Byte2Type MapNozzleNumToRLN(VCOM::Byte2Type nozzle) override;
  // 'Q' when which is 1, else '1'.
  VCOM::ByteType GetHeadData(VCOM::ByteType which) override;

  VCOM::ByteType mAltHeadData;
};
