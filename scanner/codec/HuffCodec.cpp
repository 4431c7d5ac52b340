// Canonical code generation and lookup tables (see HuffCodec.h).
#include "scanner/codec/HuffCodec.h"

#include <cstring>

// The arrays are value-initialised, so every code entry starts with length and count 0 and both
// lookups stay empty until Initialize runs.
HuffCodec::HuffCodec()
    : m_Dc(), m_Ac(), m_DcLookup(), m_AcLookup(), m_FirstCode(), m_LastCode(), m_FirstSymbol(),
      m_fGenerated(false), m_fReady(false) {}

// Maps AC run/size symbols to 0..159 as (size-1)*16+run, with end of block at 160 and sixteen
// zeros at 161; for 0x23 (run 2, size 3) that is 1*16+... no: (3-1)*16+2 = 34.
int HuffCodec::CodeIndex(int runSize) {
  if (runSize == 0x00) return kEndOfBlockIndex;
  if (runSize == 0xF0) return kSixteenZerosIndex;
  const int size = runSize & 0x0F;
  const int run = (runSize >> 4) & 0x0F;
  if (runSize < 0 || runSize > 0xFF || size < 1 || size > 10) return -1;
  return (size - 1) * 16 + run;
}

int HuffCodec::RSSymbol(int index) {
  if (index == kEndOfBlockIndex) return 0x00;
  if (index == kSixteenZerosIndex) return 0xF0;
  // Reverses the general case: index 34 gives (2 << 4) | (34/16 + 1) = 0x23.
  return ((index % 16) << 4) | (index / 16 + 1);
}

// Codes are canonical: within one length they count up by one, and each step to the next length
// shifts the next code left, so one code of length 2 and two of length 3 give 00, 010 and 011.
int HuffCodec::GenerateCodes(const int* dcCounts, const int* acCounts, const int* acSymbols) {
  // DC: the i-th code generated belongs to category i.
  int code = 0;
  int generated = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int n = 0; n < dcCounts[length - 1]; ++n) {
      if (generated >= kDcEntries) return kBadDcCount;
      m_Dc[generated] = CodeEntry{code, length, 1};
      ++code;
      ++generated;
    }
    code <<= 1;
  }
  // Exactly twelve DC categories must be coded; the other four entries keep length 0.
  if (generated != 12) return kBadDcCount;

  code = 0;
  generated = 0;
  for (int length = 1; length <= 16; ++length) {
    m_FirstCode[length] = code;
    m_FirstSymbol[length] = generated;
    for (int n = 0; n < acCounts[length - 1]; ++n) {
      if (generated >= kAcEntries) return kBadAcCount;
      const int index = CodeIndex(acSymbols[generated]);
      if (index < 0) return kBadAcSymbol;
      m_Ac[index].code = code;
      m_Ac[index].length = length;
      ++m_Ac[index].count;
      ++code;
      ++generated;
    }
    m_LastCode[length] = code - 1;
    code <<= 1;
  }
  if (generated != kAcEntries) return kBadAcCount;
  // All 162 codes were made, so each entry holding exactly one makes the run/size symbols and
  // codes one-to-one.
  for (const CodeEntry& e : m_Ac) {
    if (e.count != 1) return kAcSymbolNotOnce;
  }
  m_fGenerated = true;
  return 0;
}

int HuffCodec::Initialize(const int* dcCounts, const int* acCounts, const int* acSymbols) {
  const int generated = GenerateCodes(dcCounts, acCounts, acSymbols);
  if (generated != 0) return generated;

  for (int& entry : m_DcLookup) entry = -1;
  for (int i = 0; i < kDcEntries; ++i) {
    const CodeEntry& e = m_Dc[i];
    if (e.length == 0) continue;
    // A code of at most 8 bits fills every slot that begins with it: the 3-bit code 101 fills
    // slots 0xA0 to 0xBF.
    if (e.length <= 8) {
      const int first = e.code << (8 - e.length);
      for (int k = 0; k < (1 << (8 - e.length)); ++k) m_DcLookup[first + k] = i;
    } else {
      // Longer codes share a slot by their first 8 bits; the lowest entry index keeps it, and
      // DecodeDCSymbol searches forward from there.
      int& slot = m_DcLookup[(e.code >> (e.length - 8)) & 0xFF];
      if (slot == -1) slot = i;
    }
  }

  std::memset(m_AcLookup, 0, sizeof m_AcLookup);
  for (int i = 0; i < kAcEntries; ++i) {
    const CodeEntry& e = m_Ac[i];
    // Every AC code fits in 16 bits and fills 2^(16-length) slots; a slot left at length 0 marks
    // input that starts no code.
    const int first = e.code << (16 - e.length);
    const AcLookup hit{static_cast<std::uint8_t>(RSSymbol(i)), static_cast<std::uint8_t>(e.length)};
    for (int k = 0; k < (1 << (16 - e.length)); ++k) m_AcLookup[first + k] = hit;
  }
  m_fReady = true;
  return 0;
}

int HuffCodec::DecodeDCSymbol(int next16, int* entry, int* length) const {
  const int candidate = m_DcLookup[(next16 >> 8) & 0xFF];
  if (candidate < 0) return kNoSuchCode;
  if (m_Dc[candidate].length <= 7) {
    *entry = candidate;
    *length = m_Dc[candidate].length;
    return 0;
  }
  // Codes of 8 bits and more share their first 8 bits: compare each in turn.
  for (int i = candidate; i < kDcEntries; ++i) {
    const CodeEntry& e = m_Dc[i];
    if (e.length == 0) continue;
    if (((next16 & 0xFFFF) >> (16 - e.length)) == e.code) {
      *entry = i;
      *length = e.length;
      return 0;
    }
  }
  return kNoSuchCode;
}
