// Row 0 of the pseudo-random threshold offsets (rand_nos) that both
// platforms' tables start from; each platform adds its own multiples of it
// as further rows (MakeNoiseRows).
//
// Row 0 holds each of 1..256 exactly four times. It opens and closes with
// the sixteen offsets below. The 992 entries between them are the rest of
// that multiset, taken in rising order and shuffled by a Fisher-Yates pass
// (from the last position down) driven by the linear congruential generator
// x := (1103515245 x + 12345) mod 2^31, seeded with 1, position j swapping
// with (x >> 16) mod (j + 1).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halftone_core {

inline constexpr unsigned kNoiseRowLength = 1024;
using NoiseRow = std::array<std::int32_t, kNoiseRowLength>;

inline constexpr std::int32_t kNoiseHead[16] = {178, 192, 37, 86, 55, 50, 160, 50, 162, 164, 169, 117, 247, 7, 169, 170};
inline constexpr std::int32_t kNoiseTail[16] = {209, 84, 230, 231, 103, 14, 18, 201, 54, 118, 94, 222, 13, 172, 232, 33};

constexpr NoiseRow MakeNoiseRow0() {
  std::array<std::int32_t, 257> left{};
  for (int v = 1; v <= 256; ++v) left[v] = 4;
  for (std::int32_t v : kNoiseHead) --left[v];
  for (std::int32_t v : kNoiseTail) --left[v];
  std::array<std::int32_t, kNoiseRowLength - 32> middle{};
  std::size_t n = 0;
  for (int v = 1; v <= 256; ++v)
    for (int k = 0; k < left[v]; ++k) middle[n++] = v;
  std::uint32_t x = 1;
  for (std::size_t j = middle.size() - 1; j > 0; --j) {
    x = (1103515245u * x + 12345u) & 0x7FFFFFFFu;
    const std::size_t k = (x >> 16) % (j + 1);
    const std::int32_t t = middle[j];
    middle[j] = middle[k];
    middle[k] = t;
  }
  NoiseRow r{};
  for (std::size_t i = 0; i < 16; ++i) r[i] = kNoiseHead[i];
  for (std::size_t i = 0; i < middle.size(); ++i) r[16 + i] = middle[i];
  for (std::size_t i = 0; i < 16; ++i) r[kNoiseRowLength - 16 + i] = kNoiseTail[i];
  return r;
}

// A platform's offset table: row r, at entries r x 1024 on, is row 0 times
// factor[r].
template <std::size_t Rows>
constexpr std::array<std::int32_t, Rows * kNoiseRowLength> MakeNoiseRows(const std::int32_t (&factor)[Rows]) {
  const NoiseRow row0 = MakeNoiseRow0();
  std::array<std::int32_t, Rows * kNoiseRowLength> r{};
  for (std::size_t row = 0; row < Rows; ++row)
    for (std::size_t i = 0; i < kNoiseRowLength; ++i) r[row * kNoiseRowLength + i] = factor[row] * row0[i];
  return r;
}

}  // namespace halftone_core
