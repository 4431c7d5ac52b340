// What the command stream does not carry about the print heads of families
// q, u and m (Brakkan heads) and of family r (Hollund heads), and the
// decoder needs to place a swath's bits on the page:
// which nozzle each bit of a fire group fires (the nozzle maps), how far
// each nozzle sits from its column (the horizontal offsets, which the
// engine cancels by shifting the nozzle's data the other way), and the
// black head's skew corrections. Every table is built here from the rules
// that define the heads, not taken from the engine.
#pragma once

#include <cstdint>

namespace hpedecode {

enum class HeadKind { kColour, kPhoto, kMono };

// Nozzle maps of the colour and photo heads (160 bits a bank).
enum class ColourMap { kLeftToRight, kRightToLeft, kPlain };

struct HeadGeometry {
  HeadKind kind = HeadKind::kColour;
  uint16_t nozzles = 160;      // bits of one fire group of one bank
  uint16_t headSize = 160;     // nozzles per column: a nozzle's row is its number modulo this
  uint8_t firegroupBytes = 20;
  uint8_t columnsPerFiregroup = 1;  // pixel columns between two fire groups (mono: 2)
  uint16_t map[640] = {};           // bit position -> 1-based nozzle number
  uint16_t offset[3][640] = {};     // per bank (black head of family r: per column), 0-based nozzle -> offset
  uint16_t offsetResolution = 600;  // columns per inch of the offsets
};

// The colour head (slot 1) or the photo head (slot 2, banks cyan, yellow,
// magenta) with one of its nozzle maps.
void BuildColourHead(HeadKind kind, ColourMap map, HeadGeometry& out);

// The Hollund heads of family r: the colour head (slot 1), the photo head
// (slot 2) and the black head with its two nozzle columns (slot 2). A bank
// or column has 320 nozzle places fired from one 40-byte fire group; the
// colour banks use their first 312 nozzles, the black columns all 320.
void BuildHollundHead(HeadKind kind, HeadGeometry& out);

// The black head for a skew value (families q and u: the skew classes;
// family m: side 0 for skew 0..4, side 1 for 12 and above, the plain tables
// in between).
void BuildMonoHead(char family, uint32_t skew, HeadGeometry& out);

}  // namespace hpedecode
