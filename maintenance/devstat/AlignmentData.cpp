// Alignment values of the information block: see AlignmentData.h.
#include "maintenance/devstat/AlignmentData.h"

#include "maintenance/devstat/DecoderSupport.h"

namespace {

struct TripletKey {
    int triplet;
    int key;
};

// Triplet numbers of the information block and the dictionary keys their values go to; the keys do
// not follow triplet order (774 goes to 40, 897 to 58).
constexpr TripletKey kAlignmentKeys[] = {
    {768, 27}, {769, 28}, {770, 29}, {771, 30}, {772, 31}, {773, 32}, {774, 40}, {775, 41},
    {800, 33}, {801, 34}, {802, 35}, {803, 36}, {804, 37}, {805, 38}, {806, 39},
    {807, 42}, {808, 43}, {809, 44}, {810, 45}, {816, 60}, {817, 61},
    {897, 58}, {898, 57}, {899, 59},
    {900, 46}, {901, 47}, {902, 48}, {903, 49}, {904, 50},
    {905, 51}, {906, 52}, {907, 53}, {908, 54}, {909, 55},
};

}  // namespace

int AlignmentData::Initialize(CacheObject* cache)
{
    for (const TripletKey& entry : kAlignmentKeys)
        devstat::CopyTriplet(cache, m_dictionary, entry.triplet, entry.key);
    // Always 0; what the copies found is not checked.
    return 0;
}
