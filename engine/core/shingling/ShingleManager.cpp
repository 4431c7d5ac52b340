// ShingleManager: the shingle mode table and the per-page shingler store.
#include "engine/core/shingling/ShingleManager.h"

#include <new>

#include "engine/core/shingling/FixedMaskShinglers.h"
#include "engine/core/shingling/MaskSetShinglers.h"

using VCOM::Byte4Type;
using VCOM::ByteType;

// Value-initialises all 24 entries to null, so the destructor and the Get calls see null for any
// slot, bank and group never set.
ShingleManager::ShingleManager() : m_apShinglers{} {}

// Frees only the shinglers still in an entry (delete of a null entry does nothing); the replaced
// ones in m_replaced are freed by their unique_ptrs after this body.
ShingleManager::~ShingleManager() {
  for (Shingler* s : m_apShinglers) {
    delete s;
  }
}

// Allocation failure gives null through nothrow new, which Store then reports as 0, the same as
// mode 0.
Shingler* ShingleManager::CreateShingler(ByteType mode) {
  switch (mode) {
    case 0:
      return nullptr;
    case 2:
      return new (std::nothrow) Shingle50;
    case 4:
      return new (std::nothrow) Shingle25;
    case 8:
      return new (std::nothrow) Shingle50_2;
    case 9:
      return new (std::nothrow) Shingle50_3;
    case 11:
      return new (std::nothrow) Shingle12;
    case 12:
      return new (std::nothrow) Shingle50_2on2off;
    case 13:
      return new (std::nothrow) Shingle25_2on2off;
    case 14:
      return new (std::nothrow) Shingle12_2on2off;
    case 15:
      return new (std::nothrow) Shingle50_4;
    case 16:
      return new (std::nothrow) Shingle50_5;
    case 17:
    case 18:
    case 19: {
      Shingler* s = new (std::nothrow) Shingle12To48;
      if (s != nullptr) {
        // Mode 17 gives colour 0, 18 gives 1 and 19 gives 2.
        s->InitializeColor(static_cast<ByteType>((mode - 17) % 3));
      }
      return s;
    }
    case 20:
    case 21:
    case 22: {
      Shingler* s = new (std::nothrow) Shingle24To48;
      if (s != nullptr) {
        // The offset is still 17: mode 20 gives (20 - 17) % 3 = 0, 21 gives 1 and 22 gives 2.
        s->InitializeColor(static_cast<ByteType>((mode - 17) % 3));
      }
      return s;
    }
    default:
      // 1, 3, 5, 6, 7, 10 and every mode above 22.
      return new (std::nothrow) Shingle100;
  }
}

// Entries are laid out group by group, then slot, then bank. For example, group 3, slot 1, bank 2
// gives 3 * 6 + 1 * 3 + 2 = 23, the last of the 24 entries. The group itself is not checked, so
// callers pass only 0 to 3.
int ShingleManager::Index(int group, ByteType slot, ByteType bank) {
  if (slot >= kSlots || bank >= kBanks) {
    return -1;
  }
  return group * kSlots * kBanks + slot * kBanks + bank;
}

int ShingleManager::Store(int group, ByteType slot, ByteType bank, ByteType mode) {
  const int i = Index(group, slot, bank);
  if (i < 0) {
    return 0;
  }
  // The new shingler is created before the old entry is moved out. A mode-0 or failed creation
  // therefore still retires the old shingler and leaves the entry null.
  Shingler* created = CreateShingler(mode);
  if (m_apShinglers[i] != nullptr) {
    try {
      m_replaced.emplace_back(m_apShinglers[i]);
    } catch (...) {
      // No memory to keep it listed: let it live on (still safe for any
      // layer that points at it) rather than throw out of the page set-up.
    }
  }
  m_apShinglers[i] = created;
  return created != nullptr ? 1 : 0;
}

int ShingleManager::SetShingler(ByteType slot, ByteType bank, ByteType mode, Byte4Type direction) {
  // A non-zero direction selects group 2, otherwise group 0.
  return Store(direction != 0 ? 2 : 0, slot, bank, mode);
}

int ShingleManager::SetSecondShingler(ByteType slot, ByteType bank, ByteType mode, Byte4Type direction) {
  return Store(direction != 0 ? 3 : 1, slot, bank, mode);
}

Shingler* ShingleManager::GetShingler(ByteType slot, ByteType bank, Byte4Type direction) const {
  // Only direction 1 reads group 2; every other value reads group 0.
  const int i = Index(direction == 1 ? 2 : 0, slot, bank);
  return i < 0 ? nullptr : m_apShinglers[i];
}

Shingler* ShingleManager::GetSecondShingler(ByteType slot, ByteType bank, Byte4Type direction) const {
  const int i = Index(direction == 1 ? 3 : 1, slot, bank);
  return i < 0 ? nullptr : m_apShinglers[i];
}
