// Types shared by the colour-table reader, the input rasters and the
// converters: the algorithm letter of a bin and the ink-set letter of a
// colour table. Both are letters stored in the file and travel as 32-bit
// integers.
#pragma once

#include <cstdint>

#include "engine/core/status/HPETypes.h"

// Layout of a bin's bytes, by its letter (ReadLUT::GetInfo with key "H").
// The letters name their grid and plane count; a letter outside this list
// has no layout.
enum tagColorAlgorithmType : std::int32_t {
    CAT_1D_256x1 = 'A',
    CAT_1D_256x3 = 'C',
    CAT_1D_256x4 = 'D',
    CAT_1D_256x6 = 'E',
    CAT_1D_256x7 = 'F',
    CAT_1D_256x9 = 'G',
    CAT_17x1 = 'O',  // planes of 17 bytes: read but not converted
    CAT_17x4 = 'P',
    CAT_17x6 = 'Q',
    CAT_17x7 = 'R',
    CAT_17x9 = 'S',
    CAT_3D_17x1 = 'T',
    CAT_3D_17x3 = 'U',
    CAT_3D_17x4 = 'V',
    CAT_3D_17x6 = 'W',
    CAT_3D_17x7 = 'X',
    CAT_3D_17x9 = 'Y',
    CAT_9x3 = 'a',  // planes of 729 bytes: read but not converted
    CAT_9x4 = 'b',
    CAT_9x6 = 'c',
    CAT_9x7 = 'd',
    CAT_9x9 = 'e',
};

// Ink-set letter of a colour table ("A" to "D", "F" to "I", "b", "c"; "*"
// when none was chosen). The value is the letter itself.
enum tagColorCartridgeSetType : std::int32_t {
    CCS_NOT_SET = '*',
};

// The print-mode id ("CMYKBinaryDescriptor"), a signed 32-bit value; the
// colour code takes it as a plain number.
typedef std::int32_t ColorTableDescriptor;
