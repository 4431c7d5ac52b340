// Delta-row compressor (see CRDRECompress.h).
#include "printmode/command/CRDRECompress.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CommandSettings.h"

namespace settings = vsd::family::command;

namespace {

// Command fields: replacement form (bit 7 clear) and run-length form.
constexpr std::uint32_t kReplaceOffsetLimit = 15, kReplaceCountLimit = 7;
constexpr std::uint32_t kRunOffsetLimit = 3, kRunCountLimit = 31;

std::uint32_t ExtensionBytes(std::uint32_t v, std::uint32_t limit) {
  return v < limit ? 0 : (v - limit) / 255 + 1;
}

std::uint8_t* PutExtension(std::uint8_t* o, std::uint32_t v, std::uint32_t limit) {
  if (v < limit) return o;
  const std::uint32_t k = (v - limit) / 255 + 1;
  for (std::uint32_t i = 0; i + 1 < k; ++i) *o++ = 255;
  *o++ = static_cast<std::uint8_t>(v - limit - 255 * (k - 1));
  return o;
}

// A code buffer that also holds the whole-row command of the longest row.
std::uint32_t CodeCapacity(std::uint32_t rowBytes) { return rowBytes + 16 + rowBytes / 255 + 2; }

// Rows are compared and scanned eight bytes at a time; a word's byte k is
// row byte k of the eight (loaded little-endian on any host), so the lowest
// marked byte is the first in the row.
using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull, kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline Word Load(const std::uint8_t* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap64(w);
#endif
  return w;
}

// The high bit of every byte of x that is not zero, and no other bit (no
// carry crosses a byte).
inline Word NonZeroBytes(Word x) { return (((x & kLow7) + kLow7) | x) & kHighBits; }
inline std::uint32_t LowestMarkedByte(Word marks) { return static_cast<std::uint32_t>(__builtin_ctzll(marks)) / 8; }
inline std::uint32_t MarkedBytes(Word marks) { return static_cast<std::uint32_t>(((marks >> 7) * kOnes) >> 56); }

// The first position from i on (below end) where a and b differ; end when
// none.
inline std::uint32_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t i, std::uint32_t end) {
  for (; i + 8 <= end; i += 8) {
    const Word x = Load(a + i) ^ Load(b + i);
    if (x != 0) return i + LowestMarkedByte(NonZeroBytes(x));
  }
  for (; i < end; ++i)
    if (a[i] != b[i]) return i;
  return end;
}

// The first position from i on (below end) where a and b agree; end when
// none.
inline std::uint32_t FirstAgreement(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t i, std::uint32_t end) {
  for (; i + 8 <= end; i += 8) {
    const Word agree = ~NonZeroBytes(Load(a + i) ^ Load(b + i)) & kHighBits;
    if (agree != 0) return i + LowestMarkedByte(agree);
  }
  for (; i < end; ++i)
    if (a[i] == b[i]) return i;
  return end;
}

// The end of the run of bytes equal to data[i] that starts at i.
inline std::uint32_t RunEnd(const std::uint8_t* data, std::uint32_t i, std::uint32_t end) {
  const Word value = data[i] * kOnes;
  for (++i; i + 8 <= end; i += 8) {
    const Word other = NonZeroBytes(Load(data + i) ^ value);
    if (other != 0) return i + LowestMarkedByte(other);
  }
  while (i < end && data[i] == data[i - 1]) ++i;
  return i;
}

// The number of run pairs (count, value) that the bytes take, runs longer
// than 256 split, when it is at most `most`; else 0.
std::uint32_t RunPairs(const std::uint8_t* data, std::uint32_t bytes, std::uint32_t most) {
  // Every change of value starts a pair: a stretch with too many changes is
  // turned down before its runs are walked, and in a stretch of at most 256
  // bytes no run is split, so the changes give the pairs.
  std::uint32_t changes = 0, k = 1;
  for (; k + 8 <= bytes; k += 8) {
    changes += MarkedBytes(NonZeroBytes(Load(data + k) ^ Load(data + k - 1)));
    if (changes >= most) return 0;
  }
  for (; k < bytes; ++k) changes += data[k] != data[k - 1];
  if (changes >= most) return 0;
  if (bytes <= 256) return changes + 1;
  std::uint32_t pairs = 0;
  for (std::uint32_t i = 0; i < bytes;) {
    const std::uint32_t end = RunEnd(data, i, bytes);
    pairs += (end - i + 255) / 256;
    if (pairs > most) return 0;
    i = end;
  }
  return pairs;
}

std::uint8_t* PutRunPairs(std::uint8_t* o, const std::uint8_t* data, std::uint32_t bytes) {
  for (std::uint32_t i = 0; i < bytes;) {
    const std::uint32_t end = RunEnd(data, i, bytes);
    const std::uint8_t value = data[i];
    std::uint32_t run = end - i;
    for (; run > 256; run -= 256) {
      *o++ = 255;
      *o++ = value;
    }
    *o++ = static_cast<std::uint8_t>(run - 1);
    *o++ = value;
    i = end;
  }
  return o;
}

// Appends one command at code[*codeBytes]: the replacement form, or the
// run-length form when run pairs are allowed and take no more bytes than
// the data. False, with nothing written, when the command would reach
// `limit`.
inline bool PutCommand(std::uint8_t* code, std::uint32_t* codeBytes, std::uint32_t offset, std::uint32_t countMinusOne,
                       const std::uint8_t* data, bool runPairs, std::uint32_t limit) {
  const std::uint32_t count = countMinusOne + 1;
  // A single byte never fits as a pair (two bytes): not tried.
  const std::uint32_t pairs = runPairs && count > 1 ? RunPairs(data, count, count / 2) : 0;
  const bool run = pairs != 0;
  const std::uint32_t offsetLimit = run ? kRunOffsetLimit : kReplaceOffsetLimit;
  const std::uint32_t countLimit = run ? kRunCountLimit : kReplaceCountLimit;
  const std::uint32_t dataBytes = run ? 2 * pairs : count;
  const std::uint64_t length = 1ull + ExtensionBytes(offset, offsetLimit) + ExtensionBytes(countMinusOne, countLimit) +
                               dataBytes;
  if (*codeBytes + length >= limit) return false;
  std::uint8_t* o = code + *codeBytes;
  const std::uint32_t offsetField = std::min(offset, offsetLimit);
  const std::uint32_t countField = std::min(countMinusOne, countLimit);
  *o++ = static_cast<std::uint8_t>(run ? 0x80 | (offsetField << 5) | countField : (offsetField << 3) | countField);
  if (offset >= offsetLimit) o = PutExtension(o, offset, offsetLimit);
  if (countMinusOne >= countLimit) o = PutExtension(o, countMinusOne, countLimit);
  if (run) {
    PutRunPairs(o, data, count);
  } else if (count <= 8) {
    for (std::uint32_t k = 0; k < count; ++k) o[k] = data[k];
  } else {
    std::memcpy(o, data, count);
  }
  *codeBytes += static_cast<std::uint32_t>(length);
  return true;
}

// Codes the first `scan` bytes of row against seedRow into code as
// replacement commands; false when one does not fit below `limit`.
bool CodeDifferences(const std::uint8_t* seedRow, const std::uint8_t* row, std::uint32_t scan, bool runPairs,
                     std::uint8_t* code, std::uint32_t limit, std::uint32_t* codeBytes) {
  *codeBytes = 0;
  std::uint32_t last = 0;
  for (std::uint32_t i = FirstDifference(row, seedRow, 0, scan); i < scan;
       i = FirstDifference(row, seedRow, i, scan)) {
    const std::uint32_t j = FirstAgreement(row, seedRow, i + 1, scan);
    if (!PutCommand(code, codeBytes, i - last, j - i - 1, row + i, runPairs, limit)) return false;
    i = last = j;
  }
  return true;
}

}  // namespace

CRDRECompress::CRDRECompress()
    : m_pbSeedRow(nullptr),
      m_b4CodeBytes(0),
      m_b4CodeLimit(0),
      m_b4SeedRowBytes(0),
      m_b4RowCapacity(0),
      m_b4CodeCapacity(0) {}

CRDRECompress::~CRDRECompress() = default;

std::uint32_t CRDRECompress::Initialize() { return 1; }

std::uint32_t CRDRECompress::Initialize(std::uint32_t rowBytes) {
  m_pbCode.reset();
  m_b4RowCapacity = 0;
  m_b4CodeCapacity = 0;
  if (rowBytes > 0xFFFFFFFFu - 0x20000u) return 0;
  m_b4CodeLimit = rowBytes + 16;
  const std::uint32_t capacity = CodeCapacity(rowBytes);
  m_pbCode.reset(new (std::nothrow) std::uint8_t[capacity]());
  if (!m_pbCode) return 0;
  m_b4RowCapacity = rowBytes;
  m_b4CodeCapacity = capacity;
  return 1;
}

std::uint32_t CRDRECompress::CompressSwathData() { return 0; }

void CRDRECompress::SetSeedRowPointer(std::uint8_t* seedRow, std::uint32_t seedRowBytes) {
  m_pbSeedRow = seedRow;
  m_b4SeedRowBytes = seedRowBytes;
}

bool CRDRECompress::AddToCompressedData(std::uint8_t* output, std::uint32_t& position, std::uint8_t value,
                                        std::uint8_t count, std::uint32_t outputLimit) {
  if (position + 1 >= outputLimit) return false;
  output[position++] = count;
  output[position++] = value;
  return true;
}

std::uint32_t CRDRECompress::DoRunLengthEncoding(const std::uint8_t* input, std::uint8_t* output,
                                                 std::uint32_t inputBytes, std::uint32_t outputLimit) {
  std::uint32_t position = 0;
  for (std::uint32_t i = 0; i < inputBytes;) {
    const std::uint8_t v = input[i];
    std::uint32_t run = 1;
    while (i + run < inputBytes && input[i + run] == v && run < 256) ++run;
    if (!AddToCompressedData(output, position, v, static_cast<std::uint8_t>(run - 1), outputLimit)) return 0;
    i += run;
  }
  return position;
}

bool CRDRECompress::BuildString(std::uint32_t offset, std::uint32_t countMinusOne, const std::uint8_t* data,
                                std::uint32_t allowRunLength, std::uint32_t limit) {
  if (!m_pbCode) return false;
  return PutCommand(m_pbCode.get(), &m_b4CodeBytes, offset, countMinusOne, data, RunPairsAllowed(allowRunLength),
                    std::min(limit, m_b4CodeCapacity));
}

bool CRDRECompress::RunPairsAllowed(std::uint32_t allowRunLength) {
  return allowRunLength == 1 && !settings::kRowsNeverRunLength;
}

std::uint32_t CRDRECompress::CodeRow(const std::uint8_t* seedRow, const std::uint8_t* row, std::uint32_t rowBytes,
                                     std::uint32_t scan, std::uint32_t allowRunLength, std::uint8_t* code,
                                     std::uint32_t& codeBytes) const {
  const bool runPairs = RunPairsAllowed(allowRunLength);
  if (CodeDifferences(seedRow, row, scan, runPairs, code, rowBytes + 16, &codeBytes)) return 1;
  // One whole-row command; it may run past the difference limit, up to
  // what the buffer holds, so that the row is never lost.
  codeBytes = 0;
  if (rowBytes == 0 || !PutCommand(code, &codeBytes, 0, rowBytes - 1, row, runPairs, m_b4CodeCapacity)) codeBytes = 0;
  return 0;
}

std::uint32_t CRDRECompress::DoCRDREncoding(const std::uint8_t* seedRow, const std::uint8_t* row,
                                            std::uint32_t rowBytes, std::uint32_t allowRunLength,
                                            std::uint32_t& codeBytes, std::uint8_t*& code) {
  m_b4CodeBytes = 0;
  codeBytes = 0;
  code = m_pbCode.get();
  if (seedRow == nullptr || row == nullptr || !m_pbCode || rowBytes > m_b4RowCapacity) return 0;
  m_b4CodeLimit = rowBytes + 16;

  // Family m stops at the end of a shorter seed row it was lent.
  std::uint32_t scan = rowBytes;
  if (settings::kRowsNeverRunLength && m_b4SeedRowBytes != 0) scan = std::min(scan, m_b4SeedRowBytes);

  const std::uint32_t result = CodeRow(seedRow, row, rowBytes, scan, allowRunLength, m_pbCode.get(), m_b4CodeBytes);
  codeBytes = m_b4CodeBytes;
  return result;
}

std::uint32_t CRDRECompress::CompressRasterDataBand(std::uint8_t* rows, int rowBytes, int rowCount,
                                                    std::uint8_t* output, int capacity, int* outputBytes,
                                                    std::uint32_t allowRunLength) {
  if (outputBytes != nullptr) *outputBytes = 0;
  if (rows == nullptr || output == nullptr || m_pbSeedRow == nullptr || rowBytes < 0 || rowCount < 0 ||
      capacity < 0 || outputBytes == nullptr)
    return 0;
  if (settings::kBandAlwaysRunLength) allowRunLength = 1;
  const std::uint32_t n = static_cast<std::uint32_t>(rowBytes);
  if (n > m_b4SeedRowBytes || n > m_b4RowCapacity || !m_pbCode) return 0;  // the seed row must cover the rows
  m_b4CodeLimit = n + 16;
  const std::uint64_t room = static_cast<std::uint32_t>(capacity);
  // Each row is coded against the row before it: after a row with a code
  // that row is the seed, and a row without one equals the seed. The lent
  // seed row is only read for the first row and written once the whole
  // band is coded, so a refused band leaves it as it was.
  const std::uint8_t* seed = m_pbSeedRow;
  std::uint64_t position = 0;
  for (int r = 0; r < rowCount; ++r) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(r) * n;
    // The code goes straight to its place in the output when the longest
    // code of a row fits there; else through the object's code buffer.
    const bool inPlace = position + 2 + m_b4CodeCapacity <= room;
    std::uint8_t* code = inPlace ? output + position + 2 : m_pbCode.get();
    std::uint32_t codeBytes = 0;
    const std::uint32_t coded = CodeRow(seed, row, n, n, allowRunLength, code, codeBytes);
    // An empty code means "the seed again": never for a row that differs.
    if (codeBytes == 0 && coded == 0 && std::memcmp(row, seed, n) != 0) return 0;
    if (codeBytes > 0xFFFF || position + 2 + codeBytes > room) return 0;
    output[position] = static_cast<std::uint8_t>(codeBytes >> 8);
    output[position + 1] = static_cast<std::uint8_t>(codeBytes);
    if (!inPlace) std::memcpy(output + position + 2, code, codeBytes);
    position += 2 + codeBytes;
    if (codeBytes != 0) seed = row;
  }
  if (seed != m_pbSeedRow) std::memcpy(m_pbSeedRow, seed, n);
  *outputBytes = static_cast<int>(position);
  return 1;
}

std::uint32_t CRDRECompress::Method9Decompress(const std::uint8_t* code, std::uint32_t codeBytes,
                                               std::uint8_t* output, std::uint32_t seedRowBytes,
                                               const std::uint8_t* seedRow) {
  if (output == nullptr || (seedRow == nullptr && seedRowBytes != 0)) return 0;
  if (seedRowBytes != 0) std::memcpy(output, seedRow, seedRowBytes);
  if (codeBytes == 0) return 1;
  if (code == nullptr) return 0;
  std::uint32_t c = 0, o = 0;
  auto field = [&](std::uint32_t value, std::uint32_t limit, std::uint64_t& out) {
    out = value;
    if (value < limit) return true;
    for (;;) {
      if (c >= codeBytes) return false;
      const std::uint8_t ext = code[c++];
      out += ext;
      if (ext != 255) return true;
    }
  };
  while (c < codeBytes) {
    const std::uint8_t command = code[c++];
    const bool run = (command & 0x80) != 0;
    std::uint64_t offset, count;
    if (!field(run ? (command >> 5) & 3u : (command >> 3) & 15u, run ? kRunOffsetLimit : kReplaceOffsetLimit, offset) ||
        !field(run ? command & 31u : command & 7u, run ? kRunCountLimit : kReplaceCountLimit, count))
      return 0;
    count += 1;
    if (o + offset + count > seedRowBytes) return 0;
    o += static_cast<std::uint32_t>(offset);  // the seed row is already in place
    if (!run) {
      if (c + count > codeBytes) return 0;
      std::memcpy(output + o, code + c, count);
      c += static_cast<std::uint32_t>(count);
      o += static_cast<std::uint32_t>(count);
    } else {
      std::uint64_t written = 0;
      while (written < count) {
        if (c + 2 > codeBytes) return 0;
        const std::uint32_t repeat = code[c] + 1u;
        const std::uint8_t value = code[c + 1];
        c += 2;
        if (written + repeat > count) return 0;
        std::memset(output + o, value, repeat);
        o += repeat;
        written += repeat;
      }
    }
  }
  return 1;
}
