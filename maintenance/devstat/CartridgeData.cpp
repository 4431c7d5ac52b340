// Cartridge slots of the information block: see CartridgeData.h.
#include "maintenance/devstat/CartridgeData.h"

#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/DecoderSupport.h"

namespace {

using devstat::CartridgeKind;

constexpr int kSlot1TypeKey = 5;
constexpr int kSlot2TypeKey = 16;
constexpr int kInkStyleKey = 88;
constexpr int kCombinationKey = 99;
constexpr int kCombinationSwitchKey = 109;

// Values the printer reports for a slot in place of a cartridge type.
constexpr unsigned kSlotEmpty = 0x20;
constexpr unsigned kSlotUnknown = 0x10;
constexpr int kInkStyleFour = 4;

// The -4 result: cartridge conditions queued.
constexpr int kCartridgeConditions = -4;

struct TripletKey {
    int triplet;
    int key;
};

// In the order they are copied; triplet 282 fills the ink-out attribute of
// both slots.
constexpr TripletKey kCartridgeKeys[] = {
    {279, 6},  {295, 17}, {273, 7},  {289, 18}, {274, 8},  {290, 19}, {275, 9},  {291, 20},
    {276, 10}, {292, 21}, {280, 13}, {296, 24}, {281, 14}, {297, 25}, {282, 15}, {282, 26},
};

// Linear membership test; an empty set gives false.
bool OneOf(unsigned value, std::initializer_list<unsigned> set)
{
    for (unsigned v : set) {
        if (v == value)
            return true;
    }
    return false;
}

}  // namespace

int CartridgeData::Initialize(CacheObject* cache)
{
    const unsigned slot1 = devstat::TripletOrZero(cache, 272);
    const unsigned slot2 = devstat::TripletOrZero(cache, 288);
    // The raw slot type bytes are stored before any check, so they reach the dictionary even when
    // a check returns -1.
    m_dictionary->StoreInt(kSlot1TypeKey, static_cast<int>(slot1));
    m_dictionary->StoreInt(kSlot2TypeKey, static_cast<int>(slot2));
    for (const TripletKey& entry : kCartridgeKeys)
        devstat::CopyTriplet(cache, m_dictionary, entry.triplet, entry.key);

    int result = CheckCartErrors(static_cast<int>(slot1), static_cast<int>(slot2));

    // Without either key the combination check is skipped and the slot check's result stands.
    auto combination = devstat::FetchKey(m_dictionary, kCombinationKey);
    auto combinationSwitch = devstat::FetchKey(m_dictionary, kCombinationSwitchKey);
    if (!combination || !combinationSwitch)
        return result;
    const bool ruledOutModel = OneOf(static_cast<unsigned>(*combination), {3, 7, 8, 9});
    const bool colourWithPhotoOrEmpty =
        CartridgeKind(slot1) == devstat::kKindColour &&
        (slot2 == kSlotEmpty || CartridgeKind(slot2) == devstat::kKindPhoto);
    // Applies only with the switch key at 1. It overrides the slot check: -1 is returned even
    // after -4 or 0, and COMM_CART_COMBINATION is queued after any slot code.
    if (*combinationSwitch == 1 && (ruledOutModel || colourWithPhotoOrEmpty)) {
        m_client->COMM_PushErrorQueue(COMM_CART_COMBINATION);
        return -1;
    }
    return result;
}

int CartridgeData::CheckCartErrors(int slot1Type, int slot2Type)
{
    auto inkStyle = devstat::FetchKey(m_dictionary, kInkStyleKey);
    // No ink style gives -1 with nothing queued.
    if (!inkStyle)
        return -1;
    const unsigned s1 = static_cast<unsigned>(slot1Type);
    const unsigned s2 = static_cast<unsigned>(slot2Type);
    const bool styleFour = *inkStyle == kInkStyleFour;
    const bool blackInSlot2 = CartridgeKind(s2) == devstat::kKindBlack;
    const bool colourInSlot1 = CartridgeKind(s1) == devstat::kKindColour;

    // The first matching condition decides; 0 stands for "no code".
    int code = 0;
    // Starts at -4. Only the branch with a colour cartridge in slot 1 and a black or photo one in
    // slot 2 sets 0; every other case returns -4, even with code 0. Both slots at 0x20 queue 5.
    // Slot 1 at 0x20 with black in slot 2 under ink style 4 queues 7.
    int result = kCartridgeConditions;
    if (s1 == kSlotEmpty && s2 == kSlotEmpty)
        code = 5;
    else if (s1 == kSlotEmpty && styleFour && blackInSlot2)
        code = 7;
    else if (s1 == kSlotEmpty)
        code = 6;
    else if (s2 == kSlotEmpty && styleFour && colourInSlot1)
        code = 0;
    else if (s2 == kSlotEmpty)
        code = 8;
    else if (s1 == kSlotUnknown && s2 == kSlotUnknown)
        code = 10;
    else if ((s1 == kSlotUnknown || !colourInSlot1) && styleFour && blackInSlot2)
        code = 12;
    else if (s1 == kSlotUnknown || !colourInSlot1)
        code = 11;
    else if (CartridgeKind(s2) == devstat::kKindBlack || CartridgeKind(s2) == devstat::kKindPhoto)
        result = 0;
    else if (styleFour)
        code = 14;
    else
        code = 13;
    if (code != 0)
        m_client->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(code));

    // Cartridges in each other's slots.
    if (OneOf(s1, {0x30, 0x31, 0x32, 0x3F, 0x70, 0x71, 0x72, 0x7F}) &&
        OneOf(s2, {0x50, 0x51, 0x52, 0x5F})) {
        // Checked after the chain, so 15 can follow an earlier code, and it forces -4 even where
        // the chain gave 0.
        m_client->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(15));
        result = kCartridgeConditions;
    }
    return result;
}
