// The job data of the end-to-end runs: a reproducible byte pattern that no
// two positions of a short window repeat, so a lost, doubled or reordered
// piece shows.
#pragma once

#include <cstdint>
#include <vector>

namespace vsdtest {

inline std::vector<unsigned char> JobPattern(std::size_t size, std::uint32_t seed) {
  std::vector<unsigned char> bytes(size);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes[i] = static_cast<unsigned char>(state);
  }
  return bytes;
}

}  // namespace vsdtest
