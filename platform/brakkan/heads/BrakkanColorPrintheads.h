// The two three-bank heads of families q, u and m: the colour cartridge in
// slot 1 and the photo cartridge in slot 2. Both print right to left and
// left to right with direction-specific nozzle maps until SetNozzleMap()
// switches them to the one map for both directions. The print-mode object
// constructs them with new on its first page and deletes them with itself.
#pragma once

#include "framework/core/Factory.h"
#include "platform/common/heads/ColorPrinthead.h"

class BrakkanColorPrinthead : public ColorPrinthead {
 public:
  // Cyan, magenta and yellow banks in slot 1.
  BrakkanColorPrinthead();
  // Both direction maps := the plain map.
  void SetNozzleMap() override;
  using Printhead::SetNozzleMap;
};

class BrakkanPhotoPrinthead : public ColorPrinthead {
 public:
  // The colour head's tables in slot 2, with the offset tables of its second
  // and third banks exchanged (cyan, yellow, magenta).
  BrakkanPhotoPrinthead();
  void SetNozzleMap() override;
  using Printhead::SetNozzleMap;
};

namespace FACTORY {

// Makes "BrakkanColorPrinthead", "BrakkanPhotoPrinthead" and
// "BrakkanMonoPrinthead"; the caller owns the head and deletes it as a
// Printhead.
class BrakkanHeadFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
