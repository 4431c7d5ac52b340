// Message factory of the engine core.
#include "engine/core/messages/QObjectsFactory.h"

#include <new>

#include "engine/core/messages/QDropCounts.h"
#include "engine/core/messages/QEndDoc.h"
#include "engine/core/messages/QEndPage.h"
#include "engine/core/messages/QError.h"
#include "engine/core/messages/QPrintCommand.h"
#include "engine/core/messages/QRaster.h"
#include "engine/core/messages/QStartDoc.h"
#include "engine/core/messages/QStartPage.h"
#include "engine/core/messages/QSwath.h"
#include "engine/core/messages/QSwathSize.h"

namespace FACTORY {

// The position of each name in this table is its case number in CreateQObject, so a class must be
// added at the same index in both places. The null entry closes the table. QRaster, QContoneRaster
// and QBinaryRaster are not listed, so they cannot be made by name.
const char* const QObjectsFactory::kClassNames[] = {
    "QSwath",      "QStartPage",        "QStartDoc",          "QPrintCommand",
    "QError",      "QEndPage",          "QEndDoc",            "QDropCounts",
    "QCMYKBinaryRaster", "QCMYKContoneRaster", "QRGBContoneRaster", "QSwathSize",
    nullptr,
};

VCOM::QObject* QObjectsFactory::CreateQObject(const char* className)
{
  // Any index the switch does not list ends in the default case, so such a name gets null.
  switch (FindClass(kClassNames, className)) {
    // With std::nothrow, a failed allocation also returns null, so the caller cannot tell an
    // unknown name from a lack of memory.
    case 0: return new (std::nothrow) QSwath;
    case 1: return new (std::nothrow) QStartPage;
    case 2: return new (std::nothrow) QStartDoc;
    case 3: return new (std::nothrow) QPrintCommand;
    case 4: return new (std::nothrow) QError;
    case 5: return new (std::nothrow) QEndPage;
    case 6: return new (std::nothrow) QEndDoc;
    case 7: return new (std::nothrow) QDropCounts;
    case 8: return new (std::nothrow) QCMYKBinaryRaster;
    case 9: return new (std::nothrow) QCMYKContoneRaster;
    case 10: return new (std::nothrow) QRGBContoneRaster;
    case 11: return new (std::nothrow) QSwathSize;
    default: return nullptr;
  }
}

}  // namespace FACTORY
