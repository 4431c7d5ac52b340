// See HalftoneBrakkanFactory.h.
#include "platform/brakkan/halftone/HalftoneBrakkanFactory.h"

#include <new>

#include "platform/brakkan/halftone/EHalftoneModule.h"

namespace FACTORY {

const char* const HalftoneBrakkanFactory::kClassNames[] = {"EHalftoneModule", nullptr};

VCOM::EObject* HalftoneBrakkanFactory::CreateElement(const char* className) {
  // Index 0, the list's first name, is the only case built; any other result from FindClass gives
  // null, as does a failed nothrow allocation.
  switch (FindClass(kClassNames, className)) {
    case 0: return new (std::nothrow) EHalftoneModule;
    default: return nullptr;
  }
}

}  // namespace FACTORY
