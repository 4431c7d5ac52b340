// See HalftoneHollundFactory.h.
#include "platform/hollund/halftone/HalftoneHollundFactory.h"

#include <new>

#include "platform/hollund/halftone/EHalftoneModule.h"

namespace FACTORY {

// Null-terminated; position 0 maps to case 0 below, so a new name needs both an entry here and a
// case.
const char* const HalftoneHollundFactory::kClassNames[] = {"EHalftoneModule", nullptr};

VCOM::EObject* HalftoneHollundFactory::CreateElement(const char* className) {
  switch (FindClass(kClassNames, className)) {
    // Nothrow new: a failed allocation yields null, as an unknown name does.
    case 0: return new (std::nothrow) hollund_halftone::EHalftoneModule;
    default: return nullptr;
  }
}

}  // namespace FACTORY
