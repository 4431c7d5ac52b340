// The two three-bank heads of family r: the colour cartridge in slot 1 and
// the photo cartridge in slot 2. The Quessa print-mode object constructs
// them (and the black head) with new at its first page and deletes them; the
// factory below makes them by name as well. Both print with one nozzle map
// in both directions and no horizontal nozzle offsets.
#pragma once

#include "framework/base/Types.h"
#include "framework/core/Factory.h"
#include "platform/common/heads/ColorPrinthead.h"

class HollundColorPrinthead : public ColorPrinthead {
 public:
  // Cyan, magenta and yellow banks in slot 1, 312 nozzles each.
  HollundColorPrinthead();
  ~HollundColorPrinthead() override = default;

  // The alternate offsets {108, 54, 0} when which is 1, else the head's
  // {120, 60, 0}; the middle argument is not used.
  void GetColorbankOffset(VCOM::Byte2Type* offsets, VCOM::ByteType, VCOM::ByteType which) override;
  // 'S' when which is 1, else '3'.
  VCOM::ByteType GetHeadData(VCOM::ByteType which) override;

  VCOM::Byte2Type mAltColorbankOffset[3];
  VCOM::ByteType mAltHeadData;
};

class HollundPhotoPrinthead : public ColorPrinthead {
 public:
  // Three photo-ink banks in slot 2, 312 nozzles each; the bank offsets
  // stay {97, 55, 0} for every which.
  HollundPhotoPrinthead();
  ~HollundPhotoPrinthead() override = default;

  // 'R' when which is 1, else '2'.
  VCOM::ByteType GetHeadData(VCOM::ByteType which) override;

  VCOM::ByteType mAltHeadData;
};

namespace FACTORY {

// Makes "HollundColorPrinthead", "HollundPhotoPrinthead" and
// "HollundMonoPrinthead"; the caller owns the head and deletes it as a
// Printhead.
class HollundHeadFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
