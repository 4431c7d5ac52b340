// Bin expansion: delta curves, the plain form and the row code. See
// Compression.h and TableRowCode.h.
#include "engine/image/colortable/Compression.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/image/colortable/TableRowCode.h"

using namespace vsd::colortable;

namespace {

// Operand bytes that follow an opcode (and its count byte); -1 for a byte
// that is no opcode.
int OperandBytes(unsigned op) {
    // The high nibble is a width and the low nibble a kind. For example, 0x32 has width 3 and kind
    // 2, so it takes 1 + 6 + 2 = 9 operand bytes.
    if (op == 0x00) return 0;
    if (op == 0x01) return 1;
    if (op == 0x80) return 17;
    if (op == 0x72) return 16;
    unsigned width = op >> 4;
    unsigned kind = op & 0x0F;
    // Kinds 0 and 1 take a base byte plus 16 deltas of width bits each, which is 2·width bytes.
    if (width >= 1 && width <= 7 && kind <= 1) return 1 + 2 * static_cast<int>(width);
    // Kind 2 adds two sign bytes, one bit per delta.
    if (width >= 1 && width <= 6 && kind == 2) return 1 + 2 * static_cast<int>(width) + 2;
    return -1;
}

// The 16 deltas of a row, packed with the given width (1 to 7).
void UnpackDeltas(unsigned width, const std::uint8_t* b, unsigned d[16]) {
    // Widths 1, 2 and 4 pack the deltas high bits first. The other widths put the low bits of each
    // delta in the low bits of consecutive bytes and gather the remaining deltas from the spare
    // high bits.
    switch (width) {
        case 1:
            for (unsigned k = 0; k < 2; ++k)
                for (unsigned j = 0; j < 8; ++j) d[8 * k + j] = (b[k] >> (7 - j)) & 1u;
            break;
        case 2:
            for (unsigned k = 0; k < 4; ++k)
                for (unsigned j = 0; j < 4; ++j) d[4 * k + j] = (b[k] >> (6 - 2 * j)) & 3u;
            break;
        // Bits 0 to 2 of bytes 0 to 5 give deltas 0 to 5, and bits 3 to 5 give deltas 6 to 11.
        // Deltas 12 to 14 take bits 6 and 7 of an even byte plus bit 6 of the next byte, and delta
        // 15 takes bit 7 of bytes 1, 3 and 5.
        case 3:
            for (unsigned k = 0; k < 6; ++k) {
                d[k] = b[k] & 7u;
                d[6 + k] = (b[k] >> 3) & 7u;
            }
            for (unsigned k = 0; k < 3; ++k)
                d[12 + k] = ((b[2 * k] >> 6) & 3u) << 1 | ((b[2 * k + 1] >> 6) & 1u);
            d[15] = (b[1] >> 7) << 2 | (b[3] >> 7) << 1 | (b[5] >> 7);
            break;
        case 4:
            for (unsigned k = 0; k < 8; ++k) {
                d[2 * k] = b[k] >> 4;
                d[2 * k + 1] = b[k] & 15u;
            }
            break;
        // Deltas 10 to 14 take the top three bits of an even byte and bits 5 to 6 of the next
        // byte. Delta 15 collects bit 7 of the five odd bytes.
        case 5:
            for (unsigned k = 0; k < 10; ++k) d[k] = b[k] & 31u;
            for (unsigned k = 0; k < 5; ++k)
                d[10 + k] = ((b[2 * k] >> 5) & 7u) << 2 | ((b[2 * k + 1] >> 5) & 3u);
            d[15] = 0;
            for (unsigned k = 0; k < 5; ++k) d[15] = d[15] << 1 | (b[2 * k + 1] >> 7);
            break;
        case 6:
            for (unsigned k = 0; k < 12; ++k) d[k] = b[k] & 63u;
            for (unsigned k = 0; k < 4; ++k)
                d[12 + k] = (b[3 * k] >> 6) << 4 | (b[3 * k + 1] >> 6) << 2 | (b[3 * k + 2] >> 6);
            break;
        // Each of the last two deltas collects bit 7 of seven bytes, with the first byte supplying
        // the highest bit.
        default:  // 7
            for (unsigned k = 0; k < 14; ++k) d[k] = b[k] & 127u;
            d[14] = 0;
            d[15] = 0;
            for (unsigned k = 0; k < 7; ++k) {
                d[14] = d[14] << 1 | (b[k] >> 7);
                d[15] = d[15] << 1 | (b[7 + k] >> 7);
            }
            break;
    }
}

// One row from its operands (the opcode byte and count already taken).
void DecodeRow(unsigned op, const std::uint8_t* a, std::uint8_t* out) {
    if (op == 0x00) {
        std::memset(out, 0, kRowBytes);
    } else if (op == 0x01) {
        std::memset(out, a[0], kRowBytes);
    } else if (op == 0x80) {
        std::memcpy(out, a, kRowBytes);
    } else if (op == 0x72) {
        // This opcode adds a 7-bit offset to the base for each of the 17 outputs. The 15 low-bit
        // fields come first, and the two collected top-bit fields fill bytes 15 and 16. Sums wrap
        // modulo 256.
        const unsigned base = a[0];
        const std::uint8_t* b = a + 1;
        unsigned hi0 = 0;
        unsigned hi1 = 0;
        for (unsigned k = 0; k < 7; ++k) {
            hi0 = hi0 << 1 | (b[k] >> 7);
            hi1 = hi1 << 1 | (b[7 + k] >> 7);
        }
        for (unsigned k = 0; k < 15; ++k) out[k] = static_cast<std::uint8_t>(base + (b[k] & 127u));
        out[15] = static_cast<std::uint8_t>(base + hi0);
        out[16] = static_cast<std::uint8_t>(base + hi1);
    } else {
        const unsigned width = op >> 4;
        const unsigned kind = op & 0x0F;
        unsigned d[16];
        UnpackDeltas(width, a + 1, d);
        unsigned signs = 0;
        if (kind == 2) {
            const std::uint8_t* s = a + 1 + 2 * width;
            signs = static_cast<unsigned>(s[0]) << 8 | s[1];
        }
        // Byte 0 is the base, and each delta moves from the previous value. For example, base 5
        // under kind 1 with a first delta of 7 gives 5 − 7, which wraps to 254.
        unsigned v = a[0];
        out[0] = static_cast<std::uint8_t>(v);
        for (unsigned i = 0; i < 16; ++i) {
            // Kind 0 adds every delta and kind 1 subtracts every delta. Kind 2 adds only where the
            // delta's sign bit is set, with delta 0 at bit 15.
            bool add = kind == 0 || (kind == 2 && ((signs >> (15 - i)) & 1u));
            v = add ? v + d[i] : v - d[i];
            out[i + 1] = static_cast<std::uint8_t>(v);
        }
    }
}

}  // namespace

// Reorders one 17×17×17 plane by code 1 to 3; any other code leaves the plane as it is.
void Compression::PermutePlane(unsigned char* plane, int code) {
    if (plane == nullptr || code < 1 || code > 3) {
        return;
    }
    // Each exchange is a set of disjoint swaps, so it runs in place.
    for (std::uint32_t x = 0; x < 17; ++x)
        for (std::uint32_t y = 0; y < 17; ++y)
            for (std::uint32_t z = 0; z < 17; ++z) {
                std::uint32_t here = x * 289 + y * 17 + z;
                std::uint32_t there = PlaneSourceIndex(x, y, z, code);
                // Swapping only when the partner index is larger exchanges each pair once and
                // skips bytes that stay in place.
                if (there > here) std::swap(plane[here], plane[there]);
            }
}

// Expands a block in place. The stored bytes occupy the block's tail and the output grows from its
// start. The result is the number of bytes produced, or 0 on failure.
int Decompress::deCompressTable(unsigned char* block, int expandedSize, int storedSize) {
    if (block == nullptr || expandedSize <= 0 || storedSize <= 0 || storedSize > expandedSize) {
        return 0;
    }
    const std::uint32_t E = static_cast<std::uint32_t>(expandedSize);
    const std::uint32_t S = static_cast<std::uint32_t>(storedSize);
    std::uint8_t* stored = block + (E - S);

    if (S == kDeltaCurveBytes) {
        // The curve needs 256 bytes; a smaller block cannot take it. Output
        // byte i never reaches the stored byte that a later nibble needs.
        if (E < 256) return 0;
        std::uint8_t v = 0;
        for (std::uint32_t i = 0; i < 256; ++i) {
            // Two values come from each stored byte, high nibble first, and each adds to the
            // running value. For example, the bytes 0x12 0x30 give 1, 3, 6, 6.
            std::uint8_t byte = stored[i >> 1];
            std::uint8_t nib = (i & 1) ? (byte & 15u) : (byte >> 4);
            v = static_cast<std::uint8_t>(i == 0 ? nib : v + nib);
            block[i] = v;
        }
        return 256;
    }
    // A plain curve needs no expansion, and its length is reported as 256.
    if (S == kPlainCurveBytes) {
        return 256;
    }

    // Row code.
    if (S < kWindowBytes) return 0;
    ScrambleRowCode(stored, S);
    // Byte 4 counts the per-plane codes that follow. Every plane the expanded size spans, the last
    // partial one included, must have a code.
    const std::uint32_t planeCodes = stored[4];
    const std::uint32_t planes = (E + kPlaneBytes - 1) / kPlaneBytes;
    if (planeCodes > kMaxPlaneCodes || planeCodes < planes || S <= 5 + planeCodes) return 0;
    std::uint8_t codes[kMaxPlaneCodes];
    // The codes are copied out because the output may later overwrite them.
    std::memcpy(codes, stored + 5, planeCodes);

    // Caps the row count so that no row is written past the block.
    const std::uint32_t maxRows = E / kRowBytes;
    // The window holds stored bytes [base, base + 32); the output may
    // overwrite stored bytes once they are in the window.
    std::uint8_t window[kWindowBytes];
    std::uint32_t base = 0;
    std::uint32_t loadedEnd = kWindowBytes;
    std::memcpy(window, stored, kWindowBytes);

    std::uint32_t pos = 5 + planeCodes;
    std::uint32_t rows = 0;
    std::uint32_t pending = 0;
    unsigned op = 0;
    while (pos < S || pending > 0) {
        // Slide the window to the row's first byte and load what is new.
        std::uint32_t shift = pos - base;
        if (shift > 0) {
            // Bytes already in the window are shifted down rather than reloaded, since their
            // stored copies may have been overwritten.
            std::uint32_t keep = loadedEnd - pos;
            std::memmove(window, window + shift, keep);
            base = pos;
            std::uint32_t want = pos + kWindowBytes < S ? pos + kWindowBytes : S;
            if (want > loadedEnd) {
                std::memcpy(window + keep, stored + loadedEnd, want - loadedEnd);
                loadedEnd = want;
            }
        }
        std::uint32_t at = 0;  // read position inside the window
        // A repeated row reuses the previous opcode, but its own operands still follow; a repeated
        // 0x00 consumes no bytes.
        if (pending > 0) {
            --pending;
        } else {
            unsigned byte = window[at++];
            // Bits 2 and 3 of the opcode byte are a repeat count. For example, 0x15 gives opcode
            // 0x11 with one extra row, and a count of 3 means the next byte holds the count.
            op = byte & ~0x0Cu;
            pending = (byte >> 2) & 3u;
            if (pending == 3) {
                if (pos + at >= S) return 0;
                pending = window[at++];
            }
        }
        int operands = OperandBytes(op);
        std::uint32_t need = at + static_cast<std::uint32_t>(operands > 0 ? operands : 0);
        if (pos + need > S) return 0;
        if (rows >= maxRows) return 0;
        // A byte that is no opcode consumes only itself and leaves its row unwritten.
        if (operands >= 0) {
            DecodeRow(op, window + at, block + rows * kRowBytes);
        }
        pos += need;
        // A plane is permuted as soon as its last row is written, using that plane's code.
        if (rows % kPlaneRows == kPlaneRows - 1) {
            std::uint32_t p = rows / kPlaneRows;
            PermutePlane(block + p * kPlaneBytes, codes[p]);
        }
        ++rows;
    }
    // Rows can stop short of the expanded size, so the result may be smaller than expandedSize.
    return static_cast<int>(rows * kRowBytes);
}
