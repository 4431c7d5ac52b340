// Paper values and paper-type check: see MediaData.h.
#include "maintenance/devstat/MediaData.h"

#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/DecoderSupport.h"

namespace {

struct TripletKey {
    int triplet;
    int key;
};

// Triplet-to-key pairs. A triplet missing from the block leaves its key as it was, because
// CopyTriplet stores nothing in that case.
constexpr TripletKey kMediaKeys[] = {
    {1282, 72}, {1283, 73}, {1313, 74}, {1318, 75}, {1314, 76}, {1284, 78}, {1088, 77},
};

constexpr int kPaperMismatchKey = 101;

}  // namespace

// Always answers 0, whatever the block holds.
int MediaData::Initialize(CacheObject* cache)
{
    for (const TripletKey& entry : kMediaKeys)
        devstat::CopyTriplet(cache, m_dictionary, entry.triplet, entry.key);
    return 0;
}

int MediaData::CheckPaperType(int type, int source)
{
    int code = 0;
    switch (type) {
    case 0xFC: code = 42; break;
    case 0xFD: code = 43; break;
    case 0xFE: code = 44; break;
    // For 0xFF the code depends on the source: 1 gives 45 and 2 gives 46. Any other source answers
    // -1 without queueing anything.
    case 0xFF:
        if (source == 1)
            code = 45;
        else if (source == 2)
            code = 46;
        else
            return -1;
        break;
    // Every type outside 0xFC-0xFF is usable and queues nothing.
    default:
        return 0;
    }
    m_client->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(code));
    return -1;
}

int MediaData::CheckPaperTypeMismatch()
{
    devstat::FetchKey(m_dictionary, kPaperMismatchKey);
    return 0;
}
