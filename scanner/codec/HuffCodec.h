// One Huffman table set of the band codec (DC and AC codes of one component
// class) with the lookup tables the decoder reads: an 8-bit DC lookup with a
// short search for long codes, and a 16-bit AC lookup. Built once, then
// read-only.
#pragma once

#include <cstdint>

class HuffCodec {
 public:
  static constexpr int kDcEntries = 16;
  static constexpr int kAcEntries = 162;
  static constexpr int kEndOfBlockIndex = 160;
  static constexpr int kSixteenZerosIndex = 161;

  // Result codes of the set-up and of symbol decoding.
  static constexpr int kBadAcSymbol = 1;
  static constexpr int kBadDcCount = 257;
  static constexpr int kBadAcCount = 258;
  static constexpr int kAcSymbolNotOnce = 259;
  static constexpr int kNoSuchCode = 261;

  struct CodeEntry {
    int code;
    int length;
    int count;
  };

  HuffCodec();

  // dcCounts and acCounts: codes per length 1..16; acSymbols: run/size
  // symbols in code order (as many as acCounts add up to). 0 or a code.
  int Initialize(const int* dcCounts, const int* acCounts, const int* acSymbols);
  int GenerateCodes(const int* dcCounts, const int* acCounts, const int* acSymbols);

  // Entry index of a run/size symbol, -1 for a symbol outside the set.
  static int CodeIndex(int runSize);
  // Run/size symbol of an entry index (inverse of CodeIndex).
  static int RSSymbol(int index);

  // next16: the next 16 bits of input, most significant first.
  int DecodeDCSymbol(int next16, int* entry, int* length) const;
  int DecodeACSymbol(int next16, int* symbol, int* length) const {
    const AcLookup& hit = m_AcLookup[next16 & 0xFFFF];
    if (hit.length == 0) return kNoSuchCode;
    *symbol = hit.symbol;
    *length = hit.length;
    return 0;
  }

  const CodeEntry& DcEntry(int category) const { return m_Dc[category]; }
  const CodeEntry& AcEntry(int index) const { return m_Ac[index]; }
  bool IsReady() const { return m_fReady; }

 private:
  struct AcLookup {
    std::uint8_t symbol;
    std::uint8_t length;
  };

  CodeEntry m_Dc[kDcEntries];
  CodeEntry m_Ac[kAcEntries];
  int m_DcLookup[256];
  AcLookup m_AcLookup[65536];
  int m_FirstCode[17];
  int m_LastCode[17];
  int m_FirstSymbol[17];
  bool m_fGenerated;
  bool m_fReady;
};
