// The halftoning component factory of the family-r platform plug-in: makes
// the element "EHalftoneModule".
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class HalftoneHollundFactory : public VCOM::LibraryFactory {
 public:
  // A new family-r EHalftoneModule (owned by the caller) for
  // "EHalftoneModule"; null for any other name.
  VCOM::EObject* CreateElement(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
