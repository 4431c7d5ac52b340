// Colour-table writer; see ColorTableWriter.h.
#include "tools/make-colortable/ColorTableWriter.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/image/colortable/TableRowCode.h"
#include "tools/common/OutputFile.h"

namespace vsd::colortable {

namespace {

// Callers may pass a null error pointer, and the message is then dropped. A non-null target is
// overwritten, not appended to.
void Fail(std::string* error, const std::string& text) {
    if (error != nullptr) *error = text;
}

// Writes the low 16 bits least-significant byte first into bytes that must already exist, since it
// indexes rather than appends: 0x1234 becomes 34 12.
void PutLe16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    v[at] = static_cast<std::uint8_t>(x);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}

// Same as PutLe16 for 32 bits: at and the three bytes after it must already be in range.
void PutLe32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<std::uint8_t>(x >> (8 * i));
}

// Grows the vector by four bytes, low byte first, so header fields can be built in order.
void AppendLe32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

// ---- Row code --------------------------------------------------------------

// One coded row: the opcode (repeat bits clear) and its operand bytes.
struct Row {
    // The opcodes set here keep bits 2 and 3 clear (0x00, 0x01, 0xW0 to 0xW2, 0x72, 0x80) because
    // Assemble ORs the repeat count into those bits.
    std::uint8_t op;
    // Number of operand bytes actually used, from 0 for an all-zero row to 17 for a literal one.
    // Assemble copies exactly this many.
    std::uint8_t count;
    // Large enough for a literal row of 17 values, the longest coding.
    std::uint8_t operands[17];
};

// Packs 16 values of the width into bytes, the inverse of the decoder's
// unpacking table.
void PackDeltas(unsigned width, const unsigned d[16], std::uint8_t* b) {
    // The 16 values fill exactly 16 times width bits, that is 2 times width bytes, and every case
    // below ORs bits in, so those bytes are cleared first. Each value must be below 2 to the
    // width: the low fields are not masked, and a larger value would spill into its neighbours'
    // bits.
    std::memset(b, 0, 2 * width);
    switch (width) {
        case 1:
            // Most significant bit first: value 0 lands in bit 7 of byte 0, and value 8 in bit 7
            // of byte 1.
            for (unsigned i = 0; i < 16; ++i) b[i / 8] |= static_cast<std::uint8_t>(d[i] << (7 - i % 8));
            break;
        case 2:
            for (unsigned i = 0; i < 16; ++i) b[i / 4] |= static_cast<std::uint8_t>(d[i] << (6 - 2 * (i % 4)));
            break;
        case 3:
            // The first 12 values fill the low six bits of bytes 0 to 5, with value k in bits 0-2
            // and value 6+k in bits 3-5. The last four are split over the free top bits below.
            for (unsigned k = 0; k < 6; ++k) b[k] = static_cast<std::uint8_t>(d[k] | d[6 + k] << 3);
            for (unsigned k = 0; k < 3; ++k) {
                // Values 12 to 14 each take bit 6 of a byte pair: their two high bits go in the
                // even byte and their low bit in the odd one.
                b[2 * k] |= static_cast<std::uint8_t>((d[12 + k] >> 1) << 6);
                b[2 * k + 1] |= static_cast<std::uint8_t>((d[12 + k] & 1) << 6);
            }
            // Value 15's three bits go one each, high bit first, into bit 7 of bytes 1, 3 and 5.
            b[1] |= static_cast<std::uint8_t>(((d[15] >> 2) & 1) << 7);
            b[3] |= static_cast<std::uint8_t>(((d[15] >> 1) & 1) << 7);
            b[5] |= static_cast<std::uint8_t>((d[15] & 1) << 7);
            break;
        case 4:
            // Two values per byte, the earlier one in the high nibble: 3 and 10 give 0x3A.
            for (unsigned k = 0; k < 8; ++k) b[k] = static_cast<std::uint8_t>(d[2 * k] << 4 | d[2 * k + 1]);
            break;
        case 5:
            // Values 0 to 9 take bits 0-4 of bytes 0 to 9. Each of values 10 to 14 puts its top
            // three bits in bits 5-7 of an even byte and its low two in bits 5-6 of the next byte.
            // Bit 7 of that next byte carries one bit of value 15, high bit first.
            for (unsigned k = 0; k < 10; ++k) b[k] = static_cast<std::uint8_t>(d[k]);
            for (unsigned k = 0; k < 5; ++k) {
                b[2 * k] |= static_cast<std::uint8_t>((d[10 + k] >> 2) << 5);
                b[2 * k + 1] |= static_cast<std::uint8_t>((d[10 + k] & 3) << 5);
                b[2 * k + 1] |= static_cast<std::uint8_t>(((d[15] >> (4 - k)) & 1) << 7);
            }
            break;
        case 6:
            // Values 0 to 11 take the low six bits of bytes 0 to 11. Each of values 12 to 15
            // spreads its six bits, two at a time from the top, over bits 6-7 of three consecutive
            // bytes.
            for (unsigned k = 0; k < 12; ++k) b[k] = static_cast<std::uint8_t>(d[k]);
            for (unsigned k = 0; k < 4; ++k) {
                b[3 * k] |= static_cast<std::uint8_t>((d[12 + k] >> 4) << 6);
                b[3 * k + 1] |= static_cast<std::uint8_t>(((d[12 + k] >> 2) & 3) << 6);
                b[3 * k + 2] |= static_cast<std::uint8_t>((d[12 + k] & 3) << 6);
            }
            break;
        default:
            // Width 7, the only wider width CodeRow produces: values 0 to 13 take the low seven
            // bits of bytes 0 to 13. Values 14 and 15 give one bit each, high bit first, to bit 7
            // of bytes 0 to 6 and of bytes 7 to 13.
            for (unsigned k = 0; k < 14; ++k) b[k] = static_cast<std::uint8_t>(d[k]);
            for (unsigned k = 0; k < 7; ++k) {
                b[k] |= static_cast<std::uint8_t>(((d[14] >> (6 - k)) & 1) << 7);
                b[7 + k] |= static_cast<std::uint8_t>(((d[15] >> (6 - k)) & 1) << 7);
            }
            break;
    }
}

// The shortest coding of one row; literal rows when forced.
Row CodeRow(const std::uint8_t* v, bool literal) {
    // Value-initialised, so an all-zero row returns with count 0 and no operands.
    Row row{};
    if (!literal) {
        bool allZero = true;
        bool allSame = true;
        // v must point at 17 bytes. These two flags pick the one-byte codings before any step is
        // worked out.
        for (unsigned i = 0; i < 17; ++i) {
            allZero = allZero && v[i] == 0;
            allSame = allSame && v[i] == v[0];
        }
        if (allZero) {
            row.op = 0x00;
            return row;
        }
        if (allSame) {
            row.op = 0x01;
            row.count = 1;
            row.operands[0] = v[0];
            return row;
        }
        unsigned up[16];
        unsigned down[16];
        unsigned upMax = 0;
        unsigned downMax = 0;
        unsigned mixMax = 0;
        for (unsigned i = 0; i < 16; ++i) {
            // Differences wrap modulo 256, so a falling step has a large up value and a small down
            // value: 10 then 7 gives up 253 and down 3. Mixed coding keeps the smaller of the two
            // for each step and records the direction separately.
            up[i] = static_cast<std::uint8_t>(v[i + 1] - v[i]);
            down[i] = static_cast<std::uint8_t>(v[i] - v[i + 1]);
            upMax = std::max(upMax, up[i]);
            downMax = std::max(downMax, down[i]);
            mixMax = std::max(mixMax, std::min(up[i], down[i]));
        }
        // Returns the smallest bit count w of at least 1 for which 2 to the w exceeds m: m of 0 or
        // 1 gives 1, m of 3 gives 2, and m of 4 gives 3.
        auto widthOf = [](unsigned m) {
            unsigned w = 1;
            while ((1u << w) <= m) ++w;
            return w;
        };
        // Candidates by operand bytes: 0xW0 / 0xW1 take 1 + 2W, 0xW2 takes
        // 1 + 2W + 2 (W up to 6), 0x72 (offsets) 16.
        unsigned best = 17;
        // A width of 8 or more cannot be coded, and the checks below drop such a candidate.
        const unsigned wUp = widthOf(upMax);
        const unsigned wDown = widthOf(downMax);
        const unsigned wMix = widthOf(mixMax);
        int choice = 0;  // 0 literal, 1 up, 2 down, 3 mixed, 4 offsets
        // Each test needs strictly fewer bytes than the best so far. On a tie, up therefore beats
        // down, down beats mixed, and a literal row stays when nothing is shorter. Example: upMax
        // 5 gives width 3, 7 operand bytes and op 0x30.
        if (wUp <= 7 && 1 + 2 * wUp < best) { best = 1 + 2 * wUp; choice = 1; }
        if (wDown <= 7 && 1 + 2 * wDown < best) { best = 1 + 2 * wDown; choice = 2; }
        // Mixed coding is capped at width 6, so its opcode never reaches 0x72, which the offsets
        // coding uses.
        if (wMix <= 6 && 3 + 2 * wMix < best) { best = 3 + 2 * wMix; choice = 3; }
        const std::uint8_t lo = *std::min_element(v, v + 17);
        const std::uint8_t hi = *std::max_element(v, v + 17);
        // The delta codings cost at most 15 bytes, so offsets win only when none of them fits. The
        // 127 bound keeps every offset within seven bits.
        if (hi - lo <= 127 && 16 < best) { best = 16; choice = 4; }
        if (choice == 1 || choice == 2 || choice == 3) {
            const unsigned w = choice == 1 ? wUp : choice == 2 ? wDown : wMix;
            unsigned d[16];
            unsigned signs = 0;
            for (unsigned i = 0; i < 16; ++i) {
                if (choice == 1) d[i] = up[i];
                else if (choice == 2) d[i] = down[i];
                else if (up[i] <= down[i]) { d[i] = up[i]; signs |= 1u << (15 - i); }
                else d[i] = down[i];
            }
            // The width goes in the high nibble and the kind in the low one: up 0, down 1, mixed
            // 2.
            row.op = static_cast<std::uint8_t>(w << 4 | (choice - 1));
            // The first value is stored plainly, and the 16 steps rebuild the rest from it.
            row.operands[0] = v[0];
            PackDeltas(w, d, row.operands + 1);
            if (choice == 3) {
                // The sign word follows the 2 times width delta bytes, high byte first.
                row.operands[1 + 2 * w] = static_cast<std::uint8_t>(signs >> 8);
                row.operands[2 + 2 * w] = static_cast<std::uint8_t>(signs);
            }
            row.count = static_cast<std::uint8_t>(best);
            return row;
        }
        if (choice == 4) {
            row.op = 0x72;
            row.count = 16;
            row.operands[0] = lo;
            // The operands are the minimum, then the offsets of values 0 to 14 in the low seven
            // bits of 15 bytes. The last two offsets, seven bits each, are spread high bit first
            // over bit 7 of those bytes: value 15 over the first seven bytes and value 16 over the
            // next seven.
            unsigned hi0 = static_cast<unsigned>(v[15] - lo);
            unsigned hi1 = static_cast<unsigned>(v[16] - lo);
            for (unsigned k = 0; k < 15; ++k) row.operands[1 + k] = static_cast<std::uint8_t>(v[k] - lo);
            for (unsigned k = 0; k < 7; ++k) {
                row.operands[1 + k] |= static_cast<std::uint8_t>(((hi0 >> (6 - k)) & 1) << 7);
                row.operands[8 + k] |= static_cast<std::uint8_t>(((hi1 >> (6 - k)) & 1) << 7);
            }
            return row;
        }
    }
    // Reached when a literal row is forced or when no coding is shorter than the 17 raw values.
    row.op = 0x80;
    row.count = 17;
    std::memcpy(row.operands, v, 17);
    return row;
}

// Header and rows grouped by repeats, not yet scrambled. starts receives the
// stored offset of every row's first byte.
std::vector<std::uint8_t> Assemble(const std::vector<Row>& rows, const std::vector<std::uint8_t>& codes,
                                   std::uint32_t expandedSize, std::vector<std::uint32_t>* starts) {
    // Header: the expanded size as 32-bit little-endian, the plane count in one byte, then one
    // axis-exchange code per plane.
    std::vector<std::uint8_t> out(5, 0);
    PutLe32(out, 0, expandedSize);
    out[4] = static_cast<std::uint8_t>(codes.size());
    out.insert(out.end(), codes.begin(), codes.end());
    starts->clear();
    std::size_t i = 0;
    while (i < rows.size()) {
        std::size_t k = 1;
        while (i + k < rows.size() && k < 256 && rows[i + k].op == rows[i].op) ++k;
        // The first row of a run starts at its opcode byte and later rows start at their operand
        // bytes. Rows with no operands share a start.
        starts->push_back(static_cast<std::uint32_t>(out.size()));
        // Runs of 1 to 3 rows put their length minus one in bits 2-3. Longer runs set both bits
        // and add a count byte: five rows of 0x30 give 0x3C, then 0x04, then 35 operand bytes.
        if (k <= 3) {
            out.push_back(static_cast<std::uint8_t>(rows[i].op | (k - 1) << 2));
        } else {
            out.push_back(static_cast<std::uint8_t>(rows[i].op | 0x0C));
            out.push_back(static_cast<std::uint8_t>(k - 1));
        }
        for (std::size_t j = 0; j < k; ++j) {
            if (j > 0) starts->push_back(static_cast<std::uint32_t>(out.size()));
            out.insert(out.end(), rows[i + j].operands, rows[i + j].operands + rows[i + j].count);
        }
        i += k;
    }
    return out;
}

// The decoder's in-place rule: before row r it loads the stored bytes up to
// 31 past the row's first byte; the 17 r output bytes written by then must
// not reach any of the bytes it loads for the first time.
bool MeetsInPlaceRule(const std::vector<std::uint32_t>& starts, std::uint32_t stored, std::uint32_t expanded) {
    // The window before the first row is loaded up front. loadedEnd is one past the last stored
    // byte loaded so far.
    std::uint32_t loadedEnd = std::min<std::uint32_t>(kWindowBytes, stored);
    for (std::size_t r = 0; r < starts.size(); ++r) {
        // Only a row whose window reaches new stored bytes adds a check, because rows that stay
        // inside bytes already loaded cannot clash.
        const std::uint32_t want = std::min<std::uint32_t>(starts[r] + kWindowBytes, stored);
        if (want > loadedEnd) {
            // The bound places the stored bytes at the end of the expanded buffer, at offset
            // expanded minus stored, so the first newly loaded byte sits at that offset plus
            // loadedEnd. With 4913 expanded, 3000 stored and loadedEnd 100, row 120 has written
            // 2040 bytes, past 2013, so the rule fails. The caller keeps stored below expanded,
            // and the 64-bit product cannot wrap.
            if (static_cast<std::uint64_t>(r) * kRowBytes > expanded - stored + loadedEnd) return false;
            loadedEnd = want;
        }
    }
    return true;
}

std::vector<Row> CodePlane(const std::uint8_t* plane, int code, std::size_t literalRows, std::size_t* bytes) {
    // Reorders the 17 by 17 by 17 plane through PlaneSourceIndex for this code, so consecutive
    // runs of 17 bytes become the rows coded below.
    std::uint8_t exchanged[kPlaneBytes];
    for (std::uint32_t x = 0; x < 17; ++x)
        for (std::uint32_t y = 0; y < 17; ++y)
            for (std::uint32_t z = 0; z < 17; ++z)
                exchanged[x * 289 + y * 17 + z] = plane[PlaneSourceIndex(x, y, z, code)];
    std::vector<Row> rows;
    rows.reserve(kPlaneRows);
    *bytes = 0;
    // The first literalRows rows are forced literal. The byte count adds one opcode byte per row,
    // so it is at least the size of the assembled rows: Assemble shares one opcode byte, or two
    // for long runs, across a whole run.
    for (std::uint32_t r = 0; r < kPlaneRows; ++r) {
        rows.push_back(CodeRow(exchanged + r * kRowBytes, r < literalRows));
        *bytes += rows.back().count + 1;
    }
    return rows;
}

}  // namespace

std::vector<std::uint8_t> EncodeRowCode(const std::vector<std::uint8_t>& planes, std::string* error) {
    // Accepts 1 to 9 whole planes. On failure the result is empty, which EncodeBin treats as the
    // error signal.
    if (planes.empty() || planes.size() % kPlaneBytes != 0 || planes.size() / kPlaneBytes > 9) {
        Fail(error, "a row-coded bin holds 1 to 9 planes of 4913 bytes");
        return {};
    }
    const std::size_t planeCount = planes.size() / kPlaneBytes;
    const std::uint32_t expanded = static_cast<std::uint32_t>(planes.size());
    // Best axis exchange per plane, by coded size.
    std::vector<std::uint8_t> codes(planeCount, 0);
    // Each plane tries codes 0 to 3 with no forced literal rows and keeps the code with the fewest
    // estimated bytes, the lowest code on a tie.
    for (std::size_t p = 0; p < planeCount; ++p) {
        std::size_t best = SIZE_MAX;
        for (int code = 0; code <= 3; ++code) {
            std::size_t bytes = 0;
            CodePlane(planes.data() + p * kPlaneBytes, code, 0, &bytes);
            if (bytes < best) {
                best = bytes;
                codes[p] = static_cast<std::uint8_t>(code);
            }
        }
    }
    // Stored sizes below 32 and the two curve sizes are not row code: code
    // more rows literally until the size is clear of them.
    for (std::size_t literal = 0; literal <= planeCount * kPlaneRows; ++literal) {
        std::vector<Row> rows;
        for (std::size_t p = 0; p < planeCount; ++p) {
            std::size_t bytes = 0;
            // Forced literal rows are counted across planes in order. With literal equal to
            // kPlaneRows plus 11, plane 0 is wholly literal, plane 1 gets 11 literal rows, and
            // later planes get none.
            std::size_t inPlane = std::min<std::size_t>(kPlaneRows, literal > p * kPlaneRows ? literal - p * kPlaneRows : 0);
            auto planeRows = CodePlane(planes.data() + p * kPlaneBytes, codes[p], inPlane, &bytes);
            rows.insert(rows.end(), planeRows.begin(), planeRows.end());
        }
        std::vector<std::uint32_t> starts;
        std::vector<std::uint8_t> stored = Assemble(rows, codes, expanded, &starts);
        const std::uint32_t size = static_cast<std::uint32_t>(stored.size());
        // These sizes are skipped, and the next pass forces one more row literal.
        if (size < kWindowBytes || size == kDeltaCurveBytes || size == kPlainCurveBytes) continue;
        // This failure ends the search rather than trying more literal rows.
        if (size >= expanded) {
            Fail(error, "the bin's rows take as many bytes as the bin itself (too little to compress)");
            return {};
        }
        if (!MeetsInPlaceRule(starts, size, expanded)) {
            Fail(error, "the bin's rows cannot be expanded in place (too little to compress)");
            return {};
        }
        // Scrambling comes last, after every size and in-place check has been made on the plain
        // bytes.
        ScrambleRowCode(stored.data(), size);
        return stored;
    }
    // Reached only when every count of literal rows gave a skipped size.
    Fail(error, "no row code of the bin has a usable size");
    return {};
}

bool EncodeDeltaCurve(const std::uint8_t* curve, std::vector<std::uint8_t>* stored) {
    // Example: a curve starting 3, 5, 5, 9 gives nibbles 3, 2, 0, 4 and bytes 0x32, 0x04.
    std::uint8_t nib[256];
    nib[0] = curve[0];
    // curve must point at 256 bytes. Steps wrap modulo 256, so any fall in the curve gives 241 or
    // more and is refused, as is a first value above 15.
    for (unsigned i = 1; i < 256; ++i) nib[i] = static_cast<std::uint8_t>(curve[i] - curve[i - 1]);
    for (unsigned i = 0; i < 256; ++i) {
        if (nib[i] > 15) return false;
    }
    // Only reached when every nibble fits. On refusal, stored is left untouched.
    stored->assign(128, 0);
    for (unsigned i = 0; i < 128; ++i) (*stored)[i] = static_cast<std::uint8_t>(nib[2 * i] << 4 | nib[2 * i + 1]);
    return true;
}

unsigned PlanesOfLetter(char letter) {
    // A letter's position within its group gives the plane count: the first letter of each group
    // has 3 planes and the last has 9.
    static const char* const kGroups[4] = {"CDEFG", "OPQRS", "UVWXY", "abcde"};
    static const unsigned kPlanes[5] = {3, 4, 6, 7, 9};
    if (letter == 'A' || letter == 'T') return 1;
    for (const char* g : kGroups) {
        const char* at = std::strchr(g, letter);
        // strchr would match the terminator when searching for '\0', so that letter is excluded
        // here.
        if (letter != '\0' && at != nullptr) return kPlanes[at - g];
    }
    // Any other letter, such as B, H to N or Z, has no planes, and callers treat 0 as unknown.
    return 0;
}

bool IsGridLetter(char letter) {
    return letter == 'T' || (letter >= 'U' && letter <= 'Y');
}

bool IsCurveLetter(char letter) {
    return letter == 'A' || (letter >= 'C' && letter <= 'G');
}

std::uint32_t BinSizeOfLetter(char letter) {
    const unsigned planes = PlanesOfLetter(letter);
    if (planes == 0) return 0;
    // 'T' and U to Y hold whole planes of kPlaneBytes, and these are the bins that get row coded.
    if (IsGridLetter(letter)) return planes * kPlaneBytes;
    // 'A' and C to G hold 256 bytes per plane, so 'E' is 1536 bytes. Only 'A' comes to 256 in all,
    // which EncodeBin relies on.
    if (IsCurveLetter(letter)) return planes * 256;
    if (letter >= 'O' && letter <= 'S') return planes * 17;
    // Only a to e reach here: 'c' has 6 planes, so 4374 bytes.
    return planes * 729;
}

bool EncodeBin(const std::vector<std::uint8_t>& expanded, char letter, std::vector<std::uint8_t>* stored,
               std::string* error) {
    // The size must match the letter exactly: an 'X' bin is 7 planes of kPlaneBytes.
    const std::uint32_t size = BinSizeOfLetter(letter);
    if (size == 0 || expanded.size() != size) {
        Fail(error, std::string("bin size does not fit letter ") + letter);
        return false;
    }
    if (IsGridLetter(letter)) {
        *stored = EncodeRowCode(expanded, error);
        return !stored->empty();
    }
    // A size of 256 means an 'A' curve. If its steps do not fit nibbles, it falls through and is
    // stored plainly.
    if (size == 256 && EncodeDeltaCurve(expanded.data(), stored)) return true;
    if (letter >= 'a' && letter <= 'e') {
        // 729-byte planes are neither whole rows nor a size read plain.
        Fail(error, std::string("bins of letter ") + letter + " have no stored form");
        return false;
    }
    *stored = expanded;  // plain
    return true;
}

std::vector<std::uint8_t> MakeBin(char letter, const PixelFunction& f) {
    const unsigned planes = PlanesOfLetter(letter);
    // The bin is zero-filled at the letter's size. Letters this function does not model (O to S, a
    // to e) therefore come back as zeros, and an unknown letter gives an empty vector.
    std::vector<std::uint8_t> bin(BinSizeOfLetter(letter), 0);
    if (planes == 0) return bin;
    // Nine bytes covers the largest plane count, and f must write the first planes bytes.
    std::uint8_t px[9];
    if (IsGridLetter(letter)) {
        // Maps grid index 0 to 16 onto 255 down to 0: index 8 gives 255 - (2040+8)/16 = 127.
        auto level = [](unsigned i) { return 255 - static_cast<int>((i * 255 + 8) / 16); };
        for (unsigned i = 0; i < 17; ++i)
            for (unsigned j = 0; j < 17; ++j)
                for (unsigned k = 0; k < 17; ++k) {
                    f(level(i), level(j), level(k), planes, px);
                    // Plane-major layout with the first grid index outermost: the byte for (i, j,
                    // k) in plane p sits at p times kPlaneBytes plus 289 i plus 17 j plus k.
                    for (unsigned p = 0; p < planes; ++p) bin[p * kPlaneBytes + i * 289 + j * 17 + k] = px[p];
                }
    } else if (IsCurveLetter(letter)) {
        for (unsigned index = 0; index < 256; ++index) {
            // The one-plane curve is read at 255 - index.
            const int gray = planes == 1 ? 255 - static_cast<int>(index) : static_cast<int>(index);
            f(gray, gray, gray, planes, px);
            // Multi-plane curves sample gray equal to index, and each plane's 256 bytes follow the
            // previous plane's.
            for (unsigned p = 0; p < planes; ++p) bin[p * 256 + index] = px[p];
        }
    }
    return bin;
}

// ---- Format 2 ----------------------------------------------------------------

namespace {
// Entries per dimension, in the order Set takes them: class, media, preference, quality, intent.
constexpr unsigned kF2Sizes[5] = {4, 6, 2, 4, 2};
// 384 entries, one per combination.
constexpr unsigned kF2Entries = 4 * 6 * 2 * 4 * 2;
}  // namespace

// Every entry starts at -1, meaning no bin, which Build writes as 0xFFFFFFFF.
Format2Writer::Format2Writer() : m_entries(kF2Entries, -1) {}

int Format2Writer::AddBin(const std::vector<std::uint8_t>& expanded, char letter) {
    // A refusal here or in EncodeBin leaves the store unchanged, only sets m_error, and returns
    // -1.
    if (letter != 'A' && letter != 'X' && letter != 'Y') {
        m_error = "format 2 holds only bins of letters A, X and Y";
        return -1;
    }
    std::vector<std::uint8_t> stored;
    if (!EncodeBin(expanded, letter, &stored, &m_error)) return -1;
    m_stored.push_back(std::move(stored));
    // The id is the bin's index in insertion order, and Set accepts only ids already returned.
    return static_cast<int>(m_stored.size() - 1);
}

bool Format2Writer::Set(unsigned cls, unsigned media, unsigned preference, unsigned quality, unsigned intent,
                        int id) {
    const unsigned idx[5] = {cls, media, preference, quality, intent};
    unsigned entry = 0;
    // Row-major with intent fastest: entry = (((cls times 6 + media) times 2 + pref) times 4 +
    // quality) times 2 + intent, so (1, 0, 0, 0, 0) is 96. Out-of-range coordinates are refused
    // before anything is written.
    for (unsigned d = 0; d < 5; ++d) {
        if (idx[d] >= kF2Sizes[d]) return false;
        entry = entry * kF2Sizes[d] + idx[d];
    }
    // An id of -1 clears an entry.
    if (id < -1 || id >= static_cast<int>(m_stored.size())) return false;
    m_entries[entry] = id;
    return true;
}

std::vector<std::uint8_t> Format2Writer::Build() const {
    // The header holds the header-size word, the dimension count, the five sizes, then an offset
    // table and a size table of 384 words each: 3096 bytes.
    const std::uint32_t headerSize = 4 * (1 + 5 + 2 * kF2Entries);
    std::vector<std::uint32_t> offsets;
    // Offsets count from the first byte after the header. Bins are laid out in the order added,
    // and several entries may share one bin.
    std::uint32_t at = 0;
    for (const auto& s : m_stored) {
        offsets.push_back(at);
        at += static_cast<std::uint32_t>(s.size());
    }
    std::vector<std::uint8_t> file;
    AppendLe32(file, headerSize);
    AppendLe32(file, 5);
    for (unsigned s : kF2Sizes) AppendLe32(file, s);
    // Unset entries get 0xFFFFFFFF in both tables.
    for (int id : m_entries) AppendLe32(file, id < 0 ? 0xFFFFFFFFu : offsets[id]);
    for (int id : m_entries) AppendLe32(file, id < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(m_stored[id].size()));
    for (const auto& s : m_stored) file.insert(file.end(), s.begin(), s.end());
    return file;
}

// ---- LUT3 --------------------------------------------------------------------

Lut3Writer::Lut3Writer(std::vector<Lut3Dimension> dimensions) : m_dims(std::move(dimensions)) {
    // One entry per combination of values. No dimensions gives one entry, and a dimension with no
    // values gives none.
    std::size_t bins = 1;
    for (const auto& d : m_dims) bins *= d.values.size();
    m_entries.assign(bins, -1);
}

int Lut3Writer::AddBin(const std::vector<std::uint8_t>& expanded, char letter,
                       const std::vector<std::pair<char, char>>& extraPairs) {
    std::vector<std::uint8_t> stored;
    if (!EncodeBin(expanded, letter, &stored, &m_error)) return -1;
    // The first pair is always ('H', letter), and the extras follow in the caller's order. On a
    // refusal above, nothing is stored.
    std::vector<std::pair<char, char>> pairs{{'H', letter}};
    pairs.insert(pairs.end(), extraPairs.begin(), extraPairs.end());
    // expandedSize is the unencoded length, which Build adds to the record header length.
    m_bins.push_back(Bin{std::move(stored), static_cast<std::uint32_t>(expanded.size()), std::move(pairs)});
    return static_cast<int>(m_bins.size() - 1);
}

int Lut3Writer::AddStoredBin(const std::vector<std::uint8_t>& stored, std::uint32_t expandedSize,
                             const std::vector<std::pair<char, char>>& pairs) {
    // Taken as given: neither the stored bytes nor the pairs are checked or encoded here.
    m_bins.push_back(Bin{stored, expandedSize, pairs});
    return static_cast<int>(m_bins.size() - 1);
}

bool Lut3Writer::Set(const std::string& key, int id) {
    // The key holds one letter per dimension, in dimension order. Ids follow the same rule as in
    // Format2Writer::Set.
    if (key.size() != m_dims.size() || id < -1 || id >= static_cast<int>(m_bins.size())) return false;
    std::size_t entry = 0;
    std::size_t stride = 1;
    // Unlike Format 2, the first dimension varies fastest. With the default dimensions (10 ink
    // sets, "NV", "MN"), key "BVN" gives 1 + 1 times 10 + 1 times 20 = 31. A letter repeated in a
    // dimension's values resolves to its first position.
    for (std::size_t d = 0; d < m_dims.size(); ++d) {
        const std::size_t i = m_dims[d].values.find(key[d]);
        if (i == std::string::npos) return false;
        entry += i * stride;
        stride *= m_dims[d].values.size();
    }
    m_entries[entry] = id;
    return true;
}

std::vector<std::uint8_t> Lut3Writer::Build() const {
    const std::size_t D = m_dims.size();
    std::size_t S = 0;
    for (const auto& d : m_dims) S += d.values.size();
    // The header counts and offsets are 16-bit: at most 255 dimensions, 256
    // value letters and 65535 bins.
    if (D > 255 || S > 256 || m_entries.size() >= 65536) {
        m_error = "too many dimensions, values or bins for a LUT3 file";
        return {};
    }
    // The header is a fixed 44 bytes: "LUT3" at 0, then 16-bit fields at 34 to 42 holding the
    // dimension count and the offsets of the four sections. Bytes 4 to 33 stay zero.
    const std::size_t sizesAt = 44;
    const std::size_t typesAt = sizesAt + D;
    const std::size_t valuesAt = typesAt + D;
    const std::size_t tableAt = valuesAt + S;
    // The sections follow the header: one size byte per dimension, one type byte per dimension,
    // all value letters back to back, then 4 bytes per entry. With 3 dimensions and 14 letters,
    // the table starts at 64, and for 40 entries the records start at 224.
    std::vector<std::uint8_t> file(tableAt + 4 * m_entries.size(), 0);
    std::memcpy(file.data(), "LUT3", 4);
    PutLe16(file, 34, static_cast<std::uint32_t>(D));
    PutLe16(file, 36, static_cast<std::uint32_t>(sizesAt));
    PutLe16(file, 38, static_cast<std::uint32_t>(typesAt));
    PutLe16(file, 40, static_cast<std::uint32_t>(valuesAt));
    PutLe16(file, 42, static_cast<std::uint32_t>(tableAt));
    std::size_t v = valuesAt;
    for (std::size_t d = 0; d < D; ++d) {
        file[sizesAt + d] = static_cast<std::uint8_t>(m_dims[d].values.size());
        file[typesAt + d] = static_cast<std::uint8_t>(m_dims[d].type);
        for (char c : m_dims[d].values) file[v++] = static_cast<std::uint8_t>(c);
    }
    std::vector<std::uint32_t> recordAt;
    // Each record is appended after the table, and recordAt keeps its absolute file offset for the
    // table fill below.
    for (const Bin& bin : m_bins) {
        recordAt.push_back(static_cast<std::uint32_t>(file.size()));
        const std::uint32_t n = static_cast<std::uint32_t>(bin.pairs.size());
        // Record header: "BIN3", then the stored length and the expanded length, each including
        // the header. The header length goes at 12 and the pair count at 18, then all first
        // letters followed by all second letters. With two pairs, L is 24.
        const std::uint32_t L = 20 + 2 * n;
        std::vector<std::uint8_t> rec(L, 0);
        std::memcpy(rec.data(), "BIN3", 4);
        PutLe32(rec, 4, L + static_cast<std::uint32_t>(bin.stored.size()));
        PutLe32(rec, 8, L + bin.expandedSize);
        PutLe16(rec, 12, L);
        PutLe16(rec, 18, n);
        for (std::uint32_t i = 0; i < n; ++i) {
            rec[20 + i] = static_cast<std::uint8_t>(bin.pairs[i].first);
            rec[20 + n + i] = static_cast<std::uint8_t>(bin.pairs[i].second);
        }
        file.insert(file.end(), rec.begin(), rec.end());
        file.insert(file.end(), bin.stored.begin(), bin.stored.end());
    }
    for (std::size_t e = 0; e < m_entries.size(); ++e) {
        // Table words are the absolute offsets of the records' "BIN3", and unset entries are
        // 0xFFFFFFFF.
        PutLe32(file, tableAt + 4 * e, m_entries[e] < 0 ? 0xFFFFFFFFu : recordAt[m_entries[e]]);
    }
    return file;
}

// ---- The default table -------------------------------------------------------

namespace {

double Clamp01(double x) {
    return x < 0 ? 0 : x > 1 ? 1 : x;
}

// Clamps to 0..1, then rounds half away from zero: 0.5 gives 127.5, so 128.
std::uint8_t ToByte(double x) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(x) * 255.0));
}

// Light ink carries the low levels of an ink and hands over to the dark ink.
double LightShare(double v) {
    // Rises linearly to full at 0.4, then falls to half at 1: 0.2 gives 0.5, and 0.7 gives 0.75.
    return v < 0.4 ? v / 0.4 : 1.0 - 0.5 * (v - 0.4) / 0.6;
}

double DarkShare(double v) {
    // Zero up to 0.25, then linear up to 1: 0.7 gives 0.6.
    return v < 0.25 ? 0.0 : (v - 0.25) / 0.75;
}

}  // namespace

void DefaultSeparation(int r, int g, int b, unsigned planes, bool vivid, bool graphic, std::uint8_t* out) {
    // Inputs run 0..255, where 255 means no ink. c, m and y are ink amounts in 0..1.
    double c = 1.0 - r / 255.0;
    double m = 1.0 - g / 255.0;
    double y = 1.0 - b / 255.0;
    const double gray = std::min(c, std::min(m, y));
    if (vivid) {
        // Push chroma away from the gray axis.
        c = gray + 1.15 * (c - gray);
        m = gray + 1.15 * (m - gray);
        y = gray + 1.15 * (y - gray);
    }
    // Grey-component replacement: black starts above a threshold and takes
    // part of the gray component out of the three colour inks.
    const double start = graphic ? 0.2 : 0.4;
    // With start 0.4 and gray 0.7, k is 0.5 and removed is 0.65 times 0.5 times 0.7 = 0.2275.
    // Vivid scaling can push an ink past 1 (0.9 against a gray of 0.1 becomes 1.02), and the
    // clamps below bring it back.
    const double k = gray <= start ? 0.0 : (gray - start) / (1.0 - start);
    const double removed = 0.65 * k * gray;
    c = Clamp01(c - removed);
    m = Clamp01(m - removed);
    y = Clamp01(y - removed);
    // Per-ink curves (dot gain) and a total ink limit of 300%.
    c = std::pow(c, 1.10);
    m = std::pow(m, 1.05);
    y = std::pow(y, 0.95);
    double kk = std::pow(k, 1.20);
    const double total = c + m + y + kk;
    // Each term is at most 1, so only very dark colours exceed 3. The colour inks are then scaled
    // to add up to 3 minus black: with all four at 1, each colour ink becomes 2/3.
    if (total > 3.0) {
        const double scale = (3.0 - kk) / (c + m + y);
        c *= scale;
        m *= scale;
        y *= scale;
    }
    switch (planes) {
        case 1: {
            // One plane uses luminance alone and ignores every step above: white gives 0 and black
            // gives 255.
            const double lum = (0.30 * r + 0.59 * g + 0.11 * b) / 255.0;
            out[0] = ToByte(std::pow(1.0 - lum, 1.15));
            break;
        }
        case 3: {
            // No black ink: the gray component stays in the colour inks.
            const double c3 = std::pow(1.0 - r / 255.0, 1.05);
            const double m3 = std::pow(1.0 - g / 255.0, 1.05);
            const double y3 = std::pow(1.0 - b / 255.0, 0.95);
            out[0] = ToByte(c3);
            out[1] = ToByte(m3);
            out[2] = ToByte(y3);
            break;
        }
        case 4:
            out[0] = ToByte(c);
            out[1] = ToByte(m);
            out[2] = ToByte(y);
            out[3] = ToByte(kk);
            break;
        case 6:
            // Cyan and magenta are each split into dark and light bytes from the same amount,
            // while yellow and black stay single.
            out[0] = ToByte(DarkShare(c));
            out[1] = ToByte(LightShare(c));
            out[2] = ToByte(DarkShare(m));
            out[3] = ToByte(LightShare(m));
            out[4] = ToByte(y);
            out[5] = ToByte(kk);
            break;
        case 7:
            out[0] = ToByte(DarkShare(c));
            out[1] = ToByte(LightShare(c));
            out[2] = ToByte(DarkShare(m));
            out[3] = ToByte(LightShare(m));
            out[4] = ToByte(DarkShare(y));
            out[5] = ToByte(LightShare(y));
            out[6] = ToByte(kk);
            break;
        // Any plane count other than 1, 3, 4, 6 or 7 writes nine bytes.
        default:  // 9
            out[0] = ToByte(DarkShare(c));
            out[1] = ToByte(LightShare(c));
            out[2] = ToByte(DarkShare(m));
            out[3] = ToByte(LightShare(m));
            out[4] = ToByte(DarkShare(y));
            out[5] = ToByte(LightShare(y));
            out[6] = ToByte(kk);
            // The last two peak at mid amounts: c of 0.5 gives 0.125, which is byte 32.
            out[7] = ToByte(0.5 * c * (1.0 - c));
            out[8] = ToByte(0.5 * m * (1.0 - m));
            break;
    }
}

std::vector<std::uint8_t> DefaultColorTable(TableFormat format, std::string* error) {
    // model builds a pixel function for one vivid and graphic pair, in the form MakeBin calls.
    auto model = [](bool vivid, bool graphic) {
        return [vivid, graphic](int r, int g, int b, unsigned planes, std::uint8_t* out) {
            DefaultSeparation(r, g, b, planes, vivid, graphic, out);
        };
    };
    // The shared one-plane curve, made with neither option set.
    const std::vector<std::uint8_t> grayCurve = MakeBin('A', model(false, false));
    if (format == TableFormat::Format2) {
        Format2Writer w;
        // Bins must be added before Set can refer to their ids.
        const int curve = w.AddBin(grayCurve, 'A');
        int grid7[2][2];
        int grid9[2][2];
        for (int vivid = 0; vivid < 2; ++vivid)
            for (int graphic = 0; graphic < 2; ++graphic) {
                // Four 7-plane 'X' grids and four 9-plane 'Y' grids, one of each per vivid and
                // graphic pair.
                grid7[vivid][graphic] = w.AddBin(MakeBin('X', model(vivid, graphic)), 'X');
                grid9[vivid][graphic] = w.AddBin(MakeBin('Y', model(vivid, graphic)), 'Y');
                if (grid7[vivid][graphic] < 0 || grid9[vivid][graphic] < 0) {
                    Fail(error, w.error());
                    return {};
                }
            }
        if (curve < 0) {
            Fail(error, w.error());
            return {};
        }
        // Preference index 0 is "N" (natural), 1 "V"; intent 0 "M" (photo).
        for (unsigned cls = 0; cls < 4; ++cls)
            for (unsigned media = 0; media < 6; ++media)
                for (unsigned pref = 0; pref < 2; ++pref)
                    for (unsigned q = 0; q < 4; ++q)
                        for (unsigned intent = 0; intent < 2; ++intent) {
                            // Class 0 gets the curve, class 3 the 9-plane grid, and classes 1 and
                            // 2 the 7-plane grid. Preference picks vivid and intent picks graphic,
                            // while media and quality do not change the choice. All 384 entries
                            // are filled.
                            const int id = cls == 0 ? curve : cls == 3 ? grid9[pref][intent] : grid7[pref][intent];
                            w.Set(cls, media, pref, q, intent, id);
                        }
        return w.Build();
    }
    const std::string inkSets = "ABCDFGHIbc";
    const unsigned planesOf[] = {1, 7, 7, 9, 1, 3, 4, 6, 3, 4};
    // The dimensions are ink set, then preference "NV", then intent "MN", matching the order of
    // the three key letters below.
    Lut3Writer w({{'D', inkSets}, {'F', "NV"}, {'C', "MN"}});
    const int curve = w.AddBin(grayCurve, 'A');
    if (curve < 0) {
        Fail(error, w.error());
        return {};
    }
    // Indexed by plane count: 3 maps to 'U', 4 to 'V', 6 to 'W', 7 to 'X' and 9 to 'Y'. The zeros
    // are never read, since the loop covers only those counts.
    const char gridLetter[10] = {0, 'T', 0, 'U', 'V', 0, 'W', 'X', 0, 'Y'};
    // Only the slots for 3, 4, 6, 7 and 9 planes are filled. Every plane count in planesOf other
    // than 1 is one of them, so the lookup below reads only filled slots.
    int grids[10][2][2];
    for (unsigned planes : {3u, 4u, 6u, 7u, 9u})
        for (int vivid = 0; vivid < 2; ++vivid)
            for (int graphic = 0; graphic < 2; ++graphic) {
                const char letter = gridLetter[planes];
                grids[planes][vivid][graphic] = w.AddBin(MakeBin(letter, model(vivid, graphic)), letter);
                if (grids[planes][vivid][graphic] < 0) {
                    Fail(error, w.error());
                    return {};
                }
            }
    for (std::size_t s = 0; s < inkSets.size(); ++s)
        for (int vivid = 0; vivid < 2; ++vivid)
            for (int graphic = 0; graphic < 2; ++graphic) {
                // Vivid 0 maps to 'N' and graphic 0 to 'M', and all 40 entries are set.
                const std::string key{inkSets[s], "NV"[vivid], "MN"[graphic]};
                const unsigned planes = planesOf[s];
                w.Set(key, planes == 1 ? curve : grids[planes][vivid][graphic]);
            }
    return w.Build();
}

bool WriteDefaultColorTable(const std::string& path, TableFormat format, std::string* error) {
    // An empty result means the table could not be built, and error already holds the reason.
    const std::vector<std::uint8_t> bytes = DefaultColorTable(format, error);
    if (bytes.empty()) return false;
    // The table is written beside its place under a name of its own and
    // renamed over the old one only once it is whole, so a write that fails
    // (a full disk) leaves the existing table as it was, and the new one
    // keeps the old one's permissions. A device or pipe at the path is not
    // a table: it is refused rather than replaced by one.
    vsdtools::OutputFile out;
    std::string reason;
    if (!out.Open(path, vsdtools::NonRegular::kRefuse, reason)) {
        Fail(error, reason);
        return false;
    }
    // Commit runs only if Write succeeded, and either failure reports the output file's own
    // reason.
    if (!out.Write(bytes.data(), bytes.size()) || !out.Commit()) {
        Fail(error, "writing " + path + " failed: " + out.Reason());
        return false;
    }
    return true;
}

}  // namespace vsd::colortable
