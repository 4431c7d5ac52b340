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
  m_pbRunBuffer.reset();
  m_pbSeedBackup.reset();
  m_b4RowCapacity = 0;
  m_b4CodeCapacity = 0;
  if (rowBytes > 0xFFFFFFFFu - 0x20000u) return 0;
  m_b4CodeLimit = rowBytes + 16;
  const std::uint32_t capacity = CodeCapacity(rowBytes);
  m_pbCode.reset(new (std::nothrow) std::uint8_t[capacity]());
  m_pbRunBuffer.reset(new (std::nothrow) std::uint8_t[capacity]);
  m_pbSeedBackup.reset(new (std::nothrow) std::uint8_t[rowBytes == 0 ? 1 : rowBytes]);
  if (!m_pbCode || !m_pbRunBuffer || !m_pbSeedBackup) {
    m_pbCode.reset();
    m_pbRunBuffer.reset();
    m_pbSeedBackup.reset();
    return 0;
  }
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
  const std::uint32_t count = countMinusOne + 1;
  std::uint32_t runBytes = 0;
  // A single byte never fits as a pair (two bytes): not tried.
  if (allowRunLength == 1 && !settings::kRowsNeverRunLength && count > 1)
    runBytes = DoRunLengthEncoding(data, m_pbRunBuffer.get(), count, count);
  const bool run = runBytes != 0;
  const std::uint32_t offsetLimit = run ? kRunOffsetLimit : kReplaceOffsetLimit;
  const std::uint32_t countLimit = run ? kRunCountLimit : kReplaceCountLimit;
  const std::uint32_t dataBytes = run ? runBytes : count;
  const std::uint64_t length = 1ull + ExtensionBytes(offset, offsetLimit) + ExtensionBytes(countMinusOne, countLimit) +
                               dataBytes;
  if (m_b4CodeBytes + length >= limit) return false;
  std::uint8_t* o = m_pbCode.get() + m_b4CodeBytes;
  const std::uint32_t offsetField = std::min(offset, offsetLimit);
  const std::uint32_t countField = std::min(countMinusOne, countLimit);
  *o++ = static_cast<std::uint8_t>(run ? 0x80 | (offsetField << 5) | countField : (offsetField << 3) | countField);
  o = PutExtension(o, offset, offsetLimit);
  o = PutExtension(o, countMinusOne, countLimit);
  std::memcpy(o, run ? m_pbRunBuffer.get() : data, dataBytes);
  m_b4CodeBytes += static_cast<std::uint32_t>(length);
  return true;
}

std::uint32_t CRDRECompress::DoCRDREncoding(const std::uint8_t* seedRow, const std::uint8_t* row,
                                            std::uint32_t rowBytes, std::uint32_t allowRunLength,
                                            std::uint32_t& codeBytes, std::uint8_t*& code) {
  m_b4CodeBytes = 0;
  codeBytes = 0;
  code = m_pbCode.get();
  if (seedRow == nullptr || row == nullptr || !m_pbCode || rowBytes > m_b4RowCapacity) return 0;
  m_b4CodeLimit = rowBytes + 16;
  std::memset(m_pbCode.get(), 0, m_b4CodeLimit);

  // Family m stops at the end of a shorter seed row it was lent.
  std::uint32_t scan = rowBytes;
  if (settings::kRowsNeverRunLength && m_b4SeedRowBytes != 0) scan = std::min(scan, m_b4SeedRowBytes);

  bool fits = true;
  std::uint32_t last = 0;
  for (std::uint32_t i = 0; i < scan && fits;) {
    if (row[i] == seedRow[i]) {
      // Equal stretches are skipped eight bytes at a time.
      ++i;
      while (i + 8 <= scan && std::memcmp(row + i, seedRow + i, 8) == 0) i += 8;
      continue;
    }
    std::uint32_t j = i + 1;
    while (j < scan && row[j] != seedRow[j]) ++j;
    fits = BuildString(i - last, j - i - 1, row + i, allowRunLength, m_b4CodeLimit);
    i = last = j;
  }
  if (!fits) {
    // One whole-row command; it may run past the difference limit, up to
    // what the buffer holds, so that the row is never lost.
    m_b4CodeBytes = 0;
    std::memset(m_pbCode.get(), 0, m_b4CodeLimit);
    if (rowBytes == 0 || !BuildString(0, rowBytes - 1, row, allowRunLength, m_b4CodeCapacity)) m_b4CodeBytes = 0;
    codeBytes = m_b4CodeBytes;
    return 0;
  }
  codeBytes = m_b4CodeBytes;
  return 1;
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
  if (n > m_b4SeedRowBytes || n > m_b4RowCapacity || !m_pbSeedBackup) return 0;  // the seed row must cover the rows
  std::memcpy(m_pbSeedBackup.get(), m_pbSeedRow, n);
  auto refuse = [&] {
    std::memcpy(m_pbSeedRow, m_pbSeedBackup.get(), n);
    return 0u;
  };
  std::uint32_t position = 0;
  for (int r = 0; r < rowCount; ++r) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(r) * n;
    std::uint32_t codeBytes = 0;
    std::uint8_t* code = nullptr;
    DoCRDREncoding(m_pbSeedRow, row, n, allowRunLength, codeBytes, code);
    // An empty code means "the seed again": never for a row that differs.
    if (codeBytes == 0 && std::memcmp(row, m_pbSeedRow, n) != 0) return refuse();
    if (codeBytes > 0xFFFF || position + 2ull + codeBytes > static_cast<std::uint32_t>(capacity)) return refuse();
    output[position++] = static_cast<std::uint8_t>(codeBytes >> 8);
    output[position++] = static_cast<std::uint8_t>(codeBytes);
    std::memcpy(output + position, code, codeBytes);
    position += codeBytes;
    if (codeBytes != 0) std::memcpy(m_pbSeedRow, row, n);
  }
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
