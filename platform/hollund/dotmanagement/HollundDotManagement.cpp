// The factory of the family-r dot-management object and element.
#include "platform/hollund/dotmanagement/HollundDotManagement.h"

#include <new>

#include "platform/common/dotmanagement/EDotManagement.h"

namespace FACTORY {

// Null-terminated list of the names CreateObject accepts; a name's position in it is the case
// number the switch below acts on.
const char* const DotManagementHollundFactory::kObjectNames[] = {"HollundDotManagement", nullptr};
const char* const DotManagementHollundFactory::kElementNames[] = {"EDotManagement", nullptr};

// The new object is converted to DmBase* before it becomes void*, so the caller must convert the
// pointer back to DmBase*, not to HollundDotManagement*.
void* DotManagementHollundFactory::CreateObject(const char* className) {
  switch (FindClass(kObjectNames, className)) {
    case 0: return static_cast<DmBase*>(new (std::nothrow) HollundDotManagement);
    // Any other name gives null, as does an allocation that fails under nothrow new.
    default: return nullptr;
  }
}

VCOM::EObject* DotManagementHollundFactory::CreateElement(const char* className) {
  switch (FindClass(kElementNames, className)) {
    case 0: return new (std::nothrow) EDotManagement;
    default: return nullptr;
  }
}

}  // namespace FACTORY
