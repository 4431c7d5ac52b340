// The Torvesh plug-in's factory of its settings object: answers the class
// name "PSS" (exactly; the name the plug-in registers under "HPEP" "PSS"
// names no class) with a new PSS, which the caller owns and deletes through
// PSSBase's virtual destructor.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class PSSTorveshFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
};

}  // namespace FACTORY
