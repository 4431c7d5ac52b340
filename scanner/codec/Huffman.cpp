// Symbol decoding of the band codec (see Huffman.h).
#include "scanner/codec/Huffman.h"

#include "scanner/codec/AnnexTables.h"

namespace {
struct BuiltInTables {
  // Luminance is built first and chrominance only if that succeeded, so status holds the first
  // failure's code.
  BuiltInTables() {
    using namespace wicket_tables;
    status = luminance.Initialize(kDcLuminance.counts, kAcLuminance.counts, kAcLuminance.symbols);
    if (status == 0) {
      status = chrominance.Initialize(kDcChrominance.counts, kAcChrominance.counts,
                                      kAcChrominance.symbols);
    }
  }
  HuffCodec luminance;
  HuffCodec chrominance;
  int status = 0;
};

const BuiltInTables& Tables() {
  static const BuiltInTables tables;  // initialised once, thread-safe
  return tables;
}
}  // namespace

Huffman::Huffman()
    : m_Stuffing(0), m_pInput(nullptr), m_InputSize(0), m_Remaining(0), m_BitBuffer(0),
      m_BitCount(0), m_BitsConsumed(0), m_TableSets(0), m_Tables{nullptr, nullptr} {}

int Huffman::Initialize(int stuffing) {
  m_Stuffing = stuffing;
  const BuiltInTables& tables = Tables();
  // A failed build is reported on every call, and the table pointers then stay null.
  if (tables.status != 0) return tables.status;
  m_Tables[kLuminance] = &tables.luminance;
  m_Tables[kChrominance] = &tables.chrominance;
  m_TableSets = 2;
  return 0;
}

void Huffman::DecodeData(const unsigned char* data, int size) {
  m_pInput = data;
  m_InputSize = size;
  // A null or empty input leaves nothing to read, so the first Fill returns kInputExhausted.
  m_Remaining = data != nullptr && size > 0 ? size : 0;
  m_BitBuffer = 0;
  m_BitCount = 0;
  m_BitsConsumed = 0;
}

// The extra bits are read as a signed magnitude: with 3 bits, 101 gives 5 and 010 gives 2 - 7 =
// -5; with 0 bits nothing is read and the value is 0.
int Huffman::DecodeVLI(int bits, int* value) {
  if (bits <= 0) {
    *value = 0;
    return 0;
  }
  const int filled = Fill(bits);
  if (filled != 0) return filled;
  const int raw = static_cast<int>((m_BitBuffer >> (m_BitCount - bits)) & ((1u << bits) - 1));
  Consume(bits);
  // A leading 0 bit marks a negative value.
  *value = (raw >> (bits - 1)) == 0 ? raw - ((1 << bits) - 1) : raw;
  return 0;
}

int Huffman::DecodeDCSymbol(int* value, int tableSet) {
  // Sixteen bits must be buffered whatever the code's length, so fewer than 16 bits left gives
  // kInputExhausted even for a short code.
  const int filled = Fill(16);
  if (filled != 0) return filled;
  int category = 0, length = 0;
  const int found = m_Tables[tableSet]->DecodeDCSymbol(Peek16(), &category, &length);
  if (found != 0) return found;
  Consume(length);
  // The category is the number of extra bits that carry the difference.
  return DecodeVLI(category, value);
}

int Huffman::DecodeACSymbol(int* run, int* value, int tableSet) {
  const int filled = Fill(16);
  if (filled != 0) return filled;
  int symbol = 0, length = 0;
  const int found = m_Tables[tableSet]->DecodeACSymbol(Peek16(), &symbol, &length);
  if (found != 0) return found;
  Consume(length);
  *value = 0;
  if (symbol == 0x00) {
    *run = -1;
    return 0;
  }
  if (symbol == 0xF0) {
    *run = 16;
    return 0;
  }
  *run = symbol >> 4;
  // The low nibble is the size: 0x23 skips 2 zeros and then reads a 3-bit value.
  return DecodeVLI(symbol & 0x0F, value);
}
