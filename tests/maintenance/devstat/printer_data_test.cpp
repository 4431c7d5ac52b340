// Decoding of the printer's information block into the dictionary and the
// error queue, over blocks built by the test's own triplet writer.
#include "maintenance/devstat/PrinterData.h"
#include "tests/maintenance/standins/StandInDictionary.h"
#include "tests/maintenance/support/FakeErrorQueue.h"
#include "tests/maintenance/support/TripletBlock.h"
#include "transport/npa/CacheObject.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The printer id carries the vendor in its upper 16 bits and the product in its lower 16: 0x43D <<
// 16 | 0x2A0 gives 0x043D02A0. SetUp stores the product at key 79 and the vendor at key 80, so a
// block built with kPrinterId matches them.
constexpr unsigned kVendor = 0x43D;
constexpr unsigned kProduct = 0x2A0;
constexpr unsigned kPrinterId = 0x043D02A0;

// A healthy printer: matching id, no alert, ready, colour cartridge in slot
// 1 and black in slot 2, every ink half full.
TripletBlock HealthyBlock()
{
    // Inks 1024 to 1033 each report 50 used, and capacities 1044 to 1047 each hold 100, so every
    // ink key decodes to 50. Tests add triplets to this block afterwards to override single
    // values, because the last triplet of an id counts.
    TripletBlock b;
    b.Add(16, 1).Add(17, 0).Add(18, 0, 2).Add(19, kPrinterId, 4).Add(20, 2);
    b.Add(272, 0x51).Add(288, 0x31);
    for (int i = 0; i < 10; ++i)
        b.Add(1024 + i, 50, 2);
    for (int id : {1044, 1045, 1046, 1047})
        b.Add(id, 100, 2);
    return b;
}

// Every Decode builds a fresh CacheObject and PrinterData over the same dictionary and queue, so
// only dict and queue carry state between calls. Key 88 (ink style) is preset to 1, which decoding
// needs in order to reach the ink keys.
class PrinterDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dict.StoreInt(79, kProduct);
        dict.StoreInt(80, kVendor);
        dict.StoreInt(88, 1);
    }
    int Decode(const TripletBlock& block)
    {
        // The byte vector stays in scope until Initialize returns, so the cache's pointer into it
        // stays valid for the whole decoding.
        std::vector<unsigned char> bytes = block.Bytes();
        CacheObject cache(bytes.data(), static_cast<unsigned>(bytes.size()));
        PrinterData data(&dict, &queue);
        return data.Initialize(&cache);
    }
    // Presets keys so that a test can see which ones a decoding wrote.
    void Mark(std::initializer_list<int> keys)
    {
        // A key that still reads -99 after Decode was not written by the decoding, which lets
        // tests see where decoding stopped.
        for (int key : keys)
            dict.StoreInt(key, -99);
    }

    StandInDictionary dict;
    FakeErrorQueue queue;
};

// With 50 used of a capacity of 100, each ink key 62 to 71 reads 50. Key 0 is 0 because triplet 17
// reports status 0.
TEST_F(PrinterDataTest, AHealthyPrinterDecodesWithoutCodes)
{
    EXPECT_EQ(Decode(HealthyBlock()), 0);
    EXPECT_TRUE(queue.codes.empty());
    EXPECT_EQ(dict.Int(0), 0);
    EXPECT_EQ(dict.Int(1), 1);
    EXPECT_EQ(dict.Int(2), 0);
    EXPECT_EQ(dict.Int(3), static_cast<int>(kPrinterId));
    EXPECT_EQ(dict.Int(4), 2);
    EXPECT_EQ(dict.Int(5), 0x51);
    EXPECT_EQ(dict.Int(16), 0x31);
    for (int key = 62; key <= 71; ++key)
        EXPECT_EQ(dict.Int(key), 50) << key;
}

// Triplet 18 carries the alert 0x8001, which alone would queue 45. Without triplet 19 only 41 is
// queued, so the missing id is acted on first. Key 1 is already written from triplet 16, key 3 is
// zeroed, and the keys after it keep -99.
TEST_F(PrinterDataTest, WithoutAPrinterIdDecodingStopsWithNoCommunication)
{
    TripletBlock b;
    b.Add(16, 1).Add(17, 2).Add(18, 0x8001, 2).Add(20, 2).Add(272, 0x51);
    Mark({0, 2, 3, 4, 5});
    EXPECT_EQ(Decode(b), -1);
    EXPECT_EQ(queue.Codes(), std::vector<int>{41});
    EXPECT_EQ(dict.Int(3), 0);
    EXPECT_EQ(dict.Int(1), 1);
    for (int key : {0, 2, 4, 5})
        EXPECT_EQ(dict.Int(key), -99) << key;
}

TEST_F(PrinterDataTest, PrinterIdIsComparedWithTheConfiguredIdsAsText)
{
    struct Case {
        std::optional<int> product, vendor;
        unsigned id;
        std::vector<int> codes;
    } cases[] = {
        {kProduct, kVendor, kPrinterId, {}},
        {kProduct + 1, kVendor, kPrinterId, {39}},
        {kProduct, kVendor, kPrinterId + 1, {39}},
        // Five hexadecimal digits make the expected text one digit longer.
        {0x0000, 0x10000, 0x10000000, {39}},
        {std::nullopt, kVendor, kPrinterId, {41}},
        {kProduct, std::nullopt, kPrinterId, {41}},
    };
    // Each case starts from a cleared dictionary and queue and restores key 88, so a missing
    // product or vendor key is really absent. A mismatched id queues 39, and a missing configured
    // id queues 41.
    for (const Case& c : cases) {
        dict.Clear();
        queue.codes.clear();
        dict.StoreInt(88, 1);
        if (c.product)
            dict.StoreInt(79, *c.product);
        if (c.vendor)
            dict.StoreInt(80, *c.vendor);
        TripletBlock b = HealthyBlock();
        b.Add(19, c.id, 4);  // the last triplet of an id counts
        EXPECT_EQ(Decode(b), c.codes.empty() ? 0 : -1) << std::hex << c.id;
        EXPECT_EQ(queue.Codes(), c.codes) << std::hex << c.id;
    }
}

TEST_F(PrinterDataTest, AlertStatusQueuesItsCodeAndMarksThePrinterNotCommunicating)
{
    const std::pair<unsigned, int> cases[] = {
        {0x8001, 45}, {0x8004, 46}, {0x8002, 49}, {0x8006, 50}, {0x8007, 51},
        {0x2051, 54}, {0x2002, 53}, {0x205C, 55}, {0x4010, 56},
    };
    // Each alert status in triplet 18 queues exactly one code, returns -1 and sets key 0 to 5. Key
    // 4 (from triplet 20) keeps -99, so decoding stops before the triplets that follow. A status
    // outside the table, such as 0x8003, passes with 0.
    for (const auto& [status, code] : cases) {
        queue.codes.clear();
        Mark({0, 4});
        TripletBlock b = HealthyBlock();
        b.Add(18, status, 2);
        EXPECT_EQ(Decode(b), -1) << std::hex << status;
        EXPECT_EQ(queue.Codes(), std::vector<int>{code});
        EXPECT_EQ(dict.Int(0), 5);
        EXPECT_EQ(dict.Int(4), -99) << "decoding stopped";
    }
    queue.codes.clear();
    TripletBlock other = HealthyBlock();
    other.Add(18, 0x8003, 2);
    EXPECT_EQ(Decode(other), 0);
}

TEST_F(PrinterDataTest, PrinterStatusQueuesItsCode)
{
    const std::pair<unsigned, std::vector<int>> cases[] = {
        {1, {3}}, {2, {4}}, {3, {1}}, {4, {2}}, {7, {}},
    };
    // Any non-zero status in triplet 17 returns -1 and is copied into key 0 unchanged. Only
    // statuses 1 to 4 queue a code, so status 7 returns -1 with an empty queue.
    for (const auto& [status, codes] : cases) {
        queue.codes.clear();
        TripletBlock b = HealthyBlock();
        b.Add(17, status);
        EXPECT_EQ(Decode(b), -1) << status;
        EXPECT_EQ(queue.Codes(), codes) << status;
        EXPECT_EQ(dict.Int(0), static_cast<int>(status));
    }
}

TEST_F(PrinterDataTest, CartridgeChecks)
{
    struct Case {
        unsigned slot1, slot2;
        int inkStyle;
        std::vector<int> codes;
        int result;
    } cases[] = {
        {0x51, 0x31, 1, {}, 0},
        {0x51, 0x71, 4, {}, 0},
        {0x20, 0x20, 1, {5}, -4},
        {0x20, 0x31, 4, {7}, -4},
        {0x20, 0x31, 1, {6}, -4},
        {0x51, 0x20, 4, {}, -4},
        {0x51, 0x20, 1, {8}, -4},
        {0x10, 0x10, 1, {10}, -4},
        {0x10, 0x31, 4, {12}, -4},
        {0x10, 0x31, 1, {11}, -4},
        {0x31, 0x51, 1, {11, 15}, -4},  // swapped cartridges
        {0x31, 0x51, 4, {11, 15}, -4},  // slot 2 holds no black cartridge
        {0x71, 0x5F, 4, {11, 15}, -4},
        {0x51, 0x51, 4, {14}, -4},
        {0x51, 0x10, 1, {13}, -4},
    };
    // Key 88 switches the cartridge rules: style 1 and style 4 can give different codes for the
    // same slot kinds. Every cartridge fault returns -4, even when no code is queued, as with
    // 0x51/0x20 under style 4. Swapped kinds queue two codes, 11 and then 15.
    for (const Case& c : cases) {
        queue.codes.clear();
        dict.StoreInt(88, c.inkStyle);
        TripletBlock b = HealthyBlock();
        b.Add(272, c.slot1).Add(288, c.slot2);
        // Inks are full so only cartridge codes appear.
        for (int i = 0; i < 10; ++i)
            b.Add(1024 + i, 0, 2);
        EXPECT_EQ(Decode(b), c.result) << std::hex << c.slot1 << " " << c.slot2 << " style " << c.inkStyle;
        EXPECT_EQ(queue.Codes(), c.codes) << std::hex << c.slot1 << " " << c.slot2;
    }
}

TEST_F(PrinterDataTest, CartridgeConditionsDoNotStopTheDecoding)
{
    // Cartridge code 5 makes the result -4, yet keys 27, 72 and 62 are still written, so a
    // cartridge fault does not end the decoding early.
    Mark({27, 72, 62});
    TripletBlock b = HealthyBlock();
    b.Add(272, 0x20).Add(288, 0x20).Add(768, 9).Add(1282, 4);
    EXPECT_EQ(Decode(b), -4);
    EXPECT_EQ(queue.Codes(), std::vector<int>{5});
    EXPECT_EQ(dict.Int(27), 9);
    EXPECT_EQ(dict.Int(72), 4);
    EXPECT_EQ(dict.Int(62), 50);
}

TEST_F(PrinterDataTest, WithoutAnInkStyleTheDecodingEndsAfterTheCartridgeKeys)
{
    // Without key 88, decoding returns -1 with no code. Keys 5 and 6 from the slot triplets are
    // written, but nothing after them is.
    dict.Erase(88);
    Mark({27, 72, 62});
    TripletBlock b = HealthyBlock();
    b.Add(279, 1).Add(768, 9).Add(1282, 4);
    EXPECT_EQ(Decode(b), -1);
    EXPECT_TRUE(queue.codes.empty());
    EXPECT_EQ(dict.Int(5), 0x51);
    EXPECT_EQ(dict.Int(6), 1);
    for (int key : {27, 72, 62})
        EXPECT_EQ(dict.Int(key), -99) << key;
}

TEST_F(PrinterDataTest, CombinationsTheModelRulesOut)
{
    struct Case {
        std::optional<int> k99, k109;
        unsigned slot2;
        bool ruledOut;
    } cases[] = {
        {3, 1, 0x31, true},  {7, 1, 0x31, true},  {8, 1, 0x31, true}, {9, 1, 0x31, true},
        {2, 1, 0x31, false}, {3, 0, 0x31, false}, {2, 1, 0x71, true}, {2, 1, 0x20, true},
        {std::nullopt, 1, 0x71, false}, {3, std::nullopt, 0x31, false},
    };
    // Code 71 appears only when keys 99 and 109 are both present and key 109 is 1. Key 99 values
    // 3, 7, 8 and 9 rule out slot 2 kind 0x31, and value 2 rules out kinds 0x71 and 0x20.
    for (const Case& c : cases) {
        queue.codes.clear();
        dict.Erase(99);
        dict.Erase(109);
        if (c.k99)
            dict.StoreInt(99, *c.k99);
        if (c.k109)
            dict.StoreInt(109, *c.k109);
        TripletBlock b = HealthyBlock();
        b.Add(288, c.slot2);
        int result = Decode(b);
        // Only the last queued code is checked, because a slot 2 kind such as 0x20 also queues its
        // cartridge code ahead of 71.
        bool has71 = !queue.codes.empty() && queue.codes.back() == 71;
        EXPECT_EQ(has71, c.ruledOut) << c.k99.value_or(-1) << " " << std::hex << c.slot2;
        if (c.ruledOut) {
            EXPECT_EQ(result, -1);
        }
    }
}

TEST_F(PrinterDataTest, SlotValuesAndAlignmentAndPaperTripletsReachTheirKeys)
{
    // Each triplet carries a value of its own; the map is the key table.
    const std::map<int, int> keyOfTriplet = {
        {279, 6},   {273, 7},   {274, 8},   {275, 9},   {276, 10},  {280, 13},  {281, 14},
        {295, 17},  {289, 18},  {290, 19},  {291, 20},  {292, 21},  {296, 24},  {297, 25},
        {768, 27},  {769, 28},  {770, 29},  {771, 30},  {772, 31},  {773, 32},  {800, 33},
        {801, 34},  {802, 35},  {803, 36},  {804, 37},  {805, 38},  {806, 39},  {774, 40},
        {775, 41},  {807, 42},  {808, 43},  {809, 44},  {810, 45},  {900, 46},  {901, 47},
        {902, 48},  {903, 49},  {904, 50},  {905, 51},  {906, 52},  {907, 53},  {908, 54},
        {909, 55},  {898, 57},  {897, 58},  {899, 59},  {816, 60},  {817, 61},  {1282, 72},
        {1283, 73}, {1313, 74}, {1318, 75}, {1314, 76}, {1088, 77}, {1284, 78},
    };
    // Each triplet carries 0x100 plus its own id, so every key gets a value of its own. For
    // example, triplet 279 (0x117) should land 0x217 in key 6.
    TripletBlock b = HealthyBlock();
    for (const auto& [triplet, key] : keyOfTriplet)
        b.Add(triplet, 0x100 + triplet, 2);
    // Triplet 282 feeds two keys: the value 2 is expected in both key 15 and key 26.
    b.Add(282, 2);
    Mark({56});
    ASSERT_EQ(Decode(b), 0);
    for (const auto& [triplet, key] : keyOfTriplet)
        EXPECT_EQ(dict.Int(key), 0x100 + triplet) << "triplet " << triplet;
    EXPECT_EQ(dict.Int(15), 2);
    EXPECT_EQ(dict.Int(26), 2);
    EXPECT_EQ(dict.Int(56), -99) << "key 56 is never written";
}

TEST_F(PrinterDataTest, InkPercentages)
{
    // The percentage is (capacity - used) * 100 / capacity, truncated. Capacity 200 with 50 used
    // gives 150 * 100 / 200 = 75, and capacity 1000 with 1 used gives 99.9, stored as 99. A
    // capacity of 0 yields 255 for inks 1025 to 1027, and 300 used of 100 is clamped to 0.
    TripletBlock b = HealthyBlock();
    b.Add(1044, 200, 2).Add(1024, 50, 2);  // black: 75 %
    b.Add(1045, 0, 2);                      // colour: no capacity
    b.Add(1047, 100, 2).Add(1028, 300, 2);  // more used than held: 0
    b.Add(1046, 1000, 2).Add(1031, 1, 2);   // 99.9 % truncates to 99
    // Ink 4 reads empty, but with no photo cartridge nothing checks it; a
    // missing capacity (255) is never low.
    ASSERT_EQ(Decode(b), 0);
    EXPECT_TRUE(queue.codes.empty());
    EXPECT_EQ(dict.Int(62), 75);
    for (int key : {63, 64, 65})
        EXPECT_EQ(dict.Int(key), 255) << key;
    EXPECT_EQ(dict.Int(66), 0);
    EXPECT_EQ(dict.Int(69), 99);
}

TEST_F(PrinterDataTest, RemanufacturedCartridgesShowMinusThree)
{
    // A value of 3 in triplet 279 (slot 1) turns the three colour ink keys into -3 and leaves the
    // others at 50. Triplet 295 set to 200 does the same for keys 62 and 66 to 68. An empty black
    // ink then queues no low code.
    dict.StoreInt(88, 1);
    TripletBlock slot1 = HealthyBlock();
    slot1.Add(279, 3);
    ASSERT_EQ(Decode(slot1), 0);
    for (int key : {63, 64, 65})
        EXPECT_EQ(dict.Int(key), -3) << key;
    for (int key : {62, 66, 69})
        EXPECT_EQ(dict.Int(key), 50) << key;

    TripletBlock slot2 = HealthyBlock();
    slot2.Add(295, 200).Add(1024, 100, 2);  // black empty, but remanufactured: never low
    EXPECT_EQ(Decode(slot2), 0);
    for (int key : {62, 66, 67, 68})
        EXPECT_EQ(dict.Int(key), -3) << key;
    EXPECT_TRUE(queue.codes.empty());
}

// Used amounts that give the wanted percentage of a capacity of 100.
TripletBlock WithLevels(int black, int colour, unsigned slot1 = 0x51, unsigned slot2 = 0x31)
{
    // A used amount of 100 - level gives the level directly against a capacity of 100; black 15
    // becomes 85 used, which is 15 %.
    TripletBlock b = HealthyBlock();
    b.Add(272, slot1).Add(288, slot2);
    b.Add(1024, 100 - black, 2);
    b.Add(1025, 100 - colour, 2);
    return b;
}

TEST_F(PrinterDataTest, InkLowAndOutCodes)
{
    struct Case {
        int black, colour;
        std::vector<int> codes;
    } cases[] = {
        {16, 50, {}},      {15, 50, {16}},    {11, 50, {16}},    {10, 50, {17}},
        {6, 50, {17}},     {5, 50, {18}},     {1, 50, {18}},     {0, 50, {26}},
        {50, 12, {19}},    {50, 7, {20}},     {50, 3, {21}},     {50, 0, {27}},
        {12, 3, {25}},     {0, 0, {29}},      {0, 3, {26, 21}},
    };
    // Black at 15 to 11 queues 16, at 10 to 6 queues 17, at 5 to 1 queues 18 and at 0 queues 26.
    // Colour at 12, 7, 3 and 0 queues 19, 20, 21 and 27. Both low (12 and 3) gives the single code
    // 25 and both out gives 29. Black out with colour at 3 keeps two separate codes, 26 and 21.
    for (const Case& c : cases) {
        queue.codes.clear();
        EXPECT_EQ(Decode(WithLevels(c.black, c.colour)), c.codes.empty() ? 0 : -1)
            << c.black << " " << c.colour;
        EXPECT_EQ(queue.Codes(), c.codes) << c.black << " " << c.colour;
    }
}

TEST_F(PrinterDataTest, InkOutWithTheAttributeSelectsOtherCodes)
{
    TripletBlock b = WithLevels(0, 0);
    // Attribute triplet 282 at 1 replaces the both-out code 29 with the pair 34 and 35.
    b.Add(282, 1);
    EXPECT_EQ(Decode(b), -1);
    EXPECT_EQ(queue.Codes(), (std::vector<int>{34, 35}));

    // Photo cartridge in slot 2, kind 0x80 in slot 1 with its fourth inks out.
    queue.codes.clear();
    TripletBlock photo = WithLevels(50, 50, 0x80, 0x71);
    photo.Add(1028, 100, 2).Add(1031, 100, 2).Add(282, 1);
    EXPECT_EQ(Decode(photo), -4);  // kind 0x80 in slot 1 is no colour cartridge
    EXPECT_EQ(queue.Codes(), (std::vector<int>{11, 37}));
}

TEST_F(PrinterDataTest, ACombinedInkCodeReplacesExactlyTheTwoLevelCodes)
{
    // A code queued before the decoding and a cartridge code queued during
    // it both stay; only the two low codes give way to the combined one.
    queue.codes = {57};
    // The queue is preset with 57, which survives. Slot 1 kind 0x80 adds cartridge code 11. The
    // black and fourth-ink low codes are then replaced by 25, which lands after 11.
    TripletBlock b = WithLevels(50, 50, 0x80, 0x31);
    b.Add(1024, 88, 2);  // black 12 %
    b.Add(1031, 97, 2);  // fourth ink 3 %
    EXPECT_EQ(Decode(b), -4);
    EXPECT_EQ(queue.Codes(), (std::vector<int>{57, 11, 25}));
}

TEST(InkData, GenericCartridgesAreConvertedOnRequestOnly)
{
    StandInDictionary dict;
    FakeErrorQueue queue;
    dict.StoreInt(5, 0x5F);
    dict.StoreInt(16, 0x3F);
    // InkData used directly: Initialize stores 0 for black (100 used of 100). Only the later call
    // to CheckForGenericCarts turns the generic kinds 0x5F and 0x3F into -2 for black and -1 for
    // colour.
    InkData ink(&dict, &queue);
    TripletBlock b;
    b.Add(1044, 100, 2).Add(1024, 100, 2).Add(1045, 100, 2).Add(1025, 40, 2);
    std::vector<unsigned char> bytes = b.Bytes();
    CacheObject cache(bytes.data(), static_cast<unsigned>(bytes.size()));
    ink.Initialize(&cache);
    EXPECT_EQ(dict.Int(62), 0);
    ink.CheckForGenericCarts();
    EXPECT_EQ(dict.Int(62), -2);
    EXPECT_EQ(dict.Int(63), -1);
    EXPECT_EQ(dict.Int(66), 255) << "no photo cartridge";
    // CalculatePerInk(200, 50) gives 75, the same formula as in decoding, and a capacity of 0
    // gives 255. CheckBounds clamps into the range 0 to 100.
    EXPECT_EQ(ink.CalculatePerInk(200, 50), 75);
    EXPECT_EQ(ink.CalculatePerInk(0, 0), 255);
    EXPECT_EQ(ink.CheckBounds(130), 100);
    EXPECT_EQ(ink.CheckBounds(-4), 0);
}

TEST(MediaData, PaperTypeCodes)
{
    struct Case {
        int type, source, result;
        std::vector<int> codes;
    } cases[] = {
        {0xFC, 1, -1, {42}}, {0xFD, 2, -1, {43}}, {0xFE, 1, -1, {44}}, {0xFF, 1, -1, {45}},
        {0xFF, 2, -1, {46}}, {0xFF, 0x31, -1, {}}, {0x00, 1, 0, {}},   {0xFB, 2, 0, {}},
    };
    StandInDictionary dict;
    // A fresh queue per case isolates the codes, while the dictionary is shared. 0xFF queues 45
    // for source 1 and 46 for source 2 but nothing for 0x31, yet still returns -1. Types 0x00 and
    // 0xFB pass with 0.
    for (const Case& c : cases) {
        FakeErrorQueue queue;
        MediaData media(&dict, &queue);
        EXPECT_EQ(media.CheckPaperType(c.type, c.source), c.result) << c.type << " " << c.source;
        EXPECT_EQ(queue.Codes(), c.codes);
    }
}

}  // namespace
