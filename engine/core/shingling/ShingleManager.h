// ShingleManager: creates the shinglers a page's print mode asks for and
// owns them for the page. For each print direction it keeps a first and a
// second shingler (the second for heads that fire two drop sizes) per head
// slot and colour bank. The print controller builds a fresh manager at every
// page set-up and fills it from the print mode's shingle mode numbers;
// colour layers then point at the stored shinglers until the manager goes.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/shingling/Shingler.h"

class ShingleManager {
 public:
  static constexpr int kSlots = 2;
  static constexpr int kBanks = 3;
  static constexpr int kEntries = 24;

  // Every entry null.
  ShingleManager();
  // Deletes every shingler it created.
  ~ShingleManager();
  ShingleManager(const ShingleManager&) = delete;
  ShingleManager& operator=(const ShingleManager&) = delete;

  // A new shingler for a print-mode shingle mode number (owned by the
  // caller), or null for mode 0.
  static Shingler* CreateShingler(VCOM::ByteType mode);

  // Create the mode's shingler and store it as the first (second) shingler
  // of slot and bank in the direction-1 group when direction is non-zero,
  // else in the direction-0 group. 1 when a shingler was created, 0 for
  // mode 0 (the entry then holds null) or for a slot above 1 or bank above 2
  // (nothing stored). A shingler replaced here stays alive until the manager
  // goes: colour layers may still point at it.
  int SetShingler(VCOM::ByteType slot, VCOM::ByteType bank, VCOM::ByteType mode, VCOM::Byte4Type direction);
  int SetSecondShingler(VCOM::ByteType slot, VCOM::ByteType bank, VCOM::ByteType mode,
                        VCOM::Byte4Type direction);
  // The stored shingler of the direction-1 group when direction is 1, else of
  // the direction-0 group; null when none (or for a slot or bank out of range).
  Shingler* GetShingler(VCOM::ByteType slot, VCOM::ByteType bank, VCOM::Byte4Type direction) const;
  Shingler* GetSecondShingler(VCOM::ByteType slot, VCOM::ByteType bank, VCOM::Byte4Type direction) const;

  // Shinglers taken out of their entry by a later Set call and kept alive
  // for the colour layers that may still point at them; a manager kept for
  // another page of the same mode holds the previous page's here.
  std::size_t GetRetiredCount() const { return m_replaced.size(); }

  void TestInvariant(char*, int) {}

 private:
  // Entry of group g (0 direction 0 first, 1 direction 0 second, 2 direction
  // 1 first, 3 direction 1 second), or -1 for a slot or bank out of range.
  static int Index(int group, VCOM::ByteType slot, VCOM::ByteType bank);
  int Store(int group, VCOM::ByteType slot, VCOM::ByteType bank, VCOM::ByteType mode);

  Shingler* m_apShinglers[kEntries];
  // Shinglers taken out of an entry by a later Set call.
  std::vector<std::unique_ptr<Shingler>> m_replaced;
};
