// Pre-separated binary pages for the decoder's round-trip tests, whose
// features catch misplaced dots, and the checks that a decoded page holds
// exactly their dots: plane by plane in raster mode, at their page
// positions once the swaths are placed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "DotPlanes.h"
#include "RowCodes.h"
#include "SwathPlacement.h"

namespace hpedecode::testing {

using Bytes = std::vector<uint8_t>;

// The planes of a pre-separated line, one after the other: each plane's
// dots a row and bytes.
struct PlaneLayout {
  std::vector<uint32_t> width, bytes;

  uint32_t Planes() const { return static_cast<uint32_t>(width.size()); }
  uint32_t LineBytes() const { return std::accumulate(bytes.begin(), bytes.end(), 0u); }
  uint32_t Offset(uint32_t p) const { return std::accumulate(bytes.begin(), bytes.begin() + p, 0u); }
};

// `planes` planes of `width` dots in whole bytes, the first `doubleWidth`
// of them twice as wide.
inline PlaneLayout Layout(uint32_t width, uint32_t planes, uint32_t doubleWidth = 0) {
  PlaneLayout l;
  for (uint32_t p = 0; p < planes; ++p) {
    const uint32_t scale = p < doubleWidth ? 2 : 1;
    l.width.push_back(scale * width);
    l.bytes.push_back(scale * ((width + 7) / 8));
  }
  return l;
}

inline bool Bit(const Bytes& page, const PlaneLayout& l, uint32_t p, uint32_t x, uint32_t y) {
  return (page[uint64_t{y} * l.LineBytes() + l.Offset(p) + x / 8] >> (7 - x % 8) & 1) != 0;
}

// A binary page whose features catch misplaced dots: dots in the first and
// last column and row of every plane, a blank band, one lone dot per
// plane, every plane different. With a width that is not a multiple of 8
// the last byte of each plane is partly outside the page.
inline Bytes FeaturePage(const PlaneLayout& l, uint32_t height) {
  Bytes page(uint64_t{height} * l.LineBytes(), 0);
  std::mt19937 random(11);
  auto set = [&](uint32_t p, uint32_t x, uint32_t y) {
    page[uint64_t{y} * l.LineBytes() + l.Offset(p) + x / 8] |= static_cast<uint8_t>(0x80 >> (x & 7));
  };
  for (uint32_t p = 0; p < l.Planes(); ++p) {
    const uint32_t width = l.width[p];
    for (uint32_t y = 0; y < height; ++y) {
      if (y >= 30 && y < 52) continue;  // the blank band
      if (y >= 58 && y < 75) continue;  // the lone dots' band
      for (uint32_t x = 0; x < width; ++x) {
        if (random() % 100 < 3 + 5 * p) set(p, x, y);
      }
      set(p, 0, y);
      set(p, width - 1, y);
    }
    for (uint32_t x = 0; x < width; x += 3 + p) {
      set(p, x, 0);
      set(p, x, height - 1);
    }
    set(p, 17 + 23 * p, 60 + 2 * p);  // alone in its band
  }
  return page;
}

// A raster page holds each plane of the input line by line, and no dot in
// the bytes the decoder keeps past a plane's own.
inline void ExpectRasterPlanes(const Page& got, const Bytes& page, const PlaneLayout& l, uint32_t height) {
  ASSERT_TRUE(got.raster);
  ASSERT_EQ(got.planeCount, l.Planes());
  ASSERT_EQ(got.lines, height);
  for (uint32_t p = 0; p < l.Planes(); ++p) {
    const uint32_t bytes = l.bytes[p];
    ASSERT_GE(got.planeBytes, bytes);
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* want = page.data() + uint64_t{y} * l.LineBytes() + l.Offset(p);
      const uint8_t* line = got.planes[p].data() + uint64_t{y} * got.planeBytes;
      ASSERT_EQ(Bytes(line, line + bytes), Bytes(want, want + bytes)) << "plane " << p << " line " << y;
      ASSERT_EQ(CountDots(line + bytes, got.planeBytes - bytes), 0u);
    }
  }
}

// An ink placed on the page holds exactly the dots of input plane `p`: none
// missing, none invented, also past the page's rows and columns.
inline void ExpectPlacedDots(const PlacedPlane& plane, const Bytes& page, const PlaneLayout& l, uint32_t p,
                             uint32_t height) {
  uint64_t wrong = 0, wanted = 0;
  std::string first;
  for (uint32_t y = 0; y < std::max(height, plane.rows); ++y) {
    for (uint32_t x = 0; x < std::max(l.bytes[p] * 8, plane.width); ++x) {
      const bool w = y < height && x < l.width[p] && Bit(page, l, p, x, y);
      wanted += w ? 1 : 0;
      if (w == plane.Dot(x, y)) continue;
      if (wrong++ == 0) first = "x " + std::to_string(x) + " y " + std::to_string(y) + (w ? " missing" : " invented");
    }
  }
  EXPECT_EQ(wrong, 0u) << "first at " << first << "; " << wanted << " dots wanted, " << plane.Dots() << " placed";
}

}  // namespace hpedecode::testing
