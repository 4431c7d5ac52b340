// Edge-to-edge expansion arithmetic (see RasterExpansion.h).
#include "engine/image/elements/RasterExpansion.h"

#include <algorithm>
#include <cstring>
#include <new>

void RasterExpansion::Initialize(uint16_t extraRows, uint16_t extraColumns, uint32_t width,
                                 uint32_t height, uint32_t expandedWidth, uint32_t keptHeight,
                                 uint16_t top, uint16_t left, uint16_t right, uint16_t bottom) {
  m_b2ExtraRows = extraRows;
  m_b2ExtraColumns = extraColumns;
  m_b4Width = width;
  m_b4Height = height;
  m_b4ExpandedWidth = expandedWidth;
  m_b4KeptHeight = keptHeight;
  m_b2Top = top;
  m_b2Left = left;
  m_b2Right = right;
  m_b2Bottom = bottom;
  m_doubled.clear();
  if (extraColumns == 0 || extraColumns >= width) return;
  try {
    m_doubled.reserve(extraColumns);
  } catch (const std::bad_alloc&) {
    return;
  }
  // Pixel x is doubled when (x + 1) c / W passes a whole number: the
  // remainder of x c over W, stepped along the row, wraps.
  uint64_t rest = 0;
  for (uint32_t x = 0; x < width && m_doubled.size() < extraColumns; ++x) {
    rest += extraColumns;
    if (rest >= width) {
      rest -= width;
      m_doubled.push_back(x);
    }
  }
}

int RasterExpansion::VerticalExpansionAlgorithm(uint32_t y, uint32_t* expandedRow) const {
  // 64-bit products: the quotients are those of exact integer division.
  const uint64_t e = m_b2ExtraRows;
  const uint64_t e0 = e * y / m_b4Height;
  *expandedRow = static_cast<uint32_t>(y + e0);
  return e * (uint64_t(y) + 1) / m_b4Height != e0 ? 1 : 0;
}

void RasterExpansion::HorizontalExpansionAlgorithm(const uint8_t* source, uint32_t xStart,
                                                   uint32_t xEnd, uint8_t* destination,
                                                   uint32_t* expandedStart, uint32_t* expandedEnd,
                                                   uint16_t planes, uint32_t sourceStride) const {
  const uint64_t c = m_b2ExtraColumns;
  const uint64_t w = m_b4Width;
  const uint32_t start = static_cast<uint32_t>(xStart + c * xStart / w);
  *expandedStart = start;
  *expandedEnd = static_cast<uint32_t>(xEnd + c * xEnd / w);
  if (xStart >= xEnd) return;
  if (!m_doubled.empty() && xEnd <= w) {
    // Runs between the doubled pixels are copied whole.
    const uint32_t* const doubled = m_doubled.data();
    const uint32_t* const last = doubled + m_doubled.size();
    const uint32_t* const first = std::lower_bound(doubled, last, xStart);
    for (uint16_t p = 0; p < planes; ++p) {
      const uint8_t* src = source + uint64_t(p) * sourceStride;
      uint8_t* dst = destination + uint64_t(p) * m_b4ExpandedWidth + start;
      uint32_t x = xStart;
      for (const uint32_t* d = first; d != last && *d < xEnd; ++d) {
        const uint32_t run = *d + 1 - x;
        std::memcpy(dst, src + x, run);
        dst += run;
        *dst++ = src[*d];
        x = *d + 1;
      }
      std::memcpy(dst, src + x, xEnd - x);
    }
    return;
  }
  // floor(x * c / W) is stepped along the row as a quotient and remainder,
  // so the replication needs no division per pixel.
  const uint64_t wholeStep = c / w;
  const uint64_t partStep = c % w;
  const uint64_t firstRest = c * xStart % w;
  for (uint16_t p = 0; p < planes; ++p) {
    const uint8_t* src = source + uint64_t(p) * sourceStride;
    uint8_t* dst = destination + uint64_t(p) * m_b4ExpandedWidth + start;
    uint64_t rest = firstRest;
    for (uint32_t x = xStart; x < xEnd; ++x) {
      const uint8_t v = src[x];
      *dst++ = v;
      // A second copy when floor((x + 1) c / W) differs from floor(x c / W).
      uint64_t more = wholeStep;
      rest += partStep;
      if (rest >= w) {
        rest -= w;
        ++more;
      }
      if (more) *dst++ = v;
    }
  }
}
