// BrakkanMonoPrinthead: the black cartridge of families q, u and m (slot 2,
// 640 nozzles in two columns of 320).
//
// The black head's alignment value (its skew) is corrected in half columns:
// bands of 80 nozzles are moved by different amounts, and runs of nozzles
// are exchanged between the head's halves in the nozzle map. Families q and
// u compute the correction for every skew into the head's own tables;
// family m picks one of two precomputed corrections.
#pragma once

#include "platform/brakkan/heads/BrakkanNozzleTables.h"
#include "platform/common/heads/MonoPrinthead.h"

class BrakkanMonoPrinthead : public MonoPrinthead {
 public:
  // The static nozzle map and offsets (no correction).
  BrakkanMonoPrinthead();

#if defined(VSD_FAMILY_M)
  // Side 0: the left-skew correction, any other side the right-skew one.
  void SetNozzleMap(VCOM::ByteType side) override;
#else
  // Corrects the tables for the skew and stores the skew's pattern byte
  // where `pattern` points (when not null).
  void SetNozzleMap(VCOM::Byte2Type skew, VCOM::ByteType* pattern) override;
  // Builds the head's offsets for the skew, then its nozzle map for the
  // skew's pattern, which it returns. Each call starts from the static
  // tables, so corrections never accumulate.
  VCOM::ByteType CreateMonoHorzOffsetArray(VCOM::Byte2Type skew);
  void CreateMonoNozzleBitmapArray(VCOM::ByteType pattern);

  brakkan::MonoTable m_ab2HorzOffset;
  brakkan::MonoTable m_ab2NozzleBitmap;
#endif
  using Printhead::SetNozzleMap;
};
