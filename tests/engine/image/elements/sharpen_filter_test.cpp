// The sharpening arithmetic against values worked out by hand and against a
// reference written straight from the filter's formulas.
#include "engine/image/elements/SharpenFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "SharpenReference.h"

namespace {

using namespace sharpen_ref;

// Runs one run of rows through the filter the way the element does: store,
// filter at even indices from 8 on, send the row four back; the rest at the
// end of the page.
std::vector<std::vector<uint8_t>> RunFilter(const Image& img, uint32_t strength) {
  SharpenFilter f;
  EXPECT_EQ(1, f.Start(SharpenFilter::LayoutForFormat(img.format), img.width, strength));
  std::vector<std::vector<uint8_t>> out;
  const uint32_t n = uint32_t(img.rows.size());
  auto send = [&](uint32_t i) {
    const uint8_t* p = f.SlotData(i);
    out.emplace_back(p, p + f.RowBytes());
  };
  for (uint32_t i = 0; i < n; ++i) {
    SharpenRowFields fields;
    fields.format = img.format;
    fields.yStart = i;
    fields.xStartOffsetPixel = img.spans[i].first;
    fields.xEndOffsetPixel = img.spans[i].second;
    fields.pixelsPerRaster = img.width;
    fields.bytesPerRaster = img.width * Bpp(img.format);
    f.StoreRow(i, img.rows[i].data(), fields);
    if (i < 4) continue;
    if (i % 2 == 0 && i >= 8) f.Filter(i);
    send(i - 4);
  }
  for (uint32_t i = n >= 4 ? n - 4 : 0; i < n; ++i) send(i);
  return out;
}

TEST(SharpenFilter, KernelForLevelStrengthAddsUpToOne) {
  double k[25];
  SharpenFilter::MakeKernel(SharpenFilter::kLevelStrength, k);
  const double expect[25] = {-0.05, -0.05, -0.05, -0.05, -0.05,  //
                             -0.05, 0,     0.2,   0,     -0.05,  //
                             -0.05, 0.2,   1,     0.2,   -0.05,  //
                             -0.05, 0,     0.2,   0,     -0.05,  //
                             -0.05, -0.05, -0.05, -0.05, -0.05};
  double sum = 0;
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(expect[i], k[i]) << i;
    sum += k[i];
  }
  EXPECT_NEAR(1.0, sum, 1e-12);
}

TEST(SharpenFilter, FormatsChooseLayouts) {
  struct Case {
    uint32_t format;
    SharpenFilter::Layout layout;
    uint32_t bpp;
  } cases[] = {
      {0, SharpenFilter::Layout::kNone, 0}, {1, SharpenFilter::Layout::kA, 3}, {2, SharpenFilter::Layout::kB, 3},
      {3, SharpenFilter::Layout::kC, 4},    {4, SharpenFilter::Layout::kD, 4}, {5, SharpenFilter::Layout::kD, 4},
      {6, SharpenFilter::Layout::kE, 4},    {7, SharpenFilter::Layout::kE, 4}, {8, SharpenFilter::Layout::kNone, 0},
      {9, SharpenFilter::Layout::kNone, 0}, {13, SharpenFilter::Layout::kNone, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.layout, SharpenFilter::LayoutForFormat(c.format)) << c.format;
    EXPECT_EQ(c.bpp, SharpenFilter::BytesPerPixel(c.layout)) << c.format;
  }
  SharpenFilter f;
  EXPECT_EQ(0, f.Start(SharpenFilter::Layout::kNone, 10, 5));
  EXPECT_FALSE(f.Active());
}

// Rows 0..8 grey 100 on the left half and 201 on the right; only rows 4 and
// 5 are filtered. With identical kernel rows the delta is
// -0.25 (L[c-2] + L[c+2]) + 0.1 (L[c-1] + L[c+1]) + 0.3 L[c].
TEST(SharpenFilter, StepEdgeWorkedByHand) {
  for (uint32_t format = 1; format <= 7; ++format) {
    Image img = Uniform(format, 20, 9, 100);
    for (uint32_t r = 0; r < 9; ++r)
      for (uint32_t x = 10; x < 20; ++x) SetPixel(img, r, x, 201, 201, 201);
    const auto out = RunFilter(img, 5);
    ASSERT_EQ(9u, out.size());
    struct Expect {
      uint32_t pixel;
      uint8_t value;
    } expect[] = {
        {0, 100},  {3, 100},  // outside the column range
        {6, 74},   {7, 74},   // c = 3: d = -25.25
        {8, 84},   {9, 84},   // c = 4: d = -15.15
        {10, 216}, {11, 216},  // c = 5: d = +15.15
        {12, 226}, {13, 226},  // c = 6: d = +25.25
        {16, 201}, {19, 201},
    };
    for (uint32_t row : {4u, 5u})
      for (const Expect& e : expect)
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_EQ(e.value, Channel(out[row], img, e.pixel, ch)) << "format " << format << " row " << row << " px " << e.pixel;
    for (uint32_t row : {0u, 1u, 2u, 3u, 6u, 7u, 8u}) EXPECT_EQ(img.rows[row], out[row]) << row;
  }
}

// Rows 0 and 8 have an empty span (all samples white); rows 2, 4, 6 are grey
// 150, so d = -2 * 63.75 + (15 + 195 + 15) - 150 = -52.5 for every column.
// Odd pixels of row 5 are never sampled and carry test colours.
TEST(SharpenFilter, WhiteRowsAndChannelRulesWorkedByHand) {
  Image img = Uniform(1, 20, 9, 150);
  img.spans[0] = {20, 20};
  img.spans[8] = {20, 20};
  struct Case {
    uint32_t pixel;
    uint8_t in[3];
    uint8_t out[3];
  } cases[] = {
      {5, {0, 255, 120}, {0, 255, 67}},     // 0 stays 0, 255 stays 255 (202.5)
      {7, {200, 40, 90}, {147, 0, 37}},     // G' = -12.5 clamps to 0
      {9, {10, 250, 30}, {0, 197, 0}},      // R' -42.5 and B' -22.5 clamp to 0
      {11, {255, 255, 255}, {255, 255, 255}},
      {13, {255, 20, 20}, {255, 0, 0}},
  };
  for (const Case& c : cases) SetPixel(img, 5, c.pixel, c.in[0], c.in[1], c.in[2]);
  const auto out = RunFilter(img, 5);
  for (const Case& c : cases)
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(c.out[ch], Channel(out[5], img, c.pixel, ch)) << c.pixel << " ch " << ch;
  for (uint32_t x : {4u, 6u, 15u}) EXPECT_EQ(97, Channel(out[4], img, x, 0)) << x;  // 150 - 52.5
  EXPECT_EQ(150, Channel(out[4], img, 3, 0));
  EXPECT_EQ(150, Channel(out[4], img, 16, 0));
}

TEST(SharpenFilter, UntouchedBytesOfFourByteLayouts) {
  for (uint32_t format : {3u, 4u, 5u, 6u, 7u}) {
    Image img = Uniform(format, 24, 12, 77);
    std::mt19937 rng(format);
    for (auto& row : img.rows)
      for (auto& b : row) b = uint8_t(rng());
    const auto out = RunFilter(img, 9);
    for (uint32_t r = 0; r < 12; ++r)
      for (uint32_t x = 0; x < 24; ++x) {
        const size_t spare = format == 3 ? x * 4 : format <= 5 ? x * 4 + 3 : 3 * 24 + x;
        EXPECT_EQ(img.rows[r][spare], out[r][spare]) << format << " " << r << " " << x;
      }
  }
}

TEST(SharpenFilter, AgreesWithReferenceOnRandomImages) {
  std::mt19937 rng(20261212);
  for (int iter = 0; iter < 600; ++iter) {
    Image img;
    img.format = 1 + rng() % 7;
    img.width = 1 + rng() % 70;
    const uint32_t rows = 9 + rng() % 20;
    const uint32_t strength = iter % 3 == 0 ? 5 : rng() % 60;
    // Noise; noise with many 0 and 255 channels; a narrow range; flat
    // blocks of grey or colour, whose results lie on or next to integers.
    const int style = rng() % 4;
    const uint8_t flat[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    const bool grey = rng() % 2;
    for (uint32_t r = 0; r < rows; ++r) {
      std::vector<uint8_t> row(img.width * Bpp(img.format));
      for (size_t i = 0; i < row.size(); ++i) {
        const uint32_t v = rng();
        uint8_t& b = row[i];
        b = style == 0 ? uint8_t(v) : style == 1 ? uint8_t(v % 4 == 0 ? 0 : v % 4 == 1 ? 255 : v) : uint8_t(90 + v % 40);
        if (style == 3) b = grey ? flat[0] : flat[i % 3];
      }
      if (style == 3 && r % 5 == 2 && !row.empty()) row[row.size() / 2] ^= 0x40;
      img.rows.push_back(row);
      uint32_t s0 = rng() % (img.width + 1), e0 = rng() % (img.width + 1);
      if (rng() % 3 == 0) s0 = 0, e0 = img.width;
      if (s0 > e0 && rng() % 2) std::swap(s0, e0);
      img.spans.push_back({s0, e0});
    }
    const auto got = RunFilter(img, strength);
    const auto want = Reference(img, strength);
    ASSERT_EQ(want.size(), got.size());
    for (uint32_t r = 0; r < rows; ++r)
      ASSERT_EQ(want[r], got[r]) << "iteration " << iter << " row " << r << " format " << img.format << " width "
                                 << img.width << " strength " << strength;
  }
}

// A random image for the lane-width test: widths up to a few hundred pixels
// so that long runs go through the four-pixel groups and their tails.
Image RandomImage(std::mt19937& rng) {
  Image img;
  img.format = 1 + rng() % 7;
  img.width = 1 + rng() % 300;
  const uint32_t rows = 9 + rng() % 14;
  // Noise; noise with many 0 and 255 channels; a narrow range; flat
  // blocks (results on integers); smooth ramps with small steps.
  const int style = rng() % 5;
  const uint8_t flat[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
  for (uint32_t r = 0; r < rows; ++r) {
    std::vector<uint8_t> row(img.width * Bpp(img.format));
    for (size_t i = 0; i < row.size(); ++i) {
      const uint32_t v = rng();
      uint8_t& b = row[i];
      switch (style) {
        case 0: b = uint8_t(v); break;
        case 1: b = uint8_t(v % 4 == 0 ? 0 : v % 4 == 1 ? 255 : v); break;
        case 2: b = uint8_t(90 + v % 40); break;
        case 3: b = flat[i % 3]; break;
        default: b = uint8_t((i / 7 + r * 3) % 256); break;
      }
    }
    if (style == 3 && r % 4 == 1 && !row.empty()) row[(rng() % row.size())] ^= 0x20;
    img.rows.push_back(row);
    uint32_t s0 = rng() % (img.width + 1), e0 = rng() % (img.width + 1);
    if (rng() % 2 == 0) s0 = rng() % 3, e0 = img.width - std::min<uint32_t>(img.width, rng() % 3);
    if (s0 > e0 && rng() % 2) std::swap(s0, e0);
    img.spans.push_back({s0, e0});
  }
  return img;
}

// The four-lane path (where the processor has it) and the two-lane path
// both give the reference's bytes.
TEST(SharpenFilter, BothLaneWidthsAgreeWithReference) {
  for (bool wide : {true, false}) {
    SharpenFilter::AllowWideLanes(wide);
    std::mt19937 rng(wide ? 4242 : 2424);
    for (int iter = 0; iter < 700; ++iter) {
      const Image img = RandomImage(rng);
      const uint32_t strength = iter % 4 == 0 ? 5 : rng() % 80;
      const auto got = RunFilter(img, strength);
      const auto want = Reference(img, strength);
      ASSERT_EQ(want.size(), got.size());
      for (size_t r = 0; r < want.size(); ++r)
        ASSERT_EQ(want[r], got[r]) << "wide " << wide << " iteration " << iter << " row " << r << " format "
                                   << img.format << " width " << img.width << " strength " << strength;
    }
  }
  SharpenFilter::AllowWideLanes(true);
}

// Flat areas put results on integers, where the extended evaluation
// decides and repeats itself from block to block: flat gray and flat colour
// pages with single pixels changed here and there (a window or a pixel
// that differs from the one evaluated just before, by one unit or by much)
// give the reference's bytes on both lane widths.
TEST(SharpenFilter, FlatAreasWithSparseChangesAgreeWithReference) {
  struct Case {
    uint32_t format;
    uint8_t r, g, b;
    int change;  // added to the changed channel
  };
  const Case cases[] = {{1, 128, 128, 128, 1},  {1, 255, 255, 255, -1}, {2, 90, 91, 90, 1},
                        {4, 200, 30, 200, 60},  {6, 17, 17, 17, -17},   {3, 0, 0, 0, 1},
                        {1, 254, 255, 254, 1}, {5, 64, 64, 63, -1}};
  for (bool wide : {true, false}) {
    SharpenFilter::AllowWideLanes(wide);
    std::mt19937 rng(77);
    for (const Case& c : cases) {
      for (uint32_t strength : {5u, 13u, 40u}) {
        Image img = Uniform(c.format, 90, 20, 0);
        for (uint32_t r = 0; r < img.rows.size(); ++r) {
          for (uint32_t x = 0; x < img.width; ++x) SetPixel(img, r, x, c.r, c.g, c.b);
          if (rng() % 3 == 0) {
            uint8_t& b = img.rows[r][ChannelAt(img.format, img.width, rng() % img.width, rng() % 3)];
            b = uint8_t(std::clamp(int(b) + c.change, 0, 255));
          }
        }
        const auto got = RunFilter(img, strength);
        const auto want = Reference(img, strength);
        ASSERT_EQ(want, got) << "wide " << wide << " format " << c.format << " strength " << strength;
      }
    }
  }
  SharpenFilter::AllowWideLanes(true);
}

// Gray levels in steps of ten under strengths 10 and 20 put sums and
// results on integers everywhere, 0 and 255 among them: a channel that was
// 255 turns 0 exactly when its result reaches -1, and every other result
// on an integer is settled by the extended evaluation.
TEST(SharpenFilter, ResultsOnIntegersAgreeWithReference) {
  for (bool wide : {true, false}) {
    SharpenFilter::AllowWideLanes(wide);
    std::mt19937 rng(1010);
    for (int iter = 0; iter < 60; ++iter) {
      const uint32_t format = 1 + iter % 7;
      Image img = Uniform(format, 40 + rng() % 60, 16, 0);
      for (uint32_t r = 0; r < img.rows.size(); ++r)
        for (uint32_t x = 0; x < img.width; ++x) {
          const uint32_t pick = rng() % 28;
          const uint8_t v = pick >= 26 ? 255 : uint8_t(pick * 10);
          SetPixel(img, r, x, v, v, v);
        }
      const uint32_t strength = iter % 2 ? 10 : 20;
      ASSERT_EQ(Reference(img, strength), RunFilter(img, strength))
          << "wide " << wide << " iteration " << iter << " format " << format;
    }
  }
  SharpenFilter::AllowWideLanes(true);
}

// Any unsigned strength may be configured. Under strengths in the millions
// and billions the weights are huge: a flat window sums to a small delta
// only after cancelling terms of 10^10 and more, so the double sum that the
// fast paths start from is off by far more than under the level's strength;
// and a busy window's sum passes what a 32-bit truncation holds. Slow ramps
// (many flat windows of different luminance between their steps), flat
// colours with single pixels changed, and noise, on both lane widths.
TEST(SharpenFilter, ExtremeStrengthsAgreeWithReference) {
  const uint32_t strengths[] = {1000, 123457, 1u << 24, 300000007, 1000000000, 1959962915u, 4294967295u};
  for (bool wide : {true, false}) {
    SharpenFilter::AllowWideLanes(wide);
    std::mt19937 rng(wide ? 9090 : 909);
    for (int iter = 0; iter < 280; ++iter) {
      const uint32_t strength = strengths[iter % 7];
      Image img = Uniform(1 + rng() % 7, 60 + rng() % 140, 9 + rng() % 8, 0);
      const int style = iter / 7 % 4;
      const uint8_t base[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
      const uint32_t across = 10 + rng() % 30, down = 6 + rng() % 10;  // pixels and rows per step
      const bool grey = rng() % 2;
      for (uint32_t r = 0; r < img.rows.size(); ++r)
        for (uint32_t x = 0; x < img.width; ++x) {
          uint8_t v[3];
          for (int ch = 0; ch < 3; ++ch) {
            const uint8_t b = base[grey ? 0 : ch];
            v[ch] = style <= 1 ? uint8_t(std::min<uint32_t>(255, b / 2 + x / across + r / down + ch * !grey))
                    : style == 2 ? b
                                 : uint8_t(rng());
          }
          if (style == 2 && rng() % 40 == 0) v[rng() % 3] ^= uint8_t(1u << (rng() % 8));
          SetPixel(img, r, x, v[0], v[1], v[2]);
        }
      ASSERT_EQ(Reference(img, strength), RunFilter(img, strength))
          << "wide " << wide << " iteration " << iter << " format " << img.format << " strength " << strength;
    }
  }
  SharpenFilter::AllowWideLanes(true);
}

// A channel of 255 whose result lies between -1 and -0.5 truncates to 0 and
// so keeps its 255; rounding to the nearest integer would give -1 and write
// 0. The window is grey 128 but for one cross sample of luminance exactly
// 0.001 lower (119, 132, 131), so the block's delta is -strength / 25 *
// 0.001 = -255.99392 under this strength. The pixel (255, 1, 254) below it
// then has results of about -0.9895 (red), -255.000006 (green, next to an
// integer, so the pixel goes to the extended evaluation) and -1.98 (blue):
// it becomes (255, 0, 0). Under the level's strength of 5 no delta comes
// near -255; only a configured strength reaches this.
TEST(SharpenFilter, FullChannelWithResultJustAboveMinusOneKeepsFull) {
  const uint32_t strength = 6399848;
  for (bool wide : {true, false}) {
    SharpenFilter::AllowWideLanes(wide);
    for (uint32_t format = 1; format <= 7; ++format) {
      Image img = Uniform(format, 16, 9, 128);
      SetPixel(img, 2, 6, 119, 132, 131);  // sample 3 of row t - 2: a cross weight of block 3
      SetPixel(img, 5, 6, 255, 1, 254);  // row t + 1, pixel 2 * 3
      SetPixel(img, 4, 7, 255, 1, 254);  // row t, pixel 2 * 3 + 1 (not sampled)
      const auto got = RunFilter(img, strength);
      for (const auto& at : {std::pair<uint32_t, uint32_t>{5, 6}, {4, 7}}) {
        EXPECT_EQ(255, Channel(got[at.first], img, at.second, 0)) << "wide " << wide << " format " << format;
        EXPECT_EQ(0, Channel(got[at.first], img, at.second, 1)) << "wide " << wide << " format " << format;
        EXPECT_EQ(0, Channel(got[at.first], img, at.second, 2)) << "wide " << wide << " format " << format;
      }
      EXPECT_EQ(Reference(img, strength), got) << "wide " << wide << " format " << format;
    }
  }
  SharpenFilter::AllowWideLanes(true);
}

// Rows built to meet every shortcut at its edges, for every width from 1 to
// 40 and some wider ones (groups of eight pixels with every kind of tail):
// flat fields with edges across and down, channels at and next to 0 and
// 255, bars whose dark and light samples put the sums anywhere on the
// number line (and just below -255 under the larger strengths, over bytes
// of 255 in the rows that are never sampled), noise, gray ramps whose sums
// sit on integers, and rows repeated in pairs with a byte changed here and
// there (a spare byte of the four-byte layouts among them). Both lane widths against the reference, every row of the
// page compared, the rows never filtered included.
TEST(SharpenFilter, AdversarialRowsOfEveryWidthAgreeWithReference) {
  const uint32_t strengths[] = {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 20, 40};
  const uint8_t edges[] = {0, 1, 254, 255};
  for (bool wide : {true, false}) {
    SharpenFilter::AllowWideLanes(wide);
    std::mt19937 rng(wide ? 4646 : 6464);
    std::vector<uint32_t> widths;
    for (uint32_t w = 1; w <= 40; ++w) widths.push_back(w);
    for (uint32_t w : {41u, 45u, 63u, 97u, 130u}) widths.push_back(w);
    int iter = 0;
    for (uint32_t width : widths) {
      for (int style = 0; style < 6; ++style, ++iter) {
        const uint32_t strength = strengths[iter % 15];
        Image img = Uniform(1 + rng() % 7, width, 9 + rng() % 12, 0);
        const uint32_t rows = uint32_t(img.rows.size());
        uint8_t a[3], b[3];
        for (int ch = 0; ch < 3; ++ch) a[ch] = uint8_t(rng()), b[ch] = uint8_t(rng());
        if (rng() % 2) a[1] = a[2] = a[0], b[1] = b[2] = b[0];
        const uint32_t edgeX = rng() % (width + 1), edgeY = rng() % rows;
        // Bars: with white sample rows four apart and dark (0) and light
        // (level) samples taking turns between them, the sums of the even
        // columns of every fourth pair of rows are strength / 100 *
        // (8 level - 2550); the aimed level puts them just below -255.
        const bool aimed = strength > 10 && rng() % 2;
        const uint32_t level = aimed ? (2550 - 25550 / strength + 4) / 8 : rng() % 64;
        std::vector<bool> whiteRow(rows);
        for (uint32_t r = 0; r < rows; ++r) whiteRow[r] = aimed ? (r / 2) % 4 == 0 : rng() % 2;
        for (uint32_t r = 0; r < rows; ++r)
          for (uint32_t x = 0; x < width; ++x) {
            uint8_t v[3];
            for (int ch = 0; ch < 3; ++ch) {
              switch (style) {
                case 0: v[ch] = (x < edgeX) == (r < edgeY) ? a[ch] : b[ch]; break;
                case 1: v[ch] = rng() % 3 ? edges[rng() % 4] : uint8_t(rng()); break;
                case 2:
                  if (r % 2) v[ch] = rng() % 2 ? edges[rng() % 4] : uint8_t(rng());
                  else v[ch] = whiteRow[r] ? 255 : (x / 2) % 2 ? uint8_t(level) : 0;
                  break;
                case 3: v[ch] = uint8_t(rng()); break;
                default: v[ch] = uint8_t(std::min<uint32_t>(255, x * 3 + r)); break;
              }
            }
            SetPixel(img, r, x, v[0], v[1], v[2]);
          }
        if (style == 5) {
          // Each odd row repeats the even row above it, every byte (spare
          // ones too), but now and then one byte of it differs.
          for (uint32_t r = 0; r < rows; ++r) {
            auto& row = img.rows[r];
            if (r % 2 == 0) {
              for (auto& byte : row) byte = rng() % 3 ? uint8_t(rng()) : edges[rng() % 4];
            } else {
              row = img.rows[r - 1];
              if (rng() % 4) row[rng() % row.size()] ^= uint8_t(1 + rng() % 255);
            }
          }
        }
        for (auto& span : img.spans)
          if (rng() % 4 == 0) span = {rng() % (width + 1), rng() % (width + 1)};
        ASSERT_EQ(Reference(img, strength), RunFilter(img, strength))
            << "wide " << wide << " width " << width << " style " << style << " format " << img.format
            << " strength " << strength;
      }
    }
  }
  SharpenFilter::AllowWideLanes(true);
}

TEST(SharpenFilter, ShortOrMissingRowsAreCompletedWithWhite) {
  SharpenFilter f;
  ASSERT_EQ(1, f.Start(SharpenFilter::Layout::kA, 4, 5));
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  SharpenRowFields fields;
  fields.bytesPerRaster = 5;
  f.StoreRow(0, data, fields);
  const std::vector<uint8_t> want = {1, 2, 3, 4, 5, 255, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(want, std::vector<uint8_t>(f.SlotData(0), f.SlotData(0) + 12));
  fields.bytesPerRaster = 1000;  // more than the page's rows hold
  f.StoreRow(1, nullptr, fields);
  EXPECT_EQ(std::vector<uint8_t>(12, 255), std::vector<uint8_t>(f.SlotData(1), f.SlotData(1) + 12));
  EXPECT_EQ(12u, f.SlotFields(1).bytesPerRaster);
}

TEST(SharpenFilter, SpansBeyondTheWidthStayInside) {
  Image img = Uniform(1, 16, 12, 60);
  for (auto& s : img.spans) s = {0, 5000};
  const auto got = RunFilter(img, 5);
  for (auto& s : img.spans) s = {0, 16};
  EXPECT_EQ(Reference(img, 5), got);
}

}  // namespace
