// The example tables of the baseline block-transform standard's Annex K that
// the scanner's band format codes with: the Huffman code counts per length
// and symbol lists (DC and AC, luminance and chrominance), the two example
// quantisation tables (natural row-major order) and the zigzag order.
#pragma once

namespace wicket_tables {

struct HuffmanTable {
  const int* counts;   // codes per length 1..16 (16 entries)
  const int* symbols;  // symbols in code order
  int symbolCount;
};

extern const HuffmanTable kDcLuminance;    // K.3
extern const HuffmanTable kDcChrominance;  // K.4
extern const HuffmanTable kAcLuminance;    // K.5
extern const HuffmanTable kAcChrominance;  // K.6

extern const int kLuminanceQuantisation[64];    // K.1
extern const int kChrominanceQuantisation[64];  // K.2

// kZigzagToNatural[k] is the natural (row-major) position of the k-th
// coefficient in zigzag order.
extern const int kZigzagToNatural[64];

}  // namespace wicket_tables
