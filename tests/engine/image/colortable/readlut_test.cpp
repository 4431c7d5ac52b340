// The colour-table reader: opening, format recognition, format-2 selection
// and its index arithmetic, "LUT3" selection by the page's values and by
// letters, per-bin information, plane layouts, and damaged files refused.
#include <gtest/gtest.h>

#include "TableBuilders.h"
#include "engine/image/colortable/ReadLUT.h"

using namespace colourtest;

namespace {

// The ink set 'B', made from its letter; it is also the ink the Lut3 Selection defaults to, so
// format-2 and Lut3 calls can share it.
const tagColorCartridgeSetType kInkB = static_cast<tagColorCartridgeSetType>('B');

// Casts a plain int to an enum type, so the case tables can feed values outside the named
// constants, such as media 10 or quality 0, into the reader.
template <class E>
E As(int v) {
    return static_cast<E>(v);
}

// A format-2 file where entry e holds a bin marked with e: class-0 entries
// plain curves, class 1 and 2 seven-plane grids, class 3 nine-plane grids.
Bytes MarkedFormat2(Format2File* layout = nullptr) {
    Format2File f;
    f.data.assign(10, 0xAA);  // bins do not start at offset 0
    for (unsigned e = 0; e < 384; ++e) {
        // The 384 entries are 4 * 6 * 2 * 4 * 2, the product of the dimension sizes checked later;
        // 96 = 6 * 2 * 4 * 2, so e / 96 is the entry's first (D) index and picks its class.
        const unsigned cls = e / 96;
        Bytes marker(17, 0);
        // The 17-byte marker carries e as a little-endian 16-bit value, read back by Marker; entry
        // 300 gives bytes 44 and 1.
        marker[0] = static_cast<std::uint8_t>(e);
        marker[1] = static_cast<std::uint8_t>(e >> 8);
        f.Add(e, cls == 0 ? MarkedCurve(e) : MarkedGrid(cls == 3 ? 9 : 7, marker));
    }
    // The layout is copied out so a test can compare the offsets and sizes Format2File chose with
    // the bytes found in the built index.
    if (layout != nullptr) *layout = f;
    return f.Build();
}

// Reads a bin's first two bytes as a little-endian number; a bin marked for entry 125 gives 125 |
// 0 << 8 = 125, and a bin of all 2s gives 0x0202 = 514.
int Marker(const unsigned char* bin) {
    return bin[0] | bin[1] << 8;
}

// Writes the bytes to t.lut in a fresh temporary folder and opens them through a ReadLUT that
// lives as long as the folder; ok records whether OpenLUT returned 1.
struct Opened {
    TempDir dir;
    ReadLUT reader;
    explicit Opened(const Bytes& file) {
        dir.Write("t.lut", file);
        // The name is given without its ending: the reader finds t.lut from t, as the name cases
        // of the first test show.
        ok = reader.OpenLUT((dir.path() + "/t").c_str()) == 1;
    }
    bool ok = false;
};

}  // namespace

TEST(OpenLUT, NameEndingAndFormatRecognition) {
    TempDir dir;
    dir.Write("table.lut", MarkedFormat2());
    dir.Write(".lut.lut", Bytes{'L', 'U', 'T', '3'});
    dir.Write("tiny.lut", Bytes{1, 2});
    struct Case {
        std::string name;
        int result;
        char type;
    };
    // Each case gives the name passed, OpenLUT's result and GetLUTType's answer: the ending
    // matches in any letter case, the "LUT3" bytes give type '3', and a missing file, a two-byte
    // file and a 200-character name all give 0 and type 0.
    const Case cases[] = {
        {"table", 1, '2'},    {"table.lut", 1, '2'}, {"table.LuT", 1, '2'}, {".lut", 1, '3'},
        {"missing", 0, 0},    {"tiny", 0, 0},        {std::string(200, 'x'), 0, 0},
    };
    // ".lut" alone is 4 characters: not cut, so ".lut.lut" is opened; the
    // bare name needs the table's folder as the working folder.
    char cwd[4096];
    // The working folder is saved here and restored after the name cases, since the bare names
    // only resolve inside the table's folder.
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadLUT r;
        EXPECT_EQ(c.result, r.OpenLUT(c.name.c_str()));
        EXPECT_EQ(c.type, r.GetLUTType());
    }
    // A reader opened twice reads the second file.
    ReadLUT twice;
    EXPECT_EQ(1, twice.OpenLUT("table"));
    EXPECT_EQ(1, twice.OpenLUT(".lut"));
    EXPECT_EQ('3', twice.GetLUTType());
    // Each successful open replaces the type, and a failed open leaves the reader with type 0
    // rather than the earlier '3'.
    EXPECT_EQ(0, twice.OpenLUT("missing"));
    EXPECT_EQ(0, twice.GetLUTType());
    ASSERT_EQ(0, chdir(cwd));
    // A reader that was never opened refuses every call: no bin, no header and no properties.
    ReadLUT none;
    EXPECT_EQ(0, none.OpenLUT(0u));
    EXPECT_EQ(nullptr, none.GetBin());
    EXPECT_EQ(0, none.ReadLUTHeader());
    EXPECT_EQ(0, none.SetReadLUTProperties(5, MT_PLAIN, CP_VIVID, PI_PHOTO, PQ_NORMAL, PC_NORMAL));
}

TEST(Format2, WorkedEntry125) {
    // Descriptor 6, media 2, CP_VIVID, quality 3, PI_GRAPHIC: indices 1 1 1 2 1,
    // entry ((((1*6+1)*2+1)*4+2)*2+1) = 125; offset word 131 (byte 524 of the
    // index), stored size word 515 (byte 2060).
    Format2File layout;
    Bytes file = MarkedFormat2(&layout);
    // The index starts after the 4-byte header size, so word w is at byte 4 + 4w; offset word 131
    // is 125 + 6, and size word 515 is 131 + 384, past all 384 offset words. Only the low 16 bits
    // of the size word are read.
    const std::uint32_t off = file[4 + 524] | file[4 + 525] << 8 | file[4 + 526] << 16 | file[4 + 527] << 24;
    const std::uint32_t size = file[4 + 2060] | file[4 + 2061] << 8;
    // These checks tie the hand-computed word positions to what Format2File wrote, before the
    // reader is asked for the same entry.
    EXPECT_EQ(layout.offsets[125], off);
    EXPECT_EQ(layout.sizes[125], size);

    Opened t(file);
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    // The stored properties are descriptor 6, media 2, vivid and quality 3 with the photo intent;
    // GetBin's arguments then replace intent and preference, so graphic gives the last index 1.
    ASSERT_EQ(1, t.reader.SetReadLUTProperties(6, kInkB, MT_COATED, CP_VIVID, PI_PHOTO, PQ_BETTER, PC_NORMAL));
    unsigned char* bin = t.reader.GetBin(PI_GRAPHIC, CP_VIVID);
    ASSERT_NE(nullptr, bin);
    EXPECT_EQ(125, Marker(bin));
    // A seven-plane grid of 17 * 17 * 17 points expands to 7 * 4913 = 34391 bytes; beyond the 17
    // marker bytes every byte is 0.
    for (int i = 17; i < 34391; ++i) ASSERT_EQ(0, bin[i]) << i;
    unsigned o = 0, s = 0, e = 0;
    EXPECT_EQ(1, t.reader.GetInfo(&o, &s, &e));
    EXPECT_EQ(layout.offsets[125], o);
    EXPECT_EQ(layout.sizes[125], s);
    EXPECT_EQ(34391u, e);
    // GetInfo with a letter looks up the bin's information pairs; for a key the bin lacks it
    // returns 0 and, in this format, also sets the value to 0, whereas the Lut3 test shows the
    // value left as it was.
    unsigned char v = 0;
    EXPECT_EQ(1, t.reader.GetInfo('H', &v));
    EXPECT_EQ('X', v);
    EXPECT_EQ(1, t.reader.GetInfo('I', &v));
    EXPECT_EQ('s', v);
    EXPECT_EQ(1, t.reader.GetInfo('J', &v));
    EXPECT_EQ('f', v);
    EXPECT_EQ(0, t.reader.GetInfo('K', &v));
    EXPECT_EQ(0, v);
    // DeleteBin returns 1 for a bin it handed out and 0 for a null pointer.
    EXPECT_EQ(1, t.reader.DeleteBin(bin));
    EXPECT_EQ(0, t.reader.DeleteBin(nullptr));
}

TEST(Format2, SelectionTables) {
    Opened t(MarkedFormat2());
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    struct Case {
        const char* name;
        int descriptor, media, paper, quality, intent, preference;
        int entry;  // -1: no bin
        char letter;
    };
    // entry = ((((D*6+B)*2+F)*4+A)*2+C)
    const Case cases[] = {
        {"worked", 6, 2, 1, 3, 2, 1, 125, 'X'},
        {"descriptor 7 on envelopes is class B", 7, 2, 3, 3, 2, 1, 125, 'X'},
        {"descriptor 7 otherwise class C", 7, 2, 1, 3, 2, 1, 221, 'X'},
        {"class A curve", 5, 3, 1, 1, 1, 2, 32, 'A'},
        {"media 7 as media 3", 5, 7, 1, 1, 1, 2, 32, 'A'},
        {"media 8 as media 3", 5, 8, 1, 1, 1, 2, 32, 'A'},
        {"media 9 as media 3", 5, 9, 1, 1, 1, 2, 32, 'A'},
        {"class D nine planes", 104, 6, 1, 4, 1, 2, 374, 'Y'},
        {"media 5 index 4, media 4 index 3", 112, 5, 1, 2, 2, 1, (((0 * 6 + 4) * 2 + 1) * 4 + 1) * 2 + 1, 'A'},
        {"CP_AUTOMATIC", 6, 2, 1, 3, 2, 3, -1, 0},
        {"page intent 3", 6, 2, 1, 3, 3, 1, -1, 0},
        {"media 10", 6, 10, 1, 3, 2, 1, -1, 0},
        {"quality 0", 6, 2, 1, 0, 2, 1, -1, 0},
        {"quality 5", 6, 2, 1, 5, 2, 1, -1, 0},
        {"descriptor 10", 10, 2, 1, 3, 2, 1, -1, 0},
    };
    // From the cases: descriptor 6 and envelope descriptor 7 give D index 1, other 7 gives 2 (221
    // = 125 + 96), 5 and 112 give 0, 104 gives 3; media 3, 7, 8 and 9 all give B index 2, and 374
    // = 288 + 86 traces media 6 to index 5 with quality 4 to A index 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Case fields are listed as descriptor, media, paper, quality, intent, preference, but
        // the call takes media, preference, intent, quality, paper, so each field is passed out of
        // its table order.
        t.reader.SetReadLUTProperties(c.descriptor, kInkB, As<tagHPEMediaType>(c.media),
                                      As<tagHPEColorPreferenceType>(c.preference), As<tagHPEPageIntentType>(c.intent),
                                      As<tagHPEOutputPrintQualityType>(c.quality),
                                      As<tagHPEPaperCharacteristicsType>(c.paper));
        unsigned char* bin = t.reader.GetBin();  // the stored intent and preference
        // Every refused case (automatic preference, intent 3, media 10, quality 0 or 5, descriptor
        // 10) must give a null bin.
        if (c.entry < 0) {
            EXPECT_EQ(nullptr, bin);
            continue;
        }
        ASSERT_NE(nullptr, bin);
        EXPECT_EQ(c.entry, Marker(bin));
        unsigned char v = 0;
        // The 'H' value tells the bin's kind here: 'A' for the class-0 curves, 'X' for the
        // seven-plane classes, 'Y' for the nine-plane class.
        EXPECT_EQ(1, t.reader.GetInfo('H', &v));
        EXPECT_EQ(c.letter, v);
        t.reader.DeleteBin(bin);
    }
    // The getters report the preference and intent of the last call, descriptor 10, which gave no
    // bin: the properties are stored even when selection then fails.
    EXPECT_EQ(CP_VIVID, t.reader.GetColorPreference());
    EXPECT_EQ(PI_GRAPHIC, t.reader.GetPageIntent());
}

TEST(Format2, ByIndicesAndByLetters) {
    Opened t(MarkedFormat2());
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    // Indices go straight to the entry without letter translation; D has 4 values, so a first
    // index of 4 is refused.
    unsigned idx[5] = {1, 1, 1, 2, 1};
    unsigned char* bin = t.reader.GetBin(idx);
    ASSERT_NE(nullptr, bin);
    EXPECT_EQ(125, Marker(bin));
    t.reader.DeleteBin(bin);
    unsigned bad[5] = {4, 0, 0, 0, 0};
    EXPECT_EQ(nullptr, t.reader.GetBin(bad));

    unsigned char types[] = "DBFAC";
    struct Case {
        const char* values;
        int entry;
    };
    // In these values 'B', 'b', 'V', '2' and 'N' are indices 1, 1, 1, 2 and 1, matching the worked
    // entry; in B, 'e' and 'f' both select index 2 (entry 32), 'h' index 5 and 'i' index 4. An
    // unknown letter in any position gives no bin.
    const Case cases[] = {
        {"BbV2N", 125}, {"AeN0M", ((2 * 2 + 0) * 4 + 0) * 2}, {"AfN0M", 32}, {"AhN0M", ((5 * 2) * 4) * 2},
        {"AiN0M", ((4 * 2) * 4) * 2}, {"BbX2N", -1}, {"EbV2N", -1}, {"Bb V2", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        unsigned char values[6];
        // Copying six bytes takes each five-letter value with its terminating zero.
        std::memcpy(values, c.values, 6);
        unsigned char* b = t.reader.GetBin(types, values, 5);
        if (c.entry < 0) {
            EXPECT_EQ(nullptr, b);
        } else {
            ASSERT_NE(nullptr, b);
            EXPECT_EQ(c.entry, Marker(b));
            t.reader.DeleteBin(b);
        }
    }
    // The types must come in the file's dimension order: swapping the first two, even with the
    // values swapped to match, gives no bin; so does passing only four of the five dimensions.
    unsigned char wrongOrder[] = "BDFAC";
    unsigned char values[] = "bBV2N";
    EXPECT_EQ(nullptr, t.reader.GetBin(wrongOrder, values, 5));
    EXPECT_EQ(nullptr, t.reader.GetBin(types, values, 4));
    // The record-offset overload gives nothing for a format-2 table.
    EXPECT_EQ(nullptr, t.reader.GetBin(4096u));

    EXPECT_EQ(5, t.reader.GetNumberOfDimensions());
    const char kTypes[] = "DBFAC";
    const int kSizes[] = {4, 6, 2, 4, 2};
    // Dimension types and sizes follow the file's order; asking for dimension 5 or B's value index
    // 6 is out of range and gives 0.
    for (unsigned char d = 0; d < 5; ++d) {
        EXPECT_EQ(kTypes[d], t.reader.GetDimensionType(d));
        EXPECT_EQ(kSizes[d], t.reader.GetDimensionSize(d));
    }
    EXPECT_EQ(0, t.reader.GetDimensionType(5));
    EXPECT_EQ('h', t.reader.GetValidValues(1, 5));
    EXPECT_EQ('i', t.reader.GetValidValues(1, 4));
    EXPECT_EQ(0, t.reader.GetValidValues(1, 6));
}

TEST(Format2, StoredFormsAndAbsentBins) {
    Format2File f;
    Bytes grid(34391, 0);
    f.Add(96, MarkedCurve(7));         // class-1 bin of 256 stored bytes
    f.Add(0, Bytes(256, 9));           // class-0 curve stored plain
    Bytes delta(128, 0x11);
    f.Add(1, delta);                   // class-0 curve stored as deltas
    f.Add(2, grid);                    // class 0 with 34391 stored bytes: more than it expands to
    f.offsets[3] = 0;                  // size absent
    Opened t(f.Build());
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    // Only entries 0 to 3 and 96 are filled; indices {0,0,0,A,C} reach entry 2A + C, so A and C
    // alone step through the class-0 entries.
    unsigned idx[5] = {0, 0, 0, 0, 0};
    unsigned char* b = t.reader.GetBin(idx);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(Bytes(256, 9), Bytes(b, b + 256));
    t.reader.DeleteBin(b);
    idx[4] = 1;
    // The 128 bytes of 0x11 expand to 256 values, so each stored byte carries two deltas of 1,
    // summed into 1, 2 and onward.
    b = t.reader.GetBin(idx);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1, b[0]);
    EXPECT_EQ(2, b[1]);
    EXPECT_EQ(0, b[255]);  // 256 ones modulo 256
    t.reader.DeleteBin(b);
    idx[3] = 1;
    idx[4] = 0;
    EXPECT_EQ(nullptr, t.reader.GetBin(idx));  // entry 2: stored larger than expanded
    idx[4] = 1;
    EXPECT_EQ(nullptr, t.reader.GetBin(idx));  // entry 3: absent
    // A 7-plane bin of 256 stored bytes is the plain form: nothing is
    // expanded and the stored bytes stay in the block's tail.
    unsigned grid7[5] = {1, 0, 0, 0, 0};
    // Entry 96 is D index 1, a seven-plane class, so the 34391-byte block comes back with the 256
    // stored bytes starting at 34391 - 256 = 34135 and zeros before them.
    b = t.reader.GetBin(grid7);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, b[0]);
    EXPECT_EQ(7, b[34391 - 256]);
    t.reader.DeleteBin(b);
}

TEST(Format2, DamagedIndexIsRefused) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Format2File good;
    good.Add(0, MarkedCurve(1));
    Bytes full = good.Build();
    Bytes shortIndex = good.Build(24);  // only word 0 and the sizes
    // Byte 0 holds the header size, byte 4 the index's word 0 and byte 8 its word 1; each case
    // breaks one of them or the file's length.
    Bytes hugeHeader = full;
    SetLe32(hugeHeader, 0, 0x7FFFFFF0u);
    Bytes wordZero = full;
    SetLe32(wordZero, 4, 0xFFFFFFFFu);
    Bytes bigSizes = full;
    SetLe32(bigSizes, 8, 100000);
    Bytes truncated(full.begin(), full.begin() + 2000);
    const Case cases[] = {
        {"index shorter than its bins need", shortIndex}, {"header size beyond the file", hugeHeader},
        {"dimension count beyond the index", wordZero},   {"sizes beyond the index", bigSizes},
        {"file cut inside the index", truncated},          {"header size 0", Bytes{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened t(c.file);
        // Opening still succeeds: a damaged table is only refused by ReadLUTHeader, after which no
        // bin can be had.
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(0, t.reader.ReadLUTHeader());
        unsigned idx[5] = {0, 0, 0, 0, 0};
        EXPECT_EQ(nullptr, t.reader.GetBin(idx));
    }
    // Offsets and sizes that point outside the file give no bin.
    Format2File f;
    f.Add(0, MarkedCurve(1));
    // Entry 1 starts far past the file's end, and entry 2 starts at 0 but claims 0x10000 bytes.
    f.offsets[1] = 0x7FFFFF00u;
    f.sizes[1] = 256;
    f.offsets[2] = 0;
    f.sizes[2] = 0x10000;
    Opened t(f.Build());
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    for (unsigned e = 1; e <= 2; ++e) {
        // e / 2 and e % 2 set A and C, so e = 1 is {0,0,0,0,1} and e = 2 is {0,0,0,1,0}, entries 1
        // and 2.
        unsigned idx[5] = {0, 0, 0, e / 2, e % 2};
        EXPECT_EQ(nullptr, t.reader.GetBin(idx)) << e;
    }
}

namespace {

// A curve record: key 'H' carries the letter and key 'Z' carries 'z', with 256 expanded bytes.
Lut3Record CurveRecord(unsigned marker, char letter = 'A') {
    return Lut3Record{{'H', 'Z'}, {static_cast<std::uint8_t>(letter), 'z'}, MarkedCurve(marker), 256};
}

// Every entry e holds a plain curve marked e.
Lut3File MarkedLut3(const std::string& types, const std::vector<std::string>& values) {
    Lut3File f(types, values);
    // Each entry slot is set to what AddRecord returns for that entry's own record, so the bin
    // found for entry e is marked e.
    for (std::size_t e = 0; e < f.entries.size(); ++e) f.entries[e] = f.AddRecord(CurveRecord(static_cast<unsigned>(e)));
    return f;
}

// Defaults for a Lut3 selection; a test changes only the fields a case needs.
struct Selection {
    int ink = 'B', media = 1, preference = 2, intent = 1, quality = 2, duplex = 1, smart = 2;
};

// Applies a selection through the property call, takes the bin for the stored properties and
// returns its marker, or -1 when none is given; the bin is deleted before returning. Family M's
// call has no smart-copy argument.
int Select(ReadLUT& r, const Selection& s) {
#if defined(VSD_FAMILY_M)
    r.SetReadLUTProperties(0, As<tagColorCartridgeSetType>(s.ink), As<tagHPEMediaType>(s.media),
                           As<tagHPEColorPreferenceType>(s.preference), As<tagHPEPageIntentType>(s.intent),
                           As<tagHPEOutputPrintQualityType>(s.quality), PC_NORMAL, As<tagHPEDuplexType>(s.duplex));
#else
    r.SetReadLUTProperties(0, As<tagColorCartridgeSetType>(s.ink), As<tagHPEMediaType>(s.media),
                           As<tagHPEColorPreferenceType>(s.preference), As<tagHPEPageIntentType>(s.intent),
                           As<tagHPEOutputPrintQualityType>(s.quality), PC_NORMAL, As<tagHPEDuplexType>(s.duplex),
                           As<tagSmartCopyType>(s.smart));
#endif
    unsigned char* bin = r.GetBin();
    if (bin == nullptr) return -1;
    int m = Marker(bin);
    r.DeleteBin(bin);
    return m;
}

}  // namespace

TEST(Lut3, FirstDimensionVariesFastest) {
    // "D" (A B C) and "B" (a b): the second "D" value with the second "B"
    // value is entry 1 + 3 * 1 = 4.
    Opened t(MarkedLut3("DB", {"ABC", "ab"}).Build());
    ASSERT_TRUE(t.ok);
    EXPECT_EQ('3', t.reader.GetLUTType());
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    Selection s;
    s.ink = 'B';
    s.media = 2;  // "b"
    EXPECT_EQ(4, Select(t.reader, s));
    s.ink = 'C';
    s.media = 1;
    // Ink 'C' is D's value index 2 and media 1 is 'a', index 0: entry 2 + 3 * 0 = 2.
    EXPECT_EQ(2, Select(t.reader, s));
    s.ink = 'E';  // not a value of "D"
    EXPECT_EQ(-1, Select(t.reader, s));

    // GetValidValues takes a dimension and a value index and returns that value's letter, or 0 for
    // a dimension past the last.
    EXPECT_EQ(2, t.reader.GetNumberOfDimensions());
    EXPECT_EQ(3, t.reader.GetDimensionSize(0));
    EXPECT_EQ('B', t.reader.GetDimensionType(1));
    EXPECT_EQ('b', t.reader.GetValidValues(1, 1));
    EXPECT_EQ('C', t.reader.GetValidValues(0, 2));
    EXPECT_EQ(0, t.reader.GetValidValues(2, 0));
}

TEST(Lut3, ValueLettersFromTheSelection) {
    Opened t(MarkedLut3("ABCFR", {"0123", "abcdefghijklmnopq", "MN", "NV", "SD"}).Build());
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    // entry = A + 4 * (B + 17 * (C + 2 * (F + 2 * R)))
    auto entry = [](int a, char b, int c, int f, int r) { return a + 4 * ((b - 'a') + 17 * (c + 2 * (f + 2 * r))); };
    struct Case {
        const char* name;
        Selection s;
        int entry;
    };
    // Builds a selection from the five properties that map to letters here; ink and smart copy
    // stay at their defaults, as the file has neither a D nor a Q dimension.
    auto sel = [](int media, int quality, int intent, int preference, int duplex) {
        Selection s;
        s.media = media;
        s.quality = quality;
        s.intent = intent;
        s.preference = preference;
        s.duplex = duplex;
        return s;
    };
    // Quality 1 is the digit '0' and 4 is '3'; intent 1 and 2 give 'M' and 'N'; preference 2 and 1
    // give 'N' and 'V'; duplex 2 and 3 give 'D', 0 and 1 give 'S'. Any value with no letter gives
    // no bin.
    std::vector<Case> cases = {
        {"media 1 -> a", sel(1, 1, 1, 2, 1), entry(0, 'a', 0, 0, 0)},
        {"media 4 -> g", sel(4, 1, 1, 2, 1), entry(0, 'g', 0, 0, 0)},
        {"media 5 -> i", sel(5, 1, 1, 2, 1), entry(0, 'i', 0, 0, 0)},
        {"media 6 -> h", sel(6, 1, 1, 2, 1), entry(0, 'h', 0, 0, 0)},
        {"media 7 -> d", sel(7, 1, 1, 2, 1), entry(0, 'd', 0, 0, 0)},
        {"media 9 -> f", sel(9, 1, 1, 2, 1), entry(0, 'f', 0, 0, 0)},
        {"media 10: none", sel(10, 1, 1, 2, 1), -1},
        {"media 0: none", sel(0, 1, 1, 2, 1), -1},
        {"media 19: none", sel(19, 1, 1, 2, 1), -1},
        {"quality 4 -> 3", sel(1, 4, 1, 2, 1), entry(3, 'a', 0, 0, 0)},
        {"quality 0: none", sel(1, 0, 1, 2, 1), -1},
        {"graphic -> N, vivid -> V", sel(1, 1, 2, 1, 1), entry(0, 'a', 1, 1, 0)},
        {"preference 3: none", sel(1, 1, 1, 3, 1), -1},
        {"intent 0: none", sel(1, 1, 0, 2, 1), -1},
        {"duplex 2 -> D", sel(1, 1, 1, 2, 2), entry(0, 'a', 0, 0, 1)},
        {"duplex 3 -> D", sel(1, 1, 1, 2, 3), entry(0, 'a', 0, 0, 1)},
        {"duplex 0 -> S", sel(1, 1, 1, 2, 0), entry(0, 'a', 0, 0, 0)},
#if defined(VSD_FAMILY_M)
        {"media 11: none in this family", sel(11, 1, 1, 2, 1), -1},
#else
        {"media 11 -> j", sel(11, 1, 1, 2, 1), entry(0, 'j', 0, 0, 0)},
        {"media 18 -> q", sel(18, 1, 1, 2, 1), entry(0, 'q', 0, 0, 0)},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.entry, Select(t.reader, c.s));
    }
}

TEST(Lut3, SmartCopyDimension) {
    Opened t(MarkedLut3("QD", {"LS", "B"}).Build());
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    Selection s;
#if defined(VSD_FAMILY_M)
    EXPECT_EQ(-1, Select(t.reader, s));  // no "Q" dimension in this family
#else
    // Smart copy 1 is 'S', index 1 of "LS", and 2 is 'L', index 0; with D's single value 'B' the
    // entry is the Q index.
    s.smart = 1;
    EXPECT_EQ(1, Select(t.reader, s));
    s.smart = 2;
    EXPECT_EQ(0, Select(t.reader, s));
    // The eight-value overload sets smart copy 2 ("L").
    t.reader.SetReadLUTProperties(0, kInkB, MT_PLAIN, CP_NATURAL, PI_PHOTO, PQ_NORMAL, PC_NORMAL,
                                  As<tagHPEDuplexType>(1));
    unsigned char* bin = t.reader.GetBin();
    ASSERT_NE(nullptr, bin);
    EXPECT_EQ(0, Marker(bin));
    t.reader.DeleteBin(bin);
#endif
    // Without "Q" and "R" dimensions smart copy and duplex do not matter.
    Opened plain(MarkedLut3("D", {"AB"}).Build());
    ASSERT_EQ(1, plain.reader.ReadLUTHeader());
    s.duplex = 3;
    s.smart = 1;
    // Ink 'B' is D's index 1, whatever duplex and smart copy say.
    EXPECT_EQ(1, Select(plain.reader, s));
}

TEST(Lut3, KeyedSelectionRecordAndInfo) {
    Lut3File f("DF", {"AB", "NV"});
    f.entries[0] = f.AddRecord(CurveRecord(0, 'A'));
    // Entries are D + 2 * F, so entry 3 is 'B' with 'V'; its record has three pairs, two of them
    // with key 'H', and 768 stored and expanded bytes.
    f.entries[3] = f.AddRecord(Lut3Record{{'J', 'H', 'H'}, {'q', 'C', 'D'}, Bytes(768, 5), 768});
    Opened t(f.Build());
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    // Types may come in any order and may name dimensions the file lacks: "Q" is ignored, F takes
    // 'V' and D takes 'B', picking entry 3.
    unsigned char types[] = "QFD";
    unsigned char values[] = "xVB";
    unsigned char* bin = t.reader.GetBin(types, values, 3);
    ASSERT_NE(nullptr, bin);
    EXPECT_EQ(Bytes(768, 5), Bytes(bin, bin + 768));
    unsigned char v = 0;
    EXPECT_EQ(1, t.reader.GetInfo('H', &v));
    EXPECT_EQ('C', v);  // the first pair with the key
    EXPECT_EQ(1, t.reader.GetInfo('J', &v));
    EXPECT_EQ('q', v);
    // Unlike format 2, a missing key leaves the value untouched.
    v = 7;
    EXPECT_EQ(0, t.reader.GetInfo('K', &v));
    EXPECT_EQ(7, v);
    // o receives the record's offset, reused below to read the bin without the header; s and e are
    // the stored and expanded sizes.
    unsigned o = 0, s = 0, e = 0;
    t.reader.GetInfo(&o, &s, &e);
    EXPECT_EQ(768u, s);
    EXPECT_EQ(768u, e);
    t.reader.DeleteBin(bin);
    EXPECT_EQ(0, t.reader.GetInfo('H', &v));  // the record went with the bin

    // Leaving out a file dimension, passing no types or naming an entry with no record all give no
    // bin, and the index overload gives nothing for a Lut3 table even though entry 0 exists.
    unsigned char missingType[] = "QF";
    EXPECT_EQ(nullptr, t.reader.GetBin(missingType, values, 2));
    EXPECT_EQ(nullptr, t.reader.GetBin(types, values, 0));
    unsigned char absent[] = "xNB";  // entry 1: not in the file
    EXPECT_EQ(nullptr, t.reader.GetBin(types, absent, 3));
    unsigned idx[5] = {};
    EXPECT_EQ(nullptr, t.reader.GetBin(idx));
    // By record offset, without the header.
    ASSERT_EQ(1, t.reader.DeleteLUTHeader());
    EXPECT_EQ(nullptr, t.reader.GetBin(types, values, 3));
    bin = t.reader.GetBin(o);
    ASSERT_NE(nullptr, bin);
    EXPECT_EQ(5, bin[0]);
    t.reader.DeleteBin(bin);
}

TEST(Lut3, PlainOnlyForCurveAndRowSizes) {
    Lut3File f("D", {"ABCD"});
    f.entries[0] = f.AddRecord(Lut3Record{{'H'}, {'U'}, Bytes(14739, 1), 14739});  // a grid stored plain
    f.entries[1] = f.AddRecord(Lut3Record{{'H'}, {'O'}, Bytes(51, 2), 51});
    f.entries[2] = f.AddRecord(Lut3Record{{'H'}, {'c'}, Bytes(4374, 3), 4374});
    f.entries[3] = f.AddRecord(Lut3Record{{'H'}, {'V'}, MarkedGrid(4, Bytes(17, 4)), 19652});
    Opened t(f.Build());
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    Selection s;
    // Stored equal to its expanded size, only the 51-byte record comes back as is (all 2s, marker
    // 514); the 14739- and 4374-byte records are refused. Entry 3's marked grid expands to 4 *
    // 4913 = 19652 bytes, marker 4 | 4 << 8.
    const int expect[] = {-1, 2 | 2 << 8, -1, 4 | 4 << 8};
    for (int i = 0; i < 4; ++i) {
        s.ink = "ABCD"[i];
        EXPECT_EQ(expect[i], Select(t.reader, s)) << i;
    }
}

TEST(Lut3, DamagedFilesAreRefused) {
    Lut3File good = MarkedLut3("DB", {"AB", "ab"});
    const Bytes base = good.Build();
    // Writes a 16-bit little-endian value into a copy of the good file; byte 34 holds the
    // dimension count and bytes 36, 40 and 42 the positions named by the cases, with the dimension
    // sizes from byte 44.
    auto with16 = [&](std::size_t at, unsigned v) {
        Bytes b = base;
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
        return b;
    };
    // 40 bytes end inside the header, whose fields reach past byte 44.
    Bytes cut(base.begin(), base.begin() + 40);
    Bytes bigSum = base;
    bigSum.resize(70000, 0);
    // Two dimensions of 200 values each need 400 value letters, above the 256 allowed in total.
    bigSum[44] = 200;  // 200 + 200 value letters
    bigSum[45] = 200;
    Bytes bigProduct = base;
    bigProduct.resize(70000, 0);
    bigProduct[34] = 3;  // three dimensions of 41: 68921 bins
    // 41 * 41 * 41 = 68921 bins, above the limit of fewer than 65536.
    bigProduct[44] = bigProduct[45] = bigProduct[46] = 41;
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"file shorter than the header", cut},
        {"more than 255 dimensions", with16(34, 300)},
        {"sizes beyond the file", with16(36, 0xFFF0)},
        {"value letters beyond the file", with16(40, 0xFFFF)},
        {"bin table beyond the file", with16(42, 0xFFFE)},
        {"sum of sizes above 256", bigSum},
        {"product of sizes of 65536 or more", bigProduct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened t(c.file);
        ASSERT_TRUE(t.ok);
        // Each damaged header is refused, and GetBin for the stored properties then gives nothing.
        EXPECT_EQ(0, t.reader.ReadLUTHeader());
        EXPECT_EQ(nullptr, t.reader.GetBin());
    }

    // Records that lie about their sizes.
    Lut3File f("D", {"ABCDEF"});
    Lut3Record longer = CurveRecord(1);
    longer.expanded = 100000;  // larger than any layout
    Lut3Record shorter = CurveRecord(2);
    shorter.expanded = 100;  // stored larger than expanded
    Lut3Record rowcode{{'H'}, {'T'}, RowCode({0}, {0x0C, 5}), 4913};  // below 32 stored bytes
    f.entries[0] = f.AddRecord(longer);
    f.entries[1] = f.AddRecord(shorter);
    f.entries[2] = f.AddRecord(rowcode);
    Bytes file = f.Build();
    // Entry 3: a record offset past the end; entry 4: keys past the end;
    // entry 5: L beyond the record's length.
    const std::size_t table = 44 + 1 + 1 + 6;
    SetLe32(file, table + 12, 0x7FFFFFF0u);
    // Each extra record is appended at the file's end and its offset then written into the entry's
    // table slot.
    const std::size_t tail = file.size();
    Le32(file, 0);
    Le32(file, 40);
    Le32(file, 40);
    Le16(file, 20);
    Le32(file, 0);
    Le16(file, 500);  // 500 keys
    SetLe32(file, table + 16, static_cast<std::uint32_t>(tail));
    const std::size_t tail2 = file.size();
    Le32(file, 0);
    Le32(file, 10);
    Le32(file, 300);
    Le16(file, 20);
    Le32(file, 0);
    Le16(file, 0);
    SetLe32(file, table + 20, static_cast<std::uint32_t>(tail2));
    Opened t(file);
    // The header itself is sound; each of the six entries is refused only when its record is read.
    ASSERT_EQ(1, t.reader.ReadLUTHeader());
    Selection s;
    for (int i = 0; i < 6; ++i) {
        s.ink = "ABCDEF"[i];
        EXPECT_EQ(-1, Select(t.reader, s)) << i;
    }
}

TEST(PlaneLayout, LettersGiveTheirPlanes) {
    struct Case {
        char letter;
        int planes;
        unsigned distance;
    };
    const Case cases[] = {{'A', 1, 0},    {'T', 1, 0},    {'C', 3, 256},  {'G', 9, 256}, {'O', 3, 17},
                          {'S', 9, 17},   {'U', 3, 4913}, {'W', 6, 4913}, {'Y', 9, 4913}, {'a', 3, 729},
                          {'e', 9, 729},  {'B', 0, 0},    {'H', 0, 0},    {'Z', 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        unsigned offsets[9] = {};
        unsigned char count = 0;
        // The static GetInfo fills in the plane offsets and plane count for a layout letter;
        // letters with no layout return 0.
        EXPECT_EQ(c.planes > 0 ? 1 : 0, ReadLUT::GetInfo(static_cast<unsigned char>(c.letter), offsets, &count));
        if (c.planes == 0) continue;
        EXPECT_EQ(c.planes, count);
        // Plane p begins p times the letter's distance into the bin.
        for (int p = 0; p < c.planes; ++p) EXPECT_EQ(p * c.distance, offsets[p]);
    }
    unsigned w[9];
    unsigned char n;
    // 'W' has six planes 4913 bytes apart, so its last begins at 5 * 4913 = 24565.
    ASSERT_EQ(1, ReadLUT::GetInfo('W', w, &n));
    EXPECT_EQ((std::vector<unsigned>{0, 4913, 9826, 14739, 19652, 24565}), std::vector<unsigned>(w, w + n));
}
