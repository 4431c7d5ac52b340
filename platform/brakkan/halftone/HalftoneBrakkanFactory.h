// The halftoning component factory of the Brakkan platform plug-in: makes
// the element "EHalftoneModule".
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class HalftoneBrakkanFactory : public VCOM::LibraryFactory {
 public:
  // A new EHalftoneModule (owned by the caller) for "EHalftoneModule";
  // null for any other name.
  VCOM::EObject* CreateElement(const char* className) override;
  static const char* const kClassNames[];
};

}  // namespace FACTORY
