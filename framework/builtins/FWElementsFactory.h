// The framework library's element factory: the seven built-in utility
// elements by class name, usable in pipe files like any plug-in's elements.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class FWElementsFactory : public VCOM::LibraryFactory {
 public:
  // A new element (caller owns it) for an exact, case-sensitive name of the
  // table; null for any other.
  VCOM::EObject* CreateElement(const char* className) override;

  static const char* const m_apchClassNames[];
};

}  // namespace FACTORY
