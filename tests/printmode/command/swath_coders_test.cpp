// Swath coders: the hand-worked vectors, and decoders written from the
// coding rules that rebuild random planes coded in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "printmode/command/SwathCoders.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Position in a 20-byte unit of the k-th byte the coder examines.
std::size_t Examined(std::size_t k, std::uint8_t direction) {
  return direction == 1 ? (k / 4) * 4 + 3 - k % 4 : 19 - k;
}

// Reads one unit at `pos` into `unit`; returns the header.
std::uint32_t DecodeUnit(const Bytes& code, std::size_t& pos, std::uint8_t direction, std::uint8_t* unit) {
  const std::uint32_t header = (code.at(pos) << 16) | (code.at(pos + 1) << 8) | code.at(pos + 2);
  pos += 3;
  std::memset(unit, 0, 20);
  for (std::size_t k = 0; k < 20; ++k)
    if (header & (1u << (19 - k))) unit[Examined(k, direction)] = code.at(pos++);
  return header;
}

// Rebuilds `units` units of a plane of `size` bytes: forward from the start
// left to right, backward from the end otherwise.
Bytes DecodeUnits(const Bytes& code, std::size_t& pos, std::size_t units, std::size_t size, std::uint8_t direction,
                  bool wide, std::uint32_t* lastHeader) {
  Bytes plane(size, 0);
  for (std::size_t u = 0; u < units; ++u) {
    const std::size_t at = direction == 1 ? u * 20 : size - (u + 1) * 20;
    *lastHeader = DecodeUnit(code, pos, direction, plane.data() + at);
    EXPECT_EQ((*lastHeader >> 23) & 1u, wide ? 1u : 0u);
  }
  return plane;
}

Bytes RandomPlane(std::mt19937& rng, std::size_t size, double density) {
  std::bernoulli_distribution bit(density);
  Bytes p(size);
  for (auto& byte : p) {
    std::uint8_t v = 0;
    for (int i = 0; i < 8; ++i) v = static_cast<std::uint8_t>((v << 1) | (bit(rng) ? 1 : 0));
    byte = v;
  }
  return p;
}

TEST(UnitCoderA, HandWorkedVectors) {
  Bytes out(64);
  Bytes zeros(20, 0);
  ASSERT_EQ(swath_coders::UnitCodeA(out.data(), zeros.data(), 20, 1, 20), 4u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x40, 0x00, 0x00, 0x00}));

  Bytes first(20, 0);
  first[0] = 0x5A;
  ASSERT_EQ(swath_coders::UnitCodeA(out.data(), first.data(), 20, 1, 20), 4u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x01, 0x00, 0x00, 0x5A}));
  ASSERT_EQ(swath_coders::UnitCodeA(out.data(), first.data(), 20, 0, 20), 4u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x00, 0x00, 0x01, 0x5A}));

  // No whole fire group, or fire groups under 20 bytes: nothing.
  EXPECT_EQ(swath_coders::UnitCodeA(out.data(), zeros.data(), 19, 1, 20), 0u);
  EXPECT_EQ(swath_coders::UnitCodeA(out.data(), zeros.data(), 20, 1, 10), 0u);
}

TEST(UnitCoderB, EightyZeroBytesOfOneBlackFireGroup) {
  Bytes out(64, 0xEE);
  Bytes zeros(80, 0);
  std::uint16_t count = 1;
  ASSERT_EQ(swath_coders::UnitCodeB(out.data(), zeros.data(), count, 80, 1), 28u);
  EXPECT_EQ(count, 2);
  const Bytes want = {0x80, 0, 0, 0x80, 0, 0, 0x80, 0, 0, 0x80, 0,    0, 0x80, 0,
                      0x01, 0, 0x80, 0, 0x01, 0, 0x80, 0, 0x01, 0, 0x80, 0, 0x01, 0};
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 28), want);
}

TEST(UnitCoderB, PaddingUnitsOfEverySize) {
  // s - 3 header bits, s - 3 zero bytes.
  for (std::uint8_t s = 3; s <= 23; ++s) {
    Bytes out(30, 0xEE);
    swath_coders::PaddingUnit(0x800000, out.data(), s);
    const std::uint32_t header = (out[0] << 16) | (out[1] << 8) | out[2];
    EXPECT_EQ(header >> 20, 0x8u) << int(s);
    EXPECT_EQ(__builtin_popcount(header & 0xFFFFF), s - 3) << int(s);
    for (int i = 3; i < s; ++i) EXPECT_EQ(out[i], 0) << int(s);
    EXPECT_EQ(out[s], 0xEE) << int(s);
  }
  Bytes out(4, 0xEE);
  swath_coders::PaddingUnit(0, out.data(), 2);
  swath_coders::PaddingUnit(0, out.data(), 24);
  EXPECT_EQ(out, Bytes(4, 0xEE));
}

TEST(WordCoder, ThirtyEqualWordsRepeat) {
  Bytes in(120);
  for (std::size_t i = 0; i < 120; i += 4) {
    in[i] = 1;
    in[i + 1] = 2;
    in[i + 2] = 3;
    in[i + 3] = 4;
  }
  Bytes out(120);
  ASSERT_EQ(swath_coders::WordCode(out.data(), in.data(), 120, 1), 8u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0xFE, 0xFF, 0xFF, 0x3F, 1, 2, 3, 4}));
  ASSERT_EQ(swath_coders::WordCode(out.data(), in.data(), 120, 0), 8u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{1, 2, 3, 4, 0xFE, 0xFF, 0xFF, 0x3F}));
  // All zero: a tie of one literal each way takes the zero coding.
  Bytes zeros(120, 0);
  ASSERT_EQ(swath_coders::WordCode(out.data(), zeros.data(), 120, 1), 4u);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xBF}));
  // Less than one block, or a coding not smaller than the plane: 0.
  EXPECT_EQ(swath_coders::WordCode(out.data(), in.data(), 119, 1), 0u);
  std::mt19937 rng(7);
  Bytes noise = RandomPlane(rng, 240, 0.5);
  out.resize(240);
  EXPECT_EQ(swath_coders::WordCode(out.data(), noise.data(), 240, 1), 0u);
}

// Decodes a word-coded stream of `blocks` blocks.
Bytes DecodeWords(const Bytes& code, std::size_t blocks, std::uint8_t direction) {
  auto read = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, code.data() + at, 4);
    return v;
  };
  auto literalsOf = [](std::uint32_t mask) {
    int n = 0;
    for (int i = 0; i < 30; ++i) n += !((mask >> i) & 1u);
    return n;
  };
  std::vector<std::vector<std::uint32_t>> decoded(blocks);
  // Forward streams start with a mask; backward ones end with one, so they
  // are read from the end, last block first.
  std::size_t pos = direction != 0 ? 0 : code.size();
  for (std::size_t n = 0; n < blocks; ++n) {
    std::uint32_t mask;
    std::vector<std::uint32_t> lit;
    if (direction != 0) {
      mask = read(pos);
      const int count = literalsOf(mask);
      for (int i = 0; i < count; ++i) lit.push_back(read(pos + 4 + 4 * i));
      pos += 4 + 4 * count;
    } else {
      mask = read(pos - 4);
      const int count = literalsOf(mask);
      const std::size_t start = pos - 4 - 4 * count;
      for (int i = count - 1; i >= 0; --i) lit.push_back(read(start + 4 * i));
      pos = start;
    }
    std::vector<std::uint32_t> w(30);
    std::size_t next = 0;
    for (int i = 0; i < 30; ++i) {
      const bool set = (mask >> i) & 1u;
      if (mask & 0x80000000u) w[i] = set ? 0 : lit.at(next++);
      else w[i] = (set && i > 0) ? w[i - 1] : lit.at(next++);
    }
    EXPECT_EQ(next, lit.size());
    decoded[direction != 0 ? n : blocks - 1 - n] = w;
  }
  EXPECT_EQ(pos, direction != 0 ? code.size() : 0u);
  Bytes plane(blocks * 120);
  for (std::size_t b = 0; b < blocks; ++b)
    for (int i = 0; i < 30; ++i) {
      const int word = direction != 0 ? i : 29 - i;
      std::memcpy(plane.data() + b * 120 + 4 * word, &decoded[b][i], 4);
    }
  return plane;
}

struct Density {
  double p;
  const char* name;
};
const Density kDensities[] = {{0.05, "5%"}, {0.30, "30%"}, {0.80, "80%"}};

TEST(UnitCoders, RandomPlanesDecodeInBothDirections) {
  std::mt19937 rng(2024);
  for (const Density& density : kDensities) {
    for (std::uint8_t b : {20, 40, 80}) {
      for (std::uint8_t direction : {0, 1}) {
        SCOPED_TRACE(testing::Message() << density.name << " b " << int(b) << " direction " << int(direction));
        const std::uint16_t groups = 37;
        const Bytes plane = RandomPlane(rng, groups * b, density.p);
        Bytes out(plane.size() * 2 + 64);

        // Coder A
        const std::uint32_t n = swath_coders::UnitCodeA(out.data(), plane.data(), plane.size(), direction, b);
        ASSERT_EQ(n % 4, 0u);
        ASSERT_LE(n, swath_coders::UnitCodeAWorstCase(plane.size(), b));
        Bytes code(out.begin(), out.begin() + n);
        std::size_t pos = 0;
        std::uint32_t last = 0;
        const std::size_t units = plane.size() / 20;
        EXPECT_EQ(DecodeUnits(code, pos, units, plane.size(), direction, b == 80, &last), plane);
        EXPECT_EQ((last >> 22) & 1u, pos != n ? 1u : 0u);  // bit 22 only with padding
        for (; pos < n; ++pos) EXPECT_EQ(code[pos], 0);

        // Coder B: the padding decodes as units of zero bytes.
        std::uint16_t count = groups;
        const std::uint32_t m = swath_coders::UnitCodeB(out.data(), plane.data(), count, b, direction);
        EXPECT_EQ(count, groups + 1);
        ASSERT_EQ(m % 4, 0u);
        ASSERT_LE(m, swath_coders::UnitCodeBWorstCase(groups, b));
        code.assign(out.begin(), out.begin() + m);
        pos = 0;
        EXPECT_EQ(DecodeUnits(code, pos, units, plane.size(), direction, b == 80, &last), plane);
        int paddingUnits = 0;
        std::uint8_t unit[20];
        while (pos < m) {
          const std::uint32_t header = DecodeUnit(code, pos, direction, unit);
          EXPECT_EQ(header >> 23, b == 80 ? 1u : 0u);
          EXPECT_EQ((header >> 22) & 1u, 0u);
          for (std::uint8_t v : unit) EXPECT_EQ(v, 0);
          ++paddingUnits;
        }
        EXPECT_EQ(pos, m);
        EXPECT_EQ(paddingUnits, b == 80 ? 4 : 2);
      }
    }
  }
}

// The plain and the vectorised unit coder write the same bytes, into an
// output buffer of exactly the worst-case size (the vectorised form stores
// whole groups past the bytes it keeps; under the address sanitizer a
// store past the buffer stops the test). Planes of every density, with
// empty and full units and runs of them, both directions, both coders.
TEST(UnitCoders, PlainAndVectorisedFormsWriteTheSameBytes) {
  std::mt19937 rng(77);
  const bool vectorised = swath_coders::UsePlainUnitCoder(false);
  swath_coders::UsePlainUnitCoder(false);
  for (double density : {0.0, 0.02, 0.1, 0.3, 0.6, 0.9, 1.0}) {
    for (std::uint8_t b : {20, 40, 80}) {
      for (std::uint8_t direction : {0, 1}) {
        SCOPED_TRACE(testing::Message() << density << " b " << int(b) << " direction " << int(direction));
        const std::uint16_t groups = 29;
        Bytes plane = RandomPlane(rng, groups * b, density);
        // Some whole units blank or full whatever the density.
        for (std::size_t u = 3; u * 20 + 20 <= plane.size(); u += 7) std::fill_n(plane.begin() + u * 20, 20, 0);
        for (std::size_t u = 5; u * 20 + 20 <= plane.size(); u += 11) std::fill_n(plane.begin() + u * 20, 20, 0xA5);
        Bytes results[2][2];
        for (int form = 0; form < 2; ++form) {
          if (form == 1 && !vectorised) break;
          swath_coders::UsePlainUnitCoder(form == 0);
          Bytes a(swath_coders::UnitCodeAWorstCase(plane.size(), b));
          a.resize(swath_coders::UnitCodeA(a.data(), plane.data(), plane.size(), direction, b));
          std::uint16_t count = groups;
          Bytes bb(swath_coders::UnitCodeBWorstCase(groups, b));
          bb.resize(swath_coders::UnitCodeB(bb.data(), plane.data(), count, b, direction));
          results[form][0] = a;
          results[form][1] = bb;
        }
        if (vectorised) {
          EXPECT_EQ(results[0][0], results[1][0]);
          EXPECT_EQ(results[0][1], results[1][1]);
        }
        // The plain form against the decoder.
        std::size_t pos = 0;
        std::uint32_t last = 0;
        EXPECT_EQ(DecodeUnits(results[0][0], pos, plane.size() / 20, plane.size(), direction, b == 80, &last), plane);
      }
    }
  }
  swath_coders::UsePlainUnitCoder(!vectorised);
}

// Units whose non-zero bytes follow every eight-bit pattern in each
// stretch of eight unit bytes that starts on a multiple of four (the
// vectorised coder gathers a unit's bytes in groups of eight and four,
// from either end), each unit between its neighbours unchanged: blank,
// full and partly filled units follow one another in every order.
Bytes EveryPatternPlane(std::mt19937& rng, std::size_t minimum) {
  std::vector<std::uint32_t> patterns;
  for (unsigned shift : {0u, 4u, 8u, 12u})
    for (std::uint32_t i = 0; i < 256; ++i) patterns.push_back(i << shift);
  for (std::uint32_t p : {0u, 0xFFFFFu, 0u, 0u, 0xFFFFFu, 0xFFFFFu, 0x80001u, 0x7FFFEu}) patterns.push_back(p);
  std::uniform_int_distribution<int> value(1, 255);
  Bytes plane;
  while (plane.size() < minimum || plane.size() < patterns.size() * 20) {
    const std::uint32_t p = patterns[(plane.size() / 20) % patterns.size()];
    for (int j = 0; j < 20; ++j) plane.push_back((p >> j) & 1u ? static_cast<std::uint8_t>(value(rng)) : 0);
  }
  return plane;
}

// Every pattern of every group, in both directions, for both coders: the
// vectorised form writes the plain form's bytes, from input at every
// alignment, into output of exactly the worst-case size, and the decoder
// written from the coding rules rebuilds the plane. Coder A also gets
// planes whose size is not a whole number of fire groups (right to left it
// codes from the end of the size it is given).
TEST(UnitCoders, EveryGroupPatternAtEveryAlignment) {
  std::mt19937 rng(4711);
  const bool vectorised = swath_coders::UsePlainUnitCoder(false);
  const Bytes source = EveryPatternPlane(rng, 0);
  struct Case {
    std::uint8_t b;
    std::size_t extra;   // bytes past the last whole fire group (coder A)
    std::size_t offset;  // alignment of the input
  };
  std::vector<Case> cases;
  for (std::uint8_t b : {20, 40, 80})
    for (std::size_t extra : {0, 7, 19}) cases.push_back({b, extra, 0});
  for (std::size_t offset = 1; offset < 16; ++offset) cases.push_back({20, offset % 3 == 0 ? 5u : 0u, offset});
  for (const Case& c : cases) {
    for (std::uint8_t direction : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "b " << int(c.b) << " extra " << c.extra << " offset " << c.offset
                                      << " direction " << int(direction));
      const std::uint16_t groups = static_cast<std::uint16_t>(source.size() / c.b);
      const std::size_t size = groups * c.b + c.extra;
      Bytes buffer(c.offset + size);
      std::copy_n(source.begin(), std::min(size, source.size()), buffer.begin() + c.offset);
      const std::uint8_t* in = buffer.data() + c.offset;
      Bytes coded[2][2];
      for (int form = 0; form < 2; ++form) {
        if (form == 1 && !vectorised) break;
        swath_coders::UsePlainUnitCoder(form == 0);
        Bytes a(swath_coders::UnitCodeAWorstCase(size, c.b));
        a.resize(swath_coders::UnitCodeA(a.data(), in, size, direction, c.b));
        std::uint16_t count = groups;
        Bytes bb(swath_coders::UnitCodeBWorstCase(groups, c.b));
        bb.resize(swath_coders::UnitCodeB(bb.data(), in, count, c.b, direction));
        coded[form][0] = std::move(a);
        coded[form][1] = std::move(bb);
      }
      if (vectorised) {
        EXPECT_EQ(coded[1][0], coded[0][0]);
        EXPECT_EQ(coded[1][1], coded[0][1]);
      }
      // Coder A codes the units of the whole fire groups, taken from the
      // start left to right and from the end of `size` right to left.
      const std::size_t units = std::size_t{groups} * (c.b / 20);
      const Bytes plane(in, in + size);
      std::size_t pos = 0;
      std::uint32_t last = 0;
      const Bytes decoded = DecodeUnits(coded[0][0], pos, units, size, direction, c.b == 80, &last);
      const std::size_t from = direction == 1 ? 0 : size - units * 20;
      EXPECT_TRUE(std::equal(decoded.begin() + from, decoded.begin() + from + units * 20, plane.begin() + from));
      pos = 0;
      const Bytes decodedB = DecodeUnits(coded[0][1], pos, groups * c.b / 20, groups * c.b, direction, c.b == 80, &last);
      EXPECT_TRUE(std::equal(decodedB.begin(), decodedB.end(), plane.begin()));
    }
  }
  // Planes of full units only take their whole worst case but the three
  // bytes of room kept for a last header: nothing may be stored past it.
  for (std::uint8_t b : {20, 40, 80}) {
    for (std::uint8_t direction : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "full, b " << int(b) << " direction " << int(direction));
      const Bytes full(7 * b, 0xA5);
      Bytes results[2];
      for (int form = 0; form < 2; ++form) {
        if (form == 1 && !vectorised) break;
        swath_coders::UsePlainUnitCoder(form == 0);
        Bytes a(swath_coders::UnitCodeAWorstCase(full.size(), b));
        a.resize(swath_coders::UnitCodeA(a.data(), full.data(), full.size(), direction, b));
        results[form] = a;
      }
      const std::size_t units = 7u * b / 20;
      EXPECT_EQ(results[0].size(), (units * 23 + 3) / 4 * 4);
      if (vectorised) EXPECT_EQ(results[1], results[0]);
    }
  }
  swath_coders::UsePlainUnitCoder(!vectorised);
}

TEST(WordCoder, RandomPlanesDecodeInBothDirections) {
  std::mt19937 rng(99);
  for (const Density& density : kDensities) {
    for (std::uint8_t direction : {0, 1}) {
      SCOPED_TRACE(testing::Message() << density.name << " direction " << int(direction));
      // Sparse planes with runs, so that both codings occur.
      Bytes plane = RandomPlane(rng, 120 * 40, density.p / 8);
      for (std::size_t i = 0; i + 8 <= plane.size(); i += 240) std::memset(plane.data() + i, 0x33, 120);
      Bytes out(plane.size());
      const std::uint32_t n = swath_coders::WordCode(out.data(), plane.data(), plane.size(), direction);
      ASSERT_GT(n, 0u);
      ASSERT_LT(n, plane.size());
      EXPECT_EQ(DecodeWords(Bytes(out.begin(), out.begin() + n), 40, direction), plane);
    }
  }
}

}  // namespace
