// Integer type names of the framework. Every record, file and message field
// that crosses a library or file boundary is declared with these, so that a
// field keeps its width on every target the package is built for.
#pragma once

#include <cstdint>

namespace VCOM {

typedef std::uint8_t ByteType;    // 8-bit unsigned
typedef std::uint16_t Byte2Type;  // 16-bit unsigned
typedef std::uint32_t Byte4Type;  // 32-bit unsigned

}  // namespace VCOM
