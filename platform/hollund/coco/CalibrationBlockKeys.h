// How a colour head's calibration block is laid out and scrambled: what the
// decoder (CoCoUncompress) and whatever writes such blocks must agree on.
//
// The block's patch codes are XORed with one of six key bytes (and the
// header's scramble byte). The codes go in pairs of patches, six codes a
// pair (L, a, b of the first patch, then of the second); code q of pair t
// takes key byte (q + t) mod 6, so the pairing moves on by one key byte
// from each pair to the next. This is the one place that pairing is fixed.
#pragma once

namespace calibration_block {

// Bytes the decoder reads, counted from the block's byte 1: the block the
// printer reports starts with one byte the decoder skips, so a reported
// block must hold kReportedBytes bytes to be decoded.
inline constexpr int kBytes = 266;
inline constexpr int kReportedBytes = 1 + kBytes;

inline constexpr int kKeyBytes = 6;
inline constexpr int kCodesPerPair = 6;

// Key byte that scrambles code `code` (0..5) of patch pair `pair`.
constexpr int KeyByteFor(int pair, int code) { return (code + pair) % kKeyBytes; }

}  // namespace calibration_block
