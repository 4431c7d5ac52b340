// Shared helpers of the colour-layer tests: a shingler whose behaviour the
// tests set, and helpers that read a layer's planes as byte vectors.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/shingling/Shingler.h"

// Records what the layer hands it; masks with a fixed byte and counts the
// dots left bit by bit.
class FakeShingler : public Shingler {
 public:
  explicit FakeShingler(VCOM::Byte2Type passes = 2, VCOM::ByteType mask = 0x0F) : passes_(passes), mask_(mask) {}

  void SaveParameters(VCOM::ByteType maskSet, VCOM::Byte2Type swathCounter, VCOM::Byte4Type rasterLine) override {
    ++saves;
    savedMaskSet = maskSet;
    savedSwath = swathCounter;
    savedRaster = rasterLine;
  }
  void InitializeColor(VCOM::ByteType) override {}
  VCOM::Byte2Type GetMaxPasses() override { return passes_; }
  VCOM::Byte2Type GetInitialMask(VCOM::Byte2Type swathCounter, VCOM::Byte2Type nozzle,
                                 VCOM::Byte4Type rasterLine) override {
    return static_cast<VCOM::Byte2Type>(swathCounter + nozzle + rasterLine);
  }
  VCOM::ByteType Shingle(VCOM::Byte2Type maskIndex, VCOM::Byte2Type, VCOM::Byte2Type, VCOM::Byte4Type* dotCount,
                         VCOM::ByteType* first, VCOM::ByteType* end) override {
    lastMaskIndex = maskIndex;
    for (VCOM::ByteType* p = first; p < end; ++p) {
      *p &= mask_;
      for (int b = 0; b < 8; ++b) *dotCount += (*p >> b) & 1;
    }
    return mask_;
  }
  void TestInvariant(char*, int) override {}

  int saves = 0;
  VCOM::ByteType savedMaskSet = 0;
  VCOM::Byte2Type savedSwath = 0;
  VCOM::Byte4Type savedRaster = 0;
  VCOM::Byte2Type lastMaskIndex = 0;

 private:
  VCOM::Byte2Type passes_;
  VCOM::ByteType mask_;
};

// Bytes [from, to) of plane p, offsets counted from the layer's base.
inline std::vector<VCOM::ByteType> PlaneBytes(const ColorLayer& layer, int plane, int rowBytes, std::ptrdiff_t from,
                                              std::ptrdiff_t to) {
  const VCOM::ByteType* row = layer.m_pbBase + plane * rowBytes;
  return std::vector<VCOM::ByteType>(row + from, row + to);
}

// The stored span of plane 0.
inline std::vector<VCOM::ByteType> Span(const ColorLayer& layer) {
  return std::vector<VCOM::ByteType>(layer.m_pbFirst, layer.m_pbEnd);
}

inline std::ptrdiff_t FirstOffset(const ColorLayer& layer) { return layer.m_pbFirst - layer.m_pbBase; }
inline std::ptrdiff_t EndOffset(const ColorLayer& layer) { return layer.m_pbEnd - layer.m_pbBase; }
inline std::ptrdiff_t LimitOffset(const ColorLayer& layer) { return layer.m_pbLimit - layer.m_pbBase; }
