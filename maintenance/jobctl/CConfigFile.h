// Reader of the per-model configuration file: text lines of the form
// KEY=value, "#" comments, white space around a line ignored. It keeps no
// file open between calls; every lookup scans the file anew.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class CConfigFile {
public:
    // A line is read in pieces of at most this many characters.
    static constexpr int kLineBufferSize = 4096;

    CConfigFile() = default;
    CConfigFile(unsigned vid, unsigned pid) : m_vid(vid), m_pid(pid) {}

    // The value of the first line that sets the key: the key, "=" right
    // after it, optional blanks, then the value up to the next white space.
    // Empty when the file cannot be opened or no line sets the key.
    std::string GetFeatureValue(const std::string& path, const std::string& key);

    // Reads one line (at most size - 1 characters) into buffer and trims it;
    // the result points into buffer, or is null at end of file.
    char* ConfigParser(char* buffer, int size, std::FILE* file);
    static char* SkipWhiteSpace(char* text);

    // Collects the vendor and product ids of every "usb <vid> <pid>" line
    // (hexadecimal); false when the file cannot be opened.
    bool ReadConfFile(const std::string& path);
    const std::vector<std::pair<unsigned, unsigned>>& UsbIds() const { return m_usbIds; }

    unsigned GetVID() const { return m_vid; }
    unsigned GetPID() const { return m_pid; }
    void SetVID(unsigned vid) { m_vid = vid; }
    void SetPID(unsigned pid) { m_pid = pid; }

private:
    unsigned m_vid = 0;
    unsigned m_pid = 0;
    std::vector<std::pair<unsigned, unsigned>> m_usbIds;
};
