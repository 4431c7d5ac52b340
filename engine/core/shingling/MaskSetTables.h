// The mask-set tables of the mask-set shinglers (Shingle12To48,
// Shingle24To48): one table per ink, exported with C linkage from the engine
// core library so that other plug-ins can read the same masks. The tables
// are the same in every family.
//
// 12To48 tables: 4 sets x 16 swath rows x 8 line pairs (512 bytes); every
// row holds each single-bit mask once, and row r of set s is row
// (r + 10 s) mod 16 of set 0, so the sets are the same pattern started at
// different swaths.
// 24To48 tables: 2 sets x 16 swath rows x 4 line pairs (128 bytes); the
// magenta table is the cyan table with its two sets exchanged.
#pragma once

#include "framework/base/Types.h"

extern "C" {
extern const VCOM::ByteType CyanMaskSets_12To48[512];
extern const VCOM::ByteType MagentaMaskSets_12To48[512];
extern const VCOM::ByteType YellowMaskSets_12To48[512];
extern const VCOM::ByteType CyanMaskSets_24To48[128];
extern const VCOM::ByteType MagentaMaskSets_24To48[128];
extern const VCOM::ByteType YellowMaskSets_24To48[128];
}
