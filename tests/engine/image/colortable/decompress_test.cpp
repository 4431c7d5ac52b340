// Bin expansion: the delta curve, the plain form, every row opcode with its
// packing, repeat counts, the axis exchange after each plane, the refusal of
// malformed streams, and the round trip through the table writer.
#include <gtest/gtest.h>

#include <random>

#include "ColourTestFiles.h"
#include "engine/image/colortable/Compression.h"
#include "engine/image/colortable/ReadLUT.h"
#include "tools/make-colortable/ColorTableWriter.h"

using colourtest::Bytes;
using colourtest::InTail;
using colourtest::RowCode;

namespace {

constexpr int kPlane = 4913;

// Runs deCompressTable over the whole block with the stored size and expands in place. Callers
// compare the result with the expanded byte count, and 0 means the stream was refused.
int Expand(Bytes& block, int stored) {
    Decompress d;
    return d.deCompressTable(block.data(), static_cast<int>(block.size()), stored);
}

// Each value is truncated to a byte, so a row of 17 values gives one 17-byte grid row.
Bytes Row(std::initializer_list<int> values) {
    Bytes r;
    for (int v : values) r.push_back(static_cast<std::uint8_t>(v));
    return r;
}

// A grid row of 17 equal bytes, the result that the fill and repeat opcodes are expected to give.
Bytes Same(std::uint8_t v) {
    return Bytes(17, v);
}

}  // namespace

TEST(ScrambleKey, StreamStartsFromStoredSizeAndSteps) {
    // key = 0x6C75A3D1 ^ (40 * 0x9E3779B1) = 0xD4DEA079, then key * 1664525 +
    // 1013904223 per byte; the low bytes are 79 84 13 56 BD.
    Bytes s(40, 0);
    // The first five bytes stay zero, so the scrambled stream begins at the sixth byte.
    vsd::colortable::ScrambleRowCode(s.data(), 40);
    EXPECT_EQ(Bytes({0, 0, 0, 0, 0, 0x79, 0x84, 0x13, 0x56, 0xBD}), Bytes(s.begin(), s.begin() + 10));
    // A second pass with the same size restores the zeros, so scrambling is its own inverse when
    // the size is the same.
    vsd::colortable::ScrambleRowCode(s.data(), 40);
    EXPECT_EQ(Bytes(40, 0), s);
}

TEST(DeltaCurve, ExpandsNibblesAsRunningSum) {
    // Each stored byte holds two steps, high nibble first. So 128 stored bytes give the 256 bytes
    // of a curve.
    Bytes stored(128, 0x23);
    stored[0] = 0xA1;
    Bytes block = InTail(stored, 256);
    // A stored size of 128 in a block that has room for 256 is read as a curve, and the result
    // counts the 256 expanded bytes.
    EXPECT_EQ(256, Expand(block, 128));
    // 0xA1 gives 10 and then 10 + 1 = 11. 0x23 adds 2 and then 3, giving 13 and 16.
    EXPECT_EQ(Bytes({10, 11, 13, 16, 18, 21, 23, 26}), Bytes(block.begin(), block.begin() + 8));
    // From nibble 2 on, steps 2 and 3 alternate: byte 255 = 11 + 127 * 5 = 646 mod 256.
    EXPECT_EQ(131, block[254]);
    // Byte 254 is one step of 3 below byte 255, so it is 131.
    EXPECT_EQ(134, block[255]);

    // Every step is 15, so byte i is 15 (i + 1) mod 256. Byte 254 is 3825 mod 256 = 241, and byte
    // 255 is 3840 mod 256 = 0.
    Bytes ff(128, 0xFF);
    Bytes block2 = InTail(ff, kPlane);  // a curve even in a larger block
    // The stored size alone selects the curve form, as long as the block holds at least 256 bytes.
    EXPECT_EQ(256, Expand(block2, 128));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(static_cast<std::uint8_t>(15 * (i + 1)), block2[i]) << i;
    EXPECT_EQ(241, block2[254]);
    EXPECT_EQ(0, block2[255]);
}

TEST(DeltaCurve, RefusedWhenTheBlockCannotTakeIt) {
    Bytes block = InTail(Bytes(128, 0x11), 200);
    Bytes before = block;
    // A block of 200 bytes cannot hold 256, so the call returns 0 and no byte of the block
    // changes.
    EXPECT_EQ(0, Expand(block, 128));
    EXPECT_EQ(before, block);
}

TEST(PlainForm, ChangesNothing) {
    Bytes stored(256);
    // Multiples of 7 give distinct neighbouring bytes, so any byte that moved would show.
    for (int i = 0; i < 256; ++i) stored[i] = static_cast<std::uint8_t>(i * 7);
    Bytes block = InTail(stored, 300);
    Bytes before = block;
    // A stored size of 256 is the plain form: the bytes already are the table, and the full size
    // comes back.
    EXPECT_EQ(256, Expand(block, 256));
    EXPECT_EQ(before, block);
}

// One opcode case; the name labels its failures through SCOPED_TRACE.
struct OpcodeCase {
    const char* name;
    Bytes rows;                  // the coded rows under test
    std::vector<Bytes> expect;   // the rows they give (empty: row left alone)
};

TEST(RowCode, EveryOpcodeAndPacking) {
    // Worked cases: 0x0C with count c gives c + 1 zero rows. 0x10 starts at 3 and adds sixteen set
    // 1-bit deltas to reach 19. 0x11 does the same going down and wraps below 0 to 255. In 0x40,
    // 0x12 adds 1 and 2, and the final 0xF0 adds 15 and then 0, so the row ends at 120, 120.
    const std::vector<OpcodeCase> cases = {
        {"0x04: two zero rows", {0x04}, {Same(0), Same(0)}},
        {"0x0C 5: six zero rows", {0x0C, 5}, {Same(0), Same(0), Same(0), Same(0), Same(0), Same(0)}},
        {"0x0C 0: one zero row", {0x0C, 0}, {Same(0)}},
        {"0x05 7 9: repeat with own operands", {0x05, 7, 9}, {Same(7), Same(9)}},
        {"0x80 literal", {0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
         {Row({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})}},
        {"0x10 up by 1-bit deltas", {0x10, 3, 0xFF, 0xFF},
         {Row({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})}},
        {"0x11 down modulo 256", {0x11, 3, 0xFF, 0xFF},
         {Row({3, 2, 1, 0, 255, 254, 253, 252, 251, 250, 249, 248, 247, 246, 245, 244, 243})}},
        {"0x12 1-bit magnitudes with signs", {0x12, 50, 0xFF, 0x00, 0x55, 0x00},
         {Row({50, 49, 50, 49, 50, 49, 50, 49, 50, 50, 50, 50, 50, 50, 50, 50, 50})}},
        {"0x20 2-bit deltas", {0x20, 100, 0x1B, 0xE4, 0x00, 0xFF},
         {Row({100, 100, 101, 103, 106, 109, 111, 112, 112, 112, 112, 112, 112, 115, 118, 121, 124})}},
        {"0x30 3-bit deltas", {0x30, 0, 0xB9, 0xC2, 0xCB, 0x14, 0xDD, 0xE6},
         {Row({0, 1, 3, 6, 10, 15, 21, 28, 28, 29, 31, 34, 38, 43, 49, 56, 61})}},
        {"0x40 4-bit deltas", {0x40, 0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
         {Row({0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66, 78, 91, 105, 120, 120})}},
        {"0x52 5-bit magnitudes with signs",
         {0x52, 100, 0x9F, 0xA0, 0x01, 0x02, 0xE3, 0xE4, 0x05, 0x06, 0x07, 0x88, 0x9F, 0x00},
         {Row({100, 131, 131, 130, 132, 135, 139, 144, 150, 143, 135, 118, 118, 87, 87, 87, 66})}},
        {"0x60 6-bit deltas", {0x60, 0, 0xC1, 0x01, 0x41, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x81, 0x01, 0xC1},
         {Row({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 61, 61, 61, 96})}},
        {"0x71 7-bit deltas down",
         {0x71, 200, 0x81, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0x82},
         {Row({200, 199, 198, 197, 196, 195, 194, 193, 192, 191, 190, 189, 188, 187, 185, 121, 120})}},
        {"0x72 offsets: B0 bit 7 raises out[15] by 64",
         {0x72, 0x10, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {Row({16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 0x50, 16})}},
        {"0x02 is no opcode", {0x02, 0x01, 42}, {Bytes(), Same(42)}},
        {"0x90 is no opcode", {0x90, 0x01, 42}, {Bytes(), Same(42)}},
    };
    // Two literal rows after the case keep the stream above 32 bytes and show
    // where the case's rows ended.
    Bytes filler = {0x84};
    // 0x84 is followed by 34 bytes, which are two literal rows of 17 bytes each.
    for (int i = 0; i < 34; ++i) filler.push_back(0xEE);
    for (const OpcodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes rows = c.rows;
        rows.insert(rows.end(), filler.begin(), filler.end());
        // The stream is built with a single plane code, 0, which the exchange test shows leaves
        // the plane as it is.
        Bytes stored = RowCode({0}, rows);
        Bytes block = InTail(stored, kPlane);
        const std::size_t n = c.expect.size();
        // Expansion stops after the last coded row, so the result counts only the case's rows and
        // the two filler rows. For example, 0x0C 5 gives 17 × 8 = 136.
        EXPECT_EQ(static_cast<int>(17 * (n + 2)), Expand(block, static_cast<int>(stored.size())));
        for (std::size_t r = 0; r < n; ++r) {
            // An empty expectation marks a row whose content is not checked; only its position in
            // the row count matters.
            if (c.expect[r].empty()) continue;
            EXPECT_EQ(c.expect[r], Bytes(block.begin() + 17 * r, block.begin() + 17 * (r + 1))) << "row " << r;
        }
        // The filler must begin exactly where the case's rows end. If a case reads too many or too
        // few operand bytes, the filler moves and this check fails.
        EXPECT_EQ(Same(0xEE), Bytes(block.begin() + 17 * n, block.begin() + 17 * (n + 1)));
        EXPECT_EQ(Same(0xEE), Bytes(block.begin() + 17 * (n + 1), block.begin() + 17 * (n + 2)));
    }
}

TEST(RowCode, PlaneIsExchangedAfterItsLastRow) {
    // Row r of the plane holds r mod 256 everywhere: grid point (x, y, z) =
    // (17 x + y) mod 256 before the exchange.
    Bytes rows = {0x0D, 255};
    // 0x0D with count 255 is followed by 256 one-byte operands, and each operand fills one whole
    // row, so rows 0 to 255 hold their own index.
    for (int r = 0; r < 256; ++r) rows.push_back(static_cast<std::uint8_t>(r));
    rows.push_back(0x0D);
    rows.push_back(32);
    // The cast wraps rows 256 to 288 to the values 0 to 32. Together with the first 256 rows, this
    // gives the 289 rows of one plane.
    for (int r = 256; r < 289; ++r) rows.push_back(static_cast<std::uint8_t>(r));
    struct Case {
        int code;
        int (*expect)(int x, int y, int z);
    };
    // Before the exchange, the point at index x * 289 + y * 17 + z holds (17x + y) mod 256. Code 1
    // exchanges x and y, code 2 exchanges x and z, code 3 exchanges y and z, and codes 0 and 7
    // leave the layout as it is.
    const Case cases[] = {
        {0, [](int x, int y, int) { return (17 * x + y) % 256; }},
        {1, [](int x, int y, int) { return (17 * y + x) % 256; }},
        {2, [](int, int y, int z) { return (17 * z + y) % 256; }},
        {3, [](int x, int, int z) { return (17 * x + z) % 256; }},
        {7, [](int x, int y, int) { return (17 * x + y) % 256; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Bytes stored = RowCode({static_cast<std::uint8_t>(c.code)}, rows);
        Bytes block = InTail(stored, kPlane);
        // A full plane of 289 rows expands to all 4913 bytes, which is why this uses ASSERT.
        ASSERT_EQ(kPlane, Expand(block, static_cast<int>(stored.size())));
        for (int x = 0; x < 17; ++x)
            for (int y = 0; y < 17; ++y)
                for (int z = 0; z < 17; ++z)
                    ASSERT_EQ(c.expect(x, y, z), block[x * 289 + y * 17 + z]) << x << "," << y << "," << z;
    }
}

TEST(RowCode, UnfinishedPlaneIsNotExchanged) {
    // One full plane (code 0) then 20 rows of plane 1 with code 3.
    Bytes rows;
    // Plane 0 is complete, with 289 zero rows under code 0.
    colourtest::ZeroRows(rows, 289);
    rows.push_back(0x0D);
    rows.push_back(19);
    // 0x0D 19 codes 20 rows, which fill with the values 1 to 20.
    for (int r = 0; r < 20; ++r) rows.push_back(static_cast<std::uint8_t>(r + 1));
    Bytes stored = RowCode({0, 3}, rows);
    Bytes block = InTail(stored, 2 * kPlane);
    // The result covers 289 + 20 = 309 rows, although the block has room for two planes.
    EXPECT_EQ(17 * 309, Expand(block, static_cast<int>(stored.size())));
    // The rows sit in coded order at the start of plane 1. If code 3 had been applied, the y and z
    // exchange would have scattered them.
    for (int r = 0; r < 20; ++r) EXPECT_EQ(Same(static_cast<std::uint8_t>(r + 1)),
                                           Bytes(block.begin() + kPlane + 17 * r, block.begin() + kPlane + 17 * r + 17));
}

TEST(RowCode, MalformedStreamsAreRefusedWithinTheBlock) {
    Bytes filler = {0x84};
    for (int i = 0; i < 34; ++i) filler.push_back(0xEE);
    auto withFiller = [&](Bytes rows) {
        rows.insert(rows.end(), filler.begin(), filler.end());
        return rows;
    };
    Bytes tooManyRows;
    colourtest::ZeroRows(tooManyRows, 289);
    // 289 zero rows plus the two filler rows make 291 rows, against the 289 that one plane code
    // allows.
    tooManyRows = withFiller(tooManyRows);  // 291 rows into one plane
    Bytes pastEnd = withFiller({});
    pastEnd.push_back(0x80);
    // A literal row needs 17 operand bytes, but the stream ends after one.
    pastEnd.push_back(1);  // literal row with 1 of its 17 bytes
    Bytes countMissing = withFiller({});
    countMissing.push_back(0x0C);  // repeat count byte missing at the end
    // Together with its plane code, this stays under the 32-byte minimum of a coded stream.
    Bytes shortStream = {0x00, 0x00, 0x00};

    struct Case {
        const char* name;
        Bytes codes;
        Bytes rows;
        int expanded;
    };
    // 28 codes is one more than the 27 that the case name allows.
    Bytes manyCodes(28, 0);
    const Case cases[] = {
        {"fewer than 32 stored bytes", {0}, shortStream, kPlane},
        {"more than 27 plane codes", manyCodes, withFiller({}), kPlane},
        {"fewer plane codes than planes", {0}, withFiller({}), 2 * kPlane},
        {"more rows than the block holds", {0}, tooManyRows, kPlane},
        {"operands past the stored bytes", {0}, pastEnd, kPlane},
        {"count byte past the stored bytes", {0}, countMissing, kPlane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stored = RowCode(c.codes, c.rows);
        // Each block is sized to the planes it claims, so a refusal here comes from the stream
        // itself and not from lack of room.
        Bytes block = InTail(stored, static_cast<std::size_t>(c.expanded));
        EXPECT_EQ(0, Expand(block, static_cast<int>(stored.size())));
    }
    // Header only: N = 27 codes and nothing after them.
    Bytes headerOnly = RowCode(Bytes(27, 0), {});
    Bytes block = InTail(headerOnly, kPlane);
    // With no row bytes after the codes, the stream is refused even though the block fits.
    EXPECT_EQ(0, Expand(block, static_cast<int>(headerOnly.size())));
}

namespace {

// Smooth grids: sums of low-frequency waves; noisy grids: uniform bytes.
Bytes SmoothGrid(unsigned planes, std::mt19937& rng) {
    // Each plane draws its own frequencies a, b and c in [0, 3) and a phase in [0, 6). The grid
    // therefore changes slowly along every axis.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Bytes g(planes * kPlane);
    for (unsigned p = 0; p < planes; ++p) {
        const double a = u(rng) * 3, b = u(rng) * 3, c = u(rng) * 3, ph = u(rng) * 6;
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j)
                for (int k = 0; k < 17; ++k) {
                    // The value lies between 7.5 and 247.5, so the cast to a byte truncates it but
                    // never wraps.
                    double v = 127.5 + 120 * std::sin(a * i / 16.0 + b * j / 16.0 + c * k / 16.0 + ph);
                    g[p * kPlane + i * 289 + j * 17 + k] = static_cast<std::uint8_t>(v);
                }
    }
    return g;
}

Bytes NoisyGrid(unsigned planes, std::mt19937& rng, int amplitude) {
    Bytes g = SmoothGrid(planes, rng);
    std::uniform_int_distribution<int> n(-amplitude, amplitude);
    // With an amplitude of 128 or more, each byte is replaced by noise masked to a byte. Below
    // that, the noise is added and the sum wraps modulo 256. The smooth grid is drawn first in
    // both cases, so the random sequence advances either way.
    for (auto& v : g) v = static_cast<std::uint8_t>(amplitude >= 128 ? n(rng) & 255 : v + n(rng));
    return g;
}

}  // namespace

TEST(WriterRoundTrip, CodedBinsExpandInPlaceToTheSameBytes) {
    std::mt19937 rng(1234);
    struct Case {
        char letter;
        int noise;  // 0 smooth, else the noise amplitude (>= 128: uniform bytes)
    };
    const Case cases[] = {{'T', 0},  {'U', 0},  {'V', 0},   {'W', 0},  {'X', 0},  {'Y', 0},  {'T', 30},
                          {'U', 30}, {'V', 3},  {'W', 30}, {'X', 30}, {'Y', 20}, {'Y', 30}};
    for (const Case& c : cases) {
        // All grids come from one generator seeded with 1234, so each round gets new grids but
        // every run repeats them exactly.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(1, c.letter) + " noise " + std::to_string(c.noise));
            const unsigned planes = vsd::colortable::PlanesOfLetter(c.letter);
            Bytes grid = c.noise == 0 ? SmoothGrid(planes, rng) : NoisyGrid(planes, rng, c.noise);
            Bytes stored;
            std::string error;
            ASSERT_TRUE(vsd::colortable::EncodeBin(grid, c.letter, &stored, &error)) << error;
            // The coded form must be at least 32 bytes and must not be 128 or 256 bytes. Those are
            // the sizes that the expander treats as refused, a curve or plain.
            ASSERT_GE(stored.size(), 32u);
            ASSERT_NE(128u, stored.size());
            ASSERT_NE(256u, stored.size());
            ASSERT_LT(stored.size(), grid.size());
            // The block has the grid's size, so expansion has to rebuild the grid in place over
            // the stored bytes.
            Bytes block = InTail(stored, grid.size());
            EXPECT_EQ(static_cast<int>(grid.size()), Expand(block, static_cast<int>(stored.size())));
            EXPECT_EQ(grid, block);
        }
    }
}

TEST(WriterRoundTrip, TinyAndConstantGridsStayAboveTheCurveSizes) {
    for (std::uint8_t v : {0, 1, 200}) {
        Bytes grid(kPlane, v);
        Bytes stored;
        // Even a constant grid has to be coded into at least 32 bytes, which keeps it clear of the
        // sizes refused or read as a curve.
        ASSERT_TRUE(vsd::colortable::EncodeBin(grid, 'T', &stored));
        EXPECT_GE(stored.size(), 32u);
        Bytes block = InTail(stored, grid.size());
        EXPECT_EQ(kPlane, Expand(block, static_cast<int>(stored.size())));
        EXPECT_EQ(grid, block);
    }
}

TEST(WriterRoundTrip, PureNoiseCannotBeStored) {
    // Uniform bytes need literal rows: the rows plus their opcodes take more
    // bytes than the grid, and a grid may not be stored plain.
    std::mt19937 rng(99);
    for (char letter : {'T', 'X'}) {
        // An amplitude of 255 turns every byte into uniform noise.
        Bytes grid = NoisyGrid(vsd::colortable::PlanesOfLetter(letter), rng, 255);
        Bytes stored;
        std::string error;
        EXPECT_FALSE(vsd::colortable::EncodeBin(grid, letter, &stored, &error));
        EXPECT_NE(std::string::npos, error.find("too little to compress"));
    }
}

TEST(WriterRoundTrip, CurvesUseTheDeltaFormWhenStepsFit) {
    Bytes curve(256);
    // i * 15 / 16 rises by 0 or 1 per step. For example, i = 16 gives 15 and i = 17 also gives 15,
    // so every step fits in a nibble.
    for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(i * 15 / 16);
    Bytes stored;
    ASSERT_TRUE(vsd::colortable::EncodeBin(curve, 'A', &stored));
    // Fitting steps give the 128-byte delta form.
    ASSERT_EQ(128u, stored.size());
    Bytes block = InTail(stored, 256);
    EXPECT_EQ(256, Expand(block, 128));
    EXPECT_EQ(curve, block);

    // curve[9] is 135 / 16 = 8, so this is a step of 247 up, followed by a step down to curve[11]
    // = 10.
    curve[10] = 255;  // a step of more than 15: stored plain
    ASSERT_TRUE(vsd::colortable::EncodeBin(curve, 'A', &stored));
    // The stored bytes equal the curve, which is the 256-byte plain form.
    EXPECT_EQ(curve, stored);
}

TEST(WriterRoundTrip, ThroughTheReaderInBothFormats) {
    std::mt19937 rng(77);
    const Bytes grid7 = SmoothGrid(7, rng);
    const Bytes grid4 = NoisyGrid(4, rng, 20);
    Bytes curves(768);
    for (auto& v : curves) v = static_cast<std::uint8_t>(rng());
    Bytes gray(256);
    for (int i = 0; i < 256; ++i) gray[i] = static_cast<std::uint8_t>(i);

    colourtest::TempDir dir;
    // Type D takes the values "AB" and type R takes "SD". A key gives one value per type, in this
    // order.
    vsd::colortable::Lut3Writer w3({{'D', "AB"}, {'R', "SD"}});
    // AddBin returns a bin index, or -1 when the bin is refused. The pair after the letter is
    // extra information stored with the bin.
    const int g = w3.AddBin(grid4, 'V', {{'J', 'q'}});
    const int c = w3.AddBin(curves, 'C');
    ASSERT_GE(g, 0) << w3.error();
    ASSERT_GE(c, 0) << w3.error();
    ASSERT_TRUE(w3.Set("BD", g));
    ASSERT_TRUE(w3.Set("AS", c));
    // "C" is not a value of type D, so no entry can be set for this key.
    ASSERT_FALSE(w3.Set("CS", c));
    dir.Write("three.lut", w3.Build());

    vsd::colortable::Format2Writer w2;
    const int x = w2.AddBin(grid7, 'X');
    const int a = w2.AddBin(gray, 'A');
    ASSERT_GE(x, 0) << w2.error();
    // Format2 entries are addressed by five indices rather than a key string. An index of 4 in the
    // first place is refused.
    ASSERT_TRUE(w2.Set(2, 5, 1, 3, 1, x));
    ASSERT_TRUE(w2.Set(0, 0, 0, 0, 0, a));
    ASSERT_FALSE(w2.Set(4, 0, 0, 0, 0, a));
    // Each writer refuses some letter and size pairs. Here Format2 refuses a 'C' curve, and Lut3
    // refuses 2187 bytes as 'a' and 100 bytes as 'V'.
    EXPECT_EQ(-1, w2.AddBin(curves, 'C'));
    EXPECT_EQ(-1, w3.AddBin(Bytes(2187, 1), 'a'));
    EXPECT_EQ(-1, w3.AddBin(Bytes(100, 1), 'V'));
    vsd::colortable::Lut3Writer tooMany({{'A', std::string(200, 'x')}, {'B', std::string(100, 'y')}});
    // When the value strings are this long, Build gives nothing at all.
    EXPECT_TRUE(tooMany.Build().empty());
    dir.Write("two.lut", w2.Build());

    struct Case {
        const char* file;
        const char* types;
        const char* values;
        const Bytes* expect;
        char letter;
    };
    // The types in a query may come in any order, and each value goes with its own type. No entry
    // was set for D = A, R = D, and a space among Format2 values finds nothing.
    const Case cases[] = {
        {"three", "DR", "BD", &grid4, 'V'}, {"three", "RD", "SA", &curves, 'C'}, {"three", "DR", "AD", nullptr, 0},
        {"two", "DBFAC", "ChV3N", &grid7, 'X'}, {"two", "DBFAC", "Aa N0M", nullptr, 0},
        {"two", "DBFAC", "AaN0M", &gray, 'A'},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + " " + k.values);
        ReadLUT reader;
        // The files were written with ".lut", but the reader opens them by the bare name.
        ASSERT_EQ(1, reader.OpenLUT((dir.path() + "/" + k.file).c_str()));
        ASSERT_EQ(1, reader.ReadLUTHeader());
        std::string types = k.types;
        std::string values = k.values;
        // GetBin takes mutable type and value arrays plus their count, so the strings are copied
        // into writable buffers first.
        unsigned char* bin = reader.GetBin(reinterpret_cast<unsigned char*>(&types[0]),
                                           reinterpret_cast<unsigned char*>(&values[0]),
                                           static_cast<unsigned char>(types.size()));
        if (k.expect == nullptr) {
            EXPECT_EQ(nullptr, bin);
            continue;
        }
        ASSERT_NE(nullptr, bin);
        EXPECT_EQ(*k.expect, Bytes(bin, bin + k.expect->size()));
        unsigned char letter = 0;
        // Info key 'H' reports the letter stored with the bin that was just fetched.
        EXPECT_EQ(1, reader.GetInfo('H', &letter));
        EXPECT_EQ(k.letter, letter);
        // Each fetched bin is given back before the next query.
        reader.DeleteBin(bin);
    }
}
