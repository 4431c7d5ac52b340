// Small helpers shared by the printer-data decoders: reading a triplet of
// the information block and the dictionary with their "absent" results.
#pragma once

#include "maintenance/devstat/PrinterDictionary.h"
#include "transport/npa/CacheObject.h"

#include <optional>

namespace devstat {

inline std::optional<unsigned> Triplet(CacheObject* cache, int id)
{
    unsigned value = 0;
    if (!cache || cache->GetData(id, &value, 0) != 0)
        return std::nullopt;
    return value;
}

inline unsigned TripletOrZero(CacheObject* cache, int id)
{
    return Triplet(cache, id).value_or(0);
}

// Copies the triplet to the dictionary key when the block holds it.
inline void CopyTriplet(CacheObject* cache, PrinterDictionary* dict, int id, int key)
{
    if (auto value = Triplet(cache, id))
        dict->StoreInt(key, static_cast<int>(*value));
}

inline std::optional<int> FetchKey(PrinterDictionary* dict, int key)
{
    int value = 0;
    if (!dict || dict->FetchInt(key, &value) != 0)
        return std::nullopt;
    return value;
}

// The cartridge kind is the high nibble of a slot's type byte.
constexpr unsigned kKindBlack = 0x3;
constexpr unsigned kKindColour = 0x5;
constexpr unsigned kKindPhoto = 0x7;

inline unsigned CartridgeKind(unsigned type)
{
    return type >> 4;
}

}  // namespace devstat
