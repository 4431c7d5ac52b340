// The Quessa plug-in's factory of its print-mode object: answers the class
// name "QuessaPMI" with a new QuessaPrintModeInfo, which the caller (the
// swath builder) owns and deletes through PrintModeInfo's virtual
// destructor.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class PMIQuessaFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
};

}  // namespace FACTORY
