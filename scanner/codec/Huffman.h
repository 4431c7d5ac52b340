// Bit reader and symbol decoder of the band codec over the luminance and
// chrominance table sets (shared by every decoder of the process). In stuffing mode the byte that follows every 0xFF
// of the input is skipped, whatever its value.
#pragma once

#include <cstdint>

#include "scanner/codec/HuffCodec.h"

class Huffman {
 public:
  static constexpr int kLuminance = 0;
  static constexpr int kChrominance = 1;
  static constexpr int kInputExhausted = 513;

  Huffman();

  // Builds both table sets; 0 or the set-up's code.
  int Initialize(int stuffing);
  // Starts reading a new input.
  void DecodeData(const unsigned char* data, int size);

  // Category code and its extra bits: the DC difference.
  int DecodeDCSymbol(int* value, int tableSet);
  // run -1: end of block; run 16: sixteen zeros; else run and value.
  int DecodeACSymbol(int* run, int* value, int tableSet);
  int DecodeVLI(int bits, int* value);
  int DecodeBitPosition() const { return m_BitsConsumed; }

 private:
  // Brings the bit buffer to at least `bits` bits (at most 16).
  int Fill(int bits) {
    while (m_BitCount < bits) {
      if (m_Remaining <= 0) return kInputExhausted;
      const unsigned char byte = *m_pInput++;
      --m_Remaining;
      m_BitBuffer = (m_BitBuffer << 8) | byte;
      m_BitCount += 8;
      if (m_Stuffing && byte == 0xFF && m_Remaining > 0) {
        ++m_pInput;
        --m_Remaining;
      }
    }
    return 0;
  }
  int Peek16() const { return static_cast<int>((m_BitBuffer >> (m_BitCount - 16)) & 0xFFFF); }
  void Consume(int bits) {
    m_BitCount -= bits;
    m_BitsConsumed += bits;
  }

  int m_Stuffing;
  const unsigned char* m_pInput;
  int m_InputSize;
  int m_Remaining;
  std::uint32_t m_BitBuffer;
  int m_BitCount;
  int m_BitsConsumed;
  int m_TableSets;
  // The built-in luminance and chrominance sets: built once per process
  // and read-only after that, so starting a scan costs no table set-up.
  const HuffCodec* m_Tables[2];
};
