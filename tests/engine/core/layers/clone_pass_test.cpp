// One pass of a stored line as the swath builder takes it (ClonePass): the
// one-sweep form (mask while copying, shift while writing) against the three
// steps it stands for (Clone, Shingle, Shift), and the sweep's kernel
// against the pixel rule.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/layers/ColorLayer.h"
#include "engine/core/layers/ColorLayerDataHeap.h"
#include "engine/core/shingling/FixedMaskShinglers.h"
#include "engine/core/shingling/MaskSetShinglers.h"
#include "engine/core/shingling/ShingleManager.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;
using Bytes = std::vector<ByteType>;

namespace {

// Pixel x of a row is bit 7 - x % 8 of byte x / 8.
bool Pixel(const Bytes& row, long x) {
  return x >= 0 && x < static_cast<long>(row.size()) * 8 && ((row[x / 8] >> (7 - x % 8)) & 1) != 0;
}

// Every length from 0 to past two vector steps, and long rows whose dots
// are summed over several runs of counted steps (all bits set: the most
// each byte's count can reach), every bit shift, random masks: each pixel
// kept by the mask lands t pixels further right, nothing else is set, and
// the dots are the pixels kept.
TEST(ClonePass, KernelMovesEveryMaskedPixelRightByTheShift) {
  std::mt19937 rng(3);
  std::vector<std::size_t> lengths;
  for (std::size_t len = 0; len <= 70; ++len) lengths.push_back(len);
  for (std::size_t len : {495u, 496u, 497u, 511u, 512u, 993u, 1029u, 4100u}) lengths.push_back(len);
  for (std::size_t len : lengths) {
    const bool full = len > 70 && len % 2 == 1;
    for (int t = 0; t < 8; ++t) {
      Bytes src(len);
      for (ByteType& b : src) b = full ? 0xFF : static_cast<ByteType>(rng());
      const ByteType mask = full ? 0xFF : static_cast<ByteType>(rng());
      const std::size_t outBytes = len + (t != 0 ? 1 : 0);
      Bytes out(outBytes + 2, 0xEE);  // one byte past the output must stay untouched
      const Byte4Type dots = ColorLayer::CopyMaskedShifted(src.data(), len, mask, t, out.data() + 1);
      Bytes masked(len);
      Byte4Type expectedDots = 0;
      for (std::size_t i = 0; i < len; ++i) {
        masked[i] = static_cast<ByteType>(src[i] & mask);
        expectedDots += static_cast<Byte4Type>(std::bitset<8>(masked[i]).count());
      }
      EXPECT_EQ(dots, expectedDots) << "len " << len << " t " << t;
      EXPECT_EQ(out.front(), 0xEE);
      EXPECT_EQ(out.back(), 0xEE) << "len " << len << " t " << t;
      const Bytes written(out.begin() + 1, out.end() - 1);
      for (long x = 0; x < static_cast<long>(outBytes) * 8; ++x) {
        ASSERT_EQ(Pixel(written, x), Pixel(masked, x - t)) << "len " << len << " t " << t << " pixel " << x;
      }
    }
  }
}

// The shinglers a pass meets: masks every byte alike (rotating masks, a
// mask-set table, the alternating start pattern that changes its masks as
// swaths go by) or not (16-bit pair masks), and none at all.
enum class Kind { Rotating, MaskSets, Alternating, Pairs, None };

std::unique_ptr<Shingler> MakeShingler(Kind kind) {
  switch (kind) {
    case Kind::Rotating: return std::unique_ptr<Shingler>(ShingleManager::CreateShingler(4));
    case Kind::MaskSets: return std::unique_ptr<Shingler>(ShingleManager::CreateShingler(17));
    case Kind::Alternating: return std::make_unique<Shingle50AltStartPattern>();
    case Kind::Pairs: return std::unique_ptr<Shingler>(ShingleManager::CreateShingler(14));
    case Kind::None: return nullptr;
  }
  return nullptr;
}

// What one side keeps: its heaps and shingler, one side taking passes the
// plain way, the other in one sweep.
struct Side {
  ColorLayerDataHeap store;
  ColorLayerDataHeap clones;
  std::unique_ptr<Shingler> shingler;
  Byte4Type dots = 0;
};

struct PassCase {
  const char* what;
  Kind kind;
  int planes;
  int guard;
};

// Random lines of random width (not a multiple of 8 pixels) and span, in
// one or several planes, with passes owed or not and one or two reads per
// pass, taken by the same calls on both sides: every pass's clone must hold
// the same bytes in its block and the slack around it, the same span and
// the same dots, whatever the shift (both ways, whole bytes and bits, up to
// the guard) and whatever earlier passes left in the clone blocks.
TEST(ClonePass, OneSweepGivesTheBytesOfCloneShingleAndShift) {
  const PassCase cases[] = {
      {"rotating masks, one plane", Kind::Rotating, 1, 4},
      {"rotating masks, split in two", Kind::Rotating, 2, 4},
      {"mask sets, split in three", Kind::MaskSets, 3, 6},
      {"alternating start pattern", Kind::Alternating, 1, 4},
      {"pair masks (no sweep)", Kind::Pairs, 2, 4},
      {"no shingler", Kind::None, 1, 4},
      {"narrow guard", Kind::Rotating, 1, 1},
  };
  constexpr int kRowBytes = 48;
  for (const PassCase& c : cases) {
    Side sides[2];
    for (Side& s : sides) {
      ASSERT_EQ(s.store.InitializePool(static_cast<Byte2Type>(kRowBytes * c.planes), 4, 4), 1u);
      ASSERT_EQ(s.clones.InitializePool(kRowBytes, 5, static_cast<Byte2Type>(c.guard)), 1u);
      s.shingler = MakeShingler(c.kind);
    }
    std::mt19937 rng(17);
    for (int round = 0; round < 400; ++round) {
      const std::size_t width = 1 + rng() % (kRowBytes * c.planes);
      Bytes line(width, 0);
      const std::size_t from = rng() % width;
      const std::size_t to = rng() % 5 == 0 ? from : from + 1 + rng() % (width - from);
      for (std::size_t i = from; i < to; ++i) line[i] = static_cast<ByteType>(rng() % 3 == 0 ? 0xFF : rng());
      const ByteType plane = static_cast<ByteType>(rng() % (c.planes + (rng() % 8 == 0 ? 1 : 0)));
      const int reach = 8 * c.guard - 8;
      const std::int16_t shift =
          static_cast<std::int16_t>(reach == 0 ? static_cast<int>(rng() % 15) - 7 : static_cast<int>(rng() % (2 * reach + 1)) - reach);
      const Byte2Type swath = static_cast<Byte2Type>(round / 3);
      const Byte2Type nozzle = static_cast<Byte2Type>(rng() % 300);
      const bool owed = rng() % 6 != 0;
      const ByteType reads = static_cast<ByteType>(1 + rng() % 2);
      const bool tell = rng() % 4 != 0;
      ColorLayer out[2];
      for (int k = 0; k < 2; ++k) {
        Side& s = sides[k];
        Bytes copy = line;
        ColorLayer layer;
        ASSERT_EQ(layer.AddData(s.store, 9, kRowBytes, static_cast<ByteType>(c.planes), copy.data(),
                                copy.data() + copy.size(), copy.data() + from, copy.data() + to),
                  1u);
        layer.AssignShingler(s.shingler.get());
        layer.SetNumberOfReadsPerPass(reads);
        if (reads == 2 && round % 2 == 0) layer.Decrement(plane);  // the pass's second read
        if (!owed) layer.m_ab2PassesLeft[plane < ColorLayer::kMaxPlanes ? plane : 0] = 0;
        layer.InitializeShingleMask(swath, nozzle, static_cast<Byte4Type>(round), plane);
        ASSERT_TRUE(ColorLayer::UsePlainPasses(k == 0));
        out[k] = layer.ClonePass(plane, kRowBytes, s.clones, swath, nozzle, &s.dots, shift);
      }
      ColorLayer::UsePlainPasses(false);
      const ColorLayer& a = out[0];
      const ColorLayer& b = out[1];
      const auto at = [&](const ColorLayer& l, const ByteType* p) { return p - l.m_pbBlockLow; };
      ASSERT_EQ(a.IsEmpty(), b.IsEmpty()) << c.what << ", round " << round;
      ASSERT_EQ(at(a, a.m_pbBase), at(b, b.m_pbBase)) << c.what << ", round " << round;
      ASSERT_EQ(at(a, a.m_pbFirst), at(b, b.m_pbFirst)) << c.what << ", round " << round;
      ASSERT_EQ(at(a, a.m_pbEnd), at(b, b.m_pbEnd)) << c.what << ", round " << round;
      ASSERT_EQ(at(a, a.m_pbLimit), at(b, b.m_pbLimit)) << c.what << ", round " << round;
      ASSERT_EQ(sides[0].dots, sides[1].dots) << c.what << ", round " << round;
      // The whole clone pool and its slack, once the ring has reached (and
      // cleared) every block: what a pass leaves anywhere.
      const ByteType* poolA = sides[0].clones.m_pbPool - ColorLayerDataHeap::kSlack;
      const ByteType* poolB = sides[1].clones.m_pbPool - ColorLayerDataHeap::kSlack;
      const std::size_t poolBytes = sides[0].clones.m_b4AllocatedSize + 2 * ColorLayerDataHeap::kSlack;
      if (round >= 5) {
        ASSERT_EQ(Bytes(poolA, poolA + poolBytes), Bytes(poolB, poolB + poolBytes)) << c.what << ", round " << round;
      }
      for (int k = 0; k < 2; ++k) {
        if (tell) out[k].NoteWrittenSpan(sides[k].clones);
      }
    }
    if (c.kind != Kind::None) {
      EXPECT_GT(sides[0].dots, 0u) << c.what;
    }
  }
}

}  // namespace
