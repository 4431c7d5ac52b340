// Shinglers: each shingle mode number creates its class with the stated
// pass count, masks and first mask; the span rules (common AND-and-count,
// 16-bit pair masks, inverted start pattern, mask-set lookup); every dot
// printed once over a line's passes; and the manager's store.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/shingling/FixedMaskShinglers.h"
#include "engine/core/shingling/MaskSetShinglers.h"
#include "engine/core/shingling/ShingleManager.h"

namespace {

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;
using Bytes = std::vector<ByteType>;

// The rules that GetInitialMask is expected to follow. Each ClassCase names one of them.
enum class Start { Common, Zero, Alternating, Parity };

// Common takes each term mod passes before adding, so raster 0xFFFFFFFF cannot overflow the sum.
// For example, with 4 passes, swath 2 and raster 5 the start is (1 + 2) mod 4 = 3. Alternating
// uses the raster parity for swaths 0 and 1 of every group of four and inverts it for swaths 2 and
// 3. Parity ignores the swath.
Byte2Type ExpectedStart(Start rule, Byte2Type passes, Byte2Type swath, Byte4Type raster) {
  switch (rule) {
    case Start::Common:
      return static_cast<Byte2Type>(((raster % passes) + (swath % passes)) % passes);
    case Start::Zero:
      return 0;
    case Start::Alternating:
      return static_cast<Byte2Type>((swath % 4) < 2 ? raster % 2 : 1 - raster % 2);
    case Start::Parity:
      return static_cast<Byte2Type>(raster % 2);
  }
  // Reached only for a value outside the four rules. 0xFFFF is above any start these rules give,
  // so such a case cannot pass.
  return 0xFFFF;
}

// One row of expectations for a shingler class, run by both parameterised tests below.
struct ClassCase {
  std::string name;
  // Builds a fresh shingler on each call. The test takes ownership through unique_ptr.
  std::function<Shingler*()> make;
  std::type_index type;
  Byte2Type passes;
  std::vector<unsigned> masks;  // by mask index; 16-bit for the pair shingler, empty when from tables
  Start start;
};

// Goes through the manager's factory, the same path real modes take.
Shingler* Mode(ByteType m) { return ShingleManager::CreateShingler(m); }

// For classes built directly, with no mode number in this table.
template <typename T>
ClassCase Named(std::string name, Byte2Type passes, std::vector<unsigned> masks, Start start) {
  return ClassCase{name, [] { return new T; }, typeid(T), passes, std::move(masks), start};
}

// The case name mode_<m> keeps the gtest names unique, since several modes map to the same class.
ClassCase ByMode(ByteType m, std::type_index type, Byte2Type passes, std::vector<unsigned> masks, Start start) {
  return ClassCase{"mode_" + std::to_string(m), [m] { return Mode(m); }, type, passes, std::move(masks), start};
}

std::vector<ClassCase> Classes() {
  // m50 and mAA hold the same two masks in opposite order. This tells apart which of the two masks
  // index 0 yields.
  const std::vector<unsigned> m100{0xFF}, m50{0x55, 0xAA}, mAA{0xAA, 0x55};
  std::vector<ClassCase> v;
  // Every mode number in this list is expected to yield a one-pass Shingle100 whose single mask
  // keeps the whole byte.
  for (ByteType m : {1, 3, 5, 6, 7, 10, 23, 24, 100, 255})
    v.push_back(ByMode(m, typeid(Shingle100), 1, m100, Start::Common));
  v.push_back(ByMode(2, typeid(Shingle50), 2, m50, Start::Common));
  v.push_back(ByMode(4, typeid(Shingle25), 4, {0x88, 0x44, 0x22, 0x11}, Start::Common));
  v.push_back(ByMode(8, typeid(Shingle50_2), 2, mAA, Start::Alternating));
  v.push_back(ByMode(9, typeid(Shingle50_3), 2, m50, Start::Alternating));
  v.push_back(ByMode(11, typeid(Shingle12), 8, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, Start::Common));
  v.push_back(ByMode(12, typeid(Shingle50_2on2off), 2, {0xCC, 0x33}, Start::Common));
  v.push_back(ByMode(13, typeid(Shingle25_2on2off), 4, {0xC0, 0x30, 0x0C, 0x03}, Start::Common));
  v.push_back(ByMode(14, typeid(Shingle12_2on2off), 8,
                     {0xC000, 0x3000, 0x0C00, 0x0300, 0x00C0, 0x0030, 0x000C, 0x0003}, Start::Common));
  v.push_back(ByMode(15, typeid(Shingle50_4), 2, mAA, Start::Parity));
  v.push_back(ByMode(16, typeid(Shingle50_5), 2, m50, Start::Parity));
  // Both table-driven classes get three modes each. Their masks come from the mask-set tables, so
  // the list is empty and the mask loop below is skipped.
  for (ByteType m : {17, 18, 19}) v.push_back(ByMode(m, typeid(Shingle12To48), 8, {}, Start::Common));
  for (ByteType m : {20, 21, 22}) v.push_back(ByMode(m, typeid(Shingle24To48), 4, {}, Start::Common));
  v.push_back(Named<Shingle16>("Shingle16", 6, {0x82, 0x41, 0x20, 0x10, 0x08, 0x04}, Start::Common));
  v.push_back(Named<Shingle33>("Shingle33", 3, {0x92, 0x49, 0x24}, Start::Common));
  v.push_back(Named<Shingle33_1>("Shingle33_1", 3, {0xB6, 0x6D, 0xDB}, Start::Common));
  v.push_back(Named<Shingle50AltStartPattern>("Shingle50AltStartPattern", 2, mAA, Start::Zero));
  v.push_back(Named<Shingle100>("Shingle100", 1, m100, Start::Common));
  v.push_back(Named<Shingle50>("Shingle50", 2, m50, Start::Common));
  return v;
}

class ShinglerClasses : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ShinglerClasses, ClassPassesMasksAndFirstMask) {
  const ClassCase& c = GetParam();
  std::unique_ptr<Shingler> s(c.make());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::type_index(typeid(*s)), c.type);
  EXPECT_EQ(s->GetMaxPasses(), c.passes);

  // Mask i is what pass i leaves of a full span; the index wraps at the pass count.
  const bool pairs = c.masks.size() == 8 && c.masks[0] > 0xFF;
  // Going on to masks.size() + passes indices checks the wrap. For example, Shingle25 at index 5
  // must act like index 1.
  for (std::size_t i = 0; !c.masks.empty() && i < c.masks.size() + c.passes; ++i) {
    const unsigned mask = c.masks[i % c.masks.size()];
    Bytes span(pairs ? 2 : 1, 0xFF);
    // count starts at 5, so a Shingle that overwrote the count instead of adding to it would fail.
    Byte4Type count = 5;
    const ByteType used = s->Shingle(static_cast<Byte2Type>(i), 0, 0, &count, span.data(), span.data() + span.size());
    if (pairs) {
      EXPECT_EQ(span, (Bytes{ByteType(mask >> 8), ByteType(mask & 0xFF)})) << "index " << i;
      EXPECT_EQ(used, mask & 0xFF);
    } else {
      EXPECT_EQ(span[0], mask) << "index " << i;
      EXPECT_EQ(used, mask) << "index " << i;
    }
    // The span was all ones, so the dots added equal the set bits of the mask. For example, 0xCC
    // adds 4 and 0xC000 adds 2.
    EXPECT_EQ(count, 5u + std::bitset<16>(mask).count()) << "index " << i;
  }

  // 65535 and 0xFFFFFFFF reach the top of each argument type. The nozzle argument 123 plays no
  // part in any expected start.
  for (Byte2Type swath : {0, 1, 2, 3, 4, 5, 6, 7, 17, 65535})
    for (Byte4Type raster : {0u, 1u, 2u, 3u, 5u, 6u, 9u, 1000001u, 0xFFFFFFFFu})
      EXPECT_EQ(s->GetInitialMask(swath, 123, raster), ExpectedStart(c.start, c.passes, swath, raster))
          << "swath " << swath << " raster " << raster;
}

// A caller that masks while it copies takes the mask from TakeUniformMask
// instead of calling Shingle: twin shinglers, one asked each way through
// the same calls (swath counters that make the alternating pattern trade
// its masks, saved mask-set parameters), must agree on every span's bytes
// and dots. Only the pair-mask shingler, whose mask changes from byte to
// byte, refuses.
TEST_P(ShinglerClasses, UniformMaskIsWhatShingleDoesToEveryByte) {
  const ClassCase& c = GetParam();
  std::unique_ptr<Shingler> plain(c.make());
  std::unique_ptr<Shingler> taken(c.make());
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(taken, nullptr);
  // Shingle12_2on2off is the only class expected to refuse, because its mask differs between even
  // and odd bytes.
  const bool uniform = c.type != std::type_index(typeid(Shingle12_2on2off));
  std::mt19937 rng(5);
  for (int call = 0; call < 200; ++call) {
    const Byte2Type index = static_cast<Byte2Type>(rng() % 20);
    // The swath advances once every seven calls, so runs of calls share a swath before it moves
    // on.
    const Byte2Type swath = static_cast<Byte2Type>(call / 7);
    const ByteType set = static_cast<ByteType>(rng() % 5);
    const Byte4Type raster = rng() % 100;
    // Both twins get identical saved parameters before each call, because the mask-set classes
    // pick their mask from these values.
    plain->SaveParameters(set, swath, raster);
    taken->SaveParameters(set, swath, raster);
    Bytes span(1 + rng() % 40);
    for (ByteType& b : span) b = static_cast<ByteType>(rng());
    Bytes masked = span;
    Byte4Type plainDots = 3;
    const ByteType used = plain->Shingle(index, swath, 9, &plainDots, masked.data(), masked.data() + masked.size());
    // 0x5A is a sentinel: after a refusal it must come back unchanged.
    ByteType mask = 0x5A;
    ASSERT_EQ(taken->TakeUniformMask(index, swath, 9, &mask), uniform) << "call " << call;
    if (!uniform) {
      EXPECT_EQ(mask, 0x5A) << "a refusal gives no mask";
      continue;
    }
    EXPECT_EQ(mask, used) << "call " << call;
    Byte4Type dots = 3;
    // Applies the taken mask the way a masking copier would: AND each byte and add its bit count
    // to the dots.
    for (ByteType& b : span) {
      b = static_cast<ByteType>(b & mask);
      dots += static_cast<Byte4Type>(std::bitset<8>(b).count());
    }
    ASSERT_EQ(span, masked) << "call " << call;
    EXPECT_EQ(dots, plainDots) << "call " << call;
  }
}

TEST(Shingler, BareBaseOffersNoUniformMask) {
  // The bare base must refuse and must leave the caller's mask untouched.
  ShingleBase bare;
  ByteType mask = 7;
  EXPECT_FALSE(bare.TakeUniformMask(0, 0, 0, &mask));
  EXPECT_EQ(mask, 7);
}

INSTANTIATE_TEST_SUITE_P(Table, ShinglerClasses, ::testing::ValuesIn(Classes()),
                         [](const ::testing::TestParamInfo<ClassCase>& i) { return i.param.name; });

// Mode 0 means no shingling, so the factory returns a null pointer.
TEST(Shingler, ModeZeroCreatesNone) { EXPECT_EQ(ShingleManager::CreateShingler(0), nullptr); }

// The base defaults are one pass and start 0. Its Shingle returns 0 and leaves both the span and
// the count alone. The remaining calls only have to run, with TestInvariant taking a null pointer
// and zero.
TEST(Shingler, BareBaseHasOnePassAndChangesNothing) {
  ShingleBase s;
  Bytes span{0xFF, 0x0F};
  Byte4Type count = 3;
  EXPECT_EQ(s.GetMaxPasses(), 1);
  EXPECT_EQ(s.GetInitialMask(3, 4, 5), 0);
  EXPECT_EQ(s.Shingle(1, 2, 3, &count, span.data(), span.data() + 2), 0);
  EXPECT_EQ(span, (Bytes{0xFF, 0x0F}));
  EXPECT_EQ(count, 3u);
  s.SaveParameters(1, 2, 3);
  s.InitializeColor(1);
  s.TestInvariant(nullptr, 0);
}

// Indices 3 to 6 wrap to masks 3, 0, 1 and 2, which is why the expected order begins with 0x11.
TEST(Shingler, Shingle25FromLineFiveInSwathTwo) {
  Shingle25 s;
  const Byte2Type start = s.GetInitialMask(2, 0, 5);
  EXPECT_EQ(start, 3);
  const ByteType expected[] = {0x11, 0x88, 0x44, 0x22};
  for (int pass = 0; pass < 4; ++pass) {
    ByteType b = 0xFF;
    Byte4Type count = 0;
    EXPECT_EQ(s.Shingle(static_cast<Byte2Type>(start + pass), 2, 0, &count, &b, &b + 1), expected[pass]);
  }
}

// Raster 6 is even, so the start is 0 for swaths 0 and 1 of each group of four and 1 for swaths 2
// and 3. Shingle50_2's index 0 mask is 0xAA.
TEST(Shingler, Shingle50_2StartAlternatesEveryTwoSwaths) {
  Shingle50_2 s;
  for (Byte2Type swath = 0; swath < 8; ++swath) {
    ByteType b = 0xFF;
    Byte4Type count = 0;
    const ByteType mask = s.Shingle(s.GetInitialMask(swath, 0, 6), swath, 0, &count, &b, &b + 1);
    EXPECT_EQ(mask, (swath % 4) < 2 ? 0xAA : 0x55) << "swath " << swath;
  }
}

// The count adds each byte's bits: 0 + 1 + 1 + 8 + 4 = 14.
TEST(Shingler, Shingle100KeepsTheSpanAndCountsEveryDot) {
  Shingle100 s;
  Bytes span{0x00, 0x01, 0x80, 0xFF, 0x5A};
  Byte4Type count = 0;
  EXPECT_EQ(s.Shingle(0, 0, 0, &count, span.data(), span.data() + span.size()), 0xFF);
  EXPECT_EQ(span, (Bytes{0x00, 0x01, 0x80, 0xFF, 0x5A}));
  EXPECT_EQ(count, 0u + 0 + 1 + 1 + 8 + 4);
}

// Inside the span, 0x0F & 0xAA = 0x0A and 0xF0 & 0xAA = 0xA0 add 2 + 2 dots, and 0x55 and 0x00
// become 0. The two 0xFF bytes outside the span must survive.
TEST(Shingler, CommonStepMasksTheSpanInPlaceAndAddsItsDots) {
  Shingle50 s;
  Bytes span{0xFF, 0x0F, 0xF0, 0x55, 0x00, 0xFF};
  Byte4Type count = 100;
  // Index 1: mask AA; only [1, 5) is touched.
  EXPECT_EQ(s.Shingle(1, 0, 0, &count, span.data() + 1, span.data() + 5), 0xAA);
  EXPECT_EQ(span, (Bytes{0xFF, 0x0A, 0xA0, 0x00, 0x00, 0xFF}));
  EXPECT_EQ(count, 104u);
  // An empty span changes nothing.
  EXPECT_EQ(s.Shingle(0, 0, 0, &count, span.data(), span.data()), 0x55);
  EXPECT_EQ(count, 104u);
}

// Spans of every length up to a few words at every alignment, against the
// step written byte by byte: masked in place, dots added, nothing outside
// the span touched.
TEST(Shingler, CommonStepOnLongSpansMatchesTheByteRule) {
  // Offsets up to 15 and lengths up to 89 vary where each span starts and ends. The 16 spare bytes
  // after the span make any write past its end show up in the buffer comparison.
  std::mt19937 rng(99);
  for (int trial = 0; trial < 400; ++trial) {
    const std::size_t offset = rng() % 16, length = rng() % 90;
    const Byte2Type maskIndex = static_cast<Byte2Type>(rng() % 2);
    Bytes buffer(offset + length + 16);
    for (auto& b : buffer) b = static_cast<std::uint8_t>(rng());
    Bytes want = buffer;
    const std::uint8_t mask = maskIndex == 0 ? 0x55 : 0xAA;  // Shingle50's masks
    Byte4Type wantDots = 7;
    for (std::size_t i = offset; i < offset + length; ++i) {
      want[i] = static_cast<std::uint8_t>(want[i] & mask);
      for (int bit = 0; bit < 8; ++bit) wantDots += (want[i] >> bit) & 1u;
    }
    Shingle50 s;
    Byte4Type dots = 7;
    s.Shingle(maskIndex, 0, 0, &dots, buffer.data() + offset, buffer.data() + offset + length);
    ASSERT_EQ(buffer, want) << "trial " << trial;
    ASSERT_EQ(dots, wantDots) << "trial " << trial;
  }
}

// The span's byte i gets the mask's high byte when i is even and its low byte when i is odd. The
// return value is the low byte. In the one-byte calls, 0xC0 adds 2 dots and 0x00 adds none.
TEST(Shingler, Shingle12_2on2offUsesHighByteOnEvenAndLowByteOnOddBytes) {
  Shingle12_2on2off s;
  ByteType one = 0xFF;
  Byte4Type count = 0;
  // A one-byte span sees only the high byte: C0 for mask C000, 00 for 0003.
  EXPECT_EQ(s.Shingle(0, 0, 0, &count, &one, &one + 1), 0x00);
  EXPECT_EQ(one, 0xC0);
  one = 0xFF;
  EXPECT_EQ(s.Shingle(7, 0, 0, &count, &one, &one + 1), 0x03);
  EXPECT_EQ(one, 0x00);
  EXPECT_EQ(count, 2u);

  // With mask 0x0030 the even bytes get 0x00 and the odd bytes get 0x30. Both 0xFF and 0x7F keep
  // 0x30, giving 2 + 2 = 4 dots.
  Bytes span{0xFF, 0xFF, 0xFF, 0x7F, 0xFF};
  count = 0;
  EXPECT_EQ(s.Shingle(5, 0, 0, &count, span.data(), span.data() + 5), 0x30);  // mask 0030
  EXPECT_EQ(span, (Bytes{0x00, 0x30, 0x00, 0x30, 0x00}));
  EXPECT_EQ(count, 4u);
}

// In these steps, index 0's mask flips on reaching swath 1, 3 or 7, each a new odd swath. It holds
// on a repeated swath or an even swath, including the step back from 7 to 6. Index 1 always gets
// the complement.
TEST(Shingler, AltStartPatternSwapsItsMasksAtEachNewOddSwath) {
  Shingle50AltStartPattern s;
  // swath: mask of index 0 expected after the call's swap rule.
  const struct {
    Byte2Type swath;
    ByteType mask0;
  } steps[] = {{0, 0xAA}, {1, 0x55}, {1, 0x55}, {2, 0x55}, {3, 0xAA}, {3, 0xAA}, {4, 0xAA}, {7, 0x55}, {6, 0x55}};
  for (const auto& step : steps) {
    ByteType b = 0xFF;
    Byte4Type count = 0;
    EXPECT_EQ(s.Shingle(0, step.swath, 0, &count, &b, &b + 1), step.mask0) << "swath " << step.swath;
    b = 0xFF;
    EXPECT_EQ(s.Shingle(1, step.swath, 0, &count, &b, &b + 1), static_cast<ByteType>(~step.mask0));
  }
}

struct MaskSetCase {
  const char* name;
  ByteType mode;
  ByteType maskSet;
  Byte2Type swath;
  Byte4Type raster;
  ByteType expected;  // worked out by hand from the tables
};

class MaskSetShingling : public ::testing::TestWithParam<MaskSetCase> {};

// The trailing 0x00 byte stays zero and adds no dots, so the count grows by twice the bit count of
// the expected mask.
TEST_P(MaskSetShingling, LooksTheMaskUpBySavedParameters) {
  const MaskSetCase& c = GetParam();
  std::unique_ptr<Shingler> s(ShingleManager::CreateShingler(c.mode));
  s->SaveParameters(c.maskSet, c.swath, c.raster);
  Bytes span{0xFF, 0xFF, 0x00};
  Byte4Type count = 1;
  // The mask index, swath and nozzle arguments play no part.
  EXPECT_EQ(s->Shingle(5, 999, 3, &count, span.data(), span.data() + 3), c.expected);
  EXPECT_EQ(span, (Bytes{c.expected, c.expected, 0x00}));
  EXPECT_EQ(count, 1u + 2 * std::bitset<8>(c.expected).count());
}

// 12To48, swath 17, raster 5, set 6: index 2 + 8 x 1 + 128 x 2 = 266, set 2
// row 1 = set 0 row (1 + 20) mod 16 = 5, line pair 2.
// 24To48, swath 17, raster 5, set 3: index 2 + 4 x 1 + 64 x 1 = 70, set 1 row
// 1, line pair 2.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskSetShingling,
    ::testing::Values(MaskSetCase{"cyan_12_index_266", 17, 6, 17, 5, 0x01},
                      MaskSetCase{"magenta_12_index_266", 18, 6, 17, 5, 0x40},
                      MaskSetCase{"yellow_12_index_266", 19, 6, 17, 5, 0x10},
                      MaskSetCase{"cyan_12_first", 17, 0, 0, 0, 0x10},
                      MaskSetCase{"cyan_12_last", 17, 3, 15, 15, 0x02},  // set 3 row 15 = set 0 row 13, pair 7
                      MaskSetCase{"cyan_24_index_70", 20, 3, 17, 5, 0x44},
                      MaskSetCase{"magenta_24_index_70", 21, 3, 17, 5, 0x11},
                      MaskSetCase{"yellow_24_index_70", 22, 3, 17, 5, 0x22},
                      MaskSetCase{"yellow_24_last", 22, 1, 31, 7, 0x11}),
    [](const ::testing::TestParamInfo<MaskSetCase>& i) { return std::string(i.param.name); });

// InitializeColor(3) is expected to leave the ink alone. After 2 and then 3, the mask is still
// yellow's.
TEST(Shingler, MaskSetInkOnlyChangesForInksZeroToTwo) {
  Shingle12To48 s;  // cyan until told otherwise
  ByteType b = 0xFF;
  Byte4Type count = 0;
  EXPECT_EQ(s.Shingle(0, 0, 0, &count, &b, &b + 1), 0x10);
  s.InitializeColor(2);
  s.InitializeColor(3);
  b = 0xFF;
  EXPECT_EQ(s.Shingle(0, 0, 0, &count, &b, &b + 1), 0x40);  // yellow set 0 row 0 pair 0
  s.InitializeColor(1);
  b = 0xFF;
  EXPECT_EQ(s.Shingle(0, 0, 0, &count, &b, &b + 1), 0x01);  // magenta
}

// Passes of a line, as the layers run them: index start, start + 1, ...
struct CoverCase {
  const char* name;
  std::function<Shingler*()> make;
  int spanBytes;
  int timesPrinted;
};

class ShinglerCoverage : public ::testing::TestWithParam<CoverCase> {};

// Each trial starts from a random swath and raster, so any starting index must still cover the
// line.
TEST_P(ShinglerCoverage, EveryDotIsPrintedOverTheLinesPasses) {
  const CoverCase& c = GetParam();
  std::unique_ptr<Shingler> s(c.make());
  std::mt19937 rng(99);
  for (int trial = 0; trial < 40; ++trial) {
    Bytes line(c.spanBytes);
    for (auto& b : line) b = static_cast<ByteType>(rng());
    std::vector<int> printed(8 * line.size(), 0);
    Byte4Type count = 0;
    const Byte2Type start = s->GetInitialMask(static_cast<Byte2Type>(rng()), 0, rng());
    for (Byte2Type pass = 0; pass < s->GetMaxPasses(); ++pass) {
      // Shingle masks in place, so every pass works on its own copy of the untouched line.
      Bytes clone = line;
      s->Shingle(static_cast<Byte2Type>(start + pass), 0, 0, &count, clone.data(), clone.data() + clone.size());
      for (std::size_t i = 0; i < clone.size(); ++i) {
        // A pass may keep only dots that the line already has.
        ASSERT_EQ(clone[i] & ~line[i], 0) << "a pass printed a dot the line does not have";
        for (int bit = 0; bit < 8; ++bit) printed[8 * i + bit] += (clone[i] >> bit) & 1;
      }
    }
    Byte4Type dots = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
      for (int bit = 0; bit < 8; ++bit) {
        const int has = (line[i] >> bit) & 1;
        dots += has;
        ASSERT_EQ(printed[8 * i + bit], has * c.timesPrinted) << c.name << " byte " << i << " bit " << bit;
      }
    // count is reset for each trial and sums the dots over all of that trial's passes.
    EXPECT_EQ(count, dots * c.timesPrinted);
  }
}

template <typename T>
CoverCase Cover(const char* name, int bytes, int times) {
  return CoverCase{name, [] { return new T; }, bytes, times};
}

// Shingle33_1's three masks hold 16 bits in all, twice the 8 bits of a byte, so each dot is
// expected twice.
INSTANTIATE_TEST_SUITE_P(
    Table, ShinglerCoverage,
    ::testing::Values(Cover<Shingle100>("Shingle100", 5, 1), Cover<Shingle50>("Shingle50", 5, 1),
                      Cover<Shingle25>("Shingle25", 5, 1), Cover<Shingle12>("Shingle12", 5, 1),
                      Cover<Shingle16>("Shingle16", 5, 1), Cover<Shingle33>("Shingle33", 5, 1),
                      Cover<Shingle33_1>("Shingle33_1", 5, 2), Cover<Shingle50_2>("Shingle50_2", 5, 1),
                      Cover<Shingle50_3>("Shingle50_3", 5, 1), Cover<Shingle50_4>("Shingle50_4", 5, 1),
                      Cover<Shingle50_5>("Shingle50_5", 5, 1),
                      Cover<Shingle50_2on2off>("Shingle50_2on2off", 5, 1),
                      Cover<Shingle25_2on2off>("Shingle25_2on2off", 5, 1),
                      Cover<Shingle12_2on2off>("Shingle12_2on2off", 6, 1),
                      Cover<Shingle50AltStartPattern>("Shingle50AltStartPattern", 5, 1)),
    [](const ::testing::TestParamInfo<CoverCase>& i) { return std::string(i.param.name); });

// Itanium C++ ABI: a pointer to a virtual member function holds one plus the
// byte offset of its vtable slot; the destructor takes two slots (complete
// and deleting) after InitializeColor.
template <typename F>
std::ptrdiff_t SlotOf(F f) {
  std::ptrdiff_t words[2];
  static_assert(sizeof(F) == sizeof(words), "Itanium member function pointer");
  std::memcpy(words, &f, sizeof(words));
  // The first word is one plus the slot's byte offset. Subtracting one and dividing by the pointer
  // size gives the slot, so on 64-bit 1 + 48 becomes slot 6.
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Inserting, removing or reordering a virtual in Shingler ahead of any of these would shift the
// numbers and fail this test.
TEST(Shingler, VirtualOperationsKeepTheirSlotOrder) {
  EXPECT_EQ(SlotOf(&Shingler::SaveParameters), 0);
  EXPECT_EQ(SlotOf(&Shingler::InitializeColor), 1);
  EXPECT_EQ(SlotOf(&Shingler::GetMaxPasses), 4);
  EXPECT_EQ(SlotOf(&Shingler::GetInitialMask), 5);
  EXPECT_EQ(SlotOf(&Shingler::Shingle), 6);
  EXPECT_EQ(SlotOf(&Shingler::TestInvariant), 7);
  EXPECT_EQ(SlotOf(&Shingler::TakeUniformMask), 8);
}

// Slots 0 to 1, banks 0 to 2 and directions 0 to 1 are the ranges stored. Both the first and
// second group start empty.
TEST(ShingleManager, NewManagerHoldsNothing) {
  ShingleManager m;
  for (ByteType slot = 0; slot < 2; ++slot)
    for (ByteType bank = 0; bank < 3; ++bank)
      for (Byte4Type d = 0; d < 2; ++d) {
        EXPECT_EQ(m.GetShingler(slot, bank, d), nullptr);
        EXPECT_EQ(m.GetSecondShingler(slot, bank, d), nullptr);
      }
}

// Arguments are slot, bank, mode and direction. A return of 1 means a shingler was created and
// stored.
TEST(ShingleManager, StoresPerDirectionSlotBankAndOrder) {
  ShingleManager m;
  EXPECT_EQ(m.SetShingler(1, 2, 2, 0), 1);        // Shingle50
  EXPECT_EQ(m.SetShingler(1, 2, 4, 1), 1);        // Shingle25
  EXPECT_EQ(m.SetSecondShingler(1, 2, 11, 0), 1);  // Shingle12
  // Direction 7 is stored in the direction-1 group, so it is read back with direction 1.
  EXPECT_EQ(m.SetSecondShingler(0, 0, 15, 7), 1);  // any non-zero direction: the direction-1 group
  EXPECT_EQ(typeid(*m.GetShingler(1, 2, 0)), typeid(Shingle50));
  EXPECT_EQ(typeid(*m.GetShingler(1, 2, 1)), typeid(Shingle25));
  EXPECT_EQ(typeid(*m.GetSecondShingler(1, 2, 0)), typeid(Shingle12));
  EXPECT_EQ(m.GetSecondShingler(1, 2, 1), nullptr);
  EXPECT_EQ(typeid(*m.GetSecondShingler(0, 0, 1)), typeid(Shingle50_4));
  // Reading takes the direction-1 group only for direction 1.
  EXPECT_EQ(m.GetSecondShingler(0, 0, 7), nullptr);
  EXPECT_EQ(m.GetShingler(0, 2, 0), nullptr);
  EXPECT_EQ(m.GetShingler(1, 1, 0), nullptr);
}

// Mode 0 creates nothing and returns 0. Reading the place afterwards gives a null pointer.
TEST(ShingleManager, ModeZeroStoresNothingAndGivesZero) {
  ShingleManager m;
  EXPECT_EQ(m.SetShingler(0, 1, 0, 0), 0);
  EXPECT_EQ(m.SetSecondShingler(0, 1, 0, 1), 0);
  EXPECT_EQ(m.GetShingler(0, 1, 0), nullptr);
  EXPECT_EQ(m.GetSecondShingler(0, 1, 1), nullptr);
}

// Replacing keeps the earlier object alive, and setting mode 0 empties the place again.
TEST(ShingleManager, ReplacedShinglerStaysUsableUntilTheManagerGoes) {
  ShingleManager m;
  ASSERT_EQ(m.SetShingler(0, 0, 2, 0), 1);
  Shingler* first = m.GetShingler(0, 0, 0);
  ASSERT_EQ(m.SetShingler(0, 0, 4, 0), 1);
  EXPECT_NE(m.GetShingler(0, 0, 0), first);
  // A layer that still points at the first one may go on using it.
  EXPECT_EQ(first->GetMaxPasses(), 2);
  ASSERT_EQ(m.SetShingler(0, 0, 0, 0), 0);
  EXPECT_EQ(m.GetShingler(0, 0, 0), nullptr);
}

// Slot 2 and bank 3 are just past the ranges stored. Refusals return 0, and reads outside the
// ranges give a null pointer.
TEST(ShingleManager, SlotOrBankOutOfRangeIsRefused) {
  ShingleManager m;
  EXPECT_EQ(m.SetShingler(2, 0, 2, 0), 0);
  EXPECT_EQ(m.SetShingler(0, 3, 2, 1), 0);
  EXPECT_EQ(m.SetSecondShingler(255, 255, 2, 1), 0);
  EXPECT_EQ(m.GetShingler(2, 0, 0), nullptr);
  EXPECT_EQ(m.GetSecondShingler(0, 3, 1), nullptr);
}

}  // namespace
