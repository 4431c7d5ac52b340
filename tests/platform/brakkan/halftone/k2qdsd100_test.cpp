// K2QDSD_100, the core every routine shares: single steps by injected
// state (decay, strict threshold, directions, carried error, empty span),
// flat tones, and the slow reference against the element on random pages.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "HalftoneHarness.h"
#include "ReferenceHalftoner.h"
#include "platform/brakkan/halftone/HalftoneTables.h"

namespace {

namespace ht = brakkan_halftone;
using halftone_test::HalftoneHarness;
using halftone_test::PageSetup;

constexpr int kK = ht::kSlotK;

// A page of descriptor 8 (NumPix 1 at 600 dpi, 2 at 300) `width` pixels wide.
struct BlackPage {
  explicit BlackPage(unsigned width, unsigned resolution = 600) {
    PageSetup s;
    s.descriptor = 8;
    s.resolution = resolution;
    s.printable = width;
    EXPECT_EQ(t.start, 1);
    EXPECT_EQ(t.StartPage(s), 1u);
  }
  ht::HalftoneState& St() { return t.E().m_State; }
  std::uint16_t* Row() { return St().errorRows[kK]; }
  void Run(std::vector<std::uint8_t> line, unsigned row, unsigned first, unsigned end, unsigned index = 0) {
    St().randomIndex = index;
    EXPECT_EQ(t.E().K2QDSD_100(line.data(), row, first, end), 1u);
  }
  bool Dot(unsigned p) { return (St().planes[p / 8] >> (7 - p % 8)) & 1u; }
  HalftoneHarness t;
};

TEST(K2QDSD_100, LevelZeroDecaysTheErrorByThirtyOneThirtySecondsTowardZero) {
  // One pixel, forward (odd row): e = running error; the decayed e is then
  // split behind 3, below 3, and the behind share folds into the pixel's
  // own entry after the pass.
  struct Case {
    int running, decayed;
  } cases[] = {{-7, -6}, {33, 31}, {32, 31}, {-32, -31}, {1, 0}, {-1, 0}, {0, 0}};
  for (const Case& c : cases) {
    BlackPage p(1);
    p.St().running[kK] = static_cast<std::int16_t>(c.running);
    p.Run({0}, 1, 0, 1);
    const int share = c.decayed >> 3;
    EXPECT_EQ(p.St().running[kK], c.decayed - 2 * share) << c.running;
    EXPECT_EQ(p.Row()[0], 0);
    EXPECT_EQ(p.Row()[1], static_cast<std::uint16_t>(2 * share)) << c.running;
    EXPECT_FALSE(p.Dot(0));
  }
}

TEST(K2QDSD_100, TheThresholdTestIsStrict) {
  for (int level : {1, 64, 128, 200, 254}) {
    for (unsigned index : {0u, 17u, 1023u}) {
      const int threshold =
          ht::Startup100_1x1[level] + ht::rand_nos[ht::Random100[level] * 1024 + index];
      for (int over : {0, 1}) {
        BlackPage p(1);
        p.St().running[kK] = static_cast<std::int16_t>(threshold + over - (level << 4));
        p.Run({static_cast<std::uint8_t>(level)}, 1, 0, 1, index);
        EXPECT_EQ(p.Dot(0), over == 1) << level << " " << index;
        EXPECT_EQ(p.St().dots[kK], unsigned(over)) << level;
        EXPECT_EQ(p.St().randomIndex, (index + 1) % 1024);
      }
    }
  }
}

TEST(K2QDSD_100, EvenRowsRunBackwardOddRowsForward) {
  // A large running error dots the first pixel the pass visits and no other.
  for (unsigned row : {0u, 1u, 2u, 7u}) {
    BlackPage p(4);
    p.St().running[kK] = 4000;
    p.Run({1, 1, 1, 1}, row, 0, 4);
    const bool forward = row % 2 == 1;
    EXPECT_EQ(p.Dot(0), forward) << row;
    EXPECT_EQ(p.Dot(3), !forward) << row;
    EXPECT_FALSE(p.Dot(1));
    EXPECT_FALSE(p.Dot(2));
  }
}

TEST(K2QDSD_100, TheRunningErrorCarriesFromTheEndOfAForwardLineIntoTheBackwardOne) {
  BlackPage p(1);
  p.Run({90}, 1, 0, 1);
  const int carried = p.St().running[kK];
  ASSERT_NE(carried, 0);
  std::fill(p.Row(), p.Row() + 3, 0);
  // Backward over pixel 0: e = carried, decayed, split behind 3 into entry
  // 2 (the guard) and below 3 into entry 1; the fold adds entry 2 to 1.
  p.Run({0}, 2, 0, 1);
  const int d = carried * 31 / 32;
  EXPECT_EQ(p.Row()[1], static_cast<std::uint16_t>(2 * (d >> 3)));
  EXPECT_EQ(p.Row()[2], 0);
  EXPECT_EQ(p.St().running[kK], d - 2 * (d >> 3));
}

TEST(K2QDSD_100, TwoOutputPixelsOfLevelZeroWorkedByHand) {
  // Two output pixels (two input pixels, or one at NumPix 2) of level 0,
  // zero entries, running error R. Forward, pixel 0: R x 31/32, split
  // behind 3 into entry 0 and below 3 into entry 1; pixel 1: what is left,
  // x 31/32, behind into entry 1, below into entry 2; then entry 0 folds
  // into entry 1. Backward mirrors it onto entries 3, 2, 1 and folds entry
  // 3 into entry 2. For R = 1000: 968 -> 121 + 121, 726 -> 703 -> 87 + 87,
  // 529 left, entry 1 = 121 + 87 + 121 = 329. For R = -1000 the decay
  // truncates toward zero (-968, -703) while the shifts round down
  // (-703 >> 3 = -88): entry 1 = -121 - 88 - 121 = -330, -527 left.
  struct Case {
    int running;
    std::uint16_t nearEdge, farEdge;  // entry of the first pixel visited, of the second
    int left;
  } cases[] = {{1000, 329, 87, 529}, {-1000, std::uint16_t(-330), std::uint16_t(-88), -527}};
  for (const Case& c : cases) {
    for (unsigned resolution : {600u, 300u}) {
      const unsigned width = resolution == 600 ? 2 : 1;
      for (unsigned row : {1u, 0u}) {
        BlackPage p(width, resolution);
        p.St().running[kK] = static_cast<std::int16_t>(c.running);
        p.Run(std::vector<std::uint8_t>(width, 0), row, 0, width, 40);
        const bool forward = row == 1;
        const std::vector<std::uint16_t> expected =
            forward ? std::vector<std::uint16_t>{0, c.nearEdge, c.farEdge, 0}
                    : std::vector<std::uint16_t>{0, c.farEdge, c.nearEdge, 0};
        EXPECT_EQ(std::vector<std::uint16_t>(p.Row(), p.Row() + 4), expected)
            << c.running << " " << resolution << " row " << row;
        EXPECT_EQ(p.St().running[kK], c.left) << c.running << " " << resolution << " row " << row;
        EXPECT_EQ(p.St().randomIndex, 42u);
        EXPECT_EQ(p.St().planes[0], 0);
      }
    }
  }
}

TEST(K2QDSD_100, AnEmptySpanOnlyClearsAndFoldsTheEdgeEntries) {
  BlackPage p(6);
  for (unsigned row : {1u, 2u}) {
    for (int i = 0; i < 8; ++i) p.Row()[i] = static_cast<std::uint16_t>(100 + i);
    p.St().running[kK] = 1234;
    std::vector<std::uint8_t> line(6, 255);
    p.Run(line, row, 3, 3, 55);
    EXPECT_EQ(p.St().running[kK], 1234);
    EXPECT_EQ(p.St().randomIndex, 55u);
    EXPECT_EQ(p.St().planes[0], 0);
    if (row == 1) {  // forward: 0..3 cleared, entry 4 += entry 3 (0)
      for (int i = 0; i <= 3; ++i) EXPECT_EQ(p.Row()[i], 0) << i;
      for (int i = 4; i < 8; ++i) EXPECT_EQ(p.Row()[i], 100 + i) << i;
    } else {  // backward: 4..7 cleared, entry 3 += entry 4 (0)
      for (int i = 0; i <= 3; ++i) EXPECT_EQ(p.Row()[i], 100 + i) << i;
      for (int i = 4; i < 8; ++i) EXPECT_EQ(p.Row()[i], 0) << i;
    }
  }
}

TEST(K2QDSD_100, FlatFullLevelFromAZeroStateDotsEveryPixel) {
  for (unsigned resolution : {600u, 300u}) {
    BlackPage p(21, resolution);
    const unsigned out = 21 * p.St().numPix;
    for (unsigned row = 0; row < 4; ++row) {
      p.Run(std::vector<std::uint8_t>(21, 255), row, 0, 21, 7 * row);
      for (unsigned x = 0; x < out; ++x) ASSERT_TRUE(p.Dot(x)) << row << " " << x;
      EXPECT_EQ(p.St().running[kK], 0);
    }
    EXPECT_EQ(p.St().dots[kK], 4 * out);
  }
}

ref::Routine ReferenceK2QDSD_100() {
  ref::Ink k = ref::Plain(ref::K, 0, ref::Black, ht::Startup100_1x1, &ht::Random100, ht::kMapK2QDSD_100);
  k.contone = 0;
  return ref::Routine{{k}, {}, 1, 1, 0, ref::SerpentineOrTwice};
}

// Random lines of a random page through the element and the reference:
// planes, byte counts, error row, running error, dot counter and random
// index after every line.
void CompareWithReference(std::uint32_t seed, unsigned resolution, unsigned twoPass) {
  std::mt19937 rng(seed);
  const unsigned width = 1 + rng() % 70;
  HalftoneHarness t;
  PageSetup s;
  s.descriptor = 5;
  s.resolution = resolution;
  s.printable = width;
  ASSERT_EQ(t.StartPage(s), 1u);
  ht::HalftoneState& st = t.E().m_State;
  st.twoPass = static_cast<std::uint16_t>(twoPass);
  ref::State r;
  r.Start(width, st.numPix, 1);
  r.twoPass = twoPass;
  const ref::Routine routine = ReferenceK2QDSD_100();
  std::vector<std::uint8_t> line(width);
  for (unsigned n = 0; n < 40; ++n) {
    const int kind = rng() % 4;
    for (auto& v : line)
      v = kind == 0 ? std::uint8_t(rng()) : kind == 1 ? std::uint8_t(rng() % 6) : kind == 2 ? std::uint8_t(250 + rng() % 6) : std::uint8_t(rng() % 2 ? 0 : rng());
    unsigned first = rng() % (width + 1), end = rng() % (width + 1);
    if (first > end) std::swap(first, end);
    if (rng() % 4 == 0) first = 0, end = width;
    const unsigned row = rng() % 3 == 0 ? rng() : n;
    ASSERT_EQ(t.Line(line, row, first, end), 1u);
    ref::Line(routine, r, line.data(), row, first, end);
    const auto& sent = t.sent.back();
    ASSERT_EQ(sent.planes, r.planes) << "seed " << seed << " line " << n;
    ASSERT_EQ(sent.bytes, r.bytesPerRaster);
    ASSERT_EQ(std::vector<std::uint16_t>(st.errorRows[kK], st.errorRows[kK] + width * st.numPix + 2), r.rows[kK]);
    ASSERT_EQ(st.running[kK], r.running[kK]);
    ASSERT_EQ(st.dots[kK], r.dots[kK]);
    ASSERT_EQ(st.randomIndex, r.randomIndex);
  }
}

TEST(K2QDSD_100, MatchesTheReferenceOnRandomPages) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    CompareWithReference(seed, 300, 0);
    CompareWithReference(seed, 150, 0);  // NumPix 2
    CompareWithReference(seed, 300, 1);  // both passes on every line
  }
}

}  // namespace
