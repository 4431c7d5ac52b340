// The integer arithmetic of edge-to-edge expansion: which expanded row an
// input row becomes (and whether it is doubled), and the horizontal
// replication of one planar row. ERasterExpansionAlgorithm holds one and
// sets it up at the start of every expanded page.
//
// A source pixel x lands at x + floor(x * c / W) and is written twice when
// floor((x + 1) * c / W) differs from floor(x * c / W); rows follow the same
// rule with the extra rows e and the height H. Both W and H are nonzero for
// an expanded page: the element does not set the expansion up otherwise.
#pragma once

#include <cstdint>
#include <vector>

class RasterExpansion {
 public:
  RasterExpansion() = default;
  virtual ~RasterExpansion() = default;

  void Initialize(uint16_t extraRows, uint16_t extraColumns, uint32_t width, uint32_t height,
                  uint32_t expandedWidth, uint32_t keptHeight, uint16_t top, uint16_t left,
                  uint16_t right, uint16_t bottom);

  // The expanded number of row y into *expandedRow; 1 when the row is to be
  // sent twice, else 0.
  int VerticalExpansionAlgorithm(uint32_t y, uint32_t* expandedRow) const;

  // Expands source pixels [xStart, xEnd) of every plane into the destination
  // (planes of expandedWidth bytes; source planes sourceStride bytes apart)
  // and gives the expanded span. xEnd must not exceed the width; with no
  // planes only the span is computed.
  void HorizontalExpansionAlgorithm(const uint8_t* source, uint32_t xStart, uint32_t xEnd,
                                    uint8_t* destination, uint32_t* expandedStart,
                                    uint32_t* expandedEnd, uint16_t planes,
                                    uint32_t sourceStride) const;

  uint16_t m_b2Top = 0;
  uint16_t m_b2Left = 0;
  uint16_t m_b2Right = 0;
  uint16_t m_b2Bottom = 0;
  uint16_t m_b2ExtraRows = 0;
  uint16_t m_b2ExtraColumns = 0;
  uint32_t m_b4Width = 0;
  uint32_t m_b4Height = 0;
  uint32_t m_b4ExpandedWidth = 0;
  uint32_t m_b4KeptHeight = 0;

 private:
  // With fewer extra columns than the width, the source pixels written
  // twice, in rising order (m_b4Doubled of them), found once per page so
  // that a row is copied in runs between them; empty when the page has none
  // or the list could not be had (the row is then stepped pixel by pixel).
  std::vector<uint32_t> m_doubled;
};
