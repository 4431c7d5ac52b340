// Creation of the Quessa settings object by class name.
#include "printmode/quessa/PSSQuessaFactory.h"

#include <new>

#include "printmode/quessa/PSS.h"

namespace FACTORY {

void* PSSQuessaFactory::CreateObject(const char* className) {
  static const char* const pchNames[] = {"PSS", nullptr};
  switch (FindClass(pchNames, className)) {
    case 0: return static_cast<PSSBase*>(new (std::nothrow) PSS);
    default: return nullptr;
  }
}

}  // namespace FACTORY
