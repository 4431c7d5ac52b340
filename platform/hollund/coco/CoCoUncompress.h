// CoCoUncompress: decodes the calibration block of a colour cartridge into
// its 57 measured Lab patches (the 57-patch order of CoCoPatchSets.h).
//
// The block is a run of parity-protected tables, each a small matrix of
// data bits followed by its parity bits (bits numbered from the block's
// first byte, most significant bit first):
//   0..21    header: 11 rows x 16 columns; byte 5 is the scramble byte
//   22..25   header parity (28 bits)
//   26 + 8k  patch table k = 0..27: 6 rows x 8 columns, the L, a, b codes of
//            patches 2k and 2k + 1; its 15 parity bits at 32 + 8k
//   250..257 patch table 28 (patch 56 in its first three bytes) and parity
//   258..265 key table: six key bytes and their parity
// Parity bits of an R x C table: R row bits, one bit the decoder does not
// read, then C column bits; parity is even. One flipped bit in a table shows
// as one bad row and one bad column and is corrected; any other damage of a
// header or patch table fails the block. The key table is corrected the
// same way but its damage never fails the block.
//
// The colour-correction entry makes one decoder per bin, passes the
// reported block from its byte 1 (calibration_block::kBytes bytes must be
// there) and deletes the decoder again.
#pragma once

#include <cstdint>

#include "engine/core/status/HPETypes.h"

class CoCoUncompress {
 public:
  CoCoUncompress() = default;
  virtual ~CoCoUncompress() = default;

  // Decodes a type-0 (colour head) block into out, which must hold 149
  // tagLAB records: success gives 1, *status 1 and the 57 patches; failure
  // gives 0, *status 3 and 149 cleared records (81 for an unknown type).
  // Type 1 (photo head) is refused at once, status and out untouched.
  int Uncompress(const std::uint8_t* block, float* out, short type, short* status, tagPrinterSubFamily subFamily);
  // The decoder proper: 1 when the header and every patch table pass their
  // parity check (a damaged header is tolerated for sub-family 30).
  int Uncompress57(const std::uint8_t* block, float* out, short type, tagPrinterSubFamily subFamily);

  // Unpacks rows x cols bits, most significant first, one byte (0 or 1) per
  // bit, row-major.
  void MakeBinTable(const std::uint8_t* bytes, std::uint8_t* bits, short rows, short cols);
  // The inverse: packs the bits into ceil(rows x cols / 8) bytes.
  void MakeRawTable(std::uint8_t* bytes, const std::uint8_t* bits, short rows, short cols);
  // Checks the unpacked bits against the packed parity bits, correcting a
  // single flipped data bit in place; the number of mismatches left
  // (0 = good).
  short TestChecksum(std::uint8_t* bits, const std::uint8_t* parity, short rows, short cols);

  // high x (code - offset) / scale, limited to low..high.
  float GetDecodedValue(float code, float low, float high, float offset, float scale);
  float SetDataToRange(float v, float low, float high);

  // Of the last block decoded: the 12-bit value of header bytes 0 and 1
  // (kept, not used), header bytes 2..5 (byte 5 the scramble byte), and the
  // number of patches of the block type.
  std::uint16_t mHeaderValue = 0;
  std::uint16_t mHeaderBytes[4] = {0, 0, 0, 0};
  std::uint16_t mBlockPatchCount = 0;
};
