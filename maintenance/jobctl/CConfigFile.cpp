// Per-model configuration file reader: see CConfigFile.h.
#include "maintenance/jobctl/CConfigFile.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A setting matches when the line begins with the key and "=" follows at
// once; blanks after "=" are skipped and the value runs to the next blank.
// An empty value is no match, so a later line may still set the key.
bool MatchSetting(const char* line, const std::string& key, std::string& value)
{
    if (std::strncmp(line, key.c_str(), key.size()) != 0 || line[key.size()] != '=')
        return false;
    const char* p = line + key.size() + 1;
    while (*p && IsBlank(*p))
        ++p;
    const char* end = p;
    while (*end && !IsBlank(*end))
        ++end;
    if (end == p)
        return false;
    value.assign(p, end);
    return true;
}

}  // namespace

char* CConfigFile::SkipWhiteSpace(char* text)
{
    while (*text && IsBlank(*text))
        ++text;
    return text;
}

char* CConfigFile::ConfigParser(char* buffer, int size, std::FILE* file)
{
    if (!buffer || size < 2 || !file || !std::fgets(buffer, size, file))
        return nullptr;
    std::size_t n = std::strlen(buffer);
    while (n > 0 && IsBlank(buffer[n - 1]))
        buffer[--n] = '\0';
    return SkipWhiteSpace(buffer);
}

std::string CConfigFile::GetFeatureValue(const std::string& path, const std::string& key)
{
    File file(std::fopen(path.c_str(), "r"));
    if (!file || key.empty())
        return std::string();
    char buffer[kLineBufferSize];
    std::string value;
    while (const char* line = ConfigParser(buffer, sizeof buffer, file.get())) {
        if (line[0] == '#')
            continue;
        if (MatchSetting(line, key, value))
            return value;
    }
    return std::string();
}

bool CConfigFile::ReadConfFile(const std::string& path)
{
    File file(std::fopen(path.c_str(), "r"));
    if (!file)
        return false;
    char buffer[kLineBufferSize];
    while (const char* line = ConfigParser(buffer, sizeof buffer, file.get())) {
        if (line[0] == '#' || line[0] == '\0')
            continue;
        unsigned vid = 0;
        unsigned pid = 0;
        if (std::sscanf(line, "usb %x %x", &vid, &pid) == 2)
            m_usbIds.emplace_back(vid, pid);
    }
    return true;
}
