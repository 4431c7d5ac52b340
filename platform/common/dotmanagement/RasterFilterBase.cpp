// RasterFilterBase: the output helpers and checks shared by the filters.
#include "platform/common/dotmanagement/RasterFilterBase.h"

#include <cstring>
#include <new>

using VCOM::Byte4Type;
using VCOM::ByteType;

std::unique_ptr<PatternNode[]> MakePatternRing(std::initializer_list<const void*> tables) {
  // A failed nothrow allocation leaves the ring null, and it is returned as is.
  std::unique_ptr<PatternNode[]> ring(new (std::nothrow) PatternNode[tables.size()]);
  if (!ring) return ring;
  std::size_t i = 0;
  for (const void* table : tables) {
    ring[i].m_pTable = table;
    // The modulo closes the ring: with three tables, node 2 points back to node 0.
    ring[i].m_pNext = &ring[(i + 1) % tables.size()];
    ++i;
  }
  return ring;
}

RasterFilterBase::RasterFilterBase()
    : m_b4FilterRasterKcmOnly(0),
      m_pbInColor{},
      m_pbInBitPlane{},
      m_pbInBlack(nullptr),
      m_pbOutColor{},
      m_pbOutBlack(nullptr),
      m_pbOutSecondColor{},
      m_pbOutSecondBlack(nullptr),
      m_abAccumulator{},
      m_abSecondAccumulator{},
      m_b4BufferSize(0),
      m_pMapNode(nullptr),
      m_pWordMapNode(nullptr),
      m_bStoreCount(0),
      m_bSecondStoreCount(0),
      m_bOddFlag(0),
      m_bEvenFlag(0),
      m_bSecondExpansionFlag(0),
      m_b4InputPlanes(0),
      m_b4LinePlanes(0) {}

RasterFilterBase::~RasterFilterBase() = default;

// The trailing () value-initialises the line, so it starts cleared.
std::unique_ptr<ByteType[]> RasterFilterBase::MakeLine(Byte4Type bytes) {
  // At least one byte, so that an empty page still has a line to point at.
  return std::unique_ptr<ByteType[]>(new (std::nothrow) ByteType[bytes != 0 ? bytes : 1]());
}

bool RasterFilterBase::LineFits(Byte4Type start, Byte4Type end, Byte4Type bytesPerPlane, Byte4Type inputPlanes,
                                Byte4Type outputPlanes, Byte4Type outputBytes) const {
  // A reversed range, an end past the plane, or more input planes than the page declared refuses
  // the line.
  if (start > end || end > bytesPerPlane || inputPlanes > m_b4InputPlanes) return false;
  // The 2ull keeps the product in 64 bits so it cannot wrap: 100 bytes per plane and 4 planes need
  // 800 output bytes.
  return 2ull * bytesPerPlane * (outputPlanes > m_b4LinePlanes ? outputPlanes : m_b4LinePlanes) <= outputBytes;
}

void RasterFilterBase::StartPass() {
  // Both lines are cleared even when the filter makes only one.
  for (int i = 0; i < 4; ++i) m_abAccumulator[i] = m_abSecondAccumulator[i] = 0;
  m_bStoreCount = 0;
  m_bSecondStoreCount = 0;
}

bool RasterFilterBase::RingOfEight(const PatternNode* start, const void* (&tables)[8]) {
  if (start == nullptr) return false;
  const PatternNode* node = start;
  // A two-node ring A, B ends back on A after eight steps and passes; a three-node ring ends on
  // node 2 and fails.
  for (int t = 0; t < 8; ++t) {
    tables[t] = node->m_pTable;
    node = node->m_pNext;
  }
  return node == start;
}

bool RasterFilterBase::FirstLineAtByteStart(int firstPlane, int planes) const {
  // A nonzero store count means pairs are still waiting in the middle of a byte.
  if (m_bStoreCount != 0) return false;
  for (int p = firstPlane; p < firstPlane + planes; ++p) {
    if (m_abAccumulator[p] != 0) return false;
  }
  return true;
}

bool RasterFilterBase::SecondLineAtByteStart(int firstPlane, int planes) const {
  if (m_bSecondStoreCount != 0) return false;
  for (int p = firstPlane; p < firstPlane + planes; ++p) {
    if (m_abSecondAccumulator[p] != 0) return false;
  }
  return true;
}
