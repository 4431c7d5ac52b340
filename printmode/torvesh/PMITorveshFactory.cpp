// Creation of the Torvesh print-mode object by class name.
#include "printmode/torvesh/PMITorveshFactory.h"

#include <new>

#include "printmode/torvesh/TorveshPrintModeInfo.h"

namespace FACTORY {

void* PMITorveshFactory::CreateObject(const char* className) {
  static const char* const pchNames[] = {"TorveshPMI", nullptr};
  switch (FindClass(pchNames, className)) {
    case 0: return static_cast<PrintModeInfo*>(new (std::nothrow) TorveshPrintModeInfo);
    default: return nullptr;
  }
}

}  // namespace FACTORY
