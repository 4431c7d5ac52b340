// Decoding of a colour cartridge's calibration block: parity check and
// single-bit repair of each table, unscrambling with the key table, and the
// codes turned into Lab values.
#include "platform/hollund/coco/CoCoUncompress.h"

#include <cstring>

#include "platform/hollund/coco/CalibrationBlockKeys.h"

namespace {

constexpr short kColourHead = 0;
constexpr short kPhotoHead = 1;
constexpr short kStatusGood = 1;
constexpr short kStatusFailed = 3;
constexpr int kColourRecords = 149;  // what the caller's set holds for type 0
constexpr int kOtherRecords = 81;
constexpr int kPatches = 57;
// The sub-family whose blocks are used even with a damaged header.
constexpr std::uint32_t kHeaderTolerantSubFamily = 30;

// Where each table of the block starts, its shape and its parity bytes.
struct Table {
  int offset;
  short rows;
  short cols;
  int parityOffset;
};
constexpr Table kHeader = {0, 11, 16, 22};
constexpr int kPatchTables = 29;  // tables 0..27 hold two patches, 28 one
constexpr Table PatchTable(int k) { return {26 + 8 * k, 6, 8, 32 + 8 * k}; }
constexpr Table kKeyTable = {258, 6, 8, 264};
constexpr int kScrambleByte = 5;

int ParityBit(const std::uint8_t* parity, int i) { return (parity[i / 8] >> (7 - i % 8)) & 1; }

}  // namespace

int CoCoUncompress::Uncompress(const std::uint8_t* block, float* out, short type, short* status,
                               tagPrinterSubFamily subFamily) {
  if (type == kPhotoHead) {
    return 0;
  }
  if (Uncompress57(block, out, type, subFamily)) {
    *status = kStatusGood;
    return 1;
  }
  *status = kStatusFailed;
  int records = type == kColourHead ? kColourRecords : kOtherRecords;
  std::memset(out, 0, sizeof(float) * 3 * static_cast<std::size_t>(records));
  return 0;
}

int CoCoUncompress::Uncompress57(const std::uint8_t* block, float* out, short type, tagPrinterSubFamily subFamily) {
  if (type != kColourHead) {
    return 0;
  }
  mBlockPatchCount = kPatches;

  // Corrections go into a copy: the block belongs to the page.
  std::uint8_t data[calibration_block::kBytes];
  std::memcpy(data, block, sizeof data);
  std::uint8_t bits[11 * 16];
  auto check = [&](const Table& t) {
    MakeBinTable(data + t.offset, bits, t.rows, t.cols);
    short mismatches = TestChecksum(bits, data + t.parityOffset, t.rows, t.cols);
    MakeRawTable(data + t.offset, bits, t.rows, t.cols);
    return mismatches;
  };

  int damage = check(kHeader);
  if (static_cast<std::uint32_t>(subFamily) == kHeaderTolerantSubFamily) {
    damage = 0;
  }
  mHeaderValue = static_cast<std::uint16_t>(data[0] * 16 + (data[1] >> 4));
  for (int i = 0; i < 4; ++i) {
    mHeaderBytes[i] = data[2 + i];
  }
  for (int k = 0; k < kPatchTables; ++k) {
    damage += check(PatchTable(k));
  }
  check(kKeyTable);  // corrected where it can be; its damage does not count
  const std::uint8_t* key = data + kKeyTable.offset;
  const std::uint8_t scramble = data[kScrambleByte];

  for (int p = 0; p < kPatches; ++p) {
    const std::uint8_t* codes = data + PatchTable(p / 2).offset + 3 * (p % 2);
    float decoded[3];
    for (int c = 0; c < 3; ++c) {
      int keyByte = calibration_block::KeyByteFor(p / 2, 3 * (p % 2) + c);
      decoded[c] = static_cast<float>(codes[c] ^ key[keyByte] ^ scramble);
    }
    out[3 * p + 0] = GetDecodedValue(decoded[0], 0.0f, 100.0f, 0.0f, 255.0f);
    out[3 * p + 1] = GetDecodedValue(decoded[1], -170.0f, 170.0f, 128.0f, 255.0f);
    out[3 * p + 2] = GetDecodedValue(decoded[2], -200.0f, 200.0f, 96.0f, 255.0f);
  }
  return damage == 0 ? 1 : 0;
}

void CoCoUncompress::MakeBinTable(const std::uint8_t* bytes, std::uint8_t* bits, short rows, short cols) {
  int n = rows * cols;
  for (int i = 0; i < n; ++i) {
    bits[i] = static_cast<std::uint8_t>(ParityBit(bytes, i));
  }
}

void CoCoUncompress::MakeRawTable(std::uint8_t* bytes, const std::uint8_t* bits, short rows, short cols) {
  int n = rows * cols;
  std::memset(bytes, 0, static_cast<std::size_t>((n + 7) / 8));
  for (int i = 0; i < n; ++i) {
    if (bits[i]) {
      bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (0x80 >> (i % 8)));
    }
  }
}

short CoCoUncompress::TestChecksum(std::uint8_t* bits, const std::uint8_t* parity, short rows, short cols) {
  int badRows = 0;
  int badCols = 0;
  int badRow = 0;
  int badCol = 0;
  for (int r = 0; r < rows; ++r) {
    int ones = 0;
    for (int c = 0; c < cols; ++c) {
      ones += bits[r * cols + c] != 0;
    }
    if (ones % 2 != ParityBit(parity, r)) {
      ++badRows;
      badRow = r;
    }
  }
  for (int c = 0; c < cols; ++c) {
    int ones = 0;
    for (int r = 0; r < rows; ++r) {
      ones += bits[r * cols + c] != 0;
    }
    if (ones % 2 != ParityBit(parity, rows + 1 + c)) {
      ++badCols;
      badCol = c;
    }
  }
  // One flipped data bit breaks exactly its row and its column. Two bad rows
  // or two bad columns are at least two flipped bits, which no single
  // inversion repairs: inverting a guessed bit would pass off damaged codes
  // as good, so such a table stays failed.
  if (badRows == 1 && badCols == 1) {
    bits[badRow * cols + badCol] ^= 1;
    return 0;
  }
  return static_cast<short>(badRows + badCols);
}

float CoCoUncompress::GetDecodedValue(float code, float low, float high, float offset, float scale) {
  return SetDataToRange(high * (code - offset) / scale, low, high);
}

float CoCoUncompress::SetDataToRange(float v, float low, float high) {
  if (v < low) {
    return low;
  }
  if (v > high) {
    return high;
  }
  return v;
}
