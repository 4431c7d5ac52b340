// Element factory of the framework library.
#include "framework/builtins/FWElementsFactory.h"

#include <new>

#include "framework/builtins/EDeserialize.h"
#include "framework/builtins/EDevNull.h"
#include "framework/builtins/EPassthrough.h"
#include "framework/builtins/ESerialize.h"
#include "framework/builtins/ESink.h"
#include "framework/builtins/ESource.h"
#include "framework/builtins/ETee.h"

namespace FACTORY {

// The table ends with null, and each name's position is its case number in CreateElement; a name
// inserted or moved here must move with its case.
const char* const FWElementsFactory::m_apchClassNames[] = {
    "EDevNull", "EPassthrough", "ETee", "ESource", "ESink", "ESerialize", "EDeserialize", nullptr,
};

VCOM::EObject* FWElementsFactory::CreateElement(const char* className)
{
  // Any number outside 0 to 6 falls to the default and gives null.
  switch (FindClass(m_apchClassNames, className)) {
    // With std::nothrow a failed allocation also gives null and not an exception.
    case 0: return new (std::nothrow) VCOM::EDevNull;
    case 1: return new (std::nothrow) VCOM::EPassthrough;
    case 2: return new (std::nothrow) VCOM::ETee;
    case 3: return new (std::nothrow) VCOM::ESource;
    case 4: return new (std::nothrow) VCOM::ESink;
    case 5: return new (std::nothrow) VCOM::ESerialize;
    case 6: return new (std::nothrow) VCOM::EDeserialize;
    default: return nullptr;
  }
}

}  // namespace FACTORY
