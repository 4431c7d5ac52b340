// Reference of an RGB page after the three contone elements, for the end-to-
// end tests: sharpened by the reference filter, each pixel looked up through
// a one-dimensional table curve at index (3R + 4G + B) >> 3, then expanded
// over the oversprays. The expansion doubles `extraColumns` pixels spread
// evenly across the width and `extraRows` rows down the height; every plane
// of an expanded row is width + left + right bytes, white (0) outside the
// row's span. Rows come out as the stand-in printer reports them.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "tests/engine/image/elements/SharpenReference.h"

namespace expanded_ref {

struct Row {
  uint32_t y, first, end;
  std::vector<uint8_t> bytes;
  bool operator==(const Row& o) const { return y == o.y && first == o.first && end == o.end && bytes == o.bytes; }
};

inline std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "ROW " << r.y << " " << r.first << " " << r.end << " (" << r.bytes.size() << " bytes)";
}

struct Geometry {
  uint32_t width, height, left, right, extraColumns, extraRows;
};

// curve(plane, index) is the table's value of the four-plane bin.
inline std::vector<Row> ExpectedRows(const sharpen_ref::Image& img, uint32_t strength, const Geometry& g,
                                     const std::function<uint8_t(unsigned, unsigned)>& curve) {
  const auto sharp = sharpen_ref::Reference(img, strength);
  const uint32_t W2 = g.width + g.left + g.right;
  std::vector<Row> want;
  for (uint32_t y = 0; y < g.height; ++y) {
    const uint32_t s0 = img.spans[y].first, e0 = img.spans[y].second;
    std::vector<uint8_t> planes(4 * W2, 0);
    uint32_t out = s0 + s0 * g.extraColumns / g.width;
    for (uint32_t x = s0; x < e0; ++x) {
      const uint8_t* px = &sharp[y][x * 3];
      const unsigned index = (3 * px[0] + 4 * px[1] + px[2]) >> 3;
      const bool twice = (x + 1) * g.extraColumns / g.width != x * g.extraColumns / g.width;
      for (unsigned p = 0; p < 4; ++p) {
        planes[p * W2 + out] = curve(p, index);
        if (twice) planes[p * W2 + out + 1] = curve(p, index);
      }
      out += twice ? 2 : 1;
    }
    const uint32_t row = y + g.extraRows * y / g.height;
    const Row r{row, s0 + s0 * g.extraColumns / g.width, e0 + g.extraColumns * e0 / g.width, planes};
    want.push_back(r);
    if (g.extraRows * (y + 1) / g.height != g.extraRows * y / g.height) {
      Row again = r;
      again.y = row + 1;
      want.push_back(again);
    }
  }
  return want;
}

}  // namespace expanded_ref
