// The fixed-mask shinglers: their masks, and the start rules and span rules
// of the few that differ from the common ones.
#include "engine/core/shingling/FixedMaskShinglers.h"

using VCOM::Byte2Type;
using VCOM::Byte4Type;
using VCOM::ByteType;

namespace {

// The length of each array becomes its shingler's pass count, because CountOf hands it to the base
// together with the masks.
constexpr ByteType kMasks100[] = {0xFF};
constexpr ByteType kMasks50[] = {0x55, 0xAA};
constexpr ByteType kMasksAA55[] = {0xAA, 0x55};
constexpr ByteType kMasks25[] = {0x88, 0x44, 0x22, 0x11};
constexpr ByteType kMasks12[] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr ByteType kMasks16[] = {0x82, 0x41, 0x20, 0x10, 0x08, 0x04};
constexpr ByteType kMasks33[] = {0x92, 0x49, 0x24};
constexpr ByteType kMasks33_1[] = {0xB6, 0x6D, 0xDB};
constexpr ByteType kMasks50_2on2off[] = {0xCC, 0x33};
constexpr ByteType kMasks25_2on2off[] = {0xC0, 0x30, 0x0C, 0x03};
// These are sixteen-bit masks, one for each pass of Shingle12_2on2off. CountOf takes only byte
// arrays, so that constructor gives the count of 8 itself.
constexpr Byte2Type kMasks12_2on2off[] = {0xC000, 0x3000, 0x0C00, 0x0300, 0x00C0, 0x0030, 0x000C, 0x0003};

// The array's element count serves as the pass count, so adding or removing a mask changes the
// shingler's passes too.
template <std::size_t N>
constexpr Byte2Type CountOf(const ByteType (&)[N]) {
  return static_cast<Byte2Type>(N);
}

// The start of Shingle50_2 and Shingle50_3: the line's parity, flipped in
// the second half of every four swaths.
Byte2Type AlternatingStart(Byte2Type swathCounter, Byte4Type rasterLine) {
  // Example: swathCounter 5 and rasterLine 3 give 5 mod 4 = 1, so the start is the parity, 1.
  // swathCounter 6 gives 2, so the start flips to 0.
  const Byte2Type parity = static_cast<Byte2Type>(rasterLine % 2);
  return (swathCounter % 4) < 2 ? parity : static_cast<Byte2Type>(1 - parity);
}

}  // namespace

Shingle100::Shingle100() : ShingleRotatingMasks(CountOf(kMasks100), kMasks100) {}
Shingle50::Shingle50() : ShingleRotatingMasks(CountOf(kMasks50), kMasks50) {}
Shingle25::Shingle25() : ShingleRotatingMasks(CountOf(kMasks25), kMasks25) {}
Shingle12::Shingle12() : ShingleRotatingMasks(CountOf(kMasks12), kMasks12) {}
Shingle16::Shingle16() : ShingleRotatingMasks(CountOf(kMasks16), kMasks16) {}
Shingle33::Shingle33() : ShingleRotatingMasks(CountOf(kMasks33), kMasks33) {}
Shingle33_1::Shingle33_1() : ShingleRotatingMasks(CountOf(kMasks33_1), kMasks33_1) {}
Shingle50_2on2off::Shingle50_2on2off() : ShingleRotatingMasks(CountOf(kMasks50_2on2off), kMasks50_2on2off) {}
Shingle25_2on2off::Shingle25_2on2off() : ShingleRotatingMasks(CountOf(kMasks25_2on2off), kMasks25_2on2off) {}

Shingle50_2::Shingle50_2() : ShingleRotatingMasks(CountOf(kMasksAA55), kMasksAA55) {}
Byte2Type Shingle50_2::GetInitialMask(Byte2Type swathCounter, Byte2Type, Byte4Type rasterLine) {
  return AlternatingStart(swathCounter, rasterLine);
}

Shingle50_3::Shingle50_3() : ShingleRotatingMasks(CountOf(kMasks50), kMasks50) {}
Byte2Type Shingle50_3::GetInitialMask(Byte2Type swathCounter, Byte2Type, Byte4Type rasterLine) {
  return AlternatingStart(swathCounter, rasterLine);
}

Shingle50_4::Shingle50_4() : ShingleRotatingMasks(CountOf(kMasksAA55), kMasksAA55) {}
Byte2Type Shingle50_4::GetInitialMask(Byte2Type, Byte2Type, Byte4Type rasterLine) {
  // Example: rasterLine 6 gives 6 mod 4 = 2, then 2 mod 2 = 0, so the line starts on mask AA.
  return static_cast<Byte2Type>((rasterLine % 4) % 2);
}

Shingle50_5::Shingle50_5() : ShingleRotatingMasks(CountOf(kMasks50), kMasks50) {}
Byte2Type Shingle50_5::GetInitialMask(Byte2Type, Byte2Type, Byte4Type rasterLine) {
  return static_cast<Byte2Type>((rasterLine % 4) % 2);
}

// The base gets 8 passes and no byte masks, so its m_abMasks stay zero. Only the 16-bit copies
// made below are read.
Shingle12_2on2off::Shingle12_2on2off() : ShingleRotatingMasks(8, nullptr), m_ab2Masks{} {
  for (int i = 0; i < kMaxMasks; ++i) {
    m_ab2Masks[i] = kMasks12_2on2off[i];
  }
}

ByteType Shingle12_2on2off::Shingle(Byte2Type maskIndex, Byte2Type, Byte2Type, Byte4Type* dotCount,
                                    ByteType* first, ByteType* end) {
  // Example: maskIndex 5 takes 0030, so even bytes are ANDed with 00 and odd bytes with 30.
  const Byte2Type mask = m_ab2Masks[maskIndex % kMaxMasks];
  const ByteType masks[2] = {static_cast<ByteType>(mask >> 8), static_cast<ByteType>(mask & 0xFF)};
  Byte4Type dots = 0;
  int odd = 0;
  // odd flips after every byte, so the high and low halves alternate from first onward. An empty
  // span leaves dotCount unchanged.
  for (ByteType* p = first; p < end; ++p, odd ^= 1) {
    const ByteType b = static_cast<ByteType>(*p & masks[odd]);
    *p = b;
    dots += kBitCount[b];
  }
  *dotCount += dots;
  return masks[1];
}

bool Shingle12_2on2off::TakeUniformMask(Byte2Type, Byte2Type, Byte2Type, ByteType*) { return false; }

Shingle50AltStartPattern::Shingle50AltStartPattern()
    : ShingleRotatingMasks(CountOf(kMasksAA55), kMasksAA55), m_b2LastSwath(0) {}

// Every line starts on mask 0; the alternation comes from trading the masks, not from the start.
Byte2Type Shingle50AltStartPattern::GetInitialMask(Byte2Type, Byte2Type, Byte4Type) { return 0; }

ByteType Shingle50AltStartPattern::Shingle(Byte2Type maskIndex, Byte2Type swathCounter, Byte2Type nozzle,
                                           Byte4Type* dotCount, ByteType* first, ByteType* end) {
  ByteType mask = 0;
  // The mask is read through TakeUniformMask, so Shingle also runs the mask trade and both entry
  // points see a new odd swath.
  TakeUniformMask(maskIndex, swathCounter, nozzle, &mask);
  return MaskSpan(mask, dotCount, first, end);
}

bool Shingle50AltStartPattern::TakeUniformMask(Byte2Type maskIndex, Byte2Type swathCounter, Byte2Type nozzle,
                                               ByteType* mask) {
  // Example: the counters 0, 1, 1, 2, 3 trade the masks only at the first 1 and at 3. The repeated
  // 1 matches m_b2LastSwath, and 2 is even.
  if (swathCounter != m_b2LastSwath && swathCounter % 2 == 1) {
    m_abMasks[0] = static_cast<ByteType>(~m_abMasks[0]);
    m_abMasks[1] = static_cast<ByteType>(~m_abMasks[1]);
  }
  // The counter is recorded on every call, even swaths included, so the next odd counter counts as
  // new.
  m_b2LastSwath = swathCounter;
  return ShingleRotatingMasks::TakeUniformMask(maskIndex, swathCounter, nozzle, mask);
}
