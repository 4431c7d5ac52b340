// Every plain and coupled family-r routine against the slow reference of
// ReferenceSweep.h on random rows (random spans, both directions, pixel
// repeat 1 and 2), bit for bit in planes, error rows, running errors, dot
// counts and noise index; and the error each ink takes in conserved by
// the diffusion.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/platform/hollund/halftone/RoutineCases.h"

namespace {

using cases::Bound;
using cases::Case;
namespace ht = hollund_halftone;

constexpr std::uint8_t kCanary = 0xA5;

// Levels that reach every branch: white, the coupled range and the rest.
std::uint8_t Level(std::mt19937& rng, bool allowZero) {
  const unsigned pick = rng() % 10;
  if (pick < 3 && allowZero) return 0;
  if (pick < 6) return std::uint8_t(1 + rng() % 60);
  return std::uint8_t(allowZero ? rng() % 256 : 1 + rng() % 255);
}

struct Driven {
  Bound b;
  ref::State st;
  std::uint32_t bytes = 0;
};

Driven Start(const Case& c, std::uint32_t width, std::uint32_t m) {
  Driven r{c.make(), {}, 0};
  r.bytes = cases::SetUp(r.b, c.layout, width, m);
  EXPECT_EQ(r.b.routine->Initialize(), 1) << c.name;
  r.st.rows.resize(r.b.inks);
  r.st.run.assign(r.b.inks, 0);
  const std::uint32_t factor = c.layout == cases::Layout::kMixed ? 2 : c.layout >= cases::Layout::kSix ? 3 : 1;
  for (unsigned i = 0; i < r.b.inks; ++i) r.st.rows[i].assign(std::size_t(factor) * width * m + 2, 0);
  return r;
}

void ExpectSame(const Driven& r, const std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& want,
                const std::string& where) {
  ASSERT_EQ(out, want) << where << ": planes";
  for (unsigned i = 0; i < r.b.inks; ++i) {
    const std::vector<std::uint16_t> got(r.b.rows[i], r.b.rows[i] + r.st.rows[i].size());
    ASSERT_EQ(got, r.st.rows[i]) << where << ": error row " << i;
    ASSERT_EQ(r.b.run[i], r.st.run[i]) << where << ": running error " << i;
  }
  for (int k = 0; k < 6; ++k) ASSERT_EQ(r.b.routine->mDotCounts[k], r.st.dots[k]) << where << ": counter " << k;
  ASSERT_EQ(r.b.routine->mNoiseIndex, r.st.noise) << where << ": noise index";
}

TEST(HollundRoutines, MatchTheReferenceOnRandomRows) {
  std::mt19937 rng(2024);
  for (const Case& c : cases::All()) {
    for (std::uint32_t m : {1u, 2u}) {
      const std::uint32_t width = 37 + rng() % 20;
      Driven r = Start(c, width, m);
      std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width);
      std::vector<std::uint8_t> out(r.bytes + 16, kCanary), want(r.bytes + 16, kCanary);
      for (std::uint32_t row = 0; row < 14; ++row) {
        for (auto& v : line) v = Level(rng, true);
        std::uint32_t first = rng() % (width + 1), end = rng() % (width + 1);
        if (first > end) std::swap(first, end);
        if (row % 4 == 1) first = 0, end = width;
        if (row == 6) end = first;  // an empty span
        r.b.routine->Convert(line.data(), out.data(), row, first, end);
        ref::Convert(c.reference, r.st, width, m, r.b.p1, r.b.p2, r.bytes, line.data(), row, first, end, want.data());
        ExpectSame(r, out, want, c.name + " m " + std::to_string(m) + " row " + std::to_string(row));
      }
      for (std::size_t i = r.bytes; i < out.size(); ++i) ASSERT_EQ(out[i], kCanary) << c.name << ": wrote past the row";
    }
  }
}

// With no white pixel and full spans every level unit an ink takes stays in
// its running error and error row until a dot takes 4080 away: per ink,
// sum of level x gain = 4080 x dots + change of (running error + row sum),
// modulo 2^16.
TEST(HollundRoutines, ConserveTheErrorOfEveryInk) {
  std::mt19937 rng(77);
  for (const Case& c : cases::All()) {
    const std::uint32_t width = 41, m = 2;
    Driven r = Start(c, width, m);
    std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width);
    std::vector<std::uint8_t> out(r.bytes);
    std::vector<std::uint32_t> taken(r.b.inks, 0);
    const std::uint32_t per = c.reference.cols == ref::Cols::kRepeat ? m : c.reference.cols == ref::Cols::kOne ? 1 : 2;
    const std::uint32_t passes = c.reference.bothPasses ? 2 : 1;
    for (std::uint32_t row = 0; row < 9; ++row) {
      for (auto& v : line) v = Level(rng, false);
      for (const ref::Ink& k : c.reference.inks)
        for (std::uint32_t x = 0; x < width; ++x)
          taken[k.row] += passes * per * line[k.contone * width + x] * std::uint32_t(k.gain);
      r.b.routine->Convert(line.data(), out.data(), row, 0, width);
    }
    for (const ref::Ink& k : c.reference.inks) {
      std::uint32_t held = std::uint16_t(r.b.run[k.row]);
      const std::size_t entries = r.st.rows[k.row].size();
      for (std::size_t i = 0; i < entries; ++i) held += r.b.rows[k.row][i];
      const std::uint32_t dots = r.b.routine->mDotCounts[k.counter];
      EXPECT_EQ(std::uint16_t(taken[k.row]), std::uint16_t(4080u * dots + held)) << c.name << " ink " << k.row;
      EXPECT_GT(dots, 0u) << c.name << " ink " << k.row;
    }
  }
}

}  // namespace

namespace {

// Rows of more output columns (18000) than the vector form counts in 16
// bits between two flushes (16384).
TEST(HollundRoutines, LongRowsCountEveryDot) {
  std::mt19937 rng(9);
  for (const Case& c : cases::All()) {
    if (c.name != "CMYKcm22_050050" && c.name != "K2_100") continue;
    const std::uint32_t width = 9000, m = 2;
    Driven r = Start(c, width, m);
    std::vector<std::uint8_t> line(std::size_t(c.contonePlanes) * width);
    for (auto& v : line) v = std::uint8_t(240 + rng() % 16);
    std::vector<std::uint8_t> out(r.bytes), want(r.bytes);
    for (std::uint32_t row = 0; row < 2; ++row) {
      r.b.routine->Convert(line.data(), out.data(), row, 0, width);
      ref::Convert(c.reference, r.st, width, m, r.b.p1, r.b.p2, r.bytes, line.data(), row, 0, width, want.data());
      ExpectSame(r, out, want, c.name);
    }
    // Full-tone black prints at most columns of both rows.
    if (c.name == "K2_100") {
      EXPECT_GT(r.b.routine->mDotCounts[ht::kCountK], 2u * 16384);
    }
  }
}

}  // namespace
