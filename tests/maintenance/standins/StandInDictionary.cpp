// Stand-in printer dictionary: see StandInDictionary.h.
#include "tests/maintenance/standins/StandInDictionary.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

StandInDictionary::StandInDictionary()
{
    // The preloaded entries are the test's own; only later stores are logged.
    if (const char* path = std::getenv("VSD_MODELDICT_FILE")) {
        // A missing or unreadable file yields empty text, so nothing is loaded. The result of Load
        // is ignored.
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        Load(text.str());
    }
    if (const char* log = std::getenv("VSD_MODELDICT_LOG"))
        m_logPath = log;
}

StandInDictionary::~StandInDictionary() = default;

// Opens the log anew for each line and appends. Callers already hold m_lock, which also keeps the
// lines in order.
void StandInDictionary::Record(const std::string& line)
{
    if (m_logPath.empty())
        return;
    std::ofstream out(m_logPath, std::ios::app);
    out << line << '\n';
}

// A null pointer or a length of zero or less stores an empty value, yet the key then exists. A
// later FetchData writes only '\0'. The bytes are logged raw.
void StandInDictionary::StoreData(int key, const void* bytes, int length)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto* p = static_cast<const unsigned char*>(bytes);
    std::vector<unsigned char> copy;
    if (p && length > 0)
        copy.assign(p, p + length);
    Record("StoreData " + std::to_string(key) + " " + std::string(copy.begin(), copy.end()));
    m_bytes[key] = std::move(copy);
}

void StandInDictionary::StoreInt(int key, int value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Record("StoreInt " + std::to_string(key) + " " + std::to_string(value));
    m_ints[key] = value;
}

// Answers 1 for a missing key, a null buffer or a length of zero or less. Normally it copies
// min(size, length) bytes and adds '\0' only when there is room. For example, 5 stored bytes with
// length 8 end at buffer[5]; with length 5 there is no terminator.
int StandInDictionary::FetchData(int key, char* buffer, int length)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_bytes.find(key);
    if (it == m_bytes.end() || !buffer || length <= 0)
        return 1;
    const std::vector<unsigned char>& v = it->second;
    // Fills all length bytes by repeating the value, never terminating; "ab" with length 5 gives
    // "ababa". An empty value gives all 'X'.
    if (m_unterminated) {
        for (int i = 0; i < length; ++i)
            buffer[i] = v.empty() ? 'X' : static_cast<char>(v[i % v.size()]);
        return 0;
    }
    std::size_t n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(length));
    std::memcpy(buffer, v.data(), n);
    if (n < static_cast<std::size_t>(length))
        buffer[n] = '\0';
    return 0;
}

// A miss leaves *value as it was.
int StandInDictionary::FetchInt(int key, int* value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_ints.find(key);
    if (it == m_ints.end() || !value)
        return 1;
    *value = it->second;
    return 0;
}

// Also ends the unterminated mode, which Erase leaves set.
void StandInDictionary::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_ints.clear();
    m_bytes.clear();
    m_unterminated = false;
}

void StandInDictionary::Erase(int key)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_ints.erase(key);
    m_bytes.erase(key);
}

// Returns a copy under the lock, so m_lock must be mutable for this const method.
std::optional<int> StandInDictionary::Int(int key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_ints.find(key);
    if (it == m_ints.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::vector<unsigned char>> StandInDictionary::Bytes(int key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_bytes.find(key);
    if (it == m_bytes.end())
        return std::nullopt;
    return it->second;
}

void StandInDictionary::SetUnterminatedFetch(bool on)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_unterminated = on;
}

// One "key value" per line. Blank lines and '#' lines are skipped. A quoted value is stored as
// bytes without its quotes, and anything else as an int. A bad line makes the result false but
// does not stop the load.
bool StandInDictionary::Load(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    bool ok = true;
    while (std::getline(lines, line)) {
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        std::istringstream fields(line.substr(start));
        int key = 0;
        if (!(fields >> key)) {
            ok = false;
            continue;
        }
        std::string rest;
        // Trailing spaces and carriage returns are trimmed so that the quote test and strtol see
        // only the value.
        std::getline(fields >> std::ws, rest);
        while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' '))
            rest.pop_back();
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
            std::string s = rest.substr(1, rest.size() - 2);
            StoreData(key, s.data(), static_cast<int>(s.size()));
            continue;
        }
        char* end = nullptr;
        // Base 0 accepts decimal, 0x hex and leading-zero octal, so "0x2A0" stores 672.
        long value = std::strtol(rest.c_str(), &end, 0);
        // A key with no value, or text after the number such as "12abc", is rejected.
        if (rest.empty() || *end != '\0') {
            ok = false;
            continue;
        }
        StoreInt(key, static_cast<int>(value));
    }
    return ok;
}

// Returns a new heap object through the name that shared-library callers look up.
extern "C" PrinterDictionary* create_PrinterDictionary()
{
    return new StandInDictionary();
}
