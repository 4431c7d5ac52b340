// Scans of raster rows for the raster path: where a row differs from its
// seed row and where its value changes from one byte to the next, as bit
// masks (the delta-row coder walks these instead of the bytes), and the set
// bits of a row (the dot counts).
//
// Every scan has a plain form (16 bytes at a time where the processor has
// SSE2) and, on processors with AVX2, BMI1/2 and the bit-count instruction,
// a wide one; both give the same results. The choice is made once, at load
// time; tests can force either.
#pragma once

#include <cstdint>

namespace row_scans {

using Word = std::uint64_t;  // bit k of word w stands for byte 64 w + k

// Mask words that cover `bytes` bytes, with the word that holds bit
// `bytes` (always clear: a search for a clear bit stops there) and one
// clear word more (64 bits can be read from any bit up to `bytes`).
constexpr std::uint32_t MaskWords(std::uint32_t bytes) { return bytes / 64 + 2; }

// Fills the masks of the first `bytes` bytes of row: differ bit k set when
// row[k] != seed[k]; change bit k set when k > 0 and row[k] != row[k - 1]
// (bit 0 clear). Either mask may be left out (null seed and differ, or null
// change). The bits from `bytes` to the end of MaskWords(bytes) words are
// clear.
void BuildMasks(const std::uint8_t* row, const std::uint8_t* seed, std::uint32_t bytes, Word* differ, Word* change);

// The set bits of `bytes` bytes.
std::uint32_t CountSetBits(const std::uint8_t* data, std::uint32_t bytes);

// True while the wide forms are in use: code that walks the masks may then
// take AVX2, BMI1/2 and the bit-count instruction too.
bool WideScans();

// true selects the plain forms, false the wide ones; false when the form
// asked for is not available here.
bool UsePlainRowScans(bool plain);

}  // namespace row_scans
