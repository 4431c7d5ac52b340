// HollundDotManagement: the dot-management object of family r. Family r has
// no raster filter: every page start reports that none is in use, so the
// dot-management element (EDotManagement, shared with the other platform)
// forwards every binary raster unchanged.
#pragma once

#include "framework/base/Types.h"
#include "framework/core/Factory.h"
#include "platform/common/dotmanagement/DmBase.h"

class HollundDotManagement : public DmBase {
 public:
  HollundDotManagement() = default;
  ~HollundDotManagement() override = default;

  VCOM::Byte4Type StartDocument() override { return 1; }
  // 0 for every page: no filter.
  VCOM::Byte4Type StartPage(tagBinaryCMYKDescriptor, VCOM::Byte4Type, VCOM::Byte2Type, VCOM::ByteType) override {
    return 0;
  }
  VCOM::Byte4Type EndPage() override { return 1; }
  VCOM::Byte4Type EndDocument() override { return 1; }
  // The line itself, counts untouched.
  VCOM::ByteType* ProcessRaster(VCOM::ByteType* raster, VCOM::Byte4Type, VCOM::Byte4Type*, VCOM::Byte4Type*,
                                VCOM::Byte4Type*, VCOM::Byte4Type*, tagBinaryCMYKDescriptor) override {
    return raster;
  }
  VCOM::ByteType* GetSecondRaster() override { return nullptr; }
  VCOM::ByteType GetInputColorsPerRaster() override { return 0; }
  void TestInvariant() override {}
};

namespace FACTORY {

// Makes the object "HollundDotManagement" (owned by the caller, deleted as a
// DmBase) and the element "EDotManagement".
class DotManagementHollundFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
  VCOM::EObject* CreateElement(const char* className) override;
  static const char* const kObjectNames[];
  static const char* const kElementNames[];
};

}  // namespace FACTORY
