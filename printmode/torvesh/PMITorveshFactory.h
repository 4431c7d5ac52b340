// The Torvesh plug-in's factory of its print-mode object: answers the class
// name "TorveshPMI" with a new TorveshPrintModeInfo, which the caller (the
// swath builder) owns and deletes through PrintModeInfo's virtual
// destructor.
#pragma once

#include "framework/core/Factory.h"

namespace FACTORY {

class PMITorveshFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
};

}  // namespace FACTORY
