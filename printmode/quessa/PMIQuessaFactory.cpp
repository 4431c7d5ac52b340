// Creation of the Quessa print-mode object by class name.
#include "printmode/quessa/PMIQuessaFactory.h"

#include <new>

#include "printmode/quessa/QuessaPrintModeInfo.h"

namespace FACTORY {

void* PMIQuessaFactory::CreateObject(const char* className) {
  static const char* const pchNames[] = {"QuessaPMI", nullptr};
  switch (FindClass(pchNames, className)) {
    case 0: return static_cast<PrintModeInfo*>(new (std::nothrow) QuessaPrintModeInfo);
    default: return nullptr;
  }
}

}  // namespace FACTORY
