// RasterFilterBase: the output helpers and checks shared by the filters.
#include "platform/common/dotmanagement/RasterFilterBase.h"

#include <cstring>
#include <new>

using VCOM::Byte4Type;
using VCOM::ByteType;

std::unique_ptr<PatternNode[]> MakePatternRing(std::initializer_list<const void*> tables) {
  std::unique_ptr<PatternNode[]> ring(new (std::nothrow) PatternNode[tables.size()]);
  if (!ring) return ring;
  std::size_t i = 0;
  for (const void* table : tables) {
    ring[i].m_pTable = table;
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
      m_b4InputPlanes(0) {}

RasterFilterBase::~RasterFilterBase() = default;

std::unique_ptr<ByteType[]> RasterFilterBase::MakeLine(Byte4Type bytes) {
  // At least one byte, so that an empty page still has a line to point at.
  return std::unique_ptr<ByteType[]>(new (std::nothrow) ByteType[bytes != 0 ? bytes : 1]());
}

bool RasterFilterBase::LineFits(Byte4Type start, Byte4Type end, Byte4Type bytesPerPlane, Byte4Type inputPlanes,
                                Byte4Type outputPlanes, Byte4Type outputBytes) const {
  if (start > end || end > bytesPerPlane || inputPlanes > m_b4InputPlanes) return false;
  return 2ull * bytesPerPlane * outputPlanes <= outputBytes;
}

void RasterFilterBase::StartPass() {
  for (int i = 0; i < 4; ++i) m_abAccumulator[i] = m_abSecondAccumulator[i] = 0;
  m_bStoreCount = 0;
  m_bSecondStoreCount = 0;
}

namespace {

// Appends one pair per plane at the count's position; after the fourth pair
// the bytes go out and the positions move on.
template <int Planes>
void StorePairs(const ByteType (&pairs)[Planes], ByteType* accumulator, ByteType& count, ByteType** out) {
  const int shift = 6 - 2 * count;
  for (int p = 0; p < Planes; ++p) accumulator[p] = static_cast<ByteType>(accumulator[p] | pairs[p] << shift);
  if (++count == 4) {
    for (int p = 0; p < Planes; ++p) {
      *out[p]++ = accumulator[p];
      accumulator[p] = 0;
    }
    count = 0;
  }
}

}  // namespace

void RasterFilterBase::StoreTwoBitsEachCMY(ByteType entry, ByteType* flag) {
  const ByteType pairs[3] = {static_cast<ByteType>(entry >> 4 & 3), static_cast<ByteType>(entry >> 2 & 3),
                             static_cast<ByteType>(entry & 3)};
  if (flag != nullptr) {
    *flag = entry & 0x80;
    StorePairs<3>(pairs, m_abAccumulator, m_bStoreCount, m_pbOutColor);
  } else {
    StorePairs<3>(pairs, m_abSecondAccumulator, m_bSecondStoreCount, m_pbOutSecondColor);
  }
}

void RasterFilterBase::StoreTwoKBits(ByteType entry, ByteType* flag) {
  const ByteType pairs[1] = {static_cast<ByteType>(entry >> 4 & 3)};
  if (flag != nullptr) {
    *flag = 0;
    StorePairs<1>(pairs, &m_abAccumulator[3], m_bStoreCount, &m_pbOutBlack);
  } else {
    StorePairs<1>(pairs, &m_abSecondAccumulator[3], m_bSecondStoreCount, &m_pbOutSecondBlack);
  }
}

void RasterFilterBase::StoreTwoBits24to48(ByteType entry, ByteType* flag) {
  *flag = entry & 0x80;
  const ByteType pairs[2] = {static_cast<ByteType>(entry >> 2 & 3), static_cast<ByteType>(entry & 3)};
  StorePairs<2>(pairs, m_abAccumulator, m_bStoreCount, m_pbOutColor);
}
