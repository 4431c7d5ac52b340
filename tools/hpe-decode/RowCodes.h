// Decoders of the data codings the printer command stream carries: the
// delta-row code of raster rows (PCL compression method 9) and the two
// swath codings, the unit coder (20-byte units behind a 24-bit header of
// present bytes) and the word coder (blocks of thirty 32-bit words behind a
// repeat or zero mask). Written from the codings' rules, not from the
// encoders; every read is checked against the code's end.
#pragma once

#include <cstdint>
#include <vector>

namespace hpedecode {

// Applies one row code to a copy of the seed row: `row` becomes the seed
// row with the code's replacements. False when the code is malformed or
// writes past the row.
bool DecodeRowCode(const uint8_t* code, uint64_t codeBytes, const std::vector<uint8_t>& seed,
                   std::vector<uint8_t>& row);

// Unit-coded swath plane back to its bytes. `leftToRight`: the units were
// taken from the start of the plane; otherwise from its end backwards.
bool DecodeUnits(const uint8_t* code, uint64_t codeBytes, bool leftToRight, std::vector<uint8_t>& plane);

// The bytes DecodeUnits gives for a code, from its unit headers alone
// (a malformed code counts the units up to the fault).
uint64_t UnitCodedBytes(const uint8_t* code, uint64_t codeBytes);

// Whether a word code of `codeBytes` could describe a plane of `rawBytes`:
// every block takes at least its 4-byte mask.
inline bool WordCodeCanHold(uint64_t codeBytes, uint64_t rawBytes) { return rawBytes / 120 <= codeBytes / 4; }

// Word-coded swath plane of `rawBytes` bytes (whole blocks of 120) back to
// its bytes; `forward`: the words of each block were examined first to last.
bool DecodeWords(const uint8_t* code, uint64_t codeBytes, uint64_t rawBytes, bool forward,
                 std::vector<uint8_t>& plane);

// Set bits of a byte range.
uint64_t CountDots(const uint8_t* bytes, uint64_t n);

}  // namespace hpedecode
