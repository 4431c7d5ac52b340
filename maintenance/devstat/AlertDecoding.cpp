// Alert decoding tables: see AlertDecoding.h.
#include "maintenance/devstat/AlertDecoding.h"

namespace devstat {
namespace {

struct StatusRow {
    std::uint16_t status;
    std::int32_t code;
};

// Device status codes as the printer reports them in a device status alert.
constexpr StatusRow kDeviceStatusCodes[] = {
    {0x8001, 47}, {0x8002, 49}, {0x8003, 2},  {0x8004, 48}, {0x8005, 60},
    {0x8006, 50}, {0x8007, 51}, {0x8008, 52}, {0x8009, 61}, {0x800A, 62},
    {0x0808, 70}, {0x4010, 56}, {0x0000, 58}, {0x4011, 63}, {0x4012, 64},
    {0x4013, 35}, {0x4014, 34}, {0x4015, 65}, {0x4016, 66}, {0x4017, 67},
    {0x4018, 68}, {0x4020, 69}, {0x2051, 54}, {0x205C, 55}, {0x2002, 53},
};

// A long payload carries the status code at bytes 15-16; a short one only
// flags that the printer has drained a cancelled job (bytes 1 and 3 both 8).
constexpr std::size_t kShortPayloadMax = 16;
constexpr std::size_t kStatusOffset = 15;
constexpr std::size_t kSecondStatusOffset = 17;
constexpr std::uint16_t kSecondStatusInkAlert = 0x4015;

std::uint16_t BigEndian16(const unsigned char* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace

COMM_ErrCode DecodeDeviceStatusAlert(const unsigned char* payload, std::size_t size)
{
    if (!payload)
        return COMM_NO_ERROR;
    if (size > kShortPayloadMax) {
        std::uint16_t status = BigEndian16(payload + kStatusOffset);
        for (const StatusRow& row : kDeviceStatusCodes) {
            if (row.status == status)
                return static_cast<COMM_ErrCode>(row.code);
        }
        if (size >= kSecondStatusOffset + 2 &&
            BigEndian16(payload + kSecondStatusOffset) == kSecondStatusInkAlert)
            return static_cast<COMM_ErrCode>(65);
        return COMM_NO_ERROR;
    }
    if (size < 4)
        return COMM_NO_ERROR;
    return payload[1] == 8 && payload[3] == 8 ? COMM_FLUSH_DRAINED : COMM_NO_ERROR;
}

COMM_ErrCode DecodeAlert(std::uint32_t id, const unsigned char* payload, std::size_t size)
{
    switch (id) {
    case kDeviceStatusAlertId:
        return DecodeDeviceStatusAlert(payload, size);
    case kPlainAlertId:
        return static_cast<COMM_ErrCode>(57);
    case kPlainAlertHighId:
        return static_cast<COMM_ErrCode>(59);
    default:
        return COMM_NO_ERROR;
    }
}

}  // namespace devstat
