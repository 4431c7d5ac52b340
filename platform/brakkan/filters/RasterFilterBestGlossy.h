// RasterFilterBestGlossy: the filter of the best glossy modes (descriptors
// 83 and 84, CcMmYy and CcMmYyK at 4800x1200, and 109, CcMmYy at 2400x1200
// with c, m and K at 4800x1200).
//
// The first stage doubles every plane, dark inks and light inks in two
// passes with opposite ring phases, the rings following the row's parity.
// Descriptor 109 then doubles its c and m planes once more (the second
// expansion), its ring phase following the count of lines the page sent.
#pragma once

#include "platform/common/dotmanagement/RasterFilterBase.h"

class RasterFilterBestGlossy : public RasterFilterBase {
 public:
  RasterFilterBestGlossy();
  ~RasterFilterBestGlossy() override;

  VCOM::Byte4Type Initialize(VCOM::Byte4Type bytesPerRow) override;
  void FilterCurrentRaster(VCOM::ByteType** raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                           VCOM::Byte4Type* endByte, VCOM::Byte4Type* bytesPerPlane, VCOM::Byte4Type* pixels,
                           tagBinaryCMYKDescriptor descriptor) override;
  void RasterSecondExpansion(VCOM::ByteType** raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                             VCOM::Byte4Type* endByte, VCOM::Byte4Type* bytesPerPlane, VCOM::Byte4Type* pixels,
                             tagBinaryCMYKDescriptor descriptor) override;
  void FilterColorPlanes(VCOM::Byte2Type count) override;
  void FilterBlackPlane(VCOM::Byte2Type count) override;
  VCOM::ByteType* GetSecondCurrentRaster() override { return nullptr; }
  // The c and m planes of the second expansion.
  void FiltercmKPlanes(VCOM::Byte2Type count);
  // The same passes one pixel at a time through the ring and the output
  // helpers: the form for a pass that does not start at an output byte or
  // whose ring does not repeat within eight pixels.
  void FilterColorPlanesPixelByPixel(VCOM::Byte2Type count);
  void FilterBlackPlanePixelByPixel(VCOM::Byte2Type count);
  void FiltercmKPlanesPixelByPixel(VCOM::Byte2Type count);

  std::unique_ptr<VCOM::ByteType[]> m_pbExpansionBuffer;
  VCOM::Byte4Type m_b4ExpansionSize;
  VCOM::Byte2Type m_b2ExpansionRow;
  std::unique_ptr<PatternNode[]> m_pBestRing2301;
  std::unique_ptr<PatternNode[]> m_pBestRing0123;
  std::unique_ptr<PatternNode[]> m_pcmRingA;
  std::unique_ptr<PatternNode[]> m_pcmRingB;
};
