// The row code of this package's colour-table files: the constants that the
// bin decoder (Decompress) and the table writer (tools/make-colortable) must
// share, kept in one place so that the two cannot drift apart.
//
// A 3D bin is stored as: 4 bytes not used by the expansion, the plane-code
// count N, N plane codes (one axis exchange per 4913-byte plane), then the
// rows (17 output bytes each, coded by opcode). Everything from byte 5 on
// is scrambled: byte i (i >= 5) of the stored bytes is combined by
// exclusive or with the low byte of a 32-bit key, and the key steps once per
// byte. This package's table format fixes the key stream as
//
//     key(5)     = 0x6C75A3D1 ^ (storedSize * 0x9E3779B1)   (mod 2^32)
//     key(i + 1) = key(i) * 1664525 + 1013904223             (mod 2^32)
//
// that is, it starts from the stored size (the number of stored bytes of
// the bin) and moves on by one step of this linear congruential generator
// after every byte. Scrambling and unscrambling are the same pass.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vsd::colortable {

// First stored byte that the scrambling covers.
inline constexpr std::uint32_t kScrambleStart = 5;

// Rows are 17 bytes; a 3D plane is 17 x 17 x 17 bytes, 289 rows.
inline constexpr std::uint32_t kRowBytes = 17;
inline constexpr std::uint32_t kPlaneRows = 289;
inline constexpr std::uint32_t kPlaneBytes = 4913;

// The decoder holds this many stored bytes ahead of each row.
inline constexpr std::uint32_t kWindowBytes = 32;

// At most this many plane codes (and so planes) in a bin.
inline constexpr std::uint32_t kMaxPlaneCodes = 27;

// Stored sizes that are not row code: a 4-bit delta curve and a plain curve.
inline constexpr std::uint32_t kDeltaCurveBytes = 128;
inline constexpr std::uint32_t kPlainCurveBytes = 256;

constexpr std::uint32_t ScrambleKeyStart(std::uint32_t storedSize) {
    return 0x6C75A3D1u ^ (storedSize * 0x9E3779B1u);
}

constexpr std::uint32_t ScrambleKeyStep(std::uint32_t key) {
    return key * 1664525u + 1013904223u;
}

// Scrambles or unscrambles (the same pass) stored bytes 5 to the end of a
// bin of storedSize bytes in place.
inline void ScrambleRowCode(std::uint8_t* stored, std::uint32_t storedSize) {
    std::uint32_t key = ScrambleKeyStart(storedSize);
    for (std::uint32_t i = kScrambleStart; i < storedSize; ++i) {
        stored[i] ^= static_cast<std::uint8_t>(key);
        key = ScrambleKeyStep(key);
    }
}

// Index, inside one plane, of the byte that an axis exchange by a plane code
// moves to (x, y, z): code 1 exchanges the two slower axes, 2 the slowest
// and the fastest, 3 the two faster ones, any other code none. Each exchange
// is its own inverse.
constexpr std::uint32_t PlaneSourceIndex(std::uint32_t x, std::uint32_t y, std::uint32_t z, int code) {
    switch (code) {
        case 1: return y * 289 + x * 17 + z;
        case 2: return z * 289 + y * 17 + x;
        case 3: return x * 289 + z * 17 + y;
        default: return x * 289 + y * 17 + z;
    }
}

}  // namespace vsd::colortable
