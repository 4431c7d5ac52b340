// Nozzle maps and offsets of the Brakkan and Hollund heads, built from
// their rules.
#include "HeadGeometry.h"

namespace hpedecode {
namespace {

// Fills 160 map entries by one of three rules chosen by `which`; each rule writes all 160 entries,
// so nothing is left over from an earlier head.
void ColourMapEntries(ColourMap which, uint16_t* map) {
  if (which == ColourMap::kLeftToRight) {
    static const int kS[20] = {64, 96, 128, 160, 94, 126, 158, 32, 127, 159, 30, 62, 157, 31, 63, 95, 29, 61, 93, 125};
    for (int g = 0; g < 20; ++g) {
      // Group g's eight entries step down by 4 from kS[g]: group 0 gives 64, 60, ..., 36, and
      // group 7 gives 32 down to 4.
      for (int j = 0; j < 8; ++j) map[8 * g + j] = static_cast<uint16_t>(kS[g] - 4 * j);
    }
  } else if (which == ColourMap::kRightToLeft) {
    static const int kA[8] = {24, 28, 16, 20, 8, 12, 0, 4}, kB[8] = {24, 28, 16, 20, 0, 4, 8, 12};
    static const int kStart[4] = {2, 4, 1, 3};
    // Four blocks of 40 entries each: block b adds 32 k for its five runs to kStart[b]. Even
    // blocks order a run by kA and odd blocks by kB. For example, block 0 with k = 1 and j = 4
    // gives 2 + 32 + 8 = 42.
    for (int b = 0; b < 4; ++b) {
      const int* p = (b % 2 == 0) ? kA : kB;
      for (int k = 0; k < 5; ++k) {
        for (int j = 0; j < 8; ++j) map[40 * b + 8 * k + j] = static_cast<uint16_t>(kStart[b] + 32 * k + p[j]);
      }
    }
  } else {
    static const uint16_t kFirst[80] = {
        124, 98,  91,  65,  60,  34,  27,  1,   81,  71,  50,  40,  17,  7,   155, 129, 56,  46,  23,  13,
        145, 135, 114, 104, 29,  3,   151, 141, 120, 110, 87,  77,  157, 131, 126, 100, 93,  67,  62,  36,
        116, 106, 83,  73,  52,  42,  19,  9,   89,  79,  58,  48,  25,  15,  147, 137, 64,  38,  31,  5,
        153, 143, 122, 112, 21,  11,  159, 133, 128, 102, 95,  69,  149, 139, 118, 108, 85,  75,  54,  44};
    for (int i = 0; i < 80; ++i) {
      map[i] = kFirst[i];
      // The second half pairs each first-half entry with its neighbour of the other parity: 124
      // becomes 123, and 1 becomes 2.
      map[80 + i] = static_cast<uint16_t>(kFirst[i] % 2 == 0 ? kFirst[i] - 1 : kFirst[i] + 1);
    }
  }
}

// Cyan and magenta: 2 at even nozzles, 0 or 1 at odd ones by the nozzle's
// run of 32; yellow one column less at even and one more at odd nozzles.
uint16_t ColourOffset(bool yellow, int i) {
  if (i % 2 == 0) return yellow ? 0 : 2;
  // Odd nozzles alternate by run of 32: nozzle 1 gives 0 (1 when yellow), and nozzle 33 gives 1 (2
  // when yellow).
  const uint16_t odd = (i / 32) % 2 == 0 ? 0 : 1;
  return static_cast<uint16_t>(yellow ? odd + 1 : odd);
}

void MonoOffsets(const int bands[4], uint16_t* offset) {
  static const uint16_t kFirst[4] = {20, 19, 21, 20}, kSecond[4] = {1, 0, 2, 1};
  // The first 320 nozzles cycle through kFirst and the rest through kSecond. Each run of 80 adds
  // half its band, rounded down. For example, nozzle 0 with band 1 gives 20 + 0 + 1 = 21.
  for (int i = 0; i < 640; ++i) {
    int v = i < 320 ? kFirst[i % 4] : kSecond[i % 4];
    const int band = bands[(i / 80) % 4];
    v += band / 2;
    if (band % 2 == 1 && i % 2 == 0) ++v;  // the nozzle takes the half column
    offset[i] = static_cast<uint16_t>(v);
  }
}

void MonoMap(uint8_t pattern, uint16_t* map) {
  static const int kM[16] = {448, 128, 408, 88, 368, 48, 328, 8, 608, 288, 568, 248, 528, 208, 488, 168};
  static const int kD[4] = {0, 1, 6, 7};
  static const int kG01[10] = {0, 28, 16, 4, 32, 20, 8, -4, 24, 12};
  static const int kG23[10] = {0, 28, 16, 4, 32, 20, 8, 36, 24, 12};
  uint16_t plain[640];
  // Quarter q, group g and bit j give kM[j] plus the group's shift, less kD[q]. Only group 7
  // differs between the tables: -4 in quarters 0 and 1, 36 in quarters 2 and 3.
  for (int q = 0; q < 4; ++q) {
    for (int g = 0; g < 10; ++g) {
      for (int j = 0; j < 16; ++j) {
        plain[160 * q + 16 * g + j] = static_cast<uint16_t>(kM[j] + (q < 2 ? kG01[g] : kG23[g]) - kD[q]);
      }
    }
  }
  for (int i = 0; i < 640; ++i) map[i] = plain[i];
  static const int kRunOfField[4] = {4, 0, 12, 8};
  // Each nonzero two-bit field of `pattern` swaps one run of four bits in every group between
  // quarters 0 and 1, and between quarters 2 and 3. Every swap reads from `plain`, so the fields
  // neither depend on their order nor undo one another. For example, 0xF0 sets fields 2 and 3,
  // which swap bits 12 to 15 and 8 to 11.
  for (int field = 0; field < 4; ++field) {
    if (((pattern >> (2 * field)) & 3) == 0) continue;
    for (int g = 0; g < 10; ++g) {
      for (int r = 0; r < 4; ++r) {
        const int k = 16 * g + kRunOfField[field] + r;
        map[k] = plain[k + 160];
        map[k + 160] = plain[k];
        map[k + 320] = plain[k + 480];
        map[k + 480] = plain[k + 320];
      }
    }
  }
}

}  // namespace

void BuildColourHead(HeadKind kind, ColourMap map, HeadGeometry& out) {
  out.kind = kind;
  out.nozzles = 160;
  out.headSize = 160;
  out.firegroupBytes = 20;
  out.columnsPerFiregroup = 1;
  ColourMapEntries(map, out.map);
  // The photo head's banks are cyan, yellow and magenta.
  const bool yellowBank[3] = {false, kind == HeadKind::kPhoto, kind != HeadKind::kPhoto};
  for (int b = 0; b < 3; ++b) {
    for (int i = 0; i < 160; ++i) out.offset[b][i] = ColourOffset(yellowBank[b], i);
  }
}

void BuildHollundHead(HeadKind kind, HeadGeometry& out) {
  out.kind = kind;
  out.nozzles = 320;
  out.headSize = kind == HeadKind::kMono ? 320 : 312;
  out.firegroupBytes = 40;
  out.columnsPerFiregroup = 1;
  out.offsetResolution = 1200;
  // Fire group g of a bank fires every 20th nozzle from ((3 g) mod 20) + 1,
  // its sixteen bits in the row order below.
  static const int kRow[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
  for (int g = 0; g < 20; ++g) {
    // For example, g = 1 and j = 0 give 3 + 1 + 20 * 7 = 144, while g = 7 starts again at 21 mod
    // 20 + 1 = 2.
    for (int j = 0; j < 16; ++j) out.map[16 * g + j] = static_cast<uint16_t>((3 * g) % 20 + 1 + 20 * kRow[j]);
  }
  for (auto& bank : out.offset) {
    for (uint16_t& o : bank) o = 0;
  }
  // Only the black head's first column sits off its column.
  if (kind == HeadKind::kMono) {
    for (int i = 0; i < 320; ++i) out.offset[0][i] = 27;
  }
}

void BuildMonoHead(char family, uint32_t skew, HeadGeometry& out) {
  out.kind = HeadKind::kMono;
  out.nozzles = 640;
  out.headSize = 320;
  out.firegroupBytes = 80;
  out.columnsPerFiregroup = 2;
  int bands[4] = {0, 0, 0, 0};
  uint8_t pattern = 0;
  auto set = [&](int b0, int b1, int b2, int b3, uint8_t p) {
    bands[0] = b0, bands[1] = b1, bands[2] = b2, bands[3] = b3;
    pattern = p;
  };
  // Skews that match no case keep all bands at 0 and pattern 0, which gives the plain map and
  // unshifted offsets. For family 'm' these are skews 5 to 11; for the others, 6 to 10 and above
  // 16.
  if (family == 'm') {
    if (skew <= 4) set(2, 2, 1, 1, 0xF0);
    else if (skew >= 12) set(0, 0, 1, 1, 0xF0);
  } else if (skew <= 2) {
    set(2, 1, 1, 0, 0x3C);
  } else if (skew <= 5) {
    set(1, 1, 0, 0, 0x0F);
  } else if (skew >= 11 && skew <= 13) {
    set(0, 0, 1, 1, 0xF0);
  } else if (skew >= 14 && skew <= 16) {
    set(0, 1, 1, 2, 0x3C);
  }
  MonoOffsets(bands, out.offset[0]);
  MonoMap(pattern, out.map);
}

}  // namespace hpedecode
