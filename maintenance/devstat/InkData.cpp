// Ink levels and ink checks: see InkData.h.
#include "maintenance/devstat/InkData.h"

#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/DecoderSupport.h"

#include <algorithm>

namespace {

using devstat::CartridgeKind;

// Ink i reads its used amount from triplet 1024 + i and stores its percentage in key 62 + i; ink
// 4, for example, reads triplet 1028 and stores key 66.
constexpr int kFirstLevelKey = 62;
constexpr int kFirstUsedTriplet = 1024;
// Capacity triplets of the black, colour, photo and kind-0x80 cartridges.
constexpr int kCapacityTriplets[4] = {1044, 1045, 1047, 1046};
// The capacity each ink's percentage is taken from.
constexpr int kCapacityOfInk[InkData::kInkCount] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3};

// Slot 1 carries the colour and kind-0x80 cartridges and slot 2 the black and photo ones, as the
// checks in CheckForInkLows pair them. Each slot has its own type, attribute and ink-out key.
constexpr int kSlot1TypeKey = 5;
constexpr int kSlot2TypeKey = 16;
constexpr int kSlot1AttributeKey = 6;
constexpr int kSlot2AttributeKey = 17;
constexpr int kSlot1InkOutKey = 15;
constexpr int kSlot2InkOutKey = 26;

// Ordered from no warning to empty. Classify picks one of these, and CheckForInkLows maps it to a
// code of that cartridge.
enum class Level { kFine, kLow3, kLow2, kLow1, kOut };

// Levels compare as unsigned numbers: the negative markers for
// remanufactured and generic cartridges rank above 100 and are never low,
// except -2, which stands for an empty generic cartridge.
Level Classify(std::uint32_t level)
{
    // Worked values: 15 gives kLow3 and 16 gives kFine. 255 (kNoCapacity) gives kFine. -3
    // (remanufactured) becomes 0xFFFFFFFD and also gives kFine. Only 0 and -2 give kOut.
    if (level == 0 || level == static_cast<std::uint32_t>(-2))
        return Level::kOut;
    if (level <= 5)
        return Level::kLow1;
    if (level <= 10)
        return Level::kLow2;
    if (level <= 15)
        return Level::kLow3;
    return Level::kFine;
}

// count must be at least 1. Levels {40, -3, 12} give 12, because -3 as unsigned is larger than any
// real percentage, so a marker never hides a real low ink of the same cartridge.
std::uint32_t Lowest(const std::int32_t* levels, int first, int count)
{
    std::uint32_t lowest = static_cast<std::uint32_t>(levels[first]);
    for (int i = first + 1; i < first + count; ++i)
        lowest = std::min(lowest, static_cast<std::uint32_t>(levels[i]));
    return lowest;
}

}  // namespace

// Until Initialize runs, every level is kNoCapacity, which Classify rates as fine, so no ink code
// can come from an uninitialised level.
InkData::InkData(PrinterDictionary* dictionary, Communications* client)
    : m_dictionary(dictionary), m_client(client)
{
    std::fill(std::begin(m_levels), std::end(m_levels), kNoCapacity);
    std::fill(std::begin(m_used), std::end(m_used), 0u);
    std::fill(std::begin(m_capacity), std::end(m_capacity), 0u);
}

// A triplet missing from the block leaves its counter at 0, and a capacity of 0 then yields
// kNoCapacity. The order matters: the percentages must exist before the remanufactured markers
// overwrite some of them, and both must be in place before CheckForInkLows reads m_levels.
int InkData::Initialize(CacheObject* cache)
{
    for (int i = 0; i < kInkCount; ++i) {
        if (auto used = devstat::Triplet(cache, kFirstUsedTriplet + i))
            m_used[i] = *used;
    }
    for (int c = 0; c < 4; ++c) {
        if (auto capacity = devstat::Triplet(cache, kCapacityTriplets[c]))
            m_capacity[c] = *capacity;
    }
    CalculateInkPercent();
    CheckForRemanCarts();
    return CheckForInkLows();
}

void InkData::CalculateInkPercent()
{
    for (int i = 0; i < kInkCount; ++i) {
        // kCapacityOfInk picks the cartridge capacity that ink i is measured against; inks 1-3,
        // for example, share the colour capacity m_capacity[1].
        m_levels[i] = CalculatePerInk(m_capacity[kCapacityOfInk[i]], m_used[i]);
        m_dictionary->StoreInt(kFirstLevelKey + i, m_levels[i]);
    }
}

// Percent left, truncated toward zero. Capacity 200 and used 150 give 0.25, so 25. Used 199 gives
// 0.5, which truncates to 0. Used 250 exceeds the capacity and gives 0 at once, which avoids the
// unsigned underflow of capacity - used.
int InkData::CalculatePerInk(unsigned capacity, unsigned used)
{
    if (capacity == 0)
        return kNoCapacity;
    if (used > capacity)
        return 0;
    double left = static_cast<double>(capacity - used) / static_cast<double>(capacity);
    return CheckBounds(static_cast<int>(left * 100.0));
}

int InkData::CheckBounds(int percent)
{
    // With used at most capacity the ratio already lies in 0..100; the clamp keeps any rounding
    // inside the percentage range.
    return std::clamp(percent, 0, 100);
}

void InkData::CheckForRemanCarts()
{
    // An attribute counts as remanufactured when it exceeds 2 as an unsigned number. A missing key
    // reads as 0 and does not count; a negative attribute becomes huge and does count.
    auto remanufactured = [this](int key) {
        return static_cast<unsigned>(devstat::FetchKey(m_dictionary, key).value_or(0)) > 2;
    };
    if (remanufactured(kSlot1AttributeKey)) {
        // Slot 1's inks are the colour inks 1-3 and the kind-0x80 inks 7-9; only keys 63-65
        // receive the marker in the dictionary.
        for (int ink : {1, 2, 3, 7, 8, 9})
            m_levels[ink] = kRemanufactured;
        for (int key : {63, 64, 65})
            m_dictionary->StoreInt(key, kRemanufactured);
    }
    if (remanufactured(kSlot2AttributeKey)) {
        for (int ink : {0, 4, 5, 6})
            m_levels[ink] = kRemanufactured;
        for (int key : {62, 66, 67, 68})
            m_dictionary->StoreInt(key, kRemanufactured);
    }
}

// Only the first pending code with each mark takes part. The combined code is marked kNone, so a
// later Combine call can never consume it.
void InkData::Combine(std::vector<Pending>& codes, Mark a, Mark b, int combined)
{
    auto first = std::find_if(codes.begin(), codes.end(), [a](const Pending& p) { return p.mark == a; });
    auto second = std::find_if(codes.begin(), codes.end(), [b](const Pending& p) { return p.mark == b; });
    if (first == codes.end() || second == codes.end())
        return;
    // Erase the later one first so the other iterator stays valid.
    if (first < second)
        std::swap(first, second);
    // After the swap, first is the later of the two positions. Erasing it leaves second's position
    // unchanged.
    codes.erase(first);
    codes.erase(second);
    codes.push_back({combined, kNone});
}

// Returns 0 when no code was queued and -1 otherwise. The type keys select which of the four
// checks apply, and the levels decide the code of each check.
int InkData::CheckForInkLows()
{
    const std::optional<int> slot1 = devstat::FetchKey(m_dictionary, kSlot1TypeKey);
    const std::optional<int> slot2 = devstat::FetchKey(m_dictionary, kSlot2TypeKey);
    // Comparing the optional with 1 is false when the key is absent, so a missing ink-out key
    // never selects the attribute code.
    const bool slot1InkOut = devstat::FetchKey(m_dictionary, kSlot1InkOutKey) == 1;
    const bool slot2InkOut = devstat::FetchKey(m_dictionary, kSlot2InkOutKey) == 1;
    auto kindIs = [](const std::optional<int>& type, unsigned kind) {
        return type && CartridgeKind(static_cast<unsigned>(*type)) == kind;
    };

    struct Check {
        bool applies;
        std::uint32_t level;
        int lowCodes[3];  // low-3, low-2, low-1
        Mark lowMark;
        bool attributeOut;
        int attributeCode;
        Mark attributeMark;
        int outCode;
        Mark outMark;
    };
    // The entries run in the order black, colour, photo, kind 0x80. The colour and kind-0x80
    // entries use the same low and out codes and marks, so when both apply Combine may join either
    // of their codes with a slot-2 code.
    const Check checks[] = {
        {kindIs(slot2, devstat::kKindBlack), static_cast<std::uint32_t>(m_levels[0]), {16, 17, 18},
         kSlot2Low, slot2InkOut, 34, kAttributeOut, 26, kSlot2Out},
        {kindIs(slot1, devstat::kKindColour), Lowest(m_levels, 1, 3), {19, 20, 21}, kSlot1Low,
         slot1InkOut, 35, kAttributeOut, 27, kSlot1Out},
        {kindIs(slot2, devstat::kKindPhoto), Lowest(m_levels, 4, 3), {22, 23, 24}, kSlot2Low,
         slot2InkOut, 36, kAttributeOut, 28, kSlot2Out},
        {(slot1 && *slot1 == 0x80) || (slot2 && *slot2 == 0x8F), Lowest(m_levels, 7, 3),
         {19, 20, 21}, kSlot1Low, slot2InkOut, 35, kSecondAttributeOut, 27, kSlot1Out},
    };

    // The codes are collected first, so a combined code replaces exactly
    // the two codes of this check and never a code queued before it.
    std::vector<Pending> codes;
    for (const Check& check : checks) {
        if (!check.applies)
            continue;
        switch (Classify(check.level)) {
        case Level::kLow3: codes.push_back({check.lowCodes[0], check.lowMark}); break;
        case Level::kLow2: codes.push_back({check.lowCodes[1], check.lowMark}); break;
        case Level::kLow1: codes.push_back({check.lowCodes[2], check.lowMark}); break;
        // An empty ink whose slot reports ink-out (key value 1) queues the attribute code;
        // otherwise it queues the plain out code.
        case Level::kOut:
            if (check.attributeOut)
                codes.push_back({check.attributeCode, check.attributeMark});
            else
                codes.push_back({check.outCode, check.outMark});
            break;
        case Level::kFine: break;
        }
    }
    // Example: black at 8 queues 17 marked kSlot2Low and colour at 4 queues 21 marked kSlot1Low;
    // both are removed and 25 is appended. A photo low code that follows keeps its place, because
    // only the first kSlot2Low is taken.
    Combine(codes, kSlot1Low, kSlot2Low, 25);
    Combine(codes, kSlot1Out, kSlot2Out, 29);
    Combine(codes, kAttributeOut, kSecondAttributeOut, 37);

    // The codes are queued in the order they were collected, with any combined codes at the end.
    for (const Pending& p : codes)
        m_client->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(p.code));
    return codes.empty() ? 0 : -1;
}

// Any non-zero level, including 255 and the remanufactured -3, becomes -1; a level of 0 becomes
// -2, which Classify still rates as empty.
int InkData::ConvertGenericInkLevels(int level)
{
    return level != 0 ? -1 : -2;
}

void InkData::CheckForGenericCarts()
{
    // A missing type reads as 0, which matches none of the generic type bytes below.
    const int slot1 = devstat::FetchKey(m_dictionary, kSlot1TypeKey).value_or(0);
    const int slot2 = devstat::FetchKey(m_dictionary, kSlot2TypeKey).value_or(0);
    auto convert = [this](int first, int count) {
        for (int ink = first; ink < first + count; ++ink) {
            m_levels[ink] = ConvertGenericInkLevels(m_levels[ink]);
            m_dictionary->StoreInt(kFirstLevelKey + ink, m_levels[ink]);
        }
    };
    // Exact type bytes: the high nibble is the black, colour or photo kind, and the low nibble is
    // F. Inks 7-9 are never converted.
    if (slot2 == 0x3F)
        convert(0, 1);
    if (slot1 == 0x5F)
        convert(1, 3);
    if (slot2 == 0x7F)
        convert(4, 3);
}
