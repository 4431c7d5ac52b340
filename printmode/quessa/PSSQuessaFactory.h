// The Quessa plug-in's factory of its settings object: answers the class
// name "PSS" (exactly) with a new family-r PSS, which the caller owns and
// deletes through PSSBase's virtual destructor.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class PSSQuessaFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
};

}  // namespace FACTORY
