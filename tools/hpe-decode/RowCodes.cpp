// Row, unit and word decoders.
#include "RowCodes.h"

#include <cstring>

namespace hpedecode {
namespace {

// A field at its limit continues in the following bytes, up to and
// including the first that is not 255.
bool ReadField(const uint8_t* code, uint64_t codeBytes, uint64_t& at, uint32_t limit, uint64_t& value) {
  if (value < limit) return true;
  for (;;) {
    if (at >= codeBytes) return false;
    const uint8_t b = code[at++];
    value += b;
    if (b != 255) return true;
  }
}

}  // namespace

uint64_t CountDots(const uint8_t* bytes, uint64_t n) {
  uint64_t dots = 0;
  for (uint64_t i = 0; i < n; ++i) dots += static_cast<uint64_t>(__builtin_popcount(bytes[i]));
  return dots;
}

bool DecodeRowCode(const uint8_t* code, uint64_t codeBytes, const std::vector<uint8_t>& seed,
                   std::vector<uint8_t>& row) {
  row = seed;
  uint64_t at = 0, out = 0;
  const uint64_t n = row.size();
  while (at < codeBytes) {
    const uint8_t command = code[at++];
    const bool runs = (command & 0x80) != 0;
    uint64_t offset = runs ? (command >> 5) & 0x03 : (command >> 3) & 0x0F;
    uint64_t count = runs ? command & 0x1F : command & 0x07;
    if (!ReadField(code, codeBytes, at, runs ? 3 : 15, offset)) return false;
    if (!ReadField(code, codeBytes, at, runs ? 31 : 7, count)) return false;
    count += 1;
    if (offset > n - out) return false;
    out += offset;  // the seed row's bytes stay
    if (count > n - out) return false;
    if (!runs) {
      if (count > codeBytes - at) return false;
      std::memcpy(row.data() + out, code + at, count);
      at += count;
      out += count;
      continue;
    }
    uint64_t written = 0;
    while (written < count) {
      if (codeBytes - at < 2) return false;
      const uint64_t repeat = uint64_t{code[at]} + 1;
      const uint8_t value = code[at + 1];
      at += 2;
      if (repeat > count - written) return false;
      std::memset(row.data() + out + written, value, repeat);
      written += repeat;
    }
    out += count;
  }
  return true;
}

bool DecodeUnits(const uint8_t* code, uint64_t codeBytes, bool leftToRight, std::vector<uint8_t>& plane) {
  std::vector<uint8_t> units;  // in coding order, 20 bytes each
  uint64_t at = 0;
  while (at < codeBytes) {
    if (codeBytes - at < 3) return false;
    const uint32_t header = (uint32_t{code[at]} << 16) | (uint32_t{code[at + 1]} << 8) | code[at + 2];
    at += 3;
    uint8_t unit[20] = {};
    for (int k = 0; k < 20; ++k) {
      if ((header >> (19 - k) & 1) == 0) continue;
      if (at >= codeBytes) return false;
      // Left to right the bytes of each group of four are examined last
      // byte first; otherwise the unit is examined from its end.
      const int index = leftToRight ? (k / 4) * 4 + 3 - k % 4 : 19 - k;
      unit[index] = code[at++];
    }
    units.insert(units.end(), unit, unit + 20);
    if ((header & 0x400000) != 0) {  // the last unit: zeros pad to a multiple of 4
      while (at < codeBytes) {
        if (code[at++] != 0) return false;
      }
    }
  }
  const uint64_t count = units.size() / 20;
  plane.assign(units.size(), 0);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t to = leftToRight ? i * 20 : (count - 1 - i) * 20;
    std::memcpy(plane.data() + to, units.data() + i * 20, 20);
  }
  return true;
}

uint64_t UnitCodedBytes(const uint8_t* code, uint64_t codeBytes) {
  uint64_t units = 0, at = 0;
  while (at < codeBytes && codeBytes - at >= 3) {
    const uint32_t header = (uint32_t{code[at]} << 16) | (uint32_t{code[at + 1]} << 8) | code[at + 2];
    ++units;
    if ((header & 0x400000) != 0) break;
    at += 3 + static_cast<uint64_t>(__builtin_popcount(header & 0xFFFFF));
  }
  return units * 20;
}

bool DecodeWords(const uint8_t* code, uint64_t codeBytes, uint64_t rawBytes, bool forward,
                 std::vector<uint8_t>& plane) {
  const uint64_t blocks = rawBytes / 120;
  // A plane longer than the code can describe is refused before it is sized.
  if (!WordCodeCanHold(codeBytes, rawBytes)) return false;
  plane.assign(rawBytes, 0);
  // Backwards coding puts each block's mask after its literals, so the
  // blocks are read from the end of the code.
  uint64_t at = forward ? 0 : codeBytes;
  for (uint64_t n = 0; n < blocks; ++n) {
    const uint64_t block = forward ? n : blocks - 1 - n;
    uint32_t mask;
    if (forward) {
      if (codeBytes - at < 4) return false;
      mask = code[at] | (uint32_t{code[at + 1]} << 8) | (uint32_t{code[at + 2]} << 16) | (uint32_t{code[at + 3]} << 24);
      at += 4;
    } else {
      if (at < 4) return false;
      at -= 4;
      mask = code[at] | (uint32_t{code[at + 1]} << 8) | (uint32_t{code[at + 2]} << 16) | (uint32_t{code[at + 3]} << 24);
    }
    const bool zeros = (mask & 0x80000000u) != 0;
    int literals = 0;
    for (int i = 0; i < 30; ++i) literals += (mask >> i & 1) == 0 ? 1 : 0;
    if (!zeros && (mask & 1) != 0) return false;  // the first word is always a literal
    const uint64_t literalBytes = uint64_t(literals) * 4;
    const uint8_t* lit;
    if (forward) {
      if (codeBytes - at < literalBytes) return false;
      lit = code + at;
      at += literalBytes;
    } else {
      if (at < literalBytes) return false;
      at -= literalBytes;
      lit = code + at;
    }
    // Literal j in examination order: forward it is the j-th literal;
    // backwards they were written in reverse order.
    uint8_t words[30][4];
    int next = 0;
    for (int i = 0; i < 30; ++i) {
      const bool bit = (mask >> i & 1) != 0;
      if (zeros ? bit : (bit && i > 0)) {
        if (zeros) std::memset(words[i], 0, 4);
        else std::memcpy(words[i], words[i - 1], 4);
        continue;
      }
      const int j = forward ? next : literals - 1 - next;
      std::memcpy(words[i], lit + j * 4, 4);
      ++next;
    }
    uint8_t* out = plane.data() + block * 120;
    for (int i = 0; i < 30; ++i) std::memcpy(out + (forward ? i : 29 - i) * 4, words[i], 4);
  }
  return forward ? at == codeBytes : at == 0;
}

}  // namespace hpedecode
