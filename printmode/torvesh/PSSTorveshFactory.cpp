// Creation of the Torvesh settings object by class name.
#include "printmode/torvesh/PSSTorveshFactory.h"

#include <new>

#include "printmode/torvesh/PSS.h"

namespace FACTORY {

void* PSSTorveshFactory::CreateObject(const char* className) {
  static const char* const pchNames[] = {"PSS", nullptr};
  switch (FindClass(pchNames, className)) {
    case 0: return static_cast<PSSBase*>(new (std::nothrow) PSS);
    default: return nullptr;
  }
}

}  // namespace FACTORY
