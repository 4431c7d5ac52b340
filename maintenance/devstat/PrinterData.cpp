// Information block decoding: see PrinterData.h.
#include "maintenance/devstat/PrinterData.h"

#include "maintenance/devstat/Communications.h"
#include "maintenance/devstat/DecoderSupport.h"
#include "maintenance/devstat/PrinterStatusCodes.h"

#include <cstdio>
#include <cstring>

namespace {

// Keys of the printer dictionary; key 0 can be overwritten with kPrinterNotCommunicating when the
// alert status matches a row of the table.
constexpr int kStatusKey = 0;
constexpr int kPrinterIdKey = 3;
constexpr int kProductIdKey = 79;
constexpr int kVendorIdKey = 80;

struct StatusRow {
    int status;
    int code;
};

// Alert status of the information block; it differs from the device status
// alert in 0x8001 and 0x8004.
constexpr StatusRow kAlertStatusCodes[] = {
    {0x8001, 45}, {0x8004, 46}, {0x8002, 49}, {0x8006, 50}, {0x8007, 51},
    {0x2051, 54}, {0x2002, 53}, {0x205C, 55}, {0x4010, 56},
};

}  // namespace

// The four sub-decoders share this dictionary, and all but the alignment decoder queue their codes
// through the same client.
PrinterData::PrinterData(PrinterDictionary* dictionary, Communications* client)
    : m_dictionary(dictionary), m_client(client)
{
    m_alignment = std::make_unique<AlignmentData>(dictionary);
    m_ink = std::make_unique<InkData>(dictionary, client);
    m_media = std::make_unique<MediaData>(dictionary, client);
    m_cartridge = std::make_unique<CartridgeData>(dictionary, client);
}

PrinterData::~PrinterData() = default;

// Maps the printer's status to an error code, for example 1 gives 3 and 3 gives 1; 0 means no code
// to queue.
int PrinterData::PrinterStatusCode(int status)
{
    switch (status) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    default: return 0;
    }
}

// Each value is stored before its check, so the dictionary keeps it even when that check returns
// -1. The printer id, alert status and printer status checks run in that order, and the first
// failure ends the decoding before the later decoders run.
int PrinterData::Initialize(CacheObject* cache)
{
    if (!cache || !m_dictionary || !m_client)
        return -1;
    using devstat::TripletOrZero;
    m_dictionary->StoreInt(1, static_cast<int>(TripletOrZero(cache, 16)));

    const int printerId = static_cast<int>(TripletOrZero(cache, 19));
    m_dictionary->StoreInt(kPrinterIdKey, printerId);
    if (int r = CheckWrongPrinter(printerId))
        return r;

    const int alertStatus = static_cast<int>(TripletOrZero(cache, 18));
    m_dictionary->StoreInt(2, alertStatus);
    if (int r = CheckAlertStatus(alertStatus))
        return r;

    const int status = static_cast<int>(TripletOrZero(cache, 17));
    m_dictionary->StoreInt(kStatusKey, status);
    if (int r = CheckPrinterStatus(status))
        return r;

    m_dictionary->StoreInt(4, static_cast<int>(TripletOrZero(cache, 20)));

    // A cartridge result other than 0 or -4 stops here with -1; -4 still lets the other decoders
    // run and then replaces the ink result.
    const int cartridges = m_cartridge->Initialize(cache);
    if (cartridges != 0 && cartridges != devstat::kCommCartridgeIssue)
        return -1;
    m_alignment->Initialize(cache);
    m_media->Initialize(cache);
    const int inks = m_ink->Initialize(cache);
    return cartridges == devstat::kCommCartridgeIssue ? devstat::kCommCartridgeIssue : inks;
}

int PrinterData::CheckWrongPrinter(int printerId)
{
    int result = 0;
    // Both the zero id and the missing keys are checked before returning, and each queues
    // COMM_NO_COMMUNICATION on its own.
    if (printerId == 0) {
        m_client->COMM_PushErrorQueue(COMM_NO_COMMUNICATION);
        result = -1;
    }
    auto productId = devstat::FetchKey(m_dictionary, kProductIdKey);
    auto vendorId = devstat::FetchKey(m_dictionary, kVendorIdKey);
    if (!productId || !vendorId) {
        m_client->COMM_PushErrorQueue(COMM_NO_COMMUNICATION);
        result = -1;
    }
    if (result != 0)
        return result;
    // Compared as texts: a vendor id of more than four hexadecimal digits
    // makes the expected text longer, so it never matches.
    char expected[24];
    char actual[24];
    // The precision pads each part to four digits: vendor 0x4A2 and product 0x1F give
    // "0x04A2001F", which matches a printer id of 0x04A2001F.
    std::snprintf(expected, sizeof expected, "0x%.4X%.4X", static_cast<unsigned>(*vendorId),
                  static_cast<unsigned>(*productId));
    std::snprintf(actual, sizeof actual, "0x%.8X", static_cast<unsigned>(printerId));
    if (std::strcmp(expected, actual) != 0) {
        m_client->COMM_PushErrorQueue(COMM_WRONG_PRINTER);
        return -1;
    }
    return 0;
}

int PrinterData::CheckAlertStatus(int status)
{
    // The first row with an equal status decides the queued code; a status found in no row passes.
    for (const StatusRow& row : kAlertStatusCodes) {
        if (row.status == status) {
            m_client->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(row.code));
            m_dictionary->StoreInt(kStatusKey, devstat::kPrinterNotCommunicating);
            return -1;
        }
    }
    return 0;
}

int PrinterData::CheckPrinterStatus(int status)
{
    // Any status other than 0 fails, and values outside 1 to 4 fail without queuing a code.
    if (status == 0)
        return 0;
    if (int code = PrinterStatusCode(status))
        m_client->COMM_PushErrorQueue(static_cast<COMM_ErrCode>(code));
    return -1;
}
