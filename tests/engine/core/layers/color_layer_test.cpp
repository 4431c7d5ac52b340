// One ink's stored line: storing with group alignment, the plane splits
// against the pixel rule, pass bookkeeping, shifts, the merge of two rows,
// OR, clones and dot counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "tests/engine/core/layers/LayerTestSupport.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;
using Bytes = std::vector<ByteType>;

namespace {

// Stores line[dataFrom, dataTo) of an exactly sized caller line.
Byte4Type Store(ColorLayer& layer, ColorLayerDataHeap& heap, int planes, int rowBytes, Bytes& line,
                std::size_t dataFrom, std::size_t dataTo, Byte4Type rasterLine = 7) {
  ByteType* start = line.data();
  return layer.AddData(heap, rasterLine, static_cast<Byte2Type>(rowBytes), static_cast<ByteType>(planes), start,
                       start + line.size(), start + dataFrom, start + dataTo);
}

// The planes of a line by the pixel rule: pixel x goes to plane x mod n as
// pixel x / n of that plane's row.
std::vector<Bytes> PixelSplit(const Bytes& line, int planes, int rowBytes) {
  std::vector<Bytes> out(planes, Bytes(rowBytes, 0));
  for (std::size_t x = 0; x < line.size() * 8; ++x) {
    if ((line[x / 8] >> (7 - x % 8)) & 1) {
      const std::size_t px = x / planes;
      out[x % planes][px / 8] |= static_cast<ByteType>(0x80 >> (px % 8));
    }
  }
  return out;
}

// Set pixels of plane 0's span, as positions counted from the layer's base.
std::set<long> Pixels(const ColorLayer& layer) {
  std::set<long> pixels;
  for (const ByteType* p = layer.m_pbFirst; p < layer.m_pbEnd; ++p) {
    for (int b = 0; b < 8; ++b) {
      if ((*p >> (7 - b)) & 1) pixels.insert((p - layer.m_pbBase) * 8 + b);
    }
  }
  return pixels;
}

}  // namespace

TEST(ColorLayer, NewAndResetLayersHoldTheirStartValues) {
  ColorLayer layer;
  EXPECT_EQ(layer.m_bMaskSetNum, 0);
  EXPECT_EQ(layer.m_pbBase, nullptr);
  EXPECT_EQ(layer.m_bReadsLeft, 0);
  EXPECT_EQ(layer.m_ab2PassesLeft[15], 0);
  EXPECT_EQ(layer.m_ab2MaskIndex[0], 65535);
  EXPECT_EQ(layer.m_ab2MaskIndex[15], 65535);
  EXPECT_EQ(layer.m_bPlanes, 0);
  EXPECT_EQ(layer.m_pShingler, nullptr);
  EXPECT_EQ(layer.m_bReadsPerPass, 0);
  EXPECT_EQ(layer.m_b2MaxPass, 9888);
  EXPECT_EQ(layer.m_b2Passes, 9888);
  EXPECT_EQ(layer.IsEmpty(), 1u);
  EXPECT_EQ(layer.GetDotCount(), 0u);

  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(16, 2, 2), 1u);
  FakeShingler shingler(3);
  Bytes line = {0, 0xF0, 0x0F, 0};
  ASSERT_EQ(Store(layer, heap, 2, 2, line, 0, 4), 1u);
  layer.AssignShingler(&shingler);
  layer.SetShingleMaskSetNum(2);
  layer.CountDots();
  layer.Reset(heap);
  EXPECT_EQ(layer.m_pbBase, nullptr);
  EXPECT_EQ(layer.m_pbLimit, nullptr);
  EXPECT_EQ(layer.m_pbFirst, nullptr);
  EXPECT_EQ(layer.m_pbEnd, nullptr);
  EXPECT_EQ(layer.m_bReadsLeft, 0);
  EXPECT_EQ(layer.m_ab2PassesLeft[0], 0);
  EXPECT_EQ(layer.m_ab2MaskIndex[1], 65535);
  EXPECT_EQ(layer.GetRasterLineNumber(), 0u);
  EXPECT_EQ(layer.m_pShingler, nullptr);
  EXPECT_EQ(layer.m_bReadsPerPass, 255);
  EXPECT_EQ(layer.m_b2MaxPass, 9999);
  EXPECT_EQ(layer.m_b2Passes, 9999);
  // Kept through a reset: planes, empty flag, dot count, mask set.
  EXPECT_EQ(layer.m_bPlanes, 2);
  EXPECT_EQ(layer.IsEmpty(), 0u);
  EXPECT_EQ(layer.GetDotCount(), 4u);
  EXPECT_EQ(layer.GetShingleMaskSetNum(), 2);
}

TEST(ColorLayer, LineWithoutDataGivesAnEmptyLayerAcrossTheFullWidth) {
  struct Case {
    const char* what;
    int planes;
    bool nullStart, nullEnd, nullLine;
    long limit;
  };
  const Case cases[] = {
      {"all zero, one plane", 1, false, false, false, 8},
      {"all zero, two planes", 2, false, false, false, 8},
      {"null data start", 1, true, false, false, 8},
      {"null data end", 4, false, true, false, 8},
      {"no line at all", 2, true, true, true, 0},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(16, 2, 1), 1u);
    ColorLayer layer;
    Bytes line(8, 0);
    ByteType* s = c.nullLine ? nullptr : line.data();
    ByteType* e = c.nullLine ? nullptr : line.data() + 8;
    EXPECT_EQ(layer.AddData(heap, 3, 4, static_cast<ByteType>(c.planes), s, e, c.nullStart ? nullptr : s,
                            c.nullEnd ? nullptr : e),
              1u)
        << c.what;
    EXPECT_EQ(layer.IsEmpty(), 1u) << c.what;
    EXPECT_EQ(layer.m_pbBase, heap.m_pbPool + 1) << c.what;  // a block all the same
    EXPECT_EQ(layer.m_pbFirst, layer.m_pbBase) << c.what;
    EXPECT_EQ(layer.m_pbEnd, layer.m_pbBase) << c.what;
    EXPECT_EQ(LimitOffset(layer), c.limit) << c.what;  // not divided by the planes
    EXPECT_EQ(layer.m_ab2PassesLeft[0], 0) << c.what;
    EXPECT_EQ(layer.m_ab2MaskIndex[0], 65535) << c.what;
    EXPECT_EQ(layer.GetRasterLineNumber(), 3u) << c.what;
  }
}

TEST(ColorLayer, SpanIsWidenedToWholeGroupsAndTheGroupHeadClearedInTheCallersLine) {
  struct Case {
    const char* what;
    int planes;
    Bytes line;
    std::size_t dataFrom, dataTo;
    Bytes lineAfter;  // the caller's line after the call
    long first, end, limit;
  };
  const Case cases[] = {
      // f = 4, (4 - 0) mod 3 = 1: group from 3; byte 3 lies before the data
      // start and is cleared; h = 3 + 3 = 6.
      {"three planes, mid group", 3, {0, 0, 0, 0x77, 0x80, 0x01, 0, 0, 0, 0, 0, 0}, 4, 6,
       {0, 0, 0, 0, 0x80, 0x01, 0, 0, 0, 0, 0, 0}, 1, 2, 4},
      // f = 5 (leading zero skipped), group from 4, l = 7, h = 4 + 4 = 8.
      {"four planes, end rounded up", 4, {0, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 0}, 5, 7,
       {0, 0, 0, 0, 0, 0x22, 0x33, 0x44, 0, 0, 0, 0}, 1, 2, 3},
      {"one plane, span kept", 1, {0, 0, 0xAB, 0, 0xCD, 0}, 0, 6, {0, 0, 0xAB, 0, 0xCD, 0}, 2, 5, 6},
      {"two planes, group already aligned", 2, {0, 0, 0x80, 0, 0, 0}, 2, 6, {0, 0, 0x80, 0, 0, 0}, 1, 2, 3},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(16, 2, 2), 1u);
    ColorLayer layer;
    Bytes line = c.line;
    const int rowBytes = static_cast<int>(line.size()) / c.planes;
    ASSERT_EQ(Store(layer, heap, c.planes, rowBytes, line, c.dataFrom, c.dataTo), 1u) << c.what;
    EXPECT_EQ(line, c.lineAfter) << c.what;
    EXPECT_EQ(FirstOffset(layer), c.first) << c.what;
    EXPECT_EQ(EndOffset(layer), c.end) << c.what;
    EXPECT_EQ(LimitOffset(layer), c.limit) << c.what;
    EXPECT_EQ(layer.IsEmpty(), 0u) << c.what;
    EXPECT_EQ(layer.m_bReadsPerPass, 1) << c.what;
    EXPECT_EQ(layer.m_bReadsLeft, 1) << c.what;
    for (int p = 0; p < c.planes; ++p) {
      EXPECT_EQ(layer.m_ab2PassesLeft[p], 1) << c.what;
      EXPECT_EQ(layer.m_ab2MaskIndex[p], 65535) << c.what;
    }
  }
}

TEST(ColorLayer, PlaneSplitsGiveTheHandComputedBytes) {
  struct Case {
    const char* what;
    Bytes group;  // one group: as many bytes as planes
    Bytes planes;  // the one byte each plane gets
  };
  const Case cases[] = {
      {"2: C0 00", {0xC0, 0x00}, {0x80, 0x80}},
      {"2: 40 00", {0x40, 0x00}, {0x00, 0x80}},
      {"2: AA 55", {0xAA, 0x55}, {0xF0, 0x0F}},
      {"3: E0 00 00", {0xE0, 0x00, 0x00}, {0x80, 0x80, 0x80}},
      {"3: 00 00 01", {0x00, 0x00, 0x01}, {0x00, 0x00, 0x01}},
      {"4: 88 00 00 00", {0x88, 0x00, 0x00, 0x00}, {0xC0, 0x00, 0x00, 0x00}},
      {"4: 00 00 00 01", {0x00, 0x00, 0x00, 0x01}, {0x00, 0x00, 0x00, 0x01}},
      {"5: 84 00 00 00 00", {0x84, 0, 0, 0, 0}, {0xC0, 0, 0, 0, 0}},
      {"5: 00 00 00 00 01", {0, 0, 0, 0, 0x01}, {0, 0, 0, 0, 0x01}},
      {"8: FF then zeros", {0xFF, 0, 0, 0, 0, 0, 0, 0}, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
      {"8: 80 in byte 3", {0, 0, 0, 0x80, 0, 0, 0, 0}, {0x10, 0, 0, 0, 0, 0, 0, 0}},
      {"8: 01 in byte 7", {0, 0, 0, 0, 0, 0, 0, 0x01}, {0, 0, 0, 0, 0, 0, 0, 0x01}},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.group.size());
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(static_cast<Byte2Type>(n), 1, 0), 1u);
    ColorLayer layer;
    Bytes line = c.group;
    ASSERT_EQ(Store(layer, heap, n, 1, line, 0, line.size()), 1u) << c.what;
    for (int p = 0; p < n; ++p) {
      EXPECT_EQ(layer.m_pbBase[p], c.planes[p]) << c.what << ", plane " << p;
    }
  }
}

TEST(ColorLayer, EveryPlaneCountSplitsRandomLinesAsThePixelRuleSays) {
  std::mt19937 rng(20261212);
  for (int planes = 1; planes <= 16; ++planes) {
    for (int round = 0; round < 40; ++round) {
      const int width = 1 + static_cast<int>(rng() % 80);
      const int rowBytes = (width + planes - 1) / planes;
      Bytes line(width, 0);
      const std::size_t from = rng() % width;
      const std::size_t to = from + rng() % (width - from + 1);
      for (std::size_t i = from; i < to; ++i) line[i] = static_cast<ByteType>(rng() % 4 == 0 ? 0 : rng());

      ColorLayerDataHeap heap;
      ASSERT_EQ(heap.InitializePool(static_cast<Byte2Type>(planes * rowBytes), 1, 3), 1u);
      ColorLayer layer;
      ASSERT_EQ(Store(layer, heap, planes, rowBytes, line, from, to), 1u);
      const std::vector<Bytes> expected = PixelSplit(line, planes, rowBytes);
      for (int p = 0; p < planes; ++p) {
        EXPECT_EQ(PlaneBytes(layer, p, rowBytes, 0, rowBytes), expected[p])
            << "planes " << planes << ", width " << width << ", data " << from << ".." << to << ", plane " << p;
      }
    }
  }
}

// Two planes on page-long lines, where pixel groups are split sixteen at a
// time: spans that start and end inside such a step, against the pixel rule.
TEST(ColorLayer, LongLinesSplitInTwoAsThePixelRuleSays) {
  std::mt19937 rng(2400);
  for (int round = 0; round < 200; ++round) {
    const int width = 2 + static_cast<int>(rng() % 1400);
    const int rowBytes = (width + 1) / 2;
    Bytes line(width, 0);
    const std::size_t from = rng() % 3 == 0 ? 0 : rng() % width;
    const std::size_t to = rng() % 3 == 0 ? width : from + rng() % (width - from + 1);
    for (std::size_t i = from; i < to; ++i) line[i] = static_cast<ByteType>(rng() % 4 == 0 ? 0 : rng());
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(static_cast<Byte2Type>(2 * rowBytes), 1, 3), 1u);
    ColorLayer layer;
    ASSERT_EQ(Store(layer, heap, 2, rowBytes, line, from, to), 1u);
    const std::vector<Bytes> expected = PixelSplit(line, 2, rowBytes);
    for (int p = 0; p < 2; ++p) {
      ASSERT_EQ(PlaneBytes(layer, p, rowBytes, 0, rowBytes), expected[p])
          << "width " << width << ", data " << from << ".." << to << ", plane " << p;
    }
  }
}

TEST(ColorLayer, LastGroupRunningPastTheLineReadsNothingBeyondIt) {
  // Six bytes, four planes: the group from byte 4 would need bytes 6 and 7.
  // The line is exactly six bytes long, so reading on would be caught.
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(8, 1, 0), 1u);
  ColorLayer layer;
  Bytes line = {0, 0, 0, 0, 0, 0xFF};
  ASSERT_EQ(Store(layer, heap, 4, 2, line, 0, 6), 1u);
  // Bits 8..15 of the group: planes 0,1,2,3,0,1,2,3 at output bits 5 and 4.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(PlaneBytes(layer, p, 2, 0, 2), (Bytes{0x00, 0x30})) << p;
  EXPECT_EQ(FirstOffset(layer), 1);
  EXPECT_EQ(EndOffset(layer), 2);
}

TEST(ColorLayer, LinesThatDoNotFitTheirBlockAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    int planes, rowBytes, width;
    std::ptrdiff_t dataFrom, dataTo;  // relative to the line start
    bool heapReady;
  };
  const Case cases[] = {
      {"no planes", 0, 4, 8, 0, 8, true},
      {"seventeen planes", 17, 1, 8, 0, 8, true},
      {"line wider than the block", 1, 20, 20, 0, 20, true},
      {"plane rows beyond the block", 4, 5, 16, 0, 16, true},
      {"line wider than its plane rows", 2, 3, 8, 0, 8, true},
      {"data before the line", 1, 8, 8, -1, 8, true},
      {"data past the line", 1, 8, 8, 0, 9, true},
      {"data end before data start", 1, 8, 8, 5, 4, true},
      {"heap without blocks", 1, 8, 8, 0, 8, false},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    if (c.heapReady) {
      ASSERT_EQ(heap.InitializePool(16, 2, 1), 1u);
    }
    ByteType* next = heap.m_pbNext;
    Bytes storage(c.width + 2, 0xFF);  // one byte either side of the line
    ByteType* start = storage.data() + 1;
    ColorLayer layer;
    EXPECT_EQ(layer.AddData(heap, 1, static_cast<Byte2Type>(c.rowBytes), static_cast<ByteType>(c.planes), start,
                            start + c.width, start + c.dataFrom, start + c.dataTo),
              0u)
        << c.what;
    EXPECT_EQ(layer.IsEmpty(), 1u) << c.what;
    EXPECT_EQ(layer.m_pbFirst, layer.m_pbEnd) << c.what;
    EXPECT_EQ(heap.m_pbNext, next) << c.what << ": no block taken";
    EXPECT_EQ(storage, Bytes(c.width + 2, 0xFF)) << c.what << ": caller's line untouched";
  }
}

TEST(ColorLayer, PassBookkeepingFollowsReadsAndPasses) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(8, 2, 1), 1u);
  FakeShingler shingler(2);
  ColorLayer layer;
  Bytes line = {0xFF, 0, 0, 0};
  ASSERT_EQ(Store(layer, heap, 1, 4, line, 0, 4), 1u);
  layer.AssignShingler(&shingler);
  layer.SetNumberOfReadsPerPass(2);
  EXPECT_EQ(layer.m_b2Passes, 2);
  EXPECT_EQ(layer.GetMaxPass(), 2);
  EXPECT_EQ(layer.m_ab2PassesLeft[0], 2);
  EXPECT_EQ(layer.AlreadyInUse(), 0u);

  struct Step {
    int readsLeft, passesLeft;
    Byte4Type empty, inUse;
    Byte2Type currentPass;
  };
  // Passes left drops only on every second read; the layer empties with
  // the last pass.
  const Step steps[] = {{1, 2, 0, 1, 2}, {2, 1, 0, 1, 1}, {1, 1, 0, 1, 1}, {2, 0, 1, 1, 0}};
  int call = 0;
  for (const Step& s : steps) {
    layer.Decrement(0);
    ++call;
    EXPECT_EQ(layer.m_bReadsLeft, s.readsLeft) << "call " << call;
    EXPECT_EQ(layer.m_ab2PassesLeft[0], s.passesLeft) << "call " << call;
    EXPECT_EQ(layer.IsEmpty(), s.empty) << "call " << call;
    EXPECT_EQ(layer.AlreadyInUse(), s.inUse) << "call " << call;
    EXPECT_EQ(layer.GetCurrentPass(), s.currentPass) << "call " << call;
  }
  layer.Decrement(0);  // passes left stays at 0
  layer.Decrement(0);
  EXPECT_EQ(layer.m_ab2PassesLeft[0], 0);
}

TEST(ColorLayer, MasksAreChosenOnceAdvancedPerPassAndDotsCountedOnThePassesFirstRead) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(8, 4, 1), 1u);
  FakeShingler shingler(3, 0x0F);
  ColorLayer layer;
  Bytes line = {0xFF, 0xFF, 0, 0};
  ASSERT_EQ(Store(layer, heap, 2, 2, line, 0, 4), 1u);
  layer.AssignShingler(&shingler);
  EXPECT_EQ(layer.GetMaxPass(), 6);  // 2 planes x 3 passes
  layer.SetNumberOfReadsPerPass(2);
  layer.SetShingleMaskSetNum(5);

  layer.InitializeShingleMask(5, 6, 7, 1);
  EXPECT_EQ(shingler.savedMaskSet, 5);
  EXPECT_EQ(shingler.savedSwath, 5);
  EXPECT_EQ(shingler.savedRaster, 7u);
  EXPECT_EQ(layer.m_ab2MaskIndex[1], 18);  // the fake's swath + nozzle + line
  EXPECT_EQ(layer.m_ab2MaskIndex[0], 65535);
  layer.InitializeShingleMask(9, 9, 9, 1);  // already chosen: kept
  EXPECT_EQ(layer.m_ab2MaskIndex[1], 18);
  EXPECT_EQ(shingler.saves, 2);

  // First read of the pass: the clone is masked and its dots counted.
  ColorLayerDataHeap cloneHeap;
  ASSERT_EQ(cloneHeap.InitializePool(8, 2, 1), 1u);
  ColorLayer clone = layer.Clone(1, 2, cloneHeap);
  Byte4Type dots = 100;
  EXPECT_EQ(clone.Shingle(0, 0, &dots, 1), 0x0F);
  EXPECT_EQ(shingler.lastMaskIndex, 18);
  EXPECT_EQ(Span(clone), (Bytes{0x0F}));
  EXPECT_EQ(dots, 104u);
  layer.IncrementShingleMask(1);
  EXPECT_EQ(layer.m_ab2MaskIndex[1], 19);

  // Second read of the same pass: masked again, but neither counted nor
  // advanced.
  layer.Decrement(1);
  ColorLayer second = layer.Clone(1, 2, cloneHeap);
  second.m_bReadsLeft = layer.m_bReadsLeft;
  EXPECT_EQ(second.Shingle(0, 0, &dots, 1), 0x0F);
  EXPECT_EQ(dots, 104u);
  layer.IncrementShingleMask(1);
  EXPECT_EQ(layer.m_ab2MaskIndex[1], 19);
}

TEST(ColorLayer, SettingUpPassesOnEmptyAndFilledLayers) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(8, 2, 0), 1u);
  FakeShingler shingler(4);

  ColorLayer empty;
  Bytes zeros(8, 0);
  ASSERT_EQ(Store(empty, heap, 2, 4, zeros, 0, 8), 1u);
  empty.AssignShingler(&shingler);
  EXPECT_EQ(empty.m_b2Passes, 4);
  EXPECT_EQ(empty.GetMaxPass(), 8);
  EXPECT_EQ(empty.m_ab2PassesLeft[0], 0);  // nothing to print, nothing owed
  EXPECT_EQ(empty.AlreadyInUse(), 1u);      // an empty layer owes less than its passes

  ColorLayer filled;
  Bytes line = {0, 0x10, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(Store(filled, heap, 2, 4, line, 0, 8), 1u);
  filled.SetMaxPasses(3);
  EXPECT_EQ(filled.GetMaxPass(), 6);
  EXPECT_EQ(filled.m_ab2PassesLeft[0], 3);
  EXPECT_EQ(filled.m_ab2PassesLeft[1], 3);
  EXPECT_EQ(filled.GetCurrentPass(), 6);
  filled.Finish();
  EXPECT_EQ(filled.IsEmpty(), 1u);
  EXPECT_EQ(filled.GetCurrentPass(), 0);

  // A bank without a shingler prints its lines whole, in one pass.
  ColorLayer unshingled;
  ASSERT_EQ(Store(unshingled, heap, 1, 8, line, 0, 8), 1u);
  unshingled.AssignShingler(nullptr);
  EXPECT_EQ(unshingled.m_b2Passes, 1);
  Byte4Type dots = 0;
  EXPECT_EQ(unshingled.Shingle(0, 0, &dots, 0), 0);
  unshingled.InitializeShingleMask(1, 1, 1, 0);
  EXPECT_EQ(unshingled.m_ab2MaskIndex[0], 65535);

  // With no planes every segment counts as done.
  ColorLayer none;
  none.m_fEmpty = 0;
  none.AreSegmentsEmpty();
  EXPECT_EQ(none.IsEmpty(), 1u);
}

TEST(ColorLayer, AssignmentKeepsTheTargetsMaskSetAndCopiesOnlyTheSourcesPlanes) {
  ColorLayer source;
  source.m_bPlanes = 2;
  source.m_ab2PassesLeft[0] = 5;
  source.m_ab2PassesLeft[1] = 6;
  source.m_ab2PassesLeft[2] = 7;
  source.SetShingleMaskSetNum(3);
  source.SetRasterLineNumber(44);
  ColorLayer target;
  target.SetShingleMaskSetNum(1);
  target.m_ab2PassesLeft[2] = 9;
  target = source;
  EXPECT_EQ(target.GetShingleMaskSetNum(), 1);
  EXPECT_EQ(target.m_ab2PassesLeft[0], 5);
  EXPECT_EQ(target.m_ab2PassesLeft[1], 6);
  EXPECT_EQ(target.m_ab2PassesLeft[2], 9);
  EXPECT_EQ(target.GetRasterLineNumber(), 44u);
}

TEST(ColorLayer, ShiftsGiveTheHandComputedSpans) {
  struct Case {
    const char* what;
    Bytes span;
    int amount;
    Bytes after;
    long firstDelta;  // change of first - base
  };
  const Case cases[] = {
      {"right 12 of FF", {0xFF}, 12, {0x0F, 0xF0}, 1},
      {"right 8", {0xAB}, 8, {0xAB}, 1},
      {"right 3 across bytes", {0x81, 0x01}, 3, {0x10, 0x20, 0x20}, 0},
      {"left 3 across bytes", {0x81, 0x01}, -3, {0x04, 0x08, 0x08}, -1},
      {"left 20", {0x81, 0x01}, -20, {0x08, 0x10, 0x10}, -3},
      {"left 16", {0x81}, -16, {0x81}, -2},
      {"zero", {0x5A}, 0, {0x5A}, 0},
      {"right 300 is right 44", {0xF0}, 300, {0x0F, 0x00}, 5},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(16, 1, 8), 1u);
    ColorLayer layer;
    Bytes line(16, 0);
    std::copy(c.span.begin(), c.span.end(), line.begin() + 4);
    ASSERT_EQ(Store(layer, heap, 1, 16, line, 0, 16), 1u) << c.what;
    const long before = FirstOffset(layer);
    layer.Shift(static_cast<std::int16_t>(c.amount));
    EXPECT_EQ(Span(layer), c.after) << c.what;
    EXPECT_EQ(FirstOffset(layer) - before, c.firstDelta) << c.what;
  }
}

TEST(ColorLayer, ShiftsMoveEveryPixelByTheAmountInLineCoordinates) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(24, 1, 40), 1u);
    Bytes line(24, 0);
    const std::size_t from = rng() % 24;
    const std::size_t to = from + 1 + rng() % (24 - from);
    for (std::size_t i = from; i < to; ++i) line[i] = static_cast<ByteType>(rng());
    ColorLayer layer;
    ASSERT_EQ(Store(layer, heap, 1, 24, line, from, to), 1u);
    const std::set<long> before = Pixels(layer);
    const int amount = static_cast<int>(rng() % 511) - 255;
    layer.Shift(static_cast<std::int16_t>(amount));
    std::set<long> expected;
    for (long x : before) expected.insert(x + amount);
    EXPECT_EQ(Pixels(layer), expected) << "shift " << amount;
  }
}

TEST(ColorLayer, EmptyLayersDoNotShift) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(8, 1, 4), 1u);
  ColorLayer layer;
  Bytes zeros(8, 0);
  ASSERT_EQ(Store(layer, heap, 1, 8, zeros, 0, 8), 1u);
  ByteType* base = layer.m_pbBase;
  layer.Shift(-13);
  layer.Shift(21);
  EXPECT_EQ(layer.m_pbBase, base);
  EXPECT_EQ(layer.m_pbFirst, base);
  EXPECT_EQ(layer.m_pbEnd, base);
}

TEST(ColorLayer, MergingTwoRowsGrowsDotsByTheRule) {
  struct Case {
    const char* what;
    Bytes a, b;  // lines of the same width: a is the layer merged into
    Bytes merged;
    long first, end;
  };
  const Case cases[] = {
      // Pixel 11 in both rows: pixel 12 is added. The span is widened by a
      // byte on each side and trimmed back.
      {"dot in both rows", {0, 0x10, 0}, {0, 0x10, 0}, {0, 0x18, 0}, 1, 2},
      // Pixel 2 in both, pixel 3 already set in a: pixel 1 as well.
      {"grows back when the next pixel is set", {0x30}, {0x20}, {0x70}, 0, 1},
      // Pixel 7 in both: pixel 8 lies in the next byte (the carry).
      {"carry across bytes", {0x01, 0x00}, {0x01, 0x00}, {0x01, 0x80}, 0, 2},
      {"plain OR where rows differ", {0x80, 0x00}, {0x00, 0x01}, {0x80, 0x01}, 0, 2},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(static_cast<Byte2Type>(c.a.size()), 2, 2), 1u);
    ColorLayer a, b;
    Bytes la = c.a, lb = c.b;
    ASSERT_EQ(Store(a, heap, 1, static_cast<int>(la.size()), la, 0, la.size(), 5), 1u) << c.what;
    ASSERT_EQ(Store(b, heap, 1, static_cast<int>(lb.size()), lb, 0, lb.size(), 4), 1u) << c.what;
    a.CombineColorLayer(b);
    EXPECT_EQ(PlaneBytes(a, 0, 0, 0, static_cast<long>(c.a.size())), c.merged) << c.what;
    EXPECT_EQ(PlaneBytes(b, 0, 0, 0, static_cast<long>(c.a.size())), c.merged) << c.what;
    EXPECT_EQ(FirstOffset(a), c.first) << c.what;
    EXPECT_EQ(EndOffset(a), c.end) << c.what;
    EXPECT_EQ(FirstOffset(b), c.first) << c.what;
    EXPECT_EQ(EndOffset(b), c.end) << c.what;
    EXPECT_EQ(a.GetRasterLineNumber(), 5u) << c.what;
    EXPECT_EQ(b.GetRasterLineNumber(), 4u) << c.what;
  }
}

TEST(ColorLayer, MergingSplitRowsAppliesTheRuleAcrossTheTwoPlanes) {
  struct Case {
    const char* what;
    ByteType a, b;  // one-byte lines, split into two one-byte plane rows
    ByteType plane0, plane1;
  };
  const Case cases[] = {
      // Column 0 in both rows: column 1 (plane 1, pixel 0) is added.
      {"even column in both", 0x80, 0x80, 0x80, 0x80},
      // Column 1 in both: column 2 (plane 0, pixel 1).
      {"odd column in both", 0x40, 0x40, 0x40, 0x80},
      // Column 2 in both, column 3 set in a: columns 3 and 1.
      {"grows back across planes", 0x30, 0x20, 0x40, 0xC0},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(2, 2, 1), 1u);
    ColorLayer a, b;
    Bytes la = {c.a, 0}, lb = {c.b, 0};
    ASSERT_EQ(Store(a, heap, 2, 1, la, 0, 2), 1u) << c.what;
    ASSERT_EQ(Store(b, heap, 2, 1, lb, 0, 2), 1u) << c.what;
    a.CombineColorLayer(b, 1);
    EXPECT_EQ(a.m_pbBase[0], c.plane0) << c.what;
    EXPECT_EQ(a.m_pbBase[1], c.plane1) << c.what;
    EXPECT_EQ(b.m_pbBase[0], c.plane0) << c.what;
    EXPECT_EQ(b.m_pbBase[1], c.plane1) << c.what;
  }
}

// Split rows merge by the two-plane rule, word by word over the plane
// bytes with one carry: a reference written from that rule against the
// layers on random rows dense enough for collisions at every plane-byte
// boundary. On the whole line the result keeps what the rule promises:
// every dot of both rows, column x + 1 of a dot in both rows at x, and
// column x - 1 as well when x + 1 was set in either row.
TEST(ColorLayer, MergingSplitRowsFollowsTheTwoPlaneRule) {
  auto word = [](const Bytes& row, std::size_t k) {
    return (unsigned{row[k]} << 8 | (k + 1 < row.size() ? row[k + 1] : 0u)) & 0xFFFFu;
  };
  // even, odd: the planes of the even and the odd raster line.
  auto reference = [&](const std::vector<Bytes>& even, const std::vector<Bytes>& odd) {
    std::vector<Bytes> out(2, Bytes(even[0].size(), 0));
    unsigned carry = 0;
    for (std::size_t k = 0; k < even[0].size(); ++k) {
      const unsigned a0 = word(even[0], k) | ((carry & 128u) << 8), b0 = word(odd[0], k);
      const unsigned a1 = word(even[1], k), b1 = word(odd[1], k);
      const unsigned t1 = (a1 & b1) >> 1;
      const unsigned r0 = ((a0 | b0) | t1 | (((a0 | b0) & t1) << 1)) & 0xFFFFu;
      const unsigned d0 = a0 & b0;
      const unsigned r1 = ((a1 | b1) | d0 | ((d0 & (a1 | b1)) << 1)) & 0xFFFFu;
      out[0][k] = static_cast<ByteType>(r0 >> 8);
      out[1][k] = static_cast<ByteType>(r1 >> 8);
      carry = t1;
    }
    return out;
  };
  auto pixel = [](const Bytes& line, int x) { return (line[x / 8] >> (7 - x % 8)) & 1; };
  std::mt19937 random(5);
  constexpr int kLineBytes = 12, kRowBytes = kLineBytes / 2, kColumns = kLineBytes * 8;
  for (int trial = 0; trial < 400; ++trial) {
    Bytes even(kLineBytes), odd(kLineBytes);
    for (auto& v : even) v = static_cast<ByteType>(random() & random());
    for (auto& v : odd) v = static_cast<ByteType>(random() & random());
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(kLineBytes, 2, 2), 1u);
    ColorLayer a, b;
    Bytes la = odd, lb = even;
    ASSERT_EQ(Store(a, heap, 2, kRowBytes, la, 0, kLineBytes, 5), 1u);
    ASSERT_EQ(Store(b, heap, 2, kRowBytes, lb, 0, kLineBytes, 4), 1u);
    a.CombineColorLayer(b, kRowBytes);
    const std::vector<Bytes> want =
        reference(PixelSplit(even, 2, kRowBytes), PixelSplit(odd, 2, kRowBytes));
    std::vector<Bytes> got(2);
    for (int p = 0; p < 2; ++p) {
      got[p] = PlaneBytes(a, p, kRowBytes, 0, kRowBytes);
      ASSERT_EQ(got[p], want[p]) << "trial " << trial << " plane " << p;
      ASSERT_EQ(PlaneBytes(b, p, kRowBytes, 0, kRowBytes), want[p]) << "trial " << trial << " plane " << p;
    }
    auto merged = [&](int x) { return (got[x % 2][x / 16] >> (7 - (x / 2) % 8)) & 1; };
    for (int x = 0; x < kColumns; ++x) {
      const bool both = pixel(even, x) && pixel(odd, x);
      ASSERT_TRUE(!(pixel(even, x) || pixel(odd, x)) || merged(x)) << "trial " << trial << " column " << x;
      if (both && x + 1 < kColumns) {
        ASSERT_TRUE(merged(x + 1)) << "trial " << trial << " column " << x;
        if ((pixel(even, x + 1) || pixel(odd, x + 1)) && x > 0) {
          ASSERT_TRUE(merged(x - 1)) << "trial " << trial << " column " << x;
        }
      }
    }
  }
}

// The wide two-plane merge against the byte-by-byte one on page-long split
// rows: spans that start and end anywhere, rows of a width that is not a
// multiple of sixteen, blank and dense stretches, carries across every
// sixteen-byte step, and a row merged with its own repeat (one shared
// block). Both rows' planes, spans and the bytes around them must agree.
TEST(ColorLayer, WideTwoPlaneMergeGivesTheByteMergesBytes) {
  std::mt19937 random(1200);
  for (int trial = 0; trial < 300; ++trial) {
    const int rowBytes = 20 + static_cast<int>(random() % 300);
    const int lineBytes = 2 * rowBytes;
    const bool shared = trial % 5 == 0;
    auto line = [&]() {
      Bytes l(lineBytes, 0);
      const std::size_t from = random() % 3 == 0 ? 0 : random() % lineBytes;
      const std::size_t to = random() % 3 == 0 ? lineBytes : from + random() % (lineBytes - from + 1);
      for (std::size_t i = from; i < to; ++i) {
        const unsigned kind = (i / 24 + trial) % 3;  // blank, sparse, dense
        l[i] = kind == 0 ? 0 : kind == 1 ? static_cast<ByteType>(random() & random() & random()) : static_cast<ByteType>(random());
      }
      return l;
    };
    const Bytes odd = line(), even = line();
    struct Result {
      std::vector<Bytes> blocks;
      long firstA, endA, firstB, endB;
    };
    auto merge = [&](bool byBytes) {
      EXPECT_TRUE(ColorLayer::UseByteMerge(byBytes));
      ColorLayerDataHeap heap;
      EXPECT_EQ(heap.InitializePool(static_cast<Byte2Type>(lineBytes), 2, 3), 1u);
      ColorLayer a, b;
      Bytes la = odd, lb = even;
      EXPECT_EQ(Store(a, heap, 2, rowBytes, la, 0, la.size(), 5), 1u);
      if (shared) {
        b = a;
        b.SetRasterLineNumber(4);
      } else {
        EXPECT_EQ(Store(b, heap, 2, rowBytes, lb, 0, lb.size(), 4), 1u);
      }
      a.CombineColorLayer(b, static_cast<Byte2Type>(rowBytes));
      Result r;
      for (ColorLayer* layer : {&a, &b}) {
        if (layer->m_pbBlockLow != nullptr) r.blocks.emplace_back(layer->m_pbBlockLow, layer->m_pbBlockHigh);
      }
      r.firstA = FirstOffset(a);
      r.endA = EndOffset(a);
      r.firstB = FirstOffset(b);
      r.endB = EndOffset(b);
      return r;
    };
    const Result byBytes = merge(true);
    const Result wide = merge(false);
    ColorLayer::UseByteMerge(false);
    ASSERT_EQ(wide.blocks, byBytes.blocks) << "trial " << trial;
    EXPECT_EQ(wide.firstA, byBytes.firstA) << "trial " << trial;
    EXPECT_EQ(wide.endA, byBytes.endA) << "trial " << trial;
    EXPECT_EQ(wide.firstB, byBytes.firstB) << "trial " << trial;
    EXPECT_EQ(wide.endB, byBytes.endB) << "trial " << trial;
  }
}

TEST(ColorLayer, MergingSplitRowsTrimsOnlyBytesThatAreBlankInEveryPlane) {
  // The span is trimmed back after the merge where its edge byte holds no
  // dot. With several planes that byte must be blank in all of them: a line
  // whose edge dots fall in the odd columns (plane 1) or in a plane that the
  // merge leaves alone (plane 2 of four) keeps them.
  struct Case {
    const char* what;
    int planes, rowBytes;
    Bytes a, b;                  // four-byte lines
    std::vector<Bytes> planesA;  // a's plane rows after the merge
    long first, end;
  };
  const Case cases[] = {
      // Columns 1 and 3 (plane 1, pixels 0 and 1) at the line start: the
      // span cannot widen to the left and its first byte is blank in plane 0.
      {"odd columns at the line start", 2, 2, {0x40, 0, 0, 0}, {0x10, 0, 0, 0}, {{0, 0}, {0xC0, 0}}, 0, 1},
      // Columns 29 and 31 (plane 1, pixels 14 and 15) at the line end: the
      // span cannot widen to the right.
      {"odd columns at the line end", 2, 2, {0, 0, 0, 0x01}, {0, 0, 0, 0x04}, {{0, 0}, {0, 0x03}}, 1, 2},
      // Column 2 (plane 2, pixel 0) in both rows: planes 0 and 1 stay blank.
      {"a plane the merge does not touch", 4, 1, {0x20, 0, 0, 0}, {0x20, 0, 0, 0}, {{0}, {0}, {0x80}, {0}}, 0, 1},
  };
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(4, 2, 1), 1u);
    ColorLayer a, b;
    Bytes la = c.a, lb = c.b;
    ASSERT_EQ(Store(a, heap, c.planes, c.rowBytes, la, 0, 4, 5), 1u) << c.what;
    ASSERT_EQ(Store(b, heap, c.planes, c.rowBytes, lb, 0, 4, 4), 1u) << c.what;
    a.CombineColorLayer(b, static_cast<Byte2Type>(c.rowBytes));
    for (int p = 0; p < c.planes; ++p) {
      EXPECT_EQ(PlaneBytes(a, p, c.rowBytes, 0, c.rowBytes), c.planesA[p]) << c.what << " plane " << p;
    }
    EXPECT_EQ(FirstOffset(a), c.first) << c.what;
    EXPECT_EQ(EndOffset(a), c.end) << c.what;
    EXPECT_EQ(FirstOffset(b), c.first) << c.what;
    EXPECT_EQ(EndOffset(b), c.end) << c.what;
  }
}

TEST(ColorLayer, MergeLooksAheadOnlyWithinItsOwnRow) {
  // No guard bytes: the byte after a's line is the first byte of the next
  // block, here another line's dot. It must not reach a's row.
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(1, 3, 0), 1u);
  ColorLayer b, a, neighbour;
  Bytes lb = {0x01}, la = {0x01}, ln = {0x80};
  ASSERT_EQ(Store(b, heap, 1, 1, lb, 0, 1), 1u);
  ASSERT_EQ(Store(a, heap, 1, 1, la, 0, 1), 1u);
  ASSERT_EQ(Store(neighbour, heap, 1, 1, ln, 0, 1), 1u);
  a.CombineColorLayer(b);
  EXPECT_EQ(a.m_pbBase[0], 0x01);
  EXPECT_EQ(b.m_pbBase[0], 0x01);
  EXPECT_EQ(neighbour.m_pbBase[0], 0x80);
}

TEST(ColorLayer, MergeWithAnEmptySideCopiesTheFilledSideKeepingLineNumbers) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(4, 4, 0), 1u);
  Bytes data = {0, 0x42, 0, 0}, zeros(4, 0);

  ColorLayer emptyA, filledB;
  ASSERT_EQ(Store(emptyA, heap, 1, 4, zeros, 0, 4, 9), 1u);
  ASSERT_EQ(Store(filledB, heap, 1, 4, data, 0, 4, 8), 1u);
  emptyA.SetShingleMaskSetNum(2);
  emptyA.CombineColorLayer(filledB);
  EXPECT_EQ(emptyA.IsEmpty(), 0u);
  EXPECT_EQ(emptyA.m_pbFirst, filledB.m_pbFirst);  // shares b's block
  EXPECT_EQ(emptyA.GetRasterLineNumber(), 9u);
  EXPECT_EQ(emptyA.GetShingleMaskSetNum(), 2);

  ColorLayer filledA, emptyB;
  ASSERT_EQ(Store(filledA, heap, 1, 4, data, 0, 4, 3), 1u);
  ASSERT_EQ(Store(emptyB, heap, 1, 4, zeros, 0, 4, 2), 1u);
  filledA.CombineColorLayer(emptyB);
  EXPECT_EQ(emptyB.IsEmpty(), 0u);
  EXPECT_EQ(emptyB.m_pbFirst, filledA.m_pbFirst);
  EXPECT_EQ(emptyB.GetRasterLineNumber(), 2u);

  ColorLayer bothA, bothB;
  ASSERT_EQ(Store(bothA, heap, 1, 4, zeros, 0, 4, 1), 1u);
  ASSERT_EQ(Store(bothB, heap, 1, 4, zeros, 0, 4, 0), 1u);
  ByteType* aBase = bothA.m_pbBase;
  bothA.CombineColorLayer(bothB);
  EXPECT_EQ(bothA.m_pbBase, aBase);
  EXPECT_EQ(bothA.IsEmpty(), 1u);
}

TEST(ColorLayer, OrWithAnotherLayer) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(8, 4, 1), 1u);
  FakeShingler shingler(2);

  // Into an empty layer: the other's extents and bytes, and passes owed.
  ColorLayer target, other;
  Bytes zeros(6, 0), data = {0, 0, 0x11, 0x22, 0, 0};
  ASSERT_EQ(Store(target, heap, 1, 6, zeros, 0, 6), 1u);
  target.AssignShingler(&shingler);
  ASSERT_EQ(Store(other, heap, 1, 6, data, 0, 6), 1u);
  target.OrWith(other);
  EXPECT_EQ(target.IsEmpty(), 0u);
  EXPECT_EQ(FirstOffset(target), 2);
  EXPECT_EQ(EndOffset(target), 4);
  EXPECT_EQ(LimitOffset(target), 6);
  EXPECT_EQ(Span(target), (Bytes{0x11, 0x22}));
  EXPECT_EQ(target.m_ab2PassesLeft[0], 2);
  EXPECT_NE(target.m_pbFirst, other.m_pbFirst);  // its own block

  // Into a filled layer: the union of the spans, bytes ORed.
  ColorLayer filled, more;
  Bytes a = {0, 0x01, 0x02, 0, 0, 0}, b = {0, 0, 0x10, 0x20, 0x30, 0};
  ASSERT_EQ(Store(filled, heap, 1, 6, a, 0, 6), 1u);
  ASSERT_EQ(Store(more, heap, 1, 6, b, 0, 6), 1u);
  filled.OrWith(more);
  EXPECT_EQ(FirstOffset(filled), 1);
  EXPECT_EQ(Span(filled), (Bytes{0x01, 0x12, 0x20, 0x30}));

  // An empty other changes nothing.
  ColorLayer nothing;
  ASSERT_EQ(Store(nothing, heap, 1, 6, zeros, 0, 6), 1u);
  filled.OrWith(nothing);
  EXPECT_EQ(Span(filled), (Bytes{0x01, 0x12, 0x20, 0x30}));
}

// Layers whose blocks overlap (a repeated row shares its block; a pool cut
// anew lays other blocks over old ones): ORing one into the other once it
// has been emptied copies bytes within one array, and the copy must take
// the other's bytes as they were before it started.
TEST(ColorLayer, OrWithALayerWhoseBlockOverlaps) {
  for (int offset : {0, 1, -1}) {
    SCOPED_TRACE(offset);
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(8, 2, 2), 1u);
    ColorLayer row;
    Bytes data = {0, 0x0F, 0xF0, 0x33, 0x3C, 0};
    ASSERT_EQ(Store(row, heap, 1, 6, data, 0, 6), 1u);
    ColorLayer over = row;
    over.Finish();
    for (ByteType** p : {&over.m_pbBase, &over.m_pbFirst, &over.m_pbEnd, &over.m_pbLimit, &over.m_pbBlockLow,
                         &over.m_pbBlockHigh}) {
      *p += offset;
    }
    over.OrWith(row);
    EXPECT_EQ(over.IsEmpty(), 0u);
    EXPECT_EQ(Span(over), (Bytes{0x0F, 0xF0, 0x33, 0x3C}));
  }
}

TEST(ColorLayer, OrWithAWiderRowStaysInsideTheLayersBlock) {
  // A row of another head, eight bytes wide, ORed into a layer whose blocks
  // hold four bytes and one guard byte: only the block is written.
  ColorLayerDataHeap narrowHeap, wideHeap;
  ASSERT_EQ(narrowHeap.InitializePool(4, 2, 1), 1u);
  ASSERT_EQ(wideHeap.InitializePool(8, 1, 1), 1u);
  ColorLayer narrow, neighbour, wide;
  Bytes small = {0x01, 0, 0, 0}, next = {0x0F, 0, 0, 0}, big = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(Store(narrow, narrowHeap, 1, 4, small, 0, 4), 1u);
  ASSERT_EQ(Store(neighbour, narrowHeap, 1, 4, next, 0, 4), 1u);
  ASSERT_EQ(Store(wide, wideHeap, 1, 8, big, 0, 8), 1u);
  narrow.OrWith(wide);
  EXPECT_EQ(EndOffset(narrow), 5);  // up to the trailing guard byte
  EXPECT_EQ(PlaneBytes(narrow, 0, 0, 0, 5), (Bytes{0x01, 0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(neighbour.m_pbBase[-1], 0);
  EXPECT_EQ(Span(neighbour), (Bytes{0x0F}));

  // The same into an empty layer stored from a line without pointers (a
  // page line without data): its block bounds the copy, not its width of 0.
  ColorLayer blank;
  ByteType* none = nullptr;
  ASSERT_EQ(blank.AddData(narrowHeap, 0, 4, 1, none, none, none, none), 1u);
  blank.OrWith(wide);
  EXPECT_EQ(FirstOffset(blank), 2);
  EXPECT_EQ(EndOffset(blank), 5);
  EXPECT_EQ(LimitOffset(blank), 5);
}

TEST(ColorLayer, OrWithALine) {
  ColorLayerDataHeap heap;
  ASSERT_EQ(heap.InitializePool(8, 2, 1), 1u);
  Bytes zeros(5, 0);
  ColorLayer layer;
  ASSERT_EQ(Store(layer, heap, 1, 5, zeros, 0, 5), 1u);

  Bytes line = {0, 0, 0x0F, 0xF0, 0};
  layer.OrWith(line.data(), line.data() + 5, line.data(), line.data() + 5);
  EXPECT_EQ(layer.IsEmpty(), 0u);
  EXPECT_EQ(FirstOffset(layer), 2);
  EXPECT_EQ(EndOffset(layer), 4);
  EXPECT_EQ(LimitOffset(layer), 5);
  EXPECT_EQ(Span(layer), (Bytes{0x0F, 0xF0}));

  Bytes second = {0x80, 0, 0x30, 0, 0};
  layer.OrWith(second.data(), second.data() + 5, second.data(), second.data() + 5);
  EXPECT_EQ(FirstOffset(layer), 0);
  EXPECT_EQ(Span(layer), (Bytes{0x80, 0, 0x3F, 0xF0}));

  Bytes blank(5, 0);
  layer.OrWith(blank.data(), blank.data() + 5, blank.data(), blank.data() + 5);
  EXPECT_EQ(Span(layer), (Bytes{0x80, 0, 0x3F, 0xF0}));
}

TEST(ColorLayer, ClonesCopyOnePlaneIntoAFreshBlock) {
  ColorLayerDataHeap heap, cloneHeap;
  ASSERT_EQ(heap.InitializePool(8, 1, 2), 1u);
  ASSERT_EQ(cloneHeap.InitializePool(4, 4, 2), 1u);
  FakeShingler shingler(3);
  ColorLayer layer;
  // Two planes of four bytes; columns 16, 17, 34 and 35 hold dots.
  Bytes line = {0, 0, 0xC0, 0x00, 0x30, 0x00, 0, 0};
  ASSERT_EQ(Store(layer, heap, 2, 4, line, 0, 8), 1u);
  layer.AssignShingler(&shingler);
  layer.SetShingleMaskSetNum(3);
  ASSERT_EQ(FirstOffset(layer), 1);
  ASSERT_EQ(EndOffset(layer), 3);

  ColorLayer plane1 = layer.Clone(1, 4, cloneHeap);
  EXPECT_EQ(plane1.m_pbBase, cloneHeap.m_pbPool + 2);
  EXPECT_EQ(FirstOffset(plane1), 1);
  EXPECT_EQ(EndOffset(plane1), 3);
  EXPECT_EQ(LimitOffset(plane1), 4);
  EXPECT_EQ(Span(plane1), (Bytes{0x80, 0x40}));  // columns 17 and 35
  EXPECT_EQ(plane1.m_bPlanes, 2);
  EXPECT_EQ(plane1.GetShingleMaskSetNum(), 3);
  EXPECT_EQ(plane1.m_pShingler, &shingler);

  // A plane that owes no more passes clones to an empty span; the
  // plane-0 form keeps its span regardless.
  layer.m_ab2PassesLeft[0] = 0;
  ColorLayer done = layer.Clone(0, 4, cloneHeap);
  EXPECT_EQ(done.m_pbFirst, done.m_pbEnd);
  EXPECT_EQ(FirstOffset(done), 1);
  // Nor are its bytes left in the block: a fire group is read over the
  // columns of all its rows, past a row's own empty span.
  EXPECT_EQ(Bytes(done.m_pbBase, done.m_pbLimit), Bytes(4, 0));
  ColorLayer whole = layer.Clone(cloneHeap);
  EXPECT_EQ(Span(whole), (Bytes{0x80, 0x40}));
}

TEST(ColorLayer, CloneIntoASmallerBlockOrOfAMissingPlaneCopiesNothing) {
  ColorLayerDataHeap heap, small;
  ASSERT_EQ(heap.InitializePool(16, 1, 0), 1u);
  ASSERT_EQ(small.InitializePool(4, 2, 1), 1u);
  ColorLayer layer;
  Bytes line(16, 0);
  line[10] = 0xFF;
  ASSERT_EQ(Store(layer, heap, 1, 16, line, 0, 16), 1u);
  ColorLayer clone = layer.Clone(0, 16, small);
  EXPECT_EQ(clone.m_pbFirst, clone.m_pbEnd);
  EXPECT_EQ(clone.m_pbFirst, clone.m_pbBase);  // inside its block, where a shift stays too
  for (int i = -1; i < 5; ++i) EXPECT_EQ(clone.m_pbBase[i], 0) << i;

  ColorLayer missing = layer.Clone(3, 16, heap);  // the layer has one plane
  EXPECT_EQ(missing.m_pbFirst, missing.m_pbEnd);
}

// A clone clears only what earlier clones of its block may have left: it
// must still find the block zero outside its span, whatever those clones
// did (shifts, ORs) and whether or not they told the heap what they left.
TEST(ColorLayer, ClonesFindTheirBlockZeroOutsideTheSpanWhateverEarlierClonesLeft) {
  std::mt19937 rng(11);
  ColorLayerDataHeap heap, cloneHeap;
  ASSERT_EQ(heap.InitializePool(32, 1, 0), 1u);
  const int guard = 4;
  ASSERT_EQ(cloneHeap.InitializePool(32, 3, guard), 1u);
  ColorLayer previous;
  for (int round = 0; round < 600; ++round) {
    Bytes line(32, 0);
    const std::size_t from = rng() % 32;
    const std::size_t to = from + rng() % (32 - from + 1);
    for (std::size_t i = from; i < to; ++i) line[i] = static_cast<ByteType>(rng() | 1);
    ColorLayer layer;
    ASSERT_EQ(Store(layer, heap, 1, 32, line, from, to), 1u);
    if (rng() % 2 == 0) layer.SetMaxPasses(1);
    ColorLayer clone = rng() % 3 == 0 ? layer.Clone(cloneHeap) : layer.Clone(0, 32, cloneHeap);
    for (const ByteType* p = clone.m_pbBlockLow; p < clone.m_pbBlockHigh; ++p) {
      const bool inSpan = p >= clone.m_pbFirst && p < clone.m_pbEnd;
      const ByteType expected = inSpan ? line[static_cast<std::size_t>(p - clone.m_pbBase)] : 0;
      ASSERT_EQ(*p, expected) << "round " << round << ", byte " << (p - clone.m_pbBase);
    }
    // What the swath builder does with a clone, then tells the heap or not.
    if (!clone.IsEmpty()) {
      clone.Shift(static_cast<std::int16_t>(static_cast<int>(rng() % (16 * guard - 15)) - (8 * guard - 8)));
      if (rng() % 2 == 0 && !previous.IsEmpty() && previous.m_pbBlockLow != clone.m_pbBlockLow)
        clone.OrWith(previous);
    }
    switch (rng() % 4) {
      case 0:
        break;
      case 1:
        // A user that says nothing may have written anywhere in its block.
        for (ByteType* p = clone.m_pbBlockLow; p < clone.m_pbBlockHigh; ++p) *p = static_cast<ByteType>(rng());
        break;
      default:
        clone.NoteWrittenSpan(cloneHeap);
        break;
    }
    previous = clone;
  }
}

TEST(ColorLayer, CountsTheDotsOfTheSpan) {
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(ColorLayer::kDotsInByte[v], __builtin_popcount(static_cast<unsigned>(v))) << v;
  }
  struct Case {
    Bytes line;
    Byte4Type dots;
  };
  const Case cases[] = {{{0, 0, 0}, 0}, {{0x80, 0, 0x01}, 2}, {{0xFF, 0xFF, 0x7E}, 22}, {{0, 0x96, 0}, 4}};
  for (const Case& c : cases) {
    ColorLayerDataHeap heap;
    ASSERT_EQ(heap.InitializePool(3, 1, 0), 1u);
    ColorLayer layer;
    Bytes line = c.line;
    ASSERT_EQ(Store(layer, heap, 1, 3, line, 0, 3), 1u);
    layer.CountDots();
    EXPECT_EQ(layer.GetDotCount(), c.dots);
  }
}

// A block comes round again holding the last line stored in it: a new line,
// one plane or split, must find every byte of its block (guards included)
// zero outside what it stores, and its planes as the pixel rule says.
TEST(ColorLayer, StoredLinesFindTheirBlockZeroOutsideTheirSpanWhateverItHeld) {
  std::mt19937 rng(23);
  ColorLayerDataHeap heap;
  const int guard = 3;
  ASSERT_EQ(heap.InitializePool(40, 2, guard), 1u);
  for (int round = 0; round < 300; ++round) {
    const int planes = 1 + static_cast<int>(rng() % 3);
    const int rowBytes = 40 / planes;
    const std::size_t width = 1 + rng() % static_cast<std::size_t>(rowBytes * planes);
    Bytes line(width, 0);
    const std::size_t from = rng() % width;
    const std::size_t to = from + rng() % (width - from + 1);
    for (std::size_t i = from; i < to; ++i) line[i] = static_cast<ByteType>(rng());
    Bytes stored = line;
    ColorLayer layer;
    ASSERT_EQ(Store(layer, heap, planes, rowBytes, stored, from, to), 1u);
    const std::vector<Bytes> split = PixelSplit(line, planes, rowBytes);
    for (const ByteType* p = layer.m_pbBlockLow; p < layer.m_pbBlockHigh; ++p) {
      const std::ptrdiff_t at = p - layer.m_pbBase;
      const bool inRows = at >= 0 && at < planes * rowBytes;
      const ByteType expected = inRows ? split[static_cast<std::size_t>(at / rowBytes)][static_cast<std::size_t>(at % rowBytes)] : 0;
      ASSERT_EQ(*p, expected) << "round " << round << ", planes " << planes << ", byte " << at;
    }
    // What a user of the block may leave in it before it comes round.
    for (ByteType* p = layer.m_pbBlockLow; p < layer.m_pbBlockHigh; ++p) *p = static_cast<ByteType>(rng() | 0x10);
  }
}
