// Small helpers of the printer command builders: numbers into command
// buffers in the printer's byte orders, and membership in the zero-ended
// sub-family lists of CommandSettings.h.
#pragma once

#include <cstdint>

namespace command_bytes {

inline void PutBE16(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 8);
  out[1] = static_cast<std::uint8_t>(v);
}

inline void PutBE32(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 24);
  out[1] = static_cast<std::uint8_t>(v >> 16);
  out[2] = static_cast<std::uint8_t>(v >> 8);
  out[3] = static_cast<std::uint8_t>(v);
}

inline void PutLE16(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
}

template <std::size_t N>
constexpr bool InList(const std::uint32_t (&list)[N], std::uint32_t value) {
  for (std::size_t i = 0; i < N && list[i] != 0; ++i)
    if (list[i] == value) return true;
  return false;
}

}  // namespace command_bytes
