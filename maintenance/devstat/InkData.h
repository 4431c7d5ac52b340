// Ink levels of the information block: per ink the used amount and per
// cartridge the capacity become percentages in dictionary keys 62-71, and
// low or empty inks become printer error codes.
//
// Ink 0 is black, inks 1-3 the colour cartridge's, inks 4-6 the photo
// cartridge's, inks 7-9 those of cartridge kind 0x80/0x8F.
#pragma once

#include <cstdint>
#include <vector>

class CacheObject;
class Communications;
class PrinterDictionary;

class InkData {
public:
    static constexpr int kInkCount = 10;
    static constexpr int kNoCapacity = 255;
    static constexpr int kRemanufactured = -3;

    InkData(PrinterDictionary* dictionary, Communications* client);

    // 0, or -1 when ink codes were queued.
    int Initialize(CacheObject* cache);

    void CalculateInkPercent();
    int CalculatePerInk(unsigned capacity, unsigned used);
    int CheckBounds(int percent);
    void CheckForRemanCarts();
    int CheckForInkLows();
    // Not part of the decoding: generic cartridges report no real level.
    void CheckForGenericCarts();
    int ConvertGenericInkLevels(int level);

    int Level(int ink) const { return m_levels[ink]; }

private:
    // Which slot condition a queued code stands for; the combined codes
    // replace one code of each of two conditions.
    enum Mark { kNone, kSlot1Low, kSlot2Low, kSlot1Out, kSlot2Out, kAttributeOut, kSecondAttributeOut };
    struct Pending {
        int code;
        Mark mark;
    };
    static void Combine(std::vector<Pending>& codes, Mark a, Mark b, int combined);

    std::int32_t m_levels[kInkCount];
    std::uint32_t m_used[kInkCount];
    // Capacities of the black, colour, photo and kind-0x80 cartridges.
    std::uint32_t m_capacity[4];
    PrinterDictionary* m_dictionary;  // not owned
    Communications* m_client;         // not owned; receives the codes
};
