// The glossy raster filters: a slow reference of each, written here from the
// filters' rules pixel by pixel, compared with the filters on random lines;
// worked cases by hand; and the size checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/brakkan/filters/GlossyPatternTables.h"
#include "platform/brakkan/filters/RasterFilterBestGlossy.h"
#include "platform/brakkan/filters/RasterFilterBetterGlossy.h"

namespace {

using VCOM::Byte4Type;
using VCOM::ByteType;
using Line = std::vector<ByteType>;

tagBinaryCMYKDescriptor D(int d) { return static_cast<tagBinaryCMYKDescriptor>(d); }

// --- reference helpers -------------------------------------------------------------

// Pixel x of the n bytes of plane `plane` read from start byte s (0 outside).
int In(const Line& line, Byte4Type B, Byte4Type s, Byte4Type n, int plane, long x) {
  if (x < 0 || x >= static_cast<long>(8 * n)) return 0;
  return line[plane * B + s + x / 8] >> (7 - x % 8) & 1;
}

// Writes the pair for local pixel j into output plane `plane` (2B bytes from
// byte 2s of the plane).
void Out(Line& out, Byte4Type B, Byte4Type s, int plane, long j, int pair) {
  for (int half = 0; half < 2; ++half) {
    if (pair >> (1 - half) & 1) {
      const long x = 2 * j + half;
      out[2 * plane * B + 2 * s + x / 8] |= static_cast<ByteType>(0x80 >> (x % 8));
    }
  }
}

const ByteType* BestRing(bool phase0123, int position) {
  const glossy::BestTable* ring0123[4] = {&glossy::BestBitMap0, &glossy::BestBitMap1, &glossy::BestBitMap2,
                                          &glossy::BestBitMap3};
  const int k = phase0123 ? position % 4 : (position + 2) % 4;
  return ring0123[k]->data();
}

// One best-glossy colour pass: planes in -> the same planes out.
void RefBestColour(const Line& in, Line& out, Byte4Type B, Byte4Type s, Byte4Type n, const int (&planes)[3],
                   bool phase0123) {
  int chain[2] = {0, 0};
  for (long j = 0; j < static_cast<long>(8 * n); ++j) {
    int index = (j < 2 ? 0 : chain[j % 2]) << 9;
    for (int i = 0; i < 3; ++i) {
      const int w = In(in, B, s, n, planes[i], j - 2) << 2 | In(in, B, s, n, planes[i], j) << 1 |
                    In(in, B, s, n, planes[i], j + 2);
      index |= w << (6 - 3 * i);
    }
    const int entry = BestRing(phase0123, static_cast<int>(j))[index];
    chain[j % 2] = entry >> 7 & 1;
    for (int i = 0; i < 3; ++i) Out(out, B, s, planes[i], j, entry >> (4 - 2 * i) & 3);
  }
}

Line RefBest(const Line& in, Byte4Type B, Byte4Type s, Byte4Type e, Byte4Type row, int descriptor,
             Byte4Type bufferSize) {
  Line out(bufferSize, 0);
  const Byte4Type n = (e - s) & 0xFFFF;
  const bool even = row % 2 == 0;
  RefBestColour(in, out, B, s, n, {0, 2, 4}, even);
  if (descriptor == 84) {
    for (long j = 0; j < static_cast<long>(8 * n); ++j) {
      const int w = In(in, B, s, n, 6, j - 2) << 2 | In(in, B, s, n, 6, j) << 1 | In(in, B, s, n, 6, j + 2);
      Out(out, B, s, 6, j, BestRing(even, static_cast<int>(j))[w << 6] >> 4 & 3);
    }
  } else if (descriptor == 109) {
    RefBestColour(in, out, B, s, n, {6, 7, 8}, !even);
  }
  RefBestColour(in, out, B, s, n, {1, 3, 5}, !even);
  return out;
}

// The second expansion: its flag and line count run on through the page.
struct RefExpansion {
  int flag = 1;
  int lines = 0;

  Line Run(const Line& in, Byte4Type B, Byte4Type s, Byte4Type e, Byte4Type size) {
    Line out(size, 0);
    std::memcpy(out.data(), in.data(), 6 * B);
    const Byte4Type n = (e - s) & 0xFFFF;
    const glossy::CmTable& a = glossy::cm24to48_maphex0;
    const glossy::CmTable& b = glossy::cm24to48_maphex2;
    const glossy::CmTable* ringA[8] = {&a, &a, &b, &b, &b, &b, &a, &a};
    const glossy::CmTable* ringB[8] = {&b, &b, &a, &a, &a, &a, &b, &b};
    const int phase = lines++ % 4;
    const glossy::CmTable* const* ring = (phase == 0 || phase == 3) ? ringA : ringB;
    for (long j = 0; j < static_cast<long>(8 * n); ++j) {
      int fields[2];
      for (int i = 0; i < 2; ++i) {
        fields[i] = In(in, B, s, n, 6 + i, j) << 1 | (In(in, B, s, n, 6 + i, j - 4) | In(in, B, s, n, 6 + i, j + 4));
      }
      const int entry = (*ring[j % 8])[flag << 4 | fields[0] << 2 | fields[1]];
      flag = entry >> 7 & 1;
      // The doubled c plane goes to plane 3 of the doubled line (bytes 6B
      // on), the m plane to plane 4 (8B on).
      Out(out, B, s, 3, j, entry >> 2 & 3);
      Out(out, B, s, 4, j, entry & 3);
    }
    return out;
  }
};

// --- better glossy -------------------------------------------------------------------

const ByteType* BetterTable(int which) {
  switch (which) {
    case 0: return glossy::BetterBitMap0.data();
    case 1: return glossy::BetterBitMap1.data();
    case 4: return glossy::BetterBitMap4.data();
    default: return glossy::BetterBitMap5.data();
  }
}

// First table of each pass by row mod 4, and the ring's other table.
int BetterFirst(int q, bool secondPass) {
  const int first[4] = {1, 0, 5, 4};
  const int second[4] = {0, 1, 4, 5};
  return secondPass ? second[q] : first[q];
}
int Partner(int t) { return t == 0 ? 1 : t == 1 ? 0 : t == 4 ? 5 : 4; }

int Field(const Line& in, Byte4Type B, Byte4Type s, Byte4Type n, int plane, long j) {
  return In(in, B, s, n, plane, j) << 1 | (In(in, B, s, n, plane, j - 1) | In(in, B, s, n, plane, j + 1));
}

void RefBetterColour(const Line& in, Line& out, Byte4Type B, Byte4Type s, Byte4Type n, const int (&planes)[3],
                     int first) {
  int flag = 0;
  for (long j = 0; j < static_cast<long>(8 * n); ++j) {
    const int table = j % 2 == 0 ? first : Partner(first);
    int index = (j == 0 ? 0 : flag) << 6;
    for (int i = 0; i < 3; ++i) index |= Field(in, B, s, n, planes[i], j) << (4 - 2 * i);
    const int entry = BetterTable(table)[index];
    flag = entry >> 7 & 1;
    for (int i = 0; i < 3; ++i) Out(out, B, s, planes[i], j, entry >> (4 - 2 * i) & 3);
  }
}

Line RefBetter(const Line& in, Byte4Type B, Byte4Type s, Byte4Type e, Byte4Type row, int descriptor,
               Byte4Type bufferSize) {
  Line out(bufferSize, 0);
  const Byte4Type n = (e - s) & 0xFFFF;
  const int q = static_cast<int>(row % 4);
  RefBetterColour(in, out, B, s, n, {0, 2, 4}, BetterFirst(q, false));
  if (descriptor == 54) {
    const int first = BetterFirst(q, false);
    for (long j = 0; j < static_cast<long>(8 * n); ++j) {
      const int table = j % 2 == 0 ? first : Partner(first);
      Out(out, B, s, 6, j, BetterTable(table)[Field(in, B, s, n, 6, j) << 4] >> 4 & 3);
    }
  } else if (descriptor == 108) {
    RefBetterColour(in, out, B, s, n, {6, 7, 8}, BetterFirst(q, false));
  }
  RefBetterColour(in, out, B, s, n, {1, 3, 5}, BetterFirst(q, true));
  return out;
}

// --- better glossy, two bits per pixel --------------------------------------------------

const glossy::BlockTable* BlockTable(int t) {
  const glossy::BlockTable* all[8] = {
      &glossy::Better_6x6_to_24x12_BitMap0, &glossy::Better_6x6_to_24x12_BitMap1,
      &glossy::Better_6x6_to_24x12_BitMap2, &glossy::Better_6x6_to_24x12_BitMap3,
      &glossy::Better_6x6_to_24x12_BitMap4, &glossy::Better_6x6_to_24x12_BitMap5,
      &glossy::Better_6x6_to_24x12_BitMap6, &glossy::Better_6x6_to_24x12_BitMap7};
  return all[t];
}

// The rings as table sequences, by row mod 4, for pass 1 (and black, c/m/K)
// and pass 2.
const int kBlockRings[2][4][4] = {
    {{1, 0, 3, 2}, {5, 4, 7, 6}, {3, 2, 1, 0}, {7, 6, 5, 4}},
    {{0, 1, 2, 3}, {4, 5, 6, 7}, {2, 3, 0, 1}, {6, 7, 4, 5}},
};

void RefBlockColour(const Line& in, Line& first, Line& second, Byte4Type B, Byte4Type s, Byte4Type n,
                    const int (&bits)[3], const int (&planes)[3], const int (&ring)[4]) {
  int flag = 1;
  for (long j = 0; j < static_cast<long>(8 * n); ++j) {
    int index = flag << 9;
    for (int i = 0; i < 3; ++i) {
      const int e = bits[i];
      const int o = bits[i] + 1;
      const int near = In(in, B, s, n, e, j - 1) | In(in, B, s, n, e, j + 1) | In(in, B, s, n, o, j - 1) |
                       In(in, B, s, n, o, j + 1);
      index |= (In(in, B, s, n, e, j) << 2 | In(in, B, s, n, o, j) << 1 | near) << (6 - 3 * i);
    }
    const int entry = (*BlockTable(ring[j % 4]))[index];
    flag = entry >> 15 & 1;
    for (int i = 0; i < 3; ++i) {
      Out(first, B, s, planes[i], j, entry >> (12 - 2 * i) & 3);
      Out(second, B, s, planes[i], j, entry >> (4 - 2 * i) & 3);
    }
  }
}

void RefBlock(const Line& in, Byte4Type B, Byte4Type s, Byte4Type e, Byte4Type row, int descriptor,
              Byte4Type bufferSize, Line* first, Line* second) {
  first->assign(bufferSize, 0);
  second->assign(bufferSize, 0);
  const Byte4Type n = (e - s) & 0xFFFF;
  const int q = static_cast<int>(row % 4);
  RefBlockColour(in, *first, *second, B, s, n, {0, 4, 8}, {0, 2, 4}, kBlockRings[0][q]);
  if (descriptor == 54) {
    for (long j = 0; j < static_cast<long>(8 * n); ++j) {
      const int index = In(in, B, s, n, 12, j) << 8 | (In(in, B, s, n, 12, j - 1) | In(in, B, s, n, 12, j + 1)) << 6;
      const int entry = (*BlockTable(kBlockRings[0][q][j % 4]))[index];
      Out(*first, B, s, 6, j, entry >> 12 & 3);
      Out(*second, B, s, 6, j, entry >> 4 & 3);
    }
  } else if (descriptor == 108) {
    RefBlockColour(in, *first, *second, B, s, n, {12, 14, 16}, {6, 7, 8}, kBlockRings[0][q]);
  }
  RefBlockColour(in, *first, *second, B, s, n, {2, 6, 10}, {1, 3, 5}, kBlockRings[1][q]);
}

// --- random lines ----------------------------------------------------------------------

// Sparse or dense random planes, so that lone dots and crowded pixels both occur.
Line RandomLine(std::mt19937& rng, Byte4Type bytes) {
  Line line(bytes);
  const int density = static_cast<int>(rng() % 4);
  for (auto& b : line) {
    ByteType v = static_cast<ByteType>(rng());
    if (density == 0) v &= static_cast<ByteType>(rng()) & static_cast<ByteType>(rng());
    if (density == 1) v &= static_cast<ByteType>(rng());
    b = v;
  }
  return line;
}

struct Call {
  Byte4Type B, s, e, row;
};

Call RandomCall(std::mt19937& rng) {
  Call c;
  c.B = 1 + rng() % 12;
  c.s = rng() % (c.B + 1);
  c.e = c.s + rng() % (c.B - c.s + 1);
  c.row = rng() % 100;
  return c;
}

Byte4Type Planes(int descriptor) { return descriptor == 109 || descriptor == 108 ? 9 : descriptor == 84 || descriptor == 54 ? 7 : 6; }

TEST(BestGlossy, MatchesTheReferenceOnRandomLines) {
  std::mt19937 rng(12345);
  for (int descriptor : {83, 84, 109}) {
    const Byte4Type planes = Planes(descriptor);
    for (int trial = 0; trial < 150; ++trial) {
      const Call c = RandomCall(rng);
      RasterFilterBestGlossy f;
      const Byte4Type rowBytes = 2 * c.B * planes;
      ASSERT_EQ(f.Initialize(rowBytes), 1u);
      f.SetInputPlaneCount(planes);
      const Line in = RandomLine(rng, c.B * planes);
      ByteType* raster = const_cast<ByteType*>(in.data());
      Byte4Type s = c.s, e = c.e, B = c.B, pixels = 8 * c.B;
      f.FilterCurrentRaster(&raster, c.row, &s, &e, &B, &pixels, D(descriptor));
      ASSERT_EQ(raster, f.m_pbFilteredRaster.get());
      EXPECT_EQ(Line(raster, raster + rowBytes), RefBest(in, c.B, c.s, c.e, c.row, descriptor, rowBytes))
          << descriptor << " trial " << trial;
      EXPECT_EQ(s, 2 * c.s);
      EXPECT_EQ(e, 2 * c.e);
      EXPECT_EQ(B, 2 * c.B);
      EXPECT_EQ(pixels, 16 * c.B);
    }
  }
}

// The second expansion over a page of lines: its flag and its ring phase run
// on from line to line.
TEST(BestGlossy, SecondExpansionMatchesTheReferenceOverAPage) {
  std::mt19937 rng(777);
  for (Byte4Type kcmOnly : {0u, 1u}) {
    const Byte4Type B = 6;
    // The element's row size: 9 planes, doubled.
    const Byte4Type rowBytes = 2 * B * 9;
    RasterFilterBestGlossy f;
    f.SetFilterRasterKcmOnlyFlag(kcmOnly);
    ASSERT_EQ(f.Initialize(rowBytes), 1u);
    f.SetInputPlaneCount(9);
    RefExpansion ref;
    for (int line = 0; line < 9; ++line) {
      const Line in = RandomLine(rng, B * 9);
      const Byte4Type s0 = rng() % 3;
      const Byte4Type e0 = B - rng() % 3;
      ByteType* raster = const_cast<ByteType*>(in.data());
      Byte4Type s = s0, e = e0, bytes = B, pixels = 48;
      Line stage = in;
      if (!kcmOnly) {
        f.FilterCurrentRaster(&raster, line * 7, &s, &e, &bytes, &pixels, D(109));
        stage.assign(raster, raster + rowBytes);
      }
      f.RasterSecondExpansion(&raster, line * 7, &s, &e, &bytes, &pixels, D(109));
      ASSERT_EQ(raster, f.m_pbExpansionBuffer.get());
      const Byte4Type size = rowBytes / 3 * 4;
      EXPECT_EQ(Line(raster, raster + size), ref.Run(stage, bytes, s, e, size)) << kcmOnly << " line " << line;
      // The second expansion leaves the counts as it found them.
      EXPECT_EQ(bytes, kcmOnly ? B : 2 * B);
      EXPECT_EQ(s, kcmOnly ? s0 : 2 * s0);
    }
    EXPECT_EQ(f.m_b2ExpansionRow, 9);
  }
}

TEST(BetterGlossy, MatchesTheReferenceOnRandomLines) {
  std::mt19937 rng(4242);
  for (int descriptor : {52, 54, 108}) {
    const Byte4Type planes = Planes(descriptor);
    for (int trial = 0; trial < 150; ++trial) {
      const Call c = RandomCall(rng);
      RasterFilterBetterGlossy f;
      const Byte4Type rowBytes = 2 * c.B * planes;
      ASSERT_EQ(f.Initialize(rowBytes), 1u);
      f.SetInputPlaneCount(planes);
      const Line in = RandomLine(rng, c.B * planes);
      ByteType* raster = const_cast<ByteType*>(in.data());
      Byte4Type s = c.s, e = c.e, B = c.B, pixels = 8 * c.B;
      f.FilterCurrentRaster(&raster, c.row, &s, &e, &B, &pixels, D(descriptor));
      ASSERT_EQ(raster, f.m_pbFilteredRaster.get());
      EXPECT_EQ(Line(raster, raster + rowBytes), RefBetter(in, c.B, c.s, c.e, c.row, descriptor, rowBytes))
          << descriptor << " trial " << trial;
      EXPECT_EQ(e, 2 * c.e);
      EXPECT_EQ(f.GetSecondCurrentRaster(), nullptr);
    }
  }
}

TEST(BetterGlossy1, MatchesTheReferenceOnRandomLines) {
  std::mt19937 rng(99);
  for (int descriptor : {52, 54, 108}) {
    const Byte4Type inks = Planes(descriptor);
    const Byte4Type bitPlanes = descriptor == 54 ? 13 : 2 * inks;
    for (int trial = 0; trial < 150; ++trial) {
      const Call c = RandomCall(rng);
      RasterFilterBetterGlossy_1 f;
      const Byte4Type rowBytes = 2 * c.B * inks;
      ASSERT_EQ(f.Initialize(rowBytes), 1u);
      f.SetInputPlaneCount(bitPlanes);
      const Line in = RandomLine(rng, c.B * bitPlanes);
      ByteType* raster = const_cast<ByteType*>(in.data());
      Byte4Type s = c.s, e = c.e, B = c.B, pixels = 8 * c.B;
      f.FilterCurrentRaster(&raster, c.row, &s, &e, &B, &pixels, D(descriptor));
      Line first, second;
      RefBlock(in, c.B, c.s, c.e, c.row, descriptor, rowBytes, &first, &second);
      ASSERT_EQ(raster, f.m_pbFilteredRaster.get());
      EXPECT_EQ(Line(raster, raster + rowBytes), first) << descriptor << " trial " << trial;
      ASSERT_EQ(f.GetSecondCurrentRaster(), f.m_pbSecondRaster.get());
      EXPECT_EQ(Line(f.GetSecondCurrentRaster(), f.GetSecondCurrentRaster() + rowBytes), second)
          << descriptor << " trial " << trial;
    }
  }
}

// --- worked cases ----------------------------------------------------------------------------

// Runs a filter on one line of `planes` planes of B bytes, whole line.
template <typename Filter>
Line Filtered(Filter& f, Line in, Byte4Type B, Byte4Type planes, Byte4Type row, int descriptor,
              Byte4Type inputPlanes = 0) {
  const Byte4Type rowBytes = 2 * B * planes;
  EXPECT_EQ(f.Initialize(rowBytes), 1u);
  f.SetInputPlaneCount(inputPlanes != 0 ? inputPlanes : planes);
  ByteType* raster = in.data();
  Byte4Type s = 0, e = B, bytes = B, pixels = 8 * B;
  f.FilterCurrentRaster(&raster, row, &s, &e, &bytes, &pixels, D(descriptor));
  if (raster == nullptr) return {};
  return Line(raster, raster + rowBytes);
}

// Two lone dots of plane 0 at pixels 0 and 4 of an even row: the first goes
// left and sets the even chain's flag, so the second goes right.
TEST(BestGlossy, LoneDotsAlternateAlongTheChain) {
  RasterFilterBestGlossy f;
  Line in(6 * 2, 0);
  in[0] = 0x88;
  const Line out = Filtered(f, in, 2, 6, 10, 83);
  Line expected(24, 0);
  expected[0] = 0x80;  // pixel 0 left: output pixel 0
  expected[1] = 0x40;  // pixel 4 right: output pixel 9
  EXPECT_EQ(out, expected);
}

// Descriptor 84: black dots at pixels 0 to 3 take the first plane's default
// side of BestBitMap0 to 3 (left, left, right, right); on an odd row the
// ring starts at BestBitMap2.
TEST(BestGlossy, BlackPlaneTakesTheFirstPlaneDefaults) {
  for (Byte4Type row : {4u, 5u}) {
    RasterFilterBestGlossy f;
    Line in(7, 0);
    in[6] = 0xF0;
    const Line out = Filtered(f, in, 1, 7, row, 84);
    Line expected(14, 0);
    expected[12] = row % 2 == 0 ? 0xA5 : 0x5A;
    EXPECT_EQ(out, expected) << row;
    // Descriptor 83 writes only planes 0 to 5, whatever follows them.
    RasterFilterBestGlossy g;
    const Line out83 = Filtered(g, in, 1, 7, row, 83);
    ASSERT_EQ(out83.size(), 14u);
    EXPECT_EQ(out83[12], 0);
    EXPECT_EQ(out83[13], 0);
  }
}

// Descriptor 109 at alternate mode 0: the line's planes 0 to 5 come through
// unchanged, planes 6 and 7 doubled, the counts as they were.
TEST(BestGlossy, SecondExpansionAloneKeepsTheDarkAndLightPlanes) {
  RasterFilterBestGlossy f;
  f.SetFilterRasterKcmOnlyFlag(1);
  const Byte4Type B = 2;
  ASSERT_EQ(f.Initialize(2 * B * 9), 1u);
  EXPECT_EQ(f.m_pbFilteredRaster, nullptr);
  f.SetInputPlaneCount(9);
  Line in(9 * B, 0);
  for (Byte4Type i = 0; i < 6 * B; ++i) in[i] = static_cast<ByteType>(0x11 * (i + 1));
  in[6 * B] = 0x80;  // a lone c dot at pixel 0: maphex0 (first plane right), flag 1 -> left
  in[8 * B] = 0xFF;  // K is not read
  ByteType* raster = in.data();
  Byte4Type s = 0, e = B, bytes = B, pixels = 16;
  f.RasterSecondExpansion(&raster, 3, &s, &e, &bytes, &pixels, D(109));
  ASSERT_EQ(raster, f.m_pbExpansionBuffer.get());
  EXPECT_EQ(Line(raster, raster + 6 * B), Line(in.begin(), in.begin() + 6 * B));
  EXPECT_EQ(raster[6 * B], 0x80);  // left: the flag starts at 1
  for (Byte4Type i = 6 * B + 1; i < 12 * B; ++i) EXPECT_EQ(raster[i], 0) << i;
  EXPECT_EQ(bytes, B);
  EXPECT_EQ(s, 0u);
  EXPECT_EQ(e, B);
  EXPECT_EQ(pixels, 16u);
}

TEST(Filters, EqualStartAndEndGiveABlankLineWithDoubledCounts) {
  RasterFilterBestGlossy best;
  RasterFilterBetterGlossy better;
  RasterFilterBetterGlossy_1 block;
  RasterFilterBase* filters[3] = {&best, &better, &block};
  const int descriptors[3] = {84, 54, 54};
  const Byte4Type inputs[3] = {7, 7, 13};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(filters[i]->Initialize(2 * 4 * 7), 1u);
    filters[i]->SetInputPlaneCount(inputs[i]);
    Line in(4 * inputs[i], 0xFF);
    ByteType* raster = in.data();
    Byte4Type s = 3, e = 3, bytes = 4, pixels = 29;
    filters[i]->FilterCurrentRaster(&raster, 1, &s, &e, &bytes, &pixels, D(descriptors[i]));
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(Line(raster, raster + 56), Line(56, 0)) << i;
    if (filters[i]->GetSecondCurrentRaster() != nullptr) {
      EXPECT_EQ(Line(filters[i]->GetSecondCurrentRaster(), filters[i]->GetSecondCurrentRaster() + 56), Line(56, 0));
    }
    EXPECT_EQ(s, 6u);
    EXPECT_EQ(e, 6u);
    EXPECT_EQ(bytes, 8u);
    EXPECT_EQ(pixels, 58u);
  }
}

// Rows 0 to 3: a lone dot of plane 0 (pass 1) and of plane 1 (pass 2) at
// pixel 0 takes the first plane's default side of the pass's first table:
// pass 1 BetterBitMap1, 0, 5, 4 (right, left, left, right), pass 2
// BetterBitMap0, 1, 4, 5 (left, right, right, left).
TEST(BetterGlossy, FirstTablesByRow) {
  const ByteType pass1[4] = {0x40, 0x80, 0x80, 0x40};
  const ByteType pass2[4] = {0x80, 0x40, 0x40, 0x80};
  for (Byte4Type row = 0; row < 4; ++row) {
    RasterFilterBetterGlossy f;
    Line in(6, 0);
    in[0] = 0x80;
    in[1] = 0x80;
    const Line out = Filtered(f, in, 1, 6, row, 52);
    EXPECT_EQ(out[0], pass1[row]) << row;
    EXPECT_EQ(out[2], pass2[row]) << row;
  }
}

// Descriptor 54: the black plane is read from the line's start byte and
// written aligned with the colour planes.
TEST(BetterGlossy, BlackPlaneFromTheStartByte) {
  RasterFilterBetterGlossy f;
  const Byte4Type B = 3;
  ASSERT_EQ(f.Initialize(2 * B * 7), 1u);
  f.SetInputPlaneCount(7);
  Line in(7 * B, 0);
  in[6 * B + 1] = 0x80;  // black, byte 1 pixel 0 (line pixel 8)
  in[0 * B + 1] = 0x80;  // C at the same pixel
  ByteType* raster = in.data();
  Byte4Type s = 1, e = 2, bytes = B, pixels = 24;
  f.FilterCurrentRaster(&raster, 0, &s, &e, &bytes, &pixels, D(54));
  ASSERT_NE(raster, nullptr);
  // Row 0: BetterBitMap1, first plane right (pixel 8 -> output pixel 17).
  EXPECT_EQ(raster[12 * B + 2], 0x40);
  EXPECT_EQ(raster[2], 0x40);
  int dots = 0;
  for (Byte4Type i = 0; i < 14 * B; ++i) dots += __builtin_popcount(raster[i]);
  EXPECT_EQ(dots, 2);
}

// An ink at level B everywhere, the others empty: each pixel gives two dots
// on a diagonal of its block, as many in each line.
TEST(BetterGlossy1, LevelBMakesDiagonals) {
  for (Byte4Type row = 0; row < 4; ++row) {
    RasterFilterBetterGlossy_1 f;
    const Byte4Type B = 2;
    Line in(12 * B, 0);
    in[1 * B] = in[1 * B + 1] = 0xFF;  // ink 0 (C), odd bit plane
    ASSERT_EQ(f.Initialize(2 * B * 6), 1u);
    f.SetInputPlaneCount(12);
    ByteType* raster = in.data();
    Byte4Type s = 0, e = B, bytes = B, pixels = 16;
    f.FilterCurrentRaster(&raster, row, &s, &e, &bytes, &pixels, D(52));
    const ByteType* second = f.GetSecondCurrentRaster();
    for (Byte4Type i = 0; i < 2 * B; ++i) {
      const int a = raster[i];
      const int b = second[i];
      // Each pixel's pair is 10 in one line and 01 in the other.
      for (int pair = 0; pair < 4; ++pair) {
        const int pa = a >> (6 - 2 * pair) & 3;
        const int pb = b >> (6 - 2 * pair) & 3;
        EXPECT_TRUE((pa == 2 && pb == 1) || (pa == 1 && pb == 2)) << row << " " << i << " " << pair;
      }
    }
    for (Byte4Type i = 2 * B; i < 12 * B; ++i) EXPECT_EQ(raster[i] | second[i], 0) << i;
  }
}

// Both bits set is level B: the same blocks as the odd bit alone.
TEST(BetterGlossy1, BothBitsAreLevelB) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 20; ++trial) {
    const Byte4Type B = 3;
    Line odd = RandomLine(rng, 12 * B);
    Line both = odd;
    for (int ink = 0; ink < 6; ++ink) {
      for (Byte4Type i = 0; i < B; ++i) {
        odd[2 * ink * B + i] = 0;                                   // even bit planes clear
        both[2 * ink * B + i] = both[(2 * ink + 1) * B + i];        // even = odd
      }
    }
    RasterFilterBetterGlossy_1 f;
    RasterFilterBetterGlossy_1 g;
    const Line a = Filtered(f, odd, B, 6, trial, 52, 12);
    const Line b = Filtered(g, both, B, 6, trial, 52, 12);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Line(f.GetSecondCurrentRaster(), f.GetSecondCurrentRaster() + 36),
              Line(g.GetSecondCurrentRaster(), g.GetSecondCurrentRaster() + 36));
  }
}

// --- more cases worked by hand ---------------------------------------------------------

// Descriptor 109: pass 1 starts with BestBitMap0 on even rows (C left),
// pass 2 and the c/m/K pass with BestBitMap2 (c right, c of the group
// right); odd rows the other way round. The third plane of pass 1 at pixel
// 1 reads BestBitMap1 (Y right) on even rows, BestBitMap3 (Y left) on odd.
TEST(BestGlossy, RingPhasesOfThePassesWorkedByHand) {
  for (Byte4Type row : {6u, 7u}) {
    SCOPED_TRACE(row);
    const bool even = row % 2 == 0;
    RasterFilterBestGlossy f;
    Line in(9, 0);
    in[0] = 0x80;  // C, pixel 0
    in[1] = 0x80;  // c, pixel 0
    in[4] = 0x40;  // Y, pixel 1
    in[6] = 0x80;  // c of the c/m/K group, pixel 0
    const Line out = Filtered(f, in, 1, 9, row, 109);
    Line expected(18, 0);
    expected[0] = even ? 0x80 : 0x40;   // plane 0
    expected[2] = even ? 0x40 : 0x80;   // plane 1
    expected[8] = even ? 0x10 : 0x20;   // plane 4, output pixels 2 and 3
    expected[12] = even ? 0x40 : 0x80;  // plane 6
    EXPECT_EQ(out, expected);
  }
}

// The second expansion's c plane over five lines of a page, all on row 0:
// line 1 (ring A: maphex0, maphex0, maphex2, ...) has c dots at pixels 0
// and 4, each the other's neighbour four away, so neither is lone: right
// (maphex0) and left (maphex2), the flag stays 1. Lines 2 to 5 carry a lone
// dot at pixel 0: ring B (maphex2, left) flips it right with flag 1, then
// left with flag 0; ring A (maphex0, right) flips it left, then right.
TEST(BestGlossy, SecondExpansionWorkedByHand) {
  RasterFilterBestGlossy f;
  f.SetFilterRasterKcmOnlyFlag(1);
  const Byte4Type B = 2;
  ASSERT_EQ(f.Initialize(2 * B * 9), 1u);
  f.SetInputPlaneCount(9);
  const ByteType firstC[5] = {0x88, 0x80, 0x80, 0x80, 0x80};
  const ByteType expected[5][2] = {{0x40, 0x80}, {0x40, 0}, {0x80, 0}, {0x80, 0}, {0x40, 0}};
  for (int line = 0; line < 5; ++line) {
    SCOPED_TRACE(line);
    Line in(9 * B, 0);
    in[6 * B] = firstC[line];
    ByteType* raster = in.data();
    Byte4Type s = 0, e = B, bytes = B, pixels = 16;
    f.RasterSecondExpansion(&raster, 0, &s, &e, &bytes, &pixels, D(109));
    ASSERT_NE(raster, nullptr);
    Line want(12 * B, 0);
    want[6 * B] = expected[line][0];
    want[6 * B + 1] = expected[line][1];
    EXPECT_EQ(Line(raster, raster + 12 * B), want);
  }
}

// One flag chain through a pass: lone C dots at pixels 0 and 2 of row 0
// (ring BetterBitMap1, BetterBitMap0, ...): the first takes BetterBitMap1's
// right and sets the flag, the pixel between them has no dot and keeps it,
// the second (BetterBitMap1 again) goes left. Dots at pixels 5 and 6 are
// each other's neighbours: no lone dot, BetterBitMap0's left then
// BetterBitMap1's right, the flag (now 0) kept.
TEST(BetterGlossy, OneChainWorkedByHand) {
  RasterFilterBetterGlossy f;
  Line in(6, 0);
  in[0] = 0xA6;  // pixels 0, 2, 5, 6
  const Line out = Filtered(f, in, 1, 6, 0, 52);
  Line expected(12, 0);
  expected[0] = 0x48;  // pixel 0 right, pixel 2 left
  expected[1] = 0x24;  // pixel 5 left (output pixels 10, 11), pixel 6 right (12, 13)
  EXPECT_EQ(out, expected);
}

// Row 0, pass 1 ring T1, T0, T3, T2. C at level A on pixel 0 (T1: 02) and
// level B on pixel 1 (T0: 21). Y at level B on pixel 2 with no neighbour
// and C at level A there (T3): the override 22 in place of 12.
TEST(BetterGlossy1, BlocksWorkedByHand) {
  {
    RasterFilterBetterGlossy_1 f;
    Line in(12, 0);
    in[0] = 0x80;  // C even bit plane: pixel 0
    in[1] = 0x40;  // C odd bit plane: pixel 1
    const Line first = Filtered(f, in, 1, 6, 0, 52, 12);
    const ByteType* second = f.GetSecondCurrentRaster();
    Line expectedFirst(12, 0);
    Line expectedSecond(12, 0);
    expectedFirst[0] = 0x20;   // pixel 1 left
    expectedSecond[0] = 0x90;  // pixel 0 left, pixel 1 right
    EXPECT_EQ(first, expectedFirst);
    EXPECT_EQ(Line(second, second + 12), expectedSecond);
  }
  {
    RasterFilterBetterGlossy_1 f;
    Line in(12, 0);
    in[0] = 0x20;  // C even bit plane: pixel 2
    in[9] = 0x20;  // Y odd bit plane: pixel 2
    const Line first = Filtered(f, in, 1, 6, 0, 52, 12);
    const ByteType* second = f.GetSecondCurrentRaster();
    Line expectedFirst(12, 0);
    Line expectedSecond(12, 0);
    expectedFirst[0] = 0x04;   // C: 10, right in the first line only
    expectedFirst[8] = 0x08;   // Y: left in both lines
    expectedSecond[8] = 0x08;
    EXPECT_EQ(first, expectedFirst);
    EXPECT_EQ(Line(second, second + 12), expectedSecond);
  }
}

// --- size checks --------------------------------------------------------------------------

TEST(Filters, LinesThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    Byte4Type rowBytes, inputPlanes, s, e, B;
    int descriptor;
  };
  const Case cases[] = {
      {"end_past_the_plane", 2 * 4 * 7, 7, 0, 5, 4, 84},
      {"start_after_end", 2 * 4 * 7, 7, 3, 2, 4, 84},
      {"fewer_planes_than_the_descriptor_reads", 2 * 4 * 9, 7, 0, 4, 4, 109},
      {"output_line_too_short", 4 * 7, 7, 0, 4, 4, 84},
      {"empty_output_line", 0, 7, 0, 0, 1, 84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterFilterBestGlossy best;
    RasterFilterBetterGlossy better;
    RasterFilterBetterGlossy_1 block;
    RasterFilterBase* filters[3] = {&best, &better, &block};
    const int descriptors[3] = {c.descriptor, c.descriptor == 109 ? 108 : 54, c.descriptor == 109 ? 108 : 54};
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(filters[i]->Initialize(c.rowBytes), 1u);
      filters[i]->SetInputPlaneCount(i == 2 ? 2 * c.inputPlanes - 1 : c.inputPlanes);
      Line in(c.B * 18, 0xFF);
      ByteType* raster = in.data();
      Byte4Type s = c.s, e = c.e, bytes = c.B, pixels = 8 * c.B;
      filters[i]->FilterCurrentRaster(&raster, 0, &s, &e, &bytes, &pixels, D(descriptors[i]));
      EXPECT_EQ(raster, nullptr) << i;
      EXPECT_EQ(bytes, c.B) << i;
    }
  }
  // The page's lines said to carry more planes than the output line holds.
  {
    RasterFilterBetterGlossy g;
    ASSERT_EQ(g.Initialize(2 * 4 * 6), 1u);
    g.SetInputPlaneCount(6);
    g.SetLinePlaneCount(7);
    Line in(4 * 6, 0);
    ByteType* line = in.data();
    Byte4Type s = 0, e = 4, bytes = 4, pixels = 32;
    g.FilterCurrentRaster(&line, 0, &s, &e, &bytes, &pixels, D(52));
    EXPECT_EQ(line, nullptr);
    g.SetLinePlaneCount(6);
    line = in.data();
    g.FilterCurrentRaster(&line, 0, &s, &e, &bytes, &pixels, D(52));
    EXPECT_NE(line, nullptr);
  }
  // The second expansion needs twelve planes of what it is given.
  RasterFilterBestGlossy f;
  ASSERT_EQ(f.Initialize(2 * 4 * 6), 1u);
  f.SetInputPlaneCount(9);
  Line in(4 * 9, 0);
  ByteType* raster = in.data();
  Byte4Type s = 0, e = 4, bytes = 4, pixels = 32;
  f.FilterCurrentRaster(&raster, 0, &s, &e, &bytes, &pixels, D(83));
  ASSERT_NE(raster, nullptr);
  f.RasterSecondExpansion(&raster, 0, &s, &e, &bytes, &pixels, D(109));
  EXPECT_EQ(raster, nullptr);
}

}  // namespace

namespace {

// The passes assemble whole output bytes from the ring's eight tables when
// they start at an output byte; the pixel-by-pixel form (for any other
// state) gives the same bytes, flags and positions.
TEST(BestGlossy, WholeBytePassesEqualThePixelByPixelForm) {
  std::mt19937 rng(31);
  for (int trial = 0; trial < 40; ++trial) {
    const Byte4Type n = 1 + rng() % 9;
    const Line in = RandomLine(rng, 3 * n);
    RasterFilterBestGlossy fast;
    RasterFilterBestGlossy slow;
    ASSERT_EQ(fast.Initialize(64), 1u);
    ASSERT_EQ(slow.Initialize(64), 1u);
    Line outFast(6 * n, 0);
    Line outSlow(6 * n, 0);
    RasterFilterBestGlossy* filters[2] = {&fast, &slow};
    Line* outs[2] = {&outFast, &outSlow};
    for (int f = 0; f < 2; ++f) {
      RasterFilterBestGlossy& x = *filters[f];
      for (int i = 0; i < 3; ++i) {
        x.m_pbInColor[i] = in.data() + i * n;
        x.m_pbOutColor[i] = outs[f]->data() + 2 * i * n;
      }
      x.m_pbInBlack = in.data();
      x.m_pbOutBlack = outs[f]->data() + 6 * n - 2 * n;
      x.m_pMapNode = (trial % 2 ? x.m_pBestRing2301 : x.m_pBestRing0123).get() + trial % 4;
      x.m_bSecondExpansionFlag = trial % 3 == 0 ? 0 : 0x80;
    }
    const int pass = trial % 3;
    if (pass == 0) {
      fast.FilterColorPlanes(static_cast<VCOM::Byte2Type>(n));
      slow.FilterColorPlanesPixelByPixel(static_cast<VCOM::Byte2Type>(n));
    } else if (pass == 1) {
      fast.FilterBlackPlane(static_cast<VCOM::Byte2Type>(n));
      slow.FilterBlackPlanePixelByPixel(static_cast<VCOM::Byte2Type>(n));
    } else {
      for (auto* x : filters) x->m_pMapNode = (trial % 2 ? x->m_pcmRingA : x->m_pcmRingB).get() + trial % 8;
      fast.FiltercmKPlanes(static_cast<VCOM::Byte2Type>(n));
      slow.FiltercmKPlanesPixelByPixel(static_cast<VCOM::Byte2Type>(n));
    }
    EXPECT_EQ(outFast, outSlow) << trial;
    EXPECT_EQ(fast.m_bEvenFlag, slow.m_bEvenFlag);
    EXPECT_EQ(fast.m_bOddFlag, slow.m_bOddFlag);
    EXPECT_EQ(fast.m_bSecondExpansionFlag, slow.m_bSecondExpansionFlag);
    EXPECT_EQ(fast.m_pMapNode->m_pTable, slow.m_pMapNode->m_pTable);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fast.m_pbOutColor[i] - outFast.data(), slow.m_pbOutColor[i] - outSlow.data());
    EXPECT_EQ(fast.m_pbOutBlack - outFast.data(), slow.m_pbOutBlack - outSlow.data());
    EXPECT_EQ(fast.m_bStoreCount, slow.m_bStoreCount);
  }
}

}  // namespace

namespace {

// The better-glossy passes likewise: whole output bytes or pixel by pixel,
// the same bytes of both lines, flags and positions.
template <typename Filter>
void ExpectWholeBytePassesEqualPixelByPixel(std::mt19937& rng, int trial, PatternNode* (*ring)(Filter&, int)) {
  const Byte4Type n = 1 + rng() % 9;
  const Line in = RandomLine(rng, 6 * n);
  Filter fast;
  Filter slow;
  ASSERT_EQ(fast.Initialize(64), 1u);
  ASSERT_EQ(slow.Initialize(64), 1u);
  Line outs[2][2] = {{Line(8 * n, 0), Line(8 * n, 0)}, {Line(8 * n, 0), Line(8 * n, 0)}};
  Filter* filters[2] = {&fast, &slow};
  for (int f = 0; f < 2; ++f) {
    Filter& x = *filters[f];
    for (int i = 0; i < 3; ++i) {
      x.m_pbInColor[i] = in.data() + i * n;
      x.m_pbInBitPlane[i] = in.data() + i * n;
      x.m_pbInBitPlane[3 + i] = in.data() + (3 + i) * n;
      x.m_pbOutColor[i] = outs[f][0].data() + 2 * i * n;
      x.m_pbOutSecondColor[i] = outs[f][1].data() + 2 * i * n;
    }
    x.m_pbInBlack = in.data() + 5 * n;
    x.m_pbOutBlack = outs[f][0].data() + 6 * n;
    x.m_pbOutSecondBlack = outs[f][1].data() + 6 * n;
    x.m_bEvenFlag = trial % 3 == 0 ? 0 : 0x80;
    x.m_pMapNode = x.m_pWordMapNode = ring(x, trial);
  }
  if (trial % 2 == 0) {
    fast.FilterColorPlanes(static_cast<VCOM::Byte2Type>(n));
    slow.FilterColorPlanesPixelByPixel(static_cast<VCOM::Byte2Type>(n));
  } else {
    fast.FilterBlackPlane(static_cast<VCOM::Byte2Type>(n));
    slow.FilterBlackPlanePixelByPixel(static_cast<VCOM::Byte2Type>(n));
  }
  EXPECT_EQ(outs[0][0], outs[1][0]) << trial;
  EXPECT_EQ(outs[0][1], outs[1][1]) << trial;
  EXPECT_EQ(fast.m_bEvenFlag, slow.m_bEvenFlag) << trial;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fast.m_pbOutColor[i] - outs[0][0].data(), slow.m_pbOutColor[i] - outs[1][0].data());
    EXPECT_EQ(fast.m_pbOutSecondColor[i] - outs[0][1].data(), slow.m_pbOutSecondColor[i] - outs[1][1].data());
  }
  EXPECT_EQ(fast.m_pbOutBlack - outs[0][0].data(), slow.m_pbOutBlack - outs[1][0].data());
  EXPECT_EQ(fast.m_pbOutSecondBlack - outs[0][1].data(), slow.m_pbOutSecondBlack - outs[1][1].data());
}

TEST(BetterGlossy, WholeBytePassesEqualThePixelByPixelForm) {
  std::mt19937 rng(32);
  for (int trial = 0; trial < 40; ++trial) {
    ExpectWholeBytePassesEqualPixelByPixel<RasterFilterBetterGlossy>(
        rng, trial, [](RasterFilterBetterGlossy& f, int t) -> PatternNode* {
          PatternNode* rings[4] = {f.m_pRing10.get(), f.m_pRing01.get(), f.m_pRing54.get(), f.m_pRing45.get()};
          return rings[t % 4] + t % 2;
        });
  }
}

TEST(BetterGlossy1, WholeBytePassesEqualThePixelByPixelForm) {
  std::mt19937 rng(33);
  for (int trial = 0; trial < 40; ++trial) {
    ExpectWholeBytePassesEqualPixelByPixel<RasterFilterBetterGlossy_1>(
        rng, trial, [](RasterFilterBetterGlossy_1& f, int t) -> PatternNode* {
          PatternNode* rings[4] = {f.m_pRing1032.get(), f.m_pRing4567.get(), f.m_pRing3210.get(),
                                   f.m_pRing6745.get()};
          return rings[t % 4] + t % 4;
        });
  }
}

}  // namespace
