// BrakkanDotManagement: the dot-management object of families q, u and m.
// It picks a glossy raster filter for the few glossy print modes that need
// one (by descriptor and the page's "UseAlternateModes"), makes it at page
// start, runs it on every line and deletes it at page end.
#pragma once

#include "framework/core/Factory.h"
#include "platform/common/dotmanagement/DmBase.h"

class BrakkanDotManagement : public DmBase {
 public:
  BrakkanDotManagement() = default;
  // A filter of a page that never ended goes with the object (DmBase).
  ~BrakkanDotManagement() override = default;

  VCOM::Byte4Type StartDocument() override { return 1; }
  // Makes the page's filter when a row of the filter table matches; 1 then,
  // 0 when none matches or the filter could not be set up (the page's
  // rasters then pass unchanged).
  VCOM::Byte4Type StartPage(tagBinaryCMYKDescriptor descriptor, VCOM::Byte4Type bytesPerRow,
                            VCOM::Byte2Type alternateMode, VCOM::ByteType planes) override;
  VCOM::Byte4Type EndPage() override;
  VCOM::Byte4Type EndDocument() override { return 1; }
  VCOM::ByteType* ProcessRaster(VCOM::ByteType* raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                                VCOM::Byte4Type* endByte, VCOM::Byte4Type* pixels, VCOM::Byte4Type* bytesPerPlane,
                                tagBinaryCMYKDescriptor descriptor) override;
  VCOM::ByteType* GetSecondRaster() override;
  VCOM::ByteType GetInputColorsPerRaster() override { return m_bInputColorsPerRaster; }
  void TestInvariant() override {}
};

namespace FACTORY {

// Makes the object "BrakkanDotManagement" (owned by the caller, deleted as a
// DmBase) and the element "EDotManagement".
class DotManagementBrakkanFactory : public VCOM::LibraryFactory {
 public:
  void* CreateObject(const char* className) override;
  VCOM::EObject* CreateElement(const char* className) override;
  static const char* const kObjectNames[];
  static const char* const kElementNames[];
};

}  // namespace FACTORY
