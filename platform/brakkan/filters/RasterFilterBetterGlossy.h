// The better glossy filters (descriptors 52, 54 and 108: CcMmYy, CcMmYyK and
// CcMmYycmK at 1200x1200).
//
// RasterFilterBetterGlossy doubles one-bit planes, looking at each pixel's
// immediate neighbours, with one placement flag per pass.
// RasterFilterBetterGlossy_1 takes two bit planes per ink (a level 0, A or B
// per pixel) and turns each pixel into a block of two by two over two output
// lines: it doubles both resolutions.
//
// The rings of both follow the row modulo 4; nothing carries over between
// lines. Neither has a second expansion.
#pragma once

#include "platform/common/dotmanagement/RasterFilterBase.h"

class RasterFilterBetterGlossy : public RasterFilterBase {
 public:
  VCOM::Byte4Type Initialize(VCOM::Byte4Type bytesPerRow) override;
  void FilterCurrentRaster(VCOM::ByteType** raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                           VCOM::Byte4Type* endByte, VCOM::Byte4Type* bytesPerPlane, VCOM::Byte4Type* pixels,
                           tagBinaryCMYKDescriptor descriptor) override;
  void RasterSecondExpansion(VCOM::ByteType**, VCOM::Byte4Type, VCOM::Byte4Type*, VCOM::Byte4Type*,
                             VCOM::Byte4Type*, VCOM::Byte4Type*, tagBinaryCMYKDescriptor) override {}
  void FilterColorPlanes(VCOM::Byte2Type count) override;
  void FilterBlackPlane(VCOM::Byte2Type count) override;
  VCOM::ByteType* GetSecondCurrentRaster() override { return nullptr; }
  // The passes one pixel at a time through the ring and the output helpers:
  // the form for a pass that does not start at an output byte or whose ring
  // does not repeat within eight pixels.
  void FilterColorPlanesPixelByPixel(VCOM::Byte2Type count);
  void FilterBlackPlanePixelByPixel(VCOM::Byte2Type count);

  std::unique_ptr<PatternNode[]> m_pRing10;
  std::unique_ptr<PatternNode[]> m_pRing54;
  std::unique_ptr<PatternNode[]> m_pRing01;
  std::unique_ptr<PatternNode[]> m_pRing45;
};

class RasterFilterBetterGlossy_1 : public RasterFilterBase {
 public:
  VCOM::Byte4Type Initialize(VCOM::Byte4Type bytesPerRow) override;
  void FilterCurrentRaster(VCOM::ByteType** raster, VCOM::Byte4Type row, VCOM::Byte4Type* startByte,
                           VCOM::Byte4Type* endByte, VCOM::Byte4Type* bytesPerPlane, VCOM::Byte4Type* pixels,
                           tagBinaryCMYKDescriptor descriptor) override;
  void RasterSecondExpansion(VCOM::ByteType**, VCOM::Byte4Type, VCOM::Byte4Type*, VCOM::Byte4Type*,
                             VCOM::Byte4Type*, VCOM::Byte4Type*, tagBinaryCMYKDescriptor) override {}
  void FilterColorPlanes(VCOM::Byte2Type count) override;
  void FilterBlackPlane(VCOM::Byte2Type count) override;
  VCOM::ByteType* GetSecondCurrentRaster() override { return m_pbSecondRaster.get(); }
  void FilterColorPlanesPixelByPixel(VCOM::Byte2Type count);
  void FilterBlackPlanePixelByPixel(VCOM::Byte2Type count);

  std::unique_ptr<PatternNode[]> m_pRing0123;
  std::unique_ptr<PatternNode[]> m_pRing1032;
  std::unique_ptr<PatternNode[]> m_pRing4567;
  std::unique_ptr<PatternNode[]> m_pRing5476;
  std::unique_ptr<PatternNode[]> m_pRing2301;
  std::unique_ptr<PatternNode[]> m_pRing3210;
  std::unique_ptr<PatternNode[]> m_pRing6745;
  std::unique_ptr<PatternNode[]> m_pRing7654;
};
