// Per-model configuration into the printer dictionary: see ConfigData.h.
#include "maintenance/jobctl/ConfigData.h"

#include "maintenance/PackagePaths.h"
#include "maintenance/devstat/PrinterDictionary.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace {

// Pairs a file key with the dictionary key that its parsed value is stored under.
struct ConfigKey {
    const char* name;
    int dictionaryKey;
};

// In the order they are read; dictionary key 95 has no file key.
constexpr ConfigKey kConfigKeys[] = {
    {"DEVICE_PID", 79},         {"DEVICE_VID", 80},
    {"NUMBER_DEVICES", 81},     {"SOFTWARECATSSUPPORT", 82},
    {"DEFAULT_CART_SLOT1", 83}, {"DEFAULT_CART_SLOT2", 84},
    {"BASE_PRINTER_ID", 85},    {"DOWNLOAD_FIRMWARE", 86},
    {"BIN_STYLE", 87},          {"INK_STYLE", 88},
    {"INK_OUT_ERROR_ON", 89},   {"NUMBER_OF_PRODUCTS", 90},
    {"ALIGNMENT_METHOD", 91},   {"FAMILY_ID", 92},
    {"PRINTLOCKREQUIRED", 93},  {"NPA_WRAPPING_VERSION", 94},
    {"NUMBER_OF_AIO_DEVICES", 96}, {"RECOVERY_METHOD", 97},
    {"CANCEL_METHOD", 98},
};

// The fetch asks for five bytes; the prefix is at most the first four.
constexpr int kPrefixFetchSize = 5;
constexpr std::size_t kPrefixMaxLength = 4;

// The value 0 to 15 of one hexadecimal digit in either case, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

ConfigData::ConfigData(PrinterDictionary* dictionary)
    : m_reader(std::make_unique<CConfigFile>()), m_dictionary(dictionary)
{
    // The path is fixed here, so the model prefix must already be in the dictionary; if it is
    // stored later, SetConfigFilePath must be called again.
    SetConfigFilePath();
}

ConfigData::~ConfigData() = default;

void ConfigData::SetConfigFilePath()
{
    std::string base = std::string(maintenance::kInstallRoot) + maintenance::kPackageName +
                       maintenance::kEtcDir;
    char prefix[kPrefixFetchSize] = {};
    // The buffer starts zeroed, so a short prefix ends within it; prefix bytes "ab12x" give "ab12"
    // after the four-byte limit and so "ab12.conf".
    if (m_dictionary && m_dictionary->FetchData(kModelPrefixKey, prefix, kPrefixFetchSize) == 0) {
        // The component is not trusted to terminate the text within the
        // buffer: only the first four bytes up to a zero byte count.
        m_path = base + std::string(prefix, strnlen(prefix, kPrefixMaxLength)) + ".conf";
    } else {
        m_path = base + maintenance::kPackageName + ".conf";
    }
}

unsigned ConfigData::ParseHex(const std::string& text)
{
    std::size_t i = 0;
    // The 0x is skipped only when a hex digit follows; "0x" alone reads the '0', stops at 'x' and
    // gives 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
        text.size() > 2 && HexDigit(text[2]) >= 0)
        i = 2;
    // A wider accumulator catches overflow before it wraps: with a 32-bit unsigned, "1FFFFFFFF"
    // passes the maximum at its ninth digit and returns that maximum.
    unsigned long long value = 0;
    for (; i < text.size(); ++i) {
        int digit = HexDigit(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
        if (value > std::numeric_limits<unsigned>::max())
            return std::numeric_limits<unsigned>::max();
    }
    return static_cast<unsigned>(value);
}

int ConfigData::GetDataString(const char* key, std::string& value)
{
    value.clear();
    if (!m_reader)
        return kNoReader;
    // A null key becomes empty, which GetFeatureValue refuses, so it yields kNoValue.
    value = m_reader->GetFeatureValue(m_path, key ? key : "");
    return value.empty() ? kNoValue : kValueRead;
}

int ConfigData::GetDataInt(const char* key, unsigned& value)
{
    // Zero on every failure, so a caller that ignores the result still reads a defined value.
    value = 0;
    std::string text;
    int result = GetDataString(key, text);
    if (result == kValueRead)
        value = ParseHex(text);
    return result;
}

void ConfigData::SetAllData()
{
    // Each of the 19 lookups reopens and scans the file; a key that is absent leaves its
    // dictionary entry untouched.
    for (const ConfigKey& key : kConfigKeys) {
        unsigned value = 0;
        if (GetDataInt(key.name, value) == kValueRead)
            m_dictionary->StoreInt(key.dictionaryKey, static_cast<int>(value));
    }
}

int ConfigData::Initialize()
{
    // Required because SetAllData dereferences the dictionary without checking it.
    if (!m_dictionary)
        return -1;
    SetAllData();
    return 0;
}
