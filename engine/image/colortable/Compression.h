// Expansion of stored colour-table bins. A format object reads a compressed
// bin into the tail of a zero-filled block of the expanded size and has
// Decompress expand it in place into the block's start: a 4-bit delta curve
// (128 stored bytes), a plain curve (256) or the scrambled row code of 3D
// tables (any other size; see TableRowCode.h for the shared constants).
//
// Stored bins come from a file and are checked while they are expanded: a
// row code with fewer than 32 stored bytes, more than 27 plane codes, fewer
// plane codes than the block has planes, rows that read past the stored
// bytes or more rows than the block holds is refused (result 0), and
// nothing is ever written outside the block.
#pragma once

class Compression {
public:
    // Exchanges two axes of one 17 x 17 x 17 plane in place: code 1 the two
    // slower axes, 2 the slowest and the fastest, 3 the two faster ones; any
    // other code leaves the plane as it is.
    void PermutePlane(unsigned char* plane, int code);
};

class Decompress : public Compression {
public:
    // Expands the last storedSize bytes of the block (of expandedSize bytes)
    // into its start. Returns the bytes produced: 256 for the delta and the
    // plain curve, 17 per row for the row code; 0 for a stream that is
    // refused (see above), a delta curve that does not fit the block, or a
    // row code without rows.
    int deCompressTable(unsigned char* block, int expandedSize, int storedSize);
};
