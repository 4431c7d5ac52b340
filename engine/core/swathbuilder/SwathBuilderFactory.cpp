// Name tables and creation of the swath-building side's classes
// (SwathBuilderFactory.h). Names are compared exactly, in list order.
#include "engine/core/swathbuilder/SwathBuilderFactory.h"

#include <new>

#include "engine/core/swath/PrintController.h"
#include "engine/core/heads/Rotator4aa.h"
#include "engine/core/heads/Rotator8.h"
#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/shingling/FixedMaskShinglers.h"
#include "engine/core/shingling/ShingleBase.h"
#include "engine/core/shingling/ShingleManager.h"
#include "engine/core/swath/SendSwath.h"
#include "engine/core/swathbuilder/ESwathBuilder.h"

namespace FACTORY {

namespace {

// Allocates Class without throwing and converts it to Base* before it becomes void*, so the
// pointer addresses the Base part; the caller must cast back to Base, and a failed allocation
// gives nullptr.
template <typename Base, typename Class>
void* Make() {
  return static_cast<Base*>(new (std::nothrow) Class);
}

}  // namespace

const char* const SwathBuilderFactory::kElements[] = {"ESwathBuilder", nullptr};

// Each name's position in this list is its case number in CreateObject, so inserting or moving a
// name means renumbering the switch to match.
const char* const SwathBuilderFactory::kObjects[] = {
    "ColorLayer", "ColorLayerDataHeap", "PrintController", "Rotator4aa", "Rotator8",
    "SendSwath",  "Shingle100",         "Shingle16",       "Shingle25",  "Shingle33",
    "Shingle33_1", "Shingle50",         "Shingle50_2",     "Shingle50_3", "Shingle50AltStartPattern",
    "ShingleBase", "ShingleManager",    nullptr};

VCOM::EObject* SwathBuilderFactory::CreateElement(const char* className) {
  // Only the first entry, the builder's own name, makes an element; any other lookup result, or a
  // failed allocation, gives nullptr.
  if (FindClass(kElements, className) == 0) return new (std::nothrow) ESwathBuilder;
  return nullptr;
}

void* SwathBuilderFactory::CreateObject(const char* className) {
  // For example, "Rotator8" sits at index 4 and so comes back as a Rotator* holding a Rotator8.
  switch (FindClass(kObjects, className)) {
    case 0: return Make<ColorLayer, ColorLayer>();
    case 1: return Make<ColorLayerDataHeap, ColorLayerDataHeap>();
    case 2: return Make<PrintController, PrintController>();
    case 3: return Make<Rotator, Rotator4aa>();
    case 4: return Make<Rotator, Rotator8>();
    case 5: return Make<SendSwath, SendSwath>();
    // Every shingler variant is returned through its common Shingler base, so callers can treat
    // the variants alike.
    case 6: return Make<Shingler, Shingle100>();
    case 7: return Make<Shingler, Shingle16>();
    case 8: return Make<Shingler, Shingle25>();
    case 9: return Make<Shingler, Shingle33>();
    case 10: return Make<Shingler, Shingle33_1>();
    case 11: return Make<Shingler, Shingle50>();
    case 12: return Make<Shingler, Shingle50_2>();
    case 13: return Make<Shingler, Shingle50_3>();
    case 14: return Make<Shingler, Shingle50AltStartPattern>();
    case 15: return Make<Shingler, ShingleBase>();
    case 16: return Make<ShingleManager, ShingleManager>();
    // Unknown names get nullptr.
    default: return nullptr;
  }
}

}  // namespace FACTORY
