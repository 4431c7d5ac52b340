// Nozzle tables of the Hollund heads: the order in which the nozzles of a
// bank fire (nozzle bit maps, 1-based nozzle numbers) and how far each
// nozzle sits from its column (horizontal offsets, 1200-dpi columns).
//
// A bank has 320 nozzle places in 20 fire groups of 16; the black head has
// two such columns, the second numbered on from 321. Only the black head's
// first column sits off its column (27 columns); every other offset is 0.
// The tables are built at compile time and shared, read only, by every head
// object (the heads' Printhead members point into them).
#pragma once

#include <array>

#include "framework/base/Types.h"

namespace hollund {

constexpr int kBankNozzles = 320;
constexpr int kMonoNozzles = 2 * kBankNozzles;

using BankTable = std::array<VCOM::Byte2Type, kBankNozzles>;
using MonoTable = std::array<VCOM::Byte2Type, kMonoNozzles>;

// Fire group g fires nozzles 20 apart starting from ((3 g) mod 20) + 1, in
// the order of the rows below within the group.
constexpr BankTable BuildColorBitMap() {
  constexpr int kRow[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
  BankTable map{};
  for (int g = 0; g < 20; ++g) {
    for (int j = 0; j < 16; ++j) {
      map[16 * g + j] = static_cast<VCOM::Byte2Type>((3 * g) % 20 + 1 + 20 * kRow[j]);
    }
  }
  return map;
}

// The first column as the colour bank, the second the same order 320 on.
constexpr MonoTable BuildMonoBitMap() {
  const BankTable bank = BuildColorBitMap();
  MonoTable map{};
  for (int i = 0; i < kBankNozzles; ++i) {
    map[i] = bank[i];
    map[kBankNozzles + i] = static_cast<VCOM::Byte2Type>(bank[i] + kBankNozzles);
  }
  return map;
}

constexpr BankTable BuildFilledBank(VCOM::Byte2Type value) {
  BankTable table{};
  for (auto& entry : table) entry = value;
  return table;
}

inline constexpr BankTable HOLLUND_COLOR_NOZZLE_BIT_MAP = BuildColorBitMap();
inline constexpr MonoTable HOLLUND_MONO_NOZZLE_BIT_MAP = BuildMonoBitMap();
inline constexpr BankTable HOLLUND_MONO_NOZZLE_HORIZONTAL_OFFSET_1 = BuildFilledBank(27);
// The colour banks and the black head's second column: no offset.
inline constexpr BankTable HOLLUND_ZERO_NOZZLE_HORIZONTAL_OFFSET = BuildFilledBank(0);

// Printhead keeps its table pointers writable; nothing writes through them.
inline VCOM::Byte2Type* TablePointer(const VCOM::Byte2Type* table) { return const_cast<VCOM::Byte2Type*>(table); }

}  // namespace hollund
