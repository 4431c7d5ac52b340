// DmBase: the dot-management object that the dot-management element creates
// by class name at document start and drives for every page and raster
// line. Each platform implements it (BrakkanDotManagement for families q, u
// and m); its raster filter, when a page needs one, belongs to it.
#pragma once

#include <memory>

#include "engine/core/interfaces/BinaryDescriptor.h"
#include "framework/base/Types.h"

class RasterFilterBase;

class DmBase {
 public:
  DmBase() = default;
  virtual ~DmBase();
  DmBase(const DmBase&) = delete;
  DmBase& operator=(const DmBase&) = delete;

  // 1 on success, 0 on failure.
  virtual VCOM::Byte4Type StartDocument() = 0;
  // Chooses the page's filter; 1 when a filter is active for the page.
  virtual VCOM::Byte4Type StartPage(tagBinaryCMYKDescriptor descriptor, VCOM::Byte4Type bytesPerRow,
                                    VCOM::Byte2Type alternateMode, VCOM::ByteType planes) = 0;
  virtual VCOM::Byte4Type EndPage() = 0;
  virtual VCOM::Byte4Type EndDocument() = 0;
  // The line as the page's filter made it (the filter's buffer, valid until
  // the next line), the counts updated in place; the line itself when no
  // filter is active; null when the filter refused the line.
  virtual VCOM::ByteType* ProcessRaster(VCOM::ByteType* raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                                        VCOM::Byte4Type* endByte, VCOM::Byte4Type* pixels,
                                        VCOM::Byte4Type* bytesPerPlane, tagBinaryCMYKDescriptor descriptor) = 0;
  // The filter's second output line, or null.
  virtual VCOM::ByteType* GetSecondRaster() = 0;
  // The equal parts into which a raster's bytes divide to give one plane.
  virtual VCOM::ByteType GetInputColorsPerRaster() = 0;
  virtual void TestInvariant() = 0;

  // Read by the element after StartPage: only the second expansion runs.
  VCOM::Byte4Type m_b4FilterRasterKcmOnly = 0;
  std::unique_ptr<RasterFilterBase> m_pRasterFilter;
  VCOM::ByteType m_bInputColorsPerRaster = 0;
  VCOM::Byte4Type m_b4FilterActive = 0;
  VCOM::Byte4Type m_b4SecondExpansion = 0;
};
